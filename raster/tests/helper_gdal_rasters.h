#pragma once
// GDAL-made GeoTIFFs with known geotransforms, shared by the peer tests.
#include <span>
#include <string>

namespace gdal_test {

// A GDAL geotransform with a name for traces.
struct Transform {
    const char* Name;
    double Gt[6];
};

// Upper-left corner (x0, y0), pixels sx by sy turned by deg.
Transform Turned(const char* name, double x0, double y0, double sx, double sy, double deg);

// Plain, turned and rectangular-pixel cases.
std::span<const Transform> SampleTransforms();

// Writes a one-band GTiff of w x h whose georeference is three tie points at the upper-left, upper-right and
// lower-left corners of t, then reads the points back through GDAL and fits them exactly into gt.
bool WriteTiePointGeoTiff(const std::string& path, const Transform& t, int w, int h, double gt[6]);

}  // namespace gdal_test
