// Conversion of one DGN element into a host element.
#pragma once

#include <memory>

#include "vqdgn/dgnlib/dgn_file.h"

class TMBElement;

namespace vqdgn {

struct ImportSession;

// Rotation rule: degrees to radians; exactly (1, 0) for a zero angle.
struct Rotation {
  double angle = 0.0, cos = 1.0, sin = 0.0;
};
Rotation RotationFromDegrees(double degrees);

// Converts the element in hand. Null when it gives nothing. When the conversion read further
// elements itself, el comes back empty (consumed) and the file is positioned at the first
// element it did not use; otherwise el is still the caller's.
std::unique_ptr<TMBElement> ImportDgnElement(ImportSession& s, DgnElement& el);

// Finishing steps: complex flag, colour, weight, level, and the linkages unless withLinkages is false.
void FinishElement(ImportSession& s, const DGNElemCore& el, TMBElement& host, bool withLinkages = true);

// The cases of group heads (cell library cells, cells, complex chains and shapes, shared cell
// definitions).
std::unique_ptr<TMBElement> ImportLibraryCell(ImportSession& s, DgnElement& el);
std::unique_ptr<TMBElement> ImportCellHeader(ImportSession& s, DgnElement& el);
std::unique_ptr<TMBElement> ImportComplex(ImportSession& s, DgnElement& el);
void SkipSharedCellDefinition(ImportSession& s, DgnElement& el);

// A cell name without leading and trailing spaces and control characters.
std::string TrimCellName(const char* name, std::size_t max);

}  // namespace vqdgn
