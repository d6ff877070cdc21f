// A generated parcel grid for the finder's tests and benchmark: n x n square cells of side s, each
// cell edge its own line element of type 1001 and a number text (1006) near each cell's lower-left
// corner; optionally an island (a parcel inside a parcel, with its own number) in every seventh cell
// and a dangle (an open line ending inside the cell) in every fifth.
#pragma once

#include <string>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"

namespace parcelgrid {

inline filefposTYP AddLine(TMBFile& f, std::uint16_t type, const DPoint2dVector& pts, std::uint8_t kind = MBK_LINESTRING) {
  auto* l = new TMBLineElement(kind);
  l->Points() = pts;
  l->obiekt_typid = type;
  l->Refresh();
  const filefposTYP pos = f.addElement(l, nullptr, false);
  if (!pos) delete l;
  return pos;
}

inline filefposTYP AddText(TMBFile& f, std::uint16_t type, const DPoint2d& at, const std::string& text) {
  auto* t = new TMBTextElement();
  t->origin = at;
  t->just = 15;  // the origin is the label point
  t->text = text;
  t->height = 0.5;
  t->width = 0.3;
  t->obiekt_typid = type;
  t->Refresh();
  const filefposTYP pos = f.addElement(t, nullptr, false);
  if (!pos) delete t;
  return pos;
}

inline bool HasIsland(int i, int j) { return (i * 31 + j) % 7 == 0; }
inline bool HasDangle(int i, int j) { return (i * 3 + j) % 5 == 0; }
inline std::string Number(int i, int j) { return std::to_string(i) + "/" + std::to_string(j); }

// Label point of cell (i, j) and of its island.
inline DPoint2d LabelPoint(int i, int j, double s) { return {(i + 0.25) * s, (j + 0.25) * s}; }
inline DPoint2d IslandPoint(int i, int j, double s) { return {(i + 0.7) * s, (j + 0.7) * s}; }

inline void Make(TMBFile& f, int n, double s, bool islands, bool dangles) {
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i < n; ++i) {
      AddLine(f, 1001, {{i * s, j * s}, {(i + 1) * s, j * s}});
      AddLine(f, 1001, {{j * s, i * s}, {j * s, (i + 1) * s}});
    }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      AddText(f, 1006, LabelPoint(i, j, s), Number(i, j));
      const double x = i * s, y = j * s;
      if (islands && HasIsland(i, j)) {
        AddLine(f, 1001, {{x + 0.6 * s, y + 0.6 * s}, {x + 0.8 * s, y + 0.6 * s}, {x + 0.8 * s, y + 0.8 * s},
                          {x + 0.6 * s, y + 0.8 * s}, {x + 0.6 * s, y + 0.6 * s}}, MBK_SHAPE);
        AddText(f, 1006, IslandPoint(i, j, s), Number(i, j) + "w");
      }
      if (dangles && HasDangle(i, j)) AddLine(f, 1001, {{x, y + 0.5 * s}, {x + 0.3 * s, y + 0.5 * s}});
    }
}

}  // namespace parcelgrid
