#pragma once
// What the text tools compute without a window: their key-in suffixes, their names and where a
// text goes for a cursor position (origin, angle, justification).
#include <span>
#include <string>

#include "tools/core/element_kinds.h"
#include "numerix/dpoint.h"

class TMBElement;
class TMBTextElement;

constexpr int kJustNone = 15;

// Justification code 6 x column + row with left and right, top and bottom swapped.
int MirrorJust(int just);

struct TDirVector {
    double cosA = 1.0, sinA = 0.0, angle = 0.0;
};
// cos and sin of the angle, exactly (1, 0) for 0.
TDirVector DirVector(double angle);

// A way of placing chosen by a key-in suffix: the bar button it presses and the caption.
struct TextWay {
    const char* suffix;
    const char* button;
    const char* caption;
};
std::span<const TextWay> TextWays();

struct TextKeyIn {
    const TextWay* way = nullptr;  // first suffix of the table found, null none
    bool noDialog = false;
    bool setText = false;
    std::string text;              // after the first " set text "
    bool address = false;          // " adr": number mode
};
TextKeyIn ParseTextKeyIn(const std::string& keyin);

// The bar's state as the text tools read it.
struct TextButtons {
    bool prosty = true, na = false, wzdluz = false, twoPt = false, lock = true, rot180 = false;
    int mode = 0;           // 0 one point, 1 fraction, 2 leader
    int referenceSide = 0;  // 0 auto, 1 left, 2 right
};
// The tool's name followed by its way of placing.
std::string TextToolName(const std::string& name, const TextButtons& b);

struct TextPlacementInput {
    TextButtons buttons;
    bool numberMode = false;
    double lineOffset = 0.0;
    double lineAngle = 0.0;
    int activeJust = 2;
    int fixedJust = -1;                // one-point ways: the code every placement takes (-1 none)
    const TMBElement* line = nullptr;  // the line described or followed
};

struct TextAnchors {
    DPoint2d anchor;
    DPoint2d leaderPoint;
};

// Places the text for the cursor (second: the second point of a two-point way) and returns its
// angle in radians, 4 decimals.
double ComputeTextPlacement(TMBTextElement& el, TextAnchors& a, const TextPlacementInput& in, const DPoint2d& cursor,
                            bool second);

bool IsContourType(int type);  // 1839..1846
