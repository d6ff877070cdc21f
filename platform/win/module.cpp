#include "module.h"

#include <dlfcn.h>
#include <link.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace win {

namespace {

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
    return true;
}

bool IsSharedObjectName(const std::string& name) {
    return EndsWithNoCase(name, ".so") || name.find(".so.") != std::string::npos;
}

// The folder of the running program, where its own modules are installed.
std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

// The library file a name stands for, and the same file next to the program (empty when the
// name carries its own folder or there is no such file there).
std::string LibraryName(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const std::string lib = ModuleFileName(name);
    const std::string mapped = MappedModule(lib);
    return mapped.empty() ? lib : mapped;
}

std::string NextToProgram(const std::string& lib) {
    if (lib.find('/') != std::string::npos) return {};
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty()) return {};
    std::error_code ec;
    const std::filesystem::path p = folder / lib;
    return std::filesystem::is_regular_file(p, ec) ? p.string() : std::string();
}

}  // namespace

std::string MappedModule(const std::string& lib) {
    const char* env = std::getenv("VQ_MODULE_MAP");
    if (!env) return {};
    const std::string map = env;
    size_t start = 0;
    while (start <= map.size()) {
        size_t end = map.find(';', start);
        if (end == std::string::npos) end = map.size();
        const std::string entry = map.substr(start, end - start);
        const size_t eq = entry.find('=');
        if (eq != std::string::npos && ModuleFileName(entry.substr(0, eq)) == lib) return entry.substr(eq + 1);
        start = end + 1;
    }
    return {};
}

std::string ModuleFileName(const std::string& windowsName) {
    // Drop a Windows folder ("c:\zrn\bin\zqsm.dll"); module names do not depend on letter case.
    const size_t slash = windowsName.find_last_of("\\/");
    std::string base = slash == std::string::npos ? windowsName : windowsName.substr(slash + 1);
    if (base.empty() || IsSharedObjectName(base)) return base;
    if (EndsWithNoCase(base, ".dll")) base.resize(base.size() - 4);
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (base.rfind("lib", 0) != 0) base = "lib" + base;
    return base + ".so";
}

HMODULE GetModuleHandle(const std::string& name) {
    if (name.empty()) return dlopen(nullptr, RTLD_LAZY);  // the program itself
    const std::string lib = LibraryName(name);
    void* h = dlopen(lib.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!h) {
        const std::string local = NextToProgram(lib);
        if (!local.empty()) h = dlopen(local.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    }
    // NOLOAD counted one more reference; the module stays loaded by whoever loaded it.
    if (h) dlclose(h);
    return h;
}

namespace {
thread_local std::string g_loadError;

std::string TakeDlError() {
    const char* e = dlerror();
    return e ? e : "";
}
}  // namespace

HMODULE LoadLibrary(const std::string& name) {
    g_loadError.clear();
    if (name.empty()) {
        g_loadError = "empty module name";
        return nullptr;
    }
    const std::string lib = LibraryName(name);
    const std::string local = NextToProgram(lib);
    if (!local.empty()) {
        if (void* h = dlopen(local.c_str(), RTLD_NOW)) return h;
        // The file beside the program is the one meant: its reason counts.
        g_loadError = TakeDlError();
    }
    void* h = dlopen(lib.c_str(), RTLD_NOW);
    if (!h) {
        const std::string e = TakeDlError();
        if (g_loadError.empty()) g_loadError = e;
    }
    return h;
}

std::string LastLoadError() { return g_loadError; }

void* GetProcAddress(HMODULE module, const std::string& procName) {
    if (!module) return nullptr;
    if (void* p = dlsym(module, procName.c_str())) return p;
    const size_t dollar = procName.find('$');
    if (procName.size() > 1 && procName[0] == '@' && dollar != std::string::npos && dollar > 1)
        return dlsym(module, procName.substr(1, dollar - 1).c_str());
    return nullptr;
}

void FreeLibrary(HMODULE module) {
    if (module) dlclose(module);
}

std::string GetModuleFileName(HMODULE module) {
    if (!module) return {};
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    return map->l_name;
}

std::string GetFileProductVersion(const std::string& file) {
    if (file.empty()) return {};
    void* h = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!h) h = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!h) return {};
    std::string version;
    if (auto fn = reinterpret_cast<const char* (*)()>(dlsym(h, "_ModuleProductVersion")))
        if (const char* v = fn()) version = v;
    dlclose(h);
    return version;
}

}  // namespace win
