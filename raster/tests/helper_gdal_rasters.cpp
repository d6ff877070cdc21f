#include "helper_gdal_rasters.h"

#include <gdal.h>

#include <cmath>

namespace gdal_test {

Transform Turned(const char* name, double x0, double y0, double sx, double sy, double deg) {
    const double t = deg * 3.141592653589793 / 180.0;
    return {name, {x0, sx * std::cos(t), sy * std::sin(t), y0, sx * std::sin(t), -sy * std::cos(t)}};
}

std::span<const Transform> SampleTransforms() {
    static const Transform kTransforms[] = {
        {"Plain", {500000.5, 0.25, 0.0, 5800000.25, 0.0, -0.25}},
        Turned("Turned30", 500000, 5800000, 0.25, 0.25, 30),
        Turned("TurnedMinus75", 7450000, 5600000, 0.5, 0.5, -75),
        Turned("TurnedRectangularPixels", 6500000, 5700000, 0.3, 0.2, 15),
    };
    return kTransforms;
}

bool WriteTiePointGeoTiff(const std::string& path, const Transform& t, int w, int h, double gt[6]) {
    GDALAllRegister();
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), w, h, 1, GDT_Byte, nullptr);
    if (!ds)
        return false;
    GDAL_GCP gcps[3];
    GDALInitGCPs(3, gcps);
    const double at[3][2] = {{0, 0}, {double(w), 0}, {0, double(h)}};
    for (int i = 0; i < 3; ++i) {
        gcps[i].dfGCPPixel = at[i][0];
        gcps[i].dfGCPLine = at[i][1];
        gcps[i].dfGCPX = t.Gt[0] + at[i][0] * t.Gt[1] + at[i][1] * t.Gt[2];
        gcps[i].dfGCPY = t.Gt[3] + at[i][0] * t.Gt[4] + at[i][1] * t.Gt[5];
    }
    const bool set = GDALSetGCPs(ds, 3, gcps, "") == CE_None;
    GDALDeinitGCPs(3, gcps);
    GDALClose(ds);
    if (!set)
        return false;

    // GDAL's own reading of the tie points, fitted exactly.
    ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds)
        return false;
    const bool fitted = GDALGetGCPCount(ds) == 3 && GDALGCPsToGeoTransform(3, GDALGetGCPs(ds), gt, FALSE);
    GDALClose(ds);
    return fitted;
}

}  // namespace gdal_test
