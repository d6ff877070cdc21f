#pragma once
// The user's folders of the XDG convention.
#include <filesystem>

namespace win {

// $variable when set and not empty, else $HOME/fallback ("./fallback" without a home).
std::filesystem::path UserDir(const char* variable, const char* fallback);

}  // namespace win
