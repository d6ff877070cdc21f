#pragma once
// Polygons of the sheet-range search and their planar relation test with a fixed tolerance.
#include <memory>
#include <string>
#include <vector>

class TzqPoligon;

struct TzqDPoint3d {
    double x = 0.0, y = 0.0, z = 0.0;
    TzqPoligon* owner = nullptr;
    int mark = 0;
    unsigned char flag = 0;

    TzqDPoint3d() = default;
    TzqDPoint3d(double ax, double ay) : x(ax), y(ay) {}
};
using TzqDPoint3dVec = std::vector<TzqDPoint3d>;

// Base of the drawing objects of this library; its display attributes are not used here.
class TzqObiekt {
public:
    virtual ~TzqObiekt() = default;
    int level = 0, color = 0, style = 0, weight = 0;
};

// A closed ring of vertices [first, last] of a vertex vector; the last vertex repeats the first.
class TzqPoligon : public TzqObiekt {
public:
    static constexpr double kEmptyLow = 3.4028234663852886e38;

    std::string name;
    int kind = 2;
    TzqDPoint3dVec* points = nullptr;
    std::size_t firstIndex = 0, lastIndex = 0;
    TzqDPoint3d* first = nullptr;
    TzqDPoint3d* last = nullptr;
    int relationFlags = 0;
    double xlow = kEmptyLow, ylow = kEmptyLow, xhigh = -kEmptyLow, yhigh = -kEmptyLow;

    // After the vertices are in place: the end pointers, the owners and the range.
    void SetUp();
    const TzqDPoint3d& At(std::size_t i) const { return (*points)[firstIndex + i]; }
    // The last index minus the first.
    std::size_t Count() const { return lastIndex - firstIndex; }
    bool Empty() const { return !points || points->empty() || lastIndex < firstIndex; }
};

// A polygon owning its vertex vector.
class TzqPoligonEx : public TzqPoligon {
public:
    explicit TzqPoligonEx(int kindCode = 4);
    // The vertices copied; a ring given without its closing vertex is closed here.
    void Assign(const TzqDPoint3d* vertices, std::size_t count);
    // A rectangle from a corner and a size, shrunk by s on every side.
    void Rectangle(double x, double y, double w, double h, double s);

private:
    std::unique_ptr<TzqDPoint3dVec> own_;
};

struct TzqRelationOptions {
    double tolerance = 0.11;
    double toleranceSquared = 0.0121;
    double secondTolerance = 0.11;
    bool reportEndTouches = false;
    bool testCollinear = true;
    bool testCrossings = true;
    bool allPointsInside = false;
    bool stopAtFirstInside = true;
    int hits = 0;
};

// Even-odd test of a point against a ring.
bool PointInPolygon(double x, double y, const TzqPoligon& q);
// Raises o.hits when a point of p lies inside q (range pre-test with the tolerance first).
void PolygonInPolygon(const TzqPoligon& p, const TzqPoligon& q, TzqRelationOptions& o);
// Collinear overlaps and proper crossings of the edges of b (range polygon) with those of a.
void EdgeRelations(const TzqPoligon& a, const TzqPoligon& b, TzqRelationOptions& o);
// Whether rectangle a touches polygon b: a in b, b in a, then the edges.
bool PolygonsTouch(const TzqPoligon& a, const TzqPoligon& b, TzqRelationOptions o = {});
