/*
 * Builds a drive-in symbol in three steps: a wall is picked, then the first side, then the second.
 * Each step installs the OnDataPoint or OnDynamics handler of the next, and Restart puts the first
 * ones back. The picked wall gives the base segment on which ProjectSide places both sides, and
 * side1Foot carries the first side over to the final symbol. OnFinish adds the result to the
 * drawing and begins again.
 */
#include "tools/buildings/placewjazd.h"

#include <memory>

#include "tools/core/tool_descriptions.h"
#include "tools/core/add_element.h"
#include "vqad/model/mb_file.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"
#include "tools/buildings/wjazd_geometry.h"

namespace {
[[maybe_unused]] const bool kTMBToolPlaceWjazd = RegisterTool<TMBToolPlaceWjazd>("TMBToolPlaceWjazd");
}  // namespace

TMBToolPlaceWjazd::TMBToolPlaceWjazd(TToolsWindow* form) : TMBToolPlaceBudynek(form) {
    DescribeTool(*this, "TMBToolPlaceWjazd", form);
    modeWord = 273;
}

// Leaves out the base class's Start, so the active object type is not switched to the building
// outline.
int TMBToolPlaceWjazd::Start() { return CallRestart(); }

int TMBToolPlaceWjazd::Restart() {
    OnReset = [this] { CallRestart(); };
    OnElementAccepted = [this] { OnWallAccepted(); };
    OnDataPoint = [this](DPoint3d* p) { OnFirstSide(p); };
    OnDynamics = nullptr;
    // Zero marks that no wall has been accepted; OnFirstSide relies on it.
    wall = 0;
    entrance.clear();
    locateActive = true;
    SetCursor(crLocate);
    if (TMBFile* f = GetF()) {
        SetLineLocateTypes(f, true, false);
        GetLocate(f).restart(view);
    }
    ShowOptionWindows();
    return 0;
}

void TMBToolPlaceWjazd::OnWallAccepted() {
    TMBFile* f = GetF();
    if (!f) return;
    TLocate& loc = GetLocate(f);
    const auto* line = dynamic_cast<const TMBLineElement*>(loc.GetElement());
    if (!line) return;
    wall = loc.GetFpos();
    // ProjectSide measures against this segment, so it has to be set before the dynamics below
    // begin to build sides.
    SetBaseSegment(*line);
    locateActive = false;
    SetCursor(crPoint);
    f->updateElementAktywnaWarstwa(&entrance, 1);
    OnDynamics = [this](DPoint3d* c, int m) { BuildFirstSide(c->xy(), m); };
}

void TMBToolPlaceWjazd::ProjectSide(const DPoint2d& p, DPoint2d& foot, DPoint2d& outer) {
    DPoint2d out[2];
    bool clamped = false;
    ProjectOnBaseSegment(out, p, clamped, toolopt::Down("segmentLock"));
    foot = out[0];
    outer = out[1];
}

void TMBToolPlaceWjazd::BuildFirstSide(const DPoint2d& p, int mode) {
    DPoint2d side[2];
    ProjectSide(p, side[0], side[1]);
    // Kept apart from entrance, because BuildSymbol clears entrance on each cursor move and still
    // needs this foot.
    side1Foot = side[0];
    // Called again for each cursor position; without the clear the sides of earlier positions
    // would pile up.
    entrance.clear();
    entrance.addSegment(side, 0);
    entrance.Refresh();
    if (mode != 0) entrance.Draw2Buff(view, mode, false, nullptr, 1);
}

void TMBToolPlaceWjazd::OnFirstSide(DPoint3d* p) {
    // This handler is installed from Restart on, so a point can arrive before a wall is accepted.
    if (!wall) return;
    // A click may come before any cursor movement has built the side. Mode 0 builds it without
    // drawing and sets side1Foot, which the next step needs.
    if (entrance.segmentCount() == 0) BuildFirstSide(p->xy(), 0);
    OnDynamics = [this](DPoint3d* c, int m) { BuildSymbol(c->xy(), m); };
    OnDataPoint = [this](DPoint3d* q) { OnFinish(q); };
}

void TMBToolPlaceWjazd::BuildSymbol(const DPoint2d& p, int mode) {
    DPoint2d foot, outer;
    ProjectSide(p, foot, outer);
    const wjazd::Symbol s = wjazd::Build(side1Foot, foot, outer, VQadGlobal().GetScaleIndex());
    entrance.clear();
    entrance.addSegment(s.side1, 0);
    entrance.addSegment(s.side2, 0);
    // The arrow is stored as pairs of points: 0-1, 2-3 and 4-5 become three separate segments.
    for (int i = 0; i < 6; i += 2) entrance.addSegment(&s.arrow[i], 0);
    entrance.Refresh();
    if (mode != 0) entrance.Draw2Buff(view, mode, false, nullptr, 1);
}

void TMBToolPlaceWjazd::OnFinish(DPoint3d* p) {
    TMBFile* f = GetF();
    if (!f) return;
    // Rebuilt from the clicked point, as the last dynamic symbol may belong to another cursor
    // position or not exist.
    BuildSymbol(p->xy(), 0);
    filefposTYP pos = 0;
    AddElementAskAttributes(&entrance, f, pos, 1, wall, false, name);
    CallRestart();
}
