// Date exports: the decimal date yyyymmdd and the packed (FAT) date-time stamp.
#pragma once

#include <cstdint>

#include "vcl/datetime.h"

using vcl::TDateTime;

extern "C" {
std::int32_t ZQDecodeDate(const TDateTime& dt);
// 0, or a value that makes no valid date, gives 0.0.
TDateTime ZQEncodeDate(std::int32_t value);
// Seconds are kept in steps of two; a day or month of 0 counts as 1. A null date gives 0.
std::int32_t packDateTime(const TDateTime* dt);
// Corrects out-of-range fields, with a box for a date or time that cannot be made.
TDateTime unpackGetDateTime(std::int32_t stamp);
}

namespace ZQDecodeDateNS {
std::int32_t ZQDecodeDate(const TDateTime& dt);
}
