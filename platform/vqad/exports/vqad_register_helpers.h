// Helpers of the register clean-up tools: scratch marks, tie points, cells and points made from
// other elements.
//
// Callers may rely on: a null drawing means the active one; without any drawing the helpers do
// nothing and answer false, 0 or null. Scratch marks are header bytes written in place (outside
// undo); deleting tie points goes into the drawing's open undo group.
#pragma once

#include <cstdint>
#include <vector>

#include "vqad/model/mb_elements.h"

class TMBFile;

// Clears the scratch mark of every element of the drawing (deleted ones included).
bool UstawPadded2(TMBFile* drawing = nullptr);

// The live tie points (kind 56) of the drawing, ascending position; false when there are none.
bool DajListeLacznychPunktow(std::vector<TMBLacznyPunktElement*>& out, TMBFile* drawing = nullptr);
// Deletes every live tie point; returns how many.
int KasujLacznePunkty(TMBFile* drawing = nullptr);
// A register id for a new tie point: one above the largest id any tie point of the drawing ever
// had (deleted ones included), 1 for the first.
int NowyIdLacznegoPunktu(TMBFile* drawing = nullptr);

// A cell (kind 2 or 35) or a survey point made from an element of another kind: header, attribute
// set and attribute data are copied, the kind set, the origin is the element's origin. Not stored;
// the caller owns it. Null for another kind asked.
TMBCellElement* NewCellFromElement(const TMBElement& src, std::uint8_t kind = MBK_SYMBOL);
TMBPunktElement* NewPointFromElement(const TMBElement& src);
