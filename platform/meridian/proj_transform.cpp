#include "proj_transform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mrdn {

namespace {

// How far outside its area of use a point may lie and still count as coordinates of the system.
// The national systems' zones are a few degrees wide; coordinates of another system land hundreds
// of kilometres off, so a wrong choice of the source system is caught.
constexpr double kAreaMarginDeg = 2.0;

// Frees a PROJ object when it goes out of scope.
struct PjHolder {
    PJ* pj;
    ~PjHolder() {
        if (pj) proj_destroy(pj);
    }
};

PJ* CreateCrs(PJ_CONTEXT* ctx, int epsg) {
    return proj_create_from_database(ctx, "EPSG", std::to_string(epsg).c_str(), PJ_CATEGORY_CRS, 0, nullptr);
}

// The operation in easting/northing (or longitude/latitude) order, whatever the authority's order.
PJ* Normalized(PJ_CONTEXT* ctx, PJ* op) {
    if (!op) return nullptr;
    PJ* norm = proj_normalize_for_visualization(ctx, op);
    proj_destroy(op);
    return norm;
}

bool Finite(const PJ_COORD& c) { return std::isfinite(c.xy.x) && std::isfinite(c.xy.y); }

// The inner box is sought this far inside the checked bounds, and its edges are proven point by
// point at this many steps an edge (a step of a few hundred metres on a national zone).
constexpr double kInnerRoomDeg = 0.05;
constexpr int kEdgeSteps = 500;

}  // namespace

ProjTransform::ProjTransform() {
    ctx_ = proj_context_create();
    // Failures are answered through results; keep PROJ's own messages off the console.
    if (ctx_) proj_log_level(ctx_, PJ_LOG_NONE);
}

ProjTransform::~ProjTransform() {
    Clear();
    if (ctx_) proj_context_destroy(ctx_);
}

void ProjTransform::Clear() {
    if (op_) proj_destroy(op_);
    if (toGeog_) proj_destroy(toGeog_);
    op_ = toGeog_ = nullptr;
    innerWest_ = innerSouth_ = 1;
    innerEast_ = innerNorth_ = 0;
    source_ = target_ = 0;
    identity_ = false;
}

bool ProjTransform::Build(int sourceEpsg, int targetEpsg) {
    Clear();
    if (!ctx_) return false;
    PjHolder src{CreateCrs(ctx_, sourceEpsg)};
    PjHolder dst{CreateCrs(ctx_, targetEpsg)};
    if (!src.pj || !dst.pj) return false;
    const char* areaName = nullptr;
    if (!proj_get_area_of_use(ctx_, src.pj, &west_, &south_, &east_, &north_, &areaName) || west_ <= -1000)
        return false;
    if (sourceEpsg != targetEpsg) {
        PjHolder geog{proj_crs_get_geodetic_crs(ctx_, src.pj)};
        if (!geog.pj) return false;
        toGeog_ = Normalized(ctx_, proj_create_crs_to_crs_from_pj(ctx_, src.pj, geog.pj, nullptr, nullptr));
        op_ = Normalized(ctx_, proj_create_crs_to_crs_from_pj(ctx_, src.pj, dst.pj, nullptr, nullptr));
        if (!toGeog_ || !op_) {
            Clear();
            return false;
        }
        FindInnerBox();
    }
    source_ = sourceEpsg;
    target_ = targetEpsg;
    identity_ = sourceEpsg == targetEpsg;
    return true;
}

bool ProjTransform::IsBuiltFor(int sourceEpsg, int targetEpsg) const {
    return source_ != 0 && source_ == sourceEpsg && target_ == targetEpsg;
}

bool ProjTransform::InSourceArea(double easting, double northing) const {
    proj_errno_reset(toGeog_);
    const PJ_COORD g = proj_trans(toGeog_, PJ_FWD, proj_coord(easting, northing, 0, 0));
    if (proj_errno(toGeog_) != 0 || !Finite(g)) return false;
    const double lon = g.lp.lam, lat = g.lp.phi;
    return lon >= west_ - kAreaMarginDeg && lon <= east_ + kAreaMarginDeg && lat >= south_ - kAreaMarginDeg &&
           lat <= north_ + kAreaMarginDeg;
}

void ProjTransform::FindInnerBox() {
    const double w = west_ - kAreaMarginDeg + kInnerRoomDeg, e = east_ + kAreaMarginDeg - kInnerRoomDeg;
    const double s = south_ - kAreaMarginDeg + kInnerRoomDeg, n = north_ + kAreaMarginDeg - kInnerRoomDeg;
    if (!(w < e) || !(s < n)) return;
    // The bounds' edges in source coordinates: the box lies east of the whole west edge, west of
    // the east edge, north of the south edge and south of the north edge.
    double bw = -HUGE_VAL, be = HUGE_VAL, bs = -HUGE_VAL, bn = HUGE_VAL;
    proj_errno_reset(toGeog_);
    for (int i = 0; i <= kEdgeSteps; ++i) {
        const double lat = s + (n - s) * i / kEdgeSteps, lon = w + (e - w) * i / kEdgeSteps;
        const PJ_COORD pw = proj_trans(toGeog_, PJ_INV, proj_coord(w, lat, 0, 0));
        const PJ_COORD pe = proj_trans(toGeog_, PJ_INV, proj_coord(e, lat, 0, 0));
        const PJ_COORD ps = proj_trans(toGeog_, PJ_INV, proj_coord(lon, s, 0, 0));
        const PJ_COORD pn = proj_trans(toGeog_, PJ_INV, proj_coord(lon, n, 0, 0));
        if (!Finite(pw) || !Finite(pe) || !Finite(ps) || !Finite(pn)) return;
        bw = std::max(bw, pw.xy.x);
        be = std::min(be, pe.xy.x);
        bs = std::max(bs, ps.xy.y);
        bn = std::min(bn, pn.xy.y);
    }
    if (proj_errno(toGeog_) != 0 || !(bw < be) || !(bs < bn)) return;
    // Proven only if the box's whole outline passes the check: the outline's image then encloses
    // the image of the box.
    for (int i = 0; i <= kEdgeSteps; ++i) {
        const double x = bw + (be - bw) * i / kEdgeSteps, y = bs + (bn - bs) * i / kEdgeSteps;
        if (!InSourceArea(x, bs) || !InSourceArea(x, bn) || !InSourceArea(bw, y) || !InSourceArea(be, y)) return;
    }
    innerWest_ = bw;
    innerEast_ = be;
    innerSouth_ = bs;
    innerNorth_ = bn;
}

int ProjTransform::Transform(double first, double second, double* outFirst, double* outSecond) const {
    if (source_ == 0) return kNoSystems;
    if (!std::isfinite(first) || !std::isfinite(second)) return kBadPoint;
    if (identity_) {
        *outFirst = first;
        *outSecond = second;
        return kTransformOk;
    }
    // first is the northing, second the easting; the operations take easting first.
    if (!InInnerBox(second, first) && !InSourceArea(second, first)) return kBadPoint;
    proj_errno_reset(op_);
    const PJ_COORD t = proj_trans(op_, PJ_FWD, proj_coord(second, first, 0, 0));
    if (proj_errno(op_) != 0 || !Finite(t)) return kProjFailure;
    *outFirst = t.xy.y;
    *outSecond = t.xy.x;
    return kTransformOk;
}

}  // namespace mrdn
