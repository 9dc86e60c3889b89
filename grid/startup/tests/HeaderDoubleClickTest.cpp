// A double click on a column's title makes the title cell current and sorts when the header
// sort is on, which then moves the current cell to the top of the column. Without the sort, or
// with every body row hidden so that no body cell can take the current cell, the title stays
// current: Delete, Ctrl+X and Ctrl+V that reach it leave the title as it is.
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"
#include "testsupport/DoubleClick.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <utility>

namespace {

class HeaderDoubleClick : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        StartGrid({4, 3, 100});
        for (ROWCOL c = 1; c <= 3; ++c) {
            wnd_->SetValueRange(CGXRange(0, c), "Title " + std::to_string(c));
            for (ROWCOL r = 1; r <= 4; ++r)
                wnd_->SetValueRange(CGXRange(r, c), std::to_string(5 - r) + std::to_string(c));
        }
        wnd_->UpdateWindow();
    }
    void DoubleClickHeader(ROWCOL col) {
        const fw::Rect h = wnd_->CalcRectFromRowCol(0, col);
        ixo::testsupport::DoubleClick(wnd_.get(), QPoint((h.left + h.right) / 2, h.top + 3));
        QApplication::processEvents();
        wnd_->UpdateWindow();
    }
};

TEST_F(HeaderDoubleClick, KeysReachingATitleLeftCurrentLeaveTheTitle) {
    const struct {
        const char* name;
        bool sort;
        bool hideBody;
        std::pair<ROWCOL, ROWCOL> current;  // after the double click
        const char* topOfColumn2;           // sorted or not
    } cases[] = {
        {"the header sort on", true, false, {1, 2}, "12"},
        {"no header sort", false, false, {0, 2}, "42"},
        {"the header sort on, every body row hidden", true, true, {0, 2}, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        wnd_->GetParam()->m_bSortRowsByColHeader = c.sort;
        if (c.hideBody)
            wnd_->HideRows(1, 4, true, nullptr, 0);
        ClickCell(1, 3);
        DoubleClickHeader(2);
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(Stored(1, 2), c.topOfColumn2);
        Key(Qt::Key_Delete);
        Key(Qt::Key_X, Qt::ControlModifier);
        PutOnClipboard("pasted");
        Key(Qt::Key_V, Qt::ControlModifier);
        for (ROWCOL col = 1; col <= 3; ++col)
            EXPECT_EQ(Stored(0, col), "Title " + std::to_string(col)) << "column " << col;
    }
}

}  // namespace
