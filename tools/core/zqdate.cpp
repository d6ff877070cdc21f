/*
 * Converts date values to and from two integer forms, a decimal yyyymmdd and a packed date-time
 * stamp, and exports the functions under C names. Each form has its own pair of functions that
 * undo each other, apart from the precision the stamp drops.
 */
#include "tools/core/zqdate.h"

#include <string>

#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

#define ZQ_EXPORT __attribute__((visibility("default")))

extern "C" {

// 15 March 2024 becomes 2024 * 10000 + 3 * 100 + 15 = 20240315.
ZQ_EXPORT std::int32_t ZQDecodeDate(const TDateTime& dt) {
    int y = 0, m = 0, d = 0;
    vcl::DecodeDate(dt, y, m, d);
    return y * 10000 + m * 100 + d;
}

ZQ_EXPORT TDateTime ZQEncodeDate(std::int32_t value) {
    if (value == 0) return 0.0;
    try {
        // 20240315 splits into 2024, 202403 % 100 = 3 and 15.
        return vcl::EncodeDate(value / 10000, (value / 100) % 100, value % 100);
    } catch (const vcl::EConvertError&) {
        return 0.0;
    }
}

ZQ_EXPORT std::int32_t packDateTime(const TDateTime* dt) {
    if (!dt) return 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    vcl::DecodeDate(*dt, y, mo, d);
    vcl::DecodeTime(*dt, h, mi, s, ms);
    if (d == 0) d = 1;
    if (mo == 0) mo = 1;
    // The factors are shifts by 5, 11, 16, 21 and 25 bits. 2024-03-15 10:30:44 gives 22 + 960 +
    // 20480 + 983040 + 6291456 + 44 * 33554432 = 1483690966. From 2044 on the top bit is set and
    // the signed result is negative.
    const std::uint32_t stamp = static_cast<std::uint32_t>(s / 2) + static_cast<std::uint32_t>(mi) * 32u +
                                static_cast<std::uint32_t>(h) * 2048u + static_cast<std::uint32_t>(d) * 65536u +
                                static_cast<std::uint32_t>(mo) * 2097152u +
                                static_cast<std::uint32_t>(y - 1980) * 33554432u;
    return static_cast<std::int32_t>(stamp);
}

ZQ_EXPORT TDateTime unpackGetDateTime(std::int32_t stamp) {
    // Unsigned, so that the shift for the year brings in zeros for a negative stamp too.
    const auto u = static_cast<std::uint32_t>(stamp);
    int second = static_cast<int>(u & 0x1F) * 2;
    int minute = static_cast<int>((u >> 5) & 0x3F);
    int hour = static_cast<int>((u >> 11) & 0x1F);
    int day = static_cast<int>((u >> 16) & 0x1F);
    int month = static_cast<int>((u >> 21) & 0x0F);
    const int year = static_cast<int>(u >> 25) + 1980;
    // Five bits doubled reach 62 and six bits reach 63, so both fields may exceed 59.
    if (second > 59) second = 59;
    if (minute > 59) minute = 59;
    if (day == 0) day = 1;
    if (month == 0) month = 1;

    const std::string text = "Błąd unpackDataTime:\nPackData:" + std::to_string(stamp) + "\nData:" +
                             std::to_string(year) + "." + std::to_string(month) + "." + std::to_string(day);
    double date = 0.0;
    try {
        date = vcl::EncodeDate(year, month, day);
    } catch (const vcl::EConvertError&) {
        // A day such as 31 February ends here; date stays 0.0 and the time is still decoded.
        ErrorBox(text, "Konwesja daty");
    }
    double time = 0.0;
    try {
        time = vcl::EncodeTime(hour, minute, second, 0);
    } catch (const vcl::EConvertError&) {
        const std::string withTime = text + "\nCzas:" + std::to_string(hour) + "." + std::to_string(minute) + "." +
                                     std::to_string(second);
        ErrorBox(withTime + "\nSpróbuję poprawnie odzczytać czas.", "Konwesja czasu");
        // Five bits allow hours up to 31: hour 25 becomes 1 o'clock on the next day.
        hour %= 24;
        date += 1.0;
        try {
            time = vcl::EncodeTime(hour, minute, second, 0);
        } catch (const vcl::EConvertError&) {
            ErrorBox(withTime, "Konwesja czasu");
        }
    }
    return date + time;
}
}

namespace ZQDecodeDateNS {
// The leading :: selects the C function; without it the call would recurse into itself.
ZQ_EXPORT std::int32_t ZQDecodeDate(const TDateTime& dt) { return ::ZQDecodeDate(dt); }
}  // namespace ZQDecodeDateNS
