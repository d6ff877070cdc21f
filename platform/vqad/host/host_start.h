// The host's start as the program runs it: the session and the dictionary, the suite's modules,
// the menu window, the raster engines and the drawing named on the command line; and its end.
#pragma once

#include <string>

namespace vqad::host {

class MainWindow;

void StartHost(MainWindow& window, const std::string& drawing);
// Modules take their forms back while the window still holds the docks.
void StopHost();

}  // namespace vqad::host
