/*
 * Funnels the boxes into one call of the platform's message box; error boxes pass just the error
 * icon as flags.
 */
#include "message_boxes.h"

#include "msgbox.h"

int MessageBoxText(const std::string& text, const std::string& caption, unsigned flags) {
    return win::MessageBox(text, caption, flags);
}

int ErrorBox(const std::string& text, const std::string& caption) {
    return MessageBoxText(text, caption, win::MB_ICONERROR);
}

int ErrorBoxCaption(const std::string& text, const std::string& caption) { return ErrorBox(text, caption); }
