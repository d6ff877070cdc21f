// Real windows behind the dictionary's UI port: a chooser list for object types and documents,
// the highlight presentation window and the presentation settings dialog.
#pragma once

namespace rsc {
struct UiPort;
}

namespace vqad::host {

void InstallDictionaryWindows(rsc::UiPort& port);
// Closes the highlight windows still open (the port's handles become invalid).
void CloseDictionaryWindows();

}  // namespace vqad::host
