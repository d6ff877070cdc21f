/*
 * Turns two sets of picked line elements into ticks drawn between them. Restart empties the sets;
 * after that each data point goes through Pick, which changes the sets, reads the bar's buttons
 * again and recomputes. Compute reads the segments afresh from the stored positions, passes them
 * to ComputeSkarpaTicks and fills one line element from the result. Accept computes once more
 * before it writes, so an edge edited since the last pick is taken as it now stands.
 */
#include "tools/drawing/mbtoolskarpa.h"

#include <QString>
#include <algorithm>

#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "vcl/input_box.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "tools/core/tool_factory.h"
#include "vcl/toolbar97.h"
#include "vqad/tools/locate.h"
#include "vcl/vcl.h"
#include "vqad/views/flush.h"
#include "vcl/vq_boxes.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace {

[[maybe_unused]] const bool kTMBToolSkarpa = RegisterTool<TMBToolSkarpa>("TMBToolSkarpa");

void Remove(std::vector<filefposTYP>& list, filefposTYP pos) { std::erase(list, pos); }

}  // namespace

TMBToolSkarpa::TMBToolSkarpa() : TMBToolSkarpa(ToolsWindow()) {}

TMBToolSkarpa::TMBToolSkarpa(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolSkarpa", form);
    modeWord = 17;
    flagByte = 1;
}

// The spacing is not reset here, so a value typed once serves the next hachures of this tool
// object too.
int TMBToolSkarpa::Restart() {
    topElements.clear();
    bottomElements.clear();
    hachure.clear();
    SetCursor(crLocate);
    SetLineLocateTypes(GetF(), false, false);
    SelectPickMode();
    ShowOptionWindows();
    return 0;
}

void TMBToolSkarpa::SelectPickMode() {
    // A missing window or button counts as not pressed, so without a bar the mode falls back to
    // Top.
    const auto down = [](const char* n) {
        const vcl::TToolbarButton97* b = ToolsWindow() ? ToolsWindow()->Button(QString::fromLatin1(n)) : nullptr;
        return b && b->Down();
    };
    if (down("skarpDol"))
        pickMode = PickMode::Bottom;
    else if (down("skarpUsunSegment"))
        pickMode = PickMode::Remove;
    else
        pickMode = PickMode::Top;
    const PickMode mode = pickMode;
    // The mode is captured by value. A button pressed later has no effect on picks until this
    // method runs again.
    OnDataPoint = [this, mode](DPoint3d*) { Pick(mode); };
    if (TMBFile* f = GetF()) GetLocate(f).restart(view);
    locateActive = true;
    OnReset = [] {};
    Redraw(view, 0);
    glFlushFinish();
}

void TMBToolSkarpa::Pick(PickMode mode) {
    TMBFile* f = GetF();
    const filefposTYP pos = f ? GetLocate(f).GetFpos() : 0;
    if (pos != 0) {
        std::vector<filefposTYP>& mine = mode == PickMode::Bottom ? bottomElements : topElements;
        std::vector<filefposTYP>& other = mode == PickMode::Bottom ? topElements : bottomElements;
        // The position leaves both lists before it enters one, so an element is never in both
        // edges or twice in one. With top {5, 8}, picking 5 for the bottom gives top {8} and
        // bottom {5}. Picking an element again moves it to the end, and that order is the order of
        // the segments along the edge.
        Remove(mine, pos);
        Remove(other, pos);
        if (mode != PickMode::Remove) mine.push_back(pos);
    }
    // Runs even when nothing was located, so that the locate is restarted for the next pick.
    SelectPickMode();
    Compute();
}

void TMBToolSkarpa::AskSpacing() {
    // QString::number writes a point in every locale, so it is replaced by the separator in use
    // before the text is shown and parsed back.
    std::string text = QString::number(spacing, 'g', 15).toStdString();
    for (char& c : text)
        if (c == '.') c = vcl::DecimalSeparator();
    for (;;) {
        if (!vcl::InputQuery("Odstęp \"wąsów\" skarpy", "Podaj odstęp lub 0 by przyjąć wyliczoną", text)) return;
        double value = -1.0;
        // Unreadable text becomes -1 and so fails the same test as a negative number.
        if (!vcl::TryStrToFloat(text, value)) value = -1.0;
        if (value >= 0) {
            spacing = value;
            return;
        }
        InfoBox("Nieprawidłowa liczba !", "");
    }
}

std::vector<TSkarpaOdcinek> TMBToolSkarpa::SegmentsOf(const std::vector<filefposTYP>& positions) const {
    std::vector<TSkarpaOdcinek> out;
    TMBFile* f = const_cast<TMBToolSkarpa*>(this)->GetF();
    if (!f) return out;
    for (const filefposTYP pos : positions) {
        const auto* line = dynamic_cast<const TMBLineElement*>(f->getElement(pos));
        if (!line || line->IsDeleted()) continue;
        TSkarpaOdcinek s;
        // The segments come in element order and then in segment order; segment() returning false
        // ends the element.
        for (int i = 0; line->segment(i, s.a, s.b); ++i) out.push_back(s);
    }
    return out;
}

void TMBToolSkarpa::Compute() {
    topSegments = SegmentsOf(topElements);
    bottomSegments = SegmentsOf(bottomElements);
    // ComputeSkarpaTicks advances by this value, and a step of 0 would never reach the end of the
    // edge. A spacing of 0 therefore becomes 1.0.
    step = spacing != 0.0 ? spacing : 1.0;
    if (hachure.segmentCount() > 0) {
        // This drawing needs the old segments, so it has to come before clear().
        hachure.Draw2Buff(view, 1);
        hachure.clear();
    }
    ComputeSkarpaTicks(topSegments, bottomSegments, step, params, ticks, bisectors);
    if (ticks.empty()) return;
    if (const TMBFile* f = GetF()) f->updateElementAktywnaWarstwa(&hachure, 1);
    // Taken by copy: the rounding goes into the hachure, while ticks keeps the exact ends.
    for (TSkarpaOdcinek t : ticks) {
        roundDPoint2d(t.a);
        roundDPoint2d(t.b);
        const DPoint2d seg[2] = {t.a, t.b};
        hachure.addSegment(seg, 0);
    }
    hachure.Refresh();
    // The bisectors go into a local element that is drawn in the view and never added to the
    // drawing.
    TMBLineJezElement guides;
    guides.hdr1 = 9;
    for (const TSkarpaOdcinek& b : bisectors) {
        const DPoint2d seg[2] = {b.a, b.b};
        guides.addSegment(seg, 0);
    }
    guides.Refresh();
    guides.Draw2Buff(view, 0);
    hachure.Draw2Buff(view, 0);
    glFlushFinish();
}

void TMBToolSkarpa::Accept() {
    // Compute clears the hachure before it can return early, so if an edge has gone since the
    // preview there are no segments left and nothing is written.
    Compute();
    if (TMBFile* f = GetF(); f && hachure.segmentCount() > 0) f->addNarzedzieElement(&hachure, true, view);
    CallRestart();
}

void TMBToolSkarpa::DrawEdge(const std::vector<filefposTYP>& positions, int color) const {
    TMBFile* f = const_cast<TMBToolSkarpa*>(this)->GetF();
    if (!f || !vqObiekty) return;
    for (const filefposTYP pos : positions) {
        const TMBElement* el = f->getElement(pos);
        DPoint2dVector pts;
        if (!el || el->IsDeleted() || el->Stroke2Points(pts) != 0) continue;
        vqObiekty->DrawHighlight(pts.data(), pts.count(), view, -2, color, 0, 0);
    }
}

// Only status 0 draws. DrawEdge uses the tool's own view, not the one passed in.
void TMBToolSkarpa::Redraw(TVFrm* /*view*/, int status) {
    if (status != 0) return;
    DrawEdge(topElements, 2);
    DrawEdge(bottomElements, 5);
}
