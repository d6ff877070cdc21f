/*
 * Keeps a list of unique numbers and, for each position in it, a bit for availability and one in
 * each view. Questions about a number go through Find to its position and then test the bit there.
 * Sorting moves the numbers but not the bits, so a sort after bits are set would attach them to
 * other numbers. If the number array cannot be allocated, the register stays empty: Add answers 1
 * and Find gives -1.
 */
#include "rejestr_warstw.h"

#include <algorithm>
#include <cstring>
#include <new>

// --- bity ---

bity::bity(std::uint32_t bits, const char* text) : lastWord(bits >> 4) {
  // The words start zeroed. Index bits >> 4 is included, so 16 bits get two words and there is
  // always room past the last bit asked for.
  words = new (std::nothrow) std::uint16_t[std::size_t(lastWord) + 1]();
  if (!words) {
    lastWord = 0;
    return;
  }
  if (text) {
    const std::size_t n = std::strlen(text);
    name = new (std::nothrow) char[n + 1];
    // Without memory for the name the vector still works, just unnamed.
    if (name) std::memcpy(name, text, n + 1);
  }
}

bity::~bity() {
  delete[] name;
  delete[] words;
}

int bity::Test(std::uint32_t bit) const {
  // Bit 37 is bit 5 of word 2. The limit is checked by word, so the spare bits of the last word
  // count as existing.
  const std::uint32_t w = bit >> 4;
  if (!words || w > lastWord) return 0;
  return (words[w] & (1u << (bit & 15))) ? 1 : 0;
}

int bity::Set(std::uint32_t bit) {
  const std::uint32_t w = bit >> 4;
  if (!words || w > lastWord) return 1;
  words[w] = static_cast<std::uint16_t>(words[w] | (1u << (bit & 15)));
  return 0;
}

int bity::Clear(std::uint32_t bit) {
  const std::uint32_t w = bit >> 4;
  if (!words || w > lastWord) return 1;
  words[w] = static_cast<std::uint16_t>(words[w] & ~(1u << (bit & 15)));
  return 0;
}

// Every word, whatever the vector's length.
int bity::Fill(std::uint16_t value) {
  if (!words) return 1;
  std::fill(words, words + std::size_t(lastWord) + 1, value);
  return 0;
}

int bity::ClearAll() { return Fill(0); }
int bity::SetAll() { return Fill(0xFFFF); }

// --- rejestr_warstw ---

rejestr_warstw::rejestr_warstw(std::int32_t c) : capacity(c) {
  // Leaves numbers null, which Add and AddView test, since capacity still holds the refused value.
  if (c < 0 || c > kMaxCapacity) return;
  numbers = new (std::nothrow) std::uint32_t[std::size_t(c) + 1];
  available = new (std::nothrow) bity(static_cast<std::uint32_t>(c));
  // All or nothing: a bity whose words could not be allocated does not throw, so it is checked
  // here, and afterwards both pointers are set or both are null.
  if (!numbers || !available || !available->words) {
    delete[] numbers;
    delete available;
    numbers = nullptr;
    available = nullptr;
  }
}

rejestr_warstw::~rejestr_warstw() {
  for (std::int32_t i = 0; i < viewCount; ++i) delete views[i];
  delete[] views;
  delete available;
  delete[] numbers;
}

std::int32_t rejestr_warstw::Find(std::uint32_t n) const {
  if (!ascending_) {
    const auto it = positions_.find(n);
    return it == positions_.end() ? -1 : it->second;
  }
  if (count == 0) return -1;
  // Numbers without gaps (the layer register) stand at their distance from the first.
  const std::uint32_t guess = n - numbers[0];
  // The first test rejects a wrapped difference. With 10, 11, 15 the guess for 11 is 1 and hits;
  // for 15 it is 5, beyond the count, so the binary search takes over.
  if (n >= numbers[0] && guess < static_cast<std::uint32_t>(count) && numbers[guess] == n)
    return static_cast<std::int32_t>(guess);
  std::int32_t lo = 0, hi = count - 1;
  while (lo <= hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (numbers[mid] == n) return mid;
    if (numbers[mid] < n)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

int rejestr_warstw::Add(std::uint32_t n) {
  if (!numbers || count >= capacity) return 1;
  // A number past the last of ascending entries is new without a search.
  const bool past = count == 0 || numbers[count - 1] < n;
  if (!(ascending_ && past) && Find(n) >= 0) return 1;
  // The first number out of order moves lookups to the map: after 5 and 9, adding 7 records 5 at 0
  // and 9 at 1, then 7 at 2 below.
  if (ascending_ && !past) {
    ascending_ = false;
    positions_.reserve(std::size_t(count) + 1);
    for (std::int32_t i = 0; i < count; ++i) positions_.emplace(numbers[i], i);
  }
  if (!ascending_) positions_.emplace(n, count);
  numbers[count++] = n;
  dirty = 1;
  return 0;
}

int rejestr_warstw::SortIfDirty() {
  // Add sets the flag again, so repeated calls without new numbers cost nothing.
  if (dirty == 1) {
    dirty = 0;
    Sort(0, count - 1);
  }
  return 0;
}

void rejestr_warstw::Sort(std::int32_t lo, std::int32_t hi) {
  // Both ends are inclusive; an empty register arrives here as 0 and -1 and returns.
  if (!numbers || lo < 0 || hi >= count || lo >= hi) return;
  std::sort(numbers + lo, numbers + hi + 1);
  if (lo == 0 && hi == count - 1) {
    // Numbers are unique, so the whole array is now strictly ascending.
    ascending_ = true;
    positions_.clear();
  } else if (!ascending_) {
    // A partial sort leaves the map in use, so the positions of the moved numbers are rewritten.
    for (std::int32_t i = lo; i <= hi; ++i) positions_[numbers[i]] = i;
  }
}

int rejestr_warstw::AddView(const char* text) {
  std::int32_t slot = 0;
  while (slot < viewCount && views[slot]) ++slot;
  if (slot == viewCount) {
    // Only the pointer array is replaced, so a bity obtained from View stays valid. The new slot
    // holds null until its view is built, so if that throws, the slot is free for the next call.
    auto** grown = new bity*[std::size_t(viewCount) + 1];
    for (std::int32_t i = 0; i < viewCount; ++i) grown[i] = views[i];
    grown[viewCount] = nullptr;
    delete[] views;
    views = grown;
    ++viewCount;
  }
  // A register that could not be allocated gets empty views.
  views[slot] = new bity(numbers ? static_cast<std::uint32_t>(capacity) : 0u, text);
  current = slot;
  return slot;
}

bity* rejestr_warstw::View(std::uint16_t v) const { return v < viewCount ? views[v] : nullptr; }

int rejestr_warstw::SetView(std::uint16_t v) {
  if (!View(v)) return 1;
  current = v;
  return 0;
}

int rejestr_warstw::SetAllInView() {
  if (current < 0 || !views[current]) return 1;
  return views[current]->SetAll();
}

int rejestr_warstw::SetAllAvailable() {
  // Covers positions not yet in use as well, so a number added later is available at once.
  if (available) available->SetAll();
  return 0;
}

int rejestr_warstw::IsAvailable(std::uint32_t n) const {
  const std::int32_t p = Find(n);
  return p < 0 || !available ? 0 : available->Test(static_cast<std::uint32_t>(p));
}

int rejestr_warstw::IsOn(std::uint32_t n) const {
  if (current < 0) return 0;
  return IsOnInView(n, static_cast<std::uint16_t>(current));
}

int rejestr_warstw::IsOnInView(std::uint32_t n, std::uint16_t v) const {
  const bity* view = View(v);
  if (!view) return 0;
  const std::int32_t p = Find(n);
  return p < 0 ? 0 : view->Test(static_cast<std::uint32_t>(p));
}

// Takes a position, not a number, and does not compare it with count: after SetAllInView and
// SetAllAvailable an unused position within capacity also answers 1.
int rejestr_warstw::IsShown(std::int32_t p) const {
  if (current < 0 || p < 0 || !views[current] || !available) return 0;
  const auto bit = static_cast<std::uint32_t>(p);
  return views[current]->Test(bit) && available->Test(bit) ? 1 : 0;
}

int rejestr_warstw::SetInView(std::uint32_t n, int mode) {
  const std::int32_t p = Find(n);
  if (p < 0 || current < 0 || !views[current]) return 1;
  bity& view = *views[current];
  const auto bit = static_cast<std::uint32_t>(p);
  // The answer tells whether the bit operation worked, not the new state: a successful toggle
  // gives 0 either way.
  if (mode < 0) return view.Test(bit) ? view.Clear(bit) : view.Set(bit);
  if (mode == 1) return view.Set(bit);
  if (mode == 0) return view.Clear(bit);
  return 1;
}
