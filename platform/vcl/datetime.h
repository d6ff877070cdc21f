#pragma once
// The class library's date and time: days since 30 December 1899, the time of day as the
// fraction. Invalid parts raise EConvertError.
#include <cstdint>

namespace vcl {

struct TDateTime {
    double value = 0.0;
    TDateTime() = default;
    constexpr TDateTime(double v) : value(v) {}  // NOLINT: converts as the class library's does
    constexpr operator double() const { return value; }
};

bool IsValidDate(int year, int month, int day);
TDateTime EncodeDate(int year, int month, int day);
// Hour 0-23, minute and second 0-59, milliseconds 0-999.
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);

}  // namespace vcl
