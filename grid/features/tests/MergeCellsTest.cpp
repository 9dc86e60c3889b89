#include "grid/features/CGXGridMergeCellsImp.h"
#include "grid/features/tests/LayoutWndFixture.h"

namespace {

class MergeCellsTest : public LayoutWndFixture {
protected:
    void SetUp() override {
        LayoutWndFixture::SetUp();
        wnd_->SetMergeCellsMode(2, false);
    }
    void Merge(const CGXRange& range, unsigned bits) {
        CGXStyle s;
        s.SetMergeCell(bits);
        wnd_->SetStyleRange(range, &s, gxOverride, 0, nullptr, 0);
    }
};

TEST_F(MergeCellsTest, EqualNeighboursMergeByRowsAndByColumns) {
    Merge(CGXRange().SetTable(), 1 | 2 | 4);  // both directions, compare by value
    for (ROWCOL c = 1; c <= 3; ++c) Set(2, c, "North");
    Set(2, 4, "South");
    for (ROWCOL r = 4; r <= 6; ++r) Set(r, 2, "Zone 7");
    // Equal values with other attributes still merge when compared by value.
    CGXStyle bold;
    bold.SetFont(CGXFont().SetWeight(700));
    wnd_->SetStyleRange(CGXRange(2, 3), &bold, gxApplyNew, 0, nullptr, 0);
    Paint();
    EXPECT_EQ(MergeOf(2, 2, 0), "2,1-2,3");
    EXPECT_EQ(MergeOf(2, 4, 0), "-");
    EXPECT_EQ(MergeOf(5, 2, 1), "4,2-6,2");
    EXPECT_EQ(MergeOf(5, 2, 0), "-");
    // A changed value splits the run at the next paint.
    Set(2, 2, "Other");
    Paint();
    EXPECT_EQ(MergeOf(2, 1, 0), "-");
    EXPECT_EQ(MergeOf(2, 3, 0), "-");
}

// Inserted and removed rows and columns move the worked-out spans with their cells at once,
// before any paint works them out again.
TEST_F(MergeCellsTest, SpansMoveWithInsertedAndRemovedLines) {
    Merge(CGXRange().SetTable(), 1 | 2 | 4);
    for (ROWCOL c = 2; c <= 3; ++c) Set(6, c, "North");
    for (ROWCOL r = 7; r <= 8; ++r) Set(r, 4, "Zone");
    Paint();
    ASSERT_EQ(MergeOf(6, 2, 0), "6,2-6,3");
    ASSERT_EQ(MergeOf(7, 4, 1), "7,4-8,4");
    struct Step {
        const char* name;
        bool (*change)(CGXGridCore&);
        const char* run;  // the horizontal run, looked up at its new first cell
        ROWCOL row, col;
        const char* column;  // the vertical run
        ROWCOL vrow, vcol;
    } steps[] = {
        {"remove rows 2-3", [](CGXGridCore& g) { return g.RemoveRows(2, 3); }, "4,2-4,3", 4, 2,
         "5,4-6,4", 5, 4},
        {"insert 2 rows at 1", [](CGXGridCore& g) { return g.InsertRows(1, 2); }, "6,2-6,3", 6, 2,
         "7,4-8,4", 7, 4},
        {"remove column 1", [](CGXGridCore& g) { return g.RemoveCols(1, 1); }, "6,1-6,2", 6, 1,
         "7,3-8,3", 7, 3},
        {"insert 3 columns at 1", [](CGXGridCore& g) { return g.InsertCols(1, 3); }, "6,4-6,5", 6,
         4, "7,6-8,6", 7, 6},
        // Lines inserted at a run's first cell push the whole run on.
        {"insert a row at the vertical run's first row",
         [](CGXGridCore& g) { return g.InsertRows(7, 1); }, "6,4-6,5", 6, 4, "8,6-9,6", 9, 6},
        {"insert a column at the horizontal run's first column",
         [](CGXGridCore& g) { return g.InsertCols(4, 1); }, "6,5-6,6", 6, 6, "8,7-9,7", 9, 7},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(s.change(*wnd_)) << s.name;
        EXPECT_EQ(MergeOf(s.row, s.col, 0), s.run) << s.name;
        EXPECT_EQ(MergeOf(s.vrow, s.vcol, 1), s.column) << s.name;
    }
}

// A moved block of rows or columns takes its merged runs along; the runs along the moved axis
// are worked out again at the move, before any paint, with nothing left at the old place.
TEST_F(MergeCellsTest, MovedRowsAndColumnsKeepTheirRunsWhole) {
    Merge(CGXRange().SetTable(), 1 | 2 | 4);
    for (ROWCOL r = 4; r <= 6; ++r) Set(r, 2, "Zone 7");
    for (ROWCOL c = 3; c <= 4; ++c) Set(2, c, "North");
    Paint();
    ASSERT_EQ(MergeOf(5, 2, 1), "4,2-6,2");
    ASSERT_TRUE(wnd_->MoveRows(4, 6, 8));  // rows 4-6 become 8-10
    EXPECT_EQ(MergeOf(9, 2, 1), "8,2-10,2");
    for (ROWCOL r = 1; r <= 7; ++r) EXPECT_EQ(MergeOf(r, 2, 1), "-") << r;
    EXPECT_EQ(MergeOf(11, 2, 1), "-");
    ASSERT_TRUE(wnd_->MoveRows(2, 2, 5));  // the horizontal run moves with its row
    EXPECT_EQ(MergeOf(5, 4, 0), "5,3-5,4");
    EXPECT_EQ(MergeOf(2, 3, 0), "-");
    EXPECT_EQ(MergeOf(9, 2, 1), "8,2-10,2");
    ASSERT_TRUE(wnd_->MoveCols(2, 2, 5));  // columns: 3,4 -> 2,3; 2 -> 5
    EXPECT_EQ(MergeOf(5, 2, 0), "5,2-5,3");
    EXPECT_EQ(MergeOf(9, 5, 1), "8,5-10,5");
    EXPECT_EQ(MergeOf(9, 2, 1), "-");
    // The values show again in the cells the runs left.
    EXPECT_EQ(wnd_->GetValueRowCol(9, 5), "Zone 7");
}

// The delayed mode keeps its runs in the pools between paints: a moved vertical run is worked
// out again at its new rows, and the rows it passed hold no run of it, before and after a paint.
TEST_F(MergeCellsTest, TheDelayedModeWorksAMovedRunOutAgain) {
    wnd_->SetMergeCellsMode(1, false);
    Merge(CGXRange().SetTable(), 1 | 2 | 4);
    for (ROWCOL r = 4; r <= 6; ++r) Set(r, 2, "Zone 7");
    Set(9, 2, "after");
    Paint();
    ASSERT_EQ(MergeOf(5, 2, 1), "4,2-6,2");
    ASSERT_TRUE(wnd_->MoveRows(4, 6, 2));  // rows 2-3 become 5-6
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(MergeOf(3, 2, 1), "2,2-4,2") << pass;
        for (ROWCOL r = 5; r <= 9; ++r) EXPECT_EQ(MergeOf(r, 2, 1), "-") << r << " " << pass;
        EXPECT_EQ(MergeOf(1, 2, 1), "-") << pass;
        wnd_->Invalidate();
        Paint();
    }
    EXPECT_EQ(wnd_->GetValueRowCol(9, 2), "after");
}

// The current cell inside a merged run, not being edited, still shows its frame around its own
// cell, while the run is drawn whole.
TEST_F(MergeCellsTest, TheCurrentCellInsideAMergedRunShowsItsFrame) {
    Merge(CGXRange().SetTable(), 1 | 2 | 4);
    for (ROWCOL r = 4; r <= 6; ++r) Set(r, 2, "Zone 7");
    // The cell with its lines, and the inside of a cell away from them.
    const auto cell = [&](const QImage& image, ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        return image.copy(r.left - 1, r.top - 1, r.Width() + 2, r.Height() + 2);
    };
    const auto inside = [&](const QImage& image, ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        return image.copy(r.left + 3, r.top + 3, r.Width() - 6, r.Height() - 6);
    };
    wnd_->SetCurrentCell(9, 2);
    wnd_->Invalidate();
    const QImage elsewhere = Paint();
    ASSERT_EQ(MergeOf(5, 2, 1), "4,2-6,2");
    wnd_->SetCurrentCell(5, 2);
    wnd_->Invalidate();
    const QImage framed = Paint();
    EXPECT_TRUE(cell(framed, 5, 2) != cell(elsewhere, 5, 2));
    EXPECT_TRUE(inside(framed, 6, 2) == inside(elsewhere, 6, 2));
    EXPECT_EQ(MergeOf(5, 2, 1), "4,2-6,2");
}

// A run that starts above the shown rows is drawn whole with its top scrolled out: its
// vertically centred text stays where the middle of the whole run is.
TEST_F(MergeCellsTest, ARunStartingAboveTheShownRowsIsDrawnWhole) {
    wnd_->SetRowCount(40, 0);
    Merge(CGXRange().SetTable(), 1 | 2 | 4);
    CGXStyle centred;
    centred.SetVerticalAlignment(fw::DT_VCENTER);
    wnd_->SetStyleRange(CGXRange().SetCols(2, 2), &centred, gxOverride, 0, nullptr, 0);
    for (ROWCOL r = 2; r <= 6; ++r) Set(r, 2, "Zone 7");
    wnd_->SetTopRow(4, 0);
    ASSERT_EQ(wnd_->GetTopRow(), 4u);
    wnd_->Invalidate();
    const QImage image = Paint();
    ASSERT_EQ(MergeOf(5, 2, 1), "2,2-6,2");
    const auto inked = [&](ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        int n = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x) n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(inked(4, 2), 0);
    EXPECT_EQ(inked(5, 2), 0);
    EXPECT_EQ(inked(6, 2), 0);
}

TEST_F(MergeCellsTest, WithoutCompareByValueOnlyEqualStylesMerge) {
    Merge(CGXRange().SetTable(), 1);
    Set(3, 1, "same");
    Set(3, 2, "same");
    Set(3, 3, "same");
    CGXStyle bold;
    bold.SetFont(CGXFont().SetWeight(700));
    wnd_->SetStyleRange(CGXRange(3, 3), &bold, gxApplyNew, 0, nullptr, 0);
    Paint();
    EXPECT_EQ(MergeOf(3, 1, 0), "3,1-3,2");
    EXPECT_EQ(MergeOf(3, 3, 0), "-");
    // Comparing by value takes both cells: the one that asks for it still differs in style from
    // its neighbour, which does not.
    Merge(CGXRange(3, 3), 1 | 4);
    Paint();
    EXPECT_EQ(MergeOf(3, 3, 0), "-");
    EXPECT_EQ(MergeOf(3, 1, 0), "3,1-3,2");
    // Horizontal merging turned off by the mode.
    wnd_->SetMergeCellsMode(2 | 8, false);
    Paint();
    EXPECT_EQ(MergeOf(3, 1, 0), "-");
}

// A covered cell merges with no neighbour, above or below it: equal values down a column make
// runs only on either side of a covering.
TEST_F(MergeCellsTest, ACoveringSplitsTheRunsOfEqualCells) {
    // Evaluated on display and delayed alike.
    for (const std::uint16_t mode : {2, 1}) {
        SCOPED_TRACE(mode);
        if (mode != 2) {
            TearDown();
            SetUp();
            wnd_->SetMergeCellsMode(mode, false);
        }
        Merge(CGXRange().SetTable(), 2 | 4);
        for (ROWCOL r = 1; r <= 6; ++r) Set(r, 2, "Zone");
        wnd_->SetCoveredCellsRowCol(3, 2, 4, 2, 0);
        Paint();
        EXPECT_EQ(MergeOf(1, 2, 1), "1,2-2,2");
        EXPECT_EQ(MergeOf(3, 2, 1), "-");
        EXPECT_EQ(MergeOf(4, 2, 1), "-");
        EXPECT_EQ(MergeOf(5, 2, 1), "5,2-6,2");
    }
}

// Compared by value, texts merge only when they are the same to the letter: case and spaces
// count.
TEST_F(MergeCellsTest, ValuesMergeOnlyWhenTheyAreTheSameToTheLetter) {
    Merge(CGXRange().SetTable(), 1 | 4);
    const struct {
        const char *left, *right;
        bool merged;
    } cases[] = {{"North", "North", true},
                 {"North", "NORTH", false},
                 {"north", "North", false},
                 {"North", "North ", false}};
    ROWCOL row = 2;
    for (const auto& c : cases) {
        Set(row, 1, c.left);
        Set(row, 2, c.right);
        ++row;
    }
    Paint();
    row = 2;
    for (const auto& c : cases) {
        EXPECT_EQ(MergeOf(row, 1, 0),
                  c.merged ? std::to_string(row) + ",1-" + std::to_string(row) + ",2" : "-")
            << c.left << "/" << c.right;
        ++row;
    }
}

// Bit 2 (4) of the merge mode turns vertical merging off and bit 3 (8) horizontal merging:
// cells that may merge both ways merge only the ways the mode leaves on.
TEST_F(MergeCellsTest, TheModesDirectionBitsTurnEachDirectionOff) {
    Merge(CGXRange().SetTable(), 1 | 2 | 4);
    for (ROWCOL c = 1; c <= 2; ++c) Set(2, c, "Across");
    for (ROWCOL r = 4; r <= 6; ++r) Set(r, 3, "Down");
    const struct {
        std::uint16_t mode;
        const char *across, *down;
    } cases[] = {{2, "2,1-2,2", "4,3-6,3"}, {2 | 4, "2,1-2,2", "-"}, {2 | 8, "-", "4,3-6,3"}};
    for (const auto& c : cases) {
        wnd_->SetMergeCellsMode(0, false);
        wnd_->SetMergeCellsMode(c.mode, true);
        Paint();
        EXPECT_EQ(MergeOf(2, 1, 0), c.across) << c.mode;
        EXPECT_EQ(MergeOf(5, 3, 1), c.down) << c.mode;
    }
}

// Turning the delayed mode on works out the cells already there at the next paint: equal
// neighbours stored before show merged without any further change.
TEST_F(MergeCellsTest, TurningTheDelayedModeOnMergesTheCellsAlreadyThere) {
    for (const std::uint16_t before : {0, 2}) {
        wnd_->SetMergeCellsMode(before, false);
        Merge(CGXRange().SetTable(), 1 | 2 | 4);
        for (ROWCOL r = 4; r <= 6; ++r) Set(r, 2, "Rack A");
        for (ROWCOL c = 3; c <= 4; ++c) Set(8, c, "North");
        Paint();
        wnd_->SetMergeCellsMode(1, true);
        Paint();
        EXPECT_EQ(MergeOf(5, 2, 1), "4,2-6,2") << before;
        EXPECT_EQ(MergeOf(8, 4, 0), "8,3-8,4") << before;
        wnd_->SetMergeCellsMode(0, false);
    }
}

// The delayed mode passes over hidden rows and columns: the cells on either side of a hidden
// line are neighbours, and a run that joins them takes the hidden cells in. Evaluated on
// display, a hidden line still splits the runs.
TEST_F(MergeCellsTest, TheDelayedModeMergesAcrossHiddenLines) {
    const struct {
        std::uint16_t mode;
        const char *column, *row;  // the runs with row 4 and column 3 hidden
        bool lineBetween;          // a grid line between rows 3 and 5 on screen
    } cases[] = {
        {1, "2,2-6,2", "8,1-8,4", false},
        {2, "5,2-6,2", "8,1-8,2", true},
    };
    for (const auto& c : cases) {
        if (&c != cases) {  // a fresh grid for each mode
            TearDown();
            SetUp();
        }
        wnd_->SetMergeCellsMode(c.mode, false);
        Merge(CGXRange().SetTable(), 1 | 2 | 4);
        const char* column[] = {"Rack A", "Rack A", "Rack B", "Rack A", "Rack A"};
        for (ROWCOL r = 2; r <= 6; ++r) Set(r, 2, column[r - 2]);
        const char* row[] = {"North", "North", "South", "North"};
        for (ROWCOL col = 1; col <= 4; ++col) Set(8, col, row[col - 1]);
        Paint();
        ASSERT_EQ(MergeOf(5, 2, 1), "5,2-6,2") << c.mode;
        ASSERT_EQ(MergeOf(2, 2, 1), "2,2-3,2") << c.mode;
        ASSERT_EQ(MergeOf(8, 1, 0), "8,1-8,2") << c.mode;
        ASSERT_TRUE(wnd_->HideRows(4, 4));
        ASSERT_TRUE(wnd_->HideCols(3, 3));
        const QImage image = Paint();
        image.save(QString(GRID_FEATURES_BUILD_DIR) + "/merge_hidden_mode" +
                   QString::number(c.mode) + ".png");
        EXPECT_EQ(MergeOf(5, 2, 1), c.column) << c.mode;
        EXPECT_EQ(MergeOf(8, 2, 0), c.row) << c.mode;
        // Rows 3 and 5 meet on screen: one cell in the delayed mode, two otherwise.
        const fw::Rect below = wnd_->CalcRectFromRowCol(5, 2);
        const bool line = (image.pixel(below.left + 8, below.top - 1) & 0xFFFFFFu) != 0xFFFFFFu;
        EXPECT_EQ(line, c.lineBetween) << c.mode;
        // Shown again, the row splits the run as before.
        ASSERT_TRUE(wnd_->HideRows(4, 4, false));
        Paint();
        EXPECT_EQ(MergeOf(5, 2, 1), "5,2-6,2") << c.mode;
        EXPECT_EQ(MergeOf(2, 2, 1), "2,2-3,2") << c.mode;
    }
}

// A change works out at once the runs of every part of the grid on screen: the frozen rows and
// columns and the scrolled ones. Rows scrolled out wait for their next paint.
TEST_F(MergeCellsTest, AChangeWorksOutTheRunsOfTheFrozenAndScrolledPartsAtOnce) {
    wnd_->SetRowCount(40, 0);
    wnd_->SetFrozenRows(2, 0, 0);
    wnd_->SetFrozenCols(2, 0, 0);
    const struct {
        ROWCOL row, left;
        const char* run;  // after the change, before any paint
    } runs[] = {
        {1, 1, "1,1-1,2"},     // frozen rows and columns
        {2, 4, "2,4-2,5"},     // frozen rows, scrolled columns
        {21, 1, "21,1-21,2"},  // scrolled rows, frozen columns
        {22, 4, "22,4-22,5"},  // scrolled rows and columns
        {5, 4, "-"},           // scrolled out
    };
    for (const auto& r : runs) {
        Set(r.row, r.left, "Same");
        Set(r.row, r.left + 1, "Same");
    }
    wnd_->SetTopRow(20);
    Paint();
    Merge(CGXRange().SetTable(), 1 | 4);
    for (const auto& r : runs) EXPECT_EQ(MergeOf(r.row, r.left, 0), r.run) << r.row;
}

// In the delayed mode inserted and removed rows make the rows after them wait: an empty row
// inserted into a run splits it and removing it joins the run again.
TEST_F(MergeCellsTest, TheDelayedModeWorksOutRunsAgainAfterInsertedAndRemovedRows) {
    wnd_->SetMergeCellsMode(1, false);
    Merge(CGXRange().SetTable(), 2 | 4);
    for (ROWCOL r = 2; r <= 4; ++r) Set(r, 2, "Rack A");
    Paint();
    ASSERT_EQ(MergeOf(3, 2, 1), "2,2-4,2");
    const struct {
        const char* name;
        bool (*change)(CGXGridCore&);
        const char *atTwo, *atFour;
    } steps[] = {
        {"insert row 3", [](CGXGridCore& g) { return g.InsertRows(3, 1); }, "-", "4,2-5,2"},
        {"remove row 3", [](CGXGridCore& g) { return g.RemoveRows(3, 3); }, "2,2-4,2", "2,2-4,2"},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(s.change(*wnd_)) << s.name;
        Paint();
        EXPECT_EQ(MergeOf(2, 2, 1), s.atTwo) << s.name;
        EXPECT_EQ(MergeOf(4, 2, 1), s.atFour) << s.name;
    }
}

// Counts the pairs of cells compared, to show which cells an evaluation works out.
class CountingMerges : public CGXGridMergeCellsImp {
public:
    bool CanMergeCells(const CGXStyle& a, const CGXStyle& b) override {
        ++compared;
        return CGXGridMergeCellsImp::CanMergeCells(a, b);
    }
    int compared = 0;
};

// The delayed mode works a cell out once and then only when it changed; evaluated on display,
// every paint works the shown cells out again. Both work out the cells that come into view.
TEST_F(MergeCellsTest, TheDelayedModeWorksACellOutOnceUntilItChanges) {
    for (const std::uint16_t mode : {1, 2}) {
        if (mode != 1) {
            TearDown();
            SetUp();
        }
        auto* merges =
            static_cast<CountingMerges*>(wnd_->AddOwnedObject(std::make_unique<CountingMerges>()));
        wnd_->SetFeatureSlot(8, merges);
        wnd_->SetRowCount(40, 0);
        wnd_->SetMergeCellsMode(mode, false);
        Merge(CGXRange().SetTable(), 2 | 4);
        for (ROWCOL r = 2; r <= 4; ++r) Set(r, 2, "Rack A");
        for (ROWCOL r = 30; r <= 32; ++r) Set(r, 2, "Rack B");
        wnd_->Invalidate();
        Paint();
        EXPECT_EQ(MergeOf(3, 2, 1), "2,2-4,2") << mode;
        EXPECT_EQ(MergeOf(31, 2, 1), "-") << mode;  // not shown yet
        merges->compared = 0;
        wnd_->Invalidate();
        Paint();
        EXPECT_EQ(merges->compared == 0, mode == 1) << mode << ": " << merges->compared;
        Set(3, 2, "Rack C");
        Paint();
        EXPECT_EQ(MergeOf(2, 2, 1), "-") << mode;
        EXPECT_EQ(MergeOf(4, 2, 1), "-") << mode;
        wnd_->SetTopRow(28);
        Paint();
        EXPECT_EQ(MergeOf(31, 2, 1), "30,2-32,2") << mode;
    }
}

// Fitting rows with merged cells composes every cell of the rows; the first rows of the range,
// most often those the paint that asked for them draws next, keep their compositions for it.
// Rows far down give theirs back once measured.
TEST_F(MergeCellsTest, FittedRowsKeepTheirComposedStylesForThePaint) {
    wnd_->SetRowCount(300, 0);
    Merge(CGXRange().SetTable(), 2 | 4);
    ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange().SetRows(1, 300), 0));
    EXPECT_NE(wnd_->CachedStyleRowCol(3, 2), nullptr);
    EXPECT_EQ(wnd_->CachedStyleRowCol(250, 2), nullptr);
}

TEST_F(MergeCellsTest, MergedGolden) {
    Merge(CGXRange().SetTable(), 1 | 2 | 4);
    for (ROWCOL c = 1; c <= 3; ++c) Set(1, c, "Stage lighting");
    for (ROWCOL r = 3; r <= 7; ++r) Set(r, 1, "Rack A");
    for (ROWCOL r = 3; r <= 4; ++r) Set(r, 2, "Dimmer");
    Set(3, 3, "12");
    Set(4, 3, "13");
    wnd_->Invalidate();
    const QImage image = Paint();
    ExpectGolden(image, "merged");
    // No line between the merged rows of column A.
    const fw::Rect inner = wnd_->CalcRectFromRowCol(5, 1);
    EXPECT_EQ(image.pixel(inner.left + 5, inner.top) & 0xFFFFFFu, 0xFFFFFFu);
}

}  // namespace

// A grid whose cells come from a source that drops the grid's composed styles while it is read
// (a paging data source reloading, say): the first cell of a pair must not be held by reference
// across the lookup of the second.
class ReloadingGridWnd : public CGXGridWnd {
public:
    bool GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType type,
                        int styleType) override {
        const bool found = CGXGridWnd::GetStyleRowCol(row, col, style, type, styleType);
        if (row > 0 && col == 3)
            FreeObjectCache();
        return found;
    }
};

TEST(MergeCellsReloadTest, APairIsComparedWhenTheSecondLookupDropsTheFirst) {
    GXTerminateLibrary();
    GXInitWithFeatures();
    {
        ReloadingGridWnd wnd;
        wnd.Create(nullptr, {0, 0, 400, 240}, 0, fw::WS_VISIBLE);
        wnd.Initialize();
        wnd.SetRowCount(6, 0);
        wnd.SetColCount(4, 0);
        wnd.RegisterControl(TestEditControl::kId, std::make_unique<TestEditControl>(&wnd));
        CGXStyle style;
        style.SetControl(static_cast<std::uint16_t>(TestEditControl::kId));
        style.SetMergeCell(1 | 4);
        wnd.SetStyleRange(CGXRange().SetTable(), &style, gxOverride, 0, nullptr, 0);
        wnd.SetMergeCellsMode(2, false);
        const struct {
            ROWCOL row;
            const char *left, *right;
            bool merged;
        } cases[] = {{2, "North", "North", true}, {3, "North", "South", false}};
        for (const auto& c : cases) {
            wnd.SetValueRange(CGXRange(c.row, 2), c.left, gxOverride, GX_INVALIDATE);
            wnd.SetValueRange(CGXRange(c.row, 3), c.right, gxOverride, GX_INVALIDATE);
        }
        // The stores worked the runs out (a paint would keep the cache and hide the fault).
        for (const auto& c : cases) {
            CGXRange r;
            EXPECT_EQ(wnd.GetMergedCellRange(c.row, 2, r, 0) != nullptr, c.merged)
                << c.left << "/" << c.right;
        }
    }
    GXTerminateLibrary();
}
