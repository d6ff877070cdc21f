// Picks the host runs over the active tool: pick context, point pick, cursor tracking, tool object.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "vqad/driver.h"
#include "win/keys.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"
#include "vqad/tools/picks.h"
#include "vqad/views/vfrm.h"

namespace drv = vqad::driver;

namespace {

// The tool that waits under the picks.
class WaitingTool : public TMBTool {
 public:
  WaitingTool() {
    name = "waiting";
    // Registered under the name set above, which is what keyIn("waiting") in the fixture looks
    // for.
    VQadGlobal().RegisterZewnTool(this);
  }
  // The tool lives inside the fixture, so it must leave the registry before its memory goes.
  ~WaitingTool() override { VQadGlobal().UnRegisterZewnTool(this); }
  int Restart() override {
    ++restarts;
    return 0;
  }
  void CleanUp() override { ++cleanUps; }
  // The counters tell how a pick treats the tool beneath it: restarts grows when a pick ends,
  // while cleanUps stays 0 as long as the pick only covers the tool.
  int restarts = 0;
  int cleanUps = 0;
};

class Picks : public ::testing::Test {
 protected:
  void SetUp() override {
    // [1] and [2] lie 0.02 apart, [3] far away.
    for (double y : {0.0, 0.02, 50.0}) {
      auto* l = new TMBLineElement(MBK_LINE);
      l->add(DPoint2d(0, y));
      l->add(DPoint2d(10, y));
      f.addElement(l, nullptr, false);
    }
    VQadGlobal().SetF(&f);
    view = VQadGlobal().View(0);
    view->SetWidoczny(MBRange(0, 0, 10, 8));  // 0.01 per pixel: picks reach 0.05
    ASSERT_EQ(drv::keyIn("waiting"), 0);
    // Zeroed after the key-in, so that the tests count only what the picks cause.
    tool.restarts = tool.cleanUps = 0;
  }
  void TearDown() override {
    // The callbacks hold references to locals of the test body, which are gone by now, so tracking
    // has to stop before any further motion.
    vqad::StopTracking();
    // Takes the waiting tool out of use before the fixture destroys it.
    VQadGlobal().StartDefaultCommand();
    VQadGlobal().SetF(nullptr);
  }

  TMBFile f;
  TVFrm* view = nullptr;
  WaitingTool tool;
};

TEST_F(Picks, PickContextCollectsNearestOrAllUntilTheCallbackSaysEnough) {
  TVQadPickContext* ctx = vqad::PickContext();
  EXPECT_EQ(ctx, vqad::PickContext()) << "one context, kept between runs";
  // The context outlives a run, so a scanner may be there already. Reset and the explicit flags
  // below remove whatever an earlier run left set.
  if (!ctx->scanner) ctx->scanner = new TVQLokalnyScanner;
  ctx->scanner->Reset();
  std::vector<std::vector<filefposTYP>> calls;
  bool endNow = false;
  ctx->optionFlag = 0;
  ctx->pickFlag = 0;
  ctx->callback = [&](TVQadPickContext* c) {
    calls.push_back(c->positions);
    // False keeps the pick running for another point, true ends it.
    return endNow;
  };
  ASSERT_EQ(ctx->Run(), 0);
  // The pick lies over the waiting tool as a temporary tool; the tool below stays the active one
  // and is not cleaned up.
  EXPECT_EQ(drv::temporaryTool(), ctx);
  EXPECT_EQ(drv::activeTool(), &tool);
  EXPECT_EQ(tool.cleanUps, 0);

  drv::dataPoint(5, 0.005);  // nearest only
  drv::dataPoint(5, 30);     // nothing: no call
  ctx->pickFlag = 1;
  drv::dataPoint(5, 0.01);  // both, nearest first (a tie goes to the higher position)
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::vector<filefposTYP>{1});
  EXPECT_EQ(calls[1], (std::vector<filefposTYP>{2, 1}));
  EXPECT_EQ(ctx->point, DPoint3d(5, 0.01, 0));

  endNow = true;
  ctx->optionFlag = 1;
  drv::dataPoint(5, 30);  // option flag 1: called back without hits, and it ends
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(calls[2].empty());
  EXPECT_EQ(drv::temporaryTool(), nullptr);
  EXPECT_EQ(tool.restarts, 1);
  EXPECT_FALSE(ctx->IsRunning());

  // A reset ends a pick and reaches the second callback.
  int seconds = 0;
  // endNow is still true here, but a reset brings no data point, so the second callback is the one
  // that must run, exactly once.
  ctx->secondCallback = [&seconds](TVQadPickContext*) { ++seconds; };
  ctx->Run();
  drv::reset();
  EXPECT_EQ(seconds, 1);
  EXPECT_EQ(drv::currentTool(), &tool);
  // The context is kept after the test while its callbacks refer to locals, so both are removed
  // and the flags go back to 0.
  ctx->callback = nullptr;
  ctx->secondCallback = nullptr;
  ctx->optionFlag = 0;
  ctx->pickFlag = 0;
}

// Each pick ends after one answer, be it a point or a reset, and each end restarts the waiting
// tool once, hence two restarts. A caller recognises the reset by DBL_MAX in all three
// coordinates.
TEST_F(Picks, PointPickGivesOnePointAndResetGivesDblMax) {
  std::vector<DPoint3d> got;
  vqad::PickPoint([&got](const DPoint3d& p) { got.push_back(p); });
  EXPECT_NE(drv::temporaryTool(), nullptr);
  drv::dataPoint(3, 4);
  EXPECT_EQ(drv::temporaryTool(), nullptr);
  EXPECT_EQ(drv::currentTool(), &tool);
  vqad::PickPoint([&got](const DPoint3d& p) { got.push_back(p); });
  drv::reset();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], DPoint3d(3, 4, 0));
  EXPECT_EQ(got[1], DPoint3d(DBL_MAX, DBL_MAX, DBL_MAX));
  EXPECT_EQ(tool.restarts, 2);
}

TEST_F(Picks, TrackingFollowsEveryMotionUntilReplacedOrStopped) {
  std::vector<DPoint3d> a, b;
  vqad::TrackCursor([&a](const DPoint3d& p) { a.push_back(p); });
  drv::motion(1, 1);
  drv::motion(2, 2);
  // Starting again replaces the earlier callback: the first has seen two motions and gets no more,
  // and the second sees just (3, 3) before the stop.
  vqad::TrackCursor([&b](const DPoint3d& p) { b.push_back(p); });
  drv::motion(3, 3);
  vqad::StopTracking();
  drv::motion(4, 4);
  EXPECT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], DPoint3d(3, 3, 0));
  EXPECT_EQ(drv::currentTool(), &tool) << "tracking takes no tool";
}

TEST_F(Picks, ToolObjectRectangleWithAspect) {
  TVQadToolObject* t = vqad::CreateToolObject();
  t->mode = 4;
  t->aspect = 0.5;
  int results = 0, ends = 0;
  std::vector<DPoint3d> corners;
  t->onResult = [&](TVQadToolObject* o) {
    ++results;
    corners.assign(o->points.begin(), o->points.begin() + o->pointCount);
    return true;
  };
  t->onEnd = [&ends](TVQadToolObject*) { ++ends; };
  ASSERT_EQ(t->Run(), 0);
  drv::dataPoint(2, 1);
  // With one corner set, a motion draws a single preview in the dynamics layer; the layer must be
  // empty again once the tool has ended.
  drv::motion(6, 9);
  EXPECT_EQ(drv::drawLog()->Count(vqad::ViewLayer::Dynamics), 1u);
  drv::dataPoint(6, 9);  // height follows the width: 4 x 0.5, upwards as the cursor went
  EXPECT_EQ(results, 1);
  EXPECT_EQ(ends, 1);
  // From (2, 1) to x 6 the width is 4, so the height is 4 x 0.5 = 2 and the top lies at 1 + 2 = 3,
  // not at the cursor's 9.
  EXPECT_EQ(corners, (std::vector<DPoint3d>{{2, 1, 0}, {6, 1, 0}, {6, 3, 0}, {2, 3, 0}}));
  EXPECT_EQ(drv::temporaryTool(), nullptr);
  EXPECT_EQ(drv::drawLog()->Count(vqad::ViewLayer::Dynamics), 0u);

  // A free rectangle downwards, refused once: the tool stays for another one.
  TVQadToolObject* u = vqad::CreateToolObject();
  u->mode = 4;
  bool accept = false;
  u->onResult = [&](TVQadToolObject* o) {
    corners = o->points;
    return accept;
  };
  u->Run();
  drv::dataPoint(0, 0);
  drv::dataPoint(3, -2);
  // The corners start at the lower left and run anticlockwise whichever way the rectangle was
  // drawn: from (0, 0) to (3, -2) the first corner is (0, -2).
  EXPECT_EQ(corners, (std::vector<DPoint3d>{{0, -2, 0}, {3, -2, 0}, {3, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(drv::temporaryTool(), u);
  accept = true;
  // The refused rectangle's points are forgotten, so two new corners are needed.
  drv::dataPoint(0, 0);
  drv::dataPoint(1, 1);
  EXPECT_EQ(drv::temporaryTool(), nullptr);
}

// In mode 0 each data point adds an element and nothing is reported before the reset. The list
// keeps picking order and holds no duplicates: 3, then 1, with the second hit on 3 dropped.
TEST_F(Picks, ToolObjectElementPicksUntilReset) {
  TVQadToolObject* t = vqad::CreateToolObject();
  t->mode = 0;
  t->scanner = new TVQLokalnyScanner;
  std::vector<filefposTYP> got;
  int ends = 0;
  t->onResult = [&got](TVQadToolObject* o) {
    got = o->positions;
    return true;
  };
  t->onEnd = [&ends](TVQadToolObject*) { ++ends; };
  t->Run();
  drv::dataPoint(5, 50.01);
  drv::dataPoint(5, 0.0);
  drv::dataPoint(5, 50.0);  // already picked
  drv::dataPoint(5, 25);    // nothing
  EXPECT_TRUE(got.empty());
  drv::reset();
  EXPECT_EQ(got, (std::vector<filefposTYP>{3, 1}));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(drv::currentTool(), &tool);

  // A new tool object ends the running one.
  TVQadToolObject* a = vqad::CreateToolObject();
  int aEnds = 0;
  a->onEnd = [&aEnds](TVQadToolObject*) { ++aEnds; };
  a->Run();
  // Creating the object is enough, without running it: the running tool gets its onEnd and no
  // temporary tool remains.
  vqad::CreateToolObject();
  EXPECT_EQ(aEnds, 1);
  EXPECT_EQ(drv::temporaryTool(), nullptr);
}

// The modifier keys the driver sets are what GetAsyncKeyState answers; a click's own modifiers hold
// for that click only.
TEST_F(Picks, DriverModifiersAnswerGetAsyncKeyState) {
  std::vector<std::pair<bool, bool>> seen;  // ctrl, shift inside the click
  tool.OnDataPoint = [&seen](DPoint3d*) {
    // GetAsyncKeyState sets the top bit while a key is down, which makes the signed result
    // negative.
    seen.emplace_back(win::GetAsyncKeyState(win::VK_CONTROL) < 0, win::GetAsyncKeyState(win::VK_SHIFT) < 0);
  };
  drv::setModifiers(true, false);
  EXPECT_TRUE(drv::isKeyDown(win::VK_CONTROL));
  EXPECT_FALSE(drv::isKeyDown(win::VK_SHIFT));
  EXPECT_LT(win::GetAsyncKeyState(win::VK_CONTROL), 0);
  // The click's modifiers replace the driver's instead of adding to them: inside the click Shift
  // is down and Control is up, although the driver holds Control.
  drv::dataPoint(1, 1, view, ssShift);
  EXPECT_LT(win::GetAsyncKeyState(win::VK_CONTROL), 0) << "back to the driver's state after the click";
  EXPECT_EQ(win::GetAsyncKeyState(win::VK_SHIFT), 0);
  drv::setModifiers(false, false);
  drv::dataPoint(1, 1, view);
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, true}, {false, false}}));
  EXPECT_EQ(win::GetAsyncKeyState(win::VK_CONTROL), 0);
}

}  // namespace
