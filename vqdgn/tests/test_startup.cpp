// Start-up, the engine check and shutdown, with stand-ins for the engine and the dictionary.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "dgn_fixture.h"
#include "vqad/exports/vqad_formats.h"
#include "vqdgn/plugin/format_ust.h"
#include <gdal.h>
#include "vqshared/host_binding.h"
#include "win/msgbox.h"
#include "vcl/vcl.h"
#include "vqdgn/export/session_temp.h"
#include "vcl/vq_boxes.h"
#include "vqdgn/plugin/vqdgn_main.h"

using namespace vqdgn;
using vqdgn::test::Boxes;

namespace {

// Stands a library in for a host module for one test, loaded as the host had it.
class Standin {
 public:
  Standin(const std::string& module, const std::string& lib) {
    setenv("VQ_MODULE_MAP", (module + "=" + lib).c_str(), 1);
    char exe[4096] = {};
    // readlink does not terminate the string, so its result serves as the length. If it fails, dir
    // is empty, find_last_of gives npos, npos + 1 wraps to 0, and dlopen gets the bare library
    // name and searches the loader's own path.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
    handle_ = dlopen((dir.substr(0, dir.find_last_of('/') + 1) + lib).c_str(), RTLD_NOW);
  }
  ~Standin() {
    unsetenv("VQ_MODULE_MAP");
    if (handle_) dlclose(handle_);
  }
  bool loaded() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

bool Registered(const std::string& ext) {
  // The comparison is exact, so callers pass the extension in lower case with its dot, as
  // registered.
  for (const auto& f : vqad::Formats())
    if (f.ext == ext) return true;
  return false;
}

}  // namespace

TEST(DgnStartup, TheEngineVersionMustBe77021Exactly) {
  struct Case {
    const char* lib;  // "" the real engine
    bool accepted;
    // The version the box must print; not read for the accepted engine, which shows no box.
    double shown;
  };
  // 7.7020 and 7.7022 lie on either side of the wanted 7.7021, so a newer engine is refused like
  // an older one. A library that gives no version is reported as 0.0000.
  for (const Case& c : {Case{"", true, 0}, Case{"libfakehost7020.so", false, 7.7020},
                        Case{"libfakehost7022.so", false, 7.7022}, Case{"libfakehostnover.so", false, 0.0}}) {
    std::unique_ptr<Standin> standin;
    if (*c.lib) {
      standin = std::make_unique<Standin>("vqad.dll", c.lib);
      ASSERT_TRUE(standin->loaded()) << c.lib;
    }
    Boxes boxes;
    EXPECT_EQ(CheckVqadVersion(true), c.accepted) << c.lib;
    if (c.accepted) {
      EXPECT_TRUE(boxes.calls.empty());
      continue;
    }
    ASSERT_EQ(boxes.calls.size(), 1u) << c.lib;
    const auto& box = boxes.calls[0];
    EXPECT_EQ(box.style, 16u);
    EXPECT_EQ(box.caption, LibraryFileName());
    // The numbers go through FormatFloat, so the test does not fix the decimal sign. The head
    // stops before the path, which depends on where the tests run.
    const std::string head = "Nieprawidłowa wersja VQad.dll !\nOczekiwana:" + vcl::FormatFloat("0.0000", 7.7021) +
                             "\nUżywana:" + vcl::FormatFloat("0.0000", c.shown) + " w pliku ";
    EXPECT_EQ(box.text.substr(0, head.size()), head) << c.lib;
    EXPECT_NE(box.text.find(c.lib), std::string::npos);
    EXPECT_NE(box.text.find("\nModuł nie może współpracować z VQad.dll."), std::string::npos);
    // Without messages only the answer.
    Boxes quiet;
    EXPECT_FALSE(CheckVqadVersion(false));
    EXPECT_TRUE(quiet.calls.empty());
  }
}

TEST(DgnStartup, AnUnusableDictionaryStopsTheStartUpWithABoxNotTheHost) {
  struct Case {
    const char* lib;
    const char* text;
  };
  // Version 1.55 falls just short of 1.56, and a missing version is reported as 1.0. The third
  // library meets the minimum with 1.56 but is still refused, because it lacks the factory
  // function.
  for (const Case& c : {Case{"libfakersc65591.so", "Zła wersja TRscAbstract - wymagana:1.56 (lub większa), w pliku "
                                                    "resbank.dll:1.55. Nieprawidłowy plik resbank.dll !!!"},
                        Case{"libfakerscnover.so", "Zła wersja TRscAbstract - wymagana:1.56 (lub większa), w pliku "
                                                   "resbank.dll:1.0. Nieprawidłowy plik resbank.dll !!!"},
                        Case{"libfakerscnofactory.so", "Brak wskaźnika na funkcję NewTRscAbstract - wymagana:1.56 "
                                                       "(lub większa), w pliku resbank.dll:1.56. Nieprawidłowy plik "
                                                       "resbank.dll !!!"}}) {
    Standin standin("resbank.dll", c.lib);
    ASSERT_TRUE(standin.loaded()) << c.lib;
    Boxes boxes;
    EXPECT_NO_THROW(VqdgnStartup());
    ASSERT_EQ(boxes.calls.size(), 1u) << c.lib;
    EXPECT_EQ(boxes.calls[0].text, c.text);
    EXPECT_EQ(boxes.calls[0].style, 16u);
    EXPECT_EQ(Formats(), nullptr);
    EXPECT_FALSE(Registered(".dgn"));
    // Shutdown must also cope with a start-up that registered nothing.
    VqdgnShutdown();
  }
}

TEST(DgnStartup, StartUpRegistersOnceAndShutdownTakesAllAway) {
  Boxes boxes;
  VqdgnStartup();
  ASSERT_NE(Formats(), nullptr);
  TVQadMultiFormatUST* first = Formats();
  VqdgnStartup();  // a second start-up keeps the handlers it has
  EXPECT_EQ(Formats(), first);
  EXPECT_TRUE(Registered(".dgn") && Registered(".rdl") && Registered(".cel"));
  // The upper-case extension still matches. The registry hands out the address of a member of the
  // Formats() object, so its entries must not outlive that object.
  EXPECT_EQ(vqad::FormatForFile("/x/plan.RDL"), &first->rdl);
  VqdgnShutdown();
  EXPECT_EQ(Formats(), nullptr);
  EXPECT_FALSE(Registered(".dgn") || Registered(".rdl") || Registered(".cel"));
  EXPECT_TRUE(boxes.calls.empty());
  // These pointers are shared by the whole process; clearing them keeps this start-up's values
  // from later tests.
  rscLib = nullptr;
  vi = nullptr;
  vqi = nullptr;
  vqObiekty = nullptr;
}

TEST(DgnStartup, TemporaryFolderFromTheSessionLibrary) {
  // The session library is in this process (the dictionary brings it): its private folder.
  const std::string tmp = GetTempPathFromZqsm();
  ASSERT_FALSE(tmp.empty());
  // Callers can append a file name without adding a separator.
  EXPECT_EQ(tmp.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(tmp));
  EXPECT_EQ(GetTempPathFromZqsm(), tmp);
  {
    // A session library without the export: an empty folder, so a file lands in the current one.
    Standin standin("zqsm", "libfakehost7020.so");
    EXPECT_EQ(GetZqsmProc("_GetTmpPath"), nullptr);
    EXPECT_EQ(GetTempPathFromZqsm(), "");
  }
  Boxes boxes;
  ErrorBox("x", "");
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].caption, "");
  EXPECT_EQ(boxes.calls[0].style, 16u);
  InfoBox("y", "z");
  // The recorder keeps boxes in call order, so index 1 is the InfoBox, with style 64 against the
  // 16 of ErrorBox.
  EXPECT_EQ(boxes.calls[1].style, 64u);
}

extern "C" int VQadPluginAttach();
extern "C" int VQadPluginDetach();

TEST(DgnStartup, ADgnLibraryOfAnotherLayoutRefusesTheLoadNamingTheGdalVersion) {
  struct Case {
    bool layoutOk;
    int attached;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
    // The replaced check holds c by reference, so it must not run after its iteration; the next
    // pass replaces it, and the empty one set after the loop brings back the real self-test.
    SetDgnLayoutCheck([&](std::string& why) {
      if (!c.layoutOk) why = "wierzchołek x: 1 zamiast 2";
      return c.layoutOk;
    });
    Boxes boxes;
    // A failed check gives 0 and one box carrying the reason in brackets; a passed one gives 1 and
    // no box.
    EXPECT_EQ(VQadPluginAttach(), c.attached);
    if (c.layoutOk) {
      EXPECT_TRUE(boxes.calls.empty());
    } else {
      ASSERT_EQ(boxes.calls.size(), 1u);
      EXPECT_EQ(boxes.calls[0].text, "Biblioteka DGN z GDAL " + std::string(GDALVersionInfo("RELEASE_NAME")) +
                                         " zapisuje elementy inaczej, niż moduł je czyta (wierzchołek x: 1 zamiast "
                                         "2).\nModuł nie może współpracować z tą wersją GDAL.");
      EXPECT_EQ(boxes.calls[0].caption, LibraryFileName());
      EXPECT_EQ(boxes.calls[0].style, 16u);
    }
    // Detach follows a refused attach as well, and .dgn must be unregistered in both cases.
    VQadPluginDetach();
    EXPECT_FALSE(Registered(".dgn"));
  }
  // The self-test itself passes on the GDAL in this process, without a box.
  SetDgnLayoutCheck({});
  Boxes boxes;
  EXPECT_TRUE(CheckDgnLibrary(true));
  EXPECT_TRUE(boxes.calls.empty());
  rscLib = nullptr;
  vi = nullptr;
  vqi = nullptr;
  vqObiekty = nullptr;
}
