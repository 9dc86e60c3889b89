// A grid whose cell store computes, with the library started as a program starts it: cells
// that formulas refer to are emptied, typed over or pasted over, then Ctrl+Z and Ctrl+R. Every
// formula shows the result of its inputs as undo and redo leave them, never the one it had
// before.
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/formula/EngineState.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

#include <array>
#include <string>

// Named, not anonymous: the test files of a folder are built together.
namespace formula_undo_recalc {

class FormulaUndoRecalc : public started_grid::StartedFormulaGrid {
protected:
    void SetUp() override {
        started_grid::GridShape shape;
        shape.colWidth = 100;  // every column in view: a click lands where it aims
        StartFormulaGrid(shape);
    }
    void Enter(ROWCOL row, ROWCOL col, const char* text) {
        ClickCell(row, col);
        for (; *text; ++text) QTest::keyClick(Focus(), *text);
        Key(Qt::Key_Return);
    }
    // The result a cell shows: the sheet's text of its value, which the grid draws.
    std::string Shown(ROWCOL row, ROWCOL col) {
        return dynamic_cast<CGXFormulaSheet&>(*wnd_->GetParam()->GetData()).GetValueText(row, col);
    }
    // What the formula cells B1, B2 and C1 show.
    std::array<std::string, 3> Results() { return {Shown(1, 2), Shown(2, 2), Shown(1, 3)}; }
};

// A1 and A2 hold 1 and 2; B1 =A1*2, B2 =SUM(A1:A2) and C1 =B1+B2 follow them. A1 (or A1
// and A2) emptied with Delete, typed over, or pasted over from another program's text, then
// Ctrl+Z, Ctrl+R and Ctrl+Z again. (Ctrl+X empties nothing by itself: a cut cell stays until
// its paste moves it, and the references follow it there.)
TEST_F(FormulaUndoRecalc, FormulasFollowTheirInputsThroughUndoAndRedo) {
    using Three = std::array<std::string, 3>;
    struct Case {
        const char* how;
        bool both;          // A1 and A2 selected (Shift+Down), else A1 alone
        const char* typed;  // typed into A1 and stored with Enter
        const char* clip;   // another program's text pasted with Ctrl+V
        // With the inputs changed. Emptied: blank cells do not count as zero (the sheet's
        // default), so A1*2 and the sum of B1 are errors; SUM skips the blanks.
        Three changed;
    };
    const Three first = {"2", "3", "5"};  // 1*2, 1+2, 2+3
    const Case cases[] = {
        {"Delete on A1", false, nullptr, nullptr, {"Error!", "2", "Error!"}},
        {"Delete on A1:A2", true, nullptr, nullptr, {"Error!", "0", "Error!"}},
        {"7 typed into A1", false, "7", nullptr, {"14", "9", "23"}},
        {"7 and 8 pasted into A1:A2", false, nullptr, "7\n8", {"14", "15", "29"}},
    };
    Enter(1, 1, "1");
    Enter(2, 1, "2");
    Enter(1, 2, "=A1*2");
    Enter(2, 2, "=SUM(A1:A2)");
    Enter(1, 3, "=B1+B2");
    ASSERT_EQ(Results(), first);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.typed) {
            Enter(1, 1, c.typed);
        } else if (c.clip) {
            QApplication::clipboard()->setText(c.clip);
            ClickCell(1, 1);
            Key(Qt::Key_V, Qt::ControlModifier);
        } else {
            ClickCell(1, 1);
            if (c.both)
                Key(Qt::Key_Down, Qt::ShiftModifier);
            Key(Qt::Key_Delete);
        }
        ASSERT_EQ(Results(), c.changed);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Results(), first) << "after Ctrl+Z";
        Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(Results(), c.changed) << "after Ctrl+R";
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Results(), first) << "after the second Ctrl+Z";
    }
}

// A1..A3 hold 1, 2 and 5, B1 =SUM(A1:A2). Row 3 picked up by its header and let go above row 2:
// the range still names rows 1 and 2, which hold 1 and 5 now: B1 shows 6. Ctrl+Z moves the row
// back: 3 again.
TEST_F(FormulaUndoRecalc, AFormulaFollowsARowMovedIntoItsRange) {
    wnd_->GetParam()->EnableMoveRows(true);
    Enter(1, 1, "1");
    Enter(2, 1, "2");
    Enter(3, 1, "5");
    Enter(1, 2, "=SUM(A1:A2)");
    ASSERT_EQ(Shown(1, 2), "3");
    ClickCell(3, 0);
    const fw::Rect from = wnd_->CalcRectFromRowCol(3, 0);
    const fw::Rect to = wnd_->CalcRectFromRowCol(2, 0);
    const QPoint p((from.left + from.right) / 2, (from.top + from.bottom) / 2);
    const QPoint q(p.x(), to.top + 2);
    QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseMove(wnd_.get(), (p + q) / 2);
    QTest::mouseMove(wnd_.get(), q);
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, q);
    QApplication::processEvents();
    ASSERT_EQ(wnd_->GetValueRowCol(2, 1), "5");
    EXPECT_EQ(Shown(1, 2), "6");
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(wnd_->GetValueRowCol(3, 1), "5");
    EXPECT_EQ(Shown(1, 2), "3");
}

// A sum over a column of formulas: B1 =A2*1 and B2 =A1*2 are summed by C1 =SUM(B1:B2). A1
// typed over changes B2 alone, the second cell of the range: the sum follows it, 2 + 2 = 4
// before and 2 + 10 = 12 after.
TEST_F(FormulaUndoRecalc, ASumFollowsAFormulaInsideItsRange) {
    Enter(1, 1, "1");
    Enter(2, 1, "2");
    Enter(1, 2, "=A2*1");
    Enter(2, 2, "=A1*2");
    Enter(1, 3, "=SUM(B1:B2)");
    ASSERT_EQ(Shown(1, 3), "4");
    Enter(1, 1, "5");
    ASSERT_EQ(Shown(2, 2), "10");
    EXPECT_EQ(Shown(1, 3), "12");
}

// A2 typed "=B2+1" while B2 is =A2+B1: the two formulas close a cycle. The focus leaving the
// grid stores the edit: the cell, still current, shows what the recalculation gave it, as it
// does when Enter stores it, never the sum its formula had before the cycle was found.
TEST_F(FormulaUndoRecalc, AFormulaStoredAsTheFocusLeavesShowsItsRecalculatedResult) {
    Enter(1, 1, "1");
    Enter(2, 1, "2");
    Enter(1, 2, "=A1*2");
    Enter(2, 2, "=A2+B1");
    ASSERT_EQ(Shown(2, 2), "4");
    ClickCell(2, 1);
    for (const char* text = "=B2+1"; *text; ++text) QTest::keyClick(Focus(), *text);
    QWidget other;
    other.show();
    FocusAwayAndBack(other);
    ASSERT_TRUE(wnd_->IsCurrentCell(2, 1));
    CGXControl* control = wnd_->GetCurrentCellControl();
    ASSERT_NE(control, nullptr);
    ASSERT_FALSE(control->GetModify());
    std::string current;
    control->GetCurrentText(current);
    EXPECT_EQ(current, Shown(2, 1));
    EXPECT_NE(current, "5");
}

}  // namespace formula_undo_recalc
