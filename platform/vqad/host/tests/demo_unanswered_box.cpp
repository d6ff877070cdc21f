// The window tests' main, as every test program's: a box that no test answers fails the running
// test at once with its text. The host's window keys in a module that is not there, which says so
// in a box this test does not answer. CTest expects the failure.
#include <gtest/gtest.h>

#include <QTest>

#include "vqad/host/keyin_line.h"
#include "vqad/host/main_window.h"

namespace vqad::host::test {

TEST(UnansweredBox, FailsTheWindowTestAtOnceNamingTheBox) {
  MainWindow window(1);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::keyClicks(window.KeyIn(), QStringLiteral("load module nosuchmodule.dll"));
  QTest::keyClick(window.KeyIn(), Qt::Key_Return);
}

}  // namespace vqad::host::test
