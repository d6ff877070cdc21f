// Modules the window host loads by the attach protocol: the suite's modules found beside the
// program, the INI file's list, and the "load module" command.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace vqad::host {

// The suite's plug-ins: those beside the program (or mapped by a test, see win::MappedModule),
// and those missing.
struct SuiteInstall {
  std::vector<std::string> present, missing;
};
SuiteInstall FindSuiteModules();
// The INI file's list ("VQad/Moduly", names separated by ';').
std::vector<std::string> IniModules();
void SetIniModules(const std::vector<std::string>& modules);
// The office's module folders ("VQad/FolderyModulow", ';'), searched after the program's folder.
void SetOfficeModuleFolders();
// Loads a module; a failure shows a message naming the file and the reason. True when loaded.
bool LoadModuleWithMessage(const std::string& name);
// The suite's modules present, then the INI file's list; a failing one does not stop the rest. One
// box names every module that could not be loaded, the suite's missing ones among them (unless none
// of the suite is there: a host built alone).
void LoadStartModules();
// Shows the menu window of the suite's menu module when it is loaded; the window, else null.
QWidget* ShowMenuWindow();

}  // namespace vqad::host
