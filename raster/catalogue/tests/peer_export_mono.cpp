// 1-bit rasters stored min-is-black (a set bit white) written again by the catalogue: the export
// manager and "Zapisz raster" of several rows keep the source's photometric, so libtiff reads the
// same tag and GDAL the same raw values as in the source.
#include <gdal.h>
#include <tiffio.h>

#include "raster/tests/core_georef_support.h"
#include "raster/catalogue/export_manager.h"
#include "forms_catcmd_support.h"
#include "raster/catalogue/save_commands.h"

namespace {

using namespace catcmdtest;
using georef_test::Georef;

uint16_t MonoPhotometric(const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return 0xFFFF;
    uint16_t photometric = 0xFFFF;
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFClose(t);
    return photometric;
}

// The raw values of band 1 as GDAL reads them, row by row from the top.
std::vector<uint8_t> MonoGdalValues(const std::string& path) {
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) return {};
    const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
    std::vector<uint8_t> values(static_cast<size_t>(w) * h);
    if (GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, w, h, values.data(), w, h, GDT_Byte, 0, 0) != CE_None)
        values.clear();
    GDALClose(ds);
    return values;
}

class MinIsBlackPeer : public CatalogueCommandTest {
protected:
    // A row whose file is a 1-bit TIFF stored min-is-black, as the loader records it.
    GFLIMG& AddMinIsBlack(const std::string& name) {
        GFLIMG& r = AddRaster(name, true, Georef(1000, 2000, 60, 40));
        gfl::GflSaveParams params;
        gfl::GetDefaultSaveParams(&params);
        params.FormatIndex = gfl::GetFormatIndexByName("tiff");
        params.OneIsWhite = true;
        EXPECT_EQ(gfl::SaveBitmap(r.Path, r.Bitmaps[0].get(), params), gfl::kNoError);
        r.FileInfo.OneIsWhite = true;
        r.Modified = 0;
        return r;
    }
};

TEST_F(MinIsBlackPeer, ExportAndSaveKeepTheSourcesPhotometric) {
    for (const char* what : {"export manager", "Zapisz raster of two rows"}) {
        SCOPED_TRACE(what);
        catalogue_.reset();
        const std::string a = AddMinIsBlack("a.tif").Path, b = AddMinIsBlack("b.tif").Path;
        ASSERT_EQ(MonoPhotometric(a), PHOTOMETRIC_MINISBLACK);
        const std::vector<uint8_t> before = MonoGdalValues(a);
        ASSERT_FALSE(before.empty());
        std::remove(a.c_str());
        std::remove(b.c_str());
        if (std::string(what) == "export manager") {
            modal_.Accept();  // the export dialog as it comes
            pmiManagerZapisuClick(Cat());
        } else {
            boxAnswers_ = {win::IDOK, win::IDNO};  // rewrite both; no georeference
            pmiZapiszRasterClick(Cat());
        }
        for (const std::string& path : {a, b}) {
            EXPECT_EQ(MonoPhotometric(path), PHOTOMETRIC_MINISBLACK) << path << "\n" << ReportText();
            EXPECT_EQ(MonoGdalValues(path), before) << path;
        }
    }
}

}  // namespace
