#pragma once
// An object type's symbology from the dictionary laid over an element.
#include <cstdint>

#include "vqad/model/mb_element.h"

struct RscFeature;

// The feature's colour, weight, style and level; fields it leaves unset keep the element's.
TMBFeature FeatureOver(const RscFeature& feature, const TMBElement& e);

// The dictionary's feature of the object type over the element (TMBElement::FromFeat). False, and
// the element untouched, without the dictionary or a feature of the type.
bool ApplyDictionaryFeature(TMBElement& e, std::uint16_t type);
