// Findings reach the auditor module, found in the process or loaded through the menu library;
// without it, one box per report.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/core/auditor_binding.h"
#include "testing/test_support.h"
#include "tools/tests/fake_modules.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "win/msgbox.h"
#include "vqad/state/global.h"

namespace {

class AuditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VQ_MODULE_MAP", "auditor=libfakeauditor.so;zrnmenu.dll=libfakezrnmenu.so;ulmadgn.dll=libnoulmadgn.so", 1);
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
      boxes.push_back(c);
      return win::IDOK;
    });
    VQadGlobal().SetF(&drawing);
  }
  void TearDown() override {
    VQadGlobal().SetF(nullptr);
    win::SetMessageBoxAnswerer({});
    unsetenv("VQ_MODULE_MAP");
    unsetenv("FAKE_MENU_LOADS");
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) dlclose(*it);
  }
  void* Load(const std::string& lib) {
    void* h = dlopen((TestLibPath(lib)).c_str(), RTLD_NOW);
    EXPECT_NE(h, nullptr) << dlerror();
    handles.push_back(h);
    return h;
  }
  std::vector<FakeFinding>& Findings(void* auditor) {
    return *static_cast<std::vector<FakeFinding>*>(dlsym(auditor, "fake_findings"));
  }
  std::vector<std::string>& MenuAsked(void* menu) {
    return *static_cast<std::vector<std::string>*>(dlsym(menu, "fake_menu_asked"));
  }
  std::uint32_t AddLine(std::vector<DPoint2d> pts) {
    TMBLineElement e;
    for (const DPoint2d& p : pts) e.add(p);
    return drawing.addElement(&e);  // the drawing keeps a copy
  }
  TMBFile drawing;
  std::vector<win::MessageBoxCall> boxes;
  std::vector<void*> handles;
};

TEST_F(AuditorTest, ReportsCarryUorPointsPositionsAndTexts) {
  void* menu = Load("libfakezrnmenu.so");
  void* auditor = Load("libfakeauditor.so");
  drawing.uorPerMaster = 1000;
  const std::uint32_t a = AddLine({{12.5, 3.25}, {20, 3}});
  const std::uint32_t b = AddLine({{-1, 2}, {5, 5}});
  ASSERT_NE(a, 0u);

  const DPoint2d p(1.5, 2);
  ReportControlError(nullptr, a, "tekst", 7, 1);  // position only: the element's first vertex
  ReportControlError(&p, a, nullptr, 1234, 0);      // the catalogue lacks the code
  ReportControlErrorPair(nullptr, &p, a, b, "para", 3, 2);
  ReportControlErrors({b, a}, "lista", 4, 0);
  ReportControlError(nullptr, 0, "nic", 5, 0);

  const auto& f = Findings(auditor);
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].points, (std::vector<DPoint3d>{{12500, 3250, 0}}));
  EXPECT_EQ(f[0].positions, std::vector<std::uint32_t>{a});
  EXPECT_EQ(f[0].text, "tekst");
  EXPECT_EQ(f[0].code, 7);
  EXPECT_EQ(f[0].flag, 1);
  EXPECT_EQ(f[0].zero1, 0);
  EXPECT_EQ(f[0].zero2, 0);
  EXPECT_EQ(f[1].points, (std::vector<DPoint3d>{{1500, 2000, 0}}));
  EXPECT_EQ(f[1].text, "Błąd typu 1234");
  // Pair: the given point first, then the first vertex of the element without one.
  EXPECT_EQ(f[2].points, (std::vector<DPoint3d>{{1500, 2000, 0}, {12500, 3250, 0}}));
  EXPECT_EQ(f[2].positions, (std::vector<std::uint32_t>{a, b}));
  EXPECT_EQ(f[3].points, (std::vector<DPoint3d>{{-1000, 2000, 0}, {12500, 3250, 0}}));
  EXPECT_EQ(f[3].positions, (std::vector<std::uint32_t>{b, a}));
  EXPECT_TRUE(f[4].points.empty() && f[4].positions.empty());

  GlobBledyClear();
  EXPECT_EQ(*static_cast<int*>(dlsym(auditor, "fake_clears")), 1);
  EXPECT_TRUE(MenuAsked(menu).empty());  // a loaded auditor is not asked of the menu
  EXPECT_TRUE(boxes.empty());
}

TEST_F(AuditorTest, MenuLoadsTheMissingAuditor) {
  void* menu = Load("libfakezrnmenu.so");
  setenv("FAKE_MENU_LOADS", TestLibPath("libfakeauditor.so").c_str(), 1);
  const DPoint3d p(1, 2, 3);
  GlobBledyAddPoint(&p, "punkt", 9, 0);
  EXPECT_EQ(MenuAsked(menu), std::vector<std::string>{"auditor"});
  EXPECT_TRUE(boxes.empty());
  void* auditor = dlopen("libfakeauditor.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(auditor, nullptr);
  handles.push_back(auditor);
  handles.push_back(auditor);  // the menu's own reference
  ASSERT_EQ(Findings(auditor).size(), 1u);
  EXPECT_EQ(Findings(auditor)[0].text, "punkt");
}

TEST_F(AuditorTest, WithoutTheAuditorOneBoxPerReport) {
  void* menu = Load("libfakezrnmenu.so");
  ReportControlError(nullptr, 0, "a", 1, 0);
  ReportControlErrors({}, "b", 1, 0);
  GlobBledyClear();
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& b : boxes) {
    EXPECT_EQ(b.text, "Brak biblioteki auditor");
    EXPECT_EQ(b.caption, "");
  }
  EXPECT_EQ(MenuAsked(menu).size(), 3u);
}

// Inside a run the lost findings are counted and named once, when the outermost run ends.
TEST_F(AuditorTest, WithoutTheAuditorOneBoxPerRun) {
  void* menu = Load("libfakezrnmenu.so");
  {
    TFindingRun run;
    GlobBledyClear();
    {
      TFindingRun inner;
      ReportControlError(nullptr, 0, "a", 1, 0);
    }
    ReportControlErrors({}, "b", 1, 0);
    const DPoint3d p(1, 2, 0);
    GlobBledyAddPoint(&p, "c", 1, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(run.Lost(), 3);
    EXPECT_EQ(run.Reported(), 0);
    EXPECT_EQ(MenuAsked(menu).size(), 1u) << "bound once a run";
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Brak biblioteki auditor (lista błędów): utracono 3 błędy tej kontroli.");
  EXPECT_EQ(boxes[0].caption, "Lista błędów");
  boxes.clear();
  { TFindingRun clean; }
  EXPECT_TRUE(boxes.empty());
}

// A module file the loader refuses (its folder others may change) is not asked of the menu, whose
// loader would show its refusal once a finding: the run's one box names the refusal.
TEST_F(AuditorTest, ARefusedAuditorGivesOneBoxNamingTheRefusal) {
  void* menu = Load("libfakezrnmenu.so");
  vqtest::TempDir dir;
  const std::filesystem::path shared = dir.path() / "wspolny";
  std::filesystem::create_directory(shared);
  std::filesystem::permissions(shared, std::filesystem::perms(0777));
  std::filesystem::copy_file(TestLibPath("libfakeauditor.so"), shared / "libauditor.so");
  setenv("VQ_MODULE_MAP", ("auditor=" + (shared / "libauditor.so").string() + ";zrnmenu.dll=libfakezrnmenu.so").c_str(), 1);
  {
    TFindingRun run;
    for (int i = 0; i < 3; ++i) ReportControlError(nullptr, 0, "x", 2, 0);
    EXPECT_EQ(run.Lost(), 3);
  }
  EXPECT_TRUE(MenuAsked(menu).empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Brak biblioteki auditor (lista błędów): utracono 3 błędy tej kontroli.\n"
                           "Odmowa załadowania modułu: " + shared.string() + "/libauditor.so: jego folder mogą zmieniać inni użytkownicy");
}

// Inside a run the auditor is looked for at its first finding only; the next run looks again and
// finds it once it is there.
TEST_F(AuditorTest, ARunLooksForTheAuditorOnce) {
  void* menu = Load("libfakezrnmenu.so");
  {
    TFindingRun run;
    for (int i = 0; i < 100; ++i) ReportControlError(nullptr, 0, "x", 2, 0);
    const DPoint3d p(1, 2, 0);
    GlobBledyAddPoint(&p, "c", 1, 0);
    EXPECT_EQ(run.Lost(), 101);
  }
  EXPECT_EQ(MenuAsked(menu).size(), 1u);
  ASSERT_EQ(boxes.size(), 1u);
  void* auditor = Load("libfakeauditor.so");
  {
    TFindingRun run;
    ReportControlError(nullptr, 0, "y", 2, 0);
    EXPECT_EQ(run.Reported(), 1);
  }
  EXPECT_EQ(MenuAsked(menu).size(), 1u);  // loaded: not asked of the menu
  ASSERT_EQ(Findings(auditor).size(), 1u);
  EXPECT_EQ(Findings(auditor)[0].text, "y");
  Findings(auditor).clear();
}

TEST_F(AuditorTest, RunsCountWhatReachedTheList) {
  Load("libfakezrnmenu.so");
  Load("libfakeauditor.so");
  TFindingRun run;
  for (int i = 0; i < 5; ++i) ReportControlError(nullptr, 0, "x", 2, 0);
  EXPECT_EQ(run.Reported(), 5);
  EXPECT_EQ(run.Lost(), 0);
  const struct {
    int n;
    const char* text;
  } forms[] = {{1, "1 błąd"},      {2, "2 błędy"},      {4, "4 błędy"},      {5, "5 błędów"},
               {12, "12 błędów"},   {13, "13 błędów"},   {14, "14 błędów"},   {22, "22 błędy"},
               {23, "23 błędy"},    {24, "24 błędy"},    {112, "112 błędów"}, {113, "113 błędów"},
               {114, "114 błędów"}, {0, "0 błędów"}};
  for (const auto& f : forms) EXPECT_EQ(FindingCountText(f.n), f.text);
}

// A check that finds nothing brings up the list when it is empty, so the clean result is seen; a run
// that is no check, or a list still holding findings, is left alone.
TEST_F(AuditorTest, ACleanCheckShowsTheEmptyList) {
  Load("libfakezrnmenu.so");
  void* auditor = Load("libfakeauditor.so");
  int& shows = *static_cast<int*>(dlsym(auditor, "fake_shows"));
  shows = 0;
  { TFindingRun plain; }
  EXPECT_EQ(shows, 0);
  {
    TFindingRun check;
    check.MarkCheck();
  }
  EXPECT_EQ(shows, 1);
  {
    TFindingRun check;
    check.MarkCheck();
    ReportControlError(nullptr, 0, "x", 2, 0);
  }
  EXPECT_EQ(shows, 1);  // it found something: the list opens at its first finding
  {
    TFindingRun check;
    check.MarkCheck();
  }
  EXPECT_EQ(shows, 1);  // the earlier finding is still listed
  Findings(auditor).clear();
}

TEST_F(AuditorTest, WithoutTheMenuLibrary) {
  EXPECT_EQ(LoadModuleViaMenu("auditor"), 999);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(CallGetCPolygonVQadInPoint(1, 2, 3, 4, 5, 6, 7), 0);
  CallRozliczRysunek();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Brak biblioteki ulmadgn");
  UlmaDgnExit();  // nothing bound: nothing to do
  EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace
