/*
 * Turns clicks into tie points that pair a place on the raster with a place on the map, and
 * deletes them in bulk. The adding tool works in two stages: Enter installs the handlers of a
 * stage, the raster click is kept in raster_, and Commit writes the pair. In grid mode the second
 * click drops out, because the map point is the active grid point of KalibrTransfFrm, which is
 * then stepped on. The form may be absent, so uses of it rest on a null check or on GridMode,
 * which includes one.
 */
#include "tools/calibration/kalibr_tools.h"

#include <QTimer>
#include <string>

#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_register_helpers.h"
#include "tools/calibration/kalibrtransf.h"
#include "vqad/model/mb_arc.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_frame_field_tie.h"
#include "vqad/model/mb_line.h"
#include "win/msgbox.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vcl/vcl.h"
#include "vqad/views/flush.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"

namespace {

// Registration runs while the statics are initialised. The second tool is registered only if the
// first call returned true.
const bool kRegisteredCalibration = RegisterTool<TMBDodajPunktKalibracji>("TMBDodajPunktKalibracji") &&
                         RegisterTool<TMBKasujPunktyDoKalibracji>("TMBKasujPunktyDoKalibracji");

// The pause after a grid point was taken, before the view moves on to the next one; the host's
// events run meanwhile.
constexpr int kGridPauseMs = 200;

// Runs the form button's own handler, so a key and a click on the button take the same path. A
// missing form, button or handler makes it do nothing.
void Press(const char* button) {
    if (!KalibrTransfFrm) return;
    if (vcl::TToolbarButton97* b = KalibrTransfFrm->Button(button); b && b->OnClick) b->OnClick(b);
}

bool GridMode() { return KalibrTransfFrm && KalibrTransfFrm->GridMode(); }

}  // namespace

// cross_ and tie_ are scratch elements, refilled for every drawing of the pointer and not added to
// the drawing.
TMBDodajPunktKalibracji::TMBDodajPunktKalibracji(TToolsWindow* form)
    : cross_(std::make_unique<TMBLineElement>(MBK_TWOPOINT)), tie_(std::make_unique<TMBLacznyPunktElement>()) {
    (void)kRegisteredCalibration;
    DescribeTool(*this, "TMBDodajPunktKalibracji", form);
    flagByte = 1;
}

TMBDodajPunktKalibracji::~TMBDodajPunktKalibracji() = default;

// Handlers of each stage, installed in one place.
void TMBDodajPunktKalibracji::Enter(Stage s) {
    // Each case below sets all three of its handlers, OnReset to null where it has none, so
    // nothing of the previous stage stays active.
    stage_ = s;
    OnElementAccepted = nullptr;
    switch (s) {
        case Stage::RasterPoint:
            OnDataPoint = [this](DPoint3d* p) {
                if (p) OnRasterPoint(*p);
            };
            OnReset = nullptr;
            OnDynamics = [this](DPoint3d* p, int mode) {
                if (p) DrawCrosshair(*p, mode);
            };
            break;
        case Stage::MapPoint:
            OnDataPoint = [this](DPoint3d* q) {
                if (q) OnMapPoint(*q);
            };
            // A reset drops the raster point just clicked and asks for it again, without a restart
            // of the tool.
            OnReset = [this] { Enter(Stage::RasterPoint); };
            OnDynamics = [this](DPoint3d* p, int mode) {
                if (p) DrawTiePoint(p->xy(), mode);
            };
            break;
    }
}

int TMBDodajPunktKalibracji::Restart() {
    // The form's tool window has to be set before ShowOptionWindows, which takes no argument.
    if (KalibrTransfFrm) optionWindow1 = KalibrTransfFrm->PktLaczneTW;
    ShowOptionWindows();
    SetCursor(1);
    Enter(Stage::RasterPoint);
    BringActivePointIntoView();
    return 0;
}

void TMBDodajPunktKalibracji::BringActivePointIntoView() {
    TVFrm* v = view ? view : VQadGlobal().GetFACTIVEVIEW();
    if (!v) return;
    if (GridMode()) {
        const DPoint3d p = KalibrTransfFrm->ActivePoint();
        MBRange r = v->GetWidoczny();
        // The view moves only when the point is out of sight, and keeps its extent. A range of
        // 0-100 both ways with the active point at (500,160) is shifted by (450,110), to 450-550
        // and 110-210.
        if (!r.cmpPktIn(p)) {
            const DPoint2d c = r.center();
            r.offset(p.x - c.x, p.y - c.y);
            v->SetWidoczny(r);
        }
    }
    v->Redraw();
}

void TMBDodajPunktKalibracji::DrawCrosshair(const DPoint3d& at, int mode) {
    // The form gets the pointer's position even without a view to draw in; its IdentyfTB button
    // looks for the grid point nearest to it.
    if (KalibrTransfFrm) KalibrTransfFrm->SetCursorPoint(at.xy());
    TVFrm* v = view ? view : VQadGlobal().GetFACTIVEVIEW();
    if (!v) return;
    const double across = 2.0 * v->GetpixHeight() * v->GetScale();
    const double down = 2.0 * v->GetpixWidth() * v->GetScale();
    cross_->Assignp(DPoint2dVector{{at.x - across, at.y}, {at.x + across, at.y}});
    cross_->Refresh();
    cross_->Draw2Buff(v, mode);
    // One two-point element serves both arms: drawn as the horizontal one, then refilled and drawn
    // as the vertical one.
    cross_->Assignp(DPoint2dVector{{at.x, at.y - down}, {at.x, at.y + down}});
    cross_->Refresh();
    cross_->Draw2Buff(v, mode);
}

void TMBDodajPunktKalibracji::DrawTiePoint(const DPoint2d& map, int mode) {
    if (KalibrTransfFrm) KalibrTransfFrm->SetCursorPoint(map);
    TVFrm* v = view ? view : VQadGlobal().GetFACTIVEVIEW();
    if (!v) return;
    tie_->rasterPoint = raster_;
    tie_->mapPoint = map;
    tie_->Refresh();
    tie_->Draw2Buff(v, mode);
}

void TMBDodajPunktKalibracji::OnRasterPoint(const DPoint3d& p) {
    // Must be set before Commit, which takes the raster half of the pair from here.
    raster_ = p.xy();
    if (!GridMode()) {
        Enter(Stage::MapPoint);
        return;
    }
    Commit(KalibrTransfFrm->ActivePoint().xy());
    KalibrTransfFrm->StepGrid(1);
    // The next point comes into view after the pause, without holding up the host.
    QTimer::singleShot(kGridPauseMs, KalibrTransfFrm, [this] {
        // Another tool may have been started during the pause; then this one must not restart over
        // it.
        if (VQadGlobal().CurrentTool() == this) CallRestart();
    });
}

void TMBDodajPunktKalibracji::OnMapPoint(const DPoint3d& q) {
    Commit(q.xy());
    CallRestart();
}

// Works in two passes: first it collects the tie points already on m and asks about each, then it
// deletes them and adds the new one. A refusal therefore returns before the drawing has changed.
bool TMBDodajPunktKalibracji::Commit(const DPoint2d& m) {
    TMBFile* f = GetF();
    if (!f) return false;
    // Drawn before the question below, so the pair in doubt is on the screen while the user
    // decides.
    DrawTiePoint(m, 0);
    std::vector<TMBLacznyPunktElement*> ties;
    std::vector<filefposTYP> replaced;
    if (DajListeLacznychPunktow(ties, f))
        for (const TMBLacznyPunktElement* t : ties) {
            // The match is exact, while the question shows three decimals: a point 0.0004 away
            // prints alike but is not a duplicate.
            if (!(t->mapPoint == m)) continue;
            const std::string text = "Do punktu mapy (x,y) = (" + vcl::FormatFloat("0.000", m.x) + "," +
                                     vcl::FormatFloat("0.000", m.y) +
                                     ") już został przypisany punkt na rastrze.\nCzy kontynuować i zastąpić "
                                     "poprzedni punkt łączny w tym miejscu ?";
            if (WarningYesNoBoxCaption(text, "") != win::IDYES) return false;
            replaced.push_back(t->GetFpos());
        }
    // The replaced points and the new one are one undo step.
    for (const filefposTYP pos : replaced) f->delElement(pos, true, view);
    TMBLacznyPunktElement point;
    point.rasterPoint = raster_;
    point.mapPoint = m;
    // The id is asked for after the replaced points were deleted.
    point.id = static_cast<std::uint32_t>(NowyIdLacznegoPunktu(f));
    point.obiekt_typid = objtype::kTiePoint;
    point.Refresh();
    const filefposTYP pos = f->addNarzedzieElement(&point, true, view);
    if (f->HasOpenUndo()) f->MarkUndo(caption);
    if (TVFrm* v = view ? view : VQadGlobal().GetFACTIVEVIEW()) v->Redraw();
    return pos != 0;
}

void TMBDodajPunktKalibracji::Redraw(TVFrm* v, int status) {
    if (status != 0 || !GridMode() || !v) return;
    TMBEllipseElement circle;
    circle.centre = KalibrTransfFrm->ActivePoint().xy();
    // The radius is multiplied by the view's scale so that the circle keeps its size on the screen
    // when the view is zoomed.
    circle.primary = circle.secondary = 14.0 * v->GetScale();
    circle.Refresh();
    circle.Draw2Buff(v, 0);
}

// A key that was used is set to 0 at the end; the early returns leave it as it came, for others to
// handle.
void TMBDodajPunktKalibracji::KeyDown(TVFrm* /*sender*/, std::uint16_t& key, TShiftState shift) {
    switch (key) {
        case 'X':
            Press("NextTB");
            break;
        case 'Z':
            // Ctrl+Z is not taken as a grid step; it goes on with its key unchanged.
            if (shift & ssCtrl) return;
            Press("PrevTB");
            break;
        case 'A':
            Press("OpcjeTB");
            break;
        case 'S':
            if (KalibrTransfFrm) {
                vcl::TToolbarButton97* b = KalibrTransfFrm->Button("TrybSiatkiTB");
                b->SetDown(!b->Down());
            }
            break;
        case 'D':
            Press("IdentyfTB");
            break;
        default:
            return;
    }
    key = 0;
}

TMBKasujPunktyDoKalibracji::TMBKasujPunktyDoKalibracji(TToolsWindow* form) {
    DescribeTool(*this, "TMBKasujPunktyDoKalibracji", form);
    flagByte = 2;
}

int TMBKasujPunktyDoKalibracji::MatchKeyIn(const std::string& keyin) {
    // Returns 1 when the text does not begin with the tool's name and 0 when it does; "pytaj" may
    // stand anywhere in it.
    if (keyin.rfind(name, 0) != 0) return 1;
    if (keyin.find("pytaj") != std::string::npos) ask_ = true;
    return 0;
}

int TMBKasujPunktyDoKalibracji::Start() {
    const bool go =
        !ask_ || WarningYesNoBox("Czy na pewno chcesz wykasować wszystkie punkty łączne ?", "") == win::IDYES;
    if (go) {
        TMBFile* f = GetF();
        // The undo step is marked only when something was deleted, so an empty drawing gets no
        // empty step.
        if (f && KasujLacznePunkty(f) > 0 && f->HasOpenUndo()) f->MarkUndo(caption);
        glFlushFinish();
        ask_ = false;
    }
    // Runs after either answer: the command waits for no clicks, so control goes back to the
    // default one.
    StartDefaultCommand(view);
    return 0;
}
