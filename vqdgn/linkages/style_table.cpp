/*
 * Packs line-style codes and names into fixed-size table elements and finds a name again by its
 * key. Build fills one element after another; AddIfTable recognises such elements and joins their
 * record areas end to end, and Find searches the joined bytes. Both sides rely on one layout:
 * records start at kStyleRecordsAt, each a four-byte key and a name that ends at a zero byte or at
 * its greatest length.
 */
#include "style_table.h"

#include <algorithm>
#include <cstring>

#include "user_linkages.h"

namespace vqdgn {

namespace {

constexpr std::uint8_t kSignature[4] = {0x17, 0x42, 0xF6, 0x02};

StyleTableElement EmptyElement() {
  StyleTableElement e{};
  std::memcpy(e.data(), kSignature, 4);
  std::memset(e.data() + 16, 0xFF, 12);
  Write16(e.data() + 28, 1);
  Write16(e.data() + 30, 744);
  Write16(e.data() + 32, 0x0700);
  return e;
}

}  // namespace

std::vector<StyleTableElement> LineStyleTableBuilder::Build() const {
  std::vector<StyleTableElement> out;
  StyleTableElement cur = EmptyElement();
  std::size_t pos = kStyleRecordsAt;
  for (const auto& [code, name] : names_) {
    const std::size_t nameLen = std::min(name.size(), kStyleNameMax);
    // The test keeps a byte for the closing zero: with 10 bytes left, five characters need 4 + 5 =
    // 9 and fit, while six start a new element.
    if (4 + name.size() >= kStyleTableBytes - pos) {
      out.push_back(cur);
      cur = EmptyElement();
      pos = kStyleRecordsAt;
    }
    Write32(cur.data() + pos, static_cast<std::uint32_t>(-static_cast<std::int32_t>(code)));
    std::memcpy(cur.data() + pos + 4, name.data(), nameLen);
    // Names of 63 characters or more take 4 + their length; shorter ones a zero byte more.
    pos += 4 + name.size() + (name.size() < kStyleNameMax ? 1 : 0);
    pos = std::min(pos, kStyleTableBytes);
    // The used length is rewritten after each record, so it is right whenever the element is
    // pushed. A first name of five characters gives 4 + 5 + 1 = 10.
    Write16(cur.data() + 38, static_cast<std::uint16_t>(pos - kStyleRecordsAt));
  }
  if (pos > kStyleRecordsAt) out.push_back(cur);
  return out;
}

bool IsStyleTableElement(const std::uint8_t* raw, std::size_t bytes) {
  return raw && bytes == kStyleTableBytes && std::memcmp(raw, kSignature, 4) == 0;
}

bool LineStyleNameTable::AddIfTable(const std::uint8_t* raw, std::size_t bytes) {
  if (!IsStyleTableElement(raw, bytes)) return false;
  // Without its header each table adds the same number of bytes, which lets Find compute where
  // table b starts.
  bytes_.insert(bytes_.end(), raw + kStyleRecordsAt, raw + kStyleTableBytes);
  return true;
}

std::optional<std::string> LineStyleNameTable::Find(const std::uint8_t key[4]) const {
  if (bytes_.size() < 4) return std::nullopt;
  // The last table first: a file's own tables follow those its seed brought along, and a seed's
  // entry must not hide the file's own name of the same code.
  const std::size_t block = kStyleTableBytes - kStyleRecordsAt;
  auto it = bytes_.end();
  for (std::size_t b = BlockCount(); b-- > 0 && it == bytes_.end();) {
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(b * block);
    // The three extra bytes let a key match that starts in the last bytes of this block and runs
    // into the next.
    const auto last = std::min(first + static_cast<std::ptrdiff_t>(block + 3), bytes_.end());
    const auto found = std::search(first, last, key, key + 4);
    if (found != last) it = found;
  }
  if (it == bytes_.end()) return std::nullopt;
  const std::size_t start = static_cast<std::size_t>(it - bytes_.begin()) + 4;
  std::string name;
  // A key followed directly by a zero byte gives an empty name, not nullopt.
  for (std::size_t i = start; i < bytes_.size() && name.size() < kStyleNameMax && bytes_[i] != 0; ++i)
    name += static_cast<char>(bytes_[i]);
  return name;
}

}  // namespace vqdgn
