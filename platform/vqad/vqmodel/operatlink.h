// Survey-document signature record, shared byte for byte with the host (36 bytes, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct OperatLink {
  static constexpr std::size_t kRecordSize = 26;  // year .. sub-number: the signature proper
  static constexpr std::size_t kSize = 36;
  static constexpr std::uint8_t kKindKerg = 0;
  static constexpr std::uint8_t kKindZudp = 1;

  std::int16_t year = 0;
  std::int16_t number = 0;
  std::uint8_t mainLen = 0;
  std::uint8_t extraLen = 0;
  std::uint8_t text[16] = {};  // main part, then extra part; version 1 also uses `kind` as byte 17
  std::uint8_t kind = 0;
  std::uint8_t version = 3;
  std::int16_t subNumber = 0;
  std::uint8_t unused1[2] = {};
  std::uint32_t hostValue = 0;  // the host's document id
  std::uint8_t hostFlag = 0;
  std::uint8_t unused2[3] = {};

  OperatLink() = default;
  OperatLink(const OperatLink&) = default;
  // Through the setters: the target keeps its version and host value; the host flag is copied.
  OperatLink& operator=(const OperatLink& o);

  // Signature zero, version 3, host flag 0; the host value stays.
  void Clear();

  void SetYear(std::int16_t v) { year = v; }
  std::int16_t GetYear() const { return year; }
  void SetNumber(std::int16_t v) { number = v; }
  std::int16_t GetNumber() const { return number; }
  // At most 16 characters for kind 1, else 9; CR and LF dropped; the extra part follows again.
  void SetMainPart(const std::string& s);
  std::string GetMainPart() const;
  // At most 0 characters for kind 1, 8 in version 1, else 7; never past the text area.
  void SetExtraPart(const std::string& s);
  std::string GetExtraPart() const;
  void SetKind(std::uint8_t k);
  std::uint8_t GetKind() const { return version >= 2 ? kind : 0; }
  void SetSubNumber(std::int16_t v);
  std::int16_t GetSubNumber() const { return version >= 3 ? subNumber : 0; }

  bool IsEmpty() const { return year == 0 || number == 0; }
  std::string GetPartsText() const;
  // Parts, "-", number, "/", year, "_" sub-number; numbers unsigned.
  std::string ToText() const;

  // Ordered by kind, year, number, main part, sub-number, extra part.
  friend bool operator<(const OperatLink& a, const OperatLink& b);
  // Compares year, number, both parts, kind and sub-number; not the version and host members.
  friend bool operator!=(const OperatLink& a, const OperatLink& b);
  friend bool operator==(const OperatLink& a, const OperatLink& b) { return !(a != b); }

  // The 36 bytes as stored (byte copy, no conversion).
  void WriteBytes(std::uint8_t* out, std::size_t n = kSize) const;
  // From stored bytes: 26 (signature; the rest as constructed) or 36.
  static OperatLink ReadBytes(const std::uint8_t* in, std::size_t n);

 private:
  std::size_t AreaSize() const { return version <= 1 ? 17u : 16u; }
  std::uint8_t AreaByte(std::size_t i) const { return i < 16 ? text[i] : kind; }
  void SetAreaByte(std::size_t i, std::uint8_t b) {
    if (i < 16) text[i] = b; else kind = b;
  }
};

static_assert(sizeof(OperatLink) == 36);
static_assert(offsetof(OperatLink, year) == 0);
static_assert(offsetof(OperatLink, number) == 2);
static_assert(offsetof(OperatLink, mainLen) == 4);
static_assert(offsetof(OperatLink, extraLen) == 5);
static_assert(offsetof(OperatLink, text) == 6);
static_assert(offsetof(OperatLink, kind) == 22);
static_assert(offsetof(OperatLink, version) == 23);
static_assert(offsetof(OperatLink, subNumber) == 24);
static_assert(offsetof(OperatLink, hostValue) == 28);
static_assert(offsetof(OperatLink, hostFlag) == 32);
