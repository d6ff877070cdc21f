#include "seed_dgn.h"

#include <QByteArray>
#include <fstream>

#include "text_file.h"

namespace vqdgn {

namespace {
constexpr std::size_t kControlBlockBytes = 1536;
}

std::vector<std::uint8_t> SeedDgn::Bytes() {
  const QByteArray packed = QByteArray::fromRawData(reinterpret_cast<const char*>(kSeedDgnPacked),
                                                    static_cast<qsizetype>(kSeedDgnPackedSize));
  const QByteArray raw = qUncompress(packed);
  return {raw.begin(), raw.end()};
}

bool SeedDgn::WriteTo(const std::string& path) {
  const std::vector<std::uint8_t> bytes = Bytes();
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

bool IsUsableSeedBytes(const std::uint8_t* data, std::size_t size) {
  if (!data || size < 4) return false;
  if ((data[1] & 0x7F) != 9 || (data[1] & 0x80)) return false;
  const std::size_t bytes = (data[2] | (data[3] << 8)) * 2u + 4u;
  return bytes >= kControlBlockBytes && bytes <= size;
}

bool IsUsableSeed(const std::string& path) {
  if (!vcl::IsRegularFile(path)) return false;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> head(65535 * 2 + 4);  // the longest element
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  return IsUsableSeedBytes(reinterpret_cast<const std::uint8_t*>(head.data()), got);
}

}  // namespace vqdgn
