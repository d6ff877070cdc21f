// Finding and reading a raster's companion file; the point test through a raster's companion.
#include "raster/tests/core_georef_support.h"

using namespace georef_test;

namespace {

// Checks how a raster's companion file is found, read and put to use. The tests write companions
// into a temporary folder; FindAndReadCompanion then looks beside the raster or reads a given
// file. A reading that fails or yields no extent lets the search go on, and the raster's texts and
// the accepted georeference change only on success. The same kinds of file serve the check of a
// point against a raster and the folder index, which answers many lookups from one listing.
const std::string kGoodTfw = "0.05\n0\n0\n-0.05\n100.025\n224.975\n";  // 1000 x 500: (100, 200, 50, 25)
const std::string kGoodGeo = "10 20\n30 60\n";                         // (10, 20, 20, 40)

class CompanionLookupTest : public ::testing::Test {
protected:
    CompanionLookupTest() {
        raster_.Path = (dir_ / "a.tif").string();
        raster_.FileInfo = Info(1000, 500);
        // The value "old" shows afterwards whether the texts were replaced, as a success must do,
        // or left alone, as a refusal must do.
        raster_.GeoHeaderTexts = {"old", "old", "old", "old"};
        raster_.DanTexts.fill("old");
        raster_.TafTexts.fill("old");
    }
    void Write(const std::string& name, const std::string& text) { vqtest::WriteFile(dir_ / name, text); }
    int Find(const std::string& file = "") {
        return FindAndReadCompanion(raster_, file, false, opt_, &messages_, accepted_);
    }

    DecimalSeparatorGuard dot_{'.'};
    vqtest::TempDir dir_;
    GFLIMG raster_;
    CompanionReadOptions opt_;
    MessageList messages_;
    GEOREF_ accepted_;
};

TEST_F(CompanionLookupTest, FindsCompanionInAnyLetterCase) {
    for (const std::string name : {"a.geo", "a.Geo", "A.GEO"}) {
        SCOPED_TRACE(name);
        vqtest::TempDir dir;
        // A folder of its own for each name leaves one companion to be found, and clearing
        // accepted_ below keeps an earlier result from passing for a new one.
        raster_.Path = (dir / "A.tif").string();
        vqtest::WriteFile(dir / name, kGoodGeo);
        accepted_ = {};
        ASSERT_EQ(0, Find());
        ExpectGeoref(Georef(10, 20, 20, 40), accepted_);
    }
}

TEST_F(CompanionLookupTest, FirstUsableKindWinsAndEarlierMessagesStay) {
    Write("a.GEO", "tylko jedna para\n10 20\n");
    Write("a.TFW", kGoodTfw);
    Write("a.DAN", "X1=1\n");
    ASSERT_EQ(0, Find());
    ExpectGeoref(Georef(100, 200, 50, 25), accepted_);
    // The three lines come from the GEO file with its single pair; the world file that follows is
    // accepted without adding one.
    ASSERT_EQ(3u, messages_.size());
    EXPECT_EQ(
        "W Nieprawidłowa struktura pliku GEO, wczytano mniej niż 2 pary współrzędnych: " + (dir_ / "a.GEO").string(),
        messages_[0]);
    // The forty texts are replaced: nothing was read into them.
    EXPECT_EQ(GeoTexts{}, raster_.GeoHeaderTexts);
    EXPECT_EQ(DanTexts{}, raster_.DanTexts);
    EXPECT_EQ(TafTexts{}, raster_.TafTexts);
}

TEST_F(CompanionLookupTest, TextsOfEveryReaderOfTheSearchGoIn) {
    opt_.GeoHeaderLines = {true, false, false, false};
    // The GEO reader fills its header text and then refuses; the DAN file is taken.
    Write("a.geo", "ark 1\n10 20\n");
    // The RZECZX values run along Y and the RZECZY values along X: Y from 5000 to 5300 and X from
    // 7000 to 7200, hence 200 x 300 at (7000, 5000).
    Write("a.dan", "GODLO=M-33\nRZECZX1=5000\nRZECZY1=7000\nRZECZX2=5300\nRZECZY2=7200\n");
    ASSERT_EQ(0, Find());
    ExpectGeoref(Georef(7000, 5000, 200, 300), accepted_);
    EXPECT_EQ("ark 1", raster_.GeoHeaderTexts[0]);
    EXPECT_EQ("GODLO=M-33\n", raster_.DanTexts[0]);
    EXPECT_EQ("", raster_.TafTexts[0]);
}

TEST_F(CompanionLookupTest, ReadWithoutExtentDoesNotEndTheSearch) {
    // Collinear GEO corners and a DAN file without corners read "successfully" but give no extent.
    Write("a.geo", "5 1\n5 2\n5 3\n5 4\n");
    Write("a.dan", "GODLO=x\n");
    Write("a.tfw", kGoodTfw);
    ASSERT_EQ(0, Find());
    ExpectGeoref(Georef(100, 200, 50, 25), accepted_);
    std::filesystem::remove(dir_ / "a.tfw");
    Write("a.taf",
          "XInsertionPoint=1\nYInsertionPoint=2\nXScale=500\nYScale=500\nXResolution=100\n"
          "YResolution=100\nLength=500\nWidth=1000\n");
    accepted_ = {};
    ASSERT_EQ(0, Find());
    // 1000 pixels at 100 per inch are 10 inches or 0.254 m, which times the scale 500 makes 127;
    // the 500 rows make 63.5 in the same way.
    ExpectGeoref(Georef(1, 2, 127, 63.5), accepted_);
    EXPECT_EQ("GODLO=x\n", raster_.DanTexts[0]);
}

TEST_F(CompanionLookupTest, TafIsTheLastResort) {
    Write("a.taf",
          "XInsertionPoint=1\nYInsertionPoint=2\nXScale=500\nYScale=500\nXResolution=100\n"
          "YResolution=100\nLength=500\nWidth=1000\n");
    ASSERT_EQ(0, Find());
    ExpectGeoref(Georef(1, 2, 127, 63.5), accepted_);
    // Width is the eighth line of the file but lies at index 9, so the slots do not follow the
    // order of the lines.
    EXPECT_EQ("Width=1000\n", raster_.TafTexts[9]);
}

TEST_F(CompanionLookupTest, RefusalsLeaveTheRasterAlone) {
    struct Case {
        const char* Name;
        const char* File;  // given file, "" to search
        const char* Companion;
        std::string Text;
        size_t Messages;
    };
    const Case cases[] = {
        {"NoCompanion", "", "b.geo", kGoodGeo, 0},
        {"DanWithoutActiveCorners", "", "a.dan", "X1=1\nY1=2\nX2=3\nY2=4\n", 0},
        {"DegenerateGeoCorners", "", "a.geo", "5 1\n5 2\n5 3\n5 4\n", 5},
        {"GivenTxtFile", "x.txt", "x.txt", kGoodGeo, 0},
        {"GivenMissingFile", "y.geo", "x.geo", kGoodGeo, 0},
        {"BadWorldFile", "", "a.jgw", "0\n0\n0\n0\n0\n0\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        vqtest::TempDir dir;
        raster_.Path = (dir / "a.tif").string();
        vqtest::WriteFile(dir / c.Companion, c.Text);
        messages_.clear();
        accepted_ = Georef(1, 2, 3, 4);
        const std::string given = *c.File ? (dir / c.File).string() : std::string();
        EXPECT_EQ(-100, FindAndReadCompanion(raster_, given, false, opt_, &messages_, accepted_));
        EXPECT_EQ(Georef(1, 2, 3, 4), accepted_);
        EXPECT_EQ("old", raster_.GeoHeaderTexts[0]);
        EXPECT_EQ("old", raster_.DanTexts[22]);
        EXPECT_EQ(c.Messages, messages_.size());
    }
}

TEST_F(CompanionLookupTest, GivenFileNeedNotShareTheRasterName) {
    Write("other.Tfw", kGoodTfw);
    // The blanks around the path are dropped and the file name is matched without regard to letter
    // case.
    ASSERT_EQ(0, Find("  " + (dir_ / "OTHER.TFW").string() + " "));
    ExpectGeoref(Georef(100, 200, 50, 25), accepted_);
}

TEST_F(CompanionLookupTest, KindOfAFile) {
    Write("x.Tfw", kGoodTfw);
    Write("x.jgw", kGoodTfw);
    Write("x.txt", kGoodTfw);
    Write("noext", kGoodTfw);
    EXPECT_EQ(1, CompanionFileKind((dir_ / "x.Tfw").string()));
    EXPECT_EQ(2, CompanionFileKind((dir_ / "X.JGW").string()));
    EXPECT_EQ(-1, CompanionFileKind((dir_ / "x.txt").string()));
    EXPECT_EQ(-1, CompanionFileKind((dir_ / "noext").string()));
    // No x.geo was written: a known extension is not enough, the file has to exist.
    EXPECT_EQ(-1, CompanionFileKind((dir_ / "x.geo").string()));
    EXPECT_EQ(-1, CompanionFileKind(""));
}

TEST_F(CompanionLookupTest, PointOnARasterFileThroughItsCompanion) {
    struct Case {
        const char* Name;
        const char* Companion;
        std::string Text;
        double X, Y;
        int Code;
    };
    // kGoodGeo covers X 10 to 30 and Y 20 to 60, so X = 35 misses. The TAF extent would be 100 *
    // 0.0254 = 2.54 m wide from 0 and would hold the point (0.1, 0.1); the -9 shows that the point
    // test does not consult TAF files.
    const Case cases[] = {
        {"GeoInside", "a.GEO", kGoodGeo, 15, 30, 0},
        {"GeoOutside", "a.geo", kGoodGeo, 35, 30, -9},
        {"WorldInside", "a.jgw", kGoodTfw, 120, 210, 0},
        {"TafIgnored", "a.taf",
         "XInsertionPoint=0\nYInsertionPoint=0\nXScale=1\nYScale=1\nXResolution=1\n"
         "YResolution=1\nLength=100\nWidth=100\n",
         0.1, 0.1, -9},
        // A DAN file without corners has no extent, so no point lies on it.
        {"ZeroSizeDanHitsNothing", "a.dan", "GODLO=x\n", 0, 0, -9},
        {"NoCompanion", "b.geo", kGoodGeo, 15, 30, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        vqtest::TempDir dir;
        vqtest::WriteFile(dir / c.Companion, c.Text);
        // The raster a.tif is not written; its name and the pixel size passed in are enough.
        EXPECT_EQ(c.Code,
                  CompanionGeorefHitsPoint((dir / "a.tif").string(), &messages_, c.X, c.Y, Info(1000, 500), opt_));
    }
    EXPECT_EQ(-9, CompanionGeorefHitsPoint("  ", &messages_, 0, 0, Info(1, 1), opt_));
}

TEST_F(CompanionLookupTest, FolderIndexFindsNamesAsTheFileSystemLayerDoes) {
    Write("s1.GEO", kGoodGeo);
    // These two names are separate files only where the file system tells letter cases apart,
    // which the exact-name and least-name checks below rely on.
    Write("s1.geo", kGoodGeo);
    Write("S2.Tfw", kGoodTfw);
    Write("źródło.GEO", kGoodGeo);
    std::filesystem::create_directory(dir_ / "s3.geo");
    const CompanionFolderIndex folder(dir_.path());
    EXPECT_EQ(dir_ / "s1.geo", folder.Find("s1.geo"));  // the exact name first
    EXPECT_EQ(dir_ / "s1.GEO", folder.Find("S1.gEo"));  // else the least of the matches
    EXPECT_EQ(dir_ / "S2.Tfw", folder.Find("s2.TFW"));
    EXPECT_EQ(dir_ / "źródło.GEO", folder.Find("ŹRÓDŁO.geo"));
    EXPECT_EQ(std::nullopt, folder.Find("s3.geo"));  // a folder is no companion
    EXPECT_EQ(std::nullopt, folder.Find("s4.geo"));
    // One listing serves every raster of the folder.
    EXPECT_EQ(0, CompanionGeorefHitsPoint(folder, (dir_ / "s1.tif").string(), &messages_, 15, 30, Info(1, 1), opt_));
    EXPECT_EQ(0, CompanionGeorefHitsPoint(folder, (dir_ / "s2.tif").string(), &messages_, 120, 210, Info(1000, 500),
                                          opt_));
    EXPECT_EQ(-9, CompanionGeorefHitsPoint(folder, (dir_ / "s3.tif").string(), &messages_, 0, 0, Info(1, 1), opt_));
}

}  // namespace
