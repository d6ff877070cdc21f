// A raster's coordinate system is what its file said when it was loaded: copies written later keep
// that EPSG code and those keys though the file has been removed or replaced by one in another
// system since. GDAL reads the copies back.
#include <ogr_spatialref.h>

#include <array>
#include <functional>
#include <map>

#include "raster/tests/core_georef_support.h"
#include "forms_catcmd_support.h"
#include "raster/tests/helper_gdal_rasters.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/tests/peer_export_support.h"
#include "raster/export/raster_part.h"
#include "raster/catalogue/save_commands.h"

namespace {

using namespace catcmdtest;
using namespace peerexport;

constexpr uint16_t kRasterTypeGeoKey = 1025;  // set anew on every place written

// The keys of a key directory (each key's location, count and value) but the raster type.
std::map<uint16_t, std::array<uint16_t, 3>> SystemKeys(const std::vector<uint16_t>& directory) {
    std::map<uint16_t, std::array<uint16_t, 3>> keys;
    for (size_t at = 4; directory.size() >= 4 && at + 4 <= directory.size() && (at - 4) / 4 < directory[3]; at += 4)
        if (directory[at] != kRasterTypeGeoKey)
            keys[directory[at]] = {directory[at + 1], directory[at + 2], directory[at + 3]};
    return keys;
}

// What happens to the raster's file after it was loaded.
struct Fate {
    const char* what;
    std::function<bool(const std::string& path)> apply;
};

class LoadedSystemPeer : public CatalogueCommandTest {
protected:
    void SetUp() override {
        CatalogueCommandTest::SetUp();
        GDALAllRegister();
    }
    // A GDAL GeoTIFF of 60 x 40 in EPSG:2180, loaded into a catalogue row.
    GFLIMG& LoadSource(const std::string& name) {
        const std::string path = Path(name);
        EXPECT_TRUE(gdal_test::WriteSystemGeoTiff(path, 2180, 637000, 486040, 637060, 486000));
        if (original_.KeyDirectory.empty()) {
            EXPECT_EQ(gfl::ReadTiffGeoTags(path, &original_), gfl::kNoError);
            Dataset ds = Open(path);
            EXPECT_TRUE(ds && ds->GetSpatialRef());
            if (ds && ds->GetSpatialRef()) originalSrs_ = *ds->GetSpatialRef();
        }
        auto raster = std::make_unique<GFLIMG>();
        MessageList lines;
        EXPECT_EQ(Cat().Imgf()->LoadRasterRecord(path, &lines, *raster), 0) << path;
        return Cat().AddRow(std::move(raster), true);
    }
    // GDAL reads the source's system from the file, our reader the source's keys.
    void ExpectSourceSystem(const fs::path& file) {
        SCOPED_TRACE(file.filename().string());
        Dataset ds = Open(file);
        ASSERT_TRUE(ds);
        const OGRSpatialReference* srs = ds->GetSpatialRef();
        ASSERT_NE(srs, nullptr);
        EXPECT_STREQ(srs->GetAuthorityCode(nullptr), "2180");
        EXPECT_TRUE(srs->IsSame(&originalSrs_));
        gfl::GflTiffGeoTags tags;
        ASSERT_EQ(gfl::ReadTiffGeoTags(file.string(), &tags), gfl::kNoError);
        EXPECT_EQ(SystemKeys(tags.KeyDirectory), SystemKeys(original_.KeyDirectory));
        EXPECT_EQ(tags.DoubleParams, original_.DoubleParams);
        EXPECT_EQ(tags.AsciiParams, original_.AsciiParams);
    }

    const std::vector<Fate> fates_{
        {"removed", [](const std::string& p) { return fs::remove(p); }},
        {"replaced by a file in another system",
         [](const std::string& p) {
             return fs::remove(p) && gdal_test::WriteSystemGeoTiff(p, 2178, 7500100, 5800080, 7500160, 5800040);
         }},
        {"replaced by a TIFF without a system",
         [](const std::string& p) {
             const double gt0[6] = {637000, 1, 0, 486040, 0, -1};
             double gt[6];
             return fs::remove(p) && gdal_test::WriteGeoTiff(p, gt0, 60, 40, {}, gt);
         }},
    };
    gfl::GflTiffGeoTags original_;
    OGRSpatialReference originalSrs_;
    georef_test::DecimalSeparatorGuard separator_{'.'};
};

// Whole at its place, whole moved elsewhere, and cut, the cut written from a record of the raster
// with no further step.
TEST_F(LoadedSystemPeer, CopiesKeepTheSystemTheFileHadWhenLoaded) {
    for (const Fate& fate : fates_) {
        SCOPED_TRACE(fate.what);
        GFLIMG& raster = LoadSource("src.tif");
        ASSERT_TRUE(fate.apply(raster.Path));

        const fs::path whole = dir_ / "whole.tif", moved = dir_ / "moved.tif", part = dir_ / "part.tif";
        MessageList lines;
        EKSP_ wholeRecord(raster);
        ASSERT_EQ(WriteRasterFile(wholeRecord, wholeRecord.SaveOptions.get(), whole.string(), &lines, raster), 0);
        ExpectSourceSystem(whole);

        const GEOREF_ place = raster.Georef;
        raster.Georef = georef_test::Georef(637010, 486010, 60, 40);
        EKSP_ movedRecord(raster);
        ASSERT_EQ(WriteRasterFile(movedRecord, movedRecord.SaveOptions.get(), moved.string(), &lines, raster), 0);
        ExpectSourceSystem(moved);
        raster.Georef = place;

        gfl::BitmapPtr assembled;
        const gfl::GflBitmap* bitmap = WholeRasterBitmap(raster, assembled, &lines);
        ASSERT_NE(bitmap, nullptr);
        EKSP_ partRecord(raster);
        ASSERT_EQ(SaveRasterPart(bitmap, georef_test::Georef(637010, 486010, 30, 20), partRecord, part.string(),
                                 nullptr, &lines, kPartNameGiven, false, false, false, {}),
                  part.string());
        ExpectSourceSystem(part);
        EXPECT_TRUE(lines.empty()) << lines.front();
        for (const fs::path& file : {whole, moved, part}) fs::remove(file);
    }
}

// "Zapisz raster" puts rasters whose files went or changed back where they lay, in their own
// system.
TEST_F(LoadedSystemPeer, ZapiszRasterWritesBackTheSystemOfTheFileAsLoaded) {
    std::vector<GFLIMG*> rasters;
    for (size_t i = 0; i < fates_.size(); ++i) {
        rasters.push_back(&LoadSource("src" + std::to_string(i) + ".tif"));
        ASSERT_TRUE(fates_[i].apply(rasters.back()->Path));
    }
    const gdal_test::GdalinfoReading loaded = {637000, 486000, 637060, 486040, 2180, true};
    boxAnswers_ = {win::IDOK, win::IDCANCEL};  // rewrite them all, no GEO files
    pmiZapiszRasterClick(Cat());
    EXPECT_EQ(ReportText(), "");
    for (size_t i = 0; i < fates_.size(); ++i) {
        SCOPED_TRACE(fates_[i].what);
        ExpectSourceSystem(rasters[i]->Path);
        const gdal_test::GdalinfoReading back = gdal_test::ReadWithGdalinfo(rasters[i]->Path);
        ASSERT_TRUE(back.Ok);
        EXPECT_EQ(back.Epsg, loaded.Epsg);
        EXPECT_NEAR(back.X0, loaded.X0, 1e-6);
        EXPECT_NEAR(back.Y0, loaded.Y0, 1e-6);
        EXPECT_NEAR(back.X1, loaded.X1, 1e-6);
        EXPECT_NEAR(back.Y1, loaded.Y1, 1e-6);
    }
}

}  // namespace
