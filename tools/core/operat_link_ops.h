#pragma once
// Document designations read and written through the dictionary (its own text form).
#include <string>

struct OperatLink;

// Fills the record from a designation text; false when the dictionary is missing or refuses it.
bool ParseOperatLink(OperatLink* link, const std::string& text);
// The designation text of the record; "" without a dictionary.
std::string OperatLinkText(OperatLink* link);
