/*
 * Turns one DGN element at a time into a host element. ImportDgnElement picks a converter by
 * element type: lines, shapes, curves, ellipses, arcs and texts are built here from the library's
 * structures, then get colour, weight, level and linkages in FinishElement. Heads of groups go to
 * their own functions, which take the element by reference because they may read on through the
 * session and leave it empty. A colour table fills the drawing's palette and gives no element.
 * Named line styles are found only if the session's style names were collected beforehand.
 */
#include "element_convert.h"

#include <cmath>
#include <cstring>

#include "import_session.h"
#include "linkage_import.h"
#include "vqad/model/mb_arc.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "vcl/text_file.h"

namespace vqdgn {

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// typed is false for a plain line, which then keeps the type its class starts with and drops any
// fill colour found. Line strings, shapes and curves take over the DGN type number.
std::unique_ptr<TMBElement> MultiPoint(ImportSession& s, const DGNElemCore& core, bool typed) {
  const auto& mp = reinterpret_cast<const DGNElemMultiPoint&>(core);
  std::unique_ptr<TMBLineElement> line;
  if (core.type == DGNT_CURVE) line = std::make_unique<TMBCurveElement>();
  else line = std::make_unique<TMBLineElement>();
  const auto fill = core.type == DGNT_CURVE ? std::nullopt : FillColourFromLinkage(core);
  line->style = GetVQadLineStyleId(s, core, *line);
  for (int i = 0; i < mp.num_vertices; ++i) line->Points().push_back(DPoint2d(mp.vertices[i].x, mp.vertices[i].y));
  // A curve needs at least six points; one with five gives no element, and no log line is written
  // for it.
  if (core.type == DGNT_CURVE && line->GetnumPoints() < 6) return nullptr;
  if (typed) line->Settype(static_cast<std::uint8_t>(core.type));
  if (typed && fill) line->Fill().AddFill(true, *fill);
  return line;
}

std::unique_ptr<TMBElement> Ellipse(ImportSession& s, const DGNElemCore& core) {
  const auto& a = reinterpret_cast<const DGNElemArc&>(core);
  const bool arc = core.type == DGNT_ARC;
  if (a.primary_axis == 0.0 || a.secondary_axis == 0.0) {
    s.LogElement(core.element_id, arc ? "DGNT_ARC - primary/secondary = 0.0 !" : "DGNT_ELLIPSE - primary/secondary = 0.0 !");
    return nullptr;
  }
  std::unique_ptr<TMBEllipseElement> e;
  if (arc) e = std::make_unique<TMBArcElement>();
  else e = std::make_unique<TMBEllipseElement>();
  e->primary = a.primary_axis;
  e->secondary = a.secondary_axis;
  const Rotation r = RotationFromDegrees(a.rotation);
  e->angle = r.angle;
  e->cosA = r.cos;
  e->sinA = r.sin;
  e->centre = DPoint2d(a.origin.x, a.origin.y);
  e->style = GetVQadLineStyleId(s, core, *e);
  // Start and sweep arrive in degrees and are kept in radians: a sweep of 90 becomes about 1.5708.
  // Only a full ellipse can take a fill.
  if (arc) {
    e->start = a.startang * kDegToRad;
    e->sweep = a.sweepang * kDegToRad;
  } else if (auto fill = FillColourFromLinkage(core)) {
    e->Fill().AddFill(true, *fill);
  }
  return e;
}

std::unique_ptr<TMBElement> Text(ImportSession& s, const DGNElemCore& core) {
  const auto& t = reinterpret_cast<const DGNElemText&>(core);
  // The string ends inside the element the library allocated; never read past its size.
  const std::size_t room = core.size > 0 ? static_cast<std::size_t>(core.size) : 0;
  const std::size_t len = strnlen(t.string, room);
  if (len == 0) {
    s.LogElement(core.element_id, "DGNT_TEXT - strlen = 0 !");
    return nullptr;
  }
  auto e = std::make_unique<TMBTextElement>();
  e->font = t.font_id == 27 ? 1 : 0;
  e->text = vcl::DecodeText(std::string(t.string, len));
  e->height = t.height_mult;
  e->width = t.length_mult;
  e->origin = DPoint2d(t.origin.x, t.origin.y);
  const Rotation r = RotationFromDegrees(t.rotation);
  e->angle = r.angle;
  e->cosA = r.cos;
  e->sinA = r.sin;
  e->just = static_cast<std::uint8_t>(t.justification & 0xFF);
  e->slant = TextSlantByte(core);
  e->style = GetVQadLineStyleId(s, core, *e);
  return e;
}

void ColourTable(ImportSession& s, const DGNElemCore& core) {
  // Group data of another structure type must not be cast to a colour table, so it is passed over.
  // Without a drawing there is no palette to fill.
  if (core.stype != DGNST_COLORTABLE || !s.drawing) return;
  const auto& ct = reinterpret_cast<const DGNElemColorTable&>(core);
  for (int i = 0; i < 256; ++i) {
    s.drawing->red[i] = ct.color_info[i][0];
    s.drawing->green[i] = ct.color_info[i][1];
    s.drawing->blue[i] = ct.color_info[i][2];
  }
}

}  // namespace

// A zero angle keeps the defaults, so unrotated elements carry no rounding. Other angles are as
// exact as the maths library: 90 degrees gives a cosine near 6e-17, not 0.
Rotation RotationFromDegrees(double degrees) {
  Rotation r;
  r.angle = degrees * kDegToRad;
  if (r.angle != 0.0) {
    r.cos = std::cos(r.angle);
    r.sin = std::sin(r.angle);
  }
  return r;
}

// The name need not end in a zero byte, as at most max bytes are looked at. Bytes are compared
// unsigned, so letters from 0x80 up are not taken for control characters. " AB " gives "AB", and a
// name of blanks alone gives an empty string.
std::string TrimCellName(const char* name, std::size_t max) {
  const std::size_t n = strnlen(name, max);
  std::size_t b = 0, e = n;
  auto blank = [](unsigned char c) { return c <= ' '; };
  while (b < e && blank(static_cast<unsigned char>(name[b]))) ++b;
  while (e > b && blank(static_cast<unsigned char>(name[e - 1]))) --e;
  return std::string(name + b, e - b);
}

void FinishElement(ImportSession& s, const DGNElemCore& el, TMBElement& host, bool withLinkages) {
  host.SetComplexComponent(el.complex != 0);
  host.color = static_cast<std::uint8_t>(el.color & 0xFF);
  host.weight = static_cast<std::uint8_t>(el.weight & 0xFF);
  host.level = static_cast<std::uint16_t>(el.level);
  if (withLinkages) ApplyElementLinkages(s, el, host);
}

std::unique_ptr<TMBElement> ImportDgnElement(ImportSession& s, DgnElement& el) {
  if (!el || el->deleted) return nullptr;
  // core refers to the element that el owns, so it must not be used once a group function has
  // emptied el. Those cases therefore return at once and do not reach FinishElement below.
  const DGNElemCore& core = *el.get();
  std::unique_ptr<TMBElement> out;
  switch (core.type) {
    case DGNT_CELL_LIBRARY:
      return ImportLibraryCell(s, el);
    case DGNT_CELL_HEADER:
      return ImportCellHeader(s, el);
    case DGNT_COMPLEX_CHAIN_HEADER:
    case DGNT_COMPLEX_SHAPE_HEADER:
      return ImportComplex(s, el);
    case DGNT_SHARED_CELL_DEFN:
      SkipSharedCellDefinition(s, el);
      return nullptr;
    case DGNT_GROUP_DATA:
      ColourTable(s, core);
      return nullptr;
    case DGNT_LINE:
      // The structure type is checked here because the converters cast without checking; a
      // mismatch leaves out null.
      if (core.stype == DGNST_MULTIPOINT) out = MultiPoint(s, core, false);
      break;
    case DGNT_LINE_STRING:
    case DGNT_SHAPE:
    case DGNT_CURVE:
      if (core.stype == DGNST_MULTIPOINT) out = MultiPoint(s, core, true);
      break;
    case DGNT_ELLIPSE:
    case DGNT_ARC:
      if (core.stype == DGNST_ARC) out = Ellipse(s, core);
      break;
    case DGNT_TEXT:
      if (core.stype == DGNST_TEXT) out = Text(s, core);
      break;
    default:
      break;
  }
  if (out) FinishElement(s, core, *out);
  return out;
}

}  // namespace vqdgn
