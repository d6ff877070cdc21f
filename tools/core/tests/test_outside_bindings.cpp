// Outside libraries bound by name: the graphics version, and the fixed answers without them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tools/tests/fake_modules.h"
#include "win/msgbox.h"
#include "tools/core/outside_bindings.h"

namespace {

// Message boxes are recorded and answered with OK, so the tests can check their text and none
// waits for a user. The module map in the environment decides which library stands behind each
// module name.
class OutsideBindings : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
      boxes.push_back(c);
      return win::IDOK;
    });
  }
  void TearDown() override {
    // The answerer holds a pointer to this fixture, so it has to go before the fixture does.
    win::SetMessageBoxAnswerer({});
    unsetenv("VQ_MODULE_MAP");
    FreeZqgraf();
  }
  std::vector<win::MessageBoxCall> boxes;
};

// The number before the dot in the host's version decides: 08.x gives 8 and 07.x gives 7. A
// version without a dot gives 8 if the file library is loaded and 7 if not. With no host at all
// the answer is 0.
TEST_F(OutsideBindings, GraphicsVersionTable) {
  struct Case {
    const char* what;
    const char* map;
    std::vector<const char*> loaded;
    int version;
  } const cases[] = {
      {"host engine 08.x", "ustation.dll=libfakeust08.so", {"libfakeust08.so"}, 8},
      {"host engine 07.x", "ustation.dll=libfakeust7.so", {"libfakeust7.so"}, 7},
      {"no dot, no file library", "ustation.dll=libnone.so;vqad.dll=libfakehostnodot.so", {"libfakehostnodot.so"}, 7},
      {"no dot, file library loaded", "ustation.dll=libnone.so;vqad.dll=libfakehostnodot.so;dgnfileio.dll=libfakedgnfileio.so",
       {"libfakehostnodot.so", "libfakedgnfileio.so"}, 8},
      {"not a number", "ustation.dll=libfakehostword.so;dgnfileio.dll=libnone.so", {"libfakehostword.so"}, 7},
      {"no host", "ustation.dll=libnone.so;vqad.dll=libnone.so", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("VQ_MODULE_MAP", c.map, 1);
    std::vector<void*> handles;
    for (const char* lib : c.loaded) {
      // The libraries are loaded before the call and closed only after it, because the rows differ
      // in what is loaded at that moment.
      handles.push_back(dlopen(TestLibPath(lib).c_str(), RTLD_NOW));
      ASSERT_NE(handles.back(), nullptr) << dlerror();
    }
    EXPECT_EQ(DetectGraphicsVersion(), c.version);
    for (void* h : handles) dlclose(h);
  }
}

TEST_F(OutsideBindings, FixedAnswersWithoutTheLibraries) {
  setenv("VQ_MODULE_MAP", "vqad.dll=libfakehostnodot.so;zqgraf.dll=libnone.so;zqsm=libnone.so;vqdbgraf.dll=libnone.so", 1);
  void* host = dlopen(TestLibPath("libfakehostnodot.so").c_str(), RTLD_NOW);
  ASSERT_NE(host, nullptr);
  // Both start at -1, so the values checked below can only have been written by the call.
  double x = -1, y = -1;
  EXPECT_EQ(CallZqgrAktualTrasfPunkt(&x, &y, 12.5, 7.25, 1, 2), 0);  // the point passes unchanged
  EXPECT_EQ(x, 12.5);
  EXPECT_EQ(y, 7.25);
  EXPECT_EQ(CallZqgrAktualTrasfStart(1, 2), 0);
  EXPECT_EQ(CallZqgrAktualTrasfStop(), 0);

  EXPECT_EQ(CallWybierzOperatSimpl(nullptr, nullptr, 3, "x"), 999);
  // The call leaves its arguments as they were, so the sum stays 5 + 6 = 11.
  int a = 5, b = 6;
  CallGetPlikiIni(&a, &b);
  EXPECT_EQ(a + b, 11);
  EXPECT_TRUE(boxes.empty());  // silent answers

  // Unlike the calls above, a failed binding here also tells the user, with exactly one box.
  EXPECT_EQ(BindVqdbgraf(1, 2), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Brak modułu vqdbgraf.dll !");
  EXPECT_EQ(boxes[0].caption, "Baza graficzna");
  FreeVqdbgrafModule();
  dlclose(host);
}

TEST_F(OutsideBindings, RegisterExchangeMissing) {
  setenv("VQ_MODULE_MAP", "swdeio.dll=libnone.so", 1);
  EXPECT_EQ(BindSwdeioProvider(), nullptr);
  // An assertion and not an expectation, since back() on an empty vector is undefined.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Brak modułu swdeio.dll !");
  EXPECT_EQ(boxes.back().caption, "Dane ewidencyjne");
}

TEST_F(OutsideBindings, MeridianBelowFivePointOneRefused) {
  setenv("VQ_MODULE_MAP", "meridian.dll=libmrdnv50.so", 1);
  void* v50 = dlopen(TestLibPath("libmrdnv50.so").c_str(), RTLD_NOW);
  ASSERT_NE(v50, nullptr) << dlerror();
  // Lets go of a module bound earlier, so that the next request binds through the map set above.
  DetachMeridianModule();
  try {
    // The request should throw before there is anything to delete. If it returns a converter after
    // all, the delete frees it and the next line records the failure.
    delete GetMeridianConverter();
    ADD_FAILURE() << "accepted 5.0";
  } catch (const EMrdnVersion& e) {
    EXPECT_STREQ(e.what(), "Nieprawidłowa wersja meridian.dll (Wymagana 5.1 lub wyższa, aktualnie wgrana: 5.0) !");
  }
  // RTLD_NOLOAD loads nothing: it returns the handle of a library that is already loaded. It still
  // raises the reference count, which is why two dlclose calls follow.
  EXPECT_EQ(DetachMeridianModule(), dlopen(TestLibPath("libmrdnv50.so").c_str(), RTLD_NOW | RTLD_NOLOAD));
  dlclose(v50);
  dlclose(v50);

  setenv("VQ_MODULE_MAP", "meridian.dll=libmeridian.so", 1);
  void* real = dlopen(TestLibPath("libmeridian.so").c_str(), RTLD_NOW);
  ASSERT_NE(real, nullptr) << dlerror();
  std::unique_ptr<AbstractMRDN> ok(GetMeridianConverter());  // our library is 5.1
  EXPECT_NE(ok, nullptr);
  // The converter outlives the detach, but its code stays in memory because real still holds the
  // library. Closing real before the reset could leave the destructor without its code.
  DetachMeridianModule();
  ok.reset();
  dlclose(real);
}

}  // namespace
