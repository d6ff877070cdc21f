// Land-use records of a parcel label and their attribute-data block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One land-use contour of a parcel: class, use, area and three further values the settlement
// leaves empty.
struct TVQadKlasouz {
  std::string klasa;
  std::string uzytek;
  double pole = 0.0;
  std::string tekst4;
  std::string tekst5;
  double wartosc6 = 0.0;
  friend bool operator==(const TVQadKlasouz&, const TVQadKlasouz&) = default;
};

namespace vqad {

// Attribute-data block of the records on an element ("LK").
inline constexpr std::uint16_t kLandUseBlock = 0x4B4C;

// Block layout, little-endian: u32 record count, then per record in this order: klasa, uzytek
// (texts), pole (f64), tekst4, tekst5 (texts), wartosc6 (f64); a text is a u16 byte count and
// that many bytes of UTF-8.
std::vector<std::uint8_t> EncodeLandUse(const std::vector<TVQadKlasouz>& records);
// False (out unchanged) when the block is short, long or malformed.
bool DecodeLandUse(const std::vector<std::uint8_t>& block, std::vector<TVQadKlasouz>& out);

}  // namespace vqad
