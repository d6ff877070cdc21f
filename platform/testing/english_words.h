#pragma once
// Finds English words in texts a user reads: every message of the suite is Polish. Words that are
// Polish too ("a", "no") are left out.
#include <cctype>
#include <set>
#include <string>

namespace vqtest {

// The first English word of the text (whole words, any case), or "" when there is none.
inline std::string EnglishWord(const std::string& text) {
    static const std::set<std::string> kWords = {
        "an",    "and",     "cannot", "can't",   "could",  "error", "failed", "file",
        "found", "integer", "invalid", "is",     "missing", "not",   "of",     "open",
        "please", "select", "the",     "unable", "valid",   "value",  "wrong", "with",   "floating"};
    std::string word;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
        if (std::isalpha(c) || c == '\'' || c >= 0x80) {
            word += static_cast<char>(std::tolower(c));
            continue;
        }
        while (!word.empty() && word.front() == '\'') word.erase(word.begin());
        while (!word.empty() && word.back() == '\'') word.pop_back();
        if (kWords.count(word)) return word;
        word.clear();
    }
    return {};
}

}  // namespace vqtest
