// Hidden rows and columns and resizing with the mouse: real mouse events on the headers of an
// offscreen grid, and the undo of each change.
#include "framework/app/Application.h"
#include "framework/window/Cursor.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/features/CGXDragLineWnd.h"
#include "grid/features/GXBitArray.h"
#include "grid/features/GXFeatureInstall.h"
#include "grid/features/tests/ResizeGridFixture.h"
#include "testsupport/DoubleClick.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

namespace {

// ----- bit arrays ------------------------------------------------------------------------------

std::string Bits(const gxbits::Bytes& b, ROWCOL n) {
    std::string s;
    for (ROWCOL i = 0; i < n; ++i) s += gxbits::Test(b, i) ? '1' : '0';
    return s;
}

gxbits::Bytes Make(const std::string& s) {
    gxbits::Bytes b;
    for (std::size_t i = 0; i < s.size(); ++i) gxbits::Set(b, static_cast<ROWCOL>(i), s[i] == '1');
    return b;
}

TEST(BitArray, InsertRemoveMove) {
    gxbits::Bytes empty;
    EXPECT_FALSE(gxbits::Test(empty, 10000));
    gxbits::Set(empty, 10000, false);
    EXPECT_TRUE(empty.empty());
    gxbits::Set(empty, 17, true);
    EXPECT_EQ(empty.size(), 3u);

    const struct {
        const char* name;
        const char* before;
        void (*op)(gxbits::Bytes&);
        const char* after;
    } cases[] = {
        {"insert two before bit 5", "0000010001", [](gxbits::Bytes& b) { gxbits::Insert(b, 5, 2); },
         "000000010001"},
        {"insert past the end", "01", [](gxbits::Bytes& b) { gxbits::Insert(b, 40, 3); }, "01"},
        {"remove 2..4", "0110110001", [](gxbits::Bytes& b) { gxbits::Remove(b, 2, 4); },
         "0110001000"},
        {"remove across bytes", "00000001100000001",
         [](gxbits::Bytes& b) { gxbits::Remove(b, 6, 9); }, "0000000000001000000"},
        {"move 1..2 before 6", "0110000100", [](gxbits::Bytes& b) { gxbits::Move(b, 1, 2, 6); },
         "0000110100"},
        {"move 6..7 before 1", "0000001100", [](gxbits::Bytes& b) { gxbits::Move(b, 6, 7, 1); },
         "0110000000"},
    };
    for (const auto& c : cases) {
        gxbits::Bytes b = Make(c.before);
        c.op(b);
        EXPECT_EQ(Bits(b, static_cast<ROWCOL>(std::string(c.after).size())), c.after) << c.name;
        EXPECT_TRUE(b.empty() || b.back() != 0) << c.name << ": trailing zero bytes kept";
    }
}

// ----- hiding ----------------------------------------------------------------------------------

class ResizeHideTest : public ResizeGridFixture {};

TEST_F(ResizeHideTest, HidingChangesOnlyWhatWasShownAndUndoes) {
    EXPECT_TRUE(Core().HideRows(5, 6));
    EXPECT_FALSE(Core().HideRows(5, 6));  // already hidden: nothing changed
    EXPECT_TRUE(Core().IsRowHidden(5));
    EXPECT_EQ(H(5), 0);
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Param().GetUndoList().front()->GetDescription(), "Hide Rows");
    // A row hidden keeps its own height for when it is shown again.
    Core().SetRowHeight(8, 8, 40);
    Core().HideRows(8, 8);
    Core().HideRows(8, 8, false);
    EXPECT_EQ(H(8), 40);
    Core().Undo();
    Core().Undo();
    Core().Undo();
    EXPECT_FALSE(Core().IsRowHidden(8));
    EXPECT_NE(H(8), 40);
    Core().Undo();
    EXPECT_FALSE(Core().IsRowHidden(5));
    EXPECT_FALSE(Core().IsRowHidden(6));
    Core().Redo();
    EXPECT_TRUE(Core().IsRowHidden(5) && Core().IsRowHidden(6));
}

TEST_F(ResizeHideTest, HiddenStateMovesWithInsertedAndRemovedRows) {
    Core().HideRows(5, 5);
    Core().InsertRows(3, 2);
    EXPECT_TRUE(Core().IsRowHidden(7));
    EXPECT_FALSE(Core().IsRowHidden(5));
    EXPECT_FALSE(Core().IsRowHidden(6));
    Core().HideCols(4, 4);
    Core().RemoveCols(2, 3);
    EXPECT_TRUE(Core().IsColHidden(2));
    EXPECT_FALSE(Core().IsColHidden(4));
}

TEST_F(ResizeHideTest, RowZeroIsHiddenOnPaperWithoutColumnHeaders) {
    Core().GetProperties()->SetPrintColHeaders(false);
    EXPECT_FALSE(Core().IsRowHidden(0));
    Core().SetPrinting(true, {0, 0, 400, 300});
    EXPECT_TRUE(Core().IsRowHidden(0));
    EXPECT_FALSE(Core().IsColHidden(0));
    Core().SetPrinting(false);
}

// Headers shown on paper only: the header rows and columns leave the screen, unless their
// direction keeps them, and come back on paper.
TEST_F(ResizeHideTest, HeadersOnPaperOnlyAreHiddenOnScreen) {
    Core().SetFrozenRows(2, 1, 0);
    Core().SetFrozenCols(2, 1, 0);
    const ROWCOL headerRows = Core().GetHeaderRows(), headerCols = Core().GetHeaderCols();
    ASSERT_GE(headerRows, 1u);
    ASSERT_GE(headerCols, 1u);
    EXPECT_FALSE(Core().IsRowHidden(0));
    Core().m_bHideHeadersOnScreen = true;
    for (ROWCOL i = 0; i <= headerRows; ++i) EXPECT_TRUE(Core().IsRowHidden(i)) << i;
    for (ROWCOL i = 0; i <= headerCols; ++i) EXPECT_TRUE(Core().IsColHidden(i)) << i;
    EXPECT_FALSE(Core().IsRowHidden(headerRows + 1));
    EXPECT_FALSE(Core().IsColHidden(headerCols + 1));
    EXPECT_EQ(H(0), 0);
    Core().m_bKeepHeaderRows = true;
    EXPECT_FALSE(Core().IsRowHidden(0));
    EXPECT_TRUE(Core().IsColHidden(0));
    Core().m_bKeepHeaderRows = false;
    Core().SetPrinting(true, {0, 0, 400, 300});
    EXPECT_FALSE(Core().IsRowHidden(headerRows));
    EXPECT_FALSE(Core().IsColHidden(0));
    Core().SetPrinting(false);
}

// Undoing a hide brings the column back drawn: the window shows what a full repaint shows.
TEST_F(ResizeHideTest, UndoAndRedoOfAHideRedrawTheGrid) {
    Core().SetValueRange(CGXRange(2, 3), "shown again", gxOverride, 0);
    auto paint = [this] {
        QCoreApplication::processEvents();
        for (int i = 0; i < 3 && wnd_->GetUpdateRect(nullptr); ++i) wnd_->UpdateWindow();
        return wnd_->BackingImage().copy();
    };
    auto repainted = [&] {
        wnd_->Invalidate();
        return paint();
    };
    const QImage before = repainted();
    ASSERT_TRUE(Core().HideCols(3, 3, true, nullptr, 0));
    const QImage hidden = repainted();
    ASSERT_GT(CountDiffering(before, hidden), 0);
    Core().Undo();
    EXPECT_EQ(CountDiffering(paint(), before), 0);
    Core().Redo();
    EXPECT_EQ(CountDiffering(paint(), hidden), 0);
}

// ----- resizing with the mouse -------------------------------------------------------------------

// Each zone of the grid shows the grid's own cursor for what a press there would do: the
// boundaries of hidden lines, the headers that select, the selection's edge and its fill handle.
TEST_F(ResizeHideTest, TheGridsOwnCursorsShowOverItsZones) {
    Core().SetColWidth(3, 3, 0, nullptr, 0);
    Core().SetRowHeight(4, 4, 0, nullptr, 0);
    Param().m_bExcelLikeFill = true;
    Core().SelectRange(CGXRange(6, 1, 7, 2), true, false);
    const fw::Rect col4 = R(0, 4), row5 = R(5, 0), sel = R(7, 2), selTop = R(6, 1);
    struct Case {
        const char* name;
        QPoint pt;
        int id;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {"hidden column", {col4.left + 1, col4.top + 5}, GX_IDC_HIDEWIDTH, Qt::SplitHCursor},
        {"hidden row", {row5.left + 5, row5.top + 1}, GX_IDC_HIDEHEIGHT, Qt::SplitVCursor},
        {"selection edge", {selTop.left + 10, selTop.top + 1}, GX_IDC_SELEDGE, Qt::SizeAllCursor},
        {"fill handle", {sel.right - 2, sel.bottom - 2}, GX_IDC_FILLHANDLE, Qt::CrossCursor},
        {"column header", {R(0, 5).left + 10, R(0, 5).top + 5}, GX_IDC_SELCOL, Qt::BitmapCursor},
        {"row header", {R(9, 0).left + 5, R(9, 0).top + 5}, GX_IDC_SELROW, Qt::BitmapCursor},
    };
    QImage sheet(40 * 6, 40, QImage::Format_ARGB32);
    sheet.fill(Qt::lightGray);
    QPainter painter(&sheet);
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseMove(wnd_.get(), c.pt);
        EXPECT_EQ(Core().GetGridCursorId(), c.id);
        const fw::Cursor shown = fw::GetCursor();
        EXPECT_EQ(shown.id, c.id);  // the grid's own, not the arrow it falls back to
        EXPECT_EQ(shown.shape.shape(), c.shape);
        if (c.shape == Qt::BitmapCursor)
            painter.drawPixmap(x + 4, 4, shown.shape.pixmap());
        x += 40;
    }
    painter.end();
    sheet.save(QString(GRID_FEATURES_BUILD_DIR) + "/grid_header_cursors.png");
}

TEST_F(ResizeHideTest, DraggingAColumnEdgeResizesAndUndoes) {
    const int w = W(2);
    DragPx(ColEdge(2), ColEdge(2) + QPoint(30, 0));
    EXPECT_EQ(W(2), w + 30);
    EXPECT_FALSE(Core().IsTracking());
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Param().GetUndoList().front()->GetDescription(), "Change Column Widths");
    Core().Undo();
    EXPECT_EQ(W(2), w);
    EXPECT_EQ(Core().GetOwnColWidth(2), -1);  // back to the default, not a stored copy of it
    Core().Redo();
    EXPECT_EQ(W(2), w + 30);
}

TEST_F(ResizeHideTest, DraggingARowEdgeResizesTheRowAndTheHeaderRow) {
    const int h = H(3);
    DragPx(RowEdge(3), RowEdge(3) + QPoint(0, 12));
    EXPECT_EQ(H(3), h + 12);
    const int h0 = H(0);
    DragPx(RowEdge(0), RowEdge(0) + QPoint(0, 10));
    EXPECT_EQ(H(0), h0 + 10);
    // With bit 0x08 the header row stays as it is.
    Param().EnableTrackRowHeight(0xB2 | 0x08);
    DragPx(RowEdge(0), RowEdge(0) + QPoint(0, 10));
    EXPECT_EQ(H(0), h0 + 10);
}

TEST_F(ResizeHideTest, DraggingPastTheStartHidesAndDraggingTheHiddenEdgeShows) {
    const QPoint edge = ColEdge(3);
    DragPx(edge, QPoint(R(0, 3).left - 10, edge.y()));
    EXPECT_TRUE(Core().IsColHidden(3));
    EXPECT_EQ(W(3), 0);
    EXPECT_EQ(Param().GetUndoList().front()->GetDescription(), "Hide Columns");
    // Right beside the boundary of the hidden column the press reaches it.
    const QPoint hidden(R(0, 4).left, edge.y());
    DragPx(hidden, hidden + QPoint(40, 0));
    EXPECT_FALSE(Core().IsColHidden(3));
    EXPECT_EQ(W(3), 40);
    // Shown and sized in one step.
    Core().Undo();
    EXPECT_TRUE(Core().IsColHidden(3));
    Core().Undo();
    EXPECT_FALSE(Core().IsColHidden(3));
}

TEST_F(ResizeHideTest, SelectedColumnsResizeTogetherInOneStep) {
    Core().SelectRange(CGXRange().SetCols(2, 4));
    const int w = W(2);
    DragPx(ColEdge(3), ColEdge(3) + QPoint(20, 0));
    EXPECT_EQ(W(2), w + 20);
    EXPECT_EQ(W(3), w + 20);
    EXPECT_EQ(W(4), w + 20);
    EXPECT_EQ(W(5), w);
    ASSERT_EQ(UndoCount(), 1u);
    Core().Undo();
    EXPECT_EQ(W(2), w);
    EXPECT_EQ(W(3), w);
    EXPECT_EQ(W(4), w);
}

TEST_F(ResizeHideTest, SmallMovesChangeNothing) {
    const int w = W(2);
    DragPx(ColEdge(2), ColEdge(2) + QPoint(1, 0));
    EXPECT_EQ(W(2), w);
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(ResizeHideTest, DefaultSizeBitResizesEveryColumn) {
    Param().EnableTrackColWidth(0xB2 | 0x01);
    const int w = W(5);
    DragPx(ColEdge(2), ColEdge(2) + QPoint(16, 0));
    EXPECT_EQ(W(5), w + 16);
    EXPECT_EQ(Core().GetDefaultColWidth(), w + 16);
    Core().Undo();
    EXPECT_EQ(Core().GetDefaultColWidth(), w);
}

TEST_F(ResizeHideTest, DoubleClickShowsHiddenNeighboursOrResetsTheWidth) {
    Core().HideCols(5, 6);
    ixo::testsupport::DoubleClick(wnd_.get(), ColEdge(4));
    EXPECT_FALSE(Core().IsColHidden(5));
    EXPECT_FALSE(Core().IsColHidden(6));
    Core().Undo();
    EXPECT_TRUE(Core().IsColHidden(5) && Core().IsColHidden(6));

    Core().SetColWidth(2, 2, 90);
    ixo::testsupport::DoubleClick(wnd_.get(), ColEdge(2));
    EXPECT_EQ(Core().GetOwnColWidth(2), -1);
    EXPECT_EQ(W(2), Core().GetDefaultColWidth());

    // Rows: a hidden row after the boundary is shown again.
    Core().HideRows(4, 4);
    ixo::testsupport::DoubleClick(wnd_.get(), RowEdge(3));
    EXPECT_FALSE(Core().IsRowHidden(4));
}

// A boundary dragged out and back to the default size, then reset by a double click, looks the
// same after the reset as before it; undo still takes each of the three steps back, in turn, to
// where nothing was the line's own.
TEST_F(ResizeHideTest, ALineDraggedBackToTheDefaultAndResetUndoesEveryStep) {
    const struct {
        const char* name;
        bool rows;
    } cases[] = {{"column 2", false}, {"row 3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto edge = [&] { return c.rows ? RowEdge(3) : ColEdge(2); };
        const auto own = [&] {
            return c.rows ? Core().GetOwnRowHeight(3) : Core().GetOwnColWidth(2);
        };
        const QPoint out = c.rows ? QPoint(0, 25) : QPoint(25, 0);
        const int d = c.rows ? Core().GetDefaultRowHeight() : Core().GetDefaultColWidth();
        ASSERT_EQ(own(), -1);
        DragPx(edge(), edge() + out);
        DragPx(edge(), edge() - out);
        ASSERT_EQ(own(), d);
        ixo::testsupport::DoubleClick(wnd_.get(), edge());
        ASSERT_EQ(own(), -1);

        EXPECT_TRUE(Core().Undo());
        EXPECT_EQ(own(), d);
        EXPECT_TRUE(Core().Undo());
        EXPECT_EQ(own(), d + 25);
        EXPECT_TRUE(Core().Undo());
        EXPECT_EQ(own(), -1);
        EXPECT_EQ(UndoCount(), 0u);
    }
}

TEST_F(ResizeHideTest, ShowingAColumnWithAnExplicitWidthStoresTheDefaultFirst) {
    Param().m_bShowHiddenColWithWidth = true;
    Core().HideCols(5, 5);
    ixo::testsupport::DoubleClick(wnd_.get(), ColEdge(4));
    EXPECT_FALSE(Core().IsColHidden(5));
    EXPECT_EQ(Core().GetOwnColWidth(5), Core().GetDefaultColWidth());
}

// Without following the mouse, the picture stays and an inverted line marks the new boundary:
// one pixel wide, from the grid's top to the last row shown; it moves with the mouse and goes
// when the button goes up.
TEST_F(ResizeHideTest, AnInvertedLineMarksTheBoundaryWhileDragging) {
    Param().m_wAllowTrackColWidth = 0x02 | 0x10 | 0x20;
    auto settle = [this] {
        QCoreApplication::processEvents();
        for (int i = 0; i < 3 && wnd_->GetUpdateRect(nullptr); ++i) wnd_->UpdateWindow();
        return wnd_->BackingImage().copy();
    };
    const QImage before = settle();
    const int w = W(2);
    const int edge = R(0, 2).right;
    QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, ColEdge(2));
    QTest::mouseMove(wnd_.get(), ColEdge(2) + QPoint(20, 0));
    EXPECT_EQ(W(2), w);  // the size waits for the release
    const QImage during = wnd_->BackingImage().copy();
    // The pixels that changed: the column x = edge + 20 - 1 (the line left of the new edge)
    // down the visible rows.
    int changedOnLine = 0, changedElsewhere = 0;
    const int lineX = edge + 20 - 1;
    for (int y = 0; y < during.height(); ++y)
        for (int x = 0; x < during.width(); ++x)
            if (before.pixel(x, y) != during.pixel(x, y))
                ++(x == lineX ? changedOnLine : changedElsewhere);
    EXPECT_GT(changedOnLine, R(10, 2).bottom - R(0, 2).top - 2);
    EXPECT_EQ(changedElsewhere, 0);
    // Moved on, the old line is gone and the new one drawn.
    QTest::mouseMove(wnd_.get(), ColEdge(2) + QPoint(30, 0));
    const QImage moved = wnd_->BackingImage().copy();
    const int y = (R(5, 2).top + R(5, 2).bottom) / 2;
    EXPECT_EQ(moved.pixel(lineX, y), before.pixel(lineX, y));
    EXPECT_NE(moved.pixel(lineX + 10, y), before.pixel(lineX + 10, y));
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, ColEdge(2) + QPoint(30, 0));
    EXPECT_EQ(W(2), w + 30);
    wnd_->Invalidate();
    const QImage after = settle();
    Core().Invalidate();
    EXPECT_EQ(CountDiffering(after, settle(), 0), 0);
}

// A column dragged far past the window's right edge ends at the grid rectangle (the grid keeps
// the mouse position inside it as well; the resize holds to the limit of its own).
// A boundary dragged far past the window's edge stops inside the grid rectangle wherever in its
// four-pixel zone the press was taken: the grid keeps the mouse four pixels inside its edge,
// and the resize holds the boundary to one pixel inside it of its own.
TEST_F(ResizeHideTest, ADraggedBoundaryStopsAtTheGridsEdge) {
    const fw::Rect grid = Core().GetGridRect();
    for (int inside : {1, 2, 3, 4}) {
        SCOPED_TRACE(inside);
        Core().SetColWidth(2, 2, 60, nullptr, 0);
        Core().SetRowHeight(3, 3, 20, nullptr, 0);
        QCoreApplication::processEvents();
        const fw::Rect col = R(0, 2), row = R(3, 0);
        DragPx(QPoint(col.right - inside, col.top + 5), QPoint(grid.right + 300, col.top + 5));
        EXPECT_LE(col.left + W(2), grid.right - 1);
        EXPECT_GT(col.left + W(2), grid.right - 10);
        DragPx(QPoint(row.left + 5, row.bottom - inside), QPoint(row.left + 5, grid.bottom + 300));
        EXPECT_LE(row.top + H(3), grid.bottom - 1);
        EXPECT_GT(row.top + H(3), grid.bottom - 10);
    }
}

// The parameter object's tracking origin: a boundary dragged left of it stops there.
TEST_F(ResizeHideTest, ABoundaryStopsAtTheTrackingOrigin) {
    const int left = R(0, 2).left;
    Param().m_nTrackingOriginX = left + 30;
    DragPx(ColEdge(2), QPoint(left + 5, ColEdge(2).y()));
    // The mouse counts as at the origin: the edge lands there, the right edge two pixels away
    // from where the press was taken.
    EXPECT_EQ(W(2), 30 + 2);
    EXPECT_FALSE(Core().IsColHidden(2));
}

// With the drag-line bit clear and grid lines shown, a line window marks where the boundary
// was while the drag runs.
TEST_F(ResizeHideTest, TheDragLineWindowShowsWhileDragging) {
    Param().m_wAllowTrackColWidth = 0x02 | 0x80;
    const int edge = R(0, 2).right;
    QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, ColEdge(2));
    QTest::mouseMove(wnd_.get(), ColEdge(2) + QPoint(15, 0));
    const auto lines = wnd_->findChildren<CGXDragLineWnd*>();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0]->isVisible());
    EXPECT_EQ(lines[0]->geometry().width(), 1);
    EXPECT_EQ(lines[0]->geometry().x(), edge - 1);
    EXPECT_GT(lines[0]->geometry().height(), R(10, 2).bottom - R(0, 2).top - 2);
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, ColEdge(2) + QPoint(15, 0));
    EXPECT_FALSE(lines[0]->isVisible());
    // The default mask has the bit set: no line window.
    Param().m_wAllowTrackColWidth = 0xB2;
    DragPx(ColEdge(3), ColEdge(3) + QPoint(15, 0));
    EXPECT_FALSE(lines[0]->isVisible());
}

TEST_F(ResizeHideTest, EscapeDuringADragGivesBackTheSize) {
    const int w = W(2);
    QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, ColEdge(2));
    QTest::mouseMove(wnd_.get(), ColEdge(2) + QPoint(25, 0));
    EXPECT_TRUE(Core().IsTracking());
    EXPECT_EQ(W(2), w + 25);  // the width follows the mouse
    Core().OnGridCancelMode();
    EXPECT_FALSE(Core().IsTracking());
    EXPECT_EQ(W(2), w);
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, ColEdge(2) + QPoint(25, 0));
    EXPECT_EQ(W(2), w);
    EXPECT_EQ(UndoCount(), 0u);
}

}  // namespace

namespace {

// ----- marked headers ----------------------------------------------------------------------------

class MarkHeaderTest : public ResizeHideTest {
protected:
    QImage Paint() {
        QCoreApplication::processEvents();
        for (int i = 0; i < 3 && wnd_->GetUpdateRect(nullptr); ++i) wnd_->UpdateWindow();
        return wnd_->BackingImage().copy();
    }
    // The header cell's bottom-right inner pixel: dark when drawn flat (marked), the face colour
    // when raised (its dark shadow line lies one pixel further out).
    QRgb Inner(const QImage& image, ROWCOL r, ROWCOL c) {
        const fw::Rect rect = R(r, c);
        return image.pixel(rect.left + 3, rect.bottom - 2) & 0xFFFFFF;
    }
    static void ExpectGolden(const QImage& image, const char* name) {
        const QString path = QString(GRID_FEATURES_SOURCE_DIR) + "/tests/golden/" + name + ".png";
        const QString seen = QString(GRID_FEATURES_BUILD_DIR) + "/grid_golden_" + name + ".png";
        image.save(seen);
        if (qEnvironmentVariableIsSet("IXO_UPDATE_GOLDEN") || !QFile::exists(path)) {
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(image.save(path)) << path.toStdString();
            if (!qEnvironmentVariableIsSet("IXO_UPDATE_GOLDEN"))
                ADD_FAILURE() << "no golden image yet; written to " << path.toStdString();
            return;
        }
        const QImage golden = QImage(path).convertToFormat(image.format());
        const int differing = CountDiffering(image, golden);
        EXPECT_LE(differing, image.width() * image.height() / 300)
            << name << ": " << differing << " pixels differ; see " << seen.toStdString();
    }
};

TEST_F(MarkHeaderTest, TheCurrentCellsHeadersAreMarkedAndFollowIt) {
    Core().GetProperties()->Set3dButtons(true);
    for (ROWCOL r = 1; r <= 8; ++r)
        Core().SetValueRange(CGXRange(r, 1), "row " + std::to_string(r), gxOverride, 0);
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(R(3, 2).left + 10, R(3, 2).top + 5));
    ASSERT_TRUE(Core().IsCurrentCell(3, 2));
    EXPECT_TRUE(Core().IsMarkedHeaderCell(3, 0));
    EXPECT_TRUE(Core().IsMarkedHeaderCell(0, 2));
    EXPECT_FALSE(Core().IsMarkedHeaderCell(4, 0));
    EXPECT_FALSE(Core().IsMarkedHeaderCell(0, 3));
    wnd_->Invalidate();
    QImage image = Paint();
    EXPECT_NE(Inner(image, 3, 0), Inner(image, 4, 0));
    EXPECT_NE(Inner(image, 0, 2), Inner(image, 0, 3));
    ExpectGolden(image, "marked_headers");

    // The marks follow the current cell without a full repaint.
    QTest::keyClick(wnd_.get(), Qt::Key_Down);
    image = Paint();
    EXPECT_EQ(Inner(image, 3, 0), Inner(image, 5, 0));
    EXPECT_NE(Inner(image, 4, 0), Inner(image, 5, 0));

    // Switched off in the properties, nothing is marked.
    Core().GetProperties()->SetMarkRowHeader(false);
    EXPECT_FALSE(Core().IsMarkedHeaderCell(4, 0));
    EXPECT_TRUE(Core().IsMarkedHeaderCell(0, 2));
}

// In a row-selection mode the current row is drawn selected as a whole: its header is not marked
// as well; the column header still is.
TEST_F(MarkHeaderTest, RowSelectionModesLeaveTheRowHeaderUnmarked) {
    for (std::uint16_t mode : {0x01, 0x02}) {
        SCOPED_TRACE(mode);
        Param().SetSelectionMode(mode);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(R(3, 2).left + 10, R(3, 2).top + 5));
        ASSERT_TRUE(Core().IsCurrentCell(3, 2));
        EXPECT_FALSE(Core().IsMarkedHeaderCell(3, 0));
        EXPECT_TRUE(Core().IsMarkedHeaderCell(0, 2));
    }
    Param().SetSelectionMode(0);
    EXPECT_TRUE(Core().IsMarkedHeaderCell(3, 0));
}

TEST_F(MarkHeaderTest, TheHeaderOfAColumnBeingResizedCountsAsMarked) {
    // The default mask 0xB2 has bit 0x10: no marking while resizing.
    QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, ColEdge(5));
    ASSERT_TRUE(Core().IsTracking());
    EXPECT_FALSE(Core().IsMarkedHeaderCell(0, 5));
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, ColEdge(5));
    Param().EnableTrackColWidth(0xB2 & ~0x10);
    QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, ColEdge(5));
    EXPECT_TRUE(Core().IsMarkedHeaderCell(0, 5));
    EXPECT_FALSE(Core().IsMarkedHeaderCell(0, 4));
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, ColEdge(5));
    EXPECT_FALSE(Core().IsMarkedHeaderCell(0, 5));
}

}  // namespace

namespace {

// ----- resize to fit -----------------------------------------------------------------------------

using ResizeToFitTest = ResizeHideTest;

TEST_F(ResizeToFitTest, RowsFitTheirLinesInOneUndoStep) {
    Core().SetValueRange(CGXRange(4, 2), "one\ntwo\nthree", gxOverride, 0);
    Core().SetValueRange(CGXRange(5, 3), "single", gxOverride, 0);
    Core().SetRowHeight(5, 5, 70);
    const int h4 = H(4);
    ASSERT_TRUE(Core().ResizeRowHeightsToFit(CGXRange().SetRows(4, 5)));
    EXPECT_GT(H(4), 2 * h4);
    EXPECT_LT(H(5), 70);  // shrunk to one line
    EXPECT_LT(H(5), H(4));
    EXPECT_EQ(Param().GetUndoList().front()->GetDescription(), "Resizing Rows");
    Core().Undo();
    EXPECT_EQ(H(4), h4);
    EXPECT_EQ(H(5), 70);
}

TEST_F(ResizeToFitTest, GrowOnlyKeepsRowsThatAreHighEnough) {
    Core().SetValueRange(CGXRange(6, 1), "short", gxOverride, 0);
    Core().SetRowHeight(6, 6, 80);
    Core().ResizeRowHeightsToFit(CGXRange().SetRows(6, 6), GX_UPDATENOW | 0x08);
    EXPECT_EQ(H(6), 80);
    Core().ResizeRowHeightsToFit(CGXRange().SetRows(6, 6));
    EXPECT_LT(H(6), 80);
}

TEST_F(ResizeToFitTest, ARowNeverOutgrowsTheVisibleArea) {
    std::string tall;
    for (int i = 0; i < 60; ++i) tall += "line\n";
    Core().SetValueRange(CGXRange(3, 1), tall, gxOverride, 0);
    Core().ResizeRowHeightsToFit(CGXRange().SetRows(3, 3));
    const int area = Core().GetGridRect().Height();
    EXPECT_EQ(H(3), area - Core().CalcSumOfRowHeights(0, 0) - 1);
}

// A frozen row never outgrows the room left below the rows above it.
TEST_F(ResizeToFitTest, AFrozenRowNeverOutgrowsTheRoomBelowTheRowsAboveIt) {
    std::string tall;
    for (int i = 0; i < 60; ++i) tall += "line\n";
    Core().SetFrozenRows(2, 0, 0);
    Core().SetValueRange(CGXRange(2, 1), tall, gxOverride, 0);
    Core().ResizeRowHeightsToFit(CGXRange().SetRows(2, 2));
    const int area = Core().GetGridRect().Height();
    EXPECT_EQ(H(2), area - Core().CalcSumOfRowHeights(0, 1) - 1);
}

// Escape while many rows are fitted stops the fit: every row has its old height back and the
// undo history is as it was before.
TEST_F(ResizeToFitTest, EscapeStopsAFitAndGivesBackTheHeightsAlreadyChanged) {
    const ROWCOL rows = 400;
    Param().EnableUndo(false);
    Core().SetRowCount(rows, 0);
    Core().SetValueRange(CGXRange(1, 1, rows, 1), "one\ntwo\nthree", gxOverride, 0);
    Param().EnableUndo(true);
    const int before = H(1);
    const std::size_t undo = UndoCount();
    // A clock that moves on at each look, so that the fit soon looks for the user's keys.
    GXGetLibraryState().m_longOperation.tickCount = [now = std::uint64_t{1000}]() mutable {
        return now += 100;
    };
    CGXLongOperation::SetConfirmAbort(false);
    QCoreApplication::postEvent(wnd_.get(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(Core().ResizeRowHeightsToFit(CGXRange().SetRows(1, rows)));
    for (ROWCOL r = 1; r <= rows; ++r) ASSERT_EQ(H(r), before) << "row " << r;
    EXPECT_EQ(UndoCount(), undo);
    EXPECT_FALSE(Core().CanRedo());
}

// A grid window of its own with no height yet fits against its child window on top.
TEST_F(ResizeToFitTest, AWindowWithoutAHeightFitsAgainstItsTopChild) {
    std::string tall;
    for (int i = 0; i < 60; ++i) tall += "line\n";
    Core().SetValueRange(CGXRange(3, 1), tall, gxOverride, 0);
    fw::Window below, onTop;
    ASSERT_TRUE(below.Create(wnd_.get(), {0, 0, 300, 200}, 0, fw::WS_CHILD | fw::WS_VISIBLE));
    ASSERT_TRUE(onTop.Create(wnd_.get(), {0, 0, 300, 90}, 0, fw::WS_CHILD | fw::WS_VISIBLE));
    wnd_->resize(600, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(Core().GetGridRect().Height(), 0);
    Core().ResizeRowHeightsToFit(CGXRange().SetRows(3, 3));
    EXPECT_EQ(H(3), 90 - Core().CalcSumOfRowHeights(0, 0) - 1);
}

// A block that starts at the first row (column) has no earlier part to subtract; the fit over
// the whole table must end and size the header to the block's text.
TEST_F(ResizeToFitTest, BlocksStartingAtTheHeaderFitAndTheWholeTableEnds) {
    struct Case {
        bool rows;
        CGXRange block;
    };
    for (const Case& c : {Case{true, CGXRange(0, 1, 0, 3)}, Case{false, CGXRange(1, 0, 3, 0)}}) {
        SCOPED_TRACE(c.rows ? "rows" : "columns");
        Core().SetCoveredCellsRowCol(c.block.top, c.block.left, c.block.bottom, c.block.right);
        Core().SetValueRange(CGXRange(c.block.top, c.block.left), "a long title\nover two lines",
                             gxOverride, 0);
        const int before = c.rows ? H(0) : W(0);
        ASSERT_TRUE(c.rows ? Core().ResizeRowHeightsToFit(CGXRange().SetTable())
                           : Core().ResizeColWidthsToFit(CGXRange().SetTable()));
        EXPECT_GT(c.rows ? H(0) : W(0), before);
        Core().SetCoveredCellsRowCol(c.block.top, c.block.left, c.block.top, c.block.left);
    }
}

// A vertically merged run is one block: its text is measured once, and the rows share what it
// needs; the spans are worked out before fitting, even with nothing painted yet.
TEST_F(ResizeToFitTest, AVerticallyMergedRunSharesItsHeightAmongItsRows) {
    const std::string text = "one\ntwo\nthree\nfour";
    Core().SetValueRange(CGXRange(10, 2), text, gxOverride, 0);
    ASSERT_TRUE(Core().ResizeRowHeightsToFit(CGXRange().SetRows(10, 10)));
    const int whole = H(10);
    Core().SetValueRange(CGXRange(10, 2), "", gxOverride, 0);
    Core().ResizeRowHeightsToFit(CGXRange().SetRows(10, 10));
    const int oneLine = H(10);
    ASSERT_LT(oneLine * 2, whole);

    Core().SetMergeCellsMode(2, false);
    CGXStyle merge;
    merge.SetMergeCell(2 | 4);  // vertically, by value
    Core().SetStyleRange(CGXRange(3, 2, 5, 2), &merge, gxOverride, 0, nullptr, 0);
    Core().SetValueRange(CGXRange(3, 2, 5, 2), text, gxOverride, 0);
    ASSERT_TRUE(Core().ResizeRowHeightsToFit(CGXRange().SetRows(3, 5)));
    CGXRange run;
    ASSERT_TRUE(Core().GetMergedCellRange(4, 2, run, 1));
    EXPECT_EQ(run.top, 3u);
    EXPECT_EQ(run.bottom, 5u);
    EXPECT_EQ(H(3), oneLine);
    EXPECT_EQ(H(4), oneLine);
    EXPECT_EQ(H(3) + H(4) + H(5), whole);
}

// A hidden cell is not shown: it asks nothing of its row's height (a hidden column) or of its
// column's width (a hidden row), and shown again it does.
TEST_F(ResizeToFitTest, HiddenCellsAskNothingOfTheFit) {
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        Core().SetValueRange(rows ? CGXRange(3, 2) : CGXRange(2, 3), "shown", gxOverride, 0);
        const auto hide = [&](bool hidden) {
            return rows ? Core().HideCols(5, 5, hidden) : Core().HideRows(5, 5, hidden);
        };
        const auto fit = [&] {
            EXPECT_TRUE(rows ? Core().ResizeRowHeightsToFit(CGXRange().SetRows(3, 3))
                             : Core().ResizeColWidthsToFit(CGXRange().SetCols(3, 3)));
            return rows ? H(3) : W(3);
        };
        ASSERT_TRUE(hide(true));
        const int alone = fit();
        CGXStyle large;
        large.SetValue("A long text in a large font").SetFont(CGXFont().SetSize(24));
        Core().SetStyleRange(rows ? CGXRange(3, 5) : CGXRange(5, 3), &large, gxOverride, 0, nullptr,
                             0);
        EXPECT_EQ(fit(), alone);
        ASSERT_TRUE(hide(false));
        EXPECT_GT(fit(), alone);
    }
}

// A covered block counts for a range's rows only when it lies within the range's columns: one
// reaching past the range's last column is left out of the fit, and counts once it is inside.
TEST_F(ResizeToFitTest, ABlockReachingPastTheRangeIsLeftOutOfTheFit) {
    ASSERT_TRUE(Core().SetCoveredCellsRowCol(3, 1, 3, 4));
    Core().SetValueRange(CGXRange(3, 1), "one\ntwo\nthree", gxOverride, 0);
    const int before = H(3);
    ASSERT_TRUE(Core().ResizeRowHeightsToFit(CGXRange(3, 1, 3, 2)));
    EXPECT_EQ(H(3), before);
    ASSERT_TRUE(Core().ResizeRowHeightsToFit(CGXRange(3, 1, 3, 4)));
    EXPECT_GT(H(3), 2 * before);
}

TEST_F(ResizeToFitTest, ColumnsFitTheirWidestText) {
    Core().SetValueRange(CGXRange(2, 3), "a rather long text for one column", gxOverride, 0);
    const int w = W(3);
    ASSERT_TRUE(Core().ResizeColWidthsToFit(CGXRange().SetCols(3, 3)));
    EXPECT_GT(W(3), w);
    EXPECT_EQ(Param().GetUndoList().front()->GetDescription(), "Resizing Columns");
}

}  // namespace

namespace {

// ----- freezing the selection
// ----------------------------------------------------------------------

class FreezeTest : public ResizeHideTest {
protected:
    void SetUp() override {
        ResizeHideTest::SetUp();
        for (ROWCOL r = 1; r <= 8; ++r)
            for (ROWCOL c = 1; c <= 8; ++c)
                Core().SetValueRange(CGXRange(r, c), std::to_string(r) + "." + std::to_string(c),
                                     gxOverride, 0);
        Param().GetUndoList().clear();
    }
    CGXAbstractGridFreezeMenuHelperImp& F() {
        return *dynamic_cast<CGXAbstractGridFreezeMenuHelperImp*>(Core().GetFeatureSlot(23));
    }
    std::string V(ROWCOL r, ROWCOL c) { return Core().GetValueRowCol(r, c); }
};

TEST_F(FreezeTest, FreezingColumnsMovesThemToTheFrontAndUnfreezingBack) {
    Core().SetColWidth(6, 6, 77);
    Core().HideCols(3, 3);
    Param().GetUndoList().clear();
    Core().SelectRange(CGXRange().SetCols(5, 6));
    ASSERT_TRUE(F().CanFreezeCols(&Core()));
    ASSERT_TRUE(F().FreezeCols(&Core()));
    EXPECT_EQ(Core().GetFrozenCols(), 2u);
    EXPECT_EQ(V(2, 1), "2.5");
    EXPECT_EQ(V(2, 2), "2.6");
    EXPECT_EQ(V(2, 3), "2.1");
    EXPECT_EQ(W(2), 77);                 // the width went with its column
    EXPECT_TRUE(Core().IsColHidden(5));  // and so did the hidden state of column 3
    EXPECT_TRUE(Param().m_SelRects.IsEmpty());
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Param().GetUndoList().front()->GetDescription(), "Freeze Columns");
    EXPECT_FALSE(F().CanFreezeCols(&Core()));  // already frozen

    ASSERT_TRUE(F().UnfreezeCols(&Core()));
    EXPECT_EQ(Core().GetFrozenCols(), 0u);
    EXPECT_EQ(V(2, 5), "2.5");
    EXPECT_EQ(V(2, 1), "2.1");
    EXPECT_EQ(W(6), 77);
    EXPECT_TRUE(Core().IsColHidden(3));
    // Undoing the unfreeze freezes again; undoing the freeze puts everything back.
    Core().Undo();
    EXPECT_EQ(Core().GetFrozenCols(), 2u);
    EXPECT_EQ(V(2, 1), "2.5");
    Core().Undo();
    EXPECT_EQ(Core().GetFrozenCols(), 0u);
    EXPECT_EQ(V(2, 5), "2.5");
    EXPECT_EQ(V(2, 6), "2.6");
}

// The grid's own freeze operations reach the installed helper.
TEST_F(FreezeTest, TheGridsFreezeOperationsReachTheHelper) {
    Core().SelectRange(CGXRange().SetCols(5, 6));
    ASSERT_TRUE(Core().CanFreezeCols());
    ASSERT_TRUE(Core().FreezeCols());
    EXPECT_TRUE(Core().IsColsFrozen());
    EXPECT_EQ(Core().GetFrozenCols(), 2u);
    EXPECT_EQ(V(2, 1), "2.5");
    ASSERT_TRUE(Core().UnfreezeCols());
    EXPECT_FALSE(Core().IsColsFrozen());
    EXPECT_EQ(V(2, 5), "2.5");
    Core().SelectRange(CGXRange().SetRows(4, 4));
    ASSERT_TRUE(Core().CanFreezeRows());
    ASSERT_TRUE(Core().FreezeRows());
    EXPECT_TRUE(Core().IsRowsFrozen());
    EXPECT_EQ(V(1, 2), "4.2");
}

// Freezing moves whole rows or columns: the wait cursor shows while it runs, and goes after.
TEST_F(FreezeTest, FreezingShowsTheWaitCursorWhileItRuns) {
    struct Watching : CGXGridWnd {
        bool waitSeen = false;
        void OnSelectionChanged() override {
            waitSeen = waitSeen || fw::IsWaitCursorShown();
            CGXGridWnd::OnSelectionChanged();
        }
    };
    Watching grid;
    grid.Create(nullptr, {0, 0, 400, 300}, 0, fw::WS_VISIBLE);
    grid.Initialize();
    grid.SetRowCount(10, 0);
    grid.SetColCount(8, 0);
    grid.SelectRange(CGXRange().SetCols(5, 6));
    grid.waitSeen = false;
    ASSERT_TRUE(grid.FreezeCols());
    EXPECT_TRUE(grid.waitSeen);
    EXPECT_FALSE(fw::IsWaitCursorShown());
}

TEST_F(FreezeTest, TwoSeparateBlocksCannotBeFrozen) {
    Core().SelectRange(CGXRange().SetCols(2, 2));
    Core().SelectRange(CGXRange().SetCols(5, 6));
    EXPECT_FALSE(F().CanFreezeCols(&Core()));
    EXPECT_FALSE(F().FreezeCols(&Core()));
    EXPECT_EQ(Core().GetFrozenCols(), 0u);
    Param().m_SelRects.DeleteAll();
    EXPECT_FALSE(F().CanFreezeRows(&Core()));  // nothing selected
}

TEST_F(FreezeTest, RowsFreezeAndUnfreezeEachAsOneStep) {
    Core().SelectRange(CGXRange().SetRows(4, 5));
    ASSERT_TRUE(F().FreezeRows(&Core()));
    EXPECT_EQ(Core().GetFrozenRows(), 2u);
    EXPECT_EQ(V(1, 3), "4.3");
    EXPECT_EQ(V(3, 3), "1.3");
    ASSERT_TRUE(F().UnfreezeRows(&Core()));
    EXPECT_EQ(Core().GetFrozenRows(), 0u);
    EXPECT_EQ(V(4, 3), "4.3");
    EXPECT_EQ(UndoCount(), 2u);
    EXPECT_EQ(Param().GetUndoList().front()->GetDescription(), "Freeze Rows");
    Core().Undo();
    EXPECT_EQ(Core().GetFrozenRows(), 2u);
    EXPECT_EQ(V(1, 3), "4.3");
}

}  // namespace
