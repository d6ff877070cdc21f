#pragma once
// The object information of an element as the object list asks for it: the information window.
#include <cstdint>
#include <string>

class TMBElement;

void ShowObjectInfo(const TMBElement* el, const std::string& caption, std::uint32_t position, int mode);
// The element of the last call (null before any); for the callers' tests.
const TMBElement* LastObjectInfoElement();
