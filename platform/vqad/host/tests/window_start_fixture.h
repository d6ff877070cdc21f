// The host started as the program starts it, with every module of the suite beside it.
#pragma once

#include <QApplication>
#include <QDockWidget>
#include <QTimer>
#include <functional>

#include "vqad/host/host_start.h"
#include "window_fixture.h"

namespace vqad::host::test {

class StartTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    StartHost(*window, VQAD_SAMPLE);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    StopHost(*window);
    WindowTest::TearDown();
  }
  QDockWidget* Dock(const char* formName) {
    return window->findChild<QDockWidget*>(QStringLiteral("dock_") + QString::fromLatin1(formName));
  }

  // The window's control by its object name, among every top-level window of the program.
  template <class T>
  static T* Find(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == name)
        if (auto* t = qobject_cast<T*>(top)) return t;
      if (T* t = top->findChild<T*>(name)) return t;
    }
    return nullptr;
  }

  // Modal windows (dialogs the program runs with exec) are played by `script` as they come, until
  // it answers true (or ten seconds have passed).
  static void PlayModals(std::function<bool(QWidget&)> script) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, script, rounds = 0]() mutable {
      QWidget* modal = QApplication::activeModalWidget();
      const bool done = ++rounds > 500 || (modal && modal->isVisible() && script(*modal));
      if (!done) return;
      timer->stop();
      timer->deleteLater();
    });
    timer->start();
  }
};

}  // namespace vqad::host::test
