/*
 * Passes the menu's messages to win::MessageBox with Win32 style flags: 64 is the information
 * icon, 16 the error icon, and 52 is 48 (warning icon) plus 4 (Yes and No).
 */
#include "menuboxes.h"

#include "msgbox.h"

namespace zrnmenu {

int MessageBoxText(const std::string& text, const std::string& caption, unsigned flags) {
    return win::MessageBox(text, caption, flags);
}
void MessageInfo(const std::string& text, const std::string& caption) { MessageBoxText(text, caption, 64); }
void MessageError(const std::string& text, const std::string& caption) { MessageBoxText(text, caption, 16); }
int MessageAsk(const std::string& text, const std::string& caption) { return MessageBoxText(text, caption, 52); }

}  // namespace zrnmenu
