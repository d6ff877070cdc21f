/*
 * Checks the numerix rounding, tolerance, projection, intersection, angle, measure, polygon and
 * number list functions, mostly by running tables of worked rows through one loop or one
 * parameterised test. The rounding grid, the equality epsilon and the two current masks are
 * settings shared by the whole process, so a test that changes one sets it back at its end,
 * because other tests count on the defaults. Computed geometry is mostly compared within 1e-12,
 * rounded values exactly. Where a function may leave an output untouched, or must write it, the
 * output starts with a value that no expected result has.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>

#include "numerix/numerix.h"

namespace {

constexpr double kPi = std::numbers::pi;

// --- rounding ------------------------------------------------------------------------------------

struct RoundCase {
  double in;
  double out;
};
// gtest finds this overload through the argument's namespace and uses it to name the failing row;
// without it the struct would be printed as raw bytes.
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.in << "->" << c.out; }

class NumerixRoundWsp : public ::testing::TestWithParam<RoundCase> {};

TEST_P(NumerixRoundWsp, HalvesAwayFromZeroOnTheGrid) {
  EXPECT_EQ(roundWsp(GetParam().in), GetParam().out) << GetParam().in;
  // The negated y runs each row with the opposite sign as well, and shows that both coordinates
  // are rounded in place.
  DPoint2d p(GetParam().in, -GetParam().in);
  roundDPoint2d(p);
  EXPECT_EQ(p, DPoint2d(GetParam().out, -GetParam().out));
}

// Most decimal halves have no exact binary form, yet 1.0005 has to go up to 1.001. On the other
// side 2.0004999 is 2000.4999 steps of 0.001 and has to go down, so any allowance for binary error
// must stay below 0.0001 of a step. The rows near 5500000 ask for the same where doubles are
// spaced more coarsely.
INSTANTIATE_TEST_SUITE_P(Table, NumerixRoundWsp,
                         ::testing::Values(RoundCase{0.0005, 0.001}, RoundCase{-0.0005, -0.001},
                                           RoundCase{1.0005, 1.001}, RoundCase{-1.0005, -1.001},
                                           RoundCase{2.0004999, 2.0}, RoundCase{0.00049, 0.0},
                                           RoundCase{1234567.8915, 1234567.892},
                                           RoundCase{5500000.1235, 5500000.124},
                                           RoundCase{5500000.12349, 5500000.123}, RoundCase{7.25, 7.25}));

TEST(NumerixRounding, TabRoundsXYAndKeepsZ) {
  // 0.0015 is one and a half steps and goes to 0.002, its negative to -0.002. The z value has more
  // decimals than the grid allows, so rounding it by mistake would show.
  DPoint3d p[] = {{0.0015, 2.0004, 9.87654}, {-0.0015, 0, 0}};
  roundDPoint2dTab(p, 2, 0);
  EXPECT_EQ(p[0], DPoint3d(0.002, 2.0, 9.87654));
  EXPECT_EQ(p[1], DPoint3d(-0.002, 0, 0));
  roundDPoint2dTab(static_cast<DPoint3d*>(nullptr), 5, 0);  // null list: nothing
}

TEST(NumerixRounding, GridIsSettable) {
  // 0.125 is 12.5 steps of 0.01 and becomes 13 steps, 0.13. With the 0.5 grid below, 1.25 is 2.5
  // steps and becomes 3 steps, 1.5.
  roundSetGrid(0.01);
  EXPECT_EQ(roundWsp(0.125), 0.13);
  EXPECT_EQ(roundWsp(-0.125), -0.13);
  roundSetGrid(0.5);
  EXPECT_EQ(roundWsp(1.25), 1.5);
  roundSetGrid(-1);  // refused
  // The refused value leaves the previous grid in force, not the default one.
  EXPECT_EQ(roundGetGrid(), 0.5);
  // The NumerixRoundWsp table expects the 0.001 grid, whatever order the tests run in.
  roundSetGrid(0.001);
}

class NumerixRound4 : public ::testing::TestWithParam<RoundCase> {};

TEST_P(NumerixRound4, FourDecimalsHalvesAwayFromZero) {
  // The second argument scales the value up and the third, its reciprocal, scales it back: 1.23455
  // becomes 12345.5, then 12346, then 1.2346.
  EXPECT_EQ(round4mnoz(GetParam().in, 10000, 0.0001), GetParam().out) << GetParam().in;
}

// -0.000049 is 0.49 of a step and goes to zero. The comparison takes -0.0 and 0.0 as equal, so the
// sign of that zero is left open.
INSTANTIATE_TEST_SUITE_P(Table, NumerixRound4,
                         ::testing::Values(RoundCase{1.23455, 1.2346}, RoundCase{-1.23455, -1.2346},
                                           RoundCase{0.00005, 0.0001}, RoundCase{3.14159265, 3.1416},
                                           RoundCase{-0.000049, 0.0}));

TEST(NumerixRounding, Round2Int) {
  // Values beyond the int range stop at its ends and NaN gives 0. A plain cast of such a double to
  // int is undefined behaviour, so these rows need handling before any conversion.
  struct Case {
    double in;
    int out;
  } cases[] = {{2.5, 3},  {-2.5, -3}, {2.4999, 2}, {-0.4, 0}, {1e300, INT_MAX}, {-1e300, INT_MIN},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(_round2int(c.in), c.out) << c.in;
}

TEST(NumerixRounding, Masks) {
  // The first two checks read the defaults, so they hold only while no other test leaves a changed
  // mask behind.
  EXPECT_EQ(roundCurrMask(), "0.00");
  EXPECT_EQ(roundCurrPowMask(), "0.0000");
  EXPECT_EQ(roundMask(0), "0");
  EXPECT_EQ(roundMask(3), "0.000");
  roundSetCurrMask("0.000");
  roundSetCurrPowMask("0");
  EXPECT_EQ(roundCurrMask(), "0.000");
  EXPECT_EQ(roundCurrPowMask(), "0");
  // Without this reset a repeated run in the same process would fail at the first check.
  roundSetCurrMask("0.00");
  roundSetCurrPowMask("0.0000");
}

// --- tolerances ----------------------------------------------------------------------------------

TEST(NumerixTolerance, EpsilonIsStrictOnBothCoordinates) {
  // Each coordinate is compared on its own, not the distance: (0.0004, 0.0004) lies about 0.00057
  // away and still counts as equal. A difference of exactly 0.0005 does not.
  struct Case {
    DPoint2d b;
    bool equal;
  } cases[] = {{{0.0004999, 0}, true},   {{0.0005, 0}, false},  {{0, -0.0005}, false},
               {{0.0004, 0.0004}, true}, {{0.0004, 0.0006}, false}, {{-0.0004999, -0.0004999}, true}};
  for (const auto& c : cases) EXPECT_EQ(dpmRowneExEPSILGet(DPoint2d(0, 0), c.b), c.equal) << c.b.x << "," << c.b.y;
  dpmSetEPSIL(0.01);
  EXPECT_TRUE(dpmRowneExEPSILGet(DPoint2d(0, 0), DPoint2d(0.005, 0.009)));
  EXPECT_FALSE(dpmRowneExEPSILGet(DPoint2d(0, 0), DPoint2d(0.01, 0)));
  // Restores the default that the table above uses.
  dpmSetEPSIL(0.0005);
  EXPECT_EQ(dpmGetEPSIL(), 0.0005);
}

TEST(NumerixTolerance, EpsLessOrEqual) {
  // Here the limit itself still counts as equal, unlike the strict epsilon test. 1.0, 1.5 and 0.5
  // are exact in binary, so the boundary is hit without rounding error.
  EXPECT_TRUE(rownedoubleeps(1.0, 1.5, 0.5));
  EXPECT_FALSE(rownedoubleeps(1.0, 1.5000001, 0.5));
  EXPECT_TRUE(rowneDPointXYeps(DPoint2d(0, 0), DPoint2d(0.5, -0.5), 0.5));
  EXPECT_FALSE(rowneDPointXYeps(DPoint2d(0, 0), DPoint2d(0.5, 0.5001), 0.5));
  // The z values differ by 99 and are ignored.
  EXPECT_TRUE(rowneDPointXYeps(DPoint3d(0, 0, 0), DPoint3d(0.1, 0.1, 99), 0.1));
}

// --- projections ---------------------------------------------------------------------------------

struct ProjCase {
  DPoint2d p, a, b;
  DPoint2d foot;
  // dist has no sign. t1 is the position of the foot measured from a towards b and t2 from b
  // towards a, so they add up to the length of a-b, and one is negative when the foot lies beyond
  // that end: -2 and 12 on a line of length 10.
  double dist, t1, t2;
};
void PrintTo(const ProjCase& c, std::ostream* os) { *os << "p(" << c.p.x << "," << c.p.y << ")"; }

class NumerixProjection : public ::testing::TestWithParam<ProjCase> {};

TEST_P(NumerixProjection, FootDistanceAndSignedPositions) {
  const ProjCase& c = GetParam();
  DPoint2d foot;
  // No row expects 99, so a position that is not written fails.
  double t1 = 99, t2 = 99;
  EXPECT_NEAR(dpmRzutNaLinieEx(foot, c.p, c.a, c.b, &t1, &t2), c.dist, 1e-12);
  EXPECT_NEAR(foot.x, c.foot.x, 1e-12);
  EXPECT_NEAR(foot.y, c.foot.y, 1e-12);
  EXPECT_NEAR(t1, c.t1, 1e-12);
  EXPECT_NEAR(t2, c.t2, 1e-12);
  DPoint2d foot2;
  // The short form must find the same foot, also when it lies outside a-b.
  EXPECT_TRUE(dpmRzutNaLinie(foot2, c.p, c.a, c.b));
  EXPECT_NEAR(foot2.x, c.foot.x, 1e-12);
  EXPECT_NEAR(foot2.y, c.foot.y, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumerixProjection,
    ::testing::Values(ProjCase{{5, 3}, {0, 0}, {10, 0}, {5, 0}, 3, 5, 5},       // between the ends
                      ProjCase{{-2, 1}, {0, 0}, {10, 0}, {-2, 0}, 1, -2, 12},   // before a
                      ProjCase{{12, -4}, {0, 0}, {10, 0}, {12, 0}, 4, 12, -2},  // past b
                      ProjCase{{3, 4}, {0, 0}, {3, 4}, {3, 4}, 0, 5, 0},        // on b
                      ProjCase{{0, 10}, {10, 0}, {0, 0}, {0, 0}, 10, 10, 0}));  // reversed line

// With a equal to b there is no direction to project on. The short form returns false, the long
// one returns -1, which no distance can be, puts the foot on the common point and sets both
// positions to zero.
TEST(NumerixProjection, DegenerateLine) {
  DPoint2d foot(7, 7);
  double t1 = 1, t2 = 1;
  EXPECT_FALSE(dpmRzutNaLinie(foot, DPoint2d(5, 5), DPoint2d(1, 1), DPoint2d(1, 1)));
  EXPECT_EQ(dpmRzutNaLinieEx(foot, DPoint2d(5, 5), DPoint2d(1, 1), DPoint2d(1, 1), &t1, &t2), -1.0);
  EXPECT_EQ(foot, DPoint2d(1, 1));
  EXPECT_EQ(t1, 0);
  EXPECT_EQ(t2, 0);
}

TEST(NumerixProjection, PointInRange2Points) {
  // The two points are opposite corners in any order: here x falls from 2 to 0 while y rises from
  // 0 to 2. The edges belong to the box, so (2, 2) is inside.
  EXPECT_TRUE(dpmPointInRange2Points(DPoint2d(1, 1), DPoint2d(2, 0), DPoint2d(0, 2)));
  EXPECT_TRUE(dpmPointInRange2Points(DPoint2d(2, 2), DPoint2d(2, 0), DPoint2d(0, 2)));
  EXPECT_FALSE(dpmPointInRange2Points(DPoint2d(2.001, 1), DPoint2d(2, 0), DPoint2d(0, 2)));
}

TEST(NumerixPomOrto, AbscissaAlongOrdinateToTheLeft) {
  // The result is p1 plus abs along p1-p2 plus ord to its left. For (0,0)-(3,4) the direction is
  // (0.6, 0.8) and the left normal (-0.8, 0.6), so ord 5 with abs 0 gives (-4, 3). A negative ord
  // goes to the right.
  struct Case {
    DPoint2d p1, p2;
    double ord, abs;
    DPoint2d out;
  } cases[] = {
      {{0, 0}, {10, 0}, 2, 3, {3, 2}},
      {{0, 0}, {10, 0}, -2, 3, {3, -2}},
      {{1, 1}, {1, 5}, 2, 1, {-1, 2}},
      {{0, 0}, {3, 4}, 0, 10, {6, 8}},
      {{0, 0}, {3, 4}, 5, 0, {-4, 3}},
  };
  for (const auto& c : cases) {
    DPoint2d out;
    ASSERT_EQ(dpmPomOrto(c.p1, c.p2, c.ord, c.abs, out), 0);
    EXPECT_NEAR(out.x, c.out.x, 1e-12);
    EXPECT_NEAR(out.y, c.out.y, 1e-12);
  }
  DPoint2d out(9, 9);
  // Equal base points give 1, and the output keeps its old value.
  EXPECT_EQ(dpmPomOrto(DPoint2d(2, 2), DPoint2d(2, 2), 1, 1, out), 1);
  EXPECT_EQ(out, DPoint2d(9, 9));
}

// --- intersections -------------------------------------------------------------------------------

struct StrictCase {
  DPoint2d a, b;
  int mode;
  DPoint2d c, d;
  // 0 means no single crossing point. In mode 2 the rows expect 2 for a crossing within both
  // segments, 3 for one within a-b but not c-d, and 1 for one outside a-b.
  int result;
  DPoint2d at;
};
void PrintTo(const StrictCase& c, std::ostream* os) {
  *os << "mode" << c.mode << "(" << c.c.x << "," << c.c.y << ")->" << c.result;
}

class NumerixIntersectStrict : public ::testing::TestWithParam<StrictCase> {};

TEST_P(NumerixIntersectStrict, Modes) {
  const StrictCase& k = GetParam();
  DPoint2d at(-99, -99);
  EXPECT_EQ(dpmTwoLineIntersectStrict(k.a, k.b, k.mode, k.c, k.d, &at), k.result);
  // Rows with result 0 have no point to compare.
  if (k.result > 0) {
    EXPECT_NEAR(at.x, k.at.x, 1e-12);
    EXPECT_NEAR(at.y, k.at.y, 1e-12);
  }
}

// In mode 2 an end belongs to its segment. The last row crosses 0.001 before a and must count as
// outside, so any tolerance at the ends has to be smaller than that.
INSTANTIATE_TEST_SUITE_P(
    Table, NumerixIntersectStrict,
    ::testing::Values(
        StrictCase{{0, 0}, {1, 1}, 1, {5, 0}, {6, -1}, 1, {2.5, 2.5}},   // mode 1: lines meet anywhere
        StrictCase{{0, 0}, {1, 1}, 1, {0, 1}, {1, 2}, 0, {}},            // mode 1: parallel
        StrictCase{{0, 0}, {2, 0}, 2, {1, -1}, {1, 1}, 2, {1, 0}},       // inside both
        StrictCase{{0, 0}, {2, 0}, 2, {1, 1}, {1, 2}, 3, {1, 0}},        // inside a-b only
        StrictCase{{0, 0}, {2, 0}, 2, {3, -1}, {3, 1}, 1, {3, 0}},       // outside a-b
        StrictCase{{0, 0}, {2, 0}, 2, {0, 1}, {2, 1}, 0, {}},            // parallel
        StrictCase{{0, 0}, {2, 0}, 2, {0, 0}, {4, 0}, 0, {}},            // collinear
        StrictCase{{0, 0}, {2, 0}, 2, {2, -1}, {2, 1}, 2, {2, 0}},       // at b: ends count
        StrictCase{{0, 0}, {2, 0}, 2, {0, 0}, {0, 1}, 2, {0, 0}},        // at a and at c
        StrictCase{{0, 0}, {2, 0}, 2, {-1e-3, -1}, {-1e-3, 1}, 1, {-1e-3, 0}}));

TEST(NumerixIntersect, InfiniteLines) {
  DPoint2d at;
  ASSERT_TRUE(dpmTwoLineIntersect(DPoint2d(0, 0), DPoint2d(2, 2), DPoint2d(0, 2), DPoint2d(2, 0), &at));
  EXPECT_NEAR(at.x, 1, 1e-12);
  EXPECT_NEAR(at.y, 1, 1e-12);
  // The vertical line x = 5 has no finite slope, and the crossing (5, 0) lies outside both given
  // point pairs.
  ASSERT_TRUE(dpmTwoLineIntersect(DPoint2d(0, 0), DPoint2d(1, 0), DPoint2d(5, 5), DPoint2d(5, 6), &at));
  EXPECT_NEAR(at.x, 5, 1e-12);
  EXPECT_NEAR(at.y, 0, 1e-12);
  EXPECT_FALSE(dpmTwoLineIntersect(DPoint2d(0, 0), DPoint2d(1, 1), DPoint2d(0, 1), DPoint2d(2, 3), &at));
  // Two equal points define no line, so the answer is false, as for parallel lines.
  EXPECT_FALSE(dpmTwoLineIntersect(DPoint2d(0, 0), DPoint2d(0, 0), DPoint2d(0, 1), DPoint2d(2, 3), &at));
}

// --- angles and vectors --------------------------------------------------------------------------

TEST(NumerixAngles, NormalisedIntoOneTurn) {
  // -1e-18 is smaller than the spacing of doubles near a full turn, so adding 2 pi gives exactly 2
  // pi. It has to become 0 to keep the result below one turn.
  struct Case {
    double in, out;
  } cases[] = {{-kPi / 2, 3 * kPi / 2}, {2 * kPi, 0}, {5 * kPi, kPi}, {-1e-18, 0}, {-7 * kPi, kPi}, {0.25, 0.25}};
  for (const auto& c : cases) {
    const double r = dpmNormujKat(c.in);
    EXPECT_NEAR(r, c.out, 1e-12) << c.in;
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 2 * kPi);
  }
  // -1e-12 is large enough to survive the addition, so the result stays just under 2 pi and must
  // not snap to 0.
  const double tiny = dpmNormujKat(-1e-12);
  EXPECT_LT(tiny, 2 * kPi);
  EXPECT_GT(tiny, 6.28);
}

TEST(NumerixAngles, BetweenLinesCounterClockwise) {
  const DPoint2d o(10, 10);
  // The angle turns from the first line to the second, so swapping the lines gives the rest of the
  // full turn: pi/2 becomes 3 pi/2.
  struct Case {
    DPoint2d l1, l2;
    double angle;
  } cases[] = {
      {{20, 10}, {10, 20}, kPi / 2},      // east to north
      {{10, 20}, {20, 10}, 3 * kPi / 2},  // north to east
      {{20, 10}, {30, 10}, 0},
      {{20, 10}, {0, 10}, kPi},
      {{20, 10}, {10, 0}, 3 * kPi / 2},
      {{20, 20}, {0, 20}, kPi / 2},
  };
  for (const auto& c : cases) EXPECT_NEAR(dpmAngleBeetw2Lines(o, c.l1, o, c.l2), c.angle, 1e-12);
  // A line of zero length has no direction; the angle is then 0.
  EXPECT_EQ(dpmAngleBeetw2Lines(o, o, o, DPoint2d(1, 1)), 0);
}

TEST(NumerixAngles, DirectionOfPToQ) {
  // Both functions count from the positive x axis counter-clockwise and stay within one turn, so
  // (1, -1) gives 7 pi/4 where std::atan2 would give -pi/4.
  struct Case {
    DPoint2d q;
    double a;
  } cases[] = {{{1, 0}, 0}, {{0, 1}, kPi / 2}, {{-1, 0}, kPi}, {{0, -1}, 3 * kPi / 2}, {{1, -1}, 7 * kPi / 4}};
  for (const auto& c : cases) {
    EXPECT_NEAR(dpmAtan2(DPoint2d(0, 0), c.q), c.a, 1e-12);
    EXPECT_NEAR(dpmAzymut(DPoint2d(0, 0), c.q), c.a, 1e-12);
  }
  EXPECT_EQ(dpmAtan2(DPoint2d(3, 3), DPoint2d(3, 3)), 0);
}

TEST(NumerixAngles, CompareTheShorterWayRound) {
  // 0.1 and 2 pi - 0.05 are 0.15 apart across zero and pass a tolerance of 0.2, while 2 pi - 0.15
  // is 0.25 away and does not. With f set to 1, opposite directions also count as the same.
  struct Case {
    double a, b, tol;
    int f;
    bool same;
  } cases[] = {
      {0.1, 2 * kPi - 0.05, 0.2, 0, true},  {0.1, 2 * kPi - 0.15, 0.2, 0, false},
      {0, kPi + 0.01, 0.02, 1, true},       {0, kPi + 0.01, 0.02, 0, false},
      {kPi / 2, -3 * kPi / 2, 1e-9, 0, true}, {1.0, 1.3, 0.3 + 1e-12, 0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(dpmPorownajKaty(c.a, c.b, c.tol, c.f), c.same) << c.a << " " << c.b;
}

TEST(NumerixAngles, ChordHeight) {
  // The height is r * (1 - cos(angle / 2)), so a half circle of radius 10 gives the whole radius.
  EXPECT_NEAR(dpmKat2Strzalka(kPi, 10), 10, 1e-12);
  EXPECT_NEAR(dpmKat2Strzalka(kPi / 2, 2), 2 * (1 - std::cos(kPi / 4)), 1e-12);
  EXPECT_EQ(dpmKat2Strzalka(0, 5), 0);
}

TEST(NumerixVectors, NormalUnitIncentreRangeCentre) {
  // The normal has length one and points to the left of the direction from the first point to the
  // second.
  EXPECT_EQ(dpmWektorNormalny(DPoint2d(0, 0), DPoint2d(2, 0)), DPoint2d(0, 1));
  EXPECT_EQ(dpmWektorNormalny(DPoint2d(0, 0), DPoint2d(0, -3)), DPoint2d(1, 0));
  const DPoint2d u = dpmWektorZNormalizowany(DPoint2d(1, 1), DPoint2d(4, 5));
  EXPECT_NEAR(u.x, 0.6, 1e-15);
  EXPECT_NEAR(u.y, 0.8, 1e-15);
  // Coinciding points give a zero vector, not a division by zero.
  EXPECT_EQ(dpmWektorZNormalizowany(DPoint2d(1, 1), DPoint2d(1, 1)), DPoint2d(0, 0));
  // In a 3-4-5 triangle the incircle radius is (3 + 4 - 5) / 2 = 1, and with the right angle at
  // the origin the centre is (1, 1).
  const DPoint2d i = dpmTriangleIncenter(DPoint2d(0, 0), DPoint2d(4, 0), DPoint2d(0, 3));
  EXPECT_NEAR(i.x, 1, 1e-12);
  EXPECT_NEAR(i.y, 1, 1e-12);
  // The centre is that of the bounding box, x 0 to 10 and y -6 to 2, not the mean of the points.
  const DPoint2dVector pts{{0, 0}, {10, 2}, {4, -6}};
  EXPECT_EQ(dpmRangeCenter(pts), DPoint2d(5, -2));
  EXPECT_EQ(dpmRangeCenter(nullptr, 0), DPoint2d(0, 0));
}

// --- lengths and areas ---------------------------------------------------------------------------

TEST(NumerixMeasure, PointAtDistanceClamped) {
  // The line is 20 long. Distance 15 uses up the first segment and goes 5 into the second;
  // negative distances stop at the start, larger ones at the end.
  const DPoint2dVector line{{0, 0}, {10, 0}, {10, 10}};
  struct Case {
    double d;
    DPoint2d p;
  } cases[] = {{5, {5, 0}}, {10, {10, 0}}, {15, {10, 5}}, {-3, {0, 0}}, {100, {10, 10}}, {20, {10, 10}}};
  for (const auto& c : cases) {
    const DPoint2d p = dpmPointAtDistance(line, c.d);
    EXPECT_NEAR(p.x, c.p.x, 1e-12) << c.d;
    EXPECT_NEAR(p.y, c.p.y, 1e-12) << c.d;
  }
  EXPECT_EQ(dpmPointAtDistance(nullptr, 0, 1), DPoint2d(0, 0));
}

TEST(NumerixMeasure, LengthAndPerimeter) {
  const DPoint2dVector open{{0, 0}, {3, 4}, {3, 10}};
  EXPECT_DOUBLE_EQ(dpmOdlegloscTab(open), 11);
  const DPoint2dVector square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  DPoint2dVector closed = square;
  // The perimeter adds the closing edge, which has zero length when the start is repeated, so both
  // forms give 8. dpmOdlegloscTab sums just the given edges, hence 6 for the open square.
  closed.add(0, 0);
  EXPECT_DOUBLE_EQ(dpmPerimeter(square), 8);
  EXPECT_DOUBLE_EQ(dpmPerimeter(closed), 8);
  EXPECT_DOUBLE_EQ(dpmOdlegloscTab(square), 6);
  EXPECT_EQ(dpmPerimeter(nullptr, 0), 0);
}

TEST(NumerixMeasure, AreaSignedAndAbsolute) {
  const double X = 5500000, Y = 7400000;  // survey coordinates: the area must stay exact
  // Counter-clockwise rings are positive and clockwise ones negative when the last argument is 1;
  // 0 asks for the absolute value. Repeating the start point adds nothing, and two points enclose
  // no area.
  struct Case {
    DPoint2dVector pts;
    double signedArea;
  } cases[] = {
      {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
      {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, -4},
      {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 4},
      {{{X, Y}, {X + 2, Y}, {X + 2, Y + 2}, {X, Y + 2}}, 4},
      {{{0, 0}, {4, 0}, {0, 3}}, 6},
      {{{0, 0}, {4, 0}}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(dpmArea(c.pts, 1), c.signedArea);
    EXPECT_DOUBLE_EQ(dpmArea(c.pts, 0), std::fabs(c.signedArea));
    EXPECT_DOUBLE_EQ(dpmArea(c.pts.data(), c.pts.count(), 0), std::fabs(c.signedArea));
  }
}

TEST(NumerixPolygons, SplitRingsClosingOnTheirStart) {
  const DPoint2dVector two{{0, 0}, {4, 0}, {4, 4}, {0, 0}, {10, 10}, {12, 10}, {12, 12}, {10, 10}};
  std::vector<DPoint2dVector> rings;
  ASSERT_EQ(dpmPodzielPoligon(two, rings), 2);
  EXPECT_EQ(rings[0].count(), 4);
  EXPECT_EQ(rings[1].front(), DPoint2d(10, 10));
  EXPECT_TRUE(rings[1].closed());
  // A repeated start point too early does not close a ring; an unclosed rest is the last ring.
  const DPoint2dVector rest{{0, 0}, {0, 0}, {4, 0}, {4, 4}, {0, 0}, {7, 7}, {8, 8}};
  // rings still holds the result of the first call. Its first ring now has 5 points, so the call
  // replaces the old contents and does not append.
  ASSERT_EQ(dpmPodzielPoligon(rest, rings), 2);
  EXPECT_EQ(rings[0].count(), 5);
  EXPECT_EQ(rings[1].count(), 2);
  EXPECT_EQ(dpmPodzielPoligon(DPoint2dVector{}, rings), 0);
}

// --- number lists --------------------------------------------------------------------------------

TEST(NumerixNumberLists, WriteAndReadBack) {
  EXPECT_EQ(dpmUShortVec2String({10, 200, 65535}), "10,200,65535");
  EXPECT_EQ(dpmUShortVec2String({}), "");
  const std::vector<double> v{1.5, 0.1, -2, 1e-7, 1.0 / 3, 5500000.123};
  const std::string s = dpmDoubleVec2String(v);
  // The prefix asks for short forms, 0.1 and not a long tail of digits, and an exponent for 1e-7.
  EXPECT_EQ(s.substr(0, 13), "1.5,0.1,-2,1e");
  // This compares the doubles exactly, so 1.0 / 3 must be written with enough digits to read back
  // as the same value.
  EXPECT_EQ(dpmString2DoubleVec(s), v);
}

TEST(NumerixNumberLists, ReaderTakesSemicolonsAndBlanksAndSkipsJunk) {
  EXPECT_EQ(dpmString2DoubleVec("1; 2 ,3.5\t4"), (std::vector<double>{1, 2, 3.5, 4}));
  // A field is taken whole or not at all: "3x" does not give 3, and the empty field does not give
  // 0. A leading plus sign is accepted.
  EXPECT_EQ(dpmString2DoubleVec("a,2,,3x,+7"), (std::vector<double>{2, 7}));
  EXPECT_TRUE(dpmString2DoubleVec("").empty());
  EXPECT_TRUE(dpmString2DoubleVec("1,5").size() == 2);  // ',' always separates
}

}  // namespace
