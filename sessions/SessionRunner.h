// Runs randomized user sessions against a target and shrinks a failing one.
//
// RapidCheck generates each session as a command sequence (rc::state) of user actions; one that
// breaks an invariant is shrunk to a minimal list that breaks the same invariant. A session runs in
// a child process forked from the test program, so that a crash, an abort, a sanitizer report or a
// hang of the session is one more failing outcome to shrink rather than the end of the test
// program.
#pragma once

#include "sessions/Action.h"

#include <rapidcheck.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sessions {

// Invariants and actions left out of this process's sessions, so that a run looks past a fault
// that is known and not mended yet: IXO_SESSIONS_SKIP (invariant names, comma-separated) and
// IXO_SESSIONS_WITHOUT (action lines or their first words), and what LeaveOut adds.
bool Skipped(const char* invariant);
const std::string& LeftOutActions();
void LeaveOut(const std::string& invariants, const std::string& actions);

// A target: makes its windows, runs a list of actions against them checking the invariants
// after each, then the end-of-session invariants. `Run` answers the broken invariant ("" when
// all hold); `beforeStep` is called with each action's index before it runs.
class Target {
public:
    virtual ~Target() = default;
    virtual const char* Name() const = 0;
    // The next action of a session after the ones so far: a target may make what a user does
    // next depend on them (typing after a click, Enter after typing, staying in a column).
    virtual rc::Gen<Action> Actions(const std::vector<Action>& history) const = 0;
    virtual std::string Run(const std::vector<Action>& actions,
                            const std::function<void(std::size_t)>& beforeStep) = 0;
};

struct Outcome {
    bool ok = true;
    std::string fault;        // the broken invariant, the crash or the hang
    std::size_t actions = 0;  // actions run
};

// Runs the actions in a child process; a session still running after `timeoutMs`, or one action
// still running after IXO_SESSIONS_STEP_MS (15 s by default), is a hang.
Outcome RunIsolated(Target& target, const std::vector<Action>& actions, int timeoutMs = 60000);

// A fault's kind: its first line without step numbers and texts, so that sessions breaking the
// same invariant in the same column count once.
std::string FaultKind(const std::string& fault);

struct SeedResult {
    std::uint64_t seed = 0;
    bool ok = true;
    std::string fault;             // of the minimal list
    std::vector<Action> minimal;   // the shrunk action list
    std::size_t actionsRun = 0;    // every action of every session, shrinking included
    std::size_t freshActions = 0;  // of the sessions generated afresh, before any shrinking
    std::size_t sessions = 0;
};

// RapidCheck with one seed: `runs` sessions of up to `maxActions` actions each; the first that
// fails is shrunk by taking out runs of its actions while the same invariant breaks.
SeedResult CheckSeed(Target& target, std::uint64_t seed, int runs, int maxActions);

// The minimal list as lines ("  1. key F2"), readable by ReadActions.
std::string Listing(const std::vector<Action>& actions);
// The first line where two dumps differ, as "<unit> N: want ... got ..." with lines numbered from
// `first`; "(same lines)" when none does.
std::string FirstDifference(const std::string& want, const std::string& got, const char* unit,
                            int first);

}  // namespace sessions
