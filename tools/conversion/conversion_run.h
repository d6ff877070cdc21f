#pragma once
// The conversion run: elements of the attached references (slots 1-254) move into the main
// drawing as map objects, each by the first rule that fits; one undo step "Przekładanie, obiektowanie".
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/conversion/conversion_options.h"

class TMBElement;
class TMBFile;
class TObiektowanieItem;

struct TConversionSources {
    std::vector<TMBFile*> drawings;  // in slot order
    long long total = 0;             // their element counts
};
TConversionSources CollectSources(const TMBFile& main);

struct TConversionStats {
    int converted = 0;  // sources moved
    int added = 0;      // new elements
    bool cancelled = false;
};
// Adds a new element to the main drawing (taking it over on success); its position or 0.
using TElementAdder = std::function<std::uint32_t(TMBElement*)>;
// rules in the order they are tried (already checked). Without an adder the main drawing's own.
TConversionStats RunConversion(TMBFile& main, const TConversionSources& sources,
                               const std::vector<TObiektowanieItem*>& rules, const TConversionOptions& options,
                               const TElementAdder& add = {});
