#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <mutex>

#include "numerix/numerix.h"

namespace {

std::atomic<double> g_grid{0.001};
std::mutex g_maskMutex;
std::string g_currMask = "0.00";
std::string g_currPowMask = "0.0000";

// Nearest integer of s, halves away from zero; a value within a few ulps of a half counts as the
// half, so that decimal input that is not exact in binary (1.0005 * 1000) rounds as written.
double roundHalfAway(double s) {
  if (!std::isfinite(s)) return s;
  const double a = std::fabs(s);
  const double f = std::floor(a);
  const double frac = a - f;
  const double tol = 8 * DBL_EPSILON * std::max(1.0, a);
  const double r = frac >= 0.5 - tol ? f + 1 : f;
  return s < 0 ? -r : r;
}

// Rounds v to a multiple of step; steps of 10^-k divide by the exact integer 10^k.
double roundToStep(double v, double step) {
  if (!(step > 0) || !std::isfinite(v)) return v;
  const double inv = 1.0 / step;
  const double invR = std::round(inv);
  if (invR >= 1 && std::fabs(inv - invR) < 1e-9 * invR) return roundHalfAway(v * invR) / invR;
  return roundHalfAway(v / step) * step;
}

}  // namespace

double roundGetGrid() { return g_grid.load(); }
void roundSetGrid(double grid) {
  if (grid > 0 && std::isfinite(grid)) g_grid.store(grid);
}

double roundWsp(double v) { return roundToStep(v, g_grid.load()); }

void roundDPoint2d(DPoint2d& p) {
  p.x = roundWsp(p.x);
  p.y = roundWsp(p.y);
}

void roundDPoint2d(DPoint3d& p) {
  p.x = roundWsp(p.x);
  p.y = roundWsp(p.y);
}

void roundDPoint2dTab(DPoint2d* p, int n, int /*flag*/) {
  for (int i = 0; p && i < n; ++i) roundDPoint2d(p[i]);
}

void roundDPoint2dTab(DPoint3d* p, int n, int /*flag*/) {
  for (int i = 0; p && i < n; ++i) roundDPoint2d(p[i]);
}

double round4mnoz(double x, double mul, double div) {
  if (!std::isfinite(x)) return x;
  const double r = roundHalfAway(x * mul);
  // mul * div == 1: divide, which gives the value nearest to the decimal.
  if (mul != 0 && std::fabs(mul * div - 1.0) < 1e-12) return r / mul;
  return r * div;
}

int _round2int(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

std::string roundCurrMask() {
  std::lock_guard lock(g_maskMutex);
  return g_currMask;
}

std::string roundCurrPowMask() {
  std::lock_guard lock(g_maskMutex);
  return g_currPowMask;
}

void roundSetCurrMask(const std::string& mask) {
  std::lock_guard lock(g_maskMutex);
  g_currMask = mask;
}

void roundSetCurrPowMask(const std::string& mask) {
  std::lock_guard lock(g_maskMutex);
  g_currPowMask = mask;
}

std::string roundMask(int n) {
  if (n <= 0) return "0";
  return "0." + std::string(static_cast<std::size_t>(std::min(n, 20)), '0');
}
