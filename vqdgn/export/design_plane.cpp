/*
 * Decides whether a range in metres fits the 32-bit design plane for a given origin, proposes an
 * origin that centres the range, and builds the messages shown when a range or a text size does
 * not fit. Both axes are tested separately with the same margin.
 */
#include "design_plane.h"

#include <cmath>

#include "vcl/vcl.h"

namespace vqdgn {

namespace {

constexpr double kLowestUnit = -2147483648.0;
constexpr double kHighestUnit = 2147483647.0;

// Moves the axis by the origin and scales it to storage units before comparing. With origin 0 the
// accepted metres run from -2147482.648 to 2147482.647.
bool AxisFits(double low, double high, double origin) {
  const double a = (low + origin) * kUnitsPerMetre;
  const double b = (high + origin) * kUnitsPerMetre;
  return a >= kLowestUnit + kPlaneMargin && b <= kHighestUnit - kPlaneMargin;
}

std::string Metres(double v) { return vcl::FormatFloat("0.000", v); }

}  // namespace

bool FitsPlane(const MBRange& range, const DPoint2d& origin) {
  // An empty range has no coordinates to lose, so it fits any origin.
  if (range.isEmpty()) return true;
  return AxisFits(range.xlow, range.xhigh, origin.x) && AxisFits(range.ylow, range.yhigh, origin.y);
}

DPoint2d CentredOrigin(const MBRange& range) {
  if (range.isEmpty()) return {};
  const DPoint2d c = range.center();
  // Rounding keeps the origin in whole metres: a centre at 500000.4 gives -500000, which leaves
  // the centre 0.4 m from the middle of the plane.
  return {-std::round(c.x), -std::round(c.y)};
}

std::string PlaneOverflowText(const MBRange& range, const DPoint2d& chosen, const DPoint2d* fitting) {
  // With a fitting origin the message quotes both origins as window values: origin -7147483.648 is
  // shown as 5000000.000.
  if (fitting) {
    // the plane's lower-left corner as the settings window shows it
    auto corner = [](double origin) { return Metres(-origin - kPlaneCornerMetres); };
    return "Zakres elementów x: " + Metres(range.xlow) + " .. " + Metres(range.xhigh) + ", y: " + Metres(range.ylow) +
           " .. " + Metres(range.yhigh) + " nie mieści się w pliku DGN przy jednostkach m / mm i początku GO x = " +
           corner(chosen.x) + ", y = " + corner(chosen.y) +
           ". Zmień GO w oknie \"Ustawienia eksportu do DGN/RDL V7\" (np. x = " + corner(fitting->x) +
           ", y = " + corner(fitting->y) +
           ") albo zostaw GO puste i x = y = 0, a początek zostanie dobrany do rysunku. Plik nie został zapisany !";
  }
  // The margin is taken off at both edges: (4294967295 - 2000) / 1000 gives 4294965.295 m.
  const double span = (kHighestUnit - kLowestUnit - 2 * kPlaneMargin) / kUnitsPerMetre;
  return "Zakres elementów x: " + Metres(range.xlow) + " .. " + Metres(range.xhigh) + ", y: " + Metres(range.ylow) +
         " .. " + Metres(range.yhigh) + " nie mieści się w pliku DGN przy jednostkach m / mm (1000 jednostek na metr, "
         "najwyżej " + Metres(span) + " m w każdej osi): wydaj mniejszą część rysunku (np. tylko wybrane "
         "elementy). Plik nie został zapisany !";
}

std::string TextSizeOverflowText(const std::string& text, double size) {
  // Only the first 40 bytes of the text are quoted, to keep the box short.
  return "Tekst \"" + text.substr(0, 40) + "\" ma wysokość lub szerokość " + Metres(size) +
         " m, większą niż największa, jaką zapisuje plik DGN przy jednostkach m / mm (" + Metres(kMaxTextSize) +
         " m). Plik nie został zapisany !";
}

}  // namespace vqdgn
