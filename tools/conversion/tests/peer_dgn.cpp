// A design file written by GDAL's DGN writer from a small CSV, opened as a reference drawing
// through the design-file plug-in and converted by one rule per element type: each target holds
// what ogrinfo lists of that type, within one storage unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "conv_fixture.h"
#include "tools/conversion/conversion_run.h"
#include "vqad/exports/vqad_formats.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// One feature as ogrinfo prints it; the rings of a polygon run together in pts.
struct OgrFeature {
    int type = 0;
    std::string text;
    std::vector<DPoint2d> pts;
};

// Returns what the command prints and drops its exit status. A command that cannot be started
// gives an empty string, so callers check the content they get.
std::string Run(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The features of `ogrinfo -al`: their Type and Text fields and every vertex of the geometry.
std::vector<OgrFeature> OgrInfo(const std::string& path) {
    std::vector<OgrFeature> out;
    std::istringstream in(Run("ogrinfo -al '" + path + "'"));
    // Both patterns require leading blanks, which sets the lines of a feature apart from the layer
    // summary.
    const std::regex field(R"(^\s+(Type|Text) \((Integer|String)\) = (.*)$)");
    const std::regex geometry(R"(^\s+(POINT|LINESTRING|POLYGON)\s*\(+(.*?)\)+\s*$)");
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        // Opens a new feature; field and geometry lines met before the first one are ignored.
        if (line.rfind("OGRFeature(", 0) == 0) {
            out.emplace_back();
        } else if (!out.empty() && std::regex_match(line, m, field)) {
            if (m[1] == "Type") out.back().type = std::stoi(m[3]);
            else out.back().text = m[3];
        } else if (!out.empty() && std::regex_match(line, m, geometry)) {
            std::string coords = m[2];
            // With the punctuation blanked, "5000 6000,5001.5 6002.25" reads as four numbers, that
            // is two points.
            for (char& c : coords)
                if (c == ',' || c == '(' || c == ')') c = ' ';
            std::istringstream cs(coords);
            for (double x, y; cs >> x >> y;) out.back().pts.push_back({x, y});
        }
    }
    return out;
}

// The vertices in the form they are compared: a line loses points that repeat their predecessor,
// and any other element gives its origin alone.
std::vector<DPoint2d> Vertices(const TMBElement* e) {
    std::vector<DPoint2d> out;
    if (const auto* l = dynamic_cast<const TMBLineElement*>(e)) {
        for (const DPoint2d& p : l->Points())
            if (out.empty() || !(out.back() == p)) out.push_back(p);
    } else {
        out.push_back(e->Origin());
    }
    return out;
}

}  // namespace

class ConvDgnPeer : public ConvTest {};

// The same file is read twice, by ogrinfo and by the plug-in, and the converted elements are
// compared with ogrinfo's list. Needs ogr2ogr and ogrinfo on the path.
TEST_F(ConvDgnPeer, EachTargetHoldsWhatOgrinfoListsOfItsType) {
    ASSERT_EQ(vqi->LoadModule("vqdgn.dll"), 0);
    const std::string csv = (dir / "plan.csv").string(), dgn = (dir / "plan.dgn").string();
    {
        std::ofstream f(csv);
        // The geometry is quoted because its commas would otherwise split the CSV column.
        f << "WKT,name\n"
          << "\"LINESTRING (5000 6000,5001.5 6002.25,5003 6001)\",droga\n"
          << "\"POLYGON ((5010 6010,5014 6010,5014 6013,5010 6013,5010 6010))\",budynek\n"
          << "\"POINT (5005.125 6005.5)\",12/3\n";
    }
    // 1000 sub-units of one storage unit give steps of 0.001, so 5005.125 and the other
    // coordinates are stored without rounding. The point gets a LABEL style, which makes the
    // writer store it as a text holding its name.
    const std::string cmd = "ogr2ogr -f DGN '" + dgn + "' '" + csv +
                            "' -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -dsco SUB_UNITS_PER_MASTER_UNIT=1000 "
                            "-dsco UOR_PER_SUB_UNIT=1 -dsco MASTER_UNIT_NAME=m -dsco SUB_UNIT_NAME=mm -dsco ORIGIN=0,0,0 -dialect SQLITE "
                            "-sql \"SELECT geometry, CASE WHEN ST_GeometryType(geometry)='POINT' THEN "
                            "'LABEL(t:\\\"' || name || '\\\")' ELSE NULL END AS OGR_STYLE FROM plan\" 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::vector<OgrFeature> theirs = OgrInfo(dgn);
    ASSERT_EQ(theirs.size(), 3u);

    TMBFile& ref = Ref(1, "plan.dgn");
    ASSERT_EQ(vqad::OpenDrawingFile(ref, dgn), vqad::kFileOk);
    ref.SetKind(TMBFile::Reference);
    // Two rules serve three features: type 3 also takes the closed polygon, so everything that is
    // not a text is expected under 1001.
    TObiektowanieItem lines = Rule(1001), texts = Rule(1902);
    lines.uTyp = texts.uTyp = true;
    lines.typ = 3;
    texts.typ = 17;
    std::vector<TObiektowanieItem*> rules{&lines, &texts};
    RunConversion(drawing, CollectSources(drawing), rules, options);

    // One storage step of the main drawing, the tolerance for each coordinate.
    const double unit = 1.0 / drawing.uorPerMaster;
    std::map<std::uint16_t, std::vector<const TMBElement*>> byTarget;
    for (const TMBElement* e : Live(drawing)) byTarget[e->obiekt_typid].push_back(e);
    std::size_t lineCount = 0, textCount = 0;
    for (const OgrFeature& f : theirs) {
        const bool isText = f.type == 17;
        (isText ? textCount : lineCount)++;
        const auto& ours = byTarget[isText ? 1902 : 1001];
        bool found = false;
        for (const TMBElement* e : ours) {
            const std::vector<DPoint2d> v = Vertices(e);
            // Equal sizes are checked first, as the loop below indexes both lists together.
            if (v.size() != f.pts.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < v.size() && same; ++i)
                same = std::fabs(v[i].x - f.pts[i].x) <= unit && std::fabs(v[i].y - f.pts[i].y) <= unit;
            // A converted text keeps its string in attribute 103, not in the element itself.
            if (same && isText) same = e->Getmzatryb() && e->Getmzatryb()->Find(103) &&
                                       e->Getmzatryb()->Find(103)->text == f.text;
            // Any element of the target may be the match, since the order of conversion is not
            // under test.
            found = found || same;
        }
        // The failure message lists the wanted vertices, then those of each candidate.
        std::ostringstream what;
        what << "type " << f.type << " '" << f.text << "' at";
        for (const DPoint2d& p : f.pts) what << " " << p.x << "," << p.y;
        what << "; ours:";
        for (const TMBElement* e : ours) {
            for (const DPoint2d& p : Vertices(e)) what << " " << p.x << "," << p.y;
            what << " |";
        }
        EXPECT_TRUE(found) << what.str();
    }
    // Together with the search above, equal counts rule out surplus elements.
    EXPECT_EQ(byTarget[1001].size(), lineCount);
    EXPECT_EQ(byTarget[1902].size(), textCount);
    // Converted elements must also be gone from the reference drawing.
    EXPECT_EQ(Live(ref).size(), 0u);
}

// GDAL writes a line or ring of 39 vertices or more as a complex element: each one is converted
// whole, like the short ones.
TEST_F(ConvDgnPeer, LongLinesAndRingsAreConvertedLikeShortOnes) {
    ASSERT_EQ(vqi->LoadModule("vqdgn.dll"), 0);
    const std::string json = (dir / "dlugie.geojson").string(), dgn = (dir / "dlugie.dgn").string();
    std::vector<std::size_t> sizes;
    {
        std::ofstream f(json);
        // The default six digits would round the ring points, such as 5207.0711, to two decimals.
        f.precision(10);
        f << "{\"type\": \"FeatureCollection\", \"features\": [";
        int k = 0;
        // The first four sizes (k 0 to 3) are open lines, the last two rings; 39 sits exactly on
        // the limit and 120, 50 and 200 lie above it.
        for (int n : {2, 20, 39, 120, 50, 200}) {
            const bool ring = k >= 4;
            f << (k ? "," : "") << "{\"type\": \"Feature\", \"properties\": {}, \"geometry\": {\"type\": \""
              << (ring ? "Polygon\", \"coordinates\": [[" : "LineString\", \"coordinates\": [");
            for (int i = 0; i < n; ++i) {
                const double a = 2 * M_PI * i / n;
                // Rings have radius 10 and centres 50 apart, and lines zigzag in rows 20 apart, so
                // no two features touch.
                if (ring) f << (i ? "," : "") << "[" << 5000 + k * 50 + 10 * std::cos(a) << "," << 6000 + 10 * std::sin(a) << "]";
                else f << (i ? "," : "") << "[" << 5000 + i * 0.5 << "," << 6000 + k * 20 + (i % 2) << "]";
            }
            // Repeats the point for i = 0 to close the ring, which is why 50 points are expected
            // back as 51.
            if (ring) f << ",[" << 5000 + k * 50 + 10 << ",6000]";
            f << (ring ? "]]" : "]") << "}}";
            sizes.push_back(static_cast<std::size_t>(ring ? n + 1 : n));
            ++k;
        }
        f << "]}";
    }
    const std::string cmd = "ogr2ogr -f DGN '" + dgn + "' '" + json +
                            "' -dsco SUB_UNITS_PER_MASTER_UNIT=1000 -dsco UOR_PER_SUB_UNIT=1 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    TMBFile& ref = Ref(1, "dlugie.dgn");
    ASSERT_EQ(vqad::OpenDrawingFile(ref, dgn), vqad::kFileOk);
    ref.SetKind(TMBFile::Reference);
    options.niezidentInne = true;  // no rules: every element becomes "INNE"
    const TConversionStats stats = RunConversion(drawing, CollectSources(drawing), {}, options);
    EXPECT_EQ(stats.converted, static_cast<int>(sizes.size()));
    EXPECT_EQ(Live(ref).size(), 0u);
    // Compared as a multiset: the order is free, but a line lost, split or converted twice changes
    // the sizes.
    std::multiset<std::size_t> converted;
    for (const TMBElement* e : Live(drawing))
        if (const auto* l = dynamic_cast<const TMBLineElement*>(e)) converted.insert(l->Points().size());
    EXPECT_EQ(converted, std::multiset<std::size_t>(sizes.begin(), sizes.end()));
}
