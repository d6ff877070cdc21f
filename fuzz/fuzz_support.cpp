/*
 * Hands fuzz inputs to readers that take paths, through one temporary folder per process. The
 * folder is made on first use and shared by input and output, and it is removed at normal exit.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vqfuzz {
namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path;
    Folder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vqfuzz.XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer.
        if (!mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = tmpl;
    }
    ~Folder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the process.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& Private() {
    static Folder folder;
    return folder.path;
}

}  // namespace

std::string InputFile(const uint8_t* data, size_t size, const std::string& name) {
    const fs::path p = Private() / name;
    FILE* f = std::fopen(p.c_str(), "wb");
    // An empty input skips fwrite and leaves an empty file.
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(p.c_str());
        std::abort();
    }
    return p.string();
}

std::string OutputFolder() {
    const fs::path p = Private() / "out";
    std::error_code ec;
    fs::remove_all(p, ec);
    fs::create_directory(p, ec);
    return p.string();
}

}  // namespace vqfuzz
