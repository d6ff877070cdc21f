#pragma once
// Helpers of the clean-up window that other parts of the plug-in use too.
#include <cstdint>
#include <string>

#include "numerix/dpoint.h"

class TMBElement;
class TVQAtrybValue;
class TVQStaticScanner;

// The host's shared scanner bound to the active view; reset gives it back with its defaults.
// Null only when the host library is not loaded.
TVQStaticScanner* NewStaticScannerForView(bool reset);

// A normalised range from two corners given in any order.
MBRange& RangeFromCorners(MBRange& range, double x0, double y0, double x1, double y1);

// Sets the text of attribute id, making the element's attribute set when it has none; an existing
// value keeps its placements.
TVQAtrybValue* SetAttributeText(TMBElement* element, std::uint16_t id, const std::string& text);
