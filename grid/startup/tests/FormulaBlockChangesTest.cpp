// Block moves and copies, column inserts, removals, moves and sorts in a formula grid: each
// leaves the formulas as worked out by hand, with results that follow, and undo and redo give
// each state back with its results.
#include "grid/core/CGXGridWnd.h"
#include "grid/features/CGXGridSortImp.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>

#include <functional>
#include <vector>

// Named, not anonymous: the test files of a folder are built together.
namespace formula_block_changes {

// One cell to check: typed is the formula text the sheet holds (empty for an empty cell), shown is
// what the grid shows for it, such as "Error!" when a formula reads a blank.
struct Expect {
    ROWCOL row, col;
    const char* typed;
    const char* shown;
};

// One parameter of the suite: change runs on the started grid and must report true, and after
// names only the cells checked afterwards, so cells left out go unchecked.
struct BlockChange {
    const char* name;
    std::function<bool(CGXGridWnd&)> change;
    // The suite's last lambda turns name into the test's name, so each name must be unique and
    // valid as a test name.
    std::vector<Expect> after;
};

class FormulaBlockChanges : public started_grid::StartedFormulaGrid,
                            public ::testing::WithParamInterface<BlockChange> {
protected:
    // The state set up here is A1..A3 = 3, 1, 2, with B1 = 3*10 = 30, B2 = 3+1+2 = 6 and B3 = 30+6
    // = 36, as kBefore states.
    void SetUp() override {
        started_grid::GridShape shape;
        shape.cols = 6;
        shape.colWidth = 60;
        shape.rect = {0, 0, 420, 200};
        StartFormulaGrid(shape);
        // A1..A3 = 3, 1, 2; B1 reads A1, B2 sums A1..A3, B3 reads B1 and B2.
        const char* inputs[][2] = {{"3", "=A1*10"}, {"1", "=SUM(A1..A3)"}, {"2", "=B1+B2"}};
        // Rows and columns count from 1, so inputs is indexed from r-1 and c-1. A failed store
        // stops SetUp, and the test body then does not run.
        for (ROWCOL r = 1; r <= 3; ++r)
            for (ROWCOL c = 1; c <= 2; ++c)
                ASSERT_TRUE(
                    wnd_->SetValueRange(CGXRange(r, c), inputs[r - 1][c - 1], gxOverride, 0, 1));
    }
    // Each failure names the phase and the cell, for example "undo 2 R3C2", because the same cells
    // are checked in up to six phases.
    void Holds(const std::vector<Expect>& cells, const char* when) {
        for (const Expect& e : cells) {
            EXPECT_EQ(sheet_->GetFormulaText(e.row, e.col), e.typed)
                << when << " R" << e.row << "C" << e.col;
            EXPECT_EQ(wnd_->GetValueRowCol(e.row, e.col), e.shown)
                << when << " R" << e.row << "C" << e.col;
        }
    }
};

// The state SetUp leaves: it is checked before the change and again after every undo.
const std::vector<Expect> kBefore = {
    {1, 1, "3", "3"},
    {1, 2, "=A1*10", "30"},
    {2, 2, "=SUM(A1..A3)", "6"},
    {3, 2, "=B1+B2", "36"},
};

TEST_P(FormulaBlockChanges, FormulasFollowAndUndoRedoGiveEachStateBack) {
    const BlockChange& c = GetParam();
    Holds(kBefore, "before");
    ASSERT_TRUE(c.change(*wnd_));
    Holds(c.after, "after");
    // A second round checks that a redo leaves the undo history whole, so the same change can be
    // undone and redone again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(wnd_->Undo());
        Holds(kBefore, round ? "undo 2" : "undo");
        ASSERT_TRUE(wnd_->Redo());
        Holds(c.after, round ? "redo 2" : "redo");
    }
}

// Builds a single numeric key on row or column rc. As sortRows shows, sortOrder 0 puts the
// smallest value first.
CGXSortInfoArray Keys(ROWCOL rc) {
    CGXSortInfoArray keys;
    keys.SetSize(1);
    keys[0].nRC = rc;
    keys[0].sortType = gxSortNumeric;
    keys[0].sortOrder = 0;
    return keys;
}

// In moveInputsRight, references to moved cells follow them, so A1 becomes D1 and the SUM range
// moves with it. In moveOverInput, A2's 1 lands on A1: B1 = 10, the SUM = 1+0+2 = 3 and B3 = 13.
// In removeRow, A2 and A3 become A1 and A2, so the SUM shrinks to A1..A2 = 3. B3's B1 is gone and
// its B2 becomes B1, giving "=B1+B1" = 6.
INSTANTIATE_TEST_SUITE_P(
    Changes, FormulaBlockChanges,
    ::testing::Values(
        BlockChange{"moveInputsRight",
                    [](CGXGridWnd& g) { return g.MoveCells(CGXRange(1, 1, 3, 1), 1, 4); },
                    {{1, 1, "", ""},
                     {1, 4, "3", "3"},
                     {1, 2, "=D1*10", "30"},
                     {2, 2, "=SUM(D1..D3)", "6"},
                     {3, 2, "=B1+B2", "36"}}},
        BlockChange{"moveOverInput",
                    [](CGXGridWnd& g) { return g.MoveCells(CGXRange(2, 1), 1, 1); },
                    {{1, 1, "1", "1"},
                     {2, 1, "", ""},
                     {1, 2, "=A1*10", "10"},
                     {2, 2, "=SUM(A1..A3)", "3"},
                     {3, 2, "=B1+B2", "13"}}},
        BlockChange{"moveFormulas",
                    [](CGXGridWnd& g) { return g.MoveCells(CGXRange(1, 2, 3, 2), 2, 3); },
                    {{2, 3, "=A1*10", "30"},
                     {3, 3, "=SUM(A1..A3)", "6"},
                     {4, 3, "=C2+C3", "36"},
                     {1, 2, "", ""}}},
        BlockChange{"copyFormula",
                    [](CGXGridWnd& g) { return g.CopyCells(CGXRange(1, 2), 2, 3); },
                    {{2, 3, "=B2*10", "60"}, {1, 2, "=A1*10", "30"}, {3, 2, "=B1+B2", "36"}}},
        BlockChange{"insertCol",
                    [](CGXGridWnd& g) { return g.InsertCols(1, 1); },
                    {{1, 2, "3", "3"},
                     {1, 3, "=B1*10", "30"},
                     {2, 3, "=SUM(B1..B3)", "6"},
                     {3, 3, "=C1+C2", "36"}}},
        BlockChange{"moveCol",
                    [](CGXGridWnd& g) { return g.MoveCols(1, 1, 3); },
                    {{1, 3, "3", "3"},
                     {1, 1, "=C1*10", "30"},
                     {2, 1, "=SUM(C1..C3)", "6"},
                     {3, 1, "=A1+A2", "36"}}},
        BlockChange{"sortRows",
                    [](CGXGridWnd& g) {
                        CGXSortInfoArray keys = Keys(1);
                        // Column A holds 3, 1, 2, so rows 2, 3, 1 come first, second and third.
                        // B3's "=B1+B2" lands in row 2, and its references to B1 and B2, now in
                        // rows 3 and 1, become "=B3+B1".
                        return g.SortRows(CGXRange().SetRows(1, 3), keys);
                    },
                    // Rows go 2, 3, 1: each formula follows its row, references to one row
                    // inside the block follow theirs.
                    {{1, 1, "1", "1"},
                     {1, 2, "=SUM(A1..A3)", "6"},
                     {2, 1, "2", "2"},
                     {2, 2, "=B3+B1", "36"},
                     {3, 1, "3", "3"},
                     {3, 2, "=A3*10", "30"}}},
        BlockChange{"sortCols",
                    [](CGXGridWnd& g) {
                        // Row 4 keys: 2 under A, 1 under B: B goes first.
                        g.SetValueRange(CGXRange(4, 1), "2", gxOverride, 0, 1);
                        // Row 4 gives the sort its keys: 2 under A and 1 under B, so column B
                        // moves first and column A's input ends up in B1.
                        g.SetValueRange(CGXRange(4, 2), "1", gxOverride, 0, 1);
                        CGXSortInfoArray keys = Keys(4);
                        // Only columns 1 and 2 are sorted. Because every formula reads columns A
                        // and B, each reference follows its column.
                        return g.SortCols(CGXRange().SetCols(1, 2), keys);
                    },
                    {{1, 2, "3", "3"},
                     {1, 1, "=B1*10", "30"},
                     {2, 1, "=SUM(B1..B3)", "6"},
                     {3, 1, "=A1+A2", "36"}}},
        BlockChange{"clear",
                    [](CGXGridWnd& g) {
                        // Only A1 and A2 are cleared and A3 keeps 2. B1 then reads a blank and
                        // shows "Error!", the SUM counts only A3 and gives 2, and B3, which reads
                        // B1, shows "Error!" too.
                        CGXRangeList list;
                        list.AddTail(CGXRange(1, 1, 2, 1));
                        return g.ClearCells(list, false);
                    },
                    {{1, 1, "", ""},
                     {1, 2, "=A1*10", "Error!"},
                     {2, 2, "=SUM(A1..A3)", "2"},
                     {3, 2, "=B1+B2", "Error!"}}},
        BlockChange{"removeRow",
                    [](CGXGridWnd& g) { return g.RemoveRows(1, 1); },
                    {{1, 1, "1", "1"},
                     {1, 2, "=SUM(A1..A2)", "3"},
                     {2, 2, "=B1+B1", "6"}}},
        BlockChange{"moveOverlapping",
                    [](CGXGridWnd& g) { return g.MoveCells(CGXRange(1, 1, 3, 1), 2, 1); },
                    {{1, 1, "", ""},
                     {2, 1, "3", "3"},
                     {4, 1, "2", "2"},
                     {1, 2, "=A2*10", "30"},
                     {2, 2, "=SUM(A2..A4)", "6"},
                     {3, 2, "=B1+B2", "36"}}},
        BlockChange{"copyOverlapping",
                    [](CGXGridWnd& g) { return g.CopyCells(CGXRange(1, 1, 2, 2), 2, 1); },
                    {{1, 1, "3", "3"},
                     {2, 1, "3", "3"},
                     {3, 1, "1", "1"},
                     {1, 2, "=A1*10", "30"},
                     {2, 2, "=A2*10", "30"},
                     {3, 2, "=SUM(A2..A4)", "4"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace formula_block_changes
