// The host's segment-symbol table: for a segment code (the object type of a line's segment) the
// object type that new segments of that code take. The dictionary fills it when it starts.
#pragma once

#include <cstdint>
#include <vector>

struct TJezLineSymb {
  std::uint16_t code = 0;
  std::uint16_t type = 0;
};

class TJezLineSymbVEC {
 public:
  // Replaces the table; a code given twice keeps its first entry.
  void assign(std::vector<TJezLineSymb> entries);
  void clear() { entries_.clear(); }
  // The entry of a code, or null.
  const TJezLineSymb* find(std::uint16_t code) const;
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<TJezLineSymb> entries_;  // sorted by code
};

TJezLineSymbVEC& VQadJezLineSymbols();
