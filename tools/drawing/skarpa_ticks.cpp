/*
 * Computes hachure ticks by walking the top edge at equal distances and running a perpendicular
 * from each point to the bottom edge. First the angle bisectors at the inner vertices of the top
 * edge are cut against the bottom edge; a tick that would cross a bisector at its own segment's
 * end is then bent to that bisector's end. The bottom segments sit in an R-tree built once per
 * call, and a plain scan is kept beside it that gives the same answer. The top segments must come
 * in order along the edge, since distances are summed over them.
 */
#include "tools/drawing/skarpa_ticks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "numerix/numerix.h"
#include "rtree/rtreetemplate.h"

namespace {

constexpr double kNone = 3.4028234663852886e38;

double Distance(const DPoint2d& a, const DPoint2d& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Crossing of segment s with the line (second, first) when the segment is crossed.
bool Crossing(const TSkarpaOdcinek& s, const DPoint2d& first, const DPoint2d& second, DPoint2d& x) {
    return dpmTwoLineIntersectStrict(s.a, s.b, 2, second, first, &x) > 1;
}

}  // namespace

// Defined here so that the header needs only the name and not the R-tree template.
struct TSkarpaKrawedz::Tree : RTree<int, double, 2, double, 8, 4> {};

// Keeps a reference to the vector, and the tree holds indices into it, so the vector must outlive
// this object and stay unchanged.
TSkarpaKrawedz::TSkarpaKrawedz(const std::vector<TSkarpaOdcinek>& segments)
    : segments_(segments), tree_(std::make_unique<Tree>()) {
    std::vector<std::pair<Tree::Rect, int>> items;
    items.reserve(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TSkarpaOdcinek& s = segments[i];
        Tree::Rect r{{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y)}, {std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)}};
        items.emplace_back(r, static_cast<int>(i));
    }
    tree_->Load(items);
}

// Defaulted here because unique_ptr needs the complete Tree to delete it.
TSkarpaKrawedz::~TSkarpaKrawedz() = default;

bool TSkarpaKrawedz::NearestCrossing(const DPoint2d& first, const DPoint2d& second, DPoint2d& out) const {
    // Two equal points give no direction for the line.
    if (first == second) return false;
    const DPoint2d dir = second - first;
    double best = kNone;
    int bestIndex = -1;
    // A box is worth entering when the line passes through it and it is not farther than the
    // best crossing so far (equal distances still count: the earlier segment wins a tie).
    const auto enter = [&](const Tree::Rect& r) {
        int sides = 0;
        for (const double x : {r.m_min[0], r.m_max[0]})
            for (const double y : {r.m_min[1], r.m_max[1]}) {
                // The sign of the cross product tells on which side of the line a corner lies. For
                // the x axis, a box with y from 1 to 2 gives only 1 and is skipped, while y from
                // -1 to 2 gives 1 | 2 = 3 and is entered. A corner on the line sets both bits, so
                // a box that is merely touched is entered too.
                const double c = dir.x * (y - first.y) - dir.y * (x - first.x);
                sides |= c > 0 ? 1 : c < 0 ? 2 : 3;
            }
        if (sides == 1 || sides == 2) return false;
        // The distance from first to the box, 0 along an axis where first lies within its range.
        // From (0,0) to a box starting at (3,4) it is 5, and no crossing inside can be nearer.
        const double dx = std::max({r.m_min[0] - first.x, 0.0, first.x - r.m_max[0]});
        const double dy = std::max({r.m_min[1] - first.y, 0.0, first.y - r.m_max[1]});
        return std::hypot(dx, dy) <= best;
    };
    const auto visit = [&](int index, const Tree::Rect&) {
        DPoint2d x;
        if (!Crossing(segments_[static_cast<std::size_t>(index)], first, second, x)) return true;
        const double d = Distance(x, first);
        // The tree does not promise to visit segments in their order, so a tie is settled by the
        // index, as the linear scan settles it.
        if (d < best || (d == best && index < bestIndex)) {
            best = d;
            bestIndex = index;
            out = x;
        }
        return true;
    };
    tree_->Search(enter, visit);
    return bestIndex >= 0;
}

bool NearestCrossingLinear(const std::vector<TSkarpaOdcinek>& segments, const DPoint2d& first,
                           const DPoint2d& second, DPoint2d& out) {
    double best = kNone;
    bool found = false;
    for (const TSkarpaOdcinek& s : segments) {
        DPoint2d x;
        if (!Crossing(s, first, second, x)) continue;
        const double d = Distance(x, first);
        // Strictly less, so the earlier of two equally near segments stays. Without a crossing out
        // is left untouched.
        if (d < best) {
            best = d;
            out = x;
            found = true;
        }
    }
    return found;
}

namespace {

// The bisectors by their vertex, for the tick's test of the bisectors at its segment's ends.
class BisectorIndex {
public:
    // The key is the exact pair of coordinates with no tolerance, so a lookup must use the very
    // values the vertex was copied from.
    explicit BisectorIndex(const std::vector<TSkarpaOdcinek>& bisectors) {
        for (std::size_t i = 0; i < bisectors.size(); ++i)
            byVertex_[{bisectors[i].a.x, bisectors[i].a.y}].push_back(static_cast<int>(i));
    }
    // Bisectors whose vertex is one of the points, in their own order.
    std::vector<int> At(std::initializer_list<const DPoint2d*> points) const {
        std::vector<int> out;
        for (const DPoint2d* p : points) {
            if (!p) continue;
            const auto it = byVertex_.find({p->x, p->y});
            if (it != byVertex_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
        // Sorting restores the bisectors' own order whatever order the points were asked in, and
        // the next step drops those found through two equal points.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

private:
    std::map<std::pair<double, double>, std::vector<int>> byVertex_;
};

}  // namespace

int ComputeSkarpaTicks(const std::vector<TSkarpaOdcinek>& top, const std::vector<TSkarpaOdcinek>& bottom,
                       double step, TMZSkarpaPar& params, std::vector<TSkarpaOdcinek>& ticks,
                       std::vector<TSkarpaOdcinek>& bisectors) {
    ticks.clear();
    bisectors.clear();
    if (top.empty() || bottom.empty()) return 999;
    const TSkarpaKrawedz edge(bottom);

    // Where each top segment starts along the edge.
    std::vector<double> start(top.size() + 1, 0.0);
    // Segments of length 3 and 4 give start {0, 3, 7}; the extra last entry is the whole length.
    for (std::size_t i = 0; i < top.size(); ++i) start[i + 1] = start[i] + Distance(top[i].a, top[i].b);
    const double length = start.back();

    for (std::size_t i = 0; i + 1 < top.size(); ++i) {
        const DPoint2d vertex = top[i].b;
        // The incentre lies on the angle bisector at the vertex, so the line through both is that
        // bisector. For (0,0), (4,0), (4,3) it is (3,1), which gives the direction (-1,1) from the
        // corner. A vertex whose line misses the bottom edge gets no bisector.
        const DPoint2d incentre = dpmTriangleIncenter(top[i].a, vertex, top[i + 1].b);
        DPoint2d x;
        if (edge.NearestCrossing(vertex, incentre, x)) bisectors.push_back({vertex, x});
    }
    const BisectorIndex atVertex(bisectors);

    bool isLong = true;
    std::size_t k = 0;
    // The first tick stands half a step in. With length 7 and step 2 the distances are 1, 3 and 5,
    // and 7 itself is no longer taken.
    for (double d = step * 0.5; d < length; d += step) {
        // The segment holding d; a distance at a segment's end belongs to the next one.
        while (k + 1 < top.size() && start[k + 1] <= d) ++k;
        const TSkarpaOdcinek& s = top[k];
        const DPoint2d u = dpmWektorZNormalizowany(s.a, s.b);
        const DPoint2d p = s.a + u * (d - start[k]);
        // The perpendicular to the right: (1,0) gives (0,-1). The side does not matter, because
        // NearestCrossing searches the endless line both ways.
        const DPoint2d n{u.y, -u.x};
        DPoint2d end;
        // A point without a crossing makes no tick and does not flip isLong, so long and short
        // still alternate among the ticks made.
        if (!edge.NearestCrossing(p, p + n, end)) continue;
        double best = kNone;
        // The previous segment's end is asked for beside s.a because the bisector was stored under
        // that end, and the two can differ where the segments do not join exactly.
        for (const int j : atVertex.At({&s.a, &s.b, k > 0 ? &top[k - 1].b : nullptr})) {
            const TSkarpaOdcinek& b = bisectors[static_cast<std::size_t>(j)];
            const double dist = Distance(p, b.a);
            // Of the bisectors crossed, the one with the nearest vertex wins. Since end changes
            // here, the following ones are tested against the tick already bent.
            if (dpmTwoLineIntersectStrict(b.a, b.b, 2, end, p, nullptr) == 2 && dist < best) {
                end = b.b;
                best = dist;
            }
        }
        // With the default factors and a way from (0,0) to (0,-4), a long tick ends at (0,-4) and
        // a short one at (0,-2).
        const double factor = isLong ? params.longFactor : params.shortFactor;
        ticks.push_back({p, p + (end - p) * factor});
        params.computed = 1;
        isLong = !isLong;
    }
    return 0;
}
