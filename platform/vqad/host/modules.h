// Modules the window host loads by the attach protocol: the suite's modules found beside the
// program, the INI file's list, and the "load module" command.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace vqad::host {

// The suite's plug-ins, loaded at start when they lie beside the program.
std::vector<std::string> SuiteModules();
// The INI file's list ("VQad/Moduly", names separated by ';').
std::vector<std::string> IniModules();
void SetIniModules(const std::vector<std::string>& modules);
// Loads a module; a failure shows a message naming the file and the reason. True when loaded.
bool LoadModuleWithMessage(const std::string& name);
// The suite's modules present, then the INI file's list; a failing one does not stop the rest.
void LoadStartModules();
// Shows the menu window of the suite's menu module when it is loaded; the window, else null.
QWidget* ShowMenuWindow();

}  // namespace vqad::host
