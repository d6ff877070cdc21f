// Sheets of places projected by PROJ's own programs (cs2cs, projinfo) into the national systems.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "sheets/sheet_schemes.h"
#include "testing/test_support.h"

namespace {

struct Place {
    double lat, lon;
};

// Collects the command's standard output. A pipe that can't be opened gives an empty string, which
// callers notice as missing points or parameters; the exit status isn't looked at.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Places projected by cs2cs into an EPSG system, in drawing axes (x east, y north).
std::vector<DPoint3d> Project(const std::vector<Place>& places, int epsg) {
    vqtest::TempDir dir;
    const auto input = dir / "in.txt";
    {
        // The inner block closes the stream, so the places are on disk before cs2cs opens the
        // file. EPSG:4326 takes latitude first, hence the order of the two values.
        std::ofstream f(input);
        f.precision(12);
        for (const Place& p : places) f << p.lat << ' ' << p.lon << '\n';
    }
    // The reading loop stops at the first token that isn't a number, so a place that can't be
    // projected cuts the list short. Callers compare sizes before they pair points with places by
    // index.
    std::istringstream out(RunCommand("cs2cs -f %.4f EPSG:4326 EPSG:" + std::to_string(epsg) + " < " + input.string()));
    std::vector<DPoint3d> points;
    double north = 0, east = 0, h = 0;
    while (out >> north >> east >> h) points.emplace_back(east, north);  // northing first
    return points;
}

// The fixed seed makes repeated calls with the same n return the same places, so a failure can be
// reproduced.
std::vector<Place> Places(int n) {
    std::mt19937 g(1965);
    std::uniform_real_distribution<double> lat(49.1, 54.8), lon(14.2, 24.1);
    std::vector<Place> out;
    for (int i = 0; i < n; ++i) out.push_back({lat(g), lon(g)});
    return out;
}

// The west and south edges belong to the sheet, the east and north ones to its neighbours, so a
// point on a shared edge has one sheet.
bool Holds(const DPoint3d& c, const DPoint3d& s, const DPoint3d& p) {
    return c.x <= p.x && p.x < c.x + s.x && c.y <= p.y && p.y < c.y + s.y;
}

TEST(SheetsPeerProj, Zones2000) {
    const std::vector<Place> places = Places(300);
    int checked = 0;
    for (int zone = 5; zone <= 8; ++zone) {
        // The codes run in step with the zones: zone 6 gives 2176 + 6 - 5 = 2177.
        const std::vector<DPoint3d> pts = Project(places, 2176 + zone - 5);
        ASSERT_EQ(pts.size(), places.size()) << "cs2cs gave no points";
        for (std::size_t i = 0; i < places.size(); ++i) {
            // Each place is named in the zone of its longitude (3 degrees about 15, 18, 21, 24 E).
            const int own = static_cast<int>(std::floor((places[i].lon - 13.5) / 3.0)) + 5;
            // For longitude 18.85, (18.85 - 13.5) / 3 is 1.78, whose floor 1 plus 5 gives zone 6.
            // The other zones' projections of that place are passed over.
            if (own != zone) continue;
            for (int scale : {10000, 5000, 2000, 1000, 500}) {
                std::string name;
                DPoint3d corner, size;
                ASSERT_EQ(SheetNameOfPoint2000(pts[i], scale, &name, &corner, &size), 0) << places[i].lon;
                EXPECT_TRUE(Holds(corner, size, pts[i])) << name;
                EXPECT_EQ(name[0] - '0', zone) << name;
                ++checked;
            }
        }
    }
    // Longitudes from 14.2 to 24.1 fall in zones 5 to 8, so 300 places at five scales make 1500
    // checks.
    EXPECT_GT(checked, 1000);
    const std::vector<DPoint3d> p = Project({{52.34, 18.85}}, 2177);
    ASSERT_EQ(p.size(), 1u);
    std::string name;
    ASSERT_EQ(SheetNameOfPoint2000(p[0], 10000, &name, nullptr, nullptr), 0);
    EXPECT_EQ(name, "6.176.28");
}

TEST(SheetsPeerProj, Zones1965) {
    const std::vector<Place> places = Places(300);
    // Indexed by zone - 1; the codes aren't consecutive, so they can't be computed as for the 2000
    // zones.
    const int epsg[] = {3120, 2172, 2173, 2174, 2175};
    int inZone = 0;
    for (int zone = 1; zone <= 5; ++zone) {
        const std::vector<DPoint3d> pts = Project(places, epsg[zone - 1]);
        ASSERT_EQ(pts.size(), places.size());
        for (const DPoint3d& pt : pts) {
            // The coarsest scale comes first, so inZone counts a point once per projection. A
            // point without a sheet (-1) leaves the loop, while -2, an unknown scale, fails the
            // assertion.
            for (int scale : {1000000, 100000, 50000, 25000, 10000, 5000, 2500, 2000, 1000, 500, 250, 200, 100, 50, 25}) {
                std::string name;
                DPoint3d corner, size;
                const int code = SheetName1965(pt, scale, &name, &corner, &size);
                ASSERT_TRUE(code == 0 || code == -1);
                if (code != 0) break;
                EXPECT_TRUE(Holds(corner, size, pt)) << name;
                if (scale == 1000000) ++inZone;
            }
        }
    }
    EXPECT_GT(inZone, 300);  // every place lies in some zone's box
    const std::vector<DPoint3d> p = Project({{50.87, 20.63}}, 3120);
    ASSERT_EQ(p.size(), 1u);
    std::string name;
    ASSERT_EQ(SheetName1965(p[0], 100000, &name, nullptr, nullptr), 0);
    EXPECT_EQ(name, "143");
}

// "+x_0=4637000" from projinfo's PROJ string.
double Parameter(const std::string& proj, const std::string& key) {
    // The leading " +" and the closing "=" match the whole key. The value starts key.size() + 3
    // further on, 6 for "x_0", and stod stops at the next space.
    const std::size_t at = proj.find(" +" + key + "=");
    if (at == std::string::npos) return NAN;
    return std::stod(proj.substr(at + key.size() + 3));
}

TEST(SheetsPeerProj, ZoneBoxesHoldTheirFalseOrigins) {
    const int epsg[] = {3120, 2172, 2173, 2174, 2175};
    for (int zone = 1; zone <= 5; ++zone) {
        SCOPED_TRACE(zone);
        const std::string proj = RunCommand("projinfo -q -o PROJ EPSG:" + std::to_string(epsg[zone - 1]));
        // x_0 and y_0 are the projected coordinates of the projection's origin, taken here as a
        // point that must lie in the zone's box.
        DPoint3d origin(Parameter(proj, "x_0"), Parameter(proj, "y_0"));
        if (zone == 5) {
            // A transverse Mercator whose false origin lies far south: its central meridian at 50 N.
            const std::vector<DPoint3d> p = Project({{50.0, Parameter(proj, "lon_0")}}, epsg[zone - 1]);
            ASSERT_EQ(p.size(), 1u);
            origin = p[0];
        }
        std::string name;
        ASSERT_EQ(SheetName1965(origin, 1000000, &name, nullptr, nullptr), 0) << proj;
        // At 1:1000000 the sheet is the zone itself, so its name is the bare zone digit.
        EXPECT_EQ(name, std::to_string(zone)) << proj;
    }
}

}  // namespace
