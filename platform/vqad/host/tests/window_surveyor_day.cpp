// A surveyor's day through the host's windows, started as the start script starts it: a DGN made
// by GDAL opened through "Plik", a parcel picked in the digitising window and drawn with the
// polyline by clicks, its attributes, its area measured (against GEOS), a GeoTIFF made by GDAL
// imported into the raster catalogue and drawn under the vectors, sheet frames from the sheet
// search, then save, close and reopen. Every step leaves a screenshot in the test's output folder.
#include <geos_c.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "vqad/model/mb_file.h"
#include "vqad/model/mb_frame_field_tie.h"
#include "vqad/model/mb_line.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/vqatryb.h"
#include "vcl/modal.h"
#include "testing/test_support.h"
#include "window_start_fixture.h"
#include "testing/pointer_moves.h"

namespace vqad::host::test {

namespace {

namespace fs = std::filesystem;

class SurveyorDay : public StartTest {
 protected:
  void SetUp() override {
    fs::create_directories(shots);
    StartTest::SetUp();
  }

  // The main window as a person sees it, into the output folder.
  void Shot(const char* name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QString::fromStdString((shots / name).string()), "PNG")) << name;
  }

  // The next modal window is played by `script`.
  static void OnModal(std::function<void(QWidget&)> script) {
    PlayModals([script](QWidget& modal) {
      script(modal);
      return true;
    });
  }

  void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  // The tools' bars come and go above the view (the polyline's close buttons after its first
  // point): once they have settled, the view is 5 cm a pixel from a whole-metre top left corner
  // again, so a click lands on whole centimetres and a pixel keeps its world point. On a busy
  // machine the window is laid out anew later: the view's size is waited for until it holds.
  void Steady() {
    QSize size = view->size();
    for (int held = 0, i = 0; held < 3 && i < 200; ++i) {
      QTest::qWait(30);
      held = view->size() == size ? held + 1 : 0;
      size = view->size();
    }
    view->SetRange(MBRange(kLeft, kTop - view->height() * kPixel, kLeft + view->width() * kPixel, kTop));
    QTest::qWait(10);
  }
  static constexpr double kPixel = 0.05, kLeft = 7500090, kTop = 5800085;

  void Click(QPoint pixel, Qt::MouseButton button = Qt::LeftButton) {
    EXPECT_TRUE(vqtest::MovePointer(view, pixel));
    QTest::mouseClick(view, button, {}, pixel);
    QCoreApplication::processEvents();
  }

  // A check box clicked on its indicator, as a person clicks it.
  static void ClickBox(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
  }

  QAction* MenuAction(const char* name) {
    auto* a = window->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }

  std::vector<const TMBElement*> Live() const {
    std::vector<const TMBElement*> out;
    const TMBFile* f = VQadGlobal().GetF();
    for (filefposTYP p = 1; f && p < f->ElementCount(); ++p)
      if (const TMBElement* e = f->getElement(p); e && !e->IsDeleted()) out.push_back(e);
    return out;
  }

  vqtest::TempDir dir;
  const fs::path shots = fs::path(VQ_TEST_OUTPUT_DIR) / "surveyor_day";
};

// GEOS' area and perimeter of a closed ring.
std::pair<double, double> GeosAreaAndLength(const DPoint2dVector& ring) {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(ring.size()), 2);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    GEOSCoordSeq_setX_r(h, seq, static_cast<unsigned>(i), ring[i].x);
    GEOSCoordSeq_setY_r(h, seq, static_cast<unsigned>(i), ring[i].y);
  }
  GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
  double area = -1, length = -1;
  GEOSArea_r(h, polygon, &area);
  GEOSLength_r(h, polygon, &length);
  GEOSGeom_destroy_r(h, polygon);
  GEOS_finish_r(h);
  return {area, length};
}

}  // namespace

TEST_F(SurveyorDay, FromTheMenuToAReopenedDrawing) {
  // 1. The host as started: the menu window is there.
  QDockWidget* menuDock = Dock("menuFrm");
  ASSERT_NE(menuDock, nullptr);
  EXPECT_TRUE(menuDock->isVisible());
  Shot("01-start.png");

  // 2. A DGN written by GDAL, in national coordinates (centimetres), opened through "Plik".
  const std::string geojson = (dir / "plan.geojson").string(), dgn = (dir / "plan.dgn").string();
  {
    std::ofstream out(geojson);
    out << R"({"type": "FeatureCollection", "features": [)"
           R"({"type": "Feature", "properties": {}, "geometry": {"type": "LineString", "coordinates": )"
           R"([[7500100, 5800045], [7500160, 5800045]]}},)"
           R"({"type": "Feature", "properties": {}, "geometry": {"type": "LineString", "coordinates": )"
           R"([[7500105, 5800040], [7500105, 5800080]]}}]})";
  }
  Run("ogr2ogr -f DGN '" + dgn + "' '" + geojson +
      "' -dsco SUB_UNITS_PER_MASTER_UNIT=100 -dsco UOR_PER_SUB_UNIT=1 -dsco MASTER_UNIT_NAME=m "
      "-dsco SUB_UNIT_NAME=cm 2>/dev/null");
  QMenu* plik = nullptr;
  for (QAction* a : window->menuBar()->actions())
    if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Plik")) plik = a->menu();
  ASSERT_NE(plik, nullptr);
  ASSERT_TRUE(plik->actions().contains(MenuAction("actOpen")));
  fileAnswer = dgn;
  MenuAction("actOpen")->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(VQadGlobal().GetF()->name, dgn);
  ASSERT_EQ(Live().size(), 2u) << (boxes.empty() ? "" : boxes.front());
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const MBRange plan = VQadGlobal().GetF()->Lar();
  EXPECT_NEAR(plan.xlow, 7500100, 0.01);
  EXPECT_NEAR(plan.yhigh, 5800080, 0.01);
  Shot("02-dgn.png");

  // 3. "Działka" picked in the digitising window's tree starts the parcel's polyline.
  auto* tree = Find<QTreeWidget>(QStringLiteral("YQTV"));
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->isVisible());
  const auto found = tree->findItems(QStringLiteral("Działka"), Qt::MatchStartsWith | Qt::MatchRecursive);
  ASSERT_FALSE(found.isEmpty());
  QTreeWidgetItem* parcelNode = found.front();
  for (QTreeWidgetItem* up = parcelNode->parent(); up; up = up->parent()) up->setExpanded(true);
  tree->scrollToItem(parcelNode);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(parcelNode).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(VQadGlobal().GetF()->GetAktywnaWarstwa(), 1001);
  ASSERT_EQ(VQadGlobal().ActiveTool()->GetName(), "ccplace curve");
  Shot("03-parcel-type.png");

  // 4. The polyline's start button, then the parcel by clicks, closed on its first point.
  auto* polyline = Find<QToolButton>(QStringLiteral("curvN"));
  ASSERT_NE(polyline, nullptr);
  ASSERT_TRUE(polyline->isVisible());
  QTest::mouseClick(polyline, Qt::LeftButton);
  ASSERT_EQ(VQadGlobal().ActiveTool()->GetName(), "ccplace curve");
  Steady();
  // A parcel of 146.78 m2 (the corners fall on whole 5 cm).
  const std::vector<QPoint> corners = {{500, 150}, {807, 150}, {790, 353}, {500, 340}};
  const std::size_t before = Live().size();
  for (QPoint c : corners) {
    Click(c);
    Steady();
  }
  Click(corners.front());
  Shot("04-parcel.png");
  std::vector<const TMBElement*> sides = Live();
  ASSERT_EQ(sides.size(), before + corners.size()) << "one line a side";
  sides.erase(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(before));
  DPoint2dVector ring;
  for (const TMBElement* side : sides) {
    EXPECT_EQ(side->Getobiekt_typid(), 1001);
    ring.add(static_cast<const TMBLineElement*>(side)->Points().front());
  }
  ring.add(ring[0]);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const DPoint3d w = view->ToWorld(QPointF(corners[i]));
    EXPECT_NEAR(ring[i].x, w.x, 1e-6) << i;
    EXPECT_NEAR(ring[i].y, w.y, 1e-6) << i;
  }

  // 5. Its attributes in the attribute window, opened on a side by the digitising window's button.
  bool filled = false;
  OnModal([&filled](QWidget& form) {
    auto* dialog = qobject_cast<QDialog*>(&form);
    ASSERT_NE(dialog, nullptr);
    filled = vcl::FillEditor(form, QStringLiteral("_133"), QStringLiteral("0001"));
    vcl::ClickButton(form, QStringLiteral("OkBB"));
  });
  auto* attributes = Find<QToolButton>(QStringLiteral("ModAtrybTB"));
  ASSERT_NE(attributes, nullptr);
  ASSERT_TRUE(attributes->isVisible());
  QTest::mouseClick(attributes, Qt::LeftButton);
  ASSERT_EQ(VQadGlobal().ActiveTool()->GetName().rfind("atryb", 0), 0u) << VQadGlobal().ActiveTool()->GetName();
  Steady();
  Click((corners[0] + corners[1]) / 2);
  EXPECT_TRUE(filled);
  const TMBElement* described = VQadGlobal().GetF()->getElement(
      static_cast<filefposTYP>(VQadGlobal().GetF()->ElementCount() - corners.size()));
  ASSERT_TRUE(described && described->Getmzatryb() && described->Getmzatryb()->get(133));
  EXPECT_EQ(described->Getmzatryb()->get(133)->text, "0001");
  Shot("05-attributes.png");

  // 6. Its area by the measuring tool's button and clicks on the corners, against GEOS.
  QToolButton* measure = nullptr;
  for (QToolButton* b : window->findChildren<QToolButton*>(QStringLiteral("measure_areaTB")))
    if (b->isVisible()) measure = b;
  ASSERT_NE(measure, nullptr);
  QTest::mouseClick(measure, Qt::LeftButton);
  Steady();
  for (QPoint c : corners) {
    Click(c);
    Steady();
  }
  const auto shown = [](const char* name) {
    auto* field = Find<QToolButton>(QString::fromLatin1(name));
    EXPECT_NE(field, nullptr) << name;
    bool number = false;
    const QString text = field ? field->text() : QString();
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&number);
    EXPECT_TRUE(number) << name << ": " << text.toStdString();
    return value;
  };
  // The bar shows the area in whole square metres, rounded, and the perimeter to the centimetre.
  const auto [area, perimeter] = GeosAreaAndLength(ring);
  ASSERT_NEAR(area, 146.77625, 1e-6);
  EXPECT_EQ(shown("pomiarOdlTB"), std::round(area));
  EXPECT_NEAR(shown("pomiarOdlSumaTB"), perimeter, 0.01);
  Shot("06-area.png");
  QTest::mouseClick(Find<QToolButton>(QStringLiteral("pomiarStop")), Qt::LeftButton);

  // 7. Through the menu, the raster catalogue; a GeoTIFF in EPSG:2178 made by GDAL imported from
  // its header with "TIFF ZUD7" cleared is drawn under the vectors.
  const std::string plain = (dir / "plain.tif").string(), tif = (dir / "sheet2178.tif").string();
  Run("gdal_create -q -of GTiff -outsize 60 40 -bands 3 -burn 200 -burn 30 -burn 30 '" + plain + "'");
  Run("gdal_translate -q -a_srs EPSG:2178 -a_ullr 7500100 5800080 7500160 5800040 '" + plain + "' '" + tif + "'");
  const QPoint probe = view->ToPixel(7500150, 5800055).toPoint();
  const auto reddishNow = [this, probe] {
    view->update();
    const QColor c = view->grabFramebuffer().pixelColor(probe * view->devicePixelRatio());
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
  };
  // The raster engine reads the file in the background: a few paints may pass before it shows.
  const auto reddish = [&reddishNow] { return QTest::qWaitFor(reddishNow, 5000); };
  ASSERT_FALSE(reddishNow());
  auto* rasterItem = menuDock->widget()->findChild<QAction*>(QStringLiteral("Plikirastrowe1"));
  ASSERT_NE(rasterItem, nullptr);
  rasterItem->trigger();
  QCoreApplication::processEvents();
  auto* catalogue = Find<QWidget>(QStringLiteral("_treeVQrast"));
  ASSERT_TRUE(catalogue && catalogue->isVisible());
  // "TIFF ZUD7" cleared by a click in the raster properties window (its range group checked to
  // reach it, then left as it was).
  bool zud7Cleared = false;
  OnModal([&zud7Cleared](QWidget& form) {
    auto* range = form.findChild<QCheckBox*>(QStringLiteral("chbCzyZakresy"));
    auto* zud7 = form.findChild<QCheckBox*>(QStringLiteral("chbTIFFMSV7"));
    if (form.objectName() == QStringLiteral("_properVQrast") && range && zud7) {
      const bool rangeWasOn = range->isChecked();
      if (!rangeWasOn) ClickBox(range);
      EXPECT_TRUE(zud7->isEnabled() && zud7->isVisible());
      if (zud7->isChecked()) ClickBox(zud7);
      zud7Cleared = !zud7->isChecked();
      if (!rangeWasOn) ClickBox(range);
      vcl::ClickButton(form, QStringLiteral("btOk"));
    }
    // Never left open.
    if (auto* dialog = qobject_cast<QDialog*>(&form); dialog && dialog->isVisible()) dialog->reject();
  });
  auto* properties = catalogue->findChild<QAction*>(QStringLiteral("pmiWlasciwosciRastra"));
  ASSERT_NE(properties, nullptr);
  properties->trigger();
  ASSERT_TRUE(zud7Cleared);
  fileAnswer = tif;
  int played = 0;
  PlayModals([&](QWidget& modal) {
    if (auto* files = qobject_cast<QFileDialog*>(&modal)) {
      files->selectFile(QString::fromStdString(tif));
      QMetaObject::invokeMethod(files, "accept");
      return false;
    }
    if (auto* header = modal.findChild<QAbstractButton*>(QStringLiteral("btnGeoInside"))) {
      ++played;
      header->click();
      return true;
    }
    return false;
  });
  auto* import = catalogue->findChild<QToolButton*>(QStringLiteral("sbImportRastKatal"));
  ASSERT_NE(import, nullptr);
  import->click();
  QTest::qWait(100);
  EXPECT_EQ(played, 1);
  auto* rows = catalogue->findChild<QTreeWidget*>(QStringLiteral("tlvRast"));
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->topLevelItemCount(), 1);
  // Shown once its row is checked.
  if (rows->topLevelItem(0)->checkState(0) != Qt::Checked) rows->topLevelItem(0)->setCheckState(0, Qt::Checked);
  QTest::qWait(20);
  const auto row = [rows] {
    QString text;
    for (int i = 0; i < rows->columnCount(); ++i) text += rows->topLevelItem(0)->text(i) + QLatin1Char('|');
    auto* report = Find<QPlainTextEdit>(QStringLiteral("memRap"));
    return (text + QString::number(rows->topLevelItem(0)->checkState(0)) + QLatin1Char('\n') +
            (report ? report->toPlainText() : QString()))
        .toStdString();
  };
  EXPECT_TRUE(reddish()) << "the raster under the vectors at " << probe.x() << ", " << probe.y() << ": " << row();
  Shot("07-raster.png");

  // 8. The sheet search ("Ramka"): a sheet found by a picked point, then found by its name and its
  // frame inserted, and one more frame by a picked point.
  auto* ramka = menuDock->widget()->findChild<QAction*>(QStringLiteral("Ramka1"));
  ASSERT_NE(ramka, nullptr);
  ramka->trigger();
  QCoreApplication::processEvents();
  auto* search = Find<QWidget>(QStringLiteral("SekcjaSearchFrm"));
  ASSERT_TRUE(search && search->isVisible());
  const auto in = [search](const char* name) { return search->findChild<QWidget*>(QString::fromLatin1(name)); };
  auto* systems = qobject_cast<QComboBox*>(in("UkladCmB"));
  auto* scales = qobject_cast<QComboBox*>(in("WskSkalaCmB"));
  auto* numer = qobject_cast<QComboBox*>(in("Numer"));
  ASSERT_TRUE(systems && scales && numer);
  systems->setCurrentIndex(systems->findText(QStringLiteral("2000")));
  ASSERT_GE(systems->currentIndex(), 0);
  scales->setCurrentIndex(scales->findText(QStringLiteral("1:500 ")));
  ASSERT_GE(scales->currentIndex(), 0);
  auto* byPoint = qobject_cast<QToolButton*>(in("ToolbarButton971"));
  ASSERT_NE(byPoint, nullptr);
  if (!byPoint->isChecked()) QTest::mouseClick(byPoint, Qt::LeftButton);
  EXPECT_TRUE(byPoint->isChecked());
  Steady();
  const QPoint inParcel = (corners[0] + corners[2]) / 2;
  Click(inParcel);
  const QString sheet = numer->currentText();
  ASSERT_FALSE(sheet.isEmpty());
  EXPECT_TRUE(sheet.startsWith(QStringLiteral("7."))) << sheet.toStdString();
  const auto frames = [this] {
    std::vector<std::string> out;
    for (const TMBElement* e : Live())
      if (auto* r = dynamic_cast<const TMBRamkaElement*>(e)) out.push_back(r->sheet);
    return out;
  };
  EXPECT_TRUE(frames().empty());
  QTest::mouseClick(in("GoToSekcja"), Qt::LeftButton);
  numer->lineEdit()->clear();
  QTest::keyClicks(numer->lineEdit(), sheet);
  // The typed sheet is shown whole.
  QTest::qWait(20);
  const MBRange zoomed = view->Frame()->GetWidoczny();
  QTest::mouseClick(in("WstawRamkeBB"), Qt::LeftButton);
  ASSERT_EQ(frames().size(), 1u);
  for (const TMBElement* e : Live())
    if (auto* r = dynamic_cast<const TMBRamkaElement*>(e)) {
      EXPECT_LE(zoomed.xlow, r->lowerLeft.x);
      EXPECT_LE(zoomed.ylow, r->lowerLeft.y);
      EXPECT_GE(zoomed.xhigh, r->lowerLeft.x + r->width);
      EXPECT_GE(zoomed.yhigh, r->lowerLeft.y + r->height);
      EXPECT_LT(zoomed.width(), 4 * r->width) << "the sheet, not the country";
    }
  QTest::mouseClick(in("DodajRamkeTB"), Qt::LeftButton);
  Steady();
  view->SetRange(MBRange(7499000, 5799000, 7501000, 5801000));
  QTest::qWait(20);
  Click(view->ToPixel(7500800, 5800800).toPoint());
  ASSERT_EQ(frames().size(), 2u);
  EXPECT_EQ(frames()[0], sheet.toStdString());
  EXPECT_NE(frames()[1], frames()[0]);
  const std::vector<std::string> framed = frames();
  Shot("08-sheets.png");

  // 9. Saved, closed and opened again: the plan, the parcel with its attributes and the frames.
  const std::string saved = (dir / "dzien.vqd").string();
  fileAnswer = saved;
  MenuAction("actSaveAs")->trigger();
  QCoreApplication::processEvents();
  ASSERT_TRUE(fs::exists(saved));
  const std::size_t count = Live().size();
  MenuAction("actNew")->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Live().empty());
  MenuAction("actOpen")->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(VQadGlobal().GetF()->name, saved);
  EXPECT_EQ(Live().size(), count);
  EXPECT_EQ(frames(), framed);
  int parcelSides = 0, withPrecinct = 0;
  for (const TMBElement* e : Live()) {
    if (e->Getobiekt_typid() != 1001) continue;
    ++parcelSides;
    if (e->Getmzatryb() && e->Getmzatryb()->get(133) && e->Getmzatryb()->get(133)->text == "0001") ++withPrecinct;
  }
  EXPECT_EQ(parcelSides, 4);
  EXPECT_EQ(withPrecinct, 1);
  Steady();
  EXPECT_TRUE(reddish()) << "the raster catalogue stays";
  Shot("09-reopened.png");
}

}  // namespace vqad::host::test
