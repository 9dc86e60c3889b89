// Keys typed into a currency cell of a grid started as a program starts it: the sign typed over
// a selected amount, and a delete the amount's format refuses, leave the cell's window an
// amount that the next keys edit and Enter stores; Ctrl+V puts in the clipboard's digits as
// typing them would; a zero amount keeps the sign the user gives it.
#include "framework/persist/Clipboard.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/startup/GXLibraryStartup.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <vector>

namespace {

class CurrencyCellKeys : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({4, 2, 120}); }
    void Money(ROWCOL row, const char* value) {
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_CURRENCY)
            .SetValue(std::string(value))
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, ",.")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, "0")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_NEGATIVE, "0");
        wnd_->SetStyleRange(CGXRange(row, 1), &s);
    }
    // A key or a character, to where the keyboard focus is.
    struct Stroke {
        char ch;  // 0: the key
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    static Stroke Ch(char c) { return {c, Qt::Key_unknown, Qt::NoModifier}; }
    static Stroke K(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return {0, k, m}; }
    void Press(const Stroke& s) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = wnd_.get();
        if (s.ch)
            QTest::keyClick(target, s.ch);
        else
            QTest::keyClick(target, s.key, s.modifiers);
        wnd_->UpdateWindow();
    }
};

TEST_F(CurrencyCellKeys, SignAndRefusedDeleteLeaveAnAmountThatEnterStores) {
    const struct {
        const char* name;
        const char* before;
        std::vector<Stroke> strokes;
        const char* stored;
    } cases[] = {
        // The whole amount selected, the sign twice, a digit: the digit is the new amount.
        {"Home, Shift+End, -, -, 5",
         "1234.5",
         {K(Qt::Key_Home), K(Qt::Key_End, Qt::ShiftModifier), Ch('-'), Ch('-'), Ch('5')},
         "5.00"},
        // Deleting the closing parenthesis is refused: "($12.00)" stays, Home and 5 make it
        // -125.
        {"12, -, End, Shift+Left, Delete, Home, 5",
         "0",
         {K(Qt::Key_Home), Ch('1'), Ch('2'), Ch('-'), K(Qt::Key_End),
          K(Qt::Key_Left, Qt::ShiftModifier), K(Qt::Key_Delete), K(Qt::Key_Home), Ch('5')},
         "-125.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Money(2, c.before);
        wnd_->SetCurrentCell(2, 1);
        for (const Stroke& s : c.strokes) Press(s);
        Press(K(Qt::Key_Return));
        EXPECT_EQ(wnd_->GetValueRowCol(2, 1), c.stored);
        wnd_->SetCurrentCell(4, 2);
    }
}

// Ctrl+V into an edited amount: the clipboard's digits go in at the caret; a text without
// digits ("-", a word) leaves the amount as it was (a "-" made it $0.00).
TEST_F(CurrencyCellKeys, APasteIntoTheEditedAmountTakesItsDigits) {
    const struct {
        const char* before;
        const char* typed;  // starts the edit (else Home does)
        const char* clip;
        const char* shown;
        const char* stored;
    } cases[] = {
        {"7", "5", "-", "$75.00", "75.00"},
        {"1234.5", "", "-", "$1,234.50", "1234.5"},  // nothing changed: nothing stored
        {"1234.5", "", "abc", "$1,234.50", "1234.5"},
        {"1234.5", "", "x7", "$12,347.50", "12347.50"},  // at the caret, before the point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.clip);
        {
            fw::Clipboard clip;
            clip.Empty();
            clip.SetText(c.clip);
        }
        Money(2, c.before);
        wnd_->SetCurrentCell(2, 1);
        if (*c.typed)
            Press(Ch(*c.typed));
        else
            Press(K(Qt::Key_Home));
        Press(K(Qt::Key_V, Qt::ControlModifier));
        EXPECT_EQ(Editing(), c.shown);
        Press(K(Qt::Key_Return));
        EXPECT_EQ(wnd_->GetValueRowCol(2, 1), c.stored);
        EXPECT_EQ(Shown(2, 1), c.shown);
        wnd_->SetCurrentCell(4, 2);
    }
}

// Space gives a zero amount its sign: the cell stores and shows it so, and the digits typed
// into it next make a negative amount.
TEST_F(CurrencyCellKeys, TheSignOfAZeroAmountIsStoredAsShown) {
    Money(2, "0");
    wnd_->SetCurrentCell(2, 1);
    Press(K(Qt::Key_End));
    Press(K(Qt::Key_Space));
    EXPECT_EQ(Editing(), "($0.00)");
    Press(K(Qt::Key_Return));
    EXPECT_EQ(wnd_->GetValueRowCol(2, 1), "-0.00");
    EXPECT_EQ(Shown(2, 1), "($0.00)");

    wnd_->SetCurrentCell(2, 1);
    Press(K(Qt::Key_Home));
    Press(Ch('5'));
    EXPECT_EQ(Editing(), "($5.00)");
    Press(K(Qt::Key_Return));
    EXPECT_EQ(wnd_->GetValueRowCol(2, 1), "-5.00");
}

}  // namespace
