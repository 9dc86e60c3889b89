// The current cell's edit with the library started as a program starts it, in a window that
// also holds a plain field: storing the edit of a cell that was disabled while it was current,
// and a value the cell's check refuses when the focus goes to the field.
#include "framework/controls/Edit.h"
#include "framework/dialogs/MessageBox.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

namespace current_cell_editing {

using Cell = std::pair<ROWCOL, ROWCOL>;

class CurrentCellEditing : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        host_.Create(nullptr, {0, 0, 620, 300}, 0, fw::WS_VISIBLE);
        field_.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP, {510, 10, 610, 34}, &host_,
                      2);
        started_grid::GridShape shape;
        shape.rows = 30;
        shape.cols = 6;
        shape.colWidth = 70;
        shape.rect = {0, 0, 500, 240};
        StartGrid(shape, &host_);
    }
    void Type(const char* text) {
        for (; *text; ++text) QTest::keyClick(Focus(), *text);
    }
    CGXEditControl* Edit() { return dynamic_cast<CGXEditControl*>(wnd_->GetCurrentCellControl()); }
    void Limit(ROWCOL row, ROWCOL col, const char* max, const char* msg) {
        CGXStyle limits;
        limits.SetUserAttribute(GX_IDS_UA_VALID_MAX, max)
            .SetUserAttribute(GX_IDS_UA_VALID_MSG, msg);
        wnd_->SetStyleRange(CGXRange(row, col), &limits);
    }
    fw::Window host_;
    fw::Edit field_;
};

// A cell disabled while the user edits it: storing the edit (as a document does before it is
// saved) stores the text and keeps the cell current; it is no new selection of the cell.
TEST_F(CurrentCellEditing, StoringTheEditOfACellDisabledMeanwhileKeepsItCurrent) {
    ClickCell(3, 3);
    Type("ab");
    CGXStyle disabled;
    disabled.SetEnabled(false);
    wnd_->SetStyleRange(CGXRange(3, 3), &disabled, gxApplyNew);
    ASSERT_EQ(Current(), (Cell{3, 3}));
    EXPECT_TRUE(wnd_->TransferCurrentCell(true));
    EXPECT_EQ(wnd_->GetValueRowCol(3, 3), "ab");
    EXPECT_EQ(Current(), (Cell{3, 3}));
    ASSERT_NE(Edit(), nullptr);
    EXPECT_FALSE(Edit()->GetModify());
    // Other cells still refuse it.
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), (Cell{4, 3}));
    EXPECT_FALSE(wnd_->SetCurrentCell(3, 3));
    EXPECT_EQ(Current(), (Cell{4, 3}));
}

// Text the cell's check refuses, then a click into the other field: the focus goes without a
// box (the refusal is told when the user tries to leave the cell), the typed text stays in the
// cell's editor and nothing is stored. Back in the grid, Tab is refused and told once.
TEST_F(CurrentCellEditing, ARefusedValueStaysInTheEditorWhenTheFocusGoesToAnotherField) {
    Limit(2, 2, "50", "At most 50");
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK, fw::IDOK});
    ClickCell(2, 2);
    Type("99");
    QTest::mouseClick(field_.Inner(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(boxes.asked.size(), 0u);
    EXPECT_EQ(Current(), (Cell{2, 2}));
    ASSERT_NE(Edit(), nullptr);
    EXPECT_TRUE(Edit()->IsActive());
    EXPECT_EQ(Edit()->GetWindowText(), "99");
    EXPECT_EQ(wnd_->GetValueRowCol(2, 2), "");
    EXPECT_FALSE(wnd_->IsCurrentCellBusy());
    wnd_->SetFocus();
    QApplication::processEvents();
    Key(Qt::Key_Tab);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "At most 50");
    EXPECT_EQ(Current(), (Cell{2, 2}));
    EXPECT_EQ(Edit()->GetWindowText(), "99");
    EXPECT_EQ(wnd_->GetValueRowCol(2, 2), "");
}

// Ctrl+Left with two frozen columns while the grid is scrolled: the grid scrolls fully left and
// the first column becomes current, from a scrolled column and from a frozen one alike.
TEST_F(CurrentCellEditing, CtrlLeftScrollsFullyLeftFromEveryBodyColumn) {
    wnd_->SetColCount(20, 0);
    wnd_->SetColWidth(1, 20, 70);
    wnd_->SetFrozenCols(2, 0, 0);
    for (ROWCOL start : {ROWCOL{10}, ROWCOL{2}}) {
        SCOPED_TRACE(start);
        wnd_->SetLeftCol(8);
        ASSERT_TRUE(wnd_->SetCurrentCell(3, start));
        ASSERT_EQ(wnd_->GetLeftCol(), 8u);
        Key(Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(Current(), (Cell{3, 1}));
        EXPECT_EQ(wnd_->GetLeftCol(), 3u);
    }
}

// The current row removed and the hidden row below it moved into its place: a key that moves
// along the row starts from the nearest shown row (else the cell made current would be one
// nobody sees, and what is typed would go into it); a move down finds that row itself.
TEST_F(CurrentCellEditing, AMoveAfterTheCurrentRowWentStartsFromAShownRow) {
    const struct {
        Qt::Key key;
        Cell reached;
    } cases[] = {{Qt::Key_Right, {5, 3}}, {Qt::Key_Left, {5, 1}}, {Qt::Key_Down, {5, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        wnd_->SetRowCount(30);
        wnd_->HideRows(1, 30, false);
        ClickCell(4, 2);
        wnd_->HideRows(5, 5);
        ASSERT_TRUE(wnd_->RemoveRows(4, 4));
        ASSERT_TRUE(wnd_->IsRowHidden(4));
        Key(c.key);
        EXPECT_EQ(Current(), c.reached);
        Type("x");
        Key(Qt::Key_Return);
        EXPECT_EQ(wnd_->GetValueRowCol(c.reached.first, c.reached.second), "x");
        wnd_->SetValueRange(CGXRange(c.reached.first, c.reached.second), std::string());
    }
}

}  // namespace current_cell_editing
