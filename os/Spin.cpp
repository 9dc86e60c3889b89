/*
 * Provides SpinThenWait's clock, its spare-processor test and its processor pause, and adapts the
 * look budget from how each sleep ended. ProcessorToSpare reads the ready-thread count from
 * /proc/loadavg at most once per kAskEveryNs. It compares that count with the online processors
 * and stores the answer for every caller in between.
 */
#include "os/Spin.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "os/UniqueFd.h"

namespace os {

namespace {

// Ten milliseconds between reads of the load line; a call made sooner gets the stored answer.
constexpr std::int64_t kAskEveryNs = 10'000'000;

// The threads ready to run, from the system's load line ("0.50 0.40 0.30 3/512 4711"):
// the number before the slash. -1 when it cannot be read.
long ReadyThreads() {
    // Opened once for the process; pread at offset 0 rereads the current contents without seeking,
    // and a failed open keeps -1, so every call then answers -1.
    static const UniqueFd loadFile(::open("/proc/loadavg", O_RDONLY | O_CLOEXEC));
    char line[128];
    const ssize_t n = loadFile.get() >= 0 ? ::pread(loadFile.get(), line, sizeof line - 1, 0) : -1;
    if (n <= 0)
        return -1;
    line[n] = '\0';
    const char* slash = std::strchr(line, '/');
    if (slash == nullptr)
        return -1;
    // Walks back from the slash to the blank before it: in "0.50 0.40 0.30 3/512 4711" digits
    // lands on "3", and atol stops at the slash, giving 3.
    const char* digits = slash;
    while (digits > line && digits[-1] != ' ') --digits;
    return std::atol(digits);
}

}  // namespace

bool ProcessorToSpare() {
    static std::atomic<std::int64_t> nextAsk{0};
    static std::atomic<bool> spare{true};
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    std::int64_t due = nextAsk.load(std::memory_order_relaxed);
    // One thread asks; the others take the answer it had.
    if (now < due || !nextAsk.compare_exchange_strong(due, now + kAskEveryNs))
        return spare.load(std::memory_order_relaxed);
    static const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    const long ready = ReadyThreads();
    // An unreadable load counts as a processor to spare, so looking stays on where the file cannot
    // be read.
    spare.store(ready < 0 || ready < processors, std::memory_order_relaxed);
    return spare.load(std::memory_order_relaxed);
}

SpinThenWait::SpinThenWait(std::function<Nanos()> now, std::function<bool()> spare)
    : now_(std::move(now)), spare_(std::move(spare)) {}

SpinThenWait::Nanos SpinThenWait::Now() const {
    if (now_)
        return now_();
    return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now().time_since_epoch());
}

bool SpinThenWait::Spare() const {
    return spare_ ? spare_() : ProcessorToSpare();
}

void SpinThenWait::Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

void SpinThenWait::Learn(Nanos waited, bool came) {
    if (came && waited < kLongest) {
        // Woken soon: a longer look would have caught it.
        if (waited > budget_)
            budget_ = budget_.count() == 0 ? kFirst : std::min(2 * budget_, kLongest);
        return;
    }
    // A sleep that timed out or lasted kLongest or more halves it: 100 → 50 → 25 → 12.5 → 6.25 µs,
    // then 3.125 µs falls below kFirst / 2 and becomes 0, so Look only checks ready once.
    budget_ /= 2;
    if (budget_ < kFirst / 2)
        budget_ = Nanos(0);
}

}  // namespace os
