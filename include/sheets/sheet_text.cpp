/*
 * Byte-string helpers for prefix tests, UTF-8 character extraction and line splitting; they hold
 * no state and don't call one another.
 */
#include "sheet_text.h"

namespace sheets {

bool StartsWithNoCase(const std::string& text, std::size_t at, const std::string& prefix) {
    // Testing at first keeps the unsigned subtraction from wrapping.
    if (at > text.size() || text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (UpperAscii(text[at + i]) != UpperAscii(prefix[i])) return false;
    return true;
}

std::string CharacterAt(const std::string& text, std::size_t at) {
    if (at >= text.size()) return {};
    const auto lead = static_cast<unsigned char>(text[at]);
    // Lead byte 0xC4 gives 2; a cut-off or wrong continuation byte resets n to 1, which also ends
    // the loop.
    std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (std::size_t i = 1; i < n; ++i)
        if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) n = 1;
    return text.substr(at, n);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // A final break adds no empty line: "a\n" gives one line.
    if (!line.empty()) out.push_back(line);
    return out;
}

}  // namespace sheets
