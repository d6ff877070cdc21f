#include "objectinfo.h"

namespace {
const TMBElement* lastShown = nullptr;
}  // namespace

void ShowObjectInfo(const TMBElement* el, const std::string&, std::uint32_t, int) { lastShown = el; }

const TMBElement* LastObjectInfoElement() { return lastShown; }
