#pragma once
// The menu's state in the process: whether it was started, the paths the session library gave at
// the start, and the process command line.
#include <string>

namespace zrnmenu {

bool MenuStarted();
// The menu's start keeps the paths the session library gave (empty without it).
void SetMenuStarted(std::string mainIni, std::string formsIni, std::string helpPath);
const std::string& HelpPath();
const std::string& FormsIniPath();
const std::string& MainIniPath();
// The process command line, its words joined by blanks ($VQ_COMMAND_LINE stands in for it in tests).
std::string CommandLine();
// The upper-cased process command line ($VQ_COMMAND_LINE stands in for it in tests).
std::string UpperCommandLine();

}  // namespace zrnmenu
