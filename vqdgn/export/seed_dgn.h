// The built-in seed design file of the export (a 2-D V7 file kept compressed: a 32-bit length
// and a zlib stream) and the check of a seed file named by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vqdgn {

extern const unsigned char kSeedDgnPacked[];
extern const std::size_t kSeedDgnPackedSize;

class SeedDgn {
 public:
  // The seed's bytes; empty when the stored stream does not unpack.
  static std::vector<std::uint8_t> Bytes();
  // Writes the seed to a file; false when it cannot be written.
  [[nodiscard]] static bool WriteTo(const std::string& path);
};

// A seed the library can create files from: a regular file that starts with a control block
// (type 9) of at least 1536 bytes and holds, up to its end-of-design mark, only whole elements of
// the types the export's own seeds hold (control blocks, set-ups, views, colour tables,
// application elements). The library copies every element of the seed into the new file.
bool IsUsableSeed(const std::string& path);
// Seeds hold only header elements: a larger file is refused before it is read.
constexpr std::size_t kMaxSeedBytes = std::size_t{16} << 20;
// Why a named seed cannot be used, in Polish ("plik jest za duży (…)"); empty when it can.
std::string SeedRefusal(const std::string& path);
bool IsUsableSeedBytes(const std::uint8_t* data, std::size_t size);

}  // namespace vqdgn
