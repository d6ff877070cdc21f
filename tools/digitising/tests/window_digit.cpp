// The plug-in in the interactive host: a survey point typed in and drawn with "Wrysuj", found by
// its number and undone; the keys after an object-type button go to the tool it started.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "vcl/vcl.h"
#include "vqad/vqmodel/vqatryb.h"
#include "vqad/host/tests/window_fixture.h"
#include "tools/tests/window_plugin.h"

namespace vqad::host::test {

namespace {
QWidget* DigitalWindow() {
  for (QWidget* w : QApplication::allWidgets())  // the host may dock it
    if (w->objectName() == QStringLiteral("DigitalFrm")) return w;
  return nullptr;
}

template <class W>
W* AnyNamed(const char* name) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QLatin1String(name))
      if (auto* found = qobject_cast<W*>(w)) return found;
  return nullptr;
}
}  // namespace

// With the sample dictionary, the parcel-boundary button starts the polyline tool, and the next
// key typed goes to it through the view, not to the digitising window the person clicked in:
// "B" is the polyline's box start.
using DigitisingKeys = PluginWindowTest;

TEST_F(DigitisingKeys, KeysAfterAnObjectTypeButtonReachTheStartedTool) {
  QWidget* digital = DigitalWindow();
  ASSERT_NE(digital, nullptr);
  digital->show();
  auto* tree = digital->findChild<QTreeWidget*>();
  ASSERT_NE(tree, nullptr);
  // the person clicks into the digitising window: its window is the active one
  tree->window()->activateWindow();
  QApplication::setActiveWindow(tree->window());
  tree->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), tree);
  QTest::mouseClick(digital->findChild<QAbstractButton*>(QStringLiteral("GranicaTB")), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(Drawing()->GetAktywnaWarstwa(), 1001);
  ASSERT_EQ(VQadGlobal().ActiveTool()->GetName(), "ccplace curve");
  // the active view of the window (another test may have left another view active)
  ASSERT_NE(qobject_cast<GlView*>(QApplication::focusWidget()), nullptr);
  auto* box = AnyNamed<QToolButton>("curvBox");  // down is checked
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(box->isChecked());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
  QCoreApplication::processEvents();
  EXPECT_TRUE(box->isChecked()) << "the key went to the tool";
}

// Every page of the object types that shows is named, by its caption or by its image and hint,
// and the recent list, empty at first, by its heading too.
TEST_F(DigitisingKeys, EveryObjectTypePageIsNamed) {
  auto* pages = AnyNamed<QTabWidget>("PgC");
  ASSERT_NE(pages, nullptr);
  int shown = 0;
  for (int i = 0; i < pages->count(); ++i) {
    if (!pages->isTabVisible(i)) continue;
    ++shown;
    SCOPED_TRACE(i);
    const bool named = !pages->tabText(i).isEmpty() || (!pages->tabIcon(i).isNull() && !pages->tabToolTip(i).isEmpty());
    EXPECT_TRUE(named) << "a tab with no caption and no image";
    auto* tree = pages->widget(i)->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    if (tree->topLevelItemCount() == 0) {
      EXPECT_FALSE(tree->isHeaderHidden()) << "an empty list without a heading";
      EXPECT_EQ(tree->headerItem()->text(0), pages->tabToolTip(i));
    }
  }
  EXPECT_GE(shown, 2);
  auto* recent = AnyNamed<QTreeWidget>("OSTTV");
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->headerItem()->text(0), QString::fromUtf8("Ostatnio używane typy obiektów"));
}

TEST_F(WindowTest, SurveyPointDrawnFoundAndUndone) {
  ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
  KeyIn("load module vqtool.dll");
  ASSERT_TRUE(boxes.empty()) << boxes.front();
  QWidget* digital = DigitalWindow();
  ASSERT_NE(digital, nullptr);
  digital->show();
  digital->findChild<QWidget*>(QStringLiteral("ParPktTB"))->show();
  QTest::mouseClick(digital->findChild<QAbstractButton*>(QStringLiteral("xyTB")), Qt::LeftButton);
  auto* xx = digital->findChild<QLineEdit*>(QStringLiteral("XX"));
  auto* yy = digital->findChild<QLineEdit*>(QStringLiteral("YY"));
  ASSERT_TRUE(xx->isVisible());
  xx->clear();
  QTest::keyClicks(xx, QString::fromStdString(vcl::FormatFloat("0.000", 120.5)));
  yy->clear();
  QTest::keyClicks(yy, QString::fromStdString(vcl::FormatFloat("0.000", 80.25)));
  auto* nr = digital->findChild<QLineEdit*>(QStringLiteral("NR"));
  nr->clear();
  QTest::keyClicks(nr, QStringLiteral("501"));
  QTest::mouseClick(digital->findChild<QAbstractButton*>(QStringLiteral("WrysujTB")), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(Drawing()->LiveCount(), 1u);
  const TMBElement* point = nullptr;
  for (filefposTYP p = 1; p < Drawing()->ElementCount() && !point; ++p)
    if (const TMBElement* el = Drawing()->getElement(p); el && !el->IsDeleted()) point = el;
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->Gettype(), MBK_PUNKT);
  EXPECT_EQ(point->Origin(), (DPoint2d{120.5, 80.25}));
  EXPECT_EQ(point->Getmzatryb()->get(103)->text, "501");
  EXPECT_EQ(nr->text(), QStringLiteral("502")) << "the number steps on";
  KeyIn("goto pikieta 501");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  KeyIn("goto pikieta 9999");
  ASSERT_FALSE(boxes.empty());
  boxes.clear();
  KeyIn("undo");
  EXPECT_EQ(Drawing()->LiveCount(), 0u);
}

}  // namespace vqad::host::test
