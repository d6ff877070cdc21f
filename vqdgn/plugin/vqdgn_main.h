// Start-up and shutdown of the design-file plug-in and its check of the host engine.
#pragma once

namespace vqdgn {

class TVQadMultiFormatUST;

// True when the host engine may be used (version 7.7021 exactly); boxes as the check fails.
bool CheckVqadVersion(bool showMessages);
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
