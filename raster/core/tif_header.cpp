// GeoTIFF header: model tie points, pixel scale, model transformation and the Intergraph matrix
// tag, read through libtiff and turned into the four corners of the raster.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "georef_readers.h"
#include "gfl/gfl_tiff.h"
#include "georef_readers_util.h"
#include "pixel_world.h"

using namespace georef_io;

namespace {

using namespace gfl::geotiff_tag;
// Tag numbers such as kKeyDirectory and kTiePoints come from gfl::geotiff_tag; these constants are
// ids looked up inside the key directory, matched against the first short of each key.
constexpr uint16_t kKeyModelType = 1024;     // GTModelTypeGeoKey
constexpr uint16_t kKeyRasterType = 1025;    // GTRasterTypeGeoKey
constexpr uint16_t kKeyCitation = 1026;      // GTCitationGeoKey
constexpr uint16_t kKeyProjectedCs = 3072;   // ProjectedCSTypeGeoKey
constexpr uint16_t kKeyPcsCitation = 3073;   // PCSCitationGeoKey
constexpr uint16_t kModelTypeProjected = 1;
// A projected system code with this value names no EPSG system, so ReadGeoKeys leaves
// ProjectedCsCode alone and the citation has to identify the system.
constexpr uint16_t kUserDefined = 32767;
constexpr uint16_t kRasterPixelIsPoint = 2;
// Magnitudes above this bound, and those at or below kTagValueMin, count as zero. A tag whose
// cleaned values then sum to less than kTagMinSum is treated as absent, which is how an all-zero
// tag drops out.
constexpr double kTagValueMax = 1e10;
constexpr double kTagValueMin = 1e-10;
constexpr double kTagMinSum = 0.001;

// The reader reports its own failures; libtiff's remarks on tags of other software stay quiet.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// The GeoTIFF tags are declared before the open so that the new handle already knows them. A null
// result covers both failed options and a file libtiff cannot open.
TiffPtr OpenQuietly(const std::string& path) {
    gfl::DeclareGeoTiffTags();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    // A handler that returns nonzero tells libtiff the message is dealt with, so the process-wide
    // handler is not called as well.
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietHandler, nullptr);
    // Header work reads a few hundred bytes: plain reads, no memory map to set up and tear down.
    TiffPtr tif(TIFFOpenExt(path.c_str(), "rm", options));
    // libtiff copies what it needs from the options while opening, so they can be freed whether or
    // not the open succeeded.
    TIFFOpenOptionsFree(options);
    return tif;
}

// The tag's values, empty when it is missing or not numeric.
std::vector<double> TagDoubles(TIFF* tif, uint32_t tag) {
    const void* data = nullptr;
    uint32_t count = 0;
    if (!gfl::TiffTagArray(tif, tag, TIFF_DOUBLE, &data, &count)) return {};
    const double* values = static_cast<const double*>(data);
    std::vector<double> v(values, values + count);
    // Bad values are zeroed in place, not removed, because every position has its own meaning:
    // dropping one number of a tie point would shift all that follow.
    for (double& x : v) {
        if (!(std::fabs(x) <= kTagValueMax)) x = 0.0;  // NaN too
        if (std::fabs(x) <= kTagValueMin) x = 0.0;
    }
    return v;
}

// Keeps the first `used` values when their absolute sum reaches the threshold, else nothing.
std::vector<double> ValidTag(std::vector<double> v, size_t used) {
    // A caller passes 0 when the number of values fits no known layout. Surplus values are cut
    // off: a pixel scale of four numbers keeps its first three.
    if (used == 0 || v.size() < used) return {};
    v.resize(used);
    double sum = 0.0;
    for (double x : v) sum += std::fabs(x);
    if (!(sum >= kTagMinSum)) return {};
    return v;
}

// The keys of the GeoKey directory: header of four shorts (the fourth the key count), then four
// shorts a key (id, location, count, value); the value stands in place when location is 0, and
// location kAsciiParams points at `count` characters from offset `value` of the ASCII parameters.
void ReadGeoKeys(TIFF* tif, georef_io::TifTags& tags) {
    const void* data = nullptr;
    uint32_t count = 0;
    // The test for four shorts also keeps the unsigned count - 4 below from wrapping around.
    if (!gfl::TiffTagArray(tif, kKeyDirectory, TIFF_SHORT, &data, &count) || count < 4) return;
    const uint16_t* v = static_cast<const uint16_t*>(data);
    // The declared key count is capped by the shorts really present: a header claiming 10 keys in
    // an array of 24 shorts gives min(10, 20 / 4) = 5.
    const uint32_t keys = std::min<uint32_t>(v[3], (count - 4) / 4);
    char* ascii = nullptr;
    const TIFFField* asciiField = TIFFFindField(tif, kAsciiParams, TIFF_ANY);
    // TIFFGetField writes through untyped arguments, so one char pointer is right only for an
    // ASCII field that passes no count. Any other declaration of the tag is treated as having no
    // text.
    if (!asciiField || TIFFFieldDataType(asciiField) != TIFF_ASCII || TIFFFieldPassCount(asciiField) ||
        !TIFFGetField(tif, kAsciiParams, &ascii))
        ascii = nullptr;
    // Without ASCII parameters this is empty, and the offset test in the loop then refuses every
    // citation.
    const std::string asciiParams = ascii ? ascii : "";
    for (uint32_t k = 0; k < keys; ++k) {
        const uint16_t* key = v + 4 + 4 * k;
        const bool inPlace = key[1] == 0;
        if (key[0] == kKeyRasterType) tags.PixelIsPoint = inPlace && key[3] == kRasterPixelIsPoint;
        if (key[0] == kKeyModelType && inPlace) tags.Projected = key[3] == kModelTypeProjected;
        if (key[0] == kKeyProjectedCs && inPlace && key[3] != kUserDefined) tags.ProjectedCsCode = key[3];
        // The projected system's citation replaces a general one, while a general one only fills
        // an empty text, so the outcome does not depend on the order of the two keys.
        if ((key[0] == kKeyCitation || key[0] == kKeyPcsCitation) && key[1] == kAsciiParams &&
            key[3] < asciiParams.size() && (key[0] == kKeyPcsCitation || tags.CsCitation.empty())) {
            // The offset was checked above, so substr cannot throw, and it shortens a length that
            // runs past the end. Trailing separators are stripped next: "ABC|" becomes "ABC".
            std::string text = asciiParams.substr(key[3], key[2]);
            while (!text.empty() && (text.back() == '|' || text.back() == '\0')) text.pop_back();
            tags.CsCitation = text;
        }
    }
}

// Gives how many leading values to keep. The 17th stays only when it is exactly 0, 1, 2 or 3; with
// 17 values ending in 7 the first 16 are used, and fewer than 16 yield 0, which makes ValidTag
// drop the tag.
size_t IntergraphCount(const std::vector<double>& v) {
    if (v.size() >= 17 && (v[16] == 0.0 || v[16] == 1.0 || v[16] == 2.0 || v[16] == 3.0)) return 17;
    return v.size() >= 16 ? 16 : 0;
}

}  // namespace

namespace georef_io {

namespace {

void TagsOf(TIFF* tif, TifTags& tags) {
    std::vector<double> tie = TagDoubles(tif, kTiePoints);
    // The size is taken before the vector is moved from. Only one, two or three tie points of six
    // numbers each are accepted, so 24 values leave TiePoints empty.
    const size_t n = tie.size();
    tags.TiePoints = ValidTag(std::move(tie), n == 6 || n == 12 || n == 18 ? n : 0);
    tags.PixelScale = ValidTag(TagDoubles(tif, kPixelScale), 3);
    tags.Transformation = ValidTag(TagDoubles(tif, kTransformation), 16);
    std::vector<double> ig = TagDoubles(tif, kIntergraph);
    const size_t igCount = IntergraphCount(ig);
    tags.Intergraph = ValidTag(std::move(ig), igCount);
    ReadGeoKeys(tif, tags);
}

}  // namespace

// On -4 the tags are left as the caller passed them, since nothing is written before the file is
// open.
int ReadTifTags(const std::string& path, TifTags& tags) {
    if (!IsRegularFile(path)) return -4;
    TiffPtr tif = OpenQuietly(path);
    if (!tif) return -4;
    TagsOf(tif.get(), tags);
    return 0;
}

// haveTags becomes true only once the visitor has run, which tells a TIFF without georeference
// tags from a file for which no TIFF handle was offered. alsoVisit runs last, with the tags
// already filled and the handle still open.
int ReadInfoAndTifTags(const std::string& path, gfl::GflFileInfo& info, TifTags& tags, bool& haveTags,
                       const std::function<void(TIFF*)>& alsoVisit) {
    haveTags = false;
    gfl::DeclareGeoTiffTags();  // before the image library's opening
    return gfl::GetFileInformation(path, -1, &info, [&](TIFF* tif) {
        TagsOf(tif, tags);
        haveTags = true;
        if (alsoVisit) alsoVisit(tif);
    });
}

// The millions digit of x carries the zone: x = 6500000, y = 5500000 gives 2176 + 6 - 5 = 2177.
// The two areas do not overlap, and a point in neither, or a NaN, gives 0.
int PolishGridOfPoint(double x, double y) {
    if (x >= 5.2e6 && x < 8.8e6 && y >= 4.8e6 && y < 6.2e6) return 2176 + static_cast<int>(x / 1e6) - 5;
    if (x >= 1e5 && x < 9.5e5 && y >= 1e5 && y < 8.5e5) return 2180;
    return 0;
}

namespace {

// Expects a code from 2176 to 2180, which SystemMismatchLine ensures. The zone is the reverse of
// PolishGridOfPoint: 2178 - 2176 + 5 = 7.
std::string GridName(int epsg) {
    if (epsg == 2180) return "EPSG:2180 (układ 1992)";
    return "EPSG:" + std::to_string(epsg) + " (układ 2000, strefa " + std::to_string(epsg - 2176 + 5) + ")";
}

}  // namespace

std::string SystemMismatchLine(const TifTags& tags, double drawingX, double drawingY, const std::string& path) {
    const int raster = tags.ProjectedCsCode, drawing = PolishGridOfPoint(drawingX, drawingY);
    // A warning needs both sides known and different. A raster coded 2178 with a drawing point in
    // 2177 is reported; a raster in any system outside these five, or a drawing point in neither
    // area, stays silent.
    if (raster < 2176 || raster > 2180 || drawing == 0 || raster == drawing) return {};
    return "W Raster TIF ma układ współrzędnych " + GridName(raster) + ", a rysunek leży w układzie " +
           GridName(drawing) + "; raster położono w jego własnym układzie, z dala od rysunku. Aby go przenieść, użyj " +
           "\"Transformacja rastrów do innego układu współrzędnych\": " + path;
}

bool ReadsAsZud7(const TifTags& tags, bool setting) { return setting && ProjectedCsText(tags).empty(); }

// Empty means strictly that the file names no projected system, and ReadsAsZud7 relies on that. A
// projected model with neither code nor citation therefore still returns a placeholder text.
std::string ProjectedCsText(const TifTags& tags) {
    if (!tags.Projected && tags.ProjectedCsCode == 0) return {};
    std::string text = tags.ProjectedCsCode ? "EPSG:" + std::to_string(tags.ProjectedCsCode) : "";
    if (!tags.CsCitation.empty()) text += text.empty() ? tags.CsCitation : " (" + tags.CsCitation + ")";
    return text.empty() ? "bez nazwy" : text;
}

// Needs 18 values, three points of I, J, K, X, Y, Z. For (0,0) to (100,200), (10,0) to (105,200)
// and (0,10) to (100,195) the result is X = 0.5 I + 100 and Y = -0.5 J + 200.
bool SolveTiePoints(const std::vector<double>& tp, double matrix[16]) {
    // Rows (I, J, 1) of the three raster points; Cramer's rule for both model axes.
    double a[9] = {};
    SetColumn3(a, 0, tp[0], tp[6], tp[12]);
    SetColumn3(a, 1, tp[1], tp[7], tp[13]);
    SetColumn3(a, 2, 1.0, 1.0, 1.0);
    const double det = Determinant3(a);
    // The determinant vanishes when the three raster points lie on one line or coincide; matrix is
    // then left untouched.
    if (det == 0.0) return false;
    double coef[2][3];
    for (int axis = 0; axis < 2; ++axis) {
        const int v = 3 + axis;  // X or Y of the model point
        for (int k = 0; k < 3; ++k) {
            double b[9];
            CopyMatrix3(a, b);
            SetColumn3(b, k, tp[v], tp[6 + v], tp[12 + v]);
            coef[axis][k] = Determinant3(b) / det;
        }
    }
    // Row-major layout, with the offsets in the fourth column. K and Z take no part, so their row
    // and column stay zero.
    const double m[16] = {coef[0][0], coef[0][1], 0, coef[0][2], coef[1][0], coef[1][1], 0, coef[1][2],
                          0,          0,          0, 0,          0,          0,          0, 1};
    std::copy(m, m + 16, matrix);
    return true;
}

// Moves the origin from the centre of the first pixel to its outer corner, half a pixel back along
// both raster axes. With m[0] = 2, m[1] = 0 and m[3] = 101 the new offset is 100. A second call
// would shift it again.
void ShiftPointToArea(double m[16]) {
    m[3] -= 0.5 * (m[0] + m[1]);
    m[7] -= 0.5 * (m[4] + m[5]);
}

// Rows grow downwards while Y grows upwards, hence -s[1]. With I = 10, J = 20, X = 500, Y = 900
// and a scale of 2 the offsets are 480 and 940, and column 10, row 20 maps back to (500, 900).
// Needs six tie values and three scales.
void ScaleMatrix(const std::vector<double>& tp, const std::vector<double>& s, double matrix[16]) {
    const double I = tp[0], J = tp[1], K = tp[2], X = tp[3], Y = tp[4], Z = tp[5];
    const double m[16] = {s[0], 0, 0, X - I * s[0], 0, -s[1], 0, J * s[1] + Y, 0, 0, s[2], Z - K * s[2], 0, 0, 0, 1};
    std::copy(m, m + 16, matrix);
}

Corners TifMatrixCorners(const double m[16], double unitCode, int pixW, int pixH, bool zud7, double gox, double goy,
                         double k) {
    // The unit factor is applied to the whole model coordinate, offset included, and before the
    // ZUD7 conversion.
    const double f = UnitFactor(unitCode);
    // Corner order is (0, H), (0, 0), (W, 0), (W, H) in columns and rows, the order in which
    // GeorefFromCorners receives them.
    const double col[4] = {0.0, 0.0, static_cast<double>(pixW), static_cast<double>(pixW)};
    const double row[4] = {static_cast<double>(pixH), 0.0, 0.0, static_cast<double>(pixH)};
    Corners c;
    for (int i = 0; i < 4; ++i) {
        c.X[i] = f * (m[0] * col[i] + m[1] * row[i] + m[3]);
        c.Y[i] = f * (m[4] * col[i] + m[5] * row[i] + m[7]);
        if (zud7) {
            // The offsets pair crosswise: goy belongs to X and gox to Y.
            c.X[i] = goy + (kTwoTo31 + c.X[i]) / Divisor(k);
            c.Y[i] = gox + (kTwoTo31 + c.Y[i]) / Divisor(k);
        }
        if (!std::isfinite(c.X[i]) || !std::isfinite(c.Y[i]))
            throw std::runtime_error("Narożnik rastra nie jest liczbą skończoną");
    }
    return c;
}

}  // namespace georef_io

double UnitFactor(double unitCode) {
    // The code arrives as a double and its fraction is ignored, so 2.7 reads as 2. Codes other
    // than 2 and 3 leave the coordinates unscaled.
    const double code = std::trunc(unitCode);
    if (code == 2.0) return 0.30480000376701355;  // the foot, as a single-precision 0.3048
    if (code == 3.0) return 20027350.18;
    return 1.0;
}

int GeorefFromTifTags(const double matrix[16], double unitCode, int pixW, int pixH, int bitsPerComponent,
                      GEOREF_& result, MessageList* messages, const DesignFileParams& dp) {
    try {
        const Corners c = TifMatrixCorners(matrix, unitCode, pixW, pixH, dp.TiffZud7, dp.GOX, dp.GOY, dp.MU * dp.SU);
        // The work is done on a copy, so a failure returning -6 leaves the caller's georeference
        // as it was.
        GEOREF_ r = result;
        if (GeorefFromCorners(c.X, c.Y, r, messages, pixW, pixH, 0) != 0) return -6;
        RequireSaneGeoref(r);
        // Bilevel rasters are stored without rotation; the warning tells the user that the angles
        // were cleared.
        if (bitsPerComponent == 1 && (r.AngleW != 0.0 || r.AngleH != 0.0)) {
            r.AngleW = r.AngleH = 0.0;
            ReportMessages({"W Georeferencja rastra monochromatycznego TIF wykazuje niezerowy obrót, przypisano "
                            "obrót = 0"},
                           messages);
        }
        result = r;
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy obliczaniu georeferencji z nagłówka rastra TIF, ERROR: ", e, messages);
        return -6;
    }
}

int ReadTifHeader(double matrix[16], const std::string& path, const gfl::GflFileInfo& info, GEOREF_& result,
                  MessageList* messages, const DesignFileParams& dp, const TifTags* given) {
    try {
        TifTags read;
        if (!given && ReadTifTags(path, read) != 0) {
            ReportMessages({"E Nie można otworzyć pliku TIF: " + path}, messages);
            return -4;
        }
        // Tags already read by the caller save a second opening of the file.
        const TifTags& tags = given ? *given : read;
        // A file with a coordinate system of its own is placed by its keys whatever the setting.
        DesignFileParams used = dp;
        used.TiffZud7 = georef_io::ReadsAsZud7(tags, dp.TiffZud7);
        // GeorefFromTags gets the step from matrix to georeference as a callback, which binds the
        // image size, the result and the adjusted settings.
        const int code = GeorefFromTags(tags, matrix, [&](const double* m, double unitCode) {
            return GeorefFromTifTags(m, unitCode, info.Width, info.Height, info.BitsPerComponent, result, messages,
                                     used);
        });
        if (code == 0 && used.TiffZud7)
            ReportMessages({"W Raster TIF nie podaje własnego układu współrzędnych; jego georeferencję z nagłówka "
                            "przeliczono jak \"TIFF ZUD7\" (aby czytać ją wprost, wyczyść pole " +
                            std::string(dp.Zud7Box) + "): " + path},
                           messages);
        return code;
    } catch (const std::exception& e) {
        // Exceptions from the corner computation are already turned into -6 by GeorefFromTifTags;
        // what arrives here comes from the other steps and gives -4.
        ReportException("E Nastąpił wyjątek przy czytaniu macierzy transformacji rastra TIF: " + path + ", ERROR: ",
                        e, messages);
        return -4;
    }
}
