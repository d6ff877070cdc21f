/*
 * Makes GeoTIFF files with known georeferences and reads georeferences back through GDAL, as a
 * yardstick for the raster code. Transforms use GDAL's order: x origin, x per column, x per row, y
 * origin, y per column, y per row. The writers close the file and then let GDAL reopen it, so the
 * values handed back are those of the finished file. Corner lists run lower left, upper left,
 * upper right, lower right, which lets GDAL's corners and those of a GEO file be compared one by
 * one. Some helpers start the GDAL command line tools, which must be on the path.
 */
#include "helper_gdal_rasters.h"

#include <cpl_string.h>
#include <gdal.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "testing/test_support.h"

namespace gdal_test {

// A positive angle turns the image counter-clockwise. For pixels of 0.25 at 30 degrees the column
// step is (0.2165, 0.125) and the row step (0.125, -0.2165); at 0 degrees it is the plain north-up
// transform.
Transform Turned(const char* name, double x0, double y0, double sx, double sy, double deg) {
    const double t = deg * 3.141592653589793 / 180.0;
    return {name, {x0, sx * std::cos(t), sy * std::sin(t), y0, sx * std::sin(t), -sy * std::cos(t)}};
}

std::span<const Transform> SampleTransforms() {
    // Static, so the returned span stays valid after the call.
    static const Transform kTransforms[] = {
        {"Plain", {500000.5, 0.25, 0.0, 5800000.25, 0.0, -0.25}},
        Turned("Turned30", 500000, 5800000, 0.25, 0.25, 30),
        Turned("TurnedMinus75", 7450000, 5600000, 0.5, 0.5, -75),
        Turned("TurnedRectangularPixels", 6500000, 5700000, 0.3, 0.2, 15),
    };
    return kTransforms;
}

namespace {

bool SetTiePoints(GDALDatasetH ds, const double* t, int w, int h) {
    GDAL_GCP gcps[3];
    GDALInitGCPs(3, gcps);
    // Three corners that aren't in line fix all six coefficients, as each gives one equation for x
    // and one for y.
    const double at[3][2] = {{0, 0}, {double(w), 0}, {0, double(h)}};
    for (int i = 0; i < 3; ++i) {
        gcps[i].dfGCPPixel = at[i][0];
        gcps[i].dfGCPLine = at[i][1];
        gcps[i].dfGCPX = t[0] + at[i][0] * t[1] + at[i][1] * t[2];
        gcps[i].dfGCPY = t[3] + at[i][0] * t[4] + at[i][1] * t[5];
    }
    // The result is kept so that the points are freed on failure too.
    const bool set = GDALSetGCPs(ds, 3, gcps, "") == CE_None;
    GDALDeinitGCPs(3, gcps);
    return set;
}

}  // namespace

// With a null gt0 the file gets no georeference, and gt is left unfilled although the result is
// true.
bool WriteGeoTiff(const std::string& path, const double* gt0, int w, int h, const TiffForm& form, double gt[6]) {
    GDALAllRegister();
    char** options = form.OneBit ? CSLAddString(nullptr, "NBITS=1") : nullptr;
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), w, h, 1, GDT_Byte, options);
    CSLDestroy(options);
    if (!ds) return false;
    if (form.PixelIsPoint) GDALSetMetadataItem(ds, "AREA_OR_POINT", "Point", nullptr);
    bool set = true;
    if (gt0 && form.TiePoints)
        set = SetTiePoints(ds, gt0, w, h);
    else if (gt0)
        set = GDALSetGeoTransform(ds, const_cast<double*>(gt0)) == CE_None;
    // Closing writes the georeference out, and it comes before the check so that a failed write
    // doesn't leave the dataset open.
    GDALClose(ds);
    if (!set) return false;
    if (!gt0) return true;

    // GDAL's own reading of the file.
    ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) return false;
    // FALSE refuses an approximate fit: the tie points must give the transform exactly.
    const bool read = form.TiePoints
                          ? GDALGetGCPCount(ds) == 3 && GDALGCPsToGeoTransform(3, GDALGetGCPs(ds), gt, FALSE)
                          : GDALGetGeoTransform(ds, gt) == CE_None;
    GDALClose(ds);
    return read;
}

bool WriteTiePointGeoTiff(const std::string& path, const Transform& t, int w, int h, double gt[6]) {
    TiffForm form;
    form.TiePoints = true;
    return WriteGeoTiff(path, t.Gt, w, h, form, gt);
}

bool WriteSystemGeoTiff(const std::string& path, int epsg, double ulx, double uly, double lrx, double lry, int w,
                        int h) {
    double gt[6];
    const std::string plain = path + ".plain.tif";
    if (!WriteGeoTiff(plain, nullptr, w, h, {}, gt)) return false;
    std::ostringstream command;
    // The default six digits would print 5800000.25 as 5.8e+06 and shift the image; 17 keep a
    // double exact.
    command.precision(17);
    command << "gdal_translate -q -a_srs EPSG:" << epsg << " -a_ullr " << ulx << ' ' << uly << ' ' << lrx << ' '
            << lry << " '" << plain << "' '" << path << "'";
    const bool made = std::system(command.str().c_str()) == 0;
    // The intermediate file goes whether or not the conversion worked.
    std::remove(plain.c_str());
    return made;
}

GdalinfoReading ReadWithGdalinfo(const std::string& path) {
    GdalinfoReading r;
    FILE* pipe = popen(("gdalinfo -json '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return r;
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    const QJsonObject corners = root["cornerCoordinates"].toObject();
    const QJsonArray ll = corners["lowerLeft"].toArray(), ur = corners["upperRight"].toArray();
    // A failed gdalinfo or unreadable output ends here as well, since missing JSON keys give empty
    // arrays; the caller gets the default reading.
    if (ll.size() < 2 || ur.size() < 2) return r;
    r = {ll[0].toDouble(), ll[1].toDouble(), ur[0].toDouble(), ur[1].toDouble(), 0, true};
    // The system's own identifier closes its WKT; a system without one ends with a unit's.
    const QString wkt = root["coordinateSystem"].toObject()["wkt"].toString().trimmed();
    // Exactly two brackets may follow the number at the end. ID["EPSG",4326]] matches, while a
    // unit's ID, nested one level deeper, ends in three and leaves Epsg at 0.
    const QRegularExpressionMatch id = QRegularExpression(R"(,\s*ID\["EPSG",(\d+)\]\]$)").match(wkt);
    if (id.hasMatch()) r.Epsg = id.captured(1).toInt();
    return r;
}

bool GdalTransform(const std::filesystem::path& path, double gt[6]) {
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!ds) return false;
    // For a file without a transform GDAL still fills gt with its default, so the result has to be
    // checked before gt is used.
    const bool ok = GDALGetGeoTransform(ds, gt) == CE_None;
    GDALClose(ds);
    return ok;
}

Corners GdalCorners(const double gt[6], double w, double h) {
    // For gt {100, 2, 0, 50, 0, -2}, w 10 and h 5 the corners are (100, 40), (100, 50), (120, 50),
    // (120, 40).
    const double col[4] = {0, 0, w, w}, row[4] = {h, 0, 0, h};
    Corners c;
    for (int i = 0; i < 4; ++i)
        c[i] = {gt[0] + col[i] * gt[1] + row[i] * gt[2], gt[3] + col[i] * gt[4] + row[i] * gt[5]};
    return c;
}

Corners GeoCorners(const std::filesystem::path& geo) {
    std::istringstream in(vqtest::ReadFile(geo));
    std::vector<double> v;
    // Reading stops at the first text that isn't a number, and the count so far decides the form.
    for (double d; in >> d;) v.push_back(d);
    Corners c{};
    // Four numbers are two opposite corners: "100 40 120 50" unfolds into the same four points as
    // in GdalCorners. Eight are taken as four corners in file order, and any other count fails the
    // test and returns zeros.
    if (v.size() == 4)
        c = {{{v[0], v[1]}, {v[0], v[3]}, {v[2], v[3]}, {v[2], v[1]}}};
    else if (v.size() == 8)
        c = {{{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}}};
    else
        ADD_FAILURE() << "GEO file of " << v.size() << " numbers";
    return c;
}

}  // namespace gdal_test
