// Nothing a user types or pastes into a grid is lost or stored other than the cell's control
// would store it, with the library started as a program starts it: a text pasted into a cell
// that is not being edited goes in as if typed into that cell; a date-time cell stores the
// date it shows when the user leaves it, also while a field waits for a second digit; a cell
// being edited is stored when the focus goes to another field of the window or to another
// window.
#include "framework/controls/Edit.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXComboBox.h"
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/controls/CGXListBox.h"
#include "grid/controls/CGXMaskControl.h"
#include "grid/controls/CGXProgressCtrl.h"
#include "grid/controls/CGXRadioButton.h"
#include "grid/controls/CGXRichEditCtrl.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/controls/CGXTabbedComboBox.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "grid/features/CGXGridSortImp.h"
#include "grid/startup/GXLibraryStartup.h"
#include "grid/startup/tests/StartedGrid.h"
#include "testsupport/DoubleClick.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>

// Named, not anonymous: the test files of a folder are built together.
namespace typed_input_kept {

class TypedInputKept : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid(); }
    // A key or a typed text goes to the widget with the focus, as the keyboard's do.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Focus(), key, modifiers);
    }
    void Type(const char* text) {
        for (; *text; ++text) QTest::keyClick(Focus(), *text);
    }
    // Ctrl+C on one cell, Ctrl+V on another, and the current cell moved away from it.
    void CopyAndPaste(ROWCOL fromRow, ROWCOL fromCol, ROWCOL toRow, ROWCOL toCol) {
        wnd_->SetCurrentCell(fromRow, fromCol);
        Key(Qt::Key_C, Qt::ControlModifier);
        wnd_->SetCurrentCell(toRow, toCol);
        Key(Qt::Key_V, Qt::ControlModifier);
        wnd_->SetCurrentCell(5, 3);
    }
};

CGXStyle Mask() {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_MASKEDIT).SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, "###-##");
    return s;
}

CGXStyle Rich(std::uint16_t maxLength = 0) {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_RICHEDIT);
    if (maxLength)
        s.SetMaxLength(maxLength);
    return s;
}

// Key column 0, text column 1: the cell stores the number and shows the colour.
CGXStyle Colours() {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_TABBED_COMBOBOX)
        .SetChoiceList("1\tRed\n2\tGreen\n3\tBlue")
        .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "1");
    return s;
}

// Shows the choice, stores its zero-based index.
CGXStyle Choices() {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_ZEROBASED_EX).SetChoiceList("Alpha\nBeta\nGamma");
    return s;
}

CGXStyle Progress() {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_PROGRESS)
        .SetUserAttribute(GX_IDS_UA_PROGRESS_LOWER, "0")
        .SetUserAttribute(GX_IDS_UA_PROGRESS_UPPER, "100");
    return s;
}

CGXStyle ChoiceCell(unsigned control) {
    CGXStyle s;
    s.SetControl(static_cast<std::uint16_t>(control)).SetChoiceList("red\ngreen\nblue");
    return s;
}

CGXStyle CheckBox() {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_CHECKBOX);
    return s;
}

CGXStyle DateCell(const char* format, const char* value) {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_DATETIMENOCAL)
        .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
        .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, format)
        .SetValue(std::string(value));
    return s;
}

// Ctrl+V on a selected cell that is not being edited: each control turns the pasted text into
// its value as it does for typed text (a masked cell keeps the digits and not the literal, a
// rich-text cell keeps backslashes and braces as text and cuts a text past its length, a list
// stores the key of the named choice, a progress cell stays within its bounds). Undo brings
// the old value back exactly.
TEST_F(TypedInputKept, APasteGoesIntoEachCellAsTypedTextWould) {
    struct Case {
        const char* name;
        CGXStyle style;
        const char* old;
        const char* pasted;
        const char* stored;  // null: not compared (a document), only what it shows
        const char* shown;
    };
    const Case cases[] = {
        {"mask", Mask(), "12345", "678-90", "67890", "678-90"},
        {"rich text, braces", Rich(), "{\\rtf1 old}", "C:\\temp\\{x}", nullptr, "C:\\temp\\{x}"},
        {"rich text, too long", Rich(5), "{\\rtf1 old}", "abcdefgh", nullptr, "abcde"},
        {"tabbed list", Colours(), "1", "Green", "2", "Green"},
        {"display-choice combo", Choices(), "0", "Beta", "1", "Beta"},
        {"progress above its bounds", Progress(), "40", "250", "100", "100"},
        {"drop-down list, a choice", ChoiceCell(GX_IDS_CTRL_CBS_DROPDOWNLIST), "green", "BLUE",
         "blue", "blue"},
        // The length limits typing, not a list's lines: "green", chosen from the list, is
        // what the cell takes, not its first four characters, which are no line.
        {"drop-down list, a line past its length",
         CGXStyle(ChoiceCell(GX_IDS_CTRL_CBS_DROPDOWNLIST)).SetMaxLength(4), "red", "green",
         "green", "green"},
        {"list box, a line past its length",
         CGXStyle(ChoiceCell(GX_IDS_CTRL_LISTBOX)).SetMaxLength(4), "red", "green", "green",
         "green"},
        {"edit, a text past its length", CGXStyle().SetControl(GX_IDS_CTRL_EDIT).SetMaxLength(4),
         "red", "greenish", "gree", "gree"},
        {"radio buttons, a choice", ChoiceCell(GX_IDS_CTRL_RADIOBTN), "1", "Blue", "2", "2"},
        {"check box, unchecked", CheckBox(), "1", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(2, 1, c.style, c.old);
        wnd_->SetCurrentCell(2, 1);
        PutOnClipboard(c.pasted);
        Key(Qt::Key_V, Qt::ControlModifier);
        if (c.stored) {
            EXPECT_EQ(Stored(2, 1), c.stored);
        }
        EXPECT_EQ(Shown(2, 1), c.shown);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Stored(2, 1), c.old);
        wnd_->SetCurrentCell(4, 2);
    }
}

// A spin cell that takes 0 to 50, as its valid range says.
CGXStyle Spin() {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_SPINEDIT)
        .SetUserAttribute(GX_IDS_UA_SPINBOUND_MIN, "0")
        .SetUserAttribute(GX_IDS_UA_SPINBOUND_MAX, "50")
        .SetUserAttribute(GX_IDS_UA_VALID_MIN, "0")
        .SetUserAttribute(GX_IDS_UA_VALID_MAX, "50")
        .SetUserAttribute(GX_IDS_UA_VALID_MSG, "0 to 50");
    return s;
}

using started_grid::Boxes;

// Ctrl+V with a text the cell's control would not take typed: a masked cell none of whose
// input positions takes a letter, a spin cell whose valid range the number leaves, a list or
// a group of buttons that has no such choice, a check box that is neither checked nor
// unchecked by it, a progress bar given a word. The cell keeps its value (and shows it), and a
// range's warning is shown once.
TEST_F(TypedInputKept, APasteTheCellRefusesLeavesItsValue) {
    struct Case {
        const char* name;
        CGXStyle style;
        const char* old;
        const char* pasted;
        const char* shown;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"mask, letters", Mask(), "12345", "abc", "123-45", {}},
        {"spin, above its range", Spin(), "5", "99", "5", {"0 to 50"}},
        {"spin, below its range", Spin(), "5", "-5", "5", {"0 to 50"}},
        {"drop-down list",
         ChoiceCell(GX_IDS_CTRL_CBS_DROPDOWNLIST),
         "green",
         "purple",
         "green",
         {}},
        {"radio buttons", ChoiceCell(GX_IDS_CTRL_RADIOBTN), "1", "purple", "1", {}},
        {"check box", CheckBox(), "1", "abc", "1", {}},
        {"progress", Progress(), "40", "abc", "40", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(2, 1, c.style, c.old);
        wnd_->SetCurrentCell(2, 1);
        PutOnClipboard(c.pasted);
        Boxes boxes;
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Stored(2, 1), c.old);
        EXPECT_EQ(Shown(2, 1), c.shown);
        EXPECT_EQ(boxes.texts, c.boxes);
        wnd_->SetCurrentCell(4, 2);
    }
}

// A spin cell's edit outside its range stays open when another window is made active (its
// warning waits for the user to leave the cell); a Replace All that then finds nothing tells
// only that, not the edit's warning.
TEST_F(TypedInputKept, AReplaceAllTellsOnlyOfItsOwnRefusals) {
    QLineEdit other;
    other.setGeometry(0, 300, 200, 30);
    other.show();
    QApplication::processEvents();
    QApplication::setActiveWindow(wnd_.get());
    Put(1, 1, Spin(), "5");
    const fw::Rect r = wnd_->CalcRectFromRowCol(1, 1);
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Type("1234");
    FocusAwayAndBack(other);
    Boxes boxes;
    wnd_->ShowFindReplaceDialog(false);
    fw::FindReplaceDialog& d = *CGXFindReplaceSettings::Get().dialog;
    d.SetDlgItemText(fw::IDC_FR_FINDWHAT, "-7");
    d.SetDlgItemText(fw::IDC_FR_REPLACEWITH, "99");
    QTest::mouseClick(d.GetDlgItem(fw::IDC_FR_REPLACEALL)->focusProxy(), Qt::LeftButton);
    EXPECT_EQ(std::count(boxes.texts.begin(), boxes.texts.end(), "0 to 50"), 0);
    EXPECT_EQ(Stored(1, 1), "5");
    CGXFindReplaceSettings::Get().dialog.reset();
}

// Ctrl+C on one cell, Ctrl+V on a cell of another kind: the copied value goes in only where
// the target's control can show it (a drop-down list takes none of its choices' strangers, a
// check box no number) and where typing it would be let out of the cell (a spin cell's valid
// range, whose warning is shown once); a value copied between cells of one kind goes in as it
// was.
TEST_F(TypedInputKept, ACopiedCellGoesOnlyWhereItsValueCanBeShown) {
    struct Case {
        const char* name;
        CGXStyle from;
        const char* value;
        CGXStyle to;
        const char* old;
        const char* stored;
        std::vector<std::string> boxes;
    };
    const CGXStyle list = ChoiceCell(GX_IDS_CTRL_CBS_DROPDOWNLIST);
    const Case cases[] = {
        {"number beyond a spin cell's range", CGXStyle(), "44197.5", Spin(), "5", "5", {"0 to 50"}},
        {"number within a spin cell's range", CGXStyle(), "12", Spin(), "5", "12", {}},
        {"number into a drop-down list", CGXStyle(), "3.5", list, "green", "green", {}},
        {"number into a check box", CGXStyle(), "3.5", CheckBox(), "1", "1", {}},
        {"number into a tri-state check box",
         CGXStyle(),
         "3.5",
         CheckBox().SetTriState(true),
         "1",
         "1",
         {}},
        {"word into a progress bar", CGXStyle(), "abc", Progress(), "40", "40", {}},
        {"choice into a drop-down list", list, "blue", list, "green", "blue", {}},
        {"date into a date",
         DateCell("dd.MM.yyyy", "0"),
         "45292",
         DateCell("dd.MM.yyyy", "0"),
         "44197",
         "45292",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(1, 2, c.from, c.value);
        Put(3, 2, c.to, c.old);
        wnd_->SetCurrentCell(1, 2);
        Key(Qt::Key_C, Qt::ControlModifier);
        wnd_->SetCurrentCell(3, 2);
        Boxes boxes;
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Stored(3, 2), c.stored);
        EXPECT_EQ(boxes.texts, c.boxes);
        wnd_->SetCurrentCell(5, 3);
    }
}

// A cell of a drop-down list column that an earlier paste made an edit (its own style names the
// edit), and a copied plain cell pasted over it: the paste stores its style in place of the
// cell's own, so the cell becomes the column's list again. A value the list has as a line goes
// in; one it has not is refused, although the edit the user saw would have taken it, and the
// cell keeps its value and its edit.
TEST_F(TypedInputKept, ACopiedValueMustSuitTheCellAsThePasteLeavesIt) {
    const CGXStyle list = ChoiceCell(GX_IDS_CTRL_CBS_DROPDOWNLIST);
    wnd_->SetStyleRange(CGXRange().SetCols(4, 4), &list);
    CGXStyle edit;
    edit.SetControl(GX_IDS_CTRL_EDIT);
    struct Case {
        const char* copied;
        const char* stored;
        std::uint16_t control;  // of the cell after the paste
    };
    const Case cases[] = {
        {"x", "green", GX_IDS_CTRL_EDIT},
        {"blue", "blue", GX_IDS_CTRL_CBS_DROPDOWNLIST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copied);
        Put(2, 2, CGXStyle(), c.copied);
        Put(3, 4, edit, "green");
        CopyAndPaste(2, 2, 3, 4);
        EXPECT_EQ(Stored(3, 4), c.stored);
        EXPECT_EQ(Shown(3, 4), c.stored);
        std::unique_ptr<CGXStyle> style = wnd_->CreateStyle();
        wnd_->ComposeStyleRowCol(3, 4, style.get());
        EXPECT_EQ(style->GetControl(), c.control);
        wnd_->RecycleStyle(std::move(style));
    }
}

// A plain cell copied onto a cell of a rich text column (Ctrl+C, Ctrl+V): a rich text cell holds
// a document, and a plain text reads as one only without a line end (a raw line end is no text
// in a document). A text with a line break goes in as typing it would, its line end a
// paragraph's, and the cell shows both lines; a one-line text goes in as it is.
TEST_F(TypedInputKept, ACopiedTextWithALineBreakGoesIntoARichTextCellAsTyped) {
    struct Case {
        const char* copied;
        const char* stored;
    };
    const Case cases[] = {{"two\nlines", "{two\\par lines}"}, {"one line", "one line"}};
    const CGXStyle rich = Rich();
    wnd_->SetStyleRange(CGXRange().SetCols(4, 4), &rich);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copied);
        Put(2, 2, CGXStyle(), c.copied);
        Put(3, 4, CGXStyle(), "{old}");
        CopyAndPaste(2, 2, 3, 4);
        EXPECT_EQ(Stored(3, 4), c.stored);
        EXPECT_EQ(Shown(3, 4), c.copied);
    }
}

// A whole row cut (its styles on the clipboard) and pasted one column to the right: each
// pasted value lands in the next column's control. A masked cell holds only the input
// characters its mask shows for the value, so it stores what it shows ("3.5" shows as 3_-__ and
// is stored as 3, as a text paste would store it), never the raw value; a cell whose control
// holds the value as it stands (a date or an amount with more digits than it shows, a spin
// cell's number) keeps it exactly; a value a check box or a list cannot show at all is refused
// and the paste changes nothing.
TEST_F(TypedInputKept, ACutRowPastedAcrossColumnsStoresWhatEachControlHolds) {
    CGXStyle mask;
    mask.SetControl(GX_IDS_CTRL_MASKEDIT).SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, "##-##");
    CGXStyle money;
    money.SetControl(GX_IDS_CTRL_CURRENCY)
        .SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2");
    CGXStyle date;
    date.SetControl(GX_IDS_CTRL_DATETIME);
    CGXStyle four;
    four.SetControl(GX_IDS_CTRL_EDIT).SetMaxLength(4);
    struct Case {
        const char* name;
        CGXStyle column;
        std::string value;  // of the edit cell cut with its row
        std::string old;    // of the cell it lands on
        std::string stored;
    };
    // A date as the user's locale writes it in short.
    const auto DateText = [](int year, int month, int day) {
        return QLocale().toString(QDate(year, month, day), QLocale::ShortFormat).toStdString();
    };
    const Case cases[] = {
        {"number into a mask of digits", mask, "3.5", "1234", "3"},
        {"a literal inside the value", mask, "12-3", "1234", "12"},
        {"a value longer than the mask", mask, "44197.5", "1234", "4419"},
        {"digits that fit the mask", mask, "1234", "5678", "1234"},
        {"a blank in an input position", mask, " 5", "1234", " 5"},
        {"letters the mask takes none of", mask, "abc", "1234", "1234"},
        {"a date with its time", date, "44197.5", "44000", "44197.5"},
        {"an amount with more digits than shown", money, "12.345", "7", "12.345"},
        // Typing "12-3" into an amount gives -123.00 (the minus turns the sign), a pasted text
        // -3.00, and the cell would show $12.00: no amount of the control's is the value's.
        {"a text that is no amount", money, "12-3", "7", "7"},
        {"letters into an amount", money, "abc", "7", "7"},
        {"an amount with blanks around it", money, " 12 ", "7", "7"},
        {"an amount written with an exponent", money, "1e3", "7", "1000.00"},
        {"a negative amount", money, "-0.5", "7", "-0.5"},
        {"an empty amount", money, "", "7", ""},
        {"a text that is no date", date, "12-3", "44000", "44000"},
        {"letters into a date", date, "abc", "44000", "44000"},
        {"a date number with text behind it", date, "44197.5x", "44000", "44000"},
        {"a date written in the short form", date, DateText(2021, 1, 1), "44000",
         DateText(2021, 1, 1)},
        {"an empty date", date, "", "44000", ""},
        {"a number into a spin cell", Spin(), "3.5", "5", "3.5"},
        {"a number into a check box", CheckBox(), "3.5", "1", "1"},
        {"a number into a list box", ChoiceCell(GX_IDS_CTRL_LISTBOX), "3.5", "green", "green"},
        // An edit of four characters takes the first four, as typing or a pasted text would.
        {"a text longer than the edit takes", four, "Error!", "abcd", "Erro"},
        {"letters of two bytes each", four, "\u00c4\u00d6\u00dc\u00df\u00e9", "abcd",
         "\u00c4\u00d6\u00dc\u00df"},
        {"a text the edit takes whole", four, "Err", "abcd", "Err"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_->SetStyleRange(CGXRange().SetCols(2, 2), &c.column, gxOverride, 0, 0);
        Put(1, 1, CGXStyle(), c.value);
        Put(1, 2, CGXStyle(), "");
        Put(3, 2, CGXStyle(), c.old);
        const fw::Rect header = wnd_->CalcRectFromRowCol(1, 0);
        QTest::mouseClick(
            wnd_.get(), Qt::LeftButton, Qt::NoModifier,
            QPoint((header.left + header.right) / 2, (header.top + header.bottom) / 2));
        Key(Qt::Key_Delete, Qt::ShiftModifier);
        const fw::Rect target = wnd_->CalcRectFromRowCol(3, 2);
        QTest::mouseClick(
            wnd_.get(), Qt::LeftButton, Qt::NoModifier,
            QPoint((target.left + target.right) / 2, (target.top + target.bottom) / 2));
        Boxes boxes;
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Stored(3, 2), c.stored);
        EXPECT_TRUE(boxes.texts.empty());
        wnd_->SetCurrentCell(5, 3);
        wnd_->SetColCount(3, 0);
    }
}

// A cell whose own style names its control (an edit), copied and pasted over a cell of another
// column: the value goes with its control and still keeps to what that column lets out of a
// cell: its length (the first characters; a character of four bytes counts as one) and its
// valid range (a number outside it changes nothing and is told with the range's warning).
TEST_F(TypedInputKept, ACopiedCellWithItsControlKeepsToTheRulesOfTheCellItLandsOn) {
    CGXStyle four;
    four.SetControl(GX_IDS_CTRL_EDIT).SetMaxLength(4);
    CGXStyle edit;
    edit.SetControl(GX_IDS_CTRL_EDIT);
    const struct {
        CGXStyle column;
        const char* value;
        const char* stored;
        std::vector<std::string> boxes;
    } cases[] = {
        {four, "abcdefg", "abcd", {}},
        {four, "\u00e9\u00e97\U0001D11E\u20ac\u00e9", "\u00e9\u00e97\U0001D11E", {}},
        {four, "abc", "abc", {}},
        {Spin(), "55-", "old", {"0 to 50"}},
        {Spin(), "45", "45", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        wnd_->SetStyleRange(CGXRange().SetCols(2, 2), &c.column, gxOverride, 0, 0);
        Put(1, 1, edit, c.value);
        Put(3, 2, CGXStyle(), "old");
        wnd_->SetCurrentCell(1, 1);
        Key(Qt::Key_C, Qt::ControlModifier);
        wnd_->SetCurrentCell(3, 2);
        Boxes boxes;
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Stored(3, 2), c.stored);
        EXPECT_EQ(boxes.texts, c.boxes);
        wnd_->SetCurrentCell(5, 3);
    }
}

// Replace All over a column of spin cells: a replaced text within the cell's valid range is
// stored, one outside it leaves its cell as it was; the range's warning comes once for the
// whole column, not once a cell.
TEST_F(TypedInputKept, ReplaceAllStoresOnlyWhatTypingWouldAndWarnsOnce) {
    for (ROWCOL row = 1; row <= 4; ++row) Put(row, 1, Spin(), "5");
    Put(5, 1, Spin(), "15");
    wnd_->SetCurrentCell(1, 1);
    Boxes boxes;
    wnd_->ShowFindReplaceDialog(false);
    fw::FindReplaceDialog& d = *CGXFindReplaceSettings::Get().dialog;
    d.SetDlgItemText(fw::IDC_FR_FINDWHAT, "5");
    d.SetDlgItemText(fw::IDC_FR_REPLACEWITH, "1234");
    QTest::mouseClick(d.GetDlgItem(fw::IDC_FR_REPLACEALL)->focusProxy(), Qt::LeftButton);
    for (ROWCOL row = 1; row <= 4; ++row) EXPECT_EQ(Stored(row, 1), "5") << row;
    EXPECT_EQ(Stored(5, 1), "15");
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"0 to 50"});

    boxes.texts.clear();
    d.SetDlgItemText(fw::IDC_FR_REPLACEWITH, "4");
    QTest::mouseClick(d.GetDlgItem(fw::IDC_FR_REPLACEALL)->focusProxy(), Qt::LeftButton);
    for (ROWCOL row = 1; row <= 4; ++row) EXPECT_EQ(Stored(row, 1), "4") << row;
    EXPECT_EQ(Stored(5, 1), "14");
    EXPECT_TRUE(boxes.texts.empty());
    CGXFindReplaceSettings::Get().dialog.reset();
}

// Text typed into a combo-window cell, then Ctrl+V or Shift+Insert: the clipboard's text goes
// in behind the typing, as it would into an edit cell, and Enter stores both.
TEST_F(TypedInputKept, APasteIntoAnEditedComboCellKeepsTheTyping) {
    for (Qt::Key key : {Qt::Key_V, Qt::Key_Insert}) {
        SCOPED_TRACE(key);
        Put(2, 1, ChoiceCell(GX_IDS_CTRL_CBS_DROPDOWN), "red");
        wnd_->SetCurrentCell(2, 1);
        PutOnClipboard("green");
        Type("-7");
        Key(key, key == Qt::Key_V ? Qt::ControlModifier : Qt::ShiftModifier);
        std::string shown;
        wnd_->GetCurrentCellControl()->GetCurrentText(shown);
        EXPECT_EQ(shown, "-7green");
        Key(Qt::Key_Return);
        EXPECT_EQ(Stored(2, 1), "-7green");
        wnd_->SetCurrentCell(4, 2);
    }
}

// One digit typed into a date or time field shows at once (the field waits for a second
// digit); Enter and Tab store what it shows, whether the cell was edited by typing into it or
// was active from the start. (Up and Down in an edited date-time cell step the field.)
TEST_F(TypedInputKept, ASingleDigitInADateTimeFieldIsStoredAsShown) {
    struct Case {
        const char* name;
        CGXStyle style;
        bool activeAtOnce;
        const char* typed;
        Qt::Key leaveKey;
        const char* shown;
    };
    const CGXStyle date = DateCell("dd.MM.yyyy", "45292");  // 01.01.2024
    const CGXStyle time = DateCell("HH:mm", "45292.5");     // 12:00
    const Case cases[] = {
        {"Enter", date, false, "5", Qt::Key_Return, "05.01.2024"},
        {"Tab", date, false, "5", Qt::Key_Tab, "05.01.2024"},
        {"active cell, Enter", date, true, "5", Qt::Key_Return, "05.01.2024"},
        {"hour, Enter", time, false, "7", Qt::Key_Return, "07:00"},
    };
    CGXGridParam* param = wnd_->GetParam();
    const unsigned activation = param->m_nActivateCell;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        param->m_nActivateCell = c.activeAtOnce ? (activation | 0x04) : activation;
        wnd_->SetStyleRange(CGXRange(2, 1), &c.style);
        wnd_->SetCurrentCell(2, 1);
        Type(c.typed);
        std::string before;
        wnd_->GetCurrentCellControl()->GetCurrentText(before);
        EXPECT_EQ(before, c.shown);
        Key(c.leaveKey);
        EXPECT_EQ(Shown(2, 1), c.shown);
        wnd_->SetCurrentCell(4, 2);
        EXPECT_EQ(Shown(2, 1), c.shown);
    }
    param->m_nActivateCell = activation;
}

// A window with a grid and a text field beside it, as the vPort table's page has.
class FocusLeavingTheGrid : public TypedInputKept {
protected:
    void SetUp() override {
        host_.Create(nullptr, {0, 0, 520, 260}, 0, fw::WS_VISIBLE);
        field_.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP, {410, 10, 510, 34}, &host_,
                      2);
        StartGrid({}, &host_);
    }
    void ClickCell(ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    fw::Window host_;  // outlives the grid, its child
    fw::Edit field_;
};

// Text typed into a cell, then a click into another field of the same window: the cell stores
// the text before the focus goes, and its editor closes; so does a cell with a window of its
// own (masked, rich-text and date-time cells).
TEST_F(FocusLeavingTheGrid, AClickIntoAnotherFieldStoresTheTypedText) {
    struct Case {
        const char* name;
        CGXStyle style;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"edit", CGXStyle(), "abc", "abc"},
        {"mask", Mask(), "123", "123-__"},
        {"rich text", Rich(), "abc", "abc"},
        {"date-time", DateCell("dd.MM.yyyy", "45292"), "05", "05.01.2024"},
    };
    ROWCOL row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++row;
        wnd_->SetStyleRange(CGXRange(row, 1), &c.style);
        ClickCell(row, 1);
        ASSERT_TRUE(wnd_->IsCurrentCell(row, 1));
        Type(c.typed);
        CGXControl* control = wnd_->GetCurrentCellControl();
        ASSERT_TRUE(control && control->IsActive());
        QTest::mouseClick(field_.Inner(), Qt::LeftButton);
        EXPECT_EQ(fw::Window::GetFocus(), &field_);
        EXPECT_EQ(Shown(row, 1), c.shown);
        EXPECT_FALSE(control->IsActive());
        wnd_->SetFocus();
    }
}

}  // namespace typed_input_kept

namespace typed_input_kept {

// Text typed into a cell, then another window of the program made active: the cell stores the
// text, as it does when the focus goes to a field of its own window.
TEST_F(TypedInputKept, AnotherWindowMadeActiveStoresTheTypedText) {
    QLineEdit other;
    other.setGeometry(0, 300, 200, 30);
    other.show();
    const fw::Rect r = wnd_->CalcRectFromRowCol(1, 1);
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_TRUE(wnd_->IsCurrentCell(1, 1));
    Type("abc");
    CGXControl* control = wnd_->GetCurrentCellControl();
    ASSERT_TRUE(control && control->IsActive());
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Shown(1, 1), "abc");
    EXPECT_FALSE(control->IsActive());
}

// A spin cell's edit outside its range, then the rows sorted by the first column, by a double
// click on its header or by a command (as Tessaly's Sort sorts its rows): the sort tries once
// to leave the cell, and the refusal is told once. The edit stays open as typed, and the rows
// keep their order under it.
TEST_F(TypedInputKept, ASortTellsARefusedEditOnceAndKeepsItAndTheOrder) {
    const struct {
        const char* name;
        std::function<void()> sort;
    } ways[] = {
        {"header double click",
         [&] {
             const fw::Rect h = wnd_->CalcRectFromRowCol(0, 1);
             ixo::testsupport::DoubleClick(wnd_.get(), QPoint((h.left + h.right) / 2, h.top + 3));
         }},
        {"sort command",
         [&] {
             CGXSortInfoArray keys;
             keys.SetSize(1);
             keys[0].nRC = 1;
             keys[0].sortType = gxSortAutodetect;
             EXPECT_FALSE(wnd_->SortRows(CGXRange().SetTable(), keys, 0));
         }},
    };
    wnd_->GetParam()->m_bSortRowsByColHeader = true;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        for (ROWCOL row = 1; row <= 6; ++row)
            wnd_->SetValueRange(CGXRange(row, 1), std::to_string(7 - row));
        Put(2, 2, Spin(), "5");
        const fw::Rect r = wnd_->CalcRectFromRowCol(2, 2);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Type("-7");
        Boxes boxes;
        way.sort();
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"0 to 50"});
        EXPECT_TRUE(wnd_->IsCurrentCell(2, 2));
        std::string text;
        CGXControl* control = wnd_->GetCurrentCellControl();
        ASSERT_NE(control, nullptr);
        control->GetCurrentText(text);
        EXPECT_EQ(text, "-7");
        EXPECT_EQ(Stored(2, 2), "5");
        EXPECT_EQ(Stored(1, 1), "6");
        Key(Qt::Key_Escape);
    }
}

// A text longer than its cell's maximum length (a program stored it, or a formula gave it)
// comes whole into the editor: the limit holds typing back, it does not cut what the cell
// holds. The user sees all of it, typing at its end adds nothing, and what the user deletes
// is all that goes: the rest is stored whole. Both editors: one line, and wrapped lines.
TEST_F(TypedInputKept, ATextLongerThanTheCellsLimitIsEditedWhole) {
    struct Case {
        const char* name;
        unsigned control;
        bool wrap;
    };
    for (const Case& c :
         {Case{"one line", GX_IDS_CTRL_EDIT, false}, Case{"wrapped", GX_IDS_CTRL_EDIT, true},
          Case{"rich text", GX_IDS_CTRL_RICHEDIT, false}}) {
        SCOPED_TRACE(c.name);
        CGXStyle four;
        four.SetControl(c.control).SetMaxLength(4).SetWrapText(c.wrap);
        Put(2, 1, four, "123456");
        wnd_->SetCurrentCell(2, 1);
        Key(Qt::Key_F2);
        const auto edited = [&] {
            if (auto* line = qobject_cast<QLineEdit*>(Focus()))
                return line->text().toStdString();
            if (auto* lines = qobject_cast<QPlainTextEdit*>(Focus()))
                return lines->toPlainText().toStdString();
            if (auto* rich = qobject_cast<QTextEdit*>(Focus()))
                return rich->toPlainText().toStdString();
            return std::string("(no editor has the focus)");
        };
        EXPECT_EQ(edited(), "123456");
        Key(Qt::Key_End);
        Type("x");
        EXPECT_EQ(edited(), "123456");
        Key(Qt::Key_Home);
        Key(Qt::Key_Delete);
        EXPECT_EQ(edited(), "23456");
        Key(Qt::Key_Return);
        EXPECT_EQ(Shown(2, 1), "23456");
        wnd_->SetCurrentCell(4, 2);
    }
}

}  // namespace typed_input_kept
