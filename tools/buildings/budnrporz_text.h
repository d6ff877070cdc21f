#pragma once
// The texts behind the building and parcel number prompt, free of windows: the register's syntax of
// a building number and the class library's comma text of a string list.
#include <optional>
#include <string>
#include <vector>

namespace budnr {

// Whether the core's integer conversion reads the text; -9999999 is its fall-back and counts as none.
bool IsWholeNumber(const std::string& text);

// Nothing when the number passes the register's syntax; else the message of the first rule that
// fails, naming the offending part ("... [part] !", or "... !" when that part is empty).
std::optional<std::string> BuildingNumberError(const std::string& number);

// The items of a comma text as a string list reads it: commas separate, and so do blanks outside
// double quotes; a quoted item keeps its blanks and commas ("" is one quote); an unclosed quote
// runs to the end; a comma last adds an empty item.
std::vector<std::string> CommaTextItems(const std::string& text);

}  // namespace budnr
