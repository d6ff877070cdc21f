// Description text parameters: from the full source when one is set, else the dictionary's sizes.
#include <gtest/gtest.h>

#include "vqad/tools/descriptions.h"
#include "vqad/tools/mzatrfeat.h"

namespace {

// Both ways into GetMZAtrFeat are replaceable hooks reached through free functions: the tests fill
// them with lambdas and TearDown empties them, since a lambda left behind would still answer in
// the next test.
class MZAtrFeatTest : public ::testing::Test {
 protected:
  void TearDown() override {
    VQadDictionaryPort() = {};
    VQadMZAtrFeatSource() = nullptr;
  }
};

TEST_F(MZAtrFeatTest, SizesFromTheDictionaryPort) {
  MZAtrFeat f;
  f.height = 7;
  EXPECT_FALSE(GetMZAtrFeat(1740, 2, f)) << "no dictionary";
  EXPECT_EQ(f.height, 7) << "left untouched";
  VQadDictionaryPort().descriptionSize = [](std::uint16_t type, std::uint16_t attr, double& h, double& w) {
    if (type != 1740 || attr != 2) return false;
    h = 1.5;
    w = 0;
    return true;
  };
  ASSERT_TRUE(GetMZAtrFeat(1740, 2, f));
  EXPECT_DOUBLE_EQ(f.height, 1.5);
  EXPECT_DOUBLE_EQ(f.width, 1.5) << "no width: as wide as high";
  // The port gives only a height and a width, so with it the justification comes out as 15 and the
  // text code as 0.
  EXPECT_EQ(f.justification, 15);
  EXPECT_EQ(f.textCode, 0);
  EXPECT_FALSE(GetMZAtrFeat(1740, 17, f));
}

TEST_F(MZAtrFeatTest, FullRecordFromTheSource) {
  // Justifications 7 and 14 are kept while 3 and 16 turn into 15. A height of 0 fails the call
  // although the source returned true, so that row's justOut is not compared.
  struct Case {
    double height, width;
    int just;
    bool ok;
    int justOut;
  } cases[] = {
      {2, 1, 7, true, 7}, {2, 1, 14, true, 14}, {2, 1, 3, true, 15}, {2, 1, 16, true, 15}, {0, 1, 7, false, 0},
  };
  for (const Case& c : cases) {
    VQadMZAtrFeatSource() = [c](std::uint16_t, std::uint16_t, MZAtrFeat& f) {
      f.height = c.height;
      f.width = c.width;
      f.justification = c.just;
      f.textCode = 0x8001;
      return true;
    };
    MZAtrFeat f;
    EXPECT_EQ(GetMZAtrFeat(1060, 117, f), c.ok) << c.height;
    if (!c.ok) continue;
    EXPECT_EQ(f.justification, c.justOut) << c.just;
    EXPECT_EQ(f.textCode, 0x8001);
    EXPECT_DOUBLE_EQ(f.width, c.width);
  }
}

}  // namespace
