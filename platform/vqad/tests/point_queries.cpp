// Queries at a point and the label clean-ups of the editing tools.
#include <gtest/gtest.h>

#include <memory>

#include "vqad/exports/vqad_point_queries.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "parcel_grid.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Runs the point queries and the label clean-ups on small drawings built in the tests. Since these
// functions are given no drawing, the fixture makes its own the global one before a test and
// withdraws it afterwards, so that no global pointer outlives it. The positions returned when
// elements are added serve as the expected answers. The last two tests work on line elements that
// never enter the drawing.
class PointQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    VQadGlobal().SetF(&f);
    // Label distances are measured in text heights, so 1.0 puts the limit at 2 units.
    f.Active().textHeight = 1.0;
  }
  void TearDown() override { VQadGlobal().SetF(nullptr); }

  filefposTYP Point(double x, double y, std::uint8_t kind = MBK_PUNKT) {
    std::unique_ptr<TMBElement> el(NewElementOfKind(kind));
    // The cast is unchecked: the kind must be one whose class derives from TMBCellElement.
    static_cast<TMBCellElement*>(el.get())->Setorigin({x, y});
    el->Refresh();
    // The unique_ptr frees the element on return, so the drawing has to store its own copy here.
    return f.addElement(el.get());
  }

  TMBFile f;
};

TEST_F(PointQueries, PointsAtAPointWithinTheToolsEquality) {
  const filefposTYP a = Point(10, 10);
  // Each axis is compared alone: 0.0004 off on both makes about 0.00057 along the diagonal, yet
  // this point is found with a limit of 0.0005.
  Point(10.0004, 9.9996);
  Point(10.0005, 10);  // not equal (strict)
  Point(10, 10, MBK_CELL);
  const filefposTYP gone = Point(10, 10);
  f.delElement(gone);
  std::vector<TMBElement*> found;
  EXPECT_EQ(ZnajdzPunktyWPunkcie(&found, {10, 10}, true), 2);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->GetFpos(), a);
  EXPECT_EQ(ZnajdzPunktyWPunkcie(nullptr, {10, 10}, false), 3);  // the cell too
  EXPECT_EQ(ZnajdzPunktyWPunkcie(nullptr, {50, 50}), 0);

  // The caller's scanner: made on the first call, then reused with its settings.
  TVQLokalnyScanner* sc = nullptr;
  EXPECT_EQ(ZnajdzPunktyWPunkcie(nullptr, {10, 10}, true, nullptr, true, &sc), 2);
  ASSERT_NE(sc, nullptr);
  TVQLokalnyScanner* kept = sc;
  sc->SetObjectType(1, true);
  sc->SetAllObjectTypes(false);
  // No object type passes now, so 0 proves that the query ran the caller's scanner without
  // resetting it.
  EXPECT_EQ(ZnajdzPunktyWPunkcie(nullptr, {10, 10}, true, nullptr, true, &sc), 0);
  EXPECT_EQ(sc, kept);
  delete sc;
}

TEST_F(PointQueries, LinesThroughAndShapesAround) {
  parcelgrid::Make(f, 2, 10.0, false, false);
  parcelgrid::AddLine(f, 1030, {{0, 5}, {20, 5}});
  const std::uint16_t parcels[] = {1001, 1030, 0};
  const std::uint16_t contours[] = {1030, 0};
  EXPECT_EQ(ZnajdzLinieWPunkcie(parcels, {10, 10}), 4);  // the grid's node
  EXPECT_EQ(ZnajdzLinieWPunkcie(parcels, {10, 5}), 2);   // a grid edge and the contour
  EXPECT_EQ(ZnajdzLinieWPunkcie(contours, {10, 5}), 1);
  EXPECT_EQ(ZnajdzLinieWPunkcie(parcels, {10.0001, 7}), 1);
  EXPECT_EQ(ZnajdzLinieWPunkcie(parcels, {10.001, 7}), 0);
  EXPECT_EQ(ZnajdzLinieWPunkcie(nullptr, {3, 3}), 0);

  const filefposTYP big = parcelgrid::AddLine(f, 1060, {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}, MBK_SHAPE);
  // Both squares hold (2, 2); the inner one must win although the outer was added first.
  const filefposTYP small = parcelgrid::AddLine(f, 1060, {{1, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 1}}, MBK_SHAPE);
  parcelgrid::AddLine(f, 1060, {{1, 1}, {4, 1}, {4, 4}, {1, 4}});  // open: no shape
  ASSERT_NE(ZnajdzShapeWPunkcie(1060, {2, 2}), nullptr);
  EXPECT_EQ(ZnajdzShapeWPunkcie(1060, {2, 2})->GetFpos(), small);
  EXPECT_EQ(ZnajdzShapeWPunkcie(1060, {15, 15})->GetFpos(), big);
  EXPECT_EQ(ZnajdzShapeWPunkcie(1060, {20, 10})->GetFpos(), big);  // the boundary counts
  EXPECT_EQ(ZnajdzShapeWPunkcie(1060, {25, 10}), nullptr);
  EXPECT_EQ(ZnajdzShapeWPunkcie(1001, {2, 2}), nullptr);
}

TEST_F(PointQueries, CzyscVeduzorDeletesTheTypesInOneStep) {
  parcelgrid::Make(f, 2, 10.0, false, false);
  // The grid gets its own undo step, so that the Undo below brings back the four deleted labels
  // and nothing more.
  f.MarkUndo("grid");
  const std::size_t live = f.LiveCount();
  const std::uint16_t labels[] = {1006, 1897, 0};
  EXPECT_EQ(CzyscVeduzor(labels), 4);
  EXPECT_EQ(f.LiveCount(), live - 4);
  EXPECT_EQ(CzyscVeduzor(labels), 0);
  f.MarkUndo("clean");
  ASSERT_TRUE(f.Undo());
  EXPECT_EQ(f.LiveCount(), live);
  EXPECT_EQ(CzyscVeduzor(nullptr), 0);
}

TEST_F(PointQueries, LabelsFarFromTheLineAreDropped) {
  TMBLineElement line(MBK_LINESTRING);
  line.Points() = {{0, 0}, {10, 0}};
  TVQAtrybValue* v = line.Createmzatryb()->Add(1, "a");
  v->AddPlacementAt({5, 1.9}, 0, 15);   // within 2 x text height
  v->AddPlacementAt({5, 2.1}, 0, 15);   // beyond
  // Distance is to the segment, not to its endless extension: 2.5 past the end exceeds the limit
  // of 2.
  v->AddPlacementAt({12.5, 0}, 0, 15);  // beyond the end
  line.Getmzatryb()->Add(2, "b")->AddPlacementAt({-1, 0}, 0, 15);
  EXPECT_EQ(UsunEtykietyPoza(&line), 2);
  EXPECT_EQ(line.Getmzatryb()->get(1)->PlacementCount(), 1u);
  EXPECT_EQ(line.Getmzatryb()->get(2)->PlacementCount(), 1u);
  EXPECT_EQ(UsunEtykietyPoza(nullptr), 0);
  f.Active().textHeight = 0.2;  // the floor of 1.0
  // With the limit at 1.0 the label 1.9 away goes and the one exactly 1 before the start stays; 2
  // x 0.2 = 0.4 would have dropped both.
  EXPECT_EQ(UsunEtykietyPoza(&line), 1);
}

TEST_F(PointQueries, MergedLineTakesOverPlacementsOfSharedAttributes) {
  TMBLineElement merged(MBK_LINESTRING), other(MBK_LINESTRING);
  merged.Createmzatryb()->Add(1, "a")->AddPlacementAt({1, 1}, 0, 15);
  other.Createmzatryb()->Add(1, "other text")->AddPlacementAt({1, 1}, 0, 15);
  other.Getmzatryb()->get(1)->AddPlacementAt({8, 1}, 0.5, 15);
  other.Getmzatryb()->Add(7, "only there")->AddPlacementAt({3, 3}, 0, 15);
  // Just (8, 1) is new: (1, 1) exists already and attribute 7 has no counterpart in the merged
  // line.
  EXPECT_EQ(UzgodnijEtykiety(&merged, &other), 1);
  EXPECT_EQ(merged.Getmzatryb()->get(1)->text, "a");
  ASSERT_EQ(merged.Getmzatryb()->get(1)->PlacementCount(), 2u);
  EXPECT_EQ(merged.Getmzatryb()->GetPlacement(1, 1)->point, DPoint2d(8, 1));
  EXPECT_EQ(merged.Getmzatryb()->get(7), nullptr);
  EXPECT_EQ(UzgodnijEtykiety(&merged, &other), 0);  // not doubled
  EXPECT_EQ(UzgodnijEtykiety(&merged, &merged), 0);
  EXPECT_EQ(UzgodnijEtykiety(&merged, nullptr), 0);
}

}  // namespace
