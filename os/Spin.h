// A thread that waits for the next packet of a busy exchange looks for it a little while
// before it goes to sleep. Waking a sleeping thread costs the setting side a system call
// and, when the sleeper's processor went idle, the sleeper tens of microseconds before it
// runs again (far more than the message's own work), and each hop of a message through
// the transport's threads pays that once; a packet that comes while its thread still
// looks pays nothing. How long a thread looks follows what its waits have seen, as a
// processor's idle polling does: a wait that slept and was woken soon after makes the
// next look longer (up to kLongest), one that slept long or ran out halves it, so a
// thread whose packets come seldom, or from far away, soon does not look at all.
//
// A thread looks only while the machine has a processor to spare: where every processor
// has work, a looking thread takes time from one that has work to do, and a thread that
// used its share waits behind the others each time it is woken, so it sleeps at once.
//
//   os::SpinThenWait spin;
//   bool set = spin.Wait([&] { return event.IsSet(); }, [&] { return event.Wait(ms); });
//
// One object per waiting thread; not thread-safe. The look is measured in microseconds of
// the steady clock (a test may give its own): it never decides a protocol's time-out,
// only how long a thread keeps its processor before it sleeps.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace os {

class SpinThenWait {
public:
    using Nanos = std::chrono::nanoseconds;
    // The longest look: longer than a round trip through the transport's threads whose
    // hops each woke a sleeping thread, so that such an exchange, once its waits are
    // seen to be short, is taken over by looking threads.
    static constexpr Nanos kLongest = std::chrono::microseconds(100);
    // The first look after waits that did not look at all.
    static constexpr Nanos kFirst = std::chrono::microseconds(10);

    // `now`: the time source (null: the steady clock); `spare`: whether a processor is to
    // spare now (null: ProcessorToSpare).
    explicit SpinThenWait(std::function<Nanos()> now = nullptr,
                          std::function<bool()> spare = nullptr);

    // Looks at `ready` until it answers true or the look is over; then, if it did not,
    // calls `sleep` (which waits for the same thing and answers whether it came) and
    // learns from how long that took. True when `ready` or `sleep` answered true.
    template <typename Ready, typename Sleep>
    bool Wait(Ready&& ready, Sleep&& sleep) {
        if (!Spare())
            return ready() || sleep();
        const Nanos start = Now();
        if (Look(ready, start))
            return true;
        const bool came = sleep();
        Learn(Now() - start, came);
        return came;
    }

    // How long the next look lasts.
    Nanos Budget() const { return budget_; }
    // What a wait that looked in vain and then slept tells: `waited` from the start of the
    // look until the sleep ended, and whether what was awaited came.
    void Learn(Nanos waited, bool came);

private:
    template <typename Ready>
    bool Look(Ready& ready, Nanos start) {
        if (ready())
            return true;
        if (budget_.count() == 0)
            return false;
        const Nanos until = start + budget_;
        for (;;) {
            // The clock is read once every few looks: reading it costs more than a look.
            for (int i = 0; i < 16; ++i) {
                Relax();
                if (ready())
                    return true;
            }
            if (Now() >= until)
                return false;
        }
    }
    Nanos Now() const;
    bool Spare() const;
    static void Relax();

    std::function<Nanos()> now_;
    std::function<bool()> spare_;
    Nanos budget_ = kLongest;
};

// Whether fewer threads are ready to run than the machine has processors, so that one
// more running thread keeps nobody waiting. Asked of the system at most every 10 ms;
// true when it cannot be asked.
bool ProcessorToSpare();

}  // namespace os
