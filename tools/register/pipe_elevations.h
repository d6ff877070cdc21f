#pragma once
// Elevation points of utility pipes: elevation texts joined to the symbols at their insertion
// points (or turned into symbols), each symbol snapped onto the one pipe of its network it stands
// on, and its elevation description placed or turned along the pipe. Doubtful cases are reported.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TCleanupRun;

struct TPipeElevationSettings {
    double distance = 0.5;   // largest distance of a symbol from its pipe
    double angleDeg = 2.0;   // largest angle between the description and the pipe
    bool textOnSymbol = true;   // join a number text with the symbol at its insertion point
    bool textToSymbol = true;   // a lone text becomes a symbol
    bool snapToPipe = true;
    bool turnToPipe = true;
    bool describe = true;       // a description where the attribute has none
    bool lowerToUpper = true;   // attribute 3 becomes 2 where 2 is missing
};

// (elevation-point layer, pipe layer) pairs of one network, by point layer then pipe layer. False
// when the dictionary gave no data set.
using TPipeLayerPair = std::pair<std::uint16_t, std::uint16_t>;
bool LoadPipeLayerPairs(std::vector<TPipeLayerPair>& pairs);

// The run over the active drawing; one undo step with the caption. False when the dictionary gave
// no layer pairs (nothing done).
bool RepairPipeElevations(TCleanupRun& run, const TPipeElevationSettings& settings, const std::string& caption);
