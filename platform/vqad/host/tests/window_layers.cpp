// The layers dock ("Widok" > "Warstwy..."): the drawing's layers with a check box each for the
// active view, switched through the layers module; a layer file saved and read back.
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "win/module.h"
#include "testing/test_support.h"
#include "vqad/model/mb_file.h"
#include "vqad/views/recording_buffer.h"
#include "vqad/views/vfrm.h"
#include "vqad/intf/vqadintf.h"
#include "window_fixture.h"

namespace vqad::host::test {

namespace {

class LayersWindowTest : public WindowTest {
 protected:
  void TearDown() override {
    vqad::intf::UnloadModules();
    WindowTest::TearDown();
  }

  QMenu* ViewMenu() {
    for (QAction* a : window->menuBar()->actions())
      if (a->text() == "&Widok") return a->menu();
    return nullptr;
  }
  // The view menu as a person opens it; the layers entry.
  QAction* OpenViewMenu() {
    QMenu* menu = ViewMenu();
    menu->popup(window->mapToGlobal(QPoint(40, 30)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    return window->findChild<QAction*>("actLayers");
  }

  // The elements the view draws, after a redraw.
  static std::set<filefposTYP> Drawn(GlView* v) {
    GlView::RedrawAll();
    std::set<filefposTYP> out;
    const auto* buffer = dynamic_cast<const RecordingViewBuffer*>(v->Frame()->Buffer());
    for (const DrawRecord& r : buffer->Layer(ViewLayer::Main))
      if (r.position) out.insert(r.position);
    return out;
  }
  // A click with the select command on the middle of a line in the first view: what it selected.
  std::set<filefposTYP> PickOn(filefposTYP line) {
    const MBRange r = Drawing()->getElement(line)->GetRange();
    const QPointF pixel = view->ToPixel((r.xlow + r.xhigh) / 2, (r.ylow + r.yhigh) / 2);
    VQadGlobal().StartDefaultCommand(view->Frame());
    QTest::mouseClick(view, Qt::LeftButton, {}, pixel.toPoint());
    std::vector<filefposTYP> selected;
    Drawing()->getSelect(selected);
    return {selected.begin(), selected.end()};
  }

  // A click on a row's check box.
  static void ClickCheck(QListWidget* list, int row) {
    QStyleOptionViewItem opt;
    opt.initFrom(list);
    opt.widget = list;
    opt.rect = list->visualItemRect(list->item(row));
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.text = list->item(row)->text();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
  }
  static std::vector<bool> Checks(QListWidget* list) {
    std::vector<bool> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->checkState() == Qt::Checked);
    return out;
  }
  static std::size_t Lines(const std::string& file) {
    std::ifstream in(file);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
  static std::string LineOf(const std::string& file, const std::string& layer) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(layer + " ", 0) == 0) return line;
    return {};
  }
};

}  // namespace

TEST_F(LayersWindowTest, LayersSwitchedInTheActiveViewAndKeptInALayerFile) {
  // Without the layers module the entry says so.
  ASSERT_FALSE(win::GetModuleHandle("veduzor.dll"));
  QAction* entry = OpenViewMenu();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "Warstwy (brak modułu veduzor.dll)");
  EXPECT_FALSE(entry->isEnabled());
  ViewMenu()->hide();

  KeyIn("load module veduzor.dll");
  ASSERT_TRUE(win::GetModuleHandle("veduzor.dll"));
  ASSERT_TRUE(boxes.empty()) << boxes.front();
  // Two lines, on layers 5001 and 5000 (the module writes the layer linkage).
  PlaceLine({100, 100}, {300, 100});
  PlaceLine({100, 300}, {300, 300});
  const filefposTYP upper = 1, lower = 2;
  const auto appendLayer = reinterpret_cast<int (*)(TMBElement*, const void*)>(
      win::GetProcAddress(win::GetModuleHandle("veduzor.dll"), "_appendAttrCCID"));
  ASSERT_TRUE(appendLayer);
  for (const auto& [pos, layer] : {std::pair{upper, 5001}, std::pair{lower, 5000}}) {
    // The layer linkage record: 12 bytes, the layer number in its first word.
    const std::uint16_t record[6] = {static_cast<std::uint16_t>(layer)};
    ASSERT_EQ(appendLayer(Drawing()->getElement(pos), record), 0);
  }
  const std::set<filefposTYP> both{upper, lower};
  ASSERT_EQ(Drawn(view), both);

  entry = OpenViewMenu();
  ASSERT_TRUE(entry->isEnabled());
  EXPECT_EQ(entry->text(), "Warstwy...");
  QTest::mouseClick(ViewMenu(), Qt::LeftButton, {}, ViewMenu()->actionGeometry(entry).center());
  auto* dock = window->findChild<QDockWidget*>("dock_warstwy");
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
  EXPECT_EQ(dock->windowTitle(), "Warstwy");
  EXPECT_FALSE(dock->findChild<QLabel*>("layersMissing")->isVisible());
  auto* list = dock->findChild<QListWidget*>("layerList");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "5000  (1)");
  EXPECT_EQ(list->item(1)->text(), "5001  (1)");
  EXPECT_EQ(Checks(list), (std::vector<bool>{true, true}));
  EXPECT_EQ(dock->findChild<QLabel*>("layersView")->text(), "Widok 1 (aktywny)");

  // Layer 5000 off in view 1: its line is neither drawn nor located there, the other one is.
  ClickCheck(list, 0);
  EXPECT_EQ(Checks(list), (std::vector<bool>{false, true}));
  EXPECT_EQ(Drawn(view), std::set<filefposTYP>{upper});
  EXPECT_EQ(PickOn(lower), std::set<filefposTYP>{});
  EXPECT_EQ(PickOn(upper), std::set<filefposTYP>{upper});
  // A second view still shows both: the switch belongs to the active view.
  window->findChild<QAction*>("actViews2")->trigger();
  ASSERT_NE(window->View(1), nullptr);
  window->View(1)->SetRange(view->Frame()->GetWidoczny());
  EXPECT_EQ(Drawn(window->View(1)), both);
  std::filesystem::create_directories(VQ_TEST_OUTPUT_DIR);
  EXPECT_TRUE(window->grab().save(QString::fromLatin1(VQ_TEST_OUTPUT_DIR "/layers_dock.png"), "PNG"));

  // The layer file keeps the state of every view.
  vqtest::TempDir dir;
  const std::string file = (dir / "warstwy.txt").string();
  fileAnswer = file;
  QTest::mouseClick(dock->findChild<QPushButton*>("layersSave"), Qt::LeftButton);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(LineOf(file, "5000"), "5000 0 1 1 1 1 1 1 1 \r");
  EXPECT_EQ(LineOf(file, "5001"), "5001 1 1 1 1 1 1 1 1 \r");
  EXPECT_EQ(Lines(file), 2u) << "the drawing's layers, not the whole register";

  QTest::mouseClick(dock->findChild<QPushButton*>("layersAll"), Qt::LeftButton);
  EXPECT_EQ(Checks(list), (std::vector<bool>{true, true}));
  EXPECT_EQ(Drawn(view), both);
  QTest::mouseClick(dock->findChild<QPushButton*>("layersNone"), Qt::LeftButton);
  EXPECT_EQ(Checks(list), (std::vector<bool>{false, false}));
  EXPECT_EQ(Drawn(view), std::set<filefposTYP>{});
  EXPECT_EQ(Drawn(window->View(1)), both);

  // Read back: as saved.
  QTest::mouseClick(dock->findChild<QPushButton*>("layersLoad"), Qt::LeftButton);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(Checks(list), (std::vector<bool>{false, true}));
  EXPECT_EQ(Drawn(view), std::set<filefposTYP>{upper});
  EXPECT_EQ(PickOn(lower), std::set<filefposTYP>{});
  EXPECT_EQ(Drawn(window->View(1)), both);

  // The second view made active: its own state, and its own switch.
  QTest::mouseClick(window->View(1), Qt::LeftButton, {}, {5, 5});
  EXPECT_EQ(dock->findChild<QLabel*>("layersView")->text(), "Widok 2 (aktywny)");
  EXPECT_EQ(Checks(list), (std::vector<bool>{true, true}));
  ClickCheck(list, 1);
  EXPECT_EQ(Drawn(window->View(1)), std::set<filefposTYP>{lower});
  EXPECT_EQ(Drawn(view), std::set<filefposTYP>{upper});

  // A module gone: the dock says so, and every layer shows again.
  vqad::intf::UnloadModules();
  QTest::mouseClick(view, Qt::LeftButton, {}, {5, 5});
  EXPECT_TRUE(dock->findChild<QLabel*>("layersMissing")->isVisible());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Drawn(view), both);
  // Loaded again, every layer on; a new drawing has none to list.
  KeyIn("load module veduzor.dll");
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(Checks(list), (std::vector<bool>{true, true}));
  window->findChild<QAction*>("actNew")->trigger();
  EXPECT_EQ(list->count(), 0);
}

// The sample drawing carries no layer record: the empty list says why, and its layer file holds
// only what a later read must set (nothing, all layers being on).
TEST_F(LayersWindowTest, ADrawingWithoutLayerRecordsSaysWhyItsListIsEmpty) {
  KeyIn("load module veduzor.dll");
  ASSERT_TRUE(Session().Open(VQAD_SAMPLE));
  const std::size_t elements = Drawing()->LiveCount();
  ASSERT_GT(elements, 0u);
  QAction* entry = OpenViewMenu();
  QTest::mouseClick(ViewMenu(), Qt::LeftButton, {}, ViewMenu()->actionGeometry(entry).center());
  auto* dock = window->findChild<QDockWidget*>("dock_warstwy");
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
  EXPECT_EQ(dock->findChild<QListWidget*>("layerList")->count(), 0);
  auto* note = dock->findChild<QLabel*>("layersNote");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), QStringLiteral("Żaden z %1 obiektów rysunku nie ma zapisu warstwy (CCID), więc moduł warstw "
                                         "żadnego z nich nie ukrywa i nie ma tu czego przełączać.")
                              .arg(elements));
  vqtest::TempDir dir;
  const std::string file = (dir / "warstwy.txt").string();
  fileAnswer = file;
  boxes.clear();
  QTest::mouseClick(dock->findChild<QPushButton*>("layersSave"), Qt::LeftButton);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(Lines(file), 0u) << "not 64,536 lines";
  // An empty drawing says so instead.
  window->findChild<QAction*>("actNew")->trigger();
  EXPECT_EQ(note->text(), QStringLiteral("Rysunek nie ma obiektów: nie ma warstw do pokazania."));
}

}  // namespace vqad::host::test
