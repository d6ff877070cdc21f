// The plug-in in the interactive host as a person starts it: the host's services (session and
// dictionary), the sample drawing, the plug-in loaded. Modal windows are answered by timers; the
// watchdog closes whatever is still modal after its time and fails the test, so a window left
// open never hangs the run.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "vqad/host/host_services.h"
#include "vqad/model/mb_file.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/host/tests/window_fixture.h"
#include "window_widgets.h"

namespace vqad::host::test {

class ModalWatchdog {
 public:
  // After `seconds` the open modal windows are rejected (the test fails); a run still stuck
  // twice as long (no event loop left) ends the program.
  explicit ModalWatchdog(int seconds) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      fired_ = true;
      ADD_FAILURE() << "a modal window was still open after the watchdog's time";
      for (int i = 0; i < 8; ++i) {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) break;
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        else w->close();
      }
    });
    timer_.start(std::chrono::seconds(seconds));
    last_ = std::thread([this, seconds] {
      std::unique_lock lock(m_);
      if (!cv_.wait_for(lock, std::chrono::seconds(2 * seconds), [this] { return done_; })) {
        std::fprintf(stderr, "watchdog: the test is stuck outside the event loop\n");
        std::_Exit(3);
      }
    });
  }
  ~ModalWatchdog() {
    {
      std::lock_guard lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    last_.join();
  }
  ModalWatchdog(const ModalWatchdog&) = delete;
  ModalWatchdog& operator=(const ModalWatchdog&) = delete;

  bool Fired() const { return fired_; }

 private:
  QTimer timer_;
  std::atomic<bool> fired_{false};
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread last_;
};

// Runs `act` on the next window that becomes modal with the given object name, polling the
// event loop (the window shows inside the click that opens it). Deleting the poll cancels it.
template <typename Act>
QPointer<QTimer> WhenModal(const QString& name, Act act) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, name, act, ticks = 0]() mutable {
    QWidget* w = QApplication::activeModalWidget();
    const bool found = w && w->objectName() == name && w->isVisible();
    if (!found && ++ticks < 1500) return;
    poll->stop();
    poll->deleteLater();
    if (!found) return;
    // No window manager under Xvfb: the window is made active for its keys, as a manager would.
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << name.toStdString();
    act(*w);
  });
  poll->start();
  return poll;
}

class PluginWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(Session().Open(VQAD_SAMPLE));
    StartServices();
    ASSERT_TRUE(DictionaryStarted()) << (boxes.empty() ? "" : boxes.front());
    watchdog.emplace(40);
    // The digitising window asks for the active survey work as the plug-in comes up: none here.
    QPointer<QTimer> chooser = WhenModal(QStringLiteral("rscChooser"), [](QWidget& w) {
      QTest::mouseClick(w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    KeyIn("load module vqtool.dll");
    delete chooser.data();
    ASSERT_TRUE(boxes.empty()) << boxes.front();
  }
  void TearDown() override {
    vqad::intf::UnloadModules();
    StopServices();
    watchdog.reset();
    WindowTest::TearDown();
  }

  // The first live element of the type in the drawing, shown with a margin in the view.
  filefposTYP ShowFirst(std::uint16_t type, double margin = 10) {
    const TMBFile* f = Drawing();
    for (filefposTYP p = 1; p < f->ElementCount(); ++p)
      if (const TMBElement* el = f->getElement(p); el && !el->IsDeleted() && el->Getobiekt_typid() == type) {
        const MBRange r = el->GetRange();
        view->SetRange(MBRange(r.xlow - margin, r.ylow - margin, r.xhigh + margin, r.yhigh + margin));
        return p;
      }
    return 0;
  }

  // A click into the view at a drawing point.
  void ClickAt(double x, double y) {
    const QPoint at = view->ToPixel(x, y).toPoint();
    QTest::mouseMove(view, at);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }

  std::optional<ModalWatchdog> watchdog;
};

}  // namespace vqad::host::test
