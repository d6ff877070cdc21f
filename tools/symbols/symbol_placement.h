#pragma once
// What the symbol tools compute without a window: their key-ins, names and where a symbol goes
// for a cursor position.
#include <string>

#include "numerix/dpoint.h"

class TMBElement;

// The bar symbolTB as the symbol tools read it.
struct SymbolButtons {
    bool prosty = true, na = false, rzutuj = false, lock = true, twoPt = false, rot180 = false;
};

// A key-in's way of placing: the caption and the buttons it sets.
struct SymbolKeyIn {
    bool taken = false;
    const char* caption = nullptr;  // null: unchanged
    // The buttons the key-in presses (true) or releases (false); others unchanged.
    enum Way { None, Origin, On, TwoPt, Rzut } way = None;
    bool removeNorth = false;
};
// "ccplace cell ...": refused with " text"; " origin", " on", " 2pt" (first found) and " usuń północ".
SymbolKeyIn ParsePlaceSymbolKeyIn(const std::string& keyin);
// "ccmodify cell ...": the whole key-in compared with the four ways; taken also when none matches.
SymbolKeyIn ParseModifySymbolKeyIn(const std::string& keyin);

std::string SymbolToolName(const std::string& name, const SymbolButtons& b);

struct SymbolPlacementInput {
    SymbolButtons buttons;
    bool firstGiven = false;
    const TMBElement* line = nullptr;
    int segment = -1;  // located segment of the line
};

// Origin (in/out) and angle for the cursor p.
double ComputeSymbolPlacement(DPoint2d& origin, const SymbolPlacementInput& in, const DPoint2d& p);

// Object types placed as survey points.
bool IsPointObjectType(std::uint16_t type);
// "12" -> 13; false for a text that is no whole number ("12a").
bool NextPointNumber(const std::string& text, std::string& next);
