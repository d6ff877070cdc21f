// Symbology and the suite's linkages on the design-file elements the export creates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "export_context.h"

class TMBElement;

namespace vqdgn {

class DgnElementList;

// The element style of a host style id: its name read as a number 0-7; -1 when the style needs
// the line-style linkage (any other name, or none).
int StandardLineStyle(std::uint16_t styleId);

// Appends raw linkage bytes unless the element would pass the 768 bytes a design-file element may
// have (the library checks a size field its new elements leave 0). Headers holding the element
// in the list grow with it. False when refused.
bool AddLinkage(const DgnExportContext& ctx, DgnElementList* list, DGNElemCore* el, const std::uint8_t* bytes,
                std::size_t n);

// Level (low 6 bits; cells and points keep theirs), colour, weight and style of the host element,
// then the linkages: line style, layer record, survey document, attributes 109-112.
void ApplySymbologyAndLinkages(const DgnExportContext& ctx, DgnElementList* list, DGNElemCore* el,
                               const TMBElement& host);

// The host element's fill (its first filled entry) as the fill linkage of a closed element.
void ApplyFill(const DgnExportContext& ctx, DgnElementList* list, DGNElemCore* el, const TMBElement& host);

// The 12-byte layer record an element of an object type goes out with: its own while it names
// that type, else one made from the type (with the dictionary's K1 code and map scale when there
// is a dictionary). False for an element of no object type.
bool LayerRecordOf(const TMBElement& host, std::uint8_t (&record)[12]);

// An attribute text as a 16-bit number: 0 when it is not a whole number.
std::int16_t AttributeNumber(const std::string& text);

}  // namespace vqdgn
