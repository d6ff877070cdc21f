#include "vqad/model/drawing_numbers.h"

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace vqad {
namespace {

constexpr std::size_t kNumbers = 65536;
// Lookups read without a lock; numbers are taken and released under one.
std::array<std::atomic<TMBFile*>, kNumbers> g_drawings{};
std::mutex g_mutex;
std::size_t g_next = 1;  // numbers are handed out in turn, so a released one is not reused at once

}  // namespace

std::uint16_t TakeDrawingNumber(TMBFile* f) {
  std::lock_guard lock(g_mutex);
  for (std::size_t tried = 0; tried < kNumbers - 1; ++tried) {
    const std::size_t n = g_next;
    g_next = n + 1 < kNumbers ? n + 1 : 1;
    if (!g_drawings[n].load(std::memory_order_relaxed)) {
      g_drawings[n].store(f, std::memory_order_release);
      return static_cast<std::uint16_t>(n);
    }
  }
  throw std::length_error("too many open drawings");
}

void ReleaseDrawingNumber(std::uint16_t n) {
  if (n == 0) return;
  std::lock_guard lock(g_mutex);
  g_drawings[n].store(nullptr, std::memory_order_release);
}

TMBFile* DrawingByNumber(std::uint16_t n) { return n ? g_drawings[n].load(std::memory_order_acquire) : nullptr; }

}  // namespace vqad
