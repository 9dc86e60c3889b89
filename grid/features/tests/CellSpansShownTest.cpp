// Merged and floated spans as the user meets them in a grid window with every feature
// installed: which runs show merged after scrolling or a change, how far a text floats after a
// column is resized.
#include "grid/features/tests/LayoutWndFixture.h"

#include <QTest>

#include <string>

namespace {

class CellSpansShownTest : public LayoutWndFixture {
protected:
    void MergeAll() {
        CGXStyle s;
        s.SetMergeCell(1 | 2 | 4);  // both directions, compared by value
        wnd_->SetStyleRange(CGXRange().SetTable(), &s, gxOverride, 0, nullptr, 0);
    }
};

// In the delayed mode a paint works out only the rows on screen; rows further down wait, and
// are worked out when the user scrolls to them: runs of equal cells there show merged.
TEST_F(CellSpansShownTest, DelayedRunsFarBelowMergeWhenScrolledIntoView) {
    wnd_->SetRowCount(60, 0);
    wnd_->SetMergeCellsMode(1, false);
    for (ROWCOL r = 2; r <= 3; ++r) Set(r, 2, "Rack A");
    for (ROWCOL r = 50; r <= 52; ++r) Set(r, 3, "Rack B");
    // Merging the whole table delays it all at once; the paint works out the rows on screen.
    MergeAll();
    Paint();
    ASSERT_EQ(MergeOf(2, 2, 1), "2,2-3,2");
    ASSERT_LT(wnd_->GetLastVisibleRow(), 50u);
    wnd_->SetTopRow(48, GX_INVALIDATE);
    Paint();
    EXPECT_EQ(MergeOf(51, 3, 1), "50,3-52,3");
    // Drawn as one cell: no grid line between rows 50 and 51 inside the run.
    const QImage image = Paint();
    const fw::Rect below = wnd_->CalcRectFromRowCol(51, 3);
    EXPECT_EQ(image.pixel(below.left + 8, below.top - 1) & 0xFFFFFFu, 0xFFFFFFu);
}

// A text that floats over its empty neighbours floats only as far as it needs: when the user
// widens its column enough for the whole text, it floats no more, and narrowed again it runs
// over the same neighbours as before.
TEST_F(CellSpansShownTest, ResizingAColumnWorksOutTheTextFloatingFromIt) {
    wnd_->SetFloatCellsMode(1, false);
    wnd_->SetColWidth(1, 6, 50, nullptr, GX_INVALIDATE);
    Set(2, 1, "a text of the stage left");
    Paint();
    const std::string narrow = FloatOf(2, 1);
    ASSERT_NE(narrow, "-");
    wnd_->SetColWidth(1, 1, 350, nullptr, GX_INVALIDATE);
    Paint();
    EXPECT_EQ(FloatOf(2, 1), "-");
    EXPECT_EQ(FloatOf(2, 2), "-");
    wnd_->SetColWidth(1, 1, 50, nullptr, GX_INVALIDATE);
    Paint();
    EXPECT_EQ(FloatOf(2, 1), narrow);
}

// A change works out at once the runs on screen up to its edges: the first row and column on
// screen, scrolled or not, are part of what shows.
TEST_F(CellSpansShownTest, AChangeWorksOutTheRunsOfTheFirstRowAndColumnOnScreen) {
    const struct {
        const char* name;
        ROWCOL frozen, top, left;
        ROWCOL row, col;  // a horizontal run starts here, a vertical one at col + 3
    } cases[] = {
        {"unscrolled", 0, 1, 1, 1, 1},
        {"scrolled past frozen lines", 2, 20, 3, 20, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        wnd_->SetRowCount(40, 0);
        wnd_->SetColCount(12, 0);
        wnd_->SetColWidth(1, 12, 40, nullptr, 0);
        wnd_->SetMergeCellsMode(2, false);
        if (c.frozen) {
            wnd_->SetFrozenRows(c.frozen, 0, 0);
            wnd_->SetFrozenCols(c.frozen, 0, 0);
        }
        Set(c.row, c.col, "Same");
        Set(c.row, c.col + 1, "Same");
        Set(c.row, c.col + 3, "Down");
        Set(c.row + 1, c.col + 3, "Down");
        wnd_->SetTopRow(c.top);
        wnd_->SetLeftCol(c.left);
        Paint();
        ASSERT_EQ(wnd_->GetTopRow(), c.top);
        ASSERT_EQ(wnd_->GetLeftCol(), c.left);
        MergeAll();
        const std::string across = std::to_string(c.row) + "," + std::to_string(c.col) + "-" +
                                   std::to_string(c.row) + "," + std::to_string(c.col + 1);
        const std::string down = std::to_string(c.row) + "," + std::to_string(c.col + 3) + "-" +
                                 std::to_string(c.row + 1) + "," + std::to_string(c.col + 3);
        EXPECT_EQ(MergeOf(c.row, c.col, 0), across);
        EXPECT_EQ(MergeOf(c.row + 1, c.col + 3, 1), down);
    }
}

// A covering whose cell has a right border shows that border along the covering's right edge,
// on every row of it, and nowhere inside it.
TEST_F(CellSpansShownTest, ACoveringsRightBorderRunsAlongItsRightEdge) {
    wnd_->SetColWidth(1, 6, 50, nullptr, GX_INVALIDATE);
    CGXStyle bordered;
    bordered.SetValue("Dimmer rack")
        .SetBorders(gxBorderRight, CGXPen(fw::PS_SOLID, 1, fw::Rgb(255, 0, 0)));
    wnd_->SetStyleRange(CGXRange(2, 2), &bordered, gxOverride, 0, nullptr, 0);
    ASSERT_TRUE(wnd_->SetCoveredCellsRowCol(2, 2, 3, 4, GX_INVALIDATE, 1));
    wnd_->Invalidate();
    const QImage image = Paint();
    // Red pixels in the three pixel columns around a cell's right edge, half way down a row.
    const auto redAtRightEdge = [&](ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        const int y = (r.top + r.bottom) / 2;
        for (int x = r.right - 2; x <= r.right; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80)
                return true;
        }
        return false;
    };
    for (const ROWCOL row : {2u, 3u}) {
        EXPECT_TRUE(redAtRightEdge(row, 4)) << row;
        EXPECT_FALSE(redAtRightEdge(row, 2)) << row;
        EXPECT_FALSE(redAtRightEdge(row, 3)) << row;
    }
}

}  // namespace
