// The editing and measuring tools in the interactive host on its sample drawing: the picture that
// follows the pointer goes with a reset, an undo and the tool's end; the modify tool's list of
// elements shows only when it lists something.
#include <QApplication>
#include <QListWidget>
#include <string>
#include <vector>

#include "vqad/model/mb_file.h"
#include "vqad/model/mb_text.h"
#include "vqad/model/view_buffer.h"
#include "vqad/views/vfrm.h"
#include "vqad/host/tests/window_fixture.h"
#include "tools/tests/window_plugin.h"
#include "testing/pointer_moves.h"

namespace vqad::host::test {

namespace {

constexpr std::uint16_t kStreetName = 1008;

class MovingPicture : public PluginWindowTest {
 protected:
  const RecordingViewBuffer& Layers() const { return *view->Frame()->Recording(); }

  // Records of the layers that show what is not in the drawing (the pointer's picture, temporary
  // graphics and labels).
  std::vector<const DrawRecord*> Shown() const {
    std::vector<const DrawRecord*> out;
    for (ViewLayer l : {ViewLayer::Dynamics, ViewLayer::Temporary, ViewLayer::Labels})
      for (const DrawRecord& r : Layers().Layer(l)) out.push_back(&r);
    return out;
  }

  // Whether the pointer's picture shows a text beginning with the words or a vertex at the point.
  bool Shows(const std::string& words, const DPoint2d* vertex = nullptr) const {
    for (const DrawRecord* r : Shown()) {
      if (r->kind == DrawKind::Text && r->text.rfind(words, 0) == 0) return true;
      if (vertex)
        for (const DPoint3d& p : r->points)
          if (std::abs(p.x - vertex->x) < 1e-6 && std::abs(p.y - vertex->y) < 1e-6) return true;
    }
    return false;
  }

  // The drawing's texts of the words that the view shows (its main layer).
  int DrawnTexts(const std::string& words) const {
    int n = 0;
    for (const DrawRecord& r : Layers().Layer(ViewLayer::Main))
      if (r.kind == DrawKind::Text && r.text == words) ++n;
    return n;
  }

  // The pointer to a drawing point, as a person moves it over the view (from a pixel beside it, so
  // that the view sees a move whatever the pointer's last place was).
  DPoint2d MoveTo(double x, double y) {
    const QPoint at = view->ToPixel(x, y).toPoint();
    EXPECT_TRUE(vqtest::MovePointer(view, at + QPoint(1, 1)));
    EXPECT_TRUE(vqtest::MovePointer(view, at));
    QCoreApplication::processEvents();
    return view->ToWorld(QPointF(at)).xy();
  }

  void ResetAt(const DPoint2d& p) {
    QTest::mouseClick(view, Qt::RightButton, {}, view->ToPixel(p.x, p.y).toPoint());
    QCoreApplication::processEvents();
  }

  // The street name of the sample drawing shown in the view; a point inside its letters.
  DPoint2d ShowStreetName() {
    const filefposTYP pos = ShowFirst(kStreetName, 40);
    EXPECT_NE(pos, 0u);
    const auto* t = dynamic_cast<const TMBTextElement*>(Drawing()->getElement(pos));
    EXPECT_NE(t, nullptr);
    if (!t) return {};
    EXPECT_EQ(t->text, "ul. Polna");
    origin = t->origin;
    return {t->origin.x + t->width, t->origin.y + t->height / 2};
  }

  DPoint2d origin;  // of the street name
};

}  // namespace

// Copying the street name: the placed copy stays, the copy at the pointer goes at the reset, and
// stays gone through "fit view" and the undo that takes the placed copy back.
TEST_F(MovingPicture, CopyAtThePointerGoesWithTheReset) {
  const DPoint2d name = ShowStreetName();
  KeyIn("copy element");
  ClickAt(name.x, name.y);
  ClickAt(name.x + 20, name.y);
  ASSERT_EQ(DrawnTexts("ul. Polna"), 2);
  const DPoint2d pointer = MoveTo(name.x + 20, name.y - 25);
  ASSERT_TRUE(Shows("ul. Polna")) << "the copy follows the pointer";
  ResetAt(pointer);
  EXPECT_FALSE(Shows("ul. Polna")) << "after the reset";
  KeyIn("fit view");
  EXPECT_FALSE(Shows("ul. Polna")) << "after fit view";
  EXPECT_EQ(DrawnTexts("ul. Polna"), 2);
  KeyIn("undo");
  EXPECT_FALSE(Shows("ul. Polna")) << "after the undo";
  EXPECT_EQ(DrawnTexts("ul. Polna"), 1);
}

// An undo while the tool still carries a copy takes the copy at the pointer away with the placed one;
// so does another tool started from the key-in line.
TEST_F(MovingPicture, CopyAtThePointerGoesWithTheUndoAndWithItsTool) {
  const DPoint2d name = ShowStreetName();
  KeyIn("copy element");
  ClickAt(name.x, name.y);
  ClickAt(name.x + 20, name.y);
  MoveTo(name.x + 20, name.y - 25);
  ASSERT_TRUE(Shows("ul. Polna"));
  KeyIn("undo");
  EXPECT_FALSE(Shows("ul. Polna")) << "after the undo";
  EXPECT_EQ(DrawnTexts("ul. Polna"), 1);

  KeyIn("move element");
  ClickAt(name.x, name.y);
  MoveTo(name.x - 20, name.y + 25);
  ASSERT_TRUE(Shows("ul. Polna")) << "the text follows the pointer";
  KeyIn("measure distance");
  EXPECT_FALSE(Shows("ul. Polna")) << "after another tool started";
}

// Moving the street name and resetting: the name stays where it was, nothing at the pointer.
TEST_F(MovingPicture, MovedTextAtThePointerGoesWithTheReset) {
  const DPoint2d name = ShowStreetName();
  KeyIn("move element");
  ClickAt(name.x, name.y);
  const DPoint2d pointer = MoveTo(name.x - 20, name.y + 25);
  ASSERT_TRUE(Shows("ul. Polna"));
  ResetAt(pointer);
  EXPECT_FALSE(Shows("ul. Polna"));
  KeyIn("fit view");
  EXPECT_FALSE(Shows("ul. Polna"));
  EXPECT_EQ(DrawnTexts("ul. Polna"), 1);
}

// A 40 x 17 m rectangle measured, the pointer far off: after the reset neither the polygon through
// the pointer nor its area label stays, and the bar keeps the rectangle's corners but the last.
TEST_F(MovingPicture, MeasuredAreaAtThePointerGoesWithTheReset) {
  const DPoint2d name = ShowStreetName();
  const double x = name.x - 20, y = name.y - 10;
  KeyIn("measure area");
  for (const DPoint2d c : {DPoint2d{x, y}, DPoint2d{x + 40, y}, DPoint2d{x + 40, y + 17}, DPoint2d{x, y + 17}})
    ClickAt(c.x, c.y);
  const DPoint2d pointer = MoveTo(x + 70, y + 50);
  ASSERT_TRUE(Shows("Pow.[m2]:", &pointer)) << "the polygon and its label follow the pointer";
  ResetAt(pointer);
  EXPECT_FALSE(Shows("Pow.[m2]:", &pointer)) << "after the reset";
  KeyIn("fit view");
  EXPECT_FALSE(Shows("Pow.[m2]:", &pointer)) << "after fit view";
  // The measurement goes on: its polygon follows the pointer again, and goes with its tool.
  const DPoint2d again = MoveTo(x + 60, y + 40);
  ASSERT_TRUE(Shows("Pow.[m2]:", &again));
  KeyIn("select element");
  EXPECT_FALSE(Shows("Pow.[m2]:", &again)) << "after the tool ended";
}

// "modify element" and "modify punkt" show their bar; the list of the elements they modify shows
// with the element picked, and goes when the tool starts afresh.
TEST_F(MovingPicture, ModifiedElementsListShowsOnlyWithElements) {
  ShowStreetName();
  // The corner two parcels of the first row share, below the street name's left end.
  const DPoint2d corner{origin.x + 5, origin.y - 4.5};
  auto* list = FindWidget<QWidget>("WieleListTW");
  auto* bar = FindWidget<QWidget>("modifyTB");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(bar, nullptr);
  KeyIn("modify element");
  EXPECT_TRUE(bar->isVisible());
  EXPECT_FALSE(list->isVisible()) << "an empty list";
  ClickAt(corner.x, corner.y);
  ASSERT_TRUE(list->isVisible());
  auto* rows = list->findChild<QListWidget*>(QStringLiteral("WieleChLB"));
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->count(), 1);
  ResetAt(corner);
  EXPECT_FALSE(list->isVisible()) << "after the reset";
  KeyIn("modify punkt");
  EXPECT_TRUE(bar->isVisible());
  EXPECT_FALSE(list->isVisible()) << "modify punkt";
}

}  // namespace vqad::host::test
