#pragma once
// A number from a text, or the caller's default when the text is not one.
#include <string>

namespace vcl {

// The text converted as StrToFloat converts it (the user's decimal separator); def when it is not
// a number (an empty text is not one, nor is a value beyond the double range).
double TextToFloatDef(const std::string& text, double def);

}  // namespace vcl
