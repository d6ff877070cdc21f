#pragma once
// Area highlighting: a closed line of the active layer's highlight object type, found by a point
// inside the layer's lines, drawn point by point or given to a picked closed shape.
#include <cstdint>

#include "tools/core/mbvqtool.h"

class TToolsWindow;
class TMBFile;

class TMBWyroznienie : public TMBVqTool {
public:
    explicit TMBWyroznienie(TToolsWindow* form = nullptr);

    int MatchKeyIn(const std::string& keyin) override;
    int Restart() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
    void ToolKeyDown(TVFrm* sender, std::uint16_t& key, TShiftState shift) override;

    void OnPoint(const DPoint3d& p);
    void Finish();
    void DrawPreview(const DPoint3d* cursor, int drawMode);
    void CreateHighlight();
    void ApplyPresentation(TMBElement* el);
    // Deletes the active layer's highlights; returns how many.
    int DeleteLayerHighlights();

    DPoint2dVector outline;
    DPoint2dVector preview;
};

// The highlight object type of an active object type.
std::uint16_t HighlightObjectType(std::uint16_t activeType);
// The attribute-data block that marks an element as a highlight made by the tool.
constexpr std::uint16_t kHighlightMarkId = 0x5759;
