// Adjustment-point files written by the export, read back by the program's points reader, and
// the cut-out writer that saves a bitmap with its GEO and TFW files.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "raster/tests/core_export_support.h"
#include "raster/tests/core_georef_support.h"
#include "raster/core/pixel_world.h"
#include "raster/export/point_writers.h"
#include "raster/export/raster_part.h"
#include "raster/export/raster_writers.h"

namespace {

using namespace exporttest;

// Builds a point with the four coordinates in the order in which the file lists them. Every point
// also gets a residual of 1.5, so a writer that let it into the line would fail the text
// comparisons below.
std::unique_ptr<PKT_> Point(const std::string& name, double xp, double yp, double xw, double yw) {
    auto p = std::make_unique<PKT_>(7);
    p->Name = name;
    p->Xp = xp;
    p->Yp = yp;
    p->Xw = xw;
    p->Yw = yw;
    p->Vx = 1.5;  // residuals are not written
    p->HasResiduals = true;
    return p;
}

// Points files use the user's separator, so this fixture sets a comma: a writer or reader that
// fell back on the point would show up at once. Boxes are recorded and answered as in the other
// fixtures.
class ExportPoints : public ::testing::Test {
protected:
    fs::path P(const std::string& name) const { return dir_ / name; }

    vqtest::TempDir dir_;
    georef_test::DecimalSeparatorGuard separator_{','};
    BoxRecorder boxes_;
};

TEST_F(ExportPoints, EveryPointOnALineInListOrder) {
    // One line is the name, Xp, Yp, Xw and Yw, parted by tabs, with three decimals each: 540.1234
    // becomes 540,123.
    EXPECT_EQ(PointFileLine(*Point("P7", 12.5, 40, 540.1234, 620)), "P7\t12,500\t40,000\t540,123\t620,000");

    CalibPointBox box;
    box.push_back({"", true, Point("A", 1, 2, 3, 4)});
    box.push_back({"", false, Point("B", -1.25, 0, 1e6, 0.0005)});  // unchecked rows are written too
    box.push_back({"", true, Point("C", 0, 0, 0, 0)});
    MessageList lines;
    WriteTransformPoints(&box, P("t.TXT").string(), kWriteOverwrite, &lines);
    EXPECT_TRUE(lines.empty());
    bool lineEnd = true;
    // Row B covers the number forms: a negative value, a large one written out as 1000000,000
    // without exponent or grouping, and 0.0005, which rounds up to 0,001.
    EXPECT_EQ(Lines(P("t.TXT"), &lineEnd),
              (std::vector<std::string>{"A\t1,000\t2,000\t3,000\t4,000", "B\t-1,250\t0,000\t1000000,000\t0,001",
                                        "C\t0,000\t0,000\t0,000\t0,000"}));
    // The last point has no line end after it; lineEnd was set to true first, so a value left
    // untouched would fail.
    EXPECT_FALSE(lineEnd);

    // The program's reader takes the file back.
    CalibPointList back;
    // The reader has to run under the same comma as the writer. The later checks take -1.25 and
    // 1e6, which three decimals hold exactly; Yw of the same point went in as 0.0005 and could not
    // come back equal.
    ASSERT_EQ(ReadCalibPointsFile(P("t.TXT"), &lines, nullptr, &back), 0);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].Point->Name, "B");
    EXPECT_DOUBLE_EQ(back[1].Point->Xp, -1.25);
    EXPECT_DOUBLE_EQ(back[1].Point->Xw, 1e6);

    // A raster's own list, whatever the check marks; an empty list gives an empty file.
    auto raster = Raster(Picture(gfl::BitmapType::Binary, 8, 8), P("r.tif").string());
    raster->AdjustPoints = std::make_unique<CalibPointList>();
    raster->AdjustPoints->push_back({"0", Point("Q", 1, 1, 1, 1)});
    WriteRasterPoints(*raster, P("r.TXT").string(), kWriteOverwrite, &lines);
    EXPECT_EQ(vqtest::ReadFile(P("r.TXT")), "Q\t1,000\t1,000\t1,000\t1,000");
    // The file still holds point Q at this moment. An empty list must replace it with an empty
    // file, not leave the old point standing.
    raster->AdjustPoints->clear();
    WriteRasterPoints(*raster, P("r.TXT").string(), kWriteOverwrite, &lines);
    EXPECT_EQ(vqtest::ReadFile(P("r.TXT")), "");
    EXPECT_TRUE(lines.empty());
}

TEST_F(ExportPoints, KeptBadAndUnwritableTargets) {
    const fs::path plain = P("plik.txt");
    vqtest::WriteFile(plain, "zwykły plik");
    const fs::path existing = P("t.TXT");
    vqtest::WriteFile(existing, "stary");
    auto raster = Raster(Picture(gfl::BitmapType::Binary, 8, 8), P("r.tif").string());
    CalibPointBox box;
    box.push_back({"", true, Point("A", 1, 2, 3, 4)});
    const std::string under = (plain / "t.TXT").string();

    // The two writers differ in how they report a file that was kept: the first calls it an error
    // with "E ", the raster one only informs with "I ". A bad mode and a target that cannot be
    // opened give the same line in both.
    const struct {
        const char* what;
        std::string path;
        int mode;
        std::string transformLine, rasterLine;  // prefixes
    } cases[] = {
        {"skipped", existing.string(), kWriteSkip, "E Nie zapisano do pliku: " + existing.string(),
         "I Nie zapisano punktów dostosowania do pliku: " + existing.string()},
        {"declined", existing.string(), kWriteAsk, "E Nie zapisano do pliku: " + existing.string(),
         "I Nie zapisano punktów dostosowania do pliku: " + existing.string()},
        {"bad mode", existing.string(), 9, "E Nieprawidłowy tryb zapisu (9)", "E Nieprawidłowy tryb zapisu (9)"},
        {"folder under a file", under, kWriteOverwrite, "E Nie można otworzyć pliku: " + under,
         "E Nie można otworzyć pliku: " + under},
    };
    boxes_.Answer(win::IDCANCEL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.calls.clear();
        MessageList lines;
        WriteTransformPoints(&box, c.path, c.mode, &lines);
        WriteRasterPoints(*raster, c.path, c.mode, &lines);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(StartsWith(lines[0], c.transformLine)) << lines[0];
        EXPECT_TRUE(StartsWith(lines[1], c.rasterLine)) << lines[1];
        // Checked in every case, also in the one that aims at another path: nothing done here may
        // touch the old file.
        EXPECT_EQ(vqtest::ReadFile(existing), "stary");
        // Each writer asks for itself, so declining both takes two boxes. The recorder was cleared
        // at the start of the case, so the count belongs to this case alone.
        if (c.mode == kWriteAsk) {
            ASSERT_EQ(boxes_.calls.size(), 2u);
            EXPECT_EQ(boxes_.calls[0].text, "Plik ze współrzędnymi punktów dostosowania o nazwie: " +
                                                existing.string() + " istnieje, czy nadpisać?");
        }
    }
    EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"plik.txt", "t.TXT"}));
}

// ---- Cut-out writer ----

class ExportRasterPart : public ::testing::Test {
protected:
    // Replaces the file dialog for the length of a test: every call is stored for later checks and
    // answered with answer_. An answer_ without a value acts as a dialog closed with Cancel.
    void SetUp() override {
        win::SetFileDialogAnswerer([this](const win::FileDialogCall& call) -> std::optional<std::string> {
            dialogs_.push_back(call);
            return answer_;
        });
    }
    // The answerer holds a pointer to this fixture, so it has to be taken out before the fixture
    // is destroyed; a later dialog would otherwise call into a dead object.
    void TearDown() override { win::SetFileDialogAnswerer({}); }

    fs::path P(const std::string& name) const { return dir_ / name; }
    // A new record for each use, because SaveRasterPart changes the one it is given, as the write
    // mode shows below.
    EKSP_ Record() const { return EKSP_(P("src.tif").string(), gfl::GetFormatIndexByName("tiff")); }

    vqtest::TempDir dir_;
    georef_test::DecimalSeparatorGuard separator_{'.'};
    BoxRecorder boxes_;
    std::vector<win::FileDialogCall> dialogs_;
    std::optional<std::string> answer_;
    // 100 x 50 pixels over the 10 x 5 units of georef_ make a pixel of 0.1, from which the TFW
    // terms below follow.
    gfl::BitmapPtr bitmap_ = Picture(gfl::BitmapType::Binary, 100, 50);
    GEOREF_ georef_ = georef_test::Georef(100, 200, 10, 5);
};

TEST_F(ExportRasterPart, GivenNameWritesRasterGeoAndTfw) {
    const fs::path cut = P("cut.tif");
    vqtest::WriteFile(cut, "stary");
    EKSP_ record = Record();
    record.WriteMode = kWriteSkip;  // the given name is always replaced
    MessageList lines;
    EXPECT_EQ(SaveRasterPart(bitmap_.get(), georef_, record, cut.string(), nullptr, &lines, kPartNameGiven, true,
                             true, false, {}),
              cut.string());
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_TRUE(SameImage(*Load(cut), *bitmap_));
    EXPECT_EQ(Lines(P("cut.GEO")).size(), 4u);
    // C and F are the centre of the upper-left pixel: 100 + 0.1 / 2 = 100.05 and 200 + 5 - 0.1 / 2
    // = 204.95.
    EXPECT_EQ(Lines(P("cut.TFW")), (std::vector<std::string>{"0.1000000000", "0.0000000000", "0.0000000000",
                                                            "-0.1000000000", "100.0500000000", "204.9500000000"}));
}

TEST_F(ExportRasterPart, AskedNameIsProposedWithTheCounterAndGetsTheExtension) {
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"out.tif", "out.tif"}, {"OUT.TIF", "OUT.TIF"}, {"out.jpg", "out.jpg.tif"}, {"out", "out.tif"}};
    // The extension is compared without regard to case, so OUT.TIF stays as typed. A foreign
    // extension is not replaced but kept as part of the name: out.jpg becomes out.jpg.tif.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs_.clear();
        answer_ = P(c.typed).string();
        EKSP_ record = Record();
        win::FileDialogCall dialog;
        MessageList lines;
        EXPECT_EQ(SaveRasterPart(bitmap_.get(), georef_, record, P("src.tif").string(), &dialog, &lines,
                                 kPartNameAsk, false, true, false, {}),
                  P(c.written).string());
        ASSERT_EQ(dialogs_.size(), 1u);
        EXPECT_EQ(dialogs_[0].kind, win::FileDialogKind::Save);
        EXPECT_EQ(dialogs_[0].title, "Podaj nazwę pliku docelowego bez rozszerzenia!");
        EXPECT_EQ(dialogs_[0].directory, dir_.path().string());
        // The proposal takes the name of the path passed in, src, and adds the current counter;
        // its folder becomes the folder of the dialog. The counter stands still here because its
        // flag is false.
        EXPECT_EQ(dialogs_[0].proposedName, "src_" + std::to_string(CutOutCounter()) + ".tif");
        EXPECT_EQ(dialogs_[0].defaultExt, "tif");
        // A name chosen in the dialog switches the record to asking, so an existing file is
        // replaced only after a question. The dialog's own question is off, or the user would be
        // asked twice.
        EXPECT_EQ(record.WriteMode, kWriteAsk);
        EXPECT_FALSE(dialogs_[0].confirmOverwrite);  // one replace question: the write's own
        EXPECT_TRUE(fs::exists(P(c.written)));
        // Companion names follow the name really written, not the one typed: out.jpg.tif gets
        // out.jpg.TFW. Only the TFW file was asked for.
        EXPECT_TRUE(fs::exists(ChangeFileExtension(P(c.written).string(), ".TFW")));
        EXPECT_FALSE(fs::exists(ChangeFileExtension(P(c.written).string(), ".GEO")));
        // The first and the last case both write out.tif. Left in place, it would bring up the
        // replace question and fail the check after the loop.
        fs::remove(P(c.written));
    }
    // out.TFW of the first case is still there when the last case writes it again, so this also
    // shows that a companion is replaced without a question once its raster has been written.
    EXPECT_TRUE(boxes_.calls.empty());
}

TEST_F(ExportRasterPart, NothingWrittenMeansNoCompanionFiles) {
    const fs::path plain = P("plik.txt");
    vqtest::WriteFile(plain, "zwykły plik");
    const fs::path existing = P("cut.tif");
    vqtest::WriteFile(existing, "stary");
    vqtest::WriteFile(P("cut.GEO"), "stary GEO");

    // Cancelled dialog; overwrite declined; a raster write that fails.
    MessageList lines;
    EKSP_ record = Record();
    // No value means the dialog is cancelled: the result is an empty path, with neither a box nor
    // a line in the list.
    answer_.reset();
    EXPECT_EQ(SaveRasterPart(bitmap_.get(), georef_, record, existing.string(), nullptr, &lines, kPartNameAsk, true,
                             true, false, {}),
              "");
    answer_ = existing.string();
    boxes_.Answer(win::IDCANCEL);
    EXPECT_EQ(SaveRasterPart(bitmap_.get(), georef_, record, existing.string(), nullptr, &lines, kPartNameAsk, true,
                             true, false, {}),
              "");
    // The one box comes from the declined replacement. Both refusals are the user's choice and
    // therefore add no line, unlike the two failures that follow.
    ASSERT_EQ(boxes_.calls.size(), 1u);
    EXPECT_TRUE(lines.empty());
    // A null bitmap is an ordinary failure: an empty path, one line, and the old cut.tif left as
    // it was, even though a given name is otherwise always replaced.
    EXPECT_EQ(SaveRasterPart(nullptr, georef_, record, existing.string(), nullptr, &lines, kPartNameGiven, true,
                             true, false, {}),
              "");
    EXPECT_EQ(SaveRasterPart(bitmap_.get(), georef_, record, (plain / "cut.tif").string(), nullptr, &lines,
                             kPartNameGiven, true, true, false, {}),
              "");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(StartsWith(lines[0], "E Nie można zapisać rastra: cut.tif do pliku: "));
    EXPECT_TRUE(StartsWith(lines[1], "E Nie można zapisać rastra: cut.tif do pliku: "));
    EXPECT_EQ(vqtest::ReadFile(existing), "stary");
    EXPECT_EQ(vqtest::ReadFile(P("cut.GEO")), "stary GEO");
    // No TFW file and no leftover of a failed write may appear. Together with the unchanged
    // cut.GEO this shows that companions are written only after their raster.
    EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"plik.txt", "cut.tif", "cut.GEO"}));
}

// A companion that cannot be written (a folder holds its name, as a full disk refuses a file)
// makes the part a failure: the caller gets no path, the list names the raster and the companion.
TEST_F(ExportRasterPart, AMissingCompanionIsAFailureNamingBothFiles) {
    for (const char* blocked : {"cut.GEO", "cut.TFW"}) {
        SCOPED_TRACE(blocked);
        const fs::path cut = P("cut.tif");
        // A folder under the companion's name makes that one write fail, while the raster and the
        // other companion can still be written.
        fs::create_directory(P(blocked));
        EKSP_ record = Record();
        MessageList lines;
        EXPECT_EQ(SaveRasterPart(bitmap_.get(), georef_, record, cut.string(), nullptr, &lines, kPartNameGiven, true,
                                 true, false, {}),
                  "");
        EXPECT_TRUE(fs::is_directory(P(blocked)));
        // The list is tested first because back() must not be called on an empty one. Only the
        // last line is compared; on a mismatch the whole list is printed.
        const std::string last = lines.empty() ? std::string() : lines.back();
        EXPECT_EQ(last, "E Raster zapisano do pliku: " + cut.string() + ", ale nie zapisano jego pliku georeferencji: " +
                            P(blocked).string())
            << ::testing::PrintToString(lines);
        // The blocking folder goes first. One of the two companion names is then already free,
        // which does no harm: fs::remove just returns false for a name that does not exist.
        fs::remove_all(P(blocked));
        fs::remove(P("cut.GEO"));
        fs::remove(P("cut.TFW"));
        fs::remove(cut);
    }
}

TEST_F(ExportRasterPart, CompanionsOfANameWithoutExtensionStayInItsFolder) {
    // The dot is in the folder's name on purpose. Looking for the extension in the whole path
    // would cut at ".2024" and put the companions next to the folder as mapy.GEO and mapy.TFW.
    const fs::path folder = P("mapy.2024");
    fs::create_directory(folder);
    EKSP_ record = Record();
    MessageList lines;
    const std::string target = (folder / "arkusz").string();
    // A given name is used as it is and returned unchanged; the extension is added only to names
    // that come from the dialog.
    EXPECT_EQ(SaveRasterPart(bitmap_.get(), georef_, record, target, nullptr, &lines, kPartNameGiven, true, true,
                             false, {}),
              target);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(FileNames(folder), (std::set<std::string>{"arkusz", "arkusz.GEO", "arkusz.TFW"}));
}

TEST_F(ExportRasterPart, CounterGrowsOnlyWhenAsked) {
    // The counter outlives a single call, so the test compares with the value found here and not
    // with a fixed number.
    const int before = CutOutCounter();
    EKSP_ record = Record();
    MessageList lines;
    answer_.reset();
    SaveRasterPart(bitmap_.get(), georef_, record, P("src.tif").string(), nullptr, &lines, kPartNameAsk, false,
                   false, false, {});
    EXPECT_EQ(CutOutCounter(), before);
    // Only the last flag differs from the call before, and the dialog is cancelled both times. The
    // counter therefore grows on request even when nothing gets written.
    SaveRasterPart(bitmap_.get(), georef_, record, P("src.tif").string(), nullptr, &lines, kPartNameAsk, false,
                   false, true, {});
    EXPECT_EQ(CutOutCounter(), before + 1);
    ASSERT_EQ(dialogs_.size(), 2u);
    // The second dialog already proposes before + 1, so the counter is raised before the name is
    // made up, not after the file has been saved.
    EXPECT_EQ(dialogs_[1].proposedName, "src_" + std::to_string(before + 1) + ".tif");
}

}  // namespace
