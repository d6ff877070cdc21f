// The archival cut of a lock (raster, GEO and TFW of the fenced part) as GDAL reads it: the same
// extent and pixels as gdal_translate -projwin of that part.
#include <QTreeWidget>
#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "zqsm/tests/dbtest_support.h"
#include "raster/core/gflimg.h"
#include "raster/forms/host_services.h"
#include "raster/forms/imgf_vqrast.h"
#include "win/msgbox.h"
#include "raster/forms/raster_rows.h"
#include "testing/test_support.h"
#include "raster/catalogue/tree_vqrast.h"
#include "raster/catalogue/tree_locks.h"

namespace {

// Host whose fence is whatever range the test puts in Fence; the other calls do nothing. It
// replaces the global host from construction to destruction, so instances must end in reverse
// order of their making for the right one to come back.
class FenceHost : public HostServices {
public:
    // The member initializer runs before the body, so previous_ holds the old host before SetHost
    // replaces it.
    FenceHost() : previous_(Host()) { SetHost(this); }
    ~FenceHost() override { SetHost(previous_); }
    void ZoomToRange(double, double, double, double, int, int, int) override {}
    void AddBuiltElement(int32_t, int) override {}
    void EndBuild() override {}
    void StartProgress(int, int, int, int) override {}
    bool SetProgress(int) override { return false; }
    void SetProgressText(const std::string&) override {}
    void EndProgress(const std::string&) override {}
    void RunCommand(const std::string&) override {}
    void SetStatusText(const std::string&) override {}
    bool GetFenceRange(HostRange& range) override {
        range = Fence;
        return true;
    }
    HostRange Fence;

private:
    HostServices* previous_;
};

// A GTiff of w x h with a pattern in each band (1-bit: a checker of 3-pixel squares).
void WriteSource(const std::string& path, int w, int h, int bands, bool oneBit) {
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    char** options = oneBit ? CSLSetNameValue(nullptr, "NBITS", "1") : nullptr;
    if (bands == 3) options = CSLSetNameValue(options, "PHOTOMETRIC", "RGB");
    GDALDatasetH ds = GDALCreate(driver, path.c_str(), w, h, bands, GDT_Byte, options);
    CSLDestroy(options);
    ASSERT_TRUE(ds);
    std::vector<unsigned char> row(w);
    for (int b = 1; b <= bands; ++b)
        for (int y = 0; y < h; ++y) {
            // Checker: x = 3, y = 0 gives 1, and x = 3, y = 3 gives 0. Bytes: x = 8, y = 4 in band
            // 1 gives 56 + 52 + 50 = 158, one pixel to the right 165, and the same pixel in band 2
            // gives 208, so a shifted cut or swapped bands show up.
            for (int x = 0; x < w; ++x)
                row[x] = oneBit ? static_cast<unsigned char>(((x / 3) + (y / 3)) % 2)
                                : static_cast<unsigned char>((x * 7 + y * 13 + b * 50) % 256);
            ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, b), GF_Write, 0, y, w, 1, row.data(), w, 1, GDT_Byte, 0, 0),
                      CE_None);
        }
    GDALClose(ds);
}

struct Read {
    int w = 0, h = 0, bands = 0;
    double gt[6] = {0, 0, 0, 0, 0, 0};
    std::vector<std::vector<unsigned char>> pixels;  // per band
};

Read ReadBack(const std::string& path) {
    Read r;
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) return r;
    r.w = GDALGetRasterXSize(ds);
    r.h = GDALGetRasterYSize(ds);
    r.bands = GDALGetRasterCount(ds);
    GDALGetGeoTransform(ds, r.gt);
    // A 1-bit file may say that 0 is white: compare what the pixels show.
    const char* minIsWhite = GDALGetMetadataItem(ds, "MINISWHITE", "IMAGE_STRUCTURE");
    const bool invert = minIsWhite && std::string(minIsWhite) == "YES";
    for (int b = 1; b <= r.bands; ++b) {
        std::vector<unsigned char> px(static_cast<size_t>(r.w) * r.h);
        // A band that fails to read becomes empty instead of a block of zeros, which could pass
        // for real pixels.
        if (GDALRasterIO(GDALGetRasterBand(ds, b), GF_Read, 0, 0, r.w, r.h, px.data(), r.w, r.h, GDT_Byte, 0, 0) !=
            CE_None)
            px.clear();
        // For 1-bit values 1 - v swaps 0 and 1, so two files that show the same picture with
        // opposite meanings of 0 compare equal.
        if (invert)
            for (unsigned char& v : px) v = static_cast<unsigned char>(1 - v);
        r.pixels.push_back(std::move(px));
    }
    GDALClose(ds);
    return r;
}

// Cuts a 40 x 20 raster at one pixel per unit. The fence from 8, 4 to 24, 16 must give 16 x 12
// pixels starting at column 8 and, as rows count from the top, row 20 - 16 = 4.
TEST(ArchivalCut, ReadsInGdalAsTheProjwinPart) {
    GDALAllRegister();
    const struct {
        const char* name;
        int bands;
        bool oneBit;
    } cases[] = {{"kolor", 3, false}, {"mono", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::TempDir dir;
        const char* cacheBefore = std::getenv("XDG_CACHE_HOME");
        // A copy is kept because setenv may invalidate the pointer from getenv; later cacheBefore
        // only tells whether the variable was set.
        const std::string keep = cacheBefore ? cacheBefore : "";
        setenv("XDG_CACHE_HOME", dir.path().c_str(), 1);
        const std::string src = (dir / (std::string(c.name) + ".tif")).string();
        WriteSource(src, 40, 20, c.bands, c.oneBit);
        vqtest::WriteFile(dir / (std::string(c.name) + ".geo"), "0.000 0.000\n40.000 20.000\n");
        FenceHost host;
        host.Fence = {8.0, 4.0, 24.0, 16.0};
        win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
        std::string cut;
        {
            // The tree lives in this block only, so it is destroyed before GDAL opens the files
            // and while the host is still installed.
            T_treeVQrast tree;
            MessageList messages;
            ASSERT_EQ(tree.imgfVQrast->LoadRaster(src, tree.tlvRast, -1.0, 0, "", -1, &messages), 0);
            GFLIMG* raster = RasterOfRow(tree.tlvRast->topLevelItem(0));
            ASSERT_TRUE(raster);
            tree.ReadHostExtents();
            ASSERT_EQ(CutFenceRaster(tree, *raster, false, "_A", messages, cut), 0)
                << (messages.empty() ? "" : messages[0]);
        }
        win::SetMessageBoxAnswerer({});
        // WriteSource sets no geotransform, so the source is given its corners here before
        // -projwin can cut by coordinates. Both options take the upper left corner first, so the y
        // values run from high to low.
        const std::string placed = (dir / "placed.tif").string(), ref = (dir / "ref.tif").string();
        int status = 0;
        dbtest::RunCommand("gdal_translate -q -a_ullr 0 20 40 0 '" + src + "' '" + placed + "'", &status);
        ASSERT_EQ(status, 0);
        dbtest::RunCommand("gdal_translate -q -projwin 8 16 24 4 '" + placed + "' '" + ref + "'", &status);
        ASSERT_EQ(status, 0);
        const Read ours = ReadBack(cut), theirs = ReadBack(ref);
        ASSERT_EQ(ours.w, theirs.w);
        ASSERT_EQ(ours.h, theirs.h);
        ASSERT_EQ(ours.bands, theirs.bands);
        // The origin and pixel size may differ by rounding, the pixels may not.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(ours.gt[i], theirs.gt[i], 1e-6) << i;
        EXPECT_EQ(ours.pixels, theirs.pixels);
        if (cacheBefore) setenv("XDG_CACHE_HOME", keep.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
    }
}

}  // namespace
