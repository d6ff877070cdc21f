// The export record: names, folders and extensions taken from the source path, the target format
// and its save options, and the options copied from the format window's choices or the raster.
#include <gtest/gtest.h>

#include <string>

#include "raster/tests/core_export_support.h"
#include "raster/export/export_record.h"

namespace {

// Builds export records from a path and a format index and checks, field by field, what the
// constructor and the two copy functions leave in them. The constructor fills the names and
// creates the save options; CopyFormatSettings and CopyRasterFormatSettings then change those
// options and the target extension on the same record, so their tests start from the constructor's
// known values. Format numbers are looked up by name at run time, which keeps the tests
// independent of the order of the library's format list.
int Index(const char* name) { return gfl::GetFormatIndexByName(name); }

// One source path with the record expected from it. A null format passes -1 as the source index; a
// null targetFormat expects -1 in the save options.
struct RecordCase {
    const char* what;
    std::string path;
    const char* format;  // the source's format name
    std::string name, dir, ext, targetExt;
    const char* targetFormat;  // nullptr: none
    gfl::TiffCompression compression;
};

// The name ends at the last dot, so a.b.tif gives a.b and tif, and both slash styles split off the
// folder. The spelling of the extension matters: a.b.tif gets FaxG4 while A.TIF, of the same
// format, gets None. An extension of 150 characters comes out cut to 100.
TEST(ExportRecord, SourceAndTargetFromThePath) {
    const std::string longExt(150, 'x');
    const RecordCase cases[] = {
        {"dotted name", "C:\\mapy\\a.b.tif", "tiff", "a.b", "C:\\mapy", "tif", "tif", "tiff",
         gfl::TiffCompression::FaxG4},
        {"upper-case extension", "/mapy/A.TIF", "tiff", "A", "/mapy", "TIF", "TIF", "tiff",
         gfl::TiffCompression::None},
        {"jpeg", "/mapy/foto.jpg", "jpeg", "foto", "/mapy", "jpg", "jpg", "jpeg", gfl::TiffCompression::None},
        {"Intergraph becomes TIFF", "/mapy/ark.cit", "ingr", "ark", "/mapy", "cit", "tif", "tiff",
         gfl::TiffCompression::FaxG4},
        // A name without a dot keeps its name; it has no extension.
        {"no extension", "/mapy/scan", "tiff", "scan", "/mapy", "", "", "tiff", gfl::TiffCompression::None},
        {"no folder", "scan.tif", "tiff", "scan", "", "tif", "tif", "tiff", gfl::TiffCompression::FaxG4},
        {"overlong extension", "/m/a." + longExt, "tiff", "a", "/m", std::string(100, 'x'), std::string(100, 'x'),
         "tiff", gfl::TiffCompression::None},
        {"format the library does not know", "/m/a.xyz", nullptr, "a", "/m", "xyz", "", nullptr,
         gfl::TiffCompression::None},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        EKSP_ r(c.path, c.format ? Index(c.format) : -1);
        EXPECT_EQ(r.SourceName, c.name);
        // The target starts with the source's name and folder; the extension and format may
        // differ, as when ark.cit becomes ark.tif.
        EXPECT_EQ(r.TargetName, c.name);
        EXPECT_EQ(r.SourceDir, c.dir);
        EXPECT_EQ(r.TargetDir, c.dir);
        EXPECT_EQ(r.SourceExt, c.ext);
        EXPECT_EQ(r.TargetExt, c.targetExt);
        EXPECT_EQ(r.SourceFormat, c.format ? Index(c.format) : -1);
        EXPECT_EQ(r.WriteMode, kWriteOverwrite);
        EXPECT_TRUE(r.Georef);
        EXPECT_EQ(r.GeorefKind, 0);
        EXPECT_TRUE(r.Points);
        // The options object must exist even for an unknown format. The assertion ends the test
        // here, before the lines below would dereference a null pointer.
        ASSERT_TRUE(r.SaveOptions);
        EXPECT_EQ(r.SaveOptions->FormatIndex, c.targetFormat ? Index(c.targetFormat) : -1);
        EXPECT_EQ(r.SaveOptions->Compression, c.compression);
        EXPECT_EQ(r.SaveOptions->Quality, 100);
        EXPECT_EQ(r.SaveOptions->CompressionLevel, 1);
        EXPECT_FALSE(r.SaveOptions->Progressive || r.SaveOptions->OptimizeHuffman || r.SaveOptions->Interlaced ||
                     r.SaveOptions->Ascii);
        EXPECT_EQ(r.SaveOptions->ChannelOrder, 0);
        EXPECT_EQ(r.SaveOptions->ChannelType, 0);
    }
}

// Items 0 to 5 pick a compression by position in the list. The values just outside, -1 and 6, must
// leave the record's FaxG4 alone instead of falling back to None.
TEST(ExportRecord, CopyFormatSettingsMapsTheCompressionListAndKeepsItWithoutAChoice) {
    const struct {
        int item;
        gfl::TiffCompression expected;
    } cases[] = {
        {0, gfl::TiffCompression::None},   {1, gfl::TiffCompression::PackBits}, {2, gfl::TiffCompression::LZW},
        {3, gfl::TiffCompression::FaxG3},  {4, gfl::TiffCompression::FaxG3_2D}, {5, gfl::TiffCompression::FaxG4},
        {-1, gfl::TiffCompression::FaxG4},  // the constructor's choice for a ".tif" source stays
        {6, gfl::TiffCompression::FaxG4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EKSP_ r("/m/a.tif", Index("tiff"));
        FormatChoices choices;
        choices.TiffCompressionItem = c.item;
        CopyFormatSettings(Index("tiff"), r, choices);
        EXPECT_EQ(r.SaveOptions->Compression, c.expected);
        EXPECT_EQ(r.TargetExt, "tif");
    }
}

// The choices differ from what the constructor sets, so an option that is not copied shows up:
// quality 37 against 100, level 6 against 1, flags on against off.
TEST(ExportRecord, CopyFormatSettingsTakesTheOtherOptions) {
    EKSP_ r("/m/a.tif", Index("tiff"));
    FormatChoices c;
    c.JpegQuality = 37;
    c.JpegProgressive = true;
    c.JpegHuffman = true;
    // Rounding would give 7 here, so this value tells it apart from truncation to 6.
    c.PngLevel = 6.9;
    c.GifInterlaced = true;
    c.PnmAscii = true;
    c.RawOrderItem = 2;
    c.RawChannelsItem = 6;
    CopyFormatSettings(Index("jpeg"), r, c);
    const gfl::GflSaveParams& o = *r.SaveOptions;
    EXPECT_EQ(r.TargetExt, "jpg");
    EXPECT_EQ(o.FormatIndex, Index("jpeg"));
    EXPECT_EQ(o.Quality, 37);
    EXPECT_TRUE(o.Progressive && o.OptimizeHuffman && o.Interlaced && o.Ascii);
    EXPECT_EQ(o.CompressionLevel, 6);  // truncated
    EXPECT_EQ(o.ChannelOrder, 2);
    EXPECT_EQ(o.ChannelType, 6);

    // Items outside the RAW lists leave the values as they were.
    c.RawOrderItem = 3;
    c.RawChannelsItem = -1;
    CopyFormatSettings(Index("png"), r, c);
    EXPECT_EQ(r.TargetExt, "png");
    // Read through the record again, so the check holds whether or not the second call replaced
    // the options object.
    EXPECT_EQ(r.SaveOptions->ChannelOrder, 2);
    EXPECT_EQ(r.SaveOptions->ChannelType, 6);
}

// Compression comes from the raster's file information, the rest from fixed values that differ in
// part from the constructor's: quality 80 instead of 100, the four flags on, channel type 1
// instead of 0.
TEST(ExportRecord, CopyRasterFormatSettingsTakesTheRastersOwnCompression) {
    auto raster = exporttest::Raster(exporttest::Picture(gfl::BitmapType::Binary, 8, 8), "/m/a.tif");
    // PackBits differs from the FaxG4 that the constructor picks for a.tif, so a pass means the
    // raster's value was really taken.
    raster->FileInfo.Compression = static_cast<uint16_t>(gfl::TiffCompression::PackBits);
    EKSP_ r("/m/a.tif", Index("tiff"));
    CopyRasterFormatSettings(Index("tiff"), r, *raster);
    const gfl::GflSaveParams& o = *r.SaveOptions;
    EXPECT_EQ(r.TargetExt, "tif");
    EXPECT_EQ(o.Compression, gfl::TiffCompression::PackBits);
    EXPECT_EQ(o.Quality, 80);
    EXPECT_TRUE(o.Progressive && o.OptimizeHuffman && o.Interlaced && o.Ascii);
    EXPECT_EQ(o.CompressionLevel, 1);
    EXPECT_EQ(o.ChannelOrder, 0);
    EXPECT_EQ(o.ChannelType, 1);
}

}  // namespace
