// The converter's own georeference pieces: its corner fit and its reading of raster headers,
// which report nothing but a message box on an unexpected exception.
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <utility>

#include "georef_readers.h"
#include "pixel_world.h"
#include "georef_readers_util.h"
#include "matrix_cmp.h"
#include "vcl/vcl.h"

using namespace georef_io;

namespace {

// Turns a raster's header, or four loose corners, into a georeference for the converter.
// ConverterReadHeaderGeoref picks the TIFF or the CIT route by format name and extension; the TIFF
// route takes corners from the tag matrix and fits them with ConverterGeorefFromOrderedCorners.
// ConverterGeorefFromCorners stands apart and works out for itself which corners give width and
// height. Georeferences are built in local copies, so a refusal, told by a nonzero code, leaves
// the caller's one as it was.
struct CornerDistance {
    double Distance;
    int Corner;
};

// Compares printed text, so 5.0001 and 5.0004 count as the same; corners that agree this far on
// one axis enclose no usable area.
bool AllSame(const double v[4]) {
    const std::string first = vcl::FormatFloat("0.000", v[0]);
    for (int i = 1; i < 4; ++i)
        if (vcl::FormatFloat("0.000", v[i]) != first) return false;
    return true;
}

int ConverterCitHeader(const std::string& path, const gfl::GflFileInfo& info, GEOREF_& result, double matrix[16],
                       const DesignFileParams& dp) {
    // Two try blocks keep the failures apart: -4 for reading the matrix, -6 for turning it into a
    // georeference.
    try {
        // The converter takes any matrix above the lower bound.
        const int code = ReadCitMatrix(path, matrix, 0.0);
        if (code != 0) return code;
    } catch (const std::exception&) {
        return -4;
    }
    try {
        result = CitMatrixGeoref(matrix, info.Width, info.Height, dp.GOX, dp.GOY, dp.MU * dp.SU);
        return 0;
    } catch (const std::exception&) {
        return -6;
    }
}

int ConverterTifHeader(const std::string& path, const gfl::GflFileInfo& info, GEOREF_& result, double matrix[16],
                       const DesignFileParams& dp, RasterCorners& corners, const TifTags* given) {
    try {
        TifTags read;
        if (!given && ReadTifTags(path, read) != 0) return -8;
        const TifTags& tags = given ? *given : read;
        return GeorefFromTags(tags, matrix, [&](const double* m, double unitCode) {
            try {
                const Corners c =
                    TifMatrixCorners(m, unitCode, info.Width, info.Height, ReadsAsZud7(tags, dp.TiffZud7), dp.GOX,
                                     dp.GOY, dp.MU * dp.SU);
                // Works on a copy, so result and corners change together, after the sanity check.
                // An exception inside this callback gives -6 quietly; one outside it brings the
                // message box and -4.
                GEOREF_ r = result;
                if (ConverterGeorefFromOrderedCorners(c.X, c.Y, r) != 0) return -6;
                RequireSaneGeoref(r);
                result = r;
                std::copy(c.X, c.X + 4, corners.X);
                std::copy(c.Y, c.Y + 4, corners.Y);
                return 0;
            } catch (const std::exception&) {
                return -6;
            }
        });
    } catch (const std::exception& e) {
        const std::string line = std::string("Nastapił wyjątek: ") + e.what();
        ReportMessages("Pixora", &line, 1, kMbOk, kMbIconError, nullptr);
        return -4;
    }
}

std::string UpperExtension(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    // Drops the dot, so "map.cit" gives "CIT"; the empty case is split off because substr(1)
    // throws on an empty string.
    return ext.empty() ? std::string() : vcl::UpperCase(ext.substr(1));
}

}  // namespace

// The pixel height comes before the width here, the reverse of GeorefFromCorners.
int ConverterGeorefFromCorners(const double X[4], const double Y[4], GEOREF_& g, int pixH, int pixW) {
    try {
        for (int i = 0; i < 4; ++i)
            if (!std::isfinite(X[i]) || !std::isfinite(Y[i])) return -8;
        if (AllSame(X) || AllSame(Y)) return -8;
        // Distances from corner 0. The swaps leave r1 shortest, r2 middle and r3 longest, the last
        // taken as the diagonal: corners (0,0), (0,10), (20,10), (20,0) end with r1 = 10 at corner
        // 1 and r2 = 20 at corner 3.
        CornerDistance r1{std::hypot(X[1] - X[0], Y[1] - Y[0]), 1};
        CornerDistance r2{std::hypot(X[2] - X[0], Y[2] - Y[0]), 2};
        CornerDistance r3{std::hypot(X[3] - X[0], Y[3] - Y[0]), 3};
        // This exact sequence of swaps decides the order of equal sides (a square footprint).
        if (r2.Distance > r3.Distance) std::swap(r2, r3);
        if (r2.Distance > r1.Distance)
            std::swap(r2, r1);
        else if (r1.Distance > r3.Distance)
            std::swap(r1, r3);
        std::swap(r1, r2);
        int along = pixW >= pixH ? r2.Corner : r1.Corner;
        int other = pixW >= pixH ? r1.Corner : r2.Corner;
        // Sides that differ by rounding alone are equal: a square footprint read back from a file.
        const bool equalSides = std::fabs(r1.Distance - r2.Distance) <= 1e-9 * r2.Distance;
        const int origin = OrientCornerFit(X, Y, along, other, equalSides);
        GEOREF_ out;
        out.X = X[origin];
        out.Y = Y[origin];
        // Sides and angle are measured from corner 0 even when the origin has moved, since
        // opposite sides of a rectangle are equal and parallel.
        out.Width = std::hypot(X[along] - X[0], Y[along] - Y[0]);
        out.Height = std::hypot(X[other] - X[0], Y[other] - Y[0]);
        const double d = Divisor(out.Width);
        const double dx = (X[along] - X[0]) / d, dy = (Y[along] - Y[0]) / d;
        double angle = (T_matrix_cmp::DirectionAngle(dy, dx) - T_matrix_cmp::DirectionAngle(0.0, 1.0)) * 180.0 / kPi;
        if (angle > 180.0) angle -= 360.0;
        out.AngleW = out.AngleH = angle;
        RequireSaneGeoref(out);
        g = out;
        return 0;
    } catch (const std::exception&) {
        return -8;
    }
}

int ConverterGeorefFromOrderedCorners(const double X[4], const double Y[4], GEOREF_& g) {
    try {
        // The raster engine's fit along corner 3; its refusal lines are not the converter's.
        MessageList quiet;
        GEOREF_ out = g;
        // Order 0 selects the fit along corner 3, which ignores pixel sizes, so 1 and 1 are mere
        // fillers.
        if (GeorefFromCorners(X, Y, out, &quiet, 1, 1, 0) != 0) return -8;
        RequireSaneGeoref(out);
        g = out;
        return 0;
    } catch (const std::exception&) {
        return -8;
    }
}

int ConverterReadHeaderGeoref(const std::string& path, const gfl::GflFileInfo& info, GEOREF_& result, double matrix[16],
                              const ConverterReadOptions& opt, RasterCorners* corners, const TifTags* tifTags) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return -100;
    // The TIFF test comes first, so a TIFF named with a .cit extension is still read through its
    // tags.
    const std::string format = vcl::LowerCase(info.FormatName);
    GEOREF_ g;
    RasterCorners c;
    int code = -100;
    if (format == "tiff") {
        code = ConverterTifHeader(path, info, g, matrix, opt.Design, c, tifTags);
    } else if (format == "ingr" || UpperExtension(path) == "CIT") {
        code = ConverterCitHeader(path, info, g, matrix, opt.Design);
        MessageList quiet;
        if (code == 0) GeorefToCornersXY(g, c.X, c.Y, &quiet);
    }
    if (code != 0) return code;
    // A georeference of zero size is none.
    if (g.Width == 0.0 || g.Height == 0.0) return -100;
    result = g;
    if (corners) *corners = c;
    return 0;
}
