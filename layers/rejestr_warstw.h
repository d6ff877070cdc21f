#pragma once
// The layer register: numbers (layers or survey operats) with an "available" bit and an on/off bit
// per view. Bits refer to positions in the number array, so numbers are added first, sorted once,
// and only then are bits set.
#include <cstdint>
#include <unordered_map>

// A bit vector of 16-bit words.
class bity {
 public:
  explicit bity(std::uint32_t bits, const char* name = nullptr);
  ~bity();
  bity(const bity&) = delete;
  bity& operator=(const bity&) = delete;

  // 1 when the bit exists and is set.
  int Test(std::uint32_t bit) const;
  // 0 done; 1 when the vector is empty or the bit does not exist.
  int Set(std::uint32_t bit);
  int Clear(std::uint32_t bit);
  int ClearAll();
  int SetAll();

  std::uint16_t* words = nullptr;
  std::uint32_t lastWord = 0;  // the vector has lastWord + 1 words
  char* name = nullptr;

 private:
  int Fill(std::uint16_t value);
};

class rejestr_warstw {
 public:
  // A register larger than this is refused (it then holds nothing).
  static constexpr std::int32_t kMaxCapacity = 1 << 22;

  explicit rejestr_warstw(std::int32_t capacity);
  ~rejestr_warstw();
  rejestr_warstw(const rejestr_warstw&) = delete;
  rejestr_warstw& operator=(const rejestr_warstw&) = delete;

  // Position of n, or -1.
  std::int32_t Find(std::uint32_t n) const;
  // 0 added; 1 present already or full.
  int Add(std::uint32_t n);
  int SortIfDirty();
  // Sorts positions lo..hi ascending.
  void Sort(std::int32_t lo, std::int32_t hi);
  // A new view of capacity bits in the first free slot (made current); its index.
  int AddView(const char* name);
  // 0 made current; 1 no such view.
  int SetView(std::uint16_t v);
  int SetAllInView();
  int SetAllAvailable();
  int IsAvailable(std::uint32_t n) const;
  int IsOn(std::uint32_t n) const;
  int IsOnInView(std::uint32_t n, std::uint16_t v) const;
  // Position p on in the current view and available.
  int IsShown(std::int32_t p) const;
  // mode < 0 toggles, 1 sets, 0 clears (answer of the bit operation); 1 when n is absent, there
  // is no current view or the mode is 2 or more (nothing changes).
  int SetInView(std::uint32_t n, int mode);

  bity* View(std::uint16_t v) const;

  // Fields in the order outside modules know them.
  std::uint32_t* numbers = nullptr;
  std::uint8_t dirty = 0;
  bity* available = nullptr;
  bity** views = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
  std::int32_t viewCount = 0;
  std::int32_t current = -1;

 private:
  // While numbers arrive in ascending order a binary search finds them; after the first one out
  // of order, a map of number to position does until the next sort.
  bool ascending_ = true;
  std::unordered_map<std::uint32_t, std::int32_t> positions_;
};
