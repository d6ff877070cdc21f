// The splash service inside the host engine: the host's own progress stands in for the window.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "vqad/driver.h"
#include "menu_test_support.h"
#include "menu/progress/mojsplash.h"

namespace {

std::vector<std::string> Since(std::size_t from) {
    const auto& log = vqad::driver::progressLog();
    return {log.begin() + static_cast<std::ptrdiff_t>(from), log.end()};
}

}  // namespace

TEST(HostedSplash, TheHostsProgressTakesTheSplash) {
    menutest::Boxes boxes;
    zrnmenu::TMojsplash splash;
    const std::size_t start = vqad::driver::progressLog().size();
    std::unique_ptr<QWidget> w(splash.MyShowSplashWindow(nullptr, "Czytanie", false, nullptr));
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible());  // a placeholder, never shown
    EXPECT_FALSE(splash.SplashWindowSetProgress(4, "Krok", w.get(), 0, 10, true, 1, true));
    EXPECT_FALSE(splash.SplashWindowSetProgress(6, "", w.get(), 0, 0, true, 1, true));
    // A stop request in the window's tag enables the host's cancel.
    w->setProperty("tag", 1);
    splash.SplashWindowSetProgress(7, "", w.get(), 0, 0, true, 1, true);
    EXPECT_TRUE(splash.GetStopSplashProgress());
    w.reset();  // its end ends the host's progress
    EXPECT_EQ(Since(start), (std::vector<std::string>{"text Czytanie", "start 0 10 cancel", "text Krok", "pos 4", "pos 6", "pos 7",
                                                       "end "}));
    EXPECT_TRUE(boxes.calls.empty());
}
