#pragma once
// Records of the layers library: linkage records kept on elements and the layer definitions of a
// map scale. Little-endian, byte for byte as stored.
#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr int kLinkageAO = 3855;     // 0x0F0F
inline constexpr int kLinkageAS = 3854;     // 0x0F0E
inline constexpr int kLinkageCCID = 18126;  // 0x46CE

// The element's layer, its code words and the map scale.
struct CCIDLinkage {
  std::uint16_t layer = 0;
  std::uint16_t word0 = 0;  // K1 code in bits 0-10
  std::uint16_t word1 = 0;  // gesut1 bits 0-4, gesut2 bits 5-8, gesut3 bits 9-15
  std::uint16_t scale = 0;
  std::int32_t value = 0;
};
static_assert(sizeof(CCIDLinkage) == 12);

// Survey operats of an element; 44 bytes stored when flag bit 0 is set, else the first 32.
struct AOLinkage {
  std::uint16_t marker = 0;  // 201 when written
  char r = 0;
  char e = 0;
  std::uint8_t flags = 0;  // bit 0 long form
  std::uint8_t nibbles = 0;
  std::uint8_t field6[10] = {};
  char v = 0;
  std::uint8_t pad17[3] = {};
  std::uint32_t operat1 = 0;
  std::uint16_t field24 = 0;
  std::uint8_t pad26[2] = {};
  std::uint8_t field28[4] = {};
  std::uint32_t operat2 = 0;
  std::uint16_t field36 = 0;
  std::uint8_t pad38[2] = {};
  std::uint8_t field40[4] = {};
};
static_assert(sizeof(AOLinkage) == 44);
static_assert(offsetof(AOLinkage, v) == 16 && offsetof(AOLinkage, operat1) == 20);
static_assert(offsetof(AOLinkage, operat2) == 32 && offsetof(AOLinkage, field40) == 40);

// The older form of the same linkage.
struct AOLinkageV0 {
  std::uint8_t flags = 0;
  std::uint8_t nibbles = 0;
  std::uint8_t field2[10] = {};
  std::uint16_t operat1 = 0;
  std::uint16_t field14 = 0;
  std::uint8_t field16[4] = {};
  std::uint16_t operat2 = 0;
  std::uint16_t field22 = 0;
  std::uint8_t field24[4] = {};
};
static_assert(sizeof(AOLinkageV0) == 28);
static_assert(offsetof(AOLinkageV0, operat1) == 12 && offsetof(AOLinkageV0, operat2) == 20);

// A layer's code record as the dictionary delivers it.
struct atr_zas {
  static constexpr std::size_t kSize = 244;
  std::uint8_t bytes[kSize] = {};
  std::uint16_t Word(int i) const {
    std::uint16_t w;
    std::memcpy(&w, bytes + 2 * i, 2);
    return w;
  }
};
static_assert(sizeof(atr_zas) == 244);

// A layer's drawing parameters as the dictionary delivers them.
struct __zqulma_feature {
  static constexpr std::size_t kSize = 352;
  std::uint8_t bytes[kSize] = {};
  template <class T>
  T At(std::size_t offset) const {
    T v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
  }
};
static_assert(sizeof(__zqulma_feature) == 352);

struct IndNrW {
  std::uint32_t index = 0;  // into _vecOfAtd
  std::uint32_t layer = 0;
};
struct K1NrW {
  std::uint16_t word0 = 0;
  std::uint16_t word1 = 0;
  std::uint32_t layer = 0;
};
static_assert(sizeof(IndNrW) == 8 && sizeof(K1NrW) == 8);
