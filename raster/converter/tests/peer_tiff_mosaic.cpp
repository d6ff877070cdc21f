// TIFF mosaic and tag listing against outside readers: GDAL reads each piece and the same window
// of the source; tiffdump lists the tags our listing lists, with the same values.
#include <gdal_alg.h>
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "raster/converter/converter_ops.h"
#include "raster/tests/helper_answers.h"
#include "win/msgbox.h"
#include "testing/test_support.h"
#include "vcl/vcl.h"

namespace fs = std::filesystem;

namespace {

using Boxes = vqtest::RecordedBoxes;

// One test raster: the fields from width to planar go into the TIFF tags of the same meaning
// unchanged. Beyond the layout, tile also sets the size of the expected pieces and how they are
// named, so the tests below read it again.
struct Source {
    const char* name;
    uint32_t width, height;
    uint16_t bps, spp, photometric, compression, planar;
    uint32_t tile;  // 0: strips of 16 rows
};
// GoogleTest finds this by overload when it prints a parameter; without it the struct would be
// shown as raw bytes.
void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }

// Writes a raster with a computable byte pattern in strips or tiles. It returns void because the
// ASSERT_ macros need that; a fatal failure leaves only this function, not the calling test.
void WriteSource(const fs::path& path, const Source& f) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, f.bps);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, f.spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, f.photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, f.compression);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, f.planar);
    // A grey image has one colour channel, so a second sample has to be declared as an extra one,
    // here as unassociated alpha.
    if (f.spp == 2) {
        const uint16_t alpha[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, alpha);
    }
    // In the separate layout each sample is a plane with scanlines of its own, while the
    // contiguous layout keeps all samples in one scanline. Three separate samples over 10 rows
    // thus take 30 writes, one sample wide each.
    const uint32_t planes = f.planar == PLANARCONFIG_SEPARATE ? f.spp : 1;
    // The term i * 7 alone repeats every 256 bytes, so each further 512 bytes add 3. In an 8-bit
    // RGB row, pixel 8192 starts at byte 24576, where the pattern has moved by 48 * 3 = 144; a
    // piece cut from the wrong column would therefore show other values.
    auto fill = [](std::vector<uint8_t>& buf, uint32_t seed) {
        for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<uint8_t>(i * 7 + seed * 13 + (i >> 9) * 3);
    };
    if (f.tile == 0) {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16u);
        // libtiff works out the scanline size from the width, bits, samples and planar layout, so
        // those tags must be set before this call.
        std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize64(t)));
        for (uint32_t s = 0; s < planes; ++s)
            for (uint32_t y = 0; y < f.height; ++y) {
                // The plane shifts the seed, so planes differ in the same row: row 0 of plane 1
                // has seed 1000, and 13000 modulo 256 makes its first byte 200 instead of 0.
                fill(row, y + 1000 * s);
                ASSERT_GE(TIFFWriteScanline(t, row.data(), y, static_cast<uint16_t>(s)), 0);
            }
    } else {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, f.tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, f.tile);
        // The tile size is known only after both tile tags are set. Tiles at the right and lower
        // edge are written at full size too, with pattern bytes beyond the image.
        std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize64(t)));
        // The count already covers the planes of a separate layout, so no plane loop is needed:
        // 500 x 300 in tiles of 128 gives 4 x 3 = 12 tiles per plane and 24 for two samples, with
        // tile 12 opening the second plane.
        for (uint32_t i = 0; i < TIFFNumberOfTiles(t); ++i) {
            fill(tile, i);
            ASSERT_GE(TIFFWriteEncodedTile(t, i, tile.data(), static_cast<tmsize_t>(tile.size())), 0);
        }
    }
    // The directory is written on closing; before that no reader can open the file.
    TIFFClose(t);
}

using Dataset = std::unique_ptr<GDALDataset>;

// The caller owns the dataset, and destroying the pointer closes it. A file that GDAL cannot open
// gives null. Registering the drivers again on every call does no harm.
Dataset Open(const fs::path& p) {
    GDALAllRegister();
    return Dataset(GDALDataset::Open(p.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
}

// Reads all bands of the window one after another, since zero spacings mean tightly packed and a
// null band list means the first bands in order. 16-bit cells hold 1-, 8- and 16-bit samples
// unchanged, so one buffer type serves every source here.
std::vector<uint16_t> Window(GDALDataset& ds, int x, int y, int w, int h) {
    const int bands = ds.GetRasterCount();
    std::vector<uint16_t> buf(static_cast<size_t>(w) * h * bands);
    EXPECT_EQ(ds.RasterIO(GF_Read, x, y, w, h, buf.data(), w, h, GDT_UInt16, bands, nullptr, 0, 0, 0, nullptr),
              CE_None);
    return buf;
}

class MosaicAgainstGdal : public ::testing::TestWithParam<Source> {};

// Each piece reads in GDAL as the source's window of the piece (what gdal_translate -srcwin gives).
TEST_P(MosaicAgainstGdal, PiecesEqualTheSourceWindow) {
    const Source& f = GetParam();
    vqtest::TempDir dir;
    fs::create_directory(dir / "out");
    WriteSource(dir / "src.tif", f);
    Boxes boxes;
    ASSERT_EQ(CutTiffMosaic((dir / "src.tif").string(), (dir / "out").string(), {}), 0);
    EXPECT_TRUE(boxes.calls.empty());

    Dataset src = Open(dir / "src.tif");
    ASSERT_NE(src, nullptr);
    // Tiled sources are cut along their own tiles, striped ones into squares of 8192. The 9000 x
    // 8300 strip source thus gives 2 x 2 pieces, with 808 columns left for the right ones and 108
    // rows for the lower ones.
    const uint32_t side = f.tile ? f.tile : 8192;
    int pieces = 0;
    for (uint32_t y = 0, row = 0; y < f.height; y += side, ++row)
        for (uint32_t x = 0, col = 0; x < f.width; x += side, ++col) {
            // The two name forms order their numbers differently: tiles put the column first,
            // strips the row. The second piece of the top row is src_t1_t0.tif for tiles but
            // src_0_1.tif for strips.
            const std::string name = f.tile ? "src_t" + std::to_string(col) + "_t" + std::to_string(row) + ".tif"
                                            : "src_" + std::to_string(row) + "_" + std::to_string(col) + ".tif";
            SCOPED_TRACE(name);
            Dataset piece = Open(dir / "out" / name);
            ASSERT_NE(piece, nullptr);
            // Pieces at the right and lower edge hold only the image's part of the block, not a
            // padded tile: for 1000 x 600 in tiles of 256 the last piece is 232 x 88.
            const int w = static_cast<int>(std::min(side, f.width - x));
            const int h = static_cast<int>(std::min(side, f.height - y));
            ASSERT_EQ(piece->GetRasterXSize(), w);
            ASSERT_EQ(piece->GetRasterYSize(), h);
            ASSERT_EQ(piece->GetRasterCount(), src->GetRasterCount());
            EXPECT_TRUE(Window(*piece, 0, 0, w, h) == Window(*src, static_cast<int>(x), static_cast<int>(y), w, h));
            ++pieces;
        }
    // The loop proves that each expected piece exists; this count proves that nothing else was
    // left in the output directory.
    EXPECT_EQ(static_cast<size_t>(pieces),
              std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator{}));
}

constexpr uint16_t kContig = PLANARCONFIG_CONTIG;
constexpr uint16_t kSeparate = PLANARCONFIG_SEPARATE;

// The striped widths lie just above 8192 to force a second, narrow column; of the striped rows
// only Strip1Bit is also high enough for a second row of pieces. The names become test name
// suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MosaicAgainstGdal,
    ::testing::Values(
        Source{"Strip1Bit", 9000, 8300, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_PACKBITS, kContig, 0},
        Source{"Strip8BitRgb", 8300, 20, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, kContig, 0},
        Source{"Strip16BitRgbSeparate", 8250, 10, 16, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, kSeparate, 0},
        Source{"Strip16BitGrey", 8200, 12, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, kContig, 0},
        Source{"TiledRgb", 1000, 600, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, kContig, 256},
        Source{"TiledGreySeparate", 500, 300, 8, 2, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, kSeparate, 128}),
    [](const ::testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });

// One checksum per band, in band order. A file that does not open gives an empty list rather than
// a failure, so callers have to check the length.
std::vector<int> Checksums(const fs::path& p) {
    std::vector<int> sums;
    Dataset ds = Open(p);
    if (!ds) return sums;
    for (int b = 1; b <= ds->GetRasterCount(); ++b) {
        GDALRasterBand* band = ds->GetRasterBand(b);
        sums.push_back(GDALChecksumImage(band, 0, 0, band->GetXSize(), band->GetYSize()));
    }
    return sums;
}

// Every piece has the band checksums of gdal_translate -srcwin over the piece's block.
TEST(MosaicAgainstGdalTranslate, PiecesHaveTheChecksumsOfSrcwinCrops) {
    // These give 4, 2, 6 and 6 pieces, so gdal_translate runs 18 times. CCITT fax compression
    // takes only 1-bit data, hence its place on the bilevel source.
    const Source sources[] = {
        {"Strip1Bit", 8400, 8250, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, kContig, 0},
        {"Strip8BitRgb", 8300, 40, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, kContig, 0},
        {"TiledRgba", 700, 300, 8, 4, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, kContig, 256},
        {"TiledGrey16", 300, 200, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, kContig, 128},
    };
    for (const Source& f : sources) {
        SCOPED_TRACE(f.name);
        vqtest::TempDir dir;
        fs::create_directory(dir / "out");
        WriteSource(dir / "src.tif", f);
        Boxes boxes;
        ASSERT_EQ(CutTiffMosaic((dir / "src.tif").string(), (dir / "out").string(), {}), 0);
        const uint32_t side = f.tile ? f.tile : 8192;
        for (uint32_t y = 0, row = 0; y < f.height; y += side, ++row)
            for (uint32_t x = 0, col = 0; x < f.width; x += side, ++col) {
                const std::string name = f.tile ? "src_t" + std::to_string(col) + "_t" + std::to_string(row) + ".tif"
                                                : "src_" + std::to_string(row) + "_" + std::to_string(col) + ".tif";
                SCOPED_TRACE(name);
                const uint32_t w = std::min(side, f.width - x), h = std::min(side, f.height - y);
                // The crop lies beside the output directory, not in it, so it cannot be mistaken
                // for a piece.
                const fs::path crop = dir / "crop.tif";
                // The window is given as offset and size, clipped at the edges like the piece: the
                // last tile of the 700 x 300 source asks for 512 256 188 44. Quotes keep the paths
                // whole in the shell.
                const std::string cmd = "gdal_translate -q -srcwin " + std::to_string(x) + " " + std::to_string(y) +
                                        " " + std::to_string(w) + " " + std::to_string(h) + " '" +
                                        (dir / "src.tif").string() + "' '" + crop.string() + "'";
                ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
                const auto expected = Checksums(crop);
                // Without this check two unreadable files would compare equal, both with empty
                // lists.
                ASSERT_EQ(expected.size(), f.spp);
                EXPECT_EQ(Checksums(dir / "out" / name), expected);
                // Removed so that the next round cannot read the crop of this one.
                fs::remove(crop);
            }
    }
}

// JPEG with subsampled chroma, as GDAL writes orthophotos: blocks of strips are encoded again, so
// they agree with the source's window up to JPEG's loss; tiles are copied exactly.
TEST(MosaicAgainstGdalJpeg, YcbcrStripsAndTiles) {
    for (const bool tiled : {false, true}) {
        SCOPED_TRACE(tiled ? "tiles" : "strips");
        vqtest::TempDir dir;
        fs::create_directory(dir / "out");
        GDALAllRegister();
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
        char** options = nullptr;
        options = CSLSetNameValue(options, "COMPRESS", "JPEG");
        options = CSLSetNameValue(options, "PHOTOMETRIC", "YCBCR");
        options = CSLSetNameValue(options, "JPEG_QUALITY", "95");
        if (tiled) options = CSLSetNameValue(options, "TILED", "YES");
        // The strip image is 8192 + 108 pixels wide and gives 2 pieces; the tiled one, with GDAL's
        // default tiles of 256, gives 3 x 2 = 6.
        const int W = tiled ? 600 : 8300, H = tiled ? 300 : 48;
        {
            // The inner block closes the dataset at its end, which flushes the pixels and the
            // directory before the mosaic reads the file.
            Dataset ds(driver->Create((dir / "orto.tif").c_str(), W, H, 3, GDT_Byte, options));
            ASSERT_NE(ds, nullptr);
            std::vector<uint8_t> px(static_cast<size_t>(W) * H * 3);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    for (int b = 0; b < 3; ++b) {
                        // Smooth ramps, not repeating along a block's width.
                        const int t = (x / 3 + (x / 1024) * 53 + y * 2 + b * 60) % 512;
                        // Folds t into a triangle wave, so that the wrap from 511 to 0 makes no
                        // jump: 255 and 256 both give 255, and 511 gives 0. Sharp edges would
                        // raise the JPEG loss. At x = 8192 in the first row and band, t is (2730 +
                        // 424) % 512 = 82, unlike the 0 at x = 0.
                        px[(static_cast<size_t>(b) * H + y) * W + x] = static_cast<uint8_t>(t < 256 ? t : 511 - t);
                    }
            ASSERT_EQ(ds->RasterIO(GF_Write, 0, 0, W, H, px.data(), W, H, GDT_Byte, 3, nullptr, 0, 0, 0, nullptr),
                      CE_None);
        }
        CSLDestroy(options);
        Boxes boxes;
        ASSERT_EQ(CutTiffMosaic((dir / "orto.tif").string(), (dir / "out").string(), {}), 0);
        EXPECT_TRUE(boxes.calls.empty());
        Dataset src = Open(dir / "orto.tif");
        const int side = tiled ? 256 : 8192;
        int pieces = 0;
        for (int y = 0, row = 0; y < H; y += side, ++row)
            for (int x = 0, col = 0; x < W; x += side, ++col) {
                const std::string name = tiled ? "orto_t" + std::to_string(col) + "_t" + std::to_string(row) + ".tif"
                                               : "orto_" + std::to_string(row) + "_" + std::to_string(col) + ".tif";
                SCOPED_TRACE(name);
                Dataset piece = Open(dir / "out" / name);
                ASSERT_NE(piece, nullptr);
                const int w = std::min(side, W - x), h = std::min(side, H - y);
                ASSERT_EQ(piece->GetRasterXSize(), w);
                ASSERT_EQ(piece->GetRasterYSize(), h);
                const auto a = Window(*piece, 0, 0, w, h);
                const auto b = Window(*src, x, y, w, h);
                double sum = 0;
                // Sums the differences over all pixels and bands, so the division below gives the
                // mean error per sample, in grey levels.
                for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int{a[i]} - int{b[i]});
                EXPECT_LT(sum / static_cast<double>(a.size()), 2.0);
                // Tiles are copied as they are stored: no loss at all.
                EXPECT_TRUE(!tiled || sum == 0.0) << sum;
                ++pieces;
            }
        EXPECT_EQ(pieces, tiled ? 6 : 2);
    }
}

// tiffdump's view of a file: tag -> values as text (numbers, or the text of an ASCII tag).
std::map<int, std::vector<std::string>> Tiffdump(const fs::path& file) {
    std::map<int, std::vector<std::string>> tags;
    // By default tiffdump cuts long value lists short; the high limit makes it print them whole,
    // as strip offsets and counts need.
    const std::string cmd = "tiffdump -m 1000000 '" + file.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    // An empty map stands for a failed run; ExpectSameAsTiffdump refuses it before comparing.
    if (!p) return tags;
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    // "Name (256) SHORT (3) 1<2000>" or "33550 (0x830e) DOUBLE (12) 3<1 1 0>"
    const std::regex entry(R"(^(?:\S+ \((\d+)\)|(\d+) \(0x[0-9a-f]+\)) (\w+) \(\d+\) \d+<(.*)>$)");
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // Skips the lines that are not tag entries, such as the file header and the directory
        // offset.
        if (!std::regex_match(line, m, entry)) continue;
        // Only one of the two groups takes part in a match: the first for a tag tiffdump knows by
        // name, the second for one it shows by number, such as 33550.
        const int tag = std::stoi(m[1].matched ? m[1].str() : m[2].str());
        std::string values = m[4];
        if (m[3] == "ASCII") {
            // tiffdump prints a terminating zero byte as a backslash and a 0, two characters that
            // are not part of the text.
            for (size_t at; (at = values.find("\\0")) != std::string::npos;) values.erase(at, 2);
            tags[tag] = {values};
        } else {
            std::istringstream vs(values);
            for (std::string v; vs >> v;) tags[tag].push_back(v);
        }
    }
    return tags;
}

// Our listing in the same shape: char lines joined, numbers with '.'.
std::map<int, std::vector<std::string>> Listing(const fs::path& file, std::map<int, std::string>& readings) {
    std::map<int, std::vector<std::string>> tags;
    std::string text = vqtest::ReadFile(file);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string reading = line.substr(0, line.find(' '));
        // The listing has fixed columns: the reading first, the tag from position 10, the value
        // from 27. A line shorter than that makes substr throw, so a changed layout ends the test
        // instead of passing unnoticed.
        const int tag = std::stoi(line.substr(10, 7));
        std::string value = line.substr(27);
        readings[tag] = reading;
        if (reading == "char") {
            // A text may run over several lines of the listing; they are joined into one element,
            // because Tiffdump also returns a text as a single value.
            if (tags[tag].empty()) tags[tag].push_back("");
            tags[tag][0] += value;
        } else {
            // The listing uses the program's decimal separator, but strtod in the comparison
            // expects a point.
            std::replace(value.begin(), value.end(), vcl::DecimalSeparator(), '.');
            tags[tag].push_back(value);
        }
    }
    return tags;
}

// Has the listing written beside the raster as a .txt file of the same name, then compares tags,
// value counts and values with those of tiffdump.
void ExpectSameAsTiffdump(const fs::path& file) {
    ASSERT_TRUE(ListTiffTags(file.string(), file.parent_path().string()));
    std::map<int, std::string> readings;
    const auto ours = Listing(fs::path(file).replace_extension(".txt"), readings);
    const auto theirs = Tiffdump(file);
    ASSERT_FALSE(theirs.empty());
    std::vector<int> ourTags, theirTags;
    for (const auto& [tag, v] : ours) ourTags.push_back(tag);
    for (const auto& [tag, v] : theirs) theirTags.push_back(tag);
    // Both lists come out of maps and are sorted by tag, so the order of entries in the two
    // outputs does not matter. A tag missing on our side is reported here, and the loop below may
    // pass over it.
    EXPECT_EQ(ourTags, theirTags);
    for (const auto& [tag, values] : theirs) {
        SCOPED_TRACE("tag " + std::to_string(tag));
        const auto it = ours.find(tag);
        if (it == ours.end()) continue;
        // Must be fatal, as the loop below indexes both lists by the same i.
        ASSERT_EQ(it->second.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            if (readings[tag] == "char") {
                EXPECT_EQ(it->second[i], values[i]);
                continue;
            }
            // A short of 40000 is listed as -25536, and adding 65536 brings it back; readings
            // other than short keep their sign.
            double a = std::strtod(it->second[i].c_str(), nullptr);
            const double b = std::strtod(values[i].c_str(), nullptr);
            // Shorts are listed signed, tiffdump shows them unsigned.
            if (readings[tag] == "short" && a < 0) a += 65536;
            // The relative part leaves room for numbers printed with six significant digits, whose
            // rounding error is at most 5e-6 of the value; the absolute part keeps the tolerance
            // above zero when the value is 0.
            EXPECT_NEAR(a, b, std::abs(b) * 1e-5 + 1e-9) << it->second[i] << " vs " << values[i];
        }
    }
}

// The shell exits with 127 when it finds no such command, and system() returns that code in the
// high byte, hence the 256. Run without a file, tiffdump may exit with another error code and
// still counts as present.
bool HaveTiffdump() { return std::system("tiffdump >/dev/null 2>&1") != 127 * 256; }

TEST(TiffTagsAgainstTiffdump, GeoTiffFromGdal) {
    if (!HaveTiffdump()) GTEST_SKIP() << "tiffdump (libtiff-tools) missing";
    vqtest::TempDir dir;
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    char** options = nullptr;
    options = CSLSetNameValue(options, "COMPRESS", "LZW");
    options = CSLSetNameValue(options, "PREDICTOR", "2");
    {
        // GDAL completes the tags on closing, so the dataset has to go out of scope before the
        // file is listed.
        Dataset ds(driver->Create((dir / "geo.tif").c_str(), 300, 200, 3, GDT_UInt16, options));
        ASSERT_NE(ds, nullptr);
        // Together with the reference system and the no-data value this brings in double, short
        // and ASCII tags, including some beyond the baseline set.
        double gt[6] = {7500000.0, 0.25, 0.0, 5600000.0, 0.0, -0.25};
        ds->SetGeoTransform(gt);
        OGRSpatialReference srs;
        srs.importFromEPSG(2178);
        ds->SetSpatialRef(&srs);
        ds->GetRasterBand(1)->SetNoDataValue(0);
        // GDAL's GTiff driver turns metadata items with these names into real TIFF tags; the
        // resolutions become rationals, one of them not a whole number.
        ds->SetMetadataItem("TIFFTAG_XRESOLUTION", "72.5");
        ds->SetMetadataItem("TIFFTAG_YRESOLUTION", "300");
        ds->SetMetadataItem("TIFFTAG_RESOLUTIONUNIT", "3");
        ds->SetMetadataItem("TIFFTAG_SOFTWARE", "Pixora test");
    }
    CSLDestroy(options);
    ExpectSameAsTiffdump(dir / "geo.tif");
}

TEST(TiffTagsAgainstTiffdump, BigEndianBigTiff) {
    if (!HaveTiffdump()) GTEST_SKIP() << "tiffdump (libtiff-tools) missing";
    vqtest::TempDir dir;
    // In the mode, b asks for big-endian order and 8 for BigTIFF, so the listing must swap bytes
    // and follow 8-byte counts and offsets.
    TIFF* t = TIFFOpen((dir / "big.tif").c_str(), "wb8");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 100u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 64u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    // 64 rows in strips of 4 make 16 strips, so the offsets and byte counts are arrays too long to
    // fit inside a directory entry.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4u);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 118.11);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 118.11);
    // This tag holds two shorts, page and total, which must come out as two values in this order.
    TIFFSetField(t, TIFFTAG_PAGENUMBER, 3, 7);
    TIFFSetField(t, TIFFTAG_DOCUMENTNAME, "sheet 12");
    std::vector<uint8_t> row(100, 0x55);
    for (uint32_t y = 0; y < 64; ++y) ASSERT_GE(TIFFWriteScanline(t, row.data(), y, 0), 0);
    TIFFClose(t);
    ExpectSameAsTiffdump(dir / "big.tif");
}

}  // namespace
