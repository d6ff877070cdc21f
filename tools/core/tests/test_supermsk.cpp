// Mask matcher: the mask language's cases as one table, then dropping, escapes and search.
#include <gtest/gtest.h>

#include <string>

#include "tools/core/supermsk.h"

namespace {

// A row with chars left at -1 does not check the count of matched characters, except that a failed
// match must always report 0.
struct MaskCase {
  const char* mask;
  std::string text;
  bool result;
  int chars = -1;  // expected SM_MATCHED_CHARS when set
};

TEST(SuperMatch, MaskLanguageTable) {
  // Some rows traced: [2-4:09]x takes two to four digits and then x, so "123x" fits, "1x" is too
  // short and "12345x" too long. A ? needs a character while _ may go without one, so "ac" fits
  // a_c but not a?c. In \$41 the digits are a hexadecimal character code, 0x41, which is 'A'.
  const MaskCase cases[] = {
      {"ab*", "abcdef", true, 6},
      {"ab", "abc", false, 0},
      {"a?c", "abc", true, 3},
      {"a?c", "ac", false},
      {"a_c", "abc", true, 3},
      {"a_c", "ac", true, 2},
      {"#", "123", true, 3},
      {"#", "", false},
      {"#x", "12x", true, 3},
      {"x#", "xa1", false},
      {"[az]", "q", true},
      {"[az]", "Q", false},
      {"[3:az]", "abc", true},
      {"[3:az]", "ab", false},
      {"[2-4:09]x", "123x", true},
      {"[2-4:09]x", "1x", false},
      {"[2-4:09]x", "12345x", false},
      {"[abc]", "z", true},
      {"[*:!x]", "abc", true},
      {"[*:!x]", "", true},
      {"[*:!x]", "axc", false},
      {"[:az]b", "b", true},
      {"[:az]b", "ab", true},
      {"[%:?a;?b;az]", "cab", true},
      {"[%:?a;?b;az]", "cat", false},
      {"(1;10)", "7", true},
      {"(1;10)", "12", false},
      {"(1;10)", "-", false},
      {"(0;100;,)", "12,5", true},
      {"(0;100000;.; )", "12 345", true},
      {"(-5;5)", "-3", true},
      {"(5)x", "x", true},
      {"(1;x)y", "y", true},
      {"(0;9;ab)y", "y", true},
      {"{ab;cd}x", "cdx", true, 3},
      {"{ab;;cd}", "cd", false},
      {"{ab;;cd}", "ab", true},
      {"{a(1;2)b;c}", "a2b", true},
      {"<ab>c", "xyc", true, 3},
      {"<ab>c", "abc", false},
      {"a\\*b", "a*b", true},
      {"a\\*b", "axxb", false},
      {"\\$41", "A", true},
      {"\\$4a\\$z", "J$z", true},
      {"a\\sb", "a b", true},
      {"a\\tb\\c\\l", "a\tb\r\n", true},
      {"ab\\", "ab", true},
      {"[\\]]", "]", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaa", std::string(20, 'a'), true, 20},
      {"aaaaaaaaaaaaaaaaaaaaaaaaa", std::string(25, 'a'), false},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(std::string("mask ") + c.mask + " text '" + c.text + "'");
    // The match reports its details through globals that the next call overwrites, so they are
    // checked right after it.
    EXPECT_EQ(SuperMatch(c.text, c.mask), c.result);
    if (c.chars >= 0) {
      EXPECT_EQ(SM_MATCHED_CHARS, c.chars);
    }
    // A failed match has to reset the count and not leave the value of the row before.
    if (!c.result) {
      EXPECT_EQ(SM_MATCHED_CHARS, 0);
    }
    EXPECT_EQ(SM_MATCHED_POSITION, 0);
  }
}

// Sets, numbers and groups still open at the end of the mask are dropped with what follows.
TEST(SuperMatch, UnclosedElementsDropped) {
  // The mask "ab[0" acts as plain "ab", which is why "ab0" fails: its last character has nothing
  // left to match. In "ab{c<d>}" everything is closed, so "abcx" fits, x being something other
  // than d.
  const MaskCase cases[] = {
      {"ab[0", "ab", true},  {"ab(1;2", "ab", true}, {"ab{c;d", "ab", true},
      {"ab<c", "ab", true},  {"ab{c<d}", "ab", true}, {"ab{c<d>}", "abcx", true},
      {"ab[0", "ab0", false},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(std::string("mask ") + c.mask + " text " + c.text);
    EXPECT_EQ(SuperMatch(c.text, c.mask), c.result);
  }
}

// The arguments after the mask allow unmatched text at the end, turn on searching and give the
// start position, counted from 1.
TEST(SuperMatch, AllowTailSearchAndStartPos) {
  EXPECT_TRUE(SuperMatch("abc", "ab", true));
  EXPECT_EQ(SM_MATCHED_CHARS, 2);

  // The match begins at the third character, so the position is 3. Without the allowed tail the
  // same search fails, because "yy" is left over.
  EXPECT_TRUE(SuperMatch("xxabyy", "ab", true, true, 1));
  EXPECT_EQ(SM_MATCHED_POSITION, 3);
  EXPECT_EQ(SM_MATCHED_CHARS, 2);
  EXPECT_FALSE(SuperMatch("xxabyy", "ab", false, true, 1));
  EXPECT_EQ(SM_MATCHED_POSITION, 0);

  // Starting at 2 skips the match at the first character, and the next one begins at 4.
  EXPECT_TRUE(SuperMatch("abxab", "ab", true, true, 2));
  EXPECT_EQ(SM_MATCHED_POSITION, 4);
  EXPECT_FALSE(SuperMatch("", "*", false, true, 1));  // search over an empty text finds nothing
  // Without searching, the mask has to match right at the start position; the third character is
  // z.
  EXPECT_TRUE(SuperMatch("xyz", "z", false, false, 3));
  EXPECT_TRUE(SuperMatch("xyz", "*", false, false, 9));  // past the end: an empty text

  // A search stops at the first zero character.
  EXPECT_FALSE(SuperMatch(std::string("xx\0ab", 5), "ab", true, true, 1));
}

// The number mask reads a full stop whatever the user's separator is.
TEST(SuperMatch, NumberMaskIgnoresLocale) {
  // Both limits have fractions on purpose: if reading stopped at the separator, 2.5 would become 2
  // and fall below 2.25.
  EXPECT_TRUE(SuperMatch("2.5", "(2.25;2.75)"));
  EXPECT_FALSE(SuperMatch("2,5", "(2.25;2.75)"));
}

}  // namespace
