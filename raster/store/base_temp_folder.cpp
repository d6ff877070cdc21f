// The private folder of this run for fetched rasters. Its name carries the host and the process id
// of the run ("baza-<host>-<pid>-XXXXXX"): the run removes it when it ends, and a later run on the
// same host removes the folders of runs that are no longer alive. A folder that holds edits the
// store has not taken (listed in its marker file) is never removed without the user's yes.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win/msgbox.h"
#include "run_folder.h"
#include "stored_rasters.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "baza";
// The names of a folder's files with unsaved edits, one a line.
constexpr const char* kUnsavedList = ".niezapisane-w-bazie";

bool HoldsUnsavedEdits(const fs::path& folder) {
    std::ifstream in(folder / kUnsavedList);
    std::string name;
    std::error_code ec;
    while (std::getline(in, name))
        if (!name.empty() && fs::exists(folder / name, ec)) return true;
    return false;
}

// Removes the folder when the program ends unless it holds unsaved edits; rasters still open
// from it are closed by then.
struct RunFolder {
    std::string path;
    std::vector<std::string> unsaved;  // names inside the folder
    ~RunFolder() {
        std::error_code ec;
        if (!path.empty() && !HoldsUnsavedEdits(path)) fs::remove_all(path, ec);
    }
    void WriteList() const {
        const fs::path list = fs::path(path) / kUnsavedList;
        std::error_code ec;
        if (unsaved.empty()) {
            fs::remove(list, ec);
            return;
        }
        std::ofstream out(list, std::ios::trunc);
        for (const std::string& name : unsaved) out << name << '\n';
    }
    // The file's name inside the folder, or "" for a file elsewhere.
    std::string NameInside(const std::string& file) const {
        if (path.empty() || file.empty()) return {};
        const fs::path rel = fs::path(file).lexically_normal().lexically_relative(fs::path(path).lexically_normal());
        if (rel.empty() || *rel.begin() == "..") return {};
        return rel.string();
    }
};

RunFolder& Run() {
    static RunFolder run;
    return run;
}

// The host name with every character outside [A-Za-z0-9._] as '_', so '-' only separates.
std::string HostTag() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "host";
    std::string tag(name);
    for (char& c : tag) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_';
        if (!plain) c = '_';
    }
    return tag;
}

fs::path CacheBase() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache && fs::path(cache).is_absolute()) return fs::path(cache) / "pixora";
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return fs::path(home) / ".cache" / "pixora";
}

bool ProcessAlive(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// The owner's process id of a run folder of this host, 0 for any other name.
pid_t OwnerOf(const std::string& name, const std::string& host) {
    const std::string head = std::string(kPrefix) + "-" + host + "-";
    if (name.rfind(head, 0) != 0) return 0;
    const std::string rest = name.substr(head.size());  // "<pid>-XXXXXX"
    const size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 9 || rest.size() - dash - 1 != 6) return 0;
    for (size_t i = 0; i < dash; ++i)
        if (rest[i] < '0' || rest[i] > '9') return 0;
    if (rest.find('-', dash + 1) != std::string::npos) return 0;
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

// Folders of dead runs of this host owned by this user; links and anything else stay.
void RemoveStaleRunFolders(const fs::path& base, const std::string& host) {
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = OwnerOf(it->path().filename().string(), host);
        if (owner <= 0 || ProcessAlive(owner) || HoldsUnsavedEdits(it->path())) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        std::error_code removed;
        fs::remove_all(it->path(), removed);
    }
}

}  // namespace

std::string BaseTempFolder() {
    RunFolder& run = Run();
    std::error_code ec;
    if (!run.path.empty() && fs::is_directory(run.path, ec)) return run.path;
    run.path.clear();
    run.unsaved.clear();
    const fs::path base = CacheBase();
    if (base.empty()) return {};
    fs::create_directories(base, ec);
    if (!fs::is_directory(base, ec)) return {};
    const std::string host = HostTag();
    RemoveStaleRunFolders(base, host);
    std::string name =
        (base / (std::string(kPrefix) + "-" + host + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(name.data())) run.path = name;
    return run.path;
}

void ShowNoTempFolderBox() {
    win::MessageBox("Nie można określić katalogu tymczasowego dla rastrów z bazy.\nPrawdopodbnie brak dysku c na "
                    "komputerze",
                    "VADuravo", win::MB_OK | win::MB_ICONWARNING);
}

void MarkUnsavedEdits(const std::string& file) {
    RunFolder& run = Run();
    const std::string name = run.NameInside(file);
    if (name.empty() || std::find(run.unsaved.begin(), run.unsaved.end(), name) != run.unsaved.end()) return;
    run.unsaved.push_back(name);
    run.WriteList();
}

void MarkEditsStored(const std::string& file) {
    RunFolder& run = Run();
    const std::string name = run.NameInside(file);
    const auto found = std::find(run.unsaved.begin(), run.unsaved.end(), name);
    if (name.empty() || found == run.unsaved.end()) return;
    run.unsaved.erase(found);
    run.WriteList();
}

std::vector<std::string> UnsavedEdits() {
    const RunFolder& run = Run();
    std::vector<std::string> files;
    std::error_code ec;
    for (const std::string& name : run.unsaved)
        if (fs::exists(fs::path(run.path) / name, ec)) files.push_back((fs::path(run.path) / name).string());
    return files;
}

int SaveBackKeepingEdits(TStoredRasters& docs, GFLIMG& raster, long long lockId, const SaveBackWriter& write,
                         MessageList& report) {
    std::string written;
    const int result = docs.SaveBack(
        raster, lockId,
        [&](MessageList& r) {
            written = write ? write(r) : std::string();
            MarkUnsavedEdits(written);
            return written;
        },
        report);
    if (result == 0) MarkEditsStored(written);
    return result;
}

bool EndRunFolder(TRasterStoreUi& ui) {
    RunFolder& run = Run();
    if (run.path.empty()) return true;
    const std::vector<std::string> files = UnsavedEdits();
    if (!files.empty()) {
        std::string question = "Katalog tymczasowy rastrów z bazy " + run.path +
                               " zawiera zmiany, których nie zapisano w bazie:";
        for (const std::string& f : files) question += "\n" + fs::path(f).filename().string();
        question += "\nCzy usunąć ten katalog razem ze zmianami? (Nie: katalog zostaje na dysku.)";
        if (!ui.ConfirmRemoveUnsavedFolder(question)) return false;
    }
    std::error_code ec;
    fs::remove_all(run.path, ec);
    run.path.clear();
    run.unsaved.clear();
    return true;
}
