#pragma once
// Parcel texts "#", "WL" and "KU" hung on the map as text fields. First home: the mode and the
// pick; the text field itself comes with the text-field tool.
#include <cstdint>

// Stores the parcel-text mode (1 "#", 2 "WL", 3 "KU") and starts a host pick run whose callback
// places the parcel text field.
void StartParcelTextPick(int mode);
int ParcelTextPickMode();

// Places the parcel text field of the current mode at the picked parcel.
bool PlaceParcelTextField(std::uint32_t position);
