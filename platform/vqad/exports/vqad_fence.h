// The drawing's fence: file load and save, erase, draw, the change notice, and the cut of the
// drawing's elements by a polygon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numerix/dpoint.h"

class TMBFile;
class TVFrm;
class TVQScanner;
using filefposTYP = std::uint32_t;

// Reads a fence file (".wsp": "x y" per line) as the drawing's fence; with redraw it is drawn in
// every view and the fence-changed notice goes out. 0 loaded; 1 the file cannot be read, holds a
// bad line or fewer than three points, or is too big for a fence (the fence stays as it was); the
// reason, in Polish, goes to *why when given.
int _LoadFence(const std::string& fileName, TMBFile* drawing, int redraw = 1, std::string* why = nullptr);
// Writes the drawing's fence: one vertex per line, "x y" with three decimals and '.', CR LF; the
// closing vertex is not repeated. 0 written; 1 no fence or the file cannot be written.
int _SaveFence(const std::string& fileName, TMBFile* drawing, int reserved1 = 1, int reserved2 = 0);
// Takes the fence off the views and out of the drawing; false when there was none.
bool EraseFenceIfExists(TMBFile* drawing, bool redraw = true);
// Draws the fence in a view (null: every view); false when there is none.
bool DrawFenceIfExists(TMBFile* drawing, TVFrm* view = nullptr);
// The fence-changed notice (12).
void FenceChangedNotify(TMBFile* drawing = nullptr);

// Modes of the cut.
enum TFenceCutMode : int {
  fcInside = 0,              // delete inside; crossing elements keep their outside parts
  fcInsideContained = 1,     // delete what lies wholly inside
  fcInsideCrossing = 2,      // delete inside and crossing elements
  fcOutside = 3,             // delete outside; crossing elements keep their inside parts
  fcOutsideContained = 4,    // delete what lies wholly outside
  fcOutsideCrossing = 5,     // delete outside and crossing elements
  fcSplit = 6,               // split crossing elements, keep every piece
  fcCrossingOnly = 7,        // crossing elements lose their inside parts
};

// Cuts the elements of a drawing by the fence polygon. Points, cells, texts and the other placed
// elements count by their origin and are never cut; curves and arcs are stroked first; closed
// elements are cut as areas. A cut element is replaced by its kept piece (identity kept) or, when
// several pieces remain, by new elements with an empty identity and the element's attributes.
// The scanner (may be null) limits the candidates and names the drawing (null: the active one).
// With out nothing changes: the positions the cut would delete or change are listed, ascending.
// Result: the number of elements deleted or changed (listed); -1 for a fence of fewer than three
// points, an unknown mode or no drawing. A piece the drawing refuses leaves that element whole.
int ObcinajPoligonem(const DPoint2dVector& fence, int mode, TVQScanner* scanner, int reserved,
                     std::vector<filefposTYP>* out);
