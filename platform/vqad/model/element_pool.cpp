/*
 * Hands out element storage in multiples of 16 bytes: a freed chunk of the same rounded size goes
 * first, else the next piece of the current block. Free must get the size Allocate got, since that
 * size alone picks the list or the global allocator. One mutex guards the lists, the blocks and
 * the counters.
 */
#include "vqad/model/element_pool.h"

#include <new>

namespace vqad {

namespace {
#ifdef VQ_ASAN
constexpr bool kChecked = true;
#else
constexpr bool kChecked = false;
#endif
}  // namespace

ElementPool::~ElementPool() {
  for (void* b : blocks_) ::operator delete(b);
}

void* ElementPool::Allocate(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  const std::size_t size = Round(bytes);
  if (passThrough_ || size > kLargest) return ::operator new(bytes);
  const std::lock_guard<std::mutex> lock(mutex_);
  used_ += size;
  // One list per rounded size: 40 bytes become 48 and use list 3.
  FreeChunk*& head = free_[size / kGrain];
  if (head) {
    void* p = head;
    head = head->next;
    return p;
  }
  if (left_ < size) {
    // The rest of the old block is too small for this size; it stays unused.
    blocks_.reserve(blocks_.size() + 1);
    try {
      // left_ and blocks_ change only after this succeeds; a failure takes back the count made
      // above.
      next_ = static_cast<std::byte*>(::operator new(kBlock));
    } catch (...) {
      used_ -= size;
      throw;
    }
    blocks_.push_back(next_);
    left_ = kBlock;
  }
  void* p = next_;
  next_ += size;
  left_ -= size;
  return p;
}

void ElementPool::Free(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes == 0) bytes = 1;
  const std::size_t size = Round(bytes);
  if (passThrough_ || size > kLargest) {
    ::operator delete(p);
    return;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  used_ -= size;
  auto* c = static_cast<FreeChunk*>(p);
  c->next = free_[size / kGrain];
  free_[size / kGrain] = c;
}

std::size_t ElementPool::ReservedBytes() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return blocks_.size() * kBlock;
}

std::size_t ElementPool::UsedBytes() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return used_;
}

ElementPool& ElementPool::Elements() {
  static ElementPool* const pool = new ElementPool(kChecked);
  return *pool;
}

}  // namespace vqad
