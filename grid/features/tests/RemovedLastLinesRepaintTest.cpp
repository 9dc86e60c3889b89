#include "grid/features/tests/LayoutWndFixture.h"

#include <functional>

namespace {

// Lines removed at the end of the table while the window shows them: after the feature's own
// repaint, the window must show what a full repaint shows (no removed line left on screen).
class RemovedLastLinesRepaintTest : public LayoutWndFixture {
protected:
    void SetUp() override {
        LayoutWndFixture::SetUp();
        wnd_->SetRowCount(8, 0);
        wnd_->SetColCount(3, 0);
        for (ROWCOL r = 1; r <= 8; ++r)
            for (ROWCOL c = 1; c <= 3; ++c)
                wnd_->SetValueRange(CGXRange(r, c), std::to_string(r * 100 + c), gxOverride, 0);
        wnd_->Invalidate();
        Paint();
    }
};

TEST_F(RemovedLastLinesRepaintTest, TheLastLinesShownLeaveNothingBehind) {
    const struct {
        const char* what;
        std::function<void(CGXGridWnd&)> change;
    } cases[] = {
        {"last rows", [](CGXGridWnd& g) { g.RemoveRows(7, 8, GX_SMART); }},
        {"last row", [](CGXGridWnd& g) { g.RemoveRows(6, 6, GX_UPDATENOW); }},
        {"last col, smart", [](CGXGridWnd& g) { g.RemoveCols(3, 3, GX_SMART); }},
        {"last col, at once", [](CGXGridWnd& g) { g.RemoveCols(2, 2, GX_UPDATENOW); }},
    };
    for (const auto& c : cases) {
        // The whole table is in view: its last row and column end inside the window.
        const fw::Rect area = wnd_->GetGridRect();
        const fw::Rect last = wnd_->CalcRectFromRowCol(wnd_->GetRowCount(), wnd_->GetColCount());
        ASSERT_LT(last.bottom, area.bottom) << c.what;
        ASSERT_LT(last.right, area.right) << c.what;
        c.change(*wnd_);
        const QImage partial = Paint();
        wnd_->Invalidate();
        const QImage full = Paint();
        EXPECT_EQ(CountDiffering(partial, full, 0), 0) << c.what;
    }
}

// The first row shown goes with the block at the table's end: the window shows the rows before
// it from its top now.
TEST_F(RemovedLastLinesRepaintTest, TheFirstRowShownRemovedWithTheTablesEnd) {
    wnd_->SetRowCount(40, 0);
    for (ROWCOL r = 9; r <= 40; ++r)
        wnd_->SetValueRange(CGXRange(r, 1), std::to_string(r * 100 + 1), gxOverride, 0);
    wnd_->SetTopRow(36, GX_UPDATENOW);
    const ROWCOL top = wnd_->GetTopRow();
    ASSERT_GT(top, 1u);
    Paint();
    wnd_->RemoveRows(top, 40, GX_SMART);
    const QImage partial = Paint();
    wnd_->Invalidate();
    const QImage full = Paint();
    EXPECT_EQ(CountDiffering(partial, full, 0), 0);
}

// Rows removed above the window from a table whose end is in view: the rows shown stay the
// rows shown, under their new numbers.
TEST_F(RemovedLastLinesRepaintTest, RowsRemovedAboveKeepTheRowsShown) {
    wnd_->SetRowCount(40, 0);
    for (ROWCOL r = 9; r <= 40; ++r)
        wnd_->SetValueRange(CGXRange(r, 1), std::to_string(r * 100 + 1), gxOverride, 0);
    wnd_->SetTopRow(36, GX_UPDATENOW);
    const ROWCOL top = wnd_->GetTopRow();
    // More rows go than the window shows from its first row to the end.
    const ROWCOL removed = 40 - top + 2;
    ASSERT_LT(removed, top);
    Paint();
    wnd_->RemoveRows(1, removed, GX_SMART);
    EXPECT_EQ(wnd_->GetTopRow(), top - removed);
    const QImage partial = Paint();
    wnd_->Invalidate();
    const QImage full = Paint();
    EXPECT_EQ(CountDiffering(partial, full, 0), 0);
}

}  // namespace
