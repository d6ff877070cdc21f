// The building tools in the interactive host: stairs clicked into the view, landings hatched
// across them, and the landings undone.
#include <QApplication>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "vqad/host/tests/window_fixture.h"
#include "testing/pointer_moves.h"

namespace vqad::host::test {

namespace {
// Walks the positions from 1 up and keeps the last live line element, or null when there is none.
// It does not check that the line is the sole one: with two live lines the later one is returned.
const TMBLineElement* OnlyLine(TMBFile* f) {
  const TMBLineElement* found = nullptr;
  for (filefposTYP p = 1; p < f->ElementCount(); ++p)
    if (const auto* l = dynamic_cast<const TMBLineElement*>(f->getElement(p)); l && !l->IsDeleted()) found = l;
  return found;
}
}  // namespace

TEST_F(WindowTest, StairsDrawnLandingsHatchedAndUndone) {
  ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
  KeyIn("load module vqtool.dll");
  ASSERT_TRUE(boxes.empty()) << boxes.front();
  // The range takes the widget's own size, so one drawing unit spans one pixel.
  view->SetRange(MBRange(0, 0, view->width(), view->height()));
  Drawing()->SetAktywnaWarstwa(1091);
  KeyIn("ccplace domek schody");
  // The fifth click repeats the first and closes the outline, so five points give the four
  // segments expected below.
  for (QPoint p : {QPoint(100, 400), QPoint(300, 400), QPoint(300, 200), QPoint(100, 200), QPoint(100, 400)})
    QTest::mouseClick(view, Qt::LeftButton, {}, p);
  QCoreApplication::processEvents();
  const TMBLineElement* stairs = OnlyLine(Drawing());
  ASSERT_NE(stairs, nullptr);
  EXPECT_EQ(stairs->Gettype(), MBK_LINEJEZ);
  ASSERT_EQ(stairs->segmentCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(stairs->segwar(i), 1091);

  KeyIn("ccplace domek spoczniki");
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 300));  // the stairs' left side
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 390));
  // The two clicks around this move lie 10 pixels inside the sides at y 400 and y 200.
  EXPECT_TRUE(vqtest::MovePointer(view, QPoint(200, 300)));
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 210));
  QCoreApplication::processEvents();
  stairs = OnlyLine(Drawing());
  ASSERT_NE(stairs, nullptr);
  EXPECT_GT(stairs->segmentCount(), 4) << "landings appended";
  // Indices 0 to 3 are the outline on layer 1091; the appended segments carry 1 instead, which
  // tells the two apart.
  for (int i = 4; i < stairs->segmentCount(); ++i) EXPECT_EQ(stairs->segwar(i), 1);
  KeyIn("undo");
  stairs = OnlyLine(Drawing());
  ASSERT_NE(stairs, nullptr);
  EXPECT_EQ(stairs->segmentCount(), 4);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace vqad::host::test
