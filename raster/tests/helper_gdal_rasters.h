#pragma once
// GDAL-made GeoTIFFs with known geotransforms, shared by the peer tests, and the corners GDAL and
// our GEO files give them.
#include <array>
#include <filesystem>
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

// How a GeoTIFF carries its place.
struct TiffForm {
    bool TiePoints = false;     // three tie points (upper-left, upper-right, lower-left) in place of a geotransform
    bool PixelIsPoint = false;  // raster type key pixel-is-point (AREA_OR_POINT=Point)
    bool OneBit = false;        // 1 bit a pixel
};

// Writes a one-band GTiff of w x h placed by gt0 in the given form (no place without gt0), then
// reads it back through GDAL into gt (tie points fitted exactly). False when GDAL fails.
bool WriteGeoTiff(const std::string& path, const double* gt0, int w, int h, const TiffForm& form, double gt[6]);

// Writes a one-band GTiff of w x h whose georeference is three tie points at the upper-left, upper-right and
// lower-left corners of t, then reads the points back through GDAL and fits them exactly into gt.
bool WriteTiePointGeoTiff(const std::string& path, const Transform& t, int w, int h, double gt[6]);

// A plain w x h GeoTIFF given the system EPSG:epsg and the corners (ulx, uly), (lrx, lry) by
// gdal_translate, as another program's file; false when a GDAL tool fails.
bool WriteSystemGeoTiff(const std::string& path, int epsg, double ulx, double uly, double lrx, double lry, int w = 60,
                        int h = 40);

// gdalinfo -json's reading of a file: its lower-left and upper-right corners and the EPSG code of
// its system (0 when it names none). Ok false when gdalinfo gives no corners.
struct GdalinfoReading {
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    int Epsg = 0;
    bool Ok = false;
};
GdalinfoReading ReadWithGdalinfo(const std::string& path);

// GDAL's reading of a file's geotransform (its world file included).
bool GdalTransform(const std::filesystem::path& path, double gt[6]);

using Corners = std::array<std::array<double, 2>, 4>;  // lower-left, upper-left, upper-right, lower-right

// Outer corners of a w x h raster under a geotransform.
Corners GdalCorners(const double gt[6], double w, double h);

// Corners of a GEO file the converter wrote: two lines (lower-left, upper-right) or four; a test
// failure for any other count.
Corners GeoCorners(const std::filesystem::path& geo);

}  // namespace gdal_test
