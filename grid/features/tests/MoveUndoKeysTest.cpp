// Blocks of cells, rows and coverings changed by the user's own keys and drags, then taken back
// with Ctrl+Z and given again with Ctrl+R: what every cell holds at each step is worked out from
// the cells set up here.
#include "grid/features/tests/KeyedGridFixture.h"

#include <string>

namespace {

using MoveUndoKeysTest = KeyedGridFixture;

// A block copied directly whose middle row is empty empties the row it lands on: the copy is
// the source as it was, empty cells included. Ctrl+Z gives the overwritten row back.
TEST_F(MoveUndoKeysTest, AnEmptyRowOfADirectCopyEmptiesTheRowItLandsOn) {
    Param().m_bDirectCopyPaste = true;
    Set(1, 1, "a");
    Set(1, 2, "b");
    Set(3, 1, "c");
    Set(3, 2, "d");
    for (ROWCOL row = 5; row <= 7; ++row)
        for (ROWCOL col = 1; col <= 2; ++col) Set(row, col, "x");
    Drag(1, 1, 3, 2);
    Key(Qt::Key_C, Qt::ControlModifier);
    Click(5, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Block(5, 1, 7, 2), "a,b|,|c,d");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Block(5, 1, 7, 2), "x,x|x,x|x,x");
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Block(5, 1, 7, 2), "a,b|,|c,d");
}

// Row 5 dragged by its header onto row 2 tears the covering of rows 4 to 6 apart: it is
// uncovered, and the row takes its cells (the value hidden under the covering too) and its height
// along. Ctrl+Z puts rows, height and covering back, Ctrl+R moves again, and so on.
TEST_F(MoveUndoKeysTest, ARowDraggedOutOfACoveringComesBackCoveredWithItsCells) {
    Param().EnableUndo(false);
    for (ROWCOL row = 1; row <= 8; ++row) Set(row, 1, std::to_string(row));
    Set(5, 2, "h");
    Grid().SetRowHeight(5, 5, 40);
    ASSERT_TRUE(Grid().SetCoveredCellsRowCol(4, 1, 6, 2));
    Param().EnableUndo(true);
    const auto column = [&] {
        std::string out;
        for (ROWCOL row = 1; row <= 8; ++row) out += (row > 1 ? "|" : "") + Get(row, 1);
        return out + " h@" + (Get(2, 2) == "h" ? "2" : Get(5, 2) == "h" ? "5" : "?");
    };
    // The covering that holds a cell, as "top,left,bottom,right", or "-".
    const auto covering = [&](ROWCOL row, ROWCOL col) {
        CGXRange r;
        if (!Grid().GetCoveredCellsRowCol(row, col, r))
            return std::string("-");
        return std::to_string(r.top) + "," + std::to_string(r.left) + "," +
               std::to_string(r.bottom) + "," + std::to_string(r.right);
    };
    Click(5, 0);
    Drag(5, 0, 2, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(column(), "1|5|2|3|4|6|7|8 h@2");
        EXPECT_EQ(Grid().GetRowHeight(2), 40);
        EXPECT_EQ(covering(5, 1), "-");
        EXPECT_EQ(covering(6, 2), "-");
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(column(), "1|2|3|4|5|6|7|8 h@5");
        EXPECT_EQ(Grid().GetRowHeight(5), 40);
        EXPECT_EQ(covering(6, 2), "4,1,6,2");
        Key(Qt::Key_R, Qt::ControlModifier);
    }
}

}  // namespace
