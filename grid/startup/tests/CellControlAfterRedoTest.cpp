// A cell of a computing grid whose control changes with what moves into it: a formula cut from
// a plain cell and pasted over a drop-down cell, then Ctrl+Z and Ctrl+R. After each, the current
// cell's editor starts from what the cell holds then, never from what it held before.
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXStyle.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QTest>

#include <cstdint>
#include <string>

// Named, not anonymous: the test files of a folder are built together.
namespace cell_control_after_redo {

class CellControlAfterRedo : public started_grid::StartedFormulaGrid {
protected:
    void SetUp() override {
        started_grid::GridShape shape;
        shape.colWidth = 100;  // every column in view: a click lands where it aims
        StartFormulaGrid(shape);
    }
    void TypeKeys(const char* text) {
        for (; *text; ++text) QTest::keyClick(Focus(), *text);
    }
    std::string Formula(ROWCOL row, ROWCOL col) { return sheet_->GetFormulaText(row, col); }
    std::string Result(ROWCOL row, ROWCOL col) { return sheet_->GetValueText(row, col); }
};

// A1 is a drop-down list of colours holding "Blue"; B1 holds =2+3. B1 cut and pasted on A1
// moves the formula there (A1 shows 5), Ctrl+Z gives A1 its list and "Blue" back, Ctrl+R the
// formula again: the current cell's control, not being edited, gives the text the cell shows,
// 5 (it had kept "Blue" from the undo). F2 then edits the formula: "0" typed at its end and
// Return make it =2+30, 32.
TEST_F(CellControlAfterRedo, TheEditAfterRedoStartsFromTheMovedFormula) {
    CGXStyle list;
    list.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_CBS_DROPDOWNLIST))
        .SetChoiceList("Red\nGreen\nBlue");
    Put(1, 1, list, "Blue");
    ClickCell(1, 2);
    TypeKeys("=2+3");
    Key(Qt::Key_Return);
    ASSERT_EQ(Result(1, 2), "5");

    ClickCell(1, 2);
    Key(Qt::Key_X, Qt::ControlModifier);
    ClickCell(1, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Formula(1, 1), "=2+3");
    ASSERT_EQ(Result(1, 1), "5");

    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Stored(1, 1), "Blue");
    EXPECT_EQ(Editing(), "Blue") << "after Ctrl+Z";

    Key(Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(Formula(1, 1), "=2+3");
    EXPECT_EQ(Editing(), "5") << "after Ctrl+R";

    Key(Qt::Key_F2);
    Key(Qt::Key_End);
    TypeKeys("0");
    Key(Qt::Key_Return);
    EXPECT_EQ(Formula(1, 1), "=2+30");
    EXPECT_EQ(Result(1, 1), "32");
}

}  // namespace cell_control_after_redo
