/*
 * Builds linkages byte by byte and decodes them again. Reading starts with LinkageWalk, which
 * hands out pointers into the caller's attribute bytes; FindUserLinkage copies the first match
 * out, and the FromData functions decode bytes of that kind. The builders begin with Start, which
 * fills in header word and id, and then write their data from offset 4. An offset in a builder is
 * therefore 4 higher than the same field's offset in its reader.
 */
#include "user_linkages.h"

#include <algorithm>
#include <cstring>

#include "vqad/vqmodel/operatlink.h"

namespace vqdgn {

bool LinkageWalk::Next(Linkage& out) {
  while (pos_ + 2 <= n_) {
    const std::uint16_t header = Read16(p_ + pos_);
    if (header == 0) {
      pos_ += 2;
      continue;
    }
    // Header 0x1003 has low byte 3, so the linkage takes 8 bytes: header, id and 4 data bytes.
    const std::size_t words = header & 0xFF;
    const std::size_t len = words * 2 + 2;
    if (pos_ + len > n_) {
      // Moving to the end makes later calls return false as well.
      pos_ = n_;
      return false;
    }
    const std::size_t at = pos_;
    // Advance before the test for no words, or such a header would be met again forever.
    pos_ += len;
    if (words == 0) continue;
    out.header = header;
    // At least one word follows the header here, so the id lies inside the linkage; with exactly
    // one, dataBytes is 0.
    out.id = Read16(p_ + at + 2);
    out.words = words;
    out.data = p_ + at + 4;
    out.dataBytes = words * 2 - 2;
    return true;
  }
  return false;
}

std::optional<std::vector<std::uint8_t>> FindUserLinkage(std::uint16_t id, const std::uint8_t* attr,
                                                         std::size_t attrBytes, std::size_t maxBytes) {
  LinkageWalk walk(attr, attrBytes);
  // A match without data gives an empty vector, which differs from nullopt for no match.
  for (Linkage l; walk.Next(l);)
    if (l.id == id) return std::vector<std::uint8_t>(l.data, l.data + std::min(l.dataBytes, maxBytes));
  return std::nullopt;
}

namespace {

template <std::size_t N>
std::array<std::uint8_t, N> Start(std::uint16_t id) {
  std::array<std::uint8_t, N> a{};
  // The low byte counts the words after the header, so N must be even: 8 gives 0x1003, 16 gives
  // 0x1007, 32 gives 0x100F.
  Write16(a.data(), static_cast<std::uint16_t>(0x1000 | (N - 2) / 2));
  Write16(a.data() + 2, id);
  return a;
}

}  // namespace

std::array<std::uint8_t, 8> LineStyleLinkage(std::uint16_t code) {
  auto a = Start<8>(kLinkLineStyle);
  // Code 11 becomes 0xFFFFFFF5, stored as F5 FF FF FF; LineStyleCodeFromData negates it back to
  // 11.
  Write32(a.data() + 4, static_cast<std::uint32_t>(-static_cast<std::int32_t>(code)));
  return a;
}

std::array<std::uint8_t, 16> LayerRecordLinkage(const std::uint8_t (&record)[12]) {
  auto a = Start<16>(kLinkLayerRecord);
  std::memcpy(a.data() + 4, record, 12);
  return a;
}

std::array<std::uint8_t, 32> OperatLinkage(const OperatLink& link) {
  auto a = Start<32>(kLinkOperat);
  link.WriteBytes(a.data() + 4, OperatLink::kRecordSize);
  return a;
}

// Slant 20 (10 degrees) is stored as 20 x 27 / 10 + 1 = 55, which reads as about 10.19 degrees;
// doubled and cut, that is 20 again.
std::array<std::uint8_t, 16> TextMarkerLinkage(std::uint8_t slant) {
  auto a = Start<16>(kLinkTextMarker);
  Write16(a.data() + 4, 8);
  Write16(a.data() + 6, 0x65C0);
  // value x 5/27 degrees; the smallest value above the slant, so that reading cuts back to it
  Write32(a.data() + 8, static_cast<std::uint32_t>(slant) * 27 / 10 + 1);
  return a;
}

std::array<std::uint8_t, 16> ShapeFillLinkage(std::uint8_t colour) {
  auto a = Start<16>(kLinkFill);
  a[4] = 0x02;
  a[5] = 0x08;
  a[6] = 0x01;
  a[8] = colour;
  return a;
}

std::array<std::uint8_t, 16> MzAttributesLinkage(std::int16_t a111, std::int16_t a110, std::int16_t a109,
                                                 std::int16_t a112) {
  auto a = Start<16>(kLinkMzAttributes);
  a[4] = 10;
  a[5] = 1;
  Write16(a.data() + 6, static_cast<std::uint16_t>(a111));
  Write16(a.data() + 8, static_cast<std::uint16_t>(a110));
  Write16(a.data() + 10, static_cast<std::uint16_t>(a109));
  // attribute 112 is never negative on disk
  Write16(a.data() + 12, static_cast<std::uint16_t>(a112 < 0 ? 0 : a112));
  return a;
}

std::array<std::uint8_t, 16> TextMarkerLinkage() {
  auto a = Start<16>(kLinkTextMarker);
  Write16(a.data() + 4, 8);
  Write16(a.data() + 6, 0x65C0);
  Write32(a.data() + 8, 82);
  return a;
}

std::optional<std::int32_t> LineStyleCodeFromData(const std::uint8_t* data, std::size_t bytes) {
  if (!data || bytes < 4) return std::nullopt;
  // Negated modulo 2^32: the key 0x80000000 stays the lowest code instead of overflowing.
  return static_cast<std::int32_t>(0u - Read32(data));
}

std::optional<MzAttributes> MzAttributesFromData(const std::uint8_t* data, std::size_t bytes) {
  // Two leading bytes, skipped unchecked, and four 16-bit values make the 10 bytes.
  if (!data || bytes < 10) return std::nullopt;
  MzAttributes m;
  m.a111 = static_cast<std::int16_t>(Read16(data + 2));
  m.a110 = static_cast<std::int16_t>(Read16(data + 4));
  m.a109 = static_cast<std::int16_t>(Read16(data + 6));
  m.a112 = static_cast<std::int16_t>(Read16(data + 8));
  return m;
}

std::optional<double> TextSlantFromData(const std::uint8_t* data, std::size_t bytes) {
  if (!data || bytes < 2) return std::nullopt;
  const std::uint16_t flags = Read16(data);
  if ((flags & 8) == 0) return std::nullopt;
  // Further flag bits beside 8 give 15 degrees whatever the value is.
  if (flags != 8) return 15.0;
  const std::uint32_t value = bytes >= 8 ? Read32(data + 4) : 0;
  // The formula would give about 15.19 for 82, so the fixed marker is mapped to exactly 15.
  if (value == 82) return 15.0;
  return static_cast<double>(static_cast<long double>(value) * 5.0L / 27.0L);
}

}  // namespace vqdgn
