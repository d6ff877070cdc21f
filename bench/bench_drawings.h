#pragma once
// A surveyor's drawing of line strings for the desktop benches: n line strings of 2-5 vertices a
// few metres to some tens of metres long in zone 7 of the 2000 system (EPSG 2178, x east about
// 7.49e6, y north about 5.76e6, millimetre coordinates), one line about every 900 square metres
// (so a zoomed-in view holds as many lines at every size), levels 1-63, colours 0-255; about 5 %
// of the lines start where the line before ended (chains the merge joins) and about 5 % are exact
// copies of an earlier line (what the overlap check finds). The same lines go to a .vqd drawing
// (the host's own format) and, through OGR's DGN driver, to a design file.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"

namespace bench {

struct SurveyLine {
    DPoint2dVector points;
    std::uint8_t level = 1;
    std::uint8_t colour = 0;
};

inline constexpr double kZone7East = 7490000.0;
inline constexpr double kZone7North = 5760000.0;

inline double Millimetres(double v) { return std::round(v * 1000.0) / 1000.0; }

inline std::vector<SurveyLine> SurveyLines(std::size_t n, std::uint64_t seed = 2178) {
    std::mt19937_64 rng(seed);
    const double side = std::sqrt(static_cast<double>(n) * 900.0);
    std::uniform_real_distribution<double> at(0.0, side), step(3.0, 25.0), turn(0.0, 2.0 * M_PI), unit(0.0, 1.0);
    std::uniform_int_distribution<int> vertices(2, 5), level(1, 63), colour(0, 255);
    std::vector<SurveyLine> out;
    out.reserve(n);
    while (out.size() < n) {
        const double kind = unit(rng);
        if (kind < 0.05 && !out.empty()) {  // an exact copy of an earlier line
            std::uniform_int_distribution<std::size_t> earlier(0, out.size() - 1);
            const SurveyLine copy = out[earlier(rng)];
            out.push_back(copy);
            continue;
        }
        SurveyLine l;
        l.level = static_cast<std::uint8_t>(level(rng));
        l.colour = static_cast<std::uint8_t>(colour(rng));
        DPoint2d p(Millimetres(kZone7East + at(rng)), Millimetres(kZone7North + at(rng)));
        if (kind < 0.10 && !out.empty()) p = out.back().points.back();  // goes on where the last one ended
        l.points.push_back(p);
        for (int k = vertices(rng); k > 1; --k) {
            const double a = turn(rng), d = step(rng);
            p = DPoint2d(Millimetres(p.x + d * std::cos(a)), Millimetres(p.y + d * std::sin(a)));
            l.points.push_back(p);
        }
        out.push_back(std::move(l));
    }
    return out;
}

// A parcel map: a grid of about n parcels some 30 m across whose corners are shifted a little at
// random, each parcel a closed line string of its four corners on one level, so every inner corner
// is shared by four parcels and every inner side by two (what the overlap check finds, about twice
// a parcel).
inline std::vector<SurveyLine> ParcelLines(std::size_t n, std::uint64_t seed = 2178) {
    std::mt19937_64 rng(seed);
    const std::size_t columns = std::max<std::size_t>(1, static_cast<std::size_t>(std::sqrt(static_cast<double>(n))));
    const std::size_t rows = (n + columns - 1) / columns;
    const double side = 30.0;
    std::uniform_real_distribution<double> shift(-6.0, 6.0);
    std::uniform_int_distribution<int> colour(0, 255);
    std::vector<DPoint2d> corners((rows + 1) * (columns + 1));
    for (std::size_t r = 0; r <= rows; ++r)
        for (std::size_t c = 0; c <= columns; ++c)
            corners[r * (columns + 1) + c] =
                DPoint2d(Millimetres(kZone7East + static_cast<double>(c) * side + shift(rng)),
                         Millimetres(kZone7North + static_cast<double>(r) * side + shift(rng)));
    auto at = [&](std::size_t r, std::size_t c) { return corners[r * (columns + 1) + c]; };
    std::vector<SurveyLine> out;
    out.reserve(n);
    for (std::size_t r = 0; r < rows && out.size() < n; ++r)
        for (std::size_t c = 0; c < columns && out.size() < n; ++c) {
            SurveyLine l;
            l.level = 10;
            l.colour = static_cast<std::uint8_t>(colour(rng));
            l.points = {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c), at(r, c)};
            out.push_back(std::move(l));
        }
    return out;
}

// The lines as the host's line strings (bulk loaded, no undo).
inline void FillDrawing(TMBFile& d, const std::vector<SurveyLine>& lines) {
    d.SetDefaultPalette();
    d.BeginBulkLoad();
    for (const SurveyLine& s : lines) {
        auto* e = new TMBLineElement(MBK_LINESTRING);
        e->Assignp(s.points);
        e->level = s.level;
        e->color = s.colour;
        e->Refresh();
        if (!d.addElement(e, nullptr, false)) delete e;
    }
    d.EndBulkLoad();
    d.ClearUndo();
}

// The lines as a design file written by OGR (metres, millimetre units, the origin at the zone's
// south-west so that the coordinates fit the file's integers); false when the driver refused.
inline bool WriteDgnWithOgr(const std::string& path, const std::vector<SurveyLine>& lines) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("DGN");
    if (!driver) return false;
    char** options = CSLSetNameValue(nullptr, "SUB_UNITS_PER_MASTER_UNIT", "1000");
    options = CSLSetNameValue(options, "UOR_PER_SUB_UNIT", "1");
    const std::string origin = std::to_string(100000.0 - kZone7East) + "," + std::to_string(100000.0 - kZone7North) + ",0";
    options = CSLSetNameValue(options, "ORIGIN", origin.c_str());
    std::unique_ptr<GDALDataset> ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, options));
    CSLDestroy(options);
    OGRLayer* layer = ds ? ds->CreateLayer("elements", nullptr, wkbUnknown, nullptr) : nullptr;
    if (!layer) return false;
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    bool ok = true;
    for (const SurveyLine& s : lines) {
        OGRFeature f(defn);
        auto* g = new OGRLineString;
        for (const DPoint2d& p : s.points) g->addPoint(p.x, p.y);
        f.SetGeometryDirectly(g);
        f.SetField("Level", s.level);
        f.SetField("ColorIndex", s.colour);
        ok = layer->CreateFeature(&f) == OGRERR_NONE && ok;
    }
    ds.reset();
    return ok;
}

}  // namespace bench
