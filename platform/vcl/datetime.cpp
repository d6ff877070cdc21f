/*
 * Converts between calendar parts and the day-count double of TDateTime. Encoding checks the parts
 * and throws EConvertError on bad ones, then counts Gregorian days relative to kEpoch; decoding
 * adds kEpoch back and runs the same arithmetic in reverse. Date and time are handled apart: the
 * whole part of the value gives the date, the fraction the time of day.
 */
#include "datetime.h"

#include <cmath>

#include "vcl.h"

namespace vcl {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Days from 1 March of year 0 (proleptic Gregorian), shifted so 1899-12-30 is day 0.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Months count from March, so the leap day comes last and needs no special case: 1 March gives
    // 0, 1 January (153 * 10 + 2) / 5 = 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// DaysFromCivil gives 0 for 1970-01-01, so this is -25569; encoding subtracts it and decoding adds
// it.
const std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Milliseconds of the time of day; the sign of the value only concerns the date part.
std::int64_t TimeMs(TDateTime dt) {
    const double frac = std::fabs(dt.value - std::trunc(dt.value));
    std::int64_t ms = std::llround(frac * kMsPerDay);
    // A fraction just under 1 can round up to 86400000; it is held at 23:59:59.999, as the date
    // part does not move on with it.
    return ms >= kMsPerDay ? kMsPerDay - 1 : ms;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

TDateTime EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) throw EConvertError("Invalid argument to date encode");
    return static_cast<double>(DaysFromCivil(year, month, day) - kEpoch);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw EConvertError("Invalid argument to time encode");
    return static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + msec) / kMsPerDay;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    // Truncation goes toward zero: -1.25 is 29 December 1899, and TimeMs reads its time as 06:00.
    CivilFromDays(static_cast<std::int64_t>(std::trunc(dt.value)) + kEpoch, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec) {
    std::int64_t ms = TimeMs(dt);
    msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    second = static_cast<int>(ms % 60);
    ms /= 60;
    minute = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

}  // namespace vcl
