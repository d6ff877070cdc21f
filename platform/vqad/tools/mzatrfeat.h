// Text parameters of the description of an attribute for an object type.
#pragma once

#include <cstdint>
#include <functional>

struct MZAtrFeat {
  double width = 0;
  double height = 0;
  int justification = 15;     // 15: none, the caller keeps its own
  std::uint16_t textCode = 0;  // handed on to the description layout
};

// Who knows the full description records (the dictionary library when it runs). Unset: the sizes
// come from the dictionary port, without justification or text code.
using MZAtrFeatSource = std::function<bool(std::uint16_t type, std::uint16_t attribute, MZAtrFeat& feat)>;
MZAtrFeatSource& VQadMZAtrFeatSource();

// False, feat untouched, when the attribute has no description text for the type.
bool GetMZAtrFeat(std::uint16_t type, std::uint16_t attribute, MZAtrFeat& feat);
