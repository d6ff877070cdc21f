#pragma once
// A small owner of one C stream: opened on construction, closed with the object.
#include <cstdio>
#include <string>

class TVQffile {
public:
    TVQffile(const char* path, const char* mode);
    TVQffile(const std::string& path, const std::string& mode) : TVQffile(path.c_str(), mode.c_str()) {}
    ~TVQffile();
    TVQffile(const TVQffile&) = delete;
    TVQffile& operator=(const TVQffile&) = delete;

    // The stream; null when the file could not be opened.
    FILE* File() const { return f_; }
    bool IsOpen() const { return f_ != nullptr; }
    // The path as opened; null when the file could not be opened.
    const char* Path() const { return path_; }

    // Writes one line ending in CR LF, as every text file of the suite; false when it failed.
    bool Line(const std::string& text);
    // Writes the text as it stands.
    [[nodiscard]] bool Write(const std::string& text);

private:
    FILE* f_ = nullptr;
    bool owns_ = false;
    char* path_ = nullptr;
};

// Creates or truncates the file and writes the text; false when it cannot be created or written.
[[nodiscard]] bool WriteTextFile(const std::string& path, const std::string& text);
