// Rasters saved by the catalogue's "Zapisz raster" and by the export manager read back in GDAL
// with their pixels, and GDAL places each by its TFW on the corners of the GEO written beside it.
#include <QComboBox>

#include "core_georef_support.h"
#include "eksport_vqrast.h"
#include "export_manager.h"
#include "forms_catcmd_support.h"
#include "geo_vqrast.h"
#include "pixel_world.h"
#include "peer_export_support.h"
#include "save_commands.h"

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

}  // namespace
