#pragma once
// The text tools around the text placing tool: moving a text or a description, changing a text,
// deleting a description, and the label and elevation texts of a network fitting.
#include <string>

#include "tools/text/mbwstawopis.h"

class TMBModyfOpis : public TMBWstawOpis {
public:
    explicit TMBModyfOpis(TToolsWindow* form = nullptr);

    int MatchKeyIn(const std::string& keyin) override;
    int Start() override;
    int Restart() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
    filefposTYP PlaceDescription() override;
    void RefreshMode() override;

    void OnTextPicked();
    // The old description drawn away (mode 1).
    void EraseOldDescription();

protected:
    bool picking_ = false;  // OnTextPicked is the accepted-element handler
};

class TMBModifyStringText : public TMBVqTool {
public:
    explicit TMBModifyStringText(TToolsWindow* form = nullptr);
    int Restart() override;
    void DataPoint(DPoint3d* p) override;

    std::string numberText;  // attribute 1100 of number texts
};

class TMBDelOpisText : public TMBVqTool {
public:
    explicit TMBDelOpisText(TToolsWindow* form = nullptr);
    int Restart() override;
    void DataPoint(DPoint3d* p) override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
};

class TMBPlaceText4Wlaz : public TMBWstawOpis {
public:
    explicit TMBPlaceText4Wlaz(TToolsWindow* form = nullptr);
    int MatchKeyIn(const std::string& keyin) override;
    int Start() override;
    void Reset() override;
    void DataPoint(DPoint3d* p) override;

    std::uint8_t phase = 1;  // 1: the label is placed next
    std::string labelText;
    std::string elevationText;
};
