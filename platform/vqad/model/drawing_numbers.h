// Numbers of the open drawings: an element keeps its drawing's two-byte number instead of a pointer.
#pragma once

#include <cstdint>

class TMBFile;

namespace vqad {

// A free number (1..65535) for a drawing; throws std::length_error when every number is taken.
std::uint16_t TakeDrawingNumber(TMBFile* f);
void ReleaseDrawingNumber(std::uint16_t n);
// The drawing holding a number; null for 0 and for a released number.
TMBFile* DrawingByNumber(std::uint16_t n);

}  // namespace vqad
