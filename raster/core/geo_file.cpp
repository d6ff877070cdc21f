// GEO files: up to four header lines, then two to four coordinate pairs (corners or bounding
// points of the raster).
#include <algorithm>
#include <cmath>
#include <exception>

#include "georef_readers.h"
#include "georef_readers_util.h"
#include "pixel_world.h"
#include "vcl/vcl.h"

using namespace georef_io;

namespace {

constexpr size_t kGeoPiece = 99;
constexpr int kGeoLinesExamined = 13;
constexpr int kConverterGeoLinesExamined = 30;
// Shared by the rectangle warnings and CornersUpright, in the units of the file's coordinates; the
// warning texts quote the same figure, so change them together.
constexpr double kRectangleTolerance = 0.001;

// Only the first Count entries come from the file; the rest stay zero and would pass for real
// points, so Count is tested before all four are used.
struct GeoPairs {
    double X[4] = {0, 0, 0, 0};
    double Y[4] = {0, 0, 0, 0};
    int Count = 0;
};

// Two numbers split at the last blank or tab of the trimmed line.
bool ParsePair(const std::string& line, double& first, double& second) {
    const std::string t = vcl::Trim(line);
    // Two numbers and a blank between them need at least three characters, as in "1 2".
    if (t.size() <= 2) return false;
    // Cutting at the last blank allows wide gaps: in "100   200" the left part is trimmed back to
    // "100". A header such as "Map 12 5" leaves "Map 12" on the left, which is no number, so the
    // line is refused.
    const size_t cut = t.find_last_of(" \t");
    if (cut == std::string::npos) return false;
    return ParseNumber(vcl::Trim(t.substr(0, cut)), first) && ParseNumber(vcl::Trim(t.substr(cut + 1)), second);
}

// Stops at the line limit, the fourth pair or the end of the file, whichever comes first. A line
// without a pair is skipped but still uses up one of linesExamined.
void ReadPairs(vcl::TextReader& reader, int linesExamined, bool swapXY, GeoPairs& pairs) {
    std::string line;
    for (int read = 0; read < linesExamined && pairs.Count < 4 && reader.ReadLine(line, kGeoPiece); ++read) {
        double a = 0.0, b = 0.0;
        if (!ParsePair(line, a, b)) continue;
        // A line "10 20" gives X 10 and Y 20, or X 20 and Y 10 under swapXY.
        pairs.X[pairs.Count] = swapXY ? b : a;
        pairs.Y[pairs.Count] = swapXY ? a : b;
        ++pairs.Count;
    }
}

// Axis-parallel box of the pairs.
GEOREF_ BoundingBox(const GeoPairs& p) {
    // Needs at least one pair, which the callers' Count checks ensure. Pairs (10, 20) and (40, 60)
    // in either order give X 10, Y 20, Width 30 and Height 40; the angles stay 0.
    const auto [minX, maxX] = std::minmax_element(p.X, p.X + p.Count);
    const auto [minY, maxY] = std::minmax_element(p.Y, p.Y + p.Count);
    GEOREF_ g;
    g.X = *minX;
    g.Y = *minY;
    g.Width = *maxX - *minX;
    g.Height = *maxY - *minY;
    return g;
}

// Four corners of a turned rectangle for a raster that is drawn and cut upright only (1 bit).
bool TurnsMonoRaster(const GeoPairs& p, const gfl::GflFileInfo& info) {
    // Count is tested before CornersUpright, which reads all four entries.
    return info.BitsPerComponent == 1 && p.Count == 4 && !CornersUpright(p.X, p.Y);
}

double Distance(const GeoPairs& p, int i, int j) { return std::hypot(p.X[j] - p.X[i], p.Y[j] - p.Y[i]); }

// Only warns: the georeference already worked out from the corners is kept whatever the two tests
// find.
void CheckRectangle(const GeoPairs& p, const std::string& file, MessageList* messages) {
    // Of the distances from corner 0 to the other three, the longest must be the diagonal, so
    // sorting makes the test independent of corner order. Distances 4, 5 and 3 sort to 3, 4, 5,
    // and the root of 9 + 16 matches 5.
    double d[3] = {Distance(p, 0, 1), Distance(p, 0, 2), Distance(p, 0, 3)};
    std::sort(d, d + 3);
    if (std::fabs(std::sqrt(d[0] * d[0] + d[1] * d[1]) - d[2]) > kRectangleTolerance)
        ReportMessages({"W Nieprawidłowe zakresy rastra - zakresy nie tworzą prostokąta z dokładnością 0.001m "
                        "(warunek przekątnych): " +
                            file,
                        "I Przyjęto zakresy oparte na boku kąta obrotu"},
                       messages);
    // Sides in file order, where opposite ones must agree. The sum test also catches small errors
    // that add up: differences of 0.0008 and 0.0008 pass singly but make 0.0016 together.
    const double s0 = Distance(p, 0, 1), s1 = Distance(p, 1, 2), s2 = Distance(p, 2, 3), s3 = Distance(p, 3, 0);
    if (std::fabs(s0 - s2) > kRectangleTolerance || std::fabs(s1 - s3) > kRectangleTolerance ||
        std::fabs((s0 + s1) - (s2 + s3)) > kRectangleTolerance)
        ReportMessages({"W Nieprawidłowe zakresy rastra - zakresy nie tworzą prostokąta z dokładnością 0.001m "
                        "(warunek boków): " +
                            file,
                        "I Przyjęto zakresy oparte na boku kąta obrotu"},
                       messages);
}

// Writes g only on the paths that return 0, so a refusal leaves the caller's georeference as it
// was. Proportion and rectangle warnings do not change the 0.
int GeoFromPairs(const GeoPairs& p, const std::string& file, MessageList* messages, GEOREF_& g, bool checkProportions,
                 const gfl::GflFileInfo& info, const CompanionReadOptions& opt) {
    if (p.Count < 2) {
        ReportMessages({"W Nieprawidłowa struktura pliku GEO, wczytano mniej niż 2 pary współrzędnych: " + file,
                        "I Zmień ustawienia GEO lub sprawdź plik GEO!", "I Przyjęto georeferencję domyślną."},
                       messages);
        return -5;
    }
    // Has to come before the box below, which would turn the slanted corners into a larger upright
    // extent and accept it.
    if (TurnsMonoRaster(p, info)) {
        ReportMessages({"W Nieprawidłowe wartości georeferencji GEO, wykryto obrót narożników dla rastra "
                        "monochromatycznego: " +
                            file,
                        "I Przyjęto georeferencję domyślną."},
                       messages);
        return -3;
    }
    // Two or three pairs cannot be fitted as corners, so they give an upright box. A 1-bit raster
    // with four pairs also comes here, its corners already known to be upright.
    if (p.Count < 4 || info.BitsPerComponent == 1) {
        const GEOREF_ r = BoundingBox(p);
        if (r.Width == 0.0) {
            ReportMessages({"W Nieprawidłowe zakresy rastra (zakres po długości = 0): " + file,
                            "I Przyjęto georeferencję domyślną."},
                           messages);
            return -3;
        }
        // Also keeps the proportions check below from dividing by zero.
        if (r.Height == 0.0) {
            ReportMessages({"W Nieprawidłowe zakresy rastra (zakres po wysokości = 0): " + file,
                            "I Przyjęto georeferencję domyślną."},
                           messages);
            return -3;
        }
        RequireSaneGeoref(r);
        // Without a known pixel size there is nothing to compare the proportions with; pixels the
        // raster's own header states as not square are right as stated.
        const double pixelRatio = opt.StatedPixelRatio > 0.0 ? opt.StatedPixelRatio : 1.0;
        // A raster of 2000 by 1000 pixels expects dX/dY of 2; with a stated ratio of 2, pixels
        // twice as high as wide, it expects 1. A mismatch only warns. Four corners of a raster
        // that is not 1-bit never reach this check.
        if (checkProportions && info.Height > 0 &&
            std::fabs(r.Width / r.Height - static_cast<double>(info.Width) / info.Height / pixelRatio) > 0.001)
            ReportMessages(
                {"W Nieprawidłowe zakresy rastra (długość w pikselach/szerokość w pikselach != dX/dY): " + file,
                 "W Jeśli nie chcesz sprawdzać tego warunku to wyłącz \"Proporcje\" z okienka "
                 "\"Właściwości\"."},
                messages);
        g = r;
        return 0;
    }
    // The fit works on a copy, so a throw from the range check leaves g untouched.
    GEOREF_ r = g;
    GeorefFromCorners(p.X, p.Y, r, messages, info.Width, info.Height, opt.GeoCornerOrder);
    RequireSaneGeoref(r);
    CheckRectangle(p, file, messages);
    g = r;
    return 0;
}

}  // namespace

// Every corner must lie near an extreme of X and near an extreme of Y. A square turned by 45
// degrees in a box from 0 to 10 has a corner at (5, 0), whose X is near neither end. Coinciding
// corners are not ruled out.
bool CornersUpright(const double X[4], const double Y[4]) {
    const auto [minX, maxX] = std::minmax_element(X, X + 4);
    const auto [minY, maxY] = std::minmax_element(Y, Y + 4);
    const auto near = [](double a, double b) { return std::fabs(a - b) <= kRectangleTolerance; };
    for (int i = 0; i < 4; ++i) {
        const bool onX = near(X[i], *minX) || near(X[i], *maxX);
        const bool onY = near(Y[i], *minY) || near(Y[i], *maxY);
        if (!onX || !onY) return false;
    }
    return true;
}

// Reads the file twice, first for the header texts and then for the pairs. Returns -4 when it
// cannot be opened, -5 for too few pairs, -3 for refused values and -12 for other exceptions
// during the calculation.
int ReadGeoFile(const std::string& file, MessageList* messages, GeoTexts* texts, GEOREF_& g, bool checkProportions,
                const gfl::GflFileInfo& info, const CompanionReadOptions& opt) {
    GeoPairs pairs;
    {
        vcl::TextReader reader;
        if (!OpenTextFile(file, reader)) {
            ReportMessages({"E Nie można odczytać pliku: " + file}, messages);
            return -4;
        }
        if (texts) {
            std::string line;
            // Each line goes to the slot of its own check box: with only the first and third set,
            // line one fills text 0 and line two text 2. Slots without a line keep their old text.
            for (size_t i = 0; i < texts->size(); ++i)
                if (opt.GeoHeaderLines[i] && reader.ReadLine(line, kGeoPiece)) (*texts)[i] = vcl::Trim(line);
        }
        // Starting over means coordinate lines taken as header texts, when too many boxes are set,
        // are still found as pairs.
        reader.Rewind();
        // Header lines count among the examined lines and never make a pair of numbers.
        ReadPairs(reader, kGeoLinesExamined, opt.SwapXY, pairs);
    }
    try {
        return GeoFromPairs(pairs, file, messages, g, checkProportions, info, opt);
    } catch (const AbsurdGeoref&) {
        // Caught ahead of the general handler, so absurd numbers give -3, like a zero extent,
        // rather than -12.
        ReportAbsurdCompanion("w pliku GEO", file, messages);
        return -3;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy obliczaniu georeferencji rastra z pliku GEO: " + file + ", ERROR: ",
                        e, messages);
        return -12;
    }
}

// Accepts and refuses much like ReadGeoFile but silently, with -1 for every refusal and no
// proportions or rectangle check. g changes only on 0.
int ConverterReadGeoFile(const std::string& file, GEOREF_& g, const gfl::GflFileInfo& info,
                         const ConverterReadOptions& opt) {
    GeoPairs p;
    {
        vcl::TextReader reader;
        if (!OpenTextFile(file, reader)) return -1;
        ReadPairs(reader, kConverterGeoLinesExamined, opt.SwapXY, p);
    }
    try {
        if (p.Count < 2 || TurnsMonoRaster(p, info)) return -1;
        if (p.Count < 4 || info.BitsPerComponent == 1) {
            const GEOREF_ r = BoundingBox(p);
            if (r.Width == 0.0 || r.Height == 0.0) return -1;
            RequireSaneGeoref(r);
            g = r;
            return 0;
        }
        // Degenerate corners are a refusal, not a georeference of zero size.
        GEOREF_ r = g;
        // Takes height before width, the reverse of GeorefFromCorners.
        if (ConverterGeorefFromCorners(p.X, p.Y, r, info.Height, info.Width) != 0) return -1;
        RequireSaneGeoref(r);
        g = r;
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

bool GeoFileTurnsMonoRaster(const std::string& file, const gfl::GflFileInfo& info) {
    try {
        GeoPairs p;
        vcl::TextReader reader;
        if (!OpenTextFile(file, reader)) return false;
        // Either reader's lines: the converter examines more of them.
        ReadPairs(reader, kConverterGeoLinesExamined, false, p);
        // Reading without the swap is enough: exchanging X and Y mirrors the corners and does not
        // change whether they are upright.
        return TurnsMonoRaster(p, info);
    } catch (const std::exception&) {
        return false;
    }
}
