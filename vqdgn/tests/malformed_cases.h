// Elements other writers leave as the format allows but no tidy writer would: rings that do not
// close, a component of no group, a line string without vertices. Each with what the import makes
// of it and the lines its export writes back.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "dgn_fixture.h"
#include "vqad/model/mb_element.h"

namespace vqdgn::test {

struct MalformedCase {
  const char* what;
  void (*write)(DgnWriter&);
  std::vector<std::pair<std::uint8_t, bool>> imported;  // type, holes
  std::vector<std::vector<DPoint2d>> out;               // points of the lines written back
  std::size_t logLines;
};

inline std::vector<MalformedCase> MalformedCases() {
  return {
      {"ring missing closure by one storage unit",
       [](DgnWriter& w) {
         auto s = w.MultiPoint(DGNT_SHAPE, {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0.001, 0)});
         EXPECT_TRUE(w.Write(s));
       },
       {{MBK_SHAPE, false}},
       {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0.001, 0}}},
       0},
      {"outer ring of a holed cell open",
       [](DgnWriter& w) {
         std::vector<DgnElement> rings;
         rings.push_back(w.MultiPoint(DGNT_SHAPE, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)}));
         rings.push_back(w.MultiPoint(DGNT_SHAPE, {P(2, 2), P(4, 2), P(4, 4), P(2, 4), P(2, 2)}));
         rings[1]->raw_data[33] |= 0x80;
         rings[1]->properties |= 0x8000;
         auto c = w.CellHeader("", rings, 5, 5);
         EXPECT_TRUE(w.WriteGroup(c, rings));
       },
       {{MBK_CELL, false}, {MBK_SHAPE, false}, {MBK_SHAPE, false}},
       {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}},
       0},
      {"last ring of a holed cell open",
       [](DgnWriter& w) {
         std::vector<DgnElement> rings;
         rings.push_back(w.MultiPoint(DGNT_SHAPE, {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)}));
         rings.push_back(w.MultiPoint(DGNT_SHAPE, {P(2, 2), P(4, 2), P(4, 4), P(2, 4)}));
         rings[1]->raw_data[33] |= 0x80;
         rings[1]->properties |= 0x8000;
         auto c = w.CellHeader("", rings, 5, 5);
         EXPECT_TRUE(w.WriteGroup(c, rings));
       },
       {{MBK_CELL, false}, {MBK_SHAPE, false}, {MBK_SHAPE, false}},
       {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}},
       0},
      {"component outside any group",
       [](DgnWriter& w) {
         auto s = w.MultiPoint(DGNT_LINE_STRING, {P(0, 0), P(1, 1), P(2, 0)});
         DgnWriter::SetComplex(s, true);
         EXPECT_TRUE(w.Write(s));
       },
       {{MBK_LINESTRING, false}},
       {{{0, 0}, {1, 1}, {2, 0}}},
       0},
      {"line string without vertices",
       [](DgnWriter& w) {
         auto s = w.MultiPoint(DGNT_LINE_STRING, {P(0, 0), P(1, 1)});
         s->raw_data[36] = s->raw_data[37] = 0;  // its vertex count
         EXPECT_TRUE(w.Write(s));
         auto after = w.MultiPoint(DGNT_LINE_STRING, {P(5, 5), P(6, 6)});
         EXPECT_TRUE(w.Write(after));
       },
       {{MBK_LINESTRING, false}},
       {{{5, 5}, {6, 6}}},
       1},
  };
}

}  // namespace vqdgn::test
