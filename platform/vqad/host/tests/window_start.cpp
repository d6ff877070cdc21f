// The host started as the program starts it, with every module of the suite beside it: the menu
// window, the tools window and the other docks as a person finds them.
#include <QAction>
#include <QDockWidget>
#include <QMenuBar>
#include <QScreen>

#include "form_dock.h"
#include "model/mb_file.h"
#include "window_start_fixture.h"

namespace vqad::host::test {

TEST_F(StartTest, TheMenuWindowIsShownBelowTheHostsMenuBar) {
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  QDockWidget* dock = Dock("menuFrm");
  ASSERT_NE(dock, nullptr);
  EXPECT_TRUE(dock->isVisible());
  EXPECT_EQ(window->dockWidgetArea(dock), Qt::TopDockWidgetArea);
  EXPECT_GE(dock->mapTo(window.get(), QPoint(0, 0)).y(), window->menuBar()->geometry().bottom());
  QWidget* menu = dock->widget();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "menuFrm");
  for (const auto& [name, caption] : {std::pair{"Plik1", "Dane"}, {"Ramka1", "Ramka"}, {"Plikirastrowe1", "Pliki rastrowe"}}) {
    auto* item = menu->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->text(), QString::fromUtf8(caption));
    EXPECT_TRUE(item->isVisible()) << name;
  }
  // Every item of its bar fits: none is pushed into the overflow button.
  for (QMenuBar* bar : menu->findChildren<QMenuBar*>()) {
    if (!bar->isVisible()) continue;
    for (QAction* item : bar->actions()) {
      if (!item->isVisible() || item->isSeparator()) continue;
      const QRect at = bar->actionGeometry(item);
      EXPECT_FALSE(at.isEmpty()) << item->text().toStdString();
      EXPECT_TRUE(bar->rect().contains(at)) << item->text().toStdString();
    }
  }
}

TEST_F(StartTest, TheToolsWindowShowsItsBarsUnderItsCaptionAndEmptyFormsStayHidden) {
  QDockWidget* tools = Dock("vqtmainFrm");
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(tools->isVisible());
  EXPECT_EQ(tools->windowTitle(), QString::fromUtf8("Narzędzia"));
  for (const char* bar : {"ToolsTB", "ModObLinTB", "PomiaryTB", "PlotTBar"}) {
    auto* w = tools->widget()->findChild<QWidget*>(QString::fromLatin1(bar));
    ASSERT_NE(w, nullptr) << bar;
    EXPECT_TRUE(w->isVisible()) << bar;
    EXPECT_TRUE(tools->rect().contains(QRect(w->mapTo(tools, QPoint(0, 0)), w->size()))) << bar;
    EXPECT_GT(w->width(), 20) << bar;
  }
  // Every dock shown carries a caption and has something to show.
  for (QDockWidget* d : window->findChildren<QDockWidget*>()) {
    if (!d->isVisible()) continue;
    EXPECT_FALSE(d->windowTitle().isEmpty()) << d->objectName().toStdString();
    EXPECT_TRUE(FormDock::ShowsSomething(d->widget())) << d->objectName().toStdString();
  }
  QDockWidget* legibility = Dock("UczytFrm");
  ASSERT_NE(legibility, nullptr);
  EXPECT_FALSE(legibility->isVisible());
}

TEST_F(StartTest, NothingIsModifiedRightAfterStart) {
  EXPECT_FALSE(window->windowTitle().endsWith(QLatin1String("*"))) << window->windowTitle().toStdString();
  EXPECT_FALSE(Session().IsChanged()) << Drawing()->UndoStepCount() << " " << Drawing()->LastUndoCaption() << " " << Drawing()->ChangeCount();
}

TEST_F(StartTest, TheWindowFillsTheScreenFirstAndKeepsItsArrangement) {
  QCoreApplication::processEvents();
  const QRect screen = window->screen()->availableGeometry();
  EXPECT_EQ(window->geometry().size(), screen.size());
  // The docks leave the view most of the window.
  EXPECT_GE(view->width(), window->width() * 6 / 10) << view->width() << " of " << window->width();
  EXPECT_GE(view->height(), window->height() / 2) << view->height() << " of " << window->height();
  // Kept in the INI file and brought back.
  QDockWidget* tools = Dock("vqtmainFrm");
  ASSERT_NE(tools, nullptr);
  window->removeDockWidget(tools);
  window->addDockWidget(Qt::LeftDockWidgetArea, tools);
  tools->show();
  // At the side the command bars wrap into rows: each shows whole in the dock, and the window and
  // its views keep to the screen.
  const auto barsShowWhole = [&] {
    for (const char* bar : {"ToolsTB", "ModObLinTB", "PomiaryTB"}) {
      auto* w = tools->widget()->findChild<QWidget*>(QString::fromLatin1(bar));
      if (!w || w->visibleRegion().boundingRect() != w->rect()) return false;
    }
    return true;
  };
  EXPECT_TRUE(QTest::qWaitFor(barsShowWhole, 3000));
  EXPECT_LE(window->minimumSizeHint().width(), screen.width());
  EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->frameGeometry().width() << " wide";
  EXPECT_GE(view->width(), window->width() / 2) << view->width() << " of " << window->width();
  window->SaveArrangement();
  window->resize(700, 500);
  window->addDockWidget(Qt::RightDockWidgetArea, tools);
  window->RestoreArrangement();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->geometry().size(), screen.size());
  EXPECT_EQ(window->dockWidgetArea(tools), Qt::LeftDockWidgetArea);
  EXPECT_FALSE(Dock("UczytFrm")->isVisible());
}

}  // namespace vqad::host::test
