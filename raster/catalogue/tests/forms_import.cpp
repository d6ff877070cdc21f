// Import into the catalogue: from disk, dropped files, the working directory at a picked point,
// the georeference-source dialog and the interactive georeference.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>
#include <cfloat>
#include <cstdio>
#include <sstream>

#include "raster/core/georef_readers_util.h"
#include "raster/core/pixel_world.h"
#include "raster/forms/chgeoref_vqrast.h"
#include "raster/tests/forms_catalogue_support.h"
#include "raster/tests/forms_imgf_support.h"
#include "raster/tests/helper_fake_host.h"
#include "raster/tests/helper_gdal_rasters.h"
#include "win/module.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/forms/raster_rows.h"
#include "raster/forms/transf_vqrast.h"

namespace cattest {
namespace {

class CatalogueImport : public CatalogueTest {
protected:
    void Drop(const std::vector<std::string>& paths) {
        // The events carry a pointer to this data, so it must outlive both of them. sendEvent
        // returns after the tree has handled the event, which lets everything live on the stack.
        QMimeData mime;
        QList<QUrl> urls;
        for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
        mime.setUrls(urls);
        // As the shell does: the drag enters, then drops.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Tree(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Tree(), &drop);
    }
    // The single-file import shows the source dialog; this clicks one of its buttons.
    void AnswerSourceDialog(const char* button) {
        // The pointer is captured, not the text, so `button` has to stay valid until the dialog
        // opens; the tests pass literals. A name that is not found leaves the dialog unanswered.
        OnNextModal([button](QWidget* modal) {
            if (auto* b = modal->findChild<QPushButton*>(QString::fromLatin1(button))) b->click();
        });
    }
    T_msettingVQrast& Settings() { return *Tree().imgfVQrast->msettingVQrast; }
    // The text of the report window, which is separate from the message boxes gathered by Texts().
    std::string Report() { return Tree().transfVQrast->raportVQrast->memRap->toPlainText().toStdString(); }
};

TEST_F(CatalogueImport, SingleFileAsksForTheGeoreferenceSource) {
    const std::string path = MonoTiff("one.tif", 20, 10);
    // The corners 100, 200 and 120, 210 make the 20 x 10 pixel raster 20 units wide, as checked
    // below.
    WriteGeo(path, 100, 200, 120, 210);
    AnswerSourceDialog("btnGeoOutside");
    ImportFromDisk({path});
    ASSERT_EQ(List().topLevelItemCount(), 1);
    EXPECT_EQ(Tree().imgfVQrast->chGeoRefVQrast->Choice, kGeorefCompanion);
    EXPECT_EQ(List().topLevelItem(0)->text(4), QStringLiteral("Z GEO"));
    EXPECT_DOUBLE_EQ(Raster(0)->Georef.X, 100.0);
    EXPECT_DOUBLE_EQ(Raster(0)->Georef.Width, 20.0);
}

TEST_F(CatalogueImport, EscapeOrDefaultKeepsTheLoadedGeoreference) {
    const std::string path = MonoTiff("one.tif", 20, 10);
    WriteGeo(path, 100, 200, 120, 210);
    AnswerSourceDialog("btnGeoDefault");
    ImportFromDisk({path});
    ASSERT_EQ(List().topLevelItemCount(), 1);
    const QString column = List().topLevelItem(0)->text(4);
    // -1 means that no source was picked in the dialog. The column must then name the kind that
    // the loading itself settled on.
    EXPECT_EQ(Tree().imgfVQrast->chGeoRefVQrast->Choice, -1);
    EXPECT_EQ(column, QString::fromUtf8(GeorefColumnText(Raster(0)->GeorefKindChosen)));
}

TEST_F(CatalogueImport, RejectedFileShowsNoDialogAndReportsItsLines) {
    // The extension is a raster's but the content is not, so the file is turned down when it is
    // read. No answer is arranged for a source dialog, since none may open.
    vqtest::WriteFile(dir_ / "bad.tif", "not a raster");
    ImportFromDisk({(dir_ / "bad.tif").string()});
    EXPECT_EQ(List().topLevelItemCount(), 0);
    // The report question was asked (answered OK) and the lines reached the report window.
    EXPECT_NE(Texts().find("importu rastrów"), std::string::npos);
    EXPECT_NE(Report().find("bad.tif"), std::string::npos);
}

// 1-bit scans placed by a GEO of a turned rectangle's corners and by a turned world file: neither is
// read as its bounding box; one box of the import names both files, and an upright four-corner GEO
// of a third places it without a word.
TEST_F(CatalogueImport, TurnedCompanionsOfMonochromeRastersAreToldInOneBox) {
    const std::string geo = MonoTiff("geo.tif", 20, 10), tfw = MonoTiff("tfw.tif", 20, 10);
    const std::string upright = MonoTiff("prosty.tif", 20, 10);
    const double c = std::cos(30 * kPi / 180), s = std::sin(30 * kPi / 180);
    char corners[300];
    // A 200 x 100 rectangle turned by 30 degrees about 1000, 2000. The corners go lower left,
    // upper left, upper right, lower right: the second is 950, 2086.6, the third 1123.2, 2186.6
    // and the fourth 1173.2, 2100.
    std::snprintf(corners, sizeof corners, "%.6f %.6f\n%.6f %.6f\n%.6f %.6f\n%.6f %.6f\n", 1000.0, 2000.0,
                  1000 - 100 * s, 2000 + 100 * c, 1000 + 200 * c - 100 * s, 2000 + 200 * s + 100 * c, 1000 + 200 * c,
                  2000 + 200 * s);
    vqtest::WriteFile(dir_ / "geo.geo", corners);
    // Pixels of 10 units turned by 30 degrees: 8.66 is 10 cos 30 and 5 is 10 sin 30. The second
    // and third lines of a world file are the rotation terms, zero in an upright one.
    vqtest::WriteFile(dir_ / "tfw.tfw", "8.66\n5\n5\n-8.66\n1000\n2000\n");
    // Four corners as well, but with sides parallel to the axes: x takes the values 100 and 120, y
    // the values 200 and 210. Four lines alone must therefore not count as a turn.
    vqtest::WriteFile(dir_ / "prosty.geo", "100 210\n120 210\n120 200\n100 200\n");
    ImportFromDisk({geo, tfw, upright});
    ASSERT_EQ(List().topLevelItemCount(), 3);
    const auto told = std::count_if(boxes_.begin(), boxes_.end(), [](const win::MessageBoxCall& b) {
        return b.text.find("leży zawsze prosto") != std::string::npos;
    });
    ASSERT_EQ(told, 1) << Texts();
    // Taking the text straight from the search is possible because the assertion before it has
    // found exactly one such box.
    const std::string box = std::find_if(boxes_.begin(), boxes_.end(), [](const win::MessageBoxCall& b) {
                                return b.text.find("leży zawsze prosto") != std::string::npos;
                            })->text;
    EXPECT_NE(box.find("Plik " + (dir_ / "geo.geo").string() +
                       " obraca raster monochromatyczny (narożniki obróconego prostokąta)"),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("Plik " + (dir_ / "tfw.tfw").string() +
                       " obraca raster monochromatyczny (niezerowe wyrazy skręcenia)"),
              std::string::npos)
        << box;
    EXPECT_EQ(box.find("prosty"), std::string::npos) << box;
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_NE(Raster(row)->GeorefKindChosen, kGeorefCompanion);
        // not the turned rectangle's bounding box
        EXPECT_GT(std::fabs(Raster(row)->Georef.Width - (200 * c + 100 * s)), 1.0);
    }
    // The upright file is taken as the companion: the smallest x and y give the corner 100, 200,
    // and the ranges give 20 x 10.
    EXPECT_EQ(Raster(2)->GeorefKindChosen, kGeorefCompanion);
    const GEOREF_& g = Raster(2)->Georef;
    EXPECT_DOUBLE_EQ(g.X, 100.0);
    EXPECT_DOUBLE_EQ(g.Y, 200.0);
    EXPECT_DOUBLE_EQ(g.Width, 20.0);
    EXPECT_DOUBLE_EQ(g.Height, 10.0);
}

TEST_F(CatalogueImport, DroppedFilesAreImportedAlsoAfterTheWindowClosed) {
    // Two files at once are imported without the source dialog, so no answer is arranged for it
    // here.
    Drop({MonoTiff("a.tif"), MonoTiff("b.tif")});
    EXPECT_EQ(List().topLevelItemCount(), 2);
    Tree().show();
    // Closing hides the tree but must not stop it from taking drops; the third raster has to join
    // the two already listed.
    Tree().close();
    // A name in mixed case is kept as given.
    AnswerSourceDialog("btnGeoDefault");
    Drop({MonoTiff("MiXed.Tif")});
    ASSERT_EQ(List().topLevelItemCount(), 3);
    EXPECT_EQ(Raster(2)->Path, (dir_ / "MiXed.Tif").string());
}

TEST_F(CatalogueImport, InteractiveGeoreferenceTakesTheDrawnRectangle) {
    vqtest::RecordingHost host;
    // A colour raster: its pixels move into texture tiles; the size comes from the record.
    const std::string path = ColourTiff("c.tif", 200, 100);
    // Keeping proportions makes the tool receive height over width, 100/200, which is the 0.500
    // looked for below.
    Tree().imgfVQrast->chGeoRefVQrast->chbPropor->setChecked(true);
    AnswerSourceDialog("btnGeoInteractive");
    ImportFromDisk({path});
    ASSERT_EQ(List().topLevelItemCount(), 1);
    EXPECT_NE(std::find(host.Calls.begin(), host.Calls.end(), "RunRectangleTool 0.500"), host.Calls.end());
    ASSERT_TRUE(host.RectangleDone);
    // Drawn from upper-right to lower-left.
    EXPECT_TRUE(host.RectangleDone({{40, 30, 0}, {40, 10, 0}, {0, 10, 0}, {0, 30, 0}}));
    const GEOREF_& g = Raster(0)->Georef;
    EXPECT_DOUBLE_EQ(g.X, 0.0);
    EXPECT_DOUBLE_EQ(g.Y, 10.0);
    EXPECT_DOUBLE_EQ(g.Width, 40.0);
    EXPECT_DOUBLE_EQ(g.Height, 20.0);
    EXPECT_EQ(Raster(0)->GeorefKindChosen, kGeorefModified);
    EXPECT_EQ(List().topLevelItem(0)->text(4), QStringLiteral("MODYF."));
    // The tool's end after a result keeps the new variant.
    host.RectangleEnd();
    EXPECT_EQ(Raster(0)->VariantPresent[kGeorefModified], 1);
}

TEST_F(CatalogueImport, LeavingTheRectangleToolForgetsTheVariant) {
    vqtest::RecordingHost host;
    // Without kept proportions the ratio passed is 0, which leaves the shape of the rectangle to
    // the user.
    Tree().imgfVQrast->chGeoRefVQrast->chbPropor->setChecked(false);
    AnswerSourceDialog("btnGeoInteractive");
    ImportFromDisk({MonoTiff("m.tif", 20, 10)});
    EXPECT_NE(std::find(host.Calls.begin(), host.Calls.end(), "RunRectangleTool 0.000"), host.Calls.end());
    const GEOREF_ before = Raster(0)->Georef;
    // Marked by hand, so that clearing it can be seen. RectangleEnd then comes without a
    // RectangleDone, as when the user leaves the tool, and the georeference in use must stay as it
    // was.
    Raster(0)->VariantPresent[kGeorefModified] = 1;
    host.RectangleEnd();
    EXPECT_EQ(Raster(0)->VariantPresent[kGeorefModified], 0);
    EXPECT_EQ(Raster(0)->Georef, before);
}

// Where gdaltransform puts a point of one system in another.
std::array<double, 2> GdalTransformed(int from, int to, double x, double y) {
    std::ostringstream command;
    // The default six significant digits would write 5500030 as 5.50003e+06; twelve keep such
    // coordinates in plain notation with room for decimals.
    command.precision(12);
    command << "echo '" << x << " " << y << "' | gdaltransform -s_srs EPSG:" << from << " -t_srs EPSG:" << to
            << " -output_xy 2>/dev/null";
    std::array<double, 2> out{0, 0};
    if (FILE* pipe = popen(command.str().c_str(), "r")) {
        // Two numbers must be read, or the result goes back to 0, 0. A missing or failing
        // gdaltransform therefore makes the comparison fail by a great distance instead of passing
        // on half a result.
        if (std::fscanf(pipe, "%lf %lf", &out[0], &out[1]) != 2) out = {0, 0};
        pclose(pipe);
    }
    return out;
}

// GeoTIFFs in the 2000 system's zone 5 and in the 1992 system, added over a drawing in zone 7 with
// one of zone 7: placed by their keys far from the drawing, said at once on the status line and in
// one box naming them and their systems, and moved into the drawing's system on yes.
class CatalogueImportOtherGrids : public CatalogueImport {
protected:
    void TearDown() override {
        CatalogueImport::TearDown();  // the catalogue's coordinate object lives in the library
        // Null when the library could not be loaded, and then there is nothing to release.
        if (meridian_) win::FreeLibrary(meridian_);
    }
    void ImportOverZone7(int answer) {
        meridian_ = win::LoadLibrary("meridian.dll");
        if (!meridian_) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
        std::vector<std::string> files;
        for (const auto& s : kSheets) {
            files.push_back((dir_ / ("ark" + std::to_string(s.epsg) + ".tif")).string());
            // Each sheet is 60 units wide and 40 high, measured from its upper left corner, so its
            // middle lies at ulx + 30, uly - 20.
            ASSERT_TRUE(gdal_test::WriteSystemGeoTiff(files.back(), s.epsg, s.ulx, s.uly, s.ulx + 60, s.uly - 40));
        }
        // Set before the import, because the question about moving the rasters is asked during it.
        answer_ = answer;
        vqtest::RecordingHost host;
        host.HasView = true;
        // The view is what places the drawing in zone 7, whose eastings begin with 7. The third
        // sheet lies within it, while the first two are far outside.
        host.View = {7499000, 5799000, 7501000, 5801000};
        ImportFromDisk(files);
        ASSERT_EQ(List().topLevelItemCount(), 3);
        const auto status = std::find_if(host.Calls.begin(), host.Calls.end(), [](const std::string& c) {
            return c.rfind("SetStatusText Rastry w innym układzie współrzędnych niż rysunek (EPSG:2178", 0) == 0;
        });
        EXPECT_NE(status, host.Calls.end());
        // the count said anew once the rasters were moved; left as it was on no
        const auto last = std::find_if(host.Calls.rbegin(), host.Calls.rend(), [](const std::string& c) {
            return c.rfind("SetStatusText ", 0) == 0;
        });
        ASSERT_NE(last, host.Calls.rend());
        // On no, the first message is still the last one. On yes it is replaced by the count of
        // moved rasters, 2, as the third was in the drawing's system from the start.
        EXPECT_EQ(*last, answer == win::IDNO ? *status
                                             : "SetStatusText Rastry przeniesiono do układu rysunku (" +
                                                   georef_io::PolishGridName(2178) + "): 2");
        ASSERT_GE(boxes_.size(), 1u);
        const std::string& box = boxes_[0].text;
        EXPECT_NE(box.find(files[0] + " - EPSG:2176 (układ 2000, strefa 5)\n"), std::string::npos) << box;
        EXPECT_NE(box.find(files[1] + " - EPSG:2180 (układ 1992)\n"), std::string::npos) << box;
        // The raster already in the drawing's system must not be named among those to be moved.
        EXPECT_EQ(box.find(files[2]), std::string::npos) << box;
        EXPECT_NE(box.find("\"Transformacja rastrów do innego układu współrzędnych\""), std::string::npos) << box;
        for (int i = 0; i < 2; ++i) {
            const GFLIMG& r = *Raster(i);
            double X[4], Y[4];
            GeorefToCornersXY(r.Georef, X, Y, nullptr);
            // The mean of the four corners is the raster's middle, and it does not depend on the
            // corner they start from.
            const double cx = (X[0] + X[1] + X[2] + X[3]) / 4, cy = (Y[0] + Y[1] + Y[2] + Y[3]) / 4;
            if (answer == win::IDNO) {
                EXPECT_EQ(r.MovedToSystem, 0) << files[i];
                // Left on no, the raster keeps the place from its own keys: for the first sheet
                // the middle is at x = 5500030.
                EXPECT_NEAR(cx, kSheets[i].ulx + 30, 1e-6) << files[i];
            } else {
                EXPECT_EQ(r.MovedToSystem, 2178) << files[i];
                // the middle where gdaltransform takes it, within the pixel the range grows by
                const auto want = GdalTransformed(kSheets[i].epsg, 2178, kSheets[i].ulx + 30, kSheets[i].uly - 20);
                EXPECT_NEAR(cx, want[0], 1.5) << files[i];
                EXPECT_NEAR(cy, want[1], 1.5) << files[i];
            }
        }
        // Holds for both answers, since this raster needed no move.
        EXPECT_EQ(Raster(2)->MovedToSystem, 0);
    }

    struct Sheet {
        int epsg;
        double ulx, uly;
    };
    // The order matters: the checks take the first two as foreign and the last as the drawing's
    // own. files and the catalogue's rows follow the same order.
    static constexpr Sheet kSheets[] = {{2176, 5500000, 5800060}, {2180, 500000, 500040}, {2178, 7500000, 5800040}};
    win::HMODULE meridian_ = nullptr;
};

TEST_F(CatalogueImportOtherGrids, ToldAtOnceAndLeftOnNo) { ImportOverZone7(win::IDNO); }

TEST_F(CatalogueImportOtherGrids, MovedIntoTheDrawingsGridOnYes) {
    ImportOverZone7(win::IDYES);
    // Besides the box and the status line, the report must keep a line about the move, with both
    // systems named.
    EXPECT_NE(Report().find("I Raster przeniesiono z układu EPSG:2180 (układ 1992) do układu rysunku EPSG:2178"),
              std::string::npos)
        << Report();
}

class CatalogueWorkDir : public CatalogueImport {
protected:
    void SetUp() override {
        CatalogueImport::SetUp();
        // A folder of its own, so that the search from the settings sees just the files a test
        // puts there through Work().
        fs::create_directory(dir_ / "work");
        Settings().deRoboczy->setText(QString::fromStdString((dir_ / "work").string()));
    }
    std::string Work(const std::string& name) { return (dir_ / "work" / name).string(); }
    // Plays both sides of a pick: the click makes the host store a callback with its context, and
    // the point is then given through them as if the user had pointed at the map.
    void Pick(vqtest::RecordingHost& host, double x, double y) {
        Tree().p->click();
        ASSERT_TRUE(host.Picked);
        host.Picked(host.PickContext, x, y, 0.0);
    }
};

TEST_F(CatalogueWorkDir, RastersAtThePointAreImportedDespiteOtherFilesErrors) {
    vqtest::RecordingHost host;
    // The raster covers 0..16 by 0..8, so the pick at 5, 5 falls in it. The upper-case extension
    // must be recognised as well.
    imgftest::WriteTiff(Work("Hit.TIF"), {16, 8, true, 0.0f});
    WriteGeo(Work("Hit.TIF"), 0, 0, 16, 8);
    imgftest::WriteTiff(Work("far.tif"), {16, 8, true, 0.0f});
    WriteGeo(Work("far.tif"), 1000, 1000, 1016, 1008);
    imgftest::WriteTiff(Work("broken.tif"), {16, 8, true, 0.0f});
    // The second line holds no corner, so this raster's place cannot be read. The error has to
    // reach the report without stopping the import of the raster that was hit.
    vqtest::WriteFile(Work("broken.GEO"), "1 2\nthis is no corner\n");
    // One raster found: its import asks for the georeference source as every single import.
    AnswerSourceDialog("btnGeoDefault");
    Pick(host, 5, 5);
    ASSERT_EQ(List().topLevelItemCount(), 1);
    EXPECT_EQ(Raster(0)->Path, Work("Hit.TIF"));
    EXPECT_NE(Report().find("broken"), std::string::npos);
}

TEST_F(CatalogueWorkDir, WhatThePickFindsIsTold) {
    vqtest::RecordingHost host;
    // The folder is not empty, but it holds no raster, and that has its own message, different
    // from finding rasters elsewhere.
    vqtest::WriteFile(Work("notes.txt"), "no raster");
    Pick(host, 5, 5);
    EXPECT_NE(Texts().find("W katalogu roboczym nie ma rastrów"), std::string::npos);
    imgftest::WriteTiff(Work("far.tif"), {16, 8, true, 0.0f});
    WriteGeo(Work("far.tif"), 1000, 1000, 1016, 1008);
    // Emptied so that a box found from here on comes from the later picks and not from the first.
    boxes_.clear();
    // With the setting off, a pick that hits nothing stays silent; the same pick with it on again
    // must tell the user.
    Settings().chbExclamIfNoRasterInKatal->setChecked(false);
    Pick(host, 5, 5);
    EXPECT_TRUE(boxes_.empty());
    Settings().chbExclamIfNoRasterInKatal->setChecked(true);
    Pick(host, 5, 5);
    EXPECT_NE(Texts().find("Nie znaleziono rastrów z katalogu roboczego po wskazanym zakresie"), std::string::npos);
    // A pick that gave no point does nothing.
    boxes_.clear();
    Tree().p->click();
    // DBL_MAX in the coordinates marks a pick that ended without a point. It must not be searched
    // as a place, and so it gives no message even with the setting on.
    host.Picked(host.PickContext, DBL_MAX, DBL_MAX, DBL_MAX);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(List().topLevelItemCount(), 0);
}

TEST_F(CatalogueWorkDir, MissingWorkingDirectoryAsksAndPicksNothing) {
    vqtest::RecordingHost host;
    Settings().deRoboczy->setText(QString::fromStdString((dir_ / "nowhere").string()));
    // Declines the offer to set another folder, which ends the command.
    answer_ = win::IDCANCEL;
    Tree().p->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text,
              "Katalog roboczy w ustawieniach ogólnych rastrów nie istnieje!\nUstaw poprawny katalog roboczy aby "
              "prawidłowo wczytywać rastry ze wskazania na mapie\nCzy chcesz ustawić poprawny katalog roboczy teraz?");
    // The folder is checked before the host is asked for a point, so the new host has received no
    // callback.
    EXPECT_EQ(host.Picked, nullptr);
}

}  // namespace
}  // namespace cattest
