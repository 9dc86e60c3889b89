// Rows or columns that a program removes come back with Ctrl+Z holding every cell they held,
// those in the grid's last column (last row) included, and Ctrl+R takes them away again.
#include "grid/features/tests/KeyedGridFixture.h"

#include <string>

namespace {

struct Removal {
    const char* name;
    bool rows;
};

class RemovedLinesKeysTest : public KeyedGridFixture,
                             public ::testing::WithParamInterface<Removal> {
protected:
    // Every cell of the grid holds "rNcM".
    void FillAll() {
        for (ROWCOL row = 1; row <= Grid().GetRowCount(); ++row)
            for (ROWCOL col = 1; col <= Grid().GetColCount(); ++col)
                Set(row, col, "r" + std::to_string(row) + "c" + std::to_string(col));
    }
    // Every cell of the grid, and its size.
    std::string All() {
        return std::to_string(Grid().GetRowCount()) + "x" + std::to_string(Grid().GetColCount()) +
               " " + Block(1, 1, Grid().GetRowCount(), Grid().GetColCount());
    }
};

TEST_P(RemovedLinesKeysTest, RemovedLinesComeBackWithTheirLastCells) {
    FillAll();
    const std::string before = All();
    // The grid is 20 rows by 6 columns; rows 3 and 4 (columns 2 and 3) go.
    if (GetParam().rows) {
        ASSERT_TRUE(Grid().RemoveRows(3, 4));
        ASSERT_EQ(Get(3, 6), "r5c6");
    } else {
        ASSERT_TRUE(Grid().RemoveCols(2, 3));
        ASSERT_EQ(Get(20, 2), "r20c4");
    }
    const std::string removed = All();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(All(), before);
        Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(All(), removed);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, RemovedLinesKeysTest,
                         ::testing::Values(Removal{"Rows", true}, Removal{"Cols", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
