// World files (TFW, JGW): six affine terms A, D, B, E, C, F, one a line; C and F address the
// centre of the upper-left pixel.
#include <cmath>
#include <utility>
#include <exception>

#include "georef_readers.h"
#include "georef_readers_util.h"
#include "matrix_cmp.h"
#include "vcl/vcl.h"

using namespace georef_io;

namespace {

// Turns the six terms of a world file into a raster georeference, for the message-reporting reader
// and for the converter. Both start with ReadWorldTerms, which parses and checks the terms and
// moves their origin from a pixel centre to the raster's outer corner. WorldGeoref then reduces
// them to a lower-left corner, width, height and angle. The reader reports failures as messages,
// while the converter answers -1 without one and can also hand back the four corners. In both, the
// caller's georeference is written only on success.
constexpr size_t kWorldPiece = 99;

// A and D are the world step for one column, B and E the step for one row: x = C + col * A + row *
// B, y = F + col * D + row * E.
struct WorldTerms {
    double A = 0, D = 0, B = 0, E = 0, C = 0, F = 0;
};

// The terms may be used only after Ok, since other results can leave them partly filled.
// ReadWorldFile maps CannotOpen to -4 and the remaining failures to -3.
enum class WorldRead { Ok, CannotOpen, Malformed, Absurd, ZeroPixel, MonoRotated };

WorldRead ReadWorldTerms(const std::string& file, const gfl::GflFileInfo& info, WorldTerms& t) {
    vcl::TextReader reader;
    if (!OpenTextFile(file, reader)) return WorldRead::CannotOpen;
    double* terms[6] = {&t.A, &t.D, &t.B, &t.E, &t.C, &t.F};
    std::string line;
    // A file with fewer than six readable lines is malformed; whatever follows the sixth line is
    // not looked at.
    for (double* term : terms)
        if (!reader.ReadLine(line, kWorldPiece) || !ParseWorldNumber(vcl::Trim(line), *term))
            return WorldRead::Malformed;
    reader.Close();
    // The finiteness test is needed beside the limit because a NaN compares false with any limit
    // and would pass.
    for (const double* term : terms)
        if (!std::isfinite(*term) || std::fabs(*term) > kMaxCoordinate) return WorldRead::Absurd;
    // From the centre of the upper-left pixel to its outer corner, along both pixel edges.
    t.C -= t.A * 0.5 + t.B * 0.5;
    // With D = 0, E = -0.5 and F = 200 the edge lies at 200.25, half a pixel above the centre.
    t.F -= t.D * 0.5 + t.E * 0.5;
    // A pixel edge of no length; A and E alone are 0 on a raster turned by a right angle.
    if ((t.A == 0.0 && t.D == 0.0) || (t.B == 0.0 && t.E == 0.0)) return WorldRead::ZeroPixel;
    // One-bit rasters must be unturned: DrawMonoRaster places them by X, Y, Width and Height and
    // reads no angle.
    if (info.BitsPerComponent == 1 && WorldTermsTurned(t.D, t.B)) return WorldRead::MonoRotated;
    return WorldRead::Ok;
}

// The four outer corners the terms place, lower-left, upper-left, upper-right, lower-right.
RasterCorners WorldCorners(const WorldTerms& t, int w, int h, bool swapXY) {
    // With A = 0.5, E = -0.5, B = D = 0, C = 100, F = 200, w = 200 and h = 100, the first corner
    // is (100, 150) and the third (200, 200).
    const double col[4] = {0.0, 0.0, static_cast<double>(w), static_cast<double>(w)};
    const double row[4] = {static_cast<double>(h), 0.0, 0.0, static_cast<double>(h)};
    RasterCorners c;
    for (int i = 0; i < 4; ++i) {
        c.X[i] = t.C + col[i] * t.A + row[i] * t.B;
        c.Y[i] = t.F + col[i] * t.D + row[i] * t.E;
        if (swapXY) std::swap(c.X[i], c.Y[i]);
    }
    return c;
}

// Lower edge from its two corners, left edge length from B and E.
GEOREF_ WorldGeoref(const WorldTerms& t, int w, int h, bool swapXY) {
    const auto x = [&](double c, double r) { return t.C + c * t.A + r * t.B; };
    const auto y = [&](double c, double r) { return t.F + c * t.D + r * t.E; };
    double llx = x(0, h), lly = y(0, h), lrx = x(w, h), lry = y(w, h);
    // Each corner's pair is exchanged before the length and angle are taken, so the angle already
    // belongs to the swapped axes.
    if (swapXY) {
        std::swap(llx, lly);
        std::swap(lrx, lry);
    }
    GEOREF_ g;
    g.X = llx;
    g.Y = lly;
    const double len = std::hypot(lrx - llx, lry - lly);
    g.Width = len;
    const double d = Divisor(len);
    g.AngleW = T_matrix_cmp::DirectionAngle((lry - lly) / d, (lrx - llx) / d) * 180.0 / kPi;
    g.AngleH = g.AngleW;
    // The length of one row step times the row count; swapping X and Y does not change it, so it
    // needs no swapped form.
    g.Height = h * std::sqrt(t.B * t.B + t.E * t.E);
    RequireSaneGeoref(g);
    return g;
}

}  // namespace

int ReadWorldFile(const std::string& file, MessageList* messages, GEOREF_& g, bool /*checkProportions*/,
                  const gfl::GflFileInfo& info, const CompanionReadOptions& opt) {
    WorldTerms t;
    switch (ReadWorldTerms(file, info, t)) {
        case WorldRead::CannotOpen:
            ReportMessages({"E Nie można odczytać pliku: " + file}, messages);
            return -4;
        case WorldRead::Malformed:
            ReportMessages(
                {"W Nieprawidłowa struktura pliku TFW lub JGW: " + file, "I Przyjęto georeferencję domyślną."},
                messages);
            return -3;
        case WorldRead::Absurd:
            ReportAbsurdCompanion("TFW lub JGW", file, messages);
            return -3;
        case WorldRead::ZeroPixel:
            ReportMessages(
                {"W Nieprawidłowe wartości georeferencji TFW lub JGW, wykryto zerowe wielkości pikseli: " + file,
                 "I Przyjęto georeferencję domyślną."},
                messages);
            return -3;
        case WorldRead::MonoRotated:
            ReportMessages(
                {"W Nieprawidłowe wartości georeferencji TFW lub JGW, wykryto niezerowe skręcenie dla rastra "
                 "monochromatycznego: " +
                     file,
                 "I Przyjęto georeferencję domyślną."},
                messages);
            return -3;
        case WorldRead::Ok:
            break;
    }
    try {
        // The assignment happens after WorldGeoref has returned, so an exception from its sanity
        // check leaves g as the caller had it.
        g = WorldGeoref(t, info.Width, info.Height, opt.SwapXY);
        return 0;
    } catch (const AbsurdGeoref&) {
        ReportAbsurdCompanion("TFW lub JGW", file, messages);
        return -3;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy obliczaniu georeferencji rastra z pliku TFW lub JGW: "
                            + file + ", ERROR: ",
                        e,
                        messages);
        return -12;
    }
}

// Takes the cross terms D and B: 0.0000005 becomes 0.5 and truncates to 0, so it counts as
// unturned, while 0.00001 does not.
bool WorldTermsTurned(double d, double b) {
    // A term below a millionth is rounding noise.
    return std::trunc(d * 1e6) != 0.0 || std::trunc(b * 1e6) != 0.0;
}

int ConverterReadWorldFile(const std::string& file, GEOREF_& g, const gfl::GflFileInfo& info,
                           const ConverterReadOptions& opt, RasterCorners* corners) {
    try {
        WorldTerms t;
        if (ReadWorldTerms(file, info, t) != WorldRead::Ok) return -1;
        // Held in a local so that g is assigned last, after the optional corners are computed.
        const GEOREF_ r = WorldGeoref(t, info.Width, info.Height, opt.SwapXY);
        if (corners) *corners = WorldCorners(t, info.Width, info.Height, opt.SwapXY);
        g = r;
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}
