#pragma once
// The two linkages an imported element may carry for the conversion: 18771, its own line-style
// name from the source format (text of at most 64 bytes, up to a NUL), and 10123, a building
// record of 20 bytes, little-endian: real A at 0, real B at 8, byte C at 16, D in bits 0-10 of the
// word at 17, absence flags of A, B, C, D in bits 3-6 of byte 18.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class TMBElement;

namespace convlink {

constexpr std::uint16_t kStyleName = 18771;
constexpr std::uint16_t kBuilding = 10123;
constexpr std::size_t kStyleNameMax = 64;
constexpr std::size_t kBuildingSize = 20;

struct BuildingRecord {
    double a = 0.0, b = 0.0;
    unsigned c = 0, d = 0;
    bool hasA = false, hasB = false, hasC = false, hasD = false;  // a non-finite real counts as absent
};

std::string DecodeStyleName(const std::uint8_t* data, std::size_t n);
// Nothing for a block under 20 bytes.
std::optional<BuildingRecord> DecodeBuilding(const std::uint8_t* data, std::size_t n);

// The element's linkages; nothing when it has none.
std::optional<std::string> StyleName(const TMBElement& el);
std::optional<BuildingRecord> Building(const TMBElement& el);

}  // namespace convlink
