#include "tools/descriptions.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "vqmodel/vqatryb.h"

HostDictionaryPort& VQadDictionaryPort() {
  static HostDictionaryPort port;
  return port;
}

bool GetLineStyleSymbol(int style, std::string& cell, std::string& library) {
  const HostDictionaryPort& port = VQadDictionaryPort();
  std::string c, l;
  if (!port.lineStyleSymbol || !port.lineStyleSymbol(style, c, l) || c.empty()) return false;
  cell = c;
  library = l;
  return true;
}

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

bool CalculateRangeVQAtryb(MBRange& range, const std::string& text, const std::string& extra, std::uint16_t type,
                           std::uint16_t attribute, const TVQAtrybXYElement* placement, int) {
  const HostDictionaryPort& port = VQadDictionaryPort();
  double height = 0, width = 0;
  if (!placement || !port.descriptionSize || !port.descriptionSize(type, attribute, height, width) || height <= 0)
    return false;
  if (width <= 0) width = height;
  const auto length = std::max(QString::fromStdString(text).size(), QString::fromStdString(extra).size());
  const double w = static_cast<double>(length) * width;
  const double h = height * (extra.empty() ? 1.0 : 2.0);
  // Justification codes: column = code / 6 (left, centre, right), row = code % 6 (top, centre, bottom).
  const int just = placement->GetJustification() == TVQAtrybXYElement::kJustNone ? 7 : placement->GetJustification();
  const double x0 = -w * std::min(just / 6, 2) / 2.0;
  const double y0 = -h + h * std::min(just % 6, 2) / 2.0;
  const double c = std::cos(placement->angle), s = std::sin(placement->angle);
  MBRange r;
  for (const auto& [dx, dy] : {std::pair{x0, y0}, {x0 + w, y0}, {x0, y0 + h}, {x0 + w, y0 + h}}) {
    const double x = placement->point.x + dx * c - dy * s, y = placement->point.y + dx * s + dy * c;
    r.xlow = std::min(r.xlow, x);
    r.xhigh = std::max(r.xhigh, x);
    r.ylow = std::min(r.ylow, y);
    r.yhigh = std::max(r.yhigh, y);
  }
  r.zlow = r.zhigh = 0;
  range = r;
  return true;
}
