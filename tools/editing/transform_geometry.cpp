/*
 * Computes parallel copies of a line and builds affine matrices that rotate or scale about a fixed
 * point. The functions share no state and hand results back by value or through references.
 * ParallelOffset moves segment by segment and then mends the corners, while ScaleFactors yields
 * the sx and sy that Scaling accepts.
 */
#include "tools/editing/transform_geometry.h"

#include <cmath>

#include "numerix/numerix.h"

namespace transformgeom {

DPoint2dVector ParallelOffset(const DPoint2dVector& pts, double d) {
    const std::size_t n = pts.size();
    if (n < 2) return pts;
    std::vector<DPoint2d> a(n - 1), b(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const DPoint2d off = dpmWektorNormalny(pts[i], pts[i + 1]) * d;
        a[i] = pts[i] + off;
        b[i] = pts[i + 1] + off;
    }
    // a[i] and b[i] are the moved ends of segment i. Where no crossing is reported both stay as
    // offset, and the output takes a[i + 1] for that corner.
    for (std::size_t i = 0; i + 2 < n; ++i) {
        DPoint2d x;
        if (dpmTwoLineIntersectStrict(a[i], b[i], 1, a[i + 1], b[i + 1], &x) > 0) {
            b[i] = x;
            a[i + 1] = x;
        }
    }
    DPoint2dVector out;
    for (std::size_t i = 0; i + 1 < n; ++i) out.add(a[i]);
    out.add(b[n - 2]);
    if (pts.closed() && n > 3) {
        DPoint2d x;
        if (dpmTwoLineIntersectStrict(a[0], b[0], 1, a[n - 2], b[n - 2], &x) > 0) {
            out.front() = x;
            out.back() = x;
        }
    }
    return out;
}

int CursorSide(const DPoint2d& n, const DPoint2d& f, const DPoint2d& p) {
    return n.x * (p.x - f.x) + n.y * (p.y - f.y) >= 0 ? 1 : -1;
}

Affine Rotation(const DPoint2d& c, double theta) {
    const double a = std::cos(theta), b = -std::sin(theta), cc = std::sin(theta), d = std::cos(theta);
    // The shift maps c onto itself: a quarter turn about (1, 0) gives tx 1 and ty -1, so (2, 0)
    // goes to (1, 1).
    return {{a, b, c.x - (a * c.x + b * c.y), cc, d, c.y - (cc * c.x + d * c.y)}};
}

Affine Scaling(const DPoint2d& c, double sx, double sy) { return {{sx, 0, c.x - sx * c.x, 0, sy, c.y - sy * c.y}}; }

void ScaleFactors(const DPoint2d& centre, const DPoint2d& ref, const DPoint2d& p, bool lock, double& sx,
                  double& sy) {
    // Centre (0, 0), reference (4, 1) and target (8, 3) give factors 2 and 3; lock then resets sy
    // to 1.
    const double dx = centre.x - ref.x, dy = centre.y - ref.y;
    sx = dx != 0 ? (centre.x - p.x) / dx : 1.0;
    sy = dy != 0 ? (centre.y - p.y) / dy : 1.0;
    if (!lock) return;
    // The factor across the reference's main direction stays 1, whichever side of the centre the
    // reference lies on.
    if (std::fabs(dx) > std::fabs(dy)) sy = 1.0;
    else sx = 1.0;
}

}  // namespace transformgeom
