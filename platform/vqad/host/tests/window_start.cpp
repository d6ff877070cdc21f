// The host started as the program starts it, with every module of the suite beside it: the menu
// window, the tools window and the other docks as a person finds them.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "vqad/host/form_dock.h"
#include "vqad/host/raster_binding.h"
#include "testing/test_support.h"
#include "vqad/exports/vqad_formats.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/exports/temporary_graphics.h"
#include "vqad/model/mb_file.h"
#include "vqad/views/recording_buffer.h"
#include "vqad/views/vfrm.h"
#include "vqad/host/time_locale.h"
#include "win/module.h"
#include "window_start_fixture.h"
#include "testing/pointer_moves.h"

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

// The plug-in's measuring tool ends with its drawing: after "Nowy", and after "Otwórz", the default
// command runs, the tool's label is gone and clicks measure nothing.
TEST_F(StartTest, TheMeasuringToolEndsWithItsDrawing) {
  const auto labels = [this] {
    std::size_t n = 0;
    const auto* buffer = dynamic_cast<const RecordingViewBuffer*>(view->Frame()->Buffer());
    for (std::size_t l = 0; buffer && l < RecordingViewBuffer::kLayerCount; ++l)
      for (const DrawRecord& r : buffer->Layer(static_cast<ViewLayer>(l)))
        if (r.kind == DrawKind::Text && (r.text.rfind("Odl.", 0) == 0 || r.text.rfind("Suma", 0) == 0)) ++n;
    return n;
  };
  const auto measure = [this] {
    view->SetRange(MBRange(0, 0, view->width(), view->height()));
    for (QPoint p : {QPoint(100, 100), QPoint(300, 100)}) {
      EXPECT_TRUE(vqtest::MovePointer(view, p));
      QTest::mouseClick(view, Qt::LeftButton, {}, p);
    }
    EXPECT_TRUE(vqtest::MovePointer(view, QPoint(300, 250)));
    QCoreApplication::processEvents();
  };
  fileAnswer = VQAD_SAMPLE;
  for (const char* action : {"actNew", "actOpen"}) {
    SCOPED_TRACE(action);
    // The command bar's button of the key-in (its face is an image).
    QToolButton* distance = nullptr;
    for (QToolButton* b : window->findChildren<QToolButton*>(QStringLiteral("measure_distanceTB")))
      if (b->isVisible()) distance = b;
    ASSERT_NE(distance, nullptr);
    QTest::mouseClick(distance, Qt::LeftButton);
    ASSERT_EQ(VQadGlobal().CurrentTool()->GetName(), "measure distance");
    measure();
    ASSERT_GT(labels(), 0u) << "the label painted";
    window->findChild<QAction*>(action)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(VQadGlobal().TemporaryTool(), nullptr);
    EXPECT_EQ(VQadGlobal().CurrentTool()->GetName(), "select element");
    EXPECT_EQ(labels(), 0u);
    EXPECT_EQ(vqad::Temporary().PendingCount(), 0u);
    measure();
    EXPECT_EQ(labels(), 0u) << "measured on the new drawing";
  }
}

// The time locale the program sets before Qt starts: Polish unless a locale is forced on everything,
// and never one the machine lacks (the C library would refuse the user's whole environment).
TEST(TimeLocale, PolishUnlessForcedOrMissing) {
  using Env = std::map<std::string, std::string>;
  const struct {
    const char* name;
    Env env;
    bool polishInstalled;
    const char* chosen;
  } cases[] = {
      {"LC_ALL set", {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "pl_PL.UTF-8"}}, true, ""},
      {"LANG set", {{"LANG", "en_US.UTF-8"}}, true, "pl_PL.UTF-8"},
      {"nothing set", {}, true, "pl_PL.UTF-8"},
      {"no Polish locale", {{"LANG", "en_US.UTF-8"}}, false, ""},
      {"no Polish locale, nothing set", {}, false, ""},
  };
  for (const auto& c : cases) {
    const auto env = [&c](const char* name) {
      const auto at = c.env.find(name);
      return at == c.env.end() ? std::string() : at->second;
    };
    const auto installed = [&c](const std::string& name) { return c.polishInstalled && name == "pl_PL.UTF-8"; };
    EXPECT_EQ(PolishTimeLocale(env, installed), c.chosen) << c.name;
  }
  // On this machine, from a plain environment (a locale every Debian has): the environment as the
  // program leaves it is one the C library takes whole, and with the Polish locale installed the
  // dates are Polish.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::map<std::string, std::optional<std::string>> savedEnv;
  for (const char* name : {"LC_ALL", "LANG", "LC_TIME"}) {
    const char* v = std::getenv(name);
    savedEnv[name] = v ? std::optional<std::string>(v) : std::nullopt;
    unsetenv(name);
  }
  setenv("LANG", "C.UTF-8", 1);
  if (const std::string chosen = PolishTimeLocale(); !chosen.empty()) setenv("LC_TIME", chosen.c_str(), 1);
  const char* taken = std::setlocale(LC_ALL, "");
  EXPECT_NE(taken, nullptr) << "LC_TIME=" << (std::getenv("LC_TIME") ? std::getenv("LC_TIME") : "");
  if (LocaleInstalled("pl_PL.UTF-8")) {
    std::tm january{};
    january.tm_mon = 0;
    char month[64] = {};
    std::strftime(month, sizeof month, "%B", &january);
    EXPECT_EQ(std::string(month).rfind("stycz", 0), 0u) << month;
  }
  std::setlocale(LC_ALL, saved.c_str());
  for (const auto& [name, value] : savedEnv)
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
}

// The suite's modules unloaded as the host's end unloads them, then loaded again by name, as a
// person keys in "load module": each works as before, twice over. What Qt keeps from a module's
// first load (its settings read back, its type registrations) must not point into the unloaded
// code, and the design-file module must take ".dgn" again.
TEST_F(StartTest, ModulesUnloadedAndLoadedAgainWorkAsBefore) {
  vqtest::TempDir dir;
  const std::string geojson = (dir.path() / "plan.geojson").string(), dgn = (dir.path() / "plan.dgn").string();
  std::ofstream(geojson) << R"({"type": "FeatureCollection", "features": [)"
                            R"({"type": "Feature", "properties": {}, "geometry": {"type": "LineString", )"
                            R"("coordinates": [[7500100, 5800045], [7500160, 5800045]]}}]})";
  ASSERT_EQ(std::system(("ogr2ogr -f DGN '" + dgn + "' '" + geojson + "' 2>/dev/null").c_str()), 0);
  ASSERT_TRUE(boxes.empty()) << boxes.front();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    UnbindRasterEngines();
    vqad::intf::UnloadModules();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The loader may keep a module's file in the process (a library loaded with it bound to its
    // code); detached, it serves nothing.
    ASSERT_TRUE(vqad::intf::LoadedModules().empty());
    ASSERT_EQ(vqad::FormatForFile(dgn), nullptr);
    EXPECT_EQ(Dock("vqtmainFrm"), nullptr);
    for (const char* m : {"vqtool.dll", "zrnmenu.dll", "vqdgn.dll", "veduzor.dll", "vqrast.dll", "auditor.dll"})
      KeyIn(QStringLiteral("load module ") + QString::fromLatin1(m));
    QCoreApplication::processEvents();
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(vqad::intf::LoadedModules().size(), 6u);
    // The design file opens through the module's format.
    fileAnswer = dgn;
    window->findChild<QAction*>("actOpen")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Drawing()->LiveCount(), 1u);
    // The tools window is back with its bars, and the plug-in's tools run.
    QDockWidget* tools = Dock("vqtmainFrm");
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([tools] { return tools->isVisible(); }, 2000));
    KeyIn("ccplace curve");
    EXPECT_EQ(VQadGlobal().CurrentTool()->GetName(), "ccplace curve");
    // The raster program's engine draws into the views again.
    EXPECT_NE(BoundRasterEngine(), nullptr);
    boxes.clear();
  }
}

// The tools plug-in loaded again while its windows were shown, as a person reloads it: unloaded
// with the rest and keyed in again, twice. Its windows come back with their kept places and
// options, and the tools that show windows run as before.
TEST_F(StartTest, TheToolsPluginLoadedAgainAfterItsWindowsWereShown) {
  // Whatever a tool asks at its start is cancelled.
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  cancel.start(20);
  const auto showWindows = [this] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("DigitalFrm")) w->show();
    for (const char* name : {"NarzTB", "PrzekladanieTB", "E2ATB", "PrzeliczRgRdTB", "PoleTxtOpcjeTB"})
      if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) b->click();
    for (const char* name : {"ListaObiektowA", "AktOperatA", "XYA", "Uczytelnianie1", "WybWarstweA"})
      if (auto* a = window->findChild<QAction*>(QString::fromLatin1(name))) a->trigger();
    for (const char* tool : {"ccplace text", "atryb", "ccplace cell", "select", "measure area", "ccplace curve"})
      KeyIn(QString::fromLatin1(tool));
    QCoreApplication::processEvents();
  };
  // The options the tools window keeps, changed as a person changes them.
  const char* const kept[] = {"curvN", "curvSegPLock", "symbKolorChB", "symbGrubChB", "symbFillChB",
                              "rotObUseSelTB", "scaleObUseCenterTB", "scaleObUseSelTB"};
  const auto options = [&] {
    std::string downs;
    for (const char* name : kept) {
      auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
      downs += !b ? '?' : b->isChecked() ? '1' : '0';
    }
    return downs;
  };
  const auto changeOptions = [&] {
    for (const char* name : kept)
      if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name)); b && b->isCheckable()) b->click();
    QCoreApplication::processEvents();
  };
  showWindows();
  changeOptions();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    boxes.clear();
    const std::string before = options();
    ASSERT_EQ(before.find('?'), std::string::npos) << before;
    // The second time another loader holds the plug-in's file: detached, it stays in the process
    // and is attached again.
    win::HMODULE held = round == 2 ? win::LoadLibrary("vqtool.dll") : nullptr;
    UnbindRasterEngines();
    vqad::intf::UnloadModules();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Dock("vqtmainFrm"), nullptr);
    if (held) {
      ASSERT_EQ(win::GetModuleHandle("vqtool.dll"), held);
    }
    for (const char* m : {"vqtool.dll", "zrnmenu.dll", "vqdgn.dll", "veduzor.dll", "vqrast.dll", "auditor.dll"})
      KeyIn(QStringLiteral("load module ") + QString::fromLatin1(m));
    KeyIn(QStringLiteral("load module vqtool.dll"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_NE(Dock("vqtmainFrm"), nullptr);
    EXPECT_EQ(options(), before);
    showWindows();
    changeOptions();
    if (held) win::FreeLibrary(held);
  }
  cancel.stop();
}

}  // namespace vqad::host::test
