// The converter's "Transformacja r. monochrom. (Afin.1)" driven from its menu: folder dialog,
// choice of systems, format window, the rows' ticks and crosses, files in the target folder and
// the report.
#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "meridian/abstract_mrdn.h"
#include "raster/tests/core_export_support.h"
#include "raster/tests/core_georef_support.h"
#include "vcl/form_storage.h"
#include "raster/export/georef_writers.h"
#include "raster/tests/helper_answers.h"
#include "raster/forms/imgf_vqrast.h"
#include "win/module.h"
#include "raster/program/pixora_main.h"
#include "raster/forms/pixora_ustawienia.h"
#include "raster/forms/proper_vqrast.h"
#include "raster/forms/raport_vqrast.h"
#include "raster/export/raster_writers.h"
#include "raster/forms/transf_vqrast.h"

namespace {

using namespace exporttest;

class MonoTransformWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ini_.Use(dir_ / "pixora.ini", false);
        vqtest::RecordMessageBoxes(boxes_);
        vqtest::AnswerFileDialogs(dialogs_, answers_);
        fs::create_directory(out_);
    }
    void TearDown() override {
        window_.reset();
        if (meridian_) {
            if (setAnswerer_) setAnswerer_(nullptr, nullptr);
            win::FreeLibrary(meridian_);
        }
        win::SetFileDialogAnswerer({});
        win::SetMessageBoxAnswerer({});
        ini_.Restore();
    }

    // The coordinate library with its choice answered as the identity of one system.
    bool LoadMeridian() {
        meridian_ = win::LoadLibrary("meridian.dll");
        if (!meridian_) return false;
        setAnswerer_ =
            reinterpret_cast<MrdnSetChoiceAnswererFn>(win::GetProcAddress(meridian_, "mrdn_SetChoiceAnswerer"));
        if (!setAnswerer_) return false;
        setAnswerer_(
            [](void*, int* source, int* target) {
                *source = *target = 2180;
                return 0;
            },
            nullptr);
        return true;
    }

    T_PixoraMain& Window() {
        if (!window_) {
            window_ = std::make_unique<T_PixoraMain>();
            window_->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        }
        return *window_;
    }

    // A raster with its GEO file, written by the export itself.
    fs::path Source(const std::string& name, gfl::BitmapType type) {
        const fs::path p = dir_ / name;
        auto raster = Raster(Picture(type, 120, 80), p.string(), georef_test::Georef(500000, 500000, 60, 40));
        EKSP_ record(p.string(), gfl::GetFormatIndexByName("tiff"));
        MessageList lines;
        EXPECT_EQ(WriteRasterFile(record, record.SaveOptions.get(), p.string(), &lines, *raster), 0);
        GeoWriteOptions o;
        WriteGeoFile(*raster, ChangeFileExtension(p.string(), ".GEO"), 0, kWriteOverwrite, &lines, o);
        EXPECT_TRUE(lines.empty());
        return p;
    }

    void AddRows(const std::vector<fs::path>& files) {
        std::string joined;
        for (const fs::path& f : files) joined += (joined.empty() ? "" : "\n") + f.string();
        answers_.push_back(joined);
        Window().findChild<QAction*>("Dodajpliki1")->trigger();
    }

    // Runs the command with the folder answered and the format window closed by accept (true)
    // or reject (false).
    void Run(const fs::path& folder, bool acceptFormat = true) {
        answers_.push_back(folder.string());
        T_imgfVQrast* imgf = Window().Imgf;
        QTimer::singleShot(0, imgf, [imgf, acceptFormat] { acceptFormat ? imgf->accept() : imgf->reject(); });
        Window().findChild<QAction*>("TransfRastMonoAffine1")->trigger();
    }

    std::vector<int> Images() {
        std::vector<int> v;
        QTreeWidget* list = Window().TLVConv;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            v.push_back(T_PixoraMain::RowImageIndex(list->topLevelItem(i)));
        return v;
    }
    std::string Report() { return Window().Transf->raportVQrast->memRap->toPlainText().toStdString(); }

    vqtest::TempDir dir_;
    fs::path out_ = dir_ / "out";
    std::vector<win::MessageBoxCall> boxes_;
    std::vector<win::FileDialogCall> dialogs_;
    std::deque<std::optional<std::string>> answers_;
    std::unique_ptr<T_PixoraMain> window_;
    win::HMODULE meridian_ = nullptr;
    MrdnSetChoiceAnswererFn setAnswerer_ = nullptr;
    vqtest::ProgramIniSwap ini_;
};

TEST_F(MonoTransformWindow, RowsGetTheTickOnlyWhenTransformedAndSaved) {
    if (!LoadMeridian()) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    const fs::path mono = Source("mono.tif", gfl::BitmapType::Binary);
    const fs::path colour = Source("kolor.tif", gfl::BitmapType::RGB);
    const fs::path bad = dir_ / "zly.tif";
    vqtest::WriteFile(bad, "nie raster");
    AddRows({mono, colour, bad, mono});
    Window().TLVConv->topLevelItem(3)->setSelected(false);
    Run(out_);

    ASSERT_GE(dialogs_.size(), 2u);
    EXPECT_EQ(dialogs_[1].kind, win::FileDialogKind::Folder);
    EXPECT_EQ(dialogs_[1].title, "Wskaż katalog docelowy dla przetransformowanych rastrów+GEO");
    // The colour row is marked as written without transformation; the unselected row is
    // crossed, the bad one too.
    EXPECT_EQ(Images(), (std::vector<int>{0, 3, 1, 1}));
    EXPECT_EQ(FileNames(out_), (std::set<std::string>{"mono.tif", "mono.GEO", "mono.TFW", "kolor.tif", "kolor.GEO",
                                                      "kolor.TFW"}));
    // The colour raster is saved as loaded.
    auto written = Load(out_ / "kolor.tif");
    ASSERT_TRUE(written);
    EXPECT_TRUE(SameImage(*written, *Picture(gfl::BitmapType::RGB, 120, 80)));
    EXPECT_EQ(Lines(out_ / "kolor.GEO").front(), "500000.000 500000.000");
    // The sources are untouched and the report holds the bad file's lines.
    EXPECT_TRUE(SameImage(*Load(mono), *Picture(gfl::BitmapType::Binary, 120, 80)));
    EXPECT_NE(Report().find(bad.string()), std::string::npos);
    EXPECT_NE(Report().find("E "), std::string::npos);
    EXPECT_NE(Report().find("zapisany bez transformacji (w układzie źródłowym): " + colour.string()),
              std::string::npos)
        << Report();
}

// An old TIFF without a system of its own, its tie point in design-file units: the converter's
// "TIFF skalibrowany w ZUD7" decides how it is read, not the raster engine's properties window,
// and the W lines of the run are offered at the default report level with their count.
TEST_F(MonoTransformWindow, TheConvertersOwnZud7SettingGovernsAndItsWarningsAreOffered) {
    if (!LoadMeridian()) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    const fs::path old = dir_ / "stary.tif";
    // 4 x 4 pixels of 500 design units; upper-left corner (500000, 500040) after the 2^31 shift.
    georef_test::WriteTiff(old, {{33922, {0, 0, 0, -2147483648.0 + 500000e3, -2147483648.0 + 500040e3, 0}},
                                 {33550, {500, 500, 0}}});
    AddRows({old});
    Window().Imgf->properVQrast->chbTIFFMSV7->setChecked(false);  // not the converter's box
    ASSERT_TRUE(Window().Ustawienia->chbTIFFMSV7->isChecked());    // the converter's default
    ASSERT_EQ(Window().Transf->ReportLevel(), 0);                   // errors only
    boxes_.clear();
    Run(out_);
    EXPECT_EQ(Lines(out_ / "stary.GEO").front(), "500000.000 500038.000");
    EXPECT_NE(Report().find("\"TIFF skalibrowany w ZUD7\""), std::string::npos) << Report();
    const bool offered = std::any_of(boxes_.begin(), boxes_.end(), [](const win::MessageBoxCall& b) {
        return b.text.find("(linie W): 2") != std::string::npos;
    });
    EXPECT_TRUE(offered);

    // Cleared in the converter's settings: the tags as they stand.
    Window().Ustawienia->chbTIFFMSV7->setChecked(false);
    const fs::path again = dir_ / "again";
    fs::create_directory(again);
    Run(again);
    EXPECT_EQ(Lines(again / "stary.GEO").front().substr(0, 16), "-1647483648.000 ");
}

TEST_F(MonoTransformWindow, WithoutAChosenFormatEveryRowIsCrossedWithALine) {
    if (!LoadMeridian()) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    const fs::path mono = Source("mono.tif", gfl::BitmapType::Binary);
    AddRows({mono, mono});
    Window().Imgf->LsbFormaty->clearSelection();
    Run(out_);
    EXPECT_EQ(Images(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(fs::is_empty(out_));
    const std::string report = Report();
    const std::string line = "E Nie wybrano formatu zapisu dla rastra: " + mono.string();
    const size_t first = report.find(line);
    ASSERT_NE(first, std::string::npos) << report;
    EXPECT_NE(report.find(line, first + 1), std::string::npos);
}

TEST_F(MonoTransformWindow, TheSourceFolderAsTargetKeepsTheSources) {
    if (!LoadMeridian()) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    const fs::path mono = Source("mono.tif", gfl::BitmapType::Binary);
    const std::string geoBefore = vqtest::ReadFile(ChangeFileExtension(mono.string(), ".GEO"));
    const std::string tifBefore = vqtest::ReadFile(mono);
    AddRows({mono});
    Run(dir_.path());
    EXPECT_EQ(Images(), (std::vector<int>{1}));
    EXPECT_EQ(vqtest::ReadFile(mono), tifBefore);
    EXPECT_EQ(vqtest::ReadFile(ChangeFileExtension(mono.string(), ".GEO")), geoBefore);
    EXPECT_NE(Report().find("E "), std::string::npos);
}

TEST_F(MonoTransformWindow, CancelsEndSilently) {
    const fs::path mono = Source("mono.tif", gfl::BitmapType::Binary);
    // Without the coordinate library the systems cannot be chosen.
    AddRows({mono});
    Run(out_);
    EXPECT_EQ(Images(), (std::vector<int>{2}));
    window_.reset();

    if (!LoadMeridian()) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    AddRows({mono});
    answers_.push_back(std::nullopt);  // folder dialog cancelled
    Window().findChild<QAction*>("TransfRastMonoAffine1")->trigger();
    Run(out_, false);  // format window cancelled
    EXPECT_EQ(Images(), (std::vector<int>{2}));
    EXPECT_TRUE(fs::is_empty(out_));
    EXPECT_TRUE(boxes_.empty());

    // Nothing selected: the converter's message.
    Window().TLVConv->clearSelection();
    Window().findChild<QAction*>("TransfRastMonoAffine1")->trigger();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Nie zaznaczono plików do operacji!");
}

}  // namespace
