// The attribute tool in the interactive host: "atryb" keyed in, a sample building clicked, its
// year, material and function typed into the attribute window and accepted; undo takes them back.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "host_services.h"
#include "model/mb_elements.h"
#include "model/mb_file.h"
#include "module.h"
#include "vqadintf.h"
#include "vqmodel/vqatryb.h"
#include "window_fixture.h"
#include "window_watchdog.h"

namespace vqad::host::test {

namespace {

class AttributeWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(Session().Open(VQAD_SAMPLE));
    StartServices();
    ASSERT_TRUE(DictionaryStarted()) << (boxes.empty() ? "" : boxes.front());
    watchdog.emplace(20);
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

  // The first building of the sample, shown large in the view.
  filefposTYP Building() {
    const TMBFile* f = Drawing();
    for (filefposTYP p = 1; p < f->ElementCount(); ++p)
      if (const TMBElement* el = f->getElement(p); el && !el->IsDeleted() && el->Getobiekt_typid() == 1060) {
        const MBRange r = el->GetRange();
        view->SetRange(MBRange(r.xlow - 10, r.ylow - 10, r.xhigh + 10, r.yhigh + 10));
        return p;
      }
    return 0;
  }

  // A click on the middle of the building's lower wall.
  void ClickWall(filefposTYP building) {
    const MBRange r = Drawing()->getElement(building)->GetRange();
    const QPoint at = view->ToPixel((r.xlow + r.xhigh) / 2, r.ylow).toPoint();
    QTest::mouseMove(view, at);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }

  std::optional<ModalWatchdog> watchdog;
};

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
  const filefposTYP building = Building();
  ASSERT_NE(building, 0u);
  ASSERT_FALSE(Drawing()->getElement(building)->Hasmzatryb() &&
               !Drawing()->getElement(building)->Getmzatryb()->Empty());
  bool answered = false;
  WhenModal(QStringLiteral("OknoAtrybFrm"), [&](QWidget& form) {
    answered = true;
    auto* ok = form.findChild<QPushButton*>(QStringLiteral("OkBB"));
    Type(form, "_119", QStringLiteral("murowany"));
    Type(form, "_116", QStringLiteral("mieszkalny"));
    // A three-digit year is refused with a message and the window stays.
    Type(form, "_120", QStringLiteral("999"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(boxes.size(), 1u);
    boxes.clear();
    Type(form, "_120", QStringLiteral("1999"));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  KeyIn("atryb");
  ClickWall(building);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(watchdog->Fired());
  const TMBElement* e = Drawing()->getElement(building);
  EXPECT_EQ(Value(e, 120), "1999");
  EXPECT_EQ(Value(e, 119), "1");
  EXPECT_EQ(Value(e, 116), "1");
  EXPECT_TRUE(boxes.empty()) << boxes.front();

  KeyIn("undo");
  e = Drawing()->getElement(building);
  EXPECT_EQ(Value(e, 120), "<none>");
  EXPECT_EQ(Value(e, 119), "<none>");
  EXPECT_EQ(Value(e, 116), "<none>");
}

}  // namespace vqad::host::test
