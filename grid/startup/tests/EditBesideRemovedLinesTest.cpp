// What the user is typing into a cell is kept when the program removes rows above it or
// columns left of it meanwhile: the cell moves up (left) with its row (column), and the typed
// text lands where the cell now is, as it does when lines are inserted.
#include "grid/core/CGXGridWnd.h"
#include "grid/startup/tests/StartedGrid.h"

#include <string>

// Named, not anonymous: the test files of a folder are built together.
namespace edit_beside_removed_lines {

struct RemovalCase {
    const char* name;
    bool rows;        // rows 1..2 removed, else columns 1..2
    ROWCOL row, col;  // where the typed text must end up
};

class EditBesideRemovedLines : public started_grid::StartedGrid,
                               public ::testing::WithParamInterface<RemovalCase> {
protected:
    void SetUp() override { StartGrid({8, 4, 90, {0, 0, 440, 260}}); }
};

TEST_P(EditBesideRemovedLines, TheTypedTextLandsInTheCellThatMoved) {
    const RemovalCase& c = GetParam();
    // The cells that take the edited cell's place hold values of their own.
    CGXStyle plain;
    Put(1, 3, plain, "above");
    Put(3, 1, plain, "left");
    ClickCell(3, 3);
    TypeText("typed");
    ASSERT_TRUE(c.rows ? wnd_->RemoveRows(1, 2) : wnd_->RemoveCols(1, 2));
    // The user leaves the cell by clicking another one.
    ClickCell(5, 1);
    EXPECT_EQ(wnd_->GetStoredValueRowCol(c.row, c.col), "typed");
    EXPECT_EQ(Current(), std::make_pair(ROWCOL(5), ROWCOL(1)));
}

INSTANTIATE_TEST_SUITE_P(Lines, EditBesideRemovedLines,
                         ::testing::Values(RemovalCase{"rows_above", true, 1, 3},
                                           RemovalCase{"cols_left", false, 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace edit_beside_removed_lines
