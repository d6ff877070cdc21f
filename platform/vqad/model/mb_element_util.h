#pragma once
// Small helpers shared by the element kinds' sources.
#include <typeinfo>
#include <vector>

#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"

namespace mbutil {

// Assign of one concrete kind: copies src when it is the same class, keeping this element's drawing and position.
template <class T>
bool AssignSame(T& self, const TMBElement& src) {
  if (typeid(src) != typeid(self)) return false;
  TMBFile* f = self.GetFile();
  const filefposTYP p = self.fpos;
  self = static_cast<const T&>(src);
  self.SetFile(f);
  self.fpos = p;
  return true;
}

inline std::vector<DPoint3d> To3d(const DPoint2dVector& v) {
  std::vector<DPoint3d> out;
  out.reserve(v.size());
  for (const auto& p : v) out.emplace_back(p.x, p.y, 0.0);
  return out;
}

}  // namespace mbutil
