#pragma once
// The menu's own message boxes; a missing caption is an empty one.
#include <string>

namespace zrnmenu {

int MessageBoxText(const std::string& text, const std::string& caption, unsigned flags);
void MessageInfo(const std::string& text, const std::string& caption = std::string());   // flags 64
void MessageError(const std::string& text, const std::string& caption = std::string());  // flags 16
int MessageAsk(const std::string& text, const std::string& caption = std::string());     // flags 52: 6 Yes, 7 No

}  // namespace zrnmenu
