// A program that writes its rows only when the grid first reads them (a row supplier), sorted
// by a double click on a header: rows not yet written are written under their own numbers
// before the sort reorders them, so every cell lands with the row or column it belongs to.
#include "grid/core/CGXData.h"
#include "grid/features/tests/KeyedGridFixture.h"

#include <functional>
#include <string>

namespace {

using SortPendingRowsTest = KeyedGridFixture;

TEST_F(SortPendingRowsTest, RowsNotYetWrittenAreSortedWithTheirCells) {
    struct Supplier : CGXRowSupplier {
        CGXData* data = nullptr;
        std::function<std::string(ROWCOL, ROWCOL)> value;
        void SupplyRows(ROWCOL row) override {
            data->MarkRowsSupplied(row, row);
            for (ROWCOL col = 1; col <= 6; ++col) {
                CGXStyle written;
                written.SetValue(value(row, col));
                data->StoreStyleAt(row, col, &written, gxOverride, 0);
            }
        }
    } supplier;
    const auto cell = [](ROWCOL row, ROWCOL col) {
        return "r" + std::to_string(row) + "c" + std::to_string(col);
    };
    struct Case {
        const char* name;
        bool rows;  // rows sorted by column 1, else columns sorted by row 1
    };
    for (const Case c : {Case{"rows", true}, Case{"columns", false}}) {
        SCOPED_TRACE(c.name);
        // Column 1 (row 1) holds keys that fall as the rows (columns) go on, so that an
        // ascending sort turns their order round.
        supplier.value = [&, rows = c.rows](ROWCOL row, ROWCOL col) {
            if (rows ? col == 1 : row == 1)
                return std::to_string(1000 - (rows ? row : col));
            return cell(row, col);
        };
        Param().EnableUndo(false);
        Grid().SetRowCount(0, 0);
        Grid().SetRowCount(60, 0);
        Param().EnableUndo(true);
        Param().m_bSortRowsByColHeader = c.rows;
        Param().m_bSortColsByRowHeader = !c.rows;
        CGXData* data = Grid().GetData();
        supplier.data = data;
        data->SetRowSupplier(&supplier);
        data->MarkRowsPending(1, 60);
        Paint();
        ASSERT_TRUE(data->IsRowPending(40));  // far below the window
        QTest::mouseDClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                           c.rows ? At(0, 1) : At(1, 0));
        Paint();
        if (c.rows) {
            for (ROWCOL row = 1; row <= 60; ++row)
                EXPECT_EQ(Get(row, 2), cell(61 - row, 2)) << "row " << row;
        } else {
            for (ROWCOL row = 2; row <= 60; ++row)
                for (ROWCOL col = 1; col <= 6; ++col)
                    EXPECT_EQ(Get(row, col), cell(row, 7 - col)) << "row " << row << " col " << col;
        }
        data->SetRowSupplier(nullptr);
    }
}

}  // namespace
