#pragma once
// Tools with states of their own register a maker under their class name; the tool holder builds
// them in place of a plain table tool.
#include <functional>
#include <memory>
#include <string>

class TMBVqTool;
class TToolsWindow;

using TToolMaker = std::function<std::unique_ptr<TMBVqTool>(TToolsWindow* form)>;

// Registers at static initialisation; returns true so it can initialise a constant.
bool RegisterToolMaker(const char* className, TToolMaker maker);
// The maker of a class, empty when none is registered.
TToolMaker FindToolMaker(const std::string& className);

// The built tool of a class while the tool holder exists, else null; the holder lends its lookup.
using TBuiltToolLookup = TMBVqTool* (*)(const std::string& className);
void LendBuiltToolLookup(TBuiltToolLookup lookup);
TMBVqTool* FindBuiltTool(const std::string& className);

// Registers the maker of a tool class built with the tools window.
template <class Tool>
bool RegisterTool(const char* className) {
    return RegisterToolMaker(className, [](TToolsWindow* form) -> std::unique_ptr<TMBVqTool> {
        return std::make_unique<Tool>(form);
    });
}
