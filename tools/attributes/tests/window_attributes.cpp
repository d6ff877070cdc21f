// The attribute tool in the interactive host: "atryb" keyed in, a sample building clicked, its
// year, material and function typed into the attribute window and accepted; undo takes them back.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/tests/window_plugin.h"

namespace vqad::host::test {

namespace {

using AttributeWindowTest = PluginWindowTest;

// Types into the window's editor of an attribute as a person does: a line edit is cleared and
// typed into, a list is opened on the item.
void Type(QWidget& form, const char* name, const QString& text) {
  QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(name));
  ASSERT_NE(w, nullptr) << name;
  if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable()) {
    int i = combo->findText(text, Qt::MatchContains);
    ASSERT_GE(i, 0) << name << " has no item " << text.toStdString();
    combo->setCurrentIndex(i);
    return;
  }
  QLineEdit* line = qobject_cast<QLineEdit*>(w);
  if (!line) line = w->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr) << name;
  QTest::mouseClick(line, Qt::LeftButton);
  line->selectAll();
  QTest::keyClick(line, Qt::Key_Delete);
  QTest::keyClicks(line, text);
}

std::string Value(const TMBElement* e, std::uint16_t a) {
  const TVQAtrybValue* v = e && e->Hasmzatryb() ? e->Getmzatryb()->get(a) : nullptr;
  return v ? v->text : "<none>";
}

}  // namespace

TEST_F(AttributeWindowTest, BuildingYearMaterialAndFunctionTypedInAndUndone) {
  const filefposTYP building = ShowFirst(1060);
  ASSERT_NE(building, 0u);
  ASSERT_FALSE(Drawing()->getElement(building)->Hasmzatryb() &&
               !Drawing()->getElement(building)->Getmzatryb()->Empty());
  bool answered = false;
  WhenModal(QStringLiteral("OknoAtrybFrm"), [&](QWidget& form) {
    answered = true;
    auto* ok = form.findChild<QPushButton*>(QStringLiteral("OkBB"));
    Type(form, "_116", QStringLiteral("murowany"));
    Type(form, "_117", QStringLiteral("mieszkalny"));
    // A three-digit year is refused with a message and the window stays.
    Type(form, "_120", QStringLiteral("999"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Nieprawidłowy rok"), std::string::npos) << boxes[0];
    boxes.clear();
    Type(form, "_120", QStringLiteral("1999"));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  KeyIn("atryb");
  const MBRange r = Drawing()->getElement(building)->GetRange();
  ClickAt((r.xlow + r.xhigh) / 2, r.ylow);  // the middle of its lower wall
  EXPECT_TRUE(answered);
  EXPECT_FALSE(watchdog->Fired());
  const TMBElement* e = Drawing()->getElement(building);
  EXPECT_EQ(Value(e, 120), "1999");
  EXPECT_EQ(Value(e, 116), "1");
  EXPECT_EQ(Value(e, 117), "1");
  EXPECT_TRUE(boxes.empty()) << boxes.front();

  KeyIn("undo");
  e = Drawing()->getElement(building);
  EXPECT_EQ(Value(e, 120), "<none>");
  EXPECT_EQ(Value(e, 116), "<none>");
  EXPECT_EQ(Value(e, 117), "<none>");
}

}  // namespace vqad::host::test
