// Dates as days since 30 December 1899 with the time of day as the fraction.
#include <gtest/gtest.h>

#include "vcl/datetime.h"
#include "vcl/vcl.h"

namespace {

// The fraction counts forward from midnight even before day 0, so 18:00 on 29 December 1899 is
// -1.75 and not -0.25. That is why 0.75 is taken away from a negative date and added to the
// others.
TEST(DateTime, EncodeDecodeTable) {
    struct Case {
        int y, m, d;
        double days;
    } const cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
        {1980, 1, 1, 29221}, {2000, 2, 29, 36585}, {2023, 10, 15, 45214}, {1899, 12, 29, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vcl::EncodeDate(c.y, c.m, c.d).value, c.days) << c.y << "-" << c.m << "-" << c.d;
        int y = 0, m = 0, d = 0;
        vcl::DecodeDate(c.days < 0 ? c.days - 0.75 : c.days + 0.75, y, m, d);  // time 18:00
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.days;
    }
}

// 2023 has no 29 February but 2024 has; hour 24 and minute 60 are each one past the last.
TEST(DateTime, InvalidPartsRaise) {
    EXPECT_THROW(vcl::EncodeDate(2023, 2, 29), vcl::EConvertError);
    EXPECT_THROW(vcl::EncodeDate(2023, 13, 1), vcl::EConvertError);
    EXPECT_THROW(vcl::EncodeDate(0, 1, 1), vcl::EConvertError);
    EXPECT_NO_THROW(vcl::EncodeDate(2024, 2, 29));
    EXPECT_THROW(vcl::EncodeTime(24, 0, 0, 0), vcl::EConvertError);
    EXPECT_THROW(vcl::EncodeTime(0, 60, 0, 0), vcl::EConvertError);
}

TEST(DateTime, TimeOfDayRoundTrips) {
    const double t = vcl::EncodeTime(13, 45, 31, 250);
    int h = 0, mi = 0, s = 0, ms = 0;
    // The whole days in front must not disturb the time read.
    vcl::DecodeTime(45214 + t, h, mi, s, ms);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(mi, 45);
    EXPECT_EQ(s, 31);
    EXPECT_EQ(ms, 250);
    // About 9 microseconds before midnight: rounding to the nearest millisecond would make it
    // 24:00.
    vcl::DecodeTime(0.9999999999, h, mi, s, ms);  // never rounds over to the next day
    EXPECT_EQ(h, 23);
    EXPECT_EQ(mi, 59);
}

}  // namespace
