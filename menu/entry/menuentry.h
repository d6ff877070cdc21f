#pragma once
// Library-wide state of the menu and its start-up.
#include <string>

namespace zrnmenu {

// 0 when the menu window was created and shown, 1 otherwise.
int EnterMenu();
bool MenuStarted();
// The process command line, its words joined by blanks ($VQ_COMMAND_LINE stands in for it in tests).
std::string CommandLine();
// The upper-cased process command line ($VQ_COMMAND_LINE stands in for it in tests).
std::string UpperCommandLine();
// The session library's file version as "major.minor" read with "." whatever the locale; 0 unknown.
double ZqsmFileVersionNumber();
// The menu definition file: the suite's root folder + "/data/menu_wyk.mnu".
std::string MenuDefinitionPath();
// Paths the session library gave at the start (empty without it).
const std::string& HelpPath();
const std::string& FormsIniPath();
const std::string& MainIniPath();
// Reads the file and builds the window's static menu (or switches it off).
void BuildStaticMenu();

}  // namespace zrnmenu
