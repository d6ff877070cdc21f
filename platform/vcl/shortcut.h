#pragma once
// The class library's shortcut words (virtual key | scShift, scCtrl, scAlt) as Qt key sequences.
#include <QKeySequence>
#include <cstdint>

namespace vcl {

// Letters, digits, F1-F24 and the keys TextToShortCut names; empty for 0 or a key it does not know.
QKeySequence ShortCutToKeySequence(std::uint16_t shortCut);

}  // namespace vcl
