// Loading raster files into the catalogue and into a caller's record.
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <tiffio.h>

#include "raster/core/calib_points.h"
#include "raster/core/host_progress.h"
#include "raster/core/pixel_world.h"
#include "raster/forms/chgeoref_vqrast.h"
#include "raster/tests/forms_imgf_support.h"
#include "raster/forms/msetting_vqrast.h"
#include "raster/forms/proper_vqrast.h"
#include "raster/core/raster_levels.h"
#include "raster/forms/raster_rows.h"
#include "vcl/vcl.h"

namespace imgftest {
namespace {

using ImgfLoadTest = ImgfTest;

// The raster's full-resolution pixels: level 0, or the raster put back together from its tiles.
gfl::BitmapPtr Level0Pixels(GFLIMG& raster) {
    // Hands back a clone, so the caller owns the result and the raster keeps its level. Colour
    // rasters leave level 0 empty after loading and take the assembly path below.
    if (!raster.Bitmaps.empty() && raster.Bitmaps[0]) return gfl::BitmapPtr(gfl::CloneBitmap(raster.Bitmaps[0].get()));
    gfl::BitmapPtr whole;
    MessageList lines;
    // EXPECT, because an ASSERT cannot be used in a function that returns a value. On failure the
    // result may be null, so callers check the pointer before they read pixels.
    EXPECT_EQ(AssembleRasterBitmap(raster, whole, &lines), 0) << (lines.empty() ? "" : lines[0]);
    return whole;
}

// Works because a load puts its new row at the end of the list. The record still belongs to its
// row, and an empty list gives null.
GFLIMG* LastRaster(QTreeWidget& list) {
    return list.topLevelItemCount() ? RasterOfRow(list.topLevelItem(list.topLevelItemCount() - 1)) : nullptr;
}

// The nine catalogue columns, 0 to 8, as plain strings, so that one comparison shows a whole row
// when it differs.
std::vector<std::string> RowTexts(const QTreeWidgetItem* row) {
    std::vector<std::string> texts;
    for (int c = 0; c < 9; ++c) texts.push_back(row->text(c).toStdString());
    return texts;
}

// Covers the full path of a catalogue load: the companion file gives the place, the points file
// gives the adjustment points, and the row shows the outcome. SHEET.GEO beside sheet.tif also
// proves that the companion is found although the letter case differs.
TEST_F(ImgfLoadTest, MonochromeTiffWithGeoAndPointsBecomesACheckedRow) {
    WriteTiff(dir_ / "sheet.tif", {.width = 100, .height = 50, .mono = true, .dpi = 300});
    // Two corner pairs: an axis-parallel box 100 x 50 (proportions kept).
    WriteText(dir_ / "SHEET.GEO", "1000.000 2000.000\n1100.000 2050.000\n");
    // One point with four numbers, separated by tabs. PointsFileBesideARasterWithoutADot uses
    // spaces for the same layout, so both separators have to be read.
    WriteText(dir_ / "sheet.txt", "P1\t100.000\t200.000\t550.500\t740.250\n");
    MessageList messages;
    ASSERT_EQ(Form().LoadRaster(Path("sheet.tif"), &list_, -1.0, 0, "", -1, &messages), 0);
    EXPECT_EQ(CountErrorMessages(messages), 0) << (messages.empty() ? "" : messages[0]);
    ASSERT_EQ(list_.topLevelItemCount(), 1);
    const QTreeWidgetItem* row = list_.topLevelItem(0);
    // Resolution is shown in dots per centimetre: 300 / 2.54 = 118.1, shown as 118. The name is
    // upper case in the row, while the record below keeps it as it is on disk. The "1" in column 6
    // is the number of adjustment points.
    EXPECT_EQ(RowTexts(row),
              (std::vector<std::string>{"SHEET.TIF", "TIFF", "118x118", "100x50", "Z GEO", "", "1", "", ""}));
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_EQ(list_.currentItem(), row);

    const GFLIMG* r = RasterOfRow(row);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Path, Path("sheet.tif"));
    EXPECT_EQ(r->Name, "sheet.tif");
    EXPECT_EQ(r->PixelWidth, 100);
    EXPECT_EQ(r->PixelHeight, 50);
    ASSERT_EQ(r->Bitmaps.size(), 1u);
    ASSERT_TRUE(r->Bitmaps[0]);
    EXPECT_EQ(r->Bitmaps[0]->Origin, gfl::kOriginBottomLeft);
    EXPECT_EQ(r->LoadParams.Origin, gfl::kOriginBottomLeft);
    EXPECT_EQ(r->GeorefKindChosen, kGeorefCompanion);
    // Lower left corner first, then the size: 1100 - 1000 = 100 wide and 2050 - 2000 = 50 high,
    // with no rotation.
    EXPECT_EQ(r->Georef, (GEOREF_{1000, 2000, 100, 50, 0, 0}));
    EXPECT_EQ(r->Negative, 1);  // monochrome
    ASSERT_TRUE(r->AdjustPoints);
    ASSERT_EQ(r->AdjustPoints->size(), 1u);
    EXPECT_EQ((*r->AdjustPoints)[0].Point->Name, "P1");
    EXPECT_EQ(r->DbRasterId, -1);
    EXPECT_EQ(r->ArchiveDocId, -1.0);
    EXPECT_EQ(r->SourceKind, 0);
}

// What the host's progress bar was given during a load, and from which thread.
struct ProgressSeen {
    std::vector<int> values;
    bool otherThread = false;
    // Taken when the object is made, so assigning a fresh ProgressSeen on the test's thread, just
    // before a load, records that thread as the one the calls must come from.
    std::thread::id window = std::this_thread::get_id();
};
// At namespace scope because the hook is a plain function with no argument through which a test
// could pass its own record.
ProgressSeen g_seen;
bool SeeProgress(int percent) {
    g_seen.values.push_back(percent);
    // Sticky: one call from another thread marks the whole load, however many correct calls
    // follow.
    g_seen.otherThread = g_seen.otherThread || std::this_thread::get_id() != g_seen.window;
    return true;
}

// With a host the pixels are read off the window thread while the window thread moves the host's
// bar through the span it was given, a new value each move; the record, the pixels and a failed
// read's lines (the library's text is kept per thread) are those of a load without a host.
TEST_F(ImgfLoadTest, AHostsProgressMovesWhileThePixelsAreRead) {
    // Big enough for the read to last a while: 3000 x 2000 x 3 bytes is 18 MB of colour, and 12000
    // x 8000 bits is 12 MB of monochrome. With tiny files the read could end before the bar had
    // moved twice.
    WriteTiff(dir_ / "rgb.tif", {.width = 3000, .height = 2000, .mono = false});
    WriteTiff(dir_ / "mono.tif", {.width = 12000, .height = 8000, .mono = true});
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The first four bytes are a valid TIFF signature, so the failure comes later, in the reading
    // of the file's contents.
    vqtest::WriteFile(dir_ / "broken.tif", std::string("II*\0garbage", 11));
    // Tick and span are settings shared by the whole process, so the end of the test puts them
    // back to 0 and to 0..100 for the tests that follow.
    SetHostProgressTick(1);
    SetHostProgressSpan(20, 40);
    for (const char* name : {"rgb.tif", "mono.tif", "broken.tif"}) {
        SCOPED_TRACE(name);
        GFLIMG alone, hosted;
        MessageList aloneLines, hostedLines;
        // The reference load runs with no hook installed. Its code, lines and pixels are what the
        // hosted load has to match.
        const int aloneCode = Form().LoadRasterRecord(Path(name), &aloneLines, alone);
        g_seen = ProgressSeen{};
        // The hook is in place for this one call, so g_seen holds nothing but the values of the
        // hosted load.
        SetHostProgressHook(SeeProgress);
        const int hostedCode = Form().LoadRasterRecord(Path(name), &hostedLines, hosted);
        SetHostProgressHook(nullptr);
        EXPECT_EQ(hostedCode, aloneCode);
        // Compares the failed read's text too. Since that text is kept per thread, it has to be
        // fetched on the thread that read the pixels and carried over to the caller.
        EXPECT_EQ(hostedLines, aloneLines);
        EXPECT_FALSE(g_seen.otherThread);
        for (size_t i = 0; i < g_seen.values.size(); ++i) {
            EXPECT_GE(g_seen.values[i], 20);
            EXPECT_LE(g_seen.values[i], 40);
            // The same value twice in a row would be a call to the host that moves nothing.
            if (i > 0) {
                EXPECT_NE(g_seen.values[i], g_seen.values[i - 1]);
            }
        }
        // The broken file has no pixels to compare and may fail before the bar moves, so the
        // remaining checks are for the two readable files.
        if (aloneCode != 0) continue;
        EXPECT_GE(g_seen.values.size(), 2u) << "the bar did not move during the read";
        gfl::BitmapPtr a = Level0Pixels(alone), b = Level0Pixels(hosted);
        ASSERT_TRUE(a && b);
        // The sizes are compared first, since memcmp over a's length would run past the end of a
        // shorter b.
        ASSERT_TRUE(a->Width == b->Width && a->Height == b->Height && a->DataSize() == b->DataSize());
        EXPECT_EQ(std::memcmp(a->Data, b->Data, a->DataSize()), 0);
    }
    SetHostProgressSpan(0, 100);
    SetHostProgressTick(0);
}

// Two loads with different arguments show which values come from the caller, which from the file
// name and which from the running counter. The second file has no dot in its name, which leaves
// its third header text empty.
TEST_F(ImgfLoadTest, StandardAttributesAndRunningCatalogueNumbers) {
    WriteTiff(dir_ / "a.b.tif", {.width = 4, .height = 3, .mono = false, .dpi = 200});
    WriteTiff(dir_ / "scan", {.width = 4, .height = 3, .mono = true});
    ASSERT_EQ(Form().LoadRaster(Path("a.b.tif"), &list_, 17.0, 1, "Arch.", 42, nullptr), 0);
    ASSERT_EQ(Form().LoadRaster(Path("scan"), &list_, -1.0, 0, "", -1, nullptr), 0);
    ASSERT_EQ(list_.topLevelItemCount(), 2);
    const GFLIMG* first = RasterOfRow(list_.topLevelItem(0));
    const GFLIMG* second = RasterOfRow(list_.topLevelItem(1));
    // The third text is the name up to its last dot, so "a.b.tif" gives "a.b" and not "a".
    EXPECT_EQ(first->GeoHeaderTexts, (std::array<std::string, 4>{"a.b.tif", "1965", "a.b", "-"}));
    EXPECT_EQ(second->GeoHeaderTexts, (std::array<std::string, 4>{"scan", "1965", "", "-"}));
    // Compared with the first record and not with a fixed number, because the counter may already
    // have been advanced by earlier loads in the same process.
    EXPECT_EQ(second->CatalogueId, first->CatalogueId + 1);
    EXPECT_GT(first->CatalogueId, 0);
    // The 42, 1 and 17.0 passed to LoadRaster arrive unchanged in the record, and "Arch." goes to
    // column 7 of the row.
    EXPECT_EQ(first->DbRasterId, 42);
    EXPECT_EQ(first->DbArchival, 1);
    EXPECT_EQ(first->ArchiveDocId, 17.0);
    EXPECT_EQ(list_.topLevelItem(0)->text(7), QStringLiteral("Arch."));
    // The value is cut, not rounded: 200 / 2.54 = 78.7 gives 78. The 300 dpi sheet in the first
    // test would give 118 either way, so this is the case that tells the two apart.
    EXPECT_EQ(list_.topLevelItem(0)->text(2), QStringLiteral("78x78"));
    EXPECT_EQ(first->Negative, 0);  // colour
    // Nothing to place it by: the all-zero window variant is current.
    EXPECT_EQ(first->GeorefKindChosen, kGeorefWindow);
    EXPECT_EQ(first->VariantPresent[kGeorefWindow], 1);
    // With neither a header position nor a companion the georeference is all zeros, yet the window
    // variant is still marked as present, so the chosen kind points at a variant that exists.
    EXPECT_EQ(first->Georef, GEOREF_{});
    EXPECT_EQ(list_.topLevelItem(0)->text(4), QStringLiteral("Z OKNA"));
    EXPECT_EQ(Form().chGeoRefVQrast->Choice, -1);
}

// The level count includes full resolution, so a setting of 3 means level 0 and two smaller ones.
// Monochrome rasters keep the levels as bitmaps; colour rasters keep them as tiles, and their
// bitmap table has a single, empty slot.
TEST_F(ImgfLoadTest, LevelTableFollowsTheSettings) {
    WriteTiff(dir_ / "mono.tif", {.width = 8, .height = 8, .mono = true});
    WriteTiff(dir_ / "rgb.tif", {.width = 8, .height = 8, .mono = false});
    T_imgfVQrast& f = Form();
    f.msettingVQrast->chbGenMipMap->setChecked(true);
    f.msettingVQrast->seNMipMapLevel->setValue(3);
    ASSERT_EQ(f.LoadRaster(Path("mono.tif"), &list_, -1.0, 0, "", -1, nullptr), 0);
    ASSERT_EQ(f.LoadRaster(Path("rgb.tif"), &list_, -1.0, 0, "", -1, nullptr), 0);
    const GFLIMG* mono = RasterOfRow(list_.topLevelItem(0));
    GFLIMG* rgb = RasterOfRow(list_.topLevelItem(1));
    EXPECT_EQ(mono->Bitmaps.size(), 3u);
    EXPECT_EQ(mono->LevelCount, 3);
    EXPECT_EQ(rgb->Bitmaps.size(), 1u);
    EXPECT_EQ(rgb->LevelCount, 3);
    EXPECT_TRUE(mono->Bitmaps[0] && mono->Bitmaps[1] && mono->Bitmaps[2]);
    // The colour raster's pixels went into its tiles, three levels of them; level 0 is empty.
    EXPECT_FALSE(rgb->Bitmaps[0]);
    EXPECT_EQ(rgb->TextureTiles.size(), 3u);
    // Level 0 is empty here, so this goes through AssembleRasterBitmap and proves that the full
    // picture can be rebuilt from the tiles.
    EXPECT_TRUE(Level0Pixels(*rgb));

    // With the box cleared the level number still standing at 3 has no effect, and the raster gets
    // one level.
    f.msettingVQrast->chbGenMipMap->setChecked(false);
    ASSERT_EQ(f.LoadRaster(Path("mono.tif"), &list_, -1.0, 0, "", -1, nullptr), 0);
    EXPECT_EQ(LastRaster(list_)->Bitmaps.size(), 1u);
    EXPECT_EQ(LastRaster(list_)->LevelCount, 1);
    // The new row has the focus; the user's selection stays as it was.
    list_.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Row 0 stands for a choice made by the user. The load below adds the fourth row, index 3,
    // which becomes current without being selected.
    list_.topLevelItem(0)->setSelected(true);
    ASSERT_EQ(f.LoadRaster(Path("rgb.tif"), &list_, -1.0, 0, "", -1, nullptr), 0);
    EXPECT_EQ(list_.currentItem(), list_.topLevelItem(3));
    EXPECT_TRUE(list_.topLevelItem(0)->isSelected());
    EXPECT_FALSE(list_.topLevelItem(3)->isSelected());
}

// With no extension to replace, the points file is looked for under the full raster name with the
// extension added: "scan" and "scan.TXT".
TEST_F(ImgfLoadTest, PointsFileBesideARasterWithoutADot) {
    WriteTiff(dir_ / "scan", {.width = 4, .height = 3, .mono = true});
    WriteText(dir_ / "scan.TXT", "P7 1.000 2.000 3.000 4.000\n");
    ASSERT_EQ(Form().LoadRaster(Path("scan"), &list_, -1.0, 0, "", -1, nullptr), 0);
    const GFLIMG* r = LastRaster(list_);
    ASSERT_TRUE(r && r->AdjustPoints);
    EXPECT_EQ(r->AdjustPoints->size(), 1u);
    EXPECT_EQ(list_.topLevelItem(0)->text(6), QStringLiteral("1"));
}

TEST_F(ImgfLoadTest, UnreadablePointsFileFailsAndTheRowGoes) {
    WriteTiff(dir_ / "sheet.tif", {.width = 4, .height = 3});
    WriteText(dir_ / "sheet.TXT", "P1 1 2 3 4\n");
    // The file exists but cannot be opened, which must be told apart from having no points file at
    // all; the latter is no error. A user whom permissions do not stop, such as root, skips the
    // test.
    fs::permissions(dir_ / "sheet.TXT", fs::perms::none);
    if (std::ifstream(dir_ / "sheet.TXT")) GTEST_SKIP() << "permissions do not stop this user from reading";

    GFLIMG raster;
    MessageList lines;
    // Called directly first to see its own code, -4, and its one line. LoadRaster below reports
    // the same failure as -100.
    EXPECT_EQ(Form().ReadPointsFile(raster, Path("sheet.tif"), &lines), -4);
    EXPECT_FALSE(raster.AdjustPoints);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with start position 0 is a test for a prefix: it gives 0 if the line begins with "E ",
    // and npos otherwise.
    EXPECT_EQ(lines[0].rfind("E ", 0), 0u) << lines[0];

    MessageList messages;
    EXPECT_EQ(Form().LoadRaster(Path("sheet.tif"), &list_, -1.0, 0, "", -1, &messages), -100);
    // The points file is an extra, but failing to read it fails the whole load, and no half-loaded
    // row may stay behind. The single error line also shows that the failure is not reported
    // twice.
    EXPECT_EQ(list_.topLevelItemCount(), 0);
    EXPECT_EQ(CountErrorMessages(messages), 1);
}

TEST_F(ImgfLoadTest, FilesThatAreNoRasterAreRefused) {
    WriteText(dir_ / "empty.tif", "");
    WriteText(dir_ / "text.tif", "this is no raster at all\n");
    vqtest::WriteFile(dir_ / "binary.cit", std::string("\x01\x02\x03\x04\xff\xfe", 6));
    WriteTiff(dir_ / "whole.tif", {.width = 64, .height = 40, .mono = false});
    const std::string whole = vqtest::ReadFile(dir_ / "whole.tif");
    // Half of a valid file still begins with a proper TIFF signature, so this case must be
    // recognised as cut short and not as a foreign format.
    vqtest::WriteFile(dir_ / "cut.tif", whole.substr(0, whole.size() / 2));
    // Each line says why, in the library's Polish words.
    const std::pair<const char*, const char*> cases[] = {
        {"empty.tif", "plik jest pusty"},
        {"text.tif", "plik nie jest plikiem TIFF"},
        {"binary.cit", "nieznany format pliku"},
        {"missing.tif", "nie można otworzyć pliku: brak pliku lub folderu"},
        {"cut.tif", "plik jest ucięty"},
    };
    // Each case must give the code -5 and exactly one line, made of a fixed opening, the full path
    // and the reason. The wording is compared whole, so a changed text in the library shows up
    // here.
    for (const auto& [name, reason] : cases) {
        MessageList messages;
        EXPECT_EQ(Form().LoadRaster(Path(name), &list_, -1.0, 0, "", -1, &messages), -5) << name;
        ASSERT_EQ(messages.size(), 1u) << name;
        EXPECT_EQ(messages[0], "E Nieznany format pliku: " + Path(name) + ", ERROR: " + reason);
    }
    EXPECT_EQ(list_.topLevelItemCount(), 0);

    // Without a message list the line goes to the user.
    EXPECT_EQ(Form().LoadRaster(Path("text.tif"), &list_, -1.0, 0, "", -1, nullptr), -5);
    // One box for one failure. The fixture collects the boxes in boxes_, so nothing waits for a
    // click.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "VAduravo");
}

// Covers the load that bypasses the catalogue: the caller owns the record, the list stays empty
// and the database fields keep their defaults of -1 and 0.
TEST_F(ImgfLoadTest, LoadRasterRecordFillsTheCallersRecord) {
    WriteTiff(dir_ / "rgb.tif", {.width = 6, .height = 5, .mono = false});
    WriteText(dir_ / "rgb.tfw", "2\n0\n0\n-2\n101\n209\n");
    GFLIMG raster;
    MessageList messages;
    ASSERT_EQ(Form().LoadRasterRecord(Path("rgb.tif"), &messages, raster), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(raster.PixelWidth, 6);
    EXPECT_EQ(raster.PixelHeight, 5);
    // Tiled after the size and georeference are known: the tiles hold the file's pixels and lie
    // where the world file puts the raster.
    ASSERT_EQ(raster.Bitmaps.size(), 1u);
    EXPECT_FALSE(raster.Bitmaps[0]);
    gfl::BitmapPtr pixels = Level0Pixels(raster);
    ASSERT_TRUE(pixels);
    gfl::GflBitmap* loaded = nullptr;
    // Read again with the record's own LoadParams, so that both bitmaps have the same row order
    // and can be compared row by row without turning either.
    ASSERT_EQ(gfl::LoadBitmap(Path("rgb.tif"), &loaded, raster.LoadParams, nullptr), 0);
    gfl::BitmapPtr file(loaded);
    ASSERT_TRUE(pixels->Width == file->Width && pixels->Height == file->Height && pixels->Type == file->Type);
    // Compares the 6 x 3 = 18 pixel bytes of a row and leaves out whatever padding may follow
    // them.
    for (int y = 0; y < file->Height; ++y)
        EXPECT_EQ(std::memcmp(pixels->Row(y), file->Row(y), static_cast<size_t>(file->Width) * 3), 0) << y;
    ASSERT_FALSE(raster.TileCorners.empty());
    // The world file gives the centre of the top left pixel, (101, 209), and a pixel size of 2.
    // Its outer corner is half a pixel away, at (100, 210). Six columns make 12 and five rows make
    // 10, so the raster runs from (100, 200) to (112, 210).
    const auto& last = raster.TileCorners.back().back();
    EXPECT_EQ(raster.TileCorners[0][0][0].x, 100.0);
    EXPECT_EQ(raster.TileCorners[0][0][0].y, 200.0);
    EXPECT_NEAR(last[2].x, 112.0, 1e-9);
    EXPECT_NEAR(last[2].y, 210.0, 1e-9);
    EXPECT_EQ(raster.DbRasterId, -1);
    EXPECT_EQ(raster.DbArchival, 0);
    EXPECT_FALSE(raster.AdjustPoints);
    EXPECT_EQ(raster.GeorefKindChosen, kGeorefCompanion);
    EXPECT_EQ(raster.Georef, (GEOREF_{100, 200, 12, 10, 0, 0}));
    EXPECT_EQ(list_.topLevelItemCount(), 0);

    GFLIMG broken;
    vqtest::WriteFile(dir_ / "broken.tif", std::string("II*\0garbage", 11));
    // The list was empty up to here, so index 0 is the first line of this call: a general line
    // naming the file, followed by at least one with the detail.
    EXPECT_EQ(Form().LoadRasterRecord(Path("broken.tif"), &messages, broken), -100);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "E Wystąpiły błędy przy czytaniu właściwości rastra: " + Path("broken.tif"));
    EXPECT_EQ(messages[1].rfind("E ", 0), 0u);
}

// The header gives the top left corner (1000, 2000) with pixels of 10: 20 x 10 pixels are 200 x
// 100, so the lower edge is 1900. The world file gives a pixel centre (5001, 5999) with pixels of
// 2, so the corner is (5000, 6000), the size 40 x 20 and the lower edge 5980.
TEST_F(ImgfLoadTest, PriorityChoosesCompanionOrHeader) {
    // A GeoTIFF whose header places it at (1000, 1900) and a world file placing it at (5000, 5980).
    WriteGeoTiff(dir_ / "geo.tif", 20, 10, 1000.0, 2000.0, 10.0);
    WriteText(dir_ / "geo.tfw", "2\n0\n0\n-2\n5001\n5999\n");
    T_imgfVQrast& f = Form();
    f.properVQrast->chbTIFFMSV7->setChecked(false);  // plain model coordinates

    struct Case {
        int priority;
        int kind;
        const char* column;
        GEOREF_ georef;
    };
    const Case cases[] = {{0, kGeorefCompanion, "Z GEO", {5000, 5980, 40, 20, 0, 0}},
                          {1, kGeorefHeader, "Z RAST.", {1000, 1900, 200, 100, 0, 0}}};
    // The same file is loaded once for each priority. The rows add up in the list, so the checks
    // look at the last one.
    for (const Case& c : cases) {
        f.msettingVQrast->cmbKindPriorytetGeoref->setCurrentIndex(c.priority);
        MessageList messages;
        ASSERT_EQ(f.LoadRaster(Path("geo.tif"), &list_, -1.0, 0, "", -1, &messages), 0);
        const GFLIMG* r = LastRaster(list_);
        ASSERT_NE(r, nullptr);
        // The priority picks the current variant and discards nothing: both are read and stay in
        // the record whichever wins.
        EXPECT_EQ(r->VariantPresent[kGeorefHeader], 1);
        EXPECT_EQ(r->VariantPresent[kGeorefCompanion], 1);
        EXPECT_EQ(r->GeorefKindChosen, c.kind) << c.priority;
        EXPECT_NEAR(r->Georef.X, c.georef.X, 1e-6);
        EXPECT_NEAR(r->Georef.Y, c.georef.Y, 1e-6);
        EXPECT_NEAR(r->Georef.Width, c.georef.Width, 1e-6);
        EXPECT_NEAR(r->Georef.Height, c.georef.Height, 1e-6);
        EXPECT_EQ(list_.topLevelItem(list_.topLevelItemCount() - 1)->text(4).toStdString(), c.column);
        // The form's own range kind must follow the raster just loaded, or the window would show a
        // different choice from the row.
        EXPECT_EQ(f.CurrentRangeKind(), c.kind);
    }
}

// A companion whose numbers place nothing (1e300, a pixel beyond every coordinate) is passed over
// as a malformed one is, with a W line naming it: the raster loads, placed by its own header or,
// without one, by the default.
TEST_F(ImgfLoadTest, AbsurdCompanionFallsBackWithAWarning) {
    // The flag says which raster the companion lies beside: geo.tif, which has a position in its
    // header, or mono.tif, which has none. Both companion formats are tried with both, since the
    // fallback differs.
    const struct {
        const char* what;
        const char* companion;
        const char* text;
        bool header;
    } cases[] = {
        {"TFW over a header", "geo.tfw", "1e300\n0\n0\n-1e300\n5001\n5999\n", true},
        {"TFW without a header", "mono.tfw", "2\n0\n0\n-2\n1e300\n5999\n", false},
        {"GEO over a header", "geo.GEO", "1e300 1e300\n-1e300 -1e300\n", true},
        {"GEO without a header", "mono.GEO", "0 0\n1e300 5\n", false},
    };
    WriteGeoTiff(dir_ / "geo.tif", 20, 10, 1000.0, 2000.0, 10.0);
    WriteTiff(dir_ / "mono.tif", {20, 10, true, 0.0f});
    T_imgfVQrast& f = Form();
    f.properVQrast->chbTIFFMSV7->setChecked(false);  // plain model coordinates
    MessageList none;
    // Loaded before any companion exists, so this is the position a raster gets when nothing
    // places it. The cases without a header must end up with exactly this value.
    ASSERT_EQ(f.LoadRaster(Path("mono.tif"), &list_, -1.0, 0, "", -1, &none), 0);
    const GEOREF_ byDefault = LastRaster(list_)->Georef;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, so that the one companion written next is the one
        // being judged. Removing a file that is not there is no error for fs::remove.
        for (const char* name : {"geo.tfw", "mono.tfw", "geo.GEO", "mono.GEO"}) fs::remove(dir_ / name);
        WriteText(dir_ / c.companion, c.text);
        const std::string raster = Path(c.header ? "geo.tif" : "mono.tif");
        MessageList messages;
        ASSERT_EQ(f.LoadRaster(raster, &list_, -1.0, 0, "", -1, &messages), 0) << ::testing::PrintToString(messages);
        const GFLIMG* r = LastRaster(list_);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->VariantPresent[kGeorefCompanion], 0);
        if (c.header) {
            EXPECT_EQ(r->GeorefKindChosen, kGeorefHeader);
            EXPECT_NEAR(r->Georef.X, 1000, 1e-6);
            EXPECT_NEAR(r->Georef.Y, 1900, 1e-6);
        } else {
            EXPECT_EQ(r->Georef, byDefault);
        }
        // The warning has to carry the companion's path, not the raster's, so that the user knows
        // which file to correct. Other lines may stand around it.
        bool warned = false;
        for (const std::string& m : messages)
            warned = warned || (m.rfind("W Nieprawidłowe wartości georeferencji", 0) == 0 &&
                                m.find(Path(c.companion)) != std::string::npos);
        EXPECT_TRUE(warned) << ::testing::PrintToString(messages);
        // Passing over a bad companion is a warning: the load returns 0 and no E line may appear.
        EXPECT_EQ(CountErrorMessages(messages), 0) << ::testing::PrintToString(messages);
    }
}

TEST_F(ImgfLoadTest, DisplaySettingsFromThePropertiesWindowOrAtRandom) {
    T_imgfVQrast& f = Form();
    GFLIMG raster;
    // The record is filled by hand as a monochrome one; no file is read, and "x" is just a name.
    raster.FileInfo.BitsPerComponent = 1;
    f.properVQrast->chbCzyWidok->setChecked(true);
    f.properVQrast->SetColour(QColor(10, 20, 30));
    // The choice is read from the captions of the two buttons: "Q: wysoka" gives Quality 1 and
    // "Pozytyw" gives Negative 0. Changing a caption therefore changes what is loaded.
    f.properVQrast->tbQuality->setText(QStringLiteral("Q: wysoka"));
    f.properVQrast->tbInvert->setText(QStringLiteral("Pozytyw"));
    ASSERT_EQ(f.SetDisplaySettings("x", raster, nullptr), 0);
    EXPECT_EQ(raster.ColourR, 10);
    EXPECT_EQ(raster.ColourG, 20);
    EXPECT_EQ(raster.ColourB, 30);
    // The three colours are on a scale up to 256, while the alpha value is a fraction, with 1.0 as
    // its full value.
    EXPECT_EQ(raster.ColourA, 1.0);
    EXPECT_EQ(raster.Quality, 1);
    EXPECT_EQ(raster.Negative, 0);

    f.properVQrast->chbCzyWidok->setChecked(false);
    // The colours are now drawn at random, so bounds are checked over 50 draws instead of values.
    // The lower bounds are 0.4 x 256 = 102.4 for red and 128 for green and blue; 1e-9 leaves room
    // for rounding.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(f.SetDisplaySettings("x", raster, nullptr), 0);
        EXPECT_GE(raster.ColourR, 0.4 * 256 - 1e-9);
        EXPECT_LE(raster.ColourR, 256);
        EXPECT_GE(raster.ColourG, 0.5 * 256 - 1e-9);
        EXPECT_GE(raster.ColourB, 0.5 * 256 - 1e-9);
        // Quality and Negative return to 0 and 1 although the first half set them to 1 and 0 on
        // the same record, so old values do not linger.
        EXPECT_EQ(raster.Quality, 0);
        EXPECT_EQ(raster.Negative, 1);
    }
}

TEST_F(ImgfLoadTest, DeletingARowReleasesItsRecord) {
    WriteTiff(dir_ / "one.tif", {.width = 4, .height = 3});
    ASSERT_EQ(Form().LoadRaster(Path("one.tif"), &list_, -1.0, 0, "", -1, nullptr), 0);
    // Loading the same path twice is allowed and gives two rows, which the steps below treat
    // separately.
    ASSERT_EQ(Form().LoadRaster(Path("one.tif"), &list_, -1.0, 0, "", -1, nullptr), 0);
    // Reordering keeps the record.
    QTreeWidgetItem* moved = list_.takeTopLevelItem(1);
    GFLIMG* kept = RasterOfRow(moved);
    // takeTopLevelItem passes the row to the caller, and inserting it gives it back to the list.
    // The record hangs on the row, so its address must be the same afterwards.
    list_.insertTopLevelItem(0, moved);
    EXPECT_EQ(RasterOfRow(list_.topLevelItem(0)), kept);
    // Detached, the record is the caller's; the rest go with their rows (the sanitizer watches).
    GFLIMG* detached = DetachRaster(list_.topLevelItem(0));
    // Detaching leaves the row in place without a record. The row deletion below then has to cope
    // with null and must not free the record a second time.
    EXPECT_EQ(RasterOfRow(list_.topLevelItem(0)), nullptr);
    DeleteRasterRecord(detached);
    DeleteRasterRow(list_.topLevelItem(0));
    EXPECT_EQ(list_.topLevelItemCount(), 1);
    // Clears the last row together with the record still attached to it, which has to be released
    // by the row's own destruction.
    list_.clear();
}

// A palette raster is tiled in the colours its palette gives, not as grey indices.
TEST_F(ImgfLoadTest, PaletteRasterIsTiledInItsColours) {
    const int width = 5, height = 3;
    std::array<uint16_t, 256> red{}, green{}, blue{};
    for (int i = 0; i < 256; ++i) {
        // Multiplying by 257 spreads an 8-bit value over 16 bits, and shifting right by 8 gives it
        // back: index 7 has red 280 % 256 = 24, stored as 6168, and 6168 >> 8 = 24. The three
        // channels follow different formulas, so swapped channels would be noticed.
        red[i] = static_cast<uint16_t>((i * 40 % 256) * 257);
        green[i] = static_cast<uint16_t>((255 - i) * 257);
        blue[i] = static_cast<uint16_t>((i * 7 % 256) * 257);
    }
    const std::string path = Path("palette.tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    for (int y = 0; y < height; ++y) {
        uint8_t row[width];
        // Gives the 15 pixels the indices 1 to 15, each used once, so a misplaced or mirrored
        // pixel shows a wrong colour.
        for (int x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(y * width + x + 1);  // index from the top
        TIFFWriteScanline(t, row, static_cast<uint32_t>(y), 0);
    }
    TIFFClose(t);

    ASSERT_EQ(Form().LoadRaster(path, &list_, -1.0, 0, "", -1, nullptr), 0);
    GFLIMG* r = LastRaster(list_);
    ASSERT_NE(r, nullptr);
    ASSERT_FALSE(r->TextureTiles.empty());
    gfl::BitmapPtr made;
    const gfl::GflBitmap& tile = *TextureTile(*r, 0, 0, 0, made);
    EXPECT_EQ(tile.Type, gfl::BitmapType::RGB);
    EXPECT_EQ(T_imgfVQrast::GlPixelFormat(tile.Type), 0x1907u);  // GL_RGB, not GL_LUMINANCE
    gfl::BitmapPtr pixels = Level0Pixels(*r);
    ASSERT_TRUE(pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The file was written from the top and the bitmap is stored from the bottom. For y =
            // 0, x = 0 the index is 2 x 5 + 0 + 1 = 11, the first pixel of the file's last row.
            const int index = (height - 1 - y) * width + x + 1;  // bitmap row 0 is the lowest
            const uint8_t* p = pixels->Row(y) + x * 3;
            EXPECT_EQ(p[0], red[index] >> 8) << x << "," << y;
            EXPECT_EQ(p[1], green[index] >> 8) << x << "," << y;
            EXPECT_EQ(p[2], blue[index] >> 8) << x << "," << y;
        }
}

// --- Intergraph scan orientation -----------------------------------------------------------

// An 8-bit Intergraph file of 3 x 2 pixels, rows 1 2 3 and 4 5 6 from the top.
void WriteIngr(const fs::path& path, uint8_t orientation) {
    // Two header blocks of 512 bytes, all zero apart from the fields set below; the pixels follow
    // directly after them.
    std::string bytes(1024, '\0');
    bytes[0] = 0x08;                                   // header type
    bytes[1] = 0x09;                                   // raster
    // Counted in 16-bit words without the first two: 512 - 2 = 510, or 0x01FE, stored low byte
    // first as FE 01.
    const int wordsToFollow = 2 * 256 - 2;             // two header blocks
    bytes[2] = static_cast<char>(wordsToFollow & 0xFF);
    bytes[3] = static_cast<char>(wordsToFollow >> 8);
    bytes[4] = 2;                                      // data type: bytes
    // From here on one byte per field is enough, since the values are below 256 and the low byte
    // comes first; the higher bytes stay zero.
    bytes[184] = 3;                                    // pixels per line
    bytes[188] = 2;                                    // lines
    bytes[194] = static_cast<char>(orientation);
    bytes += std::string("\x01\x02\x03\x04\x05\x06", 6);
    vqtest::WriteFile(path, bytes);
}

TEST_F(ImgfLoadTest, IntergraphOrientationTurnsLevel0) {
    const std::string wrong = ", wykryto niewłaściwą orientację skanowania, ";
    struct Case {
        uint8_t orientation;
        std::array<uint8_t, 6> rows;  // Data rows 0 and 1 (row 0 is the bottom)
        std::string line;             // expected message line, "" for none
    };
    // Orientation 4 is the plain case, with the file's lower row 4 5 6 first in memory. 5 mirrors
    // left to right, 6 swaps top and bottom, and 7 does both. 0 and 8 are taken as 4 without a
    // word. 1, 2 and 3 leave the pixels unturned and add an error line.
    const Case cases[] = {
        {4, {4, 5, 6, 1, 2, 3}, ""},
        {0, {4, 5, 6, 1, 2, 3}, ""},
        {8, {4, 5, 6, 1, 2, 3}, ""},
        {5, {6, 5, 4, 3, 2, 1}, ""},
        {6, {1, 2, 3, 4, 5, 6}, ""},
        {7, {3, 2, 1, 6, 5, 4}, ""},
        {1, {4, 5, 6, 1, 2, 3}, "jest: 1 - Góra-Prawy-Pionowy, "},
        {2, {4, 5, 6, 1, 2, 3}, "jest: 2 - Dół-Lewy-Pionowy, "},
        {3, {4, 5, 6, 1, 2, 3}, "jest: 3 - Dół-Prawy-Pionowy, "},
    };
    for (const Case& c : cases) {
        // One file per orientation, with the number in its name; o2.cit and o6.cit are used again
        // after the loop.
        const std::string path = Path("o" + std::to_string(c.orientation) + ".cit");
        WriteIngr(path, c.orientation);
        GFLIMG raster;
        MessageList messages;
        // The record load succeeds for the wrong orientations too and just reports them in the
        // message list.
        ASSERT_EQ(Form().LoadRasterRecord(path, &messages, raster), 0) << int(c.orientation);
        EXPECT_EQ(raster.FileInfo.FormatName, "ingr");
        // An 8-bit raster is tiled: the turn must be in its tiles.
        ASSERT_EQ(raster.Bitmaps.size(), 1u);
        gfl::BitmapPtr pixels = Level0Pixels(raster);
        ASSERT_TRUE(pixels);
        const gfl::GflBitmap& b = *pixels;
        // Picked out pixel by pixel, because a stored row may be longer than its three pixels.
        const std::array<uint8_t, 6> rows{b.Row(0)[0], b.Row(0)[1], b.Row(0)[2], b.Row(1)[0], b.Row(1)[1], b.Row(1)[2]};
        EXPECT_EQ(rows, c.rows) << int(c.orientation);
        if (c.line.empty()) {
            EXPECT_TRUE(messages.empty()) << messages[0];
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "E Dla rastra: " + path + wrong + c.line + "powinno być: 4,5,6 lub 7 - ?-?-Poziomy");
        }
    }
    // In the catalogue the wrong orientation refuses the raster.
    MessageList messages;
    // The same file that gave 0 as a record load gives -100 here and adds no row, while o6.cit,
    // whose orientation is supported, is accepted.
    EXPECT_EQ(Form().LoadRaster(Path("o2.cit"), &list_, -1.0, 0, "", -1, &messages), -100);
    EXPECT_EQ(list_.topLevelItemCount(), 0);
    ASSERT_EQ(Form().LoadRaster(Path("o6.cit"), &list_, -1.0, 0, "", -1, &messages), 0);
    EXPECT_EQ(list_.topLevelItem(0)->text(1), QStringLiteral("INGR"));
}

// --- Very large rasters --------------------------------------------------------------------

gfl::GflFileInfo Info(const char* format, int width, int height, int bits, int components) {
    gfl::GflFileInfo info;
    info.FormatIndex = gfl::GetFormatIndexByName(format);
    info.FormatName = format;
    info.Width = width;
    info.Height = height;
    info.BitsPerComponent = static_cast<uint16_t>(bits);
    info.ComponentsPerPixel = static_cast<uint16_t>(components);
    return info;
}

TEST(ImgfLargeRaster, ThresholdDecidesTheWayIn) {
    // This test has no fixture, so it opens the library itself before Info looks up format names,
    // and closes it at the end.
    ASSERT_EQ(gfl::LibraryInit(), 0);
    struct Case {
        gfl::GflFileInfo info;
        RasterLoadPath path;
    };
    // The limit is 4,608,000,000 bits and still belongs to the ordinary way: 72000 x 64000 x 1 is
    // exactly that. One more row adds 72,000 bits and crosses it. Beyond the limit a TIFF goes
    // through libtiff, and the other formats tried here are too large to load.
    const Case cases[] = {
        {Info("jpeg", 50000, 40000, 8, 3), RasterLoadPath::TooLarge},  // 48e9 bits
        {Info("tiff", 50000, 40000, 8, 3), RasterLoadPath::LibTiff},
        {Info("tiff", 72000, 64000, 1, 1), RasterLoadPath::Library},   // exactly 4,608,000,000
        {Info("jpeg", 72000, 64000, 1, 1), RasterLoadPath::Library},
        {Info("tiff", 72000, 64001, 1, 1), RasterLoadPath::LibTiff},
        {Info("png", 72000, 64001, 1, 1), RasterLoadPath::TooLarge},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseRasterLoadPath(c.info), c.path) << c.info.FormatName << " " << c.info.Height;
    }
    // 50000 x 40000 x 24 bits does not fit in 32 bits, so a product formed in int would give a
    // different number.
    EXPECT_EQ(RasterSizeBits(Info("jpeg", 50000, 40000, 8, 3)), 48e9);
    EXPECT_FALSE(IsVeryLargeRaster(Info("tiff", 72000, 64000, 1, 1)));
    gfl::LibraryExit();
}

// LoadVeryLargeTiff is called directly, because a 40 x 20 raster is far below the limit and an
// ordinary load would not take this way.
TEST_F(ImgfLoadTest, LibTiffWayReadsTagsAndPixelsBottomUp) {
    WriteTiff(dir_ / "big.tif", {.width = 40, .height = 20, .mono = true, .dpi = 254});
    T_imgfVQrast& f = Form();
    GFLIMG raster;
    // The caller makes the slot for level 0; the pixels are expected in it after the call.
    raster.Bitmaps.resize(1);
    MessageList messages;
    ASSERT_EQ(LoadVeryLargeTiff(raster, Path("big.tif"), messages), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(raster.PixelWidth, 40);
    EXPECT_EQ(raster.PixelHeight, 20);
    EXPECT_EQ(raster.FileInfo.BitsPerComponent, 1);
    EXPECT_EQ(raster.FileInfo.ComponentsPerPixel, 1);
    EXPECT_EQ(raster.FileInfo.Xdpi, 254);
    ASSERT_TRUE(raster.Bitmaps[0]);
    const gfl::GflBitmap& b = *raster.Bitmaps[0];
    EXPECT_EQ(b.Origin, gfl::kOriginBottomLeft);
    // The file's top row (first byte dark) is the last Data row.
    EXPECT_EQ(b.Row(b.Height - 1)[0], 0x00);
    EXPECT_EQ(b.Row(0)[0], 0xFF);

    // The same pixels as the image library gives them.
    GFLIMG viaLibrary;
    // This small file goes through the image library, which makes it a reference for the libtiff
    // way. Both must give the same bytes, so that the rest of the program need not know which way
    // a raster came in.
    ASSERT_EQ(f.LoadRasterRecord(Path("big.tif"), &messages, viaLibrary), 0);
    ASSERT_TRUE(viaLibrary.Bitmaps[0]);
    ASSERT_EQ(viaLibrary.Bitmaps[0]->DataSize(), b.DataSize());
    EXPECT_EQ(0, std::memcmp(viaLibrary.Bitmaps[0]->Data, b.Data, b.DataSize()));
}

// A TIFF whose tags promise more pixels than any memory holds; its single strip is a few bytes.
void WriteHugeTiff(const fs::path& path) {
    // The 8 in the mode asks libtiff for a BigTIFF, whose offsets and counts have 64 bits.
    TIFF* t = TIFFOpen(path.c_str(), "w8");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 3000000u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 3000000u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_DEFLATE);
    // As many rows per strip as the image has rows, so a single strip covers the whole picture of
    // 3000000 x 3000000 x 3 bytes, some 27 terabytes.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 3000000u);
    char bytes[8] = {};
    // A raw write stores the 8 bytes as they are, with no compression run over them, so the file
    // stays tiny while its tags describe the full size.
    TIFFWriteRawStrip(t, 0, bytes, sizeof bytes);
    TIFFClose(t);
}

TEST_F(ImgfLoadTest, RasterBeyondMemoryFailsWithAClearLine) {
    WriteHugeTiff(dir_ / "huge.tif");
    MessageList messages;
    // The strip is compressed, and its size is not taken as proof of an impossible header, unlike
    // the cases further down that give -5. The load gets as far as asking for memory, and -4
    // reports that failure.
    EXPECT_EQ(Form().LoadRaster(Path("huge.tif"), &list_, -1.0, 0, "", -1, &messages), -4);
    EXPECT_EQ(list_.topLevelItemCount(), 0);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "E Za mało pamięci operacyjnej na raster: " + Path("huge.tif"));
}

// A little-endian TIFF of one square 1-bit image and nothing else: its one strip of 4 bytes
// (stripBytes in its byte count) lies before the directory.
void WriteBareTiff(const fs::path& path, uint32_t size, uint16_t compression, uint32_t stripBytes) {
    // Eight bytes of header, whose offset 0x0C points at the directory, then the four strip bytes
    // at offset 8. The directory appended below therefore starts at 12.
    std::string bytes("II*\0\x0C\0\0\0\0\0\0\0", 12);
    // Appends the n lowest bytes of v, lowest first, which is the byte order the "II" at the start
    // announces.
    const auto put = [&bytes](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // Tag, type and value of each entry, in rising tag order as TIFF requires. Type 3 is a 16-bit
    // number and type 4 a 32-bit one. Tag 273 is the strip's offset, 8, and tag 279 its byte
    // count, which a case may set far beyond the four bytes present.
    const uint32_t entries[][3] = {{256, 4, size}, {257, 4, size}, {258, 3, 1},       {259, 3, compression},
                                   {262, 3, 0},    {273, 4, 8},    {278, 4, size}, {279, 4, stripBytes}};
    put(8, 2);
    for (const auto& e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(1, 4);
        // Written as four bytes for both types: with the low byte first, a 16-bit value sits in
        // the first two, where a reader expects it.
        put(e[2], 4);
    }
    // Offset 0 for the next directory ends the chain. The finished file has 12 + 2 + 8 x 12 + 4 =
    // 114 bytes.
    put(0, 4);
    vqtest::WriteFile(path, bytes);
}

// A header no file of that size can hold is said to be impossible, naming the file, before any
// memory is asked for: strips past the end of the file, too few bytes for a fax code's rows; on the
// catalogue's load and on the record load of the store.
TEST_F(ImgfLoadTest, ImpossibleHeaderIsRefusedNamingTheFile) {
    // The fax case needs its own reason: compressed data may well be much smaller than the
    // picture, but 4 bytes are 32 bits, far too few for 2,000,000,000 rows.
    const struct {
        const char* what;
        uint32_t size;
        uint16_t compression;
        uint32_t stripBytes;
        const char* reason;
    } cases[] = {
        {"uncompressed, strips past the end", 2000000000u, COMPRESSION_NONE, 1u << 30,
         "(dane obrazu sięgają poza koniec pliku)"},
        // libtiff takes such a byte count for a slip and counts the strip at its full size.
        {"uncompressed, a few bytes", 200000u, COMPRESSION_NONE, 4, "(dane obrazu sięgają poza koniec pliku)"},
        {"fax, a few bytes", 2000000000u, COMPRESSION_CCITTFAX4, 4, "(za mało danych na tyle wierszy)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir_ / "impossible.tif";
        WriteBareTiff(file, c.size, c.compression, c.stripBytes);
        const std::string path = file.string();
        // The line gives both the declared size and the real file size, so the user can see the
        // contradiction. It is built from the case's own values and must match to the letter.
        const std::string expected = "E Nagłówek rastra jest niemożliwy: deklaruje " + std::to_string(c.size) + " x " +
                                     std::to_string(c.size) + " pikseli, a plik ma " +
                                     std::to_string(fs::file_size(file)) + " bajtów " + c.reason + ", plik: " + path;
        MessageList messages;
        // The clock covers both loads. Finishing them within a second shows that the refusal rests
        // on the header and the file size, without reserving or filling space for the declared
        // pixels.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Form().LoadRaster(path, &list_, -1.0, 0, "", -1, &messages), -5);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0], expected);
        MessageList record;
        GFLIMG raster;
        EXPECT_NE(Form().LoadRasterRecord(path, &record, raster), 0);
        // Searched for anywhere in the list, since the record load may put a general line of its
        // own before it.
        EXPECT_NE(std::find(record.begin(), record.end(), expected), record.end());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // No line may speak of memory ("pamięci"): that would send the user after the wrong cause
        // and would mean that the load had got past the header check.
        for (const std::string& m : messages) EXPECT_EQ(m.find("pamięci"), std::string::npos) << m;
        fs::remove(file);
    }
}

}  // namespace
}  // namespace imgftest
