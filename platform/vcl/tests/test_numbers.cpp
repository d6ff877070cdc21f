/*
 * Checks the conversions between numbers and text, the trimming and case change of strings, and
 * the Polish wording of errors. Most tests run a table of inputs and expected results through one
 * function. The decimal separator is state shared by the whole process, so a test whose result
 * depends on it holds a SeparatorScope for its length. The parsers come in two forms that must
 * agree: the Try form returns false and leaves its output alone, the other throws EConvertError.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <limits>
#include <utility>

#include "testing/english_words.h"
#include "vcl/sys_error.h"
#include "vcl/vcl.h"

namespace {

// Sets the user's decimal separator for one test and puts the old one back.
class SeparatorScope {
public:
    // The member is initialised before the body runs, so it holds the separator in force before
    // the change. The destructor restores it even when an assertion leaves the test early.
    explicit SeparatorScope(char c) : old_(vcl::DecimalSeparator()) { vcl::SetDecimalSeparator(c); }
    ~SeparatorScope() { vcl::SetDecimalSeparator(old_); }

private:
    char old_;
};

struct FormatCase {
    const char* pattern;
    double value;
    const char* expected;
};

// Rounding works on the value's shortest 15-digit decimal form, half away from zero: 2.675
// (stored as 2.67499999...) gives "2.68" and 0.0005 gives "0.001", as the class library did.
TEST(FormatFloat, RoundsTheDecimalFormHalfAwayFromZero) {
    SeparatorScope sep('.');
    // Some rows worth tracing: 9.9995 carries through every digit to 10.000; 0.49999 is rounded
    // once, to 0, not first to 0.5 and then to 1; 1e20 is written out without an exponent; 2.999
    // under "0.##" becomes 3.00, then loses both zeros and the separator.
    const FormatCase cases[] = {
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.5, "1"},
        {"0", 0.49999, "0"},
        {"0.0", 0.25, "0.3"},
        {"0.00", 2.675, "2.68"},
        {"0.00", 1.005, "1.01"},
        {"0.000", 0.0005, "0.001"},
        {"0.000", 9.9995, "10.000"},
        {"0.000", 1234567.891, "1234567.891"},
        {"0.000", 123.4, "123.400"},
        {"0", 0.0, "0"},
        {"0.000", 1e-20, "0.000"},
        {"0", 1e20, "100000000000000000000"},
        {"0.000000000000", 1.0 / 3.0, "0.333333333333"},
        {"0.000000000000", 0.1 + 0.2, "0.300000000000"},
        {"0.000", -1.25, "-1.250"},
        // Optional decimals: trailing zeros of the '#' places are dropped.
        {"0.0#", 12.5, "12.5"},
        {"0.0#", 12.25, "12.25"},
        {"0.0#", 12.0, "12.0"},
        {"0.0#", 12.255, "12.26"},
        {"0.##", 3.0, "3"},
        {"0.##", 2.999, "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vcl::FormatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

// The sign is decided after rounding: -0.0004 becomes zero and loses it, while -0.0005 goes away
// from zero to -0.001 and keeps it.
TEST(FormatFloat, ValueRoundingToZeroHasNoMinusSign) {
    SeparatorScope sep('.');
    EXPECT_EQ(vcl::FormatFloat("0.000", -0.0004), "0.000");
    EXPECT_EQ(vcl::FormatFloat("0", -0.4), "0");
    EXPECT_EQ(vcl::FormatFloat("0.000", -0.0), "0.000");
    EXPECT_EQ(vcl::FormatFloat("0.000", -0.0005), "-0.001");
}

TEST(FormatFloat, UsesTheUsersSeparator) {
    SeparatorScope sep(',');
    // The point in the pattern only marks the place; the text gets the user's separator.
    EXPECT_EQ(vcl::FormatFloat("0.000", 1.5), "1,500");
    EXPECT_EQ(vcl::FormatFloat("0", 1.5), "2");
}

// The pattern plays no part for these values, and the sign of an infinity is kept.
TEST(FormatFloat, NonFiniteValuesGiveNames) {
    EXPECT_EQ(vcl::FormatFloat("0.000", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(vcl::FormatFloat("0.000", -std::numeric_limits<double>::infinity()), "-INF");
}

// Numbers in lists and boxes: Polish form whatever the user's separator, every group of three
// digits apart (Qt's Polish locale gives "7500 330,00").
TEST(PolishNumber, GroupsInThreesWithADecimalComma) {
    // The no-break space that parts the groups, so that a number is not broken across two lines.
    const std::string nb = "\u00a0";
    const struct {
        double value;
        int decimals;
        std::string text;
    } cases[] = {
        {7500330.0, 2, "7" + nb + "500" + nb + "330,00"},
        {1200.0, 2, "1" + nb + "200,00"},
        {5600.5, 2, "5" + nb + "600,50"},
        {400.0, 2, "400,00"},
        {0.04, 4, "0,0400"},
        {-12345.678, 2, "-12" + nb + "345,68"},
        {-0.001, 2, "0,00"},
        {999999.996, 2, "1" + nb + "000" + nb + "000,00"},
        {42.0, 0, "42"},
    };
    // Set to a point on purpose: the expected commas then show that the setting is not used.
    // Rounding comes before grouping, so 999999.996 becomes 1000000,00 and gains a third group.
    const SeparatorScope point('.');
    for (const auto& c : cases) EXPECT_EQ(vcl::PolishNumber(c.value, c.decimals), c.text) << c.value;
}

TEST(StrToFloat, AcceptsTheUsersNumberForms) {
    SeparatorScope sep(',');
    // Blanks and tabs around the number are allowed, as are a missing digit on one side of the
    // comma and an exponent with either letter. A value too small for a double, 1e-400, gives 0,
    // whereas the too large 1e400 is refused in the next test.
    const std::pair<const char*, double> good[] = {
        {"1,5", 1.5},        {"-1,5", -1.5},     {"+2", 2.0},       {"  3,25 ", 3.25},
        {",5", 0.5},         {"7,", 7.0},        {"1,5e3", 1500.0}, {"1E-2", 0.01},
        {"\t-0,125\t", -0.125}, {"1e-400", 0.0}, {"5560123,456", 5560123.456},
    };
    for (const auto& [text, value] : good) {
        // No expected value is -99, so a result that was never written would show.
        double v = -99;
        EXPECT_TRUE(vcl::TryStrToFloat(text, v)) << text;
        EXPECT_DOUBLE_EQ(v, value) << text;
        EXPECT_DOUBLE_EQ(vcl::StrToFloat(text), value) << text;
    }
}

TEST(StrToFloat, RejectsOtherForms) {
    SeparatorScope sep(',');
    // With a comma as separator the point is refused, and so are grouped digits. The forms 0x10,
    // inf and nan, which the C library's strtod takes, are no numbers here.
    const char* bad[] = {"", "  ", "1.5", "1,5,0", "1 000", "1.000,5", "0x10", "inf", "nan", "e5",
                         "1e", "1e+", "--1", "+-1", ",", "-", "1,5x", "1e400", "12a"};
    for (const char* text : bad) {
        double v = 42;
        EXPECT_FALSE(vcl::TryStrToFloat(text, v)) << text;
        EXPECT_EQ(v, 42) << "value left alone for " << text;
    }
}

TEST(StrToFloat, PointIsTheSeparatorWhenTheUserHasIt) {
    SeparatorScope sep('.');
    EXPECT_DOUBLE_EQ(vcl::StrToFloat("1.5"), 1.5);
    double v = 0;
    // The separator replaces the comma and is not added to it, so the comma form now fails.
    EXPECT_FALSE(vcl::TryStrToFloat("1,5", v));
}

// A text that is no number is named in a Polish sentence a person can read in a box.
TEST(NumberConversions, ErrorsArePolishAndNameTheText) {
    SeparatorScope sep(',');
    struct Case {
        // Each conversion is wrapped in a function so that it throws inside the try block below
        // and not while the table is built.
        std::function<void()> convert;
        const char* text;
    } const cases[] = {
        {[] { vcl::StrToFloat("2x"); }, "\"2x\" nie jest liczbą"},
        {[] { vcl::StrToFloat("1.5"); }, "\"1.5\" nie jest liczbą"},
        {[] { vcl::StrToFloat(""); }, "\"\" nie jest liczbą"},
        {[] { vcl::StrToInt("x"); }, "\"x\" nie jest liczbą całkowitą"},
        {[] { vcl::StrToInt("1,5"); }, "\"1,5\" nie jest liczbą całkowitą"},
        {[] { vcl::StrToInt("+-1"); }, "\"+-1\" nie jest liczbą całkowitą"},
        {[] { vcl::StrToInt("2147483648"); },
         "\"2147483648\" jest poza zakresem liczb całkowitych (od -2147483648 do 2147483647)"},
        {[] { vcl::StrToInt(" -99999999999"); },
         "\" -99999999999\" jest poza zakresem liczb całkowitych (od -2147483648 do 2147483647)"},
    };
    // Two kinds of failure have their own sentence: text that is no integer, and an integer
    // outside the range, such as 2147483648, one past the largest int. The text is quoted as
    // given, leading blank included.
    for (const Case& c : cases) {
        try {
            c.convert();
            // Reached only when the conversion returns normally, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const vcl::EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
            EXPECT_EQ(vqtest::EnglishWord(e.what()), "") << e.what();
        }
    }
}

TEST(StrToInt, ParsesDecimalIntegers) {
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, and
    // the minus sign is applied only after the literal is read.
    const std::pair<const char*, int> good[] = {
        {"0", 0}, {"-17", -17}, {"+5", 5}, {" 42 ", 42}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, value] : good) EXPECT_EQ(vcl::StrToInt(text), value) << text;

    const char* bad[] = {"", "1.0", "2147483648", "12x", "+-1", "0x1F", "1 2", "-"};
    for (const char* text : bad) {
        int v = 9;
        EXPECT_FALSE(vcl::TryStrToInt(text, v)) << text;
        // A failed parse must not touch the caller's variable.
        EXPECT_EQ(v, 9);
    }
    EXPECT_THROW(vcl::StrToInt("x"), vcl::EConvertError);
}

TEST(Strings, TrimRemovesControlCharactersAndBlanks) {
    // Both ends lose blanks and the control characters below them, here \x01 too; the blanks
    // inside stay.
    EXPECT_EQ(vcl::Trim(" \t\r\n ab c \x01\n"), "ab c");
    EXPECT_EQ(vcl::TrimLeft("  a  "), "a  ");
    EXPECT_EQ(vcl::TrimRight("  a \r\n"), "  a");
    EXPECT_EQ(vcl::Trim("   "), "");
    // The two bytes are one UTF-8 letter. Where char is signed they are negative, so a plain
    // comparison with the blank would wrongly cut them off.
    EXPECT_EQ(vcl::Trim("\xC4\x85 "), "\xC4\x85");  // bytes above 0x7F are text, not blanks
}

TEST(Strings, CaseOfPolishLetters) {
    EXPECT_EQ(vcl::UpperCase("zażółć gęślą jaźń"), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    EXPECT_EQ(vcl::LowerCase("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"), "zażółć gęślą jaźń");
    EXPECT_EQ(vcl::UpperCase("e Błąd"), "E BŁĄD");
    // Text that is not UTF-8 keeps its other bytes.
    EXPECT_EQ(vcl::UpperCase("ab\xB9"), "AB\xB9");
}

}  // namespace

// The system's error texts a person reads, in Polish words; an error without words of ours names
// its number.
TEST(SysErrorMessage, PolishWordsForTheSystemsErrors) {
    // The last row is a number without a text of its own, so the message carries the number
    // instead.
    const std::pair<int, const char*> cases[] = {
        {ENOENT, "brak pliku lub folderu"},
        {EACCES, "brak uprawnień"},
        {EXDEV, "plik docelowy leży w innym systemie plików"},
        {ENOSPC, "brak miejsca na dysku"},
        {EROFS, "system plików jest tylko do odczytu"},
        {EISDIR, "to jest folder"},
        {12345, "błąd systemu nr 12345"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(vcl::SysErrorMessage(error), text) << error;
}
