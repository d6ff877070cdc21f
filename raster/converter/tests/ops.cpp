// The converter's per-file steps: extraction of GEO and TFW files, the georeference lookup and the
// header-only transformation through a stand-in coordinate object.
#include <cpl_string.h>
#include <gdal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "raster/converter/converter_ops.h"
#include "raster/tests/core_georef_support.h"
#include "mrdn/mrdn_binding.h"

using namespace georef_test;
namespace fs = std::filesystem;

namespace {

// A one-band GeoTIFF of w x h pixels; without a transform it has no georeference.
void MakeTiff(const fs::path& path, int w, int h, std::vector<double> gt = {}) {
    // Without creation options GDAL writes a plain 8-bit band. An ASSERT in a void helper returns
    // from the helper alone; the calling test runs on, though marked as failed.
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), w, h, 1, GDT_Byte, nullptr);
    ASSERT_NE(ds, nullptr);
    // GDAL reads six numbers here, so a transform that is not empty must hold six: left edge,
    // pixel width, 0, top edge, 0, negative pixel height.
    if (!gt.empty()) GDALSetGeoTransform(ds, gt.data());
    // Closing flushes the file to disk; before that a reader could find it incomplete.
    GDALClose(ds);
}

// A 1-bit TIFF of w x h pixels, without georeference of its own.
void MakeMonoTiff(const fs::path& path, int w, int h) {
    // A null list makes CSLSetNameValue start a new one, which is ours to free once GDALCreate has
    // used it. The band type stays GDT_Byte; NBITS sets the stored depth.
    char** options = CSLSetNameValue(nullptr, "NBITS", "1");
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), w, h, 1, GDT_Byte, options);
    CSLDestroy(options);
    ASSERT_NE(ds, nullptr);
    GDALClose(ds);
}

// An 8-bit Intergraph raster of w x h pixels with the header matrix m.
std::string IngrFile(const double m[16], int w, int h) {
    // CitHeader supplies the block with the matrix; the lines below patch in the type fields and
    // the raster size that a reader needs besides it.
    std::string bytes = CitHeader(m);
    bytes[0] = 0x08;  // header type
    bytes[1] = 0x09;  // raster
    bytes[2] = static_cast<char>(254);  // words to follow: one 512-byte block
    bytes[4] = 2;     // 8-bit grey
    // Both sizes are 32-bit numbers with the low byte first, width at 184 and height at 188: 200
    // is stored as C8 00 00 00.
    for (int b = 0; b < 4; ++b) {
        bytes[184 + b] = static_cast<char>((w >> (8 * b)) & 0xFF);
        bytes[188 + b] = static_cast<char>((h >> (8 * b)) & 0xFF);
    }
    // One byte a pixel follows the header. The cast makes the product a size_t, so it is not
    // computed in int.
    return bytes + std::string(static_cast<size_t>(w) * h, '\x80');
}

// Intergraph matrix of a 200 x 100 raster at (1000, 1950), 0.5 units a pixel.
const double* CitMatrix() {
    // The matrix counts in thousandths of a unit from an origin of -2147483648. The step of 500 is
    // 0.5 units, and the offsets give left edge 1000 and top edge 2000; 100 rows of 0.5 put the
    // bottom at 1950. The eight values not listed are zero. Being static, the array outlives the
    // call that returns its address.
    static const double m[16] = {500, 0, 0, -2147483648.0 + 1000.0 * 1000, 0, 500, 0, -2147483648.0 + 2000.0 * 1000};
    return m;
}

// Directory iteration has no set order, so the names are sorted to compare with a literal list.
// Subdirectories are listed too.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ConverterOpsTest : public ::testing::Test {
protected:
    // Runs once per suite, before its first test; the derived transformation suite inherits it and
    // makes the call again for itself.
    static void SetUpTestSuite() { ASSERT_EQ(0, gfl::LibraryInit()); }

    // With the flag off, a GeoTIFF header that names no system is used as it stands. Switched on,
    // such a header counts as a guess and needs consent, which one test below turns on for itself.
    ConverterOpsTest() { opt_.Design.TiffZud7 = false; }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& text) const { vqtest::WriteFile(dir_ / name, text); }
    std::string Read(const std::string& name) const { return vqtest::ReadFile(dir_ / name); }

    DecimalSeparatorGuard dot_{'.'};
    vqtest::TempDir dir_;
    // GoogleTest builds a new fixture for each test, so options changed in one test do not reach
    // the next.
    ConverterReadOptions opt_;
};

// 8 x 4 pixels of 2.5 units from (100, 200) to (120, 210).
const std::vector<double> kPlainGt = {100, 2.5, 0, 210, 0, -2.5};

// The tag picks the product: a GEO file, a world file, or for properties no file at all, reported
// as Unchanged. For the world file the centre of the first pixel is 100 + 1.25 and 210 - 1.25.
TEST_F(ConverterOpsTest, HeaderExtractionWritesWhatTheTagAsks) {
    struct Case {
        int Tag;
        RowImage Image;
        const char* File;
        const char* Text;
    };
    const Case cases[] = {
        {kExtractGeo, RowImage::Done, "a.GEO", "100.000 200.000\r\n120.000 210.000"},
        {kExtractTfw, RowImage::Done, "a.TFW",
         "2.5000000000\r\n0.0000000000\r\n0.0000000000\r\n-2.5000000000\r\n101.2500000000\r\n208.7500000000"},
        {kExtractProperties, RowImage::Unchanged, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Tag);
        // A folder of its own for each case, so the file counts below cover the raster and this
        // case's output alone.
        vqtest::TempDir dir;
        MakeTiff(dir / "a.tif", 8, 4, kPlainGt);
        EXPECT_EQ(k.Image, ExtractHeaderGeoref((dir / "a.tif").string(), k.Tag, opt_));
        if (k.File) {
            EXPECT_EQ(k.Text, vqtest::ReadFile(dir / k.File));
            EXPECT_EQ(2u, FilesIn(dir.path()).size());
        } else {
            EXPECT_EQ(std::vector<std::string>{"a.tif"}, FilesIn(dir.path()));
        }
    }
}

// Extraction writes into the companion that is there, whatever its letter case: one world file
// and one GEO beside each raster.
TEST_F(ConverterOpsTest, ExtractionWritesIntoTheCompanionInItsOwnCase) {
    vqtest::TempDir dir;
    MakeTiff(dir / "a.tif", 8, 4, kPlainGt);
    // Both old companions are well formed but disagree with the raster, so the texts expected
    // below can come only from the raster's header.
    vqtest::WriteFile(dir / "a.tfw", "1\r\n0\r\n0\r\n-1\r\n0\r\n0");
    vqtest::WriteFile(dir / "a.geo", "0 0\r\n1 1");
    EXPECT_EQ(RowImage::Done, ExtractHeaderGeoref((dir / "a.tif").string(), kExtractTfw, opt_));
    EXPECT_EQ(RowImage::Done, ExtractHeaderGeoref((dir / "a.tif").string(), kExtractGeo, opt_));
    // Where letter case matters, writing to "a.TFW" would leave a second world file beside
    // "a.tfw"; the list of three names rules that out.
    EXPECT_EQ((std::vector<std::string>{"a.geo", "a.tfw", "a.tif"}), FilesIn(dir.path()));
    EXPECT_EQ(vqtest::ReadFile(dir / "a.tfw"),
              "2.5000000000\r\n0.0000000000\r\n0.0000000000\r\n-2.5000000000\r\n101.2500000000\r\n208.7500000000");
    EXPECT_EQ(vqtest::ReadFile(dir / "a.geo"), "100.000 200.000\r\n120.000 210.000");
}

// The extension in mixed case is still taken for an Intergraph raster and is replaced whole. The
// right edge is 1000 + 200 x 0.5 = 1100.
TEST_F(ConverterOpsTest, HeaderExtractionOfIntergraphRaster) {
    Write("ark.Cit", IngrFile(CitMatrix(), 200, 100));
    EXPECT_EQ(RowImage::Done, ExtractHeaderGeoref(Path("ark.Cit"), kExtractGeo, opt_));
    EXPECT_EQ("1000.000 1950.000\r\n1100.000 2000.000", Read("ark.GEO"));
}

TEST_F(ConverterOpsTest, HeaderExtractionFailures) {
    MakeTiff(dir_ / "plain.tif", 8, 4);
    Write("tekst.tif", "to nie jest raster");
    MakeTiff(dir_ / "a.tif", 8, 4, kPlainGt);
    // Directories that hold the output names make the write itself fail, although a.tif has a good
    // georeference.
    fs::create_directory(dir_ / "a.GEO");
    fs::create_directory(dir_ / "a.TFW");
    struct Case {
        const char* Name;
        std::string Path;
        int Tag;
    };
    // Asking for properties is no exception: though it writes nothing, it still fails when the
    // header has no georeference or the file is no raster.
    const Case cases[] = {
        {"NoGeoreferenceInHeader", Path("plain.tif"), kExtractGeo},
        {"NoGeoreferenceProperties", Path("plain.tif"), kExtractProperties},
        {"NotARaster", Path("tekst.tif"), kExtractProperties},
        {"Missing", Path("brak.tif"), kExtractTfw},
        // A file that cannot be written is a failure, not a tick left from an earlier run.
        {"GeoCannotBeWritten", Path("a.tif"), kExtractGeo},
        {"TfwCannotBeWritten", Path("a.tif"), kExtractTfw},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(RowImage::Failed, ExtractHeaderGeoref(k.Path, k.Tag, opt_));
    }
    EXPECT_EQ((std::vector<std::string>{"a.GEO", "a.TFW", "a.tif", "plain.tif", "tekst.tif"}), FilesIn(dir_.path()));
    EXPECT_TRUE(fs::is_empty(dir_ / "a.GEO"));
}

TEST_F(ConverterOpsTest, FailedWriteKeepsTheOldFile) {
    // The temporary file beside a name this long would pass the file system's limit.
    const std::string base(246, 'k');
    // The raster is sound, so the write is the one step left that can fail.
    MakeTiff(dir_ / (base + ".tif"), 8, 4, kPlainGt);
    Write(base + ".GEO", "stare dane");
    const FileSnapshot old(dir_ / (base + ".GEO"));
    EXPECT_EQ(RowImage::Failed, ExtractHeaderGeoref(Path(base + ".tif"), kExtractGeo, opt_));
    EXPECT_TRUE(old.Unchanged());
}

// The extension decides before the content does: the same good bytes pass as .cit in any letter
// case and fail as .tif or with no extension.
TEST_F(ConverterOpsTest, GeoFromCit) {
    const std::string cit = IngrFile(CitMatrix(), 200, 100);
    struct Case {
        const char* Name;
        const char* File;
        std::string Bytes;
        RowImage Image;
    };
    // A cut at 100 bytes ends before the size fields at 184. The zero matrix has a complete header
    // and pixels, but no pixel step, hence no georeference.
    const Case cases[] = {
        {"LowerCase", "ark.cit", cit, RowImage::Done},
        {"MixedCase", "Ark.Cit", cit, RowImage::Done},
        {"TifExtension", "ark.tif", cit, RowImage::Failed},
        {"NoExtension", "ark", cit, RowImage::Failed},
        {"HeaderCut", "ark.cit", cit.substr(0, 100), RowImage::Failed},
        {"ZeroMatrix", "ark.cit", IngrFile(std::vector<double>(16, 0.0).data(), 20, 10), RowImage::Failed},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        vqtest::TempDir dir;
        vqtest::WriteFile(dir / k.File, k.Bytes);
        EXPECT_EQ(k.Image, ExtractGeoFromCit((dir / k.File).string(), opt_));
        // The output name keeps the raster's base name as written, so Ark.Cit gives Ark.GEO.
        const fs::path geo = ConverterOutputName((dir / k.File).string(), "GEO");
        if (k.Image == RowImage::Done)
            EXPECT_EQ("1000.000 1950.000\r\n1100.000 2000.000", vqtest::ReadFile(geo));
        else
            EXPECT_FALSE(fs::exists(geo));
    }
}

// The path passed in names the raster; the world file is looked up beside it. The corner is half a
// pixel out from the first centre: 101.25 - 1.25 = 100 and 208.75 + 1.25 = 210. With 8 x 4 pixels
// of 2.5 the far edges are 120 and 200.
TEST_F(ConverterOpsTest, GeoFromTfw) {
    const std::string tfw = "2.5\n0\n0\n-2.5\n101.25\n208.75\n";
    struct Case {
        const char* Name;
        const char* TfwName;
        std::string TfwText;
        bool Raster;
        RowImage Image;
    };
    // A missing raster fails even with a good world file, because the pixel counts come from the
    // raster.
    const Case cases[] = {
        {"TfwInAnyCase", "a.tfw", tfw, true, RowImage::Done},
        {"MissingTfw", nullptr, "", true, RowImage::Failed},
        {"MalformedTfw", "a.TFW", "2.5\n0\n", true, RowImage::Failed},
        {"MissingRaster", "a.TFW", tfw, false, RowImage::Failed},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        vqtest::TempDir dir;
        // Made without a transform, so the header cannot supply the expected numbers in place of
        // the world file.
        if (k.Raster) MakeTiff(dir / "a.tif", 8, 4);
        if (k.TfwName) vqtest::WriteFile(dir / k.TfwName, k.TfwText);
        EXPECT_EQ(k.Image, ExtractGeoFromTfw((dir / "a.tif").string(), opt_));
        if (k.Image == RowImage::Done)
            EXPECT_EQ("100.000 200.000\r\n120.000 210.000", vqtest::ReadFile(dir / "a.GEO"));
        else
            EXPECT_FALSE(fs::exists(dir / "a.GEO"));
    }
}

// Four sources of distinct georeferences beside an 8 x 4 GeoTIFF.
TEST_F(ConverterOpsTest, LookupTakesGeoThenTfwThenDanThenHeader) {
    MakeTiff(dir_ / "a.tif", 8, 4, {500, 1, 0, 604, 0, -1});
    Write("a.geo", "10 20\n30 30\n");
    Write("a.Tfw", "1\n0\n0\n-1\n100.5\n203.5\n");
    Write("A.DAN", "X1=10\nY1=20\nX2=14\nY2=36\n");
    // With this setting the DAN file's Y is the easting and its X the northing: Y1=20, X1=10 give
    // the corner (20, 10), and the differences 36 - 20 and 14 - 10 give 16 by 4.
    opt_.DanCornerSet = 1;
    struct Step {
        const char* Name;
        const char* Spoil;  // the companion made unreadable before this step
        GEOREF_ Expected;
    };
    // The steps build on each other: a spoiled companion stays spoiled, so each step exposes the
    // next source and their order cannot change.
    const Step steps[] = {
        {"Geo", nullptr, Georef(10, 20, 20, 10)},
        {"Tfw", "a.geo", Georef(100, 200, 8, 4)},
        {"Dan", "a.Tfw", Georef(20, 10, 16, 4)},
        {"Header", "A.DAN", Georef(500, 600, 8, 4)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        // The file is overwritten, not removed: a companion that is there but cannot be read must
        // let the lookup go on instead of ending it.
        if (s.Spoil) Write(s.Spoil, "x\ny\n");
        GEOREF_ g;
        gfl::GflFileInfo info;
        ASSERT_EQ(0, ConverterFindGeoref(Path("a.tif"), opt_, g, info));
        ExpectGeoref(s.Expected, g, 1e-9);
        // The pixel size comes from the raster whichever source gave the georeference.
        EXPECT_EQ(8, info.Width);
        EXPECT_EQ(4, info.Height);
    }
    double X[4], Y[4];
    GEOREF_ g;
    // The three companions are unreadable by now, so the header answers. Index 2 is the upper
    // right corner: 500 + 8 and 600 + 4.
    ASSERT_EQ(0, FindGeorefAndCorners(Path("a.tif"), opt_, g, X, Y));
    EXPECT_DOUBLE_EQ(508, X[2]);
    EXPECT_DOUBLE_EQ(604, Y[2]);

    // Nothing usable anywhere.
    MakeTiff(dir_ / "b.tif", 8, 4);
    Write("b.GEO", "x\n");
    gfl::GflFileInfo info;
    EXPECT_LT(ConverterFindGeoref(Path("b.tif"), opt_, g, info), 0);
    EXPECT_LT(FindGeorefAndCorners(Path("brak.tif"), opt_, g, X, Y), 0);
}

// Moves every point by +1000 east and +2000 north; can fail or throw at a chosen call.
class ShiftMrdn : public AbstractMRDN {
public:
    // FailThird returns an error code and ThrowThird an exception, both after two good points.
    // Collapse gives each point the same easting, which leaves a footprint without width. Turn
    // rotates the grid before the shift.
    enum class Mode { Shift, FailThird, ThrowThird, Collapse, Turn };
    explicit ShiftMrdn(Mode mode) : mode_(mode) {}
    int SetSystems(int, int) override { return 0; }
    // Northing comes first and easting second, the reverse of a GEO line. The point "10 20"
    // arrives as (20, 10) and leaves as (2020, 1010). Zero means success; on failure the outputs
    // are left unset.
    int TransformPoint(double first, double second, double* outFirst, double* outSecond) override {
        // Counts over the object's whole life, so "third" means the third point only with a fresh
        // object.
        ++calls_;
        if (calls_ == 3 && mode_ == Mode::FailThird) return 7;
        if (calls_ == 3 && mode_ == Mode::ThrowThird) throw std::runtime_error("poza układem");
        *outFirst = first + 2000;
        *outSecond = mode_ == Mode::Collapse ? 5.0 : second + 1000;
        // A grid turned by a hundredth of a radian about the origin, then shifted.
        if (mode_ == Mode::Turn) {
            *outFirst = std::sin(0.01) * second + std::cos(0.01) * first + 2000;
            *outSecond = std::cos(0.01) * second - std::sin(0.01) * first + 1000;
        }
        return 0;
    }
    void ChosenSystems(int* source, int* target) const override { *source = *target = 0; }
    int ChooseSystems(int, const char*) override { return 0; }

private:
    Mode mode_;
    int calls_ = 0;
};

class ConverterTransformTest : public ConverterOpsTest {
protected:
    ConverterTransformTest() { fs::create_directory(out_); }
    // Runs one row with a new ShiftMrdn, so the count of calls starts at zero each time. The
    // default consent is empty, which stands for nobody to ask.
    RowImage Transform(const std::string& raster, ShiftMrdn::Mode mode, const fs::path& folder,
                       MessageList* messages = nullptr, const GuessConsent& consent = {}) {
        AbstractMRDNS mrdns(new ShiftMrdn(mode));
        return TransformGeorefOnly(Path(raster), folder.string(), opt_, mrdns, messages, consent);
    }
    // Corner lines of a GEO file as numbers.
    static std::vector<double> Numbers(const fs::path& geo) {
        // Reading stops at the first text that is no number. The stream expects decimal dots,
        // which dot_ makes the GEO writer print.
        std::vector<double> v;
        std::istringstream in(vqtest::ReadFile(geo));
        for (double d; in >> d;) v.push_back(d);
        return v;
    }

    // Built from dir_, which as a base class member exists by then; the constructor's body then
    // creates the folder.
    fs::path out_ = dir_ / "wynik";
};

TEST_F(ConverterTransformTest, WritesMovedGeoIntoTargetFolder) {
    const double t = 30 * 3.141592653589793 / 180, c = std::cos(t), s = std::sin(t);
    // A 200 x 100 footprint turned by 30 degrees, as four corners.
    const std::vector<double> turned = {0,       0,       -100 * s,          100 * c,
                                        200 * c - 100 * s, 200 * s + 100 * c, 200 * c, 200 * s};
    std::string turnedGeo;
    // Nine decimals keep the rounding of the input far below the tolerance of 1e-3 used for the
    // result.
    for (size_t i = 0; i < turned.size(); i += 2)
        turnedGeo += vcl::FormatFloat("0.000000000", turned[i]) + " " + vcl::FormatFloat("0.000000000", turned[i + 1]) + "\n";
    MakeTiff(dir_ / "plain.tif", 8, 4);
    Write("plain.GEO", "10 20\n30 30\n");
    MakeTiff(dir_ / "Turned.TIF", 8, 4);
    Write("Turned.geo", turnedGeo);
    MakeTiff(dir_ / "header.tif", 8, 4, kPlainGt);
    const FileSnapshot raster(dir_ / "plain.tif"), companion(dir_ / "plain.GEO");

    struct Case {
        const char* Raster;
        const char* Output;
        std::vector<double> Expected;
    };
    // One raster for each kind of source: two corners, four turned corners, and a header with no
    // companion. The output takes the raster's base name and the extension GEO in capitals,
    // whatever the case of the source.
    const Case cases[] = {
        {"plain.tif", "plain.GEO", {10, 20, 30, 30}},
        {"Turned.TIF", "Turned.GEO", turned},
        {"header.tif", "header.GEO", {100, 200, 120, 210}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Raster);
        ASSERT_EQ(RowImage::Done, Transform(k.Raster, ShiftMrdn::Mode::Shift, out_));
        const std::vector<double> got = Numbers(out_ / k.Output);
        // The count tells the forms apart: four numbers for an upright footprint, eight for a
        // turned one. It must hold before the loop indexes Expected.
        ASSERT_EQ(k.Expected.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // Even places are eastings, moved by 1000, odd ones northings, moved by 2000. The
            // tolerance covers rounding to three decimals, at most 0.0005.
            EXPECT_NEAR(k.Expected[i] + (i % 2 ? 2000 : 1000), got[i], 1e-3) << i;
        }
    }
    EXPECT_TRUE(raster.Unchanged());
    EXPECT_TRUE(companion.Unchanged());
    // One GEO for each raster and nothing else, so no temporary file remains.
    EXPECT_EQ(3u, FilesIn(out_).size());
}

TEST_F(ConverterTransformTest, FailuresWriteNothing) {
    MakeTiff(dir_ / "a.tif", 8, 4);
    Write("a.GEO", "10 20\n30 30\n");
    MakeTiff(dir_ / "bez.tif", 8, 4);
    struct Case {
        const char* Name;
        const char* Raster;
        ShiftMrdn::Mode Mode;
        fs::path Folder;
    };
    // a.tif has a good GEO, so in its rows the failure comes from the transformation or the
    // folder. An empty folder name must fail, not fall back to the raster's own folder.
    const Case cases[] = {
        {"NoGeoreference", "bez.tif", ShiftMrdn::Mode::Shift, out_},
        {"PointOutsideTheSystems", "a.tif", ShiftMrdn::Mode::FailThird, out_},
        {"LibraryThrows", "a.tif", ShiftMrdn::Mode::ThrowThird, out_},
        {"CornersCollapse", "a.tif", ShiftMrdn::Mode::Collapse, out_},
        {"MissingFolder", "a.tif", ShiftMrdn::Mode::Shift, dir_ / "brak"},
        {"NoFolder", "a.tif", ShiftMrdn::Mode::Shift, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(RowImage::Failed, Transform(k.Raster, k.Mode, k.Folder));
    }
    EXPECT_TRUE(fs::is_empty(out_));
    // Without the library's object every point fails.
    AbstractMRDNS none(nullptr);
    EXPECT_EQ(RowImage::Failed, TransformGeorefOnly(Path("a.tif"), out_.string(), opt_, none));
    EXPECT_TRUE(fs::is_empty(out_));
    // The run goes on after a failed row.
    EXPECT_EQ(RowImage::Done, Transform("a.tif", ShiftMrdn::Mode::Shift, out_));
}

// A 1-bit raster lies upright only: one whose GEO names a turned rectangle's corners, or whose
// corners the systems turn, is crossed with the reason and gets no GEO; an upright one moved
// without a turn is written. A turned colour raster keeps its turn.
TEST_F(ConverterTransformTest, AOneBitRasterIsNeverWrittenTurnedNorAsItsBox) {
    const double t = 30 * 3.141592653589793 / 180, c = std::cos(t), s = std::sin(t);
    std::string turnedGeo;
    const double corners[8] = {0, 0, -100 * s, 100 * c, 200 * c - 100 * s, 200 * s + 100 * c, 200 * c, 200 * s};
    for (int i = 0; i < 8; i += 2)
        turnedGeo +=
            vcl::FormatFloat("0.000000", corners[i]) + " " + vcl::FormatFloat("0.000000", corners[i + 1]) + "\n";
    // 2000 x 1000 pixels on a footprint of 200 x 100 make square pixels of 0.1, so the turn is
    // what sets this raster apart.
    MakeMonoTiff(dir_ / "turned.tif", 2000, 1000);
    Write("turned.geo", turnedGeo);
    MakeMonoTiff(dir_ / "upright.tif", 2000, 1000);
    // Upright, but written as four corners: four lines alone must not pass for a turn.
    Write("upright.GEO", "10 20\n10 30\n30 30\n30 20\n");
    MakeTiff(dir_ / "colour.tif", 2000, 1000);
    Write("colour.geo", turnedGeo);
    struct Case {
        const char* Raster;
        ShiftMrdn::Mode Mode;
        RowImage Image;
        std::string Cause;  // the row's second line
    };
    // The first raster is refused for its own GEO file, which the message names; the second only
    // for what the systems do to it. A turn of 0.01 radian lifts the far end of its 20-unit edge
    // by about 0.2 units, or 20 of its 0.01-unit pixels.
    const Case cases[] = {
        {"turned.tif", ShiftMrdn::Mode::Shift, RowImage::Failed,
         "I Plik " + Path("turned.geo") + " obraca raster monochromatyczny (narożniki obróconego prostokąta)"},
        {"upright.tif", ShiftMrdn::Mode::Turn, RowImage::Failed,
         "I W układzie docelowym raster monochromatyczny byłby obrócony"},
        {"upright.tif", ShiftMrdn::Mode::Shift, RowImage::Done, ""},
        {"colour.tif", ShiftMrdn::Mode::Shift, RowImage::Done, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Raster);
        // Emptied before each row, so the check for an empty folder speaks of this row alone. The
        // last row's output survives the loop and is read after it, so the colour raster has to
        // stay last.
        fs::remove_all(out_);
        fs::create_directory(out_);
        MessageList messages;
        EXPECT_EQ(k.Image, Transform(k.Raster, k.Mode, out_, &messages));
        if (k.Image == RowImage::Failed) {
            EXPECT_TRUE(fs::is_empty(out_));
            // Must stop the test here when the count differs, since both messages are indexed
            // next.
            ASSERT_EQ(messages.size(), 2u);
            EXPECT_EQ(messages[0], "E Nie udało się przetransformować rastra: " + Path(k.Raster));
            // Finding the cause at position 0 is a test for a prefix; the line may go on after it.
            EXPECT_EQ(messages[1].rfind(k.Cause, 0), 0u) << messages[1];
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
    // The colour raster's GEO keeps its four turned corners.
    const std::vector<double> got = Numbers(out_ / "colour.GEO");
    ASSERT_EQ(got.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(got[static_cast<size_t>(i)], corners[i] + (i % 2 ? 2000 : 1000), 1e-3) << i;
}

// A GeoTIFF naming no system read under "TIFF skalibrowany w ZUD7" is placed by a guess: its moved
// GEO is written only on the consent's yes, a no leaves the W line and no file.
TEST_F(ConverterTransformTest, AGuessedHeaderIsWrittenOnlyOnAYes) {
    // Overrides the fixture's setting, so the header of a GeoTIFF that names no system becomes a
    // guess.
    opt_.Design.TiffZud7 = true;
    MakeTiff(dir_ / "plan.tif", 8, 4, kPlainGt);
    // The refusal has to come first: the folder is not emptied between passes, and a file from the
    // yes would spoil the check that a no writes nothing.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        MessageList messages;
        std::vector<std::string> asked;
        const GuessConsent consent = [&](const std::string& path, const GEOREF_&, const std::string& output) {
            asked.push_back(path + " -> " + output);
            return yes;
        };
        EXPECT_EQ(yes ? RowImage::Done : RowImage::Failed,
                  Transform("plan.tif", ShiftMrdn::Mode::Shift, out_, &messages, consent));
        // Comparing the whole list shows that consent was asked exactly once, with the raster and
        // the file about to be written.
        EXPECT_EQ(asked, std::vector<std::string>{Path("plan.tif") + " -> " + (out_ / "plan.GEO").string()});
        EXPECT_EQ(fs::exists(out_ / "plan.GEO"), yes);
        const std::string said = messages.empty() ? "" : messages.back();
        if (!yes) {
            EXPECT_EQ(said, "W Nie zapisano pliku " + (out_ / "plan.GEO").string() +
                                ": georeferencji przeliczonej jak \"TIFF ZUD7\" nie potwierdzono");
        }
    }
    // Without anyone to ask, nothing guessed is written.
    fs::remove(out_ / "plan.GEO");
    EXPECT_EQ(RowImage::Failed, Transform("plan.tif", ShiftMrdn::Mode::Shift, out_));
    EXPECT_TRUE(fs::is_empty(out_));
}

TEST_F(ConverterTransformTest, ExistingTargetIsReplaced) {
    MakeTiff(dir_ / "a.tif", 8, 4);
    // Source and target share a name but not a folder; the target's old text is no georeference
    // and must not be read as one.
    Write("a.GEO", "10 20\n30 30\n");
    vqtest::WriteFile(out_ / "a.GEO", "stare\r\n");
    ASSERT_EQ(RowImage::Done, Transform("a.tif", ShiftMrdn::Mode::Shift, out_));
    EXPECT_EQ("1010.000 2020.000\r\n1030.000 2030.000", vqtest::ReadFile(out_ / "a.GEO"));
}

// Inputs from the field that are not rasters of ours: every step fails, writes nothing and
// leaves the input alone.
TEST_F(ConverterOpsTest, BadInputsFailEveryStep) {
    vqtest::TempDir scratch;
    MakeTiff(scratch / "full.tif", 64, 64, kPlainGt);
    const std::string tiff = vqtest::ReadFile(scratch / "full.tif");
    std::string garbage(4096, '\0');
    // A fixed formula gives the same bytes in each run, so a failure can be repeated: 7, 138, 13
    // and so on.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    struct Input {
        const char* Name;
        std::string Bytes;
    };
    // Each input breaks at another point: no bytes, plain text, noise, a TIFF cut inside its
    // 8-byte header, and an Intergraph file cut at 300 bytes, past the size fields but inside the
    // 512-byte header.
    const Input inputs[] = {
        {"empty.cit", ""},
        {"tekst.cit", "to nie jest raster\r\nani CIT\r\n"},
        {"smieci.cit", garbage},
        {"cp1250.tif", "Mapa \xB9\xE6\xEA\xB3"},
        {"naglowek.tif", tiff.substr(0, 6)},
        {"uciety.cit", IngrFile(CitMatrix(), 200, 100).substr(0, 300)},
    };
    // The steps share one signature so that a single loop can run them on each path; the
    // transformation gets a new coordinate object per call.
    const std::function<RowImage(const std::string&)> steps[] = {
        [&](const std::string& p) { return ExtractHeaderGeoref(p, kExtractGeo, opt_); },
        [&](const std::string& p) { return ExtractHeaderGeoref(p, kExtractTfw, opt_); },
        [&](const std::string& p) { return ExtractHeaderGeoref(p, kExtractProperties, opt_); },
        [&](const std::string& p) { return ExtractGeoFromCit(p, opt_); },
        [&](const std::string& p) { return ExtractGeoFromTfw(p, opt_); },
        [&](const std::string& p) {
            AbstractMRDNS mrdns(new ShiftMrdn(ShiftMrdn::Mode::Shift));
            return TransformGeorefOnly(p, (dir_ / "wynik").string(), opt_, mrdns);
        },
    };
    fs::create_directory(dir_ / "wynik");
    // A directory with a raster's extension: the path exists but cannot be read as a file.
    fs::create_directory(dir_ / "katalog.cit");
    for (const Input& in : inputs) Write(in.Name, in.Bytes);
    // A good world file beside each, so the raster itself is what fails.
    for (const char* base : {"empty", "tekst", "smieci", "cp1250", "naglowek", "uciety", "katalog", "brak"})
        Write(std::string(base) + ".TFW", "1\n0\n0\n-1\n0.5\n9.5\n");
    // Taken after the inputs, world files and both directories are in place, so any later
    // difference in names comes from the steps.
    const std::vector<std::string> before = FilesIn(dir_.path());
    std::vector<FileSnapshot> snapshots;
    // The two names left out are directories, whose contents cannot be snapshotted as a file's
    // can.
    for (const std::string& name : before)
        if (name != "wynik" && name != "katalog.cit") snapshots.emplace_back(dir_ / name);

    // brak.cit is never created, though a world file with its base name is there.
    std::vector<std::string> paths = {Path("katalog.cit"), Path("brak.cit")};
    for (const Input& in : inputs) paths.push_back(Path(in.Name));
    for (const std::string& p : paths) {
        for (size_t s = 0; s < std::size(steps); ++s) {
            SCOPED_TRACE(p + " step " + std::to_string(s));
            EXPECT_EQ(RowImage::Failed, steps[s](p));
        }
    }
    // The names show that nothing was added or removed in the folder; the snapshots below show
    // that the contents stayed the same.
    EXPECT_EQ(before, FilesIn(dir_.path()));
    EXPECT_TRUE(fs::is_empty(dir_ / "wynik"));
    for (const FileSnapshot& f : snapshots) EXPECT_TRUE(f.Unchanged()) << f.path;
}

}  // namespace
