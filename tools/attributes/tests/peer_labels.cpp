// The label run on a generated drawing (200 lines, 1,000 labels) against assignments made here
// from GEOS distances, and the new description placements against GEOS' half-length point.
#include <geos_c.h>

#include <cmath>
#include <map>
#include <random>
#include <set>

#include "tools/attributes/label_commands.h"
#include "labels_fixture.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"

namespace {

// Largest label-to-line distance in drawing units, given to both the oracle and the run so that
// they judge alike.
constexpr double kTol = 2.0;
// Two degrees in radians, about 0.0349.
constexpr double kAngleTol = 2.0 * M_PI / 180;

// Computes expected label assignments independently of the run. The GEOS context made in SetUp
// serves every geometry call, so geometries must be destroyed before TearDown finishes it.
class LabelPeer : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        h = GEOS_init_r();
    }
    void TearDown() override {
        GEOS_finish_r(h);
        LabelTest::TearDown();
    }
    // The sequence, and the ring built from it, pass into the returned geometry, so the caller
    // destroys only that. A ring needs its first point repeated at the end; a point given twice
    // makes a zero-length line that stands for a point.
    GEOSGeometry* Line(const std::vector<DPoint2d>& pts, bool ring = false) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, pts[i].x, pts[i].y);
        return ring ? GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0)
                    : GEOSGeom_createLineString_r(h, s);
    }
    double Distance(const GEOSGeometry* a, const GEOSGeometry* b) {
        double d = 0;
        // GEOS returns 1 on success; on failure the test is marked failed.
        EXPECT_EQ(GEOSDistance_r(h, a, b, &d), 1);
        return d;
    }

    struct GenLine {
        std::vector<DPoint2d> pts;
        // Filled once the line is in the drawing; Oracle uses 0 for "no line", so a real position
        // must differ from it.
        std::uint32_t pos = 0;
    };
    struct GenText {
        DPoint2d origin;
        // In radians, unlike the degrees AddText takes.
        double angle = 0;
        std::string text;
        std::uint32_t pos = 0;
    };

    // The line a text goes to by the run's rules, 0 for none: distances from GEOS.
    std::uint32_t Oracle(const GenText& t, const std::vector<GenLine>& lines) {
        // One unit per character and one high, matching AddText's default width and height: "a12"
        // covers 3 by 1. Changing those defaults means changing this too.
        const double len = t.text.size() * 1.0, hgt = 1.0;
        // u runs along the baseline and n is its left normal, so at angle 0 the box extends right
        // and up from the origin.
        const DPoint2d u{std::cos(t.angle), std::sin(t.angle)}, n{-u.y, u.x};
        const DPoint2d o = t.origin;
        GEOSGeometry* point = Line({o, o});
        // A polygon, not just its edge, so a line passing inside the box is at distance 0.
        GEOSGeometry* outline = Line({o, o + u * len, o + u * len + n * hgt, o + n * hgt, o}, true);
        std::uint32_t to = 0;
        double at = 0;
        bool seen = false, ambiguous = false;
        for (const GenLine& l : lines) {
            GEOSGeometry* g = Line(l.pts);
            double d = Distance(point, g);
            DPoint2d from = o;
            // The origin is tried first; only when it is too far does the outline count, and
            // distance and direction are then measured from the outline's nearest point.
            if (d > kTol) {
                if (Distance(outline, g) > kTol) {
                    GEOSGeom_destroy_r(h, g);
                    continue;
                }
                GEOSCoordSequence* near = GEOSNearestPoints_r(h, outline, g);
                // Index 0 is the point on the first geometry passed, the outline; index 1 would
                // lie on the line.
                GEOSCoordSeq_getXY_r(h, near, 0, &from.x, &from.y);
                GEOSCoordSeq_destroy_r(h, near);
                GEOSGeometry* q = Line({from, from});
                d = Distance(q, g);
                GEOSGeom_destroy_r(h, q);
            }
            GEOSGeom_destroy_r(h, g);
            // The nearest segment's direction, either way round.
            GEOSGeometry* q = Line({from, from});
            double best = 1e300, dir = 0;
            for (std::size_t s = 1; s < l.pts.size(); ++s) {
                GEOSGeometry* seg = Line({l.pts[s - 1], l.pts[s]});
                const double ds = Distance(q, seg);
                // Strictly less, so at a bend equally near to two segments the earlier one gives
                // the direction.
                if (ds < best) {
                    best = ds;
                    dir = std::atan2(l.pts[s].y - l.pts[s - 1].y, l.pts[s].x - l.pts[s - 1].x);
                }
                GEOSGeom_destroy_r(h, seg);
            }
            GEOSGeom_destroy_r(h, q);
            // Folds opposite directions together: a line at 0 and a text at 359 degrees give 179
            // after the modulo, then 1 after the minimum, which passes.
            double diff = std::fmod(std::fabs(dir - t.angle), M_PI);
            diff = std::min(diff, M_PI - diff);
            // Once two candidates have tied, later lines cannot settle it, not even a touching
            // one.
            if (diff > kAngleTol || ambiguous) continue;
            if (!seen) {
                seen = true;
                to = l.pos;
                at = d;
            } else if (at >= 0.01 && d < 0.01) {
                // A touching line (under 0.01) displaces a loose one: 1.2 followed by 0.004 picks
                // the second, and the reverse order keeps the first.
                to = l.pos;
                at = d;
            } else if (!(at < 0.01 && d >= 0.01)) {
                // Two loose or two touching candidates leave the text unassigned, however their
                // distances compare.
                ambiguous = true;
                to = 0;
            }
        }
        GEOSGeom_destroy_r(h, point);
        GEOSGeom_destroy_r(h, outline);
        return to;
    }

    GEOSContextHandle_t h = nullptr;
};

TEST_F(LabelPeer, GeneratedDrawingAgainstGeosDistances) {
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<GenLine> lines;
    std::vector<GenText> texts;
    // 100 cells of 60 x 60, two bent lines 2.5 apart in each; ten labels per cell, some between the
    // lines, some touching, some askew or turned, some whose outline only comes near.
    for (int c = 0; c < 100; ++c) {
        // Cell 37 starts at x 420, y 180. Both lines of a cell share the bend, which keeps them
        // parallel.
        const double x0 = (c % 10) * 60.0, y0 = (c / 10) * 60.0, bend = unit(rng) * 6 - 3;
        for (int k = 0; k < 2; ++k) {
            const double y = y0 + 20 + 2.5 * k;
            lines.push_back({{{x0 + 5, y}, {x0 + 30, y + bend}, {x0 + 55, y}}, 0});
        }
        for (int k = 0; k < 10; ++k) {
            // Even k takes the lower line of the cell, odd k the upper; the segment switches after
            // every two labels.
            const GenLine& base = lines[lines.size() - 2 + (k % 2)];
            const int s = 1 + (k / 2) % 2;
            const DPoint2d a = base.pts[s - 1], b = base.pts[s];
            // Staying within 0.15 to 0.85 of the segment keeps origins away from its ends and the
            // bend.
            const double t = 0.15 + 0.7 * unit(rng), dir = std::atan2(b.y - a.y, b.x - a.x);
            const DPoint2d on = a + (b - a) * t, nrm{-std::sin(dir), std::cos(dir)};
            // Picked around the limits: 0.004 touches, 1.25 falls midway between the lines, and
            // -2.6 under the lower line is too far for the origin, though an upright box reaches
            // up to about 1.6.
            const double offsets[] = {0.004, -0.004, 1.25, 1.9, -2.6, -3.4, 0.5, -1.0};
            // Aligned, upside down, 3 degrees off (rejected) and 1 degree off (accepted).
            const double angles[] = {0.0, M_PI, 1.5 * kAngleTol, 0.5 * kAngleTol};
            const double off = offsets[static_cast<std::size_t>(unit(rng) * 8)];
            const double angle = dir + angles[static_cast<std::size_t>(unit(rng) * 4)];
            texts.push_back({on + nrm * off, dpmNormujKat(angle), "a" + std::to_string(texts.size() % 97), 0});
        }
    }
    for (GenLine& l : lines) {
        TMBLineElement e(MBK_LINESTRING);
        for (const DPoint2d& p : l.pts) e.add(p);
        // The fixture dictionary gives this type the description layer 2230, which is AddText's
        // default type.
        e.obiekt_typid = 1700;
        e.Refresh();
        l.pos = drawing.addElement(&e);
    }
    for (GenText& t : texts) t.pos = AddText(t.text.c_str(), t.origin, t.angle * 180 / M_PI);
    drawing.MarkUndo("rysunek");
    ASSERT_EQ(lines.size(), 200u);
    ASSERT_EQ(texts.size(), 1000u);

    std::map<std::uint32_t, std::set<std::pair<double, double>>> expected;
    std::set<std::uint32_t> consumed;
    for (const GenText& t : texts)
        if (const std::uint32_t to = Oracle(t, lines)) {
            // Label texts repeat after 97, so origins identify them. They are read from the stored
            // element, before the run deletes any, to allow exact comparison.
            const TMBTextElement* e = static_cast<const TMBTextElement*>(El(t.pos));
            expected[to].insert({e->origin.x, e->origin.y});
            consumed.insert(t.pos);
        }
    // Guards the sample itself: both assigned and unassigned labels must be well represented, or
    // agreement would prove little.
    ASSERT_GT(consumed.size(), 300u);
    ASSERT_LT(consumed.size(), 900u);

    labels::TLabelRunOptions options;
    options.tolerances = {kTol, kAngleTol};
    ASSERT_EQ(labels::ConvertLabels(true, options), labels::TLabelRunEnd::Done);
    for (const GenText& t : texts) EXPECT_EQ(Deleted(t.pos), consumed.count(t.pos) != 0) << t.pos;
    for (const GenLine& l : lines) {
        std::set<std::pair<double, double>> got;
        if (const TVQAtrybValue* v = Attr(l.pos, 1))
            for (unsigned i = 0; i < v->PlacementCount(); ++i) got.insert({v->GetPlacement(i)->point.x, v->GetPlacement(i)->point.y});
        // A line without the attribute yields an empty set, which matches the empty entry that
        // operator[] creates for an unlabelled line.
        EXPECT_EQ(got, expected[l.pos]) << "line " << l.pos;
    }

    // The lines left without labels get a placement half-way along.
    labels::TPlacementOptions placing;
    placing.sut = true;
    placing.withoutAttributes = true;
    placing.minLength = 0;
    ASSERT_EQ(labels::CreateDescriptionPlacements(placing), labels::TLabelRunEnd::Done);
    int placed = 0;
    for (const GenLine& l : lines) {
        if (!expected[l.pos].empty()) continue;
        const TVQAtrybValue* v = Attr(l.pos, 1);
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->PlacementCount(), 1u);
        GEOSGeometry* g = Line(l.pts);
        double length = 0;
        ASSERT_EQ(GEOSLength_r(h, g, &length), 1);
        // Half the length along the path, not between the ends. Both segments are equally long
        // here, so this is the bend: with x0 = 0, y = 20 and bend = 2 it is (30, 22).
        GEOSGeometry* mid = GEOSInterpolate_r(h, g, length / 2);
        double x = 0, y = 0;
        GEOSGeomGetX_r(h, mid, &x);
        GEOSGeomGetY_r(h, mid, &y);
        EXPECT_NEAR(v->GetPlacement(0)->point.x, x, 1e-9);
        EXPECT_NEAR(v->GetPlacement(0)->point.y, y, 1e-9);
        GEOSGeom_destroy_r(h, mid);
        GEOSGeom_destroy_r(h, g);
        ++placed;
    }
    // Fails if every line had labels and the loop checked nothing.
    EXPECT_GT(placed, 0);
}

}  // namespace
