/*
 * Turns a picked point and an area mode into a named, measured area, then into the text shown for
 * it. A table gives the mode its object type and Polish name; the finder's result or refusal
 * travels in one record.
 */
#include "area_at_point.h"

#include <QString>

#include "vcl/vcl.h"
#include "vqad/exports/vqad_znajdz_polygon.h"

namespace ulmadgn {

namespace {

struct Mode {
  int mode;
  // Modes 2, 10 and 14 share type 1030, so they run the same search and differ only in the name
  // shown.
  int objectType;
  const char* kind;
};

// 1 parcel, 2 land-use contour, 10 class-use, 14 land use, 8 building outline.
constexpr Mode kModes[] = {{1, 1001, "Działka ewidencyjna"},
                           {2, 1030, "Kontur użytku"},
                           {10, 1030, "Kontur klasoużytku"},
                           {14, 1030, "Użytek"},
                           {8, 1060, "Budynek"}};

const Mode* ModeOf(int mode) {
  for (const Mode& m : kModes)
    if (m.mode == mode) return &m;
  return nullptr;
}

QString Number(double v, int decimals) { return QString::fromStdString(vcl::PolishNumber(v, decimals)); }

}  // namespace

int AreaObjectType(int mode) {
  const Mode* m = ModeOf(mode);
  return m ? m->objectType : 0;
}

TAreaAtPoint FindAreaAtPoint(TMBFile* drawing, const DPoint2d& point, int mode) {
  TAreaAtPoint out;
  const Mode* m = ModeOf(mode);
  if (!m) {
    out.message = "Nieznany rodzaj powierzchni: " + std::to_string(mode);
    return out;
  }
  out.kind = m->kind;
  TVQadZnajdzPolygon finder;
  finder.plik = drawing;
  finder.createskaner(true);
  finder.punkt = point;
  if (!finder.ZnajdzPoligonZNumerem4Warstwa(m->objectType)) {
    // The finder's own reason comes first; the fixed sentence keeps the message from being empty.
    out.message = finder.Komunikat().empty() ? "Nie znaleziono obszaru w tym punkcie." : finder.Komunikat();
    return out;
  }
  out.found = true;
  out.area = finder.Wynik().area;
  out.label = finder.Wynik().opisText;
  return out;
}

std::string AreaText(const TAreaAtPoint& a) {
  if (!a.found) return a.message;
  QString text = QString::fromStdString(a.kind);
  if (!a.label.empty()) text += QString::fromUtf8(" nr ") + QString::fromStdString(a.label);
  // 400 m² reads "400,00 m² (0,0400 ha)". The arg call fills this literal alone, so a "%1" inside
  // a label stays as it is.
  text += QString::fromUtf8("\nPowierzchnia: %1 m² (%2 ha)").arg(Number(a.area, 2), Number(a.area / 10000.0, 4));
  return text.toStdString();
}

}  // namespace ulmadgn
