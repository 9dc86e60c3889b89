// A boundary dragged far past the window's edge stops inside the grid rectangle wherever in its
// four-pixel zone the press was taken: the grid keeps the mouse four pixels inside its edge,
// and the resize holds the boundary to one pixel inside it of its own.
#include "grid/features/tests/KeyedGridFixture.h"

namespace {

class ResizeLimit : public KeyedGridFixture {
protected:
    fw::Rect R(ROWCOL row, ROWCOL col) { return Grid().CalcRectFromRowCol(row, col); }
    void DragPx(QPoint from, QPoint to) {
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(wnd_.get(), from);
        QTest::mouseMove(wnd_.get(), to);
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, to);
        Paint();
    }
};

TEST_F(ResizeLimit, ABoundaryPressedAnywhereInItsZoneStopsInsideTheGrid) {
    const fw::Rect grid = Grid().GetGridRect();
    for (int inside : {1, 2, 3, 4}) {
        SCOPED_TRACE(inside);
        Grid().SetColWidth(2, 2, 60, nullptr, 0);
        Grid().SetRowHeight(3, 3, 20, nullptr, 0);
        Paint();
        const fw::Rect col = R(0, 2), row = R(3, 0);
        DragPx(QPoint(col.right - inside, col.top + 5), QPoint(grid.right + 300, col.top + 5));
        EXPECT_LE(col.left + Grid().GetColWidth(2), grid.right - 1);
        EXPECT_GT(col.left + Grid().GetColWidth(2), grid.right - 10);
        DragPx(QPoint(row.left + 5, row.bottom - inside), QPoint(row.left + 5, grid.bottom + 300));
        EXPECT_LE(row.top + Grid().GetRowHeight(3), grid.bottom - 1);
        EXPECT_GT(row.top + Grid().GetRowHeight(3), grid.bottom - 10);
    }
}

}  // namespace
