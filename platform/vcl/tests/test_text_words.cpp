/*
 * Checks splitting into words, trimming and replacing against results written out as literals.
 */
#include <gtest/gtest.h>

#include "vcl/text_words.h"

namespace {

using Words = std::vector<std::string_view>;

TEST(TextWords, SplitsAtAnySeparatorAndSkipsRuns) {
    struct Case {
        const char* line;
        const char* separators;
        std::size_t max;
        Words words;
    };
    // A limit no line here reaches, so these rows show the splitting alone. The rows with 2 and 0
    // show that words past the limit are dropped, not joined to the last one.
    const std::size_t all = std::numeric_limits<std::size_t>::max();
    const Case cases[] = {
        {"", "|", all, {}},
        {"|||", "|", all, {}},
        {"a|b", "|", all, {"a", "b"}},
        {"||a|| b |", "|", all, {"a", " b "}},  // not trimmed
        {"a, b;c  d", ",; ", all, {"a", "b", "c", "d"}},
        {"a|b|c|d", "|", 2, {"a", "b"}},
        {"a|b", "|", 0, {}},
        {"\ta\r\n", "\t\r\n", all, {"a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(vcl::SplitWords(c.line, c.separators, c.max), c.words) << c.line;
}

TEST(TextWords, TrimCharsDropsOnlyTheNamedCharacters) {
    EXPECT_EQ(vcl::TrimChars(" \t a b\r\n", " \t\r\n"), "a b");
    EXPECT_EQ(vcl::TrimChars("\x01a\x01", " \t\r\n"), "\x01a\x01");
    EXPECT_EQ(vcl::TrimChars(" \t ", " \t"), "");
    EXPECT_EQ(vcl::TrimChars("", " "), "");
}

TEST(TextWords, ReplaceAllDoesNotSearchItsOwnReplacement) {
    std::string s = "aXbXc";
    // The replacement contains the searched text: a search that started again inside it would
    // never end.
    vcl::ReplaceAll(s, "X", "XX");
    EXPECT_EQ(s, "aXXbXXc");
    s = "cell wakat, text wakat";
    vcl::ReplaceAll(s, "wakat", "on");
    EXPECT_EQ(s, "cell on, text on");
}

}  // namespace
