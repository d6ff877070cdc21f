// The suite's temporary directory, from the session library.
#pragma once

#include <string>

namespace vqdgn {

// An export of the session library ("zqsm") when it is loaded; null otherwise. Never loads it.
void* GetZqsmProc(const char* name);
// The session library's temporary directory; empty without the library or its export.
std::string GetTempPathFromZqsm();

}  // namespace vqdgn
