#pragma once
// Small text helpers of the sheet-naming library (ASCII rules of sheet names).
#include <string>
#include <vector>

namespace sheets {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether text from position at begins with prefix, ASCII letters compared without case.
bool StartsWithNoCase(const std::string& text, std::size_t at, const std::string& prefix);
// The whole UTF-8 character starting at byte position at (one byte when it is malformed).
std::string CharacterAt(const std::string& text, std::size_t at);
// Lines split at LF, CR LF or CR.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace sheets
