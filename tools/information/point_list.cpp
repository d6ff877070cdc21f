/*
 * Builds the plain-text point list and the fence summary. Adding a point first seeds the lines
 * from the header text, then appends a formatted line and its coordinates, so that a line and its
 * point share one index. The last point and the scanner carry over between additions until the
 * list is cleared.
 */
#include "tools/information/point_list.h"

#include <cmath>
#include <cstdio>

#include "vqad/exports/vqad_point_queries.h"
#include "tools/core/format_coord.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "numerix/numerix.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"

namespace {

// Accepts "\r\n" and "\n" alike. A text that ends in a line break gives a final empty line, and an
// empty text gives one empty line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

}  // namespace

TInfoPointList::~TInfoPointList() { Clear(); }

std::string TInfoPointList::Header(bool detailed) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%4s %8s %12s %12s %9s %20s %2s", "Lp ", "Punkt", "X [m]   ", "Y [m]   ",
                  "Czoł.[m]", "Sygnatura", detailed ? "Dziura" : "");
    return buf;
}

void TInfoPointList::Clear() {
    lines.clear();
    points.clear();
    count = 0;
    // Otherwise the first point of the next list would get a distance from the last point of this
    // one.
    hasLast_ = false;
    delete scanner_;
    scanner_ = nullptr;
}

void TInfoPointList::AddPointLine(const DPoint2d& p, int ring, filefposTYP shownPos, bool withDistance,
                                  const std::string& label) {
    // The header is read only while the list is empty. With three header lines, points is padded
    // below with three markers, and the first point gets index 3 in both lists.
    if (lines.empty()) lines = SplitLines(headerText);
    std::string number, signature;
    std::vector<TMBElement*> found;
    // Number and signature stay blank unless exactly one element is found at the point.
    if (ZnajdzPunktyWPunkcie(&found, p, true, drawing, true, &scanner_) == 1 && found.size() == 1) {
        // The shown element's own number is left out, but its signature still appears.
        if (found[0]->GetFpos() != shownPos)
            if (const auto* pt = dynamic_cast<const TMBPunktElement*>(found[0])) number = pt->NumerWyswietlany();
        signature = found[0]->GetDokSygnatura(75);
    }
    std::string distance;
    // last_ moves on even when no distance is wanted, so (0, 0) followed by (3, 4) with distance
    // gives 5.
    if (hasLast_ && withDistance) distance = FormatCoord(std::hypot(p.x - last_.x, p.y - last_.y));
    // Long labels widen their column rather than being cut.
    const int n = std::snprintf(nullptr, 0, "%4s %8s %11s %11s %9s %20s", label.c_str(), number.c_str(),
                                FormatCoord(p.y).c_str(), FormatCoord(p.x).c_str(), distance.c_str(),
                                signature.c_str());
    // The first snprintf only measured; the terminator of this one lands on the string's own.
    std::string line(static_cast<std::size_t>(n), '\0');
    std::snprintf(line.data(), line.size() + 1, "%4s %8s %11s %11s %9s %20s", label.c_str(), number.c_str(),
                  FormatCoord(p.y).c_str(), FormatCoord(p.x).c_str(), distance.c_str(), signature.c_str());
    if (ring > 0 && detailed) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %2d", ring);
        line += buf;
    }
    while (points.size() < lines.size()) points.push_back({kNoPointCoord, kNoPointCoord});
    lines.push_back(line);
    points.push_back(p);
    ++count;
    last_ = p;
    hasLast_ = true;
}

const DPoint2d* TInfoPointList::PointOfLine(int line) const {
    // The pointer goes into the vector, so it holds only until the next addition or Clear.
    if (line < 0 || static_cast<std::size_t>(line) >= points.size()) return nullptr;
    const DPoint2d& p = points[static_cast<std::size_t>(line)];
    return p.x == kNoPointCoord ? nullptr : &p;
}

std::string TInfoPointList::Text() const {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i];
    }
    return out;
}

TFenceSummary FenceSummary(TMBFile* drawing) {
    TFenceSummary s;
    const TMBLineElement* fence = drawing ? drawing->GetFence() : nullptr;
    if (fence && fence->GetnumPoints() > 2) {
        const double perimeter = dpmPerimeter(fence->Points());
        const double area = dpmArea(fence->Points());
        s.lines = {"Obwód płotu:\t" + FormatCoord(perimeter),
                   "Powierzchnia:\t" + FormatArea(area) + " ha, " + FormatNumber(area) + " m2",
                   "Ilość wierzchołków:\t" + std::to_string(fence->GetnumPoints())};
        s.caption = "Ogrodzenie (" + FormatArea(area) + " ha)";
    } else {
        s.lines = {"Brak ogrodzenia."};
        s.caption = "Ogrodzenie (brak)";
    }
    return s;
}
