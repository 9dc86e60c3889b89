// A list-box cell of a grid started as a program starts it: what its open list shows selected
// is what the cell holds once another cell is clicked. In a read-only cell the keys and clicks
// that move a list's selection leave the cell's own line selected, since it cannot change.
#include "grid/controls/CGXListBox.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

class ListBoxChoice : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        StartGrid();
        CGXStyle style;
        style.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_LISTBOX))
            .SetChoiceList("red\ngreen\nblue\nyellow");
        wnd_->SetStyleRange(CGXRange(2, 2), &style);
        list_ = dynamic_cast<CGXListBox*>(wnd_->GetRegisteredControl(GX_IDS_CTRL_LISTBOX));
        ASSERT_NE(list_, nullptr);
        wnd_->UpdateWindow();
    }
    QWidget* Focus() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : wnd_.get();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(Focus(), key, mods);
        wnd_->UpdateWindow();
    }
    // A click on a line of the open list window.
    void ClickLine(int line) {
        auto* view = list_->GetWnd()->findChild<QListWidget*>();
        ASSERT_NE(view, nullptr);
        const QRect r = view->visualItemRect(view->item(line));
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        wnd_->UpdateWindow();
    }
    std::string Shown() {
        std::string text;
        list_->GetCurrentText(text);
        return text;
    }
    CGXListBox* list_ = nullptr;
};

// Space opens the list of the cell reached with Right; a key or a click in the list moves the
// choice, and a click on another cell stores it.
TEST_F(ListBoxChoice, WhatTheOpenListShowsIsWhatTheCellKeeps) {
    const struct {
        const char* name;
        bool readOnly;
        Qt::KeyboardModifiers mods;
        Qt::Key key;  // Qt::Key_unknown: a click on the list's last line
        const char* kept;
    } cases[] = {
        {"Down", false, Qt::NoModifier, Qt::Key_Down, "blue"},
        {"Alt+Down", false, Qt::AltModifier, Qt::Key_Down, "blue"},
        {"Up", false, Qt::NoModifier, Qt::Key_Up, "red"},
        {"click", false, Qt::NoModifier, Qt::Key_unknown, "yellow"},
        {"read-only, Down", true, Qt::NoModifier, Qt::Key_Down, "green"},
        {"read-only, Alt+Down", true, Qt::AltModifier, Qt::Key_Down, "green"},
        {"read-only, End", true, Qt::NoModifier, Qt::Key_End, "green"},
        {"read-only, click", true, Qt::NoModifier, Qt::Key_unknown, "green"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_->SetStyleRange(CGXRange(2, 2),
                            &CGXStyle().SetValue(std::string("green")).SetReadOnly(c.readOnly));
        ClickCell(2, 1);
        Key(Qt::Key_Right);
        QTest::keyClicks(Focus(), " ");
        wnd_->UpdateWindow();
        ASSERT_TRUE(list_->IsActive());
        ASSERT_EQ(Shown(), "green");
        if (c.key == Qt::Key_unknown)
            ClickLine(3);
        else
            Key(c.key, c.mods);
        EXPECT_EQ(Shown(), c.kept);
        ClickCell(1, 1);
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(wnd_->GetCurrentCell(row, col));
        EXPECT_EQ(row, 1u);
        EXPECT_EQ(wnd_->GetValueRowCol(2, 2), c.kept);
    }
}

// The list open, a key typed into it, the program left for another window and come back to:
// the list went away with the edit, so coming back gives the grid the focus (a hidden list
// takes none), and Page Up opens the list again on the cell's own line. A click on another
// cell keeps the choice the cell showed all along.
TEST_F(ListBoxChoice, AChoiceOutlivesTheFocusGoingAwayAndComingBack) {
    QLineEdit other;
    other.setGeometry(0, 300, 200, 30);
    other.show();
    QApplication::processEvents();
    QApplication::setActiveWindow(wnd_.get());
    wnd_->SetFocus();
    wnd_->SetStyleRange(CGXRange(2, 2), &CGXStyle().SetValue(std::string("green")));
    ClickCell(2, 2);
    QTest::keyClicks(Focus(), "0");
    wnd_->UpdateWindow();
    ASSERT_TRUE(list_->IsActive());
    ASSERT_EQ(Shown(), "green");
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(list_->IsActive());
    EXPECT_FALSE(list_->GetWnd()->isVisible());
    QApplication::setActiveWindow(wnd_.get());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), wnd_.get());
    Key(Qt::Key_PageUp);
    EXPECT_TRUE(list_->IsActive());
    EXPECT_EQ(Shown(), "green");
    ClickCell(1, 1);
    EXPECT_TRUE(wnd_->IsCurrentCell(1, 1));
    EXPECT_EQ(wnd_->GetValueRowCol(2, 2), "green");
}

// A choice its cell refuses (a number range the list's lines are outside of) is told by a box
// when another cell is clicked; the cell stays current, and the open list still shows the
// choice the user made, not the line the cell holds, so that it can be mended or taken back.
TEST_F(ListBoxChoice, AChoiceRefusedOnLeavingStaysChosenInTheList) {
    wnd_->SetStyleRange(CGXRange(2, 2), &CGXStyle()
                                             .SetValue(std::string("green"))
                                             .SetUserAttribute(GX_IDS_UA_VALID_MIN, "10")
                                             .SetUserAttribute(GX_IDS_UA_VALID_MAX, "20")
                                             .SetUserAttribute(GX_IDS_UA_VALID_MSG, "10 to 20"));
    started_grid::Boxes boxes;
    ClickCell(2, 2);
    QTest::keyClicks(Focus(), "0");
    wnd_->UpdateWindow();
    ASSERT_TRUE(list_->IsActive());
    Key(Qt::Key_Down);
    ASSERT_EQ(Shown(), "blue");
    ClickCell(1, 1);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"10 to 20"});
    EXPECT_TRUE(wnd_->IsCurrentCell(2, 2));
    EXPECT_TRUE(list_->IsActive());
    EXPECT_TRUE(list_->GetModify());
    EXPECT_EQ(Shown(), "blue");
    EXPECT_EQ(wnd_->GetValueRowCol(2, 2), "green");
}

}  // namespace
