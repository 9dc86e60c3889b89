// Randomized user sessions against the grid window: a fixed set of seeds for every run of the
// suite; scripts/sessions runs long ones (IXO_SESSIONS_SEEDS, IXO_SESSIONS_ACTIONS) and replays
// a kept action list (IXO_SESSIONS_REPLAY).
#include "sessions/ActionGen.h"
#include "sessions/GridTarget.h"
#include "sessions/SessionRunner.h"
#include "sessions/tests/OpenFaults.h"
#include "sessions/tests/TessalyTarget.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using sessions::Action;
using sessions::ActionKind;

// The fixed seeds of every run of the suite. CI gives the sessions three minutes on two cores
// for both builds together: the sanitizer build, many times slower, runs the first seeds only.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCiSeeds = 3;
constexpr int kCiTessalySeeds = 4;
constexpr int kCiTessalySessionsPerSeed = 3;
#else
constexpr int kCiSeeds = 24;
constexpr int kCiTessalySeeds = 16;
constexpr int kCiTessalySessionsPerSeed = 4;
#endif
constexpr int kCiSessionsPerSeed = 6;
constexpr int kCiActions = 50;
constexpr int kCiTessalyActions = 40;

std::vector<std::uint64_t> FirstSeeds(int n) {
    std::vector<std::uint64_t> out;
    for (int i = 1; i <= n; ++i) out.push_back(static_cast<std::uint64_t>(i));
    return out;
}

// Runs a kept action list, one action line each, in a child process; "" when every invariant
// held, else the fault. A grid list made when the first grid had `madeWith` columns has its
// actions in the formula block moved to where the block is now.
std::string FaultOfList(sessions::Target& target, std::initializer_list<const char*> lines,
                        int madeWith = 0) {
    std::vector<Action> actions;
    for (const char* line : lines) {
        std::optional<Action> a = sessions::FromLine(line);
        if (!a)
            return std::string("not an action: ") + line;
        actions.push_back(*a);
    }
    if (madeWith > 0)
        actions = sessions::GridTarget::FollowColumns(std::move(actions), madeWith);
    const sessions::Outcome out = sessions::RunIsolated(target, actions);
    return out.ok ? std::string() : out.fault;
}

// The first grid's column count the grid lists below were made with: their formula block's
// columns are 42 to 45.
constexpr int kMadeWith41 = 41;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST(SessionActions, LinesReadBackAsTheSameActions) {
    const char* lines[] = {"type \"-\\\"5\\t\"",     "key Ctrl+Shift+Tab", "click 3 17",
                           "dblclick 0 2",           "button 4 9",         "drag 0 1 4 1",
                           "clipboard \"a\\nb\"",    "focus-away",         "find \"x\"",
                           "replace-all \"a\" \"\"", "resize 4 -25",       "long-find",
                           "widget currency",        "menu InsertRow",     "exit close-box"};
    for (const char* line : lines) {
        const auto a = sessions::FromLine(line);
        ASSERT_TRUE(a) << line;
        EXPECT_EQ(sessions::ToLine(*a), line);
    }
    EXPECT_FALSE(sessions::FromLine("wave 1 2"));
}

// A local run leaves out actions by their lines' first words: a kind, a key, a text.
TEST(SessionActions, LeftOutByTheirLinesFirstWords) {
    const struct {
        const char* without;
        const char* line;
        bool out;
    } cases[] = {
        {"focus-away,long-find", "long-find", true},
        {"focus-away,long-find", "key Delete", false},
        {"key Delete,key Ctrl+V", "key Delete", true},
        {"key Delete,key Ctrl+V", "key Ctrl+Z", false},
        {"key Ctrl+V", "key Ctrl+Shift+V", false},
        {"click 3", "click 3 17", true},
        {"click 3", "click 31 2", false},
        {"type \"5\"", "type \"5\"", true},
        {"type \"5\"", "type \"55\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sessions::LeftOut(c.without, *sessions::FromLine(c.line)), c.out)
            << c.without << " / " << c.line;
}

// A target whose second action never ends, as a frozen window's would.
class FrozenAtSecondStep : public sessions::Target {
public:
    const char* Name() const override { return "frozen"; }
    rc::Gen<Action> Actions(const std::vector<Action>&) const override {
        return rc::gen::just(sessions::MakeAction(ActionKind::FocusAway));
    }
    std::string Run(const std::vector<Action>& actions,
                    const std::function<void(std::size_t)>& beforeStep) override {
        for (std::size_t i = 0; i < actions.size(); ++i) {
            beforeStep(i);
            while (i == 1) pause();
        }
        return {};
    }
};

// A session that hangs is cut when one action outlasts the step limit, long before the
// session's whole limit, and the hang names the action it stopped in.
TEST(SessionActions, AHangIsCutAtTheStepLimit) {
    setenv("IXO_SESSIONS_STEP_MS", "300", 1);
    FrozenAtSecondStep target;
    const std::vector<Action> actions(3, sessions::MakeAction(ActionKind::FocusAway));
    const auto start = std::chrono::steady_clock::now();
    const sessions::Outcome out = sessions::RunIsolated(target, actions, 90000);
    const auto took = std::chrono::steady_clock::now() - start;
    unsetenv("IXO_SESSIONS_STEP_MS");
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.fault.find("[hang]"), std::string::npos) << out.fault;
    EXPECT_NE(out.fault.find("at step 2 (focus-away)"), std::string::npos) << out.fault;
    EXPECT_LT(took, std::chrono::seconds(60));
}

// A target whose fault needs two clicks in order, among many others: "click 1 3", later
// "click 1 7"; after them a click on row 2 breaks another invariant.
class TwoClicksApart : public sessions::Target {
public:
    const char* Name() const override { return "two clicks"; }
    rc::Gen<Action> Actions(const std::vector<Action>&) const override {
        return sessions::CellAction(ActionKind::Click, rc::gen::inRange(1, 4),
                                    rc::gen::element(0, 3, 5, 7));
    }
    std::string Run(const std::vector<Action>& actions,
                    const std::function<void(std::size_t)>& beforeStep) override {
        bool three = false, seven = false;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            beforeStep(i);
            const Action& a = actions[i];
            three = three || (a.row == 1 && a.col == 3);
            seven = seven || (three && a.row == 1 && a.col == 7);
            if (seven)
                return "[pair] clicked 3 then 7";
            if (three && a.row == 2)
                return "[other] a row 2 click after 3";
        }
        beforeStep(actions.size());
        return {};
    }
};

// A failing session shrinks to the actions its invariant needs, and to no list that breaks
// another one on the way.
TEST(SessionActions, AFailingSessionShrinksToTheActionsItsFaultNeeds) {
    TwoClicksApart target;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const sessions::SeedResult r = sessions::CheckSeed(target, seed, 60, 40);
        ASSERT_FALSE(r.ok) << seed;
        const std::string tag = r.fault.substr(0, r.fault.find(']') + 1);
        if (tag == "[pair]")
            EXPECT_EQ(sessions::Listing(r.minimal), "  1. click 1 3\n  2. click 1 7\n") << seed;
        else
            EXPECT_EQ(sessions::Listing(r.minimal), "  1. click 1 3\n  2. click 2 0\n")
                << seed << ": " << r.fault;
    }
}

// Every seed's sessions hold every invariant but those the open faults leave out.
void FixedSeeds(sessions::Target& target, const std::vector<std::uint64_t>& seeds,
                int sessionsPerSeed, int maxActions) {
    sessions::LeaveOutOpenFaults();
    std::size_t actions = 0, fresh = 0, runs = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t seed : seeds) {
        const sessions::SeedResult r =
            sessions::CheckSeed(target, seed, sessionsPerSeed, maxActions);
        actions += r.actionsRun;
        fresh += r.freshActions;
        runs += r.sessions;
        if (!r.ok)
            ADD_FAILURE() << "seed " << seed << ": " << r.fault << "\nminimal list:\n"
                          << sessions::Listing(r.minimal);
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << target.Name() << " sessions: " << runs << " sessions, " << fresh
              << " actions generated afresh, " << actions - fresh << " more shrinking, in " << secs
              << " s\n";
}

TEST(GridSessions, FixedSeeds) {
    sessions::GridTarget target;
    FixedSeeds(target, FirstSeeds(kCiSeeds), kCiSessionsPerSeed, kCiActions);
}

TEST(TessalySessions, FixedSeeds) {
    sessions::TessalyTarget target;
    FixedSeeds(target, FirstSeeds(kCiTessalySeeds), kCiTessalySessionsPerSeed, kCiTessalyActions);
}

// A minimal list as it is kept: a grid list names the columns it was made with.
std::string ListingOf(const sessions::Target& target, const std::vector<Action>& actions) {
    const bool grid = dynamic_cast<const sessions::GridTarget*>(&target) != nullptr;
    return (grid ? sessions::GridTarget::ColumnsLine() + "\n" : std::string()) +
           sessions::Listing(actions);
}

// A kept list read back; a grid list's actions in the formula block moved to where the block
// is now. An error for a grid list that does not say what columns it was made with.
std::vector<Action> ReadKeptList(const sessions::Target& target, const std::string& path,
                                 std::string& error) {
    std::vector<Action> actions = sessions::ReadActions(path);
    if (dynamic_cast<const sessions::GridTarget*>(&target) == nullptr)
        return actions;
    const std::optional<int> madeWith = sessions::GridTarget::ColumnsOfList(path);
    if (!madeWith) {
        error = "no line \"" + sessions::GridTarget::ColumnsLine() +
                "\" (the first grid's columns when the list was made)";
        return actions;
    }
    return sessions::GridTarget::FollowColumns(std::move(actions), *madeWith);
}

// Long sessions on request: every fault found, once per kind, with its minimal list.
void Long(sessions::Target& target) {
    const std::uint64_t seeds = EnvNumber("IXO_SESSIONS_SEEDS", 0);
    if (seeds == 0)
        GTEST_SKIP() << "set IXO_SESSIONS_SEEDS (scripts/sessions)";
    const int actionsPer = static_cast<int>(EnvNumber("IXO_SESSIONS_ACTIONS", 100));
    const std::uint64_t first = EnvNumber("IXO_SESSIONS_FIRST_SEED", 1000);
    const int runsPer = static_cast<int>(EnvNumber("IXO_SESSIONS_RUNS", 10));
    if (EnvNumber("IXO_SESSIONS_KNOWN", 0) == 1)
        sessions::LeaveOutOpenFaults();
    std::size_t actions = 0, fresh = 0, runs = 0;
    std::map<std::string, sessions::SeedResult> faults;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t seed = first; seed < first + seeds; ++seed) {
        sessions::SeedResult r = sessions::CheckSeed(target, seed, runsPer, actionsPer);
        actions += r.actionsRun;
        fresh += r.freshActions;
        runs += r.sessions;
        std::cout << "so far: seed " << seed << ", " << runs << " sessions, " << fresh
                  << " actions generated afresh, " << actions - fresh << " more shrinking"
                  << std::endl;
        if (!r.ok) {
            const std::string kind = sessions::FaultKind(r.fault);
            auto it = faults.find(kind);
            if (it == faults.end() || r.minimal.size() < it->second.minimal.size())
                faults[kind] = r;
            std::cout << "seed " << seed << ": " << kind << " (" << r.minimal.size()
                      << " actions)\n"
                      << r.fault << "\n"
                      << ListingOf(target, r.minimal) << std::endl;
            // A check whether anything is found at all stops at the first fault.
            if (EnvNumber("IXO_SESSIONS_STOP_AT_FIRST", 0) == 1) {
                std::cout << "first fault: " << kind << "\n";
                break;
            }
        }
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "\nsessions run: " << runs << "\nactions generated afresh: " << fresh
              << "\nactions run shrinking: " << actions - fresh << "\nseconds: " << secs
              << "\nactions per second: " << (secs > 0 ? actions / secs : 0)
              << "\nfaults found: " << faults.size() << "\n";
    for (const auto& [kind, r] : faults)
        std::cout << "\n== " << kind << "\nseed " << r.seed << "\n"
                  << r.fault << "\nminimal list:\n"
                  << ListingOf(target, r.minimal);
}

TEST(GridSessions, Long) {
    sessions::GridTarget target;
    Long(target);
}
TEST(TessalySessions, Long) {
    sessions::TessalyTarget target;
    Long(target);
}

// Replays a kept list (IXO_SESSIONS_REPLAY=file) and says what it breaks.
void Replay(sessions::Target& target) {
    const char* file = std::getenv("IXO_SESSIONS_REPLAY");
    if (!file || !*file)
        GTEST_SKIP() << "set IXO_SESSIONS_REPLAY to a file of action lines";
    std::string error;
    const std::vector<Action> actions = ReadKeptList(target, file, error);
    ASSERT_FALSE(actions.empty());
    const sessions::Outcome out = sessions::RunIsolated(target, actions);
    std::cout << ListingOf(target, actions);
    EXPECT_TRUE(out.ok) << out.fault;
}

// Each fault the sessions found and that has been mended keeps its minimal list in
// sessions/tests/found/ (grid-*.txt against the grid window, tessaly-*.txt against Tessaly):
// every invariant holds through each of them. The lists are replayed in a few shards (every
// fourth list in each), so that the suite runs them side by side: one after another they take
// minutes under the sanitizers.
class SessionsFound : public ::testing::TestWithParam<size_t> {};

constexpr size_t kFoundShards = 4;

TEST_P(SessionsFound, EveryMendedFaultsListHoldsEveryInvariant) {
    sessions::GridTarget grid;
    sessions::TessalyTarget tessaly;
    std::vector<std::filesystem::path> lists;
    for (const auto& entry : std::filesystem::directory_iterator(SESSIONS_FOUND_DIR))
        if (entry.path().extension() == ".txt")
            lists.push_back(entry.path());
    ASSERT_GE(lists.size(), kFoundShards);
    std::sort(lists.begin(), lists.end());
    for (size_t i = GetParam(); i < lists.size(); i += kFoundShards) {
        const std::filesystem::path& list = lists[i];
        const bool isTessaly = list.filename().string().rfind("tessaly-", 0) == 0;
        sessions::Target& target = isTessaly ? static_cast<sessions::Target&>(tessaly) : grid;
        std::string error;
        const std::vector<Action> actions = ReadKeptList(target, list.string(), error);
        EXPECT_EQ(error, "") << list.filename();
        ASSERT_FALSE(actions.empty()) << list;
        const sessions::Outcome out = sessions::RunIsolated(target, actions);
        EXPECT_TRUE(out.ok) << list.filename() << ": " << out.fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, SessionsFound, ::testing::Range<size_t>(0, kFoundShards));

// Found by the sessions: a node's rows copied and pasted onto themselves (a double click on
// the row header selects them) left a cell with a tie to its element read back from the
// clipboard, and undoing every step then crashed on it.
TEST(TessalySessions, UndoingAPasteOfANodesRowsOntoThemselvesEndsCleanly) {
    sessions::TessalyTarget target;
    EXPECT_EQ(FaultOfList(target, {"dblclick 3 0", "key Ctrl+C", "key Ctrl+V"}), "");
}

// Found by the sessions: a cell without a style, copied and pasted onto a node's Panel Lock
// cell, took that cell's look and its tie to its element; the cell stood enabled and what
// it took then was stored nowhere.
TEST(TessalySessions, APastedCellWithoutAValueKeepsTheCellsTieToItsElement) {
    sessions::TessalyTarget target;
    EXPECT_EQ(FaultOfList(target, {"dialog aip \"dmx 32767;node 0;edmx 32767;patch;exit\"",
                                   "menu Copy", "click 17 12", "menu Paste"}),
              "");
}

// Found by the sessions, a fault of their own: a spin to 1 second from 1500 ms shows "1" as
// the cell did, and the dialog that stores it makes an undoable change, which they took for
// one of the dialog's own.
TEST(TessalySessions, ASpinThatEndsOnTheShownTextIsTheUsersEditWhenADialogStoresIt) {
    sessions::TessalyTarget target;
    EXPECT_EQ(FaultOfList(target, {"button 9 11", "dialog aip \"escape\""}), "");
}

// Found by the sessions, a fault of their own: a port's channel count typed and stored as the
// vPorts dialog opens (and is cancelled) makes the rules rewrite the port's end in the same
// undo step, which they did not expect.
TEST(TessalySessions, APortRangeEditStoredAsADialogOpensIsRewrittenByTheRules) {
    sessions::TessalyTarget target;
    EXPECT_EQ(FaultOfList(target, {"button 20 18", "key Right", "key Shift+Right", "type \"64\"",
                                   "dialog vports \"key Tab;add;delete;cancel\""}),
              "");
}

// Found by the sessions (seed 1): a name typed as one blank was saved, and read back empty.
TEST(TessalySessions, ANameOfOneBlankSurvivesSaveAndReopen) {
    sessions::TessalyTarget target;
    EXPECT_EQ(FaultOfList(target, {"click 3 3", "type \" \"", "click 3 1"}), "");
}

// Found by the sessions once they left the way a user does: the Find or Replace dialog open
// as the user leaves, by File, Exit or by the window manager closing the main window. The
// dialog went with its window and was deleted again as the library ended.
TEST(TessalySessions, LeavingWithTheFindOrReplaceDialogOpenEndsCleanly) {
    const char* const lists[][2] = {
        {"key Ctrl+F", "exit file-exit"},
        {"key Ctrl+F", "exit close-box"},
        {"key Ctrl+H", "exit close-box"},
    };
    sessions::TessalyTarget target;
    for (const auto& list : lists) {
        EXPECT_EQ(FaultOfList(target, {list[0], list[1]}), "") << list[0] << "; " << list[1];
    }
}

// Found by the sessions, a fault of their own: the formula sheet writes an equality "==" however
// it was typed, which the check of a left cell took for a changed formula.
TEST(GridSessions, AnEqualityTypedWithOneSignIsTheFormulaTheSheetKeeps) {
    sessions::GridTarget target;
    EXPECT_EQ(FaultOfList(target, {"click 1 43", "type \"=A1*2=B2\"", "click 1 42"}, kMadeWith41),
              "");
}

// Found by the sessions, a fault of their own: coming back from another window they put the
// focus into the list-box cell's list that had gone away with its edit, where Page Up moved a
// choice nobody saw. Qt's activation gives the focus to a shown window instead.
TEST(GridSessions, TheFocusComingBackSkipsAListThatWentAwayWithItsEdit) {
    sessions::GridTarget target;
    EXPECT_EQ(
        FaultOfList(target, {"click 1 17", "type \"0\"", "focus-away", "key PgUp", "click 1 1"}),
        "");
}

// Found by the sessions, a fault of their own: coming back from another window they moved the
// focus to the first grid whatever had it, so a formula the second grid refused was left, and
// told of, a second time. The focus comes back where it was, as the window manager gives it.
TEST(GridSessions, AFormulaRefusedAsTheFocusGoesIsToldOnce) {
    sessions::GridTarget target;
    EXPECT_EQ(
        FaultOfList(target, {"click 1 42", "type \"=SUM(A1:B3)\"", "type \".\"", "focus-away"},
                    kMadeWith41),
        "");
}

// Found by the sessions, faults of their own: the formula block's dump read the headers' cells
// from the sheet, which takes a header for the first row or column, and counted the results
// that follow an edit printing stored; and a money amount typed into the formula block is the
// number the grid's number reader makes of it, not a text.
TEST(GridSessions, AnEditInTheFormulaBlockEndedByPrintingOrStoredAsMoney) {
    sessions::GridTarget target;
    EXPECT_EQ(FaultOfList(target, {"click 1 42", "type \"5\"", "menu Preview"}, kMadeWith41), "");
    EXPECT_EQ(FaultOfList(target, {"click 1 43", "type \"$1,234.5\"", "focus-away"}, kMadeWith41),
              "");
}

// Found by the sessions, faults of their own: a formula copied one column left of its
// reference's column holds the error reference, which the sheet writes "??" and reads back as
// the same; and a line break pasted into a rich-text edit leaves an empty last paragraph,
// which their reading of the stored document dropped.
TEST(GridSessions, AReferenceCopiedOffTheSheetAndALineBreakPastedIntoRichText) {
    sessions::GridTarget target;
    EXPECT_EQ(
        FaultOfList(target, {"click 1 43", "key Ctrl+C", "click 1 42", "key Ctrl+V"}, kMadeWith41),
        "");
    EXPECT_EQ(FaultOfList(target, {"clipboard \"5\\r\\n\"", "click 1 28", "type \"0\"",
                                   "menu Paste", "click 1 4"}),
              "");
}

// Found by the sessions: rows of the formula block moved down by less than their number
// (rows 1..3 to start at row 2, as undoing a move of rows 2..4 up to row 1 does) left the
// references to the row they passed over pointing where it had been.
TEST(GridSessions, UndoingAMoveOfFormulaRowsGivesTheirReferencesBack) {
    sessions::GridTarget target;
    EXPECT_EQ(FaultOfList(target, {"drag 2 -1 4 -1", "drag 2 -1 1 -1"}), "");
}

// Found by the sessions: a text pasted into a check-list combo cell was stored as it stood,
// though the cell holds the mask of its ticked items. A text that names no mask of its items
// is refused and the ticks stay; 0 ticks nothing.
TEST(GridSessions, APasteIntoACheckListComboTakesOnlyAMaskOfItsItems) {
    sessions::GridTarget target;
    for (const char* text : {"clipboard \"1234567\xf0\x9f\x98\x80\"", "clipboard \"x\"",
                             "clipboard \"7\"", "clipboard \"0\""}) {
        EXPECT_EQ(FaultOfList(target, {text, "click 6 34", "menu Paste"}), "") << text;
        // Found later: with the control active (F2) the text went into its hidden edit and
        // was stored as the cell was left.
        EXPECT_EQ(FaultOfList(target, {text, "click 6 34", "key F2", "menu Paste", "click 4 -1"}),
                  "")
            << text << ", F2";
    }
}

// Found by the sessions, a fault of their own: a cell cut and pasted into the column with a
// valid range keeps its value as a move does; the range checks what is typed or pasted as
// text (a number outside it, pasted from another program, is still refused).
TEST(GridSessions, ACellMovedIntoAValidRangeColumnKeepsItsValue) {
    sessions::GridTarget target;
    // From the last cell back to the range's column, the last but three.
    EXPECT_EQ(FaultOfList(target, {"key Ctrl+X", "key Ctrl+End", "key Left", "key Left", "key Left",
                                   "key Ctrl+V"}),
              "");
    EXPECT_EQ(FaultOfList(target, {"clipboard \"5\"", "click 2 41", "key Ctrl+V"}), "");
    EXPECT_EQ(FaultOfList(target, {"click 3 41", "clipboard \".-1-\"", "menu Paste"}), "");
}

// Found by the sessions, a fault of their own: an edit of an empty cell stored as a row goes
// in above it is one row down; they read the row it left, empty as before, and took the edit
// for lost ("($5.00)" typed as "5..-" is -5.00 one row down).
TEST(GridSessions, AnEditOfAnEmptyCellIsFollowedIntoTheRowBelowAnInsertedOne) {
    sessions::GridTarget target;
    for (const char* typed : {"type \"5..-\"", "type \"5\""})
        EXPECT_EQ(FaultOfList(target, {"click 3 31", typed, "menu InsertRow"}), "") << typed;
}

// Found by the sessions: formula rows copied onto the block's last row grew the grid past it,
// and undoing the paste left the rows it had added.
TEST(GridSessions, UndoingACopyPastTheLastRowTakesTheAddedRowsAway) {
    sessions::GridTarget target;
    EXPECT_EQ(FaultOfList(target, {"drag 2 43 5 43", "key Ctrl+C", "click 6 43", "menu Paste"},
                          kMadeWith41),
              "");
}

// Found by the sessions, a fault of their own: with an edit open in each grid as the user
// previews, printing stores the one leaving would store; their check left out only one.
TEST(GridSessions, PrintingWithAnEditOpenInEachGrid) {
    sessions::GridTarget target;
    EXPECT_EQ(FaultOfList(
                  target,
                  {"click 5 42", "key Right", "menu Cut", "click 4 34", "key Ctrl+Right", "key F2",
                   "menu Paste", "click 4 -1", "type \"\xf0\x9f\x98\x80\"", "menu Preview"},
                  kMadeWith41),
              "");
}

TEST(GridSessions, Replay) {
    sessions::GridTarget target;
    Replay(target);
}
TEST(TessalySessions, Replay) {
    sessions::TessalyTarget target;
    Replay(target);
}

}  // namespace
