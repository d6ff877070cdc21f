// Host functions over a drawing's elements: recolouring a list, all positions of a drawing, the
// positions bearing a document, and the side symbols of boundaries.
//
// Callers may rely on: the listings never write; ProcessElementList writes copies in place and,
// when a write fails, puts every element it changed back, so the caller's MarkUndo makes one step
// of all or nothing.
#pragma once

#include <cstdint>
#include <vector>

struct OperatLink;
class TMBFile;

namespace vqad {

// mode 1: every listed element takes the colour black (the drawing's palette index of black, in
// the default palette 0). False, nothing
// changed, for another mode, no drawing, or a position that holds no live element.
bool ProcessElementList(const std::vector<std::uint32_t>& positions, int mode, TMBFile* drawing = nullptr);

// The id of a document record in the document index; false when it is not there.
bool DocumentIdOf(const OperatLink& link, std::uint32_t& id);

// Positions of the elements that bear the document, ascending; their number (0: none, an unknown
// document or no drawing).
int ChooseOperatDocuments(std::vector<std::uint32_t>& positions, const OperatLink& doc, TMBFile* drawing = nullptr);

// One recorded call of the side-symbol generation.
struct SideSymbolCall {
  bool flags[7] = {};
  double tolerance = 0;
};
// The side-style drawing of boundaries is not known here: the call is only recorded (the drawing
// stays as it is) and 0 is returned.
int UstawSymbolePoboczne(const bool flags[7], double tolerance);
std::vector<SideSymbolCall>& SideSymbolCalls();

}  // namespace vqad

// Every live element position of a drawing (null: the active one) into out, ascending; their number.
int VqFillAllElements4File(std::vector<std::uint32_t>& out, TMBFile* drawing = nullptr);
