// Transformations by a coordinate callback: every element kind moves as numerix maps its points,
// the preview writes nothing, the final run writes all positions or none.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "vqad/exports/vqad_transform.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Rotation by 30 degrees about (5, 2), scale 2, then a shift: rows a, b, tx / c, d, ty.
struct Affine {
  // Row-major 2x3 matrix, handed to modyfWspByTransform as the callback's data. In numbers: m[0] =
  // m[4] = 1.732, m[1] = -1, m[3] = 1, m[2] = 98.340, m[5] = -46.464.
  double m[6];
  Affine() {
    const double t = M_PI / 6, s = 2.0;
    m[0] = s * std::cos(t);
    m[1] = -s * std::sin(t);
    m[3] = s * std::sin(t);
    m[4] = s * std::cos(t);
    // The shift needs the four linear terms, so they are set first. Taking off the image of (5, 2)
    // makes that point the fixed one, and then the move is added: (5, 2) goes to (105, -38).
    m[2] = 5 - (m[0] * 5 + m[1] * 2) + 100;
    m[5] = 2 - (m[3] * 5 + m[4] * 2) - 40;
  }
  // The tests take their expected points from here, so the library's callback is checked against a
  // separate calculation.
  DPoint2d operator()(const DPoint2d& p) const { return {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]}; }
};

// The class found by dynamic_cast picks the geometry, so kinds that share a class share a branch.
// The kind itself only chooses the vertices of line work, where a shape repeats its first point to
// be closed.
std::unique_ptr<TMBElement> Sample(int kind) {
  std::unique_ptr<TMBElement> el(NewElementOfKind(static_cast<std::uint8_t>(kind)));
  if (auto* l = dynamic_cast<TMBLineElement*>(el.get())) {
    if (kind == MBK_CURVE)
      l->Points() = {{0, 0}, {1, 1}, {2, 0}, {4, 3}, {6, 1}, {7, 2}};
    else if (kind == MBK_SHAPE || kind == MBK_CMPLX_SHAPE)
      l->Points() = {{0, 0}, {4, 0}, {4, 3}, {0, 0}};
    else
      l->Points() = {{0, 0}, {4, 0}, {4, 3}, {7, 1}};
  } else if (auto* e = dynamic_cast<TMBEllipseElement*>(el.get())) {
    // Equal axes make this a quarter of a circle.
    e->centre = {3, 4};
    e->primary = 2;
    e->secondary = 2;
    e->sweep = M_PI / 2;
  } else if (auto* t = dynamic_cast<TMBTextElement*>(el.get())) {
    t->origin = {3, 4};
    t->text = "abc";
  } else if (auto* c = dynamic_cast<TMBCellElement*>(el.get())) {
    c->Setorigin({3, 4});
  } else if (auto* r = dynamic_cast<TMBRamkaElement*>(el.get())) {
    r->lowerLeft = {3, 4};
    r->width = 2;
    r->height = 1;
  } else if (auto* pt = dynamic_cast<TMBPoleTekstoweElement*>(el.get())) {
    pt->lowerLeft = {3, 4};
    pt->upperRight = {5, 6};
  } else if (auto* tie = dynamic_cast<TMBLacznyPunktElement*>(el.get())) {
    tie->mapPoint = {3, 4};
  }
  // Each sample carries attribute 1 with one description at (1, 1), so a test can tell whether
  // descriptions move along with the geometry.
  el->Createmzatryb()->Add(1, "x")->AddPlacementAt({1, 1}, 0.0, 15);
  // The fields above were set directly, so the range has to be recomputed before a test reads it.
  el->Refresh();
  return el;
}

TEST(Transform, EveryKindMovesAsItsPoints) {
  const Affine A;
  const int kinds[] = {MBK_LINE, MBK_LINESTRING, MBK_SHAPE, MBK_CURVE, MBK_CMPLX_CHAIN, MBK_CMPLX_SHAPE, MBK_ELLIPSE,
                       MBK_ARC, MBK_TEXT, MBK_CELL, MBK_SYMBOL, MBK_PUNKT, MBK_LINEJEZ, MBK_TWOPOINT, MBK_RAMKA,
                       MBK_POLETEKSTOWE, MBK_LACZNYPUNKT};
  for (int kind : kinds) {
    std::unique_ptr<TMBElement> el = Sample(kind);
    ASSERT_NE(el, nullptr) << kind;
    // Origin and range are taken by value before the call, because the transformation changes the
    // element in place.
    const DPoint2d origin = el->Origin();
    const MBRange before = el->GetRange();
    ASSERT_TRUE(VQadTransformujObiekt(el.get(), modyfWspByTransform, A.m, 0, 0)) << kind;
    const DPoint2d want = A(origin);
    if (kind == MBK_RAMKA) {
      // A section frame stays square to the axes: it holds the corner's image.
      MBRange r = el->GetRange();
      // The corner's image may lie exactly on the frame's edge, where rounding could put it
      // outside, hence the margin of 1e-9.
      r.grow(-1e-9, 1e-9, 1e-9, -1e-9);
      EXPECT_TRUE(r.cmpPktIn(want));
    } else {
      EXPECT_NEAR(el->Origin().x, want.x, 1e-9) << kind;
      EXPECT_NEAR(el->Origin().y, want.y, 1e-9) << kind;
    }
    // (1, 1) lies (-4, -1) from the fixed point, so its image is about (99.072, -43.732).
    const DPoint2d pl = A({1, 1});
    const DPoint2d got = el->Getmzatryb()->GetPlacement(1, 0)->point;
    EXPECT_NEAR(got.x, pl.x, 1e-9) << kind;
    EXPECT_NEAR(got.y, pl.y, 1e-9) << kind;
    // An unchanged range would mean that the points moved but the element kept its old extent.
    EXPECT_FALSE(el->GetRange() == before) << kind;
  }
  // Vertices of line work: each one the numerix image of the old one.
  auto line = Sample(MBK_LINESTRING);
  // A copy, unlike the reference taken after the call: the points are overwritten in place and the
  // old ones are still needed.
  const DPoint2dVector old = static_cast<TMBLineElement*>(line.get())->Points();
  VQadTransformujObiekt(line.get(), modyfWspByTransform, A.m);
  const DPoint2dVector& now = static_cast<TMBLineElement*>(line.get())->Points();
  for (std::size_t i = 0; i < old.size(); ++i) {
    EXPECT_NEAR(now[i].x, A(old[i]).x, 1e-9);
    EXPECT_NEAR(now[i].y, A(old[i]).y, 1e-9);
    // The first vertex has no segment before it. Lengths must double with the scale: the first
    // segment goes from 4 to 8.
    if (i) {
      EXPECT_NEAR(dpmOdlegloscTab(&now[i - 1], 2), 2.0 * dpmOdlegloscTab(&old[i - 1], 2), 1e-9);
    }
  }
  // A text turns with the map.
  auto text = Sample(MBK_TEXT);
  VQadTransformujObiekt(text.get(), modyfWspByTransform, A.m);
  // The sample sets no angle, so what is left after the call is the rotation alone; the scale must
  // not leak into it.
  EXPECT_NEAR(dpmNormujKat(static_cast<TMBTextElement*>(text.get())->angle), M_PI / 6, 1e-9);
}

TEST(Transform, RefusesWithoutChange) {
  auto el = Sample(MBK_LINESTRING);
  const DPoint2dVector old = static_cast<TMBLineElement*>(el.get())->Points();
  // Both rows are equal, so the determinant is 1 * 1 - 1 * 1 = 0 and the plane would collapse onto
  // a line.
  const double flat[6] = {1, 1, 0, 1, 1, 0};  // not invertible
  // The NaN spoils only x of an image; y stays finite, so a check of y alone would let this matrix
  // through.
  const double nan[6] = {NAN, 0, 0, 0, 1, 0};
  EXPECT_FALSE(VQadTransformujObiekt(nullptr, modyfWspByTransform, Affine().m));
  EXPECT_FALSE(VQadTransformujObiekt(el.get(), nullptr, Affine().m));
  EXPECT_FALSE(VQadTransformujObiekt(el.get(), modyfWspByTransform, flat));
  EXPECT_FALSE(VQadTransformujObiekt(el.get(), modyfWspByTransform, nan));
  // One exact comparison covers the three refused calls on this element.
  EXPECT_EQ(static_cast<TMBLineElement*>(el.get())->Points(), old);
}

class TransformByPos : public ::testing::Test {
 protected:
  void SetUp() override {
    // The calls by position take no file argument; they work on the drawing set here.
    VQadGlobal().SetF(&f);
    // The sample dies at the end of the statement, so the file keeps its own copy. pos[0] is the
    // line string, pos[1] the text, pos[2] the point.
    for (int kind : {MBK_LINESTRING, MBK_TEXT, MBK_PUNKT}) pos.push_back(f.addElement(Sample(kind).get()));
    // Closes the undo group of the additions, so that an open group later can only come from the
    // call under test.
    f.MarkUndo("setup");
  }
  // The drawing is a member of the fixture and dies with it, so the global pointer is cleared
  // first.
  void TearDown() override { VQadGlobal().SetF(nullptr); }
  DPoint2d OriginAt(filefposTYP p) const { return f.getElement(p)->Origin(); }

  TMBFile f;
  std::vector<filefposTYP> pos;
  Affine A;
};

TEST_F(TransformByPos, PreviewDrawsFinalWritesOneStep) {
  TVFrm* view = VQadGlobal().View(0);
  view->Recording()->ClearAll();
  // Mode 4 draws into the dynamics layer; the last argument, false, makes it a preview, which
  // still returns the number of elements.
  EXPECT_EQ(VQadTransformujObiektyByFPos(pos, modyfWspByTransform, A.m, 4, view, false), 3);
  EXPECT_FALSE(f.HasOpenUndo());
  EXPECT_EQ(OriginAt(pos[1]), DPoint2d(3, 4));
  EXPECT_EQ(view->Recording()->Count(vqad::ViewLayer::Dynamics), 3u);

  EXPECT_EQ(VQadTransformujObiektyByFPos(pos, modyfWspByTransform, A.m, 0, nullptr, true), 3);
  EXPECT_NEAR(OriginAt(pos[1]).x, A({3, 4}).x, 1e-9);
  // The final run leaves its changes in the open group. The caller closes it, and a single undo
  // then takes the whole run back.
  f.MarkUndo("rotate");
  ASSERT_TRUE(f.Undo());
  EXPECT_EQ(OriginAt(pos[1]), DPoint2d(3, 4));
}

TEST_F(TransformByPos, BadPositionOrFailedWriteChangesNothing) {
  f.delElement(pos[2]);
  f.MarkUndo("del");
  // A deleted position, one past the end, and 0, which is no element. Two lists start with a good
  // position, so an early write to it would leave an open undo group.
  for (const std::vector<filefposTYP>& list : {std::vector<filefposTYP>{pos[0], pos[2]},
                                               std::vector<filefposTYP>{pos[0], 999}, std::vector<filefposTYP>{0}}) {
    EXPECT_EQ(VQadTransformujObiektyByFPos(list, modyfWspByTransform, A.m, 0, nullptr, true), 0);
    EXPECT_FALSE(f.HasOpenUndo());
  }
  const DPoint2d before = OriginAt(pos[0]);
  const DPoint2d t0 = OriginAt(pos[1]);
  // Both origins are compared afterwards, so one element written without the other would show
  // whichever came first.
  std::vector<filefposTYP> two{pos[1], pos[0]};
  f.RefuseNextWrites(1);
  EXPECT_EQ(VQadTransformujObiektyByFPos(two, modyfWspByTransform, A.m, 0, nullptr, true), 0);
  EXPECT_EQ(OriginAt(pos[1]), t0);
  EXPECT_EQ(OriginAt(pos[0]), before);
}

TEST(Transform, DescriptionOffsetsFromAReferencePoint) {
  auto el = Sample(MBK_LINESTRING);
  el->Getmzatryb()->Add(2, "y")->AddPlacementAt({4, 6}, 0.0, 15);
  // Starts with a leftover entry to prove that the list is replaced, not appended to.
  TDPoint2dDiffV v{{nullptr, 9, 9}};
  FillTDPoint2dDiffV(el.get(), v, {1, 2});
  ASSERT_EQ(v.size(), 2u);
  // The entry points at the placement itself, not at a copy, so it holds only while the element's
  // placements stay where they are.
  EXPECT_EQ(v[0].p, &el->Getmzatryb()->GetPlacement(1, 0)->point);
  // Offsets are the placement minus the reference (1, 2): (1, 1) gives (0, -1) and (4, 6) gives
  // (3, 4).
  EXPECT_DOUBLE_EQ(v[0].dx, 0.0);
  EXPECT_DOUBLE_EQ(v[0].dy, -1.0);
  EXPECT_DOUBLE_EQ(v[1].dx, 3.0);
  EXPECT_DOUBLE_EQ(v[1].dy, 4.0);
  // Without an element the list is emptied, so no pointers from the former call remain.
  FillTDPoint2dDiffV(nullptr, v, {1, 2});
  EXPECT_TRUE(v.empty());
}

}  // namespace
