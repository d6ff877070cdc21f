#pragma once
// Small text helpers the deliverables share: words of a line, trimming and replacing in place.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// The pieces of a line between any of the separators, a run of separators counting as one (so no
// piece is empty); at most maxWords, the rest of the line left unread. Pieces are not trimmed.
std::vector<std::string_view> SplitWords(std::string_view line, std::string_view separators,
                                         std::size_t maxWords = std::numeric_limits<std::size_t>::max());

// The text without the given characters at either end (vcl::Trim drops every blank and control
// character; this drops only those named).
std::string_view TrimChars(std::string_view s, std::string_view chars);

// Replaces every occurrence of from (not empty) by to, left to right; a replacement is not searched again.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to);

}  // namespace vcl
