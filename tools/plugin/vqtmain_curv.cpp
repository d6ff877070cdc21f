// The tools window's polyline bar curvTB: the bar refresh, the start modes and the operations the
// running polyline tool gets from its buttons.
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "tools/drawing/active_curve.h"
#include "tools/drawing/mbtoolcompcurve.h"
#include "vcl/spin_edit.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "tools/plugin/vqtmain.h"

namespace {

// The edits whose Enter or Esc gives the keyboard back to the view.
constexpr const char* kOptionEdits[] = {"curvSegLen", "curvSegAngle", "curvWielokRadLen", "curvWielokIl",
                                        "TxtHSE",     "TxtWSE",       "extLineLenED",     "odstepSchody",
                                        "rotAngleED", "scaleXED",     "scaleYED"};

// Without an active view nothing happens, so callers need no check of their own.
void ClearActiveRubberBand() {
    if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW()) v->MouseMoveClear();
}

// The view is chosen through the one the tool works in, so the band is cleared where the tool
// draws and not just where the user last looked.
void ClearToolRubberBand(TMBToolCompCurve* tool) {
    if (TVFrm* v = VQadGlobal().ViewOrActive(tool->view)) v->MouseMoveClear();
}

}  // namespace

// The lambda hands the clicked button on as the sender, which lets one handler serve several
// buttons and tell them apart. The slot is assigned, not added to, so binding a name a second time
// replaces its first handler. The name must belong to an existing button.
void TvqtmainFrm::OnClick(const char* button, void (TvqtmainFrm::*handler)(QObject*)) {
    Button(QString::fromLatin1(button))->OnClick = [this, handler](vcl::TToolbarButton97* b) { (this->*handler)(b); };
}

// The buttons, edits and menus are looked up by name, so they must exist before this runs. It also
// starts the chain that binds the other bars: BindCommandHandlers, called last, goes on to
// BindWindowHandlers.
void TvqtmainFrm::BindHandlers() {
    for (const char* n : {"curvSegP", "curvSegPLock", "curvClosed", "prostopadleDo"})
        OnClick(n, &TvqtmainFrm::curvSegPClick);
    for (const char* n : {"curvN", "curvP", "curvArc", "curvBox", "curvBoxPrzylegle", "curvWielok", "curvWielokRadTB"})
        OnClick(n, &TvqtmainFrm::curvNClick);
    OnClick("curvClose", &TvqtmainFrm::curvCloseClick);
    OnClick("curvUndoLastPoint", &TvqtmainFrm::curvUndoLastPointClick);
    OnClick("curvReversePoints", &TvqtmainFrm::curvReversePointsClick);
    for (const char* n : {"curvSegLenOn", "curvViewDlu", "curvSegAngleOn"}) OnClick(n, &TvqtmainFrm::curvSegLenOnClick);
    for (const char* n : {"curvSegOrto", "curvTaktuj"}) OnClick(n, &TvqtmainFrm::curvSegOrtoClick);
    for (const char* n : kOptionEdits) {
        auto* edit = findChild<vcl::TRxSpinEdit*>(QString::fromLatin1(n));
        // A filter sees the events of just the objects it is installed on, and a key or click may
        // reach either the spin box or the line edit inside it; hence both.
        edit->installEventFilter(this);
        edit->lineEdit()->installEventFilter(this);
    }
    BindOptionHandlers();
    BindCommandHandlers();
}

// Enter and Esc stop here when the key handler takes them; other keys and double clicks still go
// on to the edit.
bool TvqtmainFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (curvSegLenEdKeyUp(static_cast<QKeyEvent*>(event)->key())) return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // A double click inside the text arrives from the inner line edit, whose parent is the
        // spin box that carries the name compared below.
        QObject* edit = qobject_cast<QLineEdit*>(watched) ? watched->parent() : watched;
        if (edit && edit->objectName() == QLatin1String("TxtHSE")) TxtHSEDblClick();
        if (edit && edit->objectName() == QLatin1String("TxtWSE")) TxtWSEDblClick();
    }
    return QWidget::eventFilter(watched, event);
}

// Called on key press, despite its name. True means the key is used up; with false the edit still
// gets it, after the rubber band drawn for the old value has been cleared.
bool TvqtmainFrm::curvSegLenEdKeyUp(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        FocusActiveView();
        return true;
    }
    ClearActiveRubberBand();
    return false;
}

// Recomputes which buttons of the bar are shown from those that are down. The order matters, since
// later rules read the visibility set by earlier ones. It tests isHidden() because isVisible()
// would be false for everything while the bar itself is not shown.
void TvqtmainFrm::curvSegPClick(QObject* /*sender*/) {
    const auto widget = [this](const char* n) { return findChild<QWidget*>(QString::fromLatin1(n)); };
    const auto visible = [&](const char* n) { return !widget(n)->isHidden(); };
    const auto down = [](const char* n) { return IsButtonDown(n); };
    const auto show = [&](const char* n, bool on) { widget(n)->setVisible(on); };

    const bool close = down("curvP") || down("curvN") || down("curvArc");
    for (const char* n : {"curvClose", "curvUndoLastPoint", "curvReversePoints", "curvSep2"}) show(n, close);
    // With curvArc alone down, close is true and straight false: curvClose shows, while curvSegP,
    // curvSegLenOn and curvSegOrto are hidden.
    const bool straight = visible("curvClose") && !down("curvArc");
    show("curvSegP", straight);
    show("prostopadleDo", !down("curvArc"));
    show("curvClosed", close);
    show("curvSegLenOn", straight);
    show("curvSegAngleOn", visible("curvSegLenOn") || down("curvBox"));
    // The null sender leaves the pressed buttons alone and brings the length and angle edits in
    // line. The call also moves the keyboard focus, to the length edit or to the view.
    curvSegLenOnClick(nullptr);
    show("curvSegOrto", straight);
    show("curvSep3", close);
    show("curvWielokIl", down("curvWielok"));
    show("curvWielokRadTB", visible("curvWielokIl"));
    // Two conditions count: with curvWielok down and curvWielokRadTB up the edit stays hidden, and
    // it appears when both are down.
    show("curvWielokRadLen", visible("curvWielokRadTB") && down("curvWielokRadTB"));
    show("curvSegPLock", down("curvSegP") || down("curvP") || down("curvBoxPrzylegle") || down("prostopadleDo"));
    if (TMBToolCompCurve* tool = GetActiveCurveTool()) {
        ClearToolRubberBand(tool);
        if (tool->drawing) tool->UpdateSegmentMode();
    }
}

// Selects a start mode, refreshes the bar and restarts the polyline tool unless it is continuing.
// curvWielokRadTB shares the handler but is an option of curvWielok, so it must not release the
// start mode.
void TvqtmainFrm::curvNClick(QObject* sender) {
    auto* button = qobject_cast<vcl::TToolbarButton97*>(sender);
    const bool radius = button && button->objectName() == QLatin1String("curvWielokRadTB");
    if (button && !radius) SelectInGroup(button, false);  // the start modes: exactly one is down
    curvSegPClick(nullptr);
    if (radius) {
        QWidget* len = findChild<QWidget*>(QStringLiteral("curvWielokRadLen"));
        // Here isVisible() is right: focus is of use only to an edit that is really on the screen.
        if (len->isVisible() && len->isEnabled()) len->setFocus();
    }
    TMBToolCompCurve* tool = GetActiveCurveTool();
    if (tool && !tool->continuing) tool->CallRestart();
}

void TvqtmainFrm::curvCloseClick(QObject* /*sender*/) {
    TMBToolCompCurve* tool = GetActiveCurveTool();
    if (!tool || !tool->drawing) return;
    // Set before the call, so that ClosePolyline already finds the request.
    tool->closeRequested = true;
    tool->ClosePolyline();
}

void TvqtmainFrm::curvUndoLastPointClick(QObject* /*sender*/) {
    TMBToolCompCurve* tool = GetActiveCurveTool();
    if (tool && tool->drawing) tool->UndoLastPoint();
}

// Asks just for an active tool; unlike closing and undoing, it does not test the drawing flag.
void TvqtmainFrm::curvReversePointsClick(QObject* /*sender*/) {
    if (TMBToolCompCurve* tool = GetActiveCurveTool()) tool->ReversePoints();
}

// Shows the length and angle edits according to their buttons and tells a drawing tool that its
// segment mode changed. A null sender means a refresh, which presses nothing.
void TvqtmainFrm::curvSegLenOnClick(QObject* sender) {
    if (auto* b = qobject_cast<vcl::TToolbarButton97*>(sender)) SelectInGroup(b, true);
    auto* len = findChild<vcl::TRxSpinEdit*>(QStringLiteral("curvSegLen"));
    len->setVisible(IsButtonDown("curvSegLenOn"));
    Button(QStringLiteral("curvTaktuj"))->setVisible(!len->isHidden());
    findChild<QWidget*>(QStringLiteral("curvSegAngle"))->setVisible(IsButtonDown("curvSegAngleOn"));
    if (TMBToolCompCurve* tool = GetActiveCurveTool()) {
        ClearToolRubberBand(tool);
        if (tool->drawing) tool->UpdateSegmentMode();
    }
    if (!len->isHidden()) {
        // Applies curvSegOrto if it was left down when the length edit appears.
        curvSegOrtoClick(nullptr);
        len->setFocus();
        len->lineEdit()->setCursorPosition(0);
        // With the whole value selected, the first digit typed replaces it.
        len->selectAll();
    } else {
        FocusActiveView();
    }
}

// Uses curvSegOrto as a one-shot command: the button is released again and the tool gets one
// OrthoVertex(true). If curvSegLenOn is down, the nested length handler calls back here, finds the
// button up and returns, so the recursion ends after one level.
void TvqtmainFrm::curvSegOrtoClick(QObject* sender) {
    auto* orto = Button(QStringLiteral("curvSegOrto"));
    if (sender == orto) SelectInGroup(orto, true);
    TMBToolCompCurve* tool = GetActiveCurveTool();
    if (tool) ClearToolRubberBand(tool);
    if (!orto->Down()) return;
    // Up first: the length handler calls back here while its edit is shown.
    orto->SetDown(false);
    curvSegLenOnClick(nullptr);
    // Looked up again, as the length handler has run since the first lookup.
    if ((tool = GetActiveCurveTool())) tool->OrthoVertex(true);
}
