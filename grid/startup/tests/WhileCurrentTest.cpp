// The current cell's editor and what others do to its cell meanwhile: an edit a program
// discards is neither shown nor stored afterwards, a value a program writes into the cell while
// the user types in it leaves the typing alone, and a cell made read-only while current takes
// no more typing.
#include "framework/dialogs/MessageBox.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace edits_and_styles_kept {

using Cell = std::pair<ROWCOL, ROWCOL>;

class EditsKept : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        started_grid::GridShape shape;
        shape.rows = 8;
        shape.cols = 4;
        shape.colWidth = 80;
        shape.rect = {0, 0, 420, 240};
        StartGrid(shape);
    }
    void Type(const char* text) {
        for (; *text; ++text) QTest::keyClick(Focus(), *text);
        QApplication::processEvents();
    }
    CGXEditControl* Edit() { return dynamic_cast<CGXEditControl*>(wnd_->GetCurrentCellControl()); }
};

// A program discards the edit of the current cell (as a record is reloaded): the editor shows
// the stored value again and is no longer modified, so that leaving the cell stores nothing of
// what was discarded.
TEST_F(EditsKept, ADiscardedEditIsNeitherShownNorStoredAfterwards) {
    Put(3, 2, CGXStyle(), "old");
    ClickCell(3, 2);
    Type("new");
    ASSERT_NE(Edit(), nullptr);
    ASSERT_EQ(Edit()->GetWindowText(), "new");
    wnd_->TransferCurrentCell(false);
    EXPECT_EQ(Current(), (Cell{3, 2}));
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->GetWindowText(), "old");
    EXPECT_FALSE(Edit()->GetModify());
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), (Cell{3, 3}));
    EXPECT_EQ(Stored(3, 2), "old");
}

// A program writes a value into the cell the user is typing in, by the grid's plain store (as
// rows are written from a program's data): the typing stays in the editor and is what Enter
// stores. A cell not being typed in shows the written value at once, and its edit starts from
// it.
TEST_F(EditsKept, AValueWrittenIntoTheCellBeingTypedInKeepsTheTyping) {
    Put(2, 2, CGXStyle(), "before");
    ClickCell(2, 2);
    Type("typed");
    CGXStyle written;
    written.SetValue("arrived");
    ASSERT_TRUE(wnd_->StoreStyleRowCol(2, 2, &written, gxOverride, 0));
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->GetWindowText(), "typed");
    EXPECT_TRUE(Edit()->GetModify());
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 2), "typed");

    ClickCell(4, 2);
    written.SetValue("fresh");
    ASSERT_TRUE(wnd_->StoreStyleRowCol(4, 2, &written, gxOverride, 0));
    Key(Qt::Key_F2);
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->GetWindowText(), "fresh");
}

// A cell made read-only while it is current (as a program locks a field that the network now
// owns): the user's typing no longer reaches it, and neither does Delete.
TEST_F(EditsKept, ACellMadeReadOnlyWhileCurrentTakesNoTyping) {
    Put(2, 3, CGXStyle(), "kept");
    ClickCell(2, 3);
    wnd_->SetStyleRange(CGXRange(2, 3), &CGXStyle().SetReadOnly(true), gxOverride);
    Type("x");
    Key(Qt::Key_Return);
    Key(Qt::Key_Up);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Stored(2, 3), "kept");
}

}  // namespace edits_and_styles_kept
