// The suite's temporary directory: one private folder per process (mkdtemp), made on first use.
// It carries its process id in a file, so the next run removes the folders of runs that were
// killed before they could.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zqsm_exports.h"
#include "zqsm_module.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOwnerFile = ".pid";

std::string TmpBase() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

// A zqsm-XXXXXX folder of this user whose process is gone; folders without the owner's file
// (made by earlier versions) stay.
bool LeftByKilledRun(const fs::path& folder) {
    const std::string name = folder.filename().string();
    if (name.size() != 11 || name.rfind("zqsm-", 0) != 0) return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    std::ifstream in(folder / kOwnerFile);
    long long pid = 0;
    if (!(in >> pid) || pid <= 0 || pid == ::getpid()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveFoldersOfKilledRuns(const fs::path& base) {
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        if (LeftByKilledRun(it->path())) {
            std::error_code removed;
            fs::remove_all(it->path(), removed);
        }
}

// The folder with what it holds goes when the library does (at the latest when the process ends);
// a child process made by fork leaves it to its parent.
struct TmpFolder {
    std::string path;
    pid_t owner = 0;
    TmpFolder() {
        RemoveFoldersOfKilledRuns(TmpBase());
        std::string tmpl = TmpBase() + "/zqsm-XXXXXX";
        if (!mkdtemp(tmpl.data())) return;
        path = tmpl + "/";
        owner = getpid();
        std::ofstream(fs::path(tmpl) / kOwnerFile) << owner << '\n';
    }
    ~TmpFolder() {
        if (path.empty() || getpid() != owner) return;
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

int _GetTmpPath(char* text, int size) {
    static const TmpFolder folder;
    zqsm::CopyText(folder.path, text, size);
    return folder.path.empty() ? 1 : 0;
}
