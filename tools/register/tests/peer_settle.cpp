// Settled parcel areas against GEOS: the rounded area of the face that GEOSPolygonize makes of the
// parcel boundaries around each parcel's label.
#include <geos_c.h>

#include <sstream>

#include "tools/core/format_coord.h"
#include "numerix/numerix.h"
#include "tools/register/rozlicz_settle.h"
#include "settle_fixture.h"

namespace {

// Puts one pair of brackets round the points. A polygon needs a second pair, so its caller passes
// "POLYGON(" as the kind and adds the last bracket itself.
std::string Wkt(const char* kind, const DPoint2dVector& pts) {
    std::ostringstream s;
    // 17 significant digits bring back exactly the same double, so GEOS works on the coordinates
    // that the drawing has.
    s.precision(17);
    s << kind << "(";
    for (int i = 0; i < pts.count(); ++i) s << (i ? "," : "") << pts[i].x << " " << pts[i].y;
    s << ")";
    return s.str();
}

// A jittered n x n grid: every interior vertex moved a little, each cell edge its own line, a
// label near each cell's centre, and an island parcel in one cell.
struct JitteredGrid {
    int n;
    double s;
    // The shift depends only on i and j, so all lines meeting at a vertex get identical
    // coordinates. Border vertices stay put and the outline remains a square. For s = 37.3,
    // Vertex(2, 2) has 20 % 5 - 2 = -2 and 14 % 7 - 3 = -3, which moves it by about -1.02 in both
    // x and y from (74.6, 74.6).
    DPoint2d Vertex(int i, int j) const {
        const bool inner = i > 0 && j > 0 && i < n && j < n;
        const double dx = inner ? ((i * 7 + j * 3) % 5 - 2) * 0.137 * s / 10 : 0;
        const double dy = inner ? ((i * 2 + j * 5) % 7 - 3) * 0.091 * s / 10 : 0;
        return {i * s + dx, j * s + dy};
    }
};

TEST_F(SettleTest, SettledAreasEqualPolygonizedFaces) {
    const JitteredGrid grid{6, 37.3};
    std::vector<DPoint2dVector> lines;
    for (int i = 0; i <= grid.n; ++i)
        for (int j = 0; j <= grid.n; ++j) {
            // Each vertex adds the edge to its right and the one above it, so an edge shared by
            // two cells is drawn once. The bounds leave out edges past the last row or column.
            if (i < grid.n) lines.push_back({grid.Vertex(i, j), grid.Vertex(i + 1, j)});
            if (j < grid.n) lines.push_back({grid.Vertex(i, j), grid.Vertex(i, j + 1)});
        }
    const DPoint2d c = grid.Vertex(2, 2);
    // A closed ring well inside cell (2, 2), touching none of its edges. That cell's face gets a
    // hole, and its area must come out without the island.
    lines.push_back({{c.x + 9, c.y + 9}, {c.x + 20.5, c.y + 9.25}, {c.x + 19, c.y + 21}, {c.x + 8.5, c.y + 19}, {c.x + 9, c.y + 9}});
    for (const auto& l : lines) parcelgrid::AddLine(drawing, 1001, l);
    std::vector<std::pair<filefposTYP, DPoint2d>> labels;
    for (int i = 0; i < grid.n; ++i)
        for (int j = 0; j < grid.n; ++j) {
            const DPoint2d a = grid.Vertex(i, j);
            // Vertices move by little more than 1, so 4 units in from the lower left one is inside
            // the cell, and in cell (2, 2) it is still outside the island.
            const DPoint2d at{a.x + 4, a.y + 4};
            labels.emplace_back(Label(1006, at.x, at.y, std::to_string(i) + "/" + std::to_string(j)), at);
        }
    labels.emplace_back(Label(1006, c.x + 14, c.y + 14, "wyspa"), DPoint2d{c.x + 14, c.y + 14});
    const double side = grid.n * grid.s;
    // One contour reaching 1 unit past the grid on each side, so every parcel lies wholly in the
    // same land use.
    Rect(1030, -1, -1, side + 1, side + 1);
    Label(1031, side / 2 + 0.5, side / 2 + 0.5, "R/IV");

    TSettlementOptions o;
    o.jrParcels = false;
    // Without the correction the settled area is the plain geometric one, which is what GEOS
    // gives.
    o.correction = false;
    TParcelSettlement settlement(o);
    ASSERT_TRUE(settlement.RunParcels());
    EXPECT_EQ(settlement.Errors(), 0);

    GEOSContextHandle_t h = GEOS_init_r();
    GEOSWKTReader* reader = GEOSWKTReader_create_r(h);
    std::vector<GEOSGeometry*> parts;
    for (const auto& l : lines) parts.push_back(GEOSWKTReader_read_r(h, reader, Wkt("LINESTRING", l).c_str()));
    // The collection takes ownership of the parts, so they are not destroyed one by one at the
    // end.
    GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, parts.data(), parts.size());
    // Polygonizing needs lines that meet only at their end points; the union nodes them.
    GEOSGeometry* noded = GEOSUnaryUnion_r(h, all);
    const GEOSGeometry* input[] = {noded};
    GEOSGeometry* faces = GEOSPolygonize_r(h, input, 1);
    // 36 cells and the island make 37 faces; the cell with the hole counts as one.
    ASSERT_EQ(GEOSGetNumGeometries_r(h, faces), grid.n * grid.n + 1);
    for (const auto& [pos, at] : labels) {
        GEOSGeometry* point = GEOSWKTReader_read_r(h, reader, Wkt("POINT", {at}).c_str());
        // Stays at -1 when no face contains the label, and the assertion after the loop then fails
        // instead of comparing a wrong area.
        double area = -1;
        for (int k = 0; k < GEOSGetNumGeometries_r(h, faces); ++k)
            if (GEOSContains_r(h, GEOSGetGeometryN_r(h, faces, k), point) == 1)
                GEOSArea_r(h, GEOSGetGeometryN_r(h, faces, k), &area);
        GEOSGeom_destroy_r(h, point);
        ASSERT_GT(area, 0);
        EXPECT_EQ(Attr(pos, 136), FormatNumber(_round2int(area))) << Text(pos)->text << " " << area;
        double sum = 0;
        for (const auto& r : LandUse(pos)) sum += r.pole;
        EXPECT_EQ(sum, _round2int(area)) << Text(pos)->text;
    }
    GEOSGeom_destroy_r(h, faces);
    GEOSGeom_destroy_r(h, noded);
    GEOSGeom_destroy_r(h, all);
    GEOSWKTReader_destroy_r(h, reader);
    GEOS_finish_r(h);
}

// Parcels whose contours' rounded areas fall short of the parcel's: the records on each label add
// up exactly to the parcel's rounded area, that of GEOS for the parcel's polygon.
TEST_F(SettleTest, SettledRecordsAddUpToTheGeosAreaOfTheParcel) {
    // Traced for the first parcel: 30.4 x 10 is 304, the three contours give 100 each, and the
    // missing 4 must be spread over them. In the last one 177.7 rounds to 178 against 3 x 33 = 99,
    // so 79 is missing.
    const struct {
        double width;
        std::vector<double> contours;  // widths from the parcel's left side, all 10 high
    } parcels[] = {
        {30.4, {10, 10, 10}},          // 4 over three equal contours
        {31, {10.5, 10.2, 10.1}},      // 2 over three by remainders
        {20, {12.34, 7}},              // 7: marked, still spread
        {25, {5, 5, 5, 5, 4.6}},       // 4 over five
        {17.77, {3.33, 3.33, 3.33}},   // far short
    };
    std::vector<std::pair<filefposTYP, std::string>> labels;
    double x = 0;
    for (const auto& p : parcels) {
        parcelgrid::AddLine(drawing, 1001, {{x, 0}, {x + p.width, 0}, {x + p.width, 10}, {x, 10}, {x, 0}});
        labels.emplace_back(Label(1006, x + 0.2, 9.9, std::to_string(labels.size() + 1) + "/1"),
                            Wkt("POLYGON(", {{x, 0}, {x + p.width, 0}, {x + p.width, 10}, {x, 10}, {x, 0}}) + ")");
        double c = x;
        for (const double w : p.contours) {
            parcelgrid::AddLine(drawing, 1030, {{c, 0}, {c + w, 0}, {c + w, 10}, {c, 10}, {c, 0}});
            parcelgrid::AddText(drawing, 1031, {c + w / 2, 5}, "R/IIIa");
            c += w;
        }
        // The widest parcel is 31, so steps of 100 keep the parcels apart.
        x += 100;
    }
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSWKTReader* reader = GEOSWKTReader_create_r(h);
    // Both passes settle the same drawing, so the second must replace the areas and records of the
    // first; records added to the old ones would double the sum.
    for (const bool correction : {false, true}) {
        TSettlementOptions o;
        o.jrParcels = false;
        o.correction = correction;
        TParcelSettlement settlement(o);
        ASSERT_TRUE(settlement.RunParcels());
        const double f = correction ? o.factor : 1.0;
        for (const auto& [pos, wkt] : labels) {
            GEOSGeometry* g = GEOSWKTReader_read_r(h, reader, wkt.c_str());
            double area = -1;
            GEOSArea_r(h, g, &area);
            GEOSGeom_destroy_r(h, g);
            // The factor is applied before rounding. Rounding first and scaling afterwards could
            // give another whole number.
            const int whole = _round2int(area * f);
            EXPECT_EQ(Attr(pos, 136), FormatNumber(whole)) << Text(pos)->text;
            double sum = 0;
            for (const auto& r : LandUse(pos)) sum += r.pole;
            EXPECT_EQ(sum, whole) << Text(pos)->text << (correction ? " with the correction" : "");
        }
    }
    GEOSWKTReader_destroy_r(h, reader);
    GEOS_finish_r(h);
}

}  // namespace
