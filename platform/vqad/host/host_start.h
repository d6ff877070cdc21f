// The host's start as the program runs it: the session and the dictionary, the suite's modules,
// the menu window, the raster engines and the drawing named on the command line; and its end.
#pragma once

#include <string>

namespace vqad::host {

class MainWindow;

void StartHost(MainWindow& window, const std::string& drawing);
// Without OpenGL: says so (a box and a line on the error output) and how to get it; true then.
bool WarnWithoutOpenGL();
// The window's arrangement is kept; modules take their forms back while it still holds the docks.
void StopHost(MainWindow& window);

}  // namespace vqad::host
