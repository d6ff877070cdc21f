// The converter window driven as a user would: files added through the open dialog, rows
// selected with the mouse, operations chosen from the menus.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "meridian/abstract_mrdn.h"
#include "vcl/form_storage.h"
#include "raster/tests/forms_imgf_support.h"
#include "raster/core/georef_readers.h"
#include "raster/tests/helper_answers.h"
#include "raster/tests/helper_gdal_rasters.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "raster/program/pixora_main.h"
#include "raster/forms/pixora_ustawienia.h"
#include "raster/forms/raport_vqrast.h"
#include "testing/test_support.h"
#include "raster/forms/transf_vqrast.h"
#include "vcl/vcl.h"

namespace {

namespace fs = std::filesystem;

// Tests run in one pattern: queue dialog answers, trigger menu actions by object name, then
// compare row images, files on disk and the recorded boxes. Nothing is shown to a person, since
// message boxes and file dialogs are answered by the recorders installed in SetUp.
class PixoraMainTest : public ::testing::Test {
protected:
    // The ini swap and both recorders are in place before any window exists, because the window is
    // built lazily by the first Window() call in a test body.
    void SetUp() override {
        ini_.Use(dir_ / "pixora.ini", true);
        vqtest::RecordMessageBoxes(boxes_);
        vqtest::AnswerFileDialogs(dialogs_, answers_);
    }

    // The window goes first, while its ini file and the dialog answerers are still in place. The
    // answerers were handed this fixture's members, so they are cleared before those members are
    // destroyed.
    void TearDown() override {
        window_.reset();
        win::SetFileDialogAnswerer({});
        win::SetMessageBoxAnswerer({});
        ini_.Restore();
    }

    // Builds the window on first use and again after CloseWindow(). Waiting for exposure matters
    // because ClickRow needs rows that are already laid out on screen.
    T_PixoraMain& Window() {
        if (!window_) {
            window_ = std::make_unique<T_PixoraMain>();
            window_->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        }
        return *window_;
    }
    // The reference belongs to the current window and dies with it, so call this again after
    // CloseWindow(). It also creates the window when there is none.
    T_PixoraUstawienia& Settings() { return *Window().Ustawienia; }
    // Used to check a fresh start, and to destroy the window before a library it depends on is
    // freed.
    void CloseWindow() { window_.reset(); }

    // Finds the action by its object name, not its visible text. A missing name records a failure
    // and returns null, so callers that dereference the result need their own check.
    QAction* Action(const char* name) {
        auto* a = Window().findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Tests look at rows and files straight after this call, so an operation has to be finished
    // when trigger() returns. A missing action is already reported by Action() and is skipped
    // here.
    void Trigger(const char* name) {
        if (QAction* a = Action(name)) a->trigger();
    }

    // "Dodaj pliki" with the open dialog answering these paths.
    void AddFiles(const std::vector<fs::path>& files) {
        // Several paths travel as one answer separated by newlines: "a.tif" and "b.tif" become
        // "a.tif\nb.tif". The answer has to be queued before the trigger, because the dialog takes
        // it while the action runs.
        std::string joined;
        for (const fs::path& f : files) joined += (joined.empty() ? "" : "\n") + f.string();
        answers_.push_back(joined);
        Trigger("Dodajpliki1");
    }

    QTreeWidget& List() { return *Window().TLVConv; }
    int RowCount() { return List().topLevelItemCount(); }
    std::string Caption(int row) { return List().topLevelItem(row)->text(0).toStdString(); }
    // As the tests below use it: 2 is a row no operation has marked, 0 a row that succeeded and 1
    // a row that failed, shown as a cross.
    int Image(int row) { return T_PixoraMain::RowImageIndex(List().topLevelItem(row)); }
    std::vector<int> Images() {
        std::vector<int> v;
        for (int i = 0; i < RowCount(); ++i) v.push_back(Image(i));
        return v;
    }
    std::vector<bool> Selection() {
        std::vector<bool> v;
        for (int i = 0; i < RowCount(); ++i) v.push_back(List().topLevelItem(i)->isSelected());
        return v;
    }

    // A click on a row, as the user selects it (with Ctrl: added to the selection).
    void ClickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // visualItemRect() answers in viewport coordinates, so the click is sent to the viewport
        // and not to the tree widget itself. The row must be visible. Without a modifier the click
        // replaces the selection.
        const QRect r = List().visualItemRect(List().topLevelItem(row));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, mods, r.center());
    }

    // Plain files to fill the list with.
    std::vector<fs::path> PlainFiles(int count) {
        // Creates f0.txt, f1.txt and so on in the test folder and returns them in that order, so
        // files[i] is row i of a list that was empty. The content is no raster, which suits tests
        // where no row should be processed.
        std::vector<fs::path> files;
        for (int i = 0; i < count; ++i) {
            files.push_back(dir_ / ("f" + std::to_string(i) + ".txt"));
            vqtest::WriteFile(files.back(), "tekst");
        }
        return files;
    }

    vqtest::TempDir dir_;
    // Boxes pile up over the whole test, so tests that count them per run call clear() first. The
    // dialogs_ list is not cleared anywhere, so its count includes the dialogs that added files.
    std::vector<win::MessageBoxCall> boxes_;
    std::vector<win::FileDialogCall> dialogs_;
    // One entry is used per dialog, in order. An empty optional stands for Cancel, and a dialog
    // that finds the queue empty counts as cancelled too.
    std::deque<std::optional<std::string>> answers_;

private:
    // Declared before ini_, so plain member destruction would drop the ini swap first. The reset
    // in TearDown is what makes the window go earlier.
    std::unique_ptr<T_PixoraMain> window_;
    vqtest::ProgramIniSwap ini_;
};

TEST_F(PixoraMainTest, ExtractsGeoAndTfwFromTheHeadersOfSelectedRows) {
    // The corner given is the upper left one: 20 columns of 10.0 add 200 to x = 1000, and 10 rows
    // of 10.0 go down 100 from y = 2000.
    imgftest::WriteGeoTiff(dir_ / "a.tif", 20, 10, 1000.0, 2000.0, 10.0);  // (1000, 1900) .. (1200, 2000)
    imgftest::WriteGeoTiff(dir_ / "b.tif", 4, 2, -50.0, 30.0, 2.5);         // (-50, 25) .. (-40, 30)
    vqtest::WriteFile(dir_ / "bad.txt", "nie raster");
    AddFiles({dir_ / "a.tif", dir_ / "bad.txt", dir_ / "b.tif"});

    ASSERT_EQ(RowCount(), 3);
    EXPECT_EQ(Caption(1), (dir_ / "bad.txt").string());
    EXPECT_EQ(Images(), (std::vector<int>{2, 2, 2}));
    // Adding files leaves the new rows selected, which is why many tests trigger an operation
    // without clicking a row first.
    EXPECT_EQ(Selection(), (std::vector<bool>{true, true, true}));
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].kind, win::FileDialogKind::Open);

    // Plain GeoTIFF coordinates, without the design-file calibration.
    Settings().chbTIFFMSV7->setChecked(false);
    // With three rows and a maximum of 100 the run gives 100/3 = 33, 200/3 = 66 and 100, then 0.
    // valueChanged fires only when the value differs from the last, so a repeated position would
    // leave no entry.
    std::vector<int> progress;
    QObject::connect(Window().progBar, &QProgressBar::valueChanged, [&](int v) { progress.push_back(v); });

    QAction* geo = Action("EkstrakcjaGEO1");
    ASSERT_NE(geo, nullptr);
    EXPECT_EQ(geo->text(), QStringLiteral("Ekstrakcja GEO"));
    geo->trigger();

    // The unreadable text file gets its cross in the list without a message box.
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Images(), (std::vector<int>{0, 1, 0}));
    // A GEO file holds the lower left corner, CRLF, then the upper right corner, with three
    // decimals and no line end after the last number.
    EXPECT_EQ(vqtest::ReadFile(dir_ / "a.GEO"), "1000.000 1900.000\r\n1200.000 2000.000");
    EXPECT_EQ(vqtest::ReadFile(dir_ / "b.GEO"), "-50.000 25.000\r\n-40.000 30.000");
    EXPECT_FALSE(fs::exists(dir_ / "bad.GEO"));
    // Position = integer part of (maximum x k / n), back to 0 at the end.
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100, 0}));

    // Only the first row now: the TFW (Tag 11 of the shared handler) is written for it alone.
    ClickRow(0);
    // The plain click replaced the selection of three rows that adding the files had left.
    EXPECT_EQ(Window().SelectedCount(), 1);
    Trigger("EkstrakcjaTFW1");
    EXPECT_TRUE(fs::exists(dir_ / "a.TFW"));
    EXPECT_FALSE(fs::exists(dir_ / "b.TFW"));

    // Properties only, on two newly added rows: nothing written, a readable raster keeps its
    // image, an unreadable one fails.
    fs::remove(dir_ / "a.GEO");
    // New rows are appended, so these two become rows 3 and 4 although both files are already
    // listed as rows 0 and 1.
    AddFiles({dir_ / "a.tif", dir_ / "bad.txt"});
    ClickRow(3);
    ClickRow(4, Qt::ControlModifier);
    Trigger("EkstrakcjaWlasciwosciRastrow");
    // The first three values are left over from the GEO run. Row 3 was readable and stays at 2
    // because this operation does not mark success, while row 4 turns to 1.
    EXPECT_EQ(Images(), (std::vector<int>{0, 1, 0, 2, 1}));
    EXPECT_FALSE(fs::exists(dir_ / "a.GEO"));
    EXPECT_TRUE(boxes_.empty());
}

// A turned 1-bit header fits no GEO or TFW its readers take: a cross and an "E" line in the report,
// which the window offers at the end of the run.
TEST_F(PixoraMainTest, TurnedOneBitHeaderGetsACrossAndTheReport) {
    const gdal_test::Transform turned = gdal_test::Turned("", 6500000, 5700000, 0.25, 0.25, 30);
    gdal_test::TiffForm oneBit;
    oneBit.OneBit = true;
    double gt[6];
    // Both rasters share size and 1-bit form and differ in their transform, so the turn is what
    // separates the crossed row from the good one.
    ASSERT_TRUE(gdal_test::WriteGeoTiff((dir_ / "turned.tif").string(), turned.Gt, 16, 8, oneBit, gt));
    ASSERT_TRUE(gdal_test::WriteGeoTiff((dir_ / "upright.tif").string(), gdal_test::SampleTransforms()[0].Gt, 16, 8,
                                        oneBit, gt));
    AddFiles({dir_ / "turned.tif", dir_ / "upright.tif"});
    // With the box cleared no question about a guessed reading comes up, so the single box
    // expected from each run is the offer of the report.
    Settings().chbTIFFMSV7->setChecked(false);

    // Both runs use the selection left by adding. The images are already {1, 0} when the second
    // run starts, so the file checks after the loop are what prove the TFW run did its work.
    for (const char* action : {"EkstrakcjaGEO1", "EkstrakcjaTFW1"}) {
        SCOPED_TRACE(action);
        boxes_.clear();
        Trigger(action);
        EXPECT_EQ(Images(), (std::vector<int>{1, 0}));
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text,
                  "Wystąpiły błędy lub ostrzeżenia w czasie ekstrakcji georeferencji rastrów, czy chcesz je zobaczyć?");
    }
    EXPECT_FALSE(fs::exists(dir_ / "turned.GEO"));
    EXPECT_FALSE(fs::exists(dir_ / "turned.TFW"));
    EXPECT_TRUE(fs::exists(dir_ / "upright.GEO"));
    EXPECT_TRUE(fs::exists(dir_ / "upright.TFW"));
    const T_raportVQrast& report = *Window().Transf->raportVQrast;
    EXPECT_TRUE(report.isVisible());
    // Read after both runs, and it must still contain the GEO line of the first: a later run adds
    // to the report and does not empty it.
    const std::string text = report.memRap->toPlainText().toStdString();
    EXPECT_NE(text.find("E Nagłówek rastra monochromatycznego podaje obrót lub pochylenie, którego plik GEO nie "
                        "przechowa, nie zapisano pliku: " +
                        (dir_ / "turned.GEO").string()),
              std::string::npos);
    EXPECT_NE(text.find("plik TFW nie przechowa"), std::string::npos);
}

// A plain GeoTIFF in national coordinates naming no system, under the default "TIFF skalibrowany w
// ZUD7": its header is read by a guess, said in its W line, and its GEO or TFW is written only when
// the person says yes to the one question of the run.
TEST_F(PixoraMainTest, AKeylessGeoTiffUnderTheTickedBoxIsWrittenOnlyOnAYes) {
    imgftest::WriteGeoTiff(dir_ / "plan.tif", 20, 10, 5500000.0, 6000100.0, 0.5);
    imgftest::WriteGeoTiff(dir_ / "plan2.tif", 20, 10, 5500000.0, 6000100.0, 0.5);
    AddFiles({dir_ / "plan.tif", dir_ / "plan2.tif"});
    ASSERT_TRUE(Settings().chbTIFFMSV7->isChecked());
    // Both refusals come before both consents. A yes leaves plan.GEO or plan.TFW on disk, and the
    // checks that a refusal writes nothing would then find those files.
    const struct {
        const char* action;
        const char* ext;
        int answer;
    } cases[] = {{"EkstrakcjaGEO1", "GEO", win::IDNO}, {"EkstrakcjaTFW1", "TFW", win::IDNO},
                 {"EkstrakcjaGEO1", "GEO", win::IDYES}, {"EkstrakcjaTFW1", "TFW", win::IDYES}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.answer));
        int answer = c.answer;
        boxes_.clear();
        // The recorder is installed anew in each pass, with a pointer to that pass's own reply.
        vqtest::RecordMessageBoxes(boxes_, &answer);
        Trigger("Zaznacz1");
        Trigger(c.action);
        // One question for the run, naming the first raster and where the guess puts it.
        ASSERT_GE(boxes_.size(), 1u);
        EXPECT_NE(boxes_[0].text.find("Raster TIF nie podaje własnego układu współrzędnych: " +
                                      (dir_ / "plan.tif").string()),
                  std::string::npos)
            << boxes_[0].text;
        // The question names the output file of the first raster, with the extension of the
        // running operation: plan.GEO in one case, plan.TFW in the other.
        EXPECT_NE(boxes_[0].text.find("Czy zapisać " + (dir_ / "plan.").string() + c.ext), std::string::npos)
            << boxes_[0].text;
        // The mask 0xF0 keeps the icon bits of the message box style and drops the button bits, so
        // the comparison does not depend on which buttons are shown.
        EXPECT_EQ(boxes_[0].style & 0xF0u, static_cast<unsigned>(win::MB_ICONQUESTION));
        // Counting by text leaves out the report offer that may follow, so two rasters must lead
        // to exactly one question.
        const int questions = static_cast<int>(std::count_if(boxes_.begin(), boxes_.end(), [](const auto& b) {
            return b.text.find("Czy zapisać") != std::string::npos;
        }));
        EXPECT_EQ(questions, 1);
        const std::string report = Window().Transf->raportVQrast->memRap->toPlainText().toStdString();
        if (c.answer == win::IDNO) {
            // A refusal covers both rasters, not just the one named in the question: each gets a
            // cross and no file.
            EXPECT_EQ(Images(), (std::vector<int>{1, 1}));
            for (const char* name : {"plan.", "plan2."})
                EXPECT_FALSE(fs::exists(dir_ / (std::string(name) + c.ext))) << name;
            // the W lines of the run are offered at its end
            ASSERT_EQ(boxes_.size(), 2u);
            // Two rasters give 4 W lines. The TFW refusal expects 4 again and not 8, so the count
            // starts afresh with each run.
            EXPECT_NE(boxes_[1].text.find("(linie W): 4"), std::string::npos) << boxes_[1].text;
        } else {
            // One yes is enough for both rasters, and the crosses left by the earlier refusals are
            // replaced.
            EXPECT_EQ(Images(), (std::vector<int>{0, 0}));
            EXPECT_TRUE(fs::exists(dir_ / (std::string("plan.") + c.ext)));
            EXPECT_TRUE(fs::exists(dir_ / (std::string("plan2.") + c.ext)));
        }
    }
    const std::string report = Window().Transf->raportVQrast->memRap->toPlainText().toStdString();
    EXPECT_NE(report.find("W Raster TIF nie podaje własnego układu współrzędnych; jego georeferencję z nagłówka "
                          "przeliczono jak \"TIFF ZUD7\" (aby czytać ją wprost, wyczyść pole \"TIFF skalibrowany w "
                          "ZUD7\" w ustawieniach konwertera): " +
                          (dir_ / "plan.tif").string()),
              std::string::npos)
        << report;
    // The design-file place: (2^31 + 5500000) / 1000 east of the origin.
    EXPECT_EQ(vqtest::ReadFile(dir_ / "plan.GEO").substr(0, 12), "2152983.648 ");
}

TEST_F(PixoraMainTest, TheSameFileTwiceGivesTwoRowsBothProcessed) {
    imgftest::WriteGeoTiff(dir_ / "a.tif", 20, 10, 1000.0, 2000.0, 10.0);
    AddFiles({dir_ / "a.tif"});
    // The list does not merge equal paths. This second adding also leaves row 0 selected,
    // otherwise it would still show 2 after the run.
    AddFiles({dir_ / "a.tif"});
    ASSERT_EQ(RowCount(), 2);
    EXPECT_EQ(Caption(0), Caption(1));
    Settings().chbTIFFMSV7->setChecked(false);  // plain coordinates: written without a question
    Trigger("EkstrakcjaGEO1");
    // Both rows lead to the same a.GEO, so finding the output already there is neither an error
    // nor a reason to ask.
    EXPECT_EQ(Images(), (std::vector<int>{0, 0}));
    EXPECT_TRUE(fs::exists(dir_ / "a.GEO"));
}

TEST_F(PixoraMainTest, NothingSelectedShowsTheOperationsMessageAndChangesNoRow) {
    struct Case {
        const char* action;
        const char* message;  // null: the operation ends silently
    };
    const Case cases[] = {
        {"EkstrakcjaGEO1", "Nie zaznaczono plików do modyfikacji!"},
        {"EkstrakcjaTFW1", "Nie zaznaczono plików do modyfikacji!"},
        {"EkstrakcjaGEOzCIT1", "Nie zaznaczono plików do operacji!"},
        {"EkstrakcjaGEOzTFW1", "Nie zaznaczono plików do operacji!"},
        {"EkstrakcjaWlasciwosciRastrow", "Nie zaznaczono plików do operacji!"},
        {"TransfRastKolorOnlyGEO", "Nie zaznaczono plików do operacji!"},
        {"TransfRastMonoAffine1", "Nie zaznaczono plików do operacji!"},
        {"MozaikHeaderRaster", nullptr},
        {"EkstrachujtagizGEOTIFF1", nullptr},
    };
    AddFiles(PlainFiles(2));
    // Needed because adding the files selected them.
    Trigger("Odznacz1");
    ASSERT_EQ(Window().SelectedCount(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        boxes_.clear();
        Trigger(c.action);
        if (c.message) {
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_EQ(boxes_[0].text, c.message);
            EXPECT_EQ(boxes_[0].caption, "Pixora");
            EXPECT_EQ(boxes_[0].style & 0xF0u, unsigned(win::MB_ICONERROR));
        } else {
            // These operations look at the selection before anything else can complain. The mosaic
            // would otherwise show its export folder message, as the folder is empty by default.
            EXPECT_TRUE(boxes_.empty());
        }
        EXPECT_EQ(Images(), (std::vector<int>{2, 2}));
        // The colour transformation opens a folder dialog once rows are selected. The count
        // staying at 1 shows the selection is checked before the folder is asked for.
        EXPECT_EQ(dialogs_.size(), 1u);  // only the one that added the files
    }
}

TEST_F(PixoraMainTest, RowCommandsDeleteAndChangeTheSelection) {
    const std::vector<fs::path> files = PlainFiles(5);
    AddFiles(files);

    // Three of five selected with the mouse; the other two remain, in their order.
    ClickRow(0);
    ClickRow(2, Qt::ControlModifier);
    ClickRow(4, Qt::ControlModifier);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false, true, false, true}));
    // Rows 0, 2 and 4 go in one command. Indices shift with every removal, so deleting by the old
    // numbers would hit the wrong rows; f1 and f3 must be what is left.
    Trigger("Usuzaznaczone1");
    ASSERT_EQ(RowCount(), 2);
    EXPECT_EQ(Caption(0), files[1].string());
    EXPECT_EQ(Caption(1), files[3].string());

    // Nothing selected: nothing deleted.
    Trigger("Usuzaznaczone1");
    EXPECT_EQ(RowCount(), 2);

    Trigger("Zaznacz1");
    EXPECT_EQ(Selection(), (std::vector<bool>{true, true}));
    Trigger("Odwrzaznaczenie1");
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false}));
    // A mixed selection tells a true inversion from "clear all": with row 1 selected, inverting
    // must give row 0.
    ClickRow(1);
    Trigger("Odwrzaznaczenie1");
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));
    Trigger("Odznacz1");
    EXPECT_EQ(Window().SelectedCount(), 0);

    // Every row selected and deleted: an empty list, where the commands do nothing.
    Trigger("Zaznacz1");
    Trigger("Usuzaznaczone1");
    EXPECT_EQ(RowCount(), 0);
    Trigger("Odwrzaznaczenie1");
    EXPECT_EQ(Window().SelectedCount(), 0);
    // Covers the whole test: deleting rows asks for no confirmation, and the commands on an empty
    // list raise no message.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PixoraMainTest, CancelledOpenDialogAddsNoRow) {
    // An empty optional means the dialog was cancelled, which is different from an empty string of
    // paths.
    answers_.push_back(std::nullopt);
    Trigger("Dodajpliki1");
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(PixoraMainTest, ColourTransformationWithoutTheCoordinateLibraryEndsSilently) {
    // The outcome depends on the library being absent from the process. Tests that load it must
    // therefore free it again, or this one fails when run after them.
    ASSERT_EQ(win::GetModuleHandle("meridian.dll"), nullptr);
    AddFiles(PlainFiles(2));
    ClickRow(0);
    const fs::path target = dir_ / "out";
    fs::create_directory(target);
    answers_.push_back(target.string());
    Trigger("TransfRastKolorOnlyGEO");
    // The first dialog added the files and the second asked for the folder, so the target folder
    // is requested before the run finds that no systems can be chosen.
    ASSERT_EQ(dialogs_.size(), 2u);
    EXPECT_EQ(dialogs_[1].kind, win::FileDialogKind::Folder);
    EXPECT_EQ(dialogs_[1].title, "Wskaż katalog docelowy dla przetransformowanych plików georeferencji rastrów");
    // The systems cannot be chosen (1000): no message, no row touched, nothing written.
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Images(), (std::vector<int>{2, 2}));
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(PixoraMainTest, ColourTransformationWritesTheGeoOfSelectedRowsIntoTheChosenFolder) {
    // The coordinate library beside the program, its choice answered with one system for both
    // sides (the identity).
    const win::HMODULE meridian = win::LoadLibrary("meridian.dll");
    // The library is loaded before AddFiles builds the window, so the window can obtain its
    // coordinate object; the check of Mrdns.Object() below confirms it. Without the built library
    // the test is skipped and does not fail.
    if (!meridian) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    const auto setAnswerer =
        reinterpret_cast<MrdnSetChoiceAnswererFn>(win::GetProcAddress(meridian, "mrdn_SetChoiceAnswerer"));
    ASSERT_NE(setAnswerer, nullptr);
    // The answerer is a plain function pointer, so the lambda cannot capture. A static can be used
    // without capturing, and it is set to 0 separately because its initialiser runs once per
    // process, not once per repeated test.
    static int choices = 0;
    choices = 0;
    setAnswerer(
        [](void*, int* source, int* target) {
            ++choices;
            *source = *target = 2180;
            // 0 means the systems were chosen; the later answerer returns 1 for a cancelled
            // choice.
            return 0;
        },
        nullptr);

    imgftest::WriteGeoTiff(dir_ / "a.tif", 20, 10, 1000.0, 2000.0, 10.0);
    vqtest::WriteFile(dir_ / "bad.txt", "nie raster");
    AddFiles({dir_ / "a.tif", dir_ / "bad.txt", dir_ / "a.tif"});
    ASSERT_NE(Window().Mrdns.Object(), nullptr);
    Settings().chbTIFFMSV7->setChecked(false);
    ClickRow(0);
    ClickRow(1, Qt::ControlModifier);
    const fs::path target = dir_ / "out";
    fs::create_directory(target);
    answers_.push_back(target.string());
    Trigger("TransfRastKolorOnlyGEO");

    // The systems are asked for once per run, although two rows are selected.
    EXPECT_EQ(choices, 1);
    EXPECT_TRUE(boxes_.empty());
    // The unselected third row is marked failed as well.
    EXPECT_EQ(Images(), (std::vector<int>{0, 1, 1}));
    // With the same system on both sides the corners come out exactly as the plain GEO extraction
    // gives them: x 1000 to 1200, y 1900 to 2000.
    EXPECT_EQ(vqtest::ReadFile(target / "a.GEO"), "1000.000 1900.000\r\n1200.000 2000.000");
    EXPECT_FALSE(fs::exists(dir_ / "a.GEO"));
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(target)) ++files;
    // One file in the folder proves that neither the unreadable row nor the unselected one left
    // anything there.
    EXPECT_EQ(files, 1);

    // A cancelled choice ends the operation without touching a row.
    setAnswerer([](void*, int*, int*) { return 1; }, nullptr);
    // Every row is selected so that a run that went on after the cancelled choice would have rows
    // to change.
    Trigger("Zaznacz1");
    answers_.push_back(target.string());
    Trigger("TransfRastKolorOnlyGEO");
    EXPECT_EQ(Images(), (std::vector<int>{0, 1, 1}));

    // Order matters from here: drop the answerer, destroy the window, then free the library.
    // Leaving the window to TearDown would destroy it after the library is gone.
    setAnswerer(nullptr, nullptr);
    CloseWindow();  // its coordinate object lives in the library
    win::FreeLibrary(meridian);
}

// A plain RGB GeoTIFF naming no system, under the default "TIFF skalibrowany w ZUD7": the header-only
// transformation says what the monochrome one says, its W line on the guessed reading and the E
// line of corners the source system does not hold, and offers them at the end.
TEST_F(PixoraMainTest, ColourTransformationOfAKeylessGeoTiffSaysWhyItIsCrossed) {
    const win::HMODULE meridian = win::LoadLibrary("meridian.dll");
    if (!meridian) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    const auto setAnswerer =
        reinterpret_cast<MrdnSetChoiceAnswererFn>(win::GetProcAddress(meridian, "mrdn_SetChoiceAnswerer"));
    ASSERT_NE(setAnswerer, nullptr);
    // Two different systems, so the corners really have to be transformed, unlike in the identity
    // case above.
    setAnswerer(
        [](void*, int* source, int* target) {
            *source = 2178;
            *target = 2180;
            return 0;
        },
        nullptr);
    // Under the ticked box x is read as a design-file value: (2^31 + 7500000) / 1000 =
    // 2154983.648. That is far from 7500000 and outside what the source system holds, so the
    // transformation fails.
    imgftest::WriteGeoTiff(dir_ / "plan.tif", 20, 10, 7500000.0, 5600100.0, 0.5);
    AddFiles({dir_ / "plan.tif"});
    ASSERT_TRUE(Settings().chbTIFFMSV7->isChecked());
    const fs::path target = dir_ / "out";
    fs::create_directory(target);
    answers_.push_back(target.string());
    Trigger("TransfRastKolorOnlyGEO");
    EXPECT_EQ(Images(), (std::vector<int>{1}));
    EXPECT_TRUE(fs::is_empty(target));
    // The only box is the offer of the report. The question whether to write the guess does not
    // appear, as there are no transformed corners to write.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find("transformacji rastrów do innych układów"), std::string::npos) << boxes_[0].text;
    const std::string report = Window().Transf->raportVQrast->memRap->toPlainText().toStdString();
    EXPECT_NE(report.find("W Raster TIF nie podaje własnego układu współrzędnych; jego georeferencję z nagłówka "
                          "przeliczono jak \"TIFF ZUD7\" (aby czytać ją wprost, wyczyść pole \"TIFF skalibrowany w "
                          "ZUD7\" w ustawieniach konwertera): " +
                          (dir_ / "plan.tif").string()),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("E Nie udało się przetransformować rastra: " + (dir_ / "plan.tif").string()),
              std::string::npos)
        << report;
    setAnswerer(nullptr, nullptr);
    CloseWindow();
    win::FreeLibrary(meridian);
}

// The same keyless GeoTIFF through the header-only transformation with one system on both sides:
// the guessed placement is written only on the person's yes to the question the extraction asks.
TEST_F(PixoraMainTest, ColourTransformationOfAKeylessGeoTiffAsksBeforeWritingTheGuess) {
    const win::HMODULE meridian = win::LoadLibrary("meridian.dll");
    if (!meridian) GTEST_SKIP() << "libmeridian.so is not built beside the tests";
    const auto setAnswerer =
        reinterpret_cast<MrdnSetChoiceAnswererFn>(win::GetProcAddress(meridian, "mrdn_SetChoiceAnswerer"));
    ASSERT_NE(setAnswerer, nullptr);
    // One system on both sides lets the guessed corners through, so the run gets as far as the
    // question that the previous test never reaches.
    setAnswerer(
        [](void*, int* source, int* target) {
            *source = *target = 2178;
            return 0;
        },
        nullptr);
    imgftest::WriteGeoTiff(dir_ / "plan.tif", 20, 10, 7500000.0, 5600100.0, 0.5);
    AddFiles({dir_ / "plan.tif"});
    ASSERT_TRUE(Settings().chbTIFFMSV7->isChecked());
    const fs::path target = dir_ / "out";
    fs::create_directory(target);
    // The refusal goes first, since the plan.GEO written after a yes would stay in the folder and
    // spoil the check for the no.
    for (const int reply : {win::IDNO, win::IDYES}) {
        SCOPED_TRACE(reply);
        int answer = reply;
        boxes_.clear();
        vqtest::RecordMessageBoxes(boxes_, &answer);
        Trigger("Zaznacz1");
        // Each run opens its own folder dialog and uses up one answer, so the folder is queued
        // again in every pass.
        answers_.push_back(target.string());
        Trigger("TransfRastKolorOnlyGEO");
        ASSERT_GE(boxes_.size(), 1u);
        EXPECT_NE(boxes_[0].text.find("Raster TIF nie podaje własnego układu współrzędnych: " +
                                      (dir_ / "plan.tif").string()),
                  std::string::npos)
            << boxes_[0].text;
        // The path asked about lies in the chosen folder, not beside the raster as with plain
        // extraction.
        EXPECT_NE(boxes_[0].text.find("Czy zapisać " + (target / "plan.GEO").string()), std::string::npos)
            << boxes_[0].text;
        EXPECT_EQ(Images(), (std::vector<int>{reply == win::IDYES ? 0 : 1}));
        EXPECT_EQ(fs::exists(target / "plan.GEO"), reply == win::IDYES);
    }
    setAnswerer(nullptr, nullptr);
    CloseWindow();
    win::FreeLibrary(meridian);
}

TEST_F(PixoraMainTest, MosaicWithoutAnExistingExportFolderShowsTheSettingsMessageOnce) {
    AddFiles(PlainFiles(3));
    // An empty setting, which is also the default, and a path that does not exist must be treated
    // alike.
    for (const std::string& folder : {std::string(), (dir_ / "brak").string()}) {
        SCOPED_TRACE(folder);
        boxes_.clear();
        Settings().deExport->setText(QString::fromStdString(folder));
        Trigger("MozaikHeaderRaster");
        // One box for three selected rows: the folder is checked once, before any row is touched.
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text,
                  "Ustawiono nieprawidłowy katalog docelowy lub katalog ustawiony nie istnieje. Ustaw właściwy "
                  "katalog w DANE/USTAWIENIA");
        EXPECT_EQ(boxes_[0].caption, "Pixora");
        EXPECT_EQ(Images(), (std::vector<int>{2, 2, 2}));
    }
}

TEST_F(PixoraMainTest, MosaicCutsSelectedTiffsIntoTheExportFolder) {
    imgftest::TiffSpec mono;  // 1-bit, in strips
    imgftest::WriteTiff(dir_ / "ark.tif", mono);
    vqtest::WriteFile(dir_ / "bad.tif", "nie TIFF");
    AddFiles({dir_ / "ark.tif", dir_ / "bad.tif", dir_ / "ark.tif"});
    ClickRow(0);
    ClickRow(1, Qt::ControlModifier);
    const fs::path folder = dir_ / "export";
    fs::create_directory(folder);
    Settings().deExport->setText(QString::fromStdString(folder.string()));
    Trigger("MozaikHeaderRaster");
    // The unselected third row keeps 2 here, whereas the colour transformation marks unselected
    // rows as failed.
    EXPECT_EQ(Images(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(fs::exists(folder / "ark_0_0.tif"));
    // The file that is not a TIFF is reported by the cutting, once.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Pixora");
}

TEST_F(PixoraMainTest, MosaicOfSeveralDamagedTiffsListsEachInOneBox) {
    imgftest::TiffSpec mono;
    imgftest::WriteTiff(dir_ / "ark.tif", mono);
    const std::string whole = vqtest::ReadFile(dir_ / "ark.tif");
    std::vector<fs::path> files{dir_ / "ark.tif"};
    // i % 3 picks the kind of damage: 0 and 3 are text, 1 and 4 are empty, 2 and 5 are the first
    // half of a valid TIFF.
    for (int i = 0; i < 6; ++i) {
        files.push_back(dir_ / ("zly" + std::to_string(i) + ".tif"));
        // Text, nothing, or a TIFF cut short.
        vqtest::WriteFile(files.back(), i % 3 == 0 ? "nie TIFF" : i % 3 == 1 ? "" : whole.substr(0, whole.size() / 2));
    }
    AddFiles(files);
    List().selectAll();
    const fs::path folder = dir_ / "export";
    fs::create_directory(folder);
    Settings().deExport->setText(QString::fromStdString(folder.string()));
    Trigger("MozaikHeaderRaster");
    // The damaged files do not stop the run, and the sound first row is still cut and marked 0.
    EXPECT_EQ(Images(), (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(fs::exists(folder / "ark_0_0.tif"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Pixora");
    EXPECT_EQ(boxes_[0].style & win::MB_ICONERROR, win::MB_ICONERROR);
    // A line a damaged file, in the list's order, each with its reason and its name.
    std::vector<std::string> lines;
    // getline() splits at newlines and yields no extra entry for a line end at the very end, so
    // six files give six lines either way.
    std::istringstream text(boxes_[0].text);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u) << boxes_[0].text;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with("Nie można otworzyć wskazanego pliku tif: ") ||
                    lines[i].starts_with("Nie można przeczytać strip-a z pliku tif: "))
            << lines[i];
        // files[0] is the sound raster and has no line, so line i belongs to files[i + 1].
        EXPECT_TRUE(lines[i].ends_with(": " + files[i + 1].string())) << lines[i];
    }
}

TEST_F(PixoraMainTest, TagListingWritesBesideEachSelectedTiff) {
    imgftest::WriteGeoTiff(dir_ / "a.tif", 8, 4, 0.0, 10.0, 1.0);
    vqtest::WriteFile(dir_ / "bad.tif", "nie TIFF");
    AddFiles({dir_ / "a.tif", dir_ / "bad.tif"});
    ASSERT_NE(Action("EkstrachujtagizGEOTIFF1"), nullptr);
    EXPECT_EQ(Action("EkstrachujtagizGEOTIFF1")->text(), QStringLiteral("Ekstrahuj tagi z GEOTIFF"));
    Trigger("EkstrachujtagizGEOTIFF1");
    EXPECT_EQ(Images(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(fs::exists(dir_ / "a.txt"));
    // The listing goes to a .txt beside the source, and a file that fails to read must keep its
    // content.
    EXPECT_EQ(vqtest::ReadFile(dir_ / "bad.tif"), "nie TIFF");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PixoraMainTest, ProgressBarStaysOverTheStatusBar) {
    T_PixoraMain& w = Window();
    // The sizes go up and then down, so the bar has to follow both. processEvents() lets pending
    // resize and layout events arrive before the geometry is read.
    for (const QSize size : {QSize(262, 287), QSize(640, 480), QSize(300, 200)}) {
        w.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.progBar->parentWidget(), w.statBar);
        EXPECT_EQ(w.progBar->geometry(), QRect(QPoint(0, 0), w.statBar->size()));
        EXPECT_GT(w.progBar->width(), 0);
    }
}

TEST_F(PixoraMainTest, SettingsStartFromTheirDefaultsEveryTime) {
    // Calls Settings() afresh each time, so after CloseWindow() the same checks run on the new
    // window's settings.
    const auto expectDefaults = [this] {
        T_PixoraUstawienia& s = Settings();
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Ustawienia"));
        EXPECT_EQ(s.seGOX->value(), 0.0);
        EXPECT_EQ(s.seGOY->value(), 0.0);
        EXPECT_EQ(s.seGOX->decimals(), 3);
        EXPECT_EQ(s.seMU->value(), 1000);
        EXPECT_EQ(s.seMU->minimum(), 1);
        EXPECT_EQ(s.seMU->maximum(), 10000);
        EXPECT_EQ(s.seSU->value(), 1);
        EXPECT_EQ(s.seSU->maximum(), 1000);
        EXPECT_TRUE(s.chbTIFFMSV7->isChecked());
        EXPECT_TRUE(s.deExport->text().isEmpty());
        EXPECT_FALSE(s.chbInvertXandYinGEO->isChecked());
        ASSERT_EQ(s.cmbKindZakresDan->count(), 2);
        EXPECT_EQ(s.cmbKindZakresDan->itemText(0), QStringLiteral("XYRZECZ"));
        EXPECT_EQ(s.cmbKindZakresDan->itemText(1), QStringLiteral("XY"));
        EXPECT_EQ(s.cmbKindZakresDan->currentIndex(), 0);
    };
    expectDefaults();

    T_PixoraUstawienia& s = Settings();
    s.seGOX->setValue(12.5);
    s.seMU->setValue(50);
    s.chbTIFFMSV7->setChecked(false);
    s.deExport->setText(dir_.path().string().c_str());
    s.chbInvertXandYinGEO->setChecked(true);
    s.cmbKindZakresDan->setCurrentIndex(1);
    // ReadOptions() gathers the current widget values into the options for reading; DanCornerSet
    // follows the combo box index, here 1 for "XY".
    const ConverterReadOptions opt = s.ReadOptions();
    EXPECT_EQ(opt.Design.GOX, 12.5);
    EXPECT_EQ(opt.Design.MU, 50.0);
    EXPECT_FALSE(opt.Design.TiffZud7);
    EXPECT_TRUE(opt.SwapXY);
    EXPECT_EQ(opt.DanCornerSet, 1);

    // Closing the window and starting again: the defaults are back.
    CloseWindow();
    // The reference s died with the closed window, so the new settings are reached through
    // Settings() inside the lambda. None of the values changed above may come back.
    expectDefaults();
}

TEST_F(PixoraMainTest, OriginPresetsSetBothCoordinates) {
    struct Case {
        const char* entry;
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"GOUkad2000", "GO: Układ 2000 (5000000,5000000)", 5000000.0},
        {"GOUkad1965_1_1", "GO: Układ 1965 (1,1)", 1.0},
        {"GOUkad1965_2_2", "GO: Układ 1965 (2,2)", 2.0},
        {"GOUkad1965_2150000_2150000", "GO: Układ 1965 (2150000,2150000)", 2150000.0},
        {"GOUkad1965_214748365_214748365", "GO: Układ 1965 (-2147483.65,-2147483.65)", -2147483.65},
        {"GOUkad1965_3000000_3000000", "GO: Układ 1965 (3000000,3000000)", 3000000.0},
    };
    T_PixoraUstawienia& s = Settings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto* entry = s.pmGO->findChild<QAction*>(QString::fromLatin1(c.entry));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.text));
        // 7 and 8 differ from each other and from every preset, so neither coordinate can pass
        // just by keeping its old value.
        s.seGOX->setValue(7.0);
        s.seGOY->setValue(8.0);
        entry->trigger();
        // Exact comparison works because the spin box keeps three decimals and no preset has more
        // than two.
        EXPECT_EQ(s.seGOX->value(), c.value);
        EXPECT_EQ(s.seGOY->value(), c.value);
        EXPECT_EQ(s.ReadOptions().Design.GOY, c.value);
    }
}

TEST_F(PixoraMainTest, ExportFolderIsPickedWithTheFolderDialog) {
    T_PixoraUstawienia& s = Settings();
    answers_.push_back(dir_.path().string());
    s.deExportButton->trigger();
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].kind, win::FileDialogKind::Folder);
    // A folder picked in the dialog lands in the same setting the mosaic takes its target from.
    EXPECT_EQ(s.ExportFolder(), dir_.path().string());
    s.deExportButton->trigger();  // cancelled: the folder stays
    EXPECT_EQ(s.ExportFolder(), dir_.path().string());
}

TEST(PixoraMatrices, DeterminantAndColumnsOfThreeByThree) {
    const double m[3][3] = {{2, 0, 1}, {1, 3, 2}, {1, 1, 2}};
    // Along the first row: 2 * (3*2 - 2*1) - 0 + 1 * (1*1 - 3*1) = 8 - 2 = 6.
    EXPECT_DOUBLE_EQ(T_PixoraMain::Determinant3(m), 6.0);
    double copy[3][3] = {};
    T_PixoraMain::CopyMatrix3(m, copy);
    const double v[3] = {7, 8, 9};
    // The column index counts from 0, so 1 replaces the middle column and the rows become {2, 7,
    // 1}, {1, 8, 2}, {1, 9, 2}.
    T_PixoraMain::SetColumn3(copy, v, 1);
    EXPECT_EQ(copy[0][1], 7);
    EXPECT_EQ(copy[1][1], 8);
    EXPECT_EQ(copy[2][1], 9);
    // Still the value copied from m, so the neighbouring column was left alone.
    EXPECT_EQ(copy[1][2], 2);
}

}  // namespace
