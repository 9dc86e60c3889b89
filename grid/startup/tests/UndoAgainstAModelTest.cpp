// Undo and redo of what a user does to a grid's cells, several steps deep and mixed, checked
// against a small model of what each cell holds (kept by the test, never read from the grid):
// after each undo the grid holds what it held before the step, after each redo what it held
// after it, and the current cell's editor starts from what its cell holds.
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace undo_against_a_model {

constexpr ROWCOL kRows = 6;
constexpr ROWCOL kCols = 3;

// The values of the body cells, row by row.
using Cells = std::array<std::array<std::string, kCols>, kRows>;

class UndoAgainstAModel : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({kRows, kCols, 80, {0, 0, 400, 240}}); }
    QPoint Center(ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The block from one cell to another selected by a click and a Shift+click.
    void SelectBlock(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
        ClickCell(top, left);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, Center(bottom, right));
        QApplication::processEvents();
    }
    void ExpectHolds(const Cells& cells) {
        for (ROWCOL r = 1; r <= kRows; ++r)
            for (ROWCOL c = 1; c <= kCols; ++c)
                EXPECT_EQ(wnd_->GetStoredValueRowCol(r, c), cells[r - 1][c - 1])
                    << "cell " << r << "," << c;
        // The editor of the current cell starts from what the cell holds.
        const auto [row, col] = Current();
        if (row != 0) {
            EXPECT_EQ(Editing(), cells[row - 1][col - 1]) << "editor of " << row << "," << col;
        }
    }
};

// Typing stored by Enter, Tab and an arrow, a one-cell paste, a block paste, a cut and its paste,
// Delete over a block, and a program's style change with a value: each undone in turn back to the
// empty grid, each redone again, then a few undone, a new typing, and the rest of the redo gone.
TEST_F(UndoAgainstAModel, EveryStepUndoesAndRedoesToWhatTheModelHolds) {
    struct Step {
        const char* name;
        std::function<void()> act;
        Cells after;
    };
    Cells cells;  // the model: empty cells
    std::vector<Step> steps;
    auto step = [&](const char* name, std::function<void()> act,
                    const std::function<void(Cells&)>& change) {
        change(cells);
        steps.push_back({name, std::move(act), cells});
    };
    step(
        "typed, Enter",
        [&] {
            ClickCell(1, 1);
            TypeText("ab");
            Key(Qt::Key_Return);
        },
        [](Cells& m) { m[0][0] = "ab"; });
    step(
        "typed, Tab",
        [&] {
            ClickCell(2, 2);
            TypeText("cd");
            Key(Qt::Key_Tab);
        },
        [](Cells& m) { m[1][1] = "cd"; });
    step(
        "typed over a value, arrow",
        [&] {
            ClickCell(1, 1);
            TypeText("x");
            Key(Qt::Key_Down);
        },
        [](Cells& m) { m[0][0] = "x"; });
    step(
        "one cell pasted",
        [&] {
            ClickCell(2, 2);
            Key(Qt::Key_C, Qt::ControlModifier);
            ClickCell(3, 1);
            Key(Qt::Key_V, Qt::ControlModifier);
        },
        [](Cells& m) { m[2][0] = "cd"; });
    step(
        "block pasted",
        [&] {
            SelectBlock(1, 1, 2, 2);
            Key(Qt::Key_C, Qt::ControlModifier);
            ClickCell(4, 2);
            Key(Qt::Key_V, Qt::ControlModifier);
        },
        [](Cells& m) {
            m[3][1] = "x";
            m[3][2] = "";
            m[4][1] = "";
            m[4][2] = "cd";
        });
    step(
        "cut",
        [&] {
            ClickCell(3, 1);
            Key(Qt::Key_X, Qt::ControlModifier);
        },
        [](Cells& m) { m[2][0] = ""; });
    step(
        "cut cell pasted",
        [&] {
            ClickCell(6, 3);
            Key(Qt::Key_V, Qt::ControlModifier);
        },
        [](Cells& m) { m[5][2] = "cd"; });
    step(
        "block deleted",
        [&] {
            SelectBlock(4, 2, 5, 3);
            Key(Qt::Key_Delete);
        },
        [](Cells& m) {
            m[3][1] = "";
            m[4][2] = "";
        });
    step(
        "style changed by the program",
        [&] {
            CGXStyle style;
            style.SetValue("s").SetInterior(0x0000FF);
            wnd_->SetStyleRange(CGXRange(1, 2, 2, 3), &style);
        },
        [](Cells& m) { m[0][1] = m[0][2] = m[1][1] = m[1][2] = "s"; });

    Cells before;  // what the grid held before each step
    std::vector<Cells> befores;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        befores.push_back(before);
        s.act();
        ExpectHolds(s.after);
        before = s.after;
    }
    for (size_t i = steps.size(); i-- > 0;) {
        SCOPED_TRACE(std::string("undo of ") + steps[i].name);
        Key(Qt::Key_Z, Qt::ControlModifier);
        ExpectHolds(befores[i]);
    }
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("redo of ") + s.name);
        Key(Qt::Key_R, Qt::ControlModifier);
        ExpectHolds(s.after);
    }
    // Three undone, then a new typing: what was undone cannot come back.
    for (size_t i = steps.size(); i-- > steps.size() - 3;) Key(Qt::Key_Z, Qt::ControlModifier);
    Cells now = befores[steps.size() - 3];
    ExpectHolds(now);
    ClickCell(6, 1);
    TypeText("n");
    Key(Qt::Key_Return);
    now[5][0] = "n";
    ExpectHolds(now);
    Key(Qt::Key_R, Qt::ControlModifier);
    ExpectHolds(now);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ExpectHolds(befores[steps.size() - 3]);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ExpectHolds(befores[steps.size() - 4]);
}

}  // namespace undo_against_a_model
