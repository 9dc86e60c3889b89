// The faults the sessions find that are known and being mended elsewhere: the one place that
// says what the fixed seeds look past until the mending lands. Each entry names the fault, who
// mends it, and the invariants or actions left out for it. When a fault's fix is in, its entry
// goes, and the fixed seeds must pass with the invariant back on.
//
// Long runs look past them only when asked (IXO_SESSIONS_KNOWN=1, scripts/sessions --known).
#pragma once

#include "sessions/SessionRunner.h"

namespace sessions {

struct OpenFault {
    const char* fault;    // what goes wrong, and a list that shows it
    const char* owner;    // who mends it
    const char* skip;     // invariants left out, comma-separated (the names Skipped takes)
    const char* without;  // actions left out, as IXO_SESSIONS_WITHOUT takes them
};

inline constexpr OpenFault kOpenFaults[] = {
    {"Delete, Cut, Clear and Replace All change read-only cells (click 5 1; key Delete)",
     "issue 70 (grid)", "readonly", ""},
    {"A text paste into a list box or a check-list combo box stores a text that is none of "
     "its lines (clipboard \"x\"; click 1 25; menu Paste)",
     "issue 70 (grid)", "values-lists", ""},
    {"A paste, Replace All, a fill and moving rows leave formula results stale (clipboard "
     "\"9\"; click 2 41; key Ctrl+V)",
     "issue 72 (formula recalculation)", "formulas-after-bulk", ""},
    {"Save, and leaving with Yes to saving, write the file without the open edit (click 3 3; "
     "type \"x\"; save save)",
     "issue 71 (Tessaly save and exit)", "savededit,leaving", ""},
};

inline void LeaveOutOpenFaults() {
    for (const OpenFault& f : kOpenFaults) LeaveOut(f.skip, f.without);
}

}  // namespace sessions
