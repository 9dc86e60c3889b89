// Key moves in Tessaly's node grid, whose two header rows hold the column titles: no key makes
// a title cell current.
#include "editor/ui/tests/TessalyFixture.h"

#include <QApplication>
#include <QTest>

namespace tessaly::test {
namespace {

class HeaderRowsKeyMoves : public TessalyFixture {
protected:
    void FocusGrid() {
        ASSERT_TRUE(PumpUntil([&] { return Frame().isActiveWindow(); }));
        View().SetFocus();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(KeyTarget(), key, mods);
        QApplication::processEvents();
    }
    std::pair<ROWCOL, ROWCOL> Current() {
        ROWCOL row = 0, col = 0;
        if (!View().GetCurrentCell(row, col))
            return {0, 0};
        return {row, col};
    }
};

// Page Down with no current cell, Ctrl+End after a click, and Up from the first node row that
// Ctrl+Home reached: each leaves the current cell in a node's row (or none), never on a title.
TEST_F(HeaderRowsKeyMoves, NoKeyMakesATitleCellCurrent) {
    Start();
    for (int n = 2; n < 5; ++n) AddDocNode(AddSimNode(n, false), "Kolt_1_Port_Node");
    View().RebuildGrid();
    ASSERT_NO_FATAL_FAILURE(FocusGrid());
    const ROWCOL titles = View().HeaderRows();
    ASSERT_EQ(titles, 2u);
    ASSERT_EQ(Current(), (std::pair<ROWCOL, ROWCOL>{0, 0}));
    Key(Qt::Key_PageDown);
    EXPECT_TRUE(Current().first == 0 || Current().first > titles) << Current().first;

    const ROWCOL first = RowOfNode(2);
    ASSERT_EQ(first, titles + 1);
    ClickCell(RowOfNode(3), 3);
    ASSERT_EQ(Current().first, RowOfNode(3));
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Current().first, View().GetRowCount());

    Key(Qt::Key_Home, Qt::ControlModifier);
    const std::pair<ROWCOL, ROWCOL> home = Current();
    ASSERT_EQ(home.first, first);
    Key(Qt::Key_Up);
    EXPECT_EQ(Current(), home);
}

}  // namespace
}  // namespace tessaly::test
