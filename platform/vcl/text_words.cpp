/*
 * Splits, trims and replaces text by plain byte searches. The pieces and the trimmed text are
 * views into the caller's buffer, so they hold only while that text lives unchanged.
 */
#include "text_words.h"

namespace vcl {

std::vector<std::string_view> SplitWords(std::string_view line, std::string_view separators, std::size_t maxWords) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (words.size() < maxWords) {
        i = line.find_first_not_of(separators, i);
        if (i == std::string_view::npos) break;
        std::size_t j = line.find_first_of(separators, i);
        if (j == std::string_view::npos) j = line.size();
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

std::string_view TrimChars(std::string_view s, std::string_view chars) {
    const std::size_t b = s.find_first_not_of(chars);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(chars) - b + 1);
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so to may contain from: replacing "a" by "aa"
    // ends instead of growing forever.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace vcl
