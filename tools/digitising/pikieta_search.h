#pragma once
// The search text of "goto pikieta": comma-separated point numbers and ranges ("1-10,12-20").
#include <string>
#include <vector>

struct PikietaName {
    std::string name;
    bool fromRange = false;  // missing numbers of a range are not reported
};

struct PikietaSearch {
    std::vector<PikietaName> names;
    std::vector<std::string> tooLarge;  // pieces whose range holds more than kMaxRange numbers
};

constexpr long long kMaxPikietaRange = 100000;

// Pieces between commas (empty ones skipped): "a-b" of two 32-bit integers (blanks and a sign
// before each, anything after the second ignored) is every integer from a to b, downwards when
// a > b; any other piece is a name with each "--" read as "-" (so "21--9" is the point "21-9").
PikietaSearch ParsePikietaSearch(const std::string& text);
