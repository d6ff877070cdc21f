#pragma once
// The base of every tool of the plug-in: registered with the host for its whole life, a list of
// linked elements, a list of highlighted positions and up to two option bars whose buttons answer
// the keyboard while the tool runs.
#include <cstdint>
#include <vector>

#include "tools/core/modpmbelement.h"
#include "vqad/tools/tool.h"

namespace vcl {
class TCustomToolWindow97;
}

class TMBVqTool : public TMBTool {
public:
    TMBVqTool();
    ~TMBVqTool() override;

    void CleanUp() override;
    void KeyDown(TVFrm* sender, std::uint16_t& key, TShiftState shift) override;

    virtual void DrawHighlighted(int mode);
    virtual void ShowOptionWindows();
    virtual void HideOptionWindows();
    virtual void ToolKeyDown(TVFrm* /*sender*/, std::uint16_t& /*key*/, TShiftState /*shift*/) {}

    TModPMBElementVec elements;
    std::vector<std::uint32_t> highlighted;  // 0 = an empty slot
    vcl::TCustomToolWindow97* optionWindow1 = nullptr;
    vcl::TCustomToolWindow97* optionWindow2 = nullptr;
};

// The virtual key that floats and docks the first option bar ("`~").
constexpr std::uint16_t kKeyToggleBar = 192;
