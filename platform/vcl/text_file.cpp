/*
 * Reads files whole, by their head or line by line, finds where zeros begin and end in sparse
 * files, and writes text back by replacement. The functions that open a file ask IsRegularFile
 * first. In TextReader bytes go from Peek through Get to ReadLine, which cuts them into pieces and
 * passes each to DecodeText; bytes that are not UTF-8 are converted there with the Windows-1250
 * table. EncodeWindows1250 searches the same table the other way. WriteTextLines joins its lines
 * and hands them to WriteFileReplacing, which leaves the work on disk to FileReplacement.
 */
#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "file_replace.h"

namespace vcl {

namespace {

constexpr size_t kReadChunk = 64 * 1024;
// As long as the largest chunk read, so a single memcmp can compare any chunk with zeros.
constexpr char kZeros[kReadChunk] = {};

// Code points of the Windows-1250 bytes 0x80..0xFF. Bytes the code page leaves undefined map to
// the C1 control of the same number, as the system's own conversion does.
constexpr char16_t kCp1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Expects a code point of at most U+10FFFF and does not check it. The lead byte takes the top bits
// and each further byte the next six: U+0105 becomes C4 85, and U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when there is none. Overlong forms,
// surrogates and code points above U+10FFFF are not well formed.
size_t Utf8SequenceAt(std::string_view s, size_t i, char32_t* cp = nullptr) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t len;
    char32_t v;
    char32_t min;
    if (c < 0x80) {
        if (cp) *cp = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        // min is the smallest value that needs this length; a smaller one is an overlong form.
        // Lead bytes C0 and C1 could begin nothing else, so the range leaves them out.
        len = 2, v = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, v = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, v = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // i must lie inside s, so this subtraction cannot wrap. A sequence cut off by the end of s
    // counts as malformed.
    if (s.size() - i < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        v = (v << 6) | (b(i + k) & 0x3F);
    }
    // The lead byte ranges still let through E0 80 80 (overlong), ED A0 80 (a surrogate) and F4 90
    // 80 80 (above U+10FFFF), so the finished value is checked too.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    if (cp) *cp = v;
    return len;
}

// Bytes at the end of a valid UTF-8 piece that begin a character the piece cut off.
size_t CutCharacterTail(std::string_view s) {
    // A cut character has at most three of its four bytes here, so three steps back are enough to
    // find its lead byte. For a piece ending in E2 82 the second step finds E2, which needs 3
    // bytes and has 2, so the result is 2.
    for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
        const auto c = static_cast<unsigned char>(s[s.size() - back]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte: look further back
        const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 1;
        // A piece that is nothing but the start of a character is left whole: giving all of it
        // back would leave ReadLine with an empty piece and no progress.
        if (need <= back || back == s.size()) return 0;
        // When the rest is not valid UTF-8 the piece will be decoded as Windows-1250, where the
        // last bytes are characters of their own, so nothing is held back.
        return IsValidUtf8(s.substr(0, s.size() - back)) ? back : 0;
    }
    return 0;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = Utf8SequenceAt(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string DecodeText(const std::string& bytes) {
    // The choice is made for the text as a whole: one malformed byte makes all of it Windows-1250,
    // including sequences that would be valid alone.
    if (IsValidUtf8(bytes)) return bytes;
    std::string out;
    // Enough while characters need at most two bytes; table values from U+0800 up, such as U+20AC,
    // take three, and the string may then grow.
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c < 0x80 ? c : kCp1250[c - 0x80]);
    }
    return out;
}

std::string EncodeWindows1250(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t n = Utf8SequenceAt(utf8, i, &cp);
        if (n == 0) {
            out += '?';
            // Only one byte is skipped, so a valid character right after a malformed byte is still
            // found.
            ++i;
            continue;
        }
        i += n;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        char byte = '?';
        // The position in the table gives the byte: U+0105 stands at 0x39 and becomes 0xB9.
        for (int k = 0; k < 128; ++k) {
            if (kCp1250[k] == cp) {
                byte = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += byte;
    }
    return out;
}

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The overload with an error code does not throw; a failed query gives false. Symbolic links
    // are followed, so a link to a regular file passes.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool ReadWholeFile(const std::filesystem::path& path, size_t maxBytes, std::string& out) {
    out.clear();
    if (!IsRegularFile(path)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // A file already over the cap is refused before a byte of it is read.
    struct stat st {};
    // The size is asked of the open file, not of the path, so it belongs to the file that is about
    // to be read.
    if (::fstat(::fileno(f), &st) != 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        std::fclose(f);
        return false;
    }
    // Read in chunks up to the cap: the size a file had when asked may not be the size it has.
    // Room for the size it had and the chunk that finds its end is taken at once: a large file is
    // not copied to a grown buffer at its last chunk.
    out.reserve(static_cast<size_t>(st.st_size) + kReadChunk);
    bool ok = true;
    for (;;) {
        const size_t at = out.size();
        // One byte more than the cap is asked for, to tell a full file from one that is too long.
        // With a cap of 100 the read wants 101 bytes: getting 100 is a success, getting 101 a
        // refusal.
        const size_t want = std::min(kReadChunk, maxBytes + 1 - at);
        out.resize(at + want);
        const size_t n = std::fread(out.data() + at, 1, want, f);
        out.resize(at + n);
        if (out.size() > maxBytes) ok = false;
        if (n < want || !ok) break;
    }
    // A short read ends the loop both at the end of the file and on an error; only ferror tells
    // them apart.
    ok = ok && !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

bool ReadFileHead(const std::filesystem::path& path, size_t count, std::string& out) {
    out.clear();
    if (!IsRegularFile(path)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.resize(count);
    // fread needs the string at full size to write into; it is then cut to the bytes that came.
    out.resize(std::fread(out.data(), 1, count, f));
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

std::int64_t FirstNonZeroByte(const std::filesystem::path& path, std::int64_t from) {
    if (from < 0 || !IsRegularFile(path)) return from;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return from;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return from;
    }
    std::vector<char> buf(kReadChunk);
    std::int64_t found = -1;
    std::int64_t at = from;
    while (found < 0 && at < st.st_size) {
        // Only the data between the holes is read.
        off_t data = ::lseek(fd, at, SEEK_DATA);
        if (data < 0) {
            // ENXIO means that no data follows at, only a hole up to the end, so the result stays
            // -1.
            if (errno == ENXIO) break;
            // Any other failure, such as a file system without SEEK_DATA, makes the rest count as
            // data, and it is read in full.
            data = at;
        }
        off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0) hole = st.st_size;
        for (at = data; found < 0 && at < hole;) {
            const size_t want = static_cast<size_t>(std::min<std::int64_t>(kReadChunk, hole - at));
            const ssize_t n = ::pread(fd, buf.data(), want, at);
            // A signal came before any byte was read. pread moves no file position, so the same
            // call can simply be repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                found = at;  // unreadable: not known to be zeros
                break;
            }
            // The fast comparison passes over chunks of zeros; the search byte by byte runs only
            // in the chunk that holds the result.
            if (std::memcmp(buf.data(), kZeros, static_cast<size_t>(n)) != 0) {
                const char* b = buf.data();
                found = at + (std::find_if(b, b + n, [](char c) { return c != 0; }) - b);
            }
            at += n;
        }
        at = std::max<std::int64_t>(at, hole);
    }
    ::close(fd);
    return found;
}

std::int64_t ZeroTailStart(const std::filesystem::path& path) {
    if (!IsRegularFile(path)) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    // The data between the holes, then read backwards from the end.
    std::vector<std::pair<std::int64_t, std::int64_t>> data;
    // lseek finds data only going forwards, so the ranges are gathered first, in rising order.
    // Reading them from the last one back lets the search stop at the first byte found that is not
    // zero.
    for (std::int64_t at = 0; at < st.st_size;) {
        off_t from = ::lseek(fd, at, SEEK_DATA);
        if (from < 0) {
            if (errno == ENXIO) break;
            from = at;
        }
        off_t hole = ::lseek(fd, from, SEEK_HOLE);
        if (hole < 0 || hole > st.st_size) hole = st.st_size;
        // An empty range would leave at where it was; stopping here keeps the loop from running
        // forever if the file changes meanwhile.
        if (hole <= from) break;
        data.emplace_back(from, hole);
        at = hole;
    }
    std::vector<char> buf(kReadChunk);
    // 0 also means "nothing found yet": a non-zero byte at offset p gives p + 1, at least 1, and a
    // failed read gives -1, so either ends both loops. A file of zeros alone, or an empty one,
    // keeps 0.
    std::int64_t tail = 0;
    for (auto r = data.rbegin(); r != data.rend() && tail == 0; ++r) {
        for (std::int64_t end = r->second; end > r->first && tail == 0;) {
            // Chunks are taken from the end of the range: 0 to 100000 is read as 34464 to 100000,
            // then 0 to 34464.
            const std::int64_t at = std::max<std::int64_t>(r->first, end - static_cast<std::int64_t>(kReadChunk));
            const ssize_t n = ::pread(fd, buf.data(), static_cast<size_t>(end - at), at);
            // A short read counts as a failure, because the bytes not seen might hold the last
            // non-zero one.
            if (n != end - at) {
                tail = -1;
                break;
            }
            if (std::memcmp(buf.data(), kZeros, static_cast<size_t>(n)) != 0)
                for (ssize_t i = n; i > 0; --i)
                    if (buf[static_cast<size_t>(i - 1)] != 0) {
                        tail = at + i;
                        break;
                    }
            end = at;
        }
    }
    ::close(fd);
    return tail;
}

std::uintmax_t RegularFileSize(const std::filesystem::path& path) {
    std::error_code ec;
    if (!IsRegularFile(path)) return 0;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The file can vanish between the check and this query, so an error here also gives 0.
    return ec ? 0 : size;
}

// Looks at the path afresh and is meant for use after a failed read: for a file that could be read
// it would still give the last reason.
std::string ReadRefusal(const std::filesystem::path& path, size_t maxBytes) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (path.empty() || !std::filesystem::exists(st)) return "brak pliku";
    if (!std::filesystem::is_regular_file(st)) return "to nie jest zwykły plik";
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > maxBytes) return "plik jest za duży";
    return "nie można odczytać pliku";
}

bool TextReader::Open(const std::filesystem::path& path) {
    // A reader can be opened again: the old file and its read-ahead go first, so none of its bytes
    // turn up in the new one.
    Close();
    // A pipe would block and a folder reads as nothing: neither is a file to read.
    if (!IsRegularFile(path)) return false;
    f_ = std::fopen(path.c_str(), "rb");
    return f_ != nullptr;
}

void TextReader::Close() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
    buf_.clear();
    pos_ = 0;
}

void TextReader::Rewind() {
    if (!f_) return;
    std::rewind(f_);
    // The bytes read ahead belong to the old position and would otherwise come out before the
    // start of the file.
    buf_.clear();
    pos_ = 0;
}

// The file must be open. The buffer is refilled only when used up; a read error looks the same as
// the end of the file.
int TextReader::Peek() {
    if (pos_ >= buf_.size()) {
        buf_.resize(kReadChunk);
        const size_t n = std::fread(buf_.data(), 1, buf_.size(), f_);
        buf_.resize(n);
        pos_ = 0;
        if (n == 0) return EOF;
    }
    // The cast keeps byte 0xFF at 255, apart from the negative EOF.
    return static_cast<unsigned char>(buf_[pos_]);
}

int TextReader::Get() {
    const int c = Peek();
    if (c != EOF) ++pos_;
    return c;
}

bool TextReader::ReadLine(std::string& line, size_t maxChars, bool keepLineEnd) {
    line.clear();
    if (!f_ || maxChars == 0) return false;
    bool ended = false;
    while (line.size() < maxChars) {
        int c = Get();
        if (c == EOF) break;
        // The CR of a CR LF is dropped before it is counted; a CR followed by anything else stays
        // in the line.
        if (c == '\r' && Peek() == '\n') c = Get();
        line += static_cast<char>(c);
        if (c == '\n') {
            ended = true;
            break;
        }
    }
    // An empty line still holds its '\n' here, so it returns true; nothing at all means the end of
    // the file.
    if (line.empty()) return false;
    if (!ended) {
        // Leave a character cut by the piece's length for the next piece.
        const size_t tail = CutCharacterTail(line);
        if (tail > 0) {
            // Moving pos_ back would not do, as the buffer may have been refilled inside the
            // character. With maxChars 4 and "abcą" the piece holds "abc" and C4; "abc" is
            // returned and C4 goes back in front of 85.
            buf_ = line.substr(line.size() - tail) + buf_.substr(pos_);
            pos_ = 0;
            line.resize(line.size() - tail);
        }
    } else if (!keepLineEnd) {
        line.pop_back();
    }
    // Decoding comes after the cut, so a piece of Windows-1250 can grow beyond maxChars bytes.
    line = DecodeText(line);
    return true;
}

bool WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                    bool lineEndAfterLast) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        // With no lines the file is written empty, whatever lineEndAfterLast says.
        if (i + 1 < lines.size() || lineEndAfterLast) text += "\r\n";
    }

    return WriteFileReplacing(path, text);
}

bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes, std::string* why) {
    FileReplacement replacement(path);
    // Commit runs only after a successful Write, so incomplete bytes never replace the target.
    return replacement.Write(bytes, why) && replacement.Commit(why);
}

}  // namespace vcl
