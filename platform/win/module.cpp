#include "module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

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

std::mutex g_foldersMutex;
std::vector<std::filesystem::path> g_officeFolders;

// The file name a module name stands for: a test's stand-in as mapped (a mapped file may carry its
// folder), else the name without any folder it came with.
std::string LibraryName(const std::string& name) {
    const std::string lib = ModuleFileName(name);
    const std::string mapped = MappedModule(lib);
    return mapped.empty() ? lib : mapped;
}

// Why a module file must not be trusted, naming it: "" when only its owner (the user or root) may
// change the file and its folder.
std::string Unsafe(const std::filesystem::path& file) {
    struct stat st {};
    for (const bool isFolder : {true, false}) {
        const std::filesystem::path p = isFolder ? file.parent_path() : file;
        const std::string who = file.string() + (isFolder ? ": jego folder " : ": ");
        if (stat(p.c_str(), &st) != 0) return who + "nie daje się sprawdzić";
        if (st.st_uid != 0 && st.st_uid != geteuid()) return who + "należy do innego użytkownika";
        if (st.st_mode & (S_IWGRP | S_IWOTH))
            return who + (isFolder ? "mogą zmieniać" : "mogą go zmieniać") + " inni użytkownicy";
    }
    return {};
}

std::filesystem::path RealPath(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(p, ec);
    return ec ? std::filesystem::path() : real;
}

// Where a module file may load from: the program's folder and the office's folders, resolved.
std::vector<std::filesystem::path> Folders() {
    std::vector<std::filesystem::path> out;
    if (auto p = RealPath(ProgramFolder()); !p.empty()) out.push_back(p);
    std::lock_guard lock(g_foldersMutex);
    for (const auto& f : g_officeFolders)
        if (auto p = RealPath(f); !p.empty() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    return out;
}

struct Found {
    std::string file;   // the real file to load; empty when none
    std::string error;  // why not, naming the file
    bool refused = false;
};

// The one file a module name may load: the first of the module folders holding the library, when
// that file resolves into a module folder and neither it nor its folder can be changed by others.
Found FindModule(const std::string& name) {
    const std::string lib = LibraryName(name);
    const std::vector<std::filesystem::path> folders = Folders();
    const auto check = [&](const std::filesystem::path& real, bool inFolders) -> Found {
        if (inFolders && std::find(folders.begin(), folders.end(), real.parent_path()) == folders.end())
            return {{}, real.string() + ": plik leży poza folderami modułów", true};
        if (std::string why = Unsafe(real); !why.empty()) return {{}, why, true};
        return {real.string(), {}};
    };
    std::error_code ec;
    if (lib.find('/') != std::string::npos) {
        // A stand-in a test names by its path in the environment, not by data.
        if (!std::filesystem::exists(lib, ec)) return {{}, lib + ": brak pliku"};
        return check(RealPath(lib), false);
    }
    for (const auto& folder : folders) {
        const std::filesystem::path p = folder / lib;
        if (!std::filesystem::exists(p, ec)) continue;
        const std::filesystem::path real = RealPath(p);
        if (real.empty() || !std::filesystem::is_regular_file(real, ec)) return {{}, p.string() + ": to nie jest plik", true};
        return check(real, true);
    }
    std::string where;
    for (const auto& f : folders) where += (where.empty() ? "" : ", ") + f.string();
    return {{}, lib + ": nie ma go w folderach modułów (" + where + ")"};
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
        const Found f = FindModule(name);
        if (!f.file.empty()) h = dlopen(f.file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    }
    // NOLOAD counted one more reference; the module stays loaded by whoever loaded it.
    if (h) dlclose(h);
    return h;
}

namespace {
thread_local std::string g_loadError;
thread_local bool g_loadRefused = false;

std::string TakeDlError() {
    const char* e = dlerror();
    return e ? e : "";
}
}  // namespace

HMODULE LoadLibrary(const std::string& name) {
    g_loadError.clear();
    g_loadRefused = false;
    if (name.empty()) {
        g_loadError = "empty module name";
        return nullptr;
    }
    const Found f = FindModule(name);
    if (f.file.empty()) {
        g_loadError = f.error;
        g_loadRefused = f.refused;
        return nullptr;
    }
    void* h = dlopen(f.file.c_str(), RTLD_NOW);
    if (!h) g_loadError = TakeDlError();
    return h;
}

// The dynamic loader counts the objects it added and removed, whoever asked it to: the first
// object's report carries both counts.
std::uint64_t ModuleGeneration() {
    std::uint64_t generation = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<std::uint64_t*>(out) = info->dlpi_adds + info->dlpi_subs;
            return 1;
        },
        &generation);
    return generation;
}

std::string LastLoadError() { return g_loadError; }
bool LastLoadRefused() { return g_loadRefused; }

void SetModuleFolders(const std::vector<std::string>& folders) {
    std::lock_guard lock(g_foldersMutex);
    g_officeFolders.assign(folders.begin(), folders.end());
}

std::vector<std::string> ModuleFolders() {
    std::vector<std::string> out;
    for (const auto& f : Folders()) out.push_back(f.string());
    return out;
}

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
