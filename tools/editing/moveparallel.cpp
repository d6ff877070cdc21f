/*
 * Moves a picked line, or one segment of an MBK_LINEJEZ line, parallel to itself. Show takes the
 * located element as reference and installs ShowParallel as the dynamics handler, which rebuilds a
 * shifted clone in work at each call and, in mode 0, also writes it. DataPoint makes that mode 0
 * call and then reads the written element back as the new reference, so further clicks go on from
 * the last result. The result field links the two: it is 0 unless the write succeeded. Nothing
 * happens on a data point until Show has installed the handler.
 */
#include "tools/editing/moveparallel.h"

#include <cmath>

#include "tools/core/tool_descriptions.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "numerix/numerix.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vcl/toolbar97.h"
#include "vqad/tools/locate.h"
#include "tools/editing/transform_geometry.h"
#include "vqad/views/flush.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {
[[maybe_unused]] const bool kTMBMoveParallelElement = RegisterTool<TMBMoveParallelElement>("TMBMoveParallelElement");

// The entered distance when its field shows a value, else 0.
double EnteredDistance() {
    // 0 stands for "nothing entered", and ShowParallel then takes the distance from the cursor, so
    // an entered 0 also means following the cursor.
    return toolopt::Visible("extLineLenED") ? toolopt::Value("extLineLenED") : 0.0;
}
// The description placements keep their share of the distance along the line; an anchor keeps its
// offset from its placement.
void MoveDescriptions(const TMBLineElement& from, TMBLineElement& to) {
    if (!to.Hasmzatryb()) return;
    // The factor is new length over old, with 1 as divisor for a zero-length line to avoid
    // dividing by zero. From 100 to 110 it is 1.1, and a placement 50 along the old line lands 55
    // along the new one.
    const double oldLength = from.Length();
    const double factor = to.Length() / (oldLength == 0 ? 1.0 : oldLength);
    for (const auto& value : to.Getmzatryb()->Values())
        for (unsigned i = 0; i < value->PlacementCount(); ++i) {
            TVQAtrybXYElement* pl = value->GetPlacement(i);
            // The old point is saved before it is overwritten, since both the distance along the
            // old line and the anchor's shift are computed from it.
            const DPoint2d before = pl->point;
            pl->point = dpmPointAtDistance(to.Points(), from.DistanceAtPoint(before) * factor);
            if (pl->HasAnchor()) {
                pl->anchor += pl->point - before;
                roundDPoint2d(pl->anchor);
            }
        }
}
}  // namespace

TMBMoveParallelElement::TMBMoveParallelElement(TToolsWindow* form) {
    DescribeTool(*this, "TMBMoveParallelElement", form);
    flagByte = 1;
    modeWord = 33;
}

TMBMoveParallelElement::~TMBMoveParallelElement() = default;

// Returns 0 when the key-in is recognised and 1 otherwise. The match is exact, and this way of
// starting the tool presses the copy button.
int TMBMoveParallelElement::MatchKeyIn(const std::string& keyin) {
    if (keyin != "move parallel") return 1;
    toolopt::SetDown("makeCopyTB", true);
    return 0;
}

int TMBMoveParallelElement::Restart() {
    ClearTMouse(true, true, true);
    SetTMouse(true, true, false);
    locateActive = true;
    SetLineLocateTypes(GetF(), true, true);
    if (optionWindow1) optionWindow1->setWindowTitle(QStringLiteral("Przesuń równolegle"));
    toolopt::Show("makeCopyTB");
    ShowOptionWindows();
    SetCursor(crLocate);
    work.reset();
    reference = nullptr;
    // An empty handler marks that no element is picked, and DataPoint ignores clicks on that
    // basis.
    OnDynamics = nullptr;
    return 0;
}

void TMBMoveParallelElement::Show() {
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    if (!loc.GetElement()) return;
    work.reset();
    reference = loc.GetElement();
    segment = loc.segment;
    locateActive = false;
    loc.ClearSnap();
    OnDynamics = [this](DPoint3d* p, int m) { ShowParallel(p, m); };
}

void TMBMoveParallelElement::ShowParallel(DPoint3d* p, int mode) {
    if (!reference || !dynamic_cast<const TMBLineElement*>(reference)) return;
    // Each call starts from a fresh clone of the reference, so shifts during cursor movement do
    // not add up. The dynamic_cast above is what makes this static_cast valid.
    work.reset(static_cast<TMBLineElement*>(reference->Clone()));
    int k = segment;
    const DPoint2d c = p->xy();
    if (work->Gettype() == MBK_LINEJEZ) {
        DPoint2d s[2];
        if (!work->segment(k, s[0], s[1])) return;
        if (toolopt::Down("makeCopyTB")) {
            // Here a copy is an extra segment inside the same element. The shift then applies to
            // the appended last segment and the original one stays in place.
            work->addSegment(s, 0);
            k = work->segmentCount() - 1;
        }
        DPoint2d foot;
        double d = dpmRzutNaLinieEx(foot, c, s[0], s[1]);
        if (const double entered = EnteredDistance(); entered != 0) d = entered;
        // The direction runs from the foot to the cursor, so the cursor picks the side even when
        // the distance is entered: foot (0,0), cursor (0,3) and entered 5 give a shift of (0,5).
        const DPoint2d u = dpmWektorZNormalizowany(foot, c) * d;
        DPoint2dVector& pts = work->Points();
        // Segments are stored as separate point pairs, so segment 3 owns points 6 and 7 and can
        // move without its neighbours.
        pts[static_cast<std::size_t>(2 * k)] += u;
        pts[static_cast<std::size_t>(2 * k + 1)] += u;
    } else {
        DPoint2d f;
        int j = -1;
        work->odlOdeMnieMin(c, &f, &j);
        if (j < 0) return;
        roundDPoint2d(f);
        DPoint2d a, b;
        work->segment(j, a, b);
        const DPoint2d n = dpmWektorNormalny(a, b);
        double d = EnteredDistance();
        if (d == 0) d = std::hypot(f.x - c.x, f.y - c.y);
        // The distance so far is a plain length, such as 5 for a foot at (0,0) and a cursor at
        // (3,4); its sign comes from the side of the line the cursor is on.
        d *= transformgeom::CursorSide(n, f, c);
        TMBLineElement hint(MBK_LINE);
        hint.add(c);
        hint.add(f);
        hint.Refresh();
        hint.Draw2Buff(view, mode);
        DPoint2dVector moved = transformgeom::ParallelOffset(work->Points(), d);
        work->Points() = moved;
        work->Refresh();
        // Runs after the new points are in place, because placements are measured on the old line
        // and set on the new one.
        MoveDescriptions(*static_cast<const TMBLineElement*>(reference), *work);
    }
    roundDPoint2dTab(work->Points().data(), work->GetnumPoints());
    work->Refresh();
    work->Draw2Buff(view, mode);
    if (mode != 0) return;
    TMBFile* file = GetF();
    reference->Draw2Buff(view, 0);
    // A copied segment already sits inside work, so it takes the update branch like a plain move;
    // any other copy loses its identity and is added as a new element.
    if (toolopt::Down("makeCopyTB") && work->Gettype() != MBK_LINEJEZ) {
        work->ClearIdentity();
        result = file->addElement(work.get(), nullptr, false);
    } else {
        result = file->updateNarzedzieElement(reference->GetFpos(), work.get(), false, view) ? reference->GetFpos() : 0;
    }
    // On success the drawing has taken the element, so work must let go of it; after a refusal
    // work still owns and frees it.
    if (result) work.release();
    // Keeps the appended segment's index, so the next click shifts from the newest copy.
    segment = k;
    glFlushFinish();
}

void TMBMoveParallelElement::DataPoint(DPoint3d* p) {
    if (!OnDynamics) return;
    ShowParallel(p, 0);
    if (!result) return;
    TMBFile* f = GetF();
    work.reset();
    // The write may have replaced the element behind the old pointer, so it is fetched again by
    // position. With copies and an entered 5, clicks on the same side give lines at 5, 10 and 15
    // from the first.
    reference = f->getElement(result);
    result = 0;
}

void TMBMoveParallelElement::CleanUp() {
    CleanUpWork();
}

void TMBMoveParallelElement::CleanUpWork() {
    // The qualified call is required: a plain CleanUp() would dispatch back to this class and
    // recurse without end.
    TMBVqTool::CleanUp();
    work.reset();
}
