#pragma once
// Helpers the benches share: memory figures from /proc, a stopwatch, medians and a measurement
// run as a child process of the bench itself.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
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
inline int RunChild(const char* self, std::initializer_list<const char*> args, std::string* out = nullptr) {
    std::vector<char*> argv{const_cast<char*>(self)};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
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

}  // namespace bench
