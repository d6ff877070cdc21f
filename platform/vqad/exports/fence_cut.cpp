// The cut of a drawing's elements by a polygon, on GEOS.
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "vqad/exports/geos_helper.h"
#include "vqad/exports/vqad_fence.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"

namespace {

using vqad::Geos;

// Position relative to the fence; Crossing means a measurable part lies on both sides, not a mere
// touch.
enum class Rel { Outside, Inside, Crossing };
// How an element is tested: by its origin point alone, as a line, as a filled area, or segment by
// segment.
enum class Shape { Origin, Line, Area, Segments };

struct Piece {
  DPoint2dVector pts;
  std::vector<std::uint16_t> codes;  // segment-coded pieces: one per point pair
};

// The two lists are filled only for Crossing; for the other results the element is kept or removed
// whole.
struct Cut {
  Rel rel = Rel::Outside;
  std::vector<Piece> inside, outside;
};

bool IsLineLike(std::uint8_t kind) {
  switch (kind) {
    case MBK_LINE:
    case MBK_LINESTRING:
    case MBK_SHAPE:
    case MBK_CMPLX_CHAIN:
    case MBK_CMPLX_SHAPE:
    case MBK_LINEJEZ:
    case MBK_TWOPOINT:
    case MBK_CURVE:
    case MBK_ARC:
    case MBK_ELLIPSE:
      return true;
    default:
      return false;
  }
}

Shape ShapeOf(const TMBElement& el) {
  if (!IsLineLike(el.Gettype())) return Shape::Origin;
  // Checked before IsClosed, since a segment-coded line has one code per segment that must survive
  // the cut.
  if (const auto* line = dynamic_cast<const TMBLineElement*>(&el); line && line->IsSegmentCoded()) return Shape::Segments;
  return el.IsClosed() ? Shape::Area : Shape::Line;
}

class FenceCutter {
 public:
  // A fence GEOS cannot make an area from leaves prepared_ null; the caller must test Valid()
  // before Classify, which uses prepared_ unchecked.
  explicit FenceCutter(const DPoint2dVector& fence) {
    fence_ = geos_.Area(fence);
    if (fence_) {
      prepared_ = GEOSPrepare_r(geos_.h(), fence_.get());
      range_ = MBRange::Of(fence.data(), fence.size());
    }
  }
  ~FenceCutter() {
    if (prepared_) GEOSPreparedGeom_destroy_r(geos_.h(), prepared_);
  }
  FenceCutter(const FenceCutter&) = delete;
  FenceCutter& operator=(const FenceCutter&) = delete;

  bool Valid() const { return fence_ && prepared_; }
  const MBRange& Range() const { return range_; }

  // Where the element lies; the pieces of a crossing element on either side.
  Cut Classify(const TMBElement& el) const {
    Cut c;
    const Shape shape = ShapeOf(el);
    if (shape == Shape::Origin) {
      auto p = geos_.Point(el.Origin());
      c.rel = p && GEOSPreparedCovers_r(geos_.h(), prepared_, p.get()) == 1 ? Rel::Inside : Rel::Outside;
      return c;
    }
    // Cheap rejection: elements whose range misses the fence's stay Outside without being stroked.
    if (!el.GetRange().intersects(range_)) return c;
    DPoint2dVector pts;
    // An element that yields no points falls back to its origin, as the Origin shape does.
    if (el.Stroke2Points(pts, 0.01) != 0 || pts.empty()) {
      auto p = geos_.Point(el.Origin());
      c.rel = p && GEOSPreparedCovers_r(geos_.h(), prepared_, p.get()) == 1 ? Rel::Inside : Rel::Outside;
      return c;
    }
    if (shape == Shape::Segments) return Segments(static_cast<const TMBLineElement&>(el), pts);
    const bool area = shape == Shape::Area;
    Geos::G g = area ? geos_.Area(pts) : geos_.Line(pts);
    if (!g && area) {
      g = geos_.Line(pts);  // a closed element without area counts as its line work
      return Whole(std::move(g), false, pts);
    }
    return Whole(std::move(g), area, pts);
  }

 private:
  // Classifies one geometry, cheapest test first: covered by the fence, then not touching it, and
  // only then the overlay that yields the pieces. The intersection and difference are measured by
  // area or length, so a sliver on one side does not make an element Crossing.
  Cut Whole(Geos::G g, bool area, const DPoint2dVector& pts) const {
    Cut c;
    if (!g) {
      // A degenerate line (one point): by that point.
      auto p = geos_.Point(pts.front());
      c.rel = p && GEOSPreparedCovers_r(geos_.h(), prepared_, p.get()) == 1 ? Rel::Inside : Rel::Outside;
      return c;
    }
    const GEOSContextHandle_t h = geos_.h();
    if (GEOSPreparedCovers_r(h, prepared_, g.get()) == 1) {
      c.rel = Rel::Inside;
      return c;
    }
    if (GEOSPreparedIntersects_r(h, prepared_, g.get()) != 1) return c;
    const double total = geos_.Measure(g.get(), area);
    const double eps = 1e-9 * std::max(1.0, total);
    Geos::G in = geos_.own(GEOSIntersection_r(h, g.get(), fence_.get()));
    // Touching the fence from outside is outside.
    if (!in || geos_.Measure(in.get(), area) <= eps) return c;
    Geos::G out = geos_.own(GEOSDifference_r(h, g.get(), fence_.get()));
    if (!out || geos_.Measure(out.get(), area) <= eps) {
      c.rel = Rel::Inside;
      return c;
    }
    c.rel = Rel::Crossing;
    for (auto& p : area ? geos_.Rings(in.get()) : geos_.Lines(in.get())) c.inside.push_back({std::move(p), {}});
    for (auto& p : area ? geos_.Rings(out.get()) : geos_.Lines(out.get())) c.outside.push_back({std::move(p), {}});
    return c;
  }

  // Segment-coded lines: each segment cut alone; the pieces of one side make one element.
  Cut Segments(const TMBLineElement& line, const DPoint2dVector&) const {
    Cut c;
    Piece in, out;
    bool anyIn = false, anyOut = false;
    for (int s = 0; s < line.segmentCount(); ++s) {
      DPoint2d a, b;
      if (!line.segment(s, a, b)) continue;
      const std::uint16_t code = line.segwar(s);
      // Stores both ends of each pair, so a path of 3 points becomes 4 points and 2 codes;
      // MakePiece reads them back two at a time.
      auto add = [code](Piece& to, const DPoint2dVector& pts) {
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
          to.pts.push_back(pts[i]);
          to.pts.push_back(pts[i + 1]);
          to.codes.push_back(code);
        }
      };
      const DPoint2dVector seg{a, b};
      Cut sc = Whole(geos_.Line(seg), false, seg);
      switch (sc.rel) {
        case Rel::Inside:
          anyIn = true;
          add(in, seg);
          break;
        case Rel::Outside:
          anyOut = true;
          add(out, seg);
          break;
        case Rel::Crossing:
          anyIn = anyOut = true;
          for (const auto& p : sc.inside) add(in, p.pts);
          for (const auto& p : sc.outside) add(out, p.pts);
          break;
      }
    }
    // One segment inside and another outside make the line Crossing even when no single segment is
    // cut.
    if (anyIn && anyOut) {
      c.rel = Rel::Crossing;
      if (!in.pts.empty()) c.inside.push_back(std::move(in));
      if (!out.pts.empty()) c.outside.push_back(std::move(out));
    } else {
      c.rel = anyIn ? Rel::Inside : Rel::Outside;
    }
    return c;
  }

  // Declared first so that it is destroyed last: fence_ and prepared_ are released through its
  // context.
  Geos geos_;
  Geos::G fence_{nullptr, Geos::Del{nullptr}};
  const GEOSPreparedGeometry* prepared_ = nullptr;
  MBRange range_;
};

enum class Action { Keep, Delete, CutKeepOutside, CutKeepInside, Split };

// Turns a mode and a position into an action. A crossing element is the case that sets the
// variants apart: fcInside cuts it and keeps the outside, fcInsideContained leaves it,
// fcInsideCrossing deletes it. The fcOutside modes mirror this.
Action ActionFor(int mode, Rel rel) {
  switch (mode) {
    case fcInside:
      return rel == Rel::Inside ? Action::Delete : rel == Rel::Crossing ? Action::CutKeepOutside : Action::Keep;
    case fcInsideContained:
      return rel == Rel::Inside ? Action::Delete : Action::Keep;
    case fcInsideCrossing:
      return rel == Rel::Outside ? Action::Keep : Action::Delete;
    case fcOutside:
      return rel == Rel::Outside ? Action::Delete : rel == Rel::Crossing ? Action::CutKeepInside : Action::Keep;
    case fcOutsideContained:
      return rel == Rel::Outside ? Action::Delete : Action::Keep;
    case fcOutsideCrossing:
      return rel == Rel::Inside ? Action::Keep : Action::Delete;
    case fcSplit:
      return rel == Rel::Crossing ? Action::Split : Action::Keep;
    case fcCrossingOnly:
      return rel == Rel::Crossing ? Action::CutKeepOutside : Action::Keep;
    default:
      return Action::Keep;
  }
}

// Kind of a piece of an element.
std::uint8_t PieceKind(const TMBElement& src, Shape shape, const Piece& p) {
  const std::uint8_t k = src.Gettype();
  if (shape == Shape::Segments) return k;
  // Rings cut from a closed line, line string or chain stay line work; other closed kinds become
  // shapes.
  if (shape == Shape::Area) {
    return (k == MBK_LINE || k == MBK_LINESTRING || k == MBK_CMPLX_CHAIN) ? MBK_LINESTRING : MBK_SHAPE;
  }
  // A two-point kind survives only if the piece has two points; an arc or a longer piece becomes a
  // line string.
  if ((k == MBK_LINE || k == MBK_TWOPOINT) && p.pts.size() == 2) return k;
  return MBK_LINESTRING;
}

// A new element for a piece: the source's header, attributes and data, the piece's points.
std::unique_ptr<TMBElement> MakePiece(const TMBElement& src, Shape shape, const Piece& p) {
  const std::uint8_t kind = PieceKind(src, shape, p);
  std::unique_ptr<TMBLineElement> line;
  const auto* srcLine = dynamic_cast<const TMBLineElement*>(&src);
  // A clone keeps the source's own class; a curve, or a source that is not a TMBLineElement, is
  // rebuilt as a plain line element with the attributes taken over by AssignMBEl.
  if (srcLine && src.Gettype() != MBK_CURVE) {
    line.reset(static_cast<TMBLineElement*>(src.Clone()));
  } else {
    line = std::make_unique<TMBLineElement>(kind);
    line->AssignMBEl(src);
  }
  line->clear();
  if (shape == Shape::Segments) {
    for (std::size_t i = 0; i + 1 < p.pts.size(); i += 2) line->addSegment(&p.pts[i], p.codes[i / 2]);
  } else {
    line->Assignp(p.pts);
  }
  line->Settype(kind);
  // Detaches the piece from the source's place and drawing; Refresh comes last, once points and
  // kind are final.
  line->fpos = 0;
  line->SetFile(nullptr);
  line->Refresh();
  return line;
}

}  // namespace

// Returns the number of affected elements, or -1 when the mode, drawing or fence is unusable.
int ObcinajPoligonem(const DPoint2dVector& fence, int mode, TVQScanner* scanner, int, std::vector<filefposTYP>* out) {
  if (mode < fcInside || mode > fcCrossingOnly) return -1;
  TMBFile* f = scanner ? scanner->File() : VQadGlobal().GetF();
  if (!f) return -1;
  FenceCutter cutter(fence);
  if (!cutter.Valid()) return -1;

  // Candidates: what the scanner found in the drawing, else the live elements (for the modes that
  // act inside only, those whose range meets the fence's).
  std::vector<filefposTYP> candidates;
  if (scanner) {
    const int n = scanner->Run();
    for (int i = 0; i < n; ++i)
      if (scanner->GetFile(i) == f) candidates.push_back(scanner->GetPosition(i));
    std::sort(candidates.begin(), candidates.end());
    // unique removes only neighbours, hence the sort; a position listed twice could otherwise be
    // cut twice.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  } else if (mode == fcOutside || mode == fcOutsideContained || mode == fcOutsideCrossing) {
    // These modes remove elements that lie away from the fence, which a range query would miss.
    for (filefposTYP pos = 1; pos < f->ElementCount(); ++pos) candidates.push_back(pos);
  } else {
    f->QueryRange(cutter.Range(), candidates);
    std::sort(candidates.begin(), candidates.end());
  }

  int changed = 0;
  // The candidate list is complete before the first change, so pieces added below are not visited
  // again.
  for (const filefposTYP pos : candidates) {
    const TMBElement* el = f->getElement(pos);
    if (!el || el->IsDeleted() || el->IsComplexComponent()) continue;
    const Cut cut = cutter.Classify(*el);
    const Action action = ActionFor(mode, cut.rel);
    if (action == Action::Keep) continue;
    // With out given nothing is changed: the affected positions are collected and counted.
    if (out) {
      out->push_back(pos);
      ++changed;
      continue;
    }
    std::vector<const Piece*> keep;
    if (action == Action::CutKeepOutside || action == Action::Split)
      for (const auto& p : cut.outside) keep.push_back(&p);
    if (action == Action::CutKeepInside || action == Action::Split)
      for (const auto& p : cut.inside) keep.push_back(&p);

    // An empty list means Delete, or a cut that left nothing to keep.
    if (keep.empty()) {
      if (f->delElement(pos) != 0) ++changed;
      continue;
    }
    const Shape shape = ShapeOf(*el);
    if (keep.size() == 1) {
      // Only the points change: the element keeps its identity.
      std::unique_ptr<TMBElement> piece = MakePiece(*el, shape, *keep.front());
      // With false a successful update takes over the piece, hence the release; on failure it is
      // still owned here and freed.
      if (f->updateElement(pos, piece.get(), false) != 0) {
        piece.release();
        ++changed;
      } else {
        VQadGlobal().LogFileError("ObcinajPoligonem: " + f->LastError());
      }
      continue;
    }
    // New elements for the pieces first; the element goes only when all of them are stored.
    std::vector<filefposTYP> added;
    bool ok = true;
    for (const Piece* p : keep) {
      std::unique_ptr<TMBElement> piece = MakePiece(*el, shape, *p);
      // Several new elements cannot share the source's identity, so each piece drops it.
      piece->ClearIdentity();
      const filefposTYP at = f->addElement(piece.get(), nullptr, false);
      if (!at) {
        ok = false;
        break;
      }
      piece.release();
      added.push_back(at);
    }
    // If a piece or the deletion fails, control falls through to the rollback below, which removes
    // the pieces already added.
    if (ok && f->delElement(pos) != 0) {
      ++changed;
      continue;
    }
    VQadGlobal().LogFileError("ObcinajPoligonem: " + f->LastError());
    for (const filefposTYP at : added) f->delElement(at);
  }
  return changed;
}
