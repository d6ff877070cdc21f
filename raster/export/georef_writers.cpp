/*
 * Turns a georeference into text files beside a raster: GEO files list header and corner lines,
 * TFW files hold world-file terms worked out from the same corners and the pixel size. The public
 * functions, except the base-raster one, go through WriteGeo or WriteTfw, which ask the
 * existing-target rule first, then build every line in memory and only then write. Exceptions
 * raised while building or writing become one message. The catalogue writers drop the result,
 * while the part writers hand it on so that a missing companion file can be noticed.
 */
#include "georef_writers.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

#include "export_files.h"
#include "raster/core/pixel_world.h"
#include "raster_writers.h"
#include "vcl/text_file.h"
#include "vcl/vcl.h"
#include "world_file_writer.h"

namespace {

// X[i] and Y[i] belong to the same corner, with i a GeoCorner value.
struct Corners {
    double X[4];
    double Y[4];
};

// Throws when any coordinate is NaN or infinite, so such a value is not formatted into a file.
// Call it inside a try block, as the writers here do.
Corners CornersOf(const GEOREF_& g, MessageList* messages) {
    Corners c{};
    GeorefToCornersXY(g, c.X, c.Y, messages);
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(c.X[i]) || !std::isfinite(c.Y[i])) throw vcl::Exception("Niepoprawna georeferencja");
    return c;
}

// X comes first, then one space, then Y, both with three decimals: 5.5 and 10 give "5.500 10.000"
// where the decimal separator is a point.
std::string CornerLine(const Corners& c, int i) {
    return vcl::FormatFloat("0.000", c.X[i]) + " " + vcl::FormatFloat("0.000", c.Y[i]);
}

// A position holding -1 adds no line at all, so unchecked corners shorten the file instead of
// leaving blanks in it.
void AppendCornerLines(const Corners& c, const GeoWriteOptions& options, std::vector<std::string>& lines) {
    for (int corner : GeoCornerOrder(options))
        if (corner >= 0) lines.push_back(CornerLine(c, corner));
}

// A headerSource other than 0 or 1 adds nothing, which is how cut parts get corner lines only; so
// does source 0 with a null raster.
void AppendHeaderLines(const GFLIMG* raster, int headerSource, const GeoWriteOptions& options,
                       std::vector<std::string>& lines) {
    for (size_t i = 0; i < 4; ++i) {
        if (!options.HeaderOn[i]) continue;
        if (headerSource == 0 && raster) {
            const std::string text = vcl::Trim(raster->GeoHeaderTexts[i]);
            if (!text.empty()) lines.push_back(text);
        } else if (headerSource == 1) {
            // Trimming serves only the blank test here; the edit goes out with its own leading and
            // trailing spaces, unlike the raster's texts above.
            if (!vcl::Trim(options.HeaderEdits[i]).empty()) lines.push_back(options.HeaderEdits[i]);
        }
    }
}

// The size in FileInfo stands in while PixelWidth is zero or negative; PixelHeightOf does the same
// for the height.
int PixelWidthOf(const GFLIMG& raster) { return raster.PixelWidth > 0 ? raster.PixelWidth : raster.FileInfo.Width; }
int PixelHeightOf(const GFLIMG& raster) {
    return raster.PixelHeight > 0 ? raster.PixelHeight : raster.FileInfo.Height;
}

bool WriteGeo(const GFLIMG* raster, const GEOREF_& georef, const std::string& path, int headerSource,
              int writeMode, MessageList* messages, const GeoWriteOptions& options) {
    switch (ExistingTargetRule(path, writeMode, "Plik GEO o nazwie: ", messages)) {
        // A file the user or the mode chose to keep counts as success, so callers don't report it
        // as missing.
        case TargetDecision::Keep: return true;
        case TargetDecision::BadMode: return false;
        case TargetDecision::Write: break;
    }
    try {
        std::vector<std::string> lines;
        AppendHeaderLines(raster, headerSource, options, lines);
        // The corners are checked before the file is written, so a bad georeference leaves an
        // existing file as it was.
        AppendCornerLines(CornersOf(georef, messages), options, lines);
        WriteExportTextFile(path, lines, true);
        return true;
    } catch (const std::exception& e) {
        ReportMessages({"E Nastąpił wyjątek przy zapisie GEO dla rastra: " + path + ", treść: " + e.what()}, messages);
    }
    return false;
}

bool WriteTfw(const GEOREF_& georef, int width, int height, const std::string& path, int writeMode,
              MessageList* messages) {
    switch (ExistingTargetRule(path, writeMode, "Plik TFW o nazwie: ", messages)) {
        case TargetDecision::Keep: return true;
        case TargetDecision::BadMode: return false;
        case TargetDecision::Write: break;
    }
    try {
        const Corners c = CornersOf(georef, messages);
        WorldFileTerms t;
        // World-file terms are per pixel, so the corners alone are not enough; a size they can't
        // be derived from is refused here and reported by the catch below.
        if (!WorldFileTermsFromCorners(c.X, c.Y, width, height, t))
            throw vcl::Exception("Niepoprawny rozmiar rastra " + std::to_string(width) + " x " + std::to_string(height));
        WriteExportTextFile(path, WorldFileLines(t), false);
        return true;
    } catch (const std::exception& e) {
        ReportMessages({"E Nastąpił wyjątek przy zapisie TFW dla rastra: " + path + ", ERROR: " + e.what()}, messages);
    }
    return false;
}

}  // namespace

// With all corners checked, labels {2, 1, 1, 4} give {1, 0, -1, 3}: position 1 takes corner 1, the
// first labelled 1, and no label shows 3.
std::array<int, 4> GeoCornerOrder(const GeoWriteOptions& options) {
    std::array<int, 4> order{-1, -1, -1, -1};
    for (int p = 1; p <= 4; ++p) {
        for (int corner = 0; corner < 4; ++corner) {
            if (options.CornerLabel[static_cast<size_t>(corner)] != p) continue;
            if (options.CornerOn[static_cast<size_t>(corner)]) order[static_cast<size_t>(p - 1)] = corner;
            // The search stops at the first matching label even when that corner is unchecked. In
            // the example above, unchecking corner 1 leaves position 1 at -1; corner 2 doesn't
            // take its place.
            break;
        }
    }
    return order;
}

void WriteGeoFile(const GFLIMG& raster, const std::string& path, int headerSource, int writeMode,
                  MessageList* messages, const GeoWriteOptions& options) {
    WriteGeo(&raster, raster.Georef, path, headerSource, writeMode, messages, options);
}

void WriteTfwFile(const GFLIMG& raster, const std::string& path, int writeMode, MessageList* messages) {
    WriteTfw(raster.Georef, PixelWidthOf(raster), PixelHeightOf(raster), path, writeMode, messages);
}

bool WriteGeoFilePart(const GEOREF_& georef, const std::string& path, int writeMode, MessageList* messages,
                      const GeoWriteOptions& options) {
    return WriteGeo(nullptr, georef, path, -1, writeMode, messages, options);
}

bool WriteTfwFilePart(const GEOREF_& georef, int width, int height, int writeMode, MessageList* messages,
                      const std::string& path) {
    return WriteTfw(georef, width, height, path, writeMode, messages);
}

void WriteGeoFileForBaseRaster(const std::string& rasterPath, const GEOREF_& georef, MessageList* messages,
                               const GeoWriteOptions& options) {
    const std::string geoPath = ChangeFileExtension(rasterPath, ".GEO");
    try {
        // The null entry is not read, because header 0 is replaced by the raster's file name.
        static const char* const kFixed[4] = {nullptr, "jak w rysunku", "----", "----"};
        std::vector<std::string> lines;
        for (size_t i = 0; i < 4; ++i)
            if (options.HeaderOn[i]) lines.push_back(i == 0 ? FileNameOf(rasterPath) : kFixed[i]);
        const Corners c = CornersOf(georef, messages);
        // The corners go out in index order, whatever CornerOn and CornerLabel say; only the
        // HeaderOn boxes matter to this writer.
        for (int corner = 0; corner < 4; ++corner) lines.push_back(CornerLine(c, corner));
        if (!TryWriteExportTextFile(geoPath, lines, false)) {
            ReportMessages({"E Nie można zapisać do pliku: " + geoPath}, messages);
            return;
        }
    } catch (const std::exception& e) {
        ReportMessages({std::string("E Nastąpił wyjątek przy zapisie GEO z bazy, ERROR: ") + e.what()}, messages);
    }
}
