/*
 * Checks the editing and closing rules of the point list and the behaviour of the MBRange box.
 * Boxes are written as low x, low y, high x, high y, and the tests carry one box through several
 * changes, so each expected value builds on the step before.
 */
#include <gtest/gtest.h>

#include "numerix/dpoint.h"

namespace {

TEST(NumerixDPoint2dVector, AddDelReverse) {
  DPoint2dVector v;
  v.add(1, 1);
  // A 3D point loses its z here.
  v.add(DPoint3d(2, 2, 9));
  const DPoint2d more[] = {{3, 3}, {4, 4}};
  v.add(more, 2);
  ASSERT_EQ(v.count(), 4);
  EXPECT_EQ(v[1], DPoint2d(2, 2));
  // The arguments are start index and count: points 1 and 2 go, and (4, 4) moves up to index 1.
  v.del(1, 2);
  ASSERT_EQ(v.count(), 2);
  EXPECT_EQ(v[1], DPoint2d(4, 4));
  v.del(1, 100);  // past the end: cut there
  v.del(7, 1);    // out of range: nothing
  ASSERT_EQ(v.count(), 1);
  v.add(5, 5);
  v.reverse();
  EXPECT_EQ(v.front(), DPoint2d(5, 5));
}

TEST(NumerixDPoint2dVector, ClosedNeedsThreePointsAndEqualEnds) {
  struct Case {
    DPoint2dVector pts;
    bool closed;
  } cases[] = {
      {{}, false},
      {{{0, 0}, {0, 0}}, false},
      {{{0, 0}, {1, 0}, {0, 0}}, true},
      {{{0, 0}, {1, 0}, {1, 1}, {0.0004, -0.0004}}, true},  // within the equality tolerance
      {{{0, 0}, {1, 0}, {1, 1}, {0.0005, 0}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pts.size());
    EXPECT_EQ(c.pts.closed(), c.closed);
  }
}

TEST(NumerixMBRange, DefaultIsEmptyAndUnionTakesTheOther) {
  MBRange r;
  EXPECT_TRUE(r.isEmpty());
  EXPECT_FALSE(r.cmpPktIn(0, 0));
  // The empty box must not act as a box at the origin, or the union would stretch from (0, 0) to
  // (3, 4).
  r.RangeUnion(MBRange(DPoint2d(3, 4)));
  EXPECT_EQ(r, MBRange(3, 4, 3, 4));
  r.RangeUnion(MBRange(-1, 2, 0, 10));
  EXPECT_EQ(r, MBRange(-1, 2, 3, 10));
  r.RangeUnion(MBRange());  // empty operand changes nothing
  EXPECT_EQ(r, MBRange(-1, 2, 3, 10));
}

TEST(NumerixMBRange, NormalizeAndInclusivePointTest) {
  MBRange r(10, 20, 0, 5);
  r.normalize();
  EXPECT_EQ(r, MBRange(0, 5, 10, 20));
  struct Case {
    DPoint2d p;
    bool in;
  } cases[] = {{{0, 5}, true}, {{10, 20}, true}, {{5, 10}, true}, {{-1e-9, 10}, false}, {{5, 20.000001}, false}};
  for (const auto& c : cases) EXPECT_EQ(r.cmpPktIn(c.p), c.in) << c.p.x << "," << c.p.y;
}

TEST(NumerixMBRange, GrowMoveOffset) {
  MBRange r(0, 0, 10, 4);
  // The amounts are signed shifts of each edge, so the low edges need negative values to grow
  // outwards.
  r.grow(-1, 1, 2, -2);  // low y, high y, high x, low x
  EXPECT_EQ(r, MBRange(-2, -1, 12, 5));
  r.moveCenter2xy(100, 200);
  EXPECT_EQ(r.center(), DPoint2d(100, 200));
  EXPECT_DOUBLE_EQ(r.width(), 14);
  EXPECT_DOUBLE_EQ(r.height(), 6);
  // The size of 14 by 6 is kept around the new centre (1, 1), giving x -6 to 8 and y -2 to 4.
  r.move2CenterOf(MBRange(0, 0, 2, 2));
  EXPECT_EQ(r, MBRange(-6, -2, 8, 4));
  r.offset(1, -1);
  EXPECT_EQ(r, MBRange(-5, -3, 9, 3));
  MBRange e;
  e.offset(1, 1);
  e.grow(-1, 1, 1, -1);
  // Shifting or growing an empty box must not turn it into a real one.
  EXPECT_TRUE(e.isEmpty());
}

TEST(NumerixMBRange, IntersectsCountsTouchingAndZeroSize) {
  const MBRange r(0, 0, 10, 10);
  EXPECT_TRUE(r.intersects(MBRange(10, 10, 20, 20)));
  EXPECT_TRUE(r.intersects(MBRange(DPoint2d(5, 5))));
  EXPECT_FALSE(r.intersects(MBRange(10.001, 0, 20, 10)));
  EXPECT_FALSE(r.intersects(MBRange()));
}

TEST(NumerixMBRange, OfPoints) {
  const DPoint2d pts[] = {{3, -1}, {-2, 4}, {0, 0}};
  EXPECT_EQ(MBRange::Of(pts, 3), MBRange(-2, -1, 3, 4));
  EXPECT_TRUE(MBRange::Of(pts, 0).isEmpty());
}

}  // namespace
