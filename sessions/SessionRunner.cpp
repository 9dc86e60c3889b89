#include "sessions/SessionRunner.h"

#include <rapidcheck/state.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

namespace sessions {

namespace {

// What the next action's generator knows: the actions before it.
struct Model {
    std::vector<Action> history;
};
struct Sut {};
using Command = rc::state::Command<Model, Sut>;

// One action as a command of the sequence; the target runs the actions itself (in the child).
struct Step : Command {
    explicit Step(Action a) : action(std::move(a)) {}
    void apply(Model& m) const override { m.history.push_back(action); }
    void run(const Model&, Sut&) const override {}
    void show(std::ostream& os) const override { os << ToLine(action); }
    Action action;
};

void WriteAll(int fd, const std::string& s) {
    const char* p = s.data();
    std::size_t left = s.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// The sanitizer's or the runtime's own words about a crash, from the child's error output.
std::string CrashReport(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return {};
    std::string found, tail[3];
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        const std::string l = line;
        if (l.find_first_not_of(" \n") != std::string::npos &&
            l.find("QStandardPaths") == std::string::npos) {
            tail[0] = std::move(tail[1]);
            tail[1] = std::move(tail[2]);
            tail[2] = l.substr(0, l.find_last_not_of("\n") + 1);
        }
        if (found.empty() && (l.find("ERROR: AddressSanitizer") != std::string::npos ||
                              l.find("runtime error:") != std::string::npos ||
                              l.find("ERROR: LeakSanitizer") != std::string::npos ||
                              l.find("terminate called") != std::string::npos ||
                              l.find("Assertion") != std::string::npos))
            found = l.substr(0, l.find_last_not_of("\n") + 1);
    }
    std::fclose(f);
    if (found.empty())
        for (const std::string& t : tail)
            if (!t.empty())
                found += (found.empty() ? "" : "\n") + t;
    return found;
}

std::string& SkipList() {
    static std::string list = [] {
        const char* v = std::getenv("IXO_SESSIONS_SKIP");
        return "," + std::string(v ? v : "") + ",";
    }();
    return list;
}
std::string& WithoutList() {
    static std::string list = [] {
        const char* v = std::getenv("IXO_SESSIONS_WITHOUT");
        return std::string(v ? v : "");
    }();
    return list;
}

// How long one action may take before the session counts as hung: IXO_SESSIONS_STEP_MS, else
// 15 s (an action takes well under a second; the sanitizer build and a loaded machine many
// times that).
int StepTimeoutMs() {
    const char* v = std::getenv("IXO_SESSIONS_STEP_MS");
    const int ms = v && *v ? std::atoi(v) : 0;
    return ms > 0 ? ms : 15000;
}

}  // namespace

bool Skipped(const char* invariant) {
    return SkipList().find("," + std::string(invariant) + ",") != std::string::npos;
}
const std::string& LeftOutActions() {
    return WithoutList();
}
void LeaveOut(const std::string& invariants, const std::string& actions) {
    if (!invariants.empty())
        SkipList() += invariants + ",";
    if (!actions.empty())
        WithoutList() += (WithoutList().empty() ? "" : ",") + actions;
}

namespace {

// The child's part: runs the session, telling the parent through `out` each step as it begins
// and the verdict at the end, its standard error in `errFd`. Never returns.
[[noreturn]] void RunChild(Target& target, const std::vector<Action>& actions, int out, int errFd) {
    if (errFd >= 0) {
        dup2(errFd, 2);
        close(errFd);
    }
    std::string fault;
    try {
        fault = target.Run(
            actions, [&](std::size_t i) { WriteAll(out, "step " + std::to_string(i) + "\n"); });
    } catch (const std::exception& e) {
        fault = std::string("[exception escaped] ") + e.what();
    } catch (...) {
        fault = "[exception escaped] unknown";
    }
    WriteAll(out, fault.empty() ? std::string("ok\n") : "fault " + fault + "\n");
    close(out);
    std::fflush(nullptr);
    _exit(0);  // no destructors of the parent's objects in the child
}

// The parent's part: reads what the child tells until it ends; kills it and says so when it
// hangs. A session that hangs is cut when one action takes longer than any action should, not
// only at the session's whole limit: a hang found at step 3 then shrinks in seconds a run. The
// end of the session (undo of everything, save and reopen) has the whole limit.
bool WatchChild(pid_t pid, int in, std::size_t steps, int timeoutMs, std::string& got) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto stepLimit = std::chrono::milliseconds(StepTimeoutMs());
    auto stepDeadline = Clock::now() + stepLimit;
    bool atEnd = false;
    for (;;) {
        const auto now = Clock::now();
        const auto until = atEnd ? deadline : std::min(deadline, stepDeadline);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        if (left <= 0) {
            kill(pid, SIGKILL);
            return true;
        }
        pollfd p{in, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            continue;
        char buf[4096];
        const ssize_t n = read(in, buf, sizeof buf);
        if (n <= 0)
            return false;
        got.append(buf, static_cast<std::size_t>(n));
        stepDeadline = Clock::now() + stepLimit;
        atEnd = got.find("step " + std::to_string(steps) + "\n") != std::string::npos;
    }
}

// The outcome from what the child told, how it ended, and its standard error in errPath.
Outcome Verdict(const std::vector<Action>& actions, const std::string& got, bool hung, int status,
                const char* errPath) {
    // The last step begun, and the session's verdict.
    long lastStep = -1;
    std::string verdict;
    std::istringstream lines(got);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("step ", 0) == 0)
            lastStep = std::stol(line.substr(5));
        else
            verdict += (verdict.empty() ? "" : "\n") + line;
    }
    Outcome out;
    out.actions = static_cast<std::size_t>(lastStep + 1);
    const auto at = [&] {
        if (lastStep < 0 || static_cast<std::size_t>(lastStep) >= actions.size())
            return std::string(" at the end of the session");
        return " at step " + std::to_string(lastStep + 1) + " (" +
               ToLine(actions[static_cast<std::size_t>(lastStep)]) + ")";
    };
    if (hung) {
        out = {false, "[hang] no answer within the time limit" + at(), out.actions};
    } else if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        std::string report = CrashReport(errPath);
        out.ok = false;
        out.fault =
            std::string("[crash] ") + strsignal(sig) + at() + (report.empty() ? "" : "\n" + report);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        out.ok = false;
        out.fault = "[crash] exit code " + std::to_string(WEXITSTATUS(status)) + at() + "\n" +
                    CrashReport(errPath);
    } else if (verdict.rfind("fault ", 0) == 0) {
        out.ok = false;
        out.fault = verdict.substr(6);
    } else if (verdict != "ok") {
        out.ok = false;
        out.fault = "[crash] the session ended without a verdict" + at();
    }
    return out;
}

}  // namespace

Outcome RunIsolated(Target& target, const std::vector<Action>& actions, int timeoutMs) {
    int fds[2];
    if (pipe(fds) != 0)
        return {false, "session: no pipe", 0};
    char errPath[] = "/tmp/ixo-session-XXXXXX";
    const int errFd = mkstemp(errPath);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunChild(target, actions, fds[1], errFd);
    }
    close(fds[1]);
    if (errFd >= 0)
        close(errFd);
    std::string got;
    const bool hung = WatchChild(pid, fds[0], actions.size(), timeoutMs, got);
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const Outcome out = Verdict(actions, got, hung, status, errPath);
    unlink(errPath);
    return out;
}

std::string FaultKind(const std::string& fault) {
    std::string first = fault.substr(0, fault.find('\n'));
    // "[crash] Segmentation fault at step 7 (type "x")" -> "[crash] Segmentation fault (type)"
    const auto step = first.find(" at step ");
    if (step != std::string::npos) {
        const auto open = first.find('(', step);
        std::string kind;
        if (open != std::string::npos)
            kind = first.substr(open + 1, first.find_first_of(" )", open + 1) - open - 1);
        first = first.substr(0, step) + " (" + kind + ")";
    }
    // Keep the bracketed invariant and the column it names: "... in column <name>:"
    const auto col = first.find(" column ");
    const auto colon = first.find(':', col == std::string::npos ? 0 : col);
    if (col != std::string::npos && colon != std::string::npos)
        first = first.substr(0, colon);
    else if (first.rfind("[", 0) == 0)
        first = first.substr(0, first.find(']') + 1) + (step != std::string::npos ? "" : "");
    return first;
}

std::string Listing(const std::vector<Action>& actions) {
    std::ostringstream os;
    for (std::size_t i = 0; i < actions.size(); ++i)
        os << "  " << i + 1 << ". " << ToLine(actions[i]) << "\n";
    return os.str();
}

std::string FirstDifference(const std::string& want, const std::string& got, const char* unit,
                            int first) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = first;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB)
            break;
        if (la != lb)
            return std::string(unit) + " " + std::to_string(line) + ": want \"" + la +
                   "\"\n    got \"" + lb + "\"";
        la.clear();
        lb.clear();
    }
    return "(same lines)";
}

namespace {

// The invariant a fault broke: its bracketed tag ("[left cell holds other than ...]").
std::string Tag(const std::string& fault) {
    return fault.substr(0, fault.find(']') + 1);
}

// Shrinks a failing list by taking out ever smaller runs of actions, from the end, while what
// is left breaks the same invariant; what follows the step the fault showed at never counts.
// A run takes a second and a hang its step limit, so this few-hundred-run search is what ends
// in minutes where taking each sublist in turn did not.
std::vector<Action> Shrink(std::vector<Action> failing, Outcome out,
                           const std::function<Outcome(const std::vector<Action>&)>& run) {
    const std::string tag = Tag(out.fault);
    const auto cut = [](std::vector<Action>& list, const Outcome& o) {
        if (o.actions > 0 && o.actions < list.size())
            list.resize(o.actions);
    };
    cut(failing, out);
    for (std::size_t chunk = std::max<std::size_t>(failing.size() / 2, 1); chunk > 0;) {
        bool removed = false;
        for (std::size_t end = failing.size(); end > 0;) {
            const std::size_t begin = end > chunk ? end - chunk : 0;
            std::vector<Action> fewer(failing.begin(), failing.begin() + begin);
            fewer.insert(fewer.end(), failing.begin() + end, failing.end());
            const Outcome o = run(fewer);
            if (!o.ok && Tag(o.fault) == tag) {
                failing = std::move(fewer);
                cut(failing, o);
                removed = true;
                end = std::min(begin, failing.size());
            } else {
                end = begin;
            }
        }
        if (!removed)
            chunk /= 2;
        else
            chunk = std::min(chunk, std::max<std::size_t>(failing.size() / 2, 1));
    }
    return failing;
}

}  // namespace

SeedResult CheckSeed(Target& target, std::uint64_t seed, int runs, int maxActions) {
    SeedResult res;
    res.seed = seed;
    std::vector<Action> firstFailing;
    Outcome firstOutcome;
    // RapidCheck generates sessions afresh until one fails; every run after that shrinks it.
    bool shrinking = false;
    // Each run said on the error output (IXO_SESSIONS_VERBOSE=1): how a long shrink goes.
    const char* v = std::getenv("IXO_SESSIONS_VERBOSE");
    const bool verbose = v && std::string(v) == "1";
    const auto run = [&](const std::vector<Action>& actions) {
        const auto started = std::chrono::steady_clock::now();
        const Outcome out = RunIsolated(target, actions);
        if (verbose)
            std::fprintf(
                stderr, "  %s run of %zu actions, %zu run, %.1f s: %s\n",
                shrinking ? "shrinking" : "fresh", actions.size(), out.actions,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                out.ok ? "ok" : out.fault.substr(0, out.fault.find('\n')).c_str());
        // The end of a session (undo of everything, save and reopen) is told as one step
        // more: it is no action.
        const std::size_t ran = std::min(out.actions, actions.size());
        res.actionsRun += ran;
        if (!shrinking)
            res.freshActions += ran;
        ++res.sessions;
        return out;
    };
    const auto property = [&] {
        const auto cmds = *rc::state::gen::commands(Model{}, [&](const Model& m) {
            return rc::gen::map(target.Actions(m.history), [](Action a) {
                return std::shared_ptr<const Command>(std::make_shared<const Step>(std::move(a)));
            });
        });
        std::vector<Action> actions;
        for (const auto& c : cmds) actions.push_back(static_cast<const Step&>(*c).action);
        const Outcome out = run(actions);
        if (!out.ok && !shrinking) {
            shrinking = true;
            firstFailing = actions;
            firstOutcome = out;
        }
        RC_ASSERT(out.ok);
    };
    rc::detail::TestParams params;
    params.seed = seed;
    params.maxSuccess = runs;
    params.maxSize = maxActions;
    // The sessions shrink their own way (Shrink): RapidCheck's tries every sublist in turn.
    params.disableShrinking = true;
    rc::detail::TestMetadata meta;
    meta.id = std::string(target.Name()) + "/" + std::to_string(seed);
    meta.description = meta.id;
    const auto result = rc::detail::checkTestable(property, meta, params);
    if (result.template is<rc::detail::FailureResult>() && shrinking) {
        res.ok = false;
        res.minimal = Shrink(firstFailing, firstOutcome, run);
        // Run once more to be sure of its fault (a run that failed for another reason, or
        // passed, shows here).
        const Outcome again = RunIsolated(target, res.minimal);
        res.fault = again.ok ? firstOutcome.fault + "\n(passed when run again: not reproducible)"
                             : again.fault;
    } else if (result.template is<rc::detail::FailureResult>()) {
        res.ok = false;
        res.fault = "[harness] RapidCheck failed without a failing session";
    }
    return res;
}

}  // namespace sessions
