/*
 * Turns one host element into design-file elements by dispatching on its type, with cells
 * recursing into their members. Each writer follows the same order: append the members, give them
 * symbology and linkages, then build a header from the finished members and put it before them.
 * The list index taken before the first append marks where the group starts, so elements already
 * in the list stay out of it. Group coordinates are in metres: ExportInMetres scales a copy up
 * front, except for cells whose members lie in the drawing, which scale their origin and members
 * separately. The depth passed along ends endless nesting.
 */
#include "element_writer.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "vqad/exports/vqad_exports.h"
#include "vqad/model/mb_arc.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "numerix/numerix.h"
#include "symbology.h"
#include "text_writer.h"
#include "vqad/tools/descriptions.h"
#include "vqad/state/global.h"
#include "vqad/tools/mzatrfeat.h"
#include "vqad/vqmodel/vqatryb.h"

namespace vqdgn {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<DGNPoint> ToDgn(const DgnExportContext& ctx, const DPoint2dVector& pts, std::size_t first,
                            std::size_t last) {
  std::vector<DGNPoint> out;
  out.reserve(last - first + 1);
  for (std::size_t i = first; i <= last; ++i) out.push_back(ctx.Point(pts[i].x, pts[i].y));
  return out;
}

DgnElement MultiPoint(const DgnExportContext& ctx, int type, std::vector<DGNPoint> pts) {
  // An unusable point count gives an empty element, which Append ignores; longer rings have to be
  // cut by RingRuns first.
  if (pts.size() < 2 || pts.size() > static_cast<std::size_t>(kMaxVertices)) return {};
  // The library writes a line with two points only, and has no multi-point chain or complex shape.
  if (type == DGNT_LINE && pts.size() != 2) type = DGNT_LINE_STRING;
  if (type == DGNT_COMPLEX_CHAIN_HEADER) type = DGNT_LINE_STRING;
  if (type == DGNT_COMPLEX_SHAPE_HEADER) type = DGNT_SHAPE;
  return DgnElement(ctx.dgn, DGNCreateMultiPointElem(ctx.dgn, type, static_cast<int>(pts.size()), pts.data()));
}

DgnElement CellHeader(const DgnExportContext& ctx, const DgnElementList& list, std::size_t from, const std::string& name,
                      const DPoint2d& origin, double sx, double sy, double rotationDeg) {
  // A header is built from its members, so an empty range gives no header, and PutHeaderBefore
  // then does nothing.
  if (from >= list.size()) return {};
  std::vector<DGNElemCore*> raw = list.Raw(from);
  DGNPoint o = ctx.Point(origin.x, origin.y);
  return DgnElement(ctx.dgn, DGNCreateCellHeaderFromGroup(ctx.dgn, name.c_str(), 1, nullptr,
                                                          static_cast<int>(raw.size()), raw.data(), &o, sx, sy,
                                                          rotationDeg));
}

constexpr int kHoleBit = 0x8000;  // properties word: the closed element is a hole

// Sets only the field and leaves the raw bytes alone; WriteRing calls it before it applies the
// symbology.
void MarkHole(DGNElemCore* el, bool hole) {
  if (el && hole) el->properties |= kHoleBit;
}

// Which rings of a polygon are holes: those lying inside an odd number of the others.
std::vector<bool> HoleRings(const std::vector<DPoint2dVector>& rings) {
  std::vector<bool> holes(rings.size(), false);
  for (std::size_t i = 0; i < rings.size(); ++i) {
    // Counts the rings around ring i; parity decides. An outer ring has depth 0 and is filled, a
    // ring inside it has depth 1 and is a hole, and an island within that hole has depth 2 and is
    // filled again.
    int depth = 0;
    for (std::size_t j = 0; j < rings.size(); ++j)
      if (i != j && dpmPolInPol(rings[i].data(), static_cast<int>(rings[i].size()), rings[j].data(),
                                static_cast<int>(rings[j].size()), true, true))
        ++depth;
    holes[i] = depth % 2 == 1;
  }
  return holes;
}

// One ring: a multi-point element of the host's type, or line strings under a complex header (a
// complex shape for an area, a complex chain for a line), with the host's symbology.
void WriteRing(const DgnExportContext& ctx, DgnElementList& list, const TMBElement& host, int type,
               const DPoint2dVector& ring, bool area, bool hole) {
  if (ring.size() < 2) return;
  if (ring.size() <= static_cast<std::size_t>(kMaxVertices)) {
    DGNElemCore* el = list.Append(MultiPoint(ctx, type, ToDgn(ctx, ring, 0, ring.size() - 1)));
    MarkHole(el, hole);
    ApplySymbologyAndLinkages(ctx, &list, el, host);
    if (!hole) ApplyFill(ctx, &list, el, host);
    return;
  }
  // Too many points for one element: the ring becomes line strings under one complex header. The
  // area flag picks the header kind, because the runs themselves are open lines either way.
  const std::size_t from = list.size();
  for (const auto& [first, last] : RingRuns(ring.size())) {
    DGNElemCore* run = list.Append(MultiPoint(ctx, DGNT_LINE_STRING, ToDgn(ctx, ring, first, last)));
    // The runs get their linkages before the header is made, so the header is sized from their
    // final lengths.
    ApplySymbologyAndLinkages(ctx, &list, run, host);
  }
  if (list.size() == from) return;
  std::vector<DGNElemCore*> raw = list.Raw(from);
  DgnElement header(ctx.dgn, DGNCreateComplexHeaderFromGroup(
                                 ctx.dgn, area ? DGNT_COMPLEX_SHAPE_HEADER : DGNT_COMPLEX_CHAIN_HEADER,
                                 static_cast<int>(raw.size()), raw.data()));
  // If the library makes no header, the runs already appended stay in the list as they are.
  if (!header) return;
  // The library marks the header itself as a component; it is the head of its group.
  header->complex = 0;
  header->raw_data[0] &= 0x7F;
  MarkHole(header.get(), hole);
  DGNElemCore* h = list.PutHeaderBefore(from, std::move(header));
  ApplySymbologyAndLinkages(ctx, &list, h, host);
  if (!hole) ApplyFill(ctx, &list, h, host);
}

// The angle from a to b in radians, from 0 up to a full turn: straight down gives 3π/2 rather than
// -π/2. Coinciding points give 0.
double Direction(const DPoint2d& a, const DPoint2d& b) {
  double ang = std::atan2(b.y - a.y, b.x - a.x);
  if (ang < 0) ang += 2 * kPi;
  return ang;
}

// The symbol cell of a line's style at every vertex: along the segment leaving it and against the
// one arriving.
void WriteSymbolCells(const DgnExportContext& ctx, DgnElementList& list, const TMBLineElement& line, int depth) {
  std::string cellName, library;
  if (!GetLineStyleSymbol(line.getStylLinii(), cellName, library) || cellName.empty()) return;
  // The style may name its own library; when it names none, or that one can't be attached, the
  // default library for the line's scale is searched instead. A cell found in neither case leaves
  // the line without symbols.
  TMBFile* lib = library.empty() ? nullptr : VQadAttachCellLibrary(library.c_str());
  if (!lib) lib = VQadGlobal().GetDefaultCellLibrary(line.GetScaleIndex());
  const TMBCellElement* def = VQadGlobal().CellLibs().getCellInLibraryFile(cellName, nullptr, lib);
  if (!def) return;
  const DPoint2dVector& pts = line.Points();
  const std::size_t n = pts.size();
  // One symbol element is reused for all placements; every call of place sets origin and angle
  // anew and then adjusts it before writing.
  TMBCellElement symbol(MBK_SYMBOL);
  symbol.Setcelldef(def);
  auto place = [&](std::size_t i, double angle) {
    symbol.Setorigin(pts[i]);
    symbol.SetAngle(angle);
    symbol.Adjust();
    // The header takes no symbology from this temporary cell (hostCell false). The raised depth
    // matters because a symbol's definition may itself hold lines with symbols.
    WriteDgnCell(ctx, list, symbol, false, depth + 1);
  };
  for (std::size_t i = 0; i < n; ++i) {
    // For (0,0), (10,0), (10,10) the middle vertex gets two cells: one at π, looking back along
    // the first segment, and one at π/2, along the second. The end vertices get one each, so n
    // points give 2(n - 1) cells.
    if (i > 0) place(i, Direction(pts[i - 1], pts[i]) + kPi);
    if (i + 1 < n) place(i, Direction(pts[i], pts[i + 1]));
  }
}

void WriteLine(const DgnExportContext& ctx, DgnElementList& list, const TMBLineElement& line, int depth) {
  // Symbols go into the list before the line. They must also come before `from` is taken below, or
  // a polygon's cell would adopt them.
  WriteSymbolCells(ctx, list, line, depth);
  const std::uint8_t type = line.Gettype();
  // A long curve goes out as its stroked line: its control points are no line.
  const auto* curve = dynamic_cast<const TMBCurveElement*>(&line);
  const DPoint2dVector& pts =
      curve && line.Points().size() > static_cast<std::size_t>(kMaxVertices) ? curve->Stroked() : line.Points();
  std::vector<DPoint2dVector> rings;
  if (line.HasHoles())
    dpmPodzielPoligon(pts, rings);
  else
    rings.push_back(pts);
  const int ringType = curve && &pts != &line.Points() ? static_cast<int>(DGNT_LINE_STRING) : type;
  const bool area = type == MBK_SHAPE || type == MBK_CMPLX_SHAPE;
  // Only areas with several rings are tested for holes; otherwise the vector is all false, so
  // every ring is written as an ordinary one.
  const std::vector<bool> holes = area && rings.size() > 1 ? HoleRings(rings) : std::vector<bool>(rings.size());
  const std::size_t from = list.size();
  for (std::size_t i = 0; i < rings.size(); ++i) WriteRing(ctx, list, line, ringType, rings[i], area, holes[i]);
  // Several rings are tied together by an unnamed cell, placed at the centre of the line's range,
  // so the range has to be up to date. A single ring needs no cell.
  if (rings.size() > 1 && list.size() > from) {
    const MBRange& r = line.GetRange();
    const DPoint2d centre((r.xlow + r.xhigh) / 2, (r.ylow + r.yhigh) / 2);
    // the cell carries the shape's symbology too: readers that take it from the cell see it
    DGNElemCore* cell = list.PutHeaderBefore(from, CellHeader(ctx, list, from, "", centre, 1, 1, 0));
    if (cell) {
      // The level is cut to six bits, 0 to 63, so level 70 goes out as 6. A style without a
      // standard counterpart, reported as negative, becomes 0.
      const int standard = StandardLineStyle(line.style);
      DGNUpdateElemCore(ctx.dgn, cell, line.level & 0x3F, cell->graphic_group, line.color, line.weight,
                        standard < 0 ? 0 : standard);
    }
  }
}

// Writes each segment as its own two-point line under a cell "JEZ", whose origin is the start of
// the first segment stored. Segments the host can't give are skipped, and with none left no cell
// is made.
void WriteSegments(const DgnExportContext& ctx, DgnElementList& list, const TMBLineElement& line) {
  const std::size_t from = list.size();
  DPoint2d first;
  for (int i = 0; i < line.segmentCount(); ++i) {
    DPoint2d a, b;
    if (!line.segment(i, a, b)) continue;
    if (list.size() == from) first = a;
    DGNElemCore* el = list.Append(MultiPoint(ctx, DGNT_LINE, {ctx.Point(a.x, a.y), ctx.Point(b.x, b.y)}));
    ApplySymbologyAndLinkages(ctx, &list, el, line);
  }
  if (list.size() == from) return;
  DGNElemCore* cell = list.PutHeaderBefore(from, CellHeader(ctx, list, from, "JEZ", first, 1, 1, 0));
  ApplySymbologyAndLinkages(ctx, &list, cell, line);
}

// Builds two nested cells, both named "PKT_EW": the outer one holds the number's text and the
// inner cell, the inner one holds the circle. Both are put together in local lists, so a circle
// that can't be made leaves the caller's list untouched.
void WritePoint(const DgnExportContext& ctx, DgnElementList& list, const TMBPunktElement& point) {
  const DPoint2d o = point.Getorigin();
  DgnElementList inner(ctx.dgn);
  DGNElemCore* circle = inner.Append(
      DgnElement(ctx.dgn, DGNCreateArcElem2D(ctx.dgn, DGNT_ELLIPSE, o.x, o.y, point.Rad(), point.Rad(), 0, 0, 360)));
  if (!circle) return;
  ApplySymbologyAndLinkages(ctx, &inner, circle, point);
  ApplySymbologyAndLinkages(ctx, &inner, inner.PutHeaderBefore(0, CellHeader(ctx, inner, 0, "PKT_EW", o, 1, 1, 0)),
                            point);

  MZAtrFeat tp;
  // A failed lookup resets the record, so that the defaults below apply: width 1.0 and height 1.18
  // wherever a size is not positive.
  if (!GetMZAtrFeat(point.Getobiekt_typid(), 103, tp)) tp = MZAtrFeat{};
  const double width = tp.width > 0 ? tp.width : 1.0;
  const double height = tp.height > 0 ? tp.height : 1.18;
  DPoint2d at = o;
  double angle = 0;
  int just = 2;
  // A stored placement replaces position, angle and justification together; without one the text
  // sits at the point's origin, unrotated.
  if (const TVQAtrybXYElement* pl = point.Getmzatryb() ? point.Getmzatryb()->GetPlacement(103, 0) : nullptr) {
    at = pl->point;
    angle = pl->angle;
    just = pl->GetJustification();
  }
  DgnElementList outer(ctx.dgn);
  DGNElemCore* text = outer.Append(WriteDgnText(ctx, point.NumerWyswietlany(TPunktDisplayParams{}), at.x, at.y,
                                                angle * kDegPerRad, height, width, just, kDescriptionSlant));
  ApplySymbologyAndLinkages(ctx, &outer, text, point);
  // The inner group joins after the text with its nesting kept. The outer header then adopts only
  // the text and the inner cell's header, as the circle already has a parent.
  outer.Splice(inner);
  ApplySymbologyAndLinkages(ctx, &outer, outer.PutHeaderBefore(0, CellHeader(ctx, outer, 0, "PKT_EW", o, 1, 1, 0)),
                            point);
  list.Splice(outer);
}

void WriteArc(const DgnExportContext& ctx, DgnElementList& list, const TMBEllipseElement& arc) {
  const bool ellipse = arc.Gettype() == MBK_ELLIPSE;
  // The host keeps angles in radians and the library takes degrees. An ellipse ignores start and
  // sweep and is written as a full 0 to 360 turn; only it can be filled.
  DGNElemCore* el = list.Append(DgnElement(
      ctx.dgn, DGNCreateArcElem2D(ctx.dgn, ellipse ? DGNT_ELLIPSE : DGNT_ARC, arc.centre.x, arc.centre.y, arc.primary,
                                  arc.secondary, arc.angle * kDegPerRad, ellipse ? 0 : arc.start * kDegPerRad,
                                  ellipse ? 360 : arc.sweep * kDegPerRad)));
  ApplySymbologyAndLinkages(ctx, &list, el, arc);
  if (ellipse) ApplyFill(ctx, &list, el, arc);
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> RingRuns(std::size_t n) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  if (n < 2) return runs;
  for (std::size_t first = 0; first + 1 < n;) {
    // Each run starts on the point where the previous one ended. 250 points give [0,100],
    // [100,200], [200,249]; 102 points give [0,100], [100,101], so even the shortest tail keeps
    // two points.
    const std::size_t last = std::min(first + kMaxVertices - 1, n - 1);
    runs.emplace_back(first, last);
    first = last;
  }
  return runs;
}

filefposTYP MembersEnd(const TMBElement& el) {
  const auto* cell = dynamic_cast<const TMBCellElement*>(&el);
  if (!cell || cell->Gettype() == MBK_PUNKT || cell->Getcelldef() || cell->partCount < 2 || !cell->GetFile() ||
      !cell->GetFpos())
    return 0;
  // partCount includes the cell itself: a cell at position 10 with partCount 4 holds positions 11
  // to 13, and the result is 14. A count below 2 means there are no members.
  return cell->GetFpos() + cell->partCount;
}

namespace {

// The members of a cell read from a design file, as they lie in its drawing (a nested cell takes
// its own members along).
void WriteDrawingMembers(const DgnExportContext& ctx, DgnElementList& members, const TMBCellElement& cell,
                         int depth) {
  const TMBFile& drawing = *cell.GetFile();
  // The end is capped at the element count, so a partCount reaching past the end of the drawing
  // reads nothing beyond it.
  const filefposTYP end = std::min<filefposTYP>(MembersEnd(cell), drawing.ElementCount());
  for (filefposTYP pos = cell.GetFpos() + 1; pos < end; ++pos) {
    const TMBElement* member = drawing.getElement(pos);
    if (!member || member->IsDeleted()) continue;
    ExportInMetres(ctx, members, *member, depth + 1);
    // A nested cell has just written its own members, so they are passed over here. A nested cell
    // at 12 with partCount 3 ends at 15; pos becomes 14 and the loop goes on at 15.
    if (const filefposTYP inner = MembersEnd(*member)) pos = std::max(pos, inner - 1);
  }
}

}  // namespace

void WriteDgnCell(const DgnExportContext& ctx, DgnElementList& list, const TMBCellElement& cell, bool hostCell,
                  int depth) {
  const TMBCellDef* def = cell.Getcelldef();
  if (!def && MembersEnd(cell)) {
    if (depth > kMaxCellDepth) return;
    // Members are collected in a separate list first, so a cell that yields nothing leaves no
    // header and no change in the caller's list.
    DgnElementList members(list.dgn());
    WriteDrawingMembers(ctx, members, cell, depth);
    if (members.empty()) return;
    const std::size_t from = list.size();
    list.Splice(members);
    // ExportInMetres passes such a cell on unscaled, so its origin is brought to metres here; its
    // members were scaled one by one in WriteDrawingMembers.
    const DPoint2d o = cell.Getorigin();
    const double m = ctx.metresPerUnit;
    DGNElemCore* header = list.PutHeaderBefore(
        from, CellHeader(ctx, list, from, cell.name, DPoint2d(o.x * m, o.y * m), cell.scaleX, cell.scaleY,
                         cell.angle * kDegPerRad));
    if (hostCell) ApplySymbologyAndLinkages(ctx, &list, header, cell);
    return;
  }
  if (!def || def->parts.empty()) return;
  // The top cell has depth 0, so depths 0 to 16 are written and 17 is the first refused. The cells
  // above it are still written with whatever other members they have.
  if (depth > kMaxCellDepth) {
    ctx.Log("Celka " + def->name + ": zbyt głębokie zagnieżdżenie celek");
    return;
  }
  DgnElementList members(list.dgn());
  const TMBTransform placement = cell.Placement();
  for (const auto& part : def->parts) {
    if (!part) continue;
    // Parts belong to the definition, which other cells may share, so the placement is applied to
    // a copy.
    std::unique_ptr<TMBElement> copy(part->Clone());
    copy->Transform(placement);
    // (the range of lines places a polygon's cell; a cell's own range would walk its definition)
    if (dynamic_cast<TMBLineElement*>(copy.get())) copy->Refresh();
    // The copy goes to ExportDgnElement, not ExportInMetres: the placement comes from a cell
    // already brought to metres, and scaling the parts again would shrink or enlarge them twice.
    ExportDgnElement(ctx, members, *copy, depth + 1);
  }
  if (members.empty()) return;
  const std::size_t from = list.size();
  list.Splice(members);
  // If the group is too long for a header, none is put in and the members spliced above stay in
  // the list without it.
  DGNElemCore* header = list.PutHeaderBefore(
      from, CellHeader(ctx, list, from, def->name, cell.Getorigin(), cell.scaleX, cell.scaleY, cell.angle * kDegPerRad));
  if (hostCell) ApplySymbologyAndLinkages(ctx, &list, header, cell);
}

double MetresPerUnit(const std::string& name) { return UnitMetres(name).value_or(1.0); }

bool ExportInMetres(const DgnExportContext& ctx, DgnElementList& list, const TMBElement& el, int depth) {
  // (a cell with its members in the drawing scales its origin and its members itself)
  if (ctx.metresPerUnit == 1.0 || MembersEnd(el)) return ExportDgnElement(ctx, list, el, depth);
  // The caller's element is const and stays in drawing units; only the copy is scaled about (0,
  // 0), then refreshed so that data derived from its points, such as the range, matches again.
  std::unique_ptr<TMBElement> copy(el.Clone());
  copy->Transform(TMBTransform::Scaling(DPoint2d(0, 0), ctx.metresPerUnit, ctx.metresPerUnit));
  copy->Refresh();
  return ExportDgnElement(ctx, list, *copy, depth);
}

// The type code picks the writer and the cast confirms the class, so an element whose class
// doesn't match its code writes nothing of its own. The result looks at the whole list: with
// elements already in it, true doesn't prove that this one added any.
bool ExportDgnElement(const DgnExportContext& ctx, DgnElementList& list, const TMBElement& el, int depth) {
  switch (el.Gettype()) {
    case MBK_LINE:
    case MBK_LINESTRING:
    case MBK_SHAPE:
    case MBK_CURVE:
    case MBK_CMPLX_CHAIN:
    case MBK_CMPLX_SHAPE:
      if (const auto* line = dynamic_cast<const TMBLineElement*>(&el)) WriteLine(ctx, list, *line, depth);
      break;
    case MBK_LINEJEZ:
      if (const auto* line = dynamic_cast<const TMBLineElement*>(&el)) WriteSegments(ctx, list, *line);
      break;
    case MBK_TEXT:
      if (const auto* text = dynamic_cast<const TMBTextElement*>(&el)) ExportTextElement(ctx, list, *text);
      break;
    case MBK_PUNKT:
      if (const auto* point = dynamic_cast<const TMBPunktElement*>(&el)) WritePoint(ctx, list, *point);
      return !list.empty();  // points get no descriptions
    case MBK_LIBCELL:  // a cell library's cell: a cell of its members
    case MBK_CELL:
    case MBK_SYMBOL:
      if (const auto* cell = dynamic_cast<const TMBCellElement*>(&el)) WriteDgnCell(ctx, list, *cell, true, depth);
      break;
    case MBK_ELLIPSE:
    case MBK_ARC:
      if (const auto* arc = dynamic_cast<const TMBEllipseElement*>(&el)) WriteArc(ctx, list, *arc);
      break;
    default:
      return !list.empty();
  }
  // Descriptions come after the element's own output, so they lie behind it in writing order and
  // outside the groups made for it.
  if (el.Hasmzatryb()) ExportAttributeDescriptions(ctx, list, el);
  return !list.empty();
}

}  // namespace vqdgn
