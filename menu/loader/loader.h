#pragma once
// The module-loader protocol: a module library exports _dllParam, _dllInitM or _dllInit,
// _dllActivate and _dllExit; the menu loads it, asks "nazwa" and "baza", initialises it and lists
// it under "Zakończ". Codes: 0 loaded, 1 needs a log-in, 2 init failed, 998 no init, 999 refused.
#include <cstdint>
#include <string>

class QAction;
class QMenuBar;

namespace zrnmenu {

class ModuleHost;

// The C boundary a module implements.
extern "C" {
using DllParamFn = int (*)(const char* key, char* buffer, int size);
using DllInitMFn = int (*)(const char* name, QMenuBar** menu, void* session, int (*callback)(intptr_t));
using DllInitFn = int (*)(const char* name);
using DllActivateFn = int (*)(const char* parameter);
using DllExitFn = int (*)(uint8_t flag);
}

int LoadModuleDll(ModuleHost& window, const std::string& file, const std::string& parameter);
// A menu command's modules: as LoadModuleDll and LoadNamedModules, and a module file that is not
// there is said, naming it and the command (its caption; empty: none).
int LoadModuleForCommand(ModuleHost& window, const std::string& file, const std::string& parameter,
                         const std::string& command = {});
int LoadNamedModulesForCommand(ModuleHost& window, const std::string& list, const std::string& parameter,
                               const std::string& command = {});
int LoadNamedModules(ModuleHost& window, const std::string& list, const std::string& parameter);
void UnloadModuleOfItem(ModuleHost& window, QAction* item);
// The callback a module gets: asks for its own unload after its call has returned.
extern "C" int PostModuleCommand(intptr_t handle);
uint8_t LoadBuiltInModule(ModuleHost& window, int id);
uint8_t UnloadBuiltInModule(ModuleHost& window, int id);

// The window the callback and the exports act on (null while there is none).
ModuleHost* MenuWindow();
void SetMenuWindow(ModuleHost* window);

}  // namespace zrnmenu
