#include "progress_box.h"

#include <QMainWindow>
#include <QProgressDialog>

#include <time.h>

#include "gl_view.h"
#include "vqad/intf/vqadintf.h"

namespace vqad::host {

namespace {

// Milliseconds of the coarse monotonic clock: a move asks it at every step of a run, and the
// precise clock costs a run of a million steps a tenth of a second; the pace needs no more than
// the coarse clock's few milliseconds.
std::int64_t CoarseMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

void ProgressBox::Start(int min, int max, bool cancel) {
  if (!box_) {
    // Under the main window's central widget, not beside it: the central widget stays the window's
    // last child (see MainWindow::KeepCentralLast).
    auto* main = qobject_cast<QMainWindow*>(owner_);
    box_ = new QProgressDialog(main && main->centralWidget() ? main->centralWidget() : owner_);
    box_->setObjectName(QStringLiteral("progress"));
    box_->setWindowTitle(QStringLiteral("VQad"));
    box_->setWindowModality(Qt::WindowModal);
    box_->setAutoReset(false);
    box_->setAutoClose(false);
    box_->setMinimumDuration(300);
    QObject::connect(box_, &QProgressDialog::canceled, box_, [] {
      if (TVQadInterface* vqi = NewTVQadInterface()) vqi->CancelProgress();
    });
  }
  box_->setCancelButtonText(cancel ? QStringLiteral("Przerwij") : QString());
  box_->setRange(min, max);
  box_->setValue(min);
  moved_ = false;
  GlView::HoldAll(true);
}

// A shown box takes the window's events at every new value: a run of a million steps would
// repaint the window a million times. The box shows a run's first step, then moves at its pace;
// the steps between are dropped.
void ProgressBox::Move(int position) {
  if (!box_) return;
  const std::int64_t now = CoarseMs();
  if (moved_ && now - movedAtMs_ < kPaceMs) return;
  moved_ = true;
  movedAtMs_ = now;
  box_->setValue(position);
  // Once the box shows, each move takes the window's events: a paint of one of the window's
  // widgets (a dock's list, a label) would compose the whole window with its views again. The
  // window waits for the run's end; the box, a window of its own, does not.
  if (!windowHeld_ && owner_ && box_->isVisible()) {
    windowHeld_ = true;
    owner_->setUpdatesEnabled(false);
  }
}

void ProgressBox::Text(const std::string& text) {
  if (box_) box_->setLabelText(QString::fromStdString(text));
}

void ProgressBox::End() {
  // reset() also stops the dialog's show timer, which a hidden dialog keeps running.
  if (box_) {
    box_->reset();
    box_->hide();
  }
  GlView::HoldAll(false);
  if (windowHeld_ && owner_) owner_->setUpdatesEnabled(true);
  windowHeld_ = false;
}

}  // namespace vqad::host
