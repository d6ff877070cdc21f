// The element writer of the export: one host element into the design-file elements that stand
// for it, appended to a list in writing order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "element_list.h"
#include "export_context.h"
#include "vqad/model/mb_element.h"
#include "numerix/dpoint.h"

class TMBCellElement;
class TMBLineElement;

namespace vqdgn {

// Cells nested deeper than this give nothing below (a definition holding itself ends there too).
constexpr int kMaxCellDepth = 16;

// Converts a host element; true when the list is not empty afterwards. Kinds the format has no
// element for give nothing.
bool ExportDgnElement(const DgnExportContext& ctx, DgnElementList& list, const TMBElement& el, int depth = 0);

// ExportDgnElement of the element in metres: a drawing in other units (ctx.metresPerUnit) goes
// out through a scaled copy.
bool ExportInMetres(const DgnExportContext& ctx, DgnElementList& list, const TMBElement& el, int depth = 0);

// The metres of a master unit name ("m", "km", "ft", ...; letter case ignored); 1 for a name
// not known.
double MetresPerUnit(const std::string& name);

// A cell: its definition's members placed by the cell (rotation, scale, origin) under a header
// named after the definition; a cell read from a design file or a cell library's cell (no
// definition, its members after it in the drawing) over those members under its own name. hostCell: the header takes the cell's
// symbology and level. Nothing for a cell with neither.
void WriteDgnCell(const DgnExportContext& ctx, DgnElementList& list, const TMBCellElement& cell, bool hostCell,
                  int depth = 0);

// The position after the members a cell without definition holds in its drawing (they are
// written with it); 0 for every other element.
filefposTYP MembersEnd(const TMBElement& el);

// The runs a ring of n points is written in, as [first, last] indexes: at most 101 points each,
// consecutive runs sharing their joining point, none under two points.
std::vector<std::pair<std::size_t, std::size_t>> RingRuns(std::size_t n);

}  // namespace vqdgn
