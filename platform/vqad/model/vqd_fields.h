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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A plain decimal ("-7489994.681": a sign, digits, one point) whose digits make an integer of at
// most 2^53 with at most 22 of them after the point: the integer and the power of ten are exact
// doubles and one division rounds their quotient correctly, as from_chars would. False for any
// other text, which from_chars then reads or refuses.
inline bool ParsePlainDecimal(std::string_view s, double& out) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = s.data();
  const char* const end = p + s.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  std::uint64_t m = 0;
  int digits = 0, after = 0;
  bool point = false;
  for (; p != end; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d < 10) {
      if (++digits > 19) return false;
      m = m * 10 + d;
      after += point ? 1 : 0;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0 || m > (std::uint64_t{1} << 53) || after > 22) return false;
  const double v = static_cast<double>(m) / kPow10[after];
  out = negative ? -v : v;
  return true;
}

inline double ParseDouble(std::string_view s) {
  double v = 0;
  if (ParsePlainDecimal(s, v)) return v;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars takes "nan" and "inf"; no drawing holds them.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    throw BadInput{"zła liczba \"" + std::string(s) + "\""};
  return v;
}

template <class I>
I ParseInt(std::string_view s) {
  // Most fields are a few digits: read them here, the rest (a sign, a long number, any fault)
  // through from_chars.
  if (!s.empty() && s.size() <= 9) {
    std::uint32_t u = 0;
    bool digits = true;
    for (const char c : s) {
      const unsigned d = static_cast<unsigned char>(c) - unsigned{'0'};
      digits = digits && d < 10;
      u = u * 10 + d;
    }
    if (digits && u <= static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(u);
  }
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
  // Most fields are a few characters, too short for a search call each: the tabs of sixteen
  // bytes are found at once, then the rest one byte at a time.
  const char* const data = line.data();
  const std::size_t n = line.size();
  std::size_t start = 0, i = 0;
#if defined(__SSE2__)
  const __m128i tab = _mm_set1_epi8('\t');
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab))); mask != 0;
         mask &= mask - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      out.emplace_back(data + start, at - start);
      start = at + 1;
    }
  }
#endif
  for (; i < n; ++i)
    if (data[i] == '\t') {
      out.emplace_back(data + start, i - start);
      start = i + 1;
    }
  out.emplace_back(data + start, n - start);
}

// ---- element records

// Tag, header, range, attribute set, extras, class fields (tab-separated, no position).
std::string ElementFields(const TMBElement& e);
// An element from its fields; depth counts the cell definitions it stands in.
std::unique_ptr<TMBElement> ReadElement(Tokens& tk, int depth);

}  // namespace vqad::vqd
