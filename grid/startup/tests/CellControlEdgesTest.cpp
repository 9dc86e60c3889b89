// The edges of the cell controls that a user meets with real keys and clicks in a grid started
// as a program starts it (every control, feature and component): Delete on a cell that is not
// being edited, the arrow keys at the edge fields of a date-time cell, what a combo-window cell
// shows of its caret and selection, choice lists changed under cells that are not current, the
// highlighted headers of a selection, and the stand-alone controls that the cells open.
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/controls/CGXHeader.h"
#include "grid/controls/CGXListBox.h"
#include "grid/controls/CGXPasswordControl.h"
#include "grid/controls/CGXRichEditCtrl.h"
#include "grid/controls/CGXTabbedComboBox.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/controls/GXRichText.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXColor.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/extras/CGXBDateTimeCtrl.h"
#include "grid/extras/CGXBDropEdit.h"
#include "grid/extras/CGXBPopupCalendar.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/startup/GXLibraryStartup.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace control_edges {

// A grid whose validation can refuse an empty text, as a program's own check does.
class CheckingGrid : public CGXGridWnd {
public:
    bool refuseEmpty = false;
    bool OnValidateCell(ROWCOL row, ROWCOL col) override {
        if (refuseEmpty) {
            if (CGXControl* control = GetControl(row, col)) {
                std::string text;
                control->GetCurrentText(text);
                if (text.empty())
                    return false;
            }
        }
        return CGXGridWnd::OnValidateCell(row, col);
    }
};

class CellControlEdges : public started_grid::StartedGridT<CheckingGrid> {
protected:
    void SetUp() override { StartGrid({6, 3, 130, {0, 0, 480, 260}}); }
    // Each key goes where the keyboard focus is, as the user's keys do.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : wnd_.get(), key, modifiers);
        QApplication::processEvents();
        wnd_->UpdateWindow();
    }
    void Type(const std::string& text) {
        for (const char c : text) {
            QWidget* target = QApplication::focusWidget();
            QTest::keyClick(target ? target : wnd_.get(), c);
        }
        QApplication::processEvents();
        wnd_->UpdateWindow();
    }
    std::string Value(ROWCOL row, ROWCOL col) { return wnd_->GetValueRowCol(row, col); }
    QPoint Centre(ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Click(ROWCOL row, ROWCOL col, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, modifiers, Centre(row, col));
        QApplication::processEvents();
        wnd_->UpdateWindow();
    }
    std::pair<ROWCOL, ROWCOL> Current() {
        ROWCOL r = 0, c = 0;
        wnd_->GetCurrentCell(r, c);
        return {r, c};
    }
    std::string ShownText(ROWCOL row, ROWCOL col) {
        CGXControl* control = wnd_->GetControl(row, col);
        std::string text;
        control->GetCurrentText(text);
        return text;
    }
    // The text the cell's control would store.
    std::string Pending(ROWCOL row, ROWCOL col) {
        std::string text;
        wnd_->GetControl(row, col)->GetValue(text);
        return text;
    }
};

CGXStyle WithControl(unsigned id) {
    CGXStyle s;
    s.SetControl(static_cast<std::uint16_t>(id));
    return s;
}

// Delete on an edit cell that is not being edited empties the cell's editor, not the cell:
// Escape brings the text back; Enter stores the empty text, but only when the grid's
// validation accepts it. A block the user selected beyond the current cell is cleared at once.
TEST_F(CellControlEdges, DeleteEmptiesTheEditorUntilTheUserConfirms) {
    for (const unsigned id : {GX_IDS_CTRL_EDIT, GX_IDS_CTRL_PASSWORD}) {
        SCOPED_TRACE(id);
        Put(2, 1, WithControl(id), "Alpha");
        Click(2, 1);
        Key(Qt::Key_Delete);
        CGXControl* control = wnd_->GetControl(2, 1);
        ASSERT_TRUE(control->IsActive());
        EXPECT_TRUE(control->GetModify());
        EXPECT_EQ(Pending(2, 1), "");
        EXPECT_EQ(Value(2, 1), "Alpha");  // not stored yet
        Key(Qt::Key_Escape);
        EXPECT_EQ(Value(2, 1), "Alpha");
        EXPECT_FALSE(control->GetModify());  // the editor holds the cell's text again

        wnd_->refuseEmpty = true;
        Key(Qt::Key_Delete);
        Key(Qt::Key_Return);
        EXPECT_EQ(Value(2, 1), "Alpha");  // refused: the cell is kept and stays current
        EXPECT_EQ(Current(), std::make_pair(ROWCOL(2), ROWCOL(1)));
        Key(Qt::Key_Escape);
        wnd_->refuseEmpty = false;
        Key(Qt::Key_Delete);
        Key(Qt::Key_Return);
        EXPECT_EQ(Value(2, 1), "");

        // Leaving the cell confirms as well.
        Put(2, 1, WithControl(id), "Alpha");
        Click(2, 1);
        Key(Qt::Key_Delete);
        Click(4, 2);
        EXPECT_EQ(Value(2, 1), "");
    }

    Put(3, 1, WithControl(GX_IDS_CTRL_EDIT), "Beta");
    Put(3, 2, WithControl(GX_IDS_CTRL_EDIT), "Gamma");
    Click(3, 1);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Value(3, 1), "");
    EXPECT_EQ(Value(3, 2), "");
}

// In an edited date-time cell the arrow keys are the window's: Left on the first field and
// Right on the last stay in the cell (the window does nothing there); Tab, Enter, Escape, the
// page keys and the function keys go to the grid.
TEST_F(CellControlEdges, ArrowsAtTheEdgeFieldsOfADateTimeCellStayInTheCell) {
    CGXStyle s = WithControl(GX_IDS_CTRL_DATETIMENOCAL);
    s.SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
        .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy");
    Put(2, 2, s, "45292");  // 1 January 2024
    Click(2, 2);
    auto& control =
        static_cast<CGXDateTimeCtrl&>(*wnd_->GetRegisteredControl(GX_IDS_CTRL_DATETIMENOCAL));
    const std::pair<ROWCOL, ROWCOL> cell{2, 2};
    Key(Qt::Key_Home);
    ASSERT_TRUE(control.IsActive());
    ASSERT_TRUE(control.GetWindow()->IsFirstField());
    Key(Qt::Key_Left);
    EXPECT_EQ(Current(), cell);
    EXPECT_TRUE(control.IsActive());
    EXPECT_TRUE(control.GetWindow()->IsFirstField());
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    ASSERT_TRUE(control.GetWindow()->IsLastField());
    Key(Qt::Key_Right);
    EXPECT_EQ(Current(), cell);
    EXPECT_TRUE(control.GetWindow()->IsLastField());
    Key(Qt::Key_Up);  // the year
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), std::make_pair(ROWCOL(2), ROWCOL(3)));
    EXPECT_EQ(Value(2, 2), "45658");  // 1 January 2025
}

// Tabbed-list cells that share a choice list by its id show the new texts of a changed list,
// whether the list changed in the cells themselves or in their column, while another cell is
// current, and keep showing them once they are selected.
TEST_F(CellControlEdges, ASharedChoiceListChangedAwayFromTheCurrentCellShowsItsNewTexts) {
    CGXStyle s = WithControl(GX_IDS_CTRL_TABBED_COMBOBOX);
    s.SetChoiceList("1\tRed\n2\tGreen")
        .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "1")
        .SetUserAttribute(GX_IDS_UA_TABLIST_UNIQUEID, "7");
    Put(3, 1, s, "2");
    Put(4, 1, s, "1");
    const auto shown = [&](ROWCOL row) {
        std::string text;
        wnd_->GetControl(row, 1)->GetControlText(text, row, 1, nullptr,
                                                 wnd_->LookupStyleRowCol(row, 1));
        return text;
    };
    Click(2, 2);
    EXPECT_EQ(shown(3), "Green");
    EXPECT_EQ(shown(4), "Red");

    struct Case {
        CGXRange range;
        const char* list;
        const char* three;
        const char* four;
    };
    const Case cases[] = {
        {CGXRange(3, 1, 4, 1), "1\tRouge\n2\tVert", "Vert", "Rouge"},
        {CGXRange().SetCols(1, 1), "1\tRosso\n2\tVerde", "Verde", "Rosso"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        CGXStyle list;
        list.SetChoiceList(c.list);
        if (c.range.IsCols()) {  // the cells keep no list of their own
            CGXStyle none;
            none.SetChoiceList("");
            wnd_->SetStyleRange(CGXRange(3, 1, 4, 1), &none, gxExclude);
        }
        wnd_->SetStyleRange(c.range, &list);
        wnd_->UpdateWindow();
        EXPECT_EQ(shown(3), c.three);
        EXPECT_EQ(shown(4), c.four);
        Click(4, 1);
        EXPECT_EQ(ShownText(4, 1), c.four);
        Click(3, 1);
        EXPECT_EQ(ShownText(3, 1), c.three);
        Click(2, 2);
    }
}

// A rich-text cell that takes no digits.
class RichNoDigits : public CGXRichEditCtrl {
public:
    using CGXRichEditCtrl::CGXRichEditCtrl;
    bool ValidateText(const std::string& text) override {
        return text.find_first_of("0123456789") == std::string::npos;
    }
    void OnInvalidChar(const std::string& c) override { refused += c; }
    std::string refused;
};

// A character that a rich-text cell refuses is told and still typed; the cell's validation
// keeps the cell when the user presses Enter, and stores the text once the digit is gone.
TEST_F(CellControlEdges, ARichTextCellTypesARefusedCharacterAndRefusesTheText) {
    constexpr unsigned kId = 40001;
    auto owned = std::make_unique<RichNoDigits>(wnd_.get());
    RichNoDigits& rich = *owned;
    wnd_->RegisterControl(kId, std::move(owned));
    rich.CreateWindows();
    Put(2, 1, WithControl(kId), "");
    Click(2, 1);
    Type("ab1c");
    EXPECT_EQ(ShownText(2, 1), "ab1c");
    EXPECT_EQ(rich.refused, "1c");  // "c" too: the text it makes still holds the digit
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(2, 1), "");
    EXPECT_EQ(Current(), std::make_pair(ROWCOL(2), ROWCOL(1)));
    Key(Qt::Key_Left);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(GXRichPlainText(Value(2, 1)), "abc");
}

// The pixels of a colour in a rectangle of the grid's window, by column.
std::vector<int> ColumnsOf(const QImage& shot, const fw::Rect& r, COLORREF colour) {
    const QColor wanted(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                        static_cast<int>((colour >> 16) & 0xFF));
    std::vector<int> columns;
    for (int x = r.left; x < r.right; ++x) {
        for (int y = r.top; y < r.bottom; ++y) {
            if (shot.pixelColor(x, y) == wanted) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

// An editable combo-window cell being edited shows where typing goes, as an edit cell does:
// the caret, and the selection that Shift+arrows made in the highlight colours.
TEST_F(CellControlEdges, AnEditedComboCellShowsItsCaretAndSelection) {
    for (const unsigned id : {GX_IDS_CTRL_CBS_DROPDOWN, GX_IDS_CTRL_TABBED_COMBOBOXWND}) {
        SCOPED_TRACE(id);
        CGXStyle s = WithControl(id);
        s.SetChoiceList("Alpha\nBeta");
        Put(2, 1, s, "Alpha");
        Click(2, 1);
        Key(Qt::Key_Home);
        for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
        Key(Qt::Key_Right, Qt::ShiftModifier);  // "h" of "Alpha"
        auto& combo = static_cast<CGXComboBoxWnd&>(*wnd_->GetControl(2, 1));
        ASSERT_TRUE(combo.IsActive());
        int start = 0, end = 0;
        combo.GetEditPart().GetSel(start, end);
        ASSERT_EQ(start, 3);
        ASSERT_EQ(end, 4);
        wnd_->UpdateWindow();
        const QImage shot = wnd_->grab().toImage();
        const fw::Rect cell = wnd_->CalcRectFromRowCol(2, 1);
        // The cell, four times as large, to look at.
        const auto save = [&](const QImage& image, const char* what) {
            image.copy(cell.left, cell.top, cell.Width(), cell.Height())
                .scaled(cell.Width() * 4, cell.Height() * 4)
                .save(QString(STARTUP_BUILD_DIR) + "/grid_startup_combo_" + what + "_" +
                      QString::number(id) + ".png");
        };
        save(shot, "selection");
        const std::vector<int> selected =
            ColumnsOf(shot, cell, GXGetSysColor(fw::COLOR_HIGHLIGHT) & 0xFFFFFFu);
        ASSERT_FALSE(selected.empty());
        // The band lies over the fourth letter: past "Alp", within the text's width.
        EXPECT_GT(selected.front(), cell.left + 8);
        EXPECT_LT(selected.back(), cell.left + 60);
        EXPECT_LT(selected.size(), 15u);

        // Right collapses the selection: no band, the caret stands behind the "h".
        Key(Qt::Key_Right);
        wnd_->UpdateWindow();
        const QImage caret = wnd_->grab().toImage();
        save(caret, "caret");
        EXPECT_TRUE(ColumnsOf(caret, cell, GXGetSysColor(fw::COLOR_HIGHLIGHT) & 0xFFFFFFu).empty());
        // A line of the text's full height, taller than any letter of "Alpha".
        const auto tallest = [&](int from, int to) {
            int best = 0;
            for (int x = from; x < to; ++x) {
                int run = 0;
                for (int y = cell.top + 1; y < cell.bottom - 1; ++y) {
                    run = caret.pixelColor(x, y) == QColor(0, 0, 0) ? run + 1 : 0;
                    best = std::max(best, run);
                }
            }
            return best;
        };
        const int caretLine = tallest(selected.back(), selected.back() + 3);
        EXPECT_GT(caretLine, tallest(cell.left, selected.front() - 1));
        Key(Qt::Key_Escape);
        Click(4, 3);
    }
}

// A list-box cell that is read-only opens on a key, but its keys do not move its choice: the
// line of its value stays selected, and the cell keeps that value when it is left.
TEST_F(CellControlEdges, AReadOnlyListCellKeepsItsChoiceSelected) {
    CGXStyle list = WithControl(GX_IDS_CTRL_LISTBOX);
    list.SetChoiceList("red\ngreen\nblue").SetReadOnly(true);
    Put(2, 1, list, "green");
    Click(2, 1);
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Home, Qt::Key_Down}) {
        Key(key);
        EXPECT_EQ(ShownText(2, 1), "green") << key;
    }
    Click(4, 2);
    EXPECT_EQ(Value(2, 1), "green");
}

// With header highlighting on, the headers of what the user selected are marked (drawn raised
// and bold): a whole row marks its own row header only, a whole column its column header, a
// block the headers of its rows and columns.
TEST_F(CellControlEdges, HighlightingMarksOnlyTheHeadersOfTheSelection) {
    wnd_->GetParam()->m_bHighlightHeaders = true;
    const auto marked = [&](ROWCOL row, ROWCOL col) {
        auto* header = dynamic_cast<CGXHeader*>(wnd_->GetControl(row, col));
        return header && header->GetMarkHeaderState(row, col, 0);
    };
    struct Case {
        const char* what;
        std::function<void()> select;
        std::vector<ROWCOL> rows, cols;  // the marked row and column headers
    };
    const Case cases[] = {
        {"row 3", [&] { Click(3, 0); }, {3}, {}},
        {"column 2", [&] { Click(0, 2); }, {}, {2}},
        {"block", [&] { Click(2, 1), Click(4, 2, Qt::ShiftModifier); }, {2, 3, 4}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        for (ROWCOL row = 1; row <= 6; ++row)
            EXPECT_EQ(marked(row, 0), std::count(c.rows.begin(), c.rows.end(), row) == 1) << row;
        for (ROWCOL col = 1; col <= 3; ++col)
            EXPECT_EQ(marked(0, col), std::count(c.cols.begin(), c.cols.end(), col) == 1) << col;
    }
}

// The calculator button is known by its id 20036: a drop edit given that id gets its button,
// and a currency cell that asks for the calculator shows it (its window sets that id).
TEST_F(CellControlEdges, TheCalculatorBitmapIsFoundByItsId) {
    CGXBDropEdit edit;
    edit.SetBitmap(20036u);
    EXPECT_TRUE(edit.HasButton());
    EXPECT_EQ(edit.GetBitmapId(), 20036u);

    CGXStyle s = WithControl(GX_IDS_CTRL_CURRENCY);
    s.SetUserAttribute(GX_IDS_UA_CURRENCY_ATTRIBUTES, "11 1");
    Put(2, 1, s, "12.5");
    Click(2, 1);
    Key(Qt::Key_Home);
    auto& currency = static_cast<CGXCurrencyEdit&>(*wnd_->GetControl(2, 1));
    ASSERT_TRUE(currency.IsActive());
    EXPECT_TRUE(currency.GetWindow()->HasButton());
    EXPECT_EQ(currency.GetWindow()->GetBitmapId(), 20036u);
}

// The drop-down calendar of a date-time cell shows the cell's day selected, and a click on a
// day picks it, even when it is the day already selected (it is not unselected, so Enter takes
// it instead of cancelling).
TEST_F(CellControlEdges, AClickOnTheSelectedDayOfTheDropDownCalendarKeepsIt) {
    CGXStyle s = WithControl(GX_IDS_CTRL_DATETIME);
    s.SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
        .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy");
    Put(2, 1, s, "45292");  // 1 January 2024
    Click(2, 1);
    auto& control =
        static_cast<CGXDateTimeCtrl&>(*wnd_->GetRegisteredControl(GX_IDS_CTRL_DATETIME));
    const auto clickDay = [&](const QDate& day) {
        CGXBPopupCalendar* calendar = control.GetWindow()->Calendar();
        const int box = calendar->BoxOf(day);
        ASSERT_GE(box, 0);
        const fw::Rect r = calendar->Box(box).rect;
        QTest::mouseClick(calendar, Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        EXPECT_EQ(calendar->GetSelectedDate(), day);
    };
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(control.IsActive());
    ASSERT_NE(control.GetWindow()->Calendar(), nullptr);
    EXPECT_EQ(control.GetWindow()->Calendar()->GetSelectedDate(), QDate(2024, 1, 1));
    clickDay(QDate(2024, 1, 1));  // the shown day stays selected
    clickDay(QDate(2024, 1, 10));
    clickDay(QDate(2024, 1, 10));  // a second click keeps it
    QTest::keyClick(control.GetWindow()->Calendar(), Qt::Key_Return);
    // The calendar's answer is posted and the calendar goes once it is taken: deliver what is
    // posted.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_EQ(control.GetWindow()->Calendar(), nullptr);
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(2, 1), "45301");  // 10 January 2024
}

}  // namespace control_edges
