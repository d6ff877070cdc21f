/*
 * Picks elements out of a drawing, and out of its reference drawings if asked, and keeps them as
 * an ordered list of hits. Settings gathered in the filter first become a kind table with which
 * the spatial index drops entries early; Accepts then tests what the index cannot answer on the
 * fetched element. A run replaces the previous hits, and the getters read them by index until the
 * next run or Reset. The point search shares the filter and candidate steps, but measures each
 * element's distance to the point and sorts by it. Settings outlive a run, so a caller who wants a
 * fresh scan must reset first.
 */
#include "vqad/scan/scanner.h"

#include <algorithm>
#include <cmath>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/views/display.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/vqatryb.h"

// ---------------------------------------------------------------------------------------------
// Filter

void TVQScanFilter::Reset() {
  types_.set();
  // Entry 255 is not a kind here but the switch that lets components of complex elements through,
  // so after a reset all kinds are taken and components are not.
  types_.reset(255);
  modes_.fill(0);
  objTypes_.set();
  // With flag 1 at zero the object type set is ignored, and with flag 3 at zero deleted elements
  // are refused.
  options_.fill(0);
  // Every database kind on; entry 255 (the switch of this filter) off.
  dbKinds_.set();
  dbKinds_.reset(255);
  source_ = {1, 1, 1, 1, 1};
  rangeOn_ = false;
  range_ = MBRange();
  view_ = nullptr;
  file_ = nullptr;
  switch_ = 0;
  oneMore_ = 0;
}

void TVQScanFilter::SetType(int kind, bool on) {
  if (kind >= 0 && kind < 256) types_.set(static_cast<std::size_t>(kind), on);
}

// Stops short of 255 so that the component switch keeps its setting.
void TVQScanFilter::SetAllTypes(bool on) {
  for (int k = 0; k < 255; ++k) types_.set(static_cast<std::size_t>(k), on);
}

void TVQScanFilter::SetTypes(std::initializer_list<int> kinds, bool on) {
  for (int k : kinds) SetType(k, on);
}

// Modes matter only for kinds whose type bit is off: they let such a kind back in. The order is
// fixed, since ModeAdds and KindTable read the entries by number.
void TVQScanFilter::SetModes(int lines, int curves, int lineStrings, int chains, int closed) {
  modes_ = {static_cast<std::uint8_t>(lines != 0), static_cast<std::uint8_t>(curves != 0),
            static_cast<std::uint8_t>(lineStrings != 0), static_cast<std::uint8_t>(chains != 0),
            static_cast<std::uint8_t>(closed != 0)};
}

// Any change to the object types also turns their test on. After a reset the set is full, so
// switching one type off excludes just that type; to take a single type, clear the set first.
void TVQScanFilter::SetObjectType(std::uint16_t type, bool on) {
  objTypes_.set(type, on);
  options_[1] = 1;
}

void TVQScanFilter::SetAllObjectTypes(bool on) {
  if (on)
    objTypes_.set();
  else
    objTypes_.reset();
  options_[1] = 1;
}

// The list ends at its first zero. A null or empty list leaves the set empty with the test on, so
// Accepts refuses every element.
void TVQScanFilter::SetObjectTypeList(const std::uint16_t* list) {
  objTypes_.reset();
  for (const std::uint16_t* t = list; t && *t; ++t) objTypes_.set(*t);
  options_[1] = 1;
}

// Zeros are skipped here and do not end the list: {3, 0, 7} takes 3 and 7, where the pointer form
// would stop after 3.
void TVQScanFilter::SetObjectTypeList(std::initializer_list<std::uint16_t> types) {
  objTypes_.reset();
  for (std::uint16_t t : types)
    if (t) objTypes_.set(t);
  options_[1] = 1;
}

// Flag 0 and numbers past the array are ignored. Flag 1 is the object type test that the object
// type setters turn on.
void TVQScanFilter::SetOptionFlag(int which, bool on) {
  if (which >= 1 && which < static_cast<int>(options_.size())) options_[static_cast<std::size_t>(which)] = on ? 1 : 0;
}

bool TVQScanFilter::GetOptionFlag(int which) const {
  return which >= 1 && which < static_cast<int>(options_.size()) && options_[static_cast<std::size_t>(which)] != 0;
}

// Kind 255 is the switch of the database kind test; while it is off the other entries have no
// effect.
void TVQScanFilter::SetDbKind(int kind, bool on) {
  if (kind >= 0 && kind < 256) dbKinds_.set(static_cast<std::size_t>(kind), on);
}

// Entry 255 changes with the rest, unlike in SetAllTypes. A caller that clears everything and then
// picks a few kinds must also turn 255 on for Accepts to test them.
void TVQScanFilter::SetAllDbKinds(bool on) {
  if (on)
    dbKinds_.set();
  else
    dbKinds_.reset();
}

void TVQScanFilter::SetSourceSwitches(int s0, int s1, int s2, int s3, int s4) {
  source_ = {static_cast<std::uint8_t>(s0), static_cast<std::uint8_t>(s1), static_cast<std::uint8_t>(s2),
             static_cast<std::uint8_t>(s3), static_cast<std::uint8_t>(s4)};
}

// The box is stored even when on is false; the scans look at it only while rangeOn_ is set.
void TVQScanFilter::SetRange(const MBRange& r, bool on) {
  range_ = r;
  range_.normalize();
  rangeOn_ = on;
}

// Without a bound file the global one is looked up at each call, so the filter follows a change of
// the current drawing.
TMBFile* TVQScanFilter::File() const { return file_ ? file_ : VQadGlobal().GetF(); }

namespace {

// Consulted when the type bit of the kind is off. With only the last mode set, a closed line
// string passes and an open one does not; curves answer to their own mode alone.
bool ModeAdds(const std::array<std::uint8_t, 5>& modes, const TMBElement& el) {
  switch (el.Gettype()) {
    case MBK_LINE:
      return modes[0] || (modes[4] && el.IsClosed());
    case MBK_CURVE:
      return modes[1] != 0;
    case MBK_LINESTRING:
      return modes[2] || (modes[4] && el.IsClosed());
    case MBK_CMPLX_CHAIN:
      return modes[3] || (modes[4] && el.IsClosed());
    case MBK_SHAPE:
    case MBK_CMPLX_SHAPE:
      return modes[4] != 0;
    default:
      return false;
  }
}

}  // namespace

// Tests the element's own properties only; range and view are left to the run. Each setting can
// only refuse, and the modes are the one way round a cleared type bit.
bool TVQScanFilter::Accepts(const TMBElement& el) const {
  if (el.IsComplexComponent() && !types_[255]) return false;
  if (el.IsDeleted() && !options_[3]) return false;
  if (!types_[el.Gettype()] && !ModeAdds(modes_, el)) return false;
  if (options_[1] && !objTypes_.test(el.Getobiekt_typid())) return false;
  if (dbKinds_[255] && !dbKinds_.test(el.obiekt_id.kind)) return false;
  if (!source_[1] && el.Getmbgrupa() != 0) return false;
  return true;
}

// Answers the type and component tests ahead of time for the index: the low six bits of an entry
// are the kind, bit 64 marks a component, so entry 70 is kind 6 inside a complex element. Returns
// false when some entry is only a maybe and the element must still go through Accepts. The result
// is cached although the method is const.
bool TVQScanFilter::KindTable(std::array<std::uint8_t, 128>& keep) const {
  KindTableCache& c = kindCache_;
  // The two shifts clear the bits from 64 up; to_ullong would throw if one of them, such as the
  // component switch, were still set.
  const std::uint64_t kinds = ((types_ << 192) >> 192).to_ullong();
  if (c.valid && c.kinds == kinds && c.components == types_[255] && c.modes == modes_) {
    keep = c.keep;
    return c.exact;
  }
  bool exact = true;
  for (std::size_t t = 0; t < keep.size(); ++t) {
    const std::size_t kind = t & 63;
    std::uint8_t k = 0;
    // A component is dropped before its kind is looked at, in the same order as in Accepts.
    if ((t & 64) && !types_[255]) {
      k = 0;
    } else if (types_[kind]) {
      k = 1;
    } else {
      switch (kind) {
        case MBK_CURVE:
          k = modes_[1];
          break;
        case MBK_SHAPE:
        case MBK_CMPLX_SHAPE:
          k = modes_[4];
          break;
        case MBK_LINE:
        case MBK_LINESTRING:
        case MBK_CMPLX_CHAIN: {
          // An index entry does not tell whether a line is closed. If only the closed mode asks
          // for the kind, the entry lets all of them through and exact turns false, so that
          // IsClosed is checked later.
          const std::uint8_t own = modes_[kind == MBK_LINE ? 0 : kind == MBK_LINESTRING ? 2 : 3];
          k = own || modes_[4];
          if (!own && modes_[4]) exact = false;  // only when closed
          break;
        }
        default:
          break;
      }
    }
    keep[t] = k;
  }
  // Whatever the table depends on must be part of this key, or a changed setting would get the old
  // table back.
  c = {true, kinds, types_[255], modes_, keep, exact};
  return exact;
}

// ---------------------------------------------------------------------------------------------
// Runs

namespace {

struct Source {
  TMBFile* file;
  int slot;  // 0 the drawing itself, else its reference slot
};

// The drawing comes first, so its hits precede those of its references. Slots whose reference
// gives no file are skipped, and a null drawing gives no sources.
std::vector<Source> SourcesOf(TMBFile* f, bool refs) {
  std::vector<Source> out;
  if (!f) return out;
  out.push_back({f, 0});
  if (refs)
    for (int slot : f->ReferenceSlots())
      if (TMBFile* r = f->GetReference(slot)) out.push_back({r, slot});
  return out;
}

// Shared edges count as within; an empty box on either side never does.
bool Within(const MBRange& inner, const MBRange& outer) {
  return !inner.isEmpty() && !outer.isEmpty() && inner.xlow >= outer.xlow && inner.xhigh <= outer.xhigh &&
         inner.ylow >= outer.ylow && inner.yhigh <= outer.yhigh;
}

// Room for every candidate at once: a run that keeps most of them grows no buffer on the way
// (still geometrically from one source of the run to the next).
void RoomFor(std::vector<TVQScanHit>& found, std::size_t candidates) {
  // With 1000 hits filling a capacity of 1000 and 10 candidates, 2000 are reserved rather than
  // 1010, so many small sources do not each force a copy.
  if (const std::size_t need = found.size() + candidates; need > found.capacity())
    found.reserve(std::max(need, 2 * found.capacity()));
}

// Packs the slot above the position bits. Slot 0 leaves the position as it is, and GetElement
// masks the slot off again.
filefposTYP Addressed(filefposTYP pos, int slot) {
  return slot ? (static_cast<filefposTYP>(slot) << TMBFile::kRefShift) | (pos & TMBFile::kPosMask) : pos;
}

// Positions of a drawing to test, ascending: by the spatial index when a box is given (deleted
// elements come from the deleted list), else every position. With reach, elements whose description
// placements may meet the box come too. Index entries of kinds keep drops do not come.
void Candidates(const TMBFile& f, const MBRange* box, bool withDeleted, std::vector<filefposTYP>& out,
                bool reach, const vqad::ElementIndex::TagFilter& keep) {
  out.clear();
  if (!box) {
    // Positions start at 1, as 0 means no element. Neither empty positions nor unwanted kinds are
    // filtered out here, so the caller has to fetch and test.
    for (filefposTYP p = 1; p < f.ElementCount(); ++p) out.push_back(p);
    return;
  }
  if (reach) f.QueryReach(*box, out, &keep);
  else f.QueryRange(*box, out, &keep);
  if (!withDeleted) return;
  std::vector<filefposTYP> del;
  for (filefposTYP p : f.DeletedPositions()) {
    const TMBElement* el = f.getElement(p);
    // Deleted elements are held against the box one by one and skip the kind table, so Accepts
    // must still see them.
    if (el && box->intersects(el->GetRange())) del.push_back(p);
  }
  if (del.empty()) return;
  std::vector<filefposTYP> merged;
  merged.reserve(out.size() + del.size());
  // Both lists must be ascending for the merge, and duplicates then lie side by side: {2, 5, 9}
  // and {5, 7} become {2, 5, 7, 9}.
  std::merge(out.begin(), out.end(), del.begin(), del.end(), std::back_inserter(merged));
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  out.swap(merged);
}

}  // namespace

void TVQScanner::Reset() {
  TVQScanFilter::Reset();
  found_.clear();
  display_.reset();
}

// Chooses one box for the index, the range if set and otherwise the view's, then walks the sources
// and returns the number of hits. With false, both range and view are ignored and every position
// is tested.
int TVQScanner::RunLimited(bool useRangeAndView) {
  found_.clear();
  TVFrm* view = useRangeAndView ? view_ : nullptr;
  const bool byRange = useRangeAndView && rangeOn_;
  const vqad::DisplayFilter* display = view ? &DisplayOf(view) : nullptr;
  // The index answers by one box exactly; the other limit is tested per element. An element
  // meeting a range that lies within the view's meets the view's too.
  const MBRange* box = byRange ? &range_ : (view ? &view->GetWidoczny() : nullptr);
  const bool inView = view && (!byRange || Within(range_, display->Range()));
  vqad::ElementIndex::TagFilter keep;
  const bool exactKinds = KindTable(keep);
  // A bound view rules deleted elements out, whatever their option says.
  const bool withDeleted = IncludesDeleted() && !view;
  // What the index gives is live and of a kind the settings take: the element itself is fetched
  // only for the tests the index cannot answer.
  const bool fetch = !box || withDeleted || view || !exactKinds || NeedsElement();
  // A member buffer, so that repeated small runs reuse its memory.
  std::vector<filefposTYP>& positions = candidates_;
  const auto runOver = [&](const Source& s) {
    Candidates(*s.file, box, withDeleted, positions, false, keep);
    if (!fetch) {
      const std::size_t at = found_.size();
      found_.resize(at + positions.size());
      // Taken after the resize, which may move the buffer.
      TVQScanHit* out = found_.data() + at;
      for (filefposTYP pos : positions) *out++ = {Addressed(pos, s.slot), s.file};
      return;
    }
    RoomFor(found_, positions.size());
    for (filefposTYP pos : positions) {
      const TMBElement* el = s.file->getElement(pos);
      if (!el || !Accepts(*el)) continue;
      // The cheaper test is enough when the index box already guarantees that the element meets
      // the view's range.
      if (view && !(inView ? display->ShownIgnoringRange(*el) : display->Shown(*el))) continue;
      found_.push_back({Addressed(pos, s.slot), s.file});
    }
  };
  // The drawing alone asks the heap for no list of sources.
  if (IncludesReferences()) {
    for (const Source& s : SourcesOf(File(), true)) runOver(s);
  } else if (TMBFile* f = File()) {
    runOver({f, 0});
  }
  // The room of a large run is not kept.
  if (positions.capacity() > kKeptCandidates) std::vector<filefposTYP>().swap(positions);
  return static_cast<int>(found_.size());
}

// Keeps one display filter between runs and rebuilds it when it no longer fits the view. The
// reference holds until the next rebuild or Reset.
const vqad::DisplayFilter& TVQScanner::DisplayOf(TVFrm* view) {
  if (!display_ || !display_->Current(view)) display_ = std::make_shared<vqad::DisplayFilter>(view);
  else display_->Refresh();
  return *display_;
}

int TVQScanner::Run(bool arg) {
  runArg_ = arg;
  return RunLimited(true);
}

int TVQScanner::RunAll() { return RunLimited(false); }

// The list stays in the filter afterwards, so a later plain Run is still limited to it.
int TVQScanner::RunForObjectType(const std::uint16_t* list, bool arg) {
  SetObjectTypeList(list);
  return Run(arg);
}

// The second entry is the terminator the list form needs; type 0 therefore makes an empty list.
int TVQScanner::RunForObjectType(std::uint16_t type, bool arg) {
  const std::uint16_t list[2] = {type, 0};
  return RunForObjectType(list, arg);
}

int TVQScanner::RunForObjectType(std::initializer_list<std::uint16_t> types, bool arg) {
  SetObjectTypeList(types);
  return Run(arg);
}

// The result still carries the reference slot in its high bits; 0 stands for a bad index.
filefposTYP TVQScanner::GetPosition(int index) const {
  return index >= 0 && index < GetFoundCount() ? found_[static_cast<std::size_t>(index)].position : 0;
}

// Looks the element up in the hit's own file at each call, so hits must not be used after that
// drawing is gone.
TMBElement* TVQScanner::GetElement(int index) const {
  if (index < 0 || index >= GetFoundCount()) return nullptr;
  const TVQScanHit& h = found_[static_cast<std::size_t>(index)];
  return h.file ? h.file->getElement(h.position & TMBFile::kPosMask) : nullptr;
}

TMBFile* TVQScanner::GetFile(int index) const {
  return index >= 0 && index < GetFoundCount() ? found_[static_cast<std::size_t>(index)].file : nullptr;
}

std::vector<filefposTYP> TVQScanner::GetPositions() const {
  std::vector<filefposTYP> out;
  out.reserve(found_.size());
  for (const auto& h : found_) out.push_back(h.position);
  return out;
}

std::vector<TMBElement*> TVQScanner::GetElements() const {
  std::vector<TMBElement*> out;
  GetElements(out);
  return out;
}

// Entries match the hits one for one, so a null is kept in its place rather than skipped.
void TVQScanner::GetElements(std::vector<TMBElement*>& out) const {
  out.clear();
  out.reserve(found_.size());
  for (int i = 0; i < GetFoundCount(); ++i) out.push_back(GetElement(i));
}

// One scanner shared by all callers: settings and hits left by one are seen by the next, and a
// nested use overwrites the outer hits.
TVQStaticScanner& TVQStaticScanner::Instance() {
  static TVQStaticScanner scanner;
  return scanner;
}

TVQVirtScanner::TVQVirtScanner(bool reset, bool bindActiveView) {
  // Must come before the binding, because a reset clears the view.
  if (reset) Reset();
  if (bindActiveView) SetView(VQadGlobal().GetFACTIVEVIEW());
}

void TVQLokalnyScanner::Reset() {
  TVQScanner::Reset();
  option_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Distances

namespace {

// Projects the point on the segment and clamps to its ends. For (0,0)-(10,0) and point (13,4), t
// is 1.3, clamped to 1, so the foot is (10,0) and the distance 5. A segment of no length uses its
// first point.
double SegmentDistance(const DPoint2d& p, const DPoint2d& a, const DPoint2d& b, DPoint2d& foot) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  foot = {a.x + t * dx, a.y + t * dy};
  return std::hypot(p.x - foot.x, p.y - foot.y);
}

// Nearest point on a polyline: distance, foot, segment.
double PolylineDistance(const DPoint2dVector& pts, const DPoint2d& p, DPoint2d& foot, int& seg) {
  // An empty list returns this start value with the foot untouched. Of equally near segments the
  // first wins, and a single point has no segment, so seg stays -1.
  double best = 3.4028235e38;
  seg = -1;
  if (pts.size() == 1) {
    foot = pts[0];
    return std::hypot(p.x - foot.x, p.y - foot.y);
  }
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    DPoint2d f;
    const double d = SegmentDistance(p, pts[i], pts[i + 1], f);
    if (d < best) {
      best = d;
      foot = f;
      seg = static_cast<int>(i);
    }
  }
  return best;
}

// Even-odd test; a point on the boundary counts as inside.
bool InsideRing(const DPoint2dVector& ring, const DPoint2d& p) {
  const std::size_t n = ring.size();
  if (n < 3) return false;
  bool inside = false;
  // Starting j at the last point closes the ring, so the first point need not be repeated at the
  // end.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const DPoint2d& a = ring[i];
    const DPoint2d& b = ring[j];
    DPoint2d f;
    if (SegmentDistance(p, a, b, f) == 0.0) return true;
    // The unequal y test counts a vertex shared by two edges once and keeps the divisor from being
    // zero. For the square (0,0)-(10,10) and point (5,5) only the edge at x = 10 toggles, so the
    // point is inside.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Zero inside the box; for a box from (0,0) to (10,10), point (13,14) gives 3 and 4, hence 5.
double RangeDistance(const MBRange& r, const DPoint2d& p) {
  if (r.isEmpty()) return 3.4028235e38;
  const double dx = std::max({r.xlow - p.x, 0.0, p.x - r.xhigh});
  const double dy = std::max({r.ylow - p.y, 0.0, p.y - r.yhigh});
  return std::hypot(dx, dy);
}

bool IsCellLike(std::uint8_t kind) {
  return kind == MBK_LIBCELL || kind == MBK_CELL || kind == MBK_SYMBOL || kind == MBK_PUNKT ||
         kind == MBK_LACZNYPUNKT;
}

}  // namespace

// The first matching case measures the element: text by its outline, line elements by their own
// method, cell-like kinds by origin and box, the rest by stroked points or, failing that, the
// origin.
TVQElementDistance ElementDistance(const TMBElement& el, const DPoint2d& p) {
  TVQElementDistance r;
  const std::uint8_t kind = el.Gettype();
  if (const auto* text = dynamic_cast<const TMBTextElement*>(&el)) {
    DPoint2dVector outline;
    text->Text_extractShape(outline);
    if (InsideRing(outline, p)) {
      r.distance = 0.0;
      r.foot = p;
    } else {
      r.distance = PolylineDistance(outline, p, r.foot, r.segment);
      // An edge of the text outline is not a segment of the element, so its number is dropped.
      r.segment = -1;
    }
  } else if (const auto* line = dynamic_cast<const TMBLineElement*>(&el)) {
    r.distance = line->odlOdeMnieMin(p, &r.foot, &r.segment);
  } else if (IsCellLike(kind)) {
    const DPoint2d o = el.Origin();
    // The foot stays the origin even when the box is nearer: a point inside the box gives distance
    // 0 with a foot elsewhere.
    r.distance = std::min(std::hypot(p.x - o.x, p.y - o.y), RangeDistance(el.GetRange(), p));
    r.foot = o;
  } else {
    DPoint2dVector pts;
    if (el.Stroke2Points(pts) == 0 && !pts.empty()) {
      r.distance = PolylineDistance(pts, p, r.foot, r.segment);
    } else {
      const DPoint2d o = el.Origin();
      r.distance = std::hypot(p.x - o.x, p.y - o.y);
      r.foot = o;
    }
  }
  // Description placements nearer than the element itself name the attribute and placement.
  if (const TVQAtryb* at = el.Getmzatryb()) {
    for (const auto& v : at->Values()) {
      for (unsigned i = 0; i < v->PlacementCount(); ++i) {
        const TVQAtrybXYElement* pl = v->GetPlacement(i);
        const double d = std::hypot(p.x - pl->point.x, p.y - pl->point.y);
        // Lowering r.distance on the way leaves the nearest placement of all values; on a tie with
        // the element, the element wins.
        if (d < r.distance) {
          r.distance = d;
          r.attrId = v->id;
          r.placement = static_cast<int>(i);
          r.foot = pl->point;
          r.segment = -1;
        }
      }
    }
  }
  return r;
}

namespace {

// Closed line work holding the point (shapes, closed lines, ellipses).
bool HoldsPoint(const TMBElement& el, const DPoint2d& p) {
  if (!el.IsClosed()) return false;
  if (const auto* line = dynamic_cast<const TMBLineElement*>(&el)) return line->IsInside(p);
  DPoint2dVector pts;
  return el.Stroke2Points(pts) == 0 && InsideRing(pts, p);
}

}  // namespace

// Finds what lies within tol of the point, nearest first; z is ignored. Placements count towards
// the distance, so candidates are asked for with reach.
int TVQLokalnyScanner::RunAtPoint(const DPoint3d& p3, double tol, TVFrm* view) {
  found_.clear();
  const DPoint2d p = p3.xy();
  MBRange box(p.x - tol, p.y - tol, p.x + tol, p.y + tol);
  vqad::DisplayFilter display(view);
  struct Cand {
    double d;
    TVQScanHit hit;
  };
  std::vector<Cand> cands;
  std::vector<filefposTYP> positions;
  vqad::ElementIndex::TagFilter keep;
  // The exactness answer is not needed, as each candidate goes through Accepts anyway.
  KindTable(keep);
  for (const Source& s : SourcesOf(File(), IncludesReferences())) {
    Candidates(*s.file, &box, IncludesDeleted() && !view, positions, true, keep);
    RoomFor(found_, positions.size());
    for (filefposTYP pos : positions) {
      const TMBElement* el = s.file->getElement(pos);
      if (!el || !Accepts(*el)) continue;
      if (view && !display.LocatableIgnoringRange(*el)) continue;
      if (rangeOn_ && !range_.intersects(el->GetRange())) continue;
      double d = ElementDistance(*el, p).distance;
      if (d > tol) {
        if (option_ != 1 || !HoldsPoint(*el, p)) continue;
      }
      cands.push_back({d, {Addressed(pos, s.slot), s.file}});
    }
  }
  std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
    if (a.d != b.d) return a.d < b.d;
    // On equal distance the higher position wins, and as the slot sits in the high bits,
    // referenced elements come before the drawing's own.
    return a.hit.position > b.hit.position;
  });
  for (const Cand& c : cands) found_.push_back(c.hit);
  return static_cast<int>(found_.size());
}
