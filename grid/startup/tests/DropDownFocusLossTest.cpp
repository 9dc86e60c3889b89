// A cell's drop-down list (or calendar) open while the user clicks into another grid of the
// same window: the list closes, and what the user made of the cell is stored as the focus goes,
// or, when the cell refuses it, stays in the cell's editor, never thrown away.
#include "grid/controls/CGXCheckListComboBox.h"
#include "grid/controls/CGXComboBox.h"
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/controls/CGXTabbedComboBox.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

#include <string>
#include <variant>
#include <vector>

// Named, not anonymous: the test files of a folder are built together.
namespace drop_down_focus_loss {

class DropDownFocusLoss : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        host_.Create(nullptr, {0, 0, 700, 260}, 0, fw::WS_VISIBLE);
        StartGrid({8, 2, 120, {0, 0, 400, 240}}, &host_);
        other_ = started_grid::OtherGridBeside(host_);
        wnd_->SetFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        other_.reset();
        started_grid::StartedGrid::TearDown();
    }
    // A press into a window that is not the active one (a pop-up calendar is) makes it active
    // first, as the window system does.
    static void Click(CGXGridWnd& grid, ROWCOL row, ROWCOL col) {
        if (QApplication::activeWindow() != grid.window())
            QApplication::setActiveWindow(grid.window());
        const fw::Rect r = grid.CalcRectFromRowCol(row, col);
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    void Type(const char* text) {
        for (; *text; ++text) QTest::keyClick(Focus(), *text);
        QApplication::processEvents();
    }

    fw::Window host_;  // outlives both grids, its children
    std::unique_ptr<CGXGridWnd> other_;
};

CGXStyle Cell(unsigned control, const char* choices, const char* value) {
    CGXStyle s;
    s.SetControl(static_cast<std::uint16_t>(control))
        .SetChoiceList(choices)
        .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "1")
        .SetValue(std::string(value));
    return s;
}

CGXStyle Ranged() {
    CGXStyle s = Cell(GX_IDS_CTRL_COMBOBOX, "5\n15\n25", "15");
    s.SetUserAttribute(GX_IDS_UA_VALID_MIN, "10")
        .SetUserAttribute(GX_IDS_UA_VALID_MAX, "20")
        .SetUserAttribute(GX_IDS_UA_VALID_MSG, "10 to 20");
    return s;
}

CGXStyle Date() {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_DATETIME)
        .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
        .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy")
        .SetValue(std::string("45292"));
    return s;
}

constexpr const char* kColours = "red\ngreen\nblue";
constexpr const char* kNumbers = "1\tone\n2\ttwo\n3\tthree";

// The list (the calendar) opened with Alt+Down and used, then a click into the other grid's row
// header: the list closes and the focus stays in the other grid. A choice, a free text or a
// typed day is stored as the focus goes; a text the cell refuses (one that names no choice of a
// tabbed combo box, a number outside a combo cell's valid range) stays in the cell's editor, still
// being edited, and is there when the user comes back.
TEST_F(DropDownFocusLoss, WhatTheUserMadeOfTheCellIsStoredOrKept) {
    using Input = std::variant<Qt::Key, const char*>;
    struct Case {
        const char* name;
        CGXStyle style;
        const char* typed;         // before Alt+Down
        std::vector<Input> input;  // after Alt+Down
        const char* shown;         // what the editor shows then
        const char* stored;        // the cell's value after the click
        bool kept;                 // the editor still holds the text, being edited
    };
    const Case cases[] = {
        {"tabbed combo, a text naming no choice",
         Cell(GX_IDS_CTRL_TABBED_COMBOBOX, kNumbers, "2"),
         "",
         {Qt::Key_PageDown, Qt::Key_Backspace},
         "thre",
         "2",
         true},
        {"combo, a number outside its range", Ranged(), "", {"99"}, "99", "15", true},
        {"tabbed combo, a choice",
         Cell(GX_IDS_CTRL_TABBED_COMBOBOX, kNumbers, "2"),
         "",
         {Qt::Key_PageDown},
         "three",
         "3",
         false},
        {"combo, a free text",
         Cell(GX_IDS_CTRL_COMBOBOX, kColours, "blue"),
         "",
         {"x"},
         "x",
         "x",
         false},
        {"combo, display choice",
         Cell(GX_IDS_CTRL_ZEROBASED_EX, kColours, "1"),
         "",
         {Qt::Key_Down},
         "blue",
         "2",
         false},
        {"drop-down list",
         Cell(GX_IDS_CTRL_CBS_DROPDOWNLIST, kColours, "green"),
         "",
         {Qt::Key_Down},
         "blue",
         "blue",
         false},
        // 5 January 2024 is day 45296 of the automation calendar.
        {"date-time, a day typed before the calendar opened",
         Date(),
         "05",
         {},
         "05.01.2024",
         "45296",
         false},
    };
    ROWCOL row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++row;
        wnd_->SetStyleRange(CGXRange(row, 1), &c.style);
        wnd_->SetFocus();
        Click(*wnd_, row, 1);
        ASSERT_TRUE(wnd_->IsCurrentCell(row, 1));
        Type(c.typed);
        Key(Qt::Key_Down, Qt::AltModifier);
        for (const Input& in : c.input) {
            if (const Qt::Key* key = std::get_if<Qt::Key>(&in))
                Key(*key);
            else
                Type(std::get<const char*>(in));
        }
        CGXControl* control = wnd_->GetCurrentCellControl();
        ASSERT_NE(control, nullptr);
        std::string text;
        control->GetCurrentText(text);
        ASSERT_EQ(text, c.shown);

        Click(*other_, 3, 0);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == other_.get() || other_->isAncestorOf(focus));
        EXPECT_EQ(wnd_->GetValueRowCol(row, 1), c.stored);
        EXPECT_TRUE(wnd_->IsCurrentCell(row, 1));
        EXPECT_EQ(control->IsActive(), c.kept);
        EXPECT_EQ(control->GetModify(), c.kept);
        control->GetCurrentText(text);
        EXPECT_EQ(text, c.shown);

        // Back in the grid: a kept text is still being edited; Escape twice gives the cell its
        // stored value back.
        wnd_->SetFocus();
        QApplication::processEvents();
        control->GetCurrentText(text);
        EXPECT_EQ(text, c.shown);
        EXPECT_EQ(control->IsActive(), c.kept);
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
    }
}

}  // namespace drop_down_focus_loss
