// Points, point vectors and ranges of the geometry library.
// Radians, x east, y north, counter-clockwise positive.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "numerix/small_vector.h"

struct DPoint2d {
  double x = 0.0;
  double y = 0.0;

  DPoint2d() = default;
  DPoint2d(double ax, double ay) : x(ax), y(ay) {}

  friend bool operator==(const DPoint2d&, const DPoint2d&) = default;
  DPoint2d operator+(const DPoint2d& o) const { return {x + o.x, y + o.y}; }
  DPoint2d operator-(const DPoint2d& o) const { return {x - o.x, y - o.y}; }
  DPoint2d operator*(double f) const { return {x * f, y * f}; }
  DPoint2d& operator+=(const DPoint2d& o) { x += o.x; y += o.y; return *this; }
  DPoint2d& operator-=(const DPoint2d& o) { x -= o.x; y -= o.y; return *this; }
};

struct DPoint3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  DPoint3d() = default;
  DPoint3d(double ax, double ay, double az = 0.0) : x(ax), y(ay), z(az) {}
  explicit DPoint3d(const DPoint2d& p, double az = 0.0) : x(p.x), y(p.y), z(az) {}

  DPoint2d xy() const { return {x, y}; }
  friend bool operator==(const DPoint3d&, const DPoint3d&) = default;
  DPoint3d operator+(const DPoint3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
  DPoint3d operator-(const DPoint3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  DPoint3d operator*(double f) const { return {x * f, y * f, z * f}; }
  DPoint3d& operator+=(const DPoint3d& o) { x += o.x; y += o.y; z += o.z; return *this; }
  DPoint3d& operator-=(const DPoint3d& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
};

// A point list; `closed` is true when it has at least three points and the last equals the first
// (within dpmRowneExEPSILGet). Two points are kept inline: most lines of a map are that short.
class DPoint2dVector : public SmallVector<DPoint2d, 2> {
 public:
  using SmallVector<DPoint2d, 2>::SmallVector;
  DPoint2dVector() = default;

  void add(const DPoint2d& p) { push_back(p); }
  void add(const DPoint3d& p) { push_back(p.xy()); }
  template <class X, class Y>
    requires std::is_arithmetic_v<X> && std::is_arithmetic_v<Y>
  void add(X x, Y y) { push_back({static_cast<double>(x), static_cast<double>(y)}); }
  void add(const DPoint2d* pts, std::size_t n) { if (pts) insert(end(), pts, pts + n); }
  void add(const DPoint3d* pts, std::size_t n);
  void add(const std::vector<DPoint2d>& pts) { insert(end(), pts.begin(), pts.end()); }
  void add(const DPoint2dVector& pts) { insert(end(), pts.begin(), pts.end()); }
  // Removes `count` points from `start`; out-of-range parts are ignored.
  void del(std::size_t start, std::size_t count = 1);
  bool closed() const;
  void reverse() { std::reverse(begin(), end()); }
  int count() const { return static_cast<int>(size()); }
};

class DPoint3dVector : public std::vector<DPoint3d> {
 public:
  using std::vector<DPoint3d>::vector;
  DPoint3dVector() = default;
  DPoint3dVector(const std::vector<DPoint3d>& v) : std::vector<DPoint3d>(v) {}
  DPoint3dVector(std::vector<DPoint3d>&& v) : std::vector<DPoint3d>(std::move(v)) {}

  void add(const DPoint3d& p) { push_back(p); }
  void add(const DPoint2d& p, double z = 0.0) { push_back(DPoint3d(p, z)); }
  template <class X, class Y>
    requires std::is_arithmetic_v<X> && std::is_arithmetic_v<Y>
  void add(X x, Y y, double z = 0.0) { push_back({static_cast<double>(x), static_cast<double>(y), z}); }
  void add(const DPoint3d* pts, std::size_t n) { if (pts) insert(end(), pts, pts + n); }
  void add(const std::vector<DPoint3d>& pts) { insert(end(), pts.begin(), pts.end()); }
  void del(std::size_t start, std::size_t count = 1);
  bool closed() const;
  void reverse() { std::reverse(begin(), end()); }
  int count() const { return static_cast<int>(size()); }
  DPoint2dVector to2d() const;
};

// Axis-aligned range. A default range is empty (low > high); joining anything into an empty range
// gives that thing.
struct MBRange {
  double xlow = std::numeric_limits<double>::max();
  double ylow = std::numeric_limits<double>::max();
  double zlow = std::numeric_limits<double>::max();
  double xhigh = -std::numeric_limits<double>::max();
  double yhigh = -std::numeric_limits<double>::max();
  double zhigh = -std::numeric_limits<double>::max();

  MBRange() = default;
  MBRange(double x1, double y1, double x2, double y2, double z1 = 0.0, double z2 = 0.0)
      : xlow(x1), ylow(y1), zlow(z1), xhigh(x2), yhigh(y2), zhigh(z2) {}
  // Zero-size range at a point.
  explicit MBRange(const DPoint2d& p) : MBRange(p.x, p.y, p.x, p.y) {}
  explicit MBRange(const DPoint3d& p) : MBRange(p.x, p.y, p.x, p.y, p.z, p.z) {}

  static MBRange Empty() { return MBRange(); }
  // Range of a point list (empty for no points).
  static MBRange Of(const DPoint2d* pts, std::size_t n);
  static MBRange Of(const DPoint3d* pts, std::size_t n);

  bool isEmpty() const { return xlow > xhigh || ylow > yhigh; }
  double width() const { return isEmpty() ? 0.0 : xhigh - xlow; }
  double height() const { return isEmpty() ? 0.0 : yhigh - ylow; }
  DPoint2d center() const { return {(xlow + xhigh) / 2, (ylow + yhigh) / 2}; }

  // Orders each low/high pair.
  void normalize() {
    if (xlow > xhigh) std::swap(xlow, xhigh);
    if (ylow > yhigh) std::swap(ylow, yhigh);
    if (zlow > zhigh) std::swap(zlow, zhigh);
  }
  // Inclusive point test in x and y.
  bool cmpPktIn(const DPoint2d& p) const;
  bool cmpPktIn(const DPoint3d& p) const { return cmpPktIn(p.xy()); }
  bool cmpPktIn(double x, double y) const { return cmpPktIn(DPoint2d{x, y}); }
  // Ranges meet (touching counts; empty meets nothing).
  bool intersects(const MBRange& o) const {
    if (isEmpty() || o.isEmpty()) return false;
    return xlow <= o.xhigh && o.xlow <= xhigh && ylow <= o.yhigh && o.ylow <= yhigh;
  }
  // Grows this range to hold the other one; an empty operand changes nothing.
  void RangeUnion(const MBRange& o);
  void RangeUnion(const DPoint2d& p) { RangeUnion(MBRange(p)); }
  void RangeUnion(const DPoint3d& p) { RangeUnion(MBRange(p)); }
  // Adds the four amounts to low y, high y, high x, low x; grow(-t, t, t, -t) widens by t.
  void grow(double dLowY, double dHighY, double dHighX, double dLowX);
  // Moves this range so that its centre is the other range's centre.
  void move2CenterOf(const MBRange& o);
  // Moves this range so that its centre is (x, y).
  void moveCenter2xy(double x, double y);
  void moveCenter2xy(const DPoint2d& p) { moveCenter2xy(p.x, p.y); }
  void offset(double dx, double dy, double dz = 0.0);
  void offset(const DPoint2d& d) { offset(d.x, d.y); }

  // Exact comparison of all six values.
  friend bool operator==(const MBRange&, const MBRange&) = default;
};

// Offset of one placement point from a reference point.
struct TDPoint2dDiff {
  DPoint2d* p = nullptr;
  double dx = 0.0;
  double dy = 0.0;
};
using TDPoint2dDiffV = std::vector<TDPoint2dDiff>;
