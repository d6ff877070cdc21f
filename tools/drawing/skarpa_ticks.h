#pragma once
// The ticks of an escarpment's hachure: from the top edge at a fixed spacing, perpendicular to it,
// towards the bottom edge, alternately long and short. Window-free; the bottom edge is searched
// through an R-tree.
#include <cstdint>
#include <memory>
#include <vector>

#include "numerix/dpoint.h"

// A segment: start and end.
struct TSkarpaOdcinek {
    DPoint2d a, b;
};

// The hachure parameters.
struct TMZSkarpaPar {
    std::int16_t kind = 1;          // not read
    std::uint8_t computed = 1;      // set whenever a tick is made
    double reserved = 0.0;          // not read
    double longFactor = 1.0;        // share of the way to the bottom edge a long tick covers
    double shortFactor = 0.5;
};

// The bottom edge's segments for crossing queries.
class TSkarpaKrawedz {
public:
    explicit TSkarpaKrawedz(const std::vector<TSkarpaOdcinek>& segments);
    ~TSkarpaKrawedz();
    TSkarpaKrawedz(const TSkarpaKrawedz&) = delete;
    TSkarpaKrawedz& operator=(const TSkarpaKrawedz&) = delete;

    // The crossing of the (endless) line through first and second with the segments that lies
    // nearest to first; of equal ones the earlier segment's. False when none.
    bool NearestCrossing(const DPoint2d& first, const DPoint2d& second, DPoint2d& out) const;

private:
    struct Tree;
    const std::vector<TSkarpaOdcinek>& segments_;
    std::unique_ptr<Tree> tree_;
};

// The same answer by looking at every segment in order.
bool NearestCrossingLinear(const std::vector<TSkarpaOdcinek>& segments, const DPoint2d& first,
                           const DPoint2d& second, DPoint2d& out);

// Computes the ticks (and the bisectors at the inner vertices of the top edge): 0, or 999 when an
// edge is missing (no ticks then). step must be positive.
int ComputeSkarpaTicks(const std::vector<TSkarpaOdcinek>& top, const std::vector<TSkarpaOdcinek>& bottom,
                       double step, TMZSkarpaPar& params, std::vector<TSkarpaOdcinek>& ticks,
                       std::vector<TSkarpaOdcinek>& bisectors);
