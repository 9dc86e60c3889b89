#include "os/Spin.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "os/UniqueFd.h"

namespace os {

namespace {

constexpr std::int64_t kAskEveryNs = 10'000'000;
// A stall count older than this says little about now: the question is answered by the
// count of ready threads, and the next one by the stall count again.
constexpr std::int64_t kStallWindowLimitNs = 1'000'000'000;

// Reads the whole of a small system file into `text`; false when it cannot be read.
bool ReadSmallFile(int fd, char (&text)[256]) {
    const ssize_t n = fd >= 0 ? ::pread(fd, text, sizeof text - 1, 0) : -1;
    if (n <= 0)
        return false;
    text[n] = '\0';
    return true;
}

// The threads ready to run, from the system's load line ("0.50 0.40 0.30 3/512 4711"):
// the number before the slash. -1 when it cannot be read.
long ReadyThreads() {
    static const UniqueFd loadFile(::open("/proc/loadavg", O_RDONLY | O_CLOEXEC));
    char line[256];
    if (!ReadSmallFile(loadFile.get(), line))
        return -1;
    const char* slash = std::strchr(line, '/');
    if (slash == nullptr)
        return -1;
    const char* digits = slash;
    while (digits > line && digits[-1] != ' ') --digits;
    return std::atol(digits);
}

// The system's total of processor waits in microseconds; -1 when it keeps none.
long long StalledMicros() {
    static const UniqueFd stallFile(::open("/proc/pressure/cpu", O_RDONLY | O_CLOEXEC));
    char text[256];
    return ReadSmallFile(stallFile.get(), text) ? detail::StallTotalMicros(text) : -1;
}

}  // namespace

namespace detail {

long long StallTotalMicros(std::string_view text) {
    constexpr std::string_view kSome = "some ", kTotal = "total=";
    if (text.substr(0, kSome.size()) != kSome)
        return -1;
    const std::string_view line = text.substr(0, text.find('\n'));
    const std::size_t at = line.find(kTotal);
    if (at == std::string_view::npos)
        return -1;
    long long total = 0;
    std::size_t i = at + kTotal.size();
    if (i >= line.size())
        return -1;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c < '0' || c > '9' || total > (std::numeric_limits<long long>::max() - 9) / 10)
            return -1;
        total = total * 10 + (c - '0');
    }
    return total;
}

bool SpareByStall(long long stalled, long long elapsed) {
    return elapsed > 0 && stalled >= 0 && stalled * 10 < elapsed;
}

}  // namespace detail

bool ProcessorToSpare() {
    static std::atomic<std::int64_t> nextAsk{0};
    static std::atomic<bool> spare{true};
    // One thread asks; the others take the answer it had. The asker's own, under `asking`:
    // the stall count at the last question and when it was read.
    static std::mutex asking;
    static long long lastStalled = -1;
    static std::int64_t lastAsked = 0;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    if (now < nextAsk.load(std::memory_order_relaxed))
        return spare.load(std::memory_order_relaxed);
    std::unique_lock claim(asking, std::try_to_lock);
    if (!claim.owns_lock() || now < nextAsk.load(std::memory_order_relaxed))
        return spare.load(std::memory_order_relaxed);
    nextAsk.store(now + kAskEveryNs, std::memory_order_relaxed);
    // Nobody waits now (the asker and every looking thread are among the ready ones), and
    // nobody waited much since the last question.
    static const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    const long ready = ReadyThreads();
    const long long stalled = StalledMicros();
    bool answer = ready < 0 || ready <= processors;
    if (answer && lastStalled >= 0 && stalled >= lastStalled &&
        now - lastAsked <= kStallWindowLimitNs)
        answer = detail::SpareByStall(stalled - lastStalled, (now - lastAsked) / 1000);
    lastStalled = stalled;
    lastAsked = now;
    spare.store(answer, std::memory_order_relaxed);
    return answer;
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
    budget_ /= 2;
    if (budget_ < kFirst / 2)
        budget_ = Nanos(0);
}

}  // namespace os
