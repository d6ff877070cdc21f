/*
 * Finds the controls of the tools window by name, so that tools can read and set their options
 * without holding pointers to widgets, and adds to a bar the controls it lacks. The widgets
 * themselves keep the state; every call looks its control up again. With no window or no such
 * control, reads give false or 0 and writes do nothing. For the curve bar the controls are created
 * first and the click handlers attached afterwards; these ask for the active curve tool at the
 * moment of the click.
 */
#include "drawing/tool_options.h"

#include <QLayout>

#include "drawing/compcurve.h"
#include "spin_edit.h"
#include "toolbar97.h"
#include "core/plugin_windows.h"
#include "core/tools_window.h"

namespace toolopt {

namespace {

vcl::TToolbarButton97* ButtonOf(const char* name) {
    return ToolsWindow() ? ToolsWindow()->Widget()->findChild<vcl::TToolbarButton97*>(QString::fromLatin1(name)) : nullptr;
}

vcl::TRxSpinEdit* EditOf(const char* name) {
    return ToolsWindow() ? ToolsWindow()->Widget()->findChild<vcl::TRxSpinEdit*>(QString::fromLatin1(name)) : nullptr;
}

// Controls of the bar the tool reads, with their keys.
constexpr ButtonDef kButtons[] = {
    {"curvArc", "Y", 1},        {"curvBox", "B", 1},          {"curvBoxPrzylegle", "N", 1},
    {"curvWielok", "K", 1},     {"curvWielokRadTB", "D", 9},  {"prostopadleDo", "F", 5},
    {"curvSegLenOn", "D", 2},   {"curvTaktuj", "T", 6},       {"curvSegAngleOn", "I", 7},
    {"curvViewDlu", "V", 8},    {"curvClosed", "C", 10},      {"curvClose", "A", 0},
    {"curvUndoLastPoint", "Z", 0}, {"curvReversePoints", "R", 0},
};

// After the name come the starting value, step, decimals, minimum and maximum: curvWielokIl starts
// at 30, goes by whole ones and stays within 3 to 999.
constexpr EditDef kEdits[] = {
    {"curvSegLen", 0, 1, 3, 0, 1e9},
    {"curvSegAngle", 0, 1, 4, -360, 360},
    {"curvWielokIl", 30, 1, 0, 3, 999},
};

}  // namespace

bool Down(const char* name) {
    const auto* b = ButtonOf(name);
    return b && b->Down();
}

// Stricter than Down(): a button that was hidden while pressed keeps its pressed state but no
// longer counts.
bool Active(const char* name) {
    const auto* b = ButtonOf(name);
    return b && b->Down() && !b->isHidden();
}

// A missing edit gives 0, which the caller can't tell from an entered 0.
double Value(const char* name) {
    const auto* e = EditOf(name);
    return e ? e->value() : 0.0;
}

void SetValue(const char* name, double v) {
    if (auto* e = EditOf(name)) e->setValue(v);
}

void SetDown(const char* name, bool down) {
    if (auto* b = ButtonOf(name)) b->SetDown(down);
}

// Searches for a plain QWidget, so the name may be that of a button, an edit or a whole bar.
bool Visible(const char* name) {
    const QString n = QString::fromLatin1(name);
    const QWidget* w = ToolsWindow() ? ToolsWindow()->Widget()->findChild<QWidget*>(n) : nullptr;
    return w && !w->isHidden();
}

void Show(const char* name) {
    if (QWidget* w = ToolsWindow() ? ToolsWindow()->Widget()->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr) w->show();
}

void Hide(const char* name) {
    if (QWidget* w = ToolsWindow() ? ToolsWindow()->Widget()->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr) w->hide();
}

void FocusEdit(const char* name) {
    if (auto* e = EditOf(name)) {
        e->setFocus();
        // With the old value selected, the first typed digit replaces it.
        e->selectAll();
    }
}

// Can be called again on the same form: a control that exists is skipped with its state untouched.
// The search covers the whole form, not just this bar, so a control placed on another bar is not
// doubled.
void CompleteBar(TToolsWindow* form, const char* barName, std::span<const ButtonDef> buttons,
                 std::span<const EditDef> edits) {
    vcl::TCustomToolWindow97* bar = form ? form->Bar(barName) : nullptr;
    if (!bar) return;
    for (const ButtonDef& d : buttons) {
        const QString name = QString::fromLatin1(d.name);
        if (form->Widget()->findChild<vcl::TToolbarButton97*>(name)) continue;
        auto* b = new vcl::TToolbarButton97(bar, name, QString::fromLatin1(d.caption), d.group);
        b->SetFlat(true);
        b->SetDown(d.down);
    }
    for (const EditDef& d : edits) {
        const QString name = QString::fromLatin1(d.name);
        if (form->Widget()->findChild<vcl::TRxSpinEdit*>(name)) continue;
        // An edit is put into the bar's layout here, while a button is only given the bar in its
        // constructor.
        bar->layout()->addWidget(new vcl::TRxSpinEdit(bar, name, d.value, d.step, d.decimals, d.min, d.max));
    }
}

void CompleteCurvBar(TToolsWindow* form) {
    CompleteBar(form, "curvTB", kButtons, kEdits);
    vcl::TCustomToolWindow97* bar = form ? form->Bar("curvTB") : nullptr;
    if (!bar) return;
    // The radius button shows only in polygon mode, so "D" first means the segment length.
    if (auto* radius = bar->findChild<vcl::TToolbarButton97*>(QStringLiteral("curvWielokRadTB")))
        if (!Down("curvWielok")) radius->hide();
    if (auto* o = bar->findChild<vcl::TToolbarButton97*>(QStringLiteral("curvSegOrto")); o && !o->OnClick)
        o->OnClick = [](vcl::TToolbarButton97* b) {
            // Acts only when the click has pressed the button, and only if a curve tool is active.
            if (TMBToolCompCurve* t = GetActiveCurveTool(); t && b->Down()) t->OrthoVertex();
            // Released even when no tool took the click, so the button works as a push button and
            // does not stay pressed.
            b->SetDown(false);
        };
    for (const ButtonDef& d : kButtons) {
        auto* b = bar->findChild<vcl::TToolbarButton97*>(QString::fromLatin1(d.name));
        // A handler that is already attached stays, which also makes a second call harmless.
        if (!b || b->OnClick) continue;
        // Held as a std::string so that == compares the text and not the pointers. Only three
        // names get a handler; the other buttons just hold a state for the tool to read.
        const std::string which = d.name;
        if (which == "curvClose")
            b->OnClick = [](vcl::TToolbarButton97*) {
                if (TMBToolCompCurve* t = GetActiveCurveTool(); t && t->drawing) {
                    // Set before the call, so the flag is already true while ClosePolyline runs.
                    t->closeRequested = true;
                    t->ClosePolyline();
                }
            };
        else if (which == "curvUndoLastPoint")
            b->OnClick = [](vcl::TToolbarButton97*) {
                if (TMBToolCompCurve* t = GetActiveCurveTool(); t && t->drawing) t->UndoLastPoint();
            };
        else if (which == "curvReversePoints")
            b->OnClick = [](vcl::TToolbarButton97*) {
                // Unlike closing and undoing a point, reversing does not require that drawing is
                // under way.
                if (TMBToolCompCurve* t = GetActiveCurveTool()) t->ReversePoints();
            };
    }
}

}  // namespace toolopt
