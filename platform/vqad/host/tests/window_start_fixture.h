// The host started as the program starts it, with every module of the suite beside it.
#pragma once

#include <QDockWidget>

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
};

}  // namespace vqad::host::test
