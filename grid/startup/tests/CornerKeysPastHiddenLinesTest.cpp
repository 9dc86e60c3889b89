// Ctrl+Home and Ctrl+End go to the first and the last cell the user can see: a hidden first or
// last row or column is passed over, as the arrow keys pass over it, and what is typed there
// goes into a cell that is shown.
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QTest>

#include <utility>
#include <vector>

namespace corner_keys_past_hidden_lines {

using Cell = std::pair<ROWCOL, ROWCOL>;

class CornerKeysPastHiddenLines : public started_grid::StartedGrid {
protected:
    // Six rows and four columns, all in the window.
    void SetUp() override { StartGrid({6, 4, 80, {0, 0, 400, 240}}); }
};

TEST_F(CornerKeysPastHiddenLines, TheCornerCellIsAShownOne) {
    struct Case {
        const char* name;
        std::vector<ROWCOL> hiddenRows, hiddenCols;
        Qt::Key key;
        Cell from, to;
    };
    const Case cases[] = {
        {"Ctrl+Home, first column hidden", {}, {1}, Qt::Key_Home, {4, 3}, {1, 2}},
        {"Ctrl+Home, first row and two columns hidden", {1}, {1, 2}, Qt::Key_Home, {4, 4}, {2, 3}},
        {"Ctrl+End, last column hidden", {}, {4}, Qt::Key_End, {2, 1}, {6, 3}},
        {"Ctrl+End, last row and column hidden", {6}, {4}, Qt::Key_End, {2, 1}, {5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_->HideRows(1, 6, false);
        wnd_->HideCols(1, 4, false);
        for (ROWCOL r : c.hiddenRows) wnd_->HideRows(r, r);
        for (ROWCOL col : c.hiddenCols) wnd_->HideCols(col, col);
        ClickCell(c.from.first, c.from.second);
        ASSERT_EQ(Current(), c.from);
        Key(c.key, Qt::ControlModifier);
        EXPECT_EQ(Current(), c.to);
    }
}

TEST_F(CornerKeysPastHiddenLines, TypingAfterCtrlEndGoesIntoTheLastShownCell) {
    wnd_->HideCols(4, 4);
    ClickCell(2, 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    TypeText("x");
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(6, 3), "x");
    EXPECT_EQ(Stored(6, 4), "");
}

}  // namespace corner_keys_past_hidden_lines
