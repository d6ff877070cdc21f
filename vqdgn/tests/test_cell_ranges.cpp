// The component pass on its own: groups by file offsets, nesting at any depth in one pass, and
// groups that end early.
#include <gtest/gtest.h>

#include "vqdgn/import/cell_ranges.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"

using namespace vqdgn;

namespace {

filefposTYP AddCell(TMBFile& d, std::vector<FPOSLEN>& pos, std::int32_t offset, std::int32_t length, bool component,
                    DPoint2d origin = {}) {
  auto* c = new TMBCellElement(MBK_CELL);
  c->origin = origin;
  c->SetComplexComponent(component);
  pos.push_back({offset, length});
  return d.addElement(c, nullptr, false);
}

filefposTYP AddLine(TMBFile& d, std::vector<FPOSLEN>& pos, std::int32_t offset, DPoint2d a, DPoint2d b,
                    bool component = true) {
  auto* l = new TMBLineElement(MBK_LINE);
  l->Points().push_back(a);
  l->Points().push_back(b);
  l->SetComplexComponent(component);
  pos.push_back({offset, 0});
  return d.addElement(l, nullptr, false);
}

TMBCellElement* CellAt(TMBFile& d, filefposTYP p) { return dynamic_cast<TMBCellElement*>(d[p]); }

}  // namespace

TEST(DgnCellRanges, NestingAtAnyDepthInOnePass) {
  TMBFile d;
  std::vector<FPOSLEN> pos(1);
  const int depth = 20000;
  // As the import runs it: inside a bulk load, the index packed once at the end. Outside one, every
  // header's range moves its index entry among thousands of entries with the same box.
  d.BeginBulkLoad();
  // Each header is 40 bytes; its group holds every deeper header and the line at the bottom.
  for (int i = 0; i < depth; ++i) {
    const std::int32_t offset = i * 40;
    const std::int32_t end = depth * 40 + 20;
    AddCell(d, pos, offset, (end - offset - 38) / 2, i > 0, DPoint2d(-1, -1));
  }
  AddLine(d, pos, depth * 40, {0, 0}, {5, 5});
  AddLine(d, pos, depth * 40 + 20, {9, 9}, {9, 9}, false);
  UstawIlKomponentow(d, pos);
  EXPECT_EQ(d.EndBulkLoad(), static_cast<std::size_t>(depth + 2));
  EXPECT_EQ(CellAt(d, 1)->partCount, depth + 1);
  EXPECT_EQ(CellAt(d, depth)->partCount, 2);
  EXPECT_EQ(CellAt(d, depth - 1)->partCount, 3);
  // Only the top-level cell takes its origin.
  EXPECT_EQ(CellAt(d, depth)->GetRange(), MBRange(0, 0, 5, 5));
  EXPECT_EQ(CellAt(d, 1)->GetRange(), MBRange(-1, -1, 5, 5));
}

TEST(DgnCellRanges, GroupsEndAtTheirOffsetAtTopLevelElementsAndAtTheDrawingsEnd) {
  TMBFile d;
  std::vector<FPOSLEN> pos(1);
  AddCell(d, pos, 100, 20, false, {0, 0});      // ends at 100 + 40 + 38 = 178
  AddLine(d, pos, 140, {1, 1}, {2, 2});
  AddLine(d, pos, 178, {50, 50}, {60, 60});     // past the end although a component
  AddCell(d, pos, 200, 100, false, {0, 0});     // ends at 438
  AddLine(d, pos, 240, {3, 3}, {4, 4});
  AddLine(d, pos, 260, {70, 70}, {80, 80}, false);  // not a component: the group is over
  AddLine(d, pos, 280, {90, 90}, {95, 95});
  AddCell(d, pos, 300, 30000, false, {7, 7});   // runs past the drawing
  AddLine(d, pos, 340, {8, 8}, {9, 9});
  UstawIlKomponentow(d, pos);
  EXPECT_EQ(CellAt(d, 1)->partCount, 2);
  EXPECT_EQ(CellAt(d, 1)->GetRange(), MBRange(0, 0, 2, 2));
  EXPECT_EQ(CellAt(d, 4)->partCount, 2);
  EXPECT_EQ(CellAt(d, 4)->GetRange(), MBRange(0, 0, 4, 4));
  EXPECT_EQ(CellAt(d, 8)->partCount, 2);
  EXPECT_EQ(CellAt(d, 8)->GetRange(), MBRange(7, 7, 9, 9));
}

// A cell another writer left at (0, 0) far from its members takes their range; a cell of the office
// keeps its origin in its range wherever it lies.
TEST(DgnCellRanges, AnOriginAtZeroFarFromTheMembersPlacesNothing) {
  const struct {
    const char* what;
    DPoint2d origin;
    MBRange range;
  } cases[] = {
      {"at (0, 0), the members 5500 km away", {0, 0}, MBRange(5511000, 5800000, 5511100, 5800100)},
      {"at (0, 0), the members beside it", {0, 0}, MBRange(0, 0, 5511100, 5800100)},
      {"the office's cell away from its members", {5510000, 5800000}, MBRange(5510000, 5800000, 5511100, 5800100)},
  };
  for (const auto& c : cases) {
    TMBFile d;
    std::vector<FPOSLEN> pos(1);
    const bool beside = c.range.xlow == 0;
    AddCell(d, pos, 0, 100, false, c.origin);
    if (beside) {
      AddLine(d, pos, 40, {5511000, 5800000}, {5511100, 5800100});
      AddLine(d, pos, 80, {1, 1}, {2, 2});
    } else {
      AddLine(d, pos, 40, {5511000, 5800000}, {5511100, 5800100});
    }
    UstawIlKomponentow(d, pos);
    EXPECT_EQ(CellAt(d, 1)->GetRange(), c.range) << c.what;
  }
}
