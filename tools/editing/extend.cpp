/*
 * Holds two tools that move the end of a line. The first takes two picks: OnFirstPoint remembers
 * the line to change, OnSecondFound previews it through Compute, and OnFinishPoint computes again
 * and stores the result. The second takes one pick: Show chooses the end to move, Generate slides
 * it along its own segment, and DataPoint writes the working copy. Both calculate on clones, so
 * the stored element stays as it was until an update succeeds.
 */
#include "tools/editing/extend.h"

#include <cmath>

#include "tools/core/tool_descriptions.h"
#include "tools/editing/line_geometry.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "numerix/numerix.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vcl/toolbar97.h"
#include "vqad/tools/locate.h"
#include "vcl/vq_boxes.h"
#include "tools/core/tools_window.h"

namespace {
[[maybe_unused]] const bool kIntersect = RegisterTool<TMBToolExtentToIntersect>("TMBToolExtentToIntersect");
[[maybe_unused]] const bool kExtend = RegisterTool<TMBToolExtendLine>("TMBToolExtendLine");

double Dist(const DPoint2d& a, const DPoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

TMBToolExtentToIntersect::TMBToolExtentToIntersect(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolExtentToIntersect", form);
    flagByte = 1;
    modeWord = 289;
}

TMBToolExtentToIntersect::~TMBToolExtentToIntersect() = default;

// A result that has points may be on the screen, so it is drawn in mode 4 and the first element is
// drawn again. An empty result is just freed.
void TMBToolExtentToIntersect::FreeResult() {
    if (result && result->GetnumPoints() > 0) {
        result->Draw2Buff(view, 4);
        if (first) first->Draw2Buff(view, 0);
    }
    result.reset();
}

int TMBToolExtentToIntersect::Restart() {
    SetCursor(crLocate);
    if (TMBFile* f = GetF()) {
        SetLineLocateTypes(f, true, false);
        GetLocate(f).restart(view);
    }
    locateActive = true;
    // This must come before first is cleared, because FreeResult draws that element again.
    FreeResult();
    first = second = nullptr;
    flag = 0;
    OnDataPoint = nullptr;
    OnElementAccepted = [this] { OnFirstPoint(); };
    locateOwnOnly = 1;
    return 0;
}

bool TMBToolExtentToIntersect::AcceptElement(TMBElement* el, int, int, bool) {
    if (!el) return false;
    const bool coded = el->Gettype() == MBK_LINEJEZ;
    // A line cannot be extended to itself, except for MBK_LINEJEZ, where another segment of the
    // same element may be the target.
    if (first) return el != first || coded;
    if (second) return el != second || coded;
    // The first element is the one that gets rewritten, so it must belong to the main file. The
    // second is only measured, and its file is not tested.
    return el->GetFile() && el->GetFile()->GetKind() == TMBFile::Main;
}

void TMBToolExtentToIntersect::OnFirstPoint() {
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    // Element, segment and hit point are copied out before the locate is restarted for the second
    // search.
    first = loc.GetElement();
    firstSegment = loc.segment;
    pickedPoint = loc.hitPoint.xy();
    loc.restart(nullptr);
    locateActive = true;
    locateOwnOnly = 0;
    OnDataPoint = [this](DPoint3d*) { OnFinishPoint(); };
    OnElementAccepted = [this] { OnSecondFound(); };
}

void TMBToolExtentToIntersect::OnSecondFound() {
    TMBFile* f = GetF();
    if (!f) return;
    const TLocate& loc = GetLocate(f);
    second = loc.GetElement();
    secondSegment = loc.segment;
    if (first) Compute(2);
    // The next data point writes what is shown.
    locateActive = false;
}

// Returns false when either pick is not a line, a segment cannot be read or the two lines are
// parallel. The mode is passed to the drawing of the result.
bool TMBToolExtentToIntersect::Compute(int mode) {
    FreeResult();
    const auto* a = dynamic_cast<const TMBLineElement*>(first);
    const auto* b = dynamic_cast<const TMBLineElement*>(second);
    if (!a || !b) return false;
    result.reset(static_cast<TMBLineElement*>(a->Clone()));
    const bool coded = a->Gettype() == MBK_LINEJEZ;
    // Other lines get a new point list below, while a coded one keeps its points and has a single
    // one replaced.
    if (!coded) result->Points().clear();
    DPoint2d a0, a1, b0, b1, x;
    bool startSide = false;
    if (!a->segment(firstSegment, a0, a1) || !b->segment(secondSegment, b0, b1) ||
        !linegeom::ExtendToIntersection(a0, a1, b0, b1, pickedPoint, x, startSide))
        return false;
    const DPoint2dVector& pts = a->Points();
    DPoint2dVector& out = result->Points();
    const auto k = static_cast<std::size_t>(firstSegment);
    if (coded) {
        // Coded segments hold their points in pairs, so segment 3 has its start at index 6 and its
        // end at index 7.
        out[2 * k + (startSide ? 0 : 1)] = x;
    } else if (startSide) {
        // The intersection replaces the start of segment k and all points before it. With points 0
        // to 4 and k = 1 the result is x, 2, 3, 4, and in the opposite case 0, 1, x.
        out.add(x);
        out.insert(out.end(), pts.begin() + static_cast<std::ptrdiff_t>(k) + 1, pts.end());
    } else {
        out.assign(pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        out.add(x);
    }
    result->Refresh();
    a->Draw2Buff(view, 1);
    result->Draw2Buff(view, mode);
    return result->GetnumPoints() > 0;
}

void TMBToolExtentToIntersect::OnFinishPoint() {
    TMBFile* f = GetF();
    if (f && first && Compute(0)) {
        auto* c = static_cast<TMBLineElement*>(first->Clone());
        c->Assignp(*result);
        c->Refresh();
        if (!f->updateNarzedzieElement(first->GetFpos(), c, false, nullptr)) delete c;
        // After the update the first element is no longer the stored one to show again. Emptying
        // the result makes the next FreeResult skip its drawing.
        result->Points().clear();
    } else {
        InfoBox("Wskazane segmenty linii nie przecinają się (są równoległe) !", "");
    }
    CallRestart();
}

void TMBToolExtentToIntersect::CleanUp() {
    TMBVqTool::CleanUp();
    FreeResult();
}

TMBToolExtendLine::TMBToolExtendLine(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolExtendLine", form);
    flagByte = 1;
    modeWord = 33;
}

TMBToolExtendLine::~TMBToolExtendLine() = default;

int TMBToolExtendLine::Restart() {
    SetCursor(crLocate);
    if (TMBFile* f = GetF()) {
        SetLineLocateTypes(f, true, true);
        GetLocate(f).restart(view);
    }
    locateActive = true;
    if (optionWindow1) optionWindow1->setWindowTitle(QStringLiteral("Rozciągnij linię"));
    toolopt::Hide("makeCopyTB");
    ShowOptionWindows();
    // With both pointers cleared, Generate and DataPoint do nothing until Show has accepted a
    // line.
    work.reset();
    element = nullptr;
    return 0;
}

void TMBToolExtendLine::Show() {
    TMBFile* f = GetF();
    if (!f) return;
    const TLocate& loc = GetLocate(f);
    const auto* line = dynamic_cast<const TMBLineElement*>(loc.GetElement());
    if (!line || line->GetnumPoints() < 2) return;
    element = line;
    work.reset(static_cast<TMBLineElement*>(line->Clone()));
    const DPoint2dVector& pts = work->Points();
    const int k = loc.segment;
    const int segs = work->segmentCount();
    std::size_t end = 0, neighbour = 1;
    // Coded lines and lines of one or two segments move the end of the picked segment that is
    // nearer to the hit. Longer lines move their first or last point.
    if (work->IsSegmentCoded() || segs < 3) {
        const std::size_t s = work->IsSegmentCoded() ? static_cast<std::size_t>(2 * k) : static_cast<std::size_t>(k);
        if (s + 1 >= pts.size()) return;
        const bool startNearer = Dist(pts[s], loc.hitPoint.xy()) <= Dist(pts[s + 1], loc.hitPoint.xy());
        end = startNearer ? s : s + 1;
        neighbour = startNearer ? s + 1 : s;
    } else if (k >= segs / 2) {
        end = pts.size() - 1;
        neighbour = pts.size() - 2;
    }
    // Both positions are saved because Generate overwrites the end in the working copy, while the
    // direction has to stay that of the picked line.
    endIndex = end;
    endPosition = pts[end];
    neighbourPosition = pts[neighbour];
    locateActive = false;
}

void TMBToolExtendLine::Generate(DPoint3d* p, int mode) {
    if (!element || !work) return;
    DPoint2d& end = work->Points()[endIndex];
    const double v = toolopt::Visible("extLineLenED") ? toolopt::Value("extLineLenED") : 0.0;
    if (v != 0) {
        // The length counts from the saved end, not from the last moved one, so repeated calls do
        // not add up.
        end = endPosition + dpmWektorZNormalizowany(neighbourPosition, endPosition) * v;
    } else {
        // With no length given the cursor is projected on the line of the end segment, so the end
        // moves without turning it.
        dpmRzutNaLinieEx(end, p->xy(), endPosition, neighbourPosition);
    }
    roundDPoint2d(end);
    work->Refresh();
    work->Draw2Buff(view, mode);
}

void TMBToolExtendLine::DataPoint(DPoint3d* p) {
    if (!element || !work) return;
    Generate(p, 0);
    TMBFile* f = GetF();
    if (f && f->updateElement(element->GetFpos(), work.get(), false, view)) {
        // After a successful update the drawing holds the object, so the pointer lets go of it
        // without deleting.
        work.release();
    } else {
        // A refused write frees the working copy and shows the stored element again.
        work.reset();
        element->Draw2Buff(view, 0);
    }
    CallRestart();
}

void TMBToolExtendLine::CleanUp() {
    TMBVqTool::CleanUp();
    work.reset();
}
