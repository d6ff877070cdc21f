/*
 * Rebuilds, checks, turns into texts or creates the descriptions that utility lines keep in their
 * attributes, one batch pass for each task. Attribute 1 holds the placements and attribute 255 the
 * wording. A pass gathers the positions of the lines first and fetches a line only when its turn
 * comes, since a write puts another element behind the position. Changes are made on a clone that
 * WriteCopy hands to the drawing, so a refused write leaves the line as it was.
 */
#include "tools/attributes/label_commands.h"

#include <memory>

#include "tools/core/auditor_binding.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "resbank/rsc_abstract.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"
#include "auditor/catalogue/error_catalogue.h"
#include "tools/core/object_codes.h"

namespace labels {

namespace {

constexpr std::uint16_t kDescription = 1;
using attrid::kFullDescription;

// Positions of the utility lines of the active drawing; empty after the box that says there are none.
std::vector<filefposTYP> UtilityLines(TMBFile* drawing) {
    std::vector<TMBLineElement*> lines;
    std::vector<filefposTYP> out;
    // The collected pointers are valid only until the first write, so the callers get positions
    // instead.
    if (drawing && CollectUtilityLines(lines, true, drawing) > 0)
        for (const TMBLineElement* l : lines) out.push_back(l->GetFpos());
    if (out.empty()) InfoBox("Brak przewodów w rysunku !", "");
    return out;
}

// Null when the position no longer holds a line. The drawing itself is not tested: callers arrive
// here only with a non-empty list, which UtilityLines gives only for an existing drawing.
const TMBLineElement* LineAt(TMBFile* drawing, filefposTYP pos) {
    return dynamic_cast<const TMBLineElement*>(drawing->getElement(pos));
}

// Writes the copy in place of the line; the copy is freed when the drawing refuses it.
bool WriteCopy(TMBFile* drawing, filefposTYP pos, TMBElement* copy, TVFrm* view) {
    std::unique_ptr<TMBElement> owned(copy);
    if (!drawing || drawing->updateElement(pos, copy, false, view) == 0) return false;
    // Nonzero from updateElement means the drawing owns the copy, so it must not be freed here as
    // well.
    owned.release();
    return true;
}

// The rebuilt set keeps what the old one said about where and how the description is drawn.
void CarryOver(const TVQAtryb& old, TVQAtryb& now) {
    // Three rules apply. Attribute 1 takes the old placements and also the old text unless that is
    // empty; attribute 18 is copied only where the new set has none; attribute 6 takes the old
    // placements but keeps a newly parsed text. Attribute 1 is not created here when the new set
    // lacks it.
    if (const TVQAtrybValue* o1 = old.Find(kDescription))
        if (TVQAtrybValue* n1 = now.Find(kDescription)) {
            n1->CopyPlacements(o1->Placements(), false);
            if (!o1->text.empty()) n1->text = o1->text;
        }
    if (const TVQAtrybValue* o18 = old.Find(18); o18 && !now.Find(18)) now.SetText(18, o18->text);
    if (const TVQAtrybValue* o6 = old.Find(6)) {
        TVQAtrybValue* n6 = now.Find(6);
        if (!n6) n6 = now.SetText(6, o6->text);
        n6->CopyPlacements(o6->Placements(), false);
    }
}

bool IsZudpLine(const TMBElement& line) {
    OperatLink doc;
    return line.GetDokSygn(&doc, 75) && doc.GetKind() == 1;
}

}  // namespace

TLabelRunEnd RebuildFromFullDescription() {
    TMBFile* drawing = VQadGlobal().GetF();
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    TLabelProgress progress;
    BindAuditor();
    progress.Gathering("");
    const std::vector<filefposTYP> lines = UtilityLines(drawing);
    if (lines.empty() || !rscLib) return TLabelRunEnd::NoLines;
    progress.Start(static_cast<int>(lines.size()), "Atrybut 255 -> parametry opisu przewodu ...");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (progress.Cancelled(static_cast<int>(i) + 1)) return TLabelRunEnd::Cancelled;
        const TMBLineElement* line = LineAt(drawing, lines[i]);
        const TVQAtrybValue* full = line && line->Hasmzatryb() ? line->Getmzatryb()->Find(kFullDescription) : nullptr;
        if (!full) continue;
        const std::uint16_t type = line->Getobiekt_typid();
        const TVQAtryb old(*line->Getmzatryb());
        TVQAtryb now;
        std::string message;
        const int code = rscLib->ConvertDescriptionToAttributes(type, full->text, message, now);
        const bool listed = errcode::IsDoubtful(code);
        // Codes above kParsed go to the error list. A doubtful one is listed and written as well,
        // so the line gets its new attributes while the entry points the user to it.
        if (code > errcode::kParsed) ReportErrorAtElements(nullptr, {lines[i]}, message, kWrongDescription, listed, drawing);
        if (code == errcode::kParsed || (code > errcode::kParsed && !listed)) continue;
        CarryOver(old, now);
        // Composed after CarryOver, since the text has to reflect the attributes as they will be
        // stored, carried values included.
        now.SetText(kFullDescription, rscLib->AttributesToDescription(type, now));
        TMBElement* copy = line->Clone();
        copy->Assignmzatryb(&now);
        WriteCopy(drawing, lines[i], copy, view);
    }
    progress.End("Atryb 255 -> opis przewodu zakończone.");
    drawing->MarkUndo("255 -> ATRYB");
    return TLabelRunEnd::Done;
}

TLabelRunEnd CheckDescriptionAdjacency(const TLabelTolerances& tolerances) {
    TMBFile* drawing = VQadGlobal().GetF();
    TLabelProgress progress;
    const std::vector<filefposTYP> lines = UtilityLines(drawing);
    if (lines.empty()) return TLabelRunEnd::NoLines;
    progress.Start(static_cast<int>(lines.size()), "Sprawdzanie przylegania opisów do przewodów ...");
    const std::string tooSteep = ErrorTextName(kDescriptionTooFar) + std::string(" za duży kąt");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (progress.Cancelled(static_cast<int>(i) + 1)) return TLabelRunEnd::Cancelled;
        const TMBLineElement* line = LineAt(drawing, lines[i]);
        if (!line || !line->Hasmzatryb()) continue;
        const TVQAtrybValue* d1 = line->Getmzatryb()->Find(kDescription);
        if (!d1 || d1->PlacementCount() == 0) {
            ReportControlError(nullptr, lines[i], nullptr, kNoDescription, 0);
            continue;
        }
        for (unsigned k = 0; k < d1->PlacementCount(); ++k) {
            const TVQAtrybXYElement& pl = *d1->GetPlacement(k);
            int seg = -1;
            // seg receives the nearest segment, whose direction the angle test below needs. A
            // placement too far away gets only this finding.
            if (line->odlOdeMnieMin(pl.point, nullptr, &seg) > tolerances.distance) {
                ReportControlError(&pl.point, lines[i], nullptr, kDescriptionTooFar, 0);
                continue;
            }
            DPoint2d a, b;
            // An anchor excuses a placement from the angle test but not from the distance test.
            // Without one, a segment at 0.10 and a description at 3.20 pass with a tolerance of
            // 0.05: they are 3.10 apart, which is 0.04 short of half a turn.
            if (pl.HasAnchor() || !line->segment(seg, a, b)) continue;
            // Shorter way round, and a description turned by half a turn still lies along.
            if (!dpmPorownajKaty(dpmAtan2(a, b), pl.angle, tolerances.angle, 1))
                ReportControlError(&pl.point, lines[i], tooSteep.c_str(), kDescriptionTooFar, 0);
        }
    }
    progress.End("");
    return TLabelRunEnd::Done;
}

TLabelRunEnd DescriptionsToTexts() {
    TMBFile* drawing = VQadGlobal().GetF();
    TLabelProgress progress;
    const std::vector<filefposTYP> lines = UtilityLines(drawing);
    if (lines.empty()) return TLabelRunEnd::NoLines;
    TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1);
    progress.Start(static_cast<int>(lines.size()), "Oddzielanie opisów od przewodów ...");
    TLabelRunEnd end = TLabelRunEnd::Done;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (progress.Cancelled(static_cast<int>(i) + 1)) {
            // Leaves the loop rather than the function, so the bar is closed and the lines done so
            // far still get their undo step.
            end = TLabelRunEnd::Cancelled;
            break;
        }
        const TMBLineElement* line = LineAt(drawing, lines[i]);
        const TVQAtrybValue* d1 = line && line->Hasmzatryb() ? line->Getmzatryb()->Find(kDescription) : nullptr;
        if (!d1 || d1->PlacementCount() == 0) continue;
        const TVQAtrybValue* full = line->Getmzatryb()->Find(kFullDescription);
        if (!full || full->text.empty() || !objects) continue;  // no text to stand for the attributes
        const std::uint16_t textType = rscLib ? rscLib->GetAttributeTextType(line->Getobiekt_typid(), kDescription) : 0;
        unsigned made = 0;
        for (unsigned k = 0; k < d1->PlacementCount(); ++k) {
            const TVQAtrybXYElement& pl = *d1->GetPlacement(k);
            TMBElement* text = objects->NewObjectText(textType, {pl.point.x, pl.point.y, 0.0}, pl.angle, full->text);
            if (text && objects->CommitObject(text, 0) != 0) ++made;
        }
        if (made < d1->PlacementCount()) continue;  // the attributes stay where a text is missing
        TMBElement* copy = line->Clone();
        // Removes the whole set, not only the description, which is why the count of texts is
        // checked first.
        copy->Deletemzatryb();
        WriteCopy(line->GetFile(), lines[i], copy, nullptr);
    }
    progress.End("");
    drawing->MarkUndo("Oddzielanie opisów od przewodów");
    return end;
}

TLabelRunEnd CreateDescriptionPlacements(const TPlacementOptions& options) {
    TMBFile* drawing = VQadGlobal().GetF();
    TLabelProgress progress;
    const std::vector<filefposTYP> lines = UtilityLines(drawing);
    if (lines.empty()) return TLabelRunEnd::NoLines;
    const int n = static_cast<int>(lines.size());
    const TVQAtryb none;
    progress.Start(n, "Tworzenie opisów atrybutów ...");
    TLabelRunEnd end = TLabelRunEnd::Done;
    for (int i = 0; i < n; ++i) {
        if (progress.Cancelled(i + 1)) {
            end = TLabelRunEnd::Cancelled;
            break;
        }
        const TMBLineElement* line = LineAt(drawing, lines[i]);
        if (!line) continue;
        const TVQAtryb* own = line->Getmzatryb();
        if (!own && !options.withoutAttributes) continue;
        // A line already placed is passed over, so a second run does not add a second description.
        if (own)
            if (const TVQAtrybValue* d1 = own->Find(kDescription); d1 && d1->PlacementCount() > 0) continue;
        const bool zudp = IsZudpLine(*line);
        if (zudp ? !options.zudp : !options.sut) continue;
        DPoint2dVector pts;
        if (line->Stroke2Points(pts, 0.01) != 0 || pts.size() < 2) continue;
        // An open line is measured along its vertices, without closing it.
        const double length = dpmOdlegloscTab(pts);
        // With minLength at 5.0 a line of 4.9 is left out and one of exactly 5.0 is taken.
        if (options.minLength > 0 && options.minLength > length) continue;
        // Half the length along the line, not the middle vertex: for (0,0), (10,0), (10,2) the
        // length is 12 and the point (6,0).
        const DPoint2d middle = dpmPointAtDistance(pts, length * 0.5);
        auto* copy = static_cast<TMBLineElement*>(line->Clone());
        TVQAtryb* set = copy->Createmzatryb();
        TVQAtrybValue* d1 = set->Find(kDescription);
        if (!d1) d1 = set->SetText(kDescription, "");
        DPoint2d anchor;
        // Only the direction of the line at the middle is wanted; the point returned in anchor is
        // not used.
        const double angle = copy->AlignElementOnLine(anchor, middle, true, 0.0, 0);
        d1->AddPlacementAt(middle, angle, TVQAtrybXYElement::kJustNone);
        if (!set->Find(kFullDescription)) {
            // Composed from the original line's set, not the copy's, so the empty attribute 1 just
            // added has no part in it.
            std::string text = rscLib ? rscLib->AttributesToDescription(line->Getobiekt_typid(), own ? *own : none) : "";
            if (zudp) text = line->GetDokSygnatura(75) + text;
            set->SetText(kFullDescription, text);
        }
        WriteCopy(line->GetFile(), lines[i], copy, nullptr);
    }
    (void)progress.Cancelled(n);  // the bar full, cancelled or not
    progress.End("");
    drawing->MarkUndo("Tworzenie opisów atrybutów");
    // WriteCopy ran without a view, so the new placements are brought to the screen here.
    if (TVFrm* view = VQadGlobal().GetFACTIVEVIEW()) view->RedrawView();
    InfoBox("Zakończono !", "Tworzenie opisów atrybutów");
    return end;
}

}  // namespace labels
