// Linkages and line styles on import: the file's line-style names, the style of an element,
// its fill colour and text slant, and the linkages handed to the host element.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vqdgn/dgnlib/dgnlib_api.h"

class TMBElement;

namespace vqdgn {

struct ImportSession;

// Host attribute holding the name of a line style the host does not know.
constexpr std::uint16_t kAttrUnknownStyleName = 18771;

// Collects the line-style table elements of the whole file, then rewinds it.
void PobierzWstepneInformacje(ImportSession& s);
// The style name (8-bit, as stored) the element's first linkage refers to; nullopt when none is found.
std::optional<std::string> LineStyleNameFromLinkage(const ImportSession& s, const DGNElemCore& el);
// Host line-style id of the element (an unknown name goes to the host element as attribute 18771).
std::uint16_t GetVQadLineStyleId(const ImportSession& s, const DGNElemCore& el, TMBElement& host);
// Fill colour of the fill linkage.
std::optional<std::uint8_t> FillColourFromLinkage(const DGNElemCore& el);
// Slant byte of a text (twice the angle in degrees); 0 without a slant.
std::uint8_t TextSlantByte(const DGNElemCore& el);
// Survey-document links, drawing data and the raw linkages of the element.
void ApplyElementLinkages(ImportSession& s, const DGNElemCore& el, TMBElement& host);

}  // namespace vqdgn
