// Hatching against GEOS: the segments equal GEOSIntersection of all the hatch lines at once with
// the outline, within 1e-9.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "vqad/exports/vqad_hatch.h"

namespace {

// Szrafuj returns the ends of its segments as consecutive pairs, while GEOS cuts one collection of
// long parallel lines with the polygon. Neither result promises a direction or an order for its
// segments, so both are normalised and sorted before they are compared end by end. The outline is
// chosen so that one hatch line can give several segments, through the notch and the hole.
TEST(PeerSzrafuj, SegmentsEqualGeosIntersection) {
  // A concave outline with a hole; a slanted run.
  const DPoint2dVector outline{{0, 0}, {40, 0}, {40, 30}, {25, 30}, {25, 12}, {15, 12}, {15, 30}, {0, 30}, {0, 0},
                               {3, 3}, {3, 8}, {8, 8}, {8, 3}, {3, 3}};
  const DPoint2d A{1, 1}, B{37, 22};
  const double first = 0.3, step = 0.7;
  DPoint2dVector ours;
  ASSERT_TRUE(Szrafuj(outline, A, B, first, step, false, nullptr, ours));
  ASSERT_GT(ours.size(), 20u);

  GEOSContextHandle_t h = GEOS_init_r();
  auto seq = [&](const std::vector<DPoint2d>& pts) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
    for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, pts[i].x, pts[i].y);
    return s;
  };
  GEOSGeometry* hole = GEOSGeom_createLinearRing_r(h, seq({outline.begin() + 9, outline.end()}));
  // The first 9 points are the outer ring, closed on its start, and the other 5 are the hole. The
  // polygon takes over the rings, and they their sequences, so only the polygon is destroyed
  // later.
  GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq({outline.begin(), outline.begin() + 9})), &hole, 1);
  // Every hatch line over a generous length.
  const double len = std::hypot(B.x - A.x, B.y - A.y);
  const DPoint2d u{(B.x - A.x) / len, (B.y - A.y) / len}, n{-u.y, u.x};
  std::vector<GEOSGeometry*> lines;
  // Line k crosses AB at first + k * step from A: 0.3 for k = 0, 1.0 for k = 1. Steps up to 140
  // either way and 500 to each side reach well past the 40 by 30 outline.
  for (int k = -200; k <= 200; ++k) {
    const double t = first + k * step;
    const DPoint2d c{A.x + u.x * t, A.y + u.y * t};
    lines.push_back(GEOSGeom_createLineString_r(h, seq({{c.x + n.x * 500, c.y + n.y * 500}, {c.x - n.x * 500, c.y - n.y * 500}})));
  }
  GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size()));
  GEOSGeometry* x = GEOSIntersection_r(h, poly, all);
  ASSERT_NE(x, nullptr);
  GEOSGeometry* merged = GEOSLineMerge_r(h, x);  // pieces GEOS split at line crossings stay whole

  using Seg = std::pair<DPoint2d, DPoint2d>;
  // Puts the left end first, or the lower one when the segment is vertical.
  auto norm = [](Seg s) {
    if (s.second.x < s.first.x || (s.second.x == s.first.x && s.second.y < s.first.y)) std::swap(s.first, s.second);
    return s;
  };
  auto less = [](const Seg& a, const Seg& b) {
    return std::tie(a.first.x, a.first.y) < std::tie(b.first.x, b.first.y);
  };
  std::vector<Seg> peer, mine;
  for (int i = 0, c = GEOSGetNumGeometries_r(h, merged); i < c; ++i) {
    const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(h, GEOSGetGeometryN_r(h, merged, i));
    unsigned m = 0;
    GEOSCoordSeq_getSize_r(h, s, &m);
    Seg g;
    GEOSCoordSeq_getXY_r(h, s, 0, &g.first.x, &g.first.y);
    GEOSCoordSeq_getXY_r(h, s, m - 1, &g.second.x, &g.second.y);
    peer.push_back(norm(g));
  }
  for (std::size_t i = 0; i < ours.size(); i += 2) mine.push_back(norm({ours[i], ours[i + 1]}));
  std::sort(peer.begin(), peer.end(), less);
  std::sort(mine.begin(), mine.end(), less);
  ASSERT_EQ(mine.size(), peer.size());
  for (std::size_t i = 0; i < mine.size(); ++i) {
    EXPECT_NEAR(mine[i].first.x, peer[i].first.x, 1e-9) << i;
    EXPECT_NEAR(mine[i].first.y, peer[i].first.y, 1e-9) << i;
    EXPECT_NEAR(mine[i].second.x, peer[i].second.x, 1e-9) << i;
    EXPECT_NEAR(mine[i].second.y, peer[i].second.y, 1e-9) << i;
  }
  GEOSGeom_destroy_r(h, merged);
  // Destroying the collection also frees the lines it took over; the context goes last because the
  // other calls need it.
  GEOSGeom_destroy_r(h, x);
  GEOSGeom_destroy_r(h, all);
  GEOSGeom_destroy_r(h, poly);
  GEOS_finish_r(h);
}

}  // namespace
