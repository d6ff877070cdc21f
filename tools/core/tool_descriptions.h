#pragma once
// The plug-in's tools, one row each in registration order: the class, the key-in, the caption, the
// command id, the key and the option bars of the tools window. The tool holder builds the tools in
// this order; each tool takes its fields from its class's row.
#include <cstdint>
#include <string_view>
#include <vector>

class TMBVqTool;
class TToolsWindow;

struct TToolDesc {
    const char* className;
    const char* keyin;
    const char* caption;  // the command's caption in the tool list
    std::uint32_t commandId;
    const char* key;      // class-library shortcut text, "" none
    const char* bar1;     // option bars, null none
    const char* bar2;
    const char* toolCaption = nullptr;  // the tool's own caption where it is not the command's
};

// The 53 rows in registration order.
const std::vector<TToolDesc>& ToolTable();
// The row of a class; null for a class the table lacks.
const TToolDesc* FindToolDesc(std::string_view className);
// The first row of a key-in; null for a key-in the table lacks.
const TToolDesc* FindToolDescByKeyIn(std::string_view keyin);
// Gives a tool the key-in, caption, command id, shortcut and option bars of its class's row (no
// bars without the window).
void DescribeTool(TMBVqTool& tool, std::string_view className, TToolsWindow* form);
