#pragma once
// A command that needs one of the suite's outside modules says so when the module is not there or
// does not offer the command, instead of doing nothing.
#include <string>

// "Brak modułu <module> ..." under the command's caption, with the words every missing-module box
// shares.
void TellMissingModule(const std::string& module, const std::string& command);
// The module is there but has not registered the host action the command runs.
void TellMissingAction(const std::string& module, const std::string& command);
