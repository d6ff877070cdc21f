// A modal window in the interactive host is answered by timers; the watchdog closes whatever is
// still modal after its time and fails the test, so a window left open never hangs the run.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace vqad::host::test {

class ModalWatchdog {
 public:
  // After `seconds` the open modal windows are rejected (the test fails); a run still stuck
  // twice as long (no event loop left) ends the program.
  explicit ModalWatchdog(int seconds) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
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
  QObject::connect(poll, &QTimer::timeout, [poll, name, act, ticks = 0]() mutable {
    QWidget* w = QApplication::activeModalWidget();
    const bool found = w && w->objectName() == name && w->isVisible();
    if (!found && ++ticks < 1500) return;
    poll->stop();
    poll->deleteLater();
    if (found) act(*w);
  });
  poll->start();
  return poll;
}

}  // namespace vqad::host::test
