#pragma once
// "etyk2obiekt": the user points at one map object, then at the texts, symbols and lines that
// describe it, and confirms with reset; they become the object's attributes and leave the drawing.
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/core/mbvqtool.h"
#include "vqad/vqmodel/vqatryb.h"

class TMBElement;
class TToolsWindow;
using filefposTYP = std::uint32_t;

// Texts by the identifier of the parent object another system linked them to; built by one scan,
// so a pick costs n log n in the drawing's texts.
class TChildIndex {
public:
    void Rebuild(TMBFile* drawing);
    // Positions of the texts whose parent is the object, in index order.
    std::vector<filefposTYP> ChildrenOf(std::uint32_t objectId) const;
    std::size_t Size() const { return index_.size(); }

private:
    std::vector<std::pair<std::uint32_t, filefposTYP>> index_;  // by parent, scan order within one
};

// The parent identifier a text carries (0 none).
std::uint32_t ParentIdOf(const TMBElement& text);

class TMBToolEt2Ob : public TMBVqTool {
public:
    explicit TMBToolEt2Ob(TToolsWindow* form = nullptr);
    ~TMBToolEt2Ob() override;

    int MatchKeyIn(const std::string& keyin) override;
    int Restart() override;
    void Redraw(TVFrm* view, int status) override;
    void Reset() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
    void DrawHighlighted(int mode) override;
    void ToolKeyDown(TVFrm* sender, std::uint16_t& key, TShiftState shift) override;

    enum class TState { Object, Elements };
    TState State() const { return state_; }
    filefposTYP Object() const { return object_; }
    // The elements to become attributes, in pick order.
    const std::vector<std::uint32_t>& Elements() const { return highlighted; }

private:
    void ObjectPicked();
    void ElementPicked();
    void AskElements();
    // Adds a position unless it is listed already or is the object itself.
    void Add(filefposTYP pos);
    // The working set filled from the listed elements for the copy; false when nothing came of them.
    bool Convert(TMBElement& copy, const std::vector<TMBElement*>& elements);
    // The parser's signature flags: the tools window's "ZU" down.
    bool SignatureMode() const;

    TState state_ = TState::Object;
    filefposTYP object_ = 0;
    TVQAtryb working_;
    TChildIndex children_;
    std::vector<filefposTYP> kept_;  // listed elements that gave nothing and stay in the drawing
};

// One listed element as a placement of the description value of the copy: texts at their origin
// and angle (contours: on the line at the text's centre, the line's direction turned to agree with
// the text), cells at their origin and angle, lines add nothing. False when nothing was added.
bool AddTextPlacement(const TMBElement& copy, const TMBElement& element, TVQAtrybValue& value);
