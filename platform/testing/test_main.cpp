// Shared main of every test program: Qt offscreen, settings in a private folder.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "sanitizer_defaults.h"
#include "test_support.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Keep INI files and logs of the run out of the user's home.
    static vqtest::TempDir home;
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home.path() / "state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vqtest::FailUnansweredBoxes();
    vqtest::FailEnglishInBoxes();
    return RUN_ALL_TESTS();
}
