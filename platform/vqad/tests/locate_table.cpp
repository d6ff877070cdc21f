// Locate at a point: candidates by kind, tolerance, display filter, ties and the tool's double check.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/vqatryb.h"

namespace drv = vqad::driver;

namespace {

// Returns the position the drawing gave the element, so a caller can go on with it, as SetUp does
// when it deletes the line it has just added.
filefposTYP AddLine(TMBFile& f, std::initializer_list<DPoint2d> pts, std::uint8_t kind = MBK_LINESTRING,
                    std::uint16_t type = 100) {
  auto* l = new TMBLineElement(kind);
  for (const auto& p : pts) l->add(p);
  l->obiekt_typid = type;
  return f.addElement(l, nullptr, false);
}

// The drawing every case searches (positions in brackets):
//   [1] line string (0,0)-(10,0)-(10,10)      [2] text "ABC" at (20,0), 3 x 1
//   [3] symbol at (30,0)                        [4] shape (40,0)-(50,10)
//   [5], [6] the same line (0,20)-(10,20)       [7] deleted line at y 30
//   [8] line at y 40 of object type 555 (hidden in the view)
//   [9] line at y 50 with a description of attribute 17 at (5,50.02)
//   [10] line (kind 3) (60,0)-(70,0)
//   [11] line at y 50 described by attribute 17 at (65,50.02) and far away at (85,65)
class LocateTable : public ::testing::Test {
 protected:
  // The order of the additions fixes the positions 1 to 11 that the cases expect. A new element
  // belongs at the end; one put in the middle shifts each later number.
  void SetUp() override {
    AddLine(f, {{0, 0}, {10, 0}, {10, 10}});
    auto* t = new TMBTextElement;
    t->origin = {20, 0};
    t->text = "ABC";
    f.addElement(t, nullptr, false);
    auto* s = new TMBCellElement(MBK_SYMBOL);
    s->origin = {30, 0};
    f.addElement(s, nullptr, false);
    AddLine(f, {{40, 0}, {50, 0}, {50, 10}, {40, 10}, {40, 0}}, MBK_SHAPE);
    // Two identical lines make an exact tie, so the cases can tell which position wins.
    AddLine(f, {{0, 20}, {10, 20}});
    AddLine(f, {{0, 20}, {10, 20}});
    // The deleted line keeps its slot: the next one added still gets position 8, and the described
    // line gets 9.
    f.delElement(AddLine(f, {{0, 30}, {10, 30}}));
    AddLine(f, {{0, 40}, {10, 40}}, MBK_LINESTRING, 555);
    auto* d = new TMBLineElement(MBK_LINESTRING);
    d->add(DPoint2d(0, 50));
    d->add(DPoint2d(10, 50));
    // The placement sits 0.02 above its own line, so both are within a tolerance of 0.05 and the
    // nearer of the two has to win.
    d->Createmzatryb()->Add(17, "opis")->AddPlacementAt(DPoint2d(5, 50.02), 0.0, 2);
    f.addElement(d, nullptr, false);
    AddLine(f, {{60, 0}, {70, 0}}, MBK_LINE);
    auto* far = new TMBLineElement(MBK_LINESTRING);
    far->add(DPoint2d(60, 50));
    far->add(DPoint2d(70, 50));
    TVQAtrybValue* v = far->Createmzatryb()->Add(17, "opis");
    // One value with two placements, index 0 beside the line and index 1 about 21 units from the
    // line's end, so a hit on the second can't come from the geometry.
    v->AddPlacementAt(DPoint2d(65, 50.02), 0.0, 2);
    v->AddPlacementAt(DPoint2d(85, 65), 0.0, 2);
    f.addElement(far, nullptr, false);
    f.MarkUndo("setup");

    view = VQadGlobal().View(0);
    // The range is 100 by 80 units and covers all the elements, including the far placement at
    // (85,65).
    view->SetWidoczny(MBRange(-10, -10, 90, 70));
    view->SetObjectTypeShown(555, false);
    // Makes f the current drawing, which the driver calls and the tool's GetF() work on.
    VQadGlobal().SetF(&f);
  }
  // The view and the global state are not owned by the fixture, so the type filter and the running
  // command are put back for the next test. The drawing is detached last, because f is destroyed
  // with the fixture.
  void TearDown() override {
    view->SetAllObjectTypesShown(true);
    VQadGlobal().StartDefaultCommand();
    VQadGlobal().SetF(nullptr);
  }

  TMBFile f;
  TVFrm* view = nullptr;
};

TEST_F(LocateTable, CandidatesAndChoice) {
  // For a miss (fpos 0) the last three fields are not compared. In a hit, segment is -1 when no
  // segment was met, and attrId 0 with placement -1 mean that the element itself was hit, not a
  // description.
  struct Case {
    const char* what;
    DPoint3d at;
    std::vector<int> kinds;  // empty: all kinds
    filefposTYP fpos;        // 0: nothing found
    int segment;
    int attrId;
    int placement;
  } cases[] = {
      {"first segment of a line string", {5, 0.03}, {}, 1, 0, 0, -1},
      {"second segment", {10.02, 5}, {}, 1, 1, 0, -1},
      {"just outside the tolerance", {5, 0.06}, {}, 0, -1, 0, -1},
      {"inside a text outline", {21, 0.5}, {}, 2, -1, 0, -1},
      {"near a text outline", {23.04, 0.5}, {}, 2, -1, 0, -1},
      {"symbol by its origin", {30.04, 0}, {}, 3, -1, 0, -1},
      {"inside a shape but far from its edges", {45, 5}, {}, 0, -1, 0, -1},
      {"edge of a shape", {40.01, 5}, {}, 4, 3, 0, -1},
      {"equal distance: the higher position", {5, 20}, {}, 6, 0, 0, -1},
      {"deleted element", {5, 30}, {}, 0, -1, 0, -1},
      {"object type hidden in the view", {5, 40}, {}, 0, -1, 0, -1},
      {"description placement nearer than the line", {5, 50.02}, {}, 9, -1, 17, 0},
      {"line itself when nearer than its description", {1, 50.01}, {}, 9, 0, 0, -1},
      {"description placed far from its line", {85.01, 65}, {}, 11, -1, 17, 1},
      {"beside the far placement", {85.06, 65}, {}, 0, -1, 0, -1},
      {"type filter excludes line strings", {5, 0}, {MBK_LINE}, 0, -1, 0, -1},
      {"type filter lets lines through", {65, 0.01}, {MBK_LINE}, 10, 0, 0, -1},
      {"texts only", {21, 0.5}, {MBK_TEXT}, 2, -1, 0, -1},
  };
  // Each case gets a fresh TLocate, so a type filter set by one row can't reach the next. The rows
  // sit close to the limit of 0.05: (5,0.03) hits and (5,0.06) misses, and (85.01,65) is 0.01 from
  // the far placement while (85.06,65) is 0.06 away.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TLocate loc;
    loc.file = &f;
    loc.tolerance = 0.05;
    if (!c.kinds.empty()) {
      // All kinds are accepted by default, so that has to be switched off before single kinds are
      // let in.
      loc.setAllTypesSearch(false);
      for (int k : c.kinds) loc.setTypesSearch(k);
    }
    loc.restart(view);
    loc.findElement(c.at, view);
    EXPECT_EQ(loc.GetFpos(), c.fpos);
    if (!c.fpos) continue;
    EXPECT_EQ(loc.segment, c.segment);
    EXPECT_EQ(loc.attrId, c.attrId);
    EXPECT_EQ(loc.placement, c.placement);
    EXPECT_EQ(loc.GetElement(), f.getElement(c.fpos));
    // hitPoint is the point asked for, not its foot on the element; the foot goes to snapPoint.
    EXPECT_EQ(loc.hitPoint, c.at);
  }
}

TEST_F(LocateTable, HitListIsNearestFirstWithTiesToTheHigherPosition) {
  TLocate loc;
  loc.file = &f;
  // From (5,21) both copies of the line at y 20 are 1 away, and the other elements are farther
  // than 2.5.
  loc.tolerance = 2.5;
  loc.findElement(DPoint3d(5, 21), view);
  ASSERT_EQ(loc.hits.size(), 2u);
  EXPECT_EQ(loc.hits[0].fpos, 6u);
  EXPECT_EQ(loc.hits[1].fpos, 5u);
  loc.findElement(DPoint3d(5, 1.5), view);  // line at 1.5, nothing else within 2.5
  ASSERT_EQ(loc.hits.size(), 1u);
  EXPECT_DOUBLE_EQ(loc.hits[0].distance, 1.5);
  EXPECT_EQ(loc.snapPoint, DPoint3d(5, 0, 0));
  // Without the snap, the result falls back from the foot (5,0) to the point asked for, (5,1.5).
  loc.ClearSnap();
  EXPECT_EQ(loc.snapPoint, loc.hitPoint);
  loc.resetfposy();
  EXPECT_FALSE(loc.HasElement());
  EXPECT_TRUE(loc.hits.empty());
}

TEST_F(LocateTable, ToleranceIsFivePixelsOfTheView) {
  TLocate loc;
  loc.file = &f;
  // With no view and no tolerance set, the fallback is 0.05 drawing units.
  EXPECT_DOUBLE_EQ(loc.Tolerance(nullptr), 0.05);
  // Five pixels of 0.1 make 0.5, so the line at y 0 is found from 0.45 and missed from 0.55.
  view->SetWidoczny(MBRange(0, 0, 100, 80));  // 0.1 per pixel
  EXPECT_NEAR(loc.Tolerance(view), 0.5, 1e-12);
  EXPECT_EQ(loc.findElement(DPoint3d(5, 0.45), view) > 0, true);
  EXPECT_EQ(loc.GetFpos(), 1u);
  loc.findElement(DPoint3d(5, 0.55), view);
  EXPECT_FALSE(loc.HasElement());
  // A tolerance set by hand takes the place of the pixel rule, so the 0.55 that just missed is now
  // a hit.
  loc.SetTolerance(1.0);
  loc.findElement(DPoint3d(5, 0.55), view);
  EXPECT_EQ(loc.GetFpos(), 1u);
}

TEST_F(LocateTable, ReferenceDrawingsOnlyWhenAsked) {
  TMBFile ref(TMBFile::Reference);
  AddLine(ref, {{0, 60}, {10, 60}});
  ASSERT_TRUE(f.AttachReference(3, &ref));
  TLocate loc;
  loc.file = &f;
  loc.tolerance = 0.05;
  loc.findElement(DPoint3d(5, 60), view);
  EXPECT_FALSE(loc.HasElement());
  loc.optionFlag = 1;
  loc.findElement(DPoint3d(5, 60), view);
  // A position in a reference drawing carries the slot number above the low 24 bits: slot 3,
  // element 1 gives 0x03000001. The reference itself knows the element as plain 1.
  EXPECT_EQ(loc.GetFpos(), (3u << 24) | 1u);
  EXPECT_EQ(loc.GetFile(), &ref);
  EXPECT_EQ(loc.GetElement(), ref.getElement(1));
  // This wins over optionFlag, which is still 1 here.
  loc.ownDrawingOnly = true;
  loc.findElement(DPoint3d(5, 60), view);
  EXPECT_FALSE(loc.HasElement());
  // ref is local to the test and goes before f does, so it has to be detached first.
  f.DetachReference(3);
}

// A locating tool: the host asks AcceptElement while collecting and again for the chosen element.
class PickingTool : public TMBTool {
 public:
  PickingTool() {
    // The name is set before registering, since keyIn("picking") starts the tool by it.
    name = "picking";
    locateActive = true;
    VQadGlobal().RegisterZewnTool(this);
  }
  // The tool lives on the test's stack, so it must leave the global register before it is gone.
  ~PickingTool() override { VQadGlobal().UnRegisterZewnTool(this); }
  int Restart() override {
    // Without a tolerance of its own, the search would use five pixels of the view, 0.5 here.
    GetLocate(GetF()).tolerance = 0.05;
    return 0;
  }
  bool AcceptElement(TMBElement* el, int i1, int i2, bool check) override {
    asked.emplace_back(el->GetFpos(), i1, i2, check);
    // Refuses in the second round only, so the element still becomes a candidate first. The
    // default of 0 refuses nothing, as 0 is the position that means no element.
    return !(check && el->GetFpos() == refuseOnCheck);
  }
  void DataPoint(DPoint3d* p) override { shown.push_back(*p); }
  void NullClick() override { ++nullClicks; }

  std::vector<std::tuple<filefposTYP, int, int, bool>> asked;
  filefposTYP refuseOnCheck = 0;
  std::vector<DPoint3d> shown;
  int nullClicks = 0;
};

TEST_F(LocateTable, ToolFlowAsksAcceptElementTwiceAndShowsTheHit) {
  PickingTool tool;
  ASSERT_EQ(drv::keyIn("picking"), 0);
  tool.refuseOnCheck = 6;
  drv::dataPoint(5, 20);
  using A = std::tuple<filefposTYP, int, int, bool>;
  // Collecting asks about 5 and then 6. The check starts with 6, which wins the tie, and when that
  // is refused it moves on to 5 instead of giving up.
  EXPECT_EQ(tool.asked, (std::vector<A>{{5, 0, 0, false}, {6, 0, 0, false}, {6, 0, 0, true}, {5, 0, 0, true}}));
  EXPECT_EQ(GetLocate(&f).GetFpos(), 5u);
  // No element accepted handler: Show, whose default hands the hit point to DataPoint.
  ASSERT_EQ(tool.shown.size(), 1u);
  EXPECT_EQ(tool.shown[0], DPoint3d(5, 20, 0));

  // The placement's index + 1 and attribute id reach the tool.
  tool.asked.clear();
  drv::dataPoint(5, 50.02);
  ASSERT_FALSE(tool.asked.empty());
  // Placement index 0 arrives as 1, which keeps it apart from the 0 passed for a hit on the
  // element itself.
  EXPECT_EQ(tool.asked.back(), (A{9, 1, 17, true}));

  // An element accepted handler takes the place of Show; a miss is a null click.
  int accepted = 0;
  tool.OnElementAccepted = [&accepted] { ++accepted; };
  drv::dataPoint(30, 0);
  EXPECT_EQ(accepted, 1);
  drv::dataPoint(45, 5);
  EXPECT_EQ(tool.nullClicks, 1);
  EXPECT_EQ(accepted, 1);

  // Injected locate result, then the same accept flow.
  EXPECT_TRUE(drv::acceptLocate(4, 2, DPoint3d(50, 5, 0)));
  EXPECT_EQ(accepted, 2);
  EXPECT_EQ(GetLocate(&f).GetFpos(), 4u);
  // The injected segment is taken as given: (50,5) lies on edge 1 of the shape, yet 2 is kept.
  EXPECT_EQ(GetLocate(&f).segment, 2);
  EXPECT_FALSE(drv::acceptLocate(999, 0, DPoint3d()));
}

TEST_F(LocateTable, DefaultCommandSelectsAndCtrlAdds) {
  VQadGlobal().StartDefaultCommand();
  GetLocate(&f).tolerance = 0.05;
  drv::dataPoint(5, 0);
  std::vector<filefposTYP> sel;
  f.getSelect(sel);
  // getSelect replaces what the vector held, so sel can be reused between the steps.
  EXPECT_EQ(sel, std::vector<filefposTYP>{1});
  drv::dataPoint(30, 0);
  f.getSelect(sel);
  EXPECT_EQ(sel, std::vector<filefposTYP>{3});
  drv::dataPoint(65, 0, nullptr, ssCtrl);
  f.getSelect(sel);
  EXPECT_EQ(sel, (std::vector<filefposTYP>{3, 10}));
  drv::dataPoint(45, 5);  // nothing there: the selection goes
  f.getSelect(sel);
  EXPECT_TRUE(sel.empty());
}

}  // namespace
