/*
 * Builds up the measure bar and gives the measuring tools access to its controls by object name.
 * Complete runs against the window handed to it and creates what that bar lacks; the accessors
 * look the name up afresh on each call, in the current tools window, and keep no pointers. A name
 * that is not found is no error: reads give an empty text or false, and writes do nothing.
 */
#include "tools/measure/measure_bar.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>

#include "vcl/toolbar97.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace measurebar {

namespace {

constexpr const char* kBar = "pomiaryInfoTB";

// The search covers the tools window with its nested children, so a name has to be unique there
// and not just on the bar.
QWidget* Find(const char* name) {
    return ToolsWindow() ? ToolsWindow()->Widget()->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
}

// Puts w before the control named `before` (at the end when that one is missing).
void InsertBefore(vcl::TCustomToolWindow97* bar, QWidget* w, const char* before) {
    // indexOf gives -1 for a control that sits in some other layout, so such a control is treated
    // like a missing one and w goes to the end. The bar must already have a layout.
    auto* box = qobject_cast<QBoxLayout*>(bar->layout());
    QWidget* next = bar->findChild<QWidget*>(QString::fromLatin1(before));
    const int at = box && next ? box->indexOf(next) : -1;
    if (box && at >= 0)
        box->insertWidget(at, w);
    else
        bar->layout()->addWidget(w);
}

}  // namespace

// Can be called again for the same bar, as each tool constructor does: a control that exists is
// left as it is. The order of calls gives the order on the bar: pomiarSep1 and then pomiaryEtyk2L
// are both put before pomiarOdlSumaTB, which yields separator, label, value.
void Complete(TToolsWindow* form) {
    vcl::TCustomToolWindow97* bar = form ? form->Bar(kBar) : nullptr;
    if (!bar) return;
    const auto label = [&](const char* name, const char* text, const char* before) {
        if (bar->findChild<QLabel*>(QString::fromLatin1(name))) return;
        auto* l = new QLabel(QString::fromUtf8(text), bar);
        l->setObjectName(QString::fromLatin1(name));
        InsertBefore(bar, l, before);
    };
    const auto separator = [&](const char* name, const char* before) {
        if (bar->findChild<QFrame*>(QString::fromLatin1(name))) return;
        auto* s = new QFrame(bar);
        s->setObjectName(QString::fromLatin1(name));
        s->setFrameShape(QFrame::VLine);
        InsertBefore(bar, s, before);
    };
    // Returns the button only when it was created here and null when it was there before. The
    // caller's SetDown(true) therefore sets the starting state once and does not undo the user's
    // later choice.
    const auto button = [&](const char* name, const char* hint, int group) {
        if (bar->findChild<vcl::TToolbarButton97*>(QString::fromLatin1(name)))
            return static_cast<vcl::TToolbarButton97*>(nullptr);
        auto* b = new vcl::TToolbarButton97(bar, QString::fromLatin1(name), QString(), group);
        b->SetFlat(true);
        b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    label("pomiaryEtyk1L", "Odl. [m]:", "pomiarOdlTB");
    separator("pomiarSep1", "pomiarOdlSumaTB");
    label("pomiaryEtyk2L", "Suma [m]:", "pomiarOdlSumaTB");
    separator("pomiarSep2", "pomiarStop");
    // Down by default, as the finder nodes crossing lines unless told otherwise.
    if (auto* cut = button("PomiarAreaByPktPrzecieciaTB",
                           "Wciśnięty: linie łączone w przecięciach; zwolniony: tylko linie o wspólnych końcach", 31))
        cut->SetDown(true);
    button("PomiarAreaByPktInfoTB", "Pokaż wynik w oknie informacji o obiekcie", 32);
}

std::string Caption(const char* name) {
    QWidget* w = Find(name);
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* b = qobject_cast<vcl::TToolbarButton97*>(w)) return b->Caption().toStdString();
    return {};
}

void SetCaption(const char* name, const std::string& text) {
    QWidget* w = Find(name);
    if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(QString::fromStdString(text));
    } else if (auto* b = qobject_cast<vcl::TToolbarButton97*>(w)) {
        // The repaint shows the new value at once instead of at the next pass of the event loop.
        b->SetCaption(QString::fromStdString(text));
        b->repaint();
    }
}

void SetShown(const char* name, bool shown) {
    if (QWidget* w = Find(name)) w->setHidden(!shown);
}

bool Shown(const char* name) {
    const QWidget* w = Find(name);
    // isHidden looks at the control's own state, so a control that was not hidden counts as shown
    // even while the bar around it is off the screen.
    return w && !w->isHidden();
}

void SetWidth(const char* name, int width) {
    if (QWidget* w = Find(name)) w->setFixedWidth(width);
}

bool Down(const char* name) {
    const auto* b = qobject_cast<vcl::TToolbarButton97*>(Find(name));
    return b && b->Down();
}

}  // namespace measurebar
