// What the fence cut does to the elements it changes: identity, attributes, kinds, segment codes;
// the scanner's limits; bad arguments and refused writes.
#include <gtest/gtest.h>

#include "vqad/exports/vqad_fence.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"

namespace {

const DPoint2dVector kFence{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

class FenceCut : public ::testing::Test {
 protected:
  void SetUp() override { VQadGlobal().SetF(&f); }
  void TearDown() override { VQadGlobal().SetF(nullptr); }

  // Gives every line an identity, a type, a colour and three bytes of attached data, so that the
  // tests can see what a cut piece takes over and what it loses. Returns the position in the
  // drawing, where 0 would mean that the line was not added.
  filefposTYP AddLine(std::uint8_t kind, DPoint2dVector pts, std::uint32_t id) {
    auto* l = new TMBLineElement(kind);
    l->Assignp(pts);
    l->Setobiekt_typid(id, 1, 8);
    l->obiekt_typid = 1001;
    l->color = 3;
    const std::uint8_t data[3] = {1, 2, 3};
    l->AppendAttrib(77, data, sizeof data);
    l->Refresh();
    const filefposTYP pos = f.addElement(l, nullptr, false);
    EXPECT_NE(pos, 0u);
    return pos;
  }
  std::vector<const TMBElement*> Live() const {
    std::vector<const TMBElement*> out;
    // Positions start at 1, and ElementCount is one past the last. Deleted elements keep their
    // position, so they have to be filtered out here.
    for (filefposTYP p = 1; p < f.ElementCount(); ++p)
      if (const TMBElement* e = f.getElement(p); e && !e->IsDeleted()) out.push_back(e);
    return out;
  }

  TMBFile f;
};

// A line cut down to one remaining piece stays the same object at the same position. One that
// falls into several pieces is deleted and replaced by new elements, as no single piece could
// claim the old identity.
TEST_F(FenceCut, OnePieceKeepsIdentitySeveralPiecesAreNewObjects) {
  const filefposTYP once = AddLine(MBK_LINESTRING, {{5, 5}, {15, 5}}, 11);   // leaves through one side
  const filefposTYP twice = AddLine(MBK_LINE, {{-5, 5}, {15, 5}}, 12);       // passes through
  f.ClearUndo();
  ASSERT_EQ(ObcinajPoligonem(kFence, fcInside, nullptr, 0, nullptr), 2);

  const TMBElement* kept = f.getElement(once);
  ASSERT_TRUE(kept && !kept->IsDeleted());
  EXPECT_EQ(kept->obiekt_id, (TMBElementObiektu_id{11, 1, 8}));
  // The part inside the fence is what goes: the line from x 5 to 15 meets the edge at 10, leaving
  // 10 to 15.
  EXPECT_EQ(static_cast<const TMBLineElement*>(kept)->Points(), (DPoint2dVector{{10, 5}, {15, 5}}));
  EXPECT_TRUE(f.getElement(twice)->IsDeleted());

  // The two outside pieces of the through line: new, no identity, the line's attributes and data.
  int pieces = 0;
  for (const TMBElement* e : Live()) {
    // Skips the line that kept its position; what is still live besides it are the new pieces.
    if (e->GetFpos() == once) continue;
    ++pieces;
    EXPECT_EQ(e->obiekt_id, TMBElementObiektu_id{});
    EXPECT_EQ(e->Gettype(), MBK_LINE);  // a two-point piece of a line stays a line
    EXPECT_EQ(e->obiekt_typid, 1001);
    EXPECT_EQ(e->color, 3);
    std::uint8_t data[3] = {};
    // ExtractAttrib returns 0 on success, and the last byte shows that the data came over in full.
    EXPECT_EQ(e->ExtractAttrib(77, data, 3), 0);
    EXPECT_EQ(data[2], 3);
  }
  EXPECT_EQ(pieces, 2);
}

TEST_F(FenceCut, SegmentCodesFollowTheirSegmentsAndAreasStayAreas) {
  auto* coded = new TMBLineJezElement;
  // Segment a crosses the fence's left edge at x 0 and keeps its part from -2 to 0, b lies inside
  // and vanishes, c lies outside and stays whole. Code 5 therefore moves from index 2 to index 1
  // together with its segment.
  const DPoint2d a[2] = {{-2, 1}, {2, 1}}, b[2] = {{3, 3}, {4, 4}}, c[2] = {{20, 0}, {21, 0}};
  coded->addSegment(a, 7);
  coded->addSegment(b, 9);
  coded->addSegment(c, 5);
  coded->Refresh();
  const filefposTYP pos = f.addElement(coded, nullptr, false);
  // The square overlaps the fence from 5 to 10 both ways, so the cut takes one corner out of it.
  // The rest is one closed piece, which keeps identity 21.
  const filefposTYP shape = AddLine(MBK_SHAPE, {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}}, 21);
  ASSERT_EQ(ObcinajPoligonem(kFence, fcInside, nullptr, 0, nullptr), 2);

  const auto* line = dynamic_cast<const TMBLineElement*>(f.getElement(pos));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Gettype(), MBK_LINEJEZ);
  ASSERT_EQ(line->segmentCount(), 2);
  EXPECT_EQ(line->segwar(0), 7);
  EXPECT_EQ(line->segwar(1), 5);
  EXPECT_EQ(line->Points(), (DPoint2dVector{{-2, 1}, {0, 1}, {20, 0}, {21, 0}}));

  const auto* area = dynamic_cast<const TMBLineElement*>(f.getElement(shape));
  ASSERT_TRUE(area);
  EXPECT_EQ(area->Gettype(), MBK_SHAPE);
  EXPECT_TRUE(area->IsClosed());
  EXPECT_EQ(area->GetRange(), MBRange(5, 5, 15, 15));  // the L-shaped rest keeps the outer corners
  EXPECT_EQ(area->obiekt_id.id, 21u);
}

TEST_F(FenceCut, ScannerLimitsTheCandidatesAndNamesTheDrawing) {
  const filefposTYP parcel = AddLine(MBK_LINESTRING, {{1, 1}, {2, 2}}, 1);
  const filefposTYP other = AddLine(MBK_LINESTRING, {{3, 3}, {4, 4}}, 2);
  f.getElement(other)->obiekt_typid = 1060;
  TMBFile elsewhere;
  TVQScanner scanner;
  scanner.SetFile(&f);
  scanner.SetAllObjectTypes(false);
  scanner.SetObjectType(1060, true);
  // The current drawing is now an empty one, so a hit can only come from the file set in the
  // scanner.
  VQadGlobal().SetF(&elsewhere);
  std::vector<filefposTYP> out;
  // With an output list the call only reports what it would cut. The next call, without a list,
  // still finds the same element and deletes it.
  EXPECT_EQ(ObcinajPoligonem(kFence, fcInside, &scanner, 0, &out), 1);
  EXPECT_EQ(out, std::vector<filefposTYP>{other});
  EXPECT_EQ(ObcinajPoligonem(kFence, fcInside, &scanner, 0, nullptr), 1);
  EXPECT_FALSE(f.getElement(parcel)->IsDeleted());
  EXPECT_TRUE(f.getElement(other)->IsDeleted());
}

TEST_F(FenceCut, BadArgumentsAndRefusedWritesChangeNothing) {
  const filefposTYP through = AddLine(MBK_LINESTRING, {{-5, 5}, {15, 5}}, 5);
  const filefposTYP inside = AddLine(MBK_LINESTRING, {{1, 1}, {2, 2}}, 6);
  f.ClearUndo();
  // Modes 8 and -1 lie outside the accepted range. The fences below fail because they return to
  // their start after two distinct points, enclose no area, or are empty.
  EXPECT_EQ(ObcinajPoligonem(kFence, 8, nullptr, 0, nullptr), -1);
  EXPECT_EQ(ObcinajPoligonem(kFence, -1, nullptr, 0, nullptr), -1);
  EXPECT_EQ(ObcinajPoligonem({{0, 0}, {10, 0}, {0, 0}}, fcInside, nullptr, 0, nullptr), -1);
  EXPECT_EQ(ObcinajPoligonem({{0, 0}, {10, 0}, {20, 0}}, fcInside, nullptr, 0, nullptr), -1);  // no area
  EXPECT_EQ(ObcinajPoligonem({}, fcInside, nullptr, 0, nullptr), -1);
  VQadGlobal().SetF(nullptr);
  EXPECT_EQ(ObcinajPoligonem(kFence, fcInside, nullptr, 0, nullptr), -1);
  VQadGlobal().SetF(&f);
  EXPECT_FALSE(f.HasOpenUndo());

  // A refused piece leaves its line whole; the cut goes on with the other elements.
  const filefposTYP count = f.ElementCount();
  // The refusal hits the first write of the cut, a piece of the through line. That line is not
  // counted, so the result is 1, for the line inside.
  f.RefuseNextWrites(1);
  EXPECT_EQ(ObcinajPoligonem(kFence, fcInside, nullptr, 0, nullptr), 1);
  const TMBElement* line = f.getElement(through);
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->IsDeleted());
  EXPECT_EQ(static_cast<const TMBLineElement*>(line)->Points(), (DPoint2dVector{{-5, 5}, {15, 5}}));
  // The count includes deleted positions, so an equal count means that no stray piece was added.
  EXPECT_EQ(f.ElementCount(), count);
  EXPECT_TRUE(f.getElement(inside)->IsDeleted());
  ASSERT_TRUE(f.Undo());
  EXPECT_FALSE(f.getElement(inside)->IsDeleted());
  // Deleted and complex-component elements are never candidates.
  f.getElement(inside)->SetComplexComponent(true);
  std::vector<filefposTYP> out;
  // After the undo both lines are live again and would both match this mode; the component flag
  // alone keeps the inside one off the list.
  ObcinajPoligonem(kFence, fcInsideCrossing, nullptr, 0, &out);
  EXPECT_EQ(out, std::vector<filefposTYP>{through});
}

}  // namespace
