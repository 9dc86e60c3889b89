// Redraws of covered, merged and floated cells in a grid window: whatever the user does to a
// cell that shows across a span, the pixels the grid repaints for it are the pixels a full
// repaint shows, and the geometry answers cover the whole span.
#include "grid/features/tests/LayoutWndFixture.h"

#include <QTest>

#include <functional>
#include <string>

namespace {

class CoreSpanRedrawTest : public LayoutWndFixture {
protected:
    void Click(ROWCOL row, ROWCOL col) {
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier, CenterOf(row, col));
    }
    // What an incremental paint left on screen, against a repaint of the whole window.
    int DiffAgainstFullRepaint(const char* name) {
        const QImage incremental = Paint();
        wnd_->Invalidate();
        const QImage full = Paint();
        const int differing = CountDiffering(incremental, full, 8);
        if (differing)
            incremental.save(QString(GRID_FEATURES_BUILD_DIR) + "/span_redraw_" + name + ".png");
        return differing;
    }
};

TEST_F(CoreSpanRedrawTest, ChangesToASpannedCellRepaintTheWholeSpan) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"typed_into_covered",
         [this] {
             wnd_->SetCoveredCellsRowCol(2, 2, 4, 3, GX_INVALIDATE, 1);
             wnd_->SetValueRange(CGXRange(2, 2), "first text", gxOverride, GX_INVALIDATE, 1);
         },
         [this] {
             Click(3, 3);
             QTest::keyClicks(wnd_.get(), "other words");
             QTest::keyClick(wnd_.get(), Qt::Key_Return);
         }},
        {"covered_made_current_and_left",
         [this] {
             wnd_->SetCoveredCellsRowCol(2, 2, 5, 3, GX_INVALIDATE, 1);
             Click(1, 1);
             Paint();
         },
         [this] {
             Click(4, 2);
             Paint();
             Click(7, 5);
         }},
        {"covered_below_the_top_row_changed",
         [this] {
             wnd_->SetCoveredCellsRowCol(1, 2, 6, 2, GX_INVALIDATE, 1);
             wnd_->SetValueRange(CGXRange(1, 2), "long ago", gxOverride, GX_INVALIDATE, 1);
             wnd_->SetTopRow(3, GX_INVALIDATE);
         },
         [this] { wnd_->SetValueRange(CGXRange(1, 2), "now", gxOverride, GX_INVALIDATE, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setUp();
        Paint();
        c.act();
        EXPECT_EQ(DiffAgainstFullRepaint(c.name), 0);
    }
}

TEST_F(CoreSpanRedrawTest, RectanglesOfCellsInSpansCoverTheSpan) {
    wnd_->SetCoveredCellsRowCol(2, 2, 4, 3, GX_INVALIDATE, 1);
    const fw::Rect cover = wnd_->CalcClientRectFromRange(2, 2, 4, 3);
    EXPECT_EQ(wnd_->CalcRectFromRowColEx(3, 3), cover);
    EXPECT_EQ(wnd_->CalcRectFromRowColEx(2, 2), cover);
    // A range that touches the covering takes all of it; the plain cell rectangle does not.
    EXPECT_EQ(wnd_->CalcRectFromRange(CGXRange(4, 1, 4, 2)),
              wnd_->CalcClientRectFromRange(2, 1, 4, 3));
    EXPECT_EQ(wnd_->CalcRectFromRowCol(3, 3), wnd_->CalcClientRectFromRange(3, 3, 3, 3));

    // A text wider than its cell floats over the empty cells to its right.
    wnd_->SetFloatCellsMode(1);
    wnd_->SetValueRange(CGXRange(7, 1), "a text far wider than one cell of the grid", gxOverride,
                        GX_INVALIDATE, 1);
    Paint();
    CGXRange floated;
    ASSERT_TRUE(wnd_->GetFloatedCellRange(7, 1, floated));
    ASSERT_GT(floated.right, 1u);
    const fw::Rect span = wnd_->CalcClientRectFromRange(7, 1, 7, floated.right);
    EXPECT_EQ(wnd_->CalcRectFromRowColEx(7, 1), span);
    EXPECT_EQ(wnd_->CalcRectFromRangeEx(CGXRange(7, 2)), span);
    EXPECT_EQ(wnd_->CalcRectFromRange(CGXRange(7, 2)), wnd_->CalcRectFromRowCol(7, 2));
}

TEST_F(CoreSpanRedrawTest, CellsFromRectanglesAndCachedClientIndices) {
    const fw::Rect grid = wnd_->GetGridRect();
    const fw::Rect cell = wnd_->CalcRectFromRowCol(3, 2);
    ROWCOL bottom = 0, right = 0;
    wnd_->CalcBottomRightFromRect(fw::Rect{grid.left, grid.top, cell.right, cell.bottom}, bottom,
                                  right);
    EXPECT_EQ(bottom, 3u);
    EXPECT_EQ(right, 2u);
    bool past = true;
    EXPECT_EQ(wnd_->CalcBottomRowFromRectEx(cell, past), 3u);
    EXPECT_FALSE(past);
    // With two columns the window's right edge lies past the last one.
    wnd_->SetColCount(2, 0);
    EXPECT_EQ(wnd_->CalcRightColFromRectEx(grid, past), 2u);
    EXPECT_TRUE(past);

    // Row by row, left to right, then back to a smaller index: each answer is the plain one.
    for (ROWCOL r : {0u, 1u, 2u, 5u, 1u})
        for (ROWCOL c : {0u, 2u, 3u, 1u})
            EXPECT_EQ(wnd_->CalcCellRectFromClientIndexCached(r, c),
                      wnd_->CalcCellRectFromClientIndex(r, c))
                << r << "," << c;
}

}  // namespace
