#pragma once
// Pieces the georeference readers share: opening a text file safely, number parsing that
// refuses inf/nan, the range check of a result and the exception report line.
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "georef.h"
#include "gfl/gfl.h"
#include "gfl/gfl_tiff.h"
#include "pixel_world.h"
#include "report_messages.h"
#include "vcl/text_file.h"
#include "vcl/vcl.h"

namespace georef_io {

using ::kPi;
constexpr double kTwoTo31 = 2147483648.0;
// No drawing coordinate or raster size comes near this; larger values are absurd input.
constexpr double kMaxCoordinate = 1e12;

// Only regular files are opened: a folder or a pipe counts as a file that cannot be opened.
bool OpenTextFile(const std::filesystem::path& path, vcl::TextReader& reader);
bool IsRegularFile(const std::filesystem::path& path);

// Number with the user's decimal separator; false for text, inf, nan or overflow.
bool ParseNumber(const std::string& text, double& value);
// The same, throwing vcl::EConvertError with the class library's text.
double ToNumber(const std::string& text);
// World-file number: '.' as every writer of the format uses, else the user's separator.
bool ParseWorldNumber(const std::string& text, double& value);

// What RequireSaneGeoref throws: the file's numbers place nothing, a reader falls back as for a
// file of the wrong shape.
class AbsurdGeoref : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};
// Throws AbsurdGeoref when a field is not finite or beyond kMaxCoordinate.
void RequireSaneGeoref(const GEOREF_& g);
// Reports the W and I lines of a companion whose numbers are absurd.
void ReportAbsurdCompanion(const std::string& kind, const std::string& file, MessageList* messages);
// Throws "Dzielenie przez zero" when d is 0.
double Divisor(double d);

// Corners of a raster in the order lower-left, upper-left, upper-right, lower-right.
struct Corners {
    double X[4] = {0, 0, 0, 0};
    double Y[4] = {0, 0, 0, 0};
};

// Header tags of a GeoTIFF file, after the reader's clean-up of absurd values.
struct TifTags {
    std::vector<double> TiePoints;       // 6, 12 or 18 values when valid
    std::vector<double> PixelScale;      // 3 values when valid
    std::vector<double> Transformation;  // 16 values when valid
    std::vector<double> Intergraph;      // 16 or 17 values when valid
    bool PixelIsPoint = false;           // raster type key: model points address pixel centres
    bool Projected = false;              // model type key: a projected coordinate system of its own
    int ProjectedCsCode = 0;             // its EPSG code; 0 when not given or user-defined
    std::string CsCitation;              // its name as the file cites it
};
// "EPSG:2178 (name)" of a projected file, empty for any other.
std::string ProjectedCsText(const TifTags& tags);
// The Polish grid a drawing point lies in by its coordinates (x easting, y northing): 2176 to 2179
// for the zones of the 2000 system (the zone's number in the easting's millions), 2180 for the
// 1992 system; 0 for a point in neither.
int PolishGridOfPoint(double x, double y);
// A W line when a TIFF naming one of those grids lies over a drawing in another one, else empty.
std::string SystemMismatchLine(const TifTags& tags, double drawingX, double drawingY, const std::string& path);
// Whether the header is read on the design-file axes: only under the setting, and only for a file
// that names no projected system of its own.
bool ReadsAsZud7(const TifTags& tags, bool setting);
// 0 with the tags of the file's first image, or -4 when libtiff cannot open it.
int ReadTifTags(const std::string& path, TifTags& tags);
// The file information of any raster and, for a TIFF, its tags (*haveTags set) from one opening
// of the file; the image library's code.
// alsoVisit, when given, sees the open TIFF after the tags are read.
int ReadInfoAndTifTags(const std::string& path, gfl::GflFileInfo& info, TifTags& tags, bool& haveTags,
                       const std::function<void(TIFF*)>& alsoVisit = {});

// Tries the tag cases in order (three tie points, tie point and scale, model transformation,
// Intergraph matrix): fills the matrix and the unit code of each case and calls fit until it
// returns 0. -8 when no case applies.
template <class Fit>
int GeorefFromTags(const TifTags& t, double matrix[16], Fit fit);

// Corners of the header matrix: x = f (M0 c + M1 r + M3), y = f (M4 c + M5 r + M7), on the
// surveyors' design-file axes when zud7 is set.
Corners TifMatrixCorners(const double matrix[16], double unitCode, int pixW, int pixH, bool zud7, double gox,
                         double goy, double k);

// Three-point affine solution of the tie points; false when the points are collinear.
bool SolveTiePoints(const std::vector<double>& tp, double matrix[16]);
void ScaleMatrix(const std::vector<double>& tp, const std::vector<double>& scale, double matrix[16]);
// Moves a matrix of pixel centres to one of pixel corners: half a pixel back along both raster axes.
void ShiftPointToArea(double matrix[16]);

template <class Fit>
int GeorefFromTags(const TifTags& t, double matrix[16], Fit fit) {
    // The GeoTIFF model tags follow the raster type key; the Intergraph matrix has its own rule.
    const auto modelFit = [&] {
        if (t.PixelIsPoint) ShiftPointToArea(matrix);
        return fit(matrix, 1.0);
    };
    int result = -8;
    if (t.TiePoints.size() == 18 && SolveTiePoints(t.TiePoints, matrix)) result = modelFit();
    if (result != 0 && t.TiePoints.size() == 6 && t.PixelScale.size() == 3) {
        ScaleMatrix(t.TiePoints, t.PixelScale, matrix);
        result = modelFit();
    }
    if (result != 0 && t.Transformation.size() == 16) {
        for (int i = 0; i < 16; ++i) matrix[i] = t.Transformation[i];
        result = modelFit();
    }
    if (result != 0 && t.Intergraph.size() >= 16) {
        for (int i = 0; i < 16; ++i) matrix[i] = t.Intergraph[i];
        result = fit(matrix, t.Intergraph.size() == 17 ? t.Intergraph[16] : 1.0);
    }
    return result;
}

// Intergraph header: -4 (cannot open), -8 (matrix sum out of range) or 0 with the 16 values.
// maxSum 0 means no upper bound.
int ReadCitMatrix(const std::string& path, double matrix[16], double maxSum);
// Extent of an Intergraph matrix on the design-file axes; throws on absurd input.
GEOREF_ CitMatrixGeoref(const double matrix[16], int pixW, int pixH, double gox, double goy, double k);

}  // namespace georef_io
