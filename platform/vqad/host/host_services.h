// The suite's services the host starts before its modules: the session module and the
// dictionary, both loaded by name. Each one missing or failing gives a message; the host goes on.
#pragma once

#include <string>

namespace vqad::host {

struct ServiceModules {
  std::string session = "zqsm.dll";
  std::string dictionary = "resbank.dll";
};

// Starts the session (notice 4, value 1, once connected), then the dictionary with real windows
// behind its dialogs.
void StartServices(const ServiceModules& modules = {});
// Stops them in reverse order; notice 4, value 0, when the session was connected.
void StopServices();
bool SessionConnected();
bool DictionaryStarted();

}  // namespace vqad::host
