// A 100 m line along x and texts beside it, for the label and text conversion tests.
#pragma once

#include <string>

#include "vqad/model/mb_elements.h"
#include "vqad/vqmodel/vqatryb.h"

namespace labeltest {

inline TMBLineElement Line(std::uint16_t type) {
  TMBLineElement l(MBK_LINESTRING);
  l.add({0, 0});
  l.add({100, 0});
  l.obiekt_typid = type;
  l.Refresh();
  return l;
}

// A text 1 m beside the line at station x.
inline TMBTextElement Text(double x, const std::string& s) {
  TMBTextElement t;
  t.origin = {x, 1};
  t.text = s;
  t.Refresh();
  return t;
}

// The text of an attribute, "-" when the set or the value is missing.
inline std::string Value(const TVQAtryb* set, std::uint16_t id) {
  const TVQAtrybValue* v = set ? set->Find(id) : nullptr;
  return v ? v->text : "-";
}

}  // namespace labeltest
