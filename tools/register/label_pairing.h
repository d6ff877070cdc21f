#pragma once
// Loose label texts turned into attributes of the objects they describe: spot heights with their
// elevation texts, and objects of every type whose attribute has a description layer. Candidate
// pairs (object, text) within a distance are found through the scanner's range look-ups, sorted
// by a key and linked greedily, each text and each object once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numerix/dpoint.h"

class TCleanupRun;
class TMBElement;
class TMBPunktElement;
using filefposTYP = std::uint32_t;

// One candidate pair; the key orders the linking (smaller first).
struct TDluCellText {
    double key = 0.0;
    bool used = false;
    filefposTYP object = 0;
    filefposTYP text = 0;
};

// A strict order: key, then object, then text position (equal keys keep a fixed order).
void SortPairs(std::vector<TDluCellText>& pairs);

// A survey point carrying the header and attributes of src, at origin.
TMBPunktElement* NewPointFrom(const TMBElement& src, const DPoint2d& origin);

// Spot heights without an elevation take their nearest elevation text (within distance) as
// attribute 2; leftover labels and intersecting spot heights are reported. False: no spot heights
// (the box told so).
bool LinkSpotHeights(TCleanupRun& run, double distance);

// Every object type described for the attribute in the dictionary, one after another; a cancel
// ends the loop.
void LinkObjectsWithLabels(TCleanupRun& run, std::uint16_t attribute, double distance);
// Objects of the types take their labels (labels none: the dictionary's description layers of
// the first type). True when objects of the types were found.
bool LinkObjectTypeWithLabels(TCleanupRun& run, const std::vector<std::uint16_t>& types,
                              const std::optional<std::vector<std::uint16_t>>& labels, std::uint16_t attribute,
                              double distance);
// The candidate pairs of the objects with label texts of the types within the distance (numeric
// labels for the elevation, others for other attributes), sorted.
std::vector<TDluCellText> FindObjectLabelPairs(TCleanupRun& run, const std::vector<filefposTYP>& objects,
                                               const std::vector<std::uint16_t>& labelTypes, std::uint16_t attribute,
                                               double distance);
// Label texts still loose in the drawing, reported as error 2012.
void ReportUnlinkedLabels(TCleanupRun& run);
