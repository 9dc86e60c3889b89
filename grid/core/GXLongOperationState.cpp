#include "grid/core/GXLongOperationState.h"

#include <time.h>

std::uint64_t GXLongOperationState::Now() const {
    if (tickCount)
        return tickCount();
    // A long operation asks for the time once per row it works through (a paste of 10,000
    // rows asks three times as often) against waits of hundreds of milliseconds: the coarse
    // clock, a read of the time the kernel last kept, is exact enough for those and costs a
    // tenth of the precise one, which reads and scales the processor's counter on every call.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}
