/*
 * Passes an element to the information window with a null drawing and keeps the pointer, without
 * owning it, for later queries.
 */
#include "tools/information/objectinfo.h"

#include "tools/information/object_info.h"

namespace {
const TMBElement* lastShown = nullptr;
}  // namespace

void ShowObjectInfo(const TMBElement* el, const std::string& caption, std::uint32_t position, int) {
    lastShown = el;
    ShowObjectInfo(el, caption, position, static_cast<TMBFile*>(nullptr));
}

const TMBElement* LastObjectInfoElement() { return lastShown; }
