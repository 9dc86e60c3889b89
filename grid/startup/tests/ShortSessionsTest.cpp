// Short lists of the user's keys, clicks and clipboard use against a grid with the whole
// library started, each of which once lost data or ended the program: a cleared, cut or
// undone cell's editor must start from what the cell now holds, an undo must restore exactly
// the value a paste replaced, a rich-text cell must paste whatever the clipboard holds, and
// an empty or blank clipboard pasted into a cell being edited must keep what was typed.
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXComboBox.h"
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXHotSpotEdit.h"
#include "grid/controls/CGXMaskControl.h"
#include "grid/controls/CGXPasswordControl.h"
#include "grid/controls/CGXProgressCtrl.h"
#include "grid/controls/CGXRichEditCtrl.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/controls/CGXVScrollEdit.h"
#include "grid/controls/GXRichText.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/startup/GXLibraryStartup.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QTest>

#include <functional>

namespace {

class ShortSessions : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid(); }
    // Each key goes where the keyboard focus is, as the user's keys do.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : wnd_.get(), key, modifiers);
        wnd_->UpdateWindow();
    }
    void Type(const std::string& text) {
        for (const char c : text) {
            QWidget* target = QApplication::focusWidget();
            QTest::keyClick(target ? target : wnd_.get(), c);
        }
        wnd_->UpdateWindow();
    }
    std::string Value(ROWCOL row, ROWCOL col) { return wnd_->GetValueRowCol(row, col); }
};

CGXStyle WithControl(unsigned id) {
    CGXStyle s;
    s.SetControl(static_cast<std::uint16_t>(id));
    return s;
}

CGXStyle MaskedDigits() {
    CGXStyle s = WithControl(GX_IDS_CTRL_MASKEDIT);
    s.SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, "###-##");
    return s;
}

CGXStyle Dollars() {
    CGXStyle s = WithControl(GX_IDS_CTRL_CURRENCY);
    s.SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, ",.")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, "0");
    return s;
}

enum class Change { Delete, CtrlX, Undo };

// The current cell's value changes under its control (Ctrl+X clears the cell, a password's
// aside, Ctrl+Z takes
// back what was typed) or its editor is emptied (Delete); then Home (and End), a typed
// character and Enter edit the cell: the edit starts from what the cell (or its emptied editor)
// now holds, not from what the control held before. A
// currency cell's Home puts the caret after the first digit, and its Delete is its own key.
TEST_F(ShortSessions, EditingAfterTheCellChangedStartsFromItsNewValue) {
    const struct {
        const char* name;
        CGXStyle style;
        const char* value;
        const char* retyped;  // typed and entered before Ctrl+Z
        bool end;             // End after Home
        const char* typed;
        const char* stored[3];  // after Delete, Ctrl+X, Ctrl+Z; null: the key is the control's
        bool cutKeeps;          // a cut leaves the value (a password, which it cannot carry)
    } cases[] = {
        {"edit", WithControl(GX_IDS_CTRL_EDIT), "3.5", "7", true, "x", {"x", "x", "3.5x"}, false},
        {"password",
         WithControl(GX_IDS_CTRL_PASSWORD),
         "3.5",
         "7",
         true,
         "x",
         {"x", "3.5x", "3.5x"},
         true},
        {"mask", MaskedDigits(), "123", "9", true, "4", {"4", "4", "1234"}, false},
        {"currency", Dollars(), "3.5", "7", false, "9", {nullptr, "9.00", "39.50"}, false},
    };
    for (const auto& c : cases) {
        for (const Change change : {Change::Delete, Change::CtrlX, Change::Undo}) {
            if (!c.stored[static_cast<int>(change)])
                continue;
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(change)));
            Put(2, 1, c.style, c.value);
            wnd_->SetCurrentCell(2, 1);
            if (change == Change::Delete) {
                Key(Qt::Key_Delete);
            } else if (change == Change::CtrlX) {
                Key(Qt::Key_X, Qt::ControlModifier);
            } else {
                Type(c.retyped);
                Key(Qt::Key_Return);
                Key(Qt::Key_Z, Qt::ControlModifier);
            }
            // Delete empties the cell's editor; the cell keeps its value until the edit is
            // confirmed (Escape would bring the text back).
            EXPECT_EQ(Value(2, 1), change == Change::CtrlX && !c.cutKeeps ? "" : c.value);
            Key(Qt::Key_Home);
            if (c.end)
                Key(Qt::Key_End);
            Type(c.typed);
            Key(Qt::Key_Return);
            EXPECT_EQ(Value(2, 1), c.stored[static_cast<int>(change)]);
            wnd_->SetCurrentCell(5, 3);
        }
    }
}

}  // namespace

namespace {

CGXStyle Bar() {
    CGXStyle s = WithControl(GX_IDS_CTRL_PROGRESS);
    s.SetUserAttribute(GX_IDS_UA_PROGRESS_LOWER, "0")
        .SetUserAttribute(GX_IDS_UA_PROGRESS_UPPER, "100");
    return s;
}

// A progress cell (bounds 0 to 100) is copied and pasted over a cell of another control; Ctrl+Z
// gives the cell back its control and exactly the value it held, which the progress cell's
// bounds do not limit.
TEST_F(ShortSessions, UndoingAPastedProgressCellRestoresTheValueExactly) {
    const struct {
        const char* name;
        CGXStyle style;
        const char* value;
    } cases[] = {
        {"edit", WithControl(GX_IDS_CTRL_EDIT), "-7"},
        {"edit", WithControl(GX_IDS_CTRL_EDIT), "150"},
        {"currency", Dollars(), "1234.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        Put(2, 1, Bar(), "40");
        Put(3, 1, c.style, c.value);
        wnd_->SetCurrentCell(2, 1);
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_Down);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(wnd_->LookupStyleRowCol(3, 1).GetControl(), GX_IDS_CTRL_PROGRESS);
        EXPECT_EQ(Value(3, 1), "40");
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(wnd_->LookupStyleRowCol(3, 1).GetControl(), c.style.GetControl());
        EXPECT_EQ(Value(3, 1), c.value);
        wnd_->SetCurrentCell(5, 3);
    }
}

}  // namespace

namespace {

// Ctrl+Insert in an empty edit cell being edited copies nothing and leaves the clipboard
// empty; Shift+Insert and Ctrl+V in a rich-text cell being edited then paste nothing and keep
// what was typed, and so they do with an empty text on the clipboard; a text is pasted, and a
// document with its formats.
TEST_F(ShortSessions, PastingIntoAnEditedRichTextCellTakesAnyClipboard) {
    const struct {
        const char* name;
        std::function<void()> fill;  // what the clipboard holds
        const char* stored;
        const char* bold;  // the part of it that is bold
    } cases[] = {
        {"after an empty copy",
         [&] {
             Put(2, 1, WithControl(GX_IDS_CTRL_EDIT), "");
             wnd_->SetCurrentCell(2, 1);
             Key(Qt::Key_F2);
             Key(Qt::Key_Insert, Qt::ControlModifier);
             EXPECT_EQ(QGuiApplication::clipboard()->mimeData(), nullptr);  // no entry at all
         },
         "x", ""},
        {"an empty text",
         [] {
             fw::Clipboard clip;
             ASSERT_TRUE(clip.IsOpen() && clip.Empty() && clip.SetText(""));
         },
         "x", ""},
        {"a text",
         [] {
             fw::Clipboard clip;
             ASSERT_TRUE(clip.IsOpen() && clip.Empty() && clip.SetText("yz"));
         },
         "xyz", ""},
        {"a document",
         [] {
             const std::string rtf = "{\\rtf1{\\b yz}}";
             fw::Clipboard clip;
             ASSERT_TRUE(clip.IsOpen() && clip.Empty() && clip.SetText("yz") &&
                         clip.SetData(CGXRichEditCtrl::RichTextFormat(),
                                      std::vector<std::uint8_t>(rtf.begin(), rtf.end())));
         },
         "xyz", "yz"},
    };
    for (const auto& c : cases) {
        for (const bool shiftInsert : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (shiftInsert ? " Shift+Insert" : " Ctrl+V"));
            Put(3, 2, CGXStyle().SetControl(GX_IDS_CTRL_RICHEDIT), "");
            wnd_->SetCurrentCell(5, 3);
            c.fill();
            ClickCell(3, 2);
            Type("x");
            if (shiftInsert)
                Key(Qt::Key_Insert, Qt::ShiftModifier);
            else
                Key(Qt::Key_V, Qt::ControlModifier);
            Key(Qt::Key_Return);
            EXPECT_EQ(GXRichPlainText(Value(3, 2)), c.stored);
            std::string bold;
            for (const GXRichParagraph& p : GXReadRichText(Value(3, 2)).paragraphs)
                for (const GXRichRun& run : p.runs)
                    if (run.format.bold)
                        bold += run.text;
            EXPECT_EQ(bold, c.bold);
        }
    }
}

}  // namespace

namespace {

CGXStyle Choices(unsigned id) {
    CGXStyle s = WithControl(id);
    s.SetChoiceList("red\ngreen\nblue");
    return s;
}

CGXStyle SpinTo50() {
    CGXStyle s = WithControl(GX_IDS_CTRL_SPINEDIT);
    s.SetUserAttribute(GX_IDS_UA_SPINBOUND_MIN, "0")
        .SetUserAttribute(GX_IDS_UA_SPINBOUND_MAX, "50");
    return s;
}

// A cell clicked into and typed into, then Ctrl+V (or Shift+Insert) with an empty text or only
// blanks on the clipboard, or no text at all (Ctrl+C on an empty cell leaves only that cell's
// style): what was typed stays in the cell's editor (a text cell takes the blanks behind it, a
// cell of numbers, digits or dates takes nothing), and Enter stores what the editor showed.
TEST_F(ShortSessions, AnEmptyOrBlankPasteIntoAnEditedCellKeepsTheTyping) {
    const struct {
        const char* name;
        CGXStyle style;
        const char* value;
        const char* typed;
        bool takesBlanks;  // a blank is text the cell keeps
    } cases[] = {
        {"edit", WithControl(GX_IDS_CTRL_EDIT), "3.5", "ab", true},
        {"spin", SpinTo50(), "5", "12", true},
        {"password", WithControl(GX_IDS_CTRL_PASSWORD), "secret", "ab", true},
        {"scroll edit", WithControl(GX_IDS_CTRL_SCROLLEDIT), "two", "ab", true},
        {"hot spot", WithControl(GX_IDS_CTRL_HOTSPOT), "spot", "ab", true},
        {"combo", Choices(GX_IDS_CTRL_COMBOBOX), "green", "ab", true},
        {"combo window", Choices(GX_IDS_CTRL_CBS_DROPDOWN), "red", "ab", true},
        {"mask", MaskedDigits(), "12345", "67", false},
        {"rich text", WithControl(GX_IDS_CTRL_RICHEDIT), "rich", "ab", true},
        {"currency", Dollars(), "12.5", "34", false},
        {"date-time", WithControl(GX_IDS_CTRL_DATETIME), "44197.5", "2", false},
        {"date-time no calendar", WithControl(GX_IDS_CTRL_DATETIMENOCAL), "44197.5", "2", false},
    };
    for (const auto& c : cases) {
        // A null text: the copy of an empty cell.
        for (const char* blanks : {"", "  ", static_cast<const char*>(nullptr)}) {
            for (const bool shiftInsert : {false, true}) {
                SCOPED_TRACE(std::string(c.name) +
                             (blanks ? " \"" + std::string(blanks) + "\"" : " no text") +
                             (shiftInsert ? " Shift+Insert" : " Ctrl+V"));
                Put(2, 1, c.style, c.value);
                wnd_->SetCurrentCell(4, 1);
                if (!blanks) {
                    Key(Qt::Key_C, Qt::ControlModifier);
                    ASSERT_FALSE(fw::Clipboard::IsFormatAvailable(fw::CF_TEXT));
                } else {
                    fw::Clipboard clip;
                    ASSERT_TRUE(clip.IsOpen() && clip.Empty() && clip.SetText(blanks));
                }
                ClickCell(2, 1);
                ASSERT_TRUE(wnd_->IsCurrentCell(2, 1));
                Type(c.typed);
                ASSERT_TRUE(wnd_->IsCurrentCell(2, 1));
                CGXControl* control = wnd_->GetCurrentCellControl();
                ASSERT_TRUE(control && control->IsActive());
                std::string typed;
                control->GetCurrentText(typed);
                if (shiftInsert)
                    Key(Qt::Key_Insert, Qt::ShiftModifier);
                else
                    Key(Qt::Key_V, Qt::ControlModifier);
                ASSERT_TRUE(wnd_->IsCurrentCell(2, 1));
                EXPECT_TRUE(control->IsActive());
                std::string edited;
                control->GetCurrentText(edited);
                EXPECT_EQ(edited, c.takesBlanks && blanks ? typed + blanks : typed);
                Key(Qt::Key_Return);
                if (c.style.GetControl() == GX_IDS_CTRL_PASSWORD) {
                    EXPECT_EQ(wnd_->GetValueRowCol(2, 1), edited);  // shown as stars
                    continue;
                }
                std::unique_ptr<CGXStyle> style = wnd_->CreateStyle();
                wnd_->ComposeStyleRowCol(2, 1, style.get());
                std::string shown;
                control->GetControlText(shown, 2, 1, nullptr, *style);
                wnd_->RecycleStyle(std::move(style));
                EXPECT_EQ(shown, edited);
            }
        }
    }
}

}  // namespace

namespace {

// A program's Remove Rows command takes the selected rows and removes them; Ctrl+Z brings them
// back. A click on the corner selects the whole table, whose rows begin at the header row: the
// removal takes only the body rows, never the header row, and Undo gives back exactly the rows
// there were, with their values and the headers' texts. Rows asked for beyond the last one are no
// rows: nothing is removed for them, and nothing is added back.
TEST_F(ShortSessions, RemovingRowsTakesOnlyBodyRowsAndUndoGivesThemBack) {
    const struct {
        const char* name;
        bool wholeTable;  // else rows `from` to `to`
        ROWCOL from, to;
        ROWCOL left;  // rows left after the removal
    } cases[] = {
        {"whole table", true, 0, 0, 0},
        {"header row and the first", false, 0, 1, 5},
        {"past the last row", false, 5, 9, 4},
        {"beyond the last row", false, 8, 9, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_->SetRowCount(6);
        for (ROWCOL r = 1; r <= 6; ++r) Put(r, 1, CGXStyle(), "r" + std::to_string(r));
        Put(0, 1, CGXStyle(), "head");
        wnd_->SetCurrentCell(1, 1);
        std::vector<ROWCOL> rows;
        if (c.wholeTable) {
            ClickCell(0, 0);
            wnd_->GetSelectedRows(rows, true, false);
        } else {
            for (ROWCOL r = c.from; r <= c.to; ++r) rows.push_back(r);
        }
        ASSERT_FALSE(rows.empty());
        wnd_->RemoveRows(rows.front(), rows.back());
        EXPECT_EQ(wnd_->GetRowCount(), c.left);
        EXPECT_EQ(Value(0, 1), "head");
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(wnd_->GetRowCount(), 6u);
        EXPECT_EQ(Value(0, 1), "head");
        for (ROWCOL r = 1; r <= 6; ++r) EXPECT_EQ(Value(r, 1), "r" + std::to_string(r)) << r;
        wnd_->SetSelection(0);
    }
}

}  // namespace

namespace {

// The current cell's row moves when the program inserts a row above it (the current cell and
// its edit go with it), in a hidden row or a merged one, which are not drawn: what the cell's
// control shows and what it stores afterwards are the cell's own. A cut clears what the
// control shows; what the user types is stored into the cell, not the row now above it.
TEST_F(ShortSessions, TheCurrentCellsControlFollowsItsRowWhenRowsAreInserted) {
    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merged row, typed" : "hidden row, cut");
        StartGrid();  // a grid of its own for each case
        for (ROWCOL r = 1; r <= 6; ++r)
            for (ROWCOL c = 1; c <= 2; ++c)
                Put(r, c, CGXStyle(),
                    std::string(1, static_cast<char>('a' + c - 1)) + std::to_string(r));
        ROWCOL row = 0, col = 0;
        if (merged) {
            wnd_->SetMergeCellsMode(2, false);
            wnd_->SetStyleRange(CGXRange(3, 1, 4, 2), &CGXStyle().SetMergeCell(3));
            Put(4, 1, CGXStyle(), "a3");
            ClickCell(4, 1);
        } else {
            // The last row, hidden, is removed with the current cell in it; Right makes the
            // cell beside the place it had current again.
            wnd_->HideRows(5, 5, true);
            wnd_->SetCurrentCell(6, 1);
            wnd_->RemoveRows(6, 6);
            Key(Qt::Key_Right);
        }
        ASSERT_TRUE(wnd_->GetCurrentCell(row, col));
        wnd_->InsertRows(row, 1);
        ASSERT_TRUE(wnd_->IsCurrentCell(row + 1, col));
        CGXControl* control = wnd_->GetCurrentCellControl();
        if (merged) {
            Type("-");
            ClickCell(1, 1);
            EXPECT_EQ(Value(row + 1, col), "-");
            EXPECT_EQ(Value(row, col), "");
        } else {
            Key(Qt::Key_X, Qt::ControlModifier);
            std::string shown;
            control->GetCurrentText(shown);
            EXPECT_EQ(Value(row + 1, col), "");
            EXPECT_EQ(shown, "");
        }
    }
}

}  // namespace

namespace {

// A cell's value with its value type, as undo must give it back.
struct TypedValue {
    std::string value;
    unsigned type = 0;
    bool operator==(const TypedValue&) const = default;
};
void PrintTo(const TypedValue& v, std::ostream* os) {
    *os << '"' << v.value << "\" of value type " << v.type;
}

// Undo and redo give each cell back the value it had with its value type: a text that reads as
// a number stays a text. The cells: a masked cell given the text "9" by a styles paste (the
// mask keeps the digit of "9 x1"), an edit cell a program gave the text "9" and the user typed
// over, and a row of such a text removed by the program.
TEST_F(ShortSessions, UndoAndRedoGiveEachCellItsValueTypeBack) {
    CGXStyle mask = WithControl(GX_IDS_CTRL_MASKEDIT);
    mask.SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, "##-##");
    wnd_->SetStyleRange(CGXRange().SetCols(2, 2), &mask);
    const auto at = [&](ROWCOL row, ROWCOL col) {
        CGXStyle s;
        wnd_->GetStyleRowCol(row, col, s, gxCopy, 0);
        return TypedValue{s.GetValue(), s.GetValueType()};
    };
    const TypedValue text9{"9", GX_VT_STRING};
    const struct {
        const char* name;
        ROWCOL row, col;               // the cell the step changes
        std::function<void()> before;  // what is there first
        std::function<void()> step;
    } cases[] = {
        {"styles paste", 1, 2,
         [&] {
             Put(1, 2, CGXStyle(), "1234");
             wnd_->SetCurrentCell(1, 1);
             Type("9 x1");
             Key(Qt::Key_Return);
             wnd_->SetCurrentCell(1, 1);
             Key(Qt::Key_C, Qt::ControlModifier);
         },
         [&] {
             Key(Qt::Key_Right);
             Key(Qt::Key_V, Qt::ControlModifier);
             EXPECT_EQ(at(1, 2), text9);
         }},
        {"typed over a text", 2, 1, [&] { Put(2, 1, CGXStyle(), "9"); },
         [&] {
             wnd_->SetCurrentCell(2, 1);
             Type("5");
             Key(Qt::Key_Return);
             EXPECT_EQ(Value(2, 1), "5");
         }},
        {"row removed", 3, 1, [&] { Put(3, 1, CGXStyle(), "9"); }, [&] { wnd_->RemoveRows(3, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_->SetCurrentCell(5, 3);
        c.before();
        const TypedValue before = at(c.row, c.col);
        c.step();
        const TypedValue after = at(c.row, c.col);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(at(c.row, c.col), before);
        Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(at(c.row, c.col), after);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(at(c.row, c.col), before);
    }
}

}  // namespace
