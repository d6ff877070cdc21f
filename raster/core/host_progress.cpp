#include "host_progress.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <future>

#include "pixel_world.h"

namespace {
constexpr int kDefaultTickMs = 100;
std::atomic<int> spanFrom{0}, spanTo{100}, tickMs{kDefaultTickMs};
}  // namespace

void SetHostProgressSpan(int from, int to) {
    from = std::clamp(from, 0, 100);
    spanFrom.store(from);
    spanTo.store(std::clamp(to, from, 100));
}

void SetHostProgressTick(int milliseconds) { tickMs.store(milliseconds > 0 ? milliseconds : kDefaultTickMs); }

int RunWithHostProgress(const std::function<int()>& work, double expectedSeconds) {
    if (!HostProgressHooked()) return work();
    std::future<int> done = std::async(std::launch::async, work);
    const auto start = std::chrono::steady_clock::now();
    const double expected = std::max(expectedSeconds, 0.1);
    const int from = spanFrom.load(), to = spanTo.load();
    int last = -1;
    while (done.wait_for(std::chrono::milliseconds(tickMs.load())) != std::future_status::ready) {
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Linear to nine tenths of the span at the expected time, then ever slower towards its end.
        const double part = t < expected ? 0.9 * t / expected : 1.0 - 0.1 * std::exp(-(t - expected) / expected);
        int value = from + static_cast<int>(std::floor(part * (to - from)));
        // The box moves only for a new value: at the span's end it steps to and fro.
        if (value <= last) value = last < to ? last + 1 : std::max(from, to - 1);
        last = value;
        HostProgressStep(value, 1);
    }
    return done.get();
}
