// GetAsyncKeyState answers the modifier keys the host last set.
#include <gtest/gtest.h>

#include "win/keys.h"

// Sets the four combinations of Ctrl and Shift in turn and checks that each key is reported on its
// own, in the bit 0x8000 that also makes the result negative, while other codes give 0.
TEST(WinKeys, HighBitFollowsTheModifiersTheHostSets) {
  struct Case {
    bool ctrl, shift;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ctrl " << c.ctrl << " shift " << c.shift);
    win::SetModifierKeys(c.ctrl, c.shift);
    EXPECT_EQ((win::GetAsyncKeyState(win::VK_CONTROL) & 0x8000) != 0, c.ctrl);
    EXPECT_EQ((win::GetAsyncKeyState(win::VK_SHIFT) & 0x8000) != 0, c.shift);
    EXPECT_EQ(win::GetAsyncKeyState(win::VK_CONTROL) < 0, c.ctrl);  // the usual "< 0" test
    EXPECT_EQ(win::GetAsyncKeyState('A'), 0);
    EXPECT_EQ(win::GetAsyncKeyState(0), 0);
  }
  // The state outlives the test, so both keys are released for the tests that follow.
  win::SetModifierKeys(false, false);
}
