/*
 * Converts between numbers and text, and trims and changes the case of text. Formatting and
 * parsing share one process-wide decimal separator, read from the system locale when first needed,
 * while PolishNumber writes its comma whatever that separator is. The Try functions do the parsing
 * and leave the output untouched on failure; the throwing ones call them and turn a failure into
 * EConvertError. The digit work rests on to_chars and from_chars, which ignore the locale, so
 * separators and signs are handled here.
 */
#include "vcl.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

#include "text_file.h"

namespace vcl {

namespace {

// Zero means not read yet; storing zero through SetDecimalSeparator makes the next use read the
// locale again.
std::atomic<char> g_decimalSeparator{0};

char SystemDecimalSeparator() {
    const QString dp = QLocale::system().decimalPoint();
    // The separator is kept in one char, so a longer or non-ASCII decimal point falls back to '.'.
    if (dp.size() == 1 && dp[0].unicode() > 0x20 && dp[0].unicode() < 0x7f)
        return static_cast<char>(dp[0].unicode());
    return '.';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view StripBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Significant digits the formatter rounds from: what the class library keeps of a double, so
// that 2.675 gives "2.68" and 0.0005 gives "0.001" as its users saw.
constexpr int kFormatDigits = 15;

}  // namespace

char DecimalSeparator() {
    char c = g_decimalSeparator.load();
    if (c == 0) {
        char expected = 0;
        // Stores the locale's separator only if the value is still zero, so one set by another
        // thread in the meantime wins; the second load returns whichever was kept.
        g_decimalSeparator.compare_exchange_strong(expected, SystemDecimalSeparator());
        c = g_decimalSeparator.load();
    }
    return c;
}

void SetDecimalSeparator(char c) { g_decimalSeparator.store(c); }

std::string PolishNumber(double value, int decimals) {
    if (!std::isfinite(value)) return FormatFloat("0", value);
    // Large enough for any double: at most 309 digits before the point, the point and 20 decimals.
    char buf[512];
    // This rounds the exact binary value, not the 15 digits FormatFloat works from: 2.675 is
    // stored slightly below that, so two decimals give "2,67" here.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed,
                                   std::clamp(decimals, 0, 20));
    const std::string_view digits(buf, static_cast<size_t>(res.ptr - buf));
    const size_t dot = std::min(digits.find('.'), digits.size());
    // The sign needs a non-zero digit left after rounding: -0.001 with two decimals gives "0,00".
    std::string out = value < 0 && digits.find_first_of("123456789") != std::string_view::npos ? "-" : "";
    // Qt's Polish locale leaves the first four digits of a long number ungrouped ("7500 330"): the
    // groups are made here.
    for (size_t i = 0; i < dot; ++i) {
        // A space goes where a multiple of three digits remains: with the seven of 7500330, before
        // indexes 1 and 4, giving 7 500 330.
        if (i > 0 && (dot - i) % 3 == 0) out += "\u00a0";
        out += digits[i];
    }
    if (dot < digits.size()) out += "," + std::string(digits.substr(dot + 1));
    return out;
}

std::string FormatFloat(const std::string& pattern, double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

    int intZeros = 0;
    int decimals = 0;
    int optional = 0;  // '#' after the dot: shown only when not a trailing zero
    bool afterDot = false;
    for (char c : pattern) {
        if (c == '.')
            afterDot = true;
        else if (c == '0')
            ++(afterDot ? decimals : intZeros);
        else if (c == '#' && afterDot)
            ++optional;
    }
    const int required = decimals;
    // Rounding happens at the last optional place; trailing zeros are cut back to the required
    // count afterwards. "0.0#" has one required and one optional decimal.
    decimals += optional;

    // The magnitude as kFormatDigits decimal digits d1 d2 ... with the point after pointPos of them.
    char buf[64];
    // One digit before the point and 14 after make the 15: 2.675 becomes "2.67500000000000e+00",
    // so pointPos is 1.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   kFormatDigits - 1);
    const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    const size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (IsDigit(c)) digits += c;
    int exp10 = 0;
    // from_chars reads a minus but refuses a plus, so the plus is skipped.
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
    int pointPos = exp10 + 1;

    // Round the decimal digits half away from zero at the last decimal shown.
    const int keep = pointPos + decimals;
    if (keep < static_cast<int>(digits.size())) {
        const bool roundUp = keep >= 0 && digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(std::max(keep, 0)));
        if (roundUp) {
            // Nines turn to zeros while the carry moves left. If it runs off the front, a 1 is put
            // there and the point moves: 9.996 with two decimals goes from 999 to 1000 and reads
            // 10.00.
            int i = static_cast<int>(digits.size()) - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
    }
    // Places outside the kept digits read as zero, which supplies the zeros after the point of a
    // small value and those behind the 15 digits of a large one.
    auto digitAt = [&](int i) {
        return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
    };

    std::string intPart;
    for (int i = 0; i < pointPos; ++i) intPart += digitAt(i);
    // Leaves no integer digits for a value below one; the pattern's zeros then put them back, so
    // ".00" shows 0.5 without a leading zero.
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
    if (static_cast<int>(intPart.size()) < intZeros)
        intPart.insert(0, static_cast<size_t>(intZeros) - intPart.size(), '0');
    std::string fracPart;
    for (int i = 0; i < decimals; ++i) fracPart += digitAt(pointPos + i);
    while (static_cast<int>(fracPart.size()) > required && fracPart.back() == '0') fracPart.pop_back();
    decimals = static_cast<int>(fracPart.size());

    // Judged on the rounded digits, so -0.004 with "0.00" loses its minus.
    const bool zero = (intPart + fracPart).find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += intPart;
    if (decimals > 0) {
        out += DecimalSeparator();
        out += fracPart;
    }
    return out;
}

bool TryStrToFloat(const std::string& s, double& value) {
    const std::string_view t = StripBlanks(s);
    const char sep = DecimalSeparator();
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';

    // The mantissa's digits, with '.' for the user's separator, for from_chars.
    std::string norm;
    int intDigits = 0;
    int mantDigits = 0;
    while (i < t.size() && IsDigit(t[i])) {
        norm += t[i++];
        ++intDigits;
    }
    mantDigits = intDigits;
    // Digits may be missing on one side of the separator but not on both; the count of mantissa
    // digits below refuses a lone separator.
    if (i < t.size() && t[i] == sep) {
        norm += '.';
        ++i;
        while (i < t.size() && IsDigit(t[i])) {
            norm += t[i++];
            ++mantDigits;
        }
    }
    if (mantDigits == 0) return false;
    const size_t mantLen = norm.size();

    long expValue = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) expNegative = t[i++] == '-';
        if (i >= t.size() || !IsDigit(t[i])) return false;
        while (i < t.size() && IsDigit(t[i])) {
            // Stops growing at six digits, so a very long exponent cannot overflow, while the
            // result is still far outside a double's usual range.
            if (expValue < 100000) expValue = expValue * 10 + (t[i] - '0');
            ++i;
        }
        if (expNegative) expValue = -expValue;
        norm += 'e';
        norm += std::to_string(expValue);
    }
    // Anything left over, such as a thousands separator or a second decimal separator, makes the
    // whole text no number.
    if (i != t.size()) return false;

    double v = 0;
    const auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v, std::chars_format::general);
    if (res.ptr != norm.data() + norm.size()) return false;
    if (res.ec == std::errc::result_out_of_range) {
        // Too small gives zero; too large is no value.
        const size_t firstNonZero = norm.find_first_of("123456789");
        if (firstNonZero == std::string::npos || firstNonZero >= mantLen) {
            v = 0;
        } else {
            // from_chars does not say which end of the range was passed, so the power of ten of
            // the first non-zero digit decides. The 1 is taken off for the point in norm. "1e400"
            // gives 400 and is refused; 0.01e-400 gives -402 and becomes zero.
            const long digitPos = static_cast<long>(firstNonZero) - (static_cast<long>(firstNonZero) > intDigits ? 1 : 0);
            const long magnitude = expValue + intDigits - digitPos - 1;
            if (magnitude >= 0) return false;
            v = 0;
        }
    } else if (res.ec != std::errc() || !std::isfinite(v)) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

double StrToFloat(const std::string& s) {
    double v = 0;
    if (!TryStrToFloat(s, v)) throw EConvertError("\"" + s + "\" nie jest liczbą");
    return v;
}

bool TryTypedToFloat(const std::string& s, double& value) {
    std::string t = s;
    // Both marks become the same separator, so a text with two of them, such as "1.234,5", is
    // refused rather than read as grouped.
    std::replace_if(t.begin(), t.end(), [](char c) { return c == '.' || c == ','; }, DecimalSeparator());
    return TryStrToFloat(t, value);
}

bool TryStrToInt(const std::string& s, int& value) {
    std::string_view t = StripBlanks(s);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        // With the plus removed, "+-5" would otherwise pass as -5.
        if (!t.empty() && t.front() == '-') return false;
    }
    if (t.empty() || t.front() == '+') return false;
    int v = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return false;
    value = v;
    return true;
}

int StrToInt(const std::string& s) {
    int v = 0;
    if (TryStrToInt(s, v)) return v;
    // Digits beyond the int range are a number still, only too large.
    const std::string_view t = StripBlanks(s);
    // Parsing has already failed, so this only picks the message: an optional sign followed by
    // digits alone can only be out of range, as "3000000000" is.
    const size_t digits = !t.empty() && (t.front() == '+' || t.front() == '-') ? 1 : 0;
    const bool integer = t.size() > digits && t.find_first_not_of("0123456789", digits) == std::string_view::npos;
    if (integer)
        throw EConvertError("\"" + s + "\" jest poza zakresem liczb całkowitych (od " +
                            std::to_string(std::numeric_limits<int>::min()) + " do " +
                            std::to_string(std::numeric_limits<int>::max()) + ")");
    throw EConvertError("\"" + s + "\" nie jest liczbą całkowitą");
}

std::string TrimLeft(const std::string& s) {
    // The cast matters for UTF-8: where char is signed, bytes from 0x80 up are negative and would
    // be trimmed as blanks.
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    return s.substr(b);
}

std::string TrimRight(const std::string& s) {
    size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(0, e);
}

std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

namespace {

// Case mapping through QString; text that is not UTF-8 keeps its other bytes and maps ASCII only.
template <typename QtMap, typename AsciiMap>
std::string MapCase(const std::string& s, QtMap qtMap, AsciiMap asciiMap) {
    // Invalid bytes would come back from QString as replacement characters, hence the check. The
    // result can be longer than the input, as "ß" becomes "SS".
    if (IsValidUtf8(s)) return qtMap(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()))).toStdString();
    std::string out = s;
    for (char& c : out) c = asciiMap(c);
    return out;
}

}  // namespace

std::string UpperCase(const std::string& s) {
    return MapCase(
        s, [](const QString& q) { return q.toUpper(); },
        [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
}

std::string LowerCase(const std::string& s) {
    return MapCase(
        s, [](const QString& q) { return q.toLower(); },
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
}

}  // namespace vcl
