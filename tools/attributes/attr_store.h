#pragma once
// What the attribute window checks before it closes and how it stores one editor's value into the
// attribute set: defaults are not kept (unless their description is placed), elevations are
// normalised by the dictionary, and the stored values are remembered for the next new object.
#include <cstdint>
#include <functional>
#include <string>

#include "tools/attributes/attr_definitions.h"

class TVQAtryb;
class TRscAbstract;

// Reads an editor back by attribute id (as code, text mode 2).
using TEditorReader = std::function<std::string(std::uint16_t attribute)>;

// The building checks (group "BUDYNEK") then the elevations; the first message that refuses
// closing, "" when the values may be stored. Empty storeys end only the building checks.
std::string CheckAttributeValues(const std::string& group, const TEditorReader& value, int currentYear);

// Stores editor text e of definition d into the set (object type t, window group). Returns whether
// a value was written. A value set back to its default goes, unless its description is placed.
bool StoreAttributeValue(TVQAtryb& set, const TAttrDefinition& d, std::string e, const std::string& group,
                         std::uint16_t t, TRememberedValues& remembered, TRscAbstract* rsc);

// Whether the set and its copy differ in one attribute (present in one only, or other texts).
bool AttributeChanged(const TVQAtryb& set, const TVQAtryb& copy, std::uint16_t attribute);
