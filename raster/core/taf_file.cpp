// TAF files: raster drawing parameters as key=value lines; the extent follows from the insertion
// point, the size in pixels, the resolution (pixels per inch) and the scale denominator.
#include <exception>
#include <string>
#include <vector>

#include "georef_readers.h"
#include "georef_readers_util.h"
#include "vcl/vcl.h"

using namespace georef_io;

namespace {

constexpr size_t kTafPiece = 299;
constexpr size_t kTafValueChars = 100;
constexpr int kTafMaxLines = 99;

// Matching order, which is the order of TafTexts.
const char* const kTafKeys[13] = {
    "Color=",       "Orientation=", "XInsertionPoint=", "YInsertionPoint=", "XScale=",  "YScale=",    "XResolution=",
    "YResolution=", "Length=",      "Width=",           "Units=",           "Comment=", "GeoMapping="};
enum TafKey { kXInsertion = 2, kYInsertion, kXScale, kYScale, kXResolution, kYResolution, kLength, kWidth };

// Metres on the ground of a size in pixels: inches, centimetres on the sheet, scale, metres.
double GroundSize(double pixels, double resolution, double scale) {
    return pixels / Divisor(resolution) * 2.54 / (100.0 / Divisor(scale));
}

}  // namespace

int ReadTafFile(const std::string& file, MessageList* messages, TafTexts& texts, GEOREF_& g) {
    std::vector<std::string> lines;
    {
        vcl::TextReader reader;
        if (!OpenTextFile(file, reader)) {
            ReportMessages({"E Nie można odczytać pliku: " + file}, messages);
            return -4;
        }
        std::string line;
        while (static_cast<int>(lines.size()) <= kTafMaxLines && reader.ReadLine(line, kTafPiece, true))
            lines.push_back(line);
    }
    if (lines.empty() || static_cast<int>(lines.size()) > kTafMaxLines) {
        ReportMessages({"W Nieprawidłowa struktura pliku TAF: " + file, "I Przyjęto georeferencję z okna widoku."},
                       messages);
        return -3;
    }
    try {
        // Values come from this file's lines only; a key it lacks has an empty value.
        TafTexts found;
        for (const std::string& line : lines) {
            for (int k = 0; k < 13; ++k) {
                if (!line.starts_with(kTafKeys[k])) continue;
                found[k] = line;
                texts[k] = line;
                break;
            }
        }
        const auto value = [&](int k) {
            const std::string& line = found[k];
            const size_t keyLen = std::char_traits<char>::length(kTafKeys[k]);
            return ToNumber(vcl::Trim(line.size() > keyLen ? line.substr(keyLen, kTafValueChars) : std::string()));
        };
        const double xIns = value(kXInsertion), yIns = value(kYInsertion);
        const double xRes = value(kXResolution), yRes = value(kYResolution);
        const double xScale = value(kXScale), yScale = value(kYScale);
        const double length = value(kLength), width = value(kWidth);
        GEOREF_ r;
        r.X = xIns;
        r.Y = yIns;
        r.Width = GroundSize(width, xRes, xScale);
        r.Height = GroundSize(length, yRes, yScale);
        RequireSaneGeoref(r);
        g = r;
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy obliczaniu georeferencji rastra z pliku TAF: " + file + ", ERROR: ",
                        e, messages);
        return -12;
    }
}
