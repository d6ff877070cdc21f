/*
 * Passes what happens on a native OpenGL window to the widget view behind it, and drawing requests
 * to the view's frame calls. Input events go through Forward, which gives the view focus or
 * activation on a press, sends it the event in widget terms and carries its acceptance back. Both
 * paths share the view pointer, which becomes null on detaching, so it is tested before use.
 */
#include "view_window.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "gl_view.h"

namespace vqad::host {

ViewWindow::ViewWindow(GlView* view) : view_(view) {
  setSurfaceType(QSurface::OpenGLSurface);
  // The keys stay with the window's widgets (the view among them): a click gives the view the
  // focus as a widget.
  setFlag(Qt::WindowDoesNotAcceptFocus);
}

void ViewWindow::exposeEvent(QExposeEvent* /*e*/) {
  // An expose event also comes when the window is hidden or covered, so isExposed keeps the view
  // from drawing then.
  if (view_ && isExposed()) view_->ShowAgain();
}

bool ViewWindow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::UpdateRequest:
      // The request counts as handled even with no view left.
      if (view_) view_->ShowFrame();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::ContextMenu:
      // True means only that the event went through here; whether the view took it is told by the
      // accepted flag that Forward sets.
      Forward(e);
      return true;
    default:
      return QWindow::event(e);
  }
}

void ViewWindow::Forward(QEvent* e) {
  if (!view_) return;
  QEvent::Type type = e->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    // What the widgets' application does for a click on a widget of its own.
    if (!view_->isActiveWindow()) view_->activateWindow();
    if ((view_->focusPolicy() & Qt::ClickFocus) && !view_->hasFocus()) view_->setFocus(Qt::MouseFocusReason);
  }
  // Gives the position within the view's top-level widget. It goes through whole pixels: (10.6,
  // 4.2) becomes (11, 4) before the view's offset is added.
  const auto scene = [this](QPointF local) { return QPointF(view_->mapTo(view_->window(), local.toPoint())); };
  bool accepted = false;
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto* m = static_cast<QMouseEvent*>(e);
      // The local position is kept as it is, because the window covers the view exactly; only the
      // scene position has to be worked out again.
      QMouseEvent copy(type, m->position(), scene(m->position()), m->globalPosition(), m->button(), m->buttons(),
                       m->modifiers(), m->pointingDevice());
      QCoreApplication::sendEvent(view_, &copy);
      accepted = copy.isAccepted();
      break;
    }
    case QEvent::Wheel: {
      const auto* w = static_cast<QWheelEvent*>(e);
      QWheelEvent copy(w->position(), w->globalPosition(), w->pixelDelta(), w->angleDelta(), w->buttons(),
                       w->modifiers(), w->phase(), w->inverted(), w->source(), w->pointingDevice());
      QCoreApplication::sendEvent(view_, &copy);
      accepted = copy.isAccepted();
      break;
    }
    case QEvent::Enter: {
      const auto* en = static_cast<QEnterEvent*>(e);
      QEnterEvent copy(en->position(), scene(en->position()), en->globalPosition());
      QCoreApplication::sendEvent(view_, &copy);
      accepted = copy.isAccepted();
      break;
    }
    case QEvent::ContextMenu: {
      const auto* c = static_cast<QContextMenuEvent*>(e);
      QContextMenuEvent copy(c->reason(), c->pos(), c->globalPos(), c->modifiers());
      QCoreApplication::sendEvent(view_, &copy);
      accepted = copy.isAccepted();
      break;
    }
    default:  // keys and leave carry no position
      QCoreApplication::sendEvent(view_, e);
      accepted = e->isAccepted();
      break;
  }
  // The view answered on a local copy in most branches, so its answer must be put back on the
  // event Qt is still holding.
  e->setAccepted(accepted);
}

}  // namespace vqad::host
