#pragma once
// Which elements a closed shape takes: a line-like element when one of its vertices lies inside the
// shape or its vertex string meets the shape's boundary, any other element by its reference point
// (text and cell origins, arc and ellipse centres). The boundary counts as inside. The shape keeps
// its edges in horizontal bands, so a test looks at the few edges near the point, never at all.
#include <cstdint>
#include <vector>

#include "numerix/dpoint.h"

class TMBElement;
class TMBFile;
using filefposTYP = std::uint32_t;

namespace vqsel {

class FenceShape {
public:
    // The vertices of the shape; the closing vertex may be given or left out. Under 3 distinct
    // vertices the shape is empty and takes nothing.
    explicit FenceShape(const DPoint2dVector& vertices);

    bool Empty() const { return edges_.empty(); }
    const MBRange& Range() const { return range_; }
    // Inside or on the boundary.
    bool Contains(const DPoint2d& p) const;
    // A segment of the string meets an edge of the shape.
    bool CrossesBoundary(const DPoint2d* pts, std::size_t n) const;
    // The line-like rule: a vertex inside, else a meeting with the boundary.
    bool TakesLine(const DPoint2d* pts, std::size_t n) const;
    // The rule for one element of any kind.
    bool Takes(const TMBElement& el) const;

private:
    struct Edge {
        DPoint2d a, b;
        double xlo, xhi, ylo, yhi;
    };
    std::size_t BandOf(double y) const;
    bool SegmentMeetsEdges(const DPoint2d& p, const DPoint2d& q) const;

    std::vector<Edge> edges_;
    std::vector<std::vector<std::uint32_t>> bands_;  // edge indexes per band of height bandH_
    double y0_ = 0.0, bandH_ = 1.0;
    MBRange range_;
};

// The element's reference point; false for kinds that have none the rule uses.
bool ReferencePoint(const TMBElement& el, DPoint2d& out);

// Positions of the active drawing (and, with the scanner's reference switch, its references) that
// the shape takes; the host's static scanner narrows them to the shape's range first.
std::vector<filefposTYP> ShapeCandidates(const FenceShape& shape);

}  // namespace vqsel
