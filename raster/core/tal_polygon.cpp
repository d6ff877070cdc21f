/*
 * Keeps one outline as a vector of points and hands intersections to the clipper. Clip copies both
 * operands into clipper structures with ToGPC, runs the operation and reads the outcome back with
 * FromGPC. Area and Orientation work on the points directly, treating the last point as joined to
 * the first.
 */
#include "tal_polygon.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "gpc/gpc.h"

namespace tal {

namespace {

// A clipper structure freed with the clipper's own free operation.
struct GpcHolder {
    // Zeroed so that, when ToGPC throws before filling it, the destructor sees a structure with no
    // contours.
    gpc::Polygon p{};
    GpcHolder() = default;
    GpcHolder(const GpcHolder&) = delete;
    GpcHolder& operator=(const GpcHolder&) = delete;
    ~GpcHolder() { gpc::FreePolygon(&p); }
};

}  // namespace

void polygon::ToGPC(gpc::Polygon* p) const {
    if (!p) throw std::invalid_argument("polygon::ToGPC");
    // The clipper frees with free(), so its arrays come from malloc.
    const size_t n = v_.size();
    auto* hole = static_cast<int*>(std::malloc(sizeof(int)));
    auto* contour = static_cast<gpc::VertexList*>(std::malloc(sizeof(gpc::VertexList)));
    // Room for at least one vertex: malloc(0) may return null, which would pass for lack of memory
    // below.
    auto* vertex = static_cast<gpc::Vertex*>(std::malloc(sizeof(gpc::Vertex) * (n ? n : 1)));
    if (!hole || !contour || !vertex) {
        std::free(hole);
        std::free(contour);
        std::free(vertex);
        throw std::bad_alloc();
    }
    for (size_t i = 0; i < n; ++i) vertex[i] = gpc::Vertex{v_[i].x, v_[i].y};
    hole[0] = 0;
    contour[0].num_vertices = static_cast<int>(n);
    contour[0].vertex = vertex;
    p->num_contours = 1;
    p->hole = hole;
    p->contour = contour;
}

void polygon::FromGPC(const gpc::Polygon* p) {
    if (!p) throw std::invalid_argument("polygon::FromGPC");
    // Cleared before the checks, so an empty clipping result gives an empty polygon, not the old
    // points.
    v_.clear();
    if (p->num_contours <= 0 || !p->contour) return;
    const gpc::VertexList& c = p->contour[0];
    if (c.num_vertices <= 0 || !c.vertex) return;
    v_.reserve(static_cast<size_t>(c.num_vertices));
    for (int i = 0; i < c.num_vertices; ++i) v_.emplace_back(c.vertex[i].x, c.vertex[i].y);
}

// The count is tested first because Orientation throws below three vertices.
bool polygon::IsProper() const { return Count() >= 3 && Orientation() != 0; }

void polygon::Add(double x, double y) { v_.emplace_back(x, y); }

POINTtag& polygon::operator[](int i) {
    if (i < 0) throw std::out_of_range("polygon::operator[]");
    // Skipped points become (0, 0): index 4 on a two-point polygon makes five points. Growth may
    // move the storage, so references obtained earlier can dangle.
    if (static_cast<size_t>(i) >= v_.size()) v_.resize(static_cast<size_t>(i) + 1);
    return v_[static_cast<size_t>(i)];
}

void polygon::Clip(polygon& result, const polygon& a, const polygon& b, int operation) {
    // A separate polygon lets result be the same object as a or b, and leaves it unchanged if a
    // conversion throws.
    polygon clipped;
    {
        GpcHolder ga, gb, gr;
        a.ToGPC(&ga.p);
        b.ToGPC(&gb.p);
        gpc::PolygonClip(static_cast<gpc::Op>(operation), &ga.p, &gb.p, &gr.p);
        // Only the first outline is kept; callers test its vertex count and area.
        clipped.FromGPC(&gr.p);
    }
    result = clipped;
}

void polygon::Intersection(polygon& result, const polygon& a, const polygon& b) {
    Clip(result, a, b, static_cast<int>(gpc::Op::Intersection));
}

// Shoelace sum: the square (0,0), (2,0), (2,2), (0,2) gives 0 + 4 + 4 + 0 = 8, so 4. The absolute
// value makes the direction irrelevant.
double polygon::Area() const {
    if (Count() < 3) throw std::domain_error("polygon::Area");
    const size_t n = v_.size();
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const POINTtag& p = v_[i];
        const POINTtag& q = v_[(i + 1) % n];
        s += p.x * q.y - q.x * p.y;
    }
    return std::fabs(s) / 2.0;
}

// Takes the lowest vertex, the rightmost among near-equal ones, because the outline cannot bend
// inwards there. The cross product's sign at that corner gives the direction: 1 is
// counter-clockwise with y upwards, 0 a flat corner.
int polygon::Orientation() const {
    if (Count() < 3) throw std::domain_error("polygon::Orientation");
    const size_t n = v_.size();
    size_t pivot = 0;
    for (size_t i = 1; i < n; ++i) {
        if (NearlyEqual(v_[i].y, v_[pivot].y)) {
            if (v_[i].x > v_[pivot].x) pivot = i;
        } else if (v_[i].y < v_[pivot].y) {
            pivot = i;
        }
    }
    // Adding n before subtracting keeps the unsigned index from wrapping when pivot is 0.
    const POINTtag& p = v_[(pivot + n - 1) % n];
    const POINTtag& q = v_[pivot];
    const POINTtag& r = v_[(pivot + 1) % n];
    const double c = p.x * q.y - p.y * q.x + p.y * r.x - p.x * r.y + q.x * r.y - q.y * r.x;
    if (c > 0.0) return 1;
    if (c < 0.0) return -1;
    return 0;
}

// An absolute tolerance, whatever the size of the coordinates.
bool NearlyEqual(double a, double b) { return std::fabs(a - b) < 0.000001; }

}  // namespace tal
