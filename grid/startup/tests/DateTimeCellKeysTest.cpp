// Digits typed into a date-time cell of a grid started as a program starts it, that the field
// cannot take (a day 0, a year 5 while the year waits for more digits): leaving the cell tells
// the user and keeps the cell current with the digits as typed, so that what the cell shows is
// never a date it does not store; typing on completes the field, Escape gives the old date back.
#include "framework/dialogs/MessageBox.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class DateTimeCellKeys : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        StartGrid({4, 3, 120});
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_DATETIMENOCAL)
            .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
            .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy");
        wnd_->SetStyleRange(CGXRange(2, 2), &s);
    }
    void Press(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : wnd_.get(), key,
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        wnd_->UpdateWindow();
    }
    void Type(const char* text) {
        for (; *text; ++text) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : wnd_.get(), *text);
            wnd_->UpdateWindow();
        }
    }
    bool IsCurrent(ROWCOL row, ROWCOL col) {
        ROWCOL r = 0, c = 0;
        return wnd_->GetCurrentCell(r, c) && r == row && c == col;
    }
};

TEST_F(DateTimeCellKeys, DigitsAFieldCannotTakeAreToldAndKept) {
    const struct {
        const char* name;
        Qt::Key field;  // Home: the day, End: the year
        const char* typed;
        Qt::Key leave;  // Qt::Key_unknown: a click on another cell
        const char* told;
        const char* more;    // typed after being told, then Enter; null: Escape
        const char* stored;  // what the cell then holds
    } cases[] = {
        {"day 0, click", Qt::Key_Home, "0", Qt::Key_unknown, "day 0", "7", "45298"},
        {"day 0, Enter", Qt::Key_Home, "0", Qt::Key_Return, "day 0", nullptr, "45292"},
        {"year 5, Tab", Qt::Key_End, "5", Qt::Key_Tab, "year 5", nullptr, "45292"},
        {"year 1, Shift+Tab", Qt::Key_End, "1", Qt::Key_Backtab, "year 1", nullptr, "45292"},
        {"year 0, click", Qt::Key_End, "0", Qt::Key_unknown, "year 0", nullptr, "45292"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_->SetValueRange(CGXRange(2, 2), std::string("45292"), gxOverride);  // 01.01.2024
        wnd_->SetCurrentCell(2, 2);
        Press(c.field);
        Type(c.typed);
        const std::string typed = Editing();
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
        if (c.leave == Qt::Key_unknown)
            ClickCell(4, 3);
        else
            Press(c.leave);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_NE(boxes.asked[0].text.find(c.told), std::string::npos) << boxes.asked[0].text;
        EXPECT_TRUE(IsCurrent(2, 2));
        EXPECT_EQ(wnd_->GetValueRowCol(2, 2), "45292");
        EXPECT_EQ(Editing(), typed);
        if (c.more) {
            Type(c.more);
            Press(Qt::Key_Return);
        } else {
            Press(Qt::Key_Escape);
        }
        EXPECT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(wnd_->GetValueRowCol(2, 2), c.stored);
        wnd_->SetCurrentCell(4, 3);
    }
}

// A date-time cell with its calendar in a form (the grid a child of the window), as a program
// places it.
class DateTimeCellInAForm : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        host_.Create(nullptr, {0, 0, 500, 300}, 0, fw::WS_VISIBLE);
        StartGrid({4, 3, 120}, &host_);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_DATETIME)
            .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
            .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy");
        wnd_->SetStyleRange(CGXRange(3, 1), &s);
        wnd_->SetValueRange(CGXRange(3, 1), std::string("45292"), gxOverride);  // 01.01.2024
    }
    fw::Window host_;  // outlives the grid, its child
};

// The cell made current by a click, its calendar opened with Alt+Down, Left selects the day
// before, a right click on another cell, then the focus leaves the window: the calendar, closing,
// chooses the selected day after the cell's edit has ended. That date is no edit the user sees:
// the cell keeps the date it shows, and moving on stores nothing.
TEST_F(DateTimeCellInAForm, ADateTheCalendarChoosesAfterTheEditEndedIsNotStored) {
    const auto at = [&](ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier, at(3, 1));
    QApplication::processEvents();
    Key(Qt::Key_Down, Qt::AltModifier);
    Key(Qt::Key_Left);
    QTest::mouseClick(wnd_.get(), Qt::RightButton, Qt::NoModifier, at(1, 3));
    QApplication::processEvents();
    QLineEdit other;
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QApplication::processEvents();
    QApplication::setActiveWindow(&host_);
    other.clearFocus();
    wnd_->SetFocus();
    QApplication::processEvents();
    CGXControl* control = wnd_->GetCurrentCellControl();
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->GetModify() && !control->IsActive());
    Key(Qt::Key_Down);
    EXPECT_EQ(wnd_->GetValueRowCol(3, 1), "45292");
}

}  // namespace
