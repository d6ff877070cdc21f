// The plug-in in the interactive host: a parcel clicked corner by corner in the window.
#include "vqad/model/mb_elements.h"
#include "win/module.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "vqad/host/tests/window_fixture.h"

namespace vqad::host::test {

// Five clicks, the last on the first corner, give four separate two-point lines. The view's range
// is set to its size in pixels, so the clicked corners lie well apart in the drawing too.
TEST_F(WindowTest, ParcelClickedCornerByCornerIsAddedAndUndone) {
  // The dictionary is in the host's process before the plug-in comes.
  ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
  KeyIn("load module vqtool.dll");
  ASSERT_TRUE(boxes.empty()) << boxes.front();
  view->SetRange(MBRange(0, 0, view->width(), view->height()));
  Drawing()->SetAktywnaWarstwa(1001);
  KeyIn("ccplace curve");
  ASSERT_EQ(VQadGlobal().ActiveTool()->GetName(), "ccplace curve");
  const QPoint corners[] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}, {100, 100}};
  for (const QPoint& c : corners) QTest::mouseClick(view, Qt::LeftButton, {}, c);
  QCoreApplication::processEvents();
  ASSERT_EQ(Drawing()->LiveCount(), 4u);
  std::size_t i = 0;
  for (filefposTYP p = 1; p < Drawing()->ElementCount(); ++p) {
    const auto* l = dynamic_cast<const TMBLineElement*>(Drawing()->getElement(p));
    if (!l || l->IsDeleted()) continue;
    ASSERT_EQ(l->GetnumPoints(), 2);
    // Line i runs from corner i to corner i + 1; the fourth goes from corners[3] to corners[4],
    // which closes the parcel.
    for (int k = 0; k < 2; ++k) {
      DPoint2d want = view->ToWorld(QPointF(corners[i + static_cast<std::size_t>(k)])).xy();
      // The expected point gets the tool's rounding too, which allows an exact comparison.
      roundDPoint2d(want);
      EXPECT_EQ(l->Points()[static_cast<std::size_t>(k)], want);
    }
    EXPECT_EQ(l->Getobiekt_typid(), 1001);
    ++i;
  }
  // A single undo has to take back all four lines.
  KeyIn("undo");
  EXPECT_EQ(Drawing()->LiveCount(), 0u);
}

}  // namespace vqad::host::test
