#pragma once
// The class library's SysErrorMessage: the system's error texts in Polish words (the C library's
// own come in the language of the locale the programs run in, English as a rule).
#include <string>

namespace vcl {

// "brak uprawnień" for EACCES and so on; an error without a text of ours names its number.
std::string SysErrorMessage(int error);

}  // namespace vcl
