#pragma once
// Finds English words in texts a user reads: every message of the suite is Polish. Words that are
// Polish too ("a", "no") are left out, and so are words in capitals: names and tokens ("GDAL",
// "ERROR:", "SELECT").
#include <cctype>
#include <set>
#include <string>

namespace vqtest {

// The first English word of the text (whole words, any case but all capitals), or "" when there is none.
inline std::string EnglishWord(const std::string& text) {
    static const std::set<std::string> kWords = {
        "an",      "and",       "cannot",  "can't",  "could",       "create",    "division", "does",
        "entries", "error",     "failed",  "file",   "floating",    "found",     "integer",  "invalid",
        "is",      "missing",   "not",     "number", "of",          "open",      "operation", "pixels",
        "please",  "point",     "range",   "read",   "select",      "size",      "the",      "transformed",
        "truncated", "unable",  "valid",   "value",  "with",        "write",     "wrong",
        // the database server's and the system's words
        "closed", "connection", "constraint", "denied", "device", "directory", "duplicate", "permission",
        "server", "such", "terminated", "unexpectedly", "violates"};
    std::string word;
    bool lower = false;  // the word has a small letter
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
        if (std::isalpha(c) || c == '\'' || c >= 0x80) {
            if (std::islower(c)) lower = true;
            word += static_cast<char>(std::tolower(c));
            continue;
        }
        while (!word.empty() && word.front() == '\'') word.erase(word.begin());
        while (!word.empty() && word.back() == '\'') word.pop_back();
        if (lower && kWords.count(word)) return word;
        word.clear();
        lower = false;
    }
    return {};
}

// The first English word of a text a person reads, its file names, paths and code names left out
// (a file may be called anything).
inline std::string EnglishWordOutsideNames(const std::string& text) {
    std::string words;
    std::string token;
    const auto flush = [&] {
        const bool path = token.find_first_of("/\\_") != std::string::npos || token.find("::") != std::string::npos;
        const size_t dot = token.find('.');
        const bool named = dot != std::string::npos && dot > 0 && dot + 1 < token.size() &&
                           std::isalnum(static_cast<unsigned char>(token[dot + 1]));
        if (!path && !named) words += token;
        words += ' ';
        token.clear();
    };
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            flush();
            continue;
        }
        token += c;
    }
    flush();
    return EnglishWord(words);
}

}  // namespace vqtest
