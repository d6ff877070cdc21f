// Saving: every writable format read back through the library, and safe replacement of files.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "gfl/gfl.h"
#include "helper_images.h"
#include "testing/test_support.h"

using namespace gfl;

namespace {

// A test picture with flat areas and edges, stored bottom row first like the program's bitmaps.
BitmapPtr Picture(BitmapType t, int32_t w, int32_t h) {
    // Red climbs by 40 every four columns and by 25 every three rows, wrapping at 256: x=10, y=7
    // gives 2*40 + 2*25 = 130, so green is 125. Blue switches between 0 and 255 every eight
    // columns, and alpha repeats 0, 60, 120, 180, 240 down the rows.
    BitmapPtr b(AllocBitmap(t, w, h));
    b->Origin = kOriginBottomLeft;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const auto v = static_cast<uint16_t>((x / 4 * 40 + y / 3 * 25) % 256);
            const GflColor c{v, static_cast<uint16_t>(255 - v), static_cast<uint16_t>(x / 8 % 2 ? 255 : 0),
                             static_cast<uint16_t>(y % 5 * 60)};
            // Binary pictures get black where x + y is a multiple of 3, so the pattern shifts by
            // one pixel on each row and a row read back out of place shows up.
            const GflColor bw = (x + y) % 3 ? GflColor{255, 255, 255, 0} : GflColor{0, 0, 0, 0};
            SetColorAt(b.get(), x, y, t == BitmapType::Binary ? bw : c);
        }
    }
    return b;
}

// One round trip. A tolerance of 0 demands every pixel exactly; any other value is the largest
// mean difference per compared channel, on the 0 to 255 scale. The name also becomes the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct SaveCase {
    const char* name;
    const char* format;
    BitmapType type;
    TiffCompression compression;
    int tolerance;
};

// Parameters print as their case name (ctest lists tests by it).
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveRoundTrip : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveRoundTrip, ReadsBackTheSamePixels) {
    const SaveCase& c = GetParam();
    vqtest::TempDir dir;
    const int index = GetFormatIndexByName(c.format);
    ASSERT_TRUE(FormatIsWritable(index));
    const std::string path = (dir / ("out." + GetFormatDefaultExtensionByIndex(index))).string();
    // A width of 45 is no multiple of 8, so a row of 1-bit pixels ends in a partly used byte, and
    // a 24-bit row of 135 bytes does not end on a 4-byte boundary.
    BitmapPtr src = Picture(c.type, 45, 21);
    GflSaveParams p;
    // The defaults come first, since filling them in later would overwrite the three fields set
    // below.
    GetDefaultSaveParams(&p);
    p.FormatIndex = index;
    p.Compression = c.compression;
    p.Quality = 95;
    ASSERT_EQ(SaveBitmap(path, src.get(), p), kNoError);

    GflFileInfo info;
    ASSERT_EQ(GetFileInformation(path, -1, &info), kNoError);
    EXPECT_EQ(info.FormatName, c.format);
    // GIF and BMP are left out of the depth check, so a binary picture may be reported at another
    // depth there; its pixels are still compared below.
    if (c.type == BitmapType::Binary && std::string(c.format) != "gif" && std::string(c.format) != "bmp") {
        EXPECT_EQ(info.BitsPerComponent, 1);
    }
    int code = -1;
    BitmapPtr back = gfltest::Load(path, kOriginTopLeft, &code);
    ASSERT_EQ(code, kNoError);
    ASSERT_EQ(back->Width, 45);
    ASSERT_EQ(back->Height, 21);
    // Only TIFF must return the bitmap type that was saved. Other formats may come back as another
    // type, which is why the comparison below works on colours and not on raw rows.
    if (std::string(c.format) == "tiff") {
        EXPECT_EQ(back->Type, c.type);
    }
    // Lossless formats give every pixel back; lossy ones stay close on average.
    const bool colour = c.type == BitmapType::RGB || c.type == BitmapType::RGBA;
    double error = 0;
    for (int32_t y = 0; y < 21; ++y) {
        for (int32_t x = 0; x < 45; ++x) {
            // The expected colour is read from the source bitmap rather than worked out from the
            // pattern again, so the reference is what that bitmap type could hold. Grey and binary
            // pictures are compared by red alone.
            const GflColor want = gfltest::ImagePixel(*src, x, y), got = gfltest::ImagePixel(*back, x, y);
            const int d[] = {got.Red - want.Red, colour ? got.Green - want.Green : 0, colour ? got.Blue - want.Blue : 0};
            for (int v : d) error += std::abs(v);
            if (c.tolerance == 0) {
                // OR is nonzero as soon as one difference is, while a sum could cancel out, as
                // with 3 and -3.
                ASSERT_EQ(d[0] | d[1] | d[2], 0) << c.name << " " << x << "," << y;
            }
            // Alpha is checked only if the file came back as RGBA; otherwise the colours alone
            // decide.
            if (c.type == BitmapType::RGBA && back->Type == BitmapType::RGBA) {
                ASSERT_EQ(got.Alpha, want.Alpha) << c.name;
            }
        }
    }
    // The sum is divided by 2835 samples for colour (45 * 21 * 3) and by 945 otherwise, so a
    // tolerance of 20 allows a colour total of 56700.
    EXPECT_LE(error / (45 * 21 * (colour ? 3 : 1)), c.tolerance) << c.name;
}

// Fax coding holds only two-level pixels, so the grey case that asks for G4 passes only if the
// save still succeeds and returns every grey value.
INSTANTIATE_TEST_SUITE_P(
    Formats, SaveRoundTrip,
    ::testing::Values(SaveCase{"TiffBinaryNone", "tiff", BitmapType::Binary, TiffCompression::None, 0},
                      SaveCase{"TiffBinaryPackBits", "tiff", BitmapType::Binary, TiffCompression::PackBits, 0},
                      SaveCase{"TiffBinaryLzw", "tiff", BitmapType::Binary, TiffCompression::LZW, 0},
                      SaveCase{"TiffBinaryG3", "tiff", BitmapType::Binary, TiffCompression::FaxG3, 0},
                      SaveCase{"TiffBinaryG3_2D", "tiff", BitmapType::Binary, TiffCompression::FaxG3_2D, 0},
                      SaveCase{"TiffBinaryG4", "tiff", BitmapType::Binary, TiffCompression::FaxG4, 0},
                      SaveCase{"TiffGreyG4FallsBackToLzw", "tiff", BitmapType::Grey, TiffCompression::FaxG4, 0},
                      SaveCase{"TiffRgbPackBits", "tiff", BitmapType::RGB, TiffCompression::PackBits, 0},
                      SaveCase{"TiffRgbaLzw", "tiff", BitmapType::RGBA, TiffCompression::LZW, 0},
                      SaveCase{"PngBinary", "png", BitmapType::Binary, TiffCompression::None, 0},
                      SaveCase{"PngGrey", "png", BitmapType::Grey, TiffCompression::None, 0},
                      SaveCase{"PngRgba", "png", BitmapType::RGBA, TiffCompression::None, 0},
                      SaveCase{"BmpBinary", "bmp", BitmapType::Binary, TiffCompression::None, 0},
                      SaveCase{"BmpRgb", "bmp", BitmapType::RGB, TiffCompression::None, 0},
                      SaveCase{"PnmGrey", "pnm", BitmapType::Grey, TiffCompression::None, 0},
                      SaveCase{"PnmRgba", "pnm", BitmapType::RGBA, TiffCompression::None, 0},
                      SaveCase{"GifBinary", "gif", BitmapType::Binary, TiffCompression::None, 0},
                      SaveCase{"GifGrey", "gif", BitmapType::Grey, TiffCompression::None, 0},
                      SaveCase{"GifRgb", "gif", BitmapType::RGB, TiffCompression::None, 8},
                      SaveCase{"JpegGrey", "jpeg", BitmapType::Grey, TiffCompression::None, 4},
                      SaveCase{"JpegRgb", "jpeg", BitmapType::RGB, TiffCompression::None, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Save, ReplacesTargetAndLeavesNoTemporary) {
    vqtest::TempDir dir;
    const std::string path = (dir / "sheet.tif").string();
    vqtest::WriteFile(path, "old contents");
    BitmapPtr b = Picture(BitmapType::Binary, 30, 10);
    GflSaveParams p;
    p.FormatIndex = GetFormatIndexByName("tiff");
    p.Compression = TiffCompression::FaxG4;
    ASSERT_EQ(SaveBitmap(path, b.get(), p), kNoError);
    // "II" opens a little-endian TIFF, so the old text is gone from the start of the file.
    EXPECT_EQ(vqtest::ReadFile(path).substr(0, 2), "II");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        // A temporary left beside the target would fail both the name check and the count.
        ++files;
        EXPECT_EQ(e.path().filename(), "sheet.tif");
    }
    EXPECT_EQ(files, 1);
}

TEST(Save, FilesTakeTheUsualMode) {
    BitmapPtr b = Picture(BitmapType::Grey, 8, 8);
    for (const char* name : {"a.tif", "a.png", "a.bmp", "a.jpg"}) {
        vqtest::ExpectUsualFileModes(name, [&](const std::filesystem::path& path) {
            GflSaveParams p;
            EXPECT_EQ(SaveBitmap(path.string(), b.get(), p), kNoError);
        });
    }
}

// The parameters keep their default format index up to the last case, so the extension picks the
// format. That case sets an index explicitly and must stay last, as the change would affect later
// saves.
TEST(Save, FailuresKeepWhatIsThere) {
    vqtest::TempDir dir;
    BitmapPtr b = Picture(BitmapType::RGB, 8, 8);
    GflSaveParams p;
    // A folder in the target's place: nothing is replaced and no temporary remains.
    const std::filesystem::path folder = dir / "taken.png";
    std::filesystem::create_directory(folder);
    vqtest::WriteFile(folder / "inside.txt", "x");
    EXPECT_EQ(SaveBitmap(folder.string(), b.get(), p), kFileWrite);
    EXPECT_TRUE(std::filesystem::exists(folder / "inside.txt"));
    int files = 0;
    // The iterator does not enter subfolders, so inside.txt is not counted and the folder itself
    // is the single entry.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);
    EXPECT_EQ(SaveBitmap((dir / "missing" / "a.png").string(), b.get(), p), kFileCreate);
    EXPECT_EQ(SaveBitmap((dir / "a.qqq").string(), b.get(), p), kBadFormatIndex);
    p.FormatIndex = GetFormatIndexByName("ingr");
    EXPECT_EQ(SaveBitmap((dir / "a.cit").string(), b.get(), p), kBadFormatIndex);
}

TEST(Save, FormatFromExtension) {
    vqtest::TempDir dir;
    BitmapPtr b = Picture(BitmapType::Grey, 8, 8);
    GflSaveParams p;
    // The second value is the library's format name, not the extension: "jpg" must give "jpeg" and
    // "tif" must give "tiff". The capital letters in "a.PNG" require matching without regard to
    // case.
    const std::pair<const char*, const char*> cases[] = {{"a.PNG", "png"}, {"b.jpg", "jpeg"}, {"c.tif", "tiff"}, {"d.bmp", "bmp"}};
    for (const auto& [name, format] : cases) {
        const std::string path = (dir / name).string();
        ASSERT_EQ(SaveBitmap(path, b.get(), p), kNoError) << name;
        GflFileInfo info;
        ASSERT_EQ(GetFileInformation(path, -1, &info), kNoError);
        EXPECT_EQ(info.FormatName, format);
    }
}

}  // namespace
