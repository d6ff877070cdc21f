#pragma once
// GDAL's view of what the export wrote: datasets, image checksums against a bitmap, and the
// corners GDAL places a raster on next to the corners of a GEO file.
#include <gdal_alg.h>
#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core_export_support.h"

namespace peerexport {

using namespace exporttest;

struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

inline Dataset Open(const fs::path& p) {
    return Dataset(GDALDataset::Open(p.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
}

// GDAL's checksums of the image a bitmap shows: for a 1-bit bitmap one band of palette indexes,
// 0 white and 1 black, as GDAL reads a min-is-white TIFF; three bands for colour.
inline std::vector<int> ReferenceChecksums(const gfl::GflBitmap& b) {
    const bool mono = b.Type == gfl::BitmapType::Binary;
    const int bands = mono ? 1 : 3;
    GDALAllRegister();
    Dataset mem(GetGDALDriverManager()->GetDriverByName("MEM")->Create("", b.Width, b.Height, bands, GDT_Byte,
                                                                       nullptr));
    std::vector<uint8_t> row(static_cast<size_t>(b.Width));
    for (int band = 1; band <= bands; ++band) {
        for (int y = 0; y < b.Height; ++y) {
            for (int x = 0; x < b.Width; ++x) {
                const gfl::GflColor c = PixelFromTop(b, x, y);
                const uint16_t v = band == 1 ? c.Red : band == 2 ? c.Green : c.Blue;
                row[static_cast<size_t>(x)] = static_cast<uint8_t>(mono ? (v ? 0 : 1) : v);
            }
            EXPECT_EQ(mem->GetRasterBand(band)->RasterIO(GF_Write, 0, y, b.Width, 1, row.data(), b.Width, 1, GDT_Byte,
                                                         0, 0, nullptr),
                      CE_None);
        }
    }
    std::vector<int> sums;
    for (int band = 1; band <= bands; ++band)
        sums.push_back(GDALChecksumImage(mem->GetRasterBand(band), 0, 0, b.Width, b.Height));
    return sums;
}

inline std::vector<int> FileChecksums(GDALDataset& ds) {
    std::vector<int> sums;
    for (int band = 1; band <= ds.GetRasterCount(); ++band)
        sums.push_back(GDALChecksumImage(ds.GetRasterBand(band), 0, 0, ds.GetRasterXSize(), ds.GetRasterYSize()));
    return sums;
}

using Corners = std::array<std::array<double, 2>, 4>;  // LD, LG, PG, PD

inline Corners GdalCorners(GDALDataset& ds) {
    double gt[6];
    EXPECT_EQ(ds.GetGeoTransform(gt), CE_None);
    const double w = ds.GetRasterXSize(), h = ds.GetRasterYSize();
    const double col[4] = {0, 0, w, w}, row[4] = {h, 0, 0, h};
    Corners c;
    for (int i = 0; i < 4; ++i)
        c[static_cast<size_t>(i)] = {gt[0] + col[i] * gt[1] + row[i] * gt[2], gt[3] + col[i] * gt[4] + row[i] * gt[5]};
    return c;
}

// The corner lines of a GEO file with four corners clockwise from the lower left.
inline Corners GeoCorners(const fs::path& geo) {
    std::istringstream in(vqtest::ReadFile(geo));
    std::vector<double> v;
    for (double d; in >> d;) v.push_back(d);
    Corners c{};
    EXPECT_EQ(v.size(), 8u);
    for (size_t i = 0; i < 4 && 2 * i + 1 < v.size(); ++i) c[i] = {v[2 * i], v[2 * i + 1]};
    return c;
}

}  // namespace peerexport
