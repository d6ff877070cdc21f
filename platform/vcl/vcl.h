#pragma once
// Class-library behaviour the programs rely on: its exception, number formatting and parsing
// with the user's decimal separator, and trimming as it does.
#include <stdexcept>
#include <string>

namespace vcl {

// The class library's exception; every library error we raise derives from it.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when a text does not convert to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The user's decimal separator (from the system locale at first use); tests may set it.
char DecimalSeparator();
void SetDecimalSeparator(char c);

// Formats with a pattern of the kind "0", "0.000" or "0.000000000000": the count of zeros after
// the dot gives the decimals, rounded half away from zero; the user's decimal separator.
// A '#' after the dot is an optional decimal ("0.0#": 12.5 -> "12.5", 12.25 -> "12.25").
// Rounding works on the value's 15 significant decimal digits (2.675 -> "2.68"); a value that
// rounds to zero has no minus sign.
std::string FormatFloat(const std::string& pattern, double value);

// A number as a person reads it in a list or a box: Polish form, the decimal comma and the digits
// grouped in threes by a no-break space ("7 500 330,00", "1 200,00"), rounded to the decimals.
std::string PolishNumber(double value, int decimals);

// Parses a decimal number with the user's separator; optional sign and exponent, blanks around
// allowed, no thousands separators. Throws EConvertError with the text "\"<s>\" nie jest liczbą".
double StrToFloat(const std::string& s);
bool TryStrToFloat(const std::string& s, double& value);
// A number as a person types it into a number field: '.' and ',' both the decimal separator,
// else as TryStrToFloat.
bool TryTypedToFloat(const std::string& s, double& value);
// Decimal integers in the int range, optional sign, blanks around allowed. StrToInt throws
// EConvertError naming the text: "\"<s>\" nie jest liczbą całkowitą", or for digits beyond the
// range "\"<s>\" jest poza zakresem liczb całkowitych (od ... do ...)".
int StrToInt(const std::string& s);
bool TryStrToInt(const std::string& s, int& value);

// Trim removes blanks and control characters (<= ' ') at both ends; TrimLeft/TrimRight one end.
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
// Upper/lower case of UTF-8 text (locale-aware for letters outside ASCII).
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);

}  // namespace vcl
