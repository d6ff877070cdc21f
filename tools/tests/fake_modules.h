#pragma once
// What the test stand-ins of outside modules record, and where the tests find them.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numerix/dpoint.h"

// One finding handed to the stand-in auditor.
struct FakeFinding {
  std::vector<DPoint3d> points;
  std::vector<std::uint32_t> positions;
  std::string text;
  int code = 0;
  std::uint8_t flag = 0;
  int zero1 = -1, zero2 = -1;
};

// A library built next to the test program.
inline std::string TestLibPath(const std::string& lib) {
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  const std::string path(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.find_last_of('/') + 1) + lib;
}
