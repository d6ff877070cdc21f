#pragma once
// Turns one imported element into new elements of a map object type.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/conversion/conversion_options.h"

class TMBElement;
class TObiektowanieItem;

// The new elements go to out (the caller owns them); the last of them, or null when the element
// is not converted. rule may be null (an element converted by its own object type).
TMBElement* ConvertElement(const TObiektowanieItem* rule, TMBElement* source, std::vector<TMBElement*>& out,
                           std::uint16_t target, std::uint16_t k1, std::uint16_t konstr, bool textMode,
                           const TConversionOptions& options);

// The element's style name for matching and the editor's lists: the host's name of its style
// number; for number 0 the text of its linkage 18771, else zeroName (nothing when empty).
bool ElementStyleName(const TMBElement& el, const std::string& zeroName, std::string& out);
// The name of a symbol: its cell name, or its definition's name when that is empty.
std::string SymbolName(const TMBElement& el);

namespace convkind {
bool IsLine(std::uint8_t kind);    // 3, 4, 6, 11, 12, 14, 51
bool IsSymbol(std::uint8_t kind);  // 2, 35, 50
}  // namespace convkind
