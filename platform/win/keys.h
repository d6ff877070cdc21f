#pragma once
// Keyboard state as a program polls it. There is no keyboard to ask: the host's event driver sets the
// modifier keys it last saw, and GetAsyncKeyState answers from that.

namespace win {

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;

// High bit (0x8000, negative as a short) while the key is down; 0 when up or for any other key.
short GetAsyncKeyState(int vk);

// Set by the host's event driver.
void SetModifierKeys(bool ctrl, bool shift);

}  // namespace win
