// Makes the built-in seed design file of the export and writes it as a source file holding its
// compressed bytes (a 32-bit length and a zlib stream):
//     make_seed <GDAL's seed_2d.dgn> <out seed_data.cpp>
// The seed: GDAL's control block, digitiser set-up and view group with our units (m, mm, 1000
// sub-units of 1 unit) and an origin that puts the plane's lower-left corner at 2,150,000 m,
// then the elements below, the end-of-design marker and zero bytes up to 16,896 bytes.
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vqdgn/dgnlib/dgn_writer.h"
#include "vqad/model/mb_file.h"
#include "vqdgn/linkages/style_table.h"
#include "vqdgn/linkages/user_linkages.h"

using namespace vqdgn;

namespace {

constexpr std::size_t kSeedBytes = 16896;

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The raw elements of a design file in file order (up to the end-of-design marker).
std::vector<std::vector<std::uint8_t>> Elements(const std::vector<std::uint8_t>& d) {
  std::vector<std::vector<std::uint8_t>> out;
  std::size_t p = 0;
  while (p + 4 <= d.size() && !(d[p] == 0xFF && d[p + 1] == 0xFF)) {
    const std::size_t n = (d[p + 2] | (d[p + 3] << 8)) * 2u + 4u;
    if (p + n > d.size()) break;
    out.emplace_back(d.begin() + static_cast<long>(p), d.begin() + static_cast<long>(p + n));
    p += n;
  }
  return out;
}

// A non-graphic element of zeros: level, type, length in bytes; attribute index past the end.
std::vector<std::uint8_t> Plain(int level, int type, std::size_t bytes, bool deleted = false) {
  std::vector<std::uint8_t> e(bytes, 0);
  e[0] = static_cast<std::uint8_t>(level);
  e[1] = static_cast<std::uint8_t>(type | (deleted ? 0x80 : 0));
  Write16(e.data() + 2, static_cast<std::uint16_t>(bytes / 2 - 2));
  if (type != 9) Write16(e.data() + 30, static_cast<std::uint16_t>((bytes - 32) / 2));  // no attribute data
  return e;
}

std::vector<std::uint8_t> Copy(const std::vector<std::vector<std::uint8_t>>& from, int level, int type) {
  for (const auto& e : from)
    if ((e[0] & 0x3F) == level && (e[1] & 0x7F) == type) return e;
  return Plain(level, type, 48);
}

// The seed's own line-style table: its records in their own order, bytes 32-33 0x0100.
std::vector<std::uint8_t> StyleTable() {
  std::vector<std::uint8_t> e(kStyleTableBytes, 0);
  const std::uint8_t head[4] = {0x17, 0x42, 0xF6, 0x02};
  std::memcpy(e.data(), head, 4);
  std::memset(e.data() + 16, 0xFF, 12);
  Write16(e.data() + 28, 1);
  Write16(e.data() + 30, 744);
  Write16(e.data() + 32, 0x0100);
  const std::pair<int, const char*> records[] = {
      {163, "219-500"}, {22, "{ Gas Line }"}, {11, "{ Batten }"}, {10, "{ Half Dash }"}, {5, "{ Ground Line }"}};
  std::size_t pos = kStyleRecordsAt;
  for (const auto& [code, name] : records) {
    Write32(e.data() + pos, static_cast<std::uint32_t>(-code));
    std::memcpy(e.data() + pos + 4, name, std::strlen(name));
    pos += 4 + std::strlen(name) + 1;
  }
  Write16(e.data() + 38, static_cast<std::uint16_t>(pos - kStyleRecordsAt));
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "make_seed <seed_2d.dgn> <seed_data.cpp>\n");
    return 2;
  }
  const auto gdal = Elements(ReadAll(argv[1]));
  // A private folder of its own: a fixed name under the shared temporary folder could be planted.
  struct Folder {
    std::string path = (std::filesystem::temp_directory_path() / "vqdgn-seed-XXXXXX").string();
    ~Folder() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  } folder;
  if (!mkdtemp(folder.path.data())) {
    folder.path.clear();
    return 1;
  }
  const std::string tmp = folder.path + "/seed.dgn";
  // Lower-left corner of the plane (-2^31 units at 1000 a metre) at 2,150,000 m.
  const double origin = (-2150000.0 * 1000.0 - 2147483648.0) / 1000.0;
  {
    DgnWriter w;
    if (!w.CreateFromSeed(tmp, argv[1], 0, origin, origin, 1000, 1, "m", "mm")) return 1;
    std::vector<std::vector<std::uint8_t>> more;
    more.push_back(Plain(1, 9, 1536));
    more.push_back(Plain(8, 66, 48));
    for (int level : {9, 1, 22, 7}) more.push_back(Copy(gdal, level, 66));
    for (const auto& e : more)
      if (!w.WriteRaw(e.data(), e.size())) return 1;
    TMBFile palette;
    std::uint8_t rgb[256][3];
    for (std::size_t i = 0; i < 256; ++i) {
      rgb[i][0] = palette.red[i];
      rgb[i][1] = palette.green[i];
      rgb[i][2] = palette.blue[i];
    }
    DgnElement ct = w.ColourTable(rgb);
    if (!w.Write(ct)) return 1;
    const auto table = StyleTable();
    if (!w.WriteRaw(table.data(), table.size())) return 1;
    more.clear();
    more.push_back(Plain(24, 66, 48));
    more.push_back(Plain(20, 66, 48, true));
    more.push_back(Copy(gdal, 25, 66));
    more.push_back(Plain(21, 66, 48, true));
    for (const auto& e : more)
      if (!w.WriteRaw(e.data(), e.size())) return 1;
  }
  std::vector<std::uint8_t> seed = ReadAll(tmp);
  std::size_t end = 0;
  for (const auto& e : Elements(seed)) end += e.size();
  if (end + 2 > kSeedBytes) return 1;
  seed.resize(end + 2);
  seed.resize(kSeedBytes, 0);

  const QByteArray packed = qCompress(reinterpret_cast<const uchar*>(seed.data()), static_cast<int>(seed.size()), 9);
  std::ofstream out(argv[2], std::ios::binary);
  out << "// Made by vqdgn/export/seed/make_seed.cpp: the built-in seed design file (" << kSeedBytes
      << " bytes) as a\n// 32-bit big-endian length and a zlib stream.\n#include \"seed_dgn.h\"\n\nnamespace vqdgn {\n\n"
      << "const unsigned char kSeedDgnPacked[] = {";
  for (int i = 0; i < packed.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    char buf[8];
    std::snprintf(buf, sizeof buf, " 0x%02x,", static_cast<unsigned char>(packed[i]));
    out << buf;
  }
  out << "\n};\nconst std::size_t kSeedDgnPackedSize = sizeof kSeedDgnPacked;\n\n}  // namespace vqdgn\n";
  return out ? 0 : 1;
}
