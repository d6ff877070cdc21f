/*
 * Decides before writing whether an element fits the design file, and keeps account of those that
 * do not. UnwritableReason gives the first reason that applies; SkippedElements stores it with the
 * element's position, and turns the stored entries into log lines and a summary by count. The
 * value of SkipReason ties these together: it indexes both the counters and the texts.
 */
#include "skipped_elements.h"

#include <cmath>

#include "design_plane.h"
#include "vqad/model/mb_arc.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"

namespace vqdgn {

namespace {

// The file keeps axes and its global origin as VAX doubles (storage units): their smallest normal
// value and their largest value.
constexpr double kSmallestVaxDouble = 2.9387358770557188e-39;
constexpr double kLargestVaxDouble = 1.7014118346046923e38;
constexpr double kLargestCoordinate = kLargestVaxDouble / kUnitsPerMetre;  // metres

struct ReasonText {
  const char* box;  // "Liczba ... pominiętych w eksporcie (...)"
  const char* log;
};

// Rows stand in the order of SkipReason. The assertion below checks only their number, so two rows
// swapped would still compile and report the wrong reason.
constexpr ReasonText kTexts[] = {
    {"Liczba celek pominiętych w eksporcie (bez definicji i elementów składowych)",
     "celka bez definicji i elementów składowych - pominięta"},
    {"Liczba linii pominiętych w eksporcie (mniej niż dwa punkty)",
     "linia o mniej niż dwóch punktach - pominięta"},
    {"Liczba łuków i elips pominiętych w eksporcie (zerowa lub zbyt mała oś)",
     "łuk lub elipsa o zerowej lub zbyt małej osi - pominięty"},
    {"Liczba elementów pominiętych w eksporcie (współrzędne poza zasięgiem pliku DGN)",
     "współrzędne poza zasięgiem pliku DGN - element pominięty"},
    {"Liczba tekstów pominiętych w eksporcie (zerowa wysokość lub szerokość)",
     "tekst o zerowej wysokości lub szerokości - pominięty"},
};
static_assert(std::size(kTexts) == static_cast<std::size_t>(SkipReason::kCount));

// Brings a value in drawing units to metres before comparing: 5000 in a drawing of 0.001 m units
// is tested as 5 m. NaN and infinity fail.
bool Within(double v, double metres) { return std::isfinite(v) && std::fabs(v * metres) <= kLargestCoordinate; }

bool LineLike(std::uint8_t type) {
  return type == MBK_LINE || type == MBK_LINESTRING || type == MBK_SHAPE || type == MBK_CURVE ||
         type == MBK_CMPLX_CHAIN || type == MBK_CMPLX_SHAPE || type == MBK_LINEJEZ;
}

}  // namespace

// The order of the tests settles which reason is reported: a line of one point that also lies out
// of reach counts as TooFewPoints.
std::optional<SkipReason> UnwritableReason(const TMBElement& el, double metres) {
  const std::uint8_t type = el.Gettype();
  if (const auto* line = dynamic_cast<const TMBLineElement*>(&el); line && LineLike(type)) {
    if (type == MBK_LINEJEZ ? line->segmentCount() == 0 : line->GetnumPoints() < 2) return SkipReason::TooFewPoints;
    for (const DPoint2d& p : line->Points())
      if (!Within(p.x, metres) || !Within(p.y, metres)) return SkipReason::BeyondFile;
  }
  // Applies to elements of every kind, not just lines; an empty range has no bounds to test and is
  // passed by.
  const MBRange& r = el.GetRange();
  if (!r.isEmpty() && !(Within(r.xlow, metres) && Within(r.xhigh, metres) && Within(r.ylow, metres) &&
                        Within(r.yhigh, metres)))
    return SkipReason::BeyondFile;
  if (const auto* arc = dynamic_cast<const TMBEllipseElement*>(&el)) {
    if (!Within(arc->centre.x, metres) || !Within(arc->centre.y, metres)) return SkipReason::BeyondFile;
    const double scale = metres * kUnitsPerMetre;
    // The comparison is negated so that a NaN axis is refused too. The sign of an axis does not
    // matter.
    for (const double axis : {arc->primary, arc->secondary})
      if (!(std::fabs(axis) * scale >= kSmallestVaxDouble)) return SkipReason::FlatAxis;
  }
  if (const auto* text = dynamic_cast<const TMBTextElement*>(&el); text && (text->width == 0 || text->height == 0))
    return SkipReason::FlatText;
  return std::nullopt;
}

// The list and the counters grow together; an element added twice is logged and counted twice.
void SkippedElements::Add(filefposTYP pos, SkipReason why) {
  passed_.emplace_back(pos, why);
  ++counts_[static_cast<std::size_t>(why)];
}

void SkippedElements::Log(const std::function<void(const std::string&)>& log) const {
  if (!log) return;
  for (const auto& [pos, why] : passed_)
    log("Element nr " + std::to_string(pos) + ": " + kTexts[static_cast<std::size_t>(why)].log);
}

// Reasons follow the order of SkipReason, not the order of adding. One cell and three lines give
// two rows ending in 1 and 3, and the closing remark follows the last row only.
std::string SkippedElements::Summary() const {
  std::string out;
  for (std::size_t i = 0; i < counts_.size(); ++i)
    if (counts_[i] > 0)
      out += (out.empty() ? "" : "\n") + std::string(kTexts[i].box) + ": " + std::to_string(counts_[i]);
  return out.empty() ? out : out + "; ich numery są w dzienniku błędów.";
}

}  // namespace vqdgn
