// Our transformations between the national systems against PROJ's cs2cs, within a millimetre.
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "win/module.h"
#include "mrdn/mrdn_binding.h"
#include "testing/test_support.h"

namespace {

struct Coord {
    double first, second;  // northing, easting (latitude, longitude for EPSG:4326)
};

// Runs cs2cs between two EPSG systems in their authority axis order (northing first for the
// national systems, latitude first for EPSG:4326).
std::vector<Coord> Cs2cs(int source, int target, const std::vector<Coord>& in) {
    vqtest::TempDir dir;
    std::ostringstream text;
    text.precision(17);
    for (const Coord& c : in) text << c.first << ' ' << c.second << '\n';
    vqtest::WriteFile(dir / "in.txt", text.str());
    const std::string cmd = "cs2cs -f %.6f EPSG:" + std::to_string(source) + " EPSG:" + std::to_string(target) +
                            " < '" + (dir / "in.txt").string() + "' 2>&1";
    std::vector<Coord> out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return out;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream ls(line);
        Coord c{};
        if (ls >> c.first >> c.second) out.push_back(c);
        else ADD_FAILURE() << "cs2cs: " << line;
    }
    pclose(pipe);
    return out;
}

// Geographic sample points (latitude, longitude) inside each system's area.
struct SystemSamples {
    int epsg;
    std::vector<Coord> latLon;
};
const SystemSamples kSamples[] = {
    {3120, {{50.5, 21.5}, {51.2, 22.5}, {49.8, 20.0}}},
    {2172, {{52.5, 21.0}, {53.5, 22.5}, {52.0, 20.0}}},
    {2173, {{53.5, 17.0}, {54.2, 18.5}, {52.8, 15.5}}},
    {2174, {{51.5, 16.5}, {50.5, 17.5}, {52.5, 15.5}}},
    {2175, {{50.3, 19.0}, {50.8, 18.7}, {49.8, 19.3}}},
    {2176, {{52.0, 15.0}, {51.0, 16.0}, {53.5, 14.8}}},
    {2177, {{52.0, 18.0}, {54.0, 17.5}, {50.0, 19.0}}},
    {2178, {{52.0, 21.0}, {50.5, 20.0}, {53.8, 22.0}}},
    {2179, {{51.0, 23.5}, {52.5, 23.2}, {50.0, 22.9}}},
    {2180, {{52.0, 19.0}, {50.3, 23.0}, {54.3, 15.0}}},
};

const std::vector<Coord>& SamplesOf(int epsg) {
    for (const SystemSamples& s : kSamples)
        if (s.epsg == epsg) return s.latLon;
    static const std::vector<Coord> none;
    return none;
}

struct PeerCase {
    int source, target;
    int samplesOf;  // the system whose area the points lie in
};

class MeridianPeer : public ::testing::TestWithParam<PeerCase> {};

TEST_P(MeridianPeer, AgreesWithCs2cs) {
    const PeerCase c = GetParam();
    ASSERT_NE(win::LoadLibrary("meridian.dll"), nullptr);
    AbstractMRDNS m;
    ASSERT_NE(m.Object(), nullptr);
    ASSERT_EQ(m.Object()->SetSystems(c.source, c.target), 0);

    const std::vector<Coord> points = Cs2cs(4326, c.source, SamplesOf(c.samplesOf));
    ASSERT_EQ(points.size(), SamplesOf(c.samplesOf).size()) << "is cs2cs (proj-bin) installed?";
    const std::vector<Coord> expected = Cs2cs(c.source, c.target, points);
    ASSERT_EQ(expected.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(testing::Message() << std::fixed << points[i].first << " " << points[i].second);
        double n = 0, e = 0;
        ASSERT_EQ(m.TransformPoint(points[i].first, points[i].second, &n, &e), 0);
        EXPECT_NEAR(n, expected[i].first, 1e-3);
        EXPECT_NEAR(e, expected[i].second, 1e-3);
    }
}

std::vector<PeerCase> Cases() {
    std::vector<PeerCase> cases;
    // Every system to and from 1992, on points of that system's area.
    for (const SystemSamples& s : kSamples) {
        if (s.epsg == 2180) continue;
        cases.push_back({s.epsg, 2180, s.epsg});
        cases.push_back({2180, s.epsg, s.epsg});
    }
    // Between zones and between the old and new systems.
    cases.push_back({2176, 2177, 2176});
    cases.push_back({2179, 2178, 2179});
    cases.push_back({3120, 2178, 3120});
    cases.push_back({2178, 2172, 2172});
    cases.push_back({2174, 2173, 2174});
    cases.push_back({2175, 2177, 2175});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(NationalSystems, MeridianPeer, ::testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PeerCase>& info) {
                             return "EPSG" + std::to_string(info.param.source) + "_to_" +
                                    std::to_string(info.param.target);
                         });

// The area of use PROJ gives a system (south, west, north, east in degrees), from projinfo.
struct Area {
    double south = 0, west = 0, north = 0, east = 0;
};
Area AreaOf(int epsg) {
    Area a;
    const std::string cmd = "projinfo -q -o WKT2_2019 EPSG:" + std::to_string(epsg) + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return a;
    char line[512];
    while (std::fgets(line, sizeof line, pipe))
        if (const char* b = std::strstr(line, "BBOX["))
            std::sscanf(b, "BBOX[%lf,%lf,%lf,%lf", &a.south, &a.west, &a.north, &a.east);
    pclose(pipe);
    return a;
}

class MeridianAreaPeer : public ::testing::TestWithParam<PeerCase> {};

// A point is refused as lying outside its source system when it lies more than 2 degrees outside
// the system's area of use: probes just inside and outside those bounds along every edge and by
// the corners, and deep inside, must get the same answer whatever shortcut the check takes.
TEST_P(MeridianAreaPeer, RefusesExactlyThePointsOutsideTheArea) {
    const PeerCase c = GetParam();
    ASSERT_NE(win::LoadLibrary("meridian.dll"), nullptr);
    AbstractMRDNS m;
    ASSERT_NE(m.Object(), nullptr);
    ASSERT_EQ(m.Object()->SetSystems(c.source, c.target), 0);
    const Area a = AreaOf(c.source);
    ASSERT_LT(a.west, a.east) << "is projinfo (proj-bin) installed?";
    const double w = a.west - 2, e = a.east + 2, s = a.south - 2, n = a.north + 2;
    const double midLat = (s + n) / 2, midLon = (w + e) / 2;
    std::vector<Coord> probes;  // latitude, longitude
    std::vector<bool> inside;
    // Outside by half a degree too: the zones' meridians converge to the north and their parallels
    // bow, so such points lie within the projected extent of the bounds.
    for (const double d : {-0.02, 0.02, 0.5}) {
        for (const double along : {0.02, 0.5, 0.98}) {
            const double lat = s + (n - s) * along, lon = w + (e - w) * along;
            probes.insert(probes.end(), {{lat, w - d}, {lat, e + d}, {s - d, lon}, {n + d, lon}});
            inside.insert(inside.end(), 4, d < 0);
        }
        probes.insert(probes.end(), {{s - d, w - d}, {n + d, e + d}, {s - d, e + d}, {n + d, w - d}});
        inside.insert(inside.end(), 4, d < 0);
    }
    probes.push_back({midLat, midLon});
    inside.push_back(true);
    const std::vector<Coord> points = Cs2cs(4326, c.source, probes);
    ASSERT_EQ(points.size(), probes.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "latitude " << probes[i].first << ", longitude " << probes[i].second);
        double first = 0, second = 0;
        const int got = m.Object()->TransformPoint(points[i].first, points[i].second, &first, &second);
        EXPECT_EQ(got, inside[i] ? 0 : 2);
    }
}

INSTANTIATE_TEST_SUITE_P(NationalSystems, MeridianAreaPeer,
                         ::testing::Values(PeerCase{2178, 2180, 2178}, PeerCase{2180, 2176, 2180},
                                           PeerCase{2172, 2180, 2172}, PeerCase{3120, 2178, 3120}),
                         [](const testing::TestParamInfo<PeerCase>& info) {
                             return "EPSG" + std::to_string(info.param.source) + "_to_" +
                                    std::to_string(info.param.target);
                         });

}  // namespace
