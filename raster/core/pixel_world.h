#pragma once
// Conversions between world coordinates, pixels and texture tiles of a georeferenced raster;
// georeference <-> corners; containment and intersection of quadrilaterals; the rectangle of a
// transformed raster; small helpers. Corner order: 0 lower-left, 1 upper-left, 2 upper-right,
// 3 lower-right. Pixel rows count from the raster's lower edge.
#include <string>
#include <vector>

#include "georef.h"
#include "gfl/gfl.h"
#include "report_messages.h"
#include "tal_polygon.h"
#include "gflimg.h"

constexpr double kPi = 3.141592653589793;

using Point2 = tal::POINTtag;
struct Line2 {
    double a = 0.0, b = 0.0, c = 0.0;  // a*x + b*y + c = 0
};
using TileSizeTable = std::vector<std::vector<std::vector<TileSize>>>;  // [level][column][row]

// Truncation toward zero into an int; values beyond the int range saturate, NaN gives 0.
int TruncToInt(double v);

void WorldToPixel(const GEOREF_& g, int pixW, int pixH, double x, double y, int& row, int& col);
void PixelToWorld(const GEOREF_& g, int pixW, int pixH, int row, int col, double& x, double& y);
void WorldToPixelRotated(const GEOREF_& g, int pixW, int pixH, double x, double y, int& row, int& col);
// The pixel whose area holds a world point, through the raster's turn (AngleW); rows from the
// lower edge, not limited to the raster.
void WorldToPixelCell(const GEOREF_& g, int pixW, int pixH, double x, double y, int& row, int& col);
void PixelToWorldRotated(const GEOREF_& g, int pixW, int pixH, int row, int col, double& x, double& y);
int PixelToWorldWithColour(const gfl::GflBitmap* bitmap, const GEOREF_& g, int pixW, int pixH, int row, int col,
                           double& x, double& y, gfl::GflColor& colour, double angleRad);
int PutPixelAtWorld(gfl::GflBitmap* bitmap, int pixW, int pixH, const Point2& point, const GEOREF_& g,
                    const gfl::GflColor& colour);
// Tile indices of a world point; false (outputs untouched) when the table has no entry [0][0][0],
// a zero tile size, or the point's pixel lies outside the level-0 table (so a true answer can
// always index it). The rotated form clamps the pixel to the raster first.
bool WorldToTile(const GEOREF_& g, int pixW, int pixH, const TileSizeTable& tiles, double x, double y,
                 int& tileRow, int& tileCol, int& rowInTile, int& colInTile);
bool WorldToTileRotated(const GEOREF_& g, int pixW, int pixH, const TileSizeTable& tiles, double x, double y,
                        int& tileRow, int& tileCol, int& rowInTile, int& colInTile);
double IntLog(int base, int value);

int GeorefFromCorners(const double X[4], const double Y[4], GEOREF_& g, MessageList* messages, int pixW, int pixH,
                      int cornerOrder);
int GeorefFromCornerPoints(const Point2 points[4], GEOREF_& g, MessageList* messages, int pixW, int pixH,
                           int cornerOrder);
// A fit that puts the raster's width from corner 0 towards corner `along`, its height towards
// corner `other`: a GEOREF_ draws the height a quarter turn counter-clockwise from the width, so
// when the corners turn the other way the raster's lower-left sits on `other`, not on corner 0.
// Equal sides are taken in the order that needs no such move. Returns the corner of the origin.
int OrientCornerFit(const double X[4], const double Y[4], int& along, int& other, bool equalSides);
void GeorefToCornersXY(const GEOREF_& g, double X[4], double Y[4], MessageList* messages);
void GeorefToCornerPoints(const GEOREF_& g, Point2 points[4], MessageList* messages);
void GeorefToSortedCorners(const GEOREF_& g, double X[4], double Y[4], MessageList* messages);

double TriangleArea(const Point2& p1, const Point2& p2, const Point2& p3);
double QuadArea(const Point2& p1, const Point2& p2, const Point2& p3, const Point2& p4);
bool GeorefContainsPoint(const GEOREF_& g, const Point2& point);
bool QuadContainsPoint(const Point2 quad[4], const Point2& point);
bool QuadsOverlap(const Point2 a[4], const Point2 b[4]);
int QuadIntersectionRange(const Point2 a[4], const Point2 b[4], Point2 box[4]);
int QuadIntersectionPolygon(const Point2 a[4], const Point2 b[4], std::vector<Point2>& points, int& count);

int LineThroughPoints(const Point2& p1, const Point2& p2, Line2& line);
int FootOfPerpendicular(const Point2& point, const Line2& line, Point2& foot);
double PointDistance(const Point2& p, const Point2& q);
double DistanceToLine(const Point2& point, const Line2& line);
int OffsetToLine(const Point2& point, const Line2& line, Point2& vector, int direction);
int SignOf(double v);
int CalibRangeEdgeStep(const Point2 quad[4], Point2 rect[4], MessageList* messages);
void CalibRangeExtendEdges(Point2 rect[4], const Point2& point, double threshold);

double Determinant3(const double m[9]);
void SetColumn3(double m[9], int k, double v0, double v1, double v2);
void CopyMatrix3(const double source[9], double target[9]);

// Passes whole percentages to the host's progress bar; nothing without a host.
void HostProgressStep(int value, int decimals);
// Hook the host binding installs; null while running alone.
using HostSetProgressFn = bool (*)(int percent);
void SetHostProgressHook(HostSetProgressFn fn);
bool HostProgressHooked();  // whether a host takes the steps

// Clears a list (of lines, or of check-list items) that holds entries; with del set also deletes
// it and nulls the caller's pointer. Nothing for a null pointer.
template <class List>
void SafeDeleteStringList(List*& list, bool del) {
    if (!list) return;
    if (!list->empty()) list->clear();
    if (del) {
        delete list;
        list = nullptr;
    }
}
template <class Box>
void SafeDeleteCheckListBox(Box*& box, bool del) {
    SafeDeleteStringList(box, del);
}

// The name up to its last "." followed by ext (with its dot); only the file name part counts
// ('/' and '\\' separate folders): a name without a dot gets ext appended.
std::string ChangeFileExtension(const std::string& fileName, const std::string& ext);
// The file name part of a path ('/' and '\\' separate folders).
std::string FileNameOf(const std::string& path);
