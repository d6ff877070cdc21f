// Component counts and ranges of the cells and complex headers of a freshly imported drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "import_session.h"

class TMBFile;

namespace vqdgn {

// One pass over the drawing with a stack of open groups: every top-level header gets the count
// of the elements of its group at every depth (itself included) and their joint range; cells
// (not those of a cell library) also take their origin, unless another writer left it at (0, 0)
// far from the members (it then places nothing). A group ends at its end offset in the
// file, at an element that is not a component, at an empty position and at the end of the
// drawing; a nested group never reaches past the group that holds it.
// Positions before first are not the import's and are left alone.
void UstawIlKomponentow(TMBFile& drawing, const std::vector<FPOSLEN>& positions, std::uint32_t first = 1);

}  // namespace vqdgn
