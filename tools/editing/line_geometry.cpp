/*
 * Calculates joins, cuts and extensions on plain point lists. ProjectOnLine is the base of the
 * cutting part: it finds the nearest place on a polyline, AlongLine reduces that to a distance,
 * and CutOpen uses the distances to order its two points. JoinLines and ExtendToIntersection work
 * independently of it and of each other.
 */
#include "tools/editing/line_geometry.h"

#include <algorithm>
#include <cmath>

#include "numerix/numerix.h"
#include "vqad/tools/tool.h"

namespace linegeom {

namespace {
double Dist(const DPoint2d& a, const DPoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

DPoint2d Start(const DPoint2dVector& v, bool curve) { return curve ? v[2] : v.front(); }
DPoint2d End(const DPoint2dVector& v, bool curve) { return curve ? v[v.size() - 4] : v.back(); }

// The points a line gives to a join; a curve drops the two control points at the junction end.
DPoint2dVector Take(const DPoint2dVector& v, bool curve, bool junctionAtEnd) {
    if (!curve) return v;
    return junctionAtEnd ? DPoint2dVector(v.begin(), v.end() - 2) : DPoint2dVector(v.begin() + 2, v.end());
}
}  // namespace

DPoint2dVector JoinLines(const DPoint2dVector& a, bool aCurve, const DPoint2dVector& b, bool bCurve) {
    if (a.size() < (aCurve ? 6u : 1u) || b.size() < (bCurve ? 6u : 1u)) return a;
    const double d1 = Dist(Start(b, bCurve), Start(a, aCurve)), d2 = Dist(End(b, bCurve), Start(a, aCurve));
    const double d3 = Dist(Start(b, bCurve), End(a, aCurve)), d4 = Dist(End(b, bCurve), End(a, aCurve));
    const double dmin = std::min(std::min(d3, d4), std::min(d1, d2));
    DPoint2dVector first, second;
    // In each case first must end at the junction and second begin there, so a list facing the
    // other way is reversed. For a = (0,0), (10,0) and b = (20,0), (10,0) the ends meet, d4 is 0,
    // and b is reversed to give (0,0), (10,0), (20,0). On a tie the case that needs a followed by
    // b is tried first.
    if (d3 == dmin) {
        first = Take(a, aCurve, true);
        second = Take(b, bCurve, false);
    } else if (d2 == dmin) {
        first = Take(b, bCurve, true);
        second = Take(a, aCurve, false);
    } else if (d1 == dmin) {
        first = Take(a, aCurve, false);
        first.reverse();
        second = Take(b, bCurve, false);
    } else if (d4 == dmin) {
        first = Take(a, aCurve, true);
        second = Take(b, bCurve, true);
        second.reverse();
    } else {
        VQadThrow("TMBToolScalLinie::ScalajLinie - doszedł do else !!!");
    }
    auto from = second.begin();
    if (!first.empty() && !second.empty() && second.front() == first.back()) ++from;
    first.insert(first.end(), from, second.end());
    return first;
}

// The foot is filled in even when the result is false, and callers use it to tell which end was
// passed. With fewer than two points segment keeps its initial value. For (0,0), (10,0), (10,10)
// and p = (12,4) the foot is (10,4) on segment 1 with along = 14.
bool ProjectOnLine(const DPoint2dVector& pts, const DPoint2d& p, Foot& foot) {
    const int n = static_cast<int>(pts.size());
    double best = 1e300, along = 0.0;
    bool inside = false;
    for (int i = 0; i + 1 < n; ++i) {
        const DPoint2d a = pts[static_cast<std::size_t>(i)], b = pts[static_cast<std::size_t>(i + 1)];
        DPoint2d f;
        double t1 = 0, t2 = 0;
        const double d0 = dpmRzutNaLinieEx(f, p, a, b, &t1, &t2);
        const bool on = t1 >= 0 && t2 >= 0;
        DPoint2d near = on ? f : (t1 < 0 ? a : b);
        const double d = on ? d0 : Dist(p, near);
        // The strict comparison gives a shared vertex to the earlier of its two segments.
        if (d < best) {
            best = d;
            foot.point = near;
            foot.segment = i;
            foot.along = along + Dist(a, near);
            // A nearest point at an inner vertex still counts as inside; only the outer sides of
            // the first and last segments do not.
            inside = on || (t1 < 0 && i > 0) || (t2 < 0 && i + 2 < n);
        }
        along += Dist(a, b);
    }
    return foot.segment >= 0 && inside;
}

double AlongLine(const DPoint2dVector& pts, const DPoint2d& p) {
    Foot f;
    ProjectOnLine(pts, p, f);
    return f.along;
}

void CutOpen(const DPoint2dVector& pts, DPoint2d s, int c, DPoint2d p, int e, DPoint2dVector& first,
             DPoint2dVector& second) {
    // On (0,0), (10,0), (20,0) with s at 15 on segment 1 and p at 5 on segment 0, both pairs are
    // swapped. The pieces are (0,0), (5,0) and (15,0), (20,0).
    if (AlongLine(pts, s) > AlongLine(pts, p)) {
        std::swap(s, p);
        std::swap(c, e);
    }
    first.assign(pts.begin(), pts.begin() + c + 1);
    first.add(s);
    second.clear();
    second.add(p);
    second.insert(second.end(), pts.begin() + e + 1, pts.end());
}

bool ExtendToIntersection(const DPoint2d& a0, const DPoint2d& a1, const DPoint2d& b0, const DPoint2d& b1,
                          const DPoint2d& picked, DPoint2d& x, bool& startSide) {
    if (!dpmTwoLineIntersect(a0, a1, b1, b0, &x)) return false;
    DPoint2d f;
    double s0 = 0, s1 = 0;
    dpmRzutNaLinieEx(f, x, a0, a1, &s0, &s1);
    // An intersection outside the segment extends it, and a negative s0 means that it lies beyond
    // a0.
    if (!(s0 >= 0 && s1 >= 0)) {
        startSide = s0 < 0;
    } else {
        // An intersection inside the segment trims it, and the picked part stays. For a segment
        // from 0 to 10 crossed at 4, a pick at 2 keeps the part towards a0 and a pick at 7 the
        // part towards a1.
        dpmRzutNaLinieEx(f, picked, x, a0, &s0, &s1);
        startSide = !(s0 >= 0 && s1 >= 0);
    }
    // Rounding comes last so that the side is decided on the exact intersection.
    roundDPoint2d(x);
    return true;
}

}  // namespace linegeom
