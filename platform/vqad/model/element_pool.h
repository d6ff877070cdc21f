// Storage of element objects: chunks of a few fixed sizes carved in order from large blocks, a
// freed chunk kept for the next object of its size. An element then carries no allocator header
// and no rounding, and the elements of a drawing built in order lie in order in memory.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace vqad {

class ElementPool {
 public:
  static constexpr std::size_t kGrain = 16;     // chunk sizes are multiples of this (and aligned to it)
  static constexpr std::size_t kLargest = 512;  // larger objects go to the global allocator
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  // passThrough: every request goes to the global allocator (builds with a memory checker keep
  // seeing every object).
  explicit ElementPool(bool passThrough = false) : passThrough_(passThrough) {}
  ~ElementPool();
  ElementPool(const ElementPool&) = delete;
  ElementPool& operator=(const ElementPool&) = delete;

  void* Allocate(std::size_t bytes);
  // bytes: the size given to Allocate.
  void Free(void* p, std::size_t bytes) noexcept;
  // Bytes taken in blocks, and bytes of the chunks handed out now.
  std::size_t ReservedBytes() const;
  std::size_t UsedBytes() const;

  // The pool of the process's elements (never destroyed: elements may outlive static objects).
  static ElementPool& Elements();

 private:
  struct FreeChunk {
    FreeChunk* next;
  };
  static std::size_t Round(std::size_t b) { return (b + kGrain - 1) / kGrain * kGrain; }

  const bool passThrough_;
  mutable std::mutex mutex_;
  std::array<FreeChunk*, kLargest / kGrain + 1> free_{};
  std::vector<void*> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t used_ = 0;
};

}  // namespace vqad
