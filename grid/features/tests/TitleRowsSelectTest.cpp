// Selecting by dragging over the title rows of a grid whose first rows are header rows (as the
// editor's node grid has them under row 0): a drag that starts on a title cell selects whole
// columns, like one on the column headers, and never a block that takes in title cells.
#include "grid/features/tests/KeyedGridFixture.h"

namespace {

class TitleRowsSelect : public KeyedGridFixture {
protected:
    void SetUp() override {
        KeyedGridFixture::SetUp();
        Param().EnableUndo(false);
        Grid().SetFrozenRows(2, 2);
        Param().EnableUndo(true);
        // A press on a selected column's header would start moving it.
        Param().EnableMoveCols(false);
        Paint();
    }
    bool OnlyColumns(ROWCOL first, ROWCOL last) {
        CGXRangeList& sel = Param().m_SelRects;
        return sel.GetCount() == 1 && sel.GetHead() == CGXRange().SetCols(first, last);
    }
};

TEST_F(TitleRowsSelect, DraggingFromATitleCellSelectsWholeColumns) {
    ASSERT_EQ(Grid().GetHeaderRows(), 2u);
    const struct {
        const char* name;
        ROWCOL fromRow, fromCol, toRow, toCol;
        ROWCOL first, last;
    } cases[] = {
        {"along the first title row", 1, 3, 1, 2, 2, 3},
        {"along the second title row", 2, 2, 2, 4, 2, 4},
        {"from a title down into the body", 2, 4, 9, 3, 3, 4},
        {"from the column headers", 0, 1, 6, 2, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drag(c.fromRow, c.fromCol, c.toRow, c.toCol);
        EXPECT_TRUE(OnlyColumns(c.first, c.last));
        for (const CGXRange& r : Param().m_SelRects)
            EXPECT_TRUE(r.IsCols()) << r.top << "," << r.left << "-" << r.bottom << "," << r.right;
    }
}

}  // namespace
