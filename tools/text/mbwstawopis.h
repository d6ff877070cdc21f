#pragma once
// The text placing tool "ccplace text": a text plainly at a point, on a line, parallel to a line,
// turned by a second point, on a leader or as a fraction, by the options of the tools window's bar
// atrybTB. It is also the base of the tools that move texts and place attribute descriptions.
#include <cstdint>
#include <string>

#include "tools/core/mbvqtool.h"
#include "vqad/model/mb_text.h"
#include "tools/text/text_placement.h"

class TToolsWindow;
class TVQAtrybValue;
struct TVQAtrybXYElement;

class TMBWstawOpis : public TMBVqTool {
public:
    explicit TMBWstawOpis(TToolsWindow* form = nullptr);
    ~TMBWstawOpis() override;

    int MatchKeyIn(const std::string& keyin) override;
    int Start() override;
    int Restart() override;
    std::string GetName() override;
    void CleanUp() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;

    // Writes the text; its position, 0 when nothing was placed.
    virtual filefposTYP PlaceDescription();
    // Last veto before writing.
    virtual bool AcceptText(TMBTextElement* el);
    // A button of the bar changed while the tool runs.
    virtual void RefreshMode();
    // After a placement: the next one, while the tool is still the current one.
    virtual void FinishPlacement();

    // Binds the tool to the description of one attribute of owner.
    void SetAttribute(TMBElement* owner, TMBElement* line, int placementIndex, std::uint16_t attributeId);
    // A text handed over; with a point the placement continues from there.
    void SetTextAt(const DPoint2d* point, const std::string& text, int referenceSide, const std::string& extra);
    void SetText(const std::string& text);
    // Decides the phase: line pick, first point or second point.
    void UpdateMode(bool start);
    void StartPick();
    TMBElement* GetTargetElement() const;
    void ResetAll();

    // Handlers.
    void OnLinePicked();
    void OnFirstPoint(DPoint3d* p);
    void OnPlacePoint(DPoint3d* p);
    void OnStepBack();
    void DrawAtCursor(DPoint3d* p, int drawMode);
    void DrawSecondStage(DPoint3d* p, int drawMode);
    double ComputePlacement(const DPoint2d& cursor, bool second);

    // The bar as the tool reads it now.
    TextButtons Buttons() const;

    std::string text;
    std::string extraText;
    std::uint8_t noDialog = 0;
    std::uint8_t textGiven = 0;
    TMBTextElement element;
    double lineAngle = 0.0;
    TMBElement* describedLine = nullptr;
    TextAnchors anchors;
    double lineOffset = 0.0;
    std::uint8_t numberMode = 0;
    std::string numberText;
    std::uint8_t keepOnCleanUp = 0;
    TMBElement* pickedText = nullptr;
    TVQAtrybValue* attrValue = nullptr;
    TVQAtrybXYElement* placement = nullptr;
    int placementIndex = -1;
    TMBElement* target = nullptr;  // owned copy of owner
    TMBElement* owner = nullptr;

    // Read from the bar by RefreshMode.
    int placementMode = 0;
    int referenceSide = 0;

protected:
    // Presses a button of the bar as a key-in or a caller does.
    static void PressTextButton(const char* name);
    // The text with its second part ("a|b").
    std::string JoinedText() const;

private:
    // What a key-in asked of the placement it starts: a start resets the tool first.
    bool pendingText_ = false;
    std::string pendingTextValue_;
    bool pendingAddress_ = false;
};
