// Tool forms as docks, modules by the attach protocol, and failures of window events.
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <QApplication>

#include "vqad/model/mb_file.h"
#include "vqad/host/modules.h"
#include "testing/test_support.h"
#include "vqad/host/raster_binding.h"
#include "vqad/vaduravo_lib.h"
#include "vqad/views/raster_engines.h"
#include "vqad/model/mb_line.h"
#include "win/module.h"
#include "vqad/intf/vqadintf.h"
#include "window_fixture.h"

namespace vqad::host::test {

namespace {

// A tool that shows its form while it runs, as the plug-ins' tools do.
class FormTool : public TMBTool {
 public:
  FormTool() {
    name = "test form";
    caption = "Formularz";
    form.setObjectName("testForm");
    form.setWindowTitle("Opcje");
  }
  int Restart() override {
    NewTVQadInterface()->RegisterToolForm(0, &form);
    return 0;
  }
  void CleanUp() override { NewTVQadInterface()->UnregisterToolForm(0, &form); }
  QWidget form;
  QLabel option{"Długość", &form};
};

}  // namespace

TEST_F(WindowTest, StatusBarShowsTheInterfaceTexts) {
  NewTVQadIntf()->ShowStatusMessage("Zapisano 3 obiekty");
  EXPECT_EQ(window->findChild<QLabel*>("statusText")->text(), "Zapisano 3 obiekty");
  NewTVQadInterface()->ShowActiveLayerText("1001 działka");
  NewTVQadInterface()->SetMainCaption("Mapa");
  KeyIn("place line");
  EXPECT_EQ(window->findChild<QLabel*>("activeLayer")->text(), "1001 działka");
  EXPECT_TRUE(window->windowTitle().startsWith("Mapa - "));
  EXPECT_EQ(window->findChild<QLabel*>("promptText")->text(), "Wskaż pierwszy punkt linii");
  NewTVQadInterface()->SetMainCaption("");
}

TEST_F(WindowTest, ToolFormDockComesAndGoesWithItsTool) {
  FormTool tool;
  VQadGlobal().RegisterZewnTool(&tool);
  KeyIn("test form");
  QDockWidget* dock = window->DockOf(&tool.form);
  ASSERT_NE(dock, nullptr);
  EXPECT_TRUE(dock->isVisible());
  EXPECT_EQ(dock->widget(), &tool.form);
  EXPECT_EQ(dock->windowTitle(), "Opcje");
  KeyIn("place line");
  EXPECT_EQ(window->DockOf(&tool.form), nullptr);
  EXPECT_FALSE(tool.form.isVisible());
  VQadGlobal().UnRegisterZewnTool(&tool);
}

TEST_F(WindowTest, ADockShowsWhileItsFormHasSomethingToShowUnderTheFormsCaption) {
  // A form whose only bar is hidden, as a module's bar window waiting for its command.
  QWidget form;
  form.setObjectName("barForm");
  form.setWindowTitle("Uczytelnianie");
  auto* bar = new QFrame(&form);
  auto* button = new QPushButton("Numer", bar);
  bar->hide();
  NewTVQadInterface()->RegisterToolForm(0, &form);
  QCoreApplication::processEvents();
  QDockWidget* dock = window->DockOf(&form);
  ASSERT_NE(dock, nullptr);
  EXPECT_FALSE(dock->isVisible());
  bar->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dock->isVisible());
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(dock->windowTitle(), "Uczytelnianie");
  form.setWindowTitle("Uczytelnianie [numer]");
  EXPECT_EQ(dock->windowTitle(), "Uczytelnianie [numer]");
  bar->hide();
  QCoreApplication::processEvents();
  EXPECT_FALSE(dock->isVisible());
  NewTVQadInterface()->UnregisterToolForm(0, &form);
  EXPECT_EQ(window->DockOf(&form), nullptr);
  EXPECT_EQ(form.parent(), nullptr);
}

TEST_F(WindowTest, ModulesLoadByTheAttachProtocolAndFailuresAreNamed) {
  // A module that cannot be loaded: the box names the file and the loader's reason.
  KeyIn("load module nosuchmodule.dll");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("VQad: Nie można wczytać modułu nosuchmodule.dll"), std::string::npos);
  EXPECT_NE(boxes[0].find("libnosuchmodule.so"), std::string::npos);
  // A module that refuses attach is detached once and unloaded; the host goes on.
  boxes.clear();
  setenv("VQAD_TEST_PLUGIN_ANSWER", "0", 1);
  setenv("VQAD_TEST_PLUGIN_DETACHED", "0", 1);
  KeyIn("load module vqadtestplugin.dll");
  EXPECT_EQ(win::GetModuleHandle("vqadtestplugin.dll"), nullptr);
  EXPECT_STREQ(std::getenv("VQAD_TEST_PLUGIN_DETACHED"), "1");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("vqadtestplugin.dll"), std::string::npos);
  // One that accepts stays until the modules are unloaded (detached once more).
  boxes.clear();
  setenv("VQAD_TEST_PLUGIN_ANSWER", "1", 1);
  KeyIn("load module vqadtestplugin.dll");
  EXPECT_TRUE(boxes.empty());
  EXPECT_NE(win::GetModuleHandle("vqadtestplugin.dll"), nullptr);
  vqad::intf::UnloadModules();
  EXPECT_STREQ(std::getenv("VQAD_TEST_PLUGIN_DETACHED"), "2");
  EXPECT_EQ(win::GetModuleHandle("vqadtestplugin.dll"), nullptr);
  unsetenv("VQAD_TEST_PLUGIN_ANSWER");
  unsetenv("VQAD_TEST_PLUGIN_DETACHED");
}

// At start one box names every module that could not be loaded: a suite module that is no library,
// one missing beside the others, one of the INI file's list. With none of the suite there (the
// host alone, as these tests start it) nothing is said about the suite.
TEST_F(WindowTest, ModulesThatCannotBeLoadedAtStartAreNamedInOneBox) {
  vqtest::TempDir dir;
  const std::vector<std::string> suite = {"vqtool.dll", "zrnmenu.dll", "vqdgn.dll", "veduzor.dll", "vqrast.dll",
                                         "auditor.dll"};
  const auto file = [&](const std::string& m) { return (dir / win::ModuleFileName(m)).string(); };
  std::string map;
  for (const auto& m : suite) map += m + "=" + file(m) + ";";
  setenv("VQ_MODULE_MAP", map.c_str(), 1);
  const struct {
    const char* name;
    std::vector<std::string> junk;  // files that are no library; the rest of the suite is missing
    std::vector<std::string> ini;
    const char* message;            // "" when no box
  } cases[] = {
      {"none of the suite", {}, {}, ""},
      {"none of the suite, a missing INI module", {}, {"brakmodulu.dll"},
       "VQad: Nie można wczytać modułu brakmodulu.dll\n"},
      {"one no library, the rest missing", {"vqdgn.dll"}, {},
       "VQad: Nie można wczytać modułów pakietu: vqtool.dll, zrnmenu.dll, vqdgn.dll, veduzor.dll, vqrast.dll, "
       "auditor.dll\n"},
      {"all no library, and the INI module", suite, {"brakmodulu.dll"},
       "VQad: Nie można wczytać modułów pakietu: vqtool.dll, zrnmenu.dll, vqdgn.dll, veduzor.dll, vqrast.dll, "
       "auditor.dll, brakmodulu.dll\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& m : suite) std::filesystem::remove(file(m));
    for (const auto& m : c.junk) vqtest::WriteFile(file(m), std::string(200, 'x'));
    SetIniModules(c.ini);
    boxes.clear();
    LoadStartModules();
    if (!*c.message) {
      EXPECT_TRUE(boxes.empty()) << boxes.front();
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& box = boxes[0];
    EXPECT_EQ(box.rfind(c.message, 0), 0u) << box;
    for (const auto& m : c.ini) EXPECT_EQ(box.find(m), box.rfind(m)) << "named once: " << box;
    // Below: each module's file and its reason, the loader's text or a missing file.
    for (const auto& m : c.junk.empty() ? std::vector<std::string>{} : suite) {
      EXPECT_EQ(box.find(m), box.rfind(m)) << "named once: " << box;
      const bool junk = std::find(c.junk.begin(), c.junk.end(), m) != c.junk.end();
      const std::string reason = file(m) + (junk ? ": invalid ELF header" : ": brak pliku");
      EXPECT_NE(box.find("\n" + reason), std::string::npos) << reason << "\n" << box;
    }
    for (const auto& m : c.ini)
      EXPECT_NE(box.find("\n" + win::ModuleFileName(m) + ": "), std::string::npos) << box;
  }
  SetIniModules({});
  unsetenv("VQ_MODULE_MAP");
}

TEST_F(WindowTest, AThrowingHandlerIsShownOnceAndTheWindowGoesOn) {
  PlaceLine(QPoint(50, 50), QPoint(80, 90));
  const std::size_t live = Drawing()->LiveCount();
  ASSERT_EQ(live, 1u);

  // A module's button whose handler throws, docked as its form.
  QPushButton button("Psuj");
  button.setObjectName("boom");
  QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("moduł zawiódł"); });
  NewTVQadInterface()->RegisterToolForm(0, &button);
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "VQad: moduł zawiódł");
  // The tool started afresh and still works; the drawing is whole.
  EXPECT_EQ(VQadGlobal().CurrentTool()->GetName(), "place line");
  EXPECT_EQ(Drawing()->LiveCount(), live);
  PlaceLine(QPoint(150, 50), QPoint(180, 90));
  EXPECT_EQ(Drawing()->LiveCount(), live + 1);
  NewTVQadInterface()->UnregisterToolForm(0, &button);

  // A tool's handler that throws: the engine's delivery shows it once too.
  boxes.clear();
  TMBTool* tool = VQadGlobal().CurrentTool();
  tool->OnDataPoint = [](DPoint3d*) { VQadThrow("zły punkt"); };
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_EQ(boxes, std::vector<std::string>{"VQad: zły punkt"});
  EXPECT_EQ(Drawing()->LiveCount(), live + 1);
}

TEST_F(WindowTest, ClosingDuringALongOperationAsksFirst) {
  TVQadInterface* vqi = NewTVQadInterface();
  vqi->StartProgress(0, 100, true, 0);
  boxAnswer = win::IDNO;
  EXPECT_FALSE(window->close());
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(vqi->IsProgressCancelled());
  // Yes cancels the operation; the window closes when it has ended.
  boxAnswer = win::IDYES;
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(vqi->IsProgressCancelled());
  EXPECT_TRUE(window->isVisible());
  boxAnswer = win::IDNO;
  vqi->EndProgress("");
  for (int i = 0; i < 100 && window->isVisible(); ++i) QTest::qWait(10);
  EXPECT_FALSE(window->isVisible());
}

}  // namespace vqad::host::test

namespace vqad::host::test {

// The raster program loaded as a module: its drawing engine joins the views, the host shows its
// catalogue through the program's toolbar action, and the engine leaves before the module.
TEST_F(WindowTest, RasterProgramModuleJoinsTheViews) {
  ASSERT_TRUE(LoadModuleWithMessage("vqrast.dll")) << (boxes.empty() ? "" : boxes.front());
  win::HMODULE module = win::GetModuleHandle("vqrast.dll");
  ASSERT_TRUE(module);
  const auto entry = reinterpret_cast<NewVADuravoLibFn>(win::GetProcAddress(module, "NewVADuravoLib"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(BoundRasterEngine(), entry());
  EXPECT_EQ(RasterEngines().size(), 1u);
  EXPECT_EQ(NewTVQadInterface()->RunModuleAction("_mainVQrast", "sbShowTreeRast"), 0);
  QWidget* catalogue = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "_treeVQrast" && w->isVisible()) catalogue = w;
  EXPECT_TRUE(catalogue);
  view->update();
  QCoreApplication::processEvents();  // a paint with the engine and an empty catalogue
  UnbindRasterEngines();
  vqad::intf::UnloadModules();
  EXPECT_TRUE(RasterEngines().empty());
  EXPECT_EQ(NewTVQadInterface()->RunModuleAction("_mainVQrast", "sbShowTreeRast"), 1);
}

}  // namespace vqad::host::test
