// What the engine's domain work needs of the dictionary: feature symbology of an object type,
// label types, the description grammar and document signatures. The dictionary library fills the
// port when it starts and empties it when it stops; the engine never links it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vqad/model/mb_element.h"

struct OperatLink;
class TVQAtryb;

struct HostDomainPort {
  // The feature symbology of a known object type over what feature holds (fields the type leaves
  // unset stay); false for an unknown type.
  std::function<bool(std::uint16_t type, TMBFeature& feature)> feature;
  // The object type of the description text of an attribute of a type (0: none).
  std::function<std::uint16_t(std::uint16_t type, std::uint16_t attribute)> descriptionType;
  // The description grammar: 0 filled, 4504 token count differs, 4507 value not in the list, 5000
  // unparsable; the set changes only on 0.
  std::function<int(std::uint16_t type, const std::string& text, std::string& message, TVQAtryb& set)> convertDescription;
  // A document signature in its text form; false when the text is none.
  std::function<bool(const std::string& text, OperatLink& link)> parseSignature;
};
HostDomainPort& VQadDomainPort();

// The object type's feature over f; false when the dictionary is not there or the type is unknown.
bool TypeFeature(int type, TMBFeature& f);
