// Hatching: lines perpendicular to a run, clipped to an outline by GEOS.
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "vqad/exports/geos_helper.h"
#include "vqad/exports/line_work.h"
#include "vqad/exports/vqad_hatch.h"
#include "vqad/model/mb_element.h"
#include "numerix/numerix.h"

namespace {

// Largest allowed difference between the first and last line number; Szrafuj gives up beyond it
// before it builds a line.
constexpr double kMaxLines = 1e7;

using vqad::Geos;

// The outline with its holes cut out; null when it has no area.
Geos::G HatchArea(const Geos& geos, const std::vector<DPoint2dVector>& rings) {
  // The first ring is the shell and each later one is subtracted, so the caller must pass at least
  // one ring. A later ring without area comes back null and is skipped, while a failed difference
  // leaves area null and ends the loop.
  Geos::G area = geos.Area(rings.front());
  for (std::size_t i = 1; area && i < rings.size(); ++i)
    if (Geos::G hole = geos.Area(rings[i])) area = geos.own(GEOSDifference_r(geos.h(), area.get(), hole.get()));
  // Measure gives 0 when GEOS fails, so a failed measurement also ends as null here.
  return area && geos.Measure(area.get(), true) > 0 ? std::move(area) : geos.own(nullptr);
}

// The straight pieces of a clipped hatch line as point pairs.
std::vector<std::pair<DPoint2d, DPoint2d>> Pieces(const Geos& geos, const GEOSGeometry* g) {
  std::vector<std::pair<DPoint2d, DPoint2d>> out;
  std::vector<GEOSGeometry*> lines;
  geos.Collect(g, GEOS_LINESTRING, lines);
  // Collect hands over clones, so each one is destroyed here. Where a line merely touches the
  // outline the result is a point, which Collect leaves out. The cut line is straight, so its
  // first and last points describe the whole piece.
  for (GEOSGeometry* l : lines) {
    const DPoint2dVector c = geos.Coords(l);
    if (c.size() >= 2) out.emplace_back(c.front(), c.back());
    GEOSGeom_destroy_r(geos.h(), l);
  }
  return out;
}

}  // namespace

bool Szrafuj(const DPoint2dVector& outline, const DPoint2d& A, const DPoint2d& B, double first, double step,
             bool runOnly, const void*, DPoint2dVector& pairs) {
  // Written as !(step > 0) so that NaN is refused too. A and B must differ because their distance
  // is a divisor below.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(first) || dpmRowneExEPSILGet(A, B)) return false;
  std::vector<DPoint2dVector> rings;
  if (dpmPodzielPoligon(outline, rings) == 0) return false;
  for (const auto& r : rings)
    if (r.size() < 4 || !(r.front() == r.back())) return false;  // an open ring
  Geos geos;
  Geos::G area = HatchArea(geos, rings);
  if (!area) return false;

  // u along the run, n its left normal; positions along u are measured from A.
  const double len = std::hypot(B.x - A.x, B.y - A.y);
  // For A (0,0) and B (10,0), u is (1,0) and n is (0,1).
  const DPoint2d u{(B.x - A.x) / len, (B.y - A.y) / len};
  const DPoint2d n{-u.y, u.x};
  double lo = 1e300, hi = -1e300, reach = 0;
  for (const auto& r : rings)
    for (const auto& p : r) {
      const double t = (p.x - A.x) * u.x + (p.y - A.y) * u.y;
      lo = std::min(lo, t);
      hi = std::max(hi, t);
      reach = std::max(reach, std::abs((p.x - A.x) * n.x + (p.y - A.y) * n.y));
    }
  // An outline wholly past B gives lo > hi, hence k0 > k1: the loop doesn't run and the result is
  // true with no pairs.
  if (runOnly) {
    lo = std::max(lo, 0.0);
    hi = std::min(hi, len);
  }
  // The tolerance keeps a line that falls on the rim from being lost to rounding. With lo 0, hi
  // 10, first 0.5 and step 1, k runs from 0 to 9, giving positions 0.5 to 9.5.
  const double eps = 1e-9 * std::max(1.0, len);
  const double k0 = std::ceil((lo - first - eps) / step);
  const double k1 = std::floor((hi - first + eps) / step);
  if (k1 - k0 > kMaxLines) return false;
  reach += 1.0;

  std::vector<std::pair<DPoint2d, DPoint2d>> found;
  // The prepared form refers to area, so it is destroyed while area still lives. It makes the test
  // cheap that spares the full intersection for lines that miss.
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos.h(), area.get());
  for (double k = k0; k <= k1; ++k) {
    const double t = first + k * step;
    const DPoint2d base{A.x + u.x * t, A.y + u.y * t};
    // From the left side across to the right, so pieces come out in that order.
    Geos::G line = geos.Line({base + n * reach, base - n * reach});
    if (!line || GEOSPreparedIntersects_r(geos.h(), prepared, line.get()) != 1) continue;
    Geos::G x = geos.own(GEOSIntersection_r(geos.h(), area.get(), line.get()));
    if (!x) continue;
    std::vector<std::pair<DPoint2d, DPoint2d>> pieces = Pieces(geos, x.get());
    // Grows from left to right across the run. A shell from -5 to 5 with a hole from -1 to 1 gives
    // the pieces -5 to -1 and 1 to 5, in that order.
    auto along = [&](const DPoint2d& p) { return -((p.x - base.x) * n.x + (p.y - base.y) * n.y); };
    for (auto& pc : pieces)
      if (along(pc.second) < along(pc.first)) std::swap(pc.first, pc.second);
    std::sort(pieces.begin(), pieces.end(), [&](const auto& a, const auto& b) { return along(a.first) < along(b.first); });
    found.insert(found.end(), pieces.begin(), pieces.end());
  }
  GEOSPreparedGeom_destroy_r(geos.h(), prepared);
  // Reached only on success, so a false return leaves the caller's pairs as they were.
  pairs.clear();
  pairs.reserve(found.size() * 2);
  for (const auto& pc : found) {
    pairs.push_back(pc.first);
    pairs.push_back(pc.second);
  }
  return true;
}

bool Szrafuj(const TMBElement* outline, const DPoint2d& A, const DPoint2d& B, double first, double step,
             bool runOnly, const void* dashes, DPoint2dVector& pairs) {
  // The element must be closed and give exactly one polyline; a segment-coded line with several
  // segments is refused.
  std::vector<DPoint2dVector> parts;
  if (!outline || !outline->IsClosed() || !vqad::LineWork(*outline, parts) || parts.size() != 1) return false;
  return Szrafuj(parts.front(), A, B, first, step, runOnly, dashes, pairs);
}
