#pragma once
// Active parameters, cell libraries and the state object of the drawing library, over the host's
// active drawing and its cell libraries.
#include <cstdint>
#include <map>
#include <vector>

class ZqGrState;

extern "C" {

// The active drawing's storage units per master unit (1000 without a drawing).
double __SKALAUORS_();
// Sets an active parameter: 1 colour, 3 line style, 4 weight, 5 level, 7 font, 13 justification
// (integers by value); 10 text height, 11 text width (address of a double in storage units);
// 15 cell name (address of a C string). Other ids are kept as given: 6 (a double), 38 (three
// doubles), 44 (a 68-byte block) by address, the rest by value. 0 set; 1 no active drawing.
int _mdlParams_setActive(void* value, int parameter);
// Attaches a cell library; a bare name is looked for in the host's main folder. The full name goes
// to fullName (ZqGrState::kFileNameMax bytes, may be null). 0 attached; 1 not found or unreadable.
int _mdlCell_attachLibrary(char* fullName, const char* library, void* reserved, int flag);
// Non-zero when the attached library holds the cell.
int _mdlCell_existsInLibrary(const char* cell);
int _mdlDialog_synonymsSynch(int a, int synonym, int b);
// The one state object.
ZqGrState* zqgrNewZqGrTCB();
}

// Parameters kept without an effect on the drawing, by id: bytes given by address, or the value's
// bytes for ids given by value.
const std::map<int, std::vector<std::uint8_t>>& ZqgrKeptParameters();
void ZqgrResetState();
