// The native window a host view draws into: its own OpenGL surface beside the window's widgets,
// so that a widget's change is flushed without the view. The person's events on it go to the view.
#pragma once

#include <QWindow>

namespace vqad::host {

class GlView;

class ViewWindow : public QWindow {
  Q_OBJECT
 public:
  explicit ViewWindow(GlView* view);
  GlView* View() const { return view_; }
  // The view is going: the window's last events find nobody.
  void Detach() { view_ = nullptr; }

 protected:
  bool event(QEvent* e) override;
  void exposeEvent(QExposeEvent* e) override;

 private:
  // The event as the view's widget has it (the window lies over the whole view).
  void Forward(QEvent* e);

  GlView* view_;
};

}  // namespace vqad::host
