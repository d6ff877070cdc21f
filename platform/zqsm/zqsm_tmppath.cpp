// The suite's temporary directory: one private folder per process (mkdtemp), made on first use.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "zqsm_exports.h"
#include "zqsm_module.h"

namespace {

// The folder with what it holds goes when the library does (at the latest when the process ends);
// a child process made by fork leaves it to its parent.
struct TmpFolder {
    std::string path;
    pid_t owner = 0;
    TmpFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zqsm-XXXXXX";
        if (!mkdtemp(tmpl.data())) return;
        path = tmpl + "/";
        owner = getpid();
    }
    ~TmpFolder() {
        if (path.empty() || getpid() != owner) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int _GetTmpPath(char* text, int size) {
    static const TmpFolder folder;
    zqsm::CopyText(folder.path, text, size);
    return folder.path.empty() ? 1 : 0;
}
