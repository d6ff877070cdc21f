/*
 * Unpacks the built-in seed into memory or a file, and decides whether a seed file named by the
 * caller can be used. That check reads the file whole, walks its elements from one length word to
 * the next and tests each against the accepted types. A refusal comes back as a Polish text, so an
 * empty text means the seed passed.
 */
#include "seed_dgn.h"

#include <QByteArray>
#include <fstream>

#include "vcl/text_file.h"

namespace vqdgn {

namespace {

constexpr std::size_t kControlBlockBytes = 1536;
constexpr std::size_t kColourTableBytes = 806;
constexpr std::size_t kCoreBytes = 36;  // the element header with its display header

// Element types the seeds of the export hold: the library copies them as they are. Others are
// parsed into structures its copy does not size right (a B-spline weight element overruns).
bool IsSeedElement(std::uint8_t typeByte, std::uint8_t levelByte, std::size_t bytes) {
  if (levelByte & 0x80) return false;  // no components
  switch (typeByte & 0x7F) {
    case 9:
      return bytes >= kControlBlockBytes;
    case 5:
      return (levelByte & 0x3F) != 1 || bytes >= kColourTableBytes;
    case 8:
    case 10:
    case 66:
      return bytes >= kCoreBytes;
    default:
      return false;
  }
}

}  // namespace

std::vector<std::uint8_t> SeedDgn::Bytes() {
  const QByteArray packed = QByteArray::fromRawData(reinterpret_cast<const char*>(kSeedDgnPacked),
                                                    static_cast<qsizetype>(kSeedDgnPackedSize));
  // The array starts with the 32-bit length qUncompress expects; a damaged stream gives an empty
  // array, which WriteTo takes as failure.
  const QByteArray raw = qUncompress(packed);
  return {raw.begin(), raw.end()};
}

bool SeedDgn::WriteTo(const std::string& path) {
  const std::vector<std::uint8_t> bytes = Bytes();
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the state is read, so that a failure to flush the last buffered bytes still
  // returns false.
  out.close();
  return static_cast<bool>(out);
}

bool IsUsableSeedBytes(const std::uint8_t* data, std::size_t size) {
  if (!data || size < 4) return false;
  if ((data[1] & 0x7F) != 9 || (data[1] & 0x80)) return false;
  for (std::size_t at = 0; at + 1 < size;) {
    if (data[at] == 0xFF && data[at + 1] == 0xFF) return true;  // end of design
    if (at + 4 > size) return false;
    // The length word counts 16-bit words after the first four bytes: a control block of 1536
    // bytes stores 766, and 766 * 2 + 4 = 1536.
    const std::size_t bytes = (data[at + 2] | (data[at + 3] << 8)) * 2u + 4u;
    // Here at is below size, so the subtraction cannot wrap; bytes is at least 4, so the walk
    // moves on each time.
    if (bytes > size - at || !IsSeedElement(data[at + 1], data[at], bytes)) return false;
    at += bytes;
  }
  return true;
}

bool IsUsableSeed(const std::string& path) { return SeedRefusal(path).empty(); }

std::string SeedRefusal(const std::string& path) {
  std::string bytes;
  if (!vcl::ReadWholeFile(path, kMaxSeedBytes, bytes)) {
    std::string why = vcl::ReadRefusal(path, kMaxSeedBytes);
    // The size and the limit (16 MB) are added only when the reason matches this wording exactly.
    if (why == "plik jest za duży")
      why += ": " + std::to_string(vcl::RegularFileSize(path)) + " bajtów, plik wzorcowy ma najwyżej " +
             std::to_string(kMaxSeedBytes >> 20) + " MB";
    return why;
  }
  if (!IsUsableSeedBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
    return "dopuszczalny jest plik DGN V7 2D z samymi elementami nagłówkowymi";
  return {};
}

}  // namespace vqdgn
