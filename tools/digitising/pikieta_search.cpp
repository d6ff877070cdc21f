/*
 * Splits a search text at commas and turns each non-empty piece into a run of numbers, a single
 * name or an oversized range that is set aside. ReadInt decides whether a piece is a range by
 * reading one integer on each side of a dash; when either read fails, the piece falls back to a
 * name cleaned by Undoubled. Pieces are handled left to right, and repeated numbers are kept.
 */
#include "tools/digitising/pikieta_search.h"

#include <climits>
#include <optional>

namespace {

// An integer at s[i] (blanks and a sign first); i moves past it. None when there are no digits
// or the value leaves the 32-bit range.
std::optional<long long> ReadInt(const std::string& s, std::size_t& i) {
    std::size_t j = i;
    while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
    bool negative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) negative = s[j++] == '-';
    const std::size_t digits = j;
    long long v = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
        v = v * 10 + (s[j++] - '0');
        // Stopping here keeps v from overflowing on long digit runs; 2147483648 still passes,
        // because with a minus it is a valid INT_MIN.
        if (v > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (j == digits) return std::nullopt;
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    i = j;
    return v;
}

std::string Undoubled(std::string s) {
    // Searching on from at + 1 leaves the kept dash alone, so "---" becomes "--", not "-".
    for (std::size_t at = s.find("--"); at != std::string::npos; at = s.find("--", at + 1)) s.erase(at, 1);
    return s;
}

}  // namespace

PikietaSearch ParsePikietaSearch(const std::string& text) {
    PikietaSearch out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        std::size_t i = 0;
        std::optional<long long> a, b;
        if (piece.find("--") == std::string::npos && (a = ReadInt(piece, i)) && i < piece.size() && piece[i] == '-') {
            ++i;
            b = ReadInt(piece, i);
        }
        if (!a || !b) {
            out.names.push_back({Undoubled(piece), false});
            continue;
        }
        const long long count = (*a > *b ? *a - *b : *b - *a) + 1;
        if (count > kMaxPikietaRange) {
            out.tooLarge.push_back(piece);
            continue;
        }
        const long long step = *a > *b ? -1 : 1;
        for (long long v = *a;; v += step) {
            out.names.push_back({std::to_string(v), true});
            if (v == *b) break;
        }
    }
    return out;
}
