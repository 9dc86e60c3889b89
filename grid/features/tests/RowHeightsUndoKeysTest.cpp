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

}  // namespace
