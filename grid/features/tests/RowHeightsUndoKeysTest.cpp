// Rows selected by their headers and resized together by dragging one row's lower edge: one
// undo step, and Ctrl+Z gives every one of them its old height back, Ctrl+R the new one.
#include "grid/features/tests/KeyedGridFixture.h"

namespace {

using RowHeightsUndoKeysTest = KeyedGridFixture;

TEST_F(RowHeightsUndoKeysTest, SelectedRowsResizedTogetherComeBackTogether) {
    Drag(2, 0, 4, 0);
    const int h = Grid().GetRowHeight(2);
    ASSERT_EQ(Grid().GetRowHeight(3), h);
    ASSERT_EQ(Grid().GetRowHeight(4), h);
    const fw::Rect r = Grid().CalcRectFromRowCol(3, 0);
    const QPoint edge(r.left + 5, r.bottom - 2);
    const QPoint to = edge + QPoint(0, 12);
    QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(wnd_.get(), edge + QPoint(0, 6));
    QTest::mouseMove(wnd_.get(), to);
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, to);
    Paint();
    const auto heights = [&] {
        std::string out;
        for (ROWCOL row = 1; row <= 5; ++row)
            out += (row > 1 ? "," : "") + std::to_string(Grid().GetRowHeight(row));
        return out;
    };
    const std::string old = std::to_string(h);
    const std::string tall = std::to_string(h + 12);
    const std::string resized = old + "," + tall + "," + tall + "," + tall + "," + old;
    const std::string before = old + "," + old + "," + old + "," + old + "," + old;
    ASSERT_EQ(heights(), resized);
    ASSERT_EQ(UndoCount(), 1u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(heights(), before);
        Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(heights(), resized);
    }
}

// With the tracking bit that sizes every row, dragging one row's lower edge changes the
// default row height; Ctrl+Z gives the old default back and leaves the column width as it is.
TEST_F(RowHeightsUndoKeysTest, TheDefaultRowHeightChangedByADragComesBack) {
    Param().EnableTrackRowHeight(0xB2 | 0x01);
    const int h = Grid().GetDefaultRowHeight();
    const int w = Grid().GetDefaultColWidth();
    const fw::Rect r = Grid().CalcRectFromRowCol(3, 0);
    const QPoint edge(r.left + 5, r.bottom - 2);
    const QPoint to = edge + QPoint(0, 10);
    QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(wnd_.get(), edge + QPoint(0, 5));
    QTest::mouseMove(wnd_.get(), to);
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, to);
    Paint();
    const auto sizes = [&] {
        return std::to_string(Grid().GetDefaultRowHeight()) + "/" +
               std::to_string(Grid().GetDefaultColWidth());
    };
    const std::string changed = std::to_string(h + 10) + "/" + std::to_string(w);
    const std::string before = std::to_string(h) + "/" + std::to_string(w);
    ASSERT_EQ(sizes(), changed);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(sizes(), before);
        Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(sizes(), changed);
    }
}

}  // namespace
