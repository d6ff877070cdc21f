#pragma once
// Module handles over dlopen: "is it loaded", load, bind a procedure, unload.
// A Windows module name "zqsm.dll" maps to "libzqsm.so".
#include <string>

namespace win {

using HMODULE = void*;

std::string ModuleFileName(const std::string& windowsName);  // "zqsm.dll" -> "libzqsm.so"

// A module already loaded in the process, or null; never loads.
HMODULE GetModuleHandle(const std::string& name);
// Loads (next to the program first, then on the library path); null on failure.
HMODULE LoadLibrary(const std::string& name);
// Why the last LoadLibrary of this thread failed (the loader's text); empty after a success.
std::string LastLoadError();
void* GetProcAddress(HMODULE module, const std::string& procName);
void FreeLibrary(HMODULE module);

}  // namespace win
