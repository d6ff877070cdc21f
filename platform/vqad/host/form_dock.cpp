#include "form_dock.h"

#include <QChildEvent>
#include <QEvent>
#include <QFrame>
#include <QMainWindow>
#include <QTabBar>
#include <QTimer>

#include "win/module_unload.h"

namespace vqad::host {

namespace {

// Containers show nothing of their own: a plain widget or frame, a bar or a bar dock of the forms.
bool IsBareContainer(const QWidget* w) {
  const QMetaObject* m = w->metaObject();
  return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || w->inherits("vcl::TDock97") ||
         w->inherits("vcl::TCustomToolWindow97");
}

}  // namespace

// A module's form names its dock; the main window's tab bars keep the names after the module is
// unloaded.
FormDock::FormDock(QWidget* form, QWidget* parent)
    : QDockWidget(win::OwnedText(form->windowTitle()), parent), form_(form) {
  setObjectName(QStringLiteral("dock_") + form->objectName());
  setWidget(form);
  Watch(form);
  form->show();
}

FormDock::~FormDock() {
  if (form_) Release();
}

void FormDock::Release() {
  QWidget* form = form_;
  form_ = nullptr;
  if (!form) return;
  form->removeEventFilter(this);
  for (QWidget* w : form->findChildren<QWidget*>()) w->removeEventFilter(this);
  form->hide();
  form->setParent(nullptr);
}

bool FormDock::ShowsSomething(const QWidget* form) {
  const QList<QWidget*> children = form->findChildren<QWidget*>();
  // A control docked as it is shows itself.
  if (children.isEmpty()) return !IsBareContainer(form);
  for (const QWidget* w : children) {
    if (w->isWindow() || !w->isVisibleTo(form) || IsBareContainer(w)) continue;
    return true;
  }
  return false;
}

bool FormDock::event(QEvent* event) {
  if (event->type() == QEvent::ZOrderChange && !restacking_ && BringTabForward()) return true;
  return QDockWidget::event(event);
}

// A dock raised while it is one of several tabs: Qt selects its tab, then raises the main window's
// central widget over the dock, and that repaints every view. Here the dock goes back under the
// central widget (its own area is painted anyway) and its tab is selected as Qt selects it (the tab
// bars of the main window carry their docks in their tabs' data); the central widget, kept the
// window's last child, is then raised over nothing. A dock whose tab cannot be found is left to Qt.
bool FormDock::BringTabForward() {
  auto* main = qobject_cast<QMainWindow*>(parentWidget());
  if (!main || isFloating() || !main->centralWidget()) return false;
  const QObjectList& siblings = main->children();
  if (siblings.isEmpty() || siblings.last() != this) return false;
  for (QTabBar* bar : main->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(this)) {
        restacking_ = true;
        stackUnder(main->centralWidget());
        restacking_ = false;
        bar->setCurrentIndex(i);
        return true;
      }
  return false;
}

void FormDock::Watch(QWidget* widget) {
  widget->installEventFilter(this);
  for (QWidget* w : widget->findChildren<QWidget*>()) w->installEventFilter(this);
}

bool FormDock::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      Schedule();
      break;
    case QEvent::WindowTitleChange:
      if (watched == form_) setWindowTitle(win::OwnedText(form_->windowTitle()));
      break;
    case QEvent::ChildAdded:
      if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
        Watch(w);
        Schedule();
      }
      break;
    default:
      break;
  }
  return QDockWidget::eventFilter(watched, event);
}

void FormDock::Schedule() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    Update();
  });
}

void FormDock::Update() {
  if (!form_) return;
  // Explicitly, so that the dock area's own show of a new dock does not override it.
  setVisible(ShowsSomething(form_));
}

}  // namespace vqad::host
