// The sample drawing, the formats in the open dialog, the zoom window and the progress dialog.
#include <QProgressDialog>
#include <QPushButton>
#include <filesystem>

#include <fstream>
#include <iterator>

#include "vqad/exports/vqad_formats.h"
#include "vqad/exports/vqad_obiekty.h"
#include "testing/test_support.h"
#include "vqad/model/mb_file.h"
#include "vqad/host/modules.h"
#include "vqad/views/vfrm.h"
#include "vqad/intf/vqadintf.h"
#include "window_fixture.h"

namespace vqad::host::test {

// Drives a real main window through its actions, clicks and keys, then checks the view's last
// frame, the drawing and the box texts. The fixture gives each test a new window and an empty
// drawing, collects every message box in boxes and answers it with boxAnswer, and answers file
// dialogs with fileAnswer, so a test sets the answers before it triggers an action. Frame counts
// describe the last paint, which is why grabFramebuffer comes before they are read. Tests that
// load a module unload it themselves, as the fixture's TearDown does not.
TEST_F(WindowTest, SampleDrawingOpensFittedAndEveryElementIsDrawn) {
  // A name relative to the working folder is kept whole.
  const std::filesystem::path sample(VQAD_SAMPLE);
  // The working folder belongs to the whole process, so it is put back right after Open. The name
  // is compared only then, which shows that the full path was stored at opening.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(sample.parent_path());
  ASSERT_TRUE(Session().Open(sample.filename().string()));
  std::filesystem::current_path(cwd);
  const TMBFile* f = Drawing();
  EXPECT_EQ(f->name, sample.string());
  EXPECT_EQ(Session().LastFolder(), sample.parent_path().string());
  ASSERT_GT(f->LiveCount(), 20u);
  view->grabFramebuffer();
  // Every element of the sample lies in the fitted view; a cell draws its parts.
  EXPECT_GE(view->LastFrame().records, f->LiveCount());
  const MBRange all = f->Lar();
  const MBRange& shown = view->Frame()->GetWidoczny();
  EXPECT_LE(shown.xlow, all.xlow);
  EXPECT_GE(shown.xhigh, all.xhigh);
  EXPECT_LE(shown.ylow, all.ylow);
  EXPECT_GE(shown.yhigh, all.yhigh);
}

// A measuring label, a highlight and a marker belong to the drawing they were made on: "Nowy"
// leaves an empty view.
TEST_F(WindowTest, LabelsHighlightsAndMarkersEndWithTheirDrawing) {
  // The range holds all three marks made below, so none is missed for lying outside the view.
  view->SetRange(MBRange(0, 0, 100, 100));
  view->grabFramebuffer();
  // Counts are compared with what an empty view records, whatever that number is.
  const std::size_t empty = view->LastFrame().records;
  TVQadObiekty& o = VQadObiekty();
  o.DrawMeasureLabel(DPoint3d(10, 10, 0), "12.50 m", view->Frame(), 0, 1, 0, 2, 3);
  const DPoint2d line[] = {{0, 0}, {50, 50}};
  o.DrawHighlight(line, 2, view->Frame(), 2, 3, 1, 0);
  o.DrawMarker(DPoint3d(20, 20, 0), 2, 3, 0, 1, 0);
  view->grabFramebuffer();
  // At least one record for each of the three marks; a mark may take more than one.
  ASSERT_GE(view->LastFrame().records, empty + 3);
  ASSERT_TRUE(Session().New());
  view->grabFramebuffer();
  EXPECT_EQ(view->LastFrame().records, empty);
}

TEST_F(WindowTest, AFormatAModuleRegistersAppearsInTheOpenDialog) {
  TVQadFormat format;
  ASSERT_TRUE(vqad::RegisterFormat(&format, ".dgn", "Plik DGN"));
  std::string filter;
  // Replaces the fixture's answerer until TearDown clears it. Returning nullopt gives the dialog
  // no file, so the filter is read and nothing is opened.
  win::SetFileDialogAnswerer([&](const win::FileDialogCall& c) -> std::optional<std::string> {
    filter = c.filter;
    return std::nullopt;
  });
  window->findChild<QAction*>("actOpen")->trigger();
  EXPECT_NE(filter.find("Rysunek VQad (*.vqd)"), std::string::npos);
  EXPECT_NE(filter.find("Plik DGN (*.dgn)"), std::string::npos);
  // The registration was given the address of a local, so it is taken out before format goes out
  // of scope.
  vqad::UnregisterFormat(".dgn");
}

TEST_F(WindowTest, ZoomWindowTakesTwoCornersAndEscCancels) {
  // One world unit per pixel, so the view's width in pixels can be compared with its world width
  // below.
  view->SetRange(MBRange(0, 0, view->width(), view->height()));
  window->findChild<QAction*>("actZoomWindow")->trigger();
  ASSERT_TRUE(view->InZoomWindow());
  // The corners are converted before the clicks, because the zoom changes the mapping. Pixel y
  // grows downwards and world y upwards, so a is the lower left corner and b the upper right.
  const DPoint3d a = view->ToWorld(QPointF(100, 300)), b = view->ToWorld(QPointF(300, 100));
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 300));
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, 100));
  EXPECT_FALSE(view->InZoomWindow());
  const MBRange& r = view->Frame()->GetWidoczny();
  // The window's rectangle is shown whole, square pixels kept.
  EXPECT_LE(r.xlow, a.x + 1e-6);
  EXPECT_GE(r.xhigh, b.x - 1e-6);
  EXPECT_LE(r.ylow, a.y + 1e-6);
  EXPECT_GE(r.yhigh, b.y - 1e-6);
  // An unchanged view would also contain the rectangle; only a smaller width proves that it zoomed
  // in.
  EXPECT_LT(r.width(), view->width());
  // No tool saw those clicks.
  EXPECT_EQ(Drawing()->LiveCount(), 0u);
  window->findChild<QAction*>("actZoomWindow")->trigger();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(view->InZoomWindow());
}

TEST_F(WindowTest, ProgressDialogShowsTheProgressAndItsCancelReachesTheCaller) {
  TVQadInterface* vqi = NewTVQadInterface();
  vqi->StartProgress(0, 10, true, 0);
  vqi->SetProgressText("Liczenie");
  auto* dialog = window->findChild<QProgressDialog*>("progress");
  ASSERT_NE(dialog, nullptr);
  // The return value tells the caller whether to stop: false here, true after the cancel button is
  // clicked.
  EXPECT_FALSE(vqi->SetProgress(4));
  EXPECT_EQ(dialog->value(), 4);
  EXPECT_EQ(dialog->labelText(), "Liczenie");
  // QProgressDialog delays its own appearance, so it is shown at once to make its button
  // clickable.
  dialog->show();
  auto* cancel = dialog->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_TRUE(vqi->SetProgress(5));
  vqi->EndProgress("");
  EXPECT_FALSE(dialog->isVisible());
}

// Each box says in Polish what failed, names the file once and keeps the library's text below.
TEST_F(WindowTest, ErrorBoxesNameTheFileOnceAndKeepTheLibrarysText) {
  vqtest::TempDir dir;
  const auto write = [&](const char* name, const std::string& bytes) {
    const std::string path = (dir.path() / name).string();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is used.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  };
  // The wide type keeps 4 * kGiB = 4294967296 from overflowing a 32-bit int; the same number is
  // expected in the last case's text.
  constexpr std::uintmax_t kGiB = std::uintmax_t{1} << 30;
  const auto sparse = [&](const char* name, std::uintmax_t size) {
    const std::string path = (dir.path() / name).string();
    vqtest::WriteSparseFile(path, std::string(1536, 'x'), size);
    return path;
  };
  const struct {
    std::string path;
    const char* what;
    const char* detail;
  } cases[] = {
      {write("urwany.vqd", "VQD 1\nN 1"), "Nie można otworzyć pliku ", "urwany plik (niedokończony ostatni wiersz)"},
      {write("obcy.vqd", "XYZ\n"), "Nie można otworzyć pliku ", "to nie jest rysunek VQD 1"},
      // Read by the DGN module through GDAL, its text in our words.
      {write("zly.dgn", std::string(1024, 'x')), "Nie można otworzyć pliku ", "to nie jest plik DGN V7: nie ma nagłówka pliku DGN"},
      // 4 GiB (sparse), past what a design file can address: refused unread
      {sparse("duzy.dgn", 4 * kGiB), "Nie można otworzyć pliku ",
       "plik jest za duży (4294967296 bajtów; plik DGN V7 ma najwyżej 2 GB)"},
  };
  ASSERT_TRUE(LoadModuleWithMessage("vqdgn.dll")) << boxes.front();
  for (const auto& c : cases) {
    boxes.clear();
    fileAnswer = c.path;
    window->findChild<QAction*>("actOpen")->trigger();
    ASSERT_EQ(boxes.size(), 1u) << c.path;
    const std::string& box = boxes[0];
    // rfind from position 0 tests how the box starts. "VQad: " is the caption, which the fixture
    // joins to the text.
    EXPECT_EQ(box.rfind("VQad: " + std::string(c.what) + c.path + "\n", 0), 0u) << box;
    EXPECT_NE(box.find(c.detail), std::string::npos) << box;
    const std::string name = std::filesystem::path(c.path).filename().string();
    // First and last occurrence are the same, so the name stands there once. Two npos results
    // would also be equal, but the check of the beginning already requires the name.
    EXPECT_EQ(box.find(name), box.rfind(name)) << "the file named once: " << box;
  }
  vqad::intf::UnloadModules();
  // A module: its name once in the message, the loader's text below.
  boxes.clear();
  KeyIn("load module brakmodulu.dll");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("VQad: Nie można wczytać modułu brakmodulu.dll\n", 0), 0u) << boxes[0];
  // The loader's line has "libbrakmodulu.so", which does not contain "brakmodulu.dll" and so does
  // not count as a second naming.
  EXPECT_EQ(boxes[0].find("brakmodulu.dll"), boxes[0].rfind("brakmodulu.dll")) << boxes[0];
  EXPECT_NE(boxes[0].find("libbrakmodulu.so: nie ma go w folderach modułów"), std::string::npos) << boxes[0];
}

// A drawing read from a damaged DGN: Ctrl+S asks before it goes over the file, naming the file the
// person opened (not the temporary one the save writes first); "Nie" leaves the file as it was.
TEST_F(WindowTest, CtrlSOnADamagedDgnAsksBeforeItGoesOverTheFile) {
  vqtest::TempDir dir;
  const std::string geojson = (dir.path() / "plan.geojson").string(), dgn = (dir.path() / "plan.dgn").string();
  std::ofstream(geojson) << R"({"type": "FeatureCollection", "features": [)"
                            R"({"type": "Feature", "properties": {}, "geometry": {"type": "LineString", )"
                            R"("coordinates": [[7500100, 5800045], [7500160, 5800045]]}},)"
                            R"({"type": "Feature", "properties": {}, "geometry": {"type": "LineString", )"
                            R"("coordinates": [[7500105, 5800040], [7500105, 5800080]]}}]})";
  // 100 sub-units of one UOR each make a metre 100 units, so x = 7500160 is stored as 750016000,
  // within a signed 32-bit integer.
  const std::string cmd = "ogr2ogr -f DGN '" + dgn + "' '" + geojson +
                          "' -dsco SUB_UNITS_PER_MASTER_UNIT=100 -dsco UOR_PER_SUB_UNIT=1 -dsco MASTER_UNIT_NAME=m "
                          "-dsco SUB_UNIT_NAME=cm 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string whole;
  {
    std::ifstream in(dgn, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Keeps the 5000-byte case a real cut, shorter than the whole file.
  ASSERT_GT(whole.size(), 5000u);
  ASSERT_TRUE(LoadModuleWithMessage("vqdgn.dll")) << boxes.front();
  ASSERT_NE(vqad::FormatForFile(dgn), nullptr) << "the DGN module took \".dgn\"";
  // The first cut leaves one readable line, so saving asks about the damaged source. The second
  // leaves no element, so the box says there is nothing to save.
  const struct {
    const char* what;
    std::size_t keep;  // bytes kept of the file
    const char* read;  // the import box's count
    const char* saveBox;
  } cases[] = {
      {"cut inside the second line", whole.size() - 12, "Liczba elementów rysunku odczytanych z pliku: 1.",
       "Eksport DGN/RDL/CEL: Rysunek został odczytany z uszkodzonego pliku '"},
      {"cut inside the seed's elements", 5000, "Liczba elementów rysunku odczytanych z pliku: 0.",
       "Eksport DGN/RDL/CEL: Brak elementów do zapisania w pliku '"},
  };
  for (const auto& c : cases) {
    const std::string damaged = whole.substr(0, c.keep);
    // Each round writes its own cut of the intact bytes over the same path, so the cases do not
    // depend on each other.
    std::ofstream(dgn, std::ios::binary | std::ios::trunc) << damaged;
    boxes.clear();
    fileAnswer = dgn;
    window->findChild<QAction*>("actOpen")->trigger();
    ASSERT_EQ(Drawing()->name, dgn) << c.what << (boxes.empty() ? std::string() : ": " + boxes.front());
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_NE(boxes[0].find(c.read), std::string::npos) << boxes[0];
    // Drops the import box, so that boxes[0] below is the first one the save shows.
    boxes.clear();
    boxAnswer = win::IDNO;
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_FALSE(boxes.empty()) << c.what;
    EXPECT_EQ(boxes[0].rfind(c.saveBox + dgn + "'", 0), 0u) << boxes[0];
    for (const std::string& b : boxes) EXPECT_EQ(b.find(".zapis"), std::string::npos) << b;
    // Compared with the damaged bytes, not the whole file: a refused save must leave exactly what
    // was opened.
    std::ifstream in(dgn, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dgn + ".zapis.dgn")) << c.what;
  }
  vqad::intf::UnloadModules();
}

}  // namespace vqad::host::test
