// What a user types, pastes or clears in a grid started as a program starts it is never lost,
// never stored as something that was not typed, and never ends the program: undo and a styles
// paste into an amount cell that has no style of its own; a paste of an emptied clipboard; undo
// of typing in a password cell; a pasted text a list cannot show; an amount too large for a
// number; read-only cells under Delete, Cut, a paste, a direct move and a fill; a cell edited
// after one with a shorter maximum length; Delete in a masked cell; a
// character outside the basic plane at a cell's maximum length; Replace All over passwords and over
// letters outside ASCII and over read-only cells; and a program's stores beside a rich-text cell.
#include "framework/base/TextCase.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXComboBox.h"
#include "grid/controls/CGXHotSpotEdit.h"
#include "grid/controls/CGXListBox.h"
#include "grid/controls/CGXMaskControl.h"
#include "grid/controls/CGXPasswordControl.h"
#include "grid/controls/CGXRadioButton.h"
#include "grid/controls/CGXRichEditCtrl.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/controls/CGXVScrollEdit.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "grid/startup/tests/StartedGrid.h"
#include "testsupport/DoubleClick.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// Named, not anonymous: the test files of a folder are built together.
namespace nothing_typed_lost {

using started_grid::Boxes;

class NothingTypedLost : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({8, 4, 90, {0, 0, 440, 260}}); }
    std::string Stored(ROWCOL row, ROWCOL col) { return wnd_->GetStoredValueRowCol(row, col); }
    QPoint Center(ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Cells (2, 1) and (2, 2) selected as a block, and its fill handle (the block's lower right
    // corner) dragged down to row 4.
    void FillTheBlockDownToRow4() {
        ClickCell(2, 1);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, Center(2, 2));
        const fw::Rect corner = wnd_->CalcRectFromRowCol(2, 2);
        const QPoint handle(corner.right - 2, corner.bottom - 2);
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, handle);
        QTest::mouseMove(wnd_.get(), (handle + Center(4, 2)) / 2);
        QTest::mouseMove(wnd_.get(), Center(4, 2));
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, Center(4, 2));
        QApplication::processEvents();
    }
};

// A key a test presses, with its modifiers and the name it is traced by.
struct NamedKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

// The value a test first gives the cell, to see whether it is kept.
std::string Old(ROWCOL row, ROWCOL col) {
    return "v" + std::to_string(row) + std::to_string(col);
}

// What clearing and pasting say of read-only cells.
constexpr const char* kLeftOne = "A read-only cell was left as it was.";
constexpr const char* kNothingPasted =
    "Nothing was pasted: the cells pasted over include read-only cells.";

CGXStyle Control(unsigned id) {
    CGXStyle s;
    s.SetControl(static_cast<std::uint16_t>(id));
    return s;
}

CGXStyle Money() {
    CGXStyle s = Control(GX_IDS_CTRL_CURRENCY);
    s.SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
        .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2");
    return s;
}

// --- an amount cell without a style of its own

// A column of amount cells whose cells have no style: typing into one and taking it back
// with Ctrl+Z gives the cell back its empty value (the cell's style goes again); a copied
// column of cells without styles pasted over an amount cell being current stores nothing.
TEST_F(NothingTypedLost, AnAmountCellWithoutAStyleOfItsOwnTakesUndoAndAStylesPaste) {
    const CGXStyle money = Money();
    wnd_->SetStyleRange(CGXRange().SetCols(2, 2), &money, gxOverride, 0, 0);
    ClickCell(1, 2);
    TypeText("5");
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(1, 2), "5.00");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Stored(1, 2), "");

    const fw::Rect header = wnd_->CalcRectFromRowCol(0, 3);
    ixo::testsupport::DoubleClick(wnd_.get(),
                                  QPoint((header.left + header.right) / 2, header.top + 3));
    Key(Qt::Key_Insert, Qt::ControlModifier);
    ClickCell(1, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Stored(1, 2), "");
}

// --- a paste of nothing

// Ctrl+C on an empty cell leaves no text on the clipboard, only the empty cell's style. With
// the keyboard in the grid window while an edit cell is being edited, Ctrl+V reaches the grid;
// it changes nothing, and the typing is still there when the focus has left the window and come
// back, to be stored with Enter. (A departure from the paste as the library has it, which goes on
// to paste the copied cell over the one being edited when its editor takes nothing.)
TEST_F(NothingTypedLost, APasteOfNothingThroughTheGridWindowKeepsTheTyping) {
    QLineEdit other;
    other.setGeometry(0, 300, 200, 30);
    other.show();
    QApplication::setActiveWindow(wnd_.get());
    wnd_->SetCurrentCell(5, 3);
    Key(Qt::Key_C, Qt::ControlModifier);
    ClickCell(2, 1);
    TypeText(".");
    wnd_->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(wnd_.get(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    FocusAwayAndBack(other);
    EXPECT_EQ(Editing(), ".");
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 1), ".");
}

// --- undo of typing in a password cell

// Ctrl+Z while typing takes the typing back and leaves the cell's text in its editor: the next
// keys edit the stored text, in a password cell as in an edit cell. (A departure from the edit
// window that leaves every other Ctrl character to the window too: Ctrl+Z and Ctrl+R are the
// grid's alone.)
TEST_F(NothingTypedLost, UndoOfTypingLeavesTheStoredTextToEdit) {
    for (unsigned id : {GX_IDS_CTRL_EDIT, GX_IDS_CTRL_PASSWORD}) {
        SCOPED_TRACE(id);
        Put(2, 1, Control(id), "-");
        ClickCell(2, 1);
        TypeText(".");
        Key(Qt::Key_Z, Qt::ControlModifier);
        Key(Qt::Key_Home);
        TypeText("x");
        Key(Qt::Key_Return);
        EXPECT_EQ(Stored(2, 1), "x-");
    }
}

// --- a list box takes only its lines

// Ctrl+V and Shift+Insert on a list-box cell: a text that is one of its lines (in any case)
// stores that line, any other text leaves the cell as it was. (A departure from the list box
// that opens on any key going down: Shift, Ctrl and Insert leave it closed, so that the paste
// reaches the grid.)
TEST_F(NothingTypedLost, AListBoxTakesOnlyOneOfItsLinesPasted) {
    CGXStyle list = Control(GX_IDS_CTRL_LISTBOX);
    list.SetChoiceList("One\nTwo\nThree");
    const struct {
        const char* pasted;
        const char* stored;
    } cases[] = {{"12-34", "Two"}, {"Thr", "Two"}, {"three", "Three"}, {"One", "One"}};
    for (const auto& c : cases) {
        for (const bool ctrlV : {true, false}) {
            SCOPED_TRACE(std::string(c.pasted) + (ctrlV ? ", Ctrl+V" : ", Shift+Insert"));
            Put(2, 1, list, "Two");
            wnd_->SetCurrentCell(2, 1);
            PutOnClipboard(c.pasted);
            if (ctrlV)
                Key(Qt::Key_V, Qt::ControlModifier);
            else
                Key(Qt::Key_Insert, Qt::ShiftModifier);
            wnd_->SetCurrentCell(5, 3);
            EXPECT_EQ(Stored(2, 1), c.stored);
        }
    }
}

// --- an amount too large for a number

// 320 nines are more than any amount: a paste of them, into the cell or into its editor, and
// typing them leave the amount as it was.
TEST_F(NothingTypedLost, AnAmountTooLargeForANumberIsRefused) {
    const std::string nines(320, '9');
    Put(2, 1, Money(), "7.00");
    wnd_->SetCurrentCell(2, 1);
    PutOnClipboard(nines);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Stored(2, 1), "7.00");
    Key(Qt::Key_F2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Editing().find("inf"), std::string::npos) << Editing();
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 1), "7.00");
}

// --- read-only cells

// A departure from clearing as the library's clear step has it (every cell with a text is
// emptied): Delete, Ctrl+Delete (the cells' styles), Shift+Delete and Ctrl+X over a block of
// cells that includes read-only ones (read-only by the cell's, the row's or the column's style)
// leave the read-only cells as they are and say once how many they left; the other cells are
// cleared as one step that undo takes back. Delete on a read-only cell alone says so too.
TEST_F(NothingTypedLost, ClearingLeavesReadOnlyCellsAndSaysSo) {
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    // The block is rows 2 and 3 of columns 1 and 2; (3, 2) is read-only in every way.
    const struct {
        const char* name;
        CGXRange readOnlyBy;
        std::vector<std::pair<ROWCOL, ROWCOL>> kept;
        const char* told;
    } ways[] = {
        {"cell", CGXRange(3, 2), {{3, 2}}, kLeftOne},
        {"row",
         CGXRange().SetRows(3, 3),
         {{3, 1}, {3, 2}},
         "2 read-only cells were left as they were."},
        {"column",
         CGXRange().SetCols(2, 2),
         {{2, 2}, {3, 2}},
         "2 read-only cells were left as they were."},
    };
    const NamedKey keys[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
    };
    for (const auto& way : ways) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(way.name) + ", " + k.name);
            for (ROWCOL row = 2; row <= 3; ++row)
                for (ROWCOL col = 1; col <= 2; ++col)
                    wnd_->SetValueRange(CGXRange(row, col), Old(row, col));
            wnd_->SetStyleRange(way.readOnlyBy, &readOnly, gxOverride, 0, 0);
            ClickCell(2, 1);
            QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, Center(3, 2));
            Boxes boxes;
            Key(k.key, k.mods);
            for (ROWCOL row = 2; row <= 3; ++row)
                for (ROWCOL col = 1; col <= 2; ++col) {
                    const bool kept =
                        std::count(way.kept.begin(), way.kept.end(), std::make_pair(row, col)) > 0;
                    EXPECT_EQ(Stored(row, col), kept ? Old(row, col) : "") << row << "," << col;
                }
            EXPECT_EQ(boxes.texts, std::vector<std::string>{way.told});
            Key(Qt::Key_Z, Qt::ControlModifier);
            for (ROWCOL row = 2; row <= 3; ++row)
                for (ROWCOL col = 1; col <= 2; ++col)
                    EXPECT_EQ(Stored(row, col), Old(row, col)) << row << "," << col;
            // Delete on the read-only cell alone.
            ClickCell(3, 2);
            boxes.texts.clear();
            Key(Qt::Key_Delete);
            EXPECT_EQ(Stored(3, 2), Old(3, 2));
            EXPECT_EQ(boxes.texts, std::vector<std::string>{kLeftOne});
            wnd_->SetStyleRange(way.readOnlyBy, &readOnly, gxExclude, 0, 0);
        }
    }
}

// A password's text never reaches the clipboard (a copy carries its mask at most), so a cut
// that cleared it would lose it: a cut over a password cell empties the cells beside it and
// leaves the password. Pasted elsewhere, the block brings the other cells; Ctrl+Z puts them
// back. Delete and Return still empty a password: they copy nothing, and Ctrl+Z takes it back.
TEST_F(NothingTypedLost, ACutLeavesAPasswordItCannotCarry) {
    CGXStyle password;
    password.SetControl(GX_IDS_CTRL_PASSWORD);
    const NamedKey cuts[] = {
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
    };
    for (const auto& k : cuts) {
        SCOPED_TRACE(k.name);
        wnd_->SetValueRange(CGXRange(2, 1), "left");
        Put(2, 2, password, "s3cret");
        wnd_->SetValueRange(CGXRange(2, 3), "right");
        ClickCell(2, 1);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, Center(2, 3));
        Key(k.key, k.mods);
        EXPECT_EQ(Stored(2, 1), "");
        EXPECT_EQ(Stored(2, 2), "s3cret");
        EXPECT_EQ(Stored(2, 3), "");
        EXPECT_EQ(QApplication::clipboard()->text().toStdString().find("s3cret"),
                  std::string::npos);
        ClickCell(6, 1);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Stored(6, 1), "left");
        EXPECT_EQ(Stored(6, 3), "right");
        Key(Qt::Key_Z, Qt::ControlModifier);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Stored(2, 1), "left");
        EXPECT_EQ(Stored(2, 2), "s3cret");
        EXPECT_EQ(Stored(2, 3), "right");
        EXPECT_EQ(Stored(6, 1), "");
    }
    ClickCell(2, 2);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 2), "");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Stored(2, 2), "s3cret");
}

// The active check boxes and radio buttons hold a chosen value until the cell is left; on a
// read-only cell, Space and Delete leave the value, as a read-only edit leaves its text.
TEST_F(NothingTypedLost, AnActiveCheckBoxOrRadioButtonLeavesAReadOnlyValueUnderDelete) {
    const struct {
        const char* name;
        unsigned control;
    } controls[] = {{"check box", GX_IDS_CTRL_CHECKBOX_EX},
                    {"check box 3-D", GX_IDS_CTRL_CHECKBOX3D_EX},
                    {"radio buttons", GX_IDS_CTRL_RADIOBTNEX},
                    {"radio buttons 3-D", GX_IDS_CTRL_RADIOBTN3DEX}};
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetControl(c.control).SetChoiceList("a\nb\nc").SetReadOnly(true);
        Put(2, 1, style, "1");
        ClickCell(3, 1);
        Key(Qt::Key_Up);
        TypeText(" ");
        Key(Qt::Key_Delete);
        Key(Qt::Key_Down);
        EXPECT_EQ(Stored(2, 1), "1");
    }
}

// A paste over cells that include a read-only one changes none of them and says why.
TEST_F(NothingTypedLost, APasteOverAReadOnlyCellSaysWhyNothingWasPasted) {
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    for (ROWCOL col = 1; col <= 3; ++col)
        wnd_->SetValueRange(CGXRange(2, col), "v" + std::to_string(col));
    wnd_->SetStyleRange(CGXRange(2, 2), &readOnly);
    for (const char* pasted : {"p1\tp2\tp3", "p2"}) {
        SCOPED_TRACE(pasted);
        PutOnClipboard(pasted);
        ClickCell(2, pasted[1] == '1' ? 1 : 2);
        Boxes boxes;
        Key(Qt::Key_V, Qt::ControlModifier);
        for (ROWCOL col = 1; col <= 3; ++col) EXPECT_EQ(Stored(2, col), "v" + std::to_string(col));
        EXPECT_EQ(boxes.texts, std::vector<std::string>{kNothingPasted});
    }
    // Cells copied in the grid itself (their styles on the clipboard): one cell onto the
    // read-only one, and a row of three onto the row that holds it.
    for (ROWCOL col = 1; col <= 3; ++col)
        wnd_->SetValueRange(CGXRange(3, col), "w" + std::to_string(col));
    const struct {
        ROWCOL lastCopied;
        ROWCOL pastedAt;
    } copies[] = {{1, 2}, {3, 1}};
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.lastCopied);
        ClickCell(3, 1);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier,
                          Center(3, copy.lastCopied));
        Key(Qt::Key_C, Qt::ControlModifier);
        ClickCell(2, copy.pastedAt);
        Boxes boxes;
        Key(Qt::Key_V, Qt::ControlModifier);
        for (ROWCOL col = 1; col <= 3; ++col) EXPECT_EQ(Stored(2, col), "v" + std::to_string(col));
        EXPECT_EQ(boxes.texts, std::vector<std::string>{kNothingPasted});
    }
}

// An empty cell copied or cut comes to the clipboard as a cell without a style, which empties
// the cell it is pasted on: over a read-only cell it changes nothing either. Where cut cells
// move directly (the grid's direct cut and paste), neither the cell moved onto nor a cut
// read-only cell changes.
TEST_F(NothingTypedLost, AnEmptyCellPastedOrCutCellsMovedLeaveReadOnlyCellsAlone) {
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    wnd_->SetValueRange(CGXRange(2, 2), "-7");
    wnd_->SetValueRange(CGXRange(3, 1), "w1");
    wnd_->SetStyleRange(CGXRange(2, 2), &readOnly);
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_X}) {
        SCOPED_TRACE(key == Qt::Key_C ? "copy" : "cut");
        ClickCell(4, 1);  // empty
        Key(key, Qt::ControlModifier);
        ClickCell(2, 2);
        Boxes boxes;
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(Stored(2, 2), "-7");
        EXPECT_EQ(boxes.texts, std::vector<std::string>{kNothingPasted});
    }
    // A cut block moves directly: onto the read-only cell, and a block that holds it.
    wnd_->GetParam()->m_bDirectCutPaste = true;
    wnd_->SetValueRange(CGXRange(2, 1), "v1");
    const struct {
        ROWCOL cutRow, cutFirst, cutLast, pastedRow, pastedCol;
        const char* told;
    } moves[] = {{3, 1, 1, 2, 2, kNothingPasted},
                 {2, 1, 2, 4, 1, "Nothing was moved: the cells cut include read-only cells."}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.cutRow);
        ClickCell(move.cutRow, move.cutFirst);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier,
                          Center(move.cutRow, move.cutLast));
        Key(Qt::Key_X, Qt::ControlModifier);
        ClickCell(move.pastedRow, move.pastedCol);
        Boxes boxes;
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Stored(2, 1), "v1");
        EXPECT_EQ(Stored(2, 2), "-7");
        EXPECT_EQ(Stored(3, 1), "w1");
        EXPECT_EQ(Stored(4, 1), "");
        EXPECT_EQ(boxes.texts, std::vector<std::string>{move.told});
    }
}

// A grid made read-only whose program still writes into it (the store lock off): what the
// user types, clears, cuts or pastes leaves every cell as the program wrote it.
TEST_F(NothingTypedLost, AReadOnlyGridTakesNothingFromTheUser) {
    wnd_->GetParam()->m_bLockReadOnly = false;
    for (ROWCOL row = 2; row <= 3; ++row)
        for (ROWCOL col = 1; col <= 2; ++col)
            wnd_->SetValueRange(CGXRange(row, col), Old(row, col));
    ASSERT_TRUE(wnd_->ChangeReadOnly(true));
    PutOnClipboard("pasted");
    Boxes boxes;
    ClickCell(2, 1);
    TypeText("typed");
    Key(Qt::Key_Return);
    const NamedKey keys[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        ClickCell(2, 1);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, Center(3, 2));
        Key(k.key, k.mods);
        ClickCell(3, 2);
        Key(k.key, k.mods);
        for (ROWCOL row = 2; row <= 3; ++row)
            for (ROWCOL col = 1; col <= 2; ++col)
                EXPECT_EQ(Stored(row, col), Old(row, col)) << row << "," << col;
    }
    EXPECT_TRUE(wnd_->SetValueRange(CGXRange(2, 1), "program"));
    EXPECT_EQ(Stored(2, 1), "program");
}

// A fill of values repeats what each source cell holds, not the text it shows: a list cell
// keeps the key of its choice ("2", shown "Green") and a masked cell its input characters
// ("12345", shown "123-45"), as a copy and paste of the same cells would; a plain text stays
// as it is. A password cell's copy text is its mask ("******"): a fill that repeated the copy
// text would make the mask the new cells' password, so a password column filled down repeats
// the password itself.
TEST_F(NothingTypedLost, AFillOfValuesRepeatsWhatTheCellsHoldNotWhatTheyShow) {
    wnd_->GetParam()->m_bExcelLikeFill = true;
    wnd_->GetParam()->m_bExcelLikeSelectionFrame = true;
    wnd_->GetParam()->m_wExcelLikeFillFlags = 0x01;
    CGXStyle list;
    list.SetControl(GX_IDS_CTRL_TABBED_DROPDOWNLIST)
        .SetChoiceList("1\tRed\n2\tGreen\n3\tBlue")
        .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "1");
    CGXStyle mask;
    mask.SetControl(GX_IDS_CTRL_MASKEDIT).SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, "###-##");
    CGXStyle plain;
    plain.SetControl(GX_IDS_CTRL_EDIT);
    CGXStyle pw;
    pw.SetControl(GX_IDS_CTRL_PASSWORD);
    const struct {
        const char* name;
        const CGXStyle& column;
        const char* held;
    } cases[] = {{"tabbed list", list, "2"},
                 {"mask", mask, "12345"},
                 {"plain", plain, "a-b"},
                 {"password", pw, "s3cret"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_->SetStyleRange(CGXRange().SetCols(1, 1), &c.column, gxOverride, 0, 0);
        wnd_->SetValueRange(CGXRange(2, 1), c.held);
        for (ROWCOL row = 3; row <= 4; ++row) wnd_->SetValueRange(CGXRange(row, 1), "");
        // The block is the cell and its neighbour (a click alone selects no block).
        wnd_->SetValueRange(CGXRange(2, 2), "x");
        FillTheBlockDownToRow4();
        for (ROWCOL row = 3; row <= 4; ++row) EXPECT_EQ(Stored(row, 1), c.held) << row;
        Key(Qt::Key_Z, Qt::ControlModifier);
        for (ROWCOL row = 3; row <= 4; ++row) EXPECT_EQ(Stored(row, 1), "") << row;
    }
}

// A fill of values stores each new cell's value as the user's own entry of it: a number is
// stored as a number, as when typed, so that a column with a number format shows it in that
// format. A value 0.5 in a column whose format is the time of day (a 12-hour clock with
// seconds) is noon: "12:00:00 PM", whether typed or filled.
TEST_F(NothingTypedLost, AFilledNumberIsStoredAsTheNumberItIs) {
    wnd_->GetParam()->m_bExcelLikeFill = true;
    wnd_->GetParam()->m_bExcelLikeSelectionFrame = true;
    wnd_->GetParam()->m_wExcelLikeFillFlags = 0x01;
    CGXStyle timeOfDay;
    timeOfDay.SetControl(GX_IDS_CTRL_EDIT).SetFormat(26);
    wnd_->SetStyleRange(CGXRange().SetCols(1, 1), &timeOfDay, gxOverride, 0, 0);
    ClickCell(2, 1);
    TypeText("0.5");
    Key(Qt::Key_Return);
    wnd_->SetValueRange(CGXRange(2, 2), "x");
    FillTheBlockDownToRow4();
    for (ROWCOL row = 2; row <= 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Stored(row, 1), "0.5");
        CGXStyle style;
        wnd_->GetStyleRowCol(row, 1, style, gxCopy, 0);
        EXPECT_EQ(style.GetValueType(), static_cast<unsigned>(GX_VT_NUMBER));
        ClickCell(row, 1);
        EXPECT_EQ(Editing(), "12:00:00 PM");
    }
}

// A fill by the selection's handle writes the block again into the cells it is dragged over,
// as the user's own change of them: a read-only cell among them (by its own, its row's or its
// column's style) is left as it is and the user told once, whether the fill copies values or
// whole styles; the other cells are filled, and undo takes the fill back as one step.
TEST_F(NothingTypedLost, AFillLeavesReadOnlyCellsAndSaysSo) {
    wnd_->GetParam()->m_bExcelLikeFill = true;
    wnd_->GetParam()->m_bExcelLikeSelectionFrame = true;
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    const struct {
        const char* name;
        CGXRange readOnlyBy;
        std::vector<std::pair<ROWCOL, ROWCOL>> kept;  // among rows 3 and 4 of columns 1 and 2
        const char* told;
    } ways[] = {
        {"cell", CGXRange(4, 1), {{4, 1}}, kLeftOne},
        {"row",
         CGXRange().SetRows(4, 4),
         {{4, 1}, {4, 2}},
         "2 read-only cells were left as they were."},
        {"column",
         CGXRange().SetCols(2, 2),
         {{3, 2}, {4, 2}},
         "2 read-only cells were left as they were."},
    };
    for (const unsigned options : {0x01u, 0x02u}) {
        wnd_->GetParam()->m_wExcelLikeFillFlags = static_cast<std::uint16_t>(options);
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (options == 1 ? ", values" : ", styles"));
            wnd_->SetValueRange(CGXRange(2, 1), "a");
            wnd_->SetValueRange(CGXRange(2, 2), "b");
            for (ROWCOL row = 3; row <= 4; ++row)
                for (ROWCOL col = 1; col <= 2; ++col)
                    wnd_->SetValueRange(CGXRange(row, col), Old(row, col));
            wnd_->SetStyleRange(way.readOnlyBy, &readOnly, gxOverride, 0, 0);
            Boxes boxes;
            FillTheBlockDownToRow4();
            for (ROWCOL row = 3; row <= 4; ++row)
                for (ROWCOL col = 1; col <= 2; ++col) {
                    const bool kept =
                        std::count(way.kept.begin(), way.kept.end(), std::make_pair(row, col)) > 0;
                    EXPECT_EQ(Stored(row, col), kept       ? Old(row, col)
                                                : col == 1 ? "a"
                                                           : "b")
                        << row << "," << col;
                }
            EXPECT_EQ(boxes.texts, std::vector<std::string>{way.told});
            Key(Qt::Key_Z, Qt::ControlModifier);
            for (ROWCOL row = 3; row <= 4; ++row)
                for (ROWCOL col = 1; col <= 2; ++col)
                    EXPECT_EQ(Stored(row, col), Old(row, col)) << row << "," << col;
            wnd_->SetStyleRange(way.readOnlyBy, &readOnly, gxExclude, 0, 0);
        }
    }
}

// --- Delete in a masked cell

// Delete empties a masked cell's editor: the digits typed next fill it from its first
// position, with or without Home first.
TEST_F(NothingTypedLost, DigitsTypedAfterDeleteFillAMaskFromItsStart) {
    CGXStyle mask = Control(GX_IDS_CTRL_MASKEDIT);
    mask.SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, "###-##");
    for (bool home : {false, true}) {
        SCOPED_TRACE(home ? "Home" : "no Home");
        Put(2, 1, mask, "12345");
        wnd_->SetCurrentCell(2, 1);
        Key(Qt::Key_Delete);
        if (home)
            Key(Qt::Key_Home);
        TypeText("987");
        Key(Qt::Key_Return);
        EXPECT_EQ(Stored(2, 1), "987");
    }
}

// Cut cells wait to be moved until the paste; rows removed meanwhile shift other cells into
// the places the cut named. The pending cut is forgotten then: the paste gives a copy of what
// was cut, and no cell that moved into those places is taken away.
TEST_F(NothingTypedLost, RowsRemovedUnderAPendingCutMoveNoOtherCells) {
    wnd_->GetParam()->m_bDirectCutPaste = true;
    for (ROWCOL row = 2; row <= 4; ++row)
        wnd_->SetValueRange(CGXRange(row, 1), std::string(1, char('a' + row - 2)));
    ClickCell(3, 1);
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, Center(4, 1));
    Key(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(wnd_->GetParam()->m_bCutPending);
    wnd_->RemoveRows(2, 2);  // "a" goes; "b" and "c" are rows 2 and 3 now
    ClickCell(6, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Stored(2, 1), "b");
    EXPECT_EQ(Stored(3, 1), "c");
    EXPECT_EQ(Stored(6, 1), "b");
    EXPECT_EQ(Stored(7, 1), "c");
}

// --- a cell's maximum length

// Cells of one control share its editor: a cell without a maximum length edits its whole text
// after typing in one that takes 4 characters, and what is typed at its end goes after it.
TEST_F(NothingTypedLost, ACellWithoutALimitEditsItsWholeTextAfterALimitedOne) {
    CGXStyle limited = Control(GX_IDS_CTRL_EDIT);
    limited.SetMaxLength(4);
    Put(2, 1, limited, "-7");
    Put(2, 2, Control(GX_IDS_CTRL_EDIT), "=A1+1");
    ClickCell(2, 1);
    TypeText("1-.");
    ClickCell(2, 2);
    Key(Qt::Key_F2);
    EXPECT_EQ(Editing(), "=A1+1");
    Key(Qt::Key_End);
    TypeText("0");
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 2), "=A1+10");
    EXPECT_EQ(Stored(2, 1), "1-.");
}

// --- characters outside the basic plane

// A cell that takes 8 characters takes 8 characters, whatever their size: a smiley typed as
// the 8th goes in as it is, five of them are five, and a 9th character is refused; nothing
// else takes its place. (A rich-text cell is compared by the text it shows.)
TEST_F(NothingTypedLost, ACellCountsEveryCharacterAsOne) {
    const char* smiley = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
    const std::string five = std::string(smiley) + smiley + smiley + smiley + smiley;
    CGXStyle combo = Control(GX_IDS_CTRL_COMBOBOX);
    combo.SetChoiceList("red\ngreen");
    const struct {
        const char* name;
        CGXStyle style;
    } cells[] = {
        {"edit", Control(GX_IDS_CTRL_EDIT)},
        {"scroll edit", Control(GX_IDS_CTRL_SCROLLEDIT)},
        {"combo box", combo},
        {"spin", Control(GX_IDS_CTRL_SPINEDIT)},
        {"hot spot", Control(GX_IDS_CTRL_HOTSPOT)},
        {"password", Control(GX_IDS_CTRL_PASSWORD)},
        {"rich text", Control(GX_IDS_CTRL_RICHEDIT)},
    };
    const struct {
        std::string typed;
        std::string kept;
    } texts[] = {
        {std::string("1234567") + smiley, std::string("1234567") + smiley},
        {five, five},
        {std::string("12345678") + smiley, "12345678"},
    };
    for (const auto& cell : cells) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(cell.name) + ": " + t.typed);
            CGXStyle style = cell.style;
            style.SetMaxLength(8);
            Put(2, 1, style, "");
            ClickCell(2, 1);
            TypeText(t.typed);
            Key(Qt::Key_Return);
            std::unique_ptr<CGXStyle> composed = wnd_->CreateStyle();
            wnd_->ComposeStyleRowCol(2, 1, composed.get());
            std::string shown;
            wnd_->GetRegisteredControl(composed->GetControl())
                ->GetControlText(shown, 2, 1, nullptr, *composed);
            EXPECT_EQ(cell.name == std::string("rich text") ? shown : Stored(2, 1), t.kept);
            wnd_->RecycleStyle(std::move(composed));
        }
    }
}

// Backspace after Left in a password cell takes the character before the caret, never half of
// a smiley.
TEST_F(NothingTypedLost, BackspaceInAPasswordNeverSplitsACharacter) {
    Put(2, 1, Control(GX_IDS_CTRL_PASSWORD), "");
    ClickCell(2, 1);
    TypeText(
        "a\xF0\x9F\x98\x80"
        "b");
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 1),
              "\xF0\x9F\x98\x80"
              "b");
}

// --- find and replace

class FindAndReplace : public NothingTypedLost {
protected:
    void TearDown() override {
        CGXFindReplaceSettings::Get().dialog.reset();
        NothingTypedLost::TearDown();
    }
    fw::FindReplaceDialog& Dialog(const char* find, const char* with) {
        wnd_->ShowFindReplaceDialog(false);
        fw::FindReplaceDialog& d = *CGXFindReplaceSettings::Get().dialog;
        d.SetDlgItemText(fw::IDC_FR_FINDWHAT, find);
        d.SetDlgItemText(fw::IDC_FR_REPLACEWITH, with);
        return d;
    }
    void Press(fw::FindReplaceDialog& d, int id) {
        QTest::mouseClick(d.GetDlgItem(id)->focusProxy(), Qt::LeftButton);
        QApplication::processEvents();
    }
};

// A departure from find and replace as the library has them, which match what a cell shows and
// in a password cell would replace its mask over its text: password cells take no part.
// Replace All of the mask character leaves the stored texts as they are (an edit cell beside
// them takes it), and Find Next does not find a password's own text, nor does the dialog take
// it from the edited cell's selection.
TEST_F(FindAndReplace, PasswordsAreNeitherReplacedThroughTheirMaskNorFound) {
    Put(1, 1, Control(GX_IDS_CTRL_PASSWORD), "s3cret");
    Put(2, 1, Control(GX_IDS_CTRL_PASSWORD), "hunter2");
    Put(3, 1, CGXStyle(), "a*b");
    wnd_->SetCurrentCell(1, 1);
    Boxes boxes;
    fw::FindReplaceDialog& d = Dialog("*", "x");
    Press(d, fw::IDC_FR_REPLACEALL);
    EXPECT_EQ(Stored(1, 1), "s3cret");
    EXPECT_EQ(Stored(2, 1), "hunter2");
    EXPECT_EQ(Stored(3, 1), "axb");

    ClickCell(1, 1);
    Key(Qt::Key_F2);
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    CGXFindReplaceSettings::Get().dialog.reset();
    fw::FindReplaceDialog& again = Dialog("", "");
    EXPECT_EQ(again.GetFindString(), "*");
    boxes.texts.clear();
    again.SetDlgItemText(fw::IDC_FR_FINDWHAT, "cret");
    Press(again, fw::IDOK);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot find \"cret\"."});
    EXPECT_EQ(Stored(1, 1), "s3cret");
}

// Replace All changes the current column from the current row to the last row, as one step:
// a read-only cell is left as it is, a row above the current one is not searched, and one undo
// gives every replaced cell its text back; in edit cells and in static ones, whose text the
// grid replaces without an editor's help.
TEST_F(FindAndReplace, ReplaceAllLeavesReadOnlyCellsAndUndoesAsOneStep) {
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    const char* old[] = {"ab0", "ab1", "ab2", "xab", "", "", "", "ab8"};
    const char* replaced[] = {"ab0", "Z1", "ab2", "xZ", "", "", "", "Z8"};
    for (const unsigned control : {GX_IDS_CTRL_EDIT, GX_IDS_CTRL_STATIC}) {
        SCOPED_TRACE(control == GX_IDS_CTRL_EDIT ? "edit" : "static");
        for (ROWCOL row = 1; row <= 8; ++row) Put(row, 1, Control(control), old[row - 1]);
        wnd_->SetStyleRange(CGXRange(3, 1), &readOnly);
        ClickCell(2, 1);
        Boxes boxes;
        fw::FindReplaceDialog& d = Dialog("ab", "Z");
        Press(d, fw::IDC_FR_REPLACEALL);
        for (ROWCOL row = 1; row <= 8; ++row) EXPECT_EQ(Stored(row, 1), replaced[row - 1]) << row;
        ClickCell(6, 1);
        Key(Qt::Key_Z, Qt::ControlModifier);
        for (ROWCOL row = 1; row <= 8; ++row) EXPECT_EQ(Stored(row, 1), old[row - 1]) << row;
        CGXFindReplaceSettings::Get().dialog.reset();
    }
}

// Without match case, Replace All finds what Find Next finds: letters outside ASCII in either
// case, in cells that are not being edited and in the one being edited.
TEST_F(FindAndReplace, ReplaceAllMatchesLettersBeyondAsciiAsFindDoes) {
    const struct {
        const char* text;
        const char* find;
        const char* with;
        const char* replaced;
    } cases[] = {
        {"caf\xC3\xA9", "\xC3\x89", "e", "cafe"},  // café, É
        {"\xC3\x9C"
         "ber",
         "\xC3\xBC"
         "ber",
         "ueber", "ueber"},  // Über, über
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "\xD0\xBC\xD0\xBE\xD1\x81", "MOS",
         "MOS\xD0\xBA\xD0\xB2\xD0\xB0"},  // Москва, мос
    };
    for (bool editing : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (editing ? ", edited" : ""));
            Put(1, 1, CGXStyle(), c.text);
            wnd_->SetCurrentCell(1, 1);
            if (editing) {
                Key(Qt::Key_F2);
                Key(Qt::Key_Home);
            }
            Boxes boxes;
            fw::FindReplaceDialog& d = Dialog(c.find, c.with);
            Press(d, fw::IDOK);
            if (editing) {
                std::string selected;
                wnd_->GetCurrentCellControl()->GetSelectedText(selected);
                EXPECT_EQ(fw::UpperCodePoints(fw::DecodeUtf8(selected)),
                          fw::UpperCodePoints(fw::DecodeUtf8(c.find)));
            }
            // In the cell being edited, from the match selected on.
            Press(d, fw::IDC_FR_REPLACEALL);
            EXPECT_EQ(Stored(1, 1), c.replaced);
            EXPECT_EQ(boxes.texts, std::vector<std::string>{});
            CGXFindReplaceSettings::Get().dialog.reset();
        }
    }
}

// --- a program's stores

// Values a program stores cell by cell beside a rich-text cell are what the grid reads and
// copies at once.
TEST_F(NothingTypedLost, AProgramsStoresBesideARichTextCellAreReadAtOnce) {
    Put(1, 1, Control(GX_IDS_CTRL_RICHEDIT), "rich");
    const char* values[] = {"r", "s", "t"};
    for (ROWCOL col = 1; col <= 3; ++col) {
        wnd_->GetValueRowCol(1, col);  // read, so that the grid keeps the cell's style
        wnd_->SetValueRange(CGXRange(1, col), values[col - 1], gxOverride, 0);
    }
    for (ROWCOL col = 2; col <= 3; ++col) EXPECT_EQ(wnd_->GetValueRowCol(1, col), values[col - 1]);
    ClickCell(1, 1);
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, Center(1, 3));
    Key(Qt::Key_C, Qt::ControlModifier);
    const std::optional<std::string> copied = fw::Clipboard::ReadText();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->substr(copied->find('\t')), "\ts\tt\r\n");
}

}  // namespace nothing_typed_lost
