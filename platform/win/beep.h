#pragma once
// The system's warning sound. Beeps are counted, so tests see when a control complains.
#include <vector>

namespace win {

constexpr unsigned MB_BEEP_DEFAULT = 0xFFFFFFFF;  // the default sound

void MessageBeep(unsigned type);
// The types of every beep so far, oldest first; ClearBeeps forgets them.
const std::vector<unsigned>& Beeps();
void ClearBeeps();

}  // namespace win
