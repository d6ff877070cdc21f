// The keys that press the buttons of the running tool's bar: the tool started by a key-in, the key
// typed, the button it reaches. Shared by the in-process test and the window test.
#pragma once

namespace bar_keys {

struct BarKey {
    const char* keyIn;   // the tool started before the key; "" keeps the running one
    char key;            // a capital letter or a digit
    const char* button;  // "" when the key reaches no button and passes on
    const char* window = nullptr;  // the modal window the button opens, if any
};

inline constexpr BarKey kBarKeys[] = {
    {"ccplace text set text abc", 'U', "opisUlam"},
    {"", 'N', "opisNa"},
    {"", 'X', "opisNaLock"},  // shown with the on-line way
    {"", 'G', "OpisRot180TB"},
    {"", 'W', "opisWzdluz"},
    {"", 'A', "odnAuto"},
    {"", 'S', "odnLeft"},
    {"", 'D', "odnRight"},
    {"", 'R', "opis2pt"},  // "W" is the along-line way's alone
    {"", 'Q', "opisProsty"},
    {"", 'J', "opisTxtJustTB", "TxtJustFrm"},
    {"ccplace cell origin", 'N', "symbNa"},
    {"", 'X', "symbNaLock"},
    {"", 'R', "symb2pt"},
    {"", 'G', "symbRot180"},
    {"", 'Q', "symbProsty"},
    {"ccmodify cell", 'A', "symbRzutuj"},  // "N" is the on-object way's alone
    {"", 'N', "symbNa"},
    {"modify element", 'Q', "modVertRownolegleTB"},
    {"", 'W', ""},  // "Wiele na raz" is a check box: no key
    {"move parallel", 'C', "makeCopyTB"},
    {"", 'D', "extLineLenTB"},
    {"rotate", 'K', "rotObValTB"},
    {"", '2', "rotOb2ptTB"},
    {"", '3', "rotOb3ptTB"},
    {"", 'S', "rotObUseSelTB"},
    {"", 'C', "rotObUseCenterTB"},
    {"skaluj", 'L', "scaleLockTB"},
    {"", '3', "scaleOb3ptTB"},
    {"", 'C', "scaleObUseCenterTB"},
    {"", 'S', "scaleObValTB"},
    {"ccplace domek wjazdo", 'X', "segmentLock"},
};

}  // namespace bar_keys
