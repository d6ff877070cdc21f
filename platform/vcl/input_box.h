#pragma once
// The class library's input box, its text-to-shortcut conversion and StrToIntDef. A test installs
// an answerer for the input box, so no test blocks on it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vcl {

struct InputBoxCall {
    std::string caption;
    std::string prompt;
    std::string value;  // the text shown at first
};
// The text the user confirmed, or nothing for Cancel.
using InputBoxAnswerer = std::function<std::optional<std::string>(const InputBoxCall&)>;
void SetInputBoxAnswerer(InputBoxAnswerer answerer);

// True with the confirmed text in value; false (value unchanged) for Cancel.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

// Shortcut words as the class library keeps them: virtual key | modifier bits.
enum : std::uint16_t { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };
// "Shift+Ctrl+K", "DEL", "F6", "Shift + k": modifiers, then a key name or one character; blanks
// around '+' are allowed and letter case does not matter. 0 for a text naming no key.
std::uint16_t TextToShortCut(const std::string& text);

// The whole number a text holds, else def.
int StrToIntDef(const std::string& s, int def);

}  // namespace vcl
