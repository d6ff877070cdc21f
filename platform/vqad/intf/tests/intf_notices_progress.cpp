// The notice bus, the progress with its scripted cancel, and the interface's queries.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "vqad/driver.h"
#include "vqad/exports/vqad_fence.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "testing/test_support.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/intf/vqadintf.h"

namespace {

// Runs each test on the shared interface objects with a drawing of its own. What a test sets on
// them outlasts it, so TearDown takes back sinks, scripted cancel, progress, global drawing and
// box answerer.
class IntfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers each message box with OK, so that no test waits for a person, and keeps its text for
    // checking.
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
      boxes.push_back(c.text);
      return win::IDOK;
    });
    vqi = NewTVQadInterface();
    vi = NewTVQadIntf();
    ASSERT_TRUE(vqi && vi);
    VQadGlobal().SetF(&drawing);
    vqad::driver::clearRecords();
  }
  void TearDown() override {
    // The sinks go first: their functions refer to logs that were local to the test body and no
    // longer exist here.
    for (int id : sinks) vqi->UnregisterNoticeSink(id);
    vqi->ScriptCancelAt(0);
    vqi->EndProgress("");
    VQadGlobal().SetF(nullptr);
    win::SetMessageBoxAnswerer(nullptr);
  }
  // Registers a sink that writes name:code/value, so notice 15 with value 0 reaches sink a as
  // "a:15/0". The log is held by reference and must live until the last notice; the name is
  // copied.
  int Sink(std::vector<std::string>& log, const std::string& name) {
    const int id = vqi->RegisterNoticeSink([&log, name](const THostNotice& n) {
      log.push_back(name + ":" + std::to_string(n.code) + "/" + std::to_string(n.value));
    });
    sinks.push_back(id);
    return id;
  }

  TVQadInterface* vqi = nullptr;
  TVQadIntf* vi = nullptr;
  TMBFile drawing;
  std::vector<int> sinks;
  std::vector<std::string> boxes;
};

TEST_F(IntfTest, NoticesReachEverySinkInOrder) {
  std::vector<std::string> log;
  const int a = Sink(log, "a");
  Sink(log, "b");
  const int c = Sink(log, "c");
  EXPECT_TRUE(a > 0 && c > a);

  // 0xffff addresses all sinks, while a sink's own id, used further down, addresses that one
  // alone.
  vqi->BroadcastNotice(0xffff, THostNotice(15, 0));
  vi->BroadcastNotice(0xffff, THostNotice(4, 1));
  // Notices the host itself sends travel the same bus.
  FenceChangedNotify(&drawing);
  // A notice for one window reaches that window only.
  vqi->BroadcastNotice(c, THostNotice(5, 7));
  EXPECT_EQ(log, (std::vector<std::string>{"a:15/0", "b:15/0", "c:15/0", "a:4/1", "b:4/1", "c:4/1", "a:12/0",
                                           "b:12/0", "c:12/0", "c:5/7"}));
  // The driver records a notice once, however many sinks hear it: four records here against ten
  // log entries.
  EXPECT_EQ(vqad::driver::notices(), (std::vector<std::pair<int, int>>{{15, 0}, {4, 1}, {12, 0}, {5, 7}}));
}

TEST_F(IntfTest, SinksMayUnregisterDuringDeliveryAndFailuresStayWithTheirSink) {
  std::vector<std::string> log;
  // Captured by reference, because the first sink is registered before the second one has an id;
  // it reads the id only when the notice arrives.
  int second = 0;
  // The first sink removes the second before its turn and throws; the third still gets it.
  sinks.push_back(vqi->RegisterNoticeSink([&](const THostNotice& n) {
    log.push_back("first:" + std::to_string(n.code));
    vqi->UnregisterNoticeSink(second);
    throw std::runtime_error("window failed");
  }));
  second = Sink(log, "second");
  Sink(log, "third");
  vqi->BroadcastNotice(0xffff, THostNotice(18, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"first:18", "third:18/0"}));
  // An empty function is refused with 0, a value no real sink gets since ids are positive.
  EXPECT_EQ(vqi->RegisterNoticeSink(nullptr), 0);
}

TEST_F(IntfTest, ProgressCancelScriptedAtN) {
  struct Case {
    bool cancelAllowed;
    int cancelAt;
    int cancelledFromCall;  // 0: never
  };
  // With a cancel at 3 the third SetProgress is the first to answer true. Zero scripts none, a
  // progress that forbids cancelling ignores the script, and a cancel at 10 is out of reach of
  // five calls.
  const Case cases[] = {{true, 3, 3}, {true, 1, 1}, {true, 0, 0}, {false, 2, 0}, {true, 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "allowed " << c.cancelAllowed << " at " << c.cancelAt);
    // Scripted before the start, so StartProgress must keep the script while it clears an earlier
    // cancel.
    vqi->ScriptCancelAt(c.cancelAt);
    vqi->StartProgress(0, 5, c.cancelAllowed, 0);
    EXPECT_FALSE(vqi->IsProgressCancelled());
    int firstCancel = 0;
    for (int i = 1; i <= 5; ++i) {
      const bool cancelled = vqi->SetProgress(i);
      if (cancelled && !firstCancel) firstCancel = i;
      // Once cancelled, every later answer says so.
      if (firstCancel) {
        EXPECT_TRUE(cancelled);
      }
    }
    EXPECT_EQ(firstCancel, c.cancelledFromCall);
    EXPECT_EQ(vqi->IsProgressCancelled(), c.cancelledFromCall != 0);
    // A reset keeps the cancel; a new progress starts afresh.
    vqi->ResetProgress(0);
    EXPECT_EQ(vqi->IsProgressCancelled(), c.cancelledFromCall != 0);
    vqi->EndProgress("gotowe");
  }
  // The last case scripted a cancel at call 10; switching it off leaves the user's cancel as the
  // only one tried below.
  vqi->ScriptCancelAt(0);
  vqi->StartProgress(0, 10, true, 0);
  EXPECT_FALSE(vqi->IsProgressCancelled());
  // The small interface reaches the same progress; SetCancelEnabled guards the user's cancel.
  vi->SetCancelEnabled(false);
  // The same request is made twice and only the switch differs: while disabled it is dropped, once
  // enabled the next step answers true.
  vqi->CancelProgress();
  EXPECT_FALSE(vi->SetProgress(1));
  vi->SetCancelEnabled(true);
  vqi->CancelProgress();
  EXPECT_TRUE(vi->SetProgress(2));
  vi->EndProgress("");
  // The last progress ended with an empty text, and the status line still shows the text of the
  // one before.
  EXPECT_EQ(vqad::driver::statusTexts().back(), "gotowe");
}

TEST_F(IntfTest, ProgressLeftOpenEndsAfterTheEvent) {
  vqad::driver::clearRecords();
  vqi->RunCommand("Refresh");  // an event that leaves nothing open
  vqi->StartProgress(0, 100, true, 0);
  vqi->SetProgress(50);
  // Nothing here calls EndProgress; the key-in is the event after which the host closes the
  // forgotten progress by itself.
  vqad::driver::keyIn("Select");
  const auto& log = vqad::driver::progressLog();
  ASSERT_FALSE(log.empty());
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(log.back().rfind("end", 0), 0u) << log.back();
}

TEST_F(IntfTest, RasterQueriesOfViewFenceAndSectionFrames) {
  TVFrm* view = VQadGlobal().View(0);
  VQadGlobal().SetActiveView(view);
  view->SetWidoczny(MBRange(0, 0, 100, 80));
  double r[4] = {};
  ASSERT_TRUE(vqi->GetViewRange(r));
  EXPECT_DOUBLE_EQ(r[2] - r[0], 100.0);

  DPoint2dVector pts;
  int count = -1;
  // Without a fence both calls answer false, and the point count is still written: it goes from -1
  // to 0.
  EXPECT_FALSE(vqi->GetFenceRange(r));
  EXPECT_FALSE(vqi->GetFencePolygon(pts, count));
  EXPECT_EQ(count, 0);
  // Three corners give the range 1, 2 to 11, 7. The polygon has four points because the first is
  // repeated to close it.
  drawing.SetFence({{1, 2}, {11, 2}, {11, 7}});
  ASSERT_TRUE(vqi->GetFenceRange(r));
  EXPECT_EQ((std::vector<double>{r[0], r[1], r[2], r[3]}), (std::vector<double>{1, 2, 11, 7}));
  ASSERT_TRUE(vqi->GetFencePolygon(pts, count));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(pts.front(), pts.back());

  EXPECT_FALSE(vqi->GetSectionFramePolygon(pts, count));
  // Two frames, each 500 wide and 300 high, meet at x = 500. Their common outline runs from 0, 100
  // to 1000, 400: four corners and the closing point make 5.
  for (double x : {0.0, 500.0}) {
    auto* frame = new TMBRamkaElement;
    frame->lowerLeft = {x, 100};
    frame->width = 500;
    frame->height = 300;
    frame->Refresh();
    ASSERT_NE(drawing.addElement(frame, nullptr, false), 0u);
  }
  ASSERT_TRUE(vqi->GetSectionFramePolygon(pts, count));
  EXPECT_EQ(count, 5);
  EXPECT_EQ(MBRange::Of(pts.data(), pts.size()), MBRange(0, 100, 1000, 400));
}

TEST_F(IntfTest, ModuleActionsAndModules) {
  int ran = 0;
  vqi->RegisterModuleAction("SurveycalcDM", "Licz", [&] { ++ran; });
  // The result tells only whether the action was found: 0 when it was, 1 when the module or name
  // is unknown or no longer registered.
  EXPECT_EQ(vqi->RunModuleAction("SurveycalcDM", "Licz"), 0);
  EXPECT_EQ(vqi->RunModuleAction("SurveycalcDM", "Nieznana"), 1);
  vqi->UnregisterModuleAction("SurveycalcDM", "Licz");
  EXPECT_EQ(vqi->RunModuleAction("SurveycalcDM", "Licz"), 1);
  EXPECT_EQ(ran, 1);
  // An action that throws is reported by the host and does not escape.
  vqi->RegisterModuleAction("X", "boom", [] { throw std::runtime_error("zepsute"); });
  // Still 0, since the action was found and started; its failure shows in the last error and the
  // message box.
  EXPECT_EQ(vqi->RunModuleAction("X", "boom"), 0);
  EXPECT_EQ(vqad::driver::lastError(), "zepsute");
  EXPECT_EQ(boxes, std::vector<std::string>{"zepsute"});
  vqi->UnregisterModuleAction("X", "boom");

  EXPECT_EQ(vqi->LoadModule("nosuchmodule.dll"), 1);
  // The reason names the file and the loader's text.
  EXPECT_NE(vqad::intf::LastModuleError().find("nosuchmodule.dll: "), std::string::npos);
  // The loader turns the .dll name into a shared library name, so the error holds both: the name
  // asked for and the one looked up.
  EXPECT_NE(vqad::intf::LastModuleError().find("libnosuchmodule.so"), std::string::npos);
  // A plug-in whose attach refuses is detached once and unloaded again; one that accepts stays
  // until the modules are unloaded, detached once.
  setenv("VQAD_TEST_PLUGIN_DETACHED", "0", 1);
  // Tells the plug-in to refuse its attach. The other variable counts its detaches: 1 after this
  // refusal, still 1 while it stays loaded, 2 after the unloading.
  setenv("VQAD_TEST_PLUGIN_ANSWER", "0", 1);
  EXPECT_EQ(vqi->LoadModule("vqadtestplugin.dll"), 1);
  EXPECT_EQ(win::GetModuleHandle("vqadtestplugin.dll"), nullptr);
  EXPECT_STREQ(std::getenv("VQAD_TEST_PLUGIN_DETACHED"), "1");
  EXPECT_NE(vqad::intf::LastModuleError().find("vqadtestplugin.dll"), std::string::npos);
  setenv("VQAD_TEST_PLUGIN_ANSWER", "1", 1);
  EXPECT_EQ(vqi->LoadModule("vqadtestplugin.dll"), 0);
  EXPECT_EQ(vqad::intf::LastModuleError(), "");
  EXPECT_NE(win::GetModuleHandle("vqadtestplugin.dll"), nullptr);
  // Loading again succeeds without a second entry in the list, so one unloading is enough and
  // detaches once.
  EXPECT_EQ(vqi->LoadModule("vqadtestplugin.dll"), 0);  // already there
  EXPECT_EQ(vqad::intf::LoadedModules(), std::vector<std::string>{"vqadtestplugin.dll"});
  EXPECT_STREQ(std::getenv("VQAD_TEST_PLUGIN_DETACHED"), "1");
  vqad::intf::UnloadModules();
  EXPECT_STREQ(std::getenv("VQAD_TEST_PLUGIN_DETACHED"), "2");
  EXPECT_EQ(win::GetModuleHandle("vqadtestplugin.dll"), nullptr);
  EXPECT_TRUE(vqad::intf::LoadedModules().empty());
  unsetenv("VQAD_TEST_PLUGIN_ANSWER");
  EXPECT_EQ(vqi->LoadModule(""), 1);
  std::string ini;
  vqi->GetIniFileName(ini);
  EXPECT_EQ(ini, VQadGlobal().IniFileName());
  // The work folder is made when missing.
  vqtest::TempDir dir;
  // Only a path so far: nothing has made this folder, so it can exist afterwards only through the
  // call.
  const std::string work = (dir / "praca").string();
  setenv("VQAD_WORKDIR", work.c_str(), 1);
  EXPECT_EQ(vqi->GetWorkDirectory(), work);
  EXPECT_TRUE(std::filesystem::is_directory(work));
  unsetenv("VQAD_WORKDIR");
}

TEST_F(IntfTest, HostFileActionsThroughTheDialogs) {
  vqtest::TempDir dir;
  std::string answer;
  win::SetFileDialogAnswerer([&](const win::FileDialogCall&) -> std::optional<std::string> {
    // An empty answer stands for a dialog the person cancelled.
    if (answer.empty()) return std::nullopt;
    return answer;
  });
  std::vector<std::string> log;
  Sink(log, "okno");

  ASSERT_EQ(vqi->RunModuleAction("VQad", "NewFileTB"), 0);
  TMBFile* fresh = VQadGlobal().GetF();
  ASSERT_TRUE(fresh && fresh != &drawing);
  EXPECT_EQ(log, std::vector<std::string>{"okno:5/0"});  // the active drawing changed
  auto* pt = new TMBPunktElement;
  pt->origin = {1, 1};
  pt->Refresh();
  ASSERT_NE(fresh->addElement(pt, nullptr, false), 0u);

  // This one path answers the next three dialogs: the drawing is saved there, opened again from
  // there and attached to itself as a reference.
  answer = (dir / "nowy.vqd").string();
  ASSERT_EQ(vqi->RunModuleAction("vqadintfDM", "SaveAsA"), 0);
  EXPECT_EQ(fresh->name, answer);
  EXPECT_TRUE(std::filesystem::exists(answer));

  ASSERT_EQ(vqi->RunModuleAction("VQad", "OpenFileTB"), 0);
  TMBFile* opened = VQadGlobal().GetF();
  ASSERT_TRUE(opened && opened != fresh);
  // The one element is the point added before saving, so it went through the file and back.
  EXPECT_EQ(opened->LiveCount(), 1u);
  ASSERT_EQ(vqi->RunModuleAction("vqadintfDM", "RefOpenA"), 0);
  ASSERT_NE(opened->GetReference(1), nullptr);
  EXPECT_EQ(opened->GetReference(1)->GetKind(), TMBFile::Reference);

  // A file that cannot be read: an error box, the active drawing stays.
  answer = (dir / "brak.vqd").string();
  // The action itself ran, so the result is 0 even though the opening failed; the box and the
  // unchanged drawing tell of the failure.
  ASSERT_EQ(vqi->RunModuleAction("VQad", "OpenFileTB"), 0);
  EXPECT_EQ(VQadGlobal().GetF(), opened);
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().find("brak.vqd"), std::string::npos);
  // Cancelled dialogs change nothing.
  answer.clear();
  EXPECT_EQ(vqi->RunModuleAction("VQad", "OpenFileTB"), 0);
  EXPECT_EQ(VQadGlobal().GetF(), opened);
  // The answerer refers to the local answer and must be gone before the test ends.
  win::SetFileDialogAnswerer(nullptr);
  opened->DetachReference(1);
}

// The records of a progress: every step of a short one; of a run of a million steps about a
// thousand, each a thousandth further on, and its last step, while the port still sees every one.
TEST_F(IntfTest, ProgressRecordsStayInProportion) {
  struct Case {
    int max;
    int step;        // the run's step
    std::size_t atMost;  // "pos" records
    int lastKept;
  };
  // In the last case steps of 7 never meet the maximum: 142857 steps end at 999999, and that is
  // the position that must be kept.
  const Case cases[] = {{5, 1, 5, 5}, {999, 1, 999, 999}, {1000000, 1, 1001, 1000000}, {1000000, 7, 1002, 999999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    vqad::driver::clearRecords();
    int moved = 0;
    // Counts every step as it reaches the port, apart from the thinned records. The function
    // refers to a local counter, so it is taken out again after the run.
    vqad::intf::Ports().progressMoved = [&moved](int) { ++moved; };
    vqi->StartProgress(0, c.max, true, 0);
    int steps = 0;
    for (int i = c.step; i <= c.max; i += c.step, ++steps) vqi->SetProgress(i);
    vqi->EndProgress("");
    vqad::intf::Ports().progressMoved = nullptr;
    EXPECT_EQ(moved, steps);
    std::vector<int> kept;
    // Keeps the entries that begin with "pos " and reads the number after those four characters.
    for (const std::string& e : vqad::driver::progressLog())
      if (e.rfind("pos ", 0) == 0) kept.push_back(std::stoi(e.substr(4)));
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), c.atMost);
    if (c.max < 1000) {
      EXPECT_EQ(kept.size(), static_cast<std::size_t>(steps));
    }
    EXPECT_EQ(kept.front(), c.step);
    EXPECT_EQ(kept.back(), c.lastKept);
    // The last gap is left out, because the final step is recorded however near it lies to the one
    // before. The least gap is 1000 for a million and, by whole division, 0 for a maximum below
    // 1000.
    for (std::size_t i = 1; i + 1 < kept.size(); ++i) EXPECT_GE(kept[i] - kept[i - 1], c.max / 1000) << i;
  }
}

}  // namespace
