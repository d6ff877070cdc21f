// The window tests' fixture: a main window with one view, every box and file dialog answered.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vqad/host/drawing_session.h"
#include "vqad/host/gl_view.h"
#include "vqad/host/keyin_line.h"
#include "vqad/host/main_window.h"
#include "win/msgbox.h"
#include "vqad/state/global.h"
#include "vqad/tools/tool.h"

namespace vqad::host::test {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
      boxes.push_back(c.caption + ": " + c.text + (c.detail.empty() ? std::string() : "\n" + c.detail));
      return boxAnswer;
    });
    win::SetFileDialogAnswerer([this](const win::FileDialogCall&) { return fileAnswer; });
    boxAnswer = win::IDNO;
    Session().New();
    window = std::make_unique<MainWindow>(1);
    window->resize(900, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // No window manager under Xvfb: the window is made active for its shortcuts.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    view = window->View(0);
    boxes.clear();
  }

  void TearDown() override {
    boxAnswer = win::IDNO;
    window.reset();
    win::SetMessageBoxAnswerer({});
    win::SetFileDialogAnswerer({});
  }

  void KeyIn(const QString& text) {
    QTest::keyClicks(window->KeyIn(), text);
    QTest::keyClick(window->KeyIn(), Qt::Key_Return);
    QCoreApplication::processEvents();
  }

  // Keys in "place line", clicks the two points and resets: one line (pixels a world unit apart).
  void PlaceLine(QPoint a, QPoint b) {
    view->SetRange(MBRange(0, 0, view->width(), view->height()));
    KeyIn("place line");
    QTest::mouseClick(view, Qt::LeftButton, {}, a);
    QTest::mouseClick(view, Qt::LeftButton, {}, b);
    QTest::mouseClick(view, Qt::RightButton, {}, b);
  }

  TMBFile* Drawing() { return VQadGlobal().GetF(); }

  std::unique_ptr<MainWindow> window;
  GlView* view = nullptr;
  std::vector<std::string> boxes;
  int boxAnswer = win::IDNO;
  std::optional<std::string> fileAnswer;
};

}  // namespace vqad::host::test
