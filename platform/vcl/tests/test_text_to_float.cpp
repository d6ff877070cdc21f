// TextToFloatDef: numbers with the user's separator, the caller's default for everything else.
#include <gtest/gtest.h>

#include "vcl/text_to_float.h"
#include "vcl/vcl.h"

namespace {

TEST(TextToFloatDef, NumbersAndDefaults) {
    // The separator outlives this test, so the old one is kept here and put back at the end.
    const char saved = vcl::DecimalSeparator();
    vcl::SetDecimalSeparator(',');
    // The lowest float, held as a double. No text below converts to it, so this result can only be
    // the default.
    constexpr double def = -3.4028234663852886e38;
    struct Case {
        const char* text;
        double want;
    } cases[] = {{"12,5", 12.5}, {" -3 ", -3}, {"1e3", 1000}, {"", def},    {"abc", def},
                 {"nan", def},   {"inf", def}, {"1e400", def}, {"12.5", def}, {"1,2,3", def}};
    for (const Case& c : cases) EXPECT_EQ(vcl::TextToFloatDef(c.text, def), c.want) << c.text;
    vcl::SetDecimalSeparator(saved);
}

}  // namespace
