/*
 * Reads and sets the tools' options directly on the controls of the registered tools window, so no
 * copy of an option is kept here. Each call searches the window's widget tree by object name;
 * without a window or a matching control, reads give a neutral value and writes do nothing.
 * CompleteBar is the one that creates controls, on the form passed to it.
 */
#include "tools/core/tool_options.h"

#include <QAbstractButton>
#include <QLayout>

#include "vcl/spin_edit.h"
#include "vcl/toolbar97.h"
#include "tools/core/tools_window.h"

namespace toolopt {

namespace {

// A bar button or a check box.
QAbstractButton* ButtonOf(const char* name) {
    return ToolsWindow() ? ToolsWindow()->Widget()->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
}

vcl::TRxSpinEdit* EditOf(const char* name) {
    return ToolsWindow() ? ToolsWindow()->Widget()->findChild<vcl::TRxSpinEdit*>(QString::fromLatin1(name)) : nullptr;
}

}  // namespace

bool Down(const char* name) {
    const auto* b = ButtonOf(name);
    return b && b->isChecked();
}

// isHidden tells only of a control hidden itself, so a checked button on a bar that is not showing
// still counts as active.
bool Active(const char* name) {
    const auto* b = ButtonOf(name);
    return b && b->isChecked() && !b->isHidden();
}

double Value(const char* name) {
    const auto* e = EditOf(name);
    return e ? e->value() : 0.0;
}

void SetValue(const char* name, double v) {
    if (auto* e = EditOf(name)) e->setValue(v);
}

// Changes this one button; Press is the call that also releases the rest of the group.
void SetDown(const char* name, bool down) {
    if (auto* b = ButtonOf(name)) b->setChecked(down);
}

// A check box fails the cast and is left alone.
void Press(const char* name) {
    if (auto* b = qobject_cast<vcl::TToolbarButton97*>(ButtonOf(name))) SelectInGroup(b, false);
}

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
        e->selectAll();
    }
}

void CompleteBar(TToolsWindow* form, const char* barName, std::span<const TButtonDesc> buttons,
                 std::span<const EditDef> edits) {
    vcl::TCustomToolWindow97* bar = form ? form->Bar(barName) : nullptr;
    if (!bar) return;
    // The buttons go in before the edits.
    buttons::Complete(form->Widget(), bar, buttons);
    for (const EditDef& d : edits) {
        const QString name = QString::fromLatin1(d.name);
        // The search covers the whole window, not just this bar, so an edit of that name elsewhere
        // also counts as present. This makes repeated calls harmless to existing values.
        if (form->Widget()->findChild<vcl::TRxSpinEdit*>(name)) continue;
        bar->layout()->addWidget(new vcl::TRxSpinEdit(bar, name, d.value, d.step, d.decimals, d.min, d.max));
    }
}

}  // namespace toolopt
