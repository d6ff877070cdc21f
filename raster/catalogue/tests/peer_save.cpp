// Rasters saved by the catalogue's "Zapisz raster" and by the export manager read back in GDAL
// with their pixels, and GDAL places each by its TFW on the corners of the GEO written beside it.
#include <QComboBox>
#include <ogr_spatialref.h>

#include <cstdlib>

#include "raster/tests/core_georef_support.h"
#include "raster/forms/eksport_vqrast.h"
#include "raster/catalogue/export_manager.h"
#include "forms_catcmd_support.h"
#include "raster/forms/geo_vqrast.h"
#include "raster/tests/helper_gdal_rasters.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/export/raster_writers.h"
#include "raster/core/pixel_world.h"
#include "raster/tests/peer_export_support.h"
#include "raster/catalogue/save_commands.h"

namespace {

using namespace catcmdtest;
using namespace peerexport;
using georef_test::Georef;

class CataloguePeer : public CatalogueCommandTest {
protected:
    void AnswerGeo(int format) {
        modal_.Then([format](QWidget* w) {
            auto* geo = qobject_cast<T_geoVQrast*>(w);
            ASSERT_NE(geo, nullptr);
            geo->cmbFormatGeo->setCurrentIndex(format);
            geo->accept();
        });
    }
    // Two rasters on disk, changed in memory since: a 1-bit one and a turned colour one.
    std::vector<GFLIMG*> TwoRasters() {
        GFLIMG& mono = AddRaster("mono.tif", true, Georef(500100.25, 300200.5, 60, 40), true, gfl::BitmapType::Binary, 60, 40);
        GFLIMG& colour = AddRaster("kolor.tif", true, Georef(500100.25, 300200.5, 90, 45, 17, 17), true,
                                   gfl::BitmapType::RGB, 90, 45);
        for (GFLIMG* r : {&mono, &colour}) {
            gfl::GflBitmap* b = r->Bitmaps[0].get();
            for (size_t i = 0; i < b->DataSize(); i += 7) b->Data[i] = static_cast<uint8_t>(b->Data[i] ^ 0x5A);
        }
        return {&mono, &colour};
    }
    // GDAL reads the raster with the record's pixels and puts it on the GEO's corners.
    void ExpectReadBack(const GFLIMG& raster, const fs::path& file) {
        SCOPED_TRACE(file.string());
        Dataset ds = Open(file);
        ASSERT_TRUE(ds);
        EXPECT_EQ(FileChecksums(*ds), ReferenceChecksums(*raster.Bitmaps[0]));
        const Corners gdal = GdalCorners(*ds), geo = GeoCorners(ChangeFileExtension(file.string(), ".GEO"));
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(gdal[i][0], geo[i][0], 2e-3) << i;
            EXPECT_NEAR(gdal[i][1], geo[i][1], 2e-3) << i;
        }
    }
    georef_test::DecimalSeparatorGuard separator_{'.'};
};

TEST_F(CataloguePeer, ZapiszRasterWithGeoAndTfwReadsBackInGdal) {
    GDALAllRegister();
    const std::vector<GFLIMG*> rasters = TwoRasters();
    AnswerGeo(0);  // OK, OK, then the GEO files
    pmiZapiszRasterClick(Cat());
    AnswerGeo(1);  // and the TFW files
    pmiZapiszGEOClick(Cat());
    EXPECT_EQ(modal_.Pending(), 0u);
    EXPECT_EQ(ReportText(), "");
    for (GFLIMG* r : rasters) ExpectReadBack(*r, r->Path);
}

TEST_F(CataloguePeer, ExportManagerOutputReadsBackInGdal) {
    GDALAllRegister();
    const std::vector<GFLIMG*> rasters = TwoRasters();
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    // Two runs into one folder: GEO files first, then TFW files (the rasters again too).
    for (int kind : {0, 1}) {
        modal_.Then([&out, kind](QWidget* w) {
            auto* d = qobject_cast<T_eksportVQrast*>(w);
            ASSERT_NE(d, nullptr);
            for (EKSP_* r : d->SelectedRecords()) r->TargetDir = out.string();
            d->cmbKindOfGeoref->setCurrentIndex(kind);
            d->StoreAndRefresh();
            d->accept();
        });
        pmiManagerZapisuClick(Cat());
    }
    EXPECT_EQ(modal_.Pending(), 0u);
    EXPECT_EQ(ReportText(), "");
    EXPECT_EQ(FileNames(out), (std::set<std::string>{"mono.tif", "mono.GEO", "mono.TFW", "kolor.tif", "kolor.GEO",
                                                     "kolor.TFW"}));
    for (GFLIMG* r : rasters) ExpectReadBack(*r, out / fs::path(r->Path).filename());
}

// What GDAL reads of a GeoTIFF: its corners, its coordinate system and its resolution.
struct GdalPlace {
    Corners corners{};
    std::string srs, xres, yres;
};

GdalPlace PlaceOf(const fs::path& file) {
    GdalPlace p;
    Dataset ds = Open(file);
    EXPECT_TRUE(ds) << file;
    if (!ds) return p;
    p.corners = GdalCorners(*ds);
    if (const OGRSpatialReference* srs = ds->GetSpatialRef()) {
        char* wkt = nullptr;
        srs->exportToWkt(&wkt);
        p.srs = wkt ? wkt : "";
        CPLFree(wkt);
    }
    const char* x = ds->GetMetadataItem("TIFFTAG_XRESOLUTION");
    const char* y = ds->GetMetadataItem("TIFFTAG_YRESOLUTION");
    p.xres = x ? x : "";
    p.yres = y ? y : "";
    return p;
}

void ExpectSameCorners(const Corners& a, const Corners& b, double tolerance) {
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(a[i][0], b[i][0], tolerance) << i;
        EXPECT_NEAR(a[i][1], b[i][1], tolerance) << i;
    }
}

// "Zapisz raster" over GeoTIFFs made by GDAL, north-up and turned: GDAL reads the same corners,
// coordinate system and resolution afterwards.
TEST_F(CataloguePeer, ZapiszRasterKeepsTheGeoTiffPlaceSystemAndResolution) {
    GDALAllRegister();
    const std::string plain = Path("plain.tif"), turnedRaw = Path("turned_raw.tif");
    const std::string north = Path("north.tif"), turned = Path("turned.tif");
    const double turnedGt[6] = {5000, 0.866, 0.25, 6010, 0.5, -0.433};
    double gt[6];
    ASSERT_TRUE(gdal_test::WriteGeoTiff(plain, nullptr, 20, 10, {}, gt));
    ASSERT_TRUE(gdal_test::WriteGeoTiff(turnedRaw, turnedGt, 20, 10, {}, gt));
    const std::string keys = " -q -a_srs EPSG:2180 -mo TIFFTAG_XRESOLUTION=300 -mo TIFFTAG_YRESOLUTION=300"
                             " -mo TIFFTAG_RESOLUTIONUNIT=2 ";
    ASSERT_EQ(std::system(("gdal_translate -a_ullr 5000 6010 5020 6000" + keys + plain + " " + north).c_str()), 0);
    ASSERT_EQ(std::system(("gdal_translate" + keys + turnedRaw + " " + turned).c_str()), 0);
    std::vector<GdalPlace> before;
    for (const std::string& path : {north, turned}) {
        before.push_back(PlaceOf(path));
        auto raster = std::make_unique<GFLIMG>();
        MessageList lines;
        ASSERT_EQ(Cat().Imgf()->LoadRasterRecord(path, &lines, *raster), 0) << path;
        Cat().AddRow(std::move(raster), true);
    }
    boxAnswers_ = {win::IDOK, win::IDCANCEL};  // rewrite both, no GEO files
    pmiZapiszRasterClick(Cat());
    EXPECT_EQ(ReportText(), "");
    for (size_t i = 0; i < before.size(); ++i) {
        const std::string path = i == 0 ? north : turned;
        SCOPED_TRACE(path);
        const GdalPlace after = PlaceOf(path);
        ExpectSameCorners(after.corners, before[i].corners, 1e-9);
        EXPECT_FALSE(before[i].srs.empty());
        EXPECT_EQ(after.srs, before[i].srs);
        EXPECT_EQ(before[i].xres, "300");
        EXPECT_EQ(after.xres, before[i].xres);
        EXPECT_EQ(after.yres, before[i].yres);
    }
}

// A raster placed in the catalogue goes to a new TIFF with its place, north-up or turned: GDAL
// puts it on the raster's corners without any companion file.
TEST_F(CataloguePeer, NewTiffCarriesTheRastersPlace) {
    GDALAllRegister();
    const struct {
        const char* name;
        GEOREF_ georef;
        gfl::BitmapType type;
    } cases[] = {
        {"north.tif", Georef(500100.25, 300200.5, 60, 40), gfl::BitmapType::Binary},
        {"turned.tif", Georef(500100.25, 300200.5, 90, 45, 17, 17), gfl::BitmapType::RGB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GFLIMG& raster = AddRaster(c.name, false, c.georef, false, c.type, 60, 40);
        const std::string target = Path(std::string("new_") + c.name);
        EKSP_ record(raster.Path, gfl::GetFormatIndexByName("tiff"));
        MessageList lines;
        ASSERT_EQ(WriteRasterFile(record, record.SaveOptions.get(), target, &lines, raster), 0);
        double X[4], Y[4];
        GeorefToCornersXY(c.georef, X, Y, nullptr);
        Corners ours;
        for (size_t i = 0; i < 4; ++i) ours[i] = {X[i], Y[i]};
        ExpectSameCorners(PlaceOf(target).corners, ours, 1e-6);
    }
}

}  // namespace
