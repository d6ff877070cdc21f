// Scanner settings and the element sets they give.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

using Positions = std::vector<filefposTYP>;

// Runs scanners with many settings and compares the element positions they return with known sets.
// The fixture fills a drawing in a fixed order, so that an element's position is its number in the
// list below, and makes it the global drawing that the scanners read. Most tests write the
// expected positions by hand; the random one derives them by walking every element. Settings stay
// in a scanner from one run to the next, so tests that use the shared static scanner reset it
// before and after.
TMBLineElement* Line(std::uint8_t kind, std::uint16_t type, std::initializer_list<DPoint2d> pts) {
  auto* l = kind == MBK_CURVE ? new TMBCurveElement : new TMBLineElement(kind);
  for (const auto& p : pts) l->add(p);
  l->obiekt_typid = type;
  return l;
}

// [1] line 3, type 10, described at (90,5)  [2] open line string, type 20     [3] closed line string, type 20
// [4] shape, type 30               [5] curve, type 40                [6] complex chain, type 10
// [7] text in group 5, type 50     [8] symbol of database kind 51    [9] point of database kind 8
// [10] component line, type 10     [11] deleted line, type 10        [12] complex shape, type 30
class ScanTable : public ::testing::Test {
 protected:
  void SetUp() override {
    TMBLineElement* first = Line(MBK_LINE, 10, {{0, 0}, {1, 0}});
    // The placement lies some 89 units from the line, so a scan that reads placements and one that
    // reads the element's range give different answers.
    first->Createmzatryb()->Add(17, "opis")->AddPlacementAt(DPoint2d(90, 5), 0.0, 2);
    // false hands the new element over to the drawing, so nothing here deletes it.
    f.addElement(first, nullptr, false);
    f.addElement(Line(MBK_LINESTRING, 20, {{2, 0}, {3, 0}, {3, 1}}), nullptr, false);
    f.addElement(Line(MBK_LINESTRING, 20, {{5, 0}, {6, 0}, {6, 1}, {5, 0}}), nullptr, false);
    f.addElement(Line(MBK_SHAPE, 30, {{10, 0}, {11, 0}, {11, 1}, {10, 1}, {10, 0}}), nullptr, false);
    f.addElement(Line(MBK_CURVE, 40, {{19, 0}, {20, 0}, {21, 1}, {22, 0}, {23, 1}, {24, 1}}), nullptr, false);
    f.addElement(Line(MBK_CMPLX_CHAIN, 10, {{30, 0}, {31, 0}}), nullptr, false);
    auto* t = new TMBTextElement;
    t->origin = {40, 0};
    t->text = "T";
    t->obiekt_typid = 50;
    t->Setmbgrupa(5);
    f.addElement(t, nullptr, false);
    auto* s = new TMBCellElement(MBK_SYMBOL);
    s->origin = {50, 0};
    s->obiekt_typid = 60;
    // The symbol and the point share object type 60: an object-type filter takes both, the
    // database kinds 51 and 8 tell them apart.
    s->obiekt_id.kind = 51;
    f.addElement(s, nullptr, false);
    auto* p = new TMBPunktElement;
    p->origin = {51, 0};
    p->obiekt_typid = 60;
    p->obiekt_id.kind = 8;
    f.addElement(p, nullptr, false);
    TMBLineElement* c = Line(MBK_LINE, 10, {{60, 0}, {61, 0}});
    c->SetComplexComponent(true);
    f.addElement(c, nullptr, false);
    // The deleted line keeps its slot, so the next element gets 12 and not 11.
    f.delElement(f.addElement(Line(MBK_LINE, 10, {{70, 0}, {71, 0}}), nullptr, false));
    f.addElement(Line(MBK_CMPLX_SHAPE, 30, {{80, 0}, {81, 0}, {81, 1}, {80, 0}}), nullptr, false);
    // Positions start at 1 and slot 0 counts too, which makes 13 for twelve elements.
    ASSERT_EQ(f.ElementCount(), 13u);
    VQadGlobal().SetF(&f);
  }
  void TearDown() override { VQadGlobal().SetF(nullptr); }

  TMBFile f;
};

TEST_F(ScanTable, SettingsGiveTheirSets) {
  TVFrm* view = VQadGlobal().View(0);
  struct Case {
    const char* what;
    std::function<void(TVQScanner&)> set;
    Positions expected;
  } cases[] = {
      {"defaults: no components, no deleted", [](TVQScanner&) {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
      {"extra flag 255: components too", [](TVQScanner& s) { s.SetType(255, true); },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
      {"option byte 3: deleted too", [](TVQScanner& s) { s.SetOptionFlag(3, true); },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}},
      {"texts only",
       [](TVQScanner& s) {
         s.SetAllTypes(false);
         s.SetType(MBK_TEXT, true);
       },
       {7}},
      {"all kinds off", [](TVQScanner& s) { s.SetAllTypes(false); }, {}},
      {"mode: lines",
       [](TVQScanner& s) {
         s.SetAllTypes(false);
         s.SetModes(1, 0, 0, 0, 0);
       },
       {1}},
      {"mode: closed line-likes",
       [](TVQScanner& s) {
         s.SetAllTypes(false);
         // Closed is judged by the points as well as the kind: line string 3 ends where it began
         // and passes, the open line string 2 does not.
         s.SetModes(0, 0, 0, 0, 1);
       },
       {3, 4, 12}},
      {"modes: curves, line strings, chains",
       [](TVQScanner& s) {
         s.SetAllTypes(false);
         s.SetModes(0, 1, 1, 1, 0);
       },
       {2, 3, 5, 6}},
      {"one object type",
       [](TVQScanner& s) {
         s.SetAllObjectTypes(false);
         s.SetObjectType(20, true);
       },
       {2, 3}},
      {"object types set, then the switch off",
       [](TVQScanner& s) {
         s.SetAllObjectTypes(false);
         s.SetObjectType(20, true);
         // Option byte 1 is the switch of the object-type filter; with it off the chosen type is
         // ignored.
         s.SetOptionFlag(1, false);
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
      {"object-type list", [](TVQScanner& s) { s.SetObjectTypeList({10, 60}); }, {1, 6, 8, 9}},
      {"object-type list with the switch off",
       [](TVQScanner& s) {
         s.SetObjectTypeList({10, 60});
         s.SetOptionFlag(1, false);
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
      {"database kind filter on: every kind passes at first",
       [](TVQScanner& s) {
         // Index 255 is no kind but switches the filter on; the table starts with every kind
         // allowed, so adding 51 narrows nothing.
         s.SetDbKind(255, true);
         s.SetDbKind(51, true);
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
      {"database kind 51 only",
       [](TVQScanner& s) {
         s.SetAllDbKinds(false);
         s.SetDbKind(255, true);
         s.SetDbKind(51, true);
       },
       {8}},
      {"database kinds but 0",
       [](TVQScanner& s) {
         s.SetDbKind(255, true);
         s.SetAllDbKinds(true);
         // Elements that were given no database kind count as kind 0, so this leaves 8 and 9.
         s.SetDbKind(0, false);
       },
       {8, 9}},
      {"database table set but not switched on",
       [](TVQScanner& s) {
         s.SetAllDbKinds(false);
         s.SetDbKind(51, true);
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
      {"grouped elements left out", [](TVQScanner& s) { s.SetSourceSwitches(1, 0, 1, 1, 1); },
       {1, 2, 3, 4, 5, 6, 8, 9, 12}},
      {"range: touching counts", [](TVQScanner& s) { s.SetRange(MBRange(4.5, -1, 10, 0.5)); }, {3, 4}},
      {"range of zero size", [](TVQScanner& s) { s.SetRange(MBRange(0.5, 0, 0.5, 0)); }, {1}},
      {"range meeting only a description placement", [](TVQScanner& s) { s.SetRange(MBRange(89, 4, 91, 6)); },
       {}},
      {"range given but switched off",
       [](TVQScanner& s) {
         s.SetRange(MBRange(0.5, 0, 0.5, 0));
         // SetRange also switches the range filter on, so it has to be switched off after it.
         s.SetRangeFilter(false);
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
      {"range with deleted elements", [](TVQScanner& s) {
         s.SetRange(MBRange(65, -1, 75, 1));
         s.SetOptionFlag(3, true);
       },
       {11}},
      {"bound to a view", [view](TVQScanner& s) { s.SetView(view); }, {1, 2, 3, 4}},
      {"view and range together",
       [view](TVQScanner& s) {
         s.SetView(view);
         // The view alone would add 1, the range alone 5 and 6, which touches it at x = 30; both
         // conditions must hold.
         s.SetRange(MBRange(2.5, -1, 30, 1));
       },
       {2, 3, 4}},
      {"stored switches change nothing",
       [](TVQScanner& s) {
         s.SetSwitch(1);
         s.SetOneMoreSwitch(1);
         s.SetOptionFlag(4, true);
         s.SetOptionFlag(5, true);
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}},
  };
  // The cases hold the view's pointer and bind it inside the loop, so setting the range here is
  // early enough; x up to 12 takes in 1 to 4, while 5 starts at 19.
  view->SetWidoczny(MBRange(0, -1, 12, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVQScanner s;
    c.set(s);
    EXPECT_EQ(s.Run(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(s.GetPositions(), c.expected);
    for (int i = 0; i < s.GetFoundCount(); ++i) EXPECT_EQ(s.GetElement(i), f.getElement(c.expected[i]));
    EXPECT_EQ(s.GetPosition(s.GetFoundCount()), 0u);
    EXPECT_EQ(s.GetElement(-1), nullptr);
    // Reset brings the defaults back.
    s.Reset();
    // Twelve less the component and the deleted line is ten, whatever the case had set.
    EXPECT_EQ(s.Run(), 10);
  }
}

TEST_F(ScanTable, RunAllIgnoresRangeAndViewAndKeepsTheRest) {
  TVQStaticScanner& s = TVQStaticScanner::Instance();
  s.Reset();
  s.SetAllTypes(false);
  s.SetType(MBK_LINE, true);
  s.SetRange(MBRange(100, 100, 101, 101));
  EXPECT_EQ(s.Run(), 0);
  // ScanDrawing skips the range but keeps the kind filter, so it finds just the line at 1.
  EXPECT_EQ(s.ScanDrawing(), 1);
  EXPECT_EQ(s.GetFoundPosition(0), 1u);
  EXPECT_EQ(s.RunForObjectType(20), 0) << "the range still holds for Run";
  s.SetRangeFilter(false);
  // Object type 20 belongs to line strings, which the kind filter shuts out until this call.
  s.SetAllTypes(true);
  EXPECT_EQ(s.RunForObjectType(20), 2);
  s.Reset();
}

TEST_F(ScanTable, ReferenceDrawingsFollowTheMainOneWithTheirSlot) {
  TMBFile ref(TMBFile::Reference);
  ref.addElement(Line(MBK_LINE, 10, {{0, 5}, {1, 5}}), nullptr, false);
  ASSERT_TRUE(f.AttachReference(2, &ref));
  TVQScanner s;
  s.SetObjectTypeList({10});
  EXPECT_EQ(s.GetPositions(), Positions{});
  s.Run();
  EXPECT_EQ(s.GetPositions(), (Positions{1, 6}));
  s.SetOptionFlag(2, true);
  s.Run();
  // The slot number sits in the top byte: slot 2, position 1 gives 2 x 16777216 + 1 = 33554433.
  EXPECT_EQ(s.GetPositions(), (Positions{1, 6, (2u << 24) | 1u}));
  EXPECT_EQ(s.GetElement(2), ref.getElement(1));
  EXPECT_EQ(s.GetFile(2), &ref);
  // The reference drawing is local and is destroyed before the fixture's drawing, which must not
  // keep a pointer to it.
  f.DetachReference(2);
}

TEST_F(ScanTable, LocalScannerAtAPointNearestFirstAndClosedShapesOnRequest) {
  TVQLokalnyScanner s;
  s.Reset();
  EXPECT_EQ(s.RunAtPoint(DPoint3d(10.5, 0.5, 0), 0.1, nullptr), 0) << "inside a shape, far from its edges";
  s.SetOption(1);
  // The nearest edge is 0.5 away against a reach of 0.1, so the shape counts now just because the
  // point lies inside it.
  EXPECT_EQ(s.RunAtPoint(DPoint3d(10.5, 0.5, 0), 0.1, nullptr), 1);
  EXPECT_EQ(s.GetPosition(0), 4u);
  s.SetOption(0);
  EXPECT_EQ(s.RunAtPoint(DPoint3d(3, 0.02, 0), 0.5, nullptr), 1);
  // Two elements in reach: the nearer first.
  EXPECT_EQ(s.RunAtPoint(DPoint3d(50.6, 0, 0), 1.0, nullptr), 2);
  // The point is 0.4 from element 9 at x = 51 and 0.6 from 8 at x = 50, so the order is by
  // distance, not by position.
  EXPECT_EQ(s.GetPositions(), (Positions{9, 8}));
  // A description placed far from its element is picked at the placement.
  EXPECT_EQ(s.RunAtPoint(DPoint3d(90, 5.01, 0), 0.05, nullptr), 1);
  EXPECT_EQ(s.GetPositions(), (Positions{1}));
}

// Range scans through the index give what a plain walk over every element gives, deleted ones too.
TEST(ScanRandom, RangeScansEqualABruteForceWalk) {
  TMBFile f;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> xy(0, 1000), len(0, 20);
  for (int i = 0; i < 3000; ++i) {
    auto* l = new TMBLineElement(MBK_LINE);
    const DPoint2d a(xy(rng), xy(rng));
    l->add(a);
    l->add(DPoint2d(a.x + len(rng), a.y + len(rng)));
    // Types 0, 1 and 2 take turns; the scans ask for 1 and 2, so a third of the lines must be
    // filtered out.
    l->obiekt_typid = static_cast<std::uint16_t>(i % 3);
    const filefposTYP pos = f.addElement(l, nullptr, false);
    if (i % 7 == 0) f.delElement(pos);
  }
  VQadGlobal().SetF(&f);
  TVQScanner shared;  // one scanner for every round, as the host's shared one is used
  for (int round = 0; round < 40; ++round) {
    const double x = xy(rng), y = xy(rng), w = len(rng) * 5, h = len(rng) * 5;
    const MBRange r(x, y, x + w, y + h);
    // Alternating the switch makes the reused scanner drop deleted elements again after a round
    // that took them.
    const bool deleted = round % 2 == 0;
    TVQScanner s;
    s.SetRange(r);
    s.SetOptionFlag(3, deleted);
    s.SetObjectTypeList({1, 2});
    s.Run();
    Positions expected;
    for (filefposTYP p = 1; p < f.ElementCount(); ++p) {
      const TMBElement* e = f.getElement(p);
      if (!e || (e->IsDeleted() && !deleted) || e->Getobiekt_typid() == 0) continue;
      if (r.intersects(e->GetRange())) expected.push_back(p);
    }
    ASSERT_EQ(s.GetPositions(), expected) << "round " << round;
    shared.SetRange(r);
    shared.SetOptionFlag(3, deleted);
    shared.SetObjectTypeList({1, 2});
    shared.Run();
    ASSERT_EQ(shared.GetPositions(), expected) << "round " << round << ", the scanner of the rounds before";
    if (round % 10 == 9) {
      // A run over the whole drawing in between: the next rounds start after a large run.
      int all = 0;
      for (filefposTYP p = 1; p < f.ElementCount(); ++p) {
        const TMBElement* e = f.getElement(p);
        all += e && !e->IsDeleted() && e->Getobiekt_typid() != 0;
      }
      // This happens in rounds 9, 19, 29 and 39, all odd, so the option for deleted elements is
      // off and the count above leaves them out.
      EXPECT_EQ(shared.RunAll(), all) << "round " << round;
    }
  }
  VQadGlobal().SetF(nullptr);
}

}  // namespace

namespace {

// One scanner bound to a view, never reset, scanning segment boxes as a clean-up run does: each
// answer is that of a scanner made afresh, through zooms, display switches and boxes inside the
// view and across its edge.
TEST_F(ScanTable, AViewBoundScannerFollowsTheViewBetweenRuns) {
  TVFrm* view = VQadGlobal().View(0);
  const auto fresh = [&](const MBRange& box) {
    TVQVirtScanner s(true, false);
    s.SetView(view);
    s.SetRange(box);
    s.Run();
    return s.GetPositions();
  };
  TVQStaticScanner& s = TVQStaticScanner::Instance();
  s.Reset();
  // The view is bound once; later changes to it must take effect in Run without a new SetView.
  s.SetView(view);
  const auto kept = [&](const MBRange& box) {
    s.SetRange(box);
    s.Run();
    return s.GetPositions();
  };
  struct Step {
    MBRange view;
    std::uint16_t hidden;  // an object type the view does not show (0: all shown)
    MBRange box;
    Positions want;
  };
  // In the last step line string 3 spans x 5 to 6 and so still meets the view that begins at 5.5.
  const Step steps[] = {
      {MBRange(0, -1, 100, 2), 0, MBRange(0, 0, 6, 0.5), {1, 2, 3}},
      {MBRange(0, -1, 100, 2), 20, MBRange(0, 0, 6, 0.5), {1}},
      {MBRange(0, -1, 4, 2), 0, MBRange(0, 0, 6, 0.5), {1, 2}},  // the box crosses the view's edge
      {MBRange(0, -1, 4, 2), 0, MBRange(2.5, 0, 3.5, 0.5), {2}},
      {MBRange(5.5, -1, 12, 2), 0, MBRange(2.5, 0, 3.5, 0.5), {}},
      {MBRange(5.5, -1, 12, 2), 0, MBRange(0, 0, 12, 0.5), {3, 4}},
  };
  for (const Step& st : steps) {
    view->SetWidoczny(st.view);
    // Setting all three types in each step also shows again the one hidden in the step before.
    for (std::uint16_t t : {10, 20, 30}) view->SetObjectTypeShown(t, t != st.hidden);
    EXPECT_EQ(kept(st.box), st.want) << st.view.xlow << ".." << st.view.xhigh << " hidden " << st.hidden;
    EXPECT_EQ(fresh(st.box), st.want);
  }
  for (std::uint16_t t : {10, 20, 30}) view->SetObjectTypeShown(t, true);
  s.Reset();
}

}  // namespace
