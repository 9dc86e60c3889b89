// Resetting or setting a row or column to the size it already has: nothing changes, so
// nothing is recorded to undo and the change is not reported.
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/features/GXFeatureInstall.h"
#include "grid/features/tests/ResizeGridFixture.h"
#include "testsupport/DoubleClick.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>

namespace {

class UnchangedSizeTest : public ResizeGridFixture {};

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
