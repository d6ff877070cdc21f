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
#include <sched.h>
#include <string>
#include <sys/resource.h>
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

// Processor seconds (user and system) this process has used so far, all its threads together.
inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Stopwatch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double cpuStart = CpuSeconds();
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
    double Cpu() const { return CpuSeconds() - cpuStart; }
};

// The load average over the last minute, five and fifteen minutes, as /proc/loadavg gives it.
inline std::string LoadAverage() {
    std::ifstream f("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    f >> a >> b >> c;
    char buf[64];
    std::snprintf(buf, sizeof buf, "load %.2f %.2f %.2f", a, b, c);
    return buf;
}

// The middle value (the upper one of an even count); 0 for none.
inline double UpperMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// What the parent learns of a child from the system: its processor seconds (user and system, all
// its threads, its whole life) and its peak resident memory (which counts the parent's resident
// memory at the fork: start children from a small parent).
struct ChildUsage {
    double cpuSeconds = NAN;
    double maxRssMb = NAN;
};

// The processors this process may run on (taskset's set), in order.
inline std::vector<int> AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) cores.push_back(c);
    return cores;
}

// Runs `self` with `args` in a child process and waits for it; with `out`, the child's standard
// output is read into it; with `pin`, the child runs on those processors only; with `usage`, the
// child's own figures are given. Returns the child's exit code, 1 if it did not exit normally.
inline int RunChild(const char* self, const std::vector<std::string>& args, std::string* out = nullptr,
                    const std::vector<int>* pin = nullptr, ChildUsage* usage = nullptr);
inline int RunChild(const char* self, std::initializer_list<const char*> args, std::string* out = nullptr) {
    return RunChild(self, std::vector<std::string>(args.begin(), args.end()), out);
}

inline int RunChild(const char* self, const std::vector<std::string>& args, std::string* out,
                    const std::vector<int>* pin, ChildUsage* usage) {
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
        if (pin && !pin->empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int c : *pin) CPU_SET(c, &set);
            sched_setaffinity(0, sizeof set, &set);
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
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    if (usage) {
        usage->cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                            static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
        usage->maxRssMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
    }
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

// Emit with the processor seconds of the measurement (steadier than the clock on a busy machine).
inline void EmitCpu(double seconds, double peakMb, double cpuSeconds) {
    std::printf("RESULT %.6f %.2f %.6f\n", seconds, peakMb, cpuSeconds);
}

// EmitCpu of a measurement that started with `watch` and `baseKb` resident (peak counted afresh at
// its start).
inline void EmitSince(const Stopwatch& watch, long baseKb) {
    const double s = watch.Seconds(), cpu = watch.Cpu();
    EmitCpu(s, (StatusKb("VmHWM") - baseKb) / 1024.0, cpu);
}

// One side of a comparison: a name, the arguments of its measuring child and the processors it
// is given (one unless it runs threads); the child is the bench itself unless another program
// is named.
struct Variant {
    std::string name;
    std::vector<std::string> args;
    int threads = 1;
    std::string program = {};
};

struct Measured {
    std::vector<double> seconds, peakMb;  // one a round, as the child gave them; NaN for a failed run
    std::vector<double> cpuSeconds;       // the child's processor seconds of its measurement (EmitCpu), else of its life
    std::vector<double> childPeakMb;      // the child's peak resident memory, its whole life
};

// Rounds of every variant, one child each, the order turning every round so that no variant
// always runs first (or right after another one): the machine's drift falls on all alike. Every
// child of a round is pinned to the same processor (the next of taskset's set each round; a
// threaded variant to as many from there on).
inline std::vector<Measured> RunInterleaved(const char* self, const std::vector<Variant>& variants, int runs) {
    std::vector<Measured> m(variants.size());
    const std::vector<int> cores = AllowedCores();
    for (int round = 0; round < runs; ++round) {
        for (size_t k = 0; k < variants.size(); ++k) {
            const size_t v = (k + static_cast<size_t>(round)) % variants.size();
            std::vector<int> pin;
            for (int i = 0; i < std::max(1, variants[v].threads) && !cores.empty() && i < int(cores.size()); ++i)
                pin.push_back(cores[(static_cast<size_t>(round) + static_cast<size_t>(i)) % cores.size()]);
            std::string out;
            ChildUsage usage;
            double s = NAN, mb = NAN, cpu = NAN;
            const char* program = variants[v].program.empty() ? self : variants[v].program.c_str();
            if (RunChild(program, variants[v].args, &out, &pin, &usage) == 0) {
                const size_t at = out.rfind("RESULT ");
                const int got = at == std::string::npos ? 0 : std::sscanf(out.c_str() + at, "RESULT %lf %lf %lf", &s, &mb, &cpu);
                if (got < 2) s = mb = NAN;
                if (got < 3) cpu = usage.cpuSeconds;
            } else {
                std::fprintf(stderr, "%s failed: %s\n", variants[v].name.c_str(), out.c_str());
            }
            m[v].seconds.push_back(s);
            m[v].peakMb.push_back(mb);
            m[v].cpuSeconds.push_back(cpu);
            m[v].childPeakMb.push_back(usage.maxRssMb);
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
inline double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
    return Median(r);
}
inline double MedianRatio(const Measured& a, const Measured& b) { return MedianRatio(a.seconds, b.seconds); }
inline double MedianCpuRatio(const Measured& a, const Measured& b) { return MedianRatio(a.cpuSeconds, b.cpuSeconds); }

// Table of medians (clock and processor seconds, peak memory) and the asked ratios (pairs of
// variant indices, first over second), with the machine's load.
inline void Report(const char* title, const std::vector<Variant>& variants, const std::vector<Measured>& m,
                   const std::vector<std::pair<size_t, size_t>>& ratios) {
    const size_t runs = m.empty() ? 0 : m[0].seconds.size();
    std::printf("%s (%zu interleaved runs each; %s)\n", title, runs, LoadAverage().c_str());
    for (size_t v = 0; v < variants.size(); ++v) {
        std::printf("  %-28s median %8.3f s  cpu %8.3f s   peak +%.1f MB (process %.1f MB)   runs:",
                    variants[v].name.c_str(), Median(m[v].seconds), Median(m[v].cpuSeconds), Median(m[v].peakMb),
                    Median(m[v].childPeakMb));
        for (double s : m[v].seconds) std::printf(" %.3f", s);
        std::printf("\n");
    }
    for (const auto& [a, b] : ratios)
        std::printf("  %-28s / %-28s clock %.2f  cpu %.2f (medians of per-round ratios)\n", variants[a].name.c_str(),
                    variants[b].name.c_str(), MedianRatio(m[a], m[b]), MedianCpuRatio(m[a], m[b]));
    std::fflush(stdout);
}

// The lines a bench prints last: its ratios to the peer and its growth at ten times the input.
class Summary {
public:
    // "what: clock X, cpu Y" of a ratio of a over b.
    void Ratio(const std::string& what, const Measured& a, const Measured& b, const std::string& goal = {}) {
        Add(what, MedianRatio(a, b), MedianCpuRatio(a, b), goal);
    }
    void Add(const std::string& what, double clock, double cpu, const std::string& goal = {}) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "  %-58s clock %6.2f  cpu %6.2f%s%s", what.c_str(), clock, cpu,
                      goal.empty() ? "" : "   goal ", goal.c_str());
        lines_.push_back(buf);
    }
    // "what: X" of a figure that is not a time (a memory ratio).
    void Figure(const std::string& what, double value, const std::string& goal = {}) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "  %-58s %6.2f%s%s", what.c_str(), value, goal.empty() ? "" : "   goal ",
                      goal.c_str());
        lines_.push_back(buf);
    }
    void Print() const {
        std::printf("== ratios (cpu is the figure to trust on a loaded machine; %s)\n", LoadAverage().c_str());
        for (const std::string& l : lines_) std::printf("%s\n", l.c_str());
        std::fflush(stdout);
    }

private:
    std::vector<std::string> lines_;
};

// The processors this process may use, at most 8 (what the threaded sides use).
inline int Cores() {
    const long n = static_cast<long>(AllowedCores().size());
    return static_cast<int>(std::clamp<long>(n ? n : sysconf(_SC_NPROCESSORS_ONLN), 1, 8));
}

}  // namespace bench
