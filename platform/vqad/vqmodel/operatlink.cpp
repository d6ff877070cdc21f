/*
 * Packs a document signature with two variable-length text parts into a fixed-size record, and
 * turns it into display text, a sort order and raw bytes. Both parts share one text area back to
 * back, so the extra part starts where the main part ends and moves whenever the main length
 * changes. The record's version decides which fields count: the kind from 2, the sub-number from
 * 3, while below 2 the kind byte extends the text area. The kind also sets the parts' length
 * limits, so it has to be set before them.
 */
#include "vqad/vqmodel/operatlink.h"

#include <algorithm>
#include <cstring>

OperatLink& OperatLink::operator=(const OperatLink& o) {
  if (this == &o) return *this;
  // Read the source first: its parts depend on its own version and kind.
  const std::string mainPart = o.GetMainPart();
  const std::string extraPart = o.GetExtraPart();
  // The kind goes first because both part setters take their limits from it. A target below
  // version 2 ignores it, and one below version 3 ignores the sub-number.
  SetKind(o.GetKind());
  year = o.year;
  number = o.number;
  SetMainPart(mainPart);
  SetExtraPart(extraPart);
  SetSubNumber(o.GetSubNumber());
  hostFlag = o.hostFlag;
  return *this;
}

void OperatLink::Clear() {
  year = 0;
  number = 0;
  mainLen = 0;
  extraLen = 0;
  std::memset(text, 0, sizeof text);
  // Written directly, as SetKind would do nothing on a record below version 2.
  kind = 0;
  version = 3;
  subNumber = 0;
  hostFlag = 0;
}

void OperatLink::SetMainPart(const std::string& s) {
  // Saved before the new main bytes can overwrite it, then written back behind them: when "AB"
  // becomes "ABCD", the extra part moves from byte 2 to byte 4.
  const std::string extra = GetExtraPart();
  const std::size_t limit = GetKind() == kKindZudp ? 16 : 9;
  // The limit counts CR and LF before they are dropped: with limit 9, ten characters with a line
  // feed among the first nine keep eight.
  const std::size_t n = std::min(s.size(), limit);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (s[i] == '\r' || s[i] == '\n') continue;
    SetAreaByte(kept++, static_cast<std::uint8_t>(s[i]));
  }
  mainLen = static_cast<std::uint8_t>(kept);
  SetExtraPart(extra);
}

std::string OperatLink::GetMainPart() const {
  std::string r;
  // The stored length can come straight from ReadBytes, so it is capped to the area before
  // indexing.
  const std::size_t n = std::min<std::size_t>(mainLen, AreaSize());
  for (std::size_t i = 0; i < n; ++i) r.push_back(static_cast<char>(AreaByte(i)));
  return r;
}

void OperatLink::SetExtraPart(const std::string& s) {
  std::size_t limit = 0;
  if (GetKind() != kKindZudp) limit = version <= 1 ? 8 : 7;
  const std::size_t start = std::min<std::size_t>(mainLen, AreaSize());
  // Neither the part nor its zero fill reaches past the text area.
  const std::size_t room = AreaSize() - start;
  // With version 3 and a main part of 9, room and limit are both 7: extra "12" fills bytes 9 and
  // 10, and 11 to 15 become zero.
  const std::size_t fill = std::min(limit, room);
  const std::size_t len = std::min(s.size(), fill);
  for (std::size_t i = 0; i < fill; ++i) {
    SetAreaByte(start + i, i < len ? static_cast<std::uint8_t>(s[i]) : 0);
  }
  extraLen = static_cast<std::uint8_t>(len);
}

std::string OperatLink::GetExtraPart() const {
  std::string r;
  const std::size_t start = std::min<std::size_t>(mainLen, AreaSize());
  const std::size_t n = std::min<std::size_t>(extraLen, AreaSize() - start);
  for (std::size_t i = 0; i < n; ++i) r.push_back(static_cast<char>(AreaByte(start + i)));
  return r;
}

void OperatLink::SetKind(std::uint8_t k) {
  if (version >= 2) kind = k;
}

void OperatLink::SetSubNumber(std::int16_t v) {
  if (version >= 3) subNumber = v;
}

std::string OperatLink::GetPartsText() const {
  if (IsEmpty()) return {};
  std::string r = GetMainPart();
  const std::string extra = GetExtraPart();
  if (!extra.empty()) {
    if (!r.empty()) r += '.';
    r += extra;
  }
  return r;
}

std::string OperatLink::ToText() const {
  if (IsEmpty()) return {};
  std::string r = GetPartsText();
  if (!r.empty()) r += '-';
  // Main "A", extra "2", number 15, year 1999 and sub-number 3 give "A.2-15/1999_3". The casts
  // print a stored -1 as 65535.
  r += std::to_string(static_cast<std::uint16_t>(number));
  r += '/';
  r += std::to_string(static_cast<std::uint16_t>(year));
  if (GetSubNumber() != 0) {
    r += '_';
    r += std::to_string(static_cast<std::uint16_t>(GetSubNumber()));
  }
  return r;
}

namespace {

// Byte order on unsigned codes, a proper prefix first: <0, 0, >0.
int compareParts(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // All shared bytes match here, so "AB" sorts before "ABC".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

// Covers the same six values as operator!=, so two records of which neither is less also compare
// equal; keep both in step.
bool operator<(const OperatLink& a, const OperatLink& b) {
  if (a.GetKind() != b.GetKind()) return a.GetKind() < b.GetKind();
  const auto ay = static_cast<std::uint16_t>(a.year), by = static_cast<std::uint16_t>(b.year);
  if (ay != by) return ay < by;
  const auto an = static_cast<std::uint16_t>(a.number), bn = static_cast<std::uint16_t>(b.number);
  if (an != bn) return an < bn;
  if (int c = compareParts(a.GetMainPart(), b.GetMainPart())) return c < 0;
  const auto as = static_cast<std::uint16_t>(a.GetSubNumber()), bs = static_cast<std::uint16_t>(b.GetSubNumber());
  if (as != bs) return as < bs;
  return compareParts(a.GetExtraPart(), b.GetExtraPart()) < 0;
}

bool operator!=(const OperatLink& a, const OperatLink& b) {
  return a.year != b.year || a.number != b.number || a.GetMainPart() != b.GetMainPart() ||
         a.GetExtraPart() != b.GetExtraPart() || a.GetKind() != b.GetKind() || a.GetSubNumber() != b.GetSubNumber();
}

void OperatLink::WriteBytes(std::uint8_t* out, std::size_t n) const {
  if (!out) return;
  std::memcpy(out, this, std::min(n, kSize));
}

OperatLink OperatLink::ReadBytes(const std::uint8_t* in, std::size_t n) {
  OperatLink r;
  // With n = 26 the copy ends right after the sub-number. A null input gives a default record.
  if (in) std::memcpy(static_cast<void*>(&r), in, std::min(n, kSize));
  return r;
}
