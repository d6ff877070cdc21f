/*
 * Pins down the comma text format both ways: what CommaText quotes, how SetCommaText reads loose
 * or unbalanced input, and that lists survive the trip through both.
 */
#include <gtest/gtest.h>

#include "vcl/comma_text.h"

using vcl::CommaText;
using vcl::SetCommaText;
using Items = std::vector<std::string>;

// A lone empty item is written as a pair of quotes, as nothing at all would mean an empty list.
// Between other items it needs no quotes, the commas show it. Blanks, tabs, commas and quotes call
// for quoting, letters outside ASCII do not.
TEST(CommaText, WritesQuotingOnlyWhatNeedsIt) {
    const struct { Items items; std::string text; } cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{"12/3", "ab c", "x,y", "say \"hi\""}, "12/3,\"ab c\",\"x,y\",\"say \"\"hi\"\"\""},
        {{"zażółć", "tab\there"}, "zażółć,\"tab\there\""},
    };
    for (const auto& c : cases) EXPECT_EQ(CommaText(c.items), c.text) << c.text;
}

TEST(CommaText, ReadsBlanksQuotesAndUnbalancedText) {
    const struct { std::string text; Items items; } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a,b", {"a", "b"}},
        {" a , b ", {"a", "b"}},
        {"a b", {"a", "b"}},               // unquoted blanks separate too
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},                  // a comma at the end adds an empty item
        {",a", {"", "a"}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"open, never closed", {"open, never closed"}},
        {"12/3,\"12/4", {"12/3", "12/4"}},
        {"\"\"", {""}},
        {"a\"b,c", {"a\"b", "c"}},          // a quote inside a word is plain text
    };
    for (const auto& c : cases) EXPECT_EQ(SetCommaText(c.text), c.items) << c.text;
}

TEST(CommaText, RoundTripsAnyItems) {
    const Items lists[] = {{"1", "2"}, {"a b", "", "c\"d", ",", " lead"}, {"x", ""}};
    for (const auto& l : lists) EXPECT_EQ(SetCommaText(CommaText(l)), l) << CommaText(l);
}
