/*
 * Keeps one process-wide table from code to type, sorted and free of repeats so that a lookup can
 * be a binary search.
 */
#include "vqad/tools/segment_symbols.h"

#include <algorithm>

void TJezLineSymbVEC::assign(std::vector<TJezLineSymb> entries) {
  // The sort has to be stable because unique keeps the first of each run: given (5, 10) and then
  // (5, 20), the entry with type 10 stays.
  std::stable_sort(entries.begin(), entries.end(), [](const TJezLineSymb& a, const TJezLineSymb& b) { return a.code < b.code; });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const TJezLineSymb& a, const TJezLineSymb& b) { return a.code == b.code; }),
                entries.end());
  entries_ = std::move(entries);
}

const TJezLineSymb* TJezLineSymbVEC::find(std::uint16_t code) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), code,
                             [](const TJezLineSymb& e, std::uint16_t c) { return e.code < c; });
  return it != entries_.end() && it->code == code ? &*it : nullptr;
}

TJezLineSymbVEC& VQadJezLineSymbols() {
  static TJezLineSymbVEC table;
  return table;
}
