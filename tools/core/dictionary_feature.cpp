/*
 * Overlays a dictionary feature on an element, field by field, with negative values meaning unset.
 */
#include "tools/core/dictionary_feature.h"

#include "vqshared/host_binding.h"
#include "resbank/rsc_abstract.h"

TMBFeature FeatureOver(const RscFeature& f, const TMBElement& e) {
    // Starts from the element's own values: a feature with color 3 and weight -1 changes the
    // colour and keeps the weight.
    TMBFeature out{e.Getcolor(), e.weight, e.style, e.level};
    if (f.color >= 0) out.color = static_cast<std::uint8_t>(f.color);
    if (f.weight >= 0) out.weight = static_cast<std::uint8_t>(f.weight);
    if (f.style >= 0) out.style = static_cast<std::uint16_t>(f.style);
    if (f.level >= 0) out.level = static_cast<std::uint16_t>(f.level);
    return out;
}

bool ApplyDictionaryFeature(TMBElement& e, std::uint16_t type) {
    const RscFeature* f = rscLib ? rscLib->GetFeature(type) : nullptr;
    if (!f) return false;
    e.FromFeat(FeatureOver(*f, e));
    return true;
}
