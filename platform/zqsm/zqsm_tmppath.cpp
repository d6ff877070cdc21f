// The suite's temporary directory: one private folder per process (mkdtemp), made on first use.
#include <cstdlib>
#include <string>

#include "zqsm_exports.h"
#include "zqsm_module.h"

namespace {

std::string MakeTmpPath() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zqsm-XXXXXX";
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl + "/";
}

}  // namespace

int _GetTmpPath(char* text, int size) {
    static const std::string path = MakeTmpPath();
    zqsm::CopyText(path, text, size);
    return path.empty() ? 1 : 0;
}
