// The design-file import driver.
#pragma once

#include <string>

class TMBFile;

namespace vqdgn {

// Fills the drawing from a design file or cell library (a name containing ".cel"): 0 read (also
// when single elements failed), 2 not opened.
int DgnImport(TMBFile* drawing, const std::string& fileName);

}  // namespace vqdgn
