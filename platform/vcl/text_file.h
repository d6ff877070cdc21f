#pragma once
// Reading and writing the suite's small text files. Lines are read as the C library's fgets
// does: a piece of at most maxChars bytes, a longer line counting as several lines; the line end
// (LF or CR LF) is removed unless keepLineEnd is set. Text is returned as UTF-8: a piece that is
// not valid UTF-8 is taken as Windows-1250 (files of old installations).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vcl {

class TextReader {
public:
    TextReader() = default;
    explicit TextReader(const std::filesystem::path& path) { Open(path); }
    ~TextReader() { Close(); }
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return f_ != nullptr; }
    void Close();
    void Rewind();
    // Next piece of a line, at most maxChars bytes (the line end counts); false at end of file.
    bool ReadLine(std::string& line, size_t maxChars, bool keepLineEnd = false);

private:
    std::FILE* f_ = nullptr;
};

// Decodes 8-bit text: UTF-8 when valid, otherwise Windows-1250.
std::string DecodeText(const std::string& bytes);
// Encodes UTF-8 text as Windows-1250 (characters it lacks become '?').
std::string EncodeWindows1250(const std::string& utf8);

// Writes lines joined by CR LF (lineEndAfterLast: also after the last line); UTF-8.
bool WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                    bool lineEndAfterLast);

}  // namespace vcl
