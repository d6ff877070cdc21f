#include "raster/core/host_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "raster/core/pixel_world.h"

namespace {

std::vector<int> g_moves;
bool RecordMove(int percent) {
    g_moves.push_back(percent);
    return true;
}

// Without a host the step runs here and moves nothing; with one it runs on another thread while
// the bar moves through the span, and its code and its exception come back.
TEST(HostProgress, TheStepRunsAsideWhileTheBarMoves) {
    const std::thread::id here = std::this_thread::get_id();
    std::thread::id ran;
    g_moves.clear();
    EXPECT_EQ(RunWithHostProgress([&] { ran = std::this_thread::get_id(); return 7; }, 1.0), 7);
    EXPECT_EQ(ran, here);
    EXPECT_TRUE(g_moves.empty());

    SetHostProgressHook(RecordMove);
    SetHostProgressTick(1);
    struct Case {
        int from, to;
        double expected;  // seconds; the step takes 0.06
    };
    for (const Case c : {Case{0, 100, 0.06}, Case{30, 31, 0.06}, Case{50, 90, 0.01}, Case{10, 90, 100.0}}) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to) + " in " + std::to_string(c.expected));
        g_moves.clear();
        SetHostProgressSpan(c.from, c.to);
        EXPECT_EQ(RunWithHostProgress(
                      [&] {
                          ran = std::this_thread::get_id();
                          std::this_thread::sleep_for(std::chrono::milliseconds(60));
                          return -4;
                      },
                      c.expected),
                  -4);
        EXPECT_NE(ran, here);
        ASSERT_GE(g_moves.size(), 5u);
        for (size_t i = 0; i < g_moves.size(); ++i) {
            EXPECT_GE(g_moves[i], c.from);
            EXPECT_LE(g_moves[i], c.to);
            if (i > 0) {
                EXPECT_NE(g_moves[i], g_moves[i - 1]);  // the box moves only for a new value
            }
        }
    }
    SetHostProgressSpan(0, 100);
    EXPECT_THROW(RunWithHostProgress([]() -> int { throw std::bad_alloc(); }, 1.0), std::bad_alloc);
    SetHostProgressTick(0);
    SetHostProgressHook(nullptr);
}

}  // namespace
