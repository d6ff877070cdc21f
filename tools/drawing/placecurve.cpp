/*
 * Collects data points, shows a curve through them and the cursor, and adds it to the drawing on
 * reset. Restart installs the handlers, the first AddPoint switches the dynamic display on, and
 * ShowCurve rebuilds the one curve object from the points at each call. FinishCurve writes that
 * object and, for a contour type, may ask for a height, store it as attribute 2 and start placing
 * its label.
 */
#include "tools/drawing/placecurve.h"

#include "tools/core/tool_descriptions.h"
#include "tools/core/add_element.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "tools/pickers/placetext.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {
[[maybe_unused]] const bool kTMBToolPlaceCurve = RegisterTool<TMBToolPlaceCurve>("TMBToolPlaceCurve");
}  // namespace

std::string& ContourHeightText() {
    static std::string text;
    return text;
}

TMBToolPlaceCurve::TMBToolPlaceCurve(TToolsWindow* form) : curve(std::make_unique<TMBCurveElement>()) {
    DescribeTool(*this, "TMBToolPlaceCurve", form);
    flagByte = 1;
    modeWord = 17;
}

TMBToolPlaceCurve::~TMBToolPlaceCurve() = default;

int TMBToolPlaceCurve::Restart() {
    SetCursor(crPoint);
    locateActive = false;
    // Nothing is shown on motion until the first data point, as there is no curve to lead to the
    // cursor.
    OnDynamics = nullptr;
    OnDataPoint = [this](DPoint3d* p) { AddPoint(p); };
    OnReset = [this] { FinishCurve(); };
    points.clear();
    curve->InitClear();
    if (TMBFile* f = GetF()) f->updateElementAktywnaWarstwa(curve.get(), 1);
    return 0;
}

void TMBToolPlaceCurve::AddPoint(DPoint3d* p) {
    points.add(p->xy());
    OnDynamics = [this](DPoint3d* c, int m) { ShowCurve(c, m); };
}

void TMBToolPlaceCurve::ShowCurve(DPoint3d* c, int mode) {
    // The cursor's position goes into a copy, so moving the mouse never adds to the collected
    // points.
    DPoint2dVector pass = points;
    if (c) pass.add(c->xy());
    curve->Assignp(pass);
    curve->CalcStartEndKierp(true);
    curve->Refresh();
    curve->Draw2Buff(view, mode, false, nullptr, 1);
}

void TMBToolPlaceCurve::ToolKeyDown(TVFrm*, std::uint16_t& key, TShiftState shift) {
    if (key != 'Z' || (shift & ssCtrl)) return;
    // The first point cannot be undone: from three points two presses leave one, and a third press
    // does nothing. With no points at all the key restarts the tool.
    if (points.size() > 1) {
        // Called before the point goes, while the list still matches what was last shown.
        if (view) view->MouseMoveClear();
        points.del(points.size() - 1);
    } else if (points.empty()) {
        CallRestart();
    }
}

void TMBToolPlaceCurve::FinishCurve() {
    // A reset with no points leaves the tool for the default command; a single point makes no
    // curve and is dropped by a restart.
    if (points.empty()) {
        StartDefaultCommand();
        return;
    }
    if (points.size() == 1) {
        CallRestart();
        return;
    }
    // The last motion left the cursor's position in the curve. Rebuilding from the points alone
    // keeps it out of the stored element.
    ShowCurve(nullptr, 0);
    TMBFile* f = GetF();
    filefposTYP pos = 0;
    const bool added = AddElementAskAttributes(curve.get(), f, pos, 1, 0, false, name);
    const std::uint16_t active = f ? f->GetAktywnaWarstwa() : 0;
    if (added && !AskAttributesChecked() && objtype::IsContourLine(active)) {
        std::string& height = ContourHeightText();
        if (PickNumber(active, height, active == objtype::kContourLineFine ? 2 : 1, 0, "Wpisz wysokość warstwicy")) {
            // The change is made on a clone and put in place through updateElement. When that
            // refuses, the clone still belongs to this code and is deleted; when it succeeds, the
            // element is read again by its position for the label.
            TMBElement* c = f->getElement(pos)->Clone();
            TVQAtryb* set = c->Hasmzatryb() ? c->Getmzatryb() : c->Createmzatryb();
            set->SetText(2, height);
            if (f->updateElement(pos, c, false, view)) {
                toolopt::Press("opisNa");  // on the line
                StartAttributeDescription(f->getElement(pos), 2, height, name, view, f);
            } else {
                delete c;
            }
        }
    }
    CallRestart();
}
