/*
 * Turns host texts, leader texts and attribute descriptions into design-file elements on an
 * element list. WriteDgnText makes one bare text; AppendText puts an element on the list and then
 * gives it the host's symbology and linkages. Texts with a leader go through WriteLeaderText,
 * which builds its cell in a separate list and splices it in once complete.
 */
#include "text_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "element_list.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_text.h"
#include "numerix/numerix.h"
#include "symbology.h"
#include "vcl/text_file.h"
#include "vqad/tools/descriptions.h"
#include "vqad/tools/mzatrfeat.h"
#include "vqdgn/linkages/user_linkages.h"
#include "vqad/vqmodel/vqatryb.h"

namespace vqdgn {

namespace {

constexpr int kItalicFont = 23;
constexpr int kNormalFont = 1;

TVQadObiekty& Obiekty() { return vqObiekty ? *vqObiekty : VQadObiekty(); }

DGNElemCore* AppendText(const DgnExportContext& ctx, DgnElementList& list, const TMBElement* host, DgnElement text) {
  // Appending comes first because linkages lengthen the element, and the headers that hold it in
  // the list must grow with it.
  DGNElemCore* el = list.Append(std::move(text));
  if (el && host) ApplySymbologyAndLinkages(ctx, &list, el, *host);
  return el;
}

}  // namespace

DgnElement WriteDgnText(const DgnExportContext& ctx, const std::string& text, double x, double y, double rotation,
                        double height, double width, int justification, std::uint8_t slant) {
  if (justification == 0 || justification == 15) justification = 2;
  if (text.empty() || width == 0 || height == 0) return {};
  std::string stored = vcl::EncodeWindows1250(text);
  // A '?' already in the text is in both counts, so a difference means that encoding replaced
  // characters. The counter rises by one per text, however many were replaced.
  if (std::count(stored.begin(), stored.end(), '?') != std::count(text.begin(), text.end(), '?'))
    ++ctx.textsWithQuestionMarks;
  // The limit is tested after encoding, where a character is one byte: 200 letters "ą" are 400
  // bytes in UTF-8 but 200 here, and stay whole.
  if (stored.size() > kMaxTextBytes) {
    ctx.Log("Tekst \"" + text.substr(0, 40) + "...\" skrócony do " + std::to_string(kMaxTextBytes) + " znaków");
    stored.resize(kMaxTextBytes);
  }
  const int font = ctx.useItalicFont ? kItalicFont : kNormalFont;
  const DGNPoint at = ctx.Point(x, y);
  DgnElement el(ctx.dgn, DGNCreateTextElem(ctx.dgn, stored.c_str(), font, justification, width, height, rotation,
                                           nullptr, at.x, at.y, 0.0));
  if (el && font == kNormalFont && slant != 0) {
    const auto link = TextMarkerLinkage(slant);
    // The element is in no list yet, so there are no headers to grow. If the linkage is refused,
    // the text goes out without it.
    AddLinkage(ctx, nullptr, el.get(), link.data(), link.size());
  }
  return el;
}

void WriteLeaderText(const DgnExportContext& ctx, DgnElementList& list, const TMBElement* host, double width,
                     double height, int justification, const DPoint2d& leader, const DPoint2d& origin,
                     const std::string& lower, const std::string& upper) {
  DPoint2d upperPos, lowerPos, pts[3];
  if (!Obiekty().LayoutLeaderText(upper, lower, origin, leader, justification, height, width, upperPos, lowerPos, pts))
    return;
  // A null host fails the cast too and gets the fixed slant.
  const auto* hostText = dynamic_cast<const TMBTextElement*>(host);
  const std::uint8_t slant = hostText ? hostText->slant : kDescriptionSlant;
  DgnElementList cell(ctx.dgn);
  // The member order matters to the import: LeaderLabel reads up to two texts, then the line, and
  // rejects a label that lacks either.
  if (!upper.empty())
    AppendText(ctx, cell, host, WriteDgnText(ctx, upper, upperPos.x, upperPos.y, 0, height, width, 2, slant));
  if (!lower.empty())
    AppendText(ctx, cell, host, WriteDgnText(ctx, lower, lowerPos.x, lowerPos.y, 0, height, width, 2, slant));
  if (cell.empty()) return;
  std::vector<DGNPoint> line;
  // Coinciding first points would give a zero-length segment, so (5,5), (5,5), (9,5) goes out as
  // two vertices.
  const int first = rowneDPointXYeps(pts[0], pts[1], 1e-8) ? 1 : 0;
  for (int i = first; i < 3; ++i) line.push_back(ctx.Point(pts[i].x, pts[i].y));
  AppendText(ctx, cell, host,
             DgnElement(ctx.dgn, DGNCreateMultiPointElem(ctx.dgn, DGNT_LINE_STRING, static_cast<int>(line.size()),
                                                         line.data())));
  // The members already carry their linkages here, so the header is made from their final sizes.
  std::vector<DGNElemCore*> raw = cell.Raw(0);
  DGNPoint o = ctx.Point(origin.x, origin.y);
  cell.PutHeaderBefore(0, DgnElement(ctx.dgn, DGNCreateCellHeaderFromGroup(ctx.dgn, "ODN", 1, nullptr,
                                                                          static_cast<int>(raw.size()), raw.data(),
                                                                          &o, 1, 1, 0)));
  list.Splice(cell);
}

void ExportTextElement(const DgnExportContext& ctx, DgnElementList& list, const TMBTextElement& text) {
  if (text.HasLeader()) {
    std::string upper, lower;
    text.LiczMian(upper, lower);
    // The lower text goes before the upper one, the reverse of LiczMian; both are strings, so the
    // compiler would not notice a swap.
    WriteLeaderText(ctx, list, &text, text.width, text.height, text.LeaderSide(), text.Getodnosnik(), text.origin,
                    lower, upper);
    return;
  }
  AppendText(ctx, list, &text,
             WriteDgnText(ctx, text.text, text.origin.x, text.origin.y, text.angle * kDegPerRad, text.height,
                          text.width, text.just, text.slant));
}

// Each placement of a value gives its own text, with or without a leader.
void ExportAttributeDescriptions(const DgnExportContext& ctx, DgnElementList& list, const TMBElement& host) {
  const TVQAtryb* set = host.Getmzatryb();
  if (!set) return;
  const std::uint16_t type = host.Getobiekt_typid();
  for (const auto& value : set->Values()) {
    if (!value || value->PlacementCount() == 0) continue;
    MZAtrFeat tp;
    if (!GetMZAtrFeat(type, value->id, tp)) continue;
    const auto [first, end] = value->getbounds_xy();
    for (auto it = first; it != end; ++it) {
      const TVQAtrybXYElement* pl = it->get();
      if (!pl) continue;
      const std::string text = OpisAtrybutuGetValue(set, value.get(), type, true);
      if (pl->HasAnchor()) {
        WriteLeaderText(ctx, list, &host, tp.width, tp.height, pl->GetLeaderMode(), pl->anchor, pl->point,
                        GetOdnosnikDownString(set, value->id), text);
        continue;
      }
      int just = pl->GetJustification();
      // This must come before the origin is computed from it, and before WriteDgnText, which would
      // turn 15 into 2: with a default of 7, the text gets 7.
      if (just == 15) just = tp.justification;
      const DPoint2d at = Obiekty().GetDescriptionTextOrigin(just, tp.textCode, pl->point, text, pl->angle,
                                                             tp.height, tp.width);
      AppendText(ctx, list, &host, WriteDgnText(ctx, text, at.x, at.y, pl->angle * kDegPerRad, tp.height, tp.width, just,
                                                kDescriptionSlant));
    }
  }
}

}  // namespace vqdgn
