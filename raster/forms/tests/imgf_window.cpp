// The raster-format window as the user and the export see it: format list, option panels, INI
// settings, dependent windows.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>

#include "raster/core/calib_points.h"
#include "raster/forms/chfiletype_vqrast.h"
#include "raster/forms/chgeoref_vqrast.h"
#include "raster/tests/forms_imgf_support.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/forms/proper_vqrast.h"
#include "raster/forms/selbaza_vqrast.h"
#include "raster/forms/setmmlevel_vqrast.h"
#include "raster/forms/baza_vqrast.h"

namespace imgftest {
namespace {

// Compares the whole text, including case, and gives a null pointer when the format isn't listed.
// Which formats are listed depends on the image library, so callers have to check the result
// before using it.
QListWidgetItem* ItemNamed(QListWidget* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name) return list->item(i);
    return nullptr;
}

// Asks isHidden rather than isVisible, because Qt reports a child as not visible while its window
// isn't shown, whereas isHidden follows the panel's own show and hide calls. The panels come back
// in the fixed order of this list, so the result can be compared directly with an expected vector.
std::vector<QWidget*> VisiblePanels(T_imgfVQrast& f) {
    std::vector<QWidget*> shown;
    for (QWidget* p : {f.pnTIFF, f.pnJPEG, f.pnPNG, f.pnRAW, f.pnGIF, f.pnPNM})
        if (!p->isHidden()) shown.push_back(p);
    return shown;
}

using ImgfWindowTest = ImgfTest;

// The list must have as many rows as the library has writable formats, and each row must carry a
// writable one. The record's Index is the library's format number and not the row, since formats
// that can't be written are skipped in the list.
TEST_F(ImgfWindowTest, ListsWritableFormatsWithTheirRecords) {
    T_imgfVQrast& f = Form();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Formaty rastrów"));
    int writable = 0;
    for (int i = 0; i < gfl::GetNumberOfFormat(); ++i) writable += gfl::FormatIsWritable(i) ? 1 : 0;
    ASSERT_EQ(f.LsbFormaty->count(), writable);
    ASSERT_GT(writable, 0);
    for (int i = 0; i < f.LsbFormaty->count(); ++i) {
        const FORMAT_ format = T_imgfVQrast::FormatOf(f.LsbFormaty->item(i));
        EXPECT_TRUE(gfl::FormatIsWritable(format.Index));
        EXPECT_EQ(format.Name, gfl::GetFormatNameByIndex(format.Index));
        EXPECT_EQ(f.LsbFormaty->item(i)->text().toStdString(), format.Name);
        EXPECT_EQ(format.DefaultExtension, gfl::GetFormatDefaultExtensionByIndex(format.Index));
    }
}

// With nothing saved yet, the window falls back to its own defaults. The compression is checked by
// its text, so reordering the combo box doesn't matter as long as the default still names the same
// method.
TEST_F(ImgfWindowTest, FirstRunSelectsTiffWithFaxGroup4) {
    T_imgfVQrast& f = Form();
    QListWidgetItem* tiff = ItemNamed(f.LsbFormaty, QStringLiteral("tiff"));
    ASSERT_NE(tiff, nullptr);
    EXPECT_TRUE(tiff->isSelected());
    EXPECT_EQ(VisiblePanels(f), std::vector<QWidget*>{f.pnTIFF});
    EXPECT_EQ(f.cmbTIFFKopresja->currentText(), QStringLiteral("Fax Group 4"));
    EXPECT_EQ(f.cmbRAWKanaly->currentIndex(), 0);
    EXPECT_EQ(f.cmbRAWOrder->currentIndex(), 0);
    EXPECT_EQ(f.memFormat->toPlainText().toStdString(), gfl::GetFormatDescriptionByIndex(gfl::GetFormatIndexByName("tiff")));
}

// The name has to be stored before Form() is called, because the window takes its settings over
// when it is built. An unknown name leaves nothing selected and no panel shown; closing in that
// state saves "tiff", so the next run starts with a known format.
TEST_F(ImgfWindowTest, UnknownSavedFormatSelectsNothingAndTiffIsWrittenBack) {
    Storage().WriteString(QStringLiteral("FormatNameSaveToFile"), QStringLiteral("nosuchformat"));
    T_imgfVQrast& f = Form();
    EXPECT_TRUE(f.LsbFormaty->selectedItems().isEmpty());
    EXPECT_TRUE(VisiblePanels(f).empty());
    ResetForm();
    EXPECT_EQ(Storage().ReadString(QStringLiteral("FormatNameSaveToFile"), {}), QStringLiteral("tiff"));
}

// Two lives of the window are compared: the first changes the controls and saves on closing, the
// second has to come up with the same values. The storage is also read in between, so a failure
// shows whether saving or loading went wrong. The values differ from the defaults seen in the
// other tests, such as 35 against the track bar's 50.
TEST_F(ImgfWindowTest, SettingsSurviveTheNextRun) {
    {
        T_imgfVQrast& f = Form();
        QListWidgetItem* png = ItemNamed(f.LsbFormaty, QStringLiteral("png"));
        ASSERT_NE(png, nullptr);
        f.LsbFormaty->setCurrentItem(png);
        f.cmbTIFFKopresja->setCurrentIndex(2);
        f.cmbRAWKanaly->setCurrentIndex(3);
        f.cmbRAWOrder->setCurrentIndex(1);
        f.trbJPEGKompresja->setValue(35);
        f.sePNGKompresja->setValue(6);
        f.chbGIFPrzeplatany->setChecked(true);
        // Closing the window writes the settings. The reference f is invalid from here on, which
        // is why it lives in a block of its own.
        ResetForm();
    }
    vcl::FormStorage s = Storage();
    EXPECT_EQ(s.ReadString(QStringLiteral("FormatNameSaveToFile"), {}), QStringLiteral("png"));
    EXPECT_EQ(s.ReadInteger(QStringLiteral("FormatPropertisTIFFCompression"), -1), 2);
    EXPECT_EQ(s.ReadInteger(QStringLiteral("FormatPropertisRAWKanaly"), -1), 3);
    EXPECT_EQ(s.ReadInteger(QStringLiteral("FormatPropertisRAWOrder"), -1), 1);

    T_imgfVQrast& f = Form();
    EXPECT_TRUE(ItemNamed(f.LsbFormaty, QStringLiteral("png"))->isSelected());
    EXPECT_EQ(VisiblePanels(f), std::vector<QWidget*>{f.pnPNG});
    EXPECT_EQ(f.cmbTIFFKopresja->currentIndex(), 2);
    EXPECT_EQ(f.cmbRAWKanaly->currentIndex(), 3);
    EXPECT_EQ(f.cmbRAWOrder->currentIndex(), 1);
    EXPECT_EQ(f.trbJPEGKompresja->value(), 35);
    // The label isn't a saved setting; it has to be brought in line with the restored track bar
    // value.
    EXPECT_EQ(f.LbQKVal->text(), QStringLiteral("35%"));
    EXPECT_EQ(f.sePNGKompresja->value(), 6);
    EXPECT_TRUE(f.chbGIFPrzeplatany->isChecked());
}

// Selecting a format must show its panel and hide the previous one, so the whole set of shown
// panels is compared each time. A format with no options, such as bmp, must leave none.
TEST_F(ImgfWindowTest, EachFormatShowsItsOwnPanel) {
    T_imgfVQrast& f = Form();
    struct Case {
        const char* name;
        // A pointer to member lets the table be written without a window; it is bound to the real
        // one with f.*c.panel.
        QWidget* T_imgfVQrast::*panel;  // null: no panel
    };
    const Case cases[] = {{"tiff", &T_imgfVQrast::pnTIFF}, {"jpeg", &T_imgfVQrast::pnJPEG},
                          {"png", &T_imgfVQrast::pnPNG},   {"raw", &T_imgfVQrast::pnRAW},
                          {"gif", &T_imgfVQrast::pnGIF},   {"pnm", &T_imgfVQrast::pnPNM},
                          {"bmp", nullptr}};
    int tried = 0;
    for (const Case& c : cases) {
        QListWidgetItem* item = ItemNamed(f.LsbFormaty, QString::fromLatin1(c.name));
        if (!item) continue;  // the image library does not write it here
        ++tried;
        f.LsbFormaty->setCurrentItem(item);
        const std::vector<QWidget*> expected = c.panel ? std::vector<QWidget*>{f.*c.panel} : std::vector<QWidget*>{};
        EXPECT_EQ(VisiblePanels(f), expected) << c.name;
        EXPECT_EQ(f.memFormat->toPlainText(), QString::fromStdString(T_imgfVQrast::FormatOf(item).Description));
    }
    // Formats the library can't write are skipped, so without a lower limit the test could pass
    // without having checked anything.
    EXPECT_GE(tried, 3);
    f.LsbFormaty->clearSelection();
    EXPECT_TRUE(VisiblePanels(f).empty());
}

// Checks the label both before and after a change: the initial 50% must be there without the track
// bar ever being moved.
TEST_F(ImgfWindowTest, JpegLabelFollowsTheTrackBar) {
    T_imgfVQrast& f = Form();
    EXPECT_EQ(f.trbJPEGKompresja->value(), 50);
    EXPECT_EQ(f.LbQKVal->text(), QStringLiteral("50%"));
    f.trbJPEGKompresja->setValue(80);
    EXPECT_EQ(f.LbQKVal->text(), QStringLiteral("80%"));
}

// The dependent windows must exist as soon as the main one does and must use the same INI file.
// The calibration point counter shares the window's lifetime: it is there while the window is open
// and gets back to null when it closes.
TEST_F(ImgfWindowTest, OwnsItsDependentWindowsAndThePointCounter) {
    {
        T_imgfVQrast& f = Form();
        ASSERT_NE(f.properVQrast, nullptr);
        ASSERT_NE(f.geoVQrast, nullptr);
        ASSERT_NE(f.bazaVQrast, nullptr);
        ASSERT_NE(f.msettingVQrast, nullptr);
        ASSERT_NE(f.selBazaVQrast, nullptr);
        ASSERT_NE(f.chGeoRefVQrast, nullptr);
        ASSERT_NE(f.setMMLevelVQrast, nullptr);
        EXPECT_EQ(f.properVQrast->fStorage_prop->IniFileName(), Ini());
        EXPECT_EQ(f.chGeoRefVQrast->fStorage_georef->IniFileName(), Ini());
        // The settings window's file types were filled from the image library.
        ASSERT_GT(f.msettingVQrast->ch_filetype->LbsAvailableTypesKatal->count(), 1);
        EXPECT_EQ(f.msettingVQrast->ch_filetype->LbsAvailableTypesKatal->item(0)->text(), QStringLiteral("cit"));

        EXPECT_NE(CalibPointCounter(), nullptr);
        EXPECT_EQ(FillColour.Red, 0);
        EXPECT_EQ(EraseColour.Red, 255);
        EXPECT_EQ(EraseColour.Green, 255);
        EXPECT_EQ(EraseColour.Blue, 255);
        // The erase colour is white with zero alpha, so comparing only the three colour channels
        // would not tell it from a white with another alpha.
        EXPECT_EQ(EraseColour.Alpha, 0);
        ResetForm();
    }
    EXPECT_EQ(CalibPointCounter(), nullptr);
    // Neither building nor closing the window and its dependents may raise a message box.
    EXPECT_TRUE(boxes_.empty());
}

// One call has to empty both containers, the frame entries and the fence polygon. They get
// different sizes, 3 and 5, because they are independent of each other and neither may be left
// filled when the other is cleared.
TEST_F(ImgfWindowTest, FreeSectionFrameEmptiesFrameAndPolygon) {
    T_imgfVQrast& f = Form();
    f.SectionFrame.resize(3);
    f.SectionFramePresent = true;
    f.FencePolygon.resize(5);
    f.FreeSectionFrame();
    EXPECT_TRUE(f.SectionFrame.empty());
    EXPECT_TRUE(f.FencePolygon.empty());
}

}  // namespace
}  // namespace imgftest
