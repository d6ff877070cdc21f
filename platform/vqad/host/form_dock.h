// A dock holding a module's form: it carries the form's caption and shows only while the form has
// something to show, following the form's own changes (bars shown and hidden, caption changed).
#pragma once

#include <QDockWidget>
#include <QPointer>

namespace vqad::host {

class FormDock : public QDockWidget {
  Q_OBJECT
 public:
  FormDock(QWidget* form, QWidget* parent);
  ~FormDock() override;

  QWidget* Form() const { return form_; }
  // Shows the dock when its form has something to show, else hides it.
  void Update();
  // Gives the form back to its module (hidden, without a parent).
  void Release();
  // Whether a form shows something: a control visible to it that is not a bare container.
  static bool ShowsSomething(const QWidget* form);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QWidget* widget);
  void Schedule();
  bool BringTabForward();

  QPointer<QWidget> form_;
  bool pending_ = false;
  bool restacking_ = false;
};

}  // namespace vqad::host
