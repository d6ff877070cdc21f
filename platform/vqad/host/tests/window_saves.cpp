// What a save through the window writes: a design file split into parts named after the drawing,
// drawings an office shares kept as they were besides their bytes.
#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "win/module.h"
#include "vqad/host/modules.h"
#include "vqad/model/mb_line.h"
#include "testing/small_disk.h"
#include "testing/test_support.h"
#include "vqad/exports/vqad_formats.h"
#include "vqad/model/mb_file.h"
#include "vqad/intf/vqadintf.h"
#include "window_fixture.h"

namespace vqad::host::test {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Files(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The export's settings window, when it comes up, gets parts of at most `kb` kB and "Ok" (any
// other window that waits is closed after ten seconds).
void SettingsWindowWithPartSize(int kb) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, kb, rounds = 0]() mutable {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // (the module's own copy of the number edit's class: found by its Qt base)
    auto* size = modal ? modal->findChild<QDoubleSpinBox*>("MaxPartSizeCE") : nullptr;
    auto* ok = modal ? modal->findChild<QPushButton*>("BitBtn1") : nullptr;
    const bool answered = size && ok;
    if (answered) {
      size->setValue(kb);
      ok->click();
    } else if (++rounds > 500 && modal) {
      ADD_FAILURE() << "a window other than the export's settings: " << modal->windowTitle().toStdString();
      modal->reject();
    }
    if (answered || rounds > 500) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

// The live elements of a design file read back by the module.
std::size_t ElementsIn(const std::string& path) {
  TMBFile f;
  if (vqad::OpenDrawingFile(f, path) != vqad::kFileOk) return 0;
  return f.LiveCount();
}

// A format of a module that writes its file straight under the name it is given.
class PlainFormat : public TVQadFormat {
 public:
  int Export(const std::string& fileName, TMBFile*, int, TVQadSaveRequest*) override {
    std::ofstream(fileName, std::ios::binary | std::ios::trunc) << "rysunek modułu";
    return vqad::kFileOk;
  }
};

}  // namespace

// "Zapisz jako" of a drawing larger than a part: the parts are named after the person's file, no
// temporary file stays, the box says where the parts are, and "Zapisz" writes them again under
// the same name.
TEST_F(WindowTest, ASplitDesignFileIsNamedAfterTheDrawingAndSavedAgainUnderItsName) {
  ASSERT_TRUE(LoadModuleWithMessage("vqdgn.dll")) << boxes.front();
  for (int i = 0; i < 3; ++i) PlaceLine(QPoint(50 + 20 * i, 50), QPoint(80 + 20 * i, 90));
  vqtest::TempDir dir;
  const std::string dgn = (dir / "plan.dgn").string();
  const std::string told = "Eksport DGN/RDL/CEL: Plik został wydany w częściach (";
  struct Step {
    const char* how;
    std::vector<std::string> parts;
  };
  for (const Step& step : {Step{"Zapisz jako", {"plan000.dgn", "plan001.dgn", "plan002.dgn"}},
                           Step{"Zapisz", {"plan000.dgn", "plan001.dgn", "plan002.dgn", "plan003.dgn"}}}) {
    SCOPED_TRACE(step.how);
    boxes.clear();
    // a part of 1 kB holds one element past the seed: every line starts a part
    SettingsWindowWithPartSize(1);
    if (step.parts.size() == 3) {
      fileAnswer = dgn;
      window->findChild<QAction*>("actSaveAs")->trigger();
    } else {
      PlaceLine(QPoint(150, 50), QPoint(180, 90));
      window->findChild<QAction*>("actSave")->trigger();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(Files(dir.path()), step.parts) << "the parts and nothing else";
    const std::string n = std::to_string(step.parts.size());
    EXPECT_EQ(boxes, (std::vector<std::string>{told + n + "): plan000.dgn ... " + step.parts.back() +
                                               " w folderze " + dir.path().string() + "."}));
    EXPECT_EQ(Drawing()->name, dgn);
    EXPECT_FALSE(Session().IsChanged());
    for (const std::string& part : step.parts) EXPECT_EQ(ElementsIn((dir / part).string()), 1u) << part;
    // the status line and the title name the files on the disk, not plan.dgn
    const std::string shown = "plan000.dgn ... " + step.parts.back();
    EXPECT_EQ(window->findChild<QLabel*>("statusText")->text().toStdString(),
              "Zapisano rysunek w częściach (" + n + "): " + shown);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(400, 400));
    QCoreApplication::processEvents();
    EXPECT_NE(window->windowTitle().toStdString().find(" - " + shown), std::string::npos)
        << window->windowTitle().toStdString();
  }
  vqad::intf::UnloadModules();
}

// "Zapisz jako" over the files of earlier saves onto a disk without room for the new ones, split
// and as one file: one box, saying why; every old file keeps its bytes and nothing else is left;
// the drawing stays changed under its old name.
TEST_F(WindowTest, ASaveWithoutRoomLeavesTheOldFilesAndSaysWhyInOneBox) {
  ASSERT_TRUE(LoadModuleWithMessage("vqdgn.dll")) << boxes.front();
  for (int i = 0; i < 400; ++i) {
    auto* line = new TMBLineElement(MBK_LINESTRING);
    for (int k = 0; k < 40; ++k) line->add(DPoint2d(100 + k + i % 20, 100 + (k % 2) + i / 20));
    line->Refresh();
    Drawing()->addElement(line, nullptr, false);
  }
  struct Case {
    const char* what;
    int partKb;
  };
  for (const Case& c : {Case{"in parts", 1}, Case{"one file", 32768}}) {
    SCOPED_TRACE(c.what);
    // room for the old files and one part
    vqtest::TempDir disk;
    const vqtest::SmallDisk small(disk.path(), 64 * 1024);
    if (!small.Mounted()) GTEST_SKIP() << "a small file system is mounted by root only";
    const std::map<std::string, std::string> old = {{"plan.dgn", std::string(20000, 'p')},
                                                    {"plan000.dgn", "część 0 z poprzedniego zapisu"},
                                                    {"plan001.dgn", "część 1 z poprzedniego zapisu"}};
    for (const auto& [name, bytes] : old) vqtest::WriteFile(disk / name, bytes);
    boxes.clear();
    SettingsWindowWithPartSize(c.partKb);
    fileAnswer = (disk / "plan.dgn").string();
    window->findChild<QAction*>("actSaveAs")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(vqtest::FolderChanges(disk.path(), old), "") << "the old files, byte for byte, and nothing else";
    ASSERT_EQ(boxes.size(), 1u) << boxes.back();
    EXPECT_NE(boxes[0].find("nie można zapisać pliku (brak miejsca na dysku)"), std::string::npos) << boxes[0];
    EXPECT_NE(Drawing()->name, *fileAnswer);
    EXPECT_TRUE(Session().IsChanged());
  }
  vqad::intf::UnloadModules();
}

// "Zapisz jako" over a drawing of an office's shared folder, in the host's own format and in a
// module's format that writes its file directly: owner, group, mode, links and the file a link
// leads to stay; a read-only drawing is refused with the reason.
TEST_F(WindowTest, SavingASharedDrawingKeepsWhatTheFileWasBesidesItsBytes) {
  PlaceLine(QPoint(50, 50), QPoint(80, 90));
  PlainFormat plain;
  ASSERT_TRUE(vqad::RegisterFormat(&plain, ".pln", "Plik modułu"));
  for (const char* name : {"plan.vqd", "plan.pln"}) {
    SCOPED_TRACE(name);
    vqtest::ExpectSharedFilesKept(name, [&](const fs::path& p) {
      boxes.clear();
      fileAnswer = p.string();
      window->findChild<QAction*>("actSaveAs")->trigger();
      QCoreApplication::processEvents();
      return boxes.empty() ? std::string() : boxes.back();
    });
  }
  vqad::UnregisterFormat(".pln");
}

// The status line speaks of the drawing in the window: what it said of the one before goes when
// another is opened or a new one made.
TEST_F(WindowTest, AnotherDrawingStartsTheStatusLineAfresh) {
  vqtest::TempDir dir;
  const fs::path path = dir / "symb.vqd";
  PlaceLine(QPoint(50, 50), QPoint(80, 90));
  ASSERT_TRUE(Session().SaveTo(path.string()));
  auto* status = window->findChild<QLabel*>("statusText");
  ASSERT_NE(status, nullptr);
  for (const bool open : {true, false}) {
    VQadGlobal().SBI("Przeliczono współrzędne z jednostek pliku (km) na jednostki rysunku (m): km-o0.dgn");
    ASSERT_FALSE(status->text().isEmpty());
    if (open) {
      ASSERT_TRUE(Session().Open(path.string()));
    } else {
      ASSERT_TRUE(Session().New());
    }
    EXPECT_TRUE(status->text().isEmpty()) << (open ? "opened: " : "new: ") << status->text().toStdString();
  }
}

// A selection is no change: an element selected by a double-click on its row of the error list
// leaves the drawing unchanged, closing asks nothing, and a save writes the same bytes.
TEST_F(WindowTest, ASelectionIsNoChangeOfTheDrawingOrOfItsFile) {
  vqtest::TempDir dir;
  const fs::path path = dir / "plan.vqd";
  auto* line = new TMBLineElement(MBK_LINESTRING);
  line->Points() = {{100, 100}, {140, 120}};
  line->Refresh();
  const filefposTYP pos = Drawing()->addElement(line, nullptr, false);
  ASSERT_TRUE(Session().SaveTo(path.string()));
  const std::string saved = vqtest::ReadFile(path);
  ASSERT_TRUE(Session().Open(path.string()));
  KeyIn("load module auditor.dll");
  ASSERT_TRUE(boxes.empty()) << boxes.front();
  using Add = void (*)(std::vector<DPoint3d>*, int, std::vector<std::uint32_t>*, int, const char*, int, std::uint8_t);
  const auto add = reinterpret_cast<Add>(win::GetProcAddress(win::GetModuleHandle("auditor.dll"), "_GlobBledy_add"));
  ASSERT_NE(add, nullptr);
  std::vector<DPoint3d> at = {{100, 100, 0}};
  std::vector<std::uint32_t> positions = {pos};
  add(&at, 1, &positions, 1, "linia do sprawdzenia", 2010, 0);
  QCoreApplication::processEvents();
  auto* list = window->findChild<QTableView*>("lvBledy");
  for (QWidget* w : QApplication::allWidgets())
    if (!list && w->objectName() == QLatin1String("lvBledy")) list = qobject_cast<QTableView*>(w);
  ASSERT_NE(list, nullptr);
  const QRect cell = list->visualRect(list->model()->index(0, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  QCoreApplication::processEvents();
  std::vector<filefposTYP> selected;
  Drawing()->getSelect(selected);
  ASSERT_EQ(selected, std::vector<filefposTYP>{1}) << "the row's element is selected";
  EXPECT_FALSE(Session().IsChanged());
  EXPECT_FALSE(window->windowTitle().endsWith("*")) << window->windowTitle().toStdString();
  // saved anyway: the same bytes, no selection in the file
  window->findChild<QAction*>("actSave")->trigger();
  EXPECT_EQ(vqtest::ReadFile(path), saved);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(boxes.empty()) << "closing asks nothing: " << boxes.front();
  vqad::intf::UnloadModules();
}

}  // namespace vqad::host::test
