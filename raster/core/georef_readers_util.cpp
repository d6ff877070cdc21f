/*
 * Turns companion-file text into finite numbers and checks finished georeferences. The parsers
 * return false and leave their output untouched on refusal, while ToNumber, Divisor and
 * RequireSaneGeoref throw. A reader catching AbsurdGeoref reports it through
 * ReportAbsurdCompanion.
 */
#include "georef_readers_util.h"

#include <charconv>
#include <cmath>
#include <new>
#include <system_error>

#include "vcl/vcl.h"

namespace georef_io {

bool IsRegularFile(const std::filesystem::path& path) { return vcl::IsRegularFile(path); }

bool OpenTextFile(const std::filesystem::path& path, vcl::TextReader& reader) { return reader.Open(path); }

bool ParseNumber(const std::string& text, double& value) {
    double v = 0.0;
    if (!vcl::TryStrToFloat(text, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double ToNumber(const std::string& text) {
    double v = 0.0;
    if (!ParseNumber(text, v)) throw vcl::EConvertError("'" + text + "' nie jest prawidłową liczbą");
    return v;
}

namespace {
bool ParseDotNumber(const std::string& text, double& value) {
    const std::string t = vcl::Trim(text);
    size_t start = 0;
    bool negative = false;
    // The sign is taken off here because from_chars refuses a leading plus; "-0.5" is parsed as
    // 0.5 and negated at the end.
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        start = 1;
    }
    // from_chars also takes "inf", "nan" and a second sign; the format has only digits.
    if (start >= t.size() || !(std::isdigit(static_cast<unsigned char>(t[start])) || t[start] == '.')) return false;
    double v = 0.0;
    const char* end = t.data() + t.size();
    // Ignores the locale, so '.' is the separator. It stops at the first character it cannot use,
    // hence the ptr test: "12.5m" is refused.
    const auto [ptr, ec] = std::from_chars(t.data() + start, end, v, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
    value = negative ? -v : v;
    return true;
}
}  // namespace

bool ParseWorldNumber(const std::string& text, double& value) {
    // The dot form goes first, so the user's separator matters only for text it refuses, such as
    // "0,5".
    if (ParseDotNumber(text, value)) return true;
    // Files of old installations were written with the user's separator.
    return vcl::DecimalSeparator() != '.' && ParseNumber(text, value);
}

void RequireSaneGeoref(const GEOREF_& g) {
    // Finiteness comes first because a NaN compares false with any limit and would slip through
    // the range test.
    for (double v : {g.X, g.Y, g.Width, g.Height, g.AngleW, g.AngleH})
        if (!std::isfinite(v)) throw AbsurdGeoref("Georeferencja nie jest liczbą skończoną");
    // Angles are left out, so they need only be finite; a value of exactly kMaxCoordinate still
    // passes.
    for (double v : {g.X, g.Y, g.Width, g.Height})
        if (std::fabs(v) > kMaxCoordinate) throw AbsurdGeoref("Georeferencja poza zakresem");
}

void ReportAbsurdCompanion(const std::string& kind, const std::string& file, MessageList* messages) {
    ReportMessages({"W Nieprawidłowe wartości georeferencji " + kind +
                        " (liczby nieskończone lub poza zakresem współrzędnych), plik pominięto: " + file,
                    "I Przyjęto georeferencję domyślną."},
                   messages);
}

double Divisor(double d) {
    if (d == 0.0) throw vcl::Exception("Dzielenie przez zero");
    return d;
}

}  // namespace georef_io
