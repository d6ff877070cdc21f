// The host started with the suite's modules: the digitising window's editor button reaches the
// menu's editor item through the host, and the editor library that is missing is named.
#include <QAbstractButton>
#include <QApplication>

#include "vqad/host/tests/window_start_fixture.h"

namespace vqad::host::test {

namespace {
QAbstractButton* DigitisingButton(const char* name) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QStringLiteral("DigitalFrm"))
      if (auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name))) return b;
  return nullptr;
}
}  // namespace

TEST_F(StartTest, TheEditorButtonRunsTheMenusEditorItem) {
  ASSERT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_NE(Dock("menuFrm"), nullptr);
  QAbstractButton* editor = DigitisingButton("ToolbarButton9723");
  ASSERT_NE(editor, nullptr);
  for (int press = 1; press <= 2; ++press) {
    boxes.clear();
    editor->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes, std::vector<std::string>{": Brak bibioteki EDITKIT.DLL"}) << "press " << press;
  }
}

}  // namespace vqad::host::test
