// The export writers against GDAL: every raster written reads back with the same pixels
// (checksums of GDAL's own) and the compression asked for, and GDAL places each written TIFF by
// its TFW on the corners of the GEO file written beside it; the GeoTIFF tags read back as written.
#include <cpl_string.h>
#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "raster/tests/core_export_support.h"
#include "raster/tests/core_georef_support.h"
#include "raster/tests/peer_export_support.h"
#include "raster/core/georef_readers.h"
#include "raster/tests/helper_gdal_rasters.h"
#include "raster/export/georef_writers.h"
#include "raster/core/pixel_world.h"
#include "raster/export/raster_part.h"
#include "raster/export/raster_writers.h"

namespace {

using namespace exporttest;
using namespace peerexport;

// GDAL gives no COMPRESSION item for an uncompressed file, so a null answer becomes "NONE". That
// lets the tables below hold a plain text for every case and keeps the null pointer out of
// std::string.
std::string Compression(GDALDataset& ds) {
    const char* c = ds.GetMetadataItem("COMPRESSION", "IMAGE_STRUCTURE");
    return c ? c : "NONE";
}

// Key number and values as the GeoTIFF standard defines them. With area, raster position (0, 0) is
// the outer corner of the upper-left pixel; with point, it is that pixel's centre, half a pixel
// away.
constexpr uint16_t kRasterTypeKey = 1025;
constexpr int kPixelIsArea = 1, kPixelIsPoint = 2;

// The value of a key in a GeoTIFF key directory, -1 when it has none.
int KeyValue(const std::vector<uint16_t>& keys, uint16_t id) {
    // The directory opens with four numbers, the last of them the count of keys. Anything shorter
    // holds no count to read.
    if (keys.size() < 4) return -1;
    // Entry k starts at 4 + 4k with its key id and ends at 7 + 4k with its value. The second
    // condition keeps a count larger than the data from reading past the end: two entries need 12
    // numbers, and k = 1 passes with 12 <= 12. The last number is the value itself only for keys
    // stored in the directory, as the raster type is.
    for (size_t k = 0; k < keys[3] && 8 + 4 * k <= keys.size(); ++k)
        if (keys[4 + 4 * k] == id) return keys[7 + 4 * k];
    return -1;
}

// A GDAL configuration option set while it lives.
class GdalOption {
public:
    GdalOption(const char* name, const char* value) : name_(name) {
        // The old value is copied before the new one is set, because the pointer belongs to GDAL
        // and may not outlive the change.
        if (const char* old = CPLGetConfigOption(name, nullptr)) old_ = old;
        CPLSetConfigOption(name, value);
    }
    // An empty old_ stands for an option that was not set before, and passing null to GDAL clears
    // it again instead of leaving an empty text.
    ~GdalOption() { CPLSetConfigOption(name_, old_.empty() ? nullptr : old_.c_str()); }
    // A copy would restore the option a second time, at a moment nobody expects.
    GdalOption(const GdalOption&) = delete;
    GdalOption& operator=(const GdalOption&) = delete;

private:
    // Only the pointer is kept, so the name has to live as long as the object; a string literal
    // does.
    const char* name_;
    std::string old_;
};

// Both sides must list the corners in the same order, the one GeorefToCornersXY fills, with the
// upper-left corner at index 1. The tolerance is in map units and left to the caller.
void ExpectCornersNear(const Corners& got, const double X[4], const double Y[4], double tolerance) {
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i][0], X[i], tolerance) << "corner " << i;
        EXPECT_NEAR(got[i][1], Y[i], tolerance) << "corner " << i;
    }
}

// The written file's place as our own header reading finds it, with the defaults.
bool ReadOwnHeader(const fs::path& out, GEOREF_& back, MessageList& messages) {
    // ReadTifHeader fills a matrix as well, which is of no use here. GetFileInformation has to
    // come first, since the header reading takes its info; && skips the second call when the first
    // one fails. Both return 0 on success.
    double matrix[16];
    gfl::GflFileInfo info;
    return gfl::GetFileInformation(out.string(), -1, &info) == 0 &&
           ReadTifHeader(matrix, out.string(), info, back, &messages, DesignFileParams{}) == 0;
}

TEST(ExportPeerGdal, WrittenRastersReadBackWithTheirPixelsAndCompression) {
    struct Case {
        gfl::TiffCompression asked;
        const char* mono;    // GDAL's name of what a 1-bit raster gets
        const char* colour;  // and a colour raster (fax codings hold 1-bit pixels only)
    };
    const Case cases[] = {
        {gfl::TiffCompression::None, "NONE", "NONE"},
        {gfl::TiffCompression::PackBits, "PACKBITS", "PACKBITS"},
        {gfl::TiffCompression::LZW, "LZW", "LZW"},
        {gfl::TiffCompression::FaxG3, "CCITTFAX3", "LZW"},
        {gfl::TiffCompression::FaxG3_2D, "CCITTFAX3", "LZW"},
        {gfl::TiffCompression::FaxG4, "CCITTFAX4", "LZW"},
    };
    vqtest::TempDir dir;
    for (gfl::BitmapType type : {gfl::BitmapType::Binary, gfl::BitmapType::RGB}) {
        const bool mono = type == gfl::BitmapType::Binary;
        // A width of 301 is 37 whole bytes and 5 pixels in a 1-bit row, so a mistake with the
        // padding at the end of a row would change the checksums.
        auto raster = Raster(Picture(type, 301, 157), (dir / "src.tif").string());
        // Taken once from the bitmap in memory and compared after each write, whichever
        // compression was asked for; the codings tested here all have to give back identical
        // pixels.
        const std::vector<int> expected = ReferenceChecksums(*raster->Bitmaps[0]);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mono ? "1-bit " : "colour ") + std::to_string(static_cast<int>(c.asked)));
            EKSP_ record((dir / "src.tif").string(), gfl::GetFormatIndexByName("tiff"));
            record.SaveOptions->Compression = c.asked;
            const fs::path out = dir / "out.tif";
            MessageList lines;
            // A return of 0 also covers a target kept by the rule, and out.tif of the former case
            // is still in the folder. The compression read back below tells the two apart wherever
            // it differs from the case before.
            ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), out.string(), &lines, *raster), 0);
            ASSERT_TRUE(lines.empty());
            Dataset ds = Open(out);
            ASSERT_TRUE(ds);
            EXPECT_EQ(ds->GetRasterXSize(), 301);
            EXPECT_EQ(ds->GetRasterYSize(), 157);
            EXPECT_EQ(FileChecksums(*ds), expected);
            // For a colour raster the three fax choices must end up as LZW, because fax coding
            // knows only black and white. Both G3 variants carry the same name in GDAL.
            EXPECT_EQ(Compression(*ds), mono ? c.mono : c.colour);
            if (mono) {
                // GDAL hands out 1-bit pixels as whole bytes; this item is where it tells the real
                // depth. Without it a raster blown up to 8 bits could pass the checksums.
                const char* nbits = ds->GetRasterBand(1)->GetMetadataItem("NBITS", "IMAGE_STRUCTURE");
                EXPECT_STREQ(nbits, "1");
                const GDALColorTable* table = ds->GetRasterBand(1)->GetColorTable();
                ASSERT_NE(table, nullptr);
                // Bit 0 has to be white and bit 1 black. The first colour component is enough to
                // tell the two apart.
                EXPECT_EQ(table->GetColorEntry(0)->c1, 255);
                EXPECT_EQ(table->GetColorEntry(1)->c1, 0);
            }
        }
    }
}

TEST(ExportPeerGdal, OtherFormatsReadBackWithTheirPixels) {
    vqtest::TempDir dir;
    // All three formats keep pixels exactly, so checksums can be compared directly; a lossy format
    // could not be tested this way.
    for (const char* format : {"png", "bmp", "pnm"}) {
        SCOPED_TRACE(format);
        auto raster = Raster(Picture(gfl::BitmapType::RGB, 64, 40), (dir / "src.tif").string());
        EKSP_ record((dir / "src.tif").string(), gfl::GetFormatIndexByName("tiff"));
        // The record starts out as a TIFF record. This call turns it to the other format and sets
        // the extension, so it must come before the target name is built from TargetExt.
        CopyFormatSettings(gfl::GetFormatIndexByName(format), record, FormatChoices{});
        const fs::path out = dir / ("out." + record.TargetExt);
        MessageList lines;
        ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), out.string(), &lines, *raster), 0);
        Dataset ds = Open(out);
        ASSERT_TRUE(ds);
        EXPECT_EQ(FileChecksums(*ds), ReferenceChecksums(*raster->Bitmaps[0]));
    }
}

TEST(ExportPeerGdal, GdalPlacesEachTiffByItsTfwOnTheCornersOfItsGeo) {
    // The GEO file is written with the user's separator and then read back as numbers, so the
    // separator is fixed for the whole test.
    georef_test::DecimalSeparatorGuard separator('.');
    vqtest::TempDir dir;
    const struct {
        const char* what;
        GEOREF_ g;
        int w, h;
    } cases[] = {
        {"plain", georef_test::Georef(5500000.25, 7400000.5, 250, 125, 0, 0), 1000, 500},
        {"turned 30", georef_test::Georef(5500000, 7400000, 150, 100, 30, 30), 300, 200},
        {"turned -75, rectangular pixels", georef_test::Georef(6500000, 5600000, 90, 40, -75, -75), 300, 200},
        {"sheared", georef_test::Georef(1000, 2000, 100, 80, 10, 4), 250, 160},
    };
    // The cases give different pixel shapes: 250 / 1000 = 0.25 both ways in the first, 90 / 300 =
    // 0.3 by 40 / 200 = 0.2 in the third. The last one has unequal angles, 10 and 4, so its axes
    // are not at right angles.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path tif = dir / "sheet.tif";
        auto raster = Raster(Picture(gfl::BitmapType::Binary, c.w, c.h), tif.string(), c.g);
        EKSP_ record(tif.string(), gfl::GetFormatIndexByName("tiff"));
        MessageList lines;
        ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), tif.string(), &lines, *raster), 0);
        WriteTfwFile(*raster, ChangeFileExtension(tif.string(), ".TFW"), kWriteOverwrite, &lines);
        WriteGeoFile(*raster, ChangeFileExtension(tif.string(), ".GEO"), 0, kWriteOverwrite, &lines, {});
        ASSERT_TRUE(lines.empty());
        Dataset ds = Open(tif);
        ASSERT_TRUE(ds);
        const Corners gdal = GdalCorners(*ds), geo = GeoCorners(dir / "sheet.GEO");
        for (size_t i = 0; i < 4; ++i) {
            // GEO coordinates carry three decimals, so each may be off by 0.0005 from rounding
            // alone. The bound of 0.002 leaves room for that and still lies far below the smallest
            // pixel side, 0.2.
            EXPECT_NEAR(gdal[i][0], geo[i][0], 2e-3) << "corner " << i;
            EXPECT_NEAR(gdal[i][1], geo[i][1], 2e-3) << "corner " << i;
        }

        // A cut part written with its own files lands the same way.
        const fs::path cut = dir / "cut.tif";
        // From the second case on, cut.tif and its companions already exist. They have to be
        // replaced without a message box, as no recorder answers one in this test.
        record.WriteMode = kWriteOverwrite;
        // The first two flags ask for the GEO and the TFW file, the third for the cut-out counter
        // to grow. The returned path equals the given one only when everything asked for was
        // written.
        ASSERT_EQ(SaveRasterPart(raster->Bitmaps[0].get(), c.g, record, cut.string(), nullptr, &lines,
                                 kPartNameGiven, true, true, false, {}),
                  cut.string());
        Dataset part = Open(cut);
        ASSERT_TRUE(part);
        const Corners partGdal = GdalCorners(*part), partGeo = GeoCorners(dir / "cut.GEO");
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(partGdal[i][0], partGeo[i][0], 2e-3) << "cut corner " << i;
            EXPECT_NEAR(partGdal[i][1], partGeo[i][1], 2e-3) << "cut corner " << i;
        }
    }
}

// A TIFF this program writes for a placed raster reads back where the raster was under the
// readers' defaults ("TIFF ZUD7" checked), whole or cut, 1-bit or colour, turned or not; GDAL
// reads the same corners, and a part written with a known system carries its EPSG code.
TEST(ExportPeerGdal, OwnTiffsReadBackWhereTheyWereUnderTheDefaults) {
    georef_test::DecimalSeparatorGuard separator('.');
    vqtest::TempDir dir;
    const struct {
        const char* what;
        gfl::BitmapType type;
        GEOREF_ g;
    } cases[] = {
        {"1-bit in the 2000 system", gfl::BitmapType::Binary, georef_test::Georef(7500100, 5800040, 60, 40)},
        {"colour turned 20", gfl::BitmapType::RGB, georef_test::Georef(7500100, 5800040, 60, 40, 20, 20)},
    };
    const int w = 120, h = 80;
    // The pixel is 60 / 120 = 40 / 80 = 0.5 units, and half of it is the most our own reader may
    // be off. GDAL's corners are held to 1e-6 further down.
    const double halfPixel = 0.25;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path tif = dir / "own.tif", cut = dir / "cut.tif";
        auto raster = Raster(Picture(c.type, w, h), tif.string(), c.g);
        EKSP_ record(tif.string(), gfl::GetFormatIndexByName("tiff"));
        MessageList lines;
        ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), tif.string(), &lines, *raster), 0);
        record.WriteMode = kWriteOverwrite;
        // Set only after the whole raster has been written, so own.tif carries no system and
        // cut.tif does. Moving this line up would break the check of the codes at the end of the
        // loop.
        record.Epsg = 2178;
        // No GEO or TFW file is asked for, so the place read back can only come from the tags
        // inside the TIFF.
        ASSERT_EQ(SaveRasterPart(raster->Bitmaps[0].get(), c.g, record, cut.string(), nullptr, &lines,
                                 kPartNameGiven, false, false, false, {}),
                  cut.string());
        ASSERT_TRUE(lines.empty());
        double X[4], Y[4];
        GeorefToCornersXY(c.g, X, Y, nullptr);
        for (const fs::path& file : {tif, cut}) {
            SCOPED_TRACE(file.filename().string());
            double matrix[16];
            MessageList messages;
            GEOREF_ back;
            gfl::GflFileInfo info;
            ASSERT_EQ(gfl::GetFileInformation(file.string(), -1, &info), 0);
            ASSERT_EQ(ReadTifHeader(matrix, file.string(), info, back, &messages, DesignFileParams{}), 0);
            // The text after << is evaluated only when the check fails, that is when the list has
            // at least one line, so front() is never called on an empty list.
            EXPECT_TRUE(messages.empty()) << messages.front();
            double bX[4], bY[4];
            GeorefToCornersXY(back, bX, bY, nullptr);
            Dataset ds = Open(file);
            ASSERT_TRUE(ds);
            const Corners gdal = GdalCorners(*ds);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(bX[i], X[i], halfPixel) << "corner " << i;
                EXPECT_NEAR(bY[i], Y[i], halfPixel) << "corner " << i;
                EXPECT_NEAR(gdal[i][0], X[i], 1e-6) << "GDAL corner " << i;
                EXPECT_NEAR(gdal[i][1], Y[i], 1e-6) << "GDAL corner " << i;
            }
            // The tags as written: a north-up raster by its upper-left corner and a positive scale
            // (GDAL mends a negative Y scale unless told to honour it), a turned one by a matrix.
            gfl::GflTiffGeoTags tags;
            ASSERT_EQ(gfl::ReadTiffGeoTags(file.string(), &tags), gfl::kNoError);
            EXPECT_EQ(KeyValue(tags.KeyDirectory, kRasterTypeKey), kPixelIsArea);
            // A raster that is not turned fits a scale and one tie point; a turned one needs the
            // full matrix. Each branch also checks that the other form is absent, since a file
            // with both would leave the choice to the reader.
            if (c.g.AngleW == 0.0) {
                ASSERT_EQ(tags.PixelScale.size(), 3u);
                EXPECT_NEAR(tags.PixelScale[0], 0.5, 1e-12);
                EXPECT_NEAR(tags.PixelScale[1], 0.5, 1e-12);
                EXPECT_EQ(tags.PixelScale[2], 0.0);
                ASSERT_EQ(tags.TiePoints.size(), 6u);
                // A tie point is six numbers, three for the raster position and three for the map
                // position, so map x and y sit at 3 and 4. Corner 1 is the upper-left one: 7500100
                // and 5800040 + 40 = 5800080.
                EXPECT_NEAR(tags.TiePoints[3], X[1], 1e-9);
                EXPECT_NEAR(tags.TiePoints[4], Y[1], 1e-9);
                EXPECT_TRUE(tags.Transformation.empty());
            } else {
                EXPECT_TRUE(tags.PixelScale.empty());
                EXPECT_EQ(tags.Transformation.size(), 16u);
            }
            {
                // The option must be set when the file is opened, and the inner block ends it
                // before the next file is opened under GDAL's defaults. A raster written with the
                // wrong sign of the Y scale would come out mirrored here, although the default
                // reading hides it.
                GdalOption honour("GTIFF_HONOUR_NEGATIVE_SCALEY", "YES");
                Dataset strict = Open(file);
                ASSERT_TRUE(strict);
                SCOPED_TRACE("GTIFF_HONOUR_NEGATIVE_SCALEY=YES");
                ExpectCornersNear(GdalCorners(*strict), X, Y, 1e-6);
            }
            const OGRSpatialReference* srs = ds->GetSpatialRef();
            const char* code = srs ? srs->GetAuthorityCode(nullptr) : nullptr;
            // The whole TIFF was written before the record got its code: it has a place but no
            // system, so the code must be null and not merely some other number.
            if (file == cut)
                EXPECT_STREQ(code, "2178");
            else
                EXPECT_EQ(code, nullptr);
        }
    }
}

// A GDAL GeoTIFF's system goes with every copy the catalogue makes of it: a cut part, the whole
// raster at a new place; a copy given a system of its own (the converter's, into another one) and
// a raster the catalogue moved into another system carry that one. GDAL reads the code, our
// header reader the place under the defaults.
TEST(ExportPeerGdal, CopiesOfAGeoTiffKeepItsSystem) {
    georef_test::DecimalSeparatorGuard separator('.');
    vqtest::TempDir dir;
    const fs::path source = dir / "src.tif";
    ASSERT_TRUE(gdal_test::WriteSystemGeoTiff(source.string(), 2180, 637000, 486040, 637060, 486000));
    const struct {
        const char* what;
        bool part;
        bool keepSystem;
        int epsg;
        int movedTo;
        const char* code;
    } cases[] = {
        {"part", true, true, 0, 0, "2180"},
        {"whole raster at a new place", false, true, 0, 0, "2180"},
        {"part given another system", true, false, 2178, 0, "2178"},
        {"part of a raster moved into another system", true, true, 0, 2178, "2178"},
        {"whole raster moved into another system", false, true, 0, 2178, "2178"},
    };
    // The source covers 637000 to 637060 by 486000 to 486040. The raster lies 10 units further
    // along both axes, so a copy that took over the source's place together with its system would
    // miss the corners by 10.
    const GEOREF_ moved = georef_test::Georef(637010, 486010, 60, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto raster = Raster(Picture(gfl::BitmapType::Binary, 60, 40), source.string(), moved);
        // Set before the raster is handed to KeepSourceReading. In the last two cases the expected
        // code is 2178 even though the source file says 2180 and keepSystem is true.
        raster->MovedToSystem = c.movedTo;
        const fs::path out = dir / "out.tif";
        EKSP_ record(source.string(), gfl::GetFormatIndexByName("tiff"));
        KeepSourceReading(record, *raster, c.keepSystem);
        // A code of the copy's own is put in after KeepSourceReading has filled the record, so it
        // has the last word; 0 leaves the record as filled.
        if (c.epsg) record.Epsg = c.epsg;
        MessageList lines;
        if (c.part)
            ASSERT_EQ(SaveRasterPart(raster->Bitmaps[0].get(), moved, record, out.string(), nullptr, &lines,
                                     kPartNameGiven, false, false, false, {}),
                      out.string());
        else
            ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), out.string(), &lines, *raster), 0);
        ASSERT_TRUE(lines.empty()) << lines.front();
        Dataset ds = Open(out);
        ASSERT_TRUE(ds);
        const OGRSpatialReference* srs = ds->GetSpatialRef();
        const char* code = srs ? srs->GetAuthorityCode(nullptr) : nullptr;
        EXPECT_STREQ(code, c.code);
        double X[4], Y[4];
        GeorefToCornersXY(moved, X, Y, nullptr);
        ExpectCornersNear(GdalCorners(*ds), X, Y, 1e-6);
        MessageList messages;
        GEOREF_ back;
        ASSERT_TRUE(ReadOwnHeader(out, back, messages));
        EXPECT_NEAR(back.X, moved.X, 1e-6);
        EXPECT_NEAR(back.Y, moved.Y, 1e-6);
        EXPECT_TRUE(messages.empty()) << messages.front();
        // Each case starts without a target, so the rule for existing files plays no part and a
        // file from the case before cannot satisfy the checks.
        fs::remove(out);
    }
}

// A pixel-is-point GeoTIFF placed elsewhere is written at its new place as pixel-is-area: the
// place written is that of the pixels' outer corners, and no reader moves it by half a pixel.
TEST(ExportPeerGdal, MovedPixelIsPointTiffIsWrittenPixelIsAreaAtItsNewPlace) {
    georef_test::DecimalSeparatorGuard separator('.');
    vqtest::TempDir dir;
    const int w = 120, h = 80;
    const fs::path src = dir / "punkt.tif", out = dir / "przesuniety.tif";
    // The order is GDAL's: x of the origin, pixel width, row turn, y of the origin, column turn,
    // pixel height. The height is negative because rows run downwards.
    const double header[6] = {7500000, 0.5, 0, 5800040, 0, -0.5};
    double gt[6];
    ASSERT_TRUE(gdal_test::WriteGeoTiff(src.string(), header, w, h, {.PixelIsPoint = true, .OneBit = true}, gt));
    gfl::GflTiffGeoTags before;
    ASSERT_EQ(gfl::ReadTiffGeoTags(src.string(), &before), gfl::kNoError);
    // A precondition of the test: had the source not been written as pixel-is-point, the change to
    // pixel-is-area checked below would prove nothing.
    ASSERT_EQ(KeyValue(before.KeyDirectory, kRasterTypeKey), kPixelIsPoint);

    // The size stays 60 by 40, that is 120 x 80 pixels of 0.5, and the upper-left corner moves
    // from x 7500000 to 7500100 with y still 5800040.
    const GEOREF_ moved = georef_test::Georef(7500100, 5800000, 60, 40);
    auto raster = Raster(Picture(gfl::BitmapType::Binary, w, h), src.string(), moved);
    EKSP_ record(src.string(), gfl::GetFormatIndexByName("tiff"));
    MessageList lines;
    ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), out.string(), &lines, *raster), 0);
    ASSERT_TRUE(lines.empty());

    gfl::GflTiffGeoTags tags;
    ASSERT_EQ(gfl::ReadTiffGeoTags(out.string(), &tags), gfl::kNoError);
    EXPECT_EQ(KeyValue(tags.KeyDirectory, kRasterTypeKey), kPixelIsArea);
    double X[4], Y[4];
    GeorefToCornersXY(moved, X, Y, nullptr);
    Dataset ds = Open(out);
    ASSERT_TRUE(ds);
    // Taking the new corner for a pixel centre would shift the raster by 0.25 units, far outside
    // the bound of 1e-6. Our own reader is held to the same bound below.
    ExpectCornersNear(GdalCorners(*ds), X, Y, 1e-6);
    MessageList messages;
    GEOREF_ back;
    ASSERT_TRUE(ReadOwnHeader(out, back, messages));
    double bX[4], bY[4];
    GeorefToCornersXY(back, bX, bY, nullptr);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(bX[i], X[i], 1e-6) << "own reader, corner " << i;
        EXPECT_NEAR(bY[i], Y[i], 1e-6) << "own reader, corner " << i;
    }
}

}  // namespace
