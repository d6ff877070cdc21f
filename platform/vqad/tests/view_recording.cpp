// Headless views: visible range and pixels, the recorded layers, and what a redraw shows.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/views/display.h"
#include "vqad/views/recording_buffer.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/hostnotice.h"

namespace drv = vqad::driver;
using vqad::DrawRecord;
using vqad::FlushMark;
using vqad::ViewLayer;

namespace {

TEST(ViewGeometry, VisibleRangeKeepsSquarePixels) {
  TVFrm v(3);
  EXPECT_EQ(v.GetpixWidth(), 1000);
  EXPECT_EQ(v.GetpixHeight(), 800);
  v.SetWidoczny(MBRange(100, 0, 0, 100));  // corners in any order
  const MBRange& r = v.GetWidoczny();
  // The larger need wins: 100 / 1000 = 0.1 across and 100 / 800 = 0.125 down. At 0.125 the width
  // covers 1000 * 0.125 = 125 units, so x widens evenly about 50 to -12.5..112.5.
  EXPECT_DOUBLE_EQ(v.GetScale(), 0.125);
  EXPECT_DOUBLE_EQ(r.xlow, -12.5);
  EXPECT_DOUBLE_EQ(r.xhigh, 112.5);
  EXPECT_DOUBLE_EQ(r.ylow, 0);
  EXPECT_DOUBLE_EQ(r.yhigh, 100);
  DPoint3d p;
  // Pixel rows count downwards: pixel (0, 0) is the upper left corner and gets the highest y.
  v.loc2gloInt(0, 0, p);
  EXPECT_EQ(p, DPoint3d(-12.5, 100, 0));
  v.loc2gloInt(1000, 800, p);
  EXPECT_EQ(p, DPoint3d(112.5, 0, 0));
  const DPoint2d back = v.glo2loc(DPoint3d(50, 50, 0));
  // (50 + 12.5) / 0.125 = 500 across, and (100 - 50) / 0.125 = 400 down from the top.
  EXPECT_DOUBLE_EQ(back.x, 500);
  EXPECT_DOUBLE_EQ(back.y, 400);
  // A point keeps the scale and moves the centre; nonsense leaves the range alone.
  v.SetWidoczny(MBRange(DPoint2d(0, 0)));
  EXPECT_DOUBLE_EQ(v.GetScale(), 0.125);
  EXPECT_DOUBLE_EQ(v.GetWidoczny().center().x, 0);
  // A copy, since GetWidoczny returns a reference to the view's own range, which the next call
  // could change.
  const MBRange keep = v.GetWidoczny();
  v.SetWidoczny(MBRange());
  EXPECT_EQ(v.GetWidoczny(), keep);
  double x1, y1, x2, y2;
  v.GetViewRange(x1, y1, x2, y2);
  EXPECT_EQ(MBRange(x1, y1, x2, y2), keep);
}

TEST(RecordingBuffer, LayersGroupsAndFlushMarksInOrder) {
  vqad::RecordingViewBuffer b;
  DrawRecord a;
  a.position = 1;
  DrawRecord t1;
  t1.group = 1;
  DrawRecord t2;
  t2.group = 2;
  b.Append(ViewLayer::Main, a);
  b.Flush(FlushMark::Finish);
  b.Append(ViewLayer::Temporary, t1);
  b.Append(ViewLayer::Temporary, t2);
  b.Flush(FlushMark::DynFinish);
  EXPECT_EQ(b.Count(ViewLayer::Temporary), 2u);
  // With a group number only that group goes, so the record of group 2 stays; without one, as
  // below, the layer is emptied.
  b.ClearLayer(ViewLayer::Temporary, 1);
  ASSERT_EQ(b.Count(ViewLayer::Temporary), 1u);
  EXPECT_EQ(b.Layer(ViewLayer::Temporary)[0].group, 2);
  b.ClearLayer(ViewLayer::Temporary);
  EXPECT_EQ(b.Count(ViewLayer::Temporary), 0u);
  EXPECT_EQ(b.RecordsOf(ViewLayer::Main, 1).size(), 1u);
  EXPECT_EQ(b.FlushCount(FlushMark::Finish), 1u);
  EXPECT_EQ(b.FlushCount(FlushMark::DynFinish), 1u);
  EXPECT_EQ(b.FlushCount(FlushMark::ImmedFinish), 0u);
  // The log keeps everything in order, cleared layers included.
  ASSERT_EQ(b.Log().size(), 5u);
  EXPECT_EQ(b.Log()[0].record()->position, 1u);
  EXPECT_TRUE(b.Log()[1].isFlush());
  EXPECT_EQ(b.Log()[3].layer, ViewLayer::Temporary);
  EXPECT_TRUE(b.Log()[4].isFlush());
}

class ViewRedraw : public ::testing::Test {
 protected:
  void SetUp() override {
    view = VQadGlobal().View(0);
    // 100 by 80 units fits 1000 by 800 pixels exactly, so the range is not widened and (500, 500)
    // is clearly outside.
    view->SetWidoczny(MBRange(0, 0, 100, 80));
    Add(10, 10);                  // [1]
    Add(500, 500);                // [2] outside the view
    // A deleted element keeps its position, so the next one gets 4, not 3. The tests rely on these
    // numbers, hence on the order of the additions.
    f.delElement(Add(20, 20));    // [3] deleted
    Add(30, 30, 777);             // [4] object type switched off below
    f.setSelect(1, Add(40, 40));  // [5] selected
    VQadGlobal().SetF(&f);
    // Puts the view back to the default command, so that no tool started earlier draws into the
    // picture.
    VQadGlobal().StartDefaultCommand();
    // Comes last, so the log and the layers hold only what the test itself causes.
    view->Recording()->ClearAll();
  }
  void TearDown() override {
    // View 0 is shared by the tests and outlives the fixture, so types switched off in one test
    // must be switched on again.
    view->SetAllObjectTypesShown(true);
    VQadGlobal().StartDefaultCommand();
    VQadGlobal().SetF(nullptr);
  }
  filefposTYP Add(double x, double y, std::uint16_t type = 1) {
    auto* l = new TMBLineElement(MBK_LINE);
    l->add(DPoint2d(x, y));
    l->add(DPoint2d(x + 1, y));
    l->obiekt_typid = type;
    // The false makes the file the owner of the new line.
    return f.addElement(l, nullptr, false);
  }

  TMBFile f;
  TVFrm* view = nullptr;
};

// Draws a mark when the view asks the tool to redraw.
class MarkTool : public TMBTool {
 public:
  MarkTool() {
    name = "mark";
    VQadGlobal().RegisterZewnTool(this);
  }
  // The registry holds a bare pointer, so the tool has to leave it before it dies.
  ~MarkTool() override { VQadGlobal().UnRegisterZewnTool(this); }
  void Redraw(TVFrm* v, int mode) override {
    DrawRecord r;
    r.text = "tool";
    r.mode = mode;
    // Goes to a layer of its own, so the counts of the main layer stay those of the elements.
    v->Buffer()->Append(ViewLayer::Markers, r);
  }
};

TEST_F(ViewRedraw, ShowsWhatTheDisplayFilterLetsThroughThenTheTool) {
  view->SetObjectTypeShown(777, false);
  MarkTool tool;
  // The tool is started by the name it registered; 0 means the key-in was accepted.
  ASSERT_EQ(view->KeyIn("mark"), 0);
  EXPECT_EQ(tool.view, view);
  view->Redraw();
  vqad::RecordingViewBuffer* b = view->Recording();
  std::vector<filefposTYP> drawn;
  for (const DrawRecord& r : b->Layer(ViewLayer::Main)) drawn.push_back(r.position);
  // 2 lies outside the view, 3 is deleted and 4 has the type switched off above.
  EXPECT_EQ(drawn, (std::vector<filefposTYP>{1, 5}));
  // The selected element is drawn twice: in the main layer with the others, and in the highlight
  // layer with mode -2.
  ASSERT_EQ(b->Count(ViewLayer::Highlight), 1u);
  EXPECT_EQ(b->Layer(ViewLayer::Highlight)[0].position, 5u);
  EXPECT_EQ(b->Layer(ViewLayer::Highlight)[0].mode, -2);
  // The tool comes after the elements, and the batch ends with a flush mark.
  const auto& log = b->Log();
  // Makes sure that the index size() - 2 below does not wrap.
  ASSERT_GE(log.size(), 2u);
  EXPECT_TRUE(log.back().isFlush());
  ASSERT_NE(log[log.size() - 2].record(), nullptr);
  EXPECT_EQ(log[log.size() - 2].record()->text, "tool");

  EXPECT_TRUE(vqad::checkElementWysw(f.getElement(1), view));
  EXPECT_FALSE(vqad::checkElementWysw(f.getElement(2), view));
  EXPECT_FALSE(vqad::checkElementWysw(f.getElement(3), view));
  EXPECT_FALSE(vqad::checkElementWysw(f.getElement(4), view));
  EXPECT_FALSE(vqad::checkElementWysw(nullptr, view));
  // Without a view there is no visible range to compare with, so the element that failed above for
  // lying outside now passes.
  EXPECT_TRUE(vqad::checkElementWysw(f.getElement(2), nullptr)) << "no view: every live element";
}

TEST_F(ViewRedraw, DrawModesPickLayersAndMotionClearsOnlyDynamics) {
  const TMBElement* el = f.getElement(1);
  // Mode 0 goes to the main layer, 2 to the highlight, 4 and -1 to the dynamics. Each line is
  // drawn once, so two records in the dynamics prove that the call without a view reached this
  // one.
  el->Draw2Buff(view, 0);
  el->Draw2Buff(view, 2);
  el->Draw2Buff(view, 4);
  el->Draw2Buff(nullptr, -1);  // the active view
  vqad::RecordingViewBuffer* b = view->Recording();
  EXPECT_EQ(b->Count(ViewLayer::Main), 1u);
  EXPECT_EQ(b->Count(ViewLayer::Highlight), 1u);
  EXPECT_EQ(b->Count(ViewLayer::Dynamics), 2u);
  view->MouseMoveClear();
  EXPECT_EQ(b->Count(ViewLayer::Dynamics), 0u);
  EXPECT_EQ(b->Count(ViewLayer::Main), 1u);
  EXPECT_EQ(b->Count(ViewLayer::Highlight), 1u);
}

TEST_F(ViewRedraw, DrawOptionsAndTheHighlightNotice) {
  // Notices are collected for the whole process, so earlier ones are dropped first.
  drv::clearRecords();
  view->SetTrwalyHilite(true);
  // Setting the same value again must not send a second notice; only the two real changes appear
  // in the list.
  view->SetTrwalyHilite(true);
  view->SetTrwalyHilite(false);
  EXPECT_EQ(drv::notices(), (std::vector<std::pair<int, int>>{{kNoticeHighlightChanged, 1},
                                                               {kNoticeHighlightChanged, 0}}));
  view->SaveDrawOptions();
  view->SetObjectTypeShown(1, false);
  EXPECT_FALSE(view->IsObjectTypeShown(1));
  view->RestoreDrawOptions();
  EXPECT_TRUE(view->IsObjectTypeShown(1));
  // The first restore used up the saved state.
  view->RestoreDrawOptions();  // nothing saved: no change
  EXPECT_TRUE(view->IsObjectTypeShown(1));
}

TEST_F(ViewRedraw, DisabledDrawingShowsNoElements) {
  view->drawingEnabled = 0;
  view->Redraw();
  EXPECT_EQ(view->Recording()->Count(ViewLayer::Main), 0u);
  // The batch is closed by a flush mark even when nothing was drawn.
  EXPECT_EQ(view->Recording()->FlushCount(FlushMark::Finish), 1u);
  // TearDown does not reset this flag and view 0 is shared, so it is put back here.
  view->drawingEnabled = 1;
}

#ifdef FAKE_VEDUZOR
// The layers library's hooks count only while that library is loaded in the process.
TEST_F(ViewRedraw, LayersLibraryHooksCountOnlyWhileLoaded) {
  const filefposTYP hiddenFromView = Add(50, 50, 4242);
  const filefposTYP hiddenFromLocate = Add(60, 60, 4243);
  // Redraws on each call, so the list shows what the hooks say at that moment.
  auto mainLayer = [this] {
    view->Redraw();
    std::vector<filefposTYP> out;
    for (const DrawRecord& r : view->Recording()->Layer(ViewLayer::Main)) out.push_back(r.position);
    return out;
  };
  // The lines are one unit long, so a point half a unit from the start lies on the line, well
  // within the tolerance of 0.05.
  auto locateAt = [this](double x, double y) {
    TLocate loc;
    loc.file = &f;
    loc.tolerance = 0.05;
    loc.findElement(DPoint3d(x, y, 0), view);
    return loc.GetFpos();
  };
  // Element 4 is listed because this test leaves type 777 switched on.
  EXPECT_EQ(mainLayer(), (std::vector<filefposTYP>{1, 4, 5, hiddenFromView, hiddenFromLocate}));
  EXPECT_EQ(locateAt(60.5, 60), hiddenFromLocate);

  // From here on the library is in the process, and nothing else is called to register it.
  void* lib = dlopen(FAKE_VEDUZOR, RTLD_NOW);
  ASSERT_NE(lib, nullptr) << dlerror();
  EXPECT_EQ(mainLayer(), (std::vector<filefposTYP>{1, 4, 5, hiddenFromLocate}));
  EXPECT_FALSE(vqad::checkElementWysw(f.getElement(hiddenFromView), view));
  EXPECT_EQ(locateAt(50.5, 50), hiddenFromView) << "hidden from display, still locatable";
  // 0 means that nothing was found. The element is still drawn, as the list above shows: the two
  // hooks work apart from each other.
  EXPECT_EQ(locateAt(60.5, 60), 0u);
  // The library notes the index of the view it was last asked about. The pointer leads into the
  // library and is of no use after dlclose.
  auto* lastView = static_cast<int*>(dlsym(lib, "fake_veduzor_last_view"));
  ASSERT_NE(lastView, nullptr);
  EXPECT_EQ(*lastView, view->Index());
  ASSERT_EQ(dlclose(lib), 0);

  // The hooks must be looked up again: a remembered address would now lead into unloaded code.
  EXPECT_EQ(mainLayer(), (std::vector<filefposTYP>{1, 4, 5, hiddenFromView, hiddenFromLocate}));
}
#endif

}  // namespace

namespace {

// A batch run that redraws halfway still ends as one undo step.
TEST_F(ViewRedraw, RepaintLeavesTheOpenUndoGroupAlone) {
  // Closes the group opened by the additions in SetUp, so the count below starts from a finished
  // step.
  f.MarkUndo("setup");
  const std::size_t steps = f.UndoStepCount();
  Add(1, 1);
  VQadGlobal().RunCommand("Refresh");
  // One addition comes before the redraw and one after. Had the redraw closed the group, there
  // would be two new steps instead of one.
  Add(2, 2);
  f.MarkUndo("batch");
  EXPECT_EQ(f.UndoStepCount(), steps + 1);
  EXPECT_EQ(f.LastUndoCaption(), "batch");
}

}  // namespace
