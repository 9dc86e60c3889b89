// Dragging selected rows and columns by their headers and filling by the frame's handle, with
// real mouse events on a grid window; the drag feedback is written to the build folder.
#include "framework/dialogs/MessageBox.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/features/CGXDragLineWnd.h"
#include "grid/features/CGXGridExcelLikeFillImp.h"
#include "grid/features/CGXGridExcelLikeFrameImp.h"
#include "grid/features/CGXGridUserDragSelectRangeImp.h"
#include "grid/features/GXFeatureInstall.h"
#include "os/FakeClock.h"

#include <algorithm>

#include <QCoreApplication>
#include <QCursor>
#include <QTest>

namespace {

class DragMoveFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithFeatures();
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(nullptr, {0, 0, 420, 300}, 0, fw::WS_VISIBLE);
        wnd_->Initialize();
        SetTestStandardFont(Grid());
        Grid().SetRowCount(12, 0);
        Grid().SetColCount(6, 0);
        for (ROWCOL r = 1; r <= 10; ++r) Set(r, 1, std::to_string(r));
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        wnd_.reset();
        GXTerminateLibrary();
    }
    CGXGridWnd& Grid() { return *wnd_; }
    CGXGridParam& Param() { return *Grid().GetParam(); }
    void Set(ROWCOL r, ROWCOL c, const std::string& v) {
        Grid().SetValueRange(CGXRange(r, c), v, gxOverride, 0);
    }
    std::string Get(ROWCOL r, ROWCOL c) { return Grid().GetStoredValueRowCol(r, c); }
    std::string Column(ROWCOL col, ROWCOL last = 10) {
        std::string out;
        for (ROWCOL r = 1; r <= last; ++r) out += (r > 1 ? "|" : "") + Get(r, col);
        return out;
    }
    QPoint At(ROWCOL row, ROWCOL col) {
        const fw::Rect r = Grid().CalcRectFromRowCol(row, col);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Presses at `from`, moves over the way to `to` and, unless told to hold, releases there.
    void Drag(QPoint from, QPoint to, bool release = true) {
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(wnd_.get(), (from + to) / 2);
        QTest::mouseMove(wnd_.get(), to);
        if (release)
            QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, to);
    }
    CGXGridUserDragSelectRangeImp* DragImp() {
        return dynamic_cast<CGXGridUserDragSelectRangeImp*>(Grid().GetUserDragSelectRangeImp());
    }
    QImage Screenshot(const char* name) {
        QCoreApplication::processEvents();
        for (int i = 0; i < 3 && Grid().GetUpdateRect(nullptr); ++i) Grid().UpdateWindow();
        const QImage image = wnd_->grab().toImage();
        image.save(QString(GRID_FEATURES_BUILD_DIR) + "/grid_" + name + ".png");
        return image;
    }
    std::unique_ptr<CGXGridWnd> wnd_;
};

// --- moving rows and columns by their headers ---------------------------------------------------

TEST_F(DragMoveFillTest, RowsDraggedOntoRowEightEndUpJustBeforeIt) {
    Grid().SelectRange(CGXRange().SetRows(3, 4));
    Drag(At(3, 0), At(8, 0), false);
    EXPECT_TRUE(Grid().m_bDragging);
    CGXDragLineWnd* line = DragImp()->GetDragLineWnd();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsWindowVisible());
    // The line lies on the boundary above row 8, one pixel high, across the columns.
    const fw::Rect row8 = Grid().CalcRectFromRowCol(8, 1);
    const fw::Rect lineRect = line->GetWindowRect();
    const fw::Point topLeft = Grid().ScreenToClient(fw::Point{lineRect.left, lineRect.top});
    EXPECT_EQ(topLeft.y, row8.top - 1);
    EXPECT_EQ(lineRect.Height(), 1);
    const QImage shot = Screenshot("drag_rows_feedback");
    EXPECT_EQ(shot.pixelColor(At(8, 2).x(), row8.top - 1), QColor(Qt::red));  // dragging line

    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, At(8, 0));
    EXPECT_EQ(Column(1), "1|2|5|6|7|3|4|8|9|10");
    EXPECT_FALSE(Grid().m_bDragging);
    EXPECT_FALSE(line->IsWindowVisible());
    ASSERT_TRUE(Grid().Undo());
    EXPECT_EQ(Column(1), "1|2|3|4|5|6|7|8|9|10");
}

TEST_F(DragMoveFillTest, DroppingOntoTheBlockOrJustAfterItChangesNothing) {
    for (ROWCOL target : {3u, 4u, 5u}) {
        Grid().SelectRange(CGXRange().SetRows(3, 4));
        const std::size_t undo = Param().GetUndoList().size();
        Drag(At(3, 0), At(target, 0));
        EXPECT_EQ(Column(1), "1|2|3|4|5|6|7|8|9|10") << "target " << target;
        EXPECT_EQ(Param().GetUndoList().size(), undo);
    }
}

TEST_F(DragMoveFillTest, AHeaderOfAPartlySelectedRowStartsASelection) {
    Grid().SelectRange(CGXRange(3, 1, 3, 2));
    Drag(At(3, 0), At(8, 0), false);
    EXPECT_FALSE(Grid().m_bDragging);
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, At(8, 0));
    EXPECT_EQ(Column(1), "1|2|3|4|5|6|7|8|9|10");
}

TEST_F(DragMoveFillTest, MovingRowsCanBeSwitchedOff) {
    Param().EnableMoveRows(false);
    Grid().SelectRange(CGXRange().SetRows(3, 4));
    Drag(At(3, 0), At(8, 0));
    EXPECT_EQ(Column(1), "1|2|3|4|5|6|7|8|9|10");
}

TEST_F(DragMoveFillTest, AColumnDraggedRightLandsBeforeTheTargetColumn) {
    for (ROWCOL c = 1; c <= 5; ++c) Set(1, c, std::string(1, static_cast<char>('a' + c - 1)));
    Grid().SelectRange(CGXRange().SetCols(2, 2));
    Drag(At(0, 2), At(0, 5), false);
    const QImage shot = Screenshot("drag_cols_feedback");
    const fw::Rect col5 = Grid().CalcRectFromRowCol(3, 5);
    EXPECT_EQ(shot.pixelColor(col5.left - 1, At(3, 5).y()), QColor(Qt::red));
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, At(0, 5));
    EXPECT_EQ(Get(1, 2), "c");
    EXPECT_EQ(Get(1, 3), "d");
    EXPECT_EQ(Get(1, 4), "b");
    EXPECT_EQ(Get(1, 5), "e");
}

// A grid that lets rows land only above row 9 and tells which cursor it shows.
class GuardedGrid : public CGXGridWnd {
public:
    bool CanDropRows(ROWCOL, ROWCOL, ROWCOL target) override { return target < 9; }
    int Cursor() const { return m_nCursorId; }
};

TEST(DragGuardTest, ARefusedTargetShowsTheNoDropCursorAndDropsNothing) {
    GXTerminateLibrary();
    GXInitWithFeatures();
    {
        GuardedGrid grid;
        grid.Create(nullptr, {0, 0, 420, 300}, 0, fw::WS_VISIBLE);
        grid.Initialize();
        SetTestStandardFont(grid);
        grid.SetRowCount(12, 0);
        grid.SetColCount(3, 0);
        for (ROWCOL r = 1; r <= 12; ++r)
            grid.SetValueRange(CGXRange(r, 1), std::to_string(r), gxOverride, 0);
        QCoreApplication::processEvents();
        grid.SelectRange(CGXRange().SetRows(2, 2));
        const auto at = [&](ROWCOL row) {
            const fw::Rect r = grid.CalcRectFromRowCol(row, 0);
            return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        };
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, at(2));
        QTest::mouseMove(&grid, at(5));
        EXPECT_EQ(grid.Cursor(), GX_IDC_SELDRAG);
        QTest::mouseMove(&grid, at(10));
        EXPECT_EQ(grid.Cursor(), GX_IDC_NODROP);
        auto* drag = dynamic_cast<CGXGridUserDragSelectRangeImp*>(grid.GetUserDragSelectRangeImp());
        ASSERT_NE(drag, nullptr);
        EXPECT_FALSE(drag->GetDragLineWnd()->IsWindowVisible());
        QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, at(10));
        EXPECT_EQ(grid.GetStoredValueRowCol(2, 1), "2");
        EXPECT_EQ(grid.GetStoredValueRowCol(9, 1), "9");
    }
    GXTerminateLibrary();
}

// Selected rows dragged by their header and held below the window: the grid scrolls on, and
// the rows land where the pointer took them, past what the window showed at the press.
TEST_F(DragMoveFillTest, RowsHeldBelowTheWindowScrollTheGridOn) {
    os::FakeClock clock(100000);
    Grid().SetRowCount(60, 0);
    Grid().SelectRange(CGXRange().SetRows(3, 4));
    const ROWCOL lastVisible = Grid().GetLastVisibleRow();
    const QPoint press = At(3, 0);
    QCursor::setPos(wnd_->mapToGlobal(press));
    QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, press);
    ASSERT_TRUE(Grid().m_bDragging);
    ASSERT_NE(Grid().GetAutoScrollPlugin(), nullptr);
    const QPoint below(press.x(), wnd_->height() + 30);
    QCursor::setPos(wnd_->mapToGlobal(below));
    QTest::mouseMove(wnd_.get(), below);
    for (int tick = 0; tick < 20; ++tick) {
        clock.Advance(100);
        wnd_->SendMessage(fw::WM_TIMER, GX_AUTOSCROLL_TIMER);
    }
    EXPECT_TRUE(Grid().GetAutoScrollPlugin()->IsRunning());
    EXPECT_GT(Grid().GetTopRow(), 1u);
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_FALSE(Grid().GetAutoScrollPlugin()->IsRunning());
    // The rows that held "3" and "4" now lie below the rows the window showed at the press.
    ROWCOL three = 0;
    for (ROWCOL r = 1; r <= 60; ++r)
        if (Get(r, 1) == "3")
            three = r;
    EXPECT_GT(three, lastVisible);
    EXPECT_EQ(Get(three + 1, 1), "4");
}

// The grid scrolls once the pointer is past its edge, from the first pixel outside on: held
// on the last pixel inside, it stays; one pixel further, it scrolls. Rows and columns alike, at
// either end (the top and left edges are those of the frozen header row and column).
TEST_F(DragMoveFillTest, HeldFromTheFirstPixelPastTheEdgeTheGridScrolls) {
    os::FakeClock clock(100000);
    Grid().SetRowCount(60, 0);
    Grid().SetColCount(30, 0);
    const fw::Rect grid = Grid().GetGridRect();
    const fw::Rect corner = Grid().CalcRectFromRowCol(0, 0);  // the frozen header row and column
    struct Case {
        bool rows;  // rows dragged by a row header, else columns by a column header
        int edge;   // the pointer's y (rows) or x (columns)
        bool scrolls;
        ROWCOL first;  // the top row (left column) at the press
    };
    const Case cases[] = {
        {true, grid.bottom - 1, false, 1}, {true, grid.bottom, true, 1},
        {false, grid.right - 1, false, 1}, {false, grid.right, true, 1},
        {true, corner.bottom, false, 20},  {true, corner.bottom - 1, true, 20},
        {false, corner.right, false, 10},  {false, corner.right - 1, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rows ? "rows, y " : "columns, x ") + std::to_string(c.edge));
        Grid().SetTopRow(c.rows ? c.first : 1);
        Grid().SetLeftCol(c.rows ? 1 : c.first);
        const ROWCOL pressed = c.first + 1;
        Grid().SetSelection(nullptr);
        Grid().SelectRange(c.rows ? CGXRange().SetRows(pressed, pressed)
                                  : CGXRange().SetCols(pressed, pressed));
        const QPoint press = c.rows ? At(pressed, 0) : At(0, pressed);
        QCursor::setPos(wnd_->mapToGlobal(press));
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, press);
        ASSERT_TRUE(Grid().m_bDragging);
        const QPoint held =
            c.rows ? QPoint(corner.right / 2, c.edge) : QPoint(c.edge, corner.bottom / 2);
        QCursor::setPos(wnd_->mapToGlobal(held));
        QTest::mouseMove(wnd_.get(), held);
        for (int tick = 0; tick < 20; ++tick) {
            clock.Advance(100);
            wnd_->SendMessage(fw::WM_TIMER, GX_AUTOSCROLL_TIMER);
        }
        const ROWCOL now = c.rows ? Grid().GetTopRow() : Grid().GetLeftCol();
        EXPECT_EQ(now != c.first, c.scrolls) << now;
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, held);
    }
}

// A program that writes its rows only when the grid first reads them (a row supplier): rows
// it has not written yet are written under their own numbers before rows move or cells are
// copied, so each lands where it was taken, with what its own row holds.
TEST_F(DragMoveFillTest, RowsNotYetWrittenAreWrittenBeforeTheyMoveOrAreCopied) {
    struct Supplier : CGXRowSupplier {
        CGXData* data = nullptr;
        void SupplyRows(ROWCOL row) override {
            data->MarkRowsSupplied(row, row);
            CGXStyle written;
            written.SetValue("r" + std::to_string(row));
            data->StoreStyleAt(row, 2, &written, gxOverride, 0);
        }
    } supplier;
    enum Op { Move, Copy };
    for (const Op op : {Move, Copy}) {
        SCOPED_TRACE(op == Move ? "move" : "copy");
        Grid().SetRowCount(0, 0);
        Grid().SetRowCount(60, 0);
        CGXData* data = Grid().GetData();
        supplier.data = data;
        data->SetRowSupplier(&supplier);
        data->MarkRowsPending(1, 60);
        QCoreApplication::processEvents();
        Grid().UpdateWindow();
        ASSERT_TRUE(data->IsRowPending(40));  // far below the window
        // What column 2 holds afterwards, row by row, worked out from the rows as written.
        std::vector<std::string> expected(61);
        for (ROWCOL r = 1; r <= 60; ++r) expected[r] = "r" + std::to_string(r);
        if (op == Move) {
            // Rows 40 and 41 become rows 50 and 51: rows 42-51 move up two.
            ASSERT_TRUE(Grid().MoveRows(40, 41, 50));
            std::rotate(expected.begin() + 40, expected.begin() + 42, expected.begin() + 52);
        } else {
            ASSERT_TRUE(Grid().CopyCells(CGXRange(40, 2, 41, 2), 50, 2));
            expected[50] = "r40";
            expected[51] = "r41";
        }
        for (ROWCOL r = 1; r <= 60; ++r) EXPECT_EQ(Get(r, 2), expected[r]) << "row " << r;
        data->SetRowSupplier(nullptr);
    }
}

TEST_F(DragMoveFillTest, RowsDraggedPastTheLastRowGoToTheEnd) {
    Grid().SelectRange(CGXRange().SetRows(1, 2));
    const fw::Rect last = Grid().CalcRectFromRowCol(12, 1);
    Drag(At(1, 0), QPoint(At(1, 0).x(), last.bottom + 10));
    EXPECT_EQ(Column(1, 12), "3|4|5|6|7|8|9|10|||1|2");
}

// --- filling by the frame's handle
// ------------------------------------------------------------------

// A hidden row keeps its hidden state as it moves: rows 2 and 3 dragged onto row 9 pull rows 4
// to 8 up by two, and the hidden row 8 (hidden by dragging its boundary above its top) is row 6
// then; undo moves it back to row 8, hidden again.
TEST_F(DragMoveFillTest, AHiddenRowStaysHiddenWhereAMoveTakesIt) {
    const fw::Rect header8 = Grid().CalcRectFromRowCol(8, 0);
    const QPoint edge((header8.left + header8.right) / 2, header8.bottom - 2);
    Drag(edge, QPoint(edge.x(), header8.top - 10));
    ASSERT_TRUE(Grid().IsRowHidden(8));
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier, At(2, 0));
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, At(3, 0));
    Drag(At(2, 0), At(9, 0));
    EXPECT_EQ(Column(1), "1|4|5|6|7|8|2|3|9|10");
    std::string hidden;
    for (ROWCOL r = 1; r <= 10; ++r)
        if (Grid().IsRowHidden(r))
            hidden += std::to_string(r) + " ";
    EXPECT_EQ(hidden, "6 ");
    ASSERT_TRUE(Grid().Undo());
    EXPECT_EQ(Column(1), "1|2|3|4|5|6|7|8|9|10");
    hidden.clear();
    for (ROWCOL r = 1; r <= 10; ++r)
        if (Grid().IsRowHidden(r))
            hidden += std::to_string(r) + " ";
    EXPECT_EQ(hidden, "8 ");
}

class FillTest : public DragMoveFillTest {
protected:
    void SetUp() override {
        DragMoveFillTest::SetUp();
        Param().m_bExcelLikeFill = true;
        Param().m_bExcelLikeSelectionFrame = true;
    }
    // A point on the fill handle of a block whose bottom-right cell is (row, col).
    QPoint Handle(ROWCOL row, ROWCOL col) {
        const fw::Rect r = Grid().CalcRectFromRowCol(row, col);
        return {r.right - 2, r.bottom - 2};
    }
};

TEST_F(FillTest, DraggingTheHandleDownRepeatsTheBlock) {
    Set(2, 2, "a");
    Set(2, 3, "b");
    Grid().SelectRange(CGXRange(2, 2, 2, 3));
    const std::size_t undo = Param().GetUndoList().size();
    Drag(Handle(2, 3), At(5, 3), false);
    auto* fill = dynamic_cast<CGXGridExcelLikeFillImp*>(Grid().GetExcelLikeFillImp());
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->IsFilling());
    EXPECT_EQ(fill->GetTarget(), CGXRange(2, 2, 5, 3));
    Screenshot("fill_feedback");
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, At(5, 3));
    for (ROWCOL r = 3; r <= 5; ++r) {
        EXPECT_EQ(Get(r, 2), "a") << r;
        EXPECT_EQ(Get(r, 3), "b") << r;
    }
    ASSERT_EQ(Param().m_SelRects.GetCount(), 1u);
    EXPECT_EQ(Param().m_SelRects.GetHead(), CGXRange(2, 2, 5, 3));
    Screenshot("fill_done");
    // One fill, one undo step.
    EXPECT_EQ(Param().GetUndoList().size(), undo + 1);
    ASSERT_TRUE(Grid().Undo());
    for (ROWCOL r = 3; r <= 5; ++r) EXPECT_EQ(Get(r, 2) + Get(r, 3), "") << r;
}

// A value filled into a cell whose control refuses it (a spin cell's valid range is 0 to 50)
// leaves that cell as it was, as a read-only cell is left; the values the cells take are filled.
// The whole fill tells once, in one box: the read-only cells it left and the cell's own message.
class RefusingFillTest : public FillTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RefusingFillTest, AValueTheCellRefusesIsLeftOutAndToldOnce) {
    const bool withReadOnly = GetParam();
    Grid().SetStyleRange(CGXRange().SetCols(4, 4),
                         &CGXStyle()
                              .SetControl(GX_IDS_CTRL_SPINEDIT)
                              .SetUserAttribute(GX_IDS_UA_VALID_MIN, "0")
                              .SetUserAttribute(GX_IDS_UA_VALID_MAX, "50")
                              .SetUserAttribute(GX_IDS_UA_VALID_MSG, "0 to 50"));
    if (withReadOnly)
        Grid().SetStyleRange(CGXRange(3, 4), &CGXStyle().SetReadOnly(true));
    Set(2, 3, "-7");
    Set(3, 3, "12");
    Set(2, 4, "5");
    Grid().SelectRange(CGXRange(2, 3, 3, 3));
    fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK});
    Drag(Handle(3, 3), At(3, 4));
    EXPECT_EQ(Get(2, 4), "5");
    EXPECT_EQ(Get(3, 4), withReadOnly ? "" : "12");
    ASSERT_EQ(told.asked.size(), 1u);
    EXPECT_NE(told.asked[0].text.find("0 to 50"), std::string::npos) << told.asked[0].text;
    if (withReadOnly) {
        EXPECT_NE(told.asked[0].text.find('\n'), std::string::npos) << told.asked[0].text;
    }
}

INSTANTIATE_TEST_SUITE_P(AloneAndWithAReadOnlyCell, RefusingFillTest, ::testing::Bool());

TEST_F(FillTest, DraggingTheHandleBackUpClearsTheRowCutOff) {
    for (ROWCOL r = 2; r <= 4; ++r) Set(r, 2, "x" + std::to_string(r));
    Grid().SelectRange(CGXRange(2, 2, 4, 2));
    Drag(Handle(4, 2), At(3, 2));
    EXPECT_EQ(Get(2, 2) + "," + Get(3, 2) + "," + Get(4, 2), "x2,x3,");
}

TEST_F(FillTest, DroppingOnTheSourceChangesNothing) {
    Set(2, 2, "a");
    Grid().SelectRange(CGXRange(2, 2, 2, 2));
    const std::size_t undo = Param().GetUndoList().size();
    Drag(Handle(2, 2), Handle(2, 2) + QPoint(-1, 0));
    EXPECT_EQ(Column(2), "|a||||||||");
    EXPECT_EQ(Param().GetUndoList().size(), undo);
}

TEST_F(FillTest, WithoutTheFillOptionTheHandleSelectsAsAnyCell) {
    Param().m_bExcelLikeFill = false;
    Set(2, 2, "a");
    Grid().SelectRange(CGXRange(2, 2, 2, 2));
    Drag(Handle(2, 2), At(5, 2));
    EXPECT_EQ(Column(2), "|a||||||||");
}

// DoFill directly: which cells the source fills and from which source rows or columns.
TEST_F(FillTest, FillsCycleThroughTheSourceInEachDirection) {
    struct Case {
        CGXRange source, target;
        ROWCOL col;
        const char* column;  // rows 1..6 of `col` after the fill
    };
    const Case cases[] = {
        {CGXRange(1, 1, 2, 1), CGXRange(1, 1, 6, 1), 1, "1|2|1|2|1|2"},
        {CGXRange(4, 1, 5, 1), CGXRange(1, 1, 5, 1), 1, "4|5|4|4|5|6"},
        {CGXRange(1, 1, 3, 1), CGXRange(1, 1, 3, 2), 2, "1|2|3|||"},
        {CGXRange(1, 1, 4, 1), CGXRange(1, 1, 2, 1), 1, "1|2|||5|6"},
    };
    for (const Case& c : cases) {
        for (ROWCOL r = 1; r <= 6; ++r) Set(r, 1, std::to_string(r));
        for (ROWCOL r = 1; r <= 6; ++r) Set(r, 2, "");
        EXPECT_TRUE(Grid().DoFill(c.target, c.source));
        std::string col;
        for (ROWCOL r = 1; r <= 6; ++r) col += (r > 1 ? "|" : "") + Get(r, c.col);
        EXPECT_EQ(col, c.column) << c.target.top << "," << c.target.left << "-" << c.target.bottom
                                 << "," << c.target.right;
    }
}

TEST_F(FillTest, TheStylesOptionCopiesWholeStyles) {
    Param().m_wExcelLikeFillFlags = 0x02;
    CGXStyle bold;
    bold.SetValue("s");
    bold.SetInterior(CGXBrush().SetColor(0x00FF00));
    Grid().SetStyleRange(CGXRange(1, 3), &bold);
    ASSERT_TRUE(Grid().DoFill(CGXRange(1, 3, 2, 3), CGXRange(1, 3)));
    CGXStyle got;
    ASSERT_TRUE(Grid().GetStyleRowCol(2, 3, got));
    EXPECT_EQ(got.GetValue(), "s");
    EXPECT_TRUE(got.GetIncludeInterior());
    Param().m_wExcelLikeFillFlags = 0;
    EXPECT_FALSE(Grid().DoFill(CGXRange(1, 3, 4, 3), CGXRange(1, 3)));
    EXPECT_EQ(Get(4, 3), "");
}

// --- the selection frame
// ----------------------------------------------------------------------------

TEST(SelectionFramePiecesTest, TheHandleSitsAtTheCornerOfTheFrameType) {
    const fw::Rect rect{20, 30, 80, 70};
    const unsigned all = CGXGridExcelLikeFrameImp::kLeft | CGXGridExcelLikeFrameImp::kTop |
                         CGXGridExcelLikeFrameImp::kRight | CGXGridExcelLikeFrameImp::kBottom;
    struct Case {
        int type;
        fw::Point corner;
    };
    const Case cases[] = {
        {GX_FRAME_CELLS, {80, 70}}, {GX_FRAME_ROWS, {20, 70}}, {GX_FRAME_COLS, {80, 30}}};
    for (const Case& c : cases) {
        const auto pieces = CGXGridExcelLikeFrameImp::FramePieces(rect, all, c.type);
        // The plus: 3 by 5 and 5 by 3, centred on the corner.
        const fw::Rect tall{c.corner.x - 1, c.corner.y - 2, c.corner.x + 2, c.corner.y + 3};
        const fw::Rect wide{c.corner.x - 2, c.corner.y - 1, c.corner.x + 3, c.corner.y + 2};
        EXPECT_NE(std::find(pieces.begin(), pieces.end(), tall), pieces.end()) << c.type;
        EXPECT_NE(std::find(pieces.begin(), pieces.end(), wide), pieces.end()) << c.type;
    }
    // Without the side the handle sits on, there is no handle: the eight bands only.
    const auto noRight =
        CGXGridExcelLikeFrameImp::FramePieces(rect, all & ~CGXGridExcelLikeFrameImp::kRight, 0);
    EXPECT_EQ(noRight.size(), 6u);
}

TEST_F(FillTest, WholeRowsSelectedShowTheHandleAtTheBottomLeft) {
    Grid().SelectRange(CGXRange().SetRows(3, 4));
    const QImage shot = Screenshot("frame_rows");
    EXPECT_EQ(Grid().m_nFrameType, GX_FRAME_ROWS);
    const fw::Rect block = Grid().CalcClientRectFromRange(3, 1, 4, 6);
    // The handle's plus reaches two pixels left of the corner and below it.
    EXPECT_EQ(shot.pixelColor(block.left - 2, block.bottom), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(block.left, block.bottom + 2), QColor(Qt::black));
}

// A block reaching from the frozen rows into rows scrolled out of view keeps its frame where it
// shows: the frozen part has its left, top and right sides, and no side runs on below it.
TEST_F(FillTest, AFrameCutByFrozenRowsShowsItsFrozenPart) {
    Grid().SetRowCount(40, 0);
    Grid().SetFrozenRows(2, 0, 0);
    Grid().SelectRange(CGXRange(1, 2, 4, 3));
    Grid().SetTopRow(10, GX_INVALIDATE, false);
    const QImage shot = Screenshot("frame_frozen");
    // The selected cells show inverted (dark): the frame is looked for on the pixels just
    // outside them, where its outer bands reach.
    const fw::Rect frozen = Grid().CalcClientRectFromRange(1, 2, 2, 3);
    const int midY = (frozen.top + frozen.bottom) / 2, midX = (frozen.left + frozen.right) / 2;
    EXPECT_EQ(shot.pixelColor(frozen.left - 1, midY), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(frozen.right, midY), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(midX, frozen.top - 1), QColor(Qt::black));
    // The range's bottom is out of view: no side along the frozen line, none in row 10.
    EXPECT_NE(shot.pixelColor(midX, frozen.bottom), QColor(Qt::black));
    const fw::Rect below = Grid().CalcRectFromRowCol(10, 2);
    EXPECT_NE(shot.pixelColor(below.left - 1, (below.top + below.bottom) / 2), QColor(Qt::black));
}

}  // namespace
