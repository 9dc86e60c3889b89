// The faults the sessions find that are known and being mended elsewhere: the one place that
// says what the fixed seeds look past until the mending lands. Each entry names the fault, who
// mends it, and the invariants or actions left out for it. When a fault's fix is in, its entry
// goes, and the fixed seeds must pass with the invariant back on.
//
// Long runs look past them only when asked (IXO_SESSIONS_KNOWN=1, scripts/sessions --known).
// Each fault's minimal list is in sessions/tests/known-open/, replayed with
// scripts/sessions [--tessaly] --replay FILE; once the fault is mended, its replay passes.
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
    {"An emoji typed at a cell's maximum length is stored as \"?\" (click 1 2; type "
     "\"abc\xf0\x9f\x98\x80\"; key Return)",
     "issue 70 (grid)", "typed-at-limit", ""},
    {"Edit, Paste with an edit open throws the typing away when the clipboard holds no text "
     "(after copying an empty cell) or the grid's own copy (click 3 44; key Ctrl+C; click 1 44; "
     "type \"5\"; menu Paste)",
     "issue 70 (grid)", "menu-paste", ""},
    {"After Ctrl+Z undoes typing, a password cell's control still says it is modified, and "
     "the focus leaving stores the mask \"******\" (click 1 29; type \"ab\"; key Ctrl+Z; "
     "focus-away)",
     "issue 70 (grid)", "hidden", ""},
    {"A formula the sheet refuses as the user clicks into the other grid stays open, and is "
     "thrown away when the focus then leaves the window (click 1 41; type \"=1+\"; click 1 39; "
     "focus-away)",
     "issue 70 (grid)", "refused-lost", ""},
    {"After OK in the vPort table the node grid is not rebuilt (it shows the old ranges) and "
     "ports get DD_EDMX_Start 32513 in the document (dialog vports \"add;ok\")",
     "Tessaly (editor/ui)", "shown-after-vports", ""},
    {"Save, and leaving with Yes to saving, write the file without the open edit (click 3 3; "
     "type \"x\"; save save)",
     "issue 71 (Tessaly save and exit)", "savededit,leaving", ""},
};

inline void LeaveOutOpenFaults() {
    for (const OpenFault& f : kOpenFaults) LeaveOut(f.skip, f.without);
}

}  // namespace sessions
