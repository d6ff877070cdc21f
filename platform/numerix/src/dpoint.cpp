/*
 * Point-list and bounding-range operations: bulk append and delete, a closed-ring test, and
 * building, merging and moving of coordinate ranges. Both vector types share one clamped delete
 * helper, and the 3D list becomes 2D by dropping Z. Range edits leave an empty range empty, except
 * RangeUnion, which then takes over the other range.
 */
#include "numerix/dpoint.h"

#include <cmath>

#include "numerix/numerix.h"

namespace {

template <class V>
void delRange(V& v, std::size_t start, std::size_t count) {
  if (start >= v.size() || count == 0) return;
  // Comparing count with the remaining length, not start + count with the size, keeps the sum from
  // overflowing: 5 items, start 3 and count 10 give stop 5.
  std::size_t stop = count > v.size() - start ? v.size() : start + count;
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(start), v.begin() + static_cast<std::ptrdiff_t>(stop));
}

}  // namespace

void DPoint2dVector::add(const DPoint3d* pts, std::size_t n) {
  if (!pts) return;
  reserve(size() + n);
  for (std::size_t i = 0; i < n; ++i) push_back(pts[i].xy());
}

void DPoint2dVector::del(std::size_t start, std::size_t count) { delRange(*this, start, count); }

// Needs three points, so a lone point or a two-point line is not taken for a ring.
bool DPoint2dVector::closed() const {
  return size() >= 3 && dpmRowneExEPSILGet(front(), back());
}

void DPoint3dVector::del(std::size_t start, std::size_t count) { delRange(*this, start, count); }

bool DPoint3dVector::closed() const {
  return size() >= 3 && dpmRowneExEPSILGet(front().xy(), back().xy());
}

DPoint2dVector DPoint3dVector::to2d() const {
  DPoint2dVector r;
  r.add(data(), size());
  return r;
}

MBRange MBRange::Of(const DPoint2d* pts, std::size_t n) {
  MBRange r;
  for (std::size_t i = 0; pts && i < n; ++i) {
    r.xlow = std::min(r.xlow, pts[i].x);
    r.ylow = std::min(r.ylow, pts[i].y);
    r.xhigh = std::max(r.xhigh, pts[i].x);
    r.yhigh = std::max(r.yhigh, pts[i].y);
  }
  // Z is set to 0 only once the range holds something, so an empty result keeps its default
  // limits.
  if (!r.isEmpty()) r.zlow = r.zhigh = 0.0;
  return r;
}

MBRange MBRange::Of(const DPoint3d* pts, std::size_t n) {
  MBRange r;
  for (std::size_t i = 0; pts && i < n; ++i) r.RangeUnion(MBRange(pts[i]));
  return r;
}

bool MBRange::cmpPktIn(const DPoint2d& p) const {
  return p.x >= xlow && p.x <= xhigh && p.y >= ylow && p.y <= yhigh;
}

void MBRange::RangeUnion(const MBRange& o) {
  if (o.isEmpty()) return;
  if (isEmpty()) {
    *this = o;
    return;
  }
  xlow = std::min(xlow, o.xlow);
  ylow = std::min(ylow, o.ylow);
  zlow = std::min(zlow, o.zlow);
  xhigh = std::max(xhigh, o.xhigh);
  yhigh = std::max(yhigh, o.yhigh);
  zhigh = std::max(zhigh, o.zhigh);
}

// The deltas are added as signed values, so enlarging by 1 on every side takes -1, 1, 1, -1.
void MBRange::grow(double dLowY, double dHighY, double dHighX, double dLowX) {
  if (isEmpty()) return;
  ylow += dLowY;
  yhigh += dHighY;
  xhigh += dHighX;
  xlow += dLowX;
}

void MBRange::move2CenterOf(const MBRange& o) {
  if (isEmpty() || o.isEmpty()) return;
  DPoint2d c = o.center();
  moveCenter2xy(c.x, c.y);
}

void MBRange::moveCenter2xy(double x, double y) {
  if (isEmpty()) return;
  DPoint2d c = center();
  offset(x - c.x, y - c.y);
}

void MBRange::offset(double dx, double dy, double dz) {
  if (isEmpty()) return;
  xlow += dx;
  xhigh += dx;
  ylow += dy;
  yhigh += dy;
  zlow += dz;
  zhigh += dz;
}
