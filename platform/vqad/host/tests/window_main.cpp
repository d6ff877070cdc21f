// Main of the window tests: the host's own application object (it catches what window events let
// out), a real display, settings in a private folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "vqad/host/host_app.h"
#include "testing/sanitizer_defaults.h"
#include "testing/test_support.h"

int main(int argc, char** argv) {
  static vqtest::TempDir home;
  setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
  setenv("XDG_STATE_HOME", (home.path() / "state").c_str(), 1);
  setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
  // Listing the tests (at build time) needs no display; running them does.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  vqtest::KeepMesaOnThisThread();
  vqad::host::HostApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  vqtest::FailUnansweredBoxes();
  return RUN_ALL_TESTS();
}
