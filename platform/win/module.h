#pragma once
// Module handles over dlopen: "is it loaded", load, bind a procedure, unload.
// A Windows module name "zqsm.dll" maps to "libzqsm.so".
#include <cstdint>
#include <string>
#include <vector>

namespace win {

using HMODULE = void*;

std::string ModuleFileName(const std::string& windowsName);  // "zqsm.dll" -> "libzqsm.so"
// Tests stand other libraries in for a module: VQ_MODULE_MAP="vqad.dll=libfakehost.so;..." makes
// every later lookup and load of that module use the file given. "" when lib is not mapped.
std::string MappedModule(const std::string& lib);

// A module already loaded in the process, or null; never loads.
HMODULE GetModuleHandle(const std::string& name);
// Loads a module from the module folders only: the program's folder, then the office's folders.
// A folder the name carries is dropped. A file that resolves outside those folders, or that others
// than its owner (the user or root) could change, is refused, and so is one in a folder on its way
// from the root that others could change (a sticky folder of root or the user excepted). The file
// is opened, checked and loaded through one descriptor, which stays open while it is loaded. Null
// on failure.
HMODULE LoadLibrary(const std::string& name);
// Why the last LoadLibrary of this thread failed, naming the file; empty after a success.
std::string LastLoadError();
// True when that failure was a refusal of a file found (not a missing one or the loader's error).
bool LastLoadRefused();
// Why LoadLibrary would refuse the module's file, naming it, without loading anything; "" when it
// would not (the file is missing, or may be loaded).
std::string ModuleRefusal(const std::string& name);
// Where LoadLibrary looks for a module: its file name, the folders in their order (the folder a test's
// mapped file names, alone), and the file found there ("" when none is).
struct ModuleLookup {
    std::string file;
    std::vector<std::string> folders;
    std::string found;
};
ModuleLookup LookUpModule(const std::string& name);
// The office's module folders, searched after the program's folder.
void SetModuleFolders(const std::vector<std::string>& folders);
// Every module folder, resolved, the program's first.
std::vector<std::string> ModuleFolders();
// A mangled name "@VQadNewFile$qi" binds the plain export "VQadNewFile" when the module has no
// export of the mangled name itself.
void* GetProcAddress(HMODULE module, const std::string& procName);
void FreeLibrary(HMODULE module);
// Counts the libraries the process loaded and unloaded, by whatever way: what a caller found of a
// module holds while the count stays (a look-up by name searches every loaded library).
std::uint64_t ModuleGeneration();

// The library file of a loaded module ("" when unknown).
std::string GetModuleFileName(HMODULE module);
// The file of the loaded module holding that address (a function of its own): its real path, also
// for a module loaded through its descriptor; "" when none holds it.
std::string ModuleFileOfAddress(const void* address);
// The file a loader's name stands for ("/proc/self/fd/N" of a module loaded through its descriptor:
// its real path); other names as they are.
std::string LoadedFileName(const char* loaderName);
// The product version text of a module file ("7.7021.0.0"): what its _ModuleProductVersion export
// answers; "" when the file cannot be loaded or has no such export.
std::string GetFileProductVersion(const std::string& file);

}  // namespace win
