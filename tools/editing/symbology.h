#pragma once
// The symbology change tool "change symb": sets the bar's colour, weight, style, fill and text
// size on a picked element or the selection, takes them over from a picked element ("Uzgodnij
// wygląd"), or drops the fill or the hatching of closed elements. The mode is the pressed button
// of the bar symbTB.
#include <string>

#include "tools/core/mbvqtool.h"

class TToolsWindow;

class TMBToolSymb : public TMBVqTool {
public:
    explicit TMBToolSymb(TToolsWindow* form);

    int MatchKeyIn(const std::string& keyin) override;
    int Restart() override;
    std::string GetCaption() override;
    void DataPoint(DPoint3d* p) override;
    void NullClick() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
    void ToolKeyDown(TVFrm* /*sender*/, std::uint16_t& /*key*/, TShiftState /*shift*/) override {}

    // Writes a changed copy of the drawing's element at the position; with drawEach its old image
    // is erased and the new one drawn.
    void ApplySymbology(filefposTYP position, bool drawEach);

    // Up to this many selected elements are drawn one by one; more repaint the view once.
    static constexpr std::size_t kDrawEachLimit = 500;

private:
    void TakeOver(const TMBElement& el);
};
