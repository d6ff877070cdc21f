// Shift state of a key or mouse event.
#pragma once

using TShiftState = unsigned;
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
