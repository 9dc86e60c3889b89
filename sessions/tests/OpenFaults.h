// The faults the sessions find that are known and being mended elsewhere: the one place that
// says what the fixed seeds look past until the mending lands. Each entry names the fault, who
// mends it, and the invariants or actions left out for it. When a fault's fix is in, its entry
// goes, and the fixed seeds must pass with the invariant back on.
//
// Long runs look past them only when asked (IXO_SESSIONS_KNOWN=1, scripts/sessions --known).
// Each fault's minimal list is in sessions/tests/known-open/, replayed with
// scripts/sessions [--tessaly] --replay FILE. Once the fault is mended, its list moves to
// sessions/tests/found/, whose lists every run of the suite replays.
#pragma once

#include "sessions/SessionRunner.h"

#include <initializer_list>

namespace sessions {

struct OpenFault {
    const char* fault;    // what goes wrong, and a list that shows it
    const char* owner;    // who mends it
    const char* skip;     // invariants left out, comma-separated (the names Skipped takes)
    const char* without;  // actions left out, as IXO_SESSIONS_WITHOUT takes them
};

// None open now: the list of an entry to come goes in the braces.
inline constexpr std::initializer_list<OpenFault> kOpenFaults = {};

inline void LeaveOutOpenFaults() {
    for (const OpenFault& f : kOpenFaults) LeaveOut(f.skip, f.without);
}

}  // namespace sessions
