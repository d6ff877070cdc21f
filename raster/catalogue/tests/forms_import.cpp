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
#include <cfloat>

#include "raster/forms/chgeoref_vqrast.h"
#include "raster/tests/forms_catalogue_support.h"
#include "raster/tests/forms_imgf_support.h"
#include "raster/tests/helper_fake_host.h"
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
        OnNextModal([button](QWidget* modal) {
            if (auto* b = modal->findChild<QPushButton*>(QString::fromLatin1(button))) b->click();
        });
    }
    T_msettingVQrast& Settings() { return *Tree().imgfVQrast->msettingVQrast; }
    std::string Report() { return Tree().transfVQrast->raportVQrast->memRap->toPlainText().toStdString(); }
};

TEST_F(CatalogueImport, SingleFileAsksForTheGeoreferenceSource) {
    const std::string path = MonoTiff("one.tif", 20, 10);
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
    EXPECT_EQ(Tree().imgfVQrast->chGeoRefVQrast->Choice, -1);
    EXPECT_EQ(column, QString::fromUtf8(GeorefColumnText(Raster(0)->GeorefKindChosen)));
}

TEST_F(CatalogueImport, RejectedFileShowsNoDialogAndReportsItsLines) {
    vqtest::WriteFile(dir_ / "bad.tif", "not a raster");
    ImportFromDisk({(dir_ / "bad.tif").string()});
    EXPECT_EQ(List().topLevelItemCount(), 0);
    // The report question was asked (answered OK) and the lines reached the report window.
    EXPECT_NE(Texts().find("importu rastrów"), std::string::npos);
    EXPECT_NE(Report().find("bad.tif"), std::string::npos);
}

TEST_F(CatalogueImport, DroppedFilesAreImportedAlsoAfterTheWindowClosed) {
    Drop({MonoTiff("a.tif"), MonoTiff("b.tif")});
    EXPECT_EQ(List().topLevelItemCount(), 2);
    Tree().show();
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
    Tree().imgfVQrast->chGeoRefVQrast->chbPropor->setChecked(false);
    AnswerSourceDialog("btnGeoInteractive");
    ImportFromDisk({MonoTiff("m.tif", 20, 10)});
    EXPECT_NE(std::find(host.Calls.begin(), host.Calls.end(), "RunRectangleTool 0.000"), host.Calls.end());
    const GEOREF_ before = Raster(0)->Georef;
    Raster(0)->VariantPresent[kGeorefModified] = 1;
    host.RectangleEnd();
    EXPECT_EQ(Raster(0)->VariantPresent[kGeorefModified], 0);
    EXPECT_EQ(Raster(0)->Georef, before);
}

class CatalogueWorkDir : public CatalogueImport {
protected:
    void SetUp() override {
        CatalogueImport::SetUp();
        fs::create_directory(dir_ / "work");
        Settings().deRoboczy->setText(QString::fromStdString((dir_ / "work").string()));
    }
    std::string Work(const std::string& name) { return (dir_ / "work" / name).string(); }
    void Pick(vqtest::RecordingHost& host, double x, double y) {
        Tree().p->click();
        ASSERT_TRUE(host.Picked);
        host.Picked(host.PickContext, x, y, 0.0);
    }
};

TEST_F(CatalogueWorkDir, RastersAtThePointAreImportedDespiteOtherFilesErrors) {
    vqtest::RecordingHost host;
    imgftest::WriteTiff(Work("Hit.TIF"), {16, 8, true, 0.0f});
    WriteGeo(Work("Hit.TIF"), 0, 0, 16, 8);
    imgftest::WriteTiff(Work("far.tif"), {16, 8, true, 0.0f});
    WriteGeo(Work("far.tif"), 1000, 1000, 1016, 1008);
    imgftest::WriteTiff(Work("broken.tif"), {16, 8, true, 0.0f});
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
    vqtest::WriteFile(Work("notes.txt"), "no raster");
    Pick(host, 5, 5);
    EXPECT_NE(Texts().find("W katalogu roboczym nie ma rastrów"), std::string::npos);
    imgftest::WriteTiff(Work("far.tif"), {16, 8, true, 0.0f});
    WriteGeo(Work("far.tif"), 1000, 1000, 1016, 1008);
    boxes_.clear();
    Settings().chbExclamIfNoRasterInKatal->setChecked(false);
    Pick(host, 5, 5);
    EXPECT_TRUE(boxes_.empty());
    Settings().chbExclamIfNoRasterInKatal->setChecked(true);
    Pick(host, 5, 5);
    EXPECT_NE(Texts().find("Nie znaleziono rastrów z katalogu roboczego po wskazanym zakresie"), std::string::npos);
    // A pick that gave no point does nothing.
    boxes_.clear();
    Tree().p->click();
    host.Picked(host.PickContext, DBL_MAX, DBL_MAX, DBL_MAX);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(List().topLevelItemCount(), 0);
}

TEST_F(CatalogueWorkDir, MissingWorkingDirectoryAsksAndPicksNothing) {
    vqtest::RecordingHost host;
    Settings().deRoboczy->setText(QString::fromStdString((dir_ / "nowhere").string()));
    answer_ = win::IDCANCEL;
    Tree().p->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text,
              "Katalog roboczy w ustawieniach ogólnych rastrów nie istnieje!\nUstaw poprawny katalog roboczy aby "
              "prawidłowo wczytywać rastry ze wskazania na mapie\nCzy chcesz ustawić poprawny katalog roboczy teraz?");
    EXPECT_EQ(host.Picked, nullptr);
}

}  // namespace
}  // namespace cattest
