// The view draws into a native window of its own: the window's other widgets change without a
// frame of the view, and what the person does on the view's window reaches the view.
#include <QApplication>
#include <QLabel>
#include <QWheelEvent>
#include <QWindow>

#include "vqad/host/view_window.h"
#include "vqad/model/mb_file.h"
#include "vqad/views/vfrm.h"
#include "window_fixture.h"

namespace vqad::host::test {

namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
}

QString LabelText(const MainWindow& window, const char* name) {
  const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QString();
}

}  // namespace

// The status line, the key-in line and a label beside them change: the view shows no frame and is
// not painted (the window's widgets are flushed alone); a change of the view shows one frame.
TEST_F(WindowTest, TheWindowsWidgetsChangeWithoutAFrameOfTheView) {
  PlaceLine({100, 100}, {300, 200});
  Settle();
  int frames = 0;
  QObject::connect(view, &GlView::frameSwapped, view, [&frames] { ++frames; });
  const int paints = view->Paints();
  VQadGlobal().SBI("Linia stanu po zmianie");
  QTest::keyClicks(window->KeyIn(), QStringLiteral("fit"));
  window->findChild<QLabel*>(QStringLiteral("coords"))->setText(QStringLiteral("X 1.00  Y 2.00"));
  Settle();
  EXPECT_EQ(LabelText(*window, "statusText"), QStringLiteral("Linia stanu po zmianie"));
  EXPECT_EQ(frames, 0) << "the window's widgets were shown with a frame of the view";
  EXPECT_EQ(view->Paints(), paints);

  view->ZoomAbout(0.5, QPointF(200, 150));
  Settle();
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(view->Paints(), paints + 1);
}

// Motion, clicks, the wheel and the keys given on the view's own window, as the display gives them:
// the coordinates follow, a click gives the view the keys, a line is placed, the wheel zooms, and
// the zoom window's cursor shows on the view's window.
TEST_F(WindowTest, WhatThePersonDoesOnTheViewsWindowReachesTheView) {
  QWindow* surface = view->Surface();
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(surface));
  EXPECT_EQ(GlView::Of(surface), view);
  EXPECT_EQ(GlView::Of(view), view);
  EXPECT_EQ(GlView::Of(window.get()), nullptr);
  view->SetRange(MBRange(0, 0, view->width(), view->height()));
  KeyIn("place line");
  window->KeyIn()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), window->KeyIn());

  // A move to where the pointer already is (an earlier test may have left it there) gives no
  // event: from a point beside it.
  QTest::mouseMove(surface, QPoint(121, 61));
  QTest::mouseMove(surface, QPoint(120, 60));
  EXPECT_EQ(LabelText(*window, "coords"), QStringLiteral("X 120.00  Y %1.00").arg(view->height() - 60));
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(QApplication::focusWidget(), view) << "a click on the view gives it the keys";
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(80, 90));
  QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(80, 90));
  QCoreApplication::processEvents();
  ASSERT_NE(Drawing(), nullptr);
  EXPECT_EQ(Drawing()->LastUndoCaption(), "Linia");

  const double scale = view->Frame()->GetScale();
  const QPointF at(200, 150);
  QWheelEvent wheel(at, surface->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(surface, &wheel);
  EXPECT_NEAR(view->Frame()->GetScale(), scale * 0.8, 1e-9);

  view->StartZoomWindow();
  EXPECT_EQ(surface->cursor().shape(), Qt::CrossCursor);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(surface, &esc);
  EXPECT_FALSE(view->InZoomWindow());
  EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);
}

// Two views, each in a window of its own, show the same line; the second closed, the first still
// paints and shows its frames.
TEST_F(WindowTest, TwoViewsShowTheLineAndOneClosedLeavesTheOther) {
  PlaceLine({100, 100}, {300, 100});
  window->SetViewCount(2);
  GlView* second = window->View(1);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->Surface(), view->Surface());
  second->SetRange(view->Frame()->GetWidoczny());
  Settle();
  for (GlView* v : {view, second}) {
    const QImage img = v->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QPoint p = (v->ToPixel(200, view->height() - 100) * img.devicePixelRatio()).toPoint();
    bool dark = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        dark = dark || (img.valid(p.x() + dx, p.y() + dy) && qGray(img.pixel(p.x() + dx, p.y() + dy)) < 128);
    EXPECT_TRUE(dark) << v->objectName().toStdString() << ": the line not drawn";
  }
  window->SetViewCount(1);
  EXPECT_EQ(window->View(1), nullptr);
  Settle();  // the first view takes the room
  int frames = 0;
  QObject::connect(view, &GlView::frameSwapped, view, [&frames] { ++frames; });
  view->ZoomAbout(0.5, QPointF(200, 100));
  Settle();
  EXPECT_EQ(frames, 1);
}

}  // namespace vqad::host::test
