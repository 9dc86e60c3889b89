// Resetting or setting a row or column to the size it already has: nothing changes, so
// nothing is recorded to undo and the change is not reported.
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/features/GXFeatureInstall.h"
#include "testsupport/DoubleClick.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>

namespace {

class UnchangedSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithFeatures();
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(nullptr, {0, 0, 600, 300}, 0, fw::WS_VISIBLE);
        wnd_->Initialize();
        SetTestStandardFont(Core());
        Param().EnableUndo(false);  // setting the size up is no step to undo
        Core().SetRowCount(20, 0);
        Core().SetColCount(8, 0);
        Param().EnableUndo(true);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        wnd_.reset();
        GXTerminateLibrary();
    }
    CGXGridWnd& Core() { return *wnd_; }
    CGXGridParam& Param() { return *Core().GetParam(); }
    std::size_t UndoCount() { return Param().GetUndoList().size(); }
    fw::Rect R(ROWCOL r, ROWCOL c) { return Core().CalcRectFromRowCol(r, c); }
    // Drags from one point to another with the left button.
    void DragPx(QPoint from, QPoint to) {
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(wnd_.get(), QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        QTest::mouseMove(wnd_.get(), to);
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // The right edge of column c in its header, and the bottom edge of row r in its header.
    QPoint ColEdge(ROWCOL c) { return QPoint(R(0, c).right - 2, R(0, c).top + 5); }
    QPoint RowEdge(ROWCOL r) { return QPoint(R(r, 0).left + 5, R(r, 0).bottom - 2); }
    int W(ROWCOL c) { return Core().GetColWidth(c); }
    int H(ROWCOL r) { return Core().GetRowHeight(r); }

    std::unique_ptr<CGXGridWnd> wnd_;
};

// A double click on the boundary of a line that already has the default size leaves no step
// to undo: the next Undo takes back the change made before it.
TEST_F(UnchangedSizeTest, ADoubleClickOnALineAtTheDefaultLeavesNoStep) {
    const struct {
        const char* name;
        bool rows;
    } cases[] = {{"column 2", false}, {"row 3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The change before: another line gets a size of its own.
        if (c.rows)
            Core().SetRowHeight(5, 5, 40);
        else
            Core().SetColWidth(5, 5, 120);
        ASSERT_EQ(UndoCount(), 1u);
        const QPoint edge = c.rows ? RowEdge(3) : ColEdge(2);
        ixo::testsupport::DoubleClick(wnd_.get(), edge);
        EXPECT_EQ(UndoCount(), 1u);
        EXPECT_TRUE(Core().Undo());
        EXPECT_EQ(c.rows ? Core().GetOwnRowHeight(5) : Core().GetOwnColWidth(5), -1);
        Param().GetUndoList().clear();
        Param().GetRedoList().clear();
    }
}

// Setting lines to what they already have of their own reports no change; a hidden line's
// own size counts, not the 0 it shows.
TEST_F(UnchangedSizeTest, SettingTheSizesALineHasReportsNoChange) {
    Core().SetRowHeight(4, 4, 33);
    Core().HideRows(4, 4);
    Core().SetColWidth(3, 3, 70);
    const std::size_t steps = UndoCount();
    EXPECT_FALSE(Core().SetRowHeight(2, 2, -1));  // at the default already
    EXPECT_FALSE(Core().SetColWidth(6, 7, -1));
    EXPECT_FALSE(Core().SetRowHeight(4, 4, 33));  // hidden, keeps its own 33
    EXPECT_FALSE(Core().SetColWidth(3, 3, 70));
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_TRUE(Core().IsRowHidden(4));
    EXPECT_EQ(Core().GetOwnRowHeight(4), 33);
}

}  // namespace
