// Rows sized and hidden by dragging their boundaries in the row header, with the library started
// as a program starts it, and the undo of each drag.
#include "grid/core/CGXGridWnd.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

namespace {

class RowHeaderDrags : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({.rows = 6, .cols = 4, .colWidth = 70}); }
    // Presses on the boundary below the row in its header and lets go `dy` pixels lower.
    void DragRowEdge(ROWCOL row, int dy) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, 0);
        const QPoint from((r.left + r.right) / 2, r.bottom - 2);
        const QPoint to(from.x(), std::max(1, from.y() + dy));
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(wnd_.get(), (from + to) / 2);
        QTest::mouseMove(wnd_.get(), to);
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }
};

// Found by the randomized sessions (`resize 4 -40`): the drag that hid the row left it an own
// height of 0 and took the width of the column numbered like the row, so that the undo of the
// hiding brought back a row that could not be seen.
TEST_F(RowHeaderDrags, HidingARowByDraggingItsBoundaryUndoesToTheRowAsItWas) {
    const int height = wnd_->GetRowHeight(3);
    ASSERT_GT(height, 4);
    DragRowEdge(3, -(height + 20));
    EXPECT_TRUE(wnd_->IsRowHidden(3));
    EXPECT_EQ(wnd_->GetOwnRowHeight(3), -1);
    EXPECT_EQ(wnd_->GetColWidth(3), 70);

    QTest::keyClick(wnd_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(wnd_->IsRowHidden(3));
    EXPECT_EQ(wnd_->GetRowHeight(3), height);
    EXPECT_EQ(wnd_->GetColWidth(3), 70);
}

}  // namespace
