// The line-style name table of design files: application elements of type 66 on level 23, 1520
// bytes each, mapping line-style codes (host style id + 8) to names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vqdgn {

constexpr std::size_t kStyleTableBytes = 1520;
constexpr std::size_t kStyleRecordsAt = 40;
constexpr std::size_t kStyleBlockBytes = kStyleTableBytes - kStyleRecordsAt;  // 1480
constexpr std::size_t kStyleNameMax = 63;

using StyleTableElement = std::array<std::uint8_t, kStyleTableBytes>;

// Writing: entries collected by the export, turned into table elements.
class LineStyleTableBuilder {
 public:
  void Clear() { names_.clear(); }
  // name as stored (8-bit); a code added again keeps its first name.
  void Add(std::uint16_t code, const std::string& name) { names_.try_emplace(code, name); }
  bool Empty() const { return names_.empty(); }
  // Sorted by code, each code once; each element full up to 1480 record bytes. None for an
  // empty list.
  std::vector<StyleTableElement> Build() const;

 private:
  std::map<std::uint16_t, std::string> names_;
};

// Reading: the record bytes of every table element of a file, in file order.
class LineStyleNameTable {
 public:
  void Clear() { bytes_.clear(); }
  bool Empty() const { return bytes_.empty(); }
  std::size_t BlockCount() const { return bytes_.size() / kStyleBlockBytes; }
  // A raw element that is a table element (1520 bytes starting 17 42 F6 02): its records are kept.
  bool AddIfTable(const std::uint8_t* raw, std::size_t bytes);
  // The name following the first occurrence of the 4 key bytes at any byte offset: at most 63
  // characters, ending at a zero byte or the end of the table.
  std::optional<std::string> Find(const std::uint8_t key[4]) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

bool IsStyleTableElement(const std::uint8_t* raw, std::size_t bytes);

}  // namespace vqdgn
