// Pins our declarations of GDAL's DGN library to the GDAL in the process: every element kind we
// read is written with the library's own DGNCreate* functions and each field we use is read back.
#pragma once

#include <string>

namespace vqdgn {

// Writes and reads a file in the folder, made from the seed (empty: GDAL's 2-D seed). True when
// every field came back; else why holds the first field that did not.
bool DgnLayoutSelfTest(const std::string& folder, std::string& why, const std::string& seed = {});

}  // namespace vqdgn
