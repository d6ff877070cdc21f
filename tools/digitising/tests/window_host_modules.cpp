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
    ASSERT_EQ(boxes.size(), 1u) << "press " << press;
    // The menu's own words, then the module's file, its folders and what cannot be done.
    EXPECT_EQ(boxes[0].rfind(": Brak bibioteki EDITKIT.DLL\nPlik modułu: libeditkit.so\nSzukano go w: ", 0), 0u) << boxes[0];
    EXPECT_TRUE(boxes[0].ends_with("\nBez tego modułu nie można uruchomić edytora.")) << boxes[0];
  }
}

}  // namespace vqad::host::test
