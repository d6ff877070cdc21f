// The host's sort of element positions: every path (comparison, radix over the span, 12-bit
// passes) and the bound between them, against std::sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vqad/model/sort_positions.h"

namespace {

constexpr std::uint32_t k24 = 1u << 24;

struct SortCase {
    const char* what;
    std::size_t count;                // random positions below 2^20
    std::vector<std::uint32_t> high;  // put among them
    std::size_t first;                // positions before it stay as they are
};

TEST(SortPositions, AscendingOnEveryPathAndAtTheBound) {
    const SortCase cases[] = {
        {"12-bit passes, top just under 2^24", 5000, {k24 - 1, k24 - 2}, 0},
        {"12-bit passes, a position of exactly 2^24", 5000, {k24}, 0},
        {"12-bit passes, 2^24 and above", 5000, {k24, k24 + 1, 0xFFFFFFFFu}, 0},
        {"12-bit passes, 2^24 after the first", 5000, {k24}, 100},
        {"span passes, exactly 2^24", 600, {k24, 3}, 0},
        {"span passes, top just under 2^24", 600, {k24 - 1}, 0},
        {"comparison, exactly 2^24", 30, {k24}, 0},
    };
    std::mt19937 g(24);
    std::uniform_int_distribution<std::uint32_t> low(0, (1u << 20) - 1);
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> v(c.count);
        for (std::uint32_t& p : v) p = low(g);
        for (std::size_t i = 0; i < c.high.size(); ++i) v[c.first + (i * 7919) % (c.count - c.first)] = c.high[i];
        std::vector<std::uint32_t> expected = v;
        std::sort(expected.begin() + static_cast<std::ptrdiff_t>(c.first), expected.end());
        vqad::SortPositions(v, c.first);
        EXPECT_EQ(v, expected);
    }
}

}  // namespace
