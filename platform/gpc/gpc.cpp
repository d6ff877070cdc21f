/*
 * Clips polygons by turning both operands into GEOS geometries, running one overlay operation and
 * copying the polygons of the answer into malloc'ed arrays. On the way in, contours are repaired,
 * the outer ones and the holes are united separately, and the holes are subtracted. On the way
 * out, lines and points are dropped and closing vertices removed. A null geometry stands for
 * failure throughout, while "no area" is an empty polygon, so the two must stay distinct. GEOS
 * calls share a context held per thread.
 */
#include "gpc.h"

#include <geos_c.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace gpc {

namespace {

// One GEOS context per thread, made on first use; errors stay silent, a null result says enough.
class Context {
public:
    Context() : h_(GEOS_init_r()) {
        GEOSContext_setErrorMessageHandler_r(h_, nullptr, nullptr);
        GEOSContext_setNoticeMessageHandler_r(h_, nullptr, nullptr);
    }
    ~Context() { GEOS_finish_r(h_); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    GEOSContextHandle_t get() const { return h_; }

private:
    GEOSContextHandle_t h_;
};

GEOSContextHandle_t Ctx() {
    // A GEOS handle must not be used by two threads at once, hence thread_local; the destructor
    // finishes it when the thread ends.
    thread_local Context ctx;
    return ctx.get();
}

// An owned geometry.
class Geom {
public:
    explicit Geom(GEOSGeometry* g = nullptr) : g_(g) {}
    ~Geom() { reset(); }
    Geom(Geom&& o) noexcept : g_(o.release()) {}
    // Frees the geometry held so far before taking over the other. Without the self check, a
    // self-move would destroy the geometry it should keep. Declaring the moves also rules out
    // copying, so a geometry has one owner.
    Geom& operator=(Geom&& o) noexcept {
        if (this != &o) {
            reset();
            g_ = o.release();
        }
        return *this;
    }
    GEOSGeometry* get() const { return g_; }
    // Gives up ownership without destroying; the receiver, often a GEOS call that takes over its
    // arguments, becomes responsible.
    GEOSGeometry* release() {
        GEOSGeometry* g = g_;
        g_ = nullptr;
        return g;
    }
    void reset() {
        if (g_) GEOSGeom_destroy_r(Ctx(), g_);
        g_ = nullptr;
    }
    explicit operator bool() const { return g_ != nullptr; }

private:
    GEOSGeometry* g_;
};

// Collects the polygons of g (looking into collections) as owned clones.
void CollectPolygons(const GEOSGeometry* g, std::vector<Geom>& out) {
    const int type = GEOSGeomTypeId_r(Ctx(), g);
    if (type == GEOS_POLYGON) {
        // The parent geometry owns its components, so a clone is needed for a part to outlive g.
        // Empty polygons are left out, which lets an empty list mean "no area".
        if (GEOSisEmpty_r(Ctx(), g) == 0) out.emplace_back(GEOSGeom_clone_r(Ctx(), g));
    } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        const int n = GEOSGetNumGeometries_r(Ctx(), g);
        for (int i = 0; i < n; ++i) CollectPolygons(GEOSGetGeometryN_r(Ctx(), g, i), out);
    }
}

// The polygonal part of g as one valid geometry (an empty polygon when there is none).
Geom Polygonal(Geom g) {
    // Null passes straight through, so a failed GEOS call can be wrapped directly and the failure
    // reaches the caller.
    if (!g) return Geom();
    // The validity test returns 0 for invalid and 2 on an exception; both go to the repair. A
    // repaired ring may come back as several polygons or as mere lines, which the collecting step
    // sorts out.
    if (GEOSisValid_r(Ctx(), g.get()) != 1) g = Geom(GEOSMakeValid_r(Ctx(), g.get()));
    if (!g) return Geom();
    std::vector<Geom> parts;
    CollectPolygons(g.get(), parts);
    if (parts.empty()) return Geom(GEOSGeom_createEmptyPolygon_r(Ctx()));
    if (parts.size() == 1) return std::move(parts.front());
    std::vector<GEOSGeometry*> raw;
    for (Geom& p : parts) raw.push_back(p.release());
    Geom multi(GEOSGeom_createCollection_r(Ctx(), GEOS_MULTIPOLYGON, raw.data(), static_cast<unsigned>(raw.size())));
    if (!multi) {
        for (GEOSGeometry* r : raw) GEOSGeom_destroy_r(Ctx(), r);
        return Geom();
    }
    // The union dissolves edges that parts have in common, which a valid multipolygon may not
    // contain.
    return Geom(GEOSUnaryUnion_r(Ctx(), multi.get()));
}

// One contour as a polygon; nothing for fewer than 3 vertices. ok turns false on bad numbers.
Geom ContourPolygon(const VertexList& c, bool& ok) {
    if (c.num_vertices < 3 || !c.vertex) return Geom();
    const auto n = static_cast<unsigned>(c.num_vertices);
    // A NaN or infinite coordinate fails the whole clip through ok, whereas a contour that is
    // merely too short is skipped.
    for (unsigned i = 0; i < n; ++i) {
        if (!std::isfinite(c.vertex[i].x) || !std::isfinite(c.vertex[i].y)) {
            ok = false;
            return Geom();
        }
    }
    // GEOS wants the first point repeated at the end, so an open contour gets one more point.
    // Three open vertices give size 4; three whose last repeats the first stay at 3 and are
    // dropped.
    const bool closed = c.vertex[0].x == c.vertex[n - 1].x && c.vertex[0].y == c.vertex[n - 1].y;
    const unsigned size = closed ? n : n + 1;
    if (size < 4) return Geom();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(Ctx(), size, 2);
    if (!seq) {
        ok = false;
        return Geom();
    }
    for (unsigned i = 0; i < size; ++i) {
        // The modulo closes an open ring: with n = 4 and size = 5 the vertices read are 0, 1, 2,
        // 3, 0.
        const Vertex& v = c.vertex[i % n];
        GEOSCoordSeq_setXY_r(Ctx(), seq, i, v.x, v.y);
    }
    GEOSGeometry* ring = GEOSGeom_createLinearRing_r(Ctx(), seq);
    if (!ring) {
        ok = false;
        return Geom();
    }
    // The ring has taken over seq and the polygon takes over ring, so neither is freed here.
    return Geom(GEOSGeom_createPolygon_r(Ctx(), ring, nullptr, 0));
}

// Merges the polygons so that overlapping ones count once. It consumes its input: the vector is
// empty afterwards.
Geom UnionOf(std::vector<Geom>& polys) {
    if (polys.empty()) return Geom(GEOSGeom_createEmptyPolygon_r(Ctx()));
    std::vector<GEOSGeometry*> raw;
    for (Geom& p : polys) raw.push_back(p.release());
    polys.clear();
    Geom coll(GEOSGeom_createCollection_r(Ctx(), GEOS_GEOMETRYCOLLECTION, raw.data(), static_cast<unsigned>(raw.size())));
    if (!coll) {
        for (GEOSGeometry* r : raw) GEOSGeom_destroy_r(Ctx(), r);
        return Geom();
    }
    return Polygonal(Geom(GEOSUnaryUnion_r(Ctx(), coll.get())));
}

// The area a clipper polygon covers: its outer contours less its holes, made valid.
Geom ToGeos(const Polygon* p, bool& ok) {
    std::vector<Geom> outer, holes;
    // A null polygon counts as zero contours and so becomes an empty area, not a failure.
    const int n = p ? p->num_contours : 0;
    for (int i = 0; i < n && p->contour; ++i) {
        Geom g = Polygonal(ContourPolygon(p->contour[i], ok));
        if (!ok) return Geom();
        if (!g || GEOSisEmpty_r(Ctx(), g.get()) == 1) continue;
        (p->hole && p->hole[i] ? holes : outer).push_back(std::move(g));
    }
    Geom area = UnionOf(outer);
    if (!area || holes.empty()) return area;
    Geom cut = UnionOf(holes);
    if (!cut) return Geom();
    // The holes are cut from the united outer area as a whole, so the order of contours and which
    // outline a hole belongs to play no part.
    return Polygonal(Geom(GEOSDifference_r(Ctx(), area.get(), cut.get())));
}

bool AppendRing(const GEOSGeometry* ring, int hole, std::vector<VertexList>& contours, std::vector<int>& holes) {
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(Ctx(), ring);
    unsigned size = 0;
    if (!seq || !GEOSCoordSeq_getSize_r(Ctx(), seq, &size)) return false;
    if (size < 4) return true;  // not a ring with area
    const unsigned count = size - 1;  // the closing vertex repeats the first
    auto* v = static_cast<Vertex*>(std::malloc(sizeof(Vertex) * count));
    if (!v) return false;
    for (unsigned i = 0; i < count; ++i) GEOSCoordSeq_getXY_r(Ctx(), seq, i, &v[i].x, &v[i].y);
    // From here the list owns v. Both vectors grow together, so the flag at an index belongs to
    // the contour at that index.
    contours.push_back(VertexList{static_cast<int>(count), v});
    holes.push_back(hole);
    return true;
}

// VertexList holds a plain pointer, so clearing the vector alone would leak the vertices.
void FreeContours(std::vector<VertexList>& contours) {
    for (VertexList& c : contours) std::free(c.vertex);
    contours.clear();
}

// Each polygon's exterior ring, then its holes.
bool FromGeos(const GEOSGeometry* g, Polygon* result) {
    std::vector<Geom> polys;
    CollectPolygons(g, polys);
    std::vector<VertexList> contours;
    std::vector<int> holes;
    for (const Geom& poly : polys) {
        bool ok = AppendRing(GEOSGetExteriorRing_r(Ctx(), poly.get()), 0, contours, holes);
        const int nHoles = GEOSGetNumInteriorRings_r(Ctx(), poly.get());
        for (int i = 0; ok && i < nHoles; ++i)
            ok = AppendRing(GEOSGetInteriorRingN_r(Ctx(), poly.get(), i), 1, contours, holes);
        if (!ok) {
            FreeContours(contours);
            return false;
        }
    }
    // Leaves result as the caller preset it, and avoids a malloc of zero bytes.
    if (contours.empty()) return true;
    auto* c = static_cast<VertexList*>(std::malloc(sizeof(VertexList) * contours.size()));
    auto* h = static_cast<int*>(std::malloc(sizeof(int) * holes.size()));
    if (!c || !h) {
        std::free(c);
        std::free(h);
        FreeContours(contours);
        return false;
    }
    for (size_t i = 0; i < contours.size(); ++i) {
        // Copies the pointer, not the vertices: ownership passes to result, so contours must not
        // be freed after this loop.
        c[i] = contours[i];
        h[i] = holes[i];
    }
    result->num_contours = static_cast<int>(contours.size());
    result->contour = c;
    result->hole = h;
    return true;
}

}  // namespace

void PolygonClip(Op op, const Polygon* subject, const Polygon* clip, Polygon* result) {
    if (!result) return;
    *result = Polygon{0, nullptr, nullptr};

    bool ok = true;
    Geom a = ToGeos(subject, ok);
    Geom b = ToGeos(clip, ok);
    // An empty operand is not null and gets past this check, so a union with nothing still returns
    // the other operand.
    if (!ok || !a || !b) return;

    Geom r;
    switch (op) {
    case Op::Difference:
        r = Geom(GEOSDifference_r(Ctx(), a.get(), b.get()));
        break;
    case Op::Intersection:
        r = Geom(GEOSIntersection_r(Ctx(), a.get(), b.get()));
        break;
    case Op::Xor:
        r = Geom(GEOSSymDifference_r(Ctx(), a.get(), b.get()));
        break;
    case Op::Union:
        r = Geom(GEOSUnion_r(Ctx(), a.get(), b.get()));
        break;
    }
    // The return value can be ignored because FromGeos writes to result only once everything has
    // succeeded; otherwise it stays empty.
    if (r) FromGeos(r.get(), result);
}

// Resetting the fields at the end makes a second call harmless, as the loop then has nothing to
// visit and free accepts null.
void FreePolygon(Polygon* p) {
    if (!p) return;
    for (int i = 0; i < p->num_contours && p->contour; ++i) std::free(p->contour[i].vertex);
    std::free(p->contour);
    std::free(p->hole);
    *p = Polygon{0, nullptr, nullptr};
}

}  // namespace gpc
