// A program copies or moves a block of cells while the user is typing into a cell the block
// does not touch: what the user typed is still theirs, and is stored when they leave the cell.
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <string>

// Named, not anonymous: the test files of a folder are built together.
namespace block_copy_keeps_edit {

class BlockCopyKeepsEdit : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({6, 3, 120}); }
};

TEST_F(BlockCopyKeepsEdit, TheTypingOutsideTheBlockIsKept) {
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        Put(1, 1, CGXStyle(), "a");
        Put(2, 1, CGXStyle(), "b");
        Put(4, 3, CGXStyle(), "old");
        ClickCell(4, 3);
        TypeText("typed");
        ASSERT_TRUE(wnd_->GetCurrentCellControl()->GetModify());
        const CGXRange block(1, 1, 2, 1);
        ASSERT_TRUE(move ? wnd_->MoveCells(block, 1, 2, nullptr, GX_INVALIDATE, 0)
                         : wnd_->CopyCells(block, 1, 2, GX_INVALIDATE));
        EXPECT_EQ(Stored(1, 2), "a");
        EXPECT_EQ(Stored(2, 2), "b");
        EXPECT_EQ(Stored(1, 1), move ? "" : "a");
        Key(Qt::Key_Return);
        EXPECT_EQ(Stored(4, 3), "typed");
        for (ROWCOL c = 1; c <= 3; ++c) wnd_->SetValueRange(CGXRange(1, c, 6, c), std::string());
    }
}

}  // namespace block_copy_keeps_edit
