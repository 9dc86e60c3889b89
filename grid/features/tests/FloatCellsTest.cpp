#include "grid/controls/CGXMaskControl.h"
#include "grid/features/CGXGridFloatCellsImp.h"
#include "grid/features/tests/LayoutWndFixture.h"

namespace {

class FloatCellsTest : public LayoutWndFixture {
protected:
    void SetUp() override {
        LayoutWndFixture::SetUp();
        wnd_->SetFloatCellsMode(2, false);
    }
};

TEST_F(FloatCellsTest, TextRunsOverEmptyNeighboursUntilATextStopsIt) {
    Set(2, 1, "A text far wider than its own column");
    Set(3, 1, "Stopped after one column by the next text");
    Set(3, 3, "x");
    Set(4, 1, "short");
    Paint();
    EXPECT_EQ(FloatOf(2, 1), "1..3");
    EXPECT_EQ(FloatOf(2, 3), "1..3");
    EXPECT_EQ(FloatOf(3, 1), "1..2");
    EXPECT_EQ(FloatOf(4, 1), "-");
    // A value typed into a floated-over cell cuts the text short at the next paint.
    wnd_->SetCurrentCell(2, 2);
    QTest::keyClicks(wnd_.get(), "b");
    QTest::keyClick(wnd_.get(), Qt::Key_Return);
    EXPECT_EQ(wnd_->GetStoredValueRowCol(2, 2), "b");
    Paint();
    EXPECT_EQ(FloatOf(2, 1), "-");
    wnd_->SetFloatCellsMode(0, true);
    EXPECT_EQ(FloatOf(3, 1), "-");
}

TEST_F(FloatCellsTest, RotatedTextAndFrozenColumnsDoNotFloat) {
    CGXStyle rotated;
    rotated.SetFont(CGXFont().SetOrientation(900));
    wnd_->SetStyleRange(CGXRange(2, 1), &rotated, gxOverride, 0, nullptr, 0);
    Set(2, 1, "A text far wider than its own column");
    wnd_->SetFrozenCols(1, 0, 0);
    Set(3, 1, "Frozen text stays in its column");
    Set(4, 2, "A text far wider than its own column");
    // Turned any way at all: upside down it is as wide as it was.
    CGXStyle upsideDown;
    upsideDown.SetFont(CGXFont().SetOrientation(1800));
    wnd_->SetStyleRange(CGXRange(5, 2), &upsideDown, gxOverride, 0, nullptr, 0);
    Set(5, 2, "A text far wider than its own column");
    Paint();
    EXPECT_EQ(FloatOf(2, 1), "-");
    EXPECT_EQ(FloatOf(3, 1), "-");
    EXPECT_EQ(FloatOf(4, 2), "2..4");
    EXPECT_EQ(FloatOf(5, 2), "-");
}

// However wide its column, a text shows whole: where the column is too narrow for it, it floats
// over the empty cells beside it, and a column fitted to it holds it without floating.
TEST_F(FloatCellsTest, AtEveryWidthOfItsColumnTheWholeTextShows) {
    CGXStyle oneLine;
    oneLine.SetWrapText(false);
    wnd_->SetStyleRange(CGXRange(2, 1), &oneLine, gxOverride, 0, nullptr, 0);
    Set(2, 1, "A text far wider than its own column");
    // The text's ink: dark pixels along row 2, from column 1 to the window's edge (the grid
    // lines are lighter).
    const auto ink = [&](const QImage& image) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(2, 1);
        int n = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 64;
        return n;
    };
    wnd_->SetColWidth(1, 1, 390);
    const int whole = ink(Paint());
    ASSERT_GT(whole, 100);
    ASSERT_TRUE(wnd_->ResizeColWidthsToFit(CGXRange().SetCols(1, 1), GX_INVALIDATE));
    const int fitted = wnd_->GetColWidth(1);
    ASSERT_LT(fitted, 390);
    EXPECT_EQ(ink(Paint()), whole);
    EXPECT_EQ(FloatOf(2, 1), "-");
    for (int w = fitted - 1; w >= fitted - 24; --w) {
        wnd_->SetColWidth(1, 1, w);
        const QImage image = Paint();
        EXPECT_EQ(ink(image), whole) << w;
    }
    EXPECT_EQ(FloatOf(2, 1), "1..2");
}

// Turning the delayed mode on works out the texts already there at the next paint: a wide text
// stored before floats without any further change.
TEST_F(FloatCellsTest, TurningTheDelayedModeOnFloatsTheTextsAlreadyThere) {
    for (const std::uint16_t before : {0, 2}) {
        wnd_->SetFloatCellsMode(before, false);
        Set(2, 1, "A text far wider than its own column");
        Paint();
        wnd_->SetFloatCellsMode(1, true);
        Paint();
        EXPECT_EQ(FloatOf(2, 1), "1..3") << before;
        wnd_->SetFloatCellsMode(0, false);
    }
}

// Inserted and removed rows and columns move the floated spans with their cells, and the spans
// on show are worked out again at once, not at the next paint (the changes here redraw
// nothing): a text runs over as many empty columns as it needs wherever its row now is.
struct LineChange {
    const char* name;
    bool (*change)(CGXGridCore&);
    ROWCOL row;        // where the floating text of row 2 is now
    const char* span;  // its span, right after the change
};

class FloatLinesTest : public FloatCellsTest, public ::testing::WithParamInterface<LineChange> {};

TEST_P(FloatLinesTest, InsertedAndRemovedLinesReevaluateTheShownSpans) {
    Set(2, 1, "A text far wider than its own column");
    Paint();
    ASSERT_EQ(FloatOf(2, 1), "1..3");
    ASSERT_TRUE(GetParam().change(*wnd_));
    EXPECT_EQ(FloatOf(GetParam().row, 1), GetParam().span);
    EXPECT_EQ(FloatOf(GetParam().row, 3), GetParam().span);
    EXPECT_EQ(FloatOf(GetParam().row, 4), "-");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FloatLinesTest,
    ::testing::Values(LineChange{"RemoveFloatedOverColumn",
                                 [](CGXGridCore& g) { return g.RemoveCols(2, 2, 0); }, 2, "1..3"},
                      LineChange{"InsertColumnInsideTheSpan",
                                 [](CGXGridCore& g) { return g.InsertCols(2, 1, nullptr, 0); }, 2,
                                 "1..3"},
                      LineChange{"InsertRowAbove",
                                 [](CGXGridCore& g) { return g.InsertRows(1, 2, nullptr, 0); }, 4,
                                 "1..3"},
                      LineChange{"RemoveRowAbove",
                                 [](CGXGridCore& g) { return g.RemoveRows(1, 1, 0); }, 1, "1..3"}),
    [](const auto& info) { return std::string(info.param.name); });

// Hiding a column the text runs over gives it room no more: the span reaches one column further
// at once, and showing the column again takes it back.
TEST_F(FloatCellsTest, HidingAFloatedOverColumnWorksTheSpanOutAgain) {
    Set(2, 1, "A text far wider than its own column");
    Paint();
    ASSERT_EQ(FloatOf(2, 1), "1..3");
    ASSERT_TRUE(wnd_->HideCols(2, 2, true));
    EXPECT_EQ(FloatOf(2, 1), "1..4");
    ASSERT_TRUE(wnd_->HideCols(2, 2, false));
    EXPECT_EQ(FloatOf(2, 1), "1..3");
}

// The cell's control has the last word: a masked cell keeps its text in its own column, while
// a static text runs on.
TEST_F(FloatCellsTest, AControlThatDoesNotFloatKeepsItsTextInItsCell) {
    wnd_->RegisterControl(GX_IDS_CTRL_MASKEDIT, std::make_unique<CGXMaskControl>(wnd_.get()));
    CGXStyle masked;
    masked.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_MASKEDIT));
    wnd_->SetStyleRange(CGXRange(3, 1), &masked, gxOverride, 0, nullptr, 0);
    Set(2, 1, "A text far wider than its own column");
    Set(3, 1, "A text far wider than its own column");
    Paint();
    EXPECT_EQ(FloatOf(2, 1), "1..3");
    EXPECT_EQ(FloatOf(3, 1), "-");
}

// Counts the cells whose floating text is measured, to show which cells an evaluation works
// out.
class CountingFloats : public CGXGridFloatCellsImp {
public:
    ROWCOL EvalFloatSpan(CGXGridCore* grid, fw::DeviceContext* dc, ROWCOL row,
                         ROWCOL col) override {
        ++measured;
        return CGXGridFloatCellsImp::EvalFloatSpan(grid, dc, row, col);
    }
    int measured = 0;
};

// The delayed mode works a cell out once and then only when it or a column width changed;
// evaluated on display, every paint works the shown cells out again.
TEST_F(FloatCellsTest, TheDelayedModeWorksACellOutOnceUntilItChanges) {
    for (const std::uint16_t mode : {1, 2}) {
        if (mode != 1) {
            TearDown();
            SetUp();
        }
        auto* floats =
            static_cast<CountingFloats*>(wnd_->AddOwnedObject(std::make_unique<CountingFloats>()));
        wnd_->SetFeatureSlot(7, floats);
        wnd_->SetFloatCellsMode(0, false);
        wnd_->SetFloatCellsMode(mode, false);
        Set(2, 1, "A text far wider than its own column");
        wnd_->Invalidate();
        Paint();
        EXPECT_EQ(FloatOf(2, 1), "1..3") << mode;
        floats->measured = 0;
        wnd_->Invalidate();
        Paint();
        EXPECT_EQ(floats->measured == 0, mode == 1) << mode << ": " << floats->measured;
        // A column wide enough for the text leaves it nothing to float over.
        const int width = wnd_->GetColWidth(1);
        wnd_->SetColWidth(1, 1, 390);
        Paint();
        EXPECT_EQ(FloatOf(2, 1), "-") << mode;
        wnd_->SetColWidth(1, 1, width);
        Paint();
        EXPECT_EQ(FloatOf(2, 1), "1..3") << mode;
        Set(2, 3, "x");
        Paint();
        EXPECT_EQ(FloatOf(2, 1), "1..2") << mode;
    }
}

// A moved row takes its floated text along as it is; moved columns put the text beside other
// neighbours, so its span is worked out again at the move, before any paint.
TEST_F(FloatCellsTest, MovedRowsCarryTheSpanAndMovedColumnsWorkItOutAgain) {
    Set(2, 1, "A text far wider than its own column");
    Set(3, 4, "x");
    Paint();
    ASSERT_EQ(FloatOf(2, 1), "1..3");
    ASSERT_TRUE(wnd_->MoveRows(2, 2, 5));  // rows 3-5 become 2-4
    EXPECT_EQ(FloatOf(5, 1), "1..3");
    EXPECT_EQ(FloatOf(5, 3), "1..3");
    EXPECT_EQ(FloatOf(2, 1), "-");
    ASSERT_TRUE(wnd_->MoveCols(1, 1, 2));  // the text goes to column 2, column 2 to 1
    EXPECT_EQ(FloatOf(5, 2), "2..4");
    EXPECT_EQ(FloatOf(5, 1), "-");
    EXPECT_EQ(wnd_->GetValueRowCol(5, 2), "A text far wider than its own column");
    // Row 2 now holds the "x" of column 4, which stops nothing in row 5.
    EXPECT_EQ(wnd_->GetValueRowCol(2, 4), "x");
}

// The height a floating text needs is that of its lines within the columns it floats over.
TEST_F(FloatCellsTest, AFloatingTextIsFittedOnTheLineItFloatsOn) {
    Set(2, 1, "A text far wider than its own column");
    Set(4, 1, "short");
    Paint();
    ASSERT_EQ(FloatOf(2, 1), "1..3");
    ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange().SetRows(2, 4), 0));
    EXPECT_EQ(wnd_->GetRowHeight(2), wnd_->GetRowHeight(4));
    // Without floating the same text wraps within its own column.
    wnd_->SetFloatCellsMode(0, false);
    ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange().SetRows(2, 2), 0));
    EXPECT_GT(wnd_->GetRowHeight(2), wnd_->GetRowHeight(4));
}

TEST_F(FloatCellsTest, FloatingGolden) {
    Set(2, 1, "This text floats over three empty cells");
    Set(4, 1, "Stopped by the next cell");
    Set(4, 3, "next");
    Set(6, 2, "Floats from the second column on");
    wnd_->Invalidate();
    const QImage image = Paint();
    ExpectGolden(image, "floating");
    // No grid line inside the floated span of row 2.
    const fw::Rect inner = wnd_->CalcRectFromRowCol(2, 2);
    EXPECT_EQ(image.pixel(inner.left, inner.top + 3) & 0xFFFFFFu, 0xFFFFFFu);
}

}  // namespace
