/*
 * Finds the label texts that belong to utility lines or contours and converts them into the lines'
 * attributes. ConvertLabels collects the lines, lets TLabelMatcher look at the texts near each,
 * and then converts, writes and clears away the labels line by line. The matcher builds up its
 * verdicts over all lines, and a later line can undo an earlier match, so Group is read only after
 * the last MatchLine. Scans share one static scanner, which FreshScanner sets up anew for each
 * use. ConvertLineLabels also works for a single line, with a message box instead of the error
 * list.
 */
#include "tools/attributes/label_match.h"

#include <algorithm>
#include <memory>

#include "tools/core/auditor_binding.h"
#include "tools/core/cleanup_shared.h"
#include "tools/core/geosgeom.h"
#include "tools/core/object_codes.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "tools/pickers/placetext.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"
#include "vqad/views/flush.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/vqatryb.h"

namespace labels {

namespace {

TVQadInterface* Host() { return vqi ? vqi : BindVQadInterface(); }

TMBFile* DrawingOr(TMBFile* drawing) { return drawing ? drawing : VQadGlobal().GetF(); }

// The shared scanner, reset, over the drawing with every element kind off.
TVQStaticScanner& FreshScanner(TMBFile* drawing) {
    TVQStaticScanner* s = NewStaticScannerForView(true);
    if (!s) {
        s = &TVQStaticScanner::Instance();
        s->Reset();
    }
    SetScanTypes(s, false);
    s->SetFile(drawing);
    return *s;
}

bool IsLineKind(int kind) { return kind == MBK_LINE || kind == MBK_LINESTRING || kind == MBK_CURVE; }

}  // namespace

bool IsContourType(std::uint16_t type) { return objtype::IsContourLine(type); }

// linesMode takes the types the resource library knows as utility lines, so nothing is found while
// rscLib is null; otherwise contours are taken. The pointers belong to the drawing, and callers
// that write turn them into positions first.
int CollectUtilityLines(std::vector<TMBLineElement*>& lines, bool linesMode, TMBFile* drawing) {
    lines.clear();
    drawing = DrawingOr(drawing);
    if (!drawing) return 0;
    TVQStaticScanner& s = FreshScanner(drawing);
    s.SetTypes({MBK_LINE, MBK_LINESTRING, MBK_CURVE}, true);
    s.ScanDrawing();
    for (TMBElement* el : s.GetElements()) {
        auto* line = dynamic_cast<TMBLineElement*>(el);
        if (!line || !IsLineKind(line->Gettype())) continue;
        const std::uint16_t type = line->Getobiekt_typid();
        const bool keep = linesMode ? (rscLib && rscLib->IsUtilityLineType(type)) : IsContourType(type);
        if (keep) lines.push_back(line);
    }
    return static_cast<int>(lines.size());
}

void ReportErrorAtElements(const std::vector<DPoint3d>* points, const std::vector<filefposTYP>& positions,
                           const std::string& text, int code, bool flag, TMBFile* drawing) {
    drawing = DrawingOr(drawing);
    std::vector<DPoint3d> at;
    if (points) {
        at = *points;
    } else if (drawing) {
        for (const filefposTYP pos : positions) {
            const TMBElement* el = drawing->getElement(pos);
            DPoint2dVector pts;
            if (!el || el->Stroke2Points(pts, 0.25) != 0 || pts.empty()) continue;
            // The middle entry of the stroked points, not half the length: of five points the
            // third, of two the second, which is the line's end.
            const DPoint2d& mid = pts[pts.size() / 2];
            at.push_back({mid.x, mid.y, 0.0});
        }
    }
    if (drawing)
        for (DPoint3d& p : at) p = drawing->ToUors(p);
    std::vector<filefposTYP> where = positions;
    GlobBledyAdd(&at, 0, &where, 0, text.c_str(), code, flag ? 1 : 0);
}

// Passing points selects the batch behaviour: problem places are gathered there and the error list
// gets the message. With null points the problem texts are redrawn in mode 2 and a box shows the
// message. Without a host or copy it returns false silently.
bool ConvertLineLabels(TVQAtryb* set, TMBElement* copy, filefposTYP position, std::vector<DPoint3d>* points,
                       bool sigBegin, bool sigEnd, const std::vector<TMBElement*>& labels) {
    TVQadInterface* host = Host();
    if (!host || !copy) return false;
    std::vector<TMBElement*> problems;
    std::string message;
    const int code = host->ConvertLabelToAttributes(set, copy, labels, sigBegin, sigEnd, problems, message, 0);
    if (code == 0) return true;
    if (points) {
        for (const TMBElement* t : problems)
            if (t) points->push_back({t->Origin().x, t->Origin().y, 0.0});
        ReportErrorAtElements(points->empty() ? nullptr : points, {position}, message, kWrongDescription,
                              errcode::IsDoubtful(code));
        return false;
    }
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    for (const TMBElement* t : problems)
        if (t) t->Draw2Buff(view, 2);
    glFlushFinish();
    InfoBoxCaption(message, "Konwertowanie opisu przewodu");
    return false;
}

// Marks the state of the error list now, so that End counts only the findings of this run.
TLabelProgress::TLabelProgress() : host_(Host()) { findings_.MarkCheck(); }

// Closes the bar on early returns, such as a cancelled run; after End open_ is false and nothing
// is closed twice.
TLabelProgress::~TLabelProgress() {
    if (host_ && open_) host_->EndProgress("");
}

void TLabelProgress::Gathering(const std::string& text) {
    if (!host_) return;
    host_->SetProgress(0);
    host_->SetProgressText(text);
}

void TLabelProgress::Start(int n, const std::string& text) {
    if (!host_) return;
    host_->StartProgress(1, n, true, 0);
    host_->SetProgressText(text);
    open_ = true;
}

bool TLabelProgress::Cancelled(int position) { return host_ && host_->SetProgress(position); }

void TLabelProgress::End(const std::string& text) {
    const int found = findings_.Reported();
    std::string last = text;
    if (found > 0) last += (last.empty() ? "" : " ") + std::string("Lista błędów: ") + FindingCountText(found) + ".";
    if (host_ && open_) host_->EndProgress(last);
    open_ = false;
}

TLabelMatcher::TLabelMatcher(TMBFile* drawing, bool linesMode, const TLabelTolerances& tolerances)
    : drawing_(DrawingOr(drawing)), linesMode_(linesMode), tol_(tolerances) {}

void TLabelMatcher::MatchLine(const TMBLineElement& line, const std::vector<std::uint16_t>& types,
                              TVQScanner& scanner) {
    // The types are switched on for this scan alone and off again after it, so a line is not
    // offered texts from the previous line's layer.
    for (const std::uint16_t t : types) scanner.SetObjectTypeFilter(t, true);
    MBRange range = line.GetRange();
    range.grow(-tol_.distance, tol_.distance, tol_.distance, -tol_.distance);
    scanner.SetRange(range, true);
    scanner.Scan();
    for (const std::uint16_t t : types) scanner.SetObjectTypeFilter(t, false);
    for (int i = 0; i < scanner.GetFoundCount(); ++i)
        if (const auto* text = dynamic_cast<const TMBTextElement*>(scanner.GetFoundElement(i))) Consider(line, *text);
}

bool TLabelMatcher::Measure(const TMBLineElement& line, const TMBTextElement& text, double& d, int& seg) {
    // Contour heights sit across their line: the centre of the text counts there.
    const DPoint2d p = linesMode_ ? text.origin : text.snapPoint(7);
    seg = -1;
    d = line.odlOdeMnieMin(p, nullptr, &seg);
    if (d > tol_.distance) {
        if (!linesMode_) return false;
        // The origin is too far, yet the text's body may reach the line, so its outline is
        // measured instead. From the point found there the distance and the nearest segment are
        // taken again; if that point gives no distance, the centre of the outline is tried.
        TMBLineElement outline(MBK_SHAPE);
        text.Text_extractShape(outline.Points());
        DPoint2d q;
        if (GEOSElementDistance(&outline, &line, &q) > tol_.distance) return false;
        d = line.odlOdeMnieMin(q, nullptr, &seg);
        if (d >= kNoDistance) {
            q = dpmRangeCenter(outline.Points());
            d = line.odlOdeMnieMin(q, nullptr, &seg);
            if (d >= kNoDistance) return false;
        }
    }
    DPoint2d a, b;
    if (!line.segment(seg, a, b)) return false;
    if (dpmPorownajKaty(dpmAtan2(a, b), text.angle, tol_.angle, 1)) return true;
    // A contour height that fails the angle test still counts when its centre is close: a text 5
    // wide may be up to 2.0 from the line. In lines mode the angle test decides.
    return !linesMode_ && d <= 0.4 * text.width;
}

void TLabelMatcher::Consider(const TMBLineElement& line, const TMBTextElement& text) {
    const filefposTYP textPos = text.GetFpos();
    // Slots are indexed by file position. At least doubling keeps resizes rare: position 100 makes
    // 101 slots, then position 150 makes 202.
    if (textPos >= textToLine_.size())
        textToLine_.resize(std::max<std::size_t>(std::size_t{textPos} + 1, textToLine_.size() * 2));
    Slot& slot = textToLine_[textPos];
    if (slot.set && slot.to.line == 0) return;
    double d = 0.0;
    int seg = -1;
    if (!Measure(line, text, d, seg)) return;
    const TLineOdl now{line.GetFpos(), d};
    if (!slot.set) {
        slot = {now, true};
        return;
    }
    const double before = slot.to.odl;
    // Touching beats not touching, whichever line came first. Otherwise nearness does not decide:
    // if neither 0.3 nor 0.5 is below kTouching, the text goes to no line, and likewise when both
    // lines touch it.
    if (before >= kTouching && d < kTouching) slot.to = now;
    else if (before < kTouching && d >= kTouching) return;
    else slot.to = {0, d};  // ambiguous from now on
}

std::map<filefposTYP, TLineOdl> TLabelMatcher::Assignments() const {
    std::map<filefposTYP, TLineOdl> out;
    for (std::size_t pos = 0; pos < textToLine_.size(); ++pos)
        if (textToLine_[pos].set) out.emplace_hint(out.end(), static_cast<filefposTYP>(pos), textToLine_[pos].to);
    return out;
}

std::map<filefposTYP, std::vector<filefposTYP>> TLabelMatcher::Group() const {
    std::map<filefposTYP, std::vector<filefposTYP>> out;
    for (std::size_t pos = 0; pos < textToLine_.size(); ++pos)
        if (textToLine_[pos].set && textToLine_[pos].to.line != 0)
            out[textToLine_[pos].to.line].push_back(static_cast<filefposTYP>(pos));
    return out;
}

TLabelRunEnd ConvertLabels(bool linesMode, const TLabelRunOptions& options) {
    TMBFile* drawing = VQadGlobal().GetF();
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    TLabelProgress progress;
    BindAuditor();
    progress.Gathering("Zbieranie obiektów ...");
    std::vector<TMBLineElement*> found;
    if (!drawing || CollectUtilityLines(found, linesMode, drawing) == 0) {
        InfoBox(linesMode ? "Brak przewodów w rysunku !" : "Brak warstwic w rysunku !", "");
        return TLabelRunEnd::NoLines;
    }
    std::vector<filefposTYP> lines;
    for (const TMBLineElement* l : found) lines.push_back(l->GetFpos());
    const int n = static_cast<int>(lines.size());

    progress.Start(n, "Wyszukiwanie opisów do obiektów ...");
    TVQStaticScanner& scanner = FreshScanner(drawing);
    // The labels of a line may lie outside what the view shows.
    scanner.SetView(nullptr);
    scanner.SetType(MBK_TEXT, true);
    // No object type is let through until MatchLine switches on those of the line's description
    // layer.
    scanner.SetAllObjectTypes(false);
    TLabelMatcher matcher(drawing, linesMode, options.tolerances);
    std::vector<bool> noLayer(lines.size(), false);  // reported once, not again as a line without label
    for (int i = 0; i < n; ++i) {
        if (progress.Cancelled(i + 1)) return TLabelRunEnd::Cancelled;
        const auto* line = dynamic_cast<const TMBLineElement*>(drawing->getElement(lines[i]));
        if (!line) continue;
        const RscTypeList layer = rscLib ? rscLib->GetDescriptionLayer(line->Getobiekt_typid()) : RscTypeList{};
        if (layer.count <= 0) {
            ReportErrorAtElements(nullptr, {lines[i]},
                                  "Nie znaleziono veduzor opisu dla obiektu ! Obiekt na niewłaściwej warstwie !",
                                  kWrongDescription, false, drawing);
            noLayer[static_cast<std::size_t>(i)] = true;
            continue;
        }
        matcher.MatchLine(*line, layer.types, scanner);
    }
    const auto grouped = matcher.Group();

    progress.Start(n, "Generowanie atrybutów obiektów ...");
    for (int i = 0; i < n; ++i) {
        if (progress.Cancelled(i + 1)) return TLabelRunEnd::Cancelled;
        const TMBElement* line = drawing->getElement(lines[i]);
        if (!line || noLayer[static_cast<std::size_t>(i)]) continue;
        std::vector<TMBElement*> texts;
        if (const auto it = grouped.find(lines[i]); it != grouped.end())
            for (const filefposTYP t : it->second)
                if (TMBElement* el = drawing->getElement(t)) texts.push_back(el);
        std::unique_ptr<TMBElement> copy(line->Clone());
        std::vector<DPoint3d> points;
        // A line without texts is converted too, with an empty list, so that the converter can
        // report it. Passing points keeps the batch free of message boxes.
        if (!ConvertLineLabels(nullptr, copy.get(), lines[i], &points, options.sigBegin, options.sigEnd, texts))
            continue;
        if (drawing->updateElement(lines[i], copy.get(), false, view) == 0) continue;
        copy.release();
        // Only after the line is stored do its texts go, so a refused write loses none. The
        // matcher gives a text to one line at most, so no other line still needs it.
        for (const TMBElement* t : texts) drawing->delElement(t->GetFpos(), true, view);
    }
    progress.End("Etykiety zamienione.");
    drawing->MarkUndo("ETYK -> ATRYB");
    return TLabelRunEnd::Done;
}

}  // namespace labels
