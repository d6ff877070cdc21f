// Files that are missing, empty, truncated or corrupt give an error code, never a crash.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <sys/stat.h>

#include <random>

#include "gfl/gfl.h"
#include "helper_images.h"
#include "testing/test_support.h"

using namespace gfl;

namespace {

// Damaged, truncated and impossible image files are built in a temporary folder and given to the
// readers, each answer being compared with an exact error code. Helpers produce whole TIFF, JPEG
// and PNG files as byte strings, and a TIFF assembled by hand whose directory can declare sizes
// its data does not match. The main test cuts or alters these strings in a table, writes each row
// to disk, asks for the file's information and then loads it. Two further tests cover paths that
// are not regular files and arguments that are out of range.
std::string TiffBytes(const vqtest::TempDir& dir, uint16_t compression, uint32_t w, uint32_t h) {
    const std::string path = (dir / "src.tif").string();
    gfltest::TiffSpec t;
    t.width = w;
    t.height = h;
    t.spp = 3;
    t.photometric = PHOTOMETRIC_RGB;
    t.compression = compression;
    t.rowsPerStrip = h;
    t.value = [](uint32_t x, uint32_t y, uint16_t s) { return (x * y + s) % 256; };
    gfltest::WriteTiff(path, t);
    return vqtest::ReadFile(path);
}

// Only the red byte of each pixel is written; the rest keeps the background AllocBitmap gave it.
// The raw pointer stays usable for SaveBitmap because the owner taken after the loop lives until
// the function returns.
std::string GdalBytes(const vqtest::TempDir& dir, const char* format) {
    GflBitmap* b = AllocBitmap(BitmapType::RGB, 300, 200);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x) b->Row(y)[x * 3] = static_cast<uint8_t>(x ^ y);
    BitmapPtr owned(b);
    GflSaveParams p;
    p.FormatIndex = GetFormatIndexByName(format);
    const std::string path = (dir / (std::string("src.") + format)).string();
    EXPECT_EQ(SaveBitmap(path, b, p), kNoError);
    return vqtest::ReadFile(path);
}

// A classic little-endian TIFF, directory first, of one strip at offset 200 of `count` bytes
// (8-bit grey unless told otherwise); the file ends at byte 400.
std::string HandMadeTiff(uint32_t w, uint32_t h, uint32_t count, uint16_t samples = 1, uint16_t compression = 1) {
    // The lengths are given explicitly because both literals contain zero bytes, which would
    // otherwise end the string early. The second four bytes put the directory at offset 8, right
    // after the header.
    std::string s = std::string("II*\0", 4) + std::string("\x08\0\0\0", 4);
    auto put16 = [&](uint16_t v) { s.push_back(static_cast<char>(v)); s.push_back(static_cast<char>(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(static_cast<uint16_t>(v)); put16(static_cast<uint16_t>(v >> 16)); };
    // Each entry holds one value in its last four bytes. Type 3 is a 16-bit value, so it fills the
    // first two and needs two zero bytes after it to keep the entry 12 bytes long.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        put16(tag);
        put16(type);
        put32(1);
        if (type == 3) { put16(static_cast<uint16_t>(value)); put16(0); }
        else put32(value);
    };
    // This count must match the number of entry calls below, and those must stay in ascending tag
    // order as TIFF requires. The directory takes 2 + 8 * 12 + 4 = 102 bytes and ends at 110, well
    // before the strip at 200. With no rows-per-strip tag, the whole image is one strip.
    put16(8);
    entry(256, 4, w);
    entry(257, 4, h);
    const bool fax = compression == COMPRESSION_CCITTFAX4;
    entry(258, 3, fax ? 1 : 8);
    entry(259, 3, compression);
    entry(262, 3, fax ? 0 : 1);
    entry(273, 4, 200);
    entry(277, 3, samples);
    entry(279, 4, count);
    put32(0);
    // Zeros fill the file from the directory's end to byte 400, so at most 200 bytes of strip data
    // exist whatever `count` claims.
    s.resize(400, '\0');
    return s;
}

// Two codes are needed because a readable header is enough for GetFileInformation, while
// LoadBitmap also needs the pixels. A JPEG cut in half therefore gives kNoError for the first and
// kFileRead for the second.
struct BadFile {
    const char* name;
    std::string bytes;  // written as the file; "<dir>" makes a folder instead
    int infoCode;       // expected from GetFileInformation
    int loadCode;       // expected from LoadBitmap
};

TEST(BadInputs, GiveErrorCodes) {
    vqtest::TempDir dir;
    // The fixed seed gives the same noise on every run, so its first bytes cannot match a format's
    // signature by chance on some runs only. The same bytes later serve as meaningless pixel data
    // behind Intergraph headers.
    std::mt19937 rng(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(rng());

    const std::string tiffRaw = TiffBytes(dir, COMPRESSION_NONE, 64, 40);
    const std::string tiffLzw = TiffBytes(dir, COMPRESSION_LZW, 64, 40);
    const std::string jpeg = GdalBytes(dir, "jpeg");
    const std::string png = GdalBytes(dir, "png");

    gfltest::IngrSpec grey;
    grey.width = 100;
    grey.height = 50;
    const std::string ingrHeader = gfltest::IngrHeader(grey);
    gfltest::IngrSpec g4 = grey;
    g4.dataType = 24;
    gfltest::IngrSpec huge = grey;
    huge.width = 2000000000;
    huge.height = 2000000000;
    gfltest::IngrSpec zero = grey;
    zero.width = 0;
    // Group 4 data for 40 x 24 pixels, with headers declaring more rows than it holds.
    const std::string g4Data = gfltest::G4Data(40, 24, gfltest::Ink);
    auto g4Of = [](uint32_t w, uint32_t h) {
        gfltest::IngrSpec spec;
        spec.dataType = 24;
        spec.width = w;
        spec.height = h;
        spec.headerBlocks = 1;
        return gfltest::IngrHeader(spec);
    };
    std::string farData = ingrHeader;
    // Bytes 2 and 3, low byte first, now read 65534: the count of 16-bit words that follow the
    // first two. That makes 65536 words, or 131072 bytes, which is 256 blocks of 512.
    farData[2] = static_cast<char>(0xFE);  // header of 256 blocks, past the end of the file
    farData[3] = static_cast<char>(0xFF);

    // Several rows declare far more pixels than their bytes can hold. TiffG4EightBytes60000x100000
    // asks for 6,000,000,000 one-bit pixels, 750 MB, from 8 bytes of data. The two rows built on
    // g4Data differ only in declared height: 24 rows load, 30 do not.
    const BadFile cases[] = {
        {"Empty", "", kUnknownFormat, kUnknownFormat},
        {"Noise", noise, kUnknownFormat, kUnknownFormat},
        {"Text", "GEO\r\n1 2 3\r\n", kUnknownFormat, kUnknownFormat},
        {"Folder", "<dir>", kFileOpen, kFileOpen},
        {"TiffHeaderOnly", tiffRaw.substr(0, 8), kFileRead, kFileRead},
        {"TiffMagicOnly", "II*", kUnknownFormat, kUnknownFormat},
        {"TiffCutBeforeDirectory", tiffRaw.substr(0, tiffRaw.size() / 2), kFileRead, kFileRead},
        {"TiffLzwCut", tiffLzw.substr(0, tiffLzw.size() * 2 / 3), kFileRead, kFileRead},
        {"TiffStripPastEnd", HandMadeTiff(100, 100, 10000), kNoError, kFileRead},
        // Compressed data that ends long before the strip's rows do.
        {"TiffLzwStripShort", HandMadeTiff(100, 100, 150, 1, COMPRESSION_LZW), kNoError, kFileRead},
        {"TiffPackBitsStripShort", HandMadeTiff(100, 100, 150, 1, COMPRESSION_PACKBITS), kNoError, kFileRead},
        // Sizes the file cannot carry are refused before the bitmap is allocated.
        {"TiffHugeDimensions", HandMadeTiff(1000000, 1000000, 1000), kNoError, kNoMemory},
        {"TiffStripsShortOfTheImage", HandMadeTiff(10000, 10000, 200), kNoError, kFileRead},
        {"TiffSamples65535", HandMadeTiff(100, 100, 200, 65535), kFileRead, kFileRead},
        {"TiffSamples5", HandMadeTiff(8, 5, 200, 5), kFileRead, kFileRead},
        {"TiffG4EightBytes60000x100000", HandMadeTiff(60000, 100000, 8, 1, COMPRESSION_CCITTFAX4), kNoError, kFileRead},
        {"TiffG4TooWide", HandMadeTiff(200000, 8, 200, 1, COMPRESSION_CCITTFAX4), kNoError, kFileRead},
        {"JpegCut", jpeg.substr(0, jpeg.size() / 2), kNoError, kFileRead},
        {"JpegHeaderOnly", jpeg.substr(0, 20), kUnknownFormat, kUnknownFormat},
        {"PngCut", png.substr(0, png.size() / 2), kNoError, kFileRead},
        {"IngrHalfHeader", ingrHeader.substr(0, 300), kFileRead, kFileRead},
        // The header's size is checked against the file before anything is allocated.
        {"IngrNoData", ingrHeader, kFileRead, kFileRead},
        {"IngrCutData", ingrHeader + std::string(100 * 25, 'x'), kFileRead, kFileRead},
        {"IngrG4Garbage", gfltest::IngrHeader(g4) + noise, kNoError, kFileRead},
        {"IngrG4Empty", gfltest::IngrHeader(g4), kFileRead, kFileRead},
        {"IngrHugeSize", gfltest::IngrHeader(huge) + noise, kFileRead, kFileRead},
        {"IngrG4Rows100000In8Bytes", g4Of(8, 100000) + std::string(8, '\0'), kFileRead, kFileRead},
        {"IngrG4RowsIntMax", g4Of(8, 2147483647) + std::string(8, '\0'), kFileRead, kFileRead},
        {"IngrG4Width67M", g4Of(67000000, 1) + std::string(8, '\0'), kFileRead, kFileRead},
        {"IngrG4DataEndsBeforeLastRow", g4Of(40, 30) + g4Data, kNoError, kFileRead},
        {"IngrG4Whole", g4Of(40, 24) + g4Data, kNoError, kNoError},
        {"IngrZeroWidth", gfltest::IngrHeader(zero) + noise, kFileRead, kFileRead},
        {"IngrDataPastEnd", farData, kFileRead, kFileRead},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // The case names carry no extension, so with format index -1 the format has to be found
        // from the contents alone.
        const std::string path = (dir / c.name).string();
        if (c.bytes == "<dir>") std::filesystem::create_directory(path);
        else vqtest::WriteFile(path, c.bytes);
        GflFileInfo info;
        EXPECT_EQ(GetFileInformation(path, -1, &info), c.infoCode);
        int code = -1;
        BitmapPtr b = gfltest::Load(path, kOriginBottomLeft, &code);
        EXPECT_EQ(code, c.loadCode);
        // A failed load must leave no partly filled bitmap behind, and a successful one must
        // return a bitmap.
        EXPECT_EQ(static_cast<bool>(b), c.loadCode == kNoError);
    }
}

// A pipe would block the readers and /dev/zero never ends: both are files that cannot be opened.
TEST(BadInputs, PipesAndDevicesAreRefused) {
    vqtest::TempDir dir;
    const std::string fifo = (dir / "pipe.tif").string();
    // Nobody opens the pipe for writing, so a reader that opened it in the ordinary way would hang
    // the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        GflFileInfo info;
        EXPECT_EQ(GetFileInformation(path, -1, &info), kFileOpen);
        // Naming the format skips the search for one, and LoadTiffBitmap below is called directly,
        // so the refusal is checked on each of these routes.
        EXPECT_EQ(GetFileInformation(path, GetFormatIndexByName("tiff"), &info), kFileOpen);
        GflBitmap* b = nullptr;
        EXPECT_EQ(LoadTiffBitmap(path, &b, kOriginTopLeft), kFileOpen);
        EXPECT_EQ(b, nullptr);
    }
}

TEST(BadInputs, MissingFileAndBadArguments) {
    vqtest::TempDir dir;
    GflFileInfo info;
    EXPECT_EQ(GetFileInformation((dir / "none.tif").string(), -1, &info), kFileOpen);
    // The missing file is reported before the bad index. Index 999 gives kBadFormatIndex only
    // further down, where the file exists.
    EXPECT_EQ(GetFileInformation((dir / "none.tif").string(), 999, &info), kFileOpen);
    const std::string grey = (dir / "g.tif").string();
    gfltest::TiffSpec t;
    t.value = [](uint32_t, uint32_t, uint16_t) { return 1u; };
    gfltest::WriteTiff(grey, t);
    EXPECT_EQ(GetFileInformation(grey, 999, &info), kBadFormatIndex);
    // A valid file asked for as another format is kUnknownFormat, not a read error.
    EXPECT_EQ(GetFileInformation(grey, GetFormatIndexByName("ingr"), &info), kUnknownFormat);
    EXPECT_EQ(GetFileInformation(grey, GetFormatIndexByName("png"), &info), kUnknownFormat);
    GflLoadParams p;
    p.Origin = 3;
    GflBitmap* b = nullptr;
    EXPECT_EQ(LoadBitmap(grey, &b, p), kBadParameters);
    EXPECT_EQ(b, nullptr);
}

}  // namespace
