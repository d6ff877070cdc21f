/*
 * Wraps a C stream that is opened in the constructor and closed in the destructor, and writes
 * whole texts through it.
 */
#include "tools/core/vqffile.h"

#include <cstdlib>
#include <cstring>

TVQffile::TVQffile(const char* path, const char* mode) {
    if (!path || !mode) return;
    // Always binary: the lines carry their own CR LF.
    std::string binary(mode);
    // Drops 't' and adds a missing 'b': "rt" becomes "rb" and "w" becomes "wb".
    std::erase(binary, 't');
    if (binary.find('b') == std::string::npos) binary += 'b';
    f_ = std::fopen(path, binary.c_str());
    if (!f_) return;
    owns_ = true;
    // strdup allocates with malloc, hence the free in the destructor.
    path_ = strdup(path);
}

TVQffile::~TVQffile() {
    if (owns_ && f_) std::fclose(f_);
    std::free(path_);
}

bool TVQffile::Write(const std::string& text) {
    return f_ && std::fwrite(text.data(), 1, text.size(), f_) == text.size();
}

bool TVQffile::Line(const std::string& text) { return Write(text) && Write("\r\n"); }

bool WriteTextFile(const std::string& path, const std::string& text) {
    bool ok = false;
    {
        TVQffile f(path, "w");
        if (!f.IsOpen()) return false;
        // The flush brings out write errors still held back by buffering.
        ok = std::fputs(text.c_str(), f.File()) >= 0 && std::fflush(f.File()) == 0;
    }
    return ok;
}
