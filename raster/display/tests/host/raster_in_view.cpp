// The raster program's engine bound by name and drawn in the host's view before the vectors.
#include <QImage>
#include <tiffio.h>

#include <cstdint>
#include <fstream>
#include <vector>
#include "raster/core/background_free.h"
#include "raster/core/deferred_pixels.h"
#include "raster/forms/imgf_vqrast.h"

#include "raster/display/tests/display_support.h"
#include <QFile>
#include <QPrinter>

#include "raster/display/main_vqrast.h"
#include "win/module.h"
#include "vqad/host/printing.h"
#include "testing/test_support.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/model/mb_file.h"
#include "vqad/host/raster_binding.h"
#include "raster/forms/raster_rows.h"
#include "raster/catalogue/tree_vqrast.h"
#include "vqad/views/raster_engines.h"
#include "vqad/host/tests/window_fixture.h"

namespace vqad::host::test {

namespace {

// Pixels red enough to be the raster's ink (the monochrome raster is drawn in red).
int RedPixels(const QImage& img, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = img.pixelColor(x, y);
      n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
    }
  return n;
}

// The catalogue the engine reads through the toolbar form: one checked red checker raster of
// 128 x 128 units at the origin (squares of 16).
struct CheckedRaster {
  T_treeVQrast tree;
  T_mainVQrast toolbar;
  CheckedRaster() {
    toolbar.treeVQrast = &tree;
    _mainVQrast = &toolbar;
    auto* raster = new GFLIMG;
    MakeMonoRaster(*raster, 128, 128, 1, 16, 0, 0);
    RasterRow* row = AppendRasterRow(tree.tlvRast);
    AttachRaster(row, raster);
    row->setCheckState(0, Qt::Checked);
  }
  ~CheckedRaster() { _mainVQrast = nullptr; }
};

}  // namespace

TEST_F(WindowTest, RasterEngineBoundByNameDrawsCheckedRastersUnderTheVectors) {
  CheckedRaster catalogue;

  EXPECT_EQ(BindRasterEngines(), 1);
  EXPECT_EQ(BindRasterEngines(), 0);  // bound once
  ASSERT_EQ(BoundRasterEngine(), NewVADuravoLib());
  ASSERT_EQ(RasterEngines().size(), 1u);

  // The raster fills the left half of the view: 128 world units over half its pixels.
  const int w = view->width(), h = view->height();
  view->SetRange(MBRange(0, 128 - 256.0 * h / w, 256, 128));
  view->update();
  QImage img = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  const double scale = img.width() / double(w);
  const QRect left(0, 0, int(w / 2 * scale) - 2, int(w / 2 * scale) - 2);
  const QRect right(int(w / 2 * scale) + 2, 0, int(w / 2 * scale) - 4, int(w / 2 * scale) - 2);
  const int ink = RedPixels(img, left);
  EXPECT_NEAR(ink, left.width() * left.height() / 2, left.width() * left.height() / 10);
  EXPECT_EQ(RedPixels(img, right), 0);
  // The raster's top-left square (rows 112-127 from the bottom, columns 0-15) holds no ink; the
  // square right of it does.
  const int square = int(16 * w / 256.0 * scale);
  EXPECT_EQ(RedPixels(img, QRect(2, 2, square - 4, square - 4)), 0);
  EXPECT_EQ(RedPixels(img, QRect(square + 2, 2, square - 4, square - 4)), (square - 4) * (square - 4));

  // A vector drawn over it stays on top.
  PlaceLine(QPoint(10, 20), QPoint(200, 20));
  ASSERT_EQ(Drawing()->LiveCount(), 1u);

  UnbindRasterEngines();
  EXPECT_TRUE(RasterEngines().empty());
  view->SetRange(MBRange(0, 128 - 256.0 * h / w, 256, 128));
  view->update();
  img = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(RedPixels(img, left), 0);
}

// "Drukuj": the raster engine's print pass hands the raster to the plotting library, and the
// view lands on the printer's page (a PDF file here) with the raster's ink on it.
TEST_F(WindowTest, PrintHandsRastersToThePlotterAndWritesTheViewToThePage) {
  CheckedRaster catalogue;
  ASSERT_EQ(BindRasterEngines(), 1);
  setenv("VQ_MODULE_MAP", "vqplt.dll=libvqadtestplt.so", 1);
  win::HMODULE plotter = win::LoadLibrary("vqplt.dll");
  ASSERT_TRUE(plotter);
  const auto handed = reinterpret_cast<int (*)()>(win::GetProcAddress(plotter, "FakePltRasters"));
  view->SetRange(MBRange(0, 0, 256, 256.0 * view->height() / view->width()));

  vqtest::TempDir dir;
  const QString pdf = QString::fromStdString((dir.path() / "widok.pdf").string());
  int asked = 0;
  SetPrintDialogAnswerer([&](QPrinter& printer) {
    ++asked;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  NewTVQadInterface()->RunModuleAction("VQad", "DrukujTB");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(handed(), 1);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
  EXPECT_GT(file.size(), 1000);

  // Cancelled in the dialog: nothing printed, nothing handed over.
  SetPrintDialogAnswerer([](QPrinter&) { return false; });
  NewTVQadInterface()->RunModuleAction("vqadintfDM", "PrintA");
  EXPECT_EQ(handed(), 1);

  // A printer that cannot start: the box names it, nothing is written.
  QPrinter broken(QPrinter::ScreenResolution);
  broken.setOutputFormat(QPrinter::PdfFormat);
  broken.setOutputFileName(QString::fromStdString((dir.path() / "brak" / "drugi.pdf").string()));
  EXPECT_FALSE(PrintViewTo(*view, broken));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "VQad: Nie można drukować: drukarka niedostępna");

  SetPrintDialogAnswerer({});
  UnbindRasterEngines();
  win::FreeLibrary(plotter);
  unsetenv("VQ_MODULE_MAP");
}


// "Nowy" with a large colour raster in the catalogue whose full pixels are being read: the new
// drawing comes at once, the raster stays in the catalogue with its read going on and is drawn
// in the new drawing's view; emptying the catalogue then hands its tiles to the freeing worker.
TEST_F(WindowTest, NewDrawingKeepsTheCatalogueRasterAndItsRead) {
  vqtest::TempDir dir;
  const std::string path = (dir.path() / "orto.tif").string();
  {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    constexpr int kSide = 640;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    std::vector<uint8_t> row(kSide * 3);
    for (int y = 0; y < kSide; ++y) {
      for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 5 + static_cast<size_t>(y) * 3);
      ASSERT_GT(TIFFWriteEncodedStrip(tif, static_cast<uint32_t>(y), row.data(), static_cast<tmsize_t>(row.size())), 0);
    }
    TIFFClose(tif);
    // A metre a pixel, its top-left corner at (0, 640).
    std::ofstream((dir.path() / "orto.tfw").string()) << "1\n0\n0\n-1\n0.5\n639.5\n";
  }
  SetDeferredReadBytes(1);
  T_treeVQrast tree;
  T_mainVQrast toolbar;
  toolbar.treeVQrast = &tree;
  _mainVQrast = &toolbar;
  T_imgfVQrast form(nullptr);
  auto* raster = new GFLIMG;
  MessageList lines;
  ASSERT_EQ(form.LoadRasterRecord(path, &lines, *raster), 0) << (lines.empty() ? "" : lines[0]);
  ASSERT_TRUE(raster->Pending);
  ASSERT_EQ(raster->Georef.Width, 640);
  RasterRow* row = AppendRasterRow(tree.tlvRast);
  AttachRaster(row, raster);
  row->setCheckState(0, Qt::Checked);
  ASSERT_EQ(BindRasterEngines(), 1);
  const GEOREF_& g = raster->Georef;
  view->SetRange(MBRange(g.X, g.Y, g.X + g.Width, g.Y + g.Height));
  view->grabFramebuffer();

  const TMBFile* old = Drawing();
  NewTVQadInterface()->RunModuleAction("vqadintfDM", "NewFileA");
  EXPECT_NE(Drawing(), old);
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(tree.tlvRast->topLevelItemCount(), 1);
  view->SetRange(MBRange(g.X, g.Y, g.X + g.Width, g.Y + g.Height));
  view->grabFramebuffer();
  auto* engine = dynamic_cast<TVADuravo*>(BoundRasterEngine());
  ASSERT_TRUE(engine);
  EXPECT_GT(engine->LastStats.TilesDrawn, 0);
  // The read went on through the new drawing: its pixels come in whole.
  EXPECT_EQ(CompleteRasterPixels(*raster, &lines), 0);
  EXPECT_FALSE(raster->TextureTiles.empty());

  const unsigned long long freed = BackgroundFreesDone();
  tree.tlvRast->clear();
  WaitForBackgroundFrees();
  EXPECT_EQ(BackgroundFreesDone(), freed + 1);
  UnbindRasterEngines();
  _mainVQrast = nullptr;
  SetDeferredReadBytes(0);
}

}  // namespace vqad::host::test
