/*
 * Holds the two modifier keys' state in atomics, so one thread may set it while another polls;
 * each key is atomic by itself.
 */
#include "keys.h"

#include <atomic>

namespace win {

namespace {
std::atomic<bool> ctrlDown{false};
std::atomic<bool> shiftDown{false};
}  // namespace

short GetAsyncKeyState(int vk) {
  constexpr short kDown = static_cast<short>(0x8000);
  if (vk == VK_CONTROL) return ctrlDown.load() ? kDown : 0;
  if (vk == VK_SHIFT) return shiftDown.load() ? kDown : 0;
  return 0;
}

void SetModifierKeys(bool ctrl, bool shift) {
  ctrlDown.store(ctrl);
  shiftDown.store(shift);
}

}  // namespace win
