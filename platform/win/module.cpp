#include "module.h"

#include <dlfcn.h>
#include <fcntl.h>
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

#include "module_unload.h"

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

// A folder on the way to a module is safe when only its owner, root or the user, may change what
// it holds, or when it is sticky (others cannot rename or remove what is not theirs).
std::string UnsafeFolder(const struct stat& st) {
    if (st.st_uid != 0 && st.st_uid != geteuid()) return "należy do innego użytkownika";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) return "mogą zmieniać inni użytkownicy";
    return {};
}

// Opens the module file by walking its real path from the root, each folder opened without
// following a link and checked on its descriptor, then the file the same way: what is checked is
// what the descriptor holds, whatever is renamed meanwhile. The file's descriptor, or -1 with why
// (naming the file).
int OpenChecked(const std::filesystem::path& file, std::string& why) {
    const auto refuse = [&](const std::string& text, int dir) {
        if (dir >= 0) close(dir);
        why = file.string() + ": " + text;
        return -1;
    };
    if (!file.is_absolute() || !file.has_filename()) return refuse("nie daje się sprawdzić", -1);
    int dir = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (dir < 0 || fstat(dir, &st) != 0) return refuse("nie daje się sprawdzić", dir);
    std::filesystem::path walked = "/";
    const std::filesystem::path parent = file.parent_path();
    for (auto it = parent.begin(); it != parent.end(); ++it) {
        if (it->empty() || *it == "/") continue;
        walked /= *it;
        const int next = openat(dir, it->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(dir);
        dir = next;
        if (dir < 0 || fstat(dir, &st) != 0) return refuse("folder " + walked.string() + " nie daje się sprawdzić", dir);
        if (const std::string bad = UnsafeFolder(st); !bad.empty())
            return refuse(walked == parent ? "jego folder " + bad : "folder " + walked.string() + " " + bad, dir);
    }
    const int fd = openat(dir, file.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    close(dir);
    if (fd < 0 || fstat(fd, &st) != 0) return refuse("nie daje się sprawdzić", fd);
    if (!S_ISREG(st.st_mode)) return refuse("to nie jest plik", fd);
    if (st.st_uid != 0 && st.st_uid != geteuid()) return refuse("należy do innego użytkownika", fd);
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return refuse("mogą go zmieniać inni użytkownicy", fd);
    return fd;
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
    int fd = -1;        // the checked file, open (the caller closes it)
};

// The one file a module name may load: the first of the module folders holding the library, when
// that file resolves into a module folder and neither it nor a folder on its way can be changed by
// others; found with the file open as it was checked.
Found FindModule(const std::string& name) {
    const std::string lib = LibraryName(name);
    const std::vector<std::filesystem::path> folders = Folders();
    const auto check = [&](const std::filesystem::path& real, bool inFolders) -> Found {
        if (inFolders && std::find(folders.begin(), folders.end(), real.parent_path()) == folders.end())
            return {{}, real.string() + ": plik leży poza folderami modułów", true};
        std::string why;
        const int fd = OpenChecked(real, why);
        if (fd < 0) return {{}, why, true};
        return {real.string(), {}, false, fd};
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
        if (f.fd >= 0) close(f.fd);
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

constexpr const char* kFdPrefix = "/proc/self/fd/";

std::string FdPath(int fd) { return kFdPrefix + std::to_string(fd); }

// Modules loaded through their checked descriptor: the loader knows a module by the name it was
// opened under, "/proc/self/fd/N", and adds that name to a module loaded already from the same
// file. A descriptor so named stays open while the file's module is loaded: its number, used again
// for another file, would name that module instead.
std::recursive_mutex g_loadedMutex;  // a module's constructor may load another
std::vector<int> g_loadedFds;

void CloseFdsOfModulesGone() {
    for (auto it = g_loadedFds.begin(); it != g_loadedFds.end();) {
        if (void* h = dlopen(FdPath(*it).c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(h);
            ++it;
        } else {
            close(*it);
            it = g_loadedFds.erase(it);
        }
    }
}
}  // namespace

HMODULE LoadLibrary(const std::string& name) {
    g_loadError.clear();
    g_loadRefused = false;
    if (name.empty()) {
        g_loadError = "pusta nazwa modułu";
        return nullptr;
    }
    const Found f = FindModule(name);
    if (f.file.empty()) {
        g_loadError = f.error;
        g_loadRefused = f.refused;
        return nullptr;
    }
    // The file loaded is the one checked: its descriptor, whatever its path names by now.
    std::lock_guard lock(g_loadedMutex);
    CloseFdsOfModulesGone();
    const std::string fdPath = FdPath(f.fd);
    void* h = dlopen(fdPath.c_str(), RTLD_NOW);
    if (!h) {
        // The loader's text names the descriptor: name the file.
        g_loadError = TakeDlError();
        for (size_t at = g_loadError.find(fdPath); at != std::string::npos; at = g_loadError.find(fdPath, at))
            g_loadError.replace(at, fdPath.size(), f.file), at += f.file.size();
        close(f.fd);
        return nullptr;
    }
    g_loadedFds.push_back(f.fd);
    return h;
}

std::string ModuleRefusal(const std::string& name) {
    if (name.empty()) return {};
    const Found f = FindModule(name);
    return f.refused ? f.error : std::string();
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

ModuleLookup LookUpModule(const std::string& name) {
    ModuleLookup out;
    const std::filesystem::path lib = LibraryName(name);
    std::vector<std::filesystem::path> folders;
    if (lib.has_parent_path())
        folders.push_back(lib.parent_path());
    else
        folders = Folders();
    out.file = lib.filename().string();
    std::error_code ec;
    for (const auto& folder : folders) {
        out.folders.push_back(folder.string());
        if (out.found.empty() && std::filesystem::exists(folder / out.file, ec)) out.found = (folder / out.file).string();
    }
    return out;
}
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
    if (!module) return;
    // Qt's registrations that point into the module are withdrawn before it goes, and given back
    // when another handle keeps it loaded.
    std::string loaderName;
    if (link_map* map = nullptr; dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        loaderName = map->l_name;
    const QtTypeInterfaces types = WithdrawQtTypes(module);
    {
        std::lock_guard lock(g_loadedMutex);
        dlclose(module);
        CloseFdsOfModulesGone();
    }
    if (types.empty() || loaderName.empty()) return;
    if (void* stays = dlopen(loaderName.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        RegisterQtTypesAgain(types);
        dlclose(stays);
    }
}

std::string LoadedFileName(const char* loaderName) {
    if (!loaderName) return {};
    const std::string name = loaderName;
    if (name.rfind(kFdPrefix, 0) != 0) return name;
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(name, ec);
    return ec ? name : real.string();
}

std::string ModuleFileOfAddress(const void* address) {
    Dl_info info{};
    return dladdr(address, &info) ? LoadedFileName(info.dli_fname) : std::string();
}

std::string GetModuleFileName(HMODULE module) {
    if (!module) return {};
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    return LoadedFileName(map->l_name);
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
