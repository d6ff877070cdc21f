// User-data linkages of design files: the walk over an element's attribute data and the raw
// layouts of the suite's five linkages (built by the export, read back by the import).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct OperatLink;

namespace vqdgn {

enum LinkageId : std::uint16_t {
  kLinkFill = 0x0041,
  kLinkOperatOld = 0x07B9,
  kLinkOperat = 0x07D9,
  kLinkMzAttributes = 0x2793,
  kLinkLayerRecord = 0x46CE,
  kLinkDrawingData = 0x46D1,
  kLinkLineStyle = 0x79F9,
  kLinkTextMarker = 0x80D4,
};

// One linkage inside attribute data: its header word, user id and data (the bytes after the
// first four). Data always lies inside the attribute data it was found in.
struct Linkage {
  std::uint16_t header = 0;
  std::uint16_t id = 0;
  std::size_t words = 0;  // words after the header word (low byte of the header)
  const std::uint8_t* data = nullptr;
  std::size_t dataBytes = 0;  // words x 2 - 2
};

// Walks the linkages of attribute data: a zero word is skipped by 2 bytes, any other header
// advances by 2 x (low byte) + 2. A header whose linkage would run past the end, or a lone byte,
// ends the walk. A header with no words gives no linkage.
class LinkageWalk {
 public:
  LinkageWalk(const std::uint8_t* data, std::size_t bytes) : p_(data), n_(data ? bytes : 0) {}
  // The next linkage; false at the end.
  bool Next(Linkage& out);

 private:
  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
};

// The data of the first linkage with that user id, at most maxBytes of it; empty when none.
std::optional<std::vector<std::uint8_t>> FindUserLinkage(std::uint16_t id, const std::uint8_t* attr,
                                                         std::size_t attrBytes, std::size_t maxBytes);

// --- the suite's linkages (whole linkages, header word included) ---

// Line style: code = host style id + 8, stored as the 32-bit -(code).
std::array<std::uint8_t, 8> LineStyleLinkage(std::uint16_t code);
// Layer record: the element's 12-byte CC record.
std::array<std::uint8_t, 16> LayerRecordLinkage(const std::uint8_t (&record)[12]);
// Survey document: the 26-byte signature, 2 zero bytes.
std::array<std::uint8_t, 32> OperatLinkage(const OperatLink& link);
// Text slant of a slant byte (twice the angle in degrees); 30 gives the bytes of the fixed one.
std::array<std::uint8_t, 16> TextMarkerLinkage(std::uint8_t slant);
// Fill of a closed element in a colour.
std::array<std::uint8_t, 16> ShapeFillLinkage(std::uint8_t colour);
// Attributes 111, 110, 109, 112 as 16-bit values (a negative 112 is stored as 0).
std::array<std::uint8_t, 16> MzAttributesLinkage(std::int16_t a111, std::int16_t a110, std::int16_t a109,
                                                 std::int16_t a112);
// The text slant of normal-font texts (always the same 16 bytes).
std::array<std::uint8_t, 16> TextMarkerLinkage();

// --- reading their data ---

// The 4 key bytes of a line-style linkage's data as the code they hold (-(key)); nullopt under 4 bytes.
std::optional<std::int32_t> LineStyleCodeFromData(const std::uint8_t* data, std::size_t bytes);
struct MzAttributes {
  std::int16_t a111 = 0, a110 = 0, a109 = 0, a112 = 0;
};
std::optional<MzAttributes> MzAttributesFromData(const std::uint8_t* data, std::size_t bytes);
// Text slant in degrees from a text-marker linkage's data; nullopt when there is no slant.
std::optional<double> TextSlantFromData(const std::uint8_t* data, std::size_t bytes);

inline std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void Write16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Write32(std::uint8_t* p, std::uint32_t v) {
  Write16(p, static_cast<std::uint16_t>(v));
  Write16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace vqdgn
