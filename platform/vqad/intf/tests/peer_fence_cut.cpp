// The fence cut in every mode, with GEOS as the oracle: what remains inside and outside the fence
// (line lengths, areas, placed elements by origin) after the cut equals what the mode asks of the
// original drawing; a listing run names exactly what the cut changes and changes nothing.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "vqad/exports/vqad_fence.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The oracle's own GEOS helpers.
class Oracle {
 public:
  // Every GEOS call goes through this one context, so any geometry made with it must be destroyed
  // before the Oracle itself. The fixture does that in TearDown, which runs before its members are
  // destructed.
  Oracle() : h_(GEOS_init_r()) {}
  ~Oracle() { GEOS_finish_r(h_); }

  // Builds a line, or a polygon without holes when area is set. For a polygon the points must come
  // unclosed and not empty, because the ring is closed here by repeating the first one: four
  // corners become five coordinates. The sequence passes into the geometry, and the caller must
  // destroy the result.
  GEOSGeometry* Geometry(const DPoint2dVector& pts, bool area) const {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(pts.size() + (area ? 1 : 0)), 2);
    for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h_, s, i, pts[i].x, pts[i].y);
    if (area) {
      GEOSCoordSeq_setXY_r(h_, s, static_cast<unsigned>(pts.size()), pts[0].x, pts[0].y);
      return GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, s), nullptr, 0);
    }
    return GEOSGeom_createLineString_r(h_, s);
  }

  // Measure of the element's part inside and outside the fence.
  std::pair<double, double> Split(const DPoint2dVector& raw, bool area, const GEOSGeometry* fence) const {
    // Repeated neighbouring points are dropped, and for an area the closing point too, since
    // Geometry adds its own. The shape from (5,5) to (15,15) arrives as five points, goes on as
    // four, and splits into 25 inside and 75 outside.
    DPoint2dVector pts;
    for (const auto& p : raw)
      if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
    if (area && pts.front() == pts.back()) pts.pop_back();
    GEOSGeometry* g = Geometry(pts, area);
    // The fence polygon includes its boundary. A line lying on the side x = 10 from y = 2 to y = 8
    // gives 6 inside and 0 outside, while a line that touches that side from outside meets it in a
    // point of length 0.
    GEOSGeometry* in = GEOSIntersection_r(h_, g, fence);
    GEOSGeometry* out = GEOSDifference_r(h_, g, fence);
    const std::pair<double, double> r{Measure(in, area), Measure(out, area)};
    GEOSGeom_destroy_r(h_, g);
    GEOSGeom_destroy_r(h_, in);
    GEOSGeom_destroy_r(h_, out);
    return r;
  }

  bool Covers(const GEOSGeometry* fence, const DPoint2d& p) const {
    GEOSGeometry* g = GEOSGeom_createPointFromXY_r(h_, p.x, p.y);
    // Covers accepts a point on the boundary, which Contains would not. GEOS reports an exception
    // with a value other than 1, so a failed test reads as not covered.
    const bool r = GEOSCovers_r(h_, fence, g) == 1;
    GEOSGeom_destroy_r(h_, g);
    return r;
  }

  GEOSContextHandle_t h() const { return h_; }

 private:
  // The kind must be told, because the length of a polygon is its perimeter and not what an area
  // split needs.
  double Measure(const GEOSGeometry* g, bool area) const {
    double m = 0;
    if (area)
      GEOSArea_r(h_, g, &m);
    else
      GEOSLength_r(h_, g, &m);
    return m;
  }
  GEOSContextHandle_t h_;
};

// Totals of a drawing relative to the fence, and per element.
struct Tally {
  // Lengths and areas have separate totals because they cannot be added to each other; placed
  // elements are counted, not measured.
  double lineIn = 0, lineOut = 0, areaIn = 0, areaOut = 0;
  int placedIn = 0, placedOut = 0;
};

struct Parts {
  // For a placed element exactly one of in and out is 1 and the other 0. For the others they are
  // lengths, or areas when area is set.
  double in = 0, out = 0;
  bool area = false, placed = false;
  // The tolerance of 1e-9 absorbs rounding left by GEOS. An element with 10 inside and 10 outside
  // is neither Inside nor Outside but Crossing; one with 0 inside and 5 outside is Outside, even
  // if it touches the fence.
  bool Inside() const { return !placed ? out <= 1e-9 : in > 0; }
  bool Outside() const { return !placed ? in <= 1e-9 : in == 0; }
  bool Crossing() const { return !placed && in > 1e-9 && out > 1e-9; }
};

// These kinds go to one side whole, by their origin, however far their outline reaches.
bool Placed(const TMBElement& el) {
  switch (el.Gettype()) {
    case MBK_TEXT:
    case MBK_PUNKT:
    case MBK_SYMBOL:
    case MBK_CELL:
      return true;
    default:
      return false;
  }
}

Parts PartsOf(const Oracle& o, const TMBElement& el, const GEOSGeometry* fence) {
  Parts p;
  p.placed = Placed(el);
  if (p.placed) {
    (o.Covers(fence, el.Origin()) ? p.in : p.out) = 1;
    return p;
  }
  DPoint2dVector pts;
  // Segments are split one at a time so that the gaps between them add nothing. The segment from
  // (-2,1) to (2,1) adds 2 to each side.
  if (const auto* line = dynamic_cast<const TMBLineElement*>(&el); line && line->IsSegmentCoded()) {
    for (int s = 0; s < line->segmentCount(); ++s) {
      DPoint2d a, b;
      line->segment(s, a, b);
      auto [in, out] = o.Split({a, b}, false, fence);
      p.in += in;
      p.out += out;
    }
    return p;
  }
  el.Stroke2Points(pts, 0.01);
  // IsClosed decides between area and length, so the choice follows the element and not its kind.
  p.area = el.IsClosed();
  std::tie(p.in, p.out) = o.Split(pts, p.area, fence);
  return p;
}

Tally TallyOf(const Oracle& o, const TMBFile& f, const GEOSGeometry* fence) {
  Tally t;
  // Positions start at 1 and end below ElementCount. Deleted elements are passed over, so after a
  // cut the tally holds just what is left alive.
  for (filefposTYP pos = 1; pos < f.ElementCount(); ++pos) {
    const TMBElement* el = f.getElement(pos);
    if (!el || el->IsDeleted()) continue;
    const Parts p = PartsOf(o, *el, fence);
    if (p.placed) {
      t.placedIn += static_cast<int>(p.in);
      t.placedOut += static_cast<int>(p.out);
    } else if (p.area) {
      t.areaIn += p.in;
      t.areaOut += p.out;
    } else {
      t.lineIn += p.in;
      t.lineOut += p.out;
    }
  }
  return t;
}

// The new element is not deleted here; it goes on to the add step in Fill. Refresh comes after the
// points are set, an order kept for every element of the drawing.
TMBLineElement* Line(std::uint8_t kind, DPoint2dVector pts) {
  auto* l = new TMBLineElement(kind);
  l->Assignp(pts);
  l->Refresh();
  return l;
}

// The drawing every mode cuts: elements inside, outside, crossing and touching the fence.
void Fill(TMBFile& f) {
  // ASSERT_NE returns from this lambda and not from Fill, so after a failed add the remaining
  // elements are still tried. The type number is taken before the add, from the count at that
  // moment.
  auto add = [&](TMBElement* el) {
    el->Setobiekt_typid(100 + static_cast<std::uint32_t>(f.ElementCount()), 0, 0);
    ASSERT_NE(f.addElement(el, nullptr, false), 0u);
  };
  add(Line(MBK_LINESTRING, {{2, 2}, {4, 4}}));                     // inside
  add(Line(MBK_LINESTRING, {{20, 20}, {30, 20}}));                 // outside
  add(Line(MBK_LINESTRING, {{-5, 5}, {15, 5}}));                   // crossing twice over
  // Inside lie 5 + 2 + 2 + 2 = 11 units and outside 5 + 2 + 3 + 2 + 5 = 17, which makes the whole
  // length of 28.
  add(Line(MBK_LINESTRING, {{-5, 8}, {5, 8}, {5, 12}, {8, 12}, {8, 8}, {15, 8}}));  // in and out twice
  add(Line(MBK_TWOPOINT, {{10, 5}, {15, 5}}));                     // touches from outside
  add(Line(MBK_LINE, {{10, 2}, {10, 8}}));                          // on the boundary: inside
  add(Line(MBK_SHAPE, {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}}));  // area crossing
  add(Line(MBK_SHAPE, {{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}));      // area inside
  add(Line(MBK_LINESTRING, {{-3, -3}, {-1, -3}, {-1, -1}, {-3, -1}, {-3, -3}}));  // closed line outside
  auto* text = new TMBTextElement;
  text->origin = {9, 9};
  text->text = "dluga etykieta poza plotem";
  text->Refresh();
  add(text);  // origin inside, outline crossing: inside
  auto* text2 = new TMBTextElement;
  text2->origin = {12, 1};
  text2->text = "A";
  text2->Refresh();
  add(text2);  // outside
  auto* pt = new TMBPunktElement;
  pt->origin = {7, 2};
  pt->Refresh();
  add(pt);
  auto* coded = new TMBLineJezElement;
  const DPoint2d s1[2] = {{-2, 1}, {2, 1}}, s2[2] = {{3, 3}, {4, 4}}, s3[2] = {{20, 0}, {21, 0}};
  coded->addSegment(s1, 7);
  coded->addSegment(s2, 9);
  coded->addSegment(s3, 5);
  coded->Refresh();
  add(coded);  // segment-coded, crossing
  auto* arc = new TMBArcElement;
  // The centre lies on the side x = 10, so the half circle of radius 2 has about 3.14 of its
  // length on each side.
  arc->centre = {10, 5};
  arc->primary = arc->secondary = 2;
  arc->start = 0;
  arc->sweep = kPi;
  arc->Refresh();
  add(arc);  // crossing
  auto* ellipse = new TMBEllipseElement;
  ellipse->centre = {0, 5};
  ellipse->primary = 2;
  ellipse->secondary = 1;
  ellipse->Refresh();
  add(ellipse);  // area crossing
}

// Four corners without a closing point, the form in which the cut gets them too.
const DPoint2dVector kFence{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

class FenceCutPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(oracle.h(), 5, 2);
    // The index wraps with i % 4, so the fifth coordinate is the first corner again and closes the
    // ring as GEOS requires.
    for (unsigned i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(oracle.h(), s, i, kFence[i % 4].x, kFence[i % 4].y);
    fence = GEOSGeom_createPolygon_r(oracle.h(), GEOSGeom_createLinearRing_r(oracle.h(), s), nullptr, 0);
  }
  void TearDown() override {
    GEOSGeom_destroy_r(oracle.h(), fence);
    // The drawings are locals of the test body and are gone by now, so the global must stop
    // pointing at one.
    VQadGlobal().SetF(nullptr);
  }
  Oracle oracle;
  GEOSGeometry* fence = nullptr;
};

TEST_F(FenceCutPeer, EveryModeLeavesWhatGeosSays) {
  TMBFile original;
  Fill(original);
  // Per-element parts of the original drawing.
  std::map<filefposTYP, Parts> parts;
  // The elements are dereferenced without a check, which holds because the drawing is freshly
  // filled and nothing in it has been deleted.
  for (filefposTYP pos = 1; pos < original.ElementCount(); ++pos)
    parts[pos] = PartsOf(oracle, *original.getElement(pos), fence);
  // The fixture has something of every kind of relation.
  int crossing = 0;
  for (const auto& [pos, p] : parts) crossing += p.Crossing();
  // Exactly six qualify: two line strings, the large shape, the segment-coded line, the arc and
  // the ellipse. Taking one out of Fill fails here.
  ASSERT_GE(crossing, 6);

  // What each mode keeps of an element: (inside part, outside part).
  using Keep = std::function<std::pair<bool, bool>(const Parts&)>;
  // Each function says whether the inside and the outside part stay. For the line with 10 on each
  // side, fcInside leaves the outer 10, fcInsideContained leaves both, and fcInsideCrossing leaves
  // nothing. fcCrossingOnly leaves its outer 10 too, but keeps elements wholly on either side
  // untouched.
  const std::map<int, Keep> modes = {
      {fcInside, [](const Parts& p) { return std::pair{false, !p.Inside()}; }},
      {fcInsideContained, [](const Parts& p) { return p.Inside() ? std::pair{false, false} : std::pair{true, true}; }},
      {fcInsideCrossing, [](const Parts& p) { return std::pair{false, p.Outside()}; }},
      {fcOutside, [](const Parts& p) { return std::pair{!p.Outside(), false}; }},
      {fcOutsideContained, [](const Parts& p) { return p.Outside() ? std::pair{false, false} : std::pair{true, true}; }},
      {fcOutsideCrossing, [](const Parts& p) { return std::pair{p.Inside(), false}; }},
      {fcSplit, [](const Parts&) { return std::pair{true, true}; }},
      {fcCrossingOnly, [](const Parts& p) { return std::pair{p.Inside(), !p.Inside()}; }},
  };
  for (const auto& [mode, keep] : modes) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    Tally expected;
    std::set<filefposTYP> expectChanged;
    for (const auto& [pos, p] : parts) {
      const auto [in, out] = keep(p);
      // Losing a part of measure 0 is no change. In fcInside the line touching from outside has in
      // = 0 and keeps its outer 5, so it is not expected in the list.
      const bool whole = (in || p.in == 0) && (out || p.out == 0);
      if (!whole) expectChanged.insert(pos);
      const double mi = in ? p.in : 0, mo = out ? p.out : 0;
      if (p.placed) {
        expected.placedIn += static_cast<int>(mi);
        expected.placedOut += static_cast<int>(mo);
      } else if (p.area) {
        expected.areaIn += mi;
        expected.areaOut += mo;
      } else {
        expected.lineIn += mi;
        expected.lineOut += mo;
      }
    }
    // Split changes every crossing element into pieces.
    if (mode == fcSplit)
      for (const auto& [pos, p] : parts)
        if (p.Crossing()) expectChanged.insert(pos);

    // The listing run changes nothing and names what the cut changes.
    TMBFile listed;
    Fill(listed);
    // Undo is cleared after filling, so that the later check for an open step sees just what the
    // listing run did.
    listed.ClearUndo();
    VQadGlobal().SetF(&listed);
    std::vector<filefposTYP> out;
    const int listedCount = ObcinajPoligonem(kFence, mode, nullptr, 0, &out);
    EXPECT_EQ(listedCount, static_cast<int>(out.size()));
    EXPECT_EQ(std::set<filefposTYP>(out.begin(), out.end()), expectChanged);
    // Order is checked apart, because the set in the comparison above sorts by itself.
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
    EXPECT_FALSE(listed.HasOpenUndo());
    EXPECT_EQ(listed.ElementCount(), original.ElementCount());
    EXPECT_EQ(listed.LiveCount(), original.LiveCount());

    TMBFile cut;
    Fill(cut);
    cut.ClearUndo();
    VQadGlobal().SetF(&cut);
    EXPECT_EQ(ObcinajPoligonem(kFence, mode, nullptr, 0, nullptr), static_cast<int>(expectChanged.size()));
    const Tally got = TallyOf(oracle, cut, fence);
    // The pieces are measured afresh, so lengths and areas match within a tolerance, while placed
    // elements are compared by exact count.
    EXPECT_NEAR(got.lineIn, expected.lineIn, 1e-6);
    EXPECT_NEAR(got.lineOut, expected.lineOut, 1e-6);
    EXPECT_NEAR(got.areaIn, expected.areaIn, 1e-6);
    EXPECT_NEAR(got.areaOut, expected.areaOut, 1e-6);
    EXPECT_EQ(got.placedIn, expected.placedIn);
    EXPECT_EQ(got.placedOut, expected.placedOut);
    // After splitting no element crosses the fence any more.
    if (mode == fcSplit) {
      for (filefposTYP pos = 1; pos < cut.ElementCount(); ++pos) {
        const TMBElement* el = cut.getElement(pos);
        if (el && !el->IsDeleted()) {
          EXPECT_FALSE(PartsOf(oracle, *el, fence).Crossing()) << pos;
        }
      }
    }
    // One undo takes the whole cut back.
    cut.MarkUndo("Wycinanie płotem");
    ASSERT_TRUE(cut.Undo());
    const Tally back = TallyOf(oracle, cut, fence);
    const Tally before = TallyOf(oracle, original, fence);
    // Inside and outside are added up here, so this compares total length and area. Placed
    // elements are in neither sum; the live count covers them.
    EXPECT_NEAR(back.lineIn + back.lineOut, before.lineIn + before.lineOut, 1e-6);
    EXPECT_NEAR(back.areaIn + back.areaOut, before.areaIn + before.areaOut, 1e-6);
    EXPECT_EQ(cut.LiveCount(), original.LiveCount());
  }
}

}  // namespace
