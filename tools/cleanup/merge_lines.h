#pragma once
// Merging touching linear objects of one object type into chains, stopping at forks.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "numerix/dpoint.h"

class TCleanupRun;
class TMBElement;

// Positions merged away during a run (deleted at its end), one flag a position.
class TProcessedPositions {
public:
    void clear();
    bool Merged(std::uint32_t pos) const { return pos < merged_.size() && merged_[pos] != 0; }
    void MarkMerged(std::uint32_t pos);
    // The merged positions in signed order (the order of deletion).
    std::vector<std::uint32_t> MergedPositions() const;
    // A pair of copies found; false when the pair was found before.
    bool MarkDuplicate(std::uint32_t a, std::uint32_t b);

private:
    std::vector<std::uint8_t> merged_;
    std::vector<std::uint32_t> list_;
    std::set<std::pair<std::uint32_t, std::uint32_t>> duplicates_;
};

struct TMergeSettings {
    double tolerance = 0.01;      // touching: both coordinates differ by less
    bool selectionOnly = false;   // "Użyj selekcji"
    bool pipesAndContours = false;  // "Tylko przew.i war.."
    bool curves = false;          // "Uwzgl. krzywe": curves are bases too
};

// The whole run over what the active view shows; ends with one undo step "Scalanie linii". A copy of
// a base (the same vertices) and an end whose continuation lies outside the view go to the list.
void MergeLinearObjects(TCleanupRun& run, TProcessedPositions& processed, const TMergeSettings& settings);

// Candidates touching P with an end (the scanner as the run set it, its object types all off);
// their count.
int FindTouchingLines(TProcessedPositions& processed, std::vector<TMBElement*>& result, const DPoint2d& p,
                      const TMBElement& base, std::uint32_t basePosition, double tolerance, bool selectionOnly);

// An attribute both parts of a merge carry with different texts; base's text stays.
struct TAttributeConflict {
    std::uint16_t id = 0;
    std::string kept;
    std::string dropped;
};

// Documents and attribute texts allow a merge; with merge, other's document, placements and the
// attributes base lacks go into base, and values both carry with different texts are listed in conflicts.
bool AttributesCompatible(TMBElement& base, const TMBElement& other, bool merge,
                          std::vector<TAttributeConflict>* conflicts = nullptr);
