#pragma once
// The base of every tool of the plug-in: registered with the host for its whole life, a list of
// linked elements, a list of highlighted positions and up to two option bars whose buttons answer
// the keyboard while the tool runs.
#include <cstdint>
#include <vector>

#include "tools/tool.h"

namespace vcl {
class TCustomToolWindow97;
}

// The elements a tool modifies together with the edited one; filled by the editing tools.
// Each element is active (moved with the edited one) until its check in the list is cleared.
class TModPMBElementVec {
public:
    void Clear() {
        positions_.clear();
        active_.clear();
    }
    bool Empty() const { return positions_.empty(); }
    std::size_t Count() const { return positions_.size(); }
    void Add(std::uint32_t position) {
        positions_.push_back(position);
        active_.push_back(true);
    }
    bool IsActive(std::size_t i) const { return i < active_.size() && active_[i]; }
    void SetActive(std::size_t i, bool on) {
        if (i < active_.size()) active_[i] = on;
    }

private:
    std::vector<std::uint32_t> positions_;
    std::vector<bool> active_;
};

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
