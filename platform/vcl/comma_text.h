#pragma once
// A string list's comma text as the class library reads and writes it: items separated by commas
// (or, when not quoted, by blanks); an item holding a blank, control character, comma or quote is
// written in double quotes with its quotes doubled.
#include <string>
#include <vector>

namespace vcl {

std::string CommaText(const std::vector<std::string>& items);
// Blanks around items are dropped; a quoted item runs to its closing quote ("" stands for one
// quote) or, unbalanced, to the end of the text; a comma at the very end adds an empty item.
std::vector<std::string> SetCommaText(const std::string& text);

}  // namespace vcl
