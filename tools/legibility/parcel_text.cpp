#include "parcel_text.h"

#include "element_pick.h"

namespace {
int parcelTextMode = 0;
}

void StartParcelTextPick(int mode) {
    parcelTextMode = mode;
    StartElementPick(PlaceParcelTextField);
}

int ParcelTextPickMode() { return parcelTextMode; }

bool PlaceParcelTextField(std::uint32_t /*position*/) { return true; }
