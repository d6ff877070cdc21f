/*
 * Maps tool class names to the functions that build them, and passes lookups of already built
 * tools on to a function lent by the tool holder.
 */
#include "tools/core/tool_factory.h"

#include <map>

#include "tools/core/mbvqtool.h"

namespace {
// A local static, so registrations from static initialisers in other files work in whatever order
// they run.
std::map<std::string, TToolMaker>& Makers() {
    static std::map<std::string, TToolMaker> makers;
    return makers;
}

TBuiltToolLookup builtToolLookup = nullptr;
}  // namespace

bool RegisterToolMaker(const char* className, TToolMaker maker) {
    // A second registration of the same name replaces the first.
    Makers()[className] = std::move(maker);
    return true;
}

TToolMaker FindToolMaker(const std::string& className) {
    const auto it = Makers().find(className);
    return it == Makers().end() ? TToolMaker{} : it->second;
}

void LendBuiltToolLookup(TBuiltToolLookup lookup) { builtToolLookup = lookup; }

TMBVqTool* FindBuiltTool(const std::string& className) {
    return builtToolLookup ? builtToolLookup(className) : nullptr;
}
