#pragma once
// The object-information window: a text about an element, made on first use.
#include <cstdint>
#include <string>

class TMBElement;
class TMBFile;

// Shows the window (made on first use, owned by the tools window) with the element, or the one at
// the position of the drawing when the element is null, and the text.
void ShowObjectInfo(const TMBElement* el, const std::string& text, std::uint32_t position, TMBFile* drawing);
// What the window shows now ("" when there is no window).
std::string ObjectInfoText();
