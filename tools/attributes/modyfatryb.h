#pragma once
// The attribute tool "atryb": pick a map object, edit its attributes in the attribute window on a
// working copy, write the copy back, and place the description of an attribute on the map. It also
// starts on a given element for the tools that add objects and for a cable description.
#include <cstdint>
#include <functional>
#include <string>

#include "tools/text/modyfopis.h"

class TMBFile;
class TVFrm;

class TMBModyfAtryb : public TMBModyfOpis {
public:
    explicit TMBModyfAtryb(TToolsWindow* form = nullptr);

    int MatchKeyIn(const std::string& keyin) override;
    int Restart() override;
    void Reset() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
    filefposTYP PlaceDescription() override;
    // After a placed description: remembers the mode and edits the object again.
    void FinishPlacement() override;

    void OnElementLocated();
    // 2 nothing done or cancelled, 6 a description to place, else the window's modal result.
    int EditElement();
    bool DescribeAttribute(TMBElement* e, bool nextMissing);

    // Presses a button of the description bar as the tool's own key-ins do.
    static void PressButton(const char* name) { PressTextButton(name); }

    filefposTYP elementPos = 0;
};

// Starts "atryb" on an element of the drawing and edits it; the previous tool comes back after.
bool StartAttributeToolForElement(TMBFile* drawing, TVFrm* view, TMBElement* element, const std::string& previous);
