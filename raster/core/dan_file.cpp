// DAN files: key=value lines with two opposite corners in surveyors' axes (X northing, Y easting)
// in two sets, "XY" and "XYRZECZ", and descriptive entries.
#include <exception>
#include <vector>

#include "georef_readers.h"
#include "georef_readers_util.h"
#include "vcl/vcl.h"

using namespace georef_io;

namespace {

constexpr size_t kDanPiece = 299;
constexpr size_t kDanValueChars = 100;
constexpr int kDanMaxLines = 49;

// Corner a key gives: X1, Y1, X2, Y2 (surveyors' axes) of one set.
enum Corner { kNone = -1, kX1 = 0, kY1 = 1, kX2 = 2, kY2 = 3 };
enum CornerSet { kSetRzecz = 0, kSetXY = 1, kSetNone = 2 };

struct DanKey {
    const char* Key;
    int TextIndex;  // index in DanTexts
    CornerSet Set;
    Corner Which;
};

// Matching order; text indices follow DanTexts.
const DanKey kDanKeys[] = {
    {"GODLO=", 0, kSetNone, kNone},
    {"OPIS=", 1, kSetNone, kNone},
    {"POZYSKANIE=", 10, kSetNone, kNone},
    {"ROZDZIELCZOSC=", 11, kSetNone, kNone},
    {"DATA=", 12, kSetNone, kNone},
    {"UWAGI=", 13, kSetNone, kNone},
    {"JAKOSC=", 14, kSetNone, kNone},
    {"WPASOWANIE=", 15, kSetNone, kNone},
    {"GENERALIZACJA=", 16, kSetNone, kNone},
    {"KOMPRESJA=", 17, kSetNone, kNone},
    {"KWADRAT=", 18, kSetNone, kNone},
    {"TYP=", 19, kSetNone, kNone},
    {"SZEROKOSC=", 20, kSetNone, kNone},
    {"WYSOKOSC=", 21, kSetNone, kNone},
    {"KOLOR=", 22, kSetNone, kNone},
    {"X1=", 2, kSetXY, kX1},
    {"Y1=", 3, kSetXY, kY1},
    {"X2=", 4, kSetXY, kX2},
    {"Y2=", 5, kSetXY, kY2},
    {"RZECZX1=", 6, kSetRzecz, kX1},
    {"RZECZY1=", 7, kSetRzecz, kY1},
    {"RZECZX2=", 8, kSetRzecz, kX2},
    {"RZECZY2=", 9, kSetRzecz, kY2},
};

const DanKey* FindKey(const std::string& line) {
    for (const DanKey& k : kDanKeys)
        if (line.starts_with(k.Key)) return &k;
    return nullptr;
}

enum class DanRead { Ok, CannotOpen, LineCount };

// Lines with their line ends; one more than the limit is enough to refuse the file.
DanRead ReadDanLines(const std::string& file, std::vector<std::string>& lines) {
    vcl::TextReader reader;
    if (!OpenTextFile(file, reader)) return DanRead::CannotOpen;
    std::string line;
    while (static_cast<int>(lines.size()) <= kDanMaxLines && reader.ReadLine(line, kDanPiece, true))
        lines.push_back(line);
    if (lines.empty() || static_cast<int>(lines.size()) > kDanMaxLines) return DanRead::LineCount;
    return DanRead::Ok;
}

// The text after the last "=" of the line.
double CornerValue(const std::string& line) {
    return ToNumber(vcl::Trim(line.substr(line.rfind('=') + 1, kDanValueChars)));
}

// Corners X1, Y1, X2, Y2 of the active set; 0 for a missing key.
void ReadCorners(const std::vector<std::string>& lines, int cornerSet, DanTexts* texts, double corners[4]) {
    for (const std::string& line : lines) {
        const DanKey* key = FindKey(line);
        if (!key) continue;
        if (texts) (*texts)[key->TextIndex] = line;
        if (key->Which != kNone && key->Set == cornerSet) corners[key->Which] = CornerValue(line);
    }
}

}  // namespace

int ReadDanFile(const std::string& file, MessageList* messages, DanTexts* texts, GEOREF_& g,
                const CompanionReadOptions& opt) {
    std::vector<std::string> lines;
    switch (ReadDanLines(file, lines)) {
        case DanRead::CannotOpen:
            ReportMessages({"E Nie można odczytać pliku: " + file}, messages);
            return -4;
        case DanRead::LineCount:
            ReportMessages({"W Nieprawidłowa struktura pliku DAN: " + file, "I Przyjęto georeferencję z okna widoku."},
                           messages);
            return -3;
        case DanRead::Ok:
            break;
    }
    try {
        double c[4] = {0, 0, 0, 0};
        ReadCorners(lines, opt.DanCornerSet, texts, c);
        GEOREF_ r;
        r.X = c[kY1];
        r.Y = c[kX1];
        r.Width = c[kY2] - c[kY1];
        r.Height = c[kX2] - c[kX1];
        RequireSaneGeoref(r);
        g = r;
        return 0;
    } catch (const std::exception& e) {
        ReportException("E Nastąpił wyjątek przy obliczaniu georeferencji rastra z pliku DAN: " + file + ", ERROR: ",
                        e, messages);
        return -12;
    }
}

int ConverterReadDanFile(const std::string& file, GEOREF_& g, const ConverterReadOptions& opt) {
    try {
        std::vector<std::string> lines;
        if (ReadDanLines(file, lines) != DanRead::Ok) return -1;
        double c[4] = {0, 0, 0, 0};
        ReadCorners(lines, opt.DanCornerSet, nullptr, c);
        GEOREF_ r;
        r.X = opt.SwapXY ? c[kX1] : c[kY1];
        r.Y = opt.SwapXY ? c[kY1] : c[kX1];
        r.Width = opt.SwapXY ? c[kX2] - c[kX1] : c[kY2] - c[kY1];
        r.Height = opt.SwapXY ? c[kY2] - c[kY1] : c[kX2] - c[kX1];
        // No extent is a refusal here, so the converter goes on to the raster's header.
        if (r.Width == 0.0 || r.Height == 0.0) return -1;
        RequireSaneGeoref(r);
        g = r;
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}
