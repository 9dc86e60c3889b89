// What the user types into the current cell outlasts what happens around it before Enter: a
// program changing the cell's style, its column's, its row's or the standard style, its row
// height, a scroll of the grid, the grid hidden and shown again. Enter then stores what was
// typed, and the cell shows it.
#include "framework/window/Messages.h"
#include "framework/window/WindowStyles.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <string>

namespace typing_through_other_changes {

class TypingThroughOtherChanges : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({30, 4, 80, {0, 0, 400, 240}}); }
};

TEST_F(TypingThroughOtherChanges, EnterStoresWhatWasTyped) {
    const CGXStyle red = CGXStyle().SetInterior(0x0000FF);
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"cell's style", [&] { wnd_->SetStyleRange(CGXRange(2, 2), &red); }},
        {"cell's style stored", [&] { wnd_->StoreStyleRowCol(2, 2, &red, gxOverride, 0); }},
        {"column's style", [&] { wnd_->SetStyleRange(CGXRange().SetCols(2, 2), &red); }},
        {"row's style", [&] { wnd_->SetStyleRange(CGXRange().SetRows(2, 2), &red); }},
        {"table's style", [&] { wnd_->SetStyleRange(CGXRange().SetTable(), &red); }},
        {"standard style", [&] { wnd_->ChangeStandardStyle(red); }},
        {"row height", [&] { wnd_->SetRowHeight(2, 2, 40); }},
        {"scrolled down and back",
         [&] {
             for (int i = 0; i < 5; ++i) wnd_->SendMessage(fw::WM_VSCROLL, fw::SB_LINEDOWN);
             QApplication::processEvents();
             for (int i = 0; i < 5; ++i) wnd_->SendMessage(fw::WM_VSCROLL, fw::SB_LINEUP);
             QApplication::processEvents();
         }},
        {"hidden and shown",
         [&] {
             wnd_->hide();
             QApplication::processEvents();
             wnd_->show();
             QApplication::setActiveWindow(wnd_.get());
             wnd_->SetFocus();
             QApplication::processEvents();
         }},
        {"redrawn", [&] { wnd_->Redraw(GX_INVALIDATE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(2, 2, CGXStyle(), "old");
        ClickCell(2, 2);
        TypeText("new");
        c.meanwhile();
        EXPECT_EQ(Editing(), "new");
        Key(Qt::Key_Return);
        EXPECT_EQ(wnd_->GetStoredValueRowCol(2, 2), "new");
        EXPECT_EQ(Shown(2, 2), "new");
    }
}

// Keys and clicks that move nothing (the grid's edges) or go to headers and the empty area:
// the typing is stored or still in the editor, and Enter then stores it.
TEST_F(TypingThroughOtherChanges, KeysAndClicksAtTheEdgesLoseNothing) {
    auto clickAt = [&](int x, int y) {
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        QApplication::processEvents();
    };
    struct Case {
        const char* name;
        ROWCOL row, col;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"Right at the last column", 2, 4, [&] { Key(Qt::Key_Right); }},
        {"Left at the first column", 2, 1, [&] { Key(Qt::Key_Left); }},
        {"Up at the first row", 1, 2, [&] { Key(Qt::Key_Up); }},
        {"Down at the last row", 30, 2, [&] { Key(Qt::Key_Down); }},
        {"Ctrl+End", 2, 2, [&] { Key(Qt::Key_End, Qt::ControlModifier); }},
        {"Page Down", 2, 2, [&] { Key(Qt::Key_PageDown); }},
        {"Shift+Tab at the first cell", 1, 1, [&] { Key(Qt::Key_Tab, Qt::ShiftModifier); }},
        {"click on a column header", 2, 2,
         [&] {
             const fw::Rect r = wnd_->CalcRectFromRowCol(0, 3);
             clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
         }},
        {"click on a row header", 2, 2,
         [&] {
             const fw::Rect r = wnd_->CalcRectFromRowCol(4, 0);
             clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
         }},
        {"click right of the last column", 2, 2, [&] { clickAt(390, 60); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_->SetCurrentCell(1, 1);
        Put(c.row, c.col, CGXStyle(), "old");
        wnd_->SetCurrentCell(c.row, c.col, GX_CCSCROLLINVIEW | GX_UPDATENOW);
        QApplication::processEvents();
        TypeText("new");
        c.meanwhile();
        const auto now = Current();
        if (now.first == c.row && now.second == c.col) {
            EXPECT_EQ(Editing(), "new");
            Key(Qt::Key_Return);
        }
        EXPECT_EQ(wnd_->GetStoredValueRowCol(c.row, c.col), "new");
    }
}

}  // namespace typing_through_other_changes
