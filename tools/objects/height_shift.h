#pragma once
// The shift of heights: a value added to the numbers of attributes 2 and 3, written back with the
// object type's format.
#include <cstdint>
#include <vector>

class TMBFile;
class TVQAtrybValue;

// Adds shift to the value's number and formats it for the type; false (the text stays) when the
// text is not a number. True when the text changed.
bool ShiftHeightValue(TVQAtrybValue& value, std::uint16_t objectType, double shift);
// Shifts attributes 2 and 3 of the elements at the positions (all live ones when empty); a changed
// element is written back as a copy. The count of elements written. The caller marks the undo.
std::size_t ShiftHeights(TMBFile& drawing, std::vector<std::uint32_t> positions, double shift);
