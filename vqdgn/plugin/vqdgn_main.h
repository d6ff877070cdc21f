// Start-up and shutdown of the design-file plug-in and its check of the host engine.
#pragma once

#include <functional>
#include <string>

namespace vqdgn {

class TVQadMultiFormatUST;

// True when the host engine may be used (version 7.7021 exactly); boxes as the check fails.
bool CheckVqadVersion(bool showMessages);
// True when GDAL's DGN library in the process lays its elements out as the plug-in reads them
// (the layout self-test); otherwise a box naming the GDAL version, and the plug-in refuses to load.
bool CheckDgnLibrary(bool showMessages);
// Replaces the layout self-test (tests); an empty one restores it. The check fills why on failure.
using DgnLayoutCheck = std::function<bool(std::string& why)>;
void SetDgnLayoutCheck(DgnLayoutCheck check);
// Binds the host's objects and the dictionary and registers the format handlers. A dictionary
// that cannot be used is shown in a box and stops the start-up before the registration.
void VqdgnStartup();
// Unregisters and frees the handlers.
void VqdgnShutdown();
// The registered handlers; null before start-up and after shutdown.
TVQadMultiFormatUST* Formats();
// File name of this library.
const char* LibraryFileName();

}  // namespace vqdgn
