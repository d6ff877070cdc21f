#pragma once
// Critical errors: map objects sharing one database object id ("KRYT").
#include <cstdint>
#include <vector>

class TCleanupRun;
class TMBElement;

// One group of elements with the same id.
struct TKRYTEl {
    double id = 0;
    int deletedCount = 0;
    int existingCount = 0;
    std::vector<TMBElement*> deleted;
    std::vector<TMBElement*> existing;
    std::vector<TMBElement*> all;
    std::vector<unsigned long> positions;
    std::uint16_t objectType = 0xFFFF;  // common type; 0 when the members differ
};

// The groups of the elements, sorted by id in place.
std::vector<TKRYTEl> GroupDuplicatedIds(std::vector<TMBElement*>& elements);

// Reports every group (code 9995); with remove, deletes all members but the group's keeper. One undo
// step captioned by the button.
void RepairDuplicatedIds(TCleanupRun& run, bool remove, const char* caption);
