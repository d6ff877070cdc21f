// Element header bits, copies, geometry operations of lines, curves, texts, arcs and cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Refresh comes last because the checksum and the range are worked out from the points; the tests
// read both straight away.
std::unique_ptr<TMBLineElement> Line(std::initializer_list<DPoint2d> pts, std::uint8_t kind = MBK_LINESTRING) {
  auto l = std::make_unique<TMBLineElement>(kind);
  for (const auto& p : pts) l->add(p);
  l->Refresh();
  return l;
}

// Records what elements draw.
class Recorder : public vqad::ViewBuffer {
 public:
  // Keeps the layer beside each record so a test can check where a drawing mode went. ClearLayer
  // does nothing, so records pile up until a test empties them.
  void Append(vqad::ViewLayer layer, vqad::DrawRecord r) override { records.emplace_back(layer, std::move(r)); }
  void ClearLayer(vqad::ViewLayer, int) override {}
  void Flush(vqad::FlushMark) override { ++flushes; }
  std::vector<std::pair<vqad::ViewLayer, vqad::DrawRecord>> records;
  int flushes = 0;
};

}  // namespace

TEST(ModelHeader, BitsSitWhereTheCallersReadThem) {
  TMBLineElement e;
  // The kind takes the low six bits of typ. The two high bits are flags that Settype must leave
  // alone: 0xC3 for a line keeps its 0xC0 when the kind changes.
  e.typ = 0xC0 | MBK_LINE;
  e.Settype(MBK_SHAPE);
  EXPECT_EQ(e.typ, 0xC0 | MBK_SHAPE) << "both high bits survive a kind change";
  EXPECT_EQ(e.Gettype(), MBK_SHAPE);
  EXPECT_TRUE(e.IsComplexComponent());

  // One row for each flag bit, with the other flags expected to be off. The scale index is the top
  // three bits, so 0xA0 reads as 5 and sets none of the flags.
  struct Case {
    std::uint8_t hdr6;
    bool deleted, modified, isNew, archival, background;
    std::uint8_t scale;
  };
  for (const Case& c : {Case{0x01, true, false, false, false, false, 0}, Case{0x02, false, true, false, false, false, 0},
                        Case{0x04, false, false, true, false, false, 0}, Case{0x08, false, false, false, true, false, 0},
                        Case{0x10, false, false, false, false, true, 0}, Case{0xA0, false, false, false, false, false, 5}}) {
    e.hdr6 = c.hdr6;
    EXPECT_EQ(e.IsDeleted(), c.deleted) << int(c.hdr6);
    EXPECT_EQ(e.IsModified(), c.modified) << int(c.hdr6);
    EXPECT_EQ(e.IsNew(), c.isNew) << int(c.hdr6);
    EXPECT_EQ(e.IsArchival(), c.archival) << int(c.hdr6);
    EXPECT_EQ(e.IsBackground(), c.background) << int(c.hdr6);
    EXPECT_EQ(e.GetScaleIndex(), c.scale) << int(c.hdr6);
  }

  e.hdr3 = 0x01;
  e.SetSelected(true);
  EXPECT_EQ(e.hdr3, 0x03) << "selected is value 2 of the selection byte";
  e.SetNumberedMark(9);
  // The mark goes to the high half of the byte: 9 gives 0x90, and the 0x03 below it stays.
  EXPECT_EQ(e.hdr3, 0x93);
  e.Setcolor(4);
  EXPECT_EQ(e.hdr3 & 1, 0) << "recolouring clears the own-symbology bit";
  e.SetScratchMark(6);
  // The mark is held in the top three bits: 6 << 5 is 0xC0.
  EXPECT_EQ(e.flags2, 0xC0);
}

TEST(ModelElement, CloneIsDeepAndNotStored) {
  TMBFile f;
  auto l = Line({{0, 0}, {10, 0}});
  // Attributes, attribute data and the register record are all attached before the element is
  // stored, so the copy is checked for each of them.
  l->Createmzatryb()->Add(103, "12")->AddPlacementAt({1, 1}, 0.5, 2);
  std::uint8_t cc[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_EQ(l->AppendAttrib(TMBElement::CC_ELEM_ID, cc, sizeof cc), 0);
  TMBRegisterRecord reg{1, 2, 3};
  l->SetRegisterRecord(&reg);
  // l still owns its element after this call, so the checks below read the stored one through
  // getElement(pos) and not through l.
  const filefposTYP pos = f.addElement(l.get(), nullptr, true);
  ASSERT_NE(pos, 0u);

  std::unique_ptr<TMBElement> c(f.getElement(pos)->Clone());
  EXPECT_EQ(c->GetFile(), nullptr) << "a clone has no drawing";
  EXPECT_EQ(c->fpos, pos) << "a clone keeps its source position";
  ASSERT_TRUE(c->mzatryb);
  EXPECT_NE(c->mzatryb, f.getElement(pos)->mzatryb);
  EXPECT_TRUE(*c->mzatryb == *f.getElement(pos)->mzatryb);
  // Changing the clone's text must leave the stored "12" alone; a set shared between the two would
  // show "13" in both.
  c->mzatryb->SetText(103, "13");
  EXPECT_EQ(f.getElement(pos)->mzatryb->get(103)->text, "12");
  std::uint8_t back[12] = {};
  EXPECT_TRUE(c->GetCCElem(back));
  EXPECT_EQ(std::memcmp(back, cc, 12), 0);
  ASSERT_TRUE(c->GetRegisterRecord());
  EXPECT_EQ(*c->GetRegisterRecord(), reg);
  EXPECT_EQ(c->crc, f.getElement(pos)->crc);
}

TEST(ModelElement, AssignNeedsTheSameClassAndKeepsTheSlot) {
  auto a = Line({{0, 0}, {1, 1}});
  TMBTextElement t;
  // A text can't be assigned to a line: the call reports false instead of copying just the common
  // part.
  EXPECT_FALSE(a->Assign(t));
  auto b = Line({{5, 5}, {6, 6}, {7, 5}});
  b->obiekt_typid = 1001;
  // The slot belongs to the target. Assign brings over the points and the object type but leaves 7
  // in place, whereas a clone takes the position of its source.
  a->fpos = 7;
  ASSERT_TRUE(a->Assign(*b));
  EXPECT_EQ(a->GetnumPoints(), 3);
  EXPECT_EQ(a->obiekt_typid, 1001);
  EXPECT_EQ(a->fpos, 7u);

  TMBCurveElement curve;
  // Copies the header without asking for the same class, so the curve object afterwards reports
  // the kind of a line string.
  curve.AssignMBEl(*b);
  EXPECT_EQ(curve.Gettype(), MBK_LINESTRING) << "the common part includes the type byte";
  EXPECT_EQ(curve.obiekt_typid, 1001);
}

TEST(ModelElement, AttributeDataAppendReplacesAndExtractChecksLength) {
  TMBTextElement t;
  // With no blocks there is no container at all, so callers have to test the pointer before
  // reading entries.
  EXPECT_EQ(t.Hasattribdata(), nullptr);
  std::uint8_t a[4] = {1, 2, 3, 4}, b[2] = {9, 8};
  t.AppendAttrib(10123, a, 4);
  t.AppendAttrib(31225, b, 2);
  // The second block under 10123 replaces the four bytes with two. That is why asking for 4 fails
  // below and asking for 2 gives 9, 8.
  t.AppendAttrib(10123, b, 2);
  ASSERT_TRUE(t.Hasattribdata());
  EXPECT_EQ(t.Hasattribdata()->entries().front().id, 10123) << "replacing keeps the order";
  std::uint8_t out[4] = {};
  EXPECT_NE(t.ExtractAttrib(10123, out, 4), 0) << "block is shorter than asked";
  EXPECT_EQ(t.ExtractAttrib(10123, out, 2), 0);
  EXPECT_EQ(out[0], 9);
  EXPECT_EQ(t.DeleteAttrib(10123), 0);
  // 0 means success in these calls, so deleting the same block twice reports an error the second
  // time.
  EXPECT_NE(t.DeleteAttrib(10123), 0);
  // An id that isn't there fails even when no bytes are asked for.
  EXPECT_NE(t.ExtractAttrib(77, out, 0), 0);
}

TEST(ModelElement, CrcFollowsKindObjectTypeAndMillimetres) {
  auto a = Line({{0, 0}, {10, 0}});
  const auto c0 = a->crc;
  // Coordinates enter the checksum in whole millimetres: 10.0004 and 10 both count as 10000, while
  // 10.002 counts as 10002.
  auto b = Line({{0, 0}, {10.0004, 0}});
  EXPECT_EQ(b->crc, c0) << "below a millimetre";
  auto c = Line({{0, 0}, {10.002, 0}});
  EXPECT_NE(c->crc, c0);
  a->obiekt_typid = 5;
  // The checksum is worked out in Refresh, so a changed object type shows up after this call.
  a->Refresh();
  EXPECT_NE(a->crc, c0);
  auto d = Line({{0, 0}, {10, 0}}, MBK_LINE);
  EXPECT_NE(d->crc, c0);
}

TEST(ModelLine, ClosedTestByKind) {
  // A shape is closed by its kind, even though its last point differs from the first. A line
  // string has to return to its first point, and two equal points are not enough.
  EXPECT_TRUE(Line({{0, 0}, {1, 0}, {1, 1}}, MBK_SHAPE)->IsClosed());
  EXPECT_TRUE(Line({{0, 0}, {1, 0}, {1, 1}, {0, 0}})->IsClosed());
  EXPECT_FALSE(Line({{0, 0}, {1, 0}, {1, 1}})->IsClosed());
  EXPECT_FALSE(Line({{0, 0}, {0, 0}})->IsClosed());
}

TEST(ModelLine, SegmentsOfPlainAndCodedLines) {
  auto l = Line({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_FALSE(l->IsSegmentCoded());
  EXPECT_EQ(l->segmentCount(), 3);
  DPoint2d a, b;
  ASSERT_TRUE(l->segment(1, a, b));
  EXPECT_EQ(a, DPoint2d(10, 0));
  EXPECT_EQ(b, DPoint2d(10, 10));
  // Segments are numbered from 0, so with three of them index 3 is already out of range.
  EXPECT_FALSE(l->segment(3, a, b));
  EXPECT_EQ(l->segwar(0), 0);

  // Adding a coded segment turns the line into pairs.
  DPoint2d s[2] = {{20, 20}, {30, 20}};
  // A plain line of 4 points has 3 segments that share their ends. Once coded, each segment has
  // its own two points, so 3 old and 1 new make 8 points. The old segments keep their order.
  l->addSegment(s, 7);
  EXPECT_TRUE(l->IsSegmentCoded());
  EXPECT_EQ(l->segmentCount(), 4);
  EXPECT_EQ(l->GetnumPoints(), 8);
  EXPECT_EQ(l->segwar(3), 7);
  ASSERT_TRUE(l->segment(2, a, b));
  EXPECT_EQ(a, DPoint2d(10, 10));
  EXPECT_EQ(b, DPoint2d(0, 10));
  // The codes move with their segments: the one with code 7 goes from index 3 to index 1.
  EXPECT_TRUE(l->delSegment(0, 2));
  EXPECT_EQ(l->segmentCount(), 2);
  EXPECT_EQ(l->segwar(1), 7);

  TMBLineJezElement j;
  j.addSegment(s, 3);
  EXPECT_EQ(j.Gettype(), MBK_LINEJEZ);
  EXPECT_TRUE(j.Refresh());
  EXPECT_EQ(j.segmentCount(), 1);
}

TEST(ModelLine, DeletingSegmentsOfAPlainLine) {
  struct Case {
    int s, count;
    int segsAfter;
    bool coded;
  };
  // Cutting at either end leaves a connected line, which stays plain. Taking segment 1 of three
  // leaves (0,0)-(1,0) and (2,0)-(3,0) with a gap, which can be stored only as coded pairs.
  // Removing all three leaves no segments and no coding.
  for (const Case& c : {Case{0, 1, 2, false}, Case{2, 1, 2, false}, Case{1, 1, 2, true}, Case{0, 3, 0, false}}) {
    auto l = Line({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    ASSERT_TRUE(l->delSegment(c.s, c.count)) << c.s;
    EXPECT_EQ(l->segmentCount(), c.segsAfter) << c.s;
    EXPECT_EQ(l->IsSegmentCoded(), c.coded) << c.s;
  }
  auto l = Line({{0, 0}, {1, 0}});
  EXPECT_FALSE(l->delSegment(1));
  EXPECT_FALSE(l->delSegment(-1));
}

TEST(ModelLine, NearestPointDistanceAlongAndPerpendicular) {
  auto l = Line({{0, 0}, {10, 0}, {10, 10}});
  DPoint2d f;
  // Starts at a value that is not an answer, so the checks prove that the call wrote it.
  int seg = 9;
  EXPECT_DOUBLE_EQ(l->odlOdeMnieMin({12, 5}, &f, &seg), 2.0);
  EXPECT_EQ(seg, 1);
  EXPECT_EQ(f, DPoint2d(10, 5));
  // Measured along the line to the foot: 10 for the first segment and 5 up the second.
  EXPECT_DOUBLE_EQ(l->DistanceAtPoint({12, 5}), 15.0);
  EXPECT_DOUBLE_EQ(l->Length(), 20.0);

  TMBLineElement empty;
  // An empty line has no nearest point. It reports the largest float and segment -1, so it loses
  // any search for a minimum.
  EXPECT_FLOAT_EQ(static_cast<float>(empty.odlOdeMnieMin({0, 0}, &f, &seg)), 3.4028235e38f);
  EXPECT_EQ(seg, -1);

  DPoint2d foot, dir;
  ASSERT_TRUE(l->projectPerpend({15, 3}, foot, 0, false, &dir));
  EXPECT_EQ(foot, DPoint2d(15, 0)) << "unlocked: on the segment's line";
  ASSERT_TRUE(l->projectPerpend({15, 3}, foot, 0, true));
  EXPECT_EQ(foot, DPoint2d(10, 0)) << "locked: clamped to the segment";
  // dir was filled by the unlocked call above, as the second call doesn't ask for it. It is the
  // unit direction of the segment.
  EXPECT_EQ(dir, DPoint2d(1, 0));
  EXPECT_FALSE(empty.projectPerpend({1, 1}, foot));
}

TEST(ModelLine, AlignOnLineGivesAnAngleInTheHalfOpenRange) {
  struct Case {
    DPoint2d a, b;
    double angle;
  };
  // Text along a line must not stand upside down, so both directions of a line give the same
  // angle, above -90 and up to 90 degrees. A line down to the left gives 45 degrees, not -135, and
  // a vertical one gives +90 either way.
  for (const Case& c : {Case{{0, 0}, {10, 0}, 0.0}, Case{{10, 0}, {0, 0}, 0.0}, Case{{0, 0}, {0, 10}, kPi / 2},
                        Case{{0, 10}, {0, 0}, kPi / 2}, Case{{0, 0}, {-10, -10}, kPi / 4}}) {
    auto l = Line({c.a, c.b});
    DPoint2d anchor;
    EXPECT_NEAR(l->AlignElementOnLine(anchor, {1, 1}, false, 0, 0), c.angle, 1e-12);
  }
  auto l = Line({{0, 0}, {10, 0}});
  DPoint2d anchor;
  l->AlignElementOnLine(anchor, {4, -3}, true, 0.5, 1, -1, 2.0);
  // The shift is 0.5 x 2.0 = 1, on the side where p lies. As p is at y -3, the anchor goes below
  // the line.
  EXPECT_EQ(anchor, DPoint2d(4, -1)) << "shifted by off x text height towards p";
  l->AlignElementOnLine(anchor, {14, 3}, true, 0, 0);
  // A point beyond the end is held to the segment, so x 14 becomes 10.
  EXPECT_EQ(anchor, DPoint2d(10, 0));
}

TEST(ModelLine, IsInsideEvenOddWithTheBoundaryInside) {
  // A square with a notch cut into it from the top.
  auto l = Line({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}}, MBK_SHAPE);
  struct Case {
    DPoint2d p;
    bool in;
  };
  // (5,8) lies in the notch: a ray to the right crosses the edges at x 6 and x 10, an even count,
  // so it is outside. (0,5), (6,7) on the notch wall and the corner (10,10) are on the boundary
  // and count as inside.
  for (const Case& c : {Case{{2, 2}, true}, Case{{5, 8}, false}, Case{{5, 2}, true}, Case{{0, 5}, true},
                        Case{{6, 7}, true}, Case{{11, 5}, false}, Case{{10, 10}, true}}) {
    EXPECT_EQ(l->IsInside(c.p), c.in) << c.p.x << "," << c.p.y;
  }
}

TEST(ModelLine, SnapModes) {
  auto l = Line({{0, 0}, {10, 0}});
  DPoint2d f;
  int seg = -5;
  // Mode 1 takes the nearest point on the line, mode 2 a vertex. From (4,1) the nearest vertex is
  // about 4.12 away, so it is found with tolerance 5 and refused with 2. Mode 3 finds nothing on
  // this line.
  ASSERT_TRUE(l->Snap({4, 1}, 1, 2.0, &f, &seg));
  EXPECT_EQ(f, DPoint2d(4, 0));
  EXPECT_EQ(seg, 0);
  ASSERT_TRUE(l->Snap({4, 1}, 2, 5.0, &f, &seg));
  EXPECT_EQ(f, DPoint2d(0, 0));
  EXPECT_FALSE(l->Snap({4, 1}, 2, 2.0, &f, &seg)) << "vertex farther than the tolerance";
  EXPECT_FALSE(l->Snap({4, 1}, 3, 2.0, &f, &seg));
}

TEST(ModelLine, TransformMovesPointsAndPlacements) {
  auto l = Line({{1, 0}, {2, 0}});
  // The description has its own point and angle, which have to turn with the line: (3,0) goes to
  // (0,3) and the angle from 0 to 90 degrees. Otherwise the text would stay behind when its
  // element is moved.
  l->Createmzatryb()->Add(17, "x")->AddPlacementAt({3, 0}, 0.0, 1);
  l->Transform(TMBTransform::Rotation({0, 0}, kPi / 2));
  EXPECT_NEAR(l->Points()[1].x, 0, 1e-12);
  EXPECT_NEAR(l->Points()[1].y, 2, 1e-12);
  const TVQAtrybXYElement* pl = l->mzatryb->GetPlacement(17, 0);
  EXPECT_NEAR(pl->point.y, 3, 1e-12);
  EXPECT_NEAR(pl->angle, kPi / 2, 1e-6);
  l->Move(1, 1);
  EXPECT_NEAR(l->Points()[0].x, 1, 1e-12);
  EXPECT_NEAR(l->Points()[0].y, 2, 1e-12);
}

TEST(ModelCurve, TangentsAreAddedByLinearExtension) {
  TMBCurveElement c;
  c.add({0, 0});
  c.add({10, 0});
  c.add({20, 5});
  EXPECT_FALSE(c.Refresh()) << "fewer than 6 points";
  // Adds two control points at each end by repeating the end step, so 3 pass points become 7. At
  // the start the step of 10 gives (-10,0) and (-20,0); at the end (10,5) gives (30,10) and
  // (40,15). The pass points then begin at index 2.
  c.CalcStartEndKierp(true);
  ASSERT_EQ(c.GetnumPoints(), 7);
  EXPECT_EQ(c.Points()[0], DPoint2d(-20, 0));
  EXPECT_EQ(c.Points()[1], DPoint2d(-10, 0));
  EXPECT_EQ(c.Points()[2], DPoint2d(0, 0));
  EXPECT_EQ(c.Points()[5], DPoint2d(30, 10));
  EXPECT_EQ(c.Points()[6], DPoint2d(40, 15));
  EXPECT_TRUE(c.Refresh());

  // The stroke passes through every pass point, within the chord tolerance of the spline.
  const DPoint2dVector& s = c.Stroked();
  EXPECT_EQ(s.front(), DPoint2d(0, 0));
  EXPECT_EQ(s.back(), DPoint2d(20, 5));
  // Compared exactly: the inner pass point has to be a vertex of the stroke, not merely lie near
  // it.
  bool through = false;
  for (const auto& p : s) through |= p == DPoint2d(10, 0);
  EXPECT_TRUE(through);

  // seg2kierp: stroked segments of the first span start at control point 2, of the second at 3.
  EXPECT_EQ(c.seg2kierp(0), 2);
  EXPECT_EQ(c.seg2kierp(c.segmentCount() - 1), 3);
  // One past the last stroked segment gives -1, not the last span.
  EXPECT_EQ(c.seg2kierp(c.segmentCount()), -1);

  // Recomputing the tangents from the pass points changes nothing.
  DPoint2dVector before = c.Points();
  // With false the existing tangent points are worked out again in place; adding four more would
  // leave 11 points.
  c.CalcStartEndKierp(false);
  EXPECT_EQ(c.Points(), before);
}

TEST(ModelCurve, CoarserToleranceGivesFewerPointsWithinTheChordHeight) {
  TMBCurveElement c;
  for (DPoint2d p : {DPoint2d{0, 0}, DPoint2d{10, 10}, DPoint2d{20, 0}, DPoint2d{30, 10}}) c.add(p);
  c.CalcStartEndKierp(true);
  DPoint2dVector fine, coarse;
  ASSERT_EQ(c.Stroke2Points(fine, 0.001), 0);
  ASSERT_EQ(c.Stroke2Points(coarse, 0.5), 0);
  EXPECT_GT(fine.size(), coarse.size());
  // Every fine point lies within the coarse tolerance of the coarse stroke.
  TMBLineElement cl;
  cl.Assignp(coarse);
  for (const auto& p : fine) EXPECT_LE(cl.odlOdeMnieMin(p), 0.6);
}

TEST(ModelArc, StrokeKeepsTheChordHeightAndRangeIsExact) {
  TMBArcElement a;
  a.centre = {100, 100};
  a.primary = a.secondary = 10;
  a.start = 0;
  a.sweep = kPi / 2;
  ASSERT_TRUE(a.Refresh());
  DPoint2dVector pts;
  ASSERT_EQ(a.Stroke2Points(pts, 0.01), 0);
  EXPECT_NEAR(pts.front().x, 110, 1e-9);
  EXPECT_NEAR(pts.back().y, 110, 1e-9);
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    DPoint2d m = (pts[i] + pts[i + 1]) * 0.5;
    // The middle of a chord is where it lies farthest inside the circle. With radius 10 and height
    // 0.01 a chord may span about 0.0894 radians, so the quarter circle needs at least 18 of them.
    EXPECT_LE(10 - std::hypot(m.x - 100, m.y - 100), 0.01 + 1e-12);
  }
  // The quarter runs from (110,100) to (100,110), so the range stops at 100 and doesn't take in
  // the whole circle.
  EXPECT_NEAR(a.GetRange().xlow, 100, 1e-6);
  EXPECT_NEAR(a.GetRange().xhigh, 110, 1e-6);

  TMBEllipseElement e;
  e.centre = {0, 0};
  e.primary = 4;
  e.secondary = 2;
  // A quarter turn swaps the half axes, so the ellipse reaches 2 in x and 4 in y.
  e.SetRotation(kPi / 2);
  ASSERT_TRUE(e.Refresh());
  EXPECT_NEAR(e.GetRange().xhigh, 2, 1e-12);
  EXPECT_NEAR(e.GetRange().yhigh, 4, 1e-12);
  EXPECT_TRUE(e.IsClosed());
  TMBEllipseElement zero;
  // With both axes left at zero there is nothing to draw, and Refresh says so.
  EXPECT_FALSE(zero.Refresh());
}

TEST(ModelText, OutlineAndJustificationPoints) {
  TMBTextElement t;
  t.text = "ABCD";
  t.width = 2;
  t.height = 3;
  t.origin = {10, 20};
  ASSERT_TRUE(t.Refresh());
  struct Case {
    int just;
    DPoint2d p;
  };
  // Four characters of width 2 make a box of 8 by 3 from the origin (10,20). Values 0, 1 and 2 run
  // down its left side, 7 is the centre, and 12 and 14 are the right corners. 15 gives the origin
  // here.
  for (const Case& c : {Case{0, {10, 23}}, Case{1, {10, 21.5}}, Case{2, {10, 20}}, Case{7, {14, 21.5}},
                        Case{12, {18, 23}}, Case{14, {18, 20}}, Case{15, {10, 20}}}) {
    DPoint2d p = t.snapPoint(c.just);
    EXPECT_NEAR(p.x, c.p.x, 1e-12) << c.just;
    EXPECT_NEAR(p.y, c.p.y, 1e-12) << c.just;
  }
  DPoint2dVector o;
  t.Text_extractShape(o);
  // Four corners and the first one again, so the outline can be used as a closed line.
  ASSERT_EQ(o.size(), 5u);
  EXPECT_EQ(o[2], DPoint2d(18, 23));
  EXPECT_EQ(o[4], o[0]);
  EXPECT_EQ(t.GetRange(), MBRange(10, 20, 18, 23));

  t.just = 12;
  // Moves the origin so that point 7, the centre, falls on (0,0): half of 8 and half of 3 give
  // (-4,-1.5).
  t.snapPoint2Origin({0, 0}, 7);
  EXPECT_NEAR(t.origin.x, -4, 1e-12);
  EXPECT_NEAR(t.origin.y, -1.5, 1e-12);
  EXPECT_EQ(t.just, 12) << "the stored justification stays";

  t.SetAngle(kPi / 2);
  t.origin = {0, 0};
  // The box turns with the text: its lower right corner, 8 along the baseline, is now 8 straight
  // up.
  DPoint2d p = t.snapPoint(14);
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 8, 1e-12);

  std::string up, low;
  t.text = "12/3a";
  t.LiczMian(up, low);
  EXPECT_EQ(up, "12");
  EXPECT_EQ(low, "3a");
  t.text = "ż12";
  // With no slash the whole text is the upper part, and low must be emptied, since it still holds
  // "3a" from the call before.
  t.LiczMian(up, low);
  EXPECT_EQ(up, "ż12");
  EXPECT_EQ(low, "");
  EXPECT_DOUBLE_EQ(t.Length(), 3 * t.width) << "characters, not bytes";
}

TEST(ModelText, TransformTurnsTheTextAndItsLeader) {
  TMBTextElement t;
  t.text = "x";
  t.origin = {1, 0};
  t.Setodnosnik({2, 0});
  t.Transform(TMBTransform::Rotation({0, 0}, kPi));
  EXPECT_NEAR(t.origin.x, -1, 1e-12);
  EXPECT_NEAR(t.Getodnosnik().x, -2, 1e-12);
  EXPECT_NEAR(t.angle, kPi, 1e-12);
  // The cosine is stored beside the angle, so a transform has to bring both up to date.
  EXPECT_NEAR(t.cosA, -1, 1e-12);
}

TEST(ModelCell, DefinitionIsDrawnTransformed) {
  auto def = std::make_shared<TMBCellDef>();
  def->name = "SKARP";
  auto part = std::make_unique<TMBLineElement>(MBK_LINE);
  part->add({0, 0});
  part->add({1, 0});
  def->parts.push_back(std::move(part));
  TMBCellElement lib(MBK_LIBCELL);
  lib.SetDefinition(def);

  TMBCellElement c;
  c.origin = {100, 50};
  c.SetAngle(kPi / 2);
  c.scaleX = c.scaleY = 2;
  // Takes over both the name and the drawing of the library cell. The part from (0,0) to (1,0) is
  // scaled by 2, turned upright and set at the origin, so it runs from (100,50) to (100,52).
  c.Setcelldef(&lib);
  EXPECT_EQ(c.name, "SKARP");
  ASSERT_TRUE(c.Refresh());
  EXPECT_NEAR(c.GetRange().yhigh, 52, 1e-12);
  EXPECT_NEAR(c.GetRange().xlow, 100, 1e-12);

  Recorder rec;
  c.DrawTo(rec, 2);
  ASSERT_EQ(rec.records.size(), 1u);
  EXPECT_EQ(rec.records[0].first, vqad::ViewLayer::Highlight);
  EXPECT_NEAR(rec.records[0].second.points[1].y, 52, 1e-12);

  // The copy shares the immutable definition; moving it moves the drawing.
  std::unique_ptr<TMBElement> copy(c.Clone());
  copy->Move(1, 0);
  // The range is read after a Refresh, which works it out for the new origin; the original cell
  // must still start at 100.
  copy->Refresh();
  EXPECT_NEAR(copy->GetRange().xlow, 101, 1e-12);
  EXPECT_NEAR(c.GetRange().xlow, 100, 1e-12);
}

TEST(ModelPunkt, NumberComesFromAttribute103) {
  TMBPunktElement p;
  // With no attribute set the number is empty text, so callers need no check of their own.
  EXPECT_EQ(p.NumerWyswietlany(), "");
  p.Createmzatryb()->Add(103, "57");
  EXPECT_EQ(p.NumerWyswietlany(), "57");
  EXPECT_EQ(p.NumerWyswietlany({true}), "257");
  EXPECT_EQ(p.Gettype(), MBK_PUNKT);
}

TEST(ModelDraw, ModesPickLayersAndViewsWithoutBufferDrawNothing) {
  // The resolver is a lambda without captures, so the recorder it returns has to be static rather
  // than a local.
  static Recorder rec;
  rec.records.clear();
  vqad::SetViewBufferResolver([](TVFrm*) -> vqad::ViewBuffer* { return &rec; });
  auto l = Line({{0, 0}, {1, 1}});
  l->fpos = 12;
  // The order matches the table of layers below: 0 and 1 go to Main, 2 and -2 to Highlight, and 3,
  // 4 and -1 to Dynamics.
  for (int mode : {0, 1, 2, -2, 3, 4, -1}) l->Draw2Buff(nullptr, mode);
  const vqad::ViewLayer want[] = {vqad::ViewLayer::Main,      vqad::ViewLayer::Main,     vqad::ViewLayer::Highlight,
                                  vqad::ViewLayer::Highlight, vqad::ViewLayer::Dynamics, vqad::ViewLayer::Dynamics,
                                  vqad::ViewLayer::Dynamics};
  ASSERT_EQ(rec.records.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(rec.records[i].first, want[i]) << i;
    EXPECT_EQ(rec.records[i].second.position, 12u);
    EXPECT_EQ(rec.records[i].second.points.size(), 2u);
  }
  l->Draw(nullptr, 0);
  // Draw flushes once after writing, while the seven Draw2Buff calls before it wrote their records
  // without a flush.
  EXPECT_EQ(rec.flushes, 1);
  // With no resolver there is no buffer, so the next call must add nothing: the count stays at 7 +
  // 1 = 8. It also keeps later tests from drawing into this recorder.
  vqad::SetViewBufferResolver(nullptr);
  l->Draw2Buff(nullptr, 0);
  EXPECT_EQ(rec.records.size(), 8u);
}

TEST(ModelDocument, SignatureThroughTheDocumentIndex) {
  TMBLineElement e;
  OperatLink l;
  l.SetYear(2021);
  l.SetNumber(15);
  l.SetMainPart("P.1234");
  // 0 means refused, and a refused letter leaves no id behind. 75 is the code of 'K', which is why
  // both spellings work below.
  EXPECT_EQ(e.SetDokSygn(l, 'X'), 0u) << "only form letter 75";
  const std::uint32_t id = e.SetDokSygn(l, 75);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(e.dokId, id);
  TMBLineElement other;
  // The index finds the equal signature and hands back its id, so elements with the same document
  // share one entry.
  EXPECT_EQ(other.SetDokSygn(l, 'K'), id) << "the same record, the same id";
  OperatLink back;
  ASSERT_TRUE(e.GetDokSygn(&back, 75));
  EXPECT_TRUE(back == l);
  EXPECT_EQ(back.hostValue, id);
  EXPECT_EQ(e.GetDokSygnatura(75), l.ToText());
  // The clone carries just the id, and the text is looked up in the index, which belongs to no
  // drawing.
  std::unique_ptr<TMBElement> c(e.Clone());
  EXPECT_EQ(c->GetDokSygnatura(75), l.ToText()) << "clones without a drawing still resolve";
  TMBLineElement none;
  // An element that was given no signature reports false, and as text gives an empty string.
  EXPECT_FALSE(none.GetDokSygn(&back, 75));
  EXPECT_EQ(none.GetDokSygnatura(75), "");
}

TEST(ModelFactory, EveryKindHasItsClass) {
  for (std::uint8_t k : {1, 2, 3, 4, 6, 11, 12, 14, 15, 16, 17, 35, 50, 51, 53, 54, 55, 56}) {
    std::unique_ptr<TMBElement> e(NewElementOfKind(k));
    ASSERT_TRUE(e) << int(k);
    EXPECT_EQ(e->Gettype(), k);
    std::unique_ptr<TMBElement> c(e->Clone());
    // Compares the real classes behind the base pointers. A class that inherits Clone from its
    // parent would come back as the parent and fail here, even with the right kind byte.
    EXPECT_EQ(typeid(*c), typeid(*e));
  }
  // A kind without a class gives null, so callers have to check before using the result.
  EXPECT_EQ(NewElementOfKind(7), nullptr);
  // Kind 56 comes with its object type already set, without the caller assigning it.
  EXPECT_EQ(std::unique_ptr<TMBElement>(NewElementOfKind(56))->obiekt_typid, 1898);
}
