// Geometry functions of the numerix library.
// Radians, x east, y north, counter-clockwise positive; angles are returned in [0, 2*pi).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numerix/dpoint.h"

// --- tolerances and rounding -------------------------------------------------------------------

// Point equality of the tools: |dx| < e and |dy| < e (strict), e = dpmGetEPSIL() (default 0.0005).
bool dpmRowneExEPSILGet(const DPoint2d& a, const DPoint2d& b);
bool dpmRowneExEPSILGet(const DPoint3d& a, const DPoint3d& b);
double dpmGetEPSIL();
void dpmSetEPSIL(double e);

// |a - b| <= e; for points on each of x and y.
bool rownedoubleeps(double a, double b, double e);
bool rowneDPointXYeps(const DPoint2d& a, const DPoint2d& b, double e);
bool rowneDPointXYeps(const DPoint3d& a, const DPoint3d& b, double e);

// Coordinate rounding to a grid (default 0.001), halves away from zero. A value within a few
// units in the last place of a half counts as the half, so decimal input like 1.0005 rounds up.
double roundGetGrid();
void roundSetGrid(double grid);
double roundWsp(double v);
void roundDPoint2d(DPoint2d& p);
void roundDPoint2d(DPoint3d& p);  // x and y only
void roundDPoint2dTab(DPoint2d* p, int n, int flag = 0);
void roundDPoint2dTab(DPoint3d* p, int n, int flag = 0);

// round(x * mul) * div, halves away from zero: round4mnoz(a, 10000, 0.0001) keeps 4 decimals.
double round4mnoz(double x, double mul, double div);
inline double _round4mnoz(double x, double mul, double div) { return round4mnoz(x, mul, div); }
// Nearest integer, halves away from zero; saturates at the int range, NaN gives 0.
int _round2int(double x);

// Display masks: current coordinate mask ("0.00"), current area mask ("0.0000"), and
// "0" followed by n decimals.
std::string roundCurrMask();
std::string roundCurrPowMask();
void roundSetCurrMask(const std::string& mask);
void roundSetCurrPowMask(const std::string& mask);
std::string roundMask(int n);

// --- projections and intersections -------------------------------------------------------------

// Foot of p on the line a-b; false (foot := a) when a equals b.
bool dpmRzutNaLinie(DPoint2d& foot, const DPoint2d& p, const DPoint2d& a, const DPoint2d& b);
// As above; returns the distance |p - foot| (-1 when a equals b). t1: signed distance of the foot
// from a towards b, t2: from b towards a (both >= 0: the foot lies on the segment).
double dpmRzutNaLinieEx(DPoint2d& foot, const DPoint2d& p, const DPoint2d& a, const DPoint2d& b,
                        double* t1 = nullptr, double* t2 = nullptr);
// p lies in the box spanned by a and b (inclusive).
bool dpmPointInRange2Points(const DPoint2d& p, const DPoint2d& a, const DPoint2d& b);
// out := p1 + abs * u + ord * n with u = unit(p2 - p1), n = u turned +90 degrees. 0 ok, 1 when p1 = p2.
int dpmPomOrto(const DPoint2d& p1, const DPoint2d& p2, double ord, double abs, DPoint2d& out);

// Crossing of the infinite lines a-b and c-d; false when parallel (or degenerate).
bool dpmTwoLineIntersect(const DPoint2d& a, const DPoint2d& b, const DPoint2d& c, const DPoint2d& d,
                         DPoint2d* out);
// mode 1: 1 the lines meet, 0 parallel. mode 2 (segment a-b against line c-d): 0 parallel,
// 1 crossing outside a-b, 2 inside a-b and inside c-d, 3 inside a-b only. Ends count as inside.
int dpmTwoLineIntersectStrict(const DPoint2d& a, const DPoint2d& b, int mode, const DPoint2d& c,
                              const DPoint2d& d, DPoint2d* out);

// --- angles and vectors ------------------------------------------------------------------------

double dpmNormujKat(double a);
// Counter-clockwise angle from direction a1->a2 to direction b1->b2; 0 for a degenerate line.
double dpmAngleBeetw2Lines(const DPoint2d& a1, const DPoint2d& a2, const DPoint2d& b1, const DPoint2d& b2);
// Direction of p->q (0 when p = q).
double dpmAtan2(const DPoint2d& p, const DPoint2d& q);
double dpmAzymut(const DPoint2d& p, const DPoint2d& q);
// Angles agree within tol the shorter way round; f = 1 also modulo pi.
bool dpmPorownajKaty(double a, double b, double tol, int f);
// Chord height r(1 - cos(angle / 2)).
double dpmKat2Strzalka(double angle, double r);
// Left unit normal of a->b; unit vector a->b. (0, 0) when a = b.
DPoint2d dpmWektorNormalny(const DPoint2d& a, const DPoint2d& b);
DPoint2d dpmWektorZNormalizowany(const DPoint2d& a, const DPoint2d& b);
// Point at distance d along the polyline, d clamped to [0, length]; (0, 0) for no points.
DPoint2d dpmPointAtDistance(const DPoint2d* p, int n, double d);
DPoint2d dpmPointAtDistance(const DPoint2dVector& p, double d);
DPoint2d dpmTriangleIncenter(const DPoint2d& a, const DPoint2d& b, const DPoint2d& c);
// Centre of the points' range ((0, 0) for no points).
DPoint2d dpmRangeCenter(const DPoint2d* p, int n);
DPoint2d dpmRangeCenter(const DPoint2dVector& p);

// --- lengths and areas -------------------------------------------------------------------------

double dpmOdlegloscTab(const DPoint2d* p, int n);
double dpmOdlegloscTab(const DPoint2dVector& p);
// Length of the closed ring (the closing side added when the list is not closed).
double dpmPerimeter(const DPoint2d* p, int n);
double dpmPerimeter(const DPoint2dVector& p);
// f = 0 absolute area, f = 1 signed (counter-clockwise positive).
double dpmArea(const DPoint2d* p, int n, int f = 0);
double dpmArea(const DPoint2dVector& p, int f = 0);

// --- polygons (GEOS) ---------------------------------------------------------------------------

// Polygon a lies within polygon b. touch: also when a is only covered by b (lying on its
// boundary). proper: equal polygons do not count (a shape never contains itself).
bool dpmPolInPol(const DPoint2d* a, int na, const DPoint2d* b, int nb, bool touch, bool proper);
// Crossings of two line strings, nearest to a's start first (at most maxCount, 0 = no limit);
// a shared stretch gives its two ends. Returns the count; out may be null.
int dpmTwoLineStringIntersect(const DPoint2d* a, int na, const DPoint2d* b, int nb,
                              DPoint2dVector* out = nullptr, int maxCount = 0);
// R := A op B (0 difference, 1 intersection, 2 union) as rings, each closing on its start, one after
// another (split them with dpmPodzielPoligon). False with the reason in err on bad input.
bool PolygonBooleanPCRetTriangels(const DPoint2dVector& A, const DPoint2dVector& B, DPoint2dVector& R,
                                  int op, std::string* err = nullptr);
// Splits a point list of rings, each closing on its start, into the rings. Returns their count;
// an unclosed rest becomes the last ring.
int dpmPodzielPoligon(const DPoint2dVector& p, std::vector<DPoint2dVector>& rings);

// --- number lists ------------------------------------------------------------------------------

// Comma-separated, '.' decimals, shortest text that reads back to the same value.
std::string dpmUShortVec2String(const std::vector<std::uint16_t>& v);
std::string dpmDoubleVec2String(const std::vector<double>& v);
// Reads ',', ';' or blank separated numbers; unreadable items are skipped.
std::vector<double> dpmString2DoubleVec(const std::string& s);
