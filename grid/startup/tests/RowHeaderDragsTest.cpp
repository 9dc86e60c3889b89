// Rows sized and hidden by dragging their boundaries in the row header, with the library started
// as a program starts it, and the undo of each drag.
#include "grid/core/CGXGridWnd.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

namespace {

class RowHeaderDrags : public started_grid::StartedGrid {
protected:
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

// Found by the randomized sessions (`resize 4 -40`, `resize 2 -8`): the drag put the size back
// on the column numbered like the row instead of the row, so that the row kept the size it had
// while being dragged and the column lost its width; undoing the drag then left the row at that
// size (a hidden row came back with a height of 0).
TEST_F(RowHeaderDrags, UndoingADragOnARowBoundaryGivesTheRowBackAsItWas) {
    const struct {
        const char* name;
        ROWCOL row;
        int dy;  // from the row's height
        bool hidden;
        int ownHeight;  // after the drag; -1: the default
    } cases[] = {
        {"dragged past its top: hidden", 3, -100, true, -1},
        {"made lower", 2, -8, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartGrid({.rows = 6, .cols = 4, .colWidth = 70});
        const int height = wnd_->GetRowHeight(c.row);
        ASSERT_EQ(height, 16);
        DragRowEdge(c.row, c.dy);
        EXPECT_EQ(wnd_->IsRowHidden(c.row), c.hidden);
        EXPECT_EQ(wnd_->GetOwnRowHeight(c.row), c.ownHeight);
        EXPECT_EQ(wnd_->GetColWidth(c.row), 70);

        QTest::keyClick(wnd_.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(wnd_->IsRowHidden(c.row));
        EXPECT_EQ(wnd_->GetOwnRowHeight(c.row), -1);
        EXPECT_EQ(wnd_->GetRowHeight(c.row), height);
        EXPECT_EQ(wnd_->GetColWidth(c.row), 70);
    }
}

}  // namespace
