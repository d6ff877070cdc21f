// Fields of the ".vqd" drawing file: hex and number texts, the reader's tokens and the element
// records (vqd_elements.cpp); the file's records are read and written in vqd_file.cpp.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "numerix/dpoint.h"

class TMBElement;

namespace vqad::vqd {

// ---- text helpers

inline std::string Hex(const void* data, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  const auto* b = static_cast<const std::uint8_t*>(data);
  std::string s;
  s.resize(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    s[2 * i] = digits[b[i] >> 4];
    s[2 * i + 1] = digits[b[i] & 15];
  }
  return s;
}
inline std::string Hex(const std::string& s) { return Hex(s.data(), s.size()); }
inline std::string Hex(const std::vector<std::uint8_t>& v) { return Hex(v.data(), v.size()); }

inline std::string Num(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
template <class I>
std::string Int(I v) {
  return std::to_string(v);
}

// Thrown by the reader with the reason; caught at the top.
struct BadInput {
  std::string what;
};

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline std::vector<std::uint8_t> Unhex(std::string_view s) {
  if (s.size() % 2) throw BadInput{"nieparzysta liczba cyfr szesnastkowych"};
  std::vector<std::uint8_t> out(s.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) throw BadInput{"zła cyfra szesnastkowa"};
    out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return out;
}
inline std::string UnhexText(std::string_view s) {
  auto b = Unhex(s);
  return std::string(b.begin(), b.end());
}

inline double ParseDouble(std::string_view s) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars takes "nan" and "inf"; no drawing holds them.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    throw BadInput{"zła liczba \"" + std::string(s) + "\""};
  return v;
}

template <class I>
I ParseInt(std::string_view s) {
  long long v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
    throw BadInput{"zła liczba całkowita \"" + std::string(s) + "\""};
  if (v < static_cast<long long>(std::numeric_limits<I>::min()) ||
      v > static_cast<long long>(std::numeric_limits<I>::max()))
    throw BadInput{"liczba całkowita poza zakresem \"" + std::string(s) + "\""};
  return static_cast<I>(v);
}

// Reads tokens in order. The tokens are views into the line they were split from.
class Tokens {
 public:
  Tokens(const std::vector<std::string_view>& t, std::size_t at) : t_(t), at_(at) {}
  std::string_view next() {
    if (at_ >= t_.size()) throw BadInput{"za mało pól"};
    return t_[at_++];
  }
  double num() { return ParseDouble(next()); }
  template <class I>
  I i() {
    return ParseInt<I>(next());
  }
  DPoint2d pt() {
    double x = num();
    return {x, num()};
  }
  std::size_t count(std::size_t perItem) {
    auto n = i<std::uint32_t>();
    if (perItem && n > (t_.size() - at_) / perItem) throw BadInput{"liczność większa niż liczba pól"};
    return n;
  }
  void end() const {
    if (at_ != t_.size()) throw BadInput{"za dużo pól"};
  }

 private:
  const std::vector<std::string_view>& t_;
  std::size_t at_;
};

// The tab-separated fields of a line, into out (its room kept from line to line).
inline void Split(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  // One pass over the bytes: most fields are a few characters, too short for a search call each.
  const char* const data = line.data();
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (data[i] == '\t') {
      out.emplace_back(data + start, i - start);
      start = i + 1;
    }
  out.emplace_back(data + start, line.size() - start);
}

// ---- element records

// Tag, header, range, attribute set, extras, class fields (tab-separated, no position).
std::string ElementFields(const TMBElement& e);
// An element from its fields; depth counts the cell definitions it stands in.
std::unique_ptr<TMBElement> ReadElement(Tokens& tk, int depth);

}  // namespace vqad::vqd
