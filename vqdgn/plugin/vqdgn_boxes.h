// Message boxes of the design-file plug-in and the suite's temporary directory.
#pragma once

#include <string>

namespace vqdgn {

int MessageBoxText(const std::string& text, const std::string& caption, unsigned flags);
void MessageInfo(const std::string& text, const std::string& caption);   // flags 64
void MessageError(const std::string& text, const std::string& caption);  // flags 16
void MessageError(const std::string& text, const std::string* caption);  // none: empty caption

// An export of the session library ("zqsm") when it is loaded; null otherwise. Never loads it.
void* GetZqsmProc(const char* name);
// The session library's temporary directory; empty without the library or its export.
std::string GetTempPathFromZqsm();

}  // namespace vqdgn
