// The selection window in the interactive host: two mouse clicks of the area tool select the sample
// drawing's first row of parcels; "Odej&mij" and the same rectangle take them away again.
#include <QApplication>
#include <QRadioButton>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "vqad/host/tests/window_fixture.h"
#include "testing/pointer_moves.h"

namespace vqad::host::test {

namespace {
QRadioButton* ModeButton(const QString& caption) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* r = qobject_cast<QRadioButton*>(w); r && r->text() == caption && r->parent() &&
                                                       r->parent()->objectName() == QLatin1String("TrybRG"))
            return r;
    return nullptr;
}
}  // namespace

TEST_F(WindowTest, AreaToolSelectsTheParcelsInsideAndSubtractsThem) {
  ASSERT_TRUE(Session().Open(VQAD_SAMPLE));
  ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
  KeyIn("load module vqtool.dll");
  ASSERT_TRUE(boxes.empty()) << boxes.front();
  const TMBFile* f = Drawing();
  // The first row of parcels: the lowest parcels of the sample (their bottom edge lies lowest).
  const MBRange all = f->Lar();
  std::vector<filefposTYP> row, others;
  for (filefposTYP p = 1; p < f->ElementCount(); ++p)
    if (const TMBElement* el = f->getElement(p); el && el->Getobiekt_typid() == 1001)
      (el->GetRange().ylow < all.ylow + 1 ? row : others).push_back(p);
  ASSERT_EQ(row.size(), 5u);
  ASSERT_FALSE(others.empty());
  // A rectangle round the row, below the street name and the second row.
  const QPointF a = view->ToPixel(all.xlow - 3, all.ylow - 3);
  const QPointF b = view->ToPixel(all.xlow + 153, all.ylow + 43);
  auto area = [&] {
    KeyIn("select area");
    QTest::mouseClick(view, Qt::LeftButton, {}, a.toPoint());
    EXPECT_TRUE(vqtest::MovePointer(view, ((a + b) / 2).toPoint()));
    QTest::mouseClick(view, Qt::LeftButton, {}, b.toPoint());
    QCoreApplication::processEvents();
  };
  area();
  auto selected = [&](const std::vector<filefposTYP>& ps) {
    int n = 0;
    for (filefposTYP p : ps) n += f->getElement(p)->IsSelected();
    return n;
  };
  EXPECT_EQ(selected(row), 5);
  EXPECT_EQ(selected(others), 0);
  QRadioButton* subtract = ModeButton(QString::fromUtf8("Odej&mij"));
  ASSERT_NE(subtract, nullptr);
  subtract->setChecked(true);
  area();
  EXPECT_EQ(selected(row), 0);
  ModeButton(QString::fromUtf8("Utwórz &nowy"))->setChecked(true);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace vqad::host::test
