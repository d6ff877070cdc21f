#pragma once
// Placing symbols (cells) and survey points freely, on a linear object or by two points, with the
// label or elevation some object types ask for; and moving or turning existing symbols.
#include <memory>
#include <string>

#include "tools/core/mbvqtool.h"
#include "vqad/model/mb_text.h"
#include "tools/symbols/symbol_placement.h"

class TToolsWindow;

class TMBPlaceSymbol : public TMBVqTool {
public:
    explicit TMBPlaceSymbol(TToolsWindow* form = nullptr);
    ~TMBPlaceSymbol() override;

    int MatchKeyIn(const std::string& keyin) override;
    int Start() override;
    int Restart() override;
    std::string GetName() override;
    void Reset() override;
    void Show() override;
    void CleanUp() override;
    virtual bool CanPlace() const;

    void UpdatePreview(DPoint3d* p, int mode);
    void PlaceAt(DPoint3d* p);
    void TrackLabel(DPoint3d* p, int mode);
    void PlaceLabel(DPoint3d* p);
    double ComputePlacement(const DPoint2d& p);
    void FollowLinkedLines(filefposTYP linePos, filefposTYP symbolPos);

    SymbolButtons Buttons() const;

    TMBElement* element = nullptr;  // owned: the cell or point being placed
    DPoint2d origin;
    int segment = -1;
    double angle = 0.0;
    TMBElement* line = nullptr;  // placement line, not owned
    bool ready = false;
    bool firstGiven = false;
    bool removeNorth = false;
    TMBTextElement label;
    std::string labelText;
    filefposTYP placedPos = 0;

protected:
    // Presses the buttons of a key-in's way.
    static void ApplyWay(SymbolKeyIn::Way way);
    // The point defaults' number, else the drawing's next free one.
    static std::string PointNumber(TMBFile* f, const TMBElement* point);
    void SetRotation(TMBElement* el, double a) const;
    TVFrm* View() const;
    bool draggingLabel_ = false;
};

class TMBModifySymbol : public TMBPlaceSymbol {
public:
    explicit TMBModifySymbol(TToolsWindow* form = nullptr);
    ~TMBModifySymbol() override;

    int MatchKeyIn(const std::string& keyin) override;
    int Restart() override;
    void Show() override;
    void DataPoint(DPoint3d* p) override;

    void UpdatePreview(DPoint3d* p, int mode);
    void OnElementPicked();
    void OnSymbolPointGiven(DPoint3d* p);
    void OnPlacePoint(DPoint3d* p);

    TMBElement* pickedSymbol = nullptr;  // in the drawing, not owned
};

// The elevation the placing tool proposes next ("0.00" at first).
std::string& LastSymbolElevation();
