#pragma once
// Helpers the benches share: memory figures from /proc, a stopwatch, medians and a measurement
// run as a child process of the bench itself.
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

// A "Key: N kB" figure of this process (VmRSS, VmHWM, ...); 0 if missing.
inline long StatusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(f, line))
        if (line.rfind(k, 0) == 0) return std::strtol(line.c_str() + k.size(), nullptr, 10);
    return 0;
}

// Starts the peak-memory count (VmHWM) afresh.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Stopwatch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
};

// The middle value (the upper one of an even count); 0 for none.
inline double UpperMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Runs `self` with `args` in a child process and waits for it; with `out`, the child's standard
// output is read into it. Returns the child's exit code, 1 if it did not exit normally.
inline int RunChild(const char* self, const std::vector<std::string>& args, std::string* out = nullptr);
inline int RunChild(const char* self, std::initializer_list<const char*> args, std::string* out = nullptr) {
    return RunChild(self, std::vector<std::string>(args.begin(), args.end()), out);
}

inline int RunChild(const char* self, const std::vector<std::string>& args, std::string* out) {
    std::vector<char*> argv{const_cast<char*>(self)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipefd[2] = {-1, -1};
    if (out && pipe(pipefd) != 0) return 1;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        if (out) {
            dup2(pipefd[1], STDOUT_FILENO);
            close(pipefd[0]);
        }
        execv(self, argv.data());
        _exit(127);
    }
    if (out) {
        close(pipefd[1]);
        char buf[256];
        for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) out->append(buf, static_cast<size_t>(n));
        close(pipefd[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The upper median of the run times of f, in seconds.
template <class F>
double MedianSeconds(int runs, F&& f) {
    std::vector<double> times(static_cast<std::size_t>(runs));
    for (double& t : times) {
        const Stopwatch w;
        f();
        t = w.Seconds();
    }
    return UpperMedian(times);
}

// What a measuring child prints last: its seconds and its peak memory over its start, in MB.
inline void Emit(double seconds, double peakMb) { std::printf("RESULT %.6f %.2f\n", seconds, peakMb); }
// Emit of a measurement that started with `baseKb` resident (peak counted afresh at its start).
inline void EmitSince(const Stopwatch& watch, long baseKb) {
    const double s = watch.Seconds();
    Emit(s, (StatusKb("VmHWM") - baseKb) / 1024.0);
}

// Processor seconds this process has used so far, all its threads together.
inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Emit with the processor seconds of the measurement (steadier than the clock on a busy machine).
inline void EmitCpu(double seconds, double peakMb, double cpuSeconds) {
    std::printf("RESULT %.6f %.2f %.6f\n", seconds, peakMb, cpuSeconds);
}

// One side of a comparison: a name and the arguments of its measuring child.
struct Variant {
    std::string name;
    std::vector<std::string> args;
};

struct Measured {
    std::vector<double> seconds, peakMb;  // one a round; NaN for a failed run
    std::vector<double> cpuSeconds;       // one a round when the child gives it (EmitCpu); else NaN
};

// Rounds of every variant, one child each, the order turning every round so that no variant
// always runs first (or right after another one): the machine's drift falls on all alike.
inline std::vector<Measured> RunInterleaved(const char* self, const std::vector<Variant>& variants, int runs) {
    std::vector<Measured> m(variants.size());
    for (int round = 0; round < runs; ++round) {
        for (size_t k = 0; k < variants.size(); ++k) {
            const size_t v = (k + static_cast<size_t>(round)) % variants.size();
            std::string out;
            double s = NAN, mb = NAN, cpu = NAN;
            if (RunChild(self, variants[v].args, &out) == 0) {
                const size_t at = out.rfind("RESULT ");
                if (at == std::string::npos || std::sscanf(out.c_str() + at, "RESULT %lf %lf %lf", &s, &mb, &cpu) < 2)
                    s = mb = NAN;
            } else {
                std::fprintf(stderr, "%s failed: %s\n", variants[v].name.c_str(), out.c_str());
            }
            m[v].seconds.push_back(s);
            m[v].peakMb.push_back(mb);
            m[v].cpuSeconds.push_back(cpu);
        }
    }
    return m;
}

inline double Median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), v.end());
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Median of the per-round ratios a / b (each round ran both sides back to back).
inline double MedianRatio(const Measured& a, const Measured& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.seconds.size() && i < b.seconds.size(); ++i) r.push_back(a.seconds[i] / b.seconds[i]);
    return Median(r);
}

// Table of medians and the asked ratios (pairs of variant indices, first over second).
inline void Report(const char* title, const std::vector<Variant>& variants, const std::vector<Measured>& m,
                   const std::vector<std::pair<size_t, size_t>>& ratios) {
    const size_t runs = m.empty() ? 0 : m[0].seconds.size();
    std::printf("%s (%zu interleaved runs each)\n", title, runs);
    for (size_t v = 0; v < variants.size(); ++v) {
        std::printf("  %-28s median %8.3f s   peak %8.1f MB   runs:", variants[v].name.c_str(), Median(m[v].seconds),
                    Median(m[v].peakMb));
        for (double s : m[v].seconds) std::printf(" %.3f", s);
        std::printf("\n");
    }
    for (const auto& [a, b] : ratios)
        std::printf("  %-28s / %-28s median of ratios %.2f (ratio of medians %.2f)\n", variants[a].name.c_str(),
                    variants[b].name.c_str(), MedianRatio(m[a], m[b]), Median(m[a].seconds) / Median(m[b].seconds));
    std::fflush(stdout);
}

// Report's table of the processor seconds the children gave with EmitCpu.
inline void ReportCpu(const char* title, const std::vector<Variant>& variants, const std::vector<Measured>& m,
                      const std::vector<std::pair<size_t, size_t>>& ratios) {
    std::vector<Measured> cpu(m.size());
    for (size_t v = 0; v < m.size(); ++v) {
        cpu[v].seconds = m[v].cpuSeconds;
        cpu[v].peakMb = m[v].peakMb;
    }
    Report(title, variants, cpu, ratios);
}

// The machine's cores, at most 8 (what the threaded sides use).
inline int Cores() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<int>(std::clamp<long>(n, 1, 8));
}

}  // namespace bench
