// Group heads: cell library cells, cells (hachures "JEZ", leader labels "ODN", cells defined in
// the host's library), complex chains and shapes, shared cell definitions.
#include <array>
#include <cstring>

#include "element_convert.h"
#include "import_session.h"
#include "linkage_import.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "vqad/state/global.h"

namespace vqdgn {

namespace {

bool IsComponent(const DgnElement& el) { return el && el->complex != 0; }

// Reads past the components that follow; the first other element is the next one read.
void SkipComponents(ImportSession& s, DgnElement& el) {
  el.reset();
  DgnElement cur = s.Read();
  while (IsComponent(cur)) cur = s.Read();
  s.PushBack(cur);
}

DPoint2d XY(const DGNPoint& p) { return DPoint2d(p.x, p.y); }

// The map object type of a cell: its header's, else the layer of its layer record.
std::uint16_t CellLayer(const TMBCellElement& cell) {
  if (cell.Getobiekt_typid()) return cell.Getobiekt_typid();
  std::uint8_t rec[12];
  if (!cell.GetCCElem(rec)) return 0;
  return static_cast<std::uint16_t>(rec[0] | (rec[1] << 8));
}

std::unique_ptr<TMBElement> Hachure(ImportSession& s, DgnElement& el) {
  auto jez = std::make_unique<TMBLineJezElement>();
  ApplyElementLinkages(s, *el.get(), *jez);
  el.reset();
  bool first = true;
  DgnElement cur = s.Read();
  for (; IsComponent(cur); cur = s.Read()) {
    if (cur->type != DGNT_LINE || cur->stype != DGNST_MULTIPOINT) continue;
    const auto* mp = cur.as<DGNElemMultiPoint>();
    if (mp->num_vertices < 2) continue;
    const DPoint2d seg[2] = {XY(mp->vertices[0]), XY(mp->vertices[mp->num_vertices - 1])};
    jez->addSegment(seg, 0);
    if (first) {
      jez->style = GetVQadLineStyleId(s, *cur.get(), *jez);
      FinishElement(s, *cur.get(), *jez, false);
      jez->SetComplexComponent(false);
      first = false;
    }
  }
  s.PushBack(cur);
  if (jez->segmentCount() == 0) return nullptr;
  return jez;
}

bool IsLeaderLineType(int type) {
  return type == DGNT_LINE || type == DGNT_LINE_STRING || type == DGNT_SHAPE ||
         type == DGNT_COMPLEX_CHAIN_HEADER || type == DGNT_COMPLEX_SHAPE_HEADER;
}

std::unique_ptr<TMBElement> LeaderLabel(ImportSession& s, DgnElement& el) {
  const int headerId = el->element_id;
  el.reset();
  DgnElement cur = s.Read();
  std::unique_ptr<TMBTextElement> first, second;
  std::unique_ptr<TMBElement> line;
  auto takeText = [&](std::unique_ptr<TMBTextElement>& into) {
    std::unique_ptr<TMBElement> t = ImportDgnElement(s, cur);
    if (auto* text = dynamic_cast<TMBTextElement*>(t.get())) {
      t.release();
      into.reset(text);
    }
    cur.reset();
    cur = s.Read();
  };
  if (IsComponent(cur) && cur->type == DGNT_TEXT) {
    takeText(first);
    if (first) first->SetComplexComponent(false);
  }
  if (IsComponent(cur) && cur->type == DGNT_TEXT) takeText(second);
  if (IsComponent(cur) && IsLeaderLineType(cur->type)) {
    line = ImportDgnElement(s, cur);
    cur.reset();
    cur = s.Read();
  }
  const auto* leader = dynamic_cast<const TMBLineElement*>(line.get());
  if (!first || !leader || leader->GetnumPoints() == 0) {
    s.LogElement(headerId, "celka ODN - jest błędna (brak linii lub tekstu) !");
    s.PushBack(cur);
    return nullptr;
  }
  const DPoint2dVector& pts = leader->Points();
  const double ref = pts.size() > 1 ? pts[1].y : pts[0].y;
  const std::string secondText = second ? second->text : std::string();
  if (ref < first->origin.y) first->text = first->text + "|" + secondText;
  else first->text = secondText + "|" + first->text;
  first->origin = pts[0];
  first->leader = static_cast<std::uint8_t>(first->leader & ~0x7E);
  if (pts.size() < 3) {
    first->Setodnosnik(pts[0]);
  } else {
    first->Setodnosnik(pts[1]);
    const int code = pts[2].x > pts[1].x ? 2 : 1;
    first->leader = static_cast<std::uint8_t>(first->leader | (code << 1));
  }
  s.PushBack(cur);
  return first;
}

constexpr int kHoleBit = 0x8000;  // properties word: the closed element is a hole

bool IsRing(const DgnElement& el) {
  return IsComponent(el) && ((el->type == DGNT_SHAPE && el->stype == DGNST_MULTIPOINT) ||
                             (el->type == DGNT_COMPLEX_SHAPE_HEADER && el->stype == DGNST_COMPLEX_HEADER));
}

// An unnamed cell of shapes, some of them holes (a polygon with holes as the export writes it):
// one host shape holding its rings one after another, the first ring's symbology and fill (the
// cell's when the ring carries none, as GDAL writes them). Null, with the file back at the first
// member, for any other cell.
std::unique_ptr<TMBElement> HoledPolygon(ImportSession& s, const DgnElement& header) {
  // Only elements inside the cell's bytes are its members: a complex header after it carries the
  // complex bit too.
  const auto* ch = header.as<DGNElemCellHeader>();
  const std::int64_t end = std::int64_t{header->offset} + std::int64_t{ch->totlength} * 2 + 38;
  auto member = [end](const DgnElement& el) { return IsComponent(el) && el->offset < end; };
  std::unique_ptr<TMBLineElement> polygon;
  bool holes = false, open = false;
  int rings = 0;
  DgnElement cur = s.Read();
  for (; IsRing(cur) && member(cur); ++rings) {
    holes = holes || (cur->properties & kHoleBit) != 0;
    std::unique_ptr<TMBElement> ring = ImportDgnElement(s, cur);
    auto* line = dynamic_cast<TMBLineElement*>(ring.get());
    if (!line) break;
    // rings one after another are told apart by their closing vertex
    const DPoint2dVector& pts = line->Points();
    open = open || pts.size() < 4 || !(pts.front() == pts.back());
    if (!polygon) {
      ring.release();
      polygon.reset(line);
    } else {
      polygon->Points().insert(polygon->Points().end(), line->Points().begin(), line->Points().end());
    }
    cur.reset();
    cur = s.Read();
  }
  if (!polygon || !holes || open || rings < 2 || member(cur)) {
    cur.reset();
    s.GoTo(header->element_id + 1);
    return nullptr;
  }
  s.PushBack(cur);
  if (polygon->level == 0 && polygon->color == 0 && polygon->weight == 0 && polygon->style == 0) {
    polygon->level = static_cast<std::uint16_t>(header->level);
    polygon->color = static_cast<std::uint8_t>(header->color & 0xFF);
    polygon->weight = static_cast<std::uint8_t>(header->weight & 0xFF);
    polygon->style = GetVQadLineStyleId(s, *header.get(), *polygon);
  }
  polygon->Settype(MBK_SHAPE);
  polygon->flags2 |= mbhdr::FL2_HOLES;
  polygon->SetComplexComponent(header->complex != 0);
  return polygon;
}

}  // namespace

std::unique_ptr<TMBElement> ImportLibraryCell(ImportSession& s, DgnElement& el) {
  auto cell = std::make_unique<TMBCellElement>(MBK_LIBCELL);
  if (el->stype == DGNST_CELL_LIBRARY) cell->name = TrimCellName(el.as<DGNElemCellLibrary>()->name, 7);
  cell->origin = DPoint2d(0, 0);
  cell->SetAngle(0.0);
  cell->scaleX = cell->scaleY = 1.0;
  FinishElement(s, *el.get(), *cell);
  return cell;
}

std::unique_ptr<TMBElement> ImportCellHeader(ImportSession& s, DgnElement& el) {
  if (el->stype != DGNST_CELL_HEADER) return nullptr;
  const auto* ch = el.as<DGNElemCellHeader>();
  const std::string name = TrimCellName(ch->name, sizeof ch->name);
  if (name == "JEZ") return Hachure(s, el);
  if (name == "ODN") return LeaderLabel(s, el);
  if (name.empty())
    if (auto polygon = HoledPolygon(s, el)) {
      el.reset();
      return polygon;
    }

  auto cell = std::make_unique<TMBCellElement>(MBK_CELL);
  cell->origin = XY(ch->origin);
  cell->name = name;
  const Rotation r = RotationFromDegrees(ch->rotation);
  cell->angle = r.angle;
  cell->cosA = r.cos;
  cell->sinA = r.sin;
  cell->scaleX = ch->xscale;
  cell->scaleY = ch->yscale;
  ApplyElementLinkages(s, *el.get(), *cell);
  if (CellLayer(*cell) != 0) {
    TVQadGlobal& g = VQadGlobal();
    TMBFile* library = g.GetDefaultCellLibrary(cell->GetScaleIndex());
    cell->Setcelldef(g.CellLibs().getCellInLibraryFile(name, nullptr, library));
  }
  if (cell->Getcelldef()) {
    cell->name.clear();
    cell->SetComplexComponent(el->complex != 0);
    SkipComponents(s, el);
    return cell;
  }
  FinishElement(s, *el.get(), *cell, false);
  return cell;
}

void SkipSharedCellDefinition(ImportSession& s, DgnElement& el) { SkipComponents(s, el); }

namespace {

enum SlotKind { kEmpty = 0, kLine = 4, kCurve = 11, kArc = 16 };
struct Slot {
  DPoint2dVector pts;
  int kind = kEmpty;
};

std::unique_ptr<TMBElement> MergeCurves(std::unique_ptr<TMBLineElement> line, const std::vector<Slot>& slots) {
  auto curve = std::make_unique<TMBCurveElement>();
  curve->AssignMBEl(*line);
  curve->Settype(MBK_CURVE);
  DPoint2dVector& pts = curve->Points();
  pts = slots.front().pts;
  for (std::size_t i = 1; i < slots.size(); ++i) {
    pts.resize(pts.size() >= 3 ? pts.size() - 3 : 0);
    pts.insert(pts.end(), slots[i].pts.begin(), slots[i].pts.end());
  }
  if (curve->GetnumPoints() < 6) return nullptr;
  return curve;
}

}  // namespace

std::unique_ptr<TMBElement> ImportComplex(ImportSession& s, DgnElement& el) {
  const int count = el->stype == DGNST_COMPLEX_HEADER ? el.as<DGNElemComplexHeader>()->numelems : 0;
  const bool shape = el->type == DGNT_COMPLEX_SHAPE_HEADER;
  auto result = std::make_unique<TMBLineElement>();
  FinishElement(s, *el.get(), *result);
  // The merged element is a plain element of the drawing unless it belongs to a cell (GDAL marks
  // the headers it writes as components).
  result->SetComplexComponent(s.InOpenCell(*el.get()));
  const auto fill = FillColourFromLinkage(*el.get());

  // GDAL puts the style on the header only: it holds where the components carry none.
  const std::uint16_t headerStyle = GetVQadLineStyleId(s, *el.get(), *result);
  std::uint16_t componentStyle = 0;
  std::vector<Slot> slots;
  int lines = 0, curves = 0, arcs = 0;
  DgnElement hand = std::move(el);
  for (int k = 0; k < count; ++k) {
    hand.reset();
    hand = s.Read();
    if (!hand) break;
    Slot& slot = slots.emplace_back();
    if (!hand->complex) continue;
    const int type = hand->type;
    if ((type == DGNT_LINE || type == DGNT_LINE_STRING || type == DGNT_SHAPE || type == DGNT_CURVE) &&
        hand->stype == DGNST_MULTIPOINT) {
      const auto* mp = hand.as<DGNElemMultiPoint>();
      for (int i = 0; i < mp->num_vertices; ++i) slot.pts.push_back(XY(mp->vertices[i]));
      slot.kind = type == DGNT_CURVE ? kCurve : kLine;
      ++(type == DGNT_CURVE ? curves : lines);
      if (const std::uint16_t style = GetVQadLineStyleId(s, *hand.get(), *result)) componentStyle = style;
    } else if (type == DGNT_ARC && hand->stype == DGNST_ARC) {
      std::array<DGNPoint, 10> pts{};
      // An arc the library cannot stroke (an axis 0) leaves the chain, not ten points at 0, 0.
      if (!DGNStrokeArc(s.dgn, hand.as<DGNElemArc>(), static_cast<int>(pts.size()), pts.data())) {
        s.SayFaults(hand->element_id, type, false);
        continue;
      }
      for (const DGNPoint& p : pts) slot.pts.push_back(XY(p));
      slot.kind = kArc;
      ++arcs;
    }
  }
  hand.reset();
  result->style = componentStyle ? componentStyle : headerStyle;

  if (curves > 0 && lines == 0 && arcs == 0) return MergeCurves(std::move(result), slots);
  TMBCurveElement scratch;
  for (Slot& slot : slots) {
    if (slot.kind == kCurve) {
      scratch.Points() = slot.pts;
      scratch.Stroke2Points(slot.pts, 0.25, true, nullptr, nullptr, false);
    }
    // The parts share their joining vertex: it is kept once when it repeats exactly.
    DPoint2dVector& pts = result->Points();
    auto from = slot.pts.begin();
    if (!pts.empty() && from != slot.pts.end() && *from == pts.back()) ++from;
    pts.insert(pts.end(), from, slot.pts.end());
  }
  // A closed chain stays a line; only a complex shape is an area.
  if (shape && result->IsClosed()) {
    result->Settype(MBK_SHAPE);
    if (fill) result->Fill().AddFill(true, *fill);
  } else {
    result->Settype(MBK_LINESTRING);
  }
  return result;
}

}  // namespace vqdgn
