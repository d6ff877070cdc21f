#pragma once
// The two legibility tools: "delete uczyt" (a picked element offered for deletion) and
// "atryb opisz" (the number of a boundary point placed as its description). Both offer each
// change to the redaction hook first; in this system the hook refuses every change.
#include <string>

#include "tools/core/mbvqtool.h"
#include "tools/text/mbwstawopis.h"

class TToolsWindow;
class TMBFile;

// Operation codes offered to the hook.
enum TRedactionOperation : int { kRedactionMove = 1, kRedactionDelete = 2 };

// The redaction hook: would the change be written? Refuses every change here.
bool ConfirmRedactionChange(const TMBElement* el, int attributeId, TMBFile* f, int placementIndex, int operation);

class TMBUczytDeleteElement : public TMBVqTool {
public:
    explicit TMBUczytDeleteElement(TToolsWindow* form = nullptr);

    int Restart() override;
    bool AcceptElement(TMBElement*, int, int, bool) override { return true; }
    void Reset() override;
    void OnElementPicked();
};

class TMBUczytAtrybOpisz : public TMBWstawOpis {
public:
    explicit TMBUczytAtrybOpisz(TToolsWindow* form = nullptr);

    int MatchKeyIn(const std::string& keyin) override;
    std::string GetName() override { return name; }
    int Restart() override;
    void CleanUp() override;
    bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override;
    bool AcceptText(TMBTextElement* el) override;
    void FinishPlacement() override;
    void OnSymbolPicked();

    // The symbol being described (not owned; none until picked).
    TMBElement* symbol = nullptr;
};
