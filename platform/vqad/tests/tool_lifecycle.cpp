// Tool registry and dispatch as the host drives it: registration order, key-in matching, CleanUp
// before Start, "xy=" key-ins, the temporary tool, error recovery and the closing of undo groups.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "vqad/driver.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "win/msgbox.h"
#include "vqad/state/global.h"
#include "vqad/tools/host_tools.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/hostnotice.h"

namespace drv = vqad::driver;

namespace {

using Log = std::vector<std::string>;

// A registered tool that logs what the host calls.
class ScriptTool : public TMBTool {
 public:
  ScriptTool(const std::string& n, Log& log) : log_(log) {
    name = n;
    caption = "Narzędzie " + n;
    VQadGlobal().RegisterZewnTool(this);
  }
  ~ScriptTool() override { VQadGlobal().UnRegisterZewnTool(this); }

  int MatchKeyIn(const std::string& k) override {
    log_.push_back(name + ".Match");
    if (!prefix.empty()) return k.rfind(prefix, 0) == 0 ? 0 : 1;
    return TMBTool::MatchKeyIn(k);
  }
  int Start() override {
    log_.push_back(name + ".Start");
    return startResult != 0 ? startResult : TMBTool::Start();
  }
  int Restart() override {
    log_.push_back(name + ".Restart");
    if (throwOnRestart) VQadThrow("ponowny start nie powiódł się");
    return 0;
  }
  void CleanUp() override { log_.push_back(name + ".CleanUp"); }
  void DataPoint(DPoint3d* p) override {
    log_.push_back(name + ".DataPoint " + std::to_string(p->x) + " " + std::to_string(p->y));
  }
  void KeyDown(TVFrm*, std::uint16_t& key, TShiftState) override {
    log_.push_back(name + ".KeyDown " + std::to_string(key));
    if (key == 'Q') key = 0;
  }

  std::string prefix;  // takes every key-in beginning with it
  int startResult = 0;
  bool throwOnRestart = false;

 private:
  Log& log_;
};

class ToolLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    VQadGlobal().SetF(&file);
    VQadGlobal().View(0);
    VQadGlobal().StartDefaultCommand();
    drv::clearRecords();
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
      boxes.push_back(c);
      return win::IDOK;
    });
  }
  void TearDown() override {
    tools.clear();
    VQadGlobal().StartDefaultCommand();
    VQadGlobal().SetF(nullptr);
    win::SetMessageBoxAnswerer(nullptr);
  }
  ScriptTool& Add(const std::string& n) {
    tools.push_back(std::make_unique<ScriptTool>(n, log));
    return *tools.back();
  }
  // Log lines since the call, then empties the log.
  Log Take() {
    Log out;
    out.swap(log);
    return out;
  }

  TMBFile file;
  Log log;
  std::vector<std::unique_ptr<ScriptTool>> tools;
  std::vector<win::MessageBoxCall> boxes;
};

TEST_F(ToolLifecycle, KeyInsAskToolsInRegistrationOrderAndTheFirstTakes) {
  ScriptTool& a = Add("alpha");
  ScriptTool& b = Add("beta");
  ScriptTool& c = Add("gamma");
  b.prefix = "dup";
  c.prefix = "dup";

  const auto list = VQadGlobal().View(0)->GetPaint()->GetToolList();
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[list.size() - 3].name, "alpha");
  EXPECT_EQ(list[list.size() - 1].name, "gamma");

  EXPECT_EQ(drv::keyIn("dup 1"), 0);
  EXPECT_EQ(drv::activeTool(), &b);
  EXPECT_EQ(Take(), (Log{"alpha.Match", "beta.Match", "beta.Start", "beta.Restart"}));

  // Nobody takes it: refused, the tool stays.
  EXPECT_NE(drv::keyIn("no such tool"), 0);
  EXPECT_EQ(drv::activeTool(), &b);
  (void)a;
}

TEST_F(ToolLifecycle, TheToolNamedExactlyByTheKeyInIsAskedFirst) {
  ScriptTool& wide = Add("atryb");
  wide.prefix = "atryb";  // takes every key-in beginning with "atryb"
  ScriptTool& del = Add("atryb del");
  ScriptTool& opisz = Add("atryb opisz");
  Take();

  const struct {
    const char* keyin;
    ScriptTool* taker;
    Log asked;  // MatchKeyIn calls in order
  } cases[] = {
      {"atryb del", &del, {"atryb del.Match"}},
      {"atryb opisz", &opisz, {"atryb opisz.Match"}},
      {"atryb", &wide, {"atryb.Match"}},
      // Options after the command words still reach the named tool first.
      {"atryb -nocleanup", &wide, {"atryb.Match"}},
      // "atryb delete" names no tool but "atryb": the word boundary counts.
      {"atryb delete", &wide, {"atryb.Match"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drv::keyIn(c.keyin), 0) << c.keyin;
    EXPECT_EQ(drv::activeTool(), c.taker) << c.keyin;
    Log got = Take();
    Log asked;
    for (const std::string& line : got)
      if (line.ends_with(".Match")) asked.push_back(line);
    EXPECT_EQ(asked, c.asked) << c.keyin;
  }

  // A named tool that declines leaves the key-in to the others in registration order.
  ScriptTool& picky = Add("picky");
  picky.prefix = "never";
  ScriptTool& grab = Add("grab");
  grab.prefix = "picky";
  Take();
  EXPECT_EQ(drv::keyIn("picky"), 0);
  EXPECT_EQ(drv::activeTool(), &grab);
  Log asked;
  for (const std::string& line : Take())
    if (line.ends_with(".Match")) asked.push_back(line);
  EXPECT_EQ(asked, (Log{"picky.Match", "atryb.Match", "atryb del.Match", "atryb opisz.Match", "picky.Match",
                        "grab.Match"}));
}

TEST_F(ToolLifecycle, CleanUpComesBeforeStartEvenForTheSameTool) {
  Add("alpha");
  Add("beta");
  drv::keyIn("alpha");
  Take();
  // The tool named exactly by the key-in is asked first.
  drv::keyIn("beta");
  EXPECT_EQ(Take(), (Log{"beta.Match", "alpha.CleanUp", "beta.Start", "beta.Restart"}));
  drv::keyIn("beta");
  EXPECT_EQ(Take(), (Log{"beta.Match", "beta.CleanUp", "beta.Start", "beta.Restart"}));
}

TEST_F(ToolLifecycle, RefusedStartFallsBackToTheDefaultCommand) {
  ScriptTool& a = Add("alpha");
  a.startResult = 999;
  EXPECT_EQ(drv::keyIn("alpha"), 999);
  EXPECT_EQ(drv::activeTool(), VQadGlobal().DefaultTool());
  EXPECT_EQ(drv::currentToolName(), "select element");
}

TEST_F(ToolLifecycle, XyKeyInIsADataPointNorthingFirst) {
  Add("alpha");
  drv::keyIn("alpha");
  Take();
  struct Case {
    std::string keyin;
    int rc;
    std::string logged;  // empty: nothing delivered
  } cases[] = {
      {"xy=100.5,200.25", 0, "alpha.DataPoint 200.250000 100.500000"},
      {"xy= -3 , 4.5", 0, "alpha.DataPoint 4.500000 -3.000000"},
      {"xy=5623100.12,7451200.5", 0, "alpha.DataPoint 7451200.500000 5623100.120000"},
      {"xy=1;2", 1, ""},
      {"xy=1,", 1, ""},
      {"xy=a,2", 1, ""},
      {"xy=1,2,3", 1, ""},
      {"xy=1e400,2", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyin);
    EXPECT_EQ(drv::keyIn(c.keyin), c.rc);
    const Log got = Take();
    if (c.logged.empty())
      EXPECT_TRUE(got.empty());
    else
      EXPECT_EQ(got, Log{c.logged});
  }
  EXPECT_EQ(drv::activeTool()->GetName(), "alpha");
}

TEST_F(ToolLifecycle, MeasureToolRunsOverTheActiveOneAndHandsBack) {
  ScriptTool& a = Add("alpha");
  ScriptTool& m = Add("measure distance");
  ScriptTool& b = Add("beta");
  drv::keyIn("alpha");
  Take();

  drv::keyIn("measure distance");
  EXPECT_EQ(drv::activeTool(), &a);
  EXPECT_EQ(drv::temporaryTool(), &m);
  Log l = Take();
  EXPECT_EQ(std::count(l.begin(), l.end(), "alpha.CleanUp"), 0) << "the active tool waits";

  drv::dataPoint(1, 2);
  EXPECT_EQ(Take(), Log{"measure distance.DataPoint 1.000000 2.000000"});

  // The temporary tool's default command ends only itself; the active tool restarts.
  m.StartDefaultCommand();
  EXPECT_EQ(Take(), (Log{"measure distance.CleanUp", "alpha.Restart"}));
  EXPECT_EQ(drv::temporaryTool(), nullptr);
  EXPECT_EQ(drv::currentTool(), &a);

  // A non-temporary start ends the temporary tool too.
  drv::keyIn("measure distance");
  Take();
  drv::keyIn("beta");
  l = Take();
  const Log tail(l.end() - 4, l.end());
  EXPECT_EQ(tail, (Log{"measure distance.CleanUp", "alpha.CleanUp", "beta.Start", "beta.Restart"}));
  EXPECT_EQ(drv::temporaryTool(), nullptr);
  EXPECT_EQ(drv::activeTool(), &b);
}

TEST_F(ToolLifecycle, ThrownErrorsBecomeABoxAndTheToolRestarts) {
  ScriptTool& a = Add("alpha");
  drv::keyIn("alpha");
  Take();
  // The data point writes, then fails: the box, the record, a restart, and the write stays one step.
  a.OnDataPoint = [this](DPoint3d*) {
    auto* line = new TMBLineElement(MBK_LINE);
    line->add(DPoint2d(0, 0));
    line->add(DPoint2d(1, 1));
    ASSERT_NE(file.addElement(line, nullptr, false), 0u);
    VQadThrow("Zły punkt");
  };
  const std::size_t steps = file.UndoStepCount();
  drv::dataPoint(5, 5);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "VQad");
  EXPECT_EQ(boxes[0].text, "Zły punkt");
  EXPECT_EQ(drv::lastError(), "Zły punkt");
  EXPECT_EQ(Take(), Log{"alpha.Restart"});
  EXPECT_EQ(drv::activeTool(), &a);
  EXPECT_FALSE(file.HasOpenUndo());
  EXPECT_EQ(file.UndoStepCount(), steps + 1);
  EXPECT_EQ(file.LastUndoCaption(), "Narzędzie alpha");

  // Any std::exception is handled alike; a restart that throws as well ends in the default command.
  a.OnDataPoint = [](DPoint3d*) { throw std::runtime_error("inne"); };
  a.throwOnRestart = true;
  drv::dataPoint(1, 1);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].text, "inne");
  EXPECT_EQ(boxes[2].text, "ponowny start nie powiódł się");
  EXPECT_EQ(drv::activeTool(), VQadGlobal().DefaultTool());
}

TEST_F(ToolLifecycle, EveryEventClosesTheOpenUndoGroupWithTheToolCaption) {
  ScriptTool& a = Add("alpha");
  drv::keyIn("alpha");
  int n = 0;
  a.OnDataPoint = [this, &n](DPoint3d* p) {
    auto* line = new TMBLineElement(MBK_LINE);
    line->add(p->xy());
    line->add(DPoint2d(p->x + 1, p->y));
    file.addElement(line, nullptr, false);
    ++n;
  };
  const std::size_t steps = file.UndoStepCount();
  drv::dataPoint(0, 0);
  drv::dataPoint(0, 5);
  drv::motion(1, 1);  // writes nothing: no step
  EXPECT_EQ(n, 2);
  EXPECT_EQ(file.UndoStepCount(), steps + 2);
  ASSERT_TRUE(file.Undo());
  EXPECT_EQ(file.getElement(2), nullptr);
  EXPECT_NE(file.getElement(1), nullptr);
}

TEST_F(ToolLifecycle, EventTableReachesHandlersElseOperations) {
  ScriptTool& a = Add("alpha");
  drv::keyIn("alpha");
  Take();
  TVFrm* view = VQadGlobal().View(0);
  std::vector<int> modes;
  a.OnDynamics = [&modes](DPoint3d*, int mode) { modes.push_back(mode); };
  view->Buffer()->Append(vqad::ViewLayer::Dynamics, {});
  drv::motion(3, 4);
  EXPECT_EQ(modes, std::vector<int>{4});
  EXPECT_EQ(drv::drawLog()->Count(vqad::ViewLayer::Dynamics), 0u) << "motion clears the rubber band first";

  // Key: KeyDown sees it and may take it.
  EXPECT_EQ(drv::key('Q'), 0);
  EXPECT_EQ(drv::key('W'), 'W');
  EXPECT_EQ(Take(), (Log{"alpha.KeyDown 81", "alpha.KeyDown 87"}));

  // Reset: the handler when set, else the host's default reset (after-reset tool, else default).
  int resets = 0;
  a.OnReset = [&resets] { ++resets; };
  drv::reset();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(drv::activeTool(), &a);
  a.OnReset = nullptr;
  Add("beta");
  a.afterResetName = "beta";
  drv::reset();
  EXPECT_EQ(drv::currentToolName(), "beta");
  drv::reset();
  EXPECT_EQ(drv::activeTool(), VQadGlobal().DefaultTool());
}

// A state machine installs the next state's handlers from inside the running one; the host keeps
// the running closure alive until it returns.
TEST_F(ToolLifecycle, HandlersMayReplaceThemselvesWhileRunning) {
  ScriptTool& a = Add("alpha");
  drv::keyIn("alpha");
  std::vector<std::string> states;
  const std::vector<std::string> big(64, "stan pierwszy");  // captured on the heap
  a.OnDataPoint = [&a, &states, big](DPoint3d*) {
    a.OnDataPoint = [&states](DPoint3d*) { states.push_back("second"); };
    a.OnReset = [&states] { states.push_back("reset"); };
    states.push_back(big.front());
  };
  drv::dataPoint(0, 0);
  drv::dataPoint(0, 0);
  drv::reset();
  EXPECT_EQ(states, (std::vector<std::string>{"stan pierwszy", "second", "reset"}));
}

TEST_F(ToolLifecycle, UnregisteringOrDestroyingTheRunningToolGivesTheDefaultCommand) {
  ScriptTool& a = Add("alpha");
  drv::keyIn("alpha");
  Take();
  VQadGlobal().UnRegisterZewnTool(&a);
  EXPECT_EQ(Take(), Log{"alpha.CleanUp"});
  EXPECT_EQ(drv::activeTool(), VQadGlobal().DefaultTool());
  EXPECT_NE(drv::keyIn("alpha"), 0);

  Add("beta");
  drv::keyIn("beta");
  tools.clear();  // destroyed while running
  EXPECT_EQ(drv::activeTool(), VQadGlobal().DefaultTool());
  EXPECT_NE(drv::keyIn("beta"), 0);
}

TEST_F(ToolLifecycle, NumberedCommandsAndHostCommandLines) {
  ScriptTool& a = Add("alpha");
  ScriptTool& b = Add("beta");
  a.commandId = 0x19000000;
  b.commandId = 0x19000000;
  EXPECT_EQ(drv::command(0x19000000), 0);
  EXPECT_EQ(drv::activeTool(), &a);
  EXPECT_NE(drv::command(0x12345678), 0);
  EXPECT_NE(drv::command(0), 0);

  EXPECT_EQ(VQadGlobal().RunCommand("Select"), 0);
  EXPECT_EQ(drv::activeTool(), VQadGlobal().DefaultTool());
  const std::size_t before = drv::drawLog()->FlushCount(vqad::FlushMark::Finish);
  EXPECT_EQ(VQadGlobal().RunCommand("Refresh"), 0);
  EXPECT_EQ(drv::drawLog()->FlushCount(vqad::FlushMark::Finish), before + 1);
  EXPECT_EQ(VQadGlobal().RunCommand("beta"), 0);
  EXPECT_EQ(drv::activeTool(), &b);
}

TEST_F(ToolLifecycle, HostFenceCommandsComeAfterTheRegisteredTools) {
  drv::keyIn("place fence");
  EXPECT_EQ(drv::currentToolName(), "place fence");
  drv::dataPoint(0, 0);
  drv::dataPoint(10, 0);
  drv::motion(10, 5);
  EXPECT_GT(drv::drawLog()->Count(vqad::ViewLayer::Dynamics), 0u);
  drv::dataPoint(10, 10);
  drv::reset();
  DPoint2dVector fence;
  ASSERT_TRUE(file.GetFencePoints(fence));
  EXPECT_GE(fence.size(), 3u);
  EXPECT_EQ(drv::notices().back(), (std::pair<int, int>{kNoticeFenceChanged, 0}));
  // Reset with no points ends the fence tool.
  drv::reset();
  EXPECT_EQ(drv::activeTool(), VQadGlobal().DefaultTool());

  EXPECT_EQ(drv::keyIn("delete fence"), 0);
  EXPECT_FALSE(file.GetFencePoints(fence));

  // A registered tool that takes "place fence shape" wins over the host's fence.
  ScriptTool& p = Add("ccplace curve");
  p.prefix = "place fence shape";
  EXPECT_EQ(drv::keyIn("place fence shape"), 0);
  EXPECT_EQ(drv::activeTool(), &p);
}

}  // namespace
