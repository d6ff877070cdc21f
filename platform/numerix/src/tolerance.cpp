/*
 * Coordinate comparison by tolerance, each axis on its own rather than by distance. The
 * dpmRowneExEPSILGet pair reads one process-wide atomic value; the others take the tolerance from
 * the caller.
 */
#include <atomic>
#include <cmath>

#include "numerix/numerix.h"

namespace {
std::atomic<double> g_epsil{0.0005};
}

double dpmGetEPSIL() { return g_epsil.load(); }
void dpmSetEPSIL(double e) { g_epsil.store(std::fabs(e)); }

bool dpmRowneExEPSILGet(const DPoint2d& a, const DPoint2d& b) {
  double e = g_epsil.load();
  // Strictly less: with EPSIL at 0 even identical points differ, whereas rownedoubleeps accepts
  // them.
  return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e;
}

bool dpmRowneExEPSILGet(const DPoint3d& a, const DPoint3d& b) { return dpmRowneExEPSILGet(a.xy(), b.xy()); }

bool rownedoubleeps(double a, double b, double e) { return std::fabs(a - b) <= e; }

bool rowneDPointXYeps(const DPoint2d& a, const DPoint2d& b, double e) {
  return rownedoubleeps(a.x, b.x, e) && rownedoubleeps(a.y, b.y, e);
}

bool rowneDPointXYeps(const DPoint3d& a, const DPoint3d& b, double e) { return rowneDPointXYeps(a.xy(), b.xy(), e); }
