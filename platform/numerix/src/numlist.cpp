/*
 * Writes number lists as comma-separated text and reads such text back into doubles, with no
 * dependence on the locale.
 */
#include <charconv>
#include <cmath>
#include <system_error>

#include "numerix/numerix.h"

std::string dpmUShortVec2String(const std::vector<std::uint16_t>& v) {
  std::string r;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) r += ',';
    r += std::to_string(v[i]);
  }
  return r;
}

std::string dpmDoubleVec2String(const std::vector<double>& v) {
  std::string r;
  char buf[64];
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) r += ',';
    // Shortest form that reads back to the same double, at most 24 characters, so buf suffices.
    auto res = std::to_chars(buf, buf + sizeof buf, v[i]);
    r.append(buf, res.ptr);
  }
  return r;
}

std::vector<double> dpmString2DoubleVec(const std::string& s) {
  std::vector<double> r;
  const char* p = s.data();
  const char* end = p + s.size();
  auto isSep = [](char c) { return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (p < end) {
    while (p < end && isSep(*p)) ++p;
    const char* q = p;
    while (q < end && !isSep(*q)) ++q;
    if (q > p) {
      const char* b = p;
      // from_chars rejects a leading plus.
      if (*b == '+') ++b;
      double d = 0;
      auto res = std::from_chars(b, q, d);
      // The whole token must parse to a finite number; others are dropped without a gap, so
      // "1,x,+2.5,3m" gives 1 and 2.5.
      if (res.ec == std::errc() && res.ptr == q && std::isfinite(d)) r.push_back(d);
    }
    p = q;
  }
  return r;
}
