/*
 * Reads and writes single values of an INI file by treating the whole file as a list of lines. The
 * reader and the writer load it the same way and share one search, which tells where the key
 * stands and where a new one would go. The writer then changes or adds lines and writes the full
 * list back. Nothing is kept between calls, so each call works from the file as it is on disk.
 */
#include "profile.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

namespace win {

namespace {

// Strips spaces and tabs only; a string of nothing else gives an empty one.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Compares byte by byte; the unsigned char parameters matter, because tolower is undefined for the
// negative values a plain char may hold.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The lines of the file without their ends; nothing when it cannot be read, empty when missing.
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& file, bool& exists) {
    std::error_code ec;
    exists = std::filesystem::exists(file, ec);
    std::vector<std::string> lines;
    if (!exists) return lines;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    // Settings of a program fill kilobytes; a larger file is no profile and is never read whole.
    constexpr std::uintmax_t kMaxProfileBytes = std::uintmax_t{8} << 20;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxProfileBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return std::nullopt;
    // The file may have shrunk since its size was taken. The read then stops early, which is no
    // error here, and the unfilled tail is cut off.
    text.resize(static_cast<std::size_t>(in.gcount()));
    // Bytes written after the size was taken: more than a profile holds.
    if (in && in.peek() != std::ifstream::traits_type::eof()) return std::nullopt;
    std::size_t start = 0;
    // A final line break adds no empty line: "a\r\nb\r\n" gives "a" and "b". A last line without a
    // break still counts.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The section name of a "[name]" line.
std::optional<std::string> SectionOf(const std::string& line) {
    // Whatever follows the first ']' is ignored, so "[ Main ] x" names "Main", and "[]" gives an
    // empty name rather than none.
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    const auto close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// The key of a "key=value" line.
std::optional<std::string> KeyOf(const std::string& line) {
    // The first '=' divides the line, so "a=b=c" has the key "a". A line ";a=1" has the key ";a"
    // and does not match "a".
    const auto eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return Trim(line.substr(0, eq));
}

// Where the key's line is, and where the first matching section ends (npos when none).
struct Place {
    std::size_t keyLine = std::string::npos;
    std::size_t sectionEnd = std::string::npos;
};

// Searches for the key through every section of that name, while sectionEnd is fixed by the first
// one alone. It points just past that section's last line that is not blank: for "[A]", "x=1", "",
// "[B]" it is 2, so a new key goes in before the blank line.
Place Find(const std::vector<std::string>& lines, const std::string& section, const std::string& key) {
    Place place;
    bool inSection = false;
    bool firstSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionOf(lines[i])) {
            inSection = SameName(*name, section);
            // True only for the first matching header, since the next line sets sectionEnd; a
            // later section of the same name cannot move it.
            firstSection = inSection && place.sectionEnd == std::string::npos;
            if (firstSection) place.sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (firstSection && !Trim(lines[i]).empty()) place.sectionEnd = i + 1;
        if (place.keyLine == std::string::npos) {
            const auto k = KeyOf(lines[i]);
            if (k && SameName(*k, key)) place.keyLine = i;
        }
    }
    return place;
}

std::string CutToBuffer(std::string text, std::size_t size) {
    const std::size_t room = size == 0 ? 0 : size - 1;
    if (text.size() <= room) return text;
    // text[n] is the first byte to be cut. While it is a UTF-8 continuation byte the cut moves
    // back: a two-byte letter after "ab" with room for 3 leaves "ab".
    std::size_t n = room;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // not inside a character
    text.resize(n);
    return text;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    std::size_t size, const std::filesystem::path& file) {
    bool exists = false;
    const auto lines = ReadLines(file, exists);
    if (!lines) return CutToBuffer(def, size);
    const Place place = Find(*lines, section, key);
    if (place.keyLine == std::string::npos) return CutToBuffer(def, size);
    const std::string& line = (*lines)[place.keyLine];
    // The '=' is there, because Find matched the key of this line. Blanks around the value are
    // dropped, quotes are kept.
    return CutToBuffer(Trim(line.substr(line.find('=') + 1)), size);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::filesystem::path& file) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || Trim(key).empty()) return false;
    bool exists = false;
    auto lines = ReadLines(file, exists);
    if (!lines) return false;  // never replace what could not be read
    // The line is built anew, so an existing key takes on the caller's spelling and letter case.
    const std::string entry = Trim(key) + "=" + value;
    const Place place = Find(*lines, section, key);
    if (place.keyLine != std::string::npos) {
        (*lines)[place.keyLine] = entry;
    } else if (place.sectionEnd != std::string::npos) {
        lines->insert(lines->begin() + static_cast<std::ptrdiff_t>(place.sectionEnd), entry);
    } else {
        lines->push_back("[" + section + "]");
        lines->push_back(entry);
    }
    // The target stays untouched until commit(), which also reports a write that failed earlier;
    // this is why the results of the single writes are not tested.
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly)) return false;
    // Each line gets "\r\n", including those that ended in a bare "\n" before.
    for (const std::string& line : *lines) {
        out.write(line.data(), static_cast<qint64>(line.size()));
        out.write("\r\n", 2);
    }
    return out.commit();
}

}  // namespace win
