// Hatching of an outline: the lines of a run, the refusals that change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vqad/exports/vqad_hatch.h"
#include "vqad/model/mb_elements.h"

namespace {

// The first corner is repeated at the end, which is what makes the outline closed; the "open
// outline" row below is this square without it.
const DPoint2dVector kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

TEST(Szrafuj, RunAcrossASquare) {
  DPoint2dVector pairs;
  // With a first offset of 0.5 and a step of 1, lines stand at x = 0.5, 1.5 up to 9.5: ten lines,
  // two points each, so 20 points.
  ASSERT_TRUE(Szrafuj(kSquare, {0, 5}, {10, 5}, 0.5, 1.0, true, nullptr, pairs));
  ASSERT_EQ(pairs.size(), 20u);
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    const double x = 0.5 + static_cast<double>(i / 2);
    EXPECT_NEAR(pairs[i].x, x, 1e-12);
    EXPECT_NEAR(pairs[i + 1].x, x, 1e-12);
    EXPECT_NEAR(pairs[i].y, 10.0, 1e-12);  // from the run's left side
    EXPECT_NEAR(pairs[i + 1].y, 0.0, 1e-12);
  }
  // Only the run from A to B, or across the whole outline.
  ASSERT_TRUE(Szrafuj(kSquare, {2, 5}, {4, 5}, 0.5, 1.0, true, nullptr, pairs));
  EXPECT_EQ(pairs.size(), 4u);  // 2.5 and 3.5
  // With the flag off, A and B give only direction and position, and the lines cover the full
  // width of 10 again.
  ASSERT_TRUE(Szrafuj(kSquare, {2, 5}, {4, 5}, 0.5, 1.0, false, nullptr, pairs));
  EXPECT_EQ(pairs.size(), 20u);

  TMBLineElement shape(MBK_SHAPE);
  shape.Points() = kSquare;
  shape.Refresh();
  ASSERT_TRUE(Szrafuj(&shape, {2, 5}, {4, 5}, 0.5, 1.0, true, nullptr, pairs));
  EXPECT_EQ(pairs.size(), 4u);
}

TEST(Szrafuj, RefusalsLeaveTheOutputAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    DPoint2dVector outline;
    DPoint2d a, b;
    double step;
  } cases[] = {
      {"open outline", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 5}, {10, 5}, 1.0},
      {"two points", {{0, 0}, {10, 0}, {0, 0}}, {0, 5}, {10, 5}, 1.0},
      {"zero step", kSquare, {0, 5}, {10, 5}, 0.0},
      {"negative step", kSquare, {0, 5}, {10, 5}, -1.0},
      {"step not a number", kSquare, {0, 5}, {10, 5}, nan},
      {"A = B", kSquare, {3, 5}, {3.0001, 5}, 1.0},
      {"too many lines", kSquare, {0, 5}, {10, 5}, 1e-7},
      {"no area", {{0, 0}, {10, 0}, {20, 0}, {0, 0}}, {0, 5}, {10, 5}, 1.0},
  };
  // Two rows sit at limits: A and B only 0.0001 apart count as equal, and a step of 1e-7 over 10
  // units would need 100 million lines.
  for (const auto& c : cases) {
    // The point already in the vector shows that a refused call neither clears the output nor
    // appends to it.
    DPoint2dVector pairs{{7, 7}};
    EXPECT_FALSE(Szrafuj(c.outline, c.a, c.b, 0.0, c.step, true, nullptr, pairs)) << c.what;
    EXPECT_EQ(pairs.size(), 1u) << c.what;
  }
  TMBLineElement open(MBK_LINESTRING);
  open.Points() = {{0, 0}, {10, 0}, {10, 10}};
  DPoint2dVector pairs;
  EXPECT_FALSE(Szrafuj(&open, {0, 5}, {10, 5}, 0.0, 1.0, true, nullptr, pairs));
  // The cast selects the overload that takes an element, which must refuse null.
  EXPECT_FALSE(Szrafuj(static_cast<const TMBElement*>(nullptr), {0, 5}, {10, 5}, 0.0, 1.0, true, nullptr, pairs));
}

}  // namespace
