#pragma once
// Reading and writing the suite's small text files. Lines are read as the C library's fgets
// does in text mode: a piece of at most maxChars bytes counting the line end, a longer line
// coming back as several pieces; CR LF counts as one '\n'. The line end is removed unless
// keepLineEnd is set (a piece that ends its line then ends with '\n'). Text is returned as
// UTF-8: a piece that is not valid UTF-8 is taken as Windows-1250 (files of old installations).
// A piece of valid UTF-8 is never cut inside a character.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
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
    int Get();
    int Peek();

    std::FILE* f_ = nullptr;
    std::string buf_;  // bytes read ahead of the caller
    size_t pos_ = 0;
};

// A regular file: folders, pipes and devices (which would block or never end) are not.
bool IsRegularFile(const std::filesystem::path& path);
// The whole of a regular file of at most maxBytes bytes; false for anything else.
bool ReadWholeFile(const std::filesystem::path& path, size_t maxBytes, std::string& out);
// The first count bytes of a regular file (fewer when it is shorter); false when it cannot be read.
bool ReadFileHead(const std::filesystem::path& path, size_t count, std::string& out);
// The size of a regular file; 0 for anything else.
std::uintmax_t RegularFileSize(const std::filesystem::path& path);
// The offset of the first byte that is not zero at or after from; -1 when only zeros follow (the
// holes of a sparse file are passed over unread). from itself when the file cannot be read.
std::int64_t FirstNonZeroByte(const std::filesystem::path& path, std::int64_t from);
// Where the zeros that end a file begin (its size when it ends in a byte that is not zero); -1 when
// it cannot be read. Holes are passed over unread.
std::int64_t ZeroTailStart(const std::filesystem::path& path);
// Why ReadWholeFile refuses a path, in Polish: no file, not a regular file, too big, unreadable.
std::string ReadRefusal(const std::filesystem::path& path, size_t maxBytes);

bool IsValidUtf8(std::string_view bytes);

// Decodes 8-bit text: UTF-8 when valid, otherwise Windows-1250.
std::string DecodeText(const std::string& bytes);
// Encodes UTF-8 text as Windows-1250 (characters it lacks become '?').
std::string EncodeWindows1250(const std::string& utf8);

// Writes bytes to path through a private temporary file made beside it (FileReplacement): nothing
// planted at a temporary name is followed, a failed write leaves the old file as it was, a symlink
// at path is written through to its file, and the file keeps its owner, group, mode and other
// links (a new one: mode 0666 less the umask); a file the writer may not write is refused. False
// on failure, with the reason (Polish) in *why when given.
[[nodiscard]] bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes, std::string* why = nullptr);

// Writes lines joined by CR LF (lineEndAfterLast: also after the last line); UTF-8. The file is
// written beside the target under a temporary name and then renamed over it, so a failed write
// leaves the old file as it was.
[[nodiscard]] bool WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                    bool lineEndAfterLast);

}  // namespace vcl
