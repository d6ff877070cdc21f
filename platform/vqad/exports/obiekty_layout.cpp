// The object operations that lay out descriptions and leader texts.
#include <algorithm>
#include <cmath>

#include "vqad/exports/obiekty_domain.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_text.h"
#include "numerix/numerix.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Character count of a UTF-8 text.
std::size_t Chars(const std::string& s) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a letter stored in two
  // bytes counts once. Counting bytes would make the shoulder too long for accented texts.
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The negated comparison also catches NaN, not just zero and negative sizes. A positive value
// passed in is kept; otherwise the drawing's active size is used, or 1.0 when there is no drawing.
void ActiveTextSize(double& height, double& width) {
  const TMBFile* f = VQadGlobal().GetF();
  if (!(height > 0)) height = f ? f->Active().textHeight : 1.0;
  if (!(width > 0)) width = f ? f->Active().textWidth : 1.0;
}

// Leader from `from` to `at`, shoulder from `at` along x (left when toLeft) as wide as the longer
// text; the first text on the shoulder, the second under it, both from the shoulder's left end.
void Shoulder(const DPoint2d& from, const DPoint2d& at, bool toLeft, const std::string& upper, const std::string& lower,
              double height, double width, DPoint2d& upperPos, DPoint2d& lowerPos, DPoint2d leader[3]) {
  // For texts of 2 and 4 characters, width 2, height 5, at = (10, 5) and toLeft, len is 8 and gap
  // is 1. The shoulder runs from (10, 5) to (2, 5), the upper text goes to (2, 6) and the lower to
  // (2, -1).
  const double len = static_cast<double>(std::max(Chars(upper), Chars(lower))) * width;
  const double gap = 0.2 * height;
  leader[0] = from;
  leader[1] = at;
  leader[2] = {at.x + (toLeft ? -len : len), at.y};
  // The shoulder may run either way from `at`, so the smaller x is its left end in both cases.
  const double left = std::min(leader[1].x, leader[2].x);
  upperPos = {left, at.y + gap};
  lowerPos = {left, at.y - gap - height};
}

}  // namespace

bool TVQadObiektyDomain::LayoutAnchoredDescription(DPoint2d& first, DPoint2d& second, DPoint2d leader[3],
                                             const std::string& firstText, const std::string& secondText, int,
                                             const TVQAtrybXYElement* placement, const TMBElement*) {
  // One empty text is accepted; only two empty ones are refused.
  if (!placement || !leader || !placement->HasAnchor() || (firstText.empty() && secondText.empty())) return false;
  // With the anchor on the text point the leader would have no length. Both refusals come before
  // anything is written, so the output points keep their values.
  if (dpmRowneExEPSILGet(placement->anchor, placement->point)) return false;
  double h = 0, w = 0;
  ActiveTextSize(h, w);
  // The shoulder leads away from the anchor: a point left of it gets a shoulder to the left, and a
  // point straight above or below gets one to the right.
  Shoulder(placement->anchor, placement->point, placement->point.x < placement->anchor.x, firstText, secondText, h, w,
           first, second, leader);
  return true;
}

DPoint2d TVQadObiektyDomain::GetDescriptionTextOrigin(int just, int, const DPoint2d& placement, const std::string& text,
                                                double angle, double height, double width) {
  ActiveTextSize(height, width);
  TMBTextElement t;
  t.text = text;
  t.height = height;
  t.width = width;
  t.SetAngle(std::isfinite(angle) ? angle : 0.0);
  // The range check comes before the narrowing cast; otherwise a value such as 256 would wrap to 0
  // and pass as a valid justification.
  t.just = static_cast<std::uint8_t>(just >= 0 && just <= 14 ? just : 2);
  // This has to follow the text, size, angle and justification, since the origin is worked out
  // from them. The element is a local scratch object and never enters the drawing.
  t.snapPoint2Origin(placement);
  return t.origin;
}

bool TVQadObiektyDomain::LayoutLeaderText(const std::string& upper, const std::string& lower, const DPoint2d& origin,
                                    const DPoint2d& leaderPoint, int side, double height, double width,
                                    DPoint2d& upperPos, DPoint2d& lowerPos, DPoint2d leader[3]) {
  if (!leader || (upper.empty() && lower.empty()) || !(height > 0) || !(width > 0)) return false;
  // Only the lowest bit of side counts: 1 and 3 lead the shoulder left, 0 and 2 right. Sizes are
  // not filled in from the drawing here, so a height or width that is not positive has already
  // been refused.
  Shoulder(leaderPoint, origin, (side & 1) != 0, upper, lower, height, width, upperPos, lowerPos, leader);
  return true;
}
