// Date exports: decimal dates, packed stamps and the corrections of unpacking.
#include <gtest/gtest.h>

#include <vector>

#include "win/msgbox.h"
#include "tools/core/zqdate.h"

namespace {

class ZQDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
      boxes.push_back(c);
      return win::IDOK;
    });
  }
  // The answerer captures this fixture, so it must not stay set once the fixture is gone.
  void TearDown() override { win::SetMessageBoxAnswerer({}); }
  std::vector<win::MessageBoxCall> boxes;
};

// Packs the fields from the top down: years since 1980, month, day, hour, minute and, in the low
// five bits, half the seconds. Nothing is checked, so tests can build impossible stamps such as
// hour 25. The year is shifted as an unsigned value, because from 2044 on it reaches the sign bit.
std::int32_t Stamp(int year, int month, int day, int hour, int minute, int second2) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(year - 1980) << 25 | month << 21 | day << 16 |
                                   hour << 11 | minute << 5 | second2);
}

// The decimal form is year * 10000 + month * 100 + day, and the time of day is dropped. Impossible
// dates give 0, among them 29 February 2023, as that year is not a leap year.
TEST_F(ZQDateTest, DecimalDates) {
  const TDateTime d = vcl::EncodeDate(2023, 10, 15);
  EXPECT_EQ(ZQDecodeDate(TDateTime(d + 0.5)), 20231015);
  EXPECT_EQ(ZQDecodeDateNS::ZQDecodeDate(d), 20231015);
  EXPECT_EQ(ZQEncodeDate(20231015).value, d.value);
  for (std::int32_t bad : {0, 20231315, 20230229, 20230015, 20231000, 1015})
    EXPECT_EQ(ZQEncodeDate(bad).value, 0.0) << bad;
}

TEST_F(ZQDateTest, PackedStamps) {
  const TDateTime epoch = vcl::EncodeDate(1980, 1, 1);
  // Year 0, month 1 and day 1 give 2097152 + 65536 = 2162688.
  EXPECT_EQ(packDateTime(&epoch), 2162688);
  const TDateTime t = vcl::EncodeDate(2023, 10, 15) + vcl::EncodeTime(13, 45, 31, 0);
  const std::int32_t s = packDateTime(&t);
  // Seconds are stored in steps of two: 31 becomes 15, which unpacks to 30.
  EXPECT_EQ(s & 0x1F, 15);
  EXPECT_EQ(s, Stamp(2023, 10, 15, 13, 45, 15));
  EXPECT_EQ(packDateTime(nullptr), 0);
  // Unpacking gives back the date and time to the even second.
  EXPECT_DOUBLE_EQ(unpackGetDateTime(s).value, (vcl::EncodeDate(2023, 10, 15) + vcl::EncodeTime(13, 45, 30, 0)));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ZQDateTest, UnpackCorrections) {
  // Month 0 and day 0 do not exist, yet an all-zero stamp gives the first day of 1980 and shows no
  // box.
  EXPECT_EQ(unpackGetDateTime(0).value, vcl::EncodeDate(1980, 1, 1).value);
  // Seconds field 31 (62 s) and minute 63 are held at 59.
  EXPECT_DOUBLE_EQ(unpackGetDateTime(Stamp(2000, 5, 6, 7, 63, 31)).value,
                   vcl::EncodeDate(2000, 5, 6) + vcl::EncodeTime(7, 59, 59, 0));
  EXPECT_TRUE(boxes.empty());
}

// Hour 25 on the 15th becomes 1 o'clock on the 16th, and the seconds field 3 stands for 6 seconds.
// The user sees one box, which shows the fields as they were before the correction.
TEST_F(ZQDateTest, UnpackHourOverflowGoesToTheNextDay) {
  const std::int32_t s = Stamp(2023, 10, 15, 25, 10, 3);
  EXPECT_DOUBLE_EQ(unpackGetDateTime(s).value, vcl::EncodeDate(2023, 10, 16) + vcl::EncodeTime(1, 10, 6, 0));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Konwesja czasu");
  EXPECT_EQ(boxes[0].text, "Błąd unpackDataTime:\nPackData:" + std::to_string(s) +
                               "\nData:2023.10.15\nCzas:25.10.6\nSpróbuję poprawnie odzczytać czas.");
}

// 30 February cannot be corrected, so the date part counts as zero and only 8:00 remains. Callers
// then get a value below 1, with one box as the sign of it.
TEST_F(ZQDateTest, UnpackInvalidDateKeepsTheTimeAlone) {
  const std::int32_t s = Stamp(2023, 2, 30, 8, 0, 0);
  EXPECT_DOUBLE_EQ(unpackGetDateTime(s).value, vcl::EncodeTime(8, 0, 0, 0).value);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Konwesja daty");
  EXPECT_EQ(boxes[0].text, "Błąd unpackDataTime:\nPackData:" + std::to_string(s) + "\nData:2023.2.30");
}

}  // namespace
