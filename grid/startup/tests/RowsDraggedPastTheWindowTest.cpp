// Selected rows dragged by their header past the bottom of the window, with the library started
// as a program starts it: the grid scrolls on while the pointer is held there, and the rows land
// at the place the window shows when they are let go.
#include "grid/core/CGXAutoScrollPlugin.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/startup/tests/StartedGrid.h"
#include "os/FakeClock.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

constexpr ROWCOL kRows = 60;

class RowsDraggedPastTheWindow : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        StartGrid({.rows = kRows, .cols = 2, .colWidth = 80});
        for (ROWCOL r = 1; r <= kRows; ++r) wnd_->SetValueRange(CGXRange(r, 1), std::to_string(r));
        QApplication::processEvents();
    }
    QPoint Header(ROWCOL row) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, 0);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Rows 3 and 4 selected by their headers, pressed on row 3's header and held `below`
    // pixels under the window while the auto-scroll timer ticks `ticks` times 100 ms apart;
    // the top row then, and where the drop put the rows.
    ROWCOL DragRowsThreeAndFourBelow(int below, int ticks) {
        ClickCell(3, 0);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, Header(4));
        const QPoint press = Header(3);
        QCursor::setPos(wnd_->mapToGlobal(press));
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, press);
        EXPECT_TRUE(wnd_->m_bDragging);
        const QPoint held(press.x(), wnd_->height() + below);
        QCursor::setPos(wnd_->mapToGlobal(held));
        QTest::mouseMove(wnd_.get(), held);
        for (int tick = 0; tick < ticks; ++tick) {
            clock_.Advance(100);
            wnd_->SendMessage(fw::WM_TIMER, GX_AUTOSCROLL_TIMER);
        }
        const ROWCOL top = wnd_->GetTopRow();
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, held);
        QApplication::processEvents();
        return top;
    }
    // Column 1, row by row.
    std::vector<std::string> Column() {
        std::vector<std::string> out;
        for (ROWCOL r = 1; r <= kRows; ++r) out.push_back(Stored(r, 1));
        return out;
    }
    // The rows as they were, with rows 3 and 4 moved to start at row `dest` (counted after
    // the move), as the user's drop leaves them.
    static std::vector<std::string> Moved(ROWCOL dest) {
        std::vector<std::string> out;
        for (ROWCOL r = 1; r <= kRows; ++r)
            if (r != 3 && r != 4)
                out.push_back(std::to_string(r));
        out.insert(out.begin() + (dest - 1), {"3", "4"});
        return out;
    }
    os::FakeClock clock_{100000};
};

// Held below the window only until the grid has scrolled a few rows on, the rows land at the
// window's bottom edge, within the rows shown at the drop: not at the end of the table, far
// below what the user saw. Undo gives the rows back in their first order.
TEST_F(RowsDraggedPastTheWindow, LetGoBeforeTheEndTheyLandAtTheWindowsEdge) {
    const ROWCOL topAtPress = wnd_->GetTopRow();
    const ROWCOL top = DragRowsThreeAndFourBelow(30, 8);
    ASSERT_GT(top, topAtPress);
    ASSERT_LT(wnd_->GetLastVisibleRow(), kRows - 2);  // the table's end is still out of sight
    const std::vector<std::string> after = Column();
    const auto three = std::find(after.begin(), after.end(), "3") - after.begin() + 1;
    // The rows shown at the drop (the last one may be cut by the edge).
    EXPECT_GE(static_cast<ROWCOL>(three), top);
    EXPECT_LE(static_cast<ROWCOL>(three), wnd_->GetLastVisibleRow());
    EXPECT_EQ(after, Moved(three));

    ASSERT_TRUE(wnd_->Undo());
    EXPECT_EQ(Column(), Moved(3));
}

// Held there until the last row is in sight, the rows go to the end of the table.
TEST_F(RowsDraggedPastTheWindow, HeldUntilTheLastRowShowsTheyGoToTheEnd) {
    DragRowsThreeAndFourBelow(30, 200);
    ASSERT_EQ(wnd_->GetLastVisibleRow(), kRows);
    EXPECT_EQ(Column(), Moved(kRows - 1));
    ASSERT_TRUE(wnd_->Undo());
    EXPECT_EQ(Column(), Moved(3));
}

}  // namespace
