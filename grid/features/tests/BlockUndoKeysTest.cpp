// A block wider than it is high, copied or cut with the keys and pasted directly over cells
// that hold values: Ctrl+Z must give back every cell the paste wrote over (and, for a cut, the
// block where it was), and Ctrl+R must do the paste again. What each cell holds at each step
// is worked out from the cells set up here.
#include "grid/features/tests/KeyedGridFixture.h"

#include <QImage>

#include <string>

namespace {

struct DirectPaste {
    const char* name;
    bool cut;
    const char* sourceAfterPaste;  // row 1, columns 1 to 3, once the block is pasted
};

class BlockUndoKeysTest : public KeyedGridFixture,
                          public ::testing::WithParamInterface<DirectPaste> {};

TEST_P(BlockUndoKeysTest, AWideBlockPastedDirectlyIsTakenBackAndGivenAgainWhole) {
    const DirectPaste p = GetParam();
    if (p.cut)
        Param().m_bDirectCutPaste = true;
    else
        Param().m_bDirectCopyPaste = true;
    Set(1, 1, "a");
    Set(1, 2, "b");
    Set(1, 3, "c");
    Set(4, 2, "x");
    Set(4, 3, "y");
    Set(4, 4, "z");
    Set(5, 2, "w");
    Drag(1, 1, 1, 3);
    Key(p.cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
    Click(4, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    const std::string pasted = std::string(p.sourceAfterPaste) + " / a,b,c|w,,";
    const std::string before = "a,b,c / x,y,z|w,,";
    const auto state = [&] { return Block(1, 1, 1, 3) + " / " + Block(4, 2, 5, 4); };
    EXPECT_EQ(state(), pasted);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(state(), before);
        Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(state(), pasted);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, BlockUndoKeysTest,
                         ::testing::Values(DirectPaste{"Copy", false, "a,b,c"},
                                           DirectPaste{"Cut", true, ",,"}),
                         [](const auto& info) { return std::string(info.param.name); });

using BlockUndoPaintTest = KeyedGridFixture;

// Whether the inside of a cell, as the window paints it now, has dark (text) pixels.
bool ShowsText(CGXGridWnd& grid, ROWCOL row, ROWCOL col) {
    const QImage shot = grid.grab().toImage();
    const fw::Rect r = grid.CalcRectFromRowCol(row, col);
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
        for (int x = r.left + 3; x < r.right - 3; ++x)
            if (qGray(shot.pixel(x, y)) < 100)
                return true;
    return false;
}

// Undoing a clear of two separate blocks (one step of two commands) paints the cells it gives
// back, and the grid goes on painting what the user does next.
TEST_F(BlockUndoPaintTest, AnUndoneStepOfSeveralBlocksLeavesTheGridPainting) {
    Set(1, 1, "WWWW");
    Set(1, 2, "WWWW");
    Set(5, 3, "WWWW");
    Set(5, 4, "WWWW");
    Drag(1, 1, 1, 2);
    Drag(5, 3, 5, 4, Qt::ControlModifier);
    ASSERT_EQ(Param().m_SelRects.GetCount(), 2u);
    Key(Qt::Key_Delete);
    ASSERT_EQ(Block(1, 1, 1, 2) + Block(5, 3, 5, 4), ",,");
    ASSERT_EQ(UndoCount(), 1u);
    Click(8, 3);
    EXPECT_FALSE(ShowsText(Grid(), 1, 1));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Get(1, 1), "WWWW");
    EXPECT_TRUE(ShowsText(Grid(), 1, 1));
    Type(3, 2, "WWWW");
    Click(8, 3);
    EXPECT_TRUE(ShowsText(Grid(), 3, 2));
}

}  // namespace
