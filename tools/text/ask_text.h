#pragma once
// The text prompt of the text tools, chosen by the object type the text is for.
#include <cstdint>
#include <string>

// true: a text was given. Number texts (1069, 1007) also fill numberText; building numbers (1072,
// 1074) and parcel numbers (1006) have prompts of their own; quiet lets a parcel number be taken
// without its window.
bool AskTextForObjectType(const std::string& caption, std::string& text, std::uint16_t objectType,
                          std::string& numberText, bool quiet);

// Whether Ctrl is held.
bool CtrlHeld();
