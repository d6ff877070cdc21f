/*
 * Joins linear objects that meet end to end into one element. Each base line visible in the active
 * view is grown at both ends while exactly one matching continuation touches the end. Merged lines
 * are remembered by position, which keeps later searches from finding them, and are deleted
 * together after all growth is done. The candidate search uses the shared scanner and depends on
 * the filters set up before the main loop. Duplicates, attribute conflicts and chains cut by the
 * view's edge go to the error list instead of being settled silently.
 */
#include "tools/cleanup/merge_lines.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "tools/core/cleanup_run.h"
#include "tools/core/auditor_binding.h"
#include "tools/core/object_codes.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vqshared/host_binding.h"
#include "numerix/numerix.h"
#include "vqad/scan/scanner.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

using errcode::kLineDuplicate;
using errcode::kMergeConflict;

bool SamePoint(const DPoint2d& a, const DPoint2d& b) { return rowneDPointXYeps(a, b, 1e-8); }

// The test is a square with open sides: with t = 0.1, an offset of (0.09, 0.09) touches although
// its distance is about 0.127, while an offset of exactly 0.1 on one axis does not.
bool Touches(const DPoint2d& a, const DPoint2d& p, double t) {
    return std::abs(a.x - p.x) < t && std::abs(a.y - p.y) < t;
}

bool IsCurve(const TMBElement& e) { return e.Gettype() == MBK_CURVE; }

// The two ends of a line's line work (a curve's first and last pass points).
bool Ends(const TMBLineElement& l, DPoint2d& first, DPoint2d& last) {
    const DPoint2dVector& v = l.Points();
    // A curve with 7 points has its ends at v[2] and v[4]. It needs at least 5 points, other lines
    // at least 1; below that the outputs are left unset.
    const std::size_t skip = IsCurve(l) ? 2 : 0;
    if (v.size() < 2 * skip + 1) return false;
    first = v[skip];
    last = v[v.size() - 1 - skip];
    return true;
}

bool Kept(const TMBElement& e, const TMergeSettings& s) {
    if (s.pipesAndContours) {
        const std::uint16_t t = e.Getobiekt_typid();
        // Without the resource library no type counts as a pipe, and contour lines alone pass this
        // filter.
        const bool pipe = rscLib && rscLib->IsPipeType(t);
        if (!pipe && !objtype::IsContourLine(t)) return false;
    }
    return !s.selectionOnly || e.IsSelected();
}

// The same vertices, in either order: a copy of the line, not its continuation.
bool SameVertices(const DPoint2dVector& a, const DPoint2dVector& b) {
    // Sizes are compared first because std::equal reads as many points from b as a holds.
    return a.size() == b.size() &&
           (std::equal(a.begin(), a.end(), b.begin(), SamePoint) || std::equal(a.begin(), a.end(), b.rbegin(), SamePoint));
}

// One chain grown from a base element at both ends.
class ChainBuilder {
public:
    // The view is taken from the scanner once, here, so the builder must be made while the scanner
    // still holds the active view. The settings are kept by reference and must outlive it.
    ChainBuilder(TCleanupRun& run, TProcessedPositions& processed, const TMergeSettings& s)
        : run_(run), processed_(processed), s_(s), view_(TVQStaticScanner::Instance().View()) {}

    int Duplicates() const { return duplicates_; }
    int CutAtViewEdge() const { return cut_; }  // chains with an end cut

    // Extend works on the tail of w_, so the points are reversed to grow the other end and
    // reversed again to restore the base's direction. During growth w_ is the current geometry and
    // the points inside h_ may be stale. If nothing was merged, h_ stays null and the base is not
    // written.
    void Grow(const TMBLineElement& base) {
        base_ = &base;
        cutEnds_ = 0;
        w_ = base.Points();
        h_.reset();  // cloned on the first merge only
        Extend(base.GetFpos());
        std::reverse(w_.begin(), w_.end());
        Extend(base.GetFpos());
        // A chain counts once, even when both of its ends were cut.
        if (cutEnds_ > 0) ++cut_;
        if (!h_) return;
        std::reverse(w_.begin(), w_.end());
        h_->Points() = w_;
        h_->Refresh();
        run_.Update(base.GetFpos(), h_.release());
    }

private:
    // Once a clone exists it stands for the chain, so attributes taken over in earlier merges are
    // weighed against the next candidate.
    const TMBLineElement& Current() const { return h_ ? *h_ : *base_; }
    TMBLineElement& Working() {
        if (!h_) h_.reset(static_cast<TMBLineElement*>(base_->Clone()));
        return *h_;
    }
    // For a curve of 9 points this is w_[6], the last point before the two end tangents.
    DPoint2d EndPoint() const { return w_[w_.size() - (IsCurve(Current()) ? 3 : 1)]; }

    void Extend(std::uint32_t basePos) {
        std::vector<TMBElement*> found;
        // Each turn marks one more line as merged, and marked lines are not found again, so the
        // loop ends. The size limits are what EndPoint needs to stay within w_.
        while (w_.size() >= (IsCurve(Current()) ? 5u : 1u)) {
            const DPoint2d p = EndPoint();
            const int n = FindTouchingLines(processed_, found, p, Current(), basePos, s_.tolerance, s_.selectionOnly);
            if (n == 0) NameCutAtViewEdge(p, basePos);
            // Two or more candidates form a junction with no clear continuation, so the chain
            // stops there.
            if (n != 1) return;
            auto* c = static_cast<TMBLineElement*>(found.front());
            // Compared with the base's original points, not with the chain grown so far.
            if (SameVertices(c->Points(), base_->Points())) {
                NameDuplicate(*c);
                return;
            }
            Working();
            if (IsCurve(*h_) && !IsCurve(*c)) CurveToLineString();
            Append(*c, p);
            std::vector<TAttributeConflict> conflicts;
            // The search has already turned down candidates whose other shared attributes differ,
            // so the difference left to report is in the full description, which that test skips.
            AttributesCompatible(*h_, *c, true, &conflicts);
            for (const TAttributeConflict& k : conflicts) Report(p, k);
            processed_.MarkMerged(c->GetFpos());
        }
    }

    // The scanner sees what the active view shows: an end whose one continuation lies outside the
    // view was cut by the view's edge, and the list hears of it.
    void NameCutAtViewEdge(const DPoint2d& p, std::uint32_t basePos) {
        // Without a view the search was not limited by one, so there is no edge to blame.
        if (!view_) return;
        const MBRange& shown = view_->GetWidoczny();
        const double t = s_.tolerance;
        // The whole tolerance square must lie inside the view. With the right edge at 100 and t =
        // 0.5, x = 99.4 counts as inside, while 99.5 leads to the second search.
        if (p.x - t > shown.xlow && p.x + t < shown.xhigh && p.y - t > shown.ylow && p.y + t < shown.yhigh) return;
        TVQStaticScanner& s = TVQStaticScanner::Instance();
        std::vector<TMBElement*> outside;
        s.SetView(nullptr);
        const int n = FindTouchingLines(processed_, outside, p, Current(), basePos, s_.tolerance, s_.selectionOnly);
        // The scanner is shared, so the view must be put back before any return; otherwise later
        // searches would reach beyond it.
        s.SetView(view_);
        if (n != 1) return;
        ++cutEnds_;
        ReportControlErrorPair(&p, nullptr, basePos, outside.front()->GetFpos(),
                               "Scalanie linii: ciąg urwany na krawędzi widoku, jego dalszy ciąg leży poza widokiem",
                               kMergeConflict, 0);
    }

    // A copy of the base is left as it is and named once, whichever of the two is the base.
    void NameDuplicate(const TMBLineElement& copy) {
        // The pair is stored in one order, so meeting it from the other end or from the other base
        // reports nothing more.
        if (!processed_.MarkDuplicate(base_->GetFpos(), copy.GetFpos())) return;
        ++duplicates_;
        const DPoint2d at = copy.Points().front();
        ReportControlErrorPair(&at, nullptr, base_->GetFpos(), copy.GetFpos(),
                               "Scalanie linii: zdublowany obiekt liniowy (te same wierzchołki), nie scalono",
                               kLineDuplicate, 0);
    }

    // The auditor hears of a value the merged-away element loses.
    void Report(const DPoint2d& p, const TAttributeConflict& k) const {
        const std::string text = "Scalanie linii: atrybut " + std::to_string(k.id) + " ma różne wartości \"" +
                                 k.kept + "\" i \"" + k.dropped + "\", zostaje \"" + k.kept + "\"";
        ReportControlError(&p, base_->GetFpos(), text.c_str(), kMergeConflict, 0);
    }

    // The working curve becomes the line string of its stroked points.
    void CurveToLineString() {
        // The curve must get the grown points before it is stroked, since h_ lags behind w_ during
        // growth.
        h_->Points() = w_;
        h_->Refresh();
        DPoint2dVector pts;
        h_->Stroke2Points(pts);
        w_ = pts;
        auto line = std::make_unique<TMBLineElement>(MBK_LINESTRING);
        line->AssignMBEl(*h_);
        // Follows AssignMBEl, which is given a curve as its source.
        line->Settype(MBK_LINESTRING);
        h_ = std::move(line);
    }

    void Append(const TMBLineElement& c, const DPoint2d& p) {
        // Two curves are joined point by point with their tangents. In mixed cases the working
        // curve has already been made a line string, and a curve candidate is stroked here.
        const bool both = IsCurve(*h_) && IsCurve(c);
        DPoint2dVector a;
        if (IsCurve(c) && !both)
            c.Stroke2Points(a);
        else
            a = c.Points();
        const std::size_t head = both ? 2 : 0;
        // Turns the candidate so that its first end point lies at p. Reversing suits curves too,
        // having two tangents at either end.
        if (a.size() <= head || !Touches(a[head], p, s_.tolerance)) std::reverse(a.begin(), a.end());
        if (both) {
            w_.resize(w_.size() - 2);  // its end tangent points
            // Skips the candidate's two leading tangents and the shared point. Two curves of 7
            // points give 5 + 4 = 9: five surveyed points between two pairs of tangents.
            if (a.size() > 3) w_.insert(w_.end(), a.begin() + 3, a.end());
        } else if (!a.empty()) {
            // The first vertex is dropped, so the joint stays at the chain's own end and a gap
            // within the tolerance disappears. Lines of 3 and 3 points give 5.
            w_.insert(w_.end(), a.begin() + 1, a.end());
        }
    }

    TCleanupRun& run_;
    TProcessedPositions& processed_;
    const TMergeSettings& s_;
    DPoint2dVector w_;
    std::unique_ptr<TMBLineElement> h_;
    const TMBLineElement* base_ = nullptr;
    TVFrm* view_;
    int duplicates_ = 0;
    int cut_ = 0;      // chains
    int cutEnds_ = 0;  // of the chain growing
};

}  // namespace

void TProcessedPositions::clear() {
    merged_.clear();
    list_.clear();
    duplicates_.clear();
}

bool TProcessedPositions::MarkDuplicate(std::uint32_t a, std::uint32_t b) {
    // std::minmax makes (8, 3) and (3, 8) the same entry; the result is true on its first
    // insertion only.
    return duplicates_.insert(std::minmax(a, b)).second;
}

void TProcessedPositions::MarkMerged(std::uint32_t pos) {
    // Indexed by position and at least doubled: with size 100, position 150 gives 200 and position
    // 500 gives 501. Widening before the addition keeps the largest 32-bit position from wrapping
    // where std::size_t is wider.
    if (pos >= merged_.size()) merged_.resize(std::max<std::size_t>(pos + std::size_t{1}, merged_.size() * 2));
    if (merged_[pos]) return;
    merged_[pos] = 1;
    list_.push_back(pos);
}

std::vector<std::uint32_t> TProcessedPositions::MergedPositions() const {
    // Positions are ordered as signed numbers, so those from 0x80000000 up come first.
    std::vector<std::uint32_t> out = list_;
    std::sort(out.begin(), out.end(),
              [](std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b); });
    return out;
}

// Serves as a test with merge false, when base is left unchanged, and as the takeover with merge
// true. The result describes the attributes as they were before merging.
bool AttributesCompatible(TMBElement& base, const TMBElement& other, bool merge,
                          std::vector<TAttributeConflict>* conflicts) {
    // Zero means that no document is set. Two different documents end the call before anything is
    // changed, even when merging.
    if (base.dokId != 0 && other.dokId != 0 && base.dokId != other.dokId) return false;
    const TVQAtryb* theirs = other.Hasmzatryb() ? other.Getmzatryb() : nullptr;
    TVQAtryb* mine = base.Hasmzatryb() ? base.Getmzatryb() : nullptr;
    bool compatible = true;
    if (theirs && mine)
        for (const auto& v : mine->Values()) {
            // Differing full descriptions do not prevent a merge; they surface later as a
            // conflict.
            if (v->id == attrid::kFullDescription) continue;
            const TVQAtrybValue* o = theirs->Find(v->id);
            if (o && o->text != v->text) {
                compatible = false;
                break;
            }
        }
    if (!merge) return compatible;
    if (other.dokId != 0) base.dokId = other.dokId;
    if (!theirs) return compatible;
    if (!mine) {
        base.Assignmzatryb(theirs);
        return compatible;
    }
    for (const auto& o : theirs->Values()) {
        TVQAtrybValue* v = mine->Find(o->id);
        if (!v)
            mine->Add(o->id, o->text)->CopyPlacements(o->Placements(), false);
        else if (v->text != o->text) {
            // The base's text stays, and the other element's value is handed to the caller as the
            // dropped one.
            if (conflicts) conflicts->push_back({o->id, v->text, o->text});
        } else if (o->id != attrid::kFullDescription)
            v->CopyPlacements(o->Placements(), true);
    }
    return compatible;
}

// Returns the number of open lines with an end at p that suit the base. It narrows the shared
// scanner to one object type and a square around p, so other object types must be off and the
// range filter on beforehand.
int FindTouchingLines(TProcessedPositions& processed, std::vector<TMBElement*>& result, const DPoint2d& p,
                      const TMBElement& base, std::uint32_t basePosition, double t, bool selectionOnly) {
    TVQStaticScanner& s = TVQStaticScanner::Instance();
    s.SetRange(MBRange(p.x - t, p.y - t, p.x + t, p.y + t));
    s.SetObjectType(base.Getobiekt_typid(), true);
    result.clear();
    s.Run(true);
    for (TMBElement* e : s.GetElements()) {
        if (selectionOnly && !e->IsSelected()) continue;
        if (e->GetFpos() == basePosition) continue;
        if (processed.Merged(e->GetFpos())) continue;
        if (e->IsClosed()) continue;
        DPoint2d first, last;
        if (!Ends(static_cast<const TMBLineElement&>(*e), first, last)) continue;
        // The range filter also lets through lines that merely pass near p, so an end itself has
        // to touch.
        if (!Touches(first, p, t) && !Touches(last, p, t)) continue;
        // The const_cast leaves base unchanged because merge is false.
        if (AttributesCompatible(const_cast<TMBElement&>(base), *e, false)) result.push_back(e);
    }
    // Switched off again so that a search for another type does not gather this one too.
    s.SetObjectType(base.Getobiekt_typid(), false);
    s.SetOptionFlag(1, false);
    return static_cast<int>(result.size());
}

void MergeLinearObjects(TCleanupRun& run, TProcessedPositions& processed, const TMergeSettings& settings) {
    run.Checking();
    run.Gathering("Zbieranie linii ...");
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetTypes({MBK_LINE, MBK_LINESTRING}, true);
    if (settings.curves) s.SetType(MBK_CURVE, true);
    s.SetType(255, true);
    // The run works on what the active view shows; the whole drawing's count goes beside it.
    s.RunAll();
    // Only a number is kept from the scan of the whole drawing; the bases come from the next one.
    int inDrawing = 0;
    for (TMBElement* e : run.Found()) inDrawing += Kept(*e, settings) ? 1 : 0;
    s.Run(true);
    // A separate list is needed because the candidate searches run the same scanner again.
    std::vector<TMBElement*> bases;
    for (TMBElement* e : run.Found())
        if (Kept(*e, settings)) bases.push_back(e);
    const std::string scope = "w widoku: " +
                              CountText(static_cast<int>(bases.size()), "obiekt liniowy", "obiekty liniowe",
                                        "obiektów liniowych") +
                              ", w całym rysunku: " + std::to_string(inDrawing);

    processed.clear();
    run.StartProgress(static_cast<int>(bases.size()), "Scalanie obiektów liniowych ... " + scope);
    // Curves are admitted as continuations here even when settings.curves keeps them from being
    // bases.
    s.SetTypes({MBK_LINE, MBK_LINESTRING, MBK_CURVE}, true);
    s.SetType(255, true);
    s.SetSwitch(0);
    s.SetAllObjectTypes(false);  // the candidate search switches one type on at a time
    s.SetOptionFlag(1, true);
    s.SetOptionFlag(2, false);
    s.SetRangeFilter(true);
    ChainBuilder chain(run, processed, settings);
    for (std::size_t j = 0; j < bases.size(); ++j) {
        if (run.Cancelled(static_cast<int>(j))) break;
        TMBElement* e = bases[j];
        // A line absorbed by an earlier chain must not start one of its own.
        if (processed.Merged(e->GetFpos())) continue;
        if (e->IsClosed()) continue;
        chain.Grow(static_cast<const TMBLineElement&>(*e));
    }
    // Read before the deletions, while the writes are still those of the grown chains.
    const int chains = run.Writes();  // each grown chain rewrites its base once
    int merged = 0;
    // This runs after a cancel too, otherwise lines already taken into a chain would remain beside
    // it.
    for (const std::uint32_t pos : processed.MergedPositions()) merged += run.Delete(pos) ? 1 : 0;
    if (chains > 0 || merged > 0) run.Redraw();  // a run that changed nothing leaves the view as it is
    run.MarkUndo("Scalanie linii");
    std::string said = "Scalanie linii: ";
    if (merged == 0)
        said += "brak linii do scalenia";
    else
        said += "dołączono " + CountText(merged, "obiekt liniowy", "obiekty liniowe", "obiektów liniowych") + " do " +
                std::to_string(chains) + " linii";
    if (chain.Duplicates() > 0)
        said += "; zdublowane, nie scalone: " + std::to_string(chain.Duplicates());
    if (chain.CutAtViewEdge() > 0)
        said += "; " + CountText(chain.CutAtViewEdge(), "ciąg urwany", "ciągi urwane", "ciągów urwanych") +
                " na krawędzi widoku";
    // Lost findings are included, so the number can exceed what was reported.
    if (const int found = run.Findings().Reported() + run.Findings().Lost(); found > 0)
        said += "; na liście błędów " + FindingCountText(found);
    // A cancel keeps what was merged before it, as one undo step: the person is told so.
    if (run.WasCancelled())
        said += merged > 0 ? " (przerwano: scalone do przerwania zostaje w rysunku, \"Cofnij\" je wycofa)" : " (przerwano)";
    run.Say(said + "; " + scope + ".");
}
