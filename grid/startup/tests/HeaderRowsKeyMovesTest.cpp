// Key moves in a grid with two header rows (rows 1 and 2 hold titles under row 0, as in a
// program's node grid): no key makes a title cell current, even where the body cells it would
// pass are disabled. Page Down without a current cell goes a page down from the remembered cell
// to the first enabled row at or below it, and nowhere when there is none.
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <utility>

namespace {

using RC = std::pair<ROWCOL, ROWCOL>;
constexpr RC kNone{0, 0};

class HeaderRowsKeyMoves : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        StartGrid({30, 4, 80});
        wnd_->SetFrozenRows(2, 2);
        // The first and last columns' body cells are disabled.
        CGXStyle off;
        off.SetEnabled(false);
        wnd_->SetStyleRange(CGXRange(3, 1, 30, 1), &off);
        wnd_->SetStyleRange(CGXRange(3, 4, 30, 4), &off);
        wnd_->UpdateWindow();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w ? w : wnd_.get(), key, mods);
        wnd_->UpdateWindow();
    }
    RC Current() {
        ROWCOL row = 0, col = 0;
        return wnd_->GetCurrentCell(row, col) ? RC{row, col} : kNone;
    }
};

TEST_F(HeaderRowsKeyMoves, NoKeyMakesAHeaderCellCurrent) {
    ASSERT_EQ(wnd_->GetHeaderRows(), 2u);
    const ROWCOL page = wnd_->GetLastVisibleRow() - wnd_->GetTopRow();
    ASSERT_GT(page, 0u);
    ASSERT_LT(3 + page, 30u);
    const struct {
        const char* name;
        RC clicked;  // kNone: no current cell, the grid remembering `remembered`
        RC remembered;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        RC expected;
    } cases[] = {
        {"Page Down, nothing current, the column disabled",
         kNone,
         {1, 1},
         Qt::Key_PageDown,
         Qt::NoModifier,
         kNone},
        {"Page Down, nothing current",
         kNone,
         {3, 2},
         Qt::Key_PageDown,
         Qt::NoModifier,
         {3 + page, 2}},
        {"Up from the first body row", {3, 2}, {}, Qt::Key_Up, Qt::NoModifier, {3, 2}},
        {"Ctrl+End, the last column disabled",
         {5, 2},
         {},
         Qt::Key_End,
         Qt::ControlModifier,
         {30, 3}},
        {"Ctrl+Home", {5, 3}, {}, Qt::Key_Home, Qt::ControlModifier, {3, 2}},
        {"Page Up from the first body row", {3, 3}, {}, Qt::Key_PageUp, Qt::NoModifier, {3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_->SetTopRow(3);
        if (c.clicked == kNone) {
            wnd_->ResetCurrentCell();
            wnd_->GetParam()->m_nCurrentRow = c.remembered.first;
            wnd_->GetParam()->m_nCurrentCol = c.remembered.second;
        } else {
            ClickCell(c.clicked.first, c.clicked.second);
            ASSERT_EQ(Current(), c.clicked);
        }
        Key(c.key, c.mods);
        EXPECT_EQ(Current(), c.expected);
    }
}

}  // namespace
