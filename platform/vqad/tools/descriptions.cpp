/*
 * Turns attribute values into display text, and measures and draws descriptions as rotated boxes
 * of text. Whatever depends on the dictionary is asked of one shared port, whose functions are
 * each tested before the call, so an unfilled port leads to stored text or a false return.
 * Measuring and drawing build their corners with the same Outline helper, so for the same sizes
 * the measured extent matches the drawn box. The last function stands apart and moves a binary
 * linkage into an element's attribute set.
 */
#include "vqad/tools/descriptions.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

#include "vqad/model/mb_element.h"
#include "vqad/model/view_buffer.h"

#include "vqad/vqmodel/vqatryb.h"

// The port is built on the first call, so it can be filled during start-up regardless of static
// initialisation order.
HostDictionaryPort& VQadDictionaryPort() {
  static HostDictionaryPort port;
  return port;
}

// Works on local copies, so the caller's strings stay untouched on false. An empty library still
// counts as success; an empty cell does not.
bool GetLineStyleSymbol(int style, std::string& cell, std::string& library) {
  const HostDictionaryPort& port = VQadDictionaryPort();
  std::string c, l;
  if (!port.lineStyleSymbol || !port.lineStyleSymbol(style, c, l) || c.empty()) return false;
  cell = c;
  library = l;
  return true;
}

// Any failed step, such as text that doesn't parse or an unknown code, falls through to the stored
// text.
std::string OpisAtrybutuGetValue(const TVQAtryb*, const TVQAtrybValue* value, std::uint16_t type, bool description) {
  if (!value) return {};
  const HostDictionaryPort& port = VQadDictionaryPort();
  const std::string kind = port.attributeKind ? port.attributeKind(value->id) : std::string();
  bool ok = false;
  if (kind == "SLO_ID" && port.codeText) {
    const int code = QString::fromStdString(value->text).trimmed().toInt(&ok);
    const std::string text = ok ? port.codeText(value->id, code, description ? 0 : 2) : std::string();
    if (!text.empty()) return text;
  } else if (kind == "NUMBER" && port.formatValue) {
    const double number = QString::fromStdString(value->text).trimmed().toDouble(&ok);
    if (ok && std::isfinite(number)) return port.formatValue(type, number);
  }
  return value->text;
}

std::string GetOdnosnikDownString(const TVQAtryb* set, std::uint16_t attribute) {
  if (!set || attribute != 2) return {};
  const TVQAtrybValue* lower = set->Find(3);
  return lower ? lower->text : std::string();
}

namespace {

// The outline of a description (four corners, counter-clockwise from the lower left) for a line
// height and character width; from and to cut a band of it (0 bottom, 1 top).
std::array<DPoint2d, 4> Outline(const std::string& text, const std::string& extra, double height, double width,
                                const TVQAtrybXYElement& placement, double from = 0.0, double to = 1.0) {
  // Counts UTF-16 units, not UTF-8 bytes, so an accented letter is one character wide.
  const auto length = std::max(QString::fromStdString(text).size(), QString::fromStdString(extra).size());
  const double w = static_cast<double>(length) * width;
  const double h = height * (extra.empty() ? 1.0 : 2.0);
  // Justification codes: column = code / 6 (left, centre, right), row = code % 6 (top, centre, bottom).
  const int just = placement.GetJustification() == TVQAtrybXYElement::kJustNone ? 7 : placement.GetJustification();
  const double x0 = -w * std::min(just / 6, 2) / 2.0;
  // The top row hangs the box below the point (y0 = -h), the bottom row stands it on the point (y0
  // = 0). No justification gives 7, so column 1 and row 1: centred both ways.
  const double y0 = -h + h * std::min(just % 6, 2) / 2.0;
  const double c = std::cos(placement.angle), s = std::sin(placement.angle);
  std::array<DPoint2d, 4> out;
  const double lo = y0 + h * from, hi = y0 + h * to;
  const std::pair<double, double> corners[] = {{x0, lo}, {x0 + w, lo}, {x0 + w, hi}, {x0, hi}};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto [dx, dy] = corners[i];
    out[i] = {placement.point.x + dx * c - dy * s, placement.point.y + dx * s + dy * c};
  }
  return out;
}

bool DescriptionSize(std::uint16_t type, std::uint16_t attribute, double& height, double& width) {
  const HostDictionaryPort& port = VQadDictionaryPort();
  if (!port.descriptionSize || !port.descriptionSize(type, attribute, height, width) || height <= 0) return false;
  if (width <= 0) width = height;
  return true;
}

}  // namespace

bool CalculateRangeVQAtryb(MBRange& range, const std::string& text, const std::string& extra, std::uint16_t type,
                           std::uint16_t attribute, const TVQAtrybXYElement* placement, int) {
  double height = 0, width = 0;
  if (!placement || !DescriptionSize(type, attribute, height, width)) return false;
  // The loop only widens r, which therefore has to start as an empty range.
  MBRange r;
  for (const DPoint2d& p : Outline(text, extra, height, width, *placement)) {
    r.xlow = std::min(r.xlow, p.x);
    r.xhigh = std::max(r.xhigh, p.x);
    r.ylow = std::min(r.ylow, p.y);
    r.yhigh = std::max(r.yhigh, p.y);
  }
  r.zlow = r.zhigh = 0;
  range = r;
  return true;
}

bool DrawOpisText2Buff(TVFrm* view, int mode, const std::string& text, const std::string& extra,
                       const TVQAtrybXYElement* placement, double height, double width, std::uint16_t type,
                       std::uint16_t attribute) {
  if (!placement || (text.empty() && extra.empty())) return false;
  // A missing height replaces the caller's width too.
  if (height <= 0 && !DescriptionSize(type, attribute, height, width)) return false;
  if (width <= 0) width = height;
  vqad::ViewBuffer* buffer = vqad::ViewBufferOf(view);
  if (!buffer) return false;
  auto record = [&](const std::string& t, double from, double to) {
    vqad::DrawRecord r;
    r.kind = vqad::DrawKind::Text;
    r.mode = mode;
    r.text = t;
    // Both texts share one full box and take a band of it. With height 3 and centring, the box
    // spans -3 to 3: text gets 0 to 3, extra -3 to 0.
    const std::array<DPoint2d, 4> box = Outline(text, extra, height, width, *placement, from, to);
    // Five points are stored: the band's lower left corner as the text origin, then its four
    // corners.
    r.points.push_back({box[0].x, box[0].y, 0});
    for (const DPoint2d& p : box) r.points.push_back({p.x, p.y, 0});
    buffer->Append(vqad::LayerOfMode(mode), std::move(r));
  };
  // The first text takes the upper line, the extra text the lower one.
  if (!text.empty()) record(text, extra.empty() ? 0.0 : 0.5, 1.0);
  if (!extra.empty()) record(extra, 0.0, 0.5);
  return true;
}

bool KonwertujPunktLink2TVQAtryb(TMBElement* element) {
  TAttribDataContainer* data = element ? element->Hasattribdata() : nullptr;
  const std::vector<std::uint8_t>* link = data ? data->get(kPointLinkId) : nullptr;
  if (!link || link->size() < 10) return false;
  static constexpr std::uint16_t kOrder[] = {111, 110, 109, 112};
  TVQAtryb* set = element->Createmzatryb();
  for (int i = 0; i < 4; ++i) {
    // Low byte first; the cast restores the sign, so bytes FE FF give -2. The last pair is bytes 8
    // and 9, hence the minimum size of 10.
    const auto value = static_cast<std::int16_t>((*link)[2 + 2 * i] | ((*link)[3 + 2 * i] << 8));
    if (value != 0) set->SetText(kOrder[i], std::to_string(value));
  }
  // Removed only after the loop, because link points to data obtained from this container.
  data->remove(kPointLinkId);
  return true;
}
