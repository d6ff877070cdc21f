#pragma once
// A conversion rule: filters over an imported element's properties and the map object type a
// matching element becomes, with the values the new object gets.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/core/object_codes.h"


class QTreeWidgetItem;
class TMBElement;
struct TConversionOptions;

class TObiektowanieItem {
public:
    TObiektowanieItem() { Reset(); }

    // Every field to its default except the order number.
    void Reset();
    // Checks the rule and normalises its cell name; with report the first failure aborts through
    // VQadThrow after making its change, without it the check goes on and answers false.
    bool Validate(bool report);
    // Same flags and, for every considered filter, the same value (names case-sensitive).
    bool IdenticalTo(const TObiektowanieItem& o) const;
    // Every field the editor edits is the same (filters as IdenticalTo, target, codes, rotation).
    bool SameEdit(const TObiektowanieItem& o) const;
    int FilterCount() const;
    // Tests the rule against an element; on a match converts it (the last new element or null).
    TMBElement* Apply(std::vector<TMBElement*>& out, TMBElement* source, const TConversionOptions& options) const;
    // Copies every field but the list line.
    void CopyFields(const TObiektowanieItem& o);

    std::string warstwa;           // import-layer name
    std::int16_t typ = 0;          // element type
    std::uint8_t kolor = 0;
    std::string styl = "0";        // line-style name
    std::int16_t grubosc = 0;      // weight
    std::string cellNm;            // cell name
    double obrot = 0.0;            // symbol rotation, degrees
    std::uint16_t obiekt = 0;      // target object type, 0 not chosen
    bool uWarstwa = false, uTyp = false, uKolor = false, uStyl = false, uGrubosc = false, uCellNm = false;
    QTreeWidgetItem* line = nullptr;  // the list line showing the rule
    int lp = 0;                    // order number
    std::uint16_t pochK1 = 0;      // K1 origin code
    std::uint16_t konstr = 0;      // wall construction (buildings only)
};

// Wall construction is kept only for buildings and building-number elements.
inline bool KeepsConstruction(std::uint16_t objectType) { return objectType == objtype::kBuildingOutline || objectType == objtype::kBuildingNumber; }

// Strict weak order of specificity: more filters first, then filter by filter (layer, type, colour,
// style, weight, cell name) a considered one before an ignored one and the greater value first.
bool RuleMoreSpecific(const TObiektowanieItem& a, const TObiektowanieItem& b);
// Sorts by specificity; rules that tie keep their order (identical rules become neighbours).
void OrderBySpecificity(std::vector<TObiektowanieItem*>& rules);
// Index of the first rule identical to its successor, or -1.
int FirstIdenticalNeighbour(const std::vector<TObiektowanieItem*>& rules);
