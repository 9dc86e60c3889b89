// Freezing selected columns or rows moves them to the front; unfreezing moves them back to
// where they were. An unfreeze taken back with Ctrl+Z freezes the same block again, and
// unfreezing it once more must also move it back: before, the grid had forgotten where the
// block came from and left it at the front, the user's order changed.
#include "grid/features/tests/KeyedGridFixture.h"

#include <string>

namespace {

class FreezeAgain : public KeyedGridFixture {
protected:
    void SetUp() override {
        KeyedGridFixture::SetUp();
        // Row 2 holds the column numbers, column 2 the row numbers.
        for (ROWCOL c = 1; c <= 6; ++c)
            Grid().SetValueRange(CGXRange(2, c), std::to_string(c), gxOverride, 0, 1);
        for (ROWCOL r = 1; r <= 8; ++r)
            Grid().SetValueRange(CGXRange(r, 2), std::to_string(r), gxOverride, 0, 1);
        Paint();
    }
    // The values along row 2 (columns) or down column 2 (rows 1 to 8), joined by commas.
    std::string Order(bool rows) {
        std::string out;
        for (ROWCOL i = 1; i <= (rows ? 8u : 6u); ++i)
            out += (i > 1 ? "," : "") + (rows ? Get(i, 2) : Get(2, i));
        return out;
    }
};

TEST_F(FreezeAgain, UnfreezingAnUndoneUnfreezeMovesTheBlockBackAgain) {
    const struct {
        const char* name;
        bool rows;
        std::string before, frozen;
    } cases[] = {
        {"columns 2 and 3", false, "1,2,3,4,5,6", "2,3,1,4,5,6"},
        {"rows 4 and 5", true, "1,2,3,4,5,6,7,8", "4,5,1,2,3,6,7,8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Order(c.rows), c.before);
        // The block selected by a click on its first header and a Shift+click on its last.
        const ROWCOL first = c.rows ? 4 : 2;
        Click(c.rows ? first : 0, c.rows ? 0 : first);
        Click(c.rows ? first + 1 : 0, c.rows ? 0 : first + 1, Qt::ShiftModifier);
        ASSERT_TRUE(c.rows ? Grid().FreezeRows() : Grid().FreezeCols());
        Paint();
        const auto frozen = [&] {
            return c.rows ? Grid().GetFrozenRows() : Grid().GetFrozenCols();
        };
        // Unfreezing puts the block back where it came from.
        const auto unfreeze = [&] {
            ASSERT_TRUE(c.rows ? Grid().UnfreezeRows() : Grid().UnfreezeCols());
            Paint();
            EXPECT_EQ(frozen(), 0u);
            EXPECT_EQ(Order(c.rows), c.before);
        };
        EXPECT_EQ(frozen(), 2u);
        EXPECT_EQ(Order(c.rows), c.frozen);
        unfreeze();
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(frozen(), 2u);
        EXPECT_EQ(Order(c.rows), c.frozen);
        unfreeze();
    }
    // Columns frozen some other way (not the block the command froze) are only unfrozen.
    Grid().SetFrozenCols(1, 0);
    ASSERT_TRUE(Grid().UnfreezeCols());
    EXPECT_EQ(Grid().GetFrozenCols(), 0u);
    EXPECT_EQ(Order(false), "1,2,3,4,5,6");
}

}  // namespace
