// Freezing moves the selected columns or rows to the front. When that move cannot be made (an
// open edit its cell refuses stays where it was typed, so nothing may move under it), nothing is
// frozen: before, the first lines were frozen in the block's place, and the later unfreeze moved
// those lines to where the block had been, the user's order changed.
#include "grid/features/tests/KeyedGridFixture.h"

#include "framework/dialogs/MessageBox.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXSpinEdit.h"

#include <string>

namespace {

class FreezeRefusedMove : public KeyedGridFixture {
protected:
    void SetUp() override {
        KeyedGridFixture::SetUp();
        // Row 6 and column 6 are spin cells that take 0 to 50 only.
        const CGXStyle spin = CGXStyle()
                                  .SetControl(GX_IDS_CTRL_SPINEDIT)
                                  .SetUserAttribute(GX_IDS_UA_VALID_MIN, "0")
                                  .SetUserAttribute(GX_IDS_UA_VALID_MAX, "50")
                                  .SetUserAttribute(GX_IDS_UA_VALID_MSG, "0 to 50");
        Grid().SetStyleRange(CGXRange(6, 1, 6, 6), &spin);
        Grid().SetStyleRange(CGXRange(1, 6, 20, 6), &spin);
        // Row 2 holds the column numbers, column 2 the row numbers.
        for (ROWCOL c = 1; c <= 5; ++c) Set(2, c, std::to_string(c));
        for (ROWCOL r = 1; r <= 5; ++r) Set(r, 2, std::to_string(r));
        Paint();
    }
    std::string Order(bool rows) {
        std::string out;
        for (ROWCOL i = 1; i <= 5; ++i) out += (i > 1 ? "," : "") + (rows ? Get(i, 2) : Get(2, i));
        return out;
    }
};

TEST_F(FreezeRefusedMove, NothingIsFrozenAndTheOrderStays) {
    for (const bool rows : {false, true}) {
        SCOPED_TRACE(rows ? "rows 4 and 5" : "columns 4 and 5");
        // An edit its cell refuses, open in the spin cells' row (column) outside the block.
        Click(rows ? 1 : 6, rows ? 6 : 1);
        TypeOnly(rows ? 1 : 6, rows ? 6 : 1, "99");
        ASSERT_TRUE(Grid().IsActiveCurrentCell());
        Grid().SelectRange(rows ? CGXRange().SetRows(4, 5) : CGXRange().SetCols(4, 5));
        {
            fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK, fw::IDOK});
            Grid().SetFocus();
            EXPECT_FALSE(rows ? Grid().FreezeRows() : Grid().FreezeCols());
            Paint();
        }
        EXPECT_EQ(rows ? Grid().GetFrozenRows() : Grid().GetFrozenCols(), 0u);
        EXPECT_EQ(Order(rows), "1,2,3,4,5");
        // The edit is taken back; unfreezing (with nothing frozen) moves nothing either.
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
        rows ? Grid().UnfreezeRows() : Grid().UnfreezeCols();
        Paint();
        EXPECT_EQ(Order(rows), "1,2,3,4,5");
        // With the edit gone the same block freezes, and unfreezes back into place.
        Grid().SelectRange(rows ? CGXRange().SetRows(4, 5) : CGXRange().SetCols(4, 5));
        ASSERT_TRUE(rows ? Grid().FreezeRows() : Grid().FreezeCols());
        Paint();
        EXPECT_EQ(Order(rows), "4,5,1,2,3");
        // An unfreeze that cannot move the block back keeps it frozen, to be unfrozen later.
        Click(rows ? 3 : 6, rows ? 6 : 3);
        TypeOnly(rows ? 3 : 6, rows ? 6 : 3, "77");
        ASSERT_TRUE(Grid().IsActiveCurrentCell());
        {
            fw::ScopedMessageBoxAnswers told({fw::IDOK, fw::IDOK, fw::IDOK});
            Grid().SetFocus();
            EXPECT_FALSE(rows ? Grid().UnfreezeRows() : Grid().UnfreezeCols());
            Paint();
        }
        EXPECT_EQ(rows ? Grid().GetFrozenRows() : Grid().GetFrozenCols(), 2u);
        EXPECT_EQ(Order(rows), "4,5,1,2,3");
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
        ASSERT_TRUE(rows ? Grid().UnfreezeRows() : Grid().UnfreezeCols());
        Paint();
        EXPECT_EQ(rows ? Grid().GetFrozenRows() : Grid().GetFrozenCols(), 0u);
        EXPECT_EQ(Order(rows), "1,2,3,4,5");
    }
}

}  // namespace
