// The converter's GEO and TFW writers and the names of their files.
#include <cmath>
#include <filesystem>
#include <vector>

#include "raster/converter/converter_files.h"
#include "raster/tests/core_georef_support.h"

using namespace georef_test;
namespace fs = std::filesystem;

namespace {

// The split falls at the last dot after the last slash. "ark.1.tif" therefore loses just ".tif",
// the dot in the folder "a.b" is left alone, and the bare trailing dot of "ark." counts as an
// empty extension, so the result has one dot and not two.
TEST(ConverterOutputNameTest, ReplacesTheExtensionOfTheFileNameOnly) {
    struct Case {
        const char* Raster;
        const char* Ext;
        const char* Expected;
    };
    const Case cases[] = {
        {"/mapy/ark1.tif", "GEO", "/mapy/ark1.GEO"},
        {"/mapy/ark1.TIF", "TFW", "/mapy/ark1.TFW"},
        {"/mapy/ark.1.tif", "GEO", "/mapy/ark.1.GEO"},
        {"/mapy/a.b/ark", "GEO", "/mapy/a.b/ark.GEO"},
        {"ark", "TFW", "ark.TFW"},
        {"ark.", "GEO", "ark.GEO"},
    };
    for (const Case& k : cases) EXPECT_EQ(k.Expected, ConverterOutputName(k.Raster, k.Ext)) << k.Raster;
}

class ConverterWriterTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // GEO text follows the current decimal separator, so the dot is fixed here for the tests that
    // compare text; a test that needs a comma puts its own guard on top.
    DecimalSeparatorGuard dot_{'.'};
    vqtest::TempDir dir_;
};

// An upright rectangle takes two lines, lower left and upper right; a turn of either edge switches
// to four: lower left, upper left, upper right, lower right. Lines are parted by CR LF and the
// last one has no line end.
TEST_F(ConverterWriterTest, GeoFileLines) {
    struct Case {
        const char* Name;
        GEOREF_ G;
        char Separator;
        const char* Expected;
    };
    // Rounding comes after the addition: -7.0004 + 50 = 42.9996 prints as 43.000. The tiny turns
    // print the same numbers as an upright rectangle would, yet must still give four lines. In the
    // quarter turn the height of 40 runs to the left, 10 - 40 = -30, and the width of 30 runs up,
    // 20 + 30 = 50.
    const Case cases[] = {
        {"UnrotatedTwoCorners", Georef(1234.5, -7.0004, 100, 50), '.', "1234.500 -7.000\r\n1334.500 43.000"},
        {"UserSeparator", Georef(1234.5, -7.0004, 100, 50), ',', "1234,500 -7,000\r\n1334,500 43,000"},
        {"TinyTurnOfTheBottomEdge", Georef(0, 0, 100, 50, 0.0001, 0), '.',
         "0.000 0.000\r\n0.000 50.000\r\n100.000 50.000\r\n100.000 0.000"},
        {"TinyTurnOfTheLeftEdge", Georef(0, 0, 100, 50, 0, 0.0001), '.',
         "0.000 0.000\r\n0.000 50.000\r\n100.000 50.000\r\n100.000 0.000"},
        {"QuarterTurn", Georef(10, 20, 30, 40, 90, 90), '.',
         "10.000 20.000\r\n-30.000 20.000\r\n-30.000 50.000\r\n10.000 50.000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        DecimalSeparatorGuard separator(k.Separator);
        ASSERT_EQ(0, ConverterWriteGeoFile(k.G, Path("a.GEO")));
        EXPECT_EQ(k.Expected, vqtest::ReadFile(dir_ / "a.GEO"));
    }
}

// 50 units over 1000 pixels make 0.05 a pixel. The centre of the first pixel lies half a pixel
// inside the upper left corner: 100 + 0.025 and 200 + 25 - 0.025 = 224.975. Unlike GEO, the text
// must not follow a comma separator.
TEST_F(ConverterWriterTest, WorldFileAddressesTheCentreOfTheFirstPixelWithDots) {
    for (char separator : {'.', ','}) {
        DecimalSeparatorGuard guard(separator);
        ASSERT_EQ(0, ConverterWriteWorldFile(Georef(100, 200, 50, 25), Path("a.TFW"), Info(1000, 500)));
        EXPECT_EQ("0.0500000000\r\n0.0000000000\r\n0.0000000000\r\n-0.0500000000\r\n100.0250000000\r\n224.9750000000",
                  vqtest::ReadFile(dir_ / "a.TFW"))
            << separator;
    }
}

TEST_F(ConverterWriterTest, WorldFileOfATurnedRasterReadsBack) {
    struct Case {
        GEOREF_ G;
        gfl::GflFileInfo Info;
    };
    const Case cases[] = {
        {Georef(1000, 2000, 200, 100, 30, 30), Info(2000, 1000)},
        {Georef(-500, 7000, 90, 40, -75, -75), Info(900, 400)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.G.AngleW);
        ASSERT_EQ(0, ConverterWriteWorldFile(k.G, Path("b.TFW"), k.Info));
        GEOREF_ back;
        // A world file holds pixel steps and no raster size, so the reader needs the same pixel
        // counts to get back the width and height: 0.1 x 2000 = 200.
        ASSERT_EQ(0, ConverterReadWorldFile(Path("b.TFW"), back, k.Info, {}));
        // The six terms keep six decimals, so the corners come back within a few thousandths.
        double X[4], Y[4], BX[4], BY[4];
        ConverterGeorefToCorners(k.G, X, Y);
        ConverterGeorefToCorners(back, BX, BY);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(X[i], BX[i], 2e-3) << i;
            EXPECT_NEAR(Y[i], BY[i], 2e-3) << i;
        }
    }
}

TEST_F(ConverterWriterTest, NothingWrittenForValuesThatAreNotNumbers) {
    GEOREF_ nan = Georef(1, 2, 3, 4);
    nan.Y = std::nan("");
    EXPECT_EQ(-100, ConverterWriteGeoFile(nan, Path("n.GEO")));
    EXPECT_EQ(-100, ConverterWriteWorldFile(nan, Path("n.TFW"), Info(10, 10)));
    // A raster of no pixels has no pixel size.
    EXPECT_EQ(-100, ConverterWriteWorldFile(Georef(1, 2, 3, 4), Path("z.TFW"), Info(0, 10)));
    // An empty folder also shows that no temporary file was left.
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(ConverterWriterTest, FailedWriteLeavesTargetAsItWas) {
    fs::create_directory(dir_ / "folder.GEO");
    // The temporary file beside a name this long would pass the file system's limit.
    const std::string longName = std::string(246, 'k') + ".GEO";
    vqtest::WriteFile(dir_ / longName, "stare dane\r\n");
    const FileSnapshot old(dir_ / longName);
    // Three ways to fail: the folder is missing, a directory holds the target's name, and the name
    // leaves no room for the temporary file.
    const std::string targets[] = {Path("brak/a.GEO"), Path("folder.GEO"), Path(longName)};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        EXPECT_EQ(-100, ConverterWriteGeoFile(Georef(1, 2, 3, 4), target));
        EXPECT_EQ(-100, ConverterWriteWorldFile(Georef(1, 2, 3, 4), target, Info(10, 10)));
    }
    EXPECT_FALSE(fs::exists(dir_ / "brak"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.GEO"));
    EXPECT_TRUE(old.Unchanged());
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_.path())) left.push_back(e.path().filename().string());
    // The two entries are the directory and the long-named file made above.
    EXPECT_EQ(2u, left.size()) << "no temporary file stays behind";
}

TEST_F(ConverterWriterTest, ExistingFileIsReplaced) {
    // Four old lines against two new ones: comparing the whole text shows that nothing of the old
    // content is kept or appended to.
    vqtest::WriteFile(dir_ / "a.GEO", "0 0\r\n1 1\r\n2 2\r\n3 3\r\n");
    ASSERT_EQ(0, ConverterWriteGeoFile(Georef(1, 2, 3, 4), Path("a.GEO")));
    EXPECT_EQ("1.000 2.000\r\n4.000 6.000", vqtest::ReadFile(dir_ / "a.GEO"));
}

TEST_F(ConverterWriterTest, FilesTakeTheUsualMode) {
    vqtest::ExpectUsualFileModes("a.GEO", [](const fs::path& p) {
        EXPECT_EQ(0, ConverterWriteGeoFile(Georef(1, 2, 3, 4), p.string()));
    });
    vqtest::ExpectUsualFileModes("a.TFW", [](const fs::path& p) {
        EXPECT_EQ(0, ConverterWriteWorldFile(Georef(1, 2, 3, 4), p.string(), Info(10, 10)));
    });
}

}  // namespace
