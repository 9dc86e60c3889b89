// Rounds in which the two sides of a benchmark take turns, and what is printed of them:
// each round gives one ratio (our side against the baseline measured next to it), and
// min / median / max of those ratios are printed, for wall time and for CPU time. One
// preemption then spoils one round, not the figure; CPU time is not charged for the time
// a side waited for a processor, so its ratio holds on a busy machine.
//
//   bench::Sides s;
//   bench::Alternate(40, [&] { s.ours.push_back(bench::Measure(work, {})); },
//                        [&] { s.base.push_back(bench::Measure(baseline, {})); });
//   bench::PrintRatios("ours / baseline", s, bench::Per::Time);
#pragma once

#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bench {

// CPU seconds used so far by a process (every thread of it, the ended ones too); 0 for
// this process. 0 when it cannot be read.
inline double ProcessCpuSeconds(pid_t pid) {
    clockid_t clock = CLOCK_PROCESS_CPUTIME_ID;
    if (pid != 0 && clock_getcpuclockid(pid, &clock) != 0)
        return 0;
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// CPU seconds used so far by the calling thread.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// What one step of one side cost: its wall time and the CPU time of the processes that
// did its work, in seconds; `amount` is how much it did (messages, calls, bytes), for
// figures per second.
struct Cost {
    double wall = 0;
    double cpu = 0;
    double amount = 1;
};

// Runs `step` and charges it the CPU time that the processes `pids` (0: this one) used
// meanwhile; with no pids, the calling thread's CPU time.
inline Cost Measure(const std::function<void()>& step, const std::vector<pid_t>& pids,
                    double amount = 1) {
    auto cpuNow = [&] {
        if (pids.empty())
            return ThreadCpuSeconds();
        double sum = 0;
        for (pid_t p : pids) sum += ProcessCpuSeconds(p);
        return sum;
    };
    const double cpu0 = cpuNow();
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return {wall, cpuNow() - cpu0, amount};
}

// Runs `rounds` rounds of both sides. Every other round the second side goes first, so
// that neither side always runs right after the other (warm caches, a waking neighbour).
inline void Alternate(int rounds, const std::function<void()>& first,
                      const std::function<void()>& second) {
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            first();
            second();
        } else {
            second();
            first();
        }
    }
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread SpreadOf(std::vector<double> v) {
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// The costs of both sides, round by round (ours[i] and base[i] ran in the same round).
struct Sides {
    std::vector<Cost> ours;
    std::vector<Cost> base;
};

// Which way a ratio is taken: Time gives ours / baseline of the time per amount (below 1:
// ours is faster), Rate the baseline's time over ours (above 1: ours is faster).
enum class Per { Time, Rate };

// The ratio of each round, of wall time (cpu false) or CPU time (cpu true).
inline std::vector<double> Ratios(const Sides& s, Per per, bool cpu) {
    std::vector<double> r;
    for (std::size_t i = 0; i < s.ours.size() && i < s.base.size(); ++i) {
        auto perAmount = [cpu](const Cost& c) { return (cpu ? c.cpu : c.wall) / c.amount; };
        const double ours = perAmount(s.ours[i]), base = perAmount(s.base[i]);
        if (ours > 0 && base > 0)
            r.push_back(per == Per::Time ? ours / base : base / ours);
    }
    return r;
}

inline void PrintSpread(const char* label, const std::vector<double>& values,
                        const char* format = "%.3f") {
    const Spread s = SpreadOf(values);
    char line[160];
    std::snprintf(line, sizeof line, "%%-50s min %s  median %s  max %s  (%%zu rounds)\n", format,
                  format, format);
    std::printf(line, label, s.min, s.median, s.max, values.size());
}

// Prints the wall and the CPU ratios of every round as min / median / max.
inline void PrintRatios(const char* label, const Sides& s, Per per) {
    char wall[128], cpu[128];
    std::snprintf(wall, sizeof wall, "%s, wall:", label);
    std::snprintf(cpu, sizeof cpu, "%s, CPU:", label);
    PrintSpread(wall, Ratios(s, per, false));
    PrintSpread(cpu, Ratios(s, per, true));
}

// The machine's state beside the figures: how many processors and how busy they were.
inline void PrintMachine() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        load[0] = -1;
    std::printf("machine: %ld processors, load %.1f %.1f %.1f\n", sysconf(_SC_NPROCESSORS_ONLN),
                load[0], load[1], load[2]);
}

}  // namespace bench
