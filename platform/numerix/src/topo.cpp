/*
 * Builds areas from line work, attaches labels to them and settles them against the areas of a
 * second object. ZlozObszary fills obszary_, PrzypiszOpisy counts the labels falling in each area,
 * and RozliczPoligony reads those counts, so they are called in that order. Area ids are positions
 * in obszary_ plus one. Point and box searches go through index_, which is derived from obszary_
 * and must be dropped whenever the areas change; its GEOS forms are made at the first settlement.
 */
#include "numerix/topo.h"

#include <algorithm>
#include <limits>

#include "geos_util.h"
#include "numerix/numerix.h"
#include "orientation.h"
#include "packed_rtree.h"
#include "planar_faces.h"

using namespace numerix_geos;

// Flattens all rings into one array, each closed by repeating its first point where needed, and
// returns the number of points.
int TVQPolygon::calosc(DPoint2dVector& out) const {
  out.clear();
  for (const auto& r : rings) {
    if (r.empty()) continue;
    out.add(r);
    if (!(r.front() == r.back())) out.add(r.front());
  }
  return out.count();
}

double TVQPolygon::Area() const {
  if (rings.empty()) return 0;
  double a = dpmArea(rings[0], 0);
  for (std::size_t i = 1; i < rings.size(); ++i) a -= dpmArea(rings[i], 0);
  return a;
}

namespace {

using Ring = std::vector<DPoint2d>;

// Which side of the line a->b the point lies: >0 left, <0 right, 0 on it.
double Side(const DPoint2d& a, const DPoint2d& b, const DPoint2d& p) {
  // Twice the signed area of the triangle a, b, p: for a = (0,0), b = (10,0), p = (3,2) it is 10 *
  // 2 - 0 = 20, so p is on the left.
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The area's outline as an open counter-clockwise ring when the area has no holes and the outline
// never turns right; else empty.
Ring ConvexOutline(const TVQPolygon& polygon) {
  if (polygon.rings.size() != 1) return {};
  const DPoint2dVector& r = polygon.rings.front();
  Ring out(r.begin(), r.end());
  while (out.size() > 1 && out.back() == out.front()) out.pop_back();
  const std::size_t n = out.size();
  if (n < 3 || !(dpmArea(r, 1) > 0)) return {};
  // Only a strict right turn rejects the ring; collinear vertices give 0 and may stay.
  for (std::size_t i = 0; i < n; ++i)
    if (Side(out[i], out[(i + 1) % n], out[(i + 2) % n]) < 0) return {};
  return out;
}

// The common part of two convex counter-clockwise rings (subject clipped by each edge of clip),
// counter-clockwise and open; fewer than three points when they do not overlap.
Ring ClipConvex(Ring subject, const Ring& clip) {
  Ring in;
  // Each pass keeps what lies left of one clip edge, and its output is the next pass's input. This
  // works because clip runs counter-clockwise, with its inside on the left.
  for (std::size_t i = 0; i < clip.size() && subject.size() >= 3; ++i) {
    const DPoint2d& a = clip[i];
    const DPoint2d& b = clip[(i + 1) % clip.size()];
    in.swap(subject);
    subject.clear();
    for (std::size_t j = 0; j < in.size(); ++j) {
      const DPoint2d& p = in[(j + in.size() - 1) % in.size()];
      const DPoint2d& q = in[j];
      const double sp = Side(a, b, p), sq = Side(a, b, q);
      // Only a strict change of side makes a new point; an end exactly on the line is kept by the
      // sq >= 0 test instead, so it is not added twice.
      if ((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) {
        // Share of the way from p to q where the line is met: sp = -2 and sq = 6 give -2 / -8 =
        // 0.25.
        const double t = sp / (sp - sq);
        subject.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
      }
      if (sq >= 0) subject.push_back(q);
    }
    // Repeated points would let a mere touch at a corner reach the three points that the caller
    // takes for an overlap.
    subject.erase(std::unique(subject.begin(), subject.end()), subject.end());
    while (subject.size() > 1 && subject.back() == subject.front()) subject.pop_back();
  }
  return subject;
}

}  // namespace

// Areas by their outline's box; their GEOS forms for the settlement, made when first asked for.
struct TVQTopoSkladacz::Index {
  explicit Index(const std::vector<TVQTopoObszar>& obszary) : boxes(Boxes(obszary)), tree(boxes) {}

  static std::vector<numerix_planar::Box> Boxes(const std::vector<TVQTopoObszar>& obszary) {
    // An area without an outline keeps an inverted box, so item numbers still equal area
    // positions. No point query can hit it: x would have to be at least 1 and at most 0.
    std::vector<numerix_planar::Box> out(obszary.size(), numerix_planar::Box{1, 1, 0, 0});
    for (std::size_t i = 0; i < obszary.size(); ++i)
      if (const auto& r = obszary[i].polygon.rings; !r.empty() && !r[0].empty())
        out[i] = numerix_planar::Box::Of(r[0].data(), r[0].size());
    return out;
  }

  // Areas whose box meets b, in ascending order.
  std::vector<std::size_t> Query(const numerix_planar::Box& b) const {
    std::vector<std::size_t> hits;
    tree.Query(b, [&](std::uint32_t i) { hits.push_back(i); });
    // The tree reports hits in no fixed order; sorting makes ties and the order of results
    // repeatable.
    std::sort(hits.begin(), hits.end());
    return hits;
  }

  void MakeGeos(const std::vector<TVQTopoObszar>& obszary);

  // Must stay declared before tree, because members are initialised in declaration order and tree
  // is built from boxes.
  std::vector<numerix_planar::Box> boxes;
  numerix_planar::PackedRTree tree;
  bool geos = false;
  std::vector<Geom> geoms;   // one per area, same order
  std::vector<Ring> convex;  // the outline of a convex area without holes, else empty
};

void TVQTopoSkladacz::Index::MakeGeos(const std::vector<TVQTopoObszar>& obszary) {
  if (geos) return;
  geos = true;
  for (const TVQTopoObszar& o : obszary) {
    const std::vector<DPoint2dVector>& rings = o.polygon.rings;
    Geom outer = polygonFromRing(rings.empty() ? nullptr : rings[0].data(), rings.empty() ? 0 : rings[0].size());
    Geom g;
    if (outer && rings.size() > 1) {
      // Holes are cut out of the outline.
      std::vector<DPoint2dVector> holes(rings.begin() + 1, rings.end());
      Geom h = areaFromRings(holes);
      // When the holes yield no geometry, the outline is used whole.
      g = h ? Geom(GEOSDifference_r(ctx(), outer.get(), h.get())) : std::move(outer);
    } else {
      g = std::move(outer);
    }
    // Pushed even when null, so that geoms[i] and convex[i] always belong to area i.
    geoms.push_back(std::move(g));
    convex.push_back(ConvexOutline(o.polygon));
  }
}

namespace {

// Whether p lies inside the area (not on its boundary).
bool Holds(const TVQPolygon& polygon, const DPoint2d& p) {
  using numerix_planar::Location;
  const auto& rings = polygon.rings;
  if (rings.empty() || numerix_planar::LocateInRing(p, rings[0].data(), rings[0].size()) != Location::kInside) return false;
  // A point on a hole's edge is refused as well, so a point on the line between two areas belongs
  // to neither.
  for (std::size_t i = 1; i < rings.size(); ++i)
    if (numerix_planar::LocateInRing(p, rings[i].data(), rings[i].size()) != Location::kOutside) return false;
  return true;
}

}  // namespace

TVQTopoSkladacz::TVQTopoSkladacz() = default;
// Defined here, where Index is a complete type, as deleting it through index_ requires.
TVQTopoSkladacz::~TVQTopoSkladacz() = default;

// Drops the data and the index derived from it; the settings przecinanie and minPole keep their
// values.
void TVQTopoSkladacz::clearTopoSkladacz() {
  linie_.clear();
  opisy_.clear();
  obszary_.clear();
  komunikaty_.clear();
  index_.reset();
}

// Areas already built are left as they are; a new line counts from the next ZlozObszary.
void TVQTopoSkladacz::DodajLinie(const TVQTopoLinia& l) { linie_.push_back(l); }
void TVQTopoSkladacz::DodajOpis(const TVQTopoOpis& o) { opisy_.push_back(o); }

namespace {

// The line work noded where lines cross (a union nodes it).
Geom NodedLines(const std::vector<TVQTopoLinia>& linie) {
  std::vector<GEOSGeometry*> lines;
  for (const auto& l : linie) {
    Geom g = lineString(l.points.data(), l.points.size());
    // Released because the collection made below takes ownership of its members.
    if (g) lines.push_back(g.release());
  }
  if (lines.empty()) return nullptr;
  Geom coll(GEOSGeom_createCollection_r(ctx(), GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size())));
  if (!coll) {
    for (auto* g : lines) GEOSGeom_destroy_r(ctx(), g);
    return nullptr;
  }
  return Geom(GEOSUnaryUnion_r(ctx(), coll.get()));
}

// The line work as its distinct segments, so that lines meet only at common vertices.
Geom SegmentLines(const std::vector<TVQTopoLinia>& linie) {
  using Seg = std::pair<DPoint2d, DPoint2d>;
  auto less = [](const DPoint2d& a, const DPoint2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
  std::vector<Seg> segs;
  for (const auto& l : linie)
    for (std::size_t i = 1; i < l.points.size(); ++i) {
      DPoint2d a = l.points[i - 1], b = l.points[i];
      if (a == b) continue;
      // With the smaller end first, A-B and B-A become the same pair and unique removes one of
      // them.
      if (less(b, a)) std::swap(a, b);
      segs.emplace_back(a, b);
    }
  auto segLess = [&](const Seg& s, const Seg& t) {
    return less(s.first, t.first) || (s.first == t.first && less(s.second, t.second));
  };
  std::sort(segs.begin(), segs.end(), segLess);
  segs.erase(std::unique(segs.begin(), segs.end()), segs.end());
  std::vector<GEOSGeometry*> lines;
  lines.reserve(segs.size());
  for (const auto& s : segs) {
    const DPoint2d p[2] = {s.first, s.second};
    if (Geom g = lineString(p, 2)) lines.push_back(g.release());
  }
  if (lines.empty()) return nullptr;
  Geom coll(GEOSGeom_createCollection_r(ctx(), GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size())));
  if (!coll)
    for (auto* g : lines) GEOSGeom_destroy_r(ctx(), g);
  return coll;
}

}  // namespace

// Returns the number of areas, 0 when no line has two points, or -1 with a message in komunikaty_
// when GEOS fails. The planar walk is tried first; GEOS takes over when it declines the line work.
int TVQTopoSkladacz::ZlozObszary() {
  obszary_.clear();
  index_.reset();
  clearError();
  const bool any = std::any_of(linie_.begin(), linie_.end(), [](const TVQTopoLinia& l) { return l.points.size() >= 2; });
  if (!any) {
    BuildIndex();
    return 0;
  }
  std::vector<numerix_planar::Face> planar;
  if (numerix_planar::FacesOfNodedLines(linie_, przecinanie, planar)) {
    obszary_.reserve(planar.size());
    for (numerix_planar::Face& f : planar) {
      TVQTopoObszar o;
      o.id = static_cast<int>(obszary_.size()) + 1;
      o.polygon.rings = std::move(f.rings);
      o.area = f.area;
      obszary_.push_back(std::move(o));
    }
    BuildIndex();
    return static_cast<int>(obszary_.size());
  }
  // Lines crossing between their vertices: GEOS nodes and polygonizes them.
  Geom noded = przecinanie ? NodedLines(linie_) : SegmentLines(linie_);
  if (!noded) {
    komunikaty_.push_back("GEOS: " + lastError());
    return -1;
  }
  const GEOSGeometry* in[] = {noded.get()};
  Geom faces(GEOSPolygonize_r(ctx(), in, 1));
  if (!faces) {
    komunikaty_.push_back("GEOS: " + lastError());
    return -1;
  }
  const int n = GEOSGetNumGeometries_r(ctx(), faces.get());
  for (int i = 0; i < n; ++i) {
    const GEOSGeometry* f = GEOSGetGeometryN_r(ctx(), faces.get(), i);
    const double a = area(f);
    // Written this way round so that a NaN area is dropped too. Ids come from obszary_.size(), not
    // from i, so they stay without gaps when a face is skipped.
    if (!(a > 0)) continue;
    TVQTopoObszar o;
    o.id = static_cast<int>(obszary_.size()) + 1;
    o.polygon.rings = polygonRings(f);
    o.area = a;
    obszary_.push_back(std::move(o));
  }
  BuildIndex();
  return static_cast<int>(obszary_.size());
}

// Const although it replaces index_, so that the const searches can build it on first use.
void TVQTopoSkladacz::BuildIndex() const { index_ = std::make_unique<Index>(obszary_); }

const TVQTopoObszar* TVQTopoSkladacz::DajObszar(int id) const {
  if (id < 1 || static_cast<std::size_t>(id) > obszary_.size()) return nullptr;
  return &obszary_[static_cast<std::size_t>(id) - 1];
}

// Returns 0 on success and 1 when the id is unknown or the area has no rings.
int TVQTopoSkladacz::DajPktObszaruId(int id, DPoint2dVector& points) const {
  points.clear();
  const TVQTopoObszar* o = DajObszar(id);
  if (!o || o->polygon.rings.empty()) return 1;
  o->polygon.calosc(points);
  return 0;
}

int TVQTopoSkladacz::ZnajdzObszar(const DPoint2d& p) const {
  if (!index_) BuildIndex();
  int best = 0;
  double bestArea = std::numeric_limits<double>::max();
  for (std::size_t i : index_->Query({p.x, p.y, p.x, p.y})) {
    // The smallest area holding the point wins. On equal areas the strict comparison keeps the
    // lowest id, as the hits come in ascending order.
    if (Holds(obszary_[i].polygon, p) && obszary_[i].area < bestArea) {
      bestArea = obszary_[i].area;
      best = obszary_[i].id;
    }
  }
  return best;
}

int TVQTopoSkladacz::PrzypiszOpisy() {
  // Counts start afresh, so the call can be repeated; komunikaty_ is not cleared and keeps
  // growing.
  for (auto& o : obszary_) {
    o.labels = 0;
    o.flags = 0;
    o.opis = {};
  }
  for (const auto& op : opisy_) {
    const int id = ZnajdzObszar(op.point);
    if (id == 0) {
      komunikaty_.push_back("Opis poza obszarami: " + op.text);
      continue;
    }
    TVQTopoObszar& o = obszary_[static_cast<std::size_t>(id) - 1];
    // The first label is the one kept; later ones only raise the count, which makes the area an
    // error below.
    if (o.labels++ == 0) o.opis = op;
  }
  int errors = 0;
  for (auto& o : obszary_) {
    if (o.labels == 1) {
      o.flags = TVQTopoObszar::kLabelled;
      continue;
    }
    o.flags = TVQTopoObszar::kLabelError;
    ++errors;
    komunikaty_.push_back(o.labels == 0 ? "Obszar bez opisu: " + std::to_string(o.id)
                                        : "Kilka opisów w obszarze: " + std::to_string(o.id));
  }
  // Counts areas with no label or several. Labels outside all areas are reported as messages but
  // not included.
  return errors;
}

int TVQTopoSkladacz::RozliczPoligony(std::vector<TVQTopoRozliczenie>& wyniki, const TVQTopoSkladacz& kontury,
                                     bool przytnij) const {
  // Gives one result per area, in the order of obszary_, and returns how many have blad set.
  // Labels are only read here, so PrzypiszOpisy must have run on both objects.
  wyniki.clear();
  if (!index_) BuildIndex();
  if (!kontury.index_) kontury.BuildIndex();
  index_->MakeGeos(obszary_);
  kontury.index_->MakeGeos(kontury.obszary_);
  int errors = 0;
  for (std::size_t i = 0; i < obszary_.size(); ++i) {
    const TVQTopoObszar& o = obszary_[i];
    TVQTopoRozliczenie w;
    w.obszarId = o.id;
    o.polygon.calosc(w.polygon);
    w.hasOpis = o.labels > 0;
    if (w.hasOpis) w.opis = o.opis;
    if (o.labels != 1) {
      w.blad = true;
      w.bladTekst = o.labels == 0 ? "Obszar bez opisu" : "Kilka opisów w obszarze";
    }
    const GEOSGeometry* g = index_->geoms[i].get();
    // An area with a label error is still listed, but with no contours.
    if (!w.blad && g) {
      for (std::size_t k : kontury.index_->Query(index_->boxes[i])) {
        const GEOSGeometry* c = kontury.index_->geoms[k].get();
        if (!c) continue;
        const Ring& convexArea = index_->convex[i];
        const Ring& convexContour = kontury.index_->convex[k];
        std::vector<DPoint2dVector> rings;
        if (!convexArea.empty() && !convexContour.empty()) {
          // Two convex outlines: their common part is convex too, clipped without the overlay.
          Ring x = ClipConvex(convexContour, convexArea);
          if (x.size() < 3) continue;
          x.push_back(x.front());
          DPoint2dVector r(std::move(x));
          // Common parts smaller than minPole are ignored, here and in the GEOS branch, so slivers
          // along shared edges add no contour.
          if (dpmArea(r, 0) < minPole) continue;
          rings.push_back(std::move(r));
        } else {
          Geom x(GEOSIntersection_r(ctx(), g, c));
          if (!x || area(x.get()) < minPole) continue;
          if (przytnij) rings = polygonRings(x.get());
        }
        const TVQTopoObszar& ko = kontury.obszary_[k];
        TVQTopoKontur kw;
        kw.obszarId = ko.id;
        // For an area 0..10 square and a contour spanning x 5..15 over the same y, the common part
        // is 50. With przytnij the result holds only x 5..10, otherwise the entire contour.
        if (przytnij) {
          for (const auto& r : rings) kw.polygon.add(r);
        } else {
          ko.polygon.calosc(kw.polygon);
        }
        kw.hasOpis = ko.labels > 0;
        if (kw.hasOpis) kw.opis = ko.opis;
        w.kontury.push_back(std::move(kw));
        if (ko.labels != 1) {
          w.blad = true;
          w.bladTekst = ko.labels == 0 ? "Kontur bez opisu" : "Kilka opisów w konturze";
          // The faulty contour is already in the list, but those after it are not examined, so the
          // list of an area in error may be incomplete.
          break;
        }
      }
    }
    if (w.blad) ++errors;
    wyniki.push_back(std::move(w));
  }
  return errors;
}
