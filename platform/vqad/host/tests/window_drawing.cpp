// A person draws in the window: key-in, clicks, reset, undo, save and reopen; the view's pixels.
#include <QImage>
#include <QLabel>
#include <cmath>
#include <filesystem>

#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "win/keys.h"
#include "testing/test_support.h"
#include "vqad/views/vfrm.h"
#include "window_fixture.h"
#include "testing/pointer_moves.h"

namespace vqad::host::test {

namespace {

// The live lines of a drawing, in position order.
std::vector<const TMBLineElement*> Lines(const TMBFile* f) {
  std::vector<const TMBLineElement*> out;
  for (filefposTYP p = 1; f && p < f->ElementCount(); ++p) {
    const TMBElement* el = f->getElement(p);
    if (el && !el->IsDeleted())
      if (auto* l = dynamic_cast<const TMBLineElement*>(el)) out.push_back(l);
  }
  return out;
}

}  // namespace

TEST_F(WindowTest, PlaceLineByClicksAtTwoZoomsThenUndoSaveAndReopen) {
  const int w = view->width(), h = view->height();
  ASSERT_EQ(view->Frame()->GetpixWidth(), w);
  // One world unit a pixel, then two: the clicks land where the range says.
  struct Case {
    double unitsPerPixel;
  };
  for (const Case c : {Case{1.0}, Case{2.0}}) {
    view->SetRange(MBRange(1000, 2000, 1000 + w * c.unitsPerPixel, 2000 + h * c.unitsPerPixel));
    KeyIn("place line");
    ASSERT_EQ(VQadGlobal().CurrentTool()->GetName(), "place line");
    const std::size_t before = Lines(Drawing()).size();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 120));
    EXPECT_TRUE(vqtest::MovePointer(view, QPoint(200, 150)));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(300, 200));
    const auto lines = Lines(Drawing());
    ASSERT_EQ(lines.size(), before + 1);
    const auto& pts = lines.back()->Points();
    ASSERT_EQ(pts.size(), 2u);
    const double s = c.unitsPerPixel, top = 2000 + h * s;
    EXPECT_NEAR(pts[0].x, 1000 + 100 * s, 1e-3);
    EXPECT_NEAR(pts[0].y, top - 120 * s, 1e-3);
    EXPECT_NEAR(pts[1].x, 1000 + 300 * s, 1e-3);
    EXPECT_NEAR(pts[1].y, top - 200 * s, 1e-3);
  }
  EXPECT_TRUE(Session().IsChanged());
  EXPECT_TRUE(window->windowTitle().endsWith("*"));

  // Undo (Ctrl+Z) takes back the last line only.
  const auto kept = Lines(Drawing()).front()->Points();
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Lines(Drawing()).size(), 1u);

  // Save through the menu's module action, then open the file again: the same line.
  vqtest::TempDir dir;
  const std::string path = (dir / "rys.vqd").string();
  fileAnswer = path;
  window->findChild<QAction*>("actSave")->trigger();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(Session().IsChanged());
  EXPECT_EQ(Session().LastFolder(), dir.path().string());
  EXPECT_TRUE(boxes.empty());
  window->findChild<QAction*>("actOpen")->trigger();
  EXPECT_EQ(Drawing()->name, path);
  const auto reopened = Lines(Drawing());
  ASSERT_EQ(reopened.size(), 1u);
  EXPECT_EQ(reopened.front()->Points(), kept);
  EXPECT_FALSE(Session().IsChanged());
}

TEST_F(WindowTest, LocateToleranceIsFivePixelsAtEveryZoom) {
  const int w = view->width(), h = view->height();
  // A horizontal line through the middle of the view at both zooms.
  const auto line = std::make_unique<TMBLineElement>(MBK_LINE);
  line->Assignp(DPoint2dVector{{0.0, 0.0}, {10000.0, 0.0}});
  line->Refresh();
  ASSERT_NE(Drawing()->addElement(line.get()), 0u);
  for (const double unitsPerPixel : {0.01, 5.0}) {
    view->SetRange(MBRange(0, -h / 2.0 * unitsPerPixel, w * unitsPerPixel, h / 2.0 * unitsPerPixel));
    const QPointF on = view->ToPixel(w * unitsPerPixel / 2, 0.0);
    struct Case {
      int dy;
      bool selected;
    };
    for (const Case c : {Case{4, true}, Case{-4, true}, Case{7, false}}) {
      VQadGlobal().StartDefaultCommand(view->Frame());
      QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(static_cast<int>(on.x()), static_cast<int>(on.y()) + c.dy));
      std::vector<filefposTYP> selected;
      Drawing()->getSelect(selected);
      EXPECT_EQ(selected.size(), c.selected ? 1u : 0u) << unitsPerPixel << " units a pixel, " << c.dy << " pixels off";
    }
  }
}

TEST_F(WindowTest, CursorMotionDrivesTheToolPreviewAndTracking) {
  view->SetRange(MBRange(0, 0, view->width(), view->height()));
  std::vector<DPoint3d> tracked;
  VQadGlobal().SetTracker([&](const DPoint3d& p) { tracked.push_back(p); });
  KeyIn("place line");
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_TRUE(vqtest::MovePointer(view, QPoint(120, 60)));
  VQadGlobal().StopTracking();
  ASSERT_FALSE(tracked.empty());
  EXPECT_NEAR(tracked.back().x, 120, 1e-9);
  EXPECT_NEAR(tracked.back().y, view->height() - 60, 1e-9);
  // The rubber band runs from the placed point to the cursor.
  const auto& band = view->Frame()->Recording()->Layer(ViewLayer::Dynamics);
  ASSERT_EQ(band.size(), 1u);
  ASSERT_EQ(band[0].points.size(), 2u);
  EXPECT_NEAR(band[0].points[1].x, 120, 1e-9);
  QTest::mouseClick(view, Qt::RightButton, {}, QPoint(120, 60));
}

TEST_F(WindowTest, EscResetsAndModifiersReachTheHost) {
  view->SetRange(MBRange(0, 0, view->width(), view->height()));
  KeyIn("place line");
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(80, 90));
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_EQ(Lines(Drawing()).size(), 1u);
  QTest::keyPress(view, Qt::Key_Control);
  EXPECT_TRUE(VQadGlobal().CtrlDown());
  EXPECT_LT(win::GetAsyncKeyState(win::VK_CONTROL), 0);
  QTest::keyRelease(view, Qt::Key_Control, Qt::NoModifier);
  EXPECT_FALSE(VQadGlobal().CtrlDown());
}

TEST_F(WindowTest, WheelZoomsAboutTheCursorAndPreviousViewReturns) {
  view->SetRange(MBRange(0, 0, view->width(), view->height()));
  const MBRange start = view->Frame()->GetWidoczny();
  const QPointF at(200, 150);
  const DPoint3d under = view->ToWorld(at);
  QWheelEvent wheel(at, view->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view, &wheel);
  EXPECT_NEAR(view->Frame()->GetScale(), 0.8, 1e-9);
  const DPoint3d still = view->ToWorld(at);
  EXPECT_NEAR(still.x, under.x, 1e-6);
  EXPECT_NEAR(still.y, under.y, 1e-6);
  ASSERT_TRUE(view->PreviousView());
  EXPECT_EQ(view->Frame()->GetWidoczny(), start);
}

TEST_F(WindowTest, FailedSaveSaysWhyAndKeepsTheDrawingChanged) {
  PlaceLine(QPoint(50, 50), QPoint(80, 90));
  fileAnswer = "/nonexistent-folder/rys.vqd";
  window->findChild<QAction*>("actSaveAs")->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Nie można zapisać pliku /nonexistent-folder/rys.vqd"), std::string::npos);
  EXPECT_TRUE(Session().IsChanged());

  // Closing asks; cancel keeps the window and the drawing.
  boxes.clear();
  boxAnswer = win::IDCANCEL;
  EXPECT_FALSE(window->close());
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Lines(Drawing()).size(), 1u);
  boxAnswer = win::IDNO;
  EXPECT_TRUE(window->close());
}

TEST_F(WindowTest, SavedDrawingsTakeTheUsualMode) {
  PlaceLine(QPoint(50, 50), QPoint(80, 90));
  vqtest::ExpectUsualFileModes("rys.vqd", [&](const std::filesystem::path& p) {
    EXPECT_TRUE(Session().SaveTo(p.string()));
  });
  EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, FitShowsALineWhereItsWorldCoordinatesSay) {
  const auto line = std::make_unique<TMBLineElement>(MBK_LINE);
  line->color = 0;
  line->Assignp(DPoint2dVector{{7500010.0, 5600010.0}, {7500090.0, 5600060.0}});
  line->Refresh();
  ASSERT_NE(Drawing()->addElement(line.get()), 0u);
  window->findChild<QAction*>("actFit")->trigger();
  QImage img = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  const qreal dpr = img.devicePixelRatio();
  auto darkNear = [&](const QPointF& p) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = static_cast<int>(std::floor(p.x() * dpr)) + dx, y = static_cast<int>(std::floor(p.y() * dpr)) + dy;
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
        if (qGray(img.pixel(x, y)) < 128) return true;
      }
    return false;
  };
  for (double t : {0.05, 0.25, 0.5, 0.75, 0.95}) {
    const QPointF p = view->ToPixel(7500010.0 + 80.0 * t, 5600010.0 + 50.0 * t);
    EXPECT_TRUE(darkNear(p)) << "t=" << t << " pixel " << p.x() << "," << p.y();
  }
  // Away from the line the view is blank.
  EXPECT_FALSE(darkNear(view->ToPixel(7500090.0, 5600010.0)));
  EXPECT_EQ(view->LastFrame().records, 1u);
  // Undone, the line leaves the view too.
  window->findChild<QAction*>("actUndo")->trigger();
  QCoreApplication::processEvents();
  img = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_FALSE(darkNear(view->ToPixel(7500050.0, 5600035.0)));
  EXPECT_EQ(view->LastFrame().records, 0u);
}

// A 20 x 20 grid of lines a few pixels long in colour 3, 100 m apart from (7500000, 5600000), row
// by row of i; their positions in that order.
std::vector<filefposTYP> AddSmallLineGrid(TMBFile* drawing) {
  const double x0 = 7500000.0, y0 = 5600000.0;
  std::vector<filefposTYP> positions;
  for (int i = 0; i < 20; ++i)
    for (int k = 0; k < 20; ++k) {
      auto line = std::make_unique<TMBLineElement>(MBK_LINESTRING);
      line->color = 3;
      const double x = x0 + 100.0 * i, y = y0 + 100.0 * k;
      line->Assignp(DPoint2dVector{{x, y}, {x + 2.0, y + 1.0}, {x + 3.0, y}});
      line->Refresh();
      positions.push_back(drawing->addElement(line.get()));
    }
  return positions;
}

// Lines a few pixels long at the view's scale are drawn into the view's image, not as vertices: in
// their colour where they lie; zoomed in they are vertices again; one deleted leaves the picture.
TEST_F(WindowTest, SmallLinesAtTheViewsScaleAreDrawnInTheirColourWithoutVertices) {
  const double x0 = 7500000.0, y0 = 5600000.0;
  const std::vector<filefposTYP> positions = AddSmallLineGrid(Drawing());
  window->findChild<QAction*>("actFit")->trigger();
  QCoreApplication::processEvents();
  view->repaint();
  const QRgb red = qRgb(Drawing()->red[3], Drawing()->green[3], Drawing()->blue[3]);
  auto redAt = [&](const QImage& img, double x, double y) {
    const QPointF p = view->ToPixel(x, y) * img.devicePixelRatio();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = static_cast<int>(std::floor(p.x())) + dx, py = static_cast<int>(std::floor(p.y())) + dy;
        if (px >= 0 && py >= 0 && px < img.width() && py < img.height() && (img.pixel(px, py) & 0xFFFFFF) == (red & 0xFFFFFF))
          return true;
      }
    return false;
  };
  QImage img = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(view->LastFrame().records, 400u);
  EXPECT_EQ(view->LastFrame().vertices, 0u) << "a line of a pixel or two is not handed to OpenGL";
  for (int i : {0, 7, 19})
    for (int k : {0, 11, 19}) EXPECT_TRUE(redAt(img, x0 + 100.0 * i + 1.5, y0 + 100.0 * k + 0.5)) << i << "," << k;
  EXPECT_FALSE(redAt(img, x0 + 50.0, y0 + 50.0)) << "between the lines";

  // Deleted at this scale, the line leaves the picture at once.
  ASSERT_NE(Drawing()->delElement(positions[7 * 20 + 11]), 0);
  window->AfterEvent();
  QCoreApplication::processEvents();
  view->repaint();
  img = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_FALSE(redAt(img, x0 + 700.0 + 1.5, y0 + 1100.0 + 0.5));
  EXPECT_TRUE(redAt(img, x0 + 700.0 + 1.5, y0 + 1000.0 + 0.5));

  // Zoomed in to a few lines, they are vertices again.
  view->SetRange(MBRange(x0 - 5, y0 - 5, x0 + 105, y0 + 105));
  QCoreApplication::processEvents();
  view->repaint();
  img = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(view->LastFrame().vertices, 0u);
  EXPECT_TRUE(redAt(img, x0 + 1.0, y0 + 0.5));
  EXPECT_TRUE(redAt(img, x0 + 100.0 + 2.5, y0 + 0.5));
}

// A large selection of lines a few pixels long is highlighted in the view's image as the lines
// are: each selected line in the highlight's colour over its own, no vertices for it; deselected,
// the highlight goes; zoomed in, the same highlight is drawn by vertices.
TEST_F(WindowTest, ASelectionOfSmallLinesIsHighlightedInTheViewsImage) {
  const double x0 = 7500000.0, y0 = 5600000.0;
  const std::vector<filefposTYP> all = AddSmallLineGrid(Drawing());
  std::vector<filefposTYP> selected;
  for (int i = 0; i < 20; ++i)
    for (int k = 0; k < 20; ++k)
      if ((i + k) % 2 == 0) selected.push_back(all[static_cast<size_t>(i * 20 + k)]);
  for (filefposTYP pos : selected) ASSERT_EQ(Drawing()->setSelect(1, pos, false, nullptr), 1);
  window->findChild<QAction*>("actFit")->trigger();
  QCoreApplication::processEvents();
  const QRgb red = qRgb(Drawing()->red[3], Drawing()->green[3], Drawing()->blue[3]) & 0xFFFFFF;
  const QRgb magenta = qRgb(255, 0, 255) & 0xFFFFFF;
  const auto grab = [&] {
    view->repaint();
    return view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  };
  const auto near = [&](const QImage& img, double x, double y, QRgb colour) {
    const QPointF p = view->ToPixel(x, y) * img.devicePixelRatio();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = static_cast<int>(std::floor(p.x())) + dx, py = static_cast<int>(std::floor(p.y())) + dy;
        if (px >= 0 && py >= 0 && px < img.width() && py < img.height() && (img.pixel(px, py) & 0xFFFFFF) == colour)
          return true;
      }
    return false;
  };
  const auto anyMagenta = [&](const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == magenta) return true;
    return false;
  };
  QImage img = grab();
  EXPECT_EQ(view->LastFrame().records, 600u) << "400 lines and 200 highlights";
  EXPECT_EQ(view->LastFrame().vertices, 0u) << "a highlight of a pixel or two is not handed to OpenGL";
  for (int i : {0, 7, 19})
    for (int k : {0, 11, 19}) {
      const double x = x0 + 100.0 * i + 1.5, y = y0 + 100.0 * k + 0.5;
      const bool on = (i + k) % 2 == 0;
      EXPECT_EQ(near(img, x, y, magenta), on) << i << "," << k;
      EXPECT_EQ(near(img, x, y, red), !on) << i << "," << k << ": the highlight covers the line";
    }

  // Deselected, the view drawn anew shows no highlight.
  ASSERT_EQ(Drawing()->setSelect(0, filefposTYP{0}, false, nullptr), 1);
  view->RedrawFrame();
  img = grab();
  EXPECT_FALSE(anyMagenta(img));
  EXPECT_TRUE(near(img, x0 + 1.5, y0 + 0.5, red));

  // Selected again and zoomed in to a few lines, the highlight is vertices.
  for (filefposTYP pos : selected) ASSERT_EQ(Drawing()->setSelect(1, pos, false, nullptr), 1);
  view->SetRange(MBRange(x0 - 5, y0 - 5, x0 + 105, y0 + 105));
  QCoreApplication::processEvents();
  img = grab();
  EXPECT_GT(view->LastFrame().vertices, 0u);
  EXPECT_TRUE(near(img, x0 + 1.0, y0 + 0.5, magenta));
  EXPECT_TRUE(near(img, x0 + 100.0 + 2.5, y0 + 0.5, red));
}

// A window made narrower (as when a dock comes up beside the view) draws the view anew once, at
// its new size, and shows it in one frame of the window.
TEST_F(WindowTest, AResizedViewIsDrawnOnceAndShownInOneFrame) {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
  int frames = 0;
  QObject::connect(view, &GlView::frameSwapped, view, [&frames] { ++frames; });
  const std::uint64_t redraws = view->Redraws();
  const int width = view->width();
  window->resize(window->width() - 200, window->height());
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
  ASSERT_LT(view->width(), width);
  EXPECT_EQ(view->Frame()->GetpixWidth(), view->width());
  EXPECT_EQ(view->Redraws() - redraws, 1u);
  EXPECT_EQ(frames, 1);
}

// The status line, the key-in line and the coordinates change: the view is neither drawn anew nor
// painted. A grab of the window paints the view's last frame where the line is, without drawing it
// anew; a zoom draws it once.
TEST_F(WindowTest, TheWindowsWidgetsChangeWithoutDrawingTheView) {
  PlaceLine(QPoint(100, 120), QPoint(300, 120));
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
  int frames = 0;
  QObject::connect(view, &GlView::frameSwapped, view, [&frames] { ++frames; });
  const int paints = view->Paints();
  VQadGlobal().SBI("Linia stanu po zmianie");
  QTest::keyClicks(window->KeyIn(), QStringLiteral("fit"));
  window->findChild<QLabel*>(QStringLiteral("coords"))->setText(QStringLiteral("X 1.00  Y 2.00"));
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("statusText"))->text(), QStringLiteral("Linia stanu po zmianie"));
  EXPECT_EQ(frames, 0) << "the view was painted for the window's other widgets";
  EXPECT_EQ(view->Paints(), paints);

  const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(view->Paints(), paints) << "a grab drew the view anew";
  const auto dark = [](const QImage& img, QPoint p) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (img.valid(p.x() + dx, p.y() + dy) && qGray(img.pixel(p.x() + dx, p.y() + dy)) < 128) return true;
    return false;
  };
  const qreal dpr = shot.devicePixelRatio();
  EXPECT_TRUE(dark(shot, (QPointF(view->mapTo(window.get(), QPoint(200, 120))) * dpr).toPoint()))
      << "the line is not in the window's picture";
  EXPECT_FALSE(dark(shot, (QPointF(view->mapTo(window.get(), QPoint(200, 160))) * dpr).toPoint()));

  frames = 0;
  view->ZoomAbout(0.5, QPointF(200, 150));
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(view->Paints(), paints + 1);
}

// A shape with holes (an outline and its holes one after another, as the DGN import makes it) is
// drawn as its rings, each in the element's colour: no line joins the outline to a hole.
TEST_F(WindowTest, AShapeWithHolesIsDrawnAsItsRingsInItsColour) {
  const double x0 = 7500000.0, y0 = 5600000.0;
  const auto at = [&](double x, double y) { return DPoint2d(x0 + x, y0 + y); };
  const auto shape = std::make_unique<TMBLineElement>(MBK_SHAPE);
  shape->color = 5;
  shape->Assignp(DPoint2dVector{at(0, 0), at(100, 0), at(100, 100), at(0, 100), at(0, 0),  // outline
                                at(20, 20), at(40, 20), at(40, 40), at(20, 40), at(20, 20)});  // hole
  shape->flags2 |= mbhdr::FL2_HOLES;
  shape->Refresh();
  ASSERT_NE(Drawing()->addElement(shape.get()), 0u);
  window->findChild<QAction*>("actFit")->trigger();
  QCoreApplication::processEvents();
  const QImage img = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  const qreal dpr = img.devicePixelRatio();
  const QRgb colour = qRgb(Drawing()->red[5], Drawing()->green[5], Drawing()->blue[5]);
  ASSERT_NE(colour, qRgb(0, 0, 0));
  // pixels within one of the point that are painted: in the element's colour, in any other
  auto painted = [&](double x, double y, bool inColour) {
    const QPointF p = view->ToPixel(x0 + x, y0 + y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = static_cast<int>(std::floor(p.x() * dpr)) + dx, py = static_cast<int>(std::floor(p.y() * dpr)) + dy;
        if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) continue;
        const QRgb c = img.pixel(px, py) & 0xFFFFFF;
        if (inColour ? (c == (colour & 0xFFFFFF)) : (c != 0xFFFFFF)) return true;
      }
    return false;
  };
  const struct {
    double x, y;
  } rings[] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}, {30, 20}, {40, 30}, {30, 40}, {20, 30}};
  for (const auto& r : rings) EXPECT_TRUE(painted(r.x, r.y, true)) << "ring at " << r.x << "," << r.y;
  // the way from the outline's first vertex to the hole's stays blank
  for (double t : {0.25, 0.4, 0.5, 0.6, 0.75})
    EXPECT_FALSE(painted(20 * t, 20 * t, false)) << "joining line at t=" << t;
  EXPECT_EQ(view->LastFrame().records, 2u) << "one record a ring";
}

}  // namespace vqad::host::test
