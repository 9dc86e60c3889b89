// Blocks of cells, rows and coverings changed by the user's own keys and drags, then taken back
// with Ctrl+Z and given again with Ctrl+R: what every cell holds at each step is worked out from
// the cells set up here.
#include "grid/features/tests/KeyedGridFixture.h"

#include <string>

namespace {

class MoveUndoKeysTest : public KeyedGridFixture {
protected:
    // Set-up values, stored without an undo step.
    void Set(ROWCOL row, ROWCOL col, const std::string& value) {
        Grid().SetValueRange(CGXRange(row, col), value, gxOverride, 0, 1);
    }
    // The values of a block, rows joined by "|" and cells by ",".
    std::string Block(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
        std::string out;
        for (ROWCOL row = top; row <= bottom; ++row)
            for (ROWCOL col = left; col <= right; ++col)
                out += (col == left ? row == top ? "" : "|" : ",") + Get(row, col);
        return out;
    }
};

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

}  // namespace
