// "Zapisz raster" for one calibrated raster with the session's own windows: no answerer stands in
// for a box or a file dialog, every modal window that comes up is counted and answered as a
// clerk would, and the written files carry the calibration.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "raster/catalogue/calibration_commands.h"
#include "raster/tests/core_georef_support.h"
#include "raster/converter/corner_affine.h"
#include "forms_catcmd_support.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/core/georef_readers.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/core/pixel_world.h"
#include "raster/catalogue/save_commands.h"

namespace {

using namespace catcmdtest;
using georef_test::Georef;

// Every modal window that comes up, in order, with what the clerk did in it: the format window
// gets TIFF, the GEO window its format, a file dialog keeps the proposed name, a box is answered
// with its first button (OK or Yes) unless it asks whether to show the report.
class ModalWindows {
public:
    explicit ModalWindows(int geoFormat) : geoFormat_(geoFormat) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    std::vector<std::string> Seen;

private:
    void Poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        // A window is answered once each time it comes up.
        answered_.erase(std::remove_if(answered_.begin(), answered_.end(),
                                       [](const QPointer<QWidget>& seen) { return !seen || !seen->isVisible(); }),
                        answered_.end());
        for (const QPointer<QWidget>& seen : answered_)
            if (seen == w) return;
        answered_.emplace_back(w);
        // Answered outside the timer's own call: a window the answer opens (a box asked inside a
        // dialog's accept) is then seen by the next tick.
        QTimer::singleShot(0, w, [this, w] { Answer(w); });
    }
    void Answer(QWidget* w) {
        if (Seen.size() > 20) {  // a loop of windows: leave it
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            return;
        }
        if (auto* imgf = qobject_cast<T_imgfVQrast*>(w)) {
            Seen.push_back("format");
            for (int i = 0; i < imgf->LsbFormaty->count(); ++i)
                imgf->LsbFormaty->item(i)->setSelected(imgf->LsbFormaty->item(i)->text() == QStringLiteral("tiff"));
            imgf->accept();
        } else if (auto* geo = qobject_cast<T_geoVQrast*>(w)) {
            Seen.push_back("GEO window");
            geo->cmbFormatGeo->setCurrentIndex(geoFormat_);
            geo->accept();
        } else if (auto* files = qobject_cast<QFileDialog*>(w)) {
            Seen.push_back("file: " + QFileInfo(files->selectedFiles().value(0)).fileName().toStdString());
            static_cast<QDialog*>(files)->accept();  // QFileDialog's own accept, as its button does
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            const std::string text = box->text().toStdString();
            Seen.push_back("box: " + text);
            const bool report = text.find("czy chcesz je zobaczyć?") != std::string::npos;
            const QMessageBox::StandardButton pick =
                report ? QMessageBox::Cancel
                       : (box->button(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes);
            if (QAbstractButton* b = box->button(pick)) b->click();
            else box->reject();
        } else {
            Seen.push_back("other: " + w->windowTitle().toStdString());
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        }
    }

    int geoFormat_;
    QTimer timer_;
    std::vector<QPointer<QWidget>> answered_;
};

class SaveCalibrated : public CatalogueCommandTest {
protected:
    // scan.tif on disk, selected, calibrated by a shift of (10, 5) through the catalogue's command.
    GFLIMG& CalibratedScan() {
        GFLIMG& scan = AddRaster("scan.tif", true, Georef(1000, 2000, 60, 40), true);
        double X[4], Y[4], nX[4], nY[4];
        GeorefToCornersXY(scan.Georef, X, Y, nullptr);
        for (int i = 0; i < 4; ++i) {
            nX[i] = X[i] + 10;
            nY[i] = Y[i] + 5;
        }
        auto trf = std::make_shared<TRF_>();
        MessageList lines;
        EXPECT_EQ(FitCornerAffine(X, Y, nX, nY, lines, *trf), 0);
        scan.Calibration = trf;
        Cat().Settings()->cmbKindPuttingRastKalibr->setCurrentIndex(1);
        pmi_KalibrujRastryClick(Cat());
        EXPECT_EQ(scan.Modified, 1);
        georef_test::ExpectGeoref(Georef(1010, 2005, 60, 40), scan.Georef, 1e-6);
        // From here on the real boxes and file dialogs.
        win::SetMessageBoxAnswerer({});
        win::SetFileDialogAnswerer({});
        return scan;
    }
};

// Saved over its own file with its world file beside it: the format, the name, one question
// whether to replace the file, the georeference question, the GEO window and its file name, one
// question whether to replace the old world file. No window asks twice for the same thing.
TEST_F(SaveCalibrated, OverItsOwnFileEveryChoiceIsAskedOnce) {
    GFLIMG& scan = CalibratedScan();
    const fs::path tfw = dir_ / "scan.TFW";
    vqtest::WriteFile(tfw, "1\n0\n0\n-1\n1000.5\n2039.5\n");
    const gfl::BitmapPtr calibrated(gfl::CloneBitmap(scan.Bitmaps[0].get()));

    ModalWindows windows(1);  // TFW-TIFF
    pmiZapiszRasterClick(Cat());

    const std::string replaceRaster = "box: Raster o nazwie: " + (dir_ / "scan.tif").string() + " istnieje, czy nadpisać?";
    EXPECT_EQ(windows.Seen, (std::vector<std::string>{
                                "format",
                                "file: scan.tif",
                                replaceRaster,
                                "box: Czy chcesz zapisać także georeferencję dla zapisywanych rastrów?",
                                "GEO window",
                                "file: scan.TFW",
                                "box: Plik TFW o nazwie: " + tfw.string() + " istnieje, czy nadpisać?",
                            }));
    EXPECT_EQ(scan.Modified, 0);
    auto written = Load(dir_ / "scan.tif");
    ASSERT_TRUE(written);
    EXPECT_TRUE(SameImage(*written, *calibrated));
    GEOREF_ back{};
    gfl::GflFileInfo info;
    info.Width = 60;
    info.Height = 40;
    ASSERT_EQ(ReadWorldFile(tfw.string(), nullptr, back, false, info, {}), 0);
    georef_test::ExpectGeoref(Georef(1010, 2005, 60, 40), back, 1e-6);
}

}  // namespace
