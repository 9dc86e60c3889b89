// The library started as a program starts it (every control, feature and component): the
// grid's find and replace reach the currency cells through their control, which leaves the
// currency symbol out of the searched text and selects a match in the cell's window, and a
// replaced amount is stored as a number, not as the text the cell shows; date-time cells are
// searched and replaced field by field, and currency cells can compare whole amounts. Replace
// All in masked, rich-text and tabbed-list cells stores what their controls read back (the
// typed characters, the document with its formats, the line's key), find selects a match in a
// rich-text or combo-window cell, and fitting measures each cell with its own control.
#include "framework/dialogs/MessageBox.h"
#include "framework/drawing/PaintContext.h"
#include "framework/persist/Clipboard.h"
#include "framework/window/SystemMetrics.h"
#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXListBox.h"
#include "grid/controls/CGXMaskControl.h"
#include "grid/controls/CGXProgressCtrl.h"
#include "grid/controls/CGXRadioButton.h"
#include "grid/controls/CGXRichEditCtrl.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/controls/CGXVScrollEdit.h"
#include "grid/controls/GXRichText.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXToolTipCtrlProxy.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/startup/GXLibraryStartup.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLocale>
#include <QTest>
#include <cstdlib>

namespace {

class CellsWithFeatures : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid(); }
    void Money(ROWCOL row, const char* value) {
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_CURRENCY)
            .SetValue(std::string(value))
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, ",.")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, "0");
        wnd_->SetStyleRange(CGXRange(row, 1), &s);
    }
    ROWCOL CurrentRow() {
        ROWCOL r = 0, c = 0;
        wnd_->GetCurrentCell(r, c);
        return r;
    }
    CGXCurrencyEdit& Currency() {
        return static_cast<CGXCurrencyEdit&>(*wnd_->GetRegisteredControl(GX_IDS_CTRL_CURRENCY));
    }
};

// "$234" finds the amount shown "$1,234.50": the cell becomes current and its window shows the
// digits selected; the next search goes on after them.
TEST_F(CellsWithFeatures, FindInCurrencyCellsLeavesTheSymbolOutAndReplaceStoresAmounts) {
    Money(3, "1234.5");
    Money(5, "234");
    wnd_->SetCurrentCell(1, 1);
    ASSERT_TRUE(wnd_->OnFindNext("$234", true, false));
    EXPECT_EQ(CurrentRow(), 3u);
    ASSERT_TRUE(Currency().IsActive());
    std::string selected;
    Currency().GetSelectedText(selected);
    EXPECT_EQ(selected, "234");
    ASSERT_TRUE(wnd_->OnFindNext("$234", true, false));
    EXPECT_EQ(CurrentRow(), 5u);
    Currency().GetSelectedText(selected);
    EXPECT_EQ(selected, "234");

    // Replace All works on the amounts as shown and stores them as numbers again.
    wnd_->SetCurrentCell(1, 1);
    wnd_->OnReplaceAll("234", "999", false);
    EXPECT_EQ(wnd_->GetValueRowCol(3, 1), "1999.50");
    EXPECT_EQ(wnd_->GetValueRowCol(5, 1), "999.00");
}

// With the whole-amount search on, "12" finds the amount 12.40, neither 112 nor 1,234.50;
// the found cell's window selects the whole amount and searching on does not find it again;
// Replace All puts the replacement as the new amount of each matching cell.
TEST_F(CellsWithFeatures, CurrencyCellsCanCompareWholeAmounts) {
    // Searches that find nothing say so in a box; it is answered here.
    fw::ScopedMessageBoxAnswers notFound({fw::IDOK});
    Money(2, "112");
    Money(3, "12.4");
    Money(4, "1234.5");
    Money(5, "-12.9");
    Currency().m_bWholeAmountSearch = true;
    wnd_->SetCurrentCell(1, 1);
    ASSERT_TRUE(wnd_->OnFindNext("$12", true, false));
    EXPECT_EQ(CurrentRow(), 3u);
    ASSERT_TRUE(Currency().IsActive());
    std::string selected;
    Currency().GetSelectedText(selected);
    EXPECT_EQ(selected, "$12.40");
    EXPECT_FALSE(wnd_->OnFindNext("$12", true, false));
    wnd_->SetCurrentCell(1, 1);
    ASSERT_TRUE(wnd_->OnFindNext("1,234", true, false));
    EXPECT_EQ(CurrentRow(), 4u);

    wnd_->SetCurrentCell(1, 1);
    wnd_->OnReplaceAll("12", "15", false);
    EXPECT_EQ(wnd_->GetValueRowCol(2, 1), "112");
    EXPECT_EQ(wnd_->GetValueRowCol(3, 1), "15.00");
    EXPECT_EQ(wnd_->GetValueRowCol(4, 1), "1234.5");
    EXPECT_EQ(wnd_->GetValueRowCol(5, 1), "-12.9");  // the whole amount is -12
}

// Replace All in date-time cells replaces whole fields: "1" is the day 1, not the 1 inside the
// year 2021, and a month name is replaced as a whole; a date that does not exist is not stored.
TEST_F(CellsWithFeatures, ReplaceAllInDateTimeCellsReplacesWholeFields) {
    // Searches that find nothing say so in a box; it is answered here.
    fw::ScopedMessageBoxAnswers notFound({fw::IDOK});
    const auto ole = [](int y, int m, int d) {
        return std::to_string(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
    };
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_DATETIMENOCAL)
        .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
        .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "d MMMM yyyy");
    const struct {
        const char* find;
        const char* replacement;
        int day, month;  // the date, in 2021
        int newDay, newMonth;
    } cases[] = {
        {"1", "5", 1, 1, 5, 1},                 // the day, the year stays 2021
        {"1", "5", 11, 1, 11, 1},               // 11 is not 1
        {"january", "March", 11, 1, 11, 3},     // a name field by its whole name
        {"January", "February", 31, 1, 31, 1},  // 31 February does not exist
    };
    for (const auto& c : cases) {
        s.SetValue(ole(2021, c.month, c.day));
        wnd_->SetStyleRange(CGXRange(2, 2), &s);
        wnd_->SetCurrentCell(1, 2);
        wnd_->OnReplaceAll(c.find, c.replacement, false);
        EXPECT_EQ(wnd_->GetValueRowCol(2, 2), ole(2021, c.newMonth, c.newDay))
            << c.find << " " << c.day << "." << c.month;
    }
}

// A date-time cell matches by its fields: a month name by its start, a number by its value;
// searching again goes on with the next field of the same cell.
TEST_F(CellsWithFeatures, FindInDateTimeCellsGoesFieldByField) {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_DATETIMENOCAL)
        .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
        .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "d MMMM yyyy");
    s.SetValue(std::string("45292"));  // 1 January 2024
    wnd_->SetStyleRange(CGXRange(2, 2), &s);
    s.SetValue(std::string("45337"));  // 15 February 2024
    wnd_->SetStyleRange(CGXRange(4, 2), &s);
    auto& control =
        static_cast<CGXDateTimeCtrl&>(*wnd_->GetRegisteredControl(GX_IDS_CTRL_DATETIMENOCAL));
    wnd_->SetCurrentCell(1, 2);
    ASSERT_TRUE(wnd_->OnFindNext("feb", true, false));
    EXPECT_EQ(CurrentRow(), 4u);
    ASSERT_TRUE(control.IsActive());
    std::string selected;
    control.GetSelectedText(selected);
    EXPECT_EQ(selected, "February");
    ASSERT_TRUE(wnd_->OnFindNext("2024", true, false));
    EXPECT_EQ(CurrentRow(), 4u);
    control.GetSelectedText(selected);
    EXPECT_EQ(selected, "2024");
    wnd_->SetCurrentCell(1, 2);
    ASSERT_TRUE(wnd_->OnFindNext("1", true, false));  // the day of 1 January
    EXPECT_EQ(CurrentRow(), 2u);
    control.GetSelectedText(selected);
    EXPECT_EQ(selected, "1");
}

// Notes the pending rows the grid has written.
struct NotingSupplier : CGXRowSupplier {
    std::vector<ROWCOL> asked;
    void SupplyRows(ROWCOL row) override { asked.push_back(row); }
};

// A vertically merged run of three rows is one block whether it is on screen or far below: its
// text is measured once, at its last row, which takes what the first two rows do not give.
// Fitting reads no row outside the rows it fits, so rows that wait to be written stay so.
TEST_F(CellsWithFeatures, FittingRowsWorksMergedRunsOutFirstOnScreenOrNot) {
    const std::string text = "one\ntwo\nthree\nfour\nfive\nsix\nseven";
    for (std::uint16_t mode : {2, 3}) {  // worked out when shown; delayed until needed
        SCOPED_TRACE(mode);
        wnd_.reset();
        StartGrid({.rows = 40});
        auto h = [&](ROWCOL r) { return wnd_->GetRowHeight(r); };
        // What the text needs in a cell of its own, and what an empty row needs.
        wnd_->SetValueRange(CGXRange(20, 2), text, gxOverride, 0);
        ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange().SetRows(20, 21)));
        const int whole = h(20), line = h(21);
        ASSERT_GT(whole, 3 * line);

        wnd_->SetMergeCellsMode(mode, false);
        CGXStyle merge;
        merge.SetMergeCell(2 | 4);  // vertically, by value
        for (ROWCOL top : {3u, 30u}) {
            wnd_->SetStyleRange(CGXRange(top, 2, top + 2, 2), &merge, gxOverride, 0, nullptr, 0);
            wnd_->SetValueRange(CGXRange(top, 2, top + 2, 2), text, gxOverride, 0);
        }
        wnd_->Invalidate();
        wnd_->UpdateWindow();
        ASSERT_LT(wnd_->GetLastVisibleRow(), 30u);
        ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange().SetTable()));
        for (ROWCOL top : {3u, 30u}) {
            SCOPED_TRACE(top);
            EXPECT_EQ(h(top), line);
            EXPECT_EQ(h(top + 1), line);
            EXPECT_EQ(h(top + 2), whole - 2 * line);
        }

        NotingSupplier supplier;
        CGXData* data = wnd_->GetData();
        data->SetRowSupplier(&supplier);
        data->MarkRowsPending(25, 29);
        data->MarkRowsPending(33, 40);
        ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange().SetRows(30, 32)));
        EXPECT_EQ(supplier.asked, std::vector<ROWCOL>{});
        EXPECT_EQ(h(32), whole - 2 * line);
        data->SetRowSupplier(nullptr);
    }
}

// A grid window that counts the cells it composes.
class ComposeCountingGrid : public CGXGridWnd {
public:
    int composed = 0;
    void ComposeStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle* style, bool applyStandard) override {
        ++composed;
        CGXGridWnd::ComposeStyleRowCol(row, col, style, applyStandard);
    }
};

using FittingAGridThatMerges = started_grid::StartedGridT<ComposeCountingGrid>;

// Working the merged runs out composes every cell of the rows fitted; measuring them then
// takes those compositions rather than composing each cell again, and fits the same heights.
TEST_F(FittingAGridThatMerges, ComposesEachCellOnce) {
    const std::string text = "one\ntwo\nthree\nfour";
    StartGrid({.rows = 30, .cols = 5});
    auto h = [&](ROWCOL r) { return wnd_->GetRowHeight(r); };
    wnd_->SetValueRange(CGXRange(1, 1, 30, 5), "a", gxOverride, 0);
    wnd_->SetValueRange(CGXRange(20, 4), text, gxOverride, 0);
    ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange().SetRows(20, 21)));
    const int whole = h(20), line = h(21);
    ASSERT_GT(whole, 3 * line);

    wnd_->SetMergeCellsMode(2, false);
    CGXStyle merge;
    merge.SetMergeCell(2 | 4);  // vertically, by value
    wnd_->SetStyleRange(CGXRange(3, 2, 5, 2), &merge, gxOverride, 0, nullptr, 0);
    wnd_->SetValueRange(CGXRange(3, 2, 5, 2), text, gxOverride, 0);
    wnd_->SetRowHeight(1, 30, line);
    QApplication::processEvents();
    // Drawn afterwards: a paint between the rows would compose the cells it draws.
    wnd_->composed = 0;
    ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange().SetRows(1, 30), 0));
    EXPECT_LE(wnd_->composed, 30 * 6);  // rows 1 to 30, columns 0 to 5
    EXPECT_EQ(h(3), line);
    EXPECT_EQ(h(4), line);
    EXPECT_EQ(h(5), whole - 2 * line);
    EXPECT_EQ(h(20), whole);
    EXPECT_EQ(h(21), line);
}

}  // namespace

namespace {

// Eight rows for the controls' cells.
class ControlsThroughTheGrid : public CellsWithFeatures {
protected:
    void SetUp() override {
        CellsWithFeatures::SetUp();
        wnd_->SetRowCount(8, 0);
    }
    std::string Value(ROWCOL row, ROWCOL col) { return wnd_->GetValueRowCol(row, col); }
};

CGXStyle Mask() {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_MASKEDIT).SetUserAttribute(GX_IDS_UA_INPUTMASKVALUE, "###-##");
    return s;
}

CGXStyle Colours() {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_TABBED_DROPDOWNLIST)
        .SetChoiceList("1\tRed\n2\tGreen\n3\tBlue")
        .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "1");
    return s;
}

CGXStyle Combo(unsigned id) {
    CGXStyle s;
    s.SetControl(static_cast<std::uint16_t>(id)).SetChoiceList("Red\nGreen\nBlue");
    return s;
}

CGXStyle Rich() {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_RICHEDIT);
    return s;
}

// What the cell shows is replaced; what is stored is what its control makes of it. A masked
// cell shows "123-45": replacing the literal hyphen finds it but cannot type an "x" over a
// literal, so the cell keeps all five digits (storing the replaced display text as typed input
// would keep only "123").
TEST_F(ControlsThroughTheGrid, ReplaceAllStoresWhatEachControlReadsBack) {
    struct Case {
        CGXStyle style;
        const char* value;
        const char* find;
        const char* with;
        const char* stored;
    };
    const Case cases[] = {
        {Mask(), "12345", "3", "9", "12945"},
        {Mask(), "12345", "-", "x", "12345"},
        {Mask(), "12345", "3-4", "", "125"},
        {Colours(), "1", "Red", "Green", "2"},
        {Colours(), "3", "blue", "Red", "1"},
        {Combo(GX_IDS_CTRL_CBS_DROPDOWN), "Red", "e", "a", "Rad"},
        {Combo(GX_IDS_CTRL_CBS_DROPDOWN), "my own", "OWN", "Blue", "my Blue"},
        {Combo(GX_IDS_CTRL_CBS_DROPDOWNLIST), "Green", "green", "Blue", "Blue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.find + " -> " + c.with);
        Put(2, 1, c.style, c.value);
        wnd_->SetCurrentCell(1, 1);
        wnd_->OnReplaceAll(c.find, c.with, false);
        EXPECT_EQ(Value(2, 1), c.stored);
    }
}

// Replacing in a rich-text cell replaces inside its document: the runs keep their formats.
TEST_F(ControlsThroughTheGrid, ReplaceAllInARichTextCellKeepsTheFormats) {
    Put(2, 1, Rich(), "{\\rtf1{\\b Bold} plain plain}");
    wnd_->SetCurrentCell(1, 1);
    wnd_->OnReplaceAll("PLAIN", "text", false);
    const GXRichDocument doc = GXReadRichText(Value(2, 1));
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    std::string bold, plain;
    for (const GXRichRun& run : doc.paragraphs[0].runs)
        (run.format.bold ? bold : plain) += run.text;
    EXPECT_EQ(bold, "Bold");
    EXPECT_EQ(plain, " text text");
}

// Finding in rich-text cells searches their plain text: a match makes the cell the edited
// current cell with the match selected, the next search goes on in the same cell after it,
// then to the cells below.
TEST_F(ControlsThroughTheGrid, FindInRichTextCellsSelectsEachMatch) {
    Put(2, 1, Rich(), "{\\rtf1{\\b one} two one}");
    Put(4, 1, Rich(), "{\\rtf1 One}");
    wnd_->SetCurrentCell(1, 1);
    auto& rich = static_cast<CGXRichEditCtrl&>(*wnd_->GetRegisteredControl(GX_IDS_CTRL_RICHEDIT));
    const auto where = [&] {
        ROWCOL row = 0, col = 0;
        wnd_->GetCurrentCell(row, col);
        int start = 0, end = 0;
        rich.GetWindow()->GetSel(start, end);
        return std::to_string(row) + ":" + std::to_string(start) + "-" + std::to_string(end);
    };
    for (const char* expected : {"2:0-3", "2:8-11", "4:0-3"}) {
        ASSERT_TRUE(wnd_->OnFindNext("ONE", true, false)) << expected;
        ASSERT_TRUE(rich.IsActive());
        EXPECT_EQ(where(), expected);
    }
}

// An editable combo-window cell being edited is replaced in what is typed into it, not in
// its stored value, and the result is stored at once: moving on does not bring the typed text
// back.
TEST_F(ControlsThroughTheGrid, ReplaceAllInAnEditedComboCellReplacesTheTypedText) {
    Put(2, 1, Combo(GX_IDS_CTRL_CBS_DROPDOWN), "Port");
    wnd_->SetCurrentCell(2, 1);
    for (const char c : std::string("Rose")) QTest::keyClick(wnd_.get(), c);
    wnd_->OnReplaceAll("o", "i", false);
    EXPECT_EQ(Value(2, 1), "Rise");
    wnd_->SetCurrentCell(4, 1);
    EXPECT_EQ(Value(2, 1), "Rise");
}

// A tabbed combo-window cell being edited holds a pasted text; Replace All makes of it a text
// that names no line, which the cell refuses: the cell keeps its value and the edit stays open
// with what the user put there (it was thrown away).
TEST_F(ControlsThroughTheGrid, ReplaceAllTheEditedComboCellRefusesKeepsTheEdit) {
    fw::ScopedMessageBoxAnswers notFound({fw::IDOK});
    CGXStyle tabbed;
    tabbed.SetControl(GX_IDS_CTRL_TABBED_COMBOBOXWND)
        .SetChoiceList("1\tone\n2\ttwo")
        .SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "1");
    Put(2, 1, tabbed, "1");
    wnd_->SetCurrentCell(2, 1);
    Key(Qt::Key_Home);
    QApplication::clipboard()->setText("9/95");
    Key(Qt::Key_V, Qt::ControlModifier);
    CGXControl* control = wnd_->GetCurrentCellControl();
    ASSERT_NE(control, nullptr);
    std::string text;
    control->GetCurrentText(text);
    ASSERT_EQ(text, "9/95one");
    wnd_->OnReplaceAll("9", "", false);
    EXPECT_EQ(Value(2, 1), "1");
    EXPECT_TRUE(wnd_->IsCurrentCell(2, 1));
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->GetModify());
    control->GetCurrentText(text);
    EXPECT_EQ(text, "9/95one");
}

// Finding in combo-window cells searches the text they show: a match makes the cell the
// edited current cell with the match selected, the next search goes on behind it, then to the
// cells below; Replace replaces the selected match only, and the cell stores the result.
TEST_F(ControlsThroughTheGrid, FindAndReplaceInComboCellsSelectEachMatch) {
    // Searches that find nothing say so in a box; it is answered here.
    fw::ScopedMessageBoxAnswers notFound({fw::IDOK});
    Put(2, 1, Combo(GX_IDS_CTRL_CBS_DROPDOWN), "one two one");
    Put(4, 1, Combo(GX_IDS_CTRL_CBS_DROPDOWNLIST), "Blue");
    wnd_->SetCurrentCell(1, 1);
    const auto where = [&] {
        ROWCOL row = 0, col = 0;
        wnd_->GetCurrentCell(row, col);
        std::string selected;
        wnd_->GetCurrentCellControl()->GetSelectedText(selected);
        return std::to_string(row) + ":" + selected + ":" +
               (wnd_->GetCurrentCellControl()->IsActive() ? "active" : "not active");
    };
    const auto& edit =
        static_cast<CGXComboBoxWnd&>(*wnd_->GetRegisteredControl(GX_IDS_CTRL_CBS_DROPDOWN))
            .GetEditPart();
    ASSERT_TRUE(wnd_->OnFindNext("ONE", true, false));
    EXPECT_EQ(where(), "2:one:active");
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(std::to_string(start) + "-" + std::to_string(end), "0-3");
    ASSERT_TRUE(wnd_->OnFindNext("ONE", true, false));
    edit.GetSel(start, end);
    EXPECT_EQ(std::to_string(start) + "-" + std::to_string(end), "8-11");
    ASSERT_TRUE(wnd_->OnFindNext("lu", true, false));
    EXPECT_EQ(where(), "4:lu:active");

    wnd_->SetCurrentCell(1, 1);
    wnd_->OnFindNext("two", true, false);
    wnd_->OnReplaceSel("two", true, false, "2");
    wnd_->SetCurrentCell(5, 1);
    EXPECT_EQ(Value(2, 1), "one 2 one");
}

// Fitting measures each cell with its own control. A check box without a label needs the box
// (13 pixels), the widest character with a margin on each side and 6 pixels more; three radio
// buttons stacked need three lines of at least 12 pixels and 4 more; a list box shows all its
// lines and 4 pixels more.
TEST_F(ControlsThroughTheGrid, FittingMeasuresCheckBoxesAndRadioButtons) {
    CGXStyle check;
    check.SetControl(GX_IDS_CTRL_CHECKBOX3D);
    for (ROWCOL row = 1; row <= 4; ++row) Put(row, 2, check, "1");
    CGXStyle radio;
    radio.SetControl(GX_IDS_CTRL_RADIOBTN3D).SetChoiceList("one\ntwo\nthree");
    Put(6, 1, radio, "1");
    CGXStyle list;
    list.SetControl(GX_IDS_CTRL_LISTBOX).SetChoiceList("one\ntwo\nthree\nfour");
    Put(7, 1, list, "one");
    wnd_->SetCurrentCell(8, 3);

    std::unique_ptr<CGXStyle> style = wnd_->CreateStyle();
    wnd_->ComposeStyleRowCol(1, 2, style.get());
    fw::ClientContext dc(*wnd_);
    wnd_->LoadFont(&dc, *style);
    const fw::TextMetrics tm = dc.GetTextMetrics();
    const int m = std::max(3, fw::GetSystemMetrics(fw::SM_CXFRAME) / 2);
    const int checkWidth = wnd_->AddBorders({13 + tm.maxCharWidth + 2 * m + 6, 0}, *style).cx;
    const int line = std::max(12, tm.height + tm.externalLeading);
    const int radioHeight = wnd_->AddBorders({0, 3 * line + 4}, *style).cy;
    // The list's lines in the font its cells are drawn with (the style's over the standard).
    fw::ClientContext listDc(*wnd_);
    wnd_->LoadFont(&listDc, *style, &wnd_->GetStandardStyle());
    const int listHeight = wnd_->AddBorders({0, 4 * listDc.GetTextExtent("one").cy + 4}, *style).cy;

    ASSERT_TRUE(wnd_->ResizeColWidthsToFit(CGXRange().SetCols(2, 2)));
    EXPECT_EQ(wnd_->GetColWidth(2), checkWidth);
    ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange().SetRows(6, 6)));
    EXPECT_EQ(wnd_->GetRowHeight(6), radioHeight);
    ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange().SetRows(7, 7)));
    EXPECT_EQ(wnd_->GetRowHeight(7), listHeight);
}

// Replace in a drop-down list cell: a replaced text that names another line chooses it; one
// that names no line leaves the cell's choice (the list holds its lines only).
TEST_F(ControlsThroughTheGrid, ReplaceInADropDownListCellChoosesOnlyItsLines) {
    // Searches that find nothing say so in a box; it is answered here.
    fw::ScopedMessageBoxAnswers notFound({fw::IDOK});
    for (const auto& [with, stored] : {std::pair{"Blue", "Blue"}, std::pair{"Rot", "Red"}}) {
        SCOPED_TRACE(with);
        Put(4, 1, Combo(GX_IDS_CTRL_CBS_DROPDOWNLIST), "Red");
        wnd_->SetCurrentCell(1, 1);
        wnd_->OnReplaceSel("red", true, false, with);  // finds the cell, selects the match
        ASSERT_TRUE(wnd_->IsCurrentCell(4, 1));
        wnd_->OnReplaceSel("red", true, false, with);  // replaces it
        wnd_->SetCurrentCell(5, 1);
        EXPECT_EQ(Value(4, 1), stored);
    }
}

// A document on the clipboard (another program's copy) pasted into a rich-text cell not yet
// edited replaces its text and keeps its formats.
TEST_F(ControlsThroughTheGrid, PastingADocumentIntoARichTextCellKeepsItsFormats) {
    Put(2, 1, Rich(), "{\\rtf1 old}");
    {
        fw::Clipboard clip;
        ASSERT_TRUE(clip.IsOpen() && clip.Empty());
        clip.SetText("Bold plain");
        const std::string rtf = "{\\rtf1{\\b Bold} plain}";
        std::vector<std::uint8_t> bytes(rtf.begin(), rtf.end());
        bytes.push_back(0);
        clip.SetData(CGXRichEditCtrl::RichTextFormat(), bytes);
    }
    wnd_->SetCurrentCell(2, 1);
    QTest::keyClick(wnd_.get(), Qt::Key_V, Qt::ControlModifier);
    wnd_->SetCurrentCell(4, 1);
    std::string runs;
    for (const GXRichParagraph& p : GXReadRichText(Value(2, 1)).paragraphs)
        for (const GXRichRun& run : p.runs) runs += (run.format.bold ? "[b]" : "[ ]") + run.text;
    EXPECT_EQ(runs, "[b]Bold[ ] plain");
}

// A combo-window cell fitted with the full-height edit gets one line of text with the text
// margin above and below it (3 pixels each with the library's new look).
TEST_F(ControlsThroughTheGrid, FittingAComboCellWithTheFullHeightEdit) {
    Put(2, 1, Combo(GX_IDS_CTRL_CBS_DROPDOWNLIST), "Red");
    static_cast<CGXComboBoxWnd&>(*wnd_->GetRegisteredControl(GX_IDS_CTRL_CBS_DROPDOWNLIST))
        .m_bFullHeightEdit = true;
    wnd_->SetCurrentCell(5, 3);
    std::unique_ptr<CGXStyle> style = wnd_->CreateStyle();
    wnd_->ComposeStyleRowCol(2, 1, style.get());
    fw::ClientContext dc(*wnd_);
    wnd_->LoadFont(&dc, *style, &wnd_->GetStandardStyle());
    const fw::TextMetrics tm = dc.GetTextMetrics();
    const int margin = GXGetLibraryState().m_bWin4 ? 3 : 2;
    ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange().SetRows(2, 2)));
    EXPECT_EQ(wnd_->GetRowHeight(2),
              wnd_->AddBorders({0, tm.height + tm.externalLeading + 2 + 2 * margin}, *style).cy);
}

// With floating cells on, a long text runs over its empty neighbour, but a combo-window cell
// (plain or tabbed, drop-down list or editable) keeps its choice in its own cell.
TEST_F(ControlsThroughTheGrid, ComboWindowCellsDoNotFloat) {
    wnd_->SetFloatCellsMode(2, false);
    const std::string text = "A choice far wider than its own column";
    CGXStyle edit;
    edit.SetControl(GX_IDS_CTRL_EDIT);
    Put(1, 1, edit, text);
    ROWCOL row = 2;
    for (unsigned id : {GX_IDS_CTRL_CBS_DROPDOWN, GX_IDS_CTRL_CBS_DROPDOWNLIST,
                        GX_IDS_CTRL_TABBED_COMBOBOXWND, GX_IDS_CTRL_TABBED_DROPDOWNLIST}) {
        CGXStyle combo;
        combo.SetControl(static_cast<std::uint16_t>(id)).SetChoiceList("x\n" + text);
        Put(row++, 1, combo, text);
    }
    wnd_->SetCurrentCell(8, 3);
    wnd_->Invalidate();
    wnd_->UpdateWindow();
    CGXRange r;
    ASSERT_TRUE(wnd_->GetFloatedCellRange(1, 1, r));
    EXPECT_GE(r.right, 2u);
    for (ROWCOL row = 2; row <= 5; ++row)
        EXPECT_FALSE(wnd_->GetFloatedCellRange(row, 1, r)) << "row " << row;
}

// Fitting a column of tabbed drop-down list cells makes it as wide as the widest text column
// of their lines (the key column is never shown) with the drop-down button, and a row one
// line high, both with the cell's borders; the title line is not measured.
TEST_F(ControlsThroughTheGrid, FittingATabbedListMeasuresItsTextColumn) {
    CGXStyle s = Colours();
    s.SetUserAttribute(GX_IDS_UA_TABLIST_KEYCOL, "1")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TEXTCOL, "0")
        .SetUserAttribute(GX_IDS_UA_TABLIST_TITLES, "1");
    s.SetChoiceList("Title line far wider than any\tKey\nRed\t1\nGreenish grey\t2\nBlue\t3");
    Put(2, 2, s, "1");
    wnd_->SetCurrentCell(5, 3);
    std::unique_ptr<CGXStyle> style = wnd_->CreateStyle();
    wnd_->ComposeStyleRowCol(2, 2, style.get());
    fw::ClientContext dc(*wnd_);
    wnd_->LoadFont(&dc, *style, &wnd_->GetStandardStyle());
    const fw::TextMetrics tm = dc.GetTextMetrics();
    CGXControl* control = wnd_->GetRegisteredControl(GX_IDS_CTRL_TABBED_DROPDOWNLIST);
    const fw::Size expected = control->AddBorders(
        {dc.GetTextExtent("Greenish grey").cx, tm.height + tm.externalLeading + 1}, *style);
    ASSERT_TRUE(wnd_->ResizeColWidthsToFit(CGXRange().SetCols(2, 2)));
    EXPECT_EQ(wnd_->GetColWidth(2), expected.cx);
    ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange(2, 2)));
    EXPECT_EQ(wnd_->GetRowHeight(2), expected.cy);
}

// A rich-text cell is fitted to its document as it flows in the cell: a second paragraph makes
// the fitted row higher by one line; a long line wraps at the cell's width, so fitting the
// row gives it several lines while fitting the column keeps about the cell's width.
TEST_F(ControlsThroughTheGrid, FittingARichTextCellMeasuresItsDocument) {
    Put(2, 2, Rich(), "{\\rtf1 one}");
    Put(3, 2, Rich(), "{\\rtf1 one\\par two}");
    Put(4, 2, Rich(), "{\\rtf1 A much longer line of rich text than fits}");
    wnd_->SetColWidth(2, 2, 40);
    wnd_->SetCurrentCell(6, 3);
    ASSERT_TRUE(wnd_->ResizeRowHeightsToFit(CGXRange(2, 2, 4, 2)));
    const int one = wnd_->GetRowHeight(2);
    const int two = wnd_->GetRowHeight(3);
    std::unique_ptr<CGXStyle> style = wnd_->CreateStyle();
    wnd_->ComposeStyleRowCol(2, 2, style.get());
    fw::ClientContext dc(*wnd_);
    wnd_->LoadFont(&dc, *style, &wnd_->GetStandardStyle());
    const fw::TextMetrics tm = dc.GetTextMetrics();
    const int line = tm.height + tm.externalLeading;
    EXPECT_GE(one, tm.height);
    EXPECT_NEAR(two - one, line, 2);
    EXPECT_GE(wnd_->GetRowHeight(4), one + 2 * (two - one));
    ASSERT_TRUE(wnd_->ResizeColWidthsToFit(CGXRange(4, 2)));
    EXPECT_NEAR(wnd_->GetColWidth(2), 40, 8);
}

// A fitted column of scroll-bar edit cells shows the whole text beside the scroll bar.
TEST_F(ControlsThroughTheGrid, FittingAScrollEditCellLeavesRoomForTheBar) {
    CGXStyle s;
    s.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_SCROLLEDIT));
    Put(2, 2, s, "A line of text in a scroll edit");
    wnd_->SetCurrentCell(6, 3);
    ASSERT_TRUE(wnd_->ResizeColWidthsToFit(CGXRange().SetCols(2, 2)));
    std::unique_ptr<CGXStyle> style = wnd_->CreateStyle();
    wnd_->ComposeStyleRowCol(2, 2, style.get());
    fw::ClientContext dc(*wnd_);
    wnd_->LoadFont(&dc, *style, &wnd_->GetStandardStyle());
    CGXControl* control = wnd_->GetRegisteredControl(GX_IDS_CTRL_SCROLLEDIT);
    const fw::Rect text = control->GetCellRect(2, 2, nullptr, style.get());
    EXPECT_GE(text.Width(), dc.GetTextExtent("A line of text in a scroll edit").cx);
}

// Finding in masked cells searches what they show, the literals too: a match makes the cell
// the edited current cell with the match selected, the next search goes on behind it in the
// same cell, then to the cells below.
TEST_F(ControlsThroughTheGrid, FindInMaskedCellsSelectsEachMatch) {
    Put(2, 1, Mask(), "12345");  // shows "123-45"
    Put(4, 1, Mask(), "44455");  // shows "444-55"
    wnd_->SetCurrentCell(1, 1);
    auto& mask = static_cast<CGXMaskControl&>(*wnd_->GetRegisteredControl(GX_IDS_CTRL_MASKEDIT));
    const auto where = [&] {
        ROWCOL row = 0, col = 0;
        wnd_->GetCurrentCell(row, col);
        int start = 0, end = 0;
        static_cast<fw::Edit*>(mask.GetWnd())->GetSel(start, end);
        std::string selected;
        mask.GetSelectedText(selected);
        return std::to_string(row) + ":" + std::to_string(start) + "-" + std::to_string(end) + " " +
               selected;
    };
    ASSERT_TRUE(wnd_->OnFindNext("3-4", true, false));
    ASSERT_TRUE(mask.IsActive());
    EXPECT_EQ(where(), "2:2-5 3-4");
    wnd_->SetCurrentCell(1, 1);
    for (const char* expected : {"2:4-5 4", "4:0-1 4", "4:1-2 4", "4:2-3 4"}) {
        ASSERT_TRUE(wnd_->OnFindNext("4", true, false)) << expected;
        ASSERT_TRUE(mask.IsActive());
        EXPECT_EQ(where(), expected);
    }
}

}  // namespace

namespace {

// Ctrl+C, Ctrl+V and Ctrl+X pressed in a date-time or currency cell being edited, each key
// going where the keyboard focus is, as the user's keys do.
class ClipboardKeysInEditedCells : public CellsWithFeatures {
protected:
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : wnd_.get(), key, modifiers);
        wnd_->UpdateWindow();
    }
    static std::string OnClipboard() {
        fw::Clipboard clip;
        return clip.IsOpen() ? clip.GetText().value_or("(none)") : "(not open)";
    }
    // Two amounts, the upper one current and not being edited, with the lower selected too
    // when `both`; the clipboard holds "old".
    void TwoAmountsClicked(bool both) {
        Money(2, "1234.5");
        Money(3, "7");
        PutOnClipboard("old");
        ClickCell(2, 1);
        if (both)
            Key(Qt::Key_Down, Qt::ShiftModifier);
    }
};

enum class Action { Copy, Paste, Cut, ShiftInsert };

// The cell shows "15 February 2024" (stored as the date number 45337). Copying the edited cell
// copies the whole cell as the grid copies cells (the text it shows), not the field being
// edited; a pasted date text or fields of the cell's format become the cell's date, stored on
// Enter; cutting copies the cell and empties it. A read-only cell takes neither.
TEST_F(ClipboardKeysInEditedCells, DateTimeCellCopiesPastesAndCutsTheWholeCell) {
    const auto ole = [](int y, int m, int d) {
        return std::to_string(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
    };
    const struct {
        Action action;
        bool readOnly;
        const char* typed;  // into the day field first
        const char* clipboardBefore;
        const char* stored;
        std::string clipboardAfter;
    } cases[] = {
        {Action::Copy, false, "", "old", "45337", "15 February 2024"},
        {Action::Paste, false, "", "3 March 2024", "45354", "3 March 2024"},
        {Action::Paste, false, "9", "3 March 2024", "45354", "3 March 2024"},
        {Action::Paste, false, "", "7,Jan,2025", "45664", "7,Jan,2025"},
        {Action::Cut, false, "", "old", "", "15 February 2024"},
        {Action::Cut, false, "9", "old", "", "15 February 2024"},
        {Action::Paste, true, "", "3 March 2024", "45337", "3 March 2024"},
        {Action::Cut, true, "", "old", "45337", "old"},
    };
    ASSERT_EQ(ole(2024, 2, 15), "45337");
    ASSERT_EQ(ole(2024, 3, 3), "45354");
    ASSERT_EQ(ole(2025, 1, 7), "45664");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.action)) +
                     (c.readOnly ? " read-only " : " ") + c.clipboardBefore);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_DATETIMENOCAL)
            .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
            .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "d MMMM yyyy")
            .SetReadOnly(c.readOnly)
            .SetValue(std::string("45337"));
        wnd_->SetStyleRange(CGXRange(2, 2), &s);
        PutOnClipboard(c.clipboardBefore);
        wnd_->SetCurrentCell(2, 2);
        Key(Qt::Key_Home);  // starts editing on the first field
        for (const char* t = c.typed; *t; ++t) QTest::keyClick(QApplication::focusWidget(), *t);
        Key(Qt::Key_Right);  // the month field
        const Qt::Key key = c.action == Action::Copy    ? Qt::Key_C
                            : c.action == Action::Paste ? Qt::Key_V
                                                        : Qt::Key_X;
        Key(key, Qt::ControlModifier);
        Key(Qt::Key_Return);
        EXPECT_EQ(wnd_->GetValueRowCol(2, 2), c.stored);
        EXPECT_EQ(OnClipboard(), c.clipboardAfter);
        wnd_->SetCurrentCell(5, 3);
    }
}

// The cell shows "$1,234.50" (stored "1234.5"). While it is edited, copying copies the
// selected part of the amount, or all of it when nothing is selected; a pasted amount
// replaces the selection and is stored on Enter; cutting the whole amount copies it and leaves
// the amount 0 (what the window holds is always a number). A cell not yet edited is copied
// and cut as the grid copies and cuts cells (cut empties it). A read-only cell is not cut.
TEST_F(ClipboardKeysInEditedCells, CurrencyCellCopiesPastesAndCutsTheAmount) {
    const struct {
        Action action;
        bool edit;       // Home starts editing first
        bool selectAll;  // Shift+End selects the whole amount
        bool readOnly;
        const char* clipboardBefore;
        const char* stored;
        std::string clipboardAfter;
    } cases[] = {
        {Action::Copy, true, false, false, "old", "1234.5", "$1,234.50"},
        {Action::Copy, true, true, false, "old", "1234.5", "$1,234.50"},
        {Action::Copy, false, false, false, "old", "1234.5", "$1,234.50"},
        {Action::Paste, true, true, false, "99.5", "99.50", "99.5"},
        {Action::Paste, true, true, false, "$2,000", "2000.00", "$2,000"},
        {Action::ShiftInsert, true, true, false, "12", "12.00", "12"},
        {Action::Cut, true, true, false, "old", "0.00", "$1,234.50"},
        {Action::Cut, false, false, false, "old", "", "$1,234.50"},
        {Action::Cut, true, true, true, "old", "1234.5", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.action)) + (c.edit ? " edit" : "") +
                     (c.selectAll ? " all" : "") + (c.readOnly ? " read-only " : " ") +
                     c.clipboardBefore);
        Money(2, "1234.5");
        if (c.readOnly) {
            CGXStyle ro;
            ro.SetReadOnly(true);
            wnd_->SetStyleRange(CGXRange(2, 1), &ro);
        }
        PutOnClipboard(c.clipboardBefore);
        wnd_->SetCurrentCell(2, 1);
        if (c.edit)
            Key(Qt::Key_Home);
        if (c.selectAll)
            Key(Qt::Key_End, Qt::ShiftModifier);
        if (c.action == Action::ShiftInsert)
            Key(Qt::Key_Insert, Qt::ShiftModifier);
        else
            Key(c.action == Action::Copy    ? Qt::Key_C
                : c.action == Action::Paste ? Qt::Key_V
                                            : Qt::Key_X,
                Qt::ControlModifier);
        Key(Qt::Key_Return);
        EXPECT_EQ(wnd_->GetValueRowCol(2, 1), c.stored);
        EXPECT_EQ(OnClipboard(), c.clipboardAfter);
        wnd_->SetCurrentCell(5, 3);
    }
}

// In a currency cell not being edited, Shift+Insert is the grid's paste as Ctrl+V is: two
// lines of amounts go into the cell and the one below it, one amount each, and no edit opens.
// (Taken into the cell's own window, both lines' digits made one amount: "$56.00".)
TEST_F(ClipboardKeysInEditedCells, ShiftInsertInACurrencyCellNotEditedPastesTheBlock) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        Money(2, "1234.5");
        Money(3, "7");
        PutOnClipboard("5\r\n6\r\n");
        wnd_->SetCurrentCell(2, 1);
        Key(k.key, k.modifiers);
        CGXControl* control = wnd_->GetCurrentCellControl();
        EXPECT_FALSE(control && control->IsActive());
        EXPECT_EQ(std::strtod(wnd_->GetValueRowCol(2, 1).c_str(), nullptr), 5.0);
        EXPECT_EQ(std::strtod(wnd_->GetValueRowCol(3, 1).c_str(), nullptr), 6.0);
        wnd_->SetCurrentCell(5, 3);
    }
}

// In a currency cell not being edited, Ctrl+Insert is the grid's copy as Ctrl+C is: both
// amounts of the block selected reach the clipboard and no edit opens. (Taken into the cell's
// own window, the key copied nothing and the clipboard kept what it held.)
TEST_F(ClipboardKeysInEditedCells, CtrlInsertInACurrencyCellNotEditedCopiesTheBlock) {
    const struct {
        const char* name;
        Qt::Key key;
    } keys[] = {{"Ctrl+C", Qt::Key_C}, {"Ctrl+Insert", Qt::Key_Insert}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        TwoAmountsClicked(true);
        Key(k.key, Qt::ControlModifier);
        CGXControl* control = wnd_->GetCurrentCellControl();
        EXPECT_FALSE(control && control->IsActive());
        const std::string clip = OnClipboard();
        EXPECT_EQ(clip.find("$1,234.50"), 0u) << clip;
        EXPECT_NE(clip.find("$7.00"), std::string::npos) << clip;
        // Ctrl let go, as the user's hand leaves it: the next click is a plain one.
        Key(Qt::Key_Escape);
    }
}

// In a currency cell not being edited, Delete is the grid's: it clears the cells selected (the
// current one alone when it is all), and Shift+Delete cuts them as Ctrl+X does; no edit opens,
// and Ctrl+Z puts the amounts back. (Taken into the cell's own window, Delete left the other
// cells as they were and the current one showing "$0.00", stored as 0 by Enter.)
TEST_F(ClipboardKeysInEditedCells, DeleteInACurrencyCellNotEditedIsTheGridsClearOrCut) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool block;
        bool cut;
    } keys[] = {{"Delete", Qt::Key_Delete, Qt::NoModifier, true, false},
                {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, true, true},
                {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, true, true},
                {"Delete, one cell", Qt::Key_Delete, Qt::NoModifier, false, false},
                {"Shift+Delete, one cell", Qt::Key_Delete, Qt::ShiftModifier, false, true}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        TwoAmountsClicked(k.block);
        Key(k.key, k.modifiers);
        CGXControl* control = wnd_->GetCurrentCellControl();
        EXPECT_FALSE(control && control->IsActive());
        EXPECT_EQ(wnd_->GetValueRowCol(2, 1), "");
        EXPECT_EQ(wnd_->GetValueRowCol(3, 1), k.block ? "" : "7");
        const std::string clip = OnClipboard();
        if (k.cut) {
            EXPECT_EQ(clip.find("$1,234.50"), 0u) << clip;
            EXPECT_EQ(clip.find("$7.00") != std::string::npos, k.block) << clip;
        } else {
            EXPECT_EQ(clip, "old");
        }
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(std::strtod(wnd_->GetValueRowCol(2, 1).c_str(), nullptr), 1234.5);
        EXPECT_EQ(std::strtod(wnd_->GetValueRowCol(3, 1).c_str(), nullptr), 7.0);
        // Ctrl let go, as the user's hand leaves it: the next click is a plain one.
        Key(Qt::Key_Escape);
    }
}

// A cell's tip shows anywhere over the block that shows it: over a covering's covered cells
// the covering's tip, over a merged run the tip of the run's first cell.
TEST_F(CellsWithFeatures, ATipShowsOverTheWholeBlockItsCellSpans) {
    ASSERT_TRUE(wnd_->EnableGridToolTips(true));
    auto* tips = dynamic_cast<CGXToolTipCtrlProxy*>(wnd_->GetToolTipProxy());
    ASSERT_NE(tips, nullptr);
    CGXStyle covering, merged;
    covering.SetUserAttribute(GX_IDS_UA_TOOLTIPTEXT, "covering");
    merged.SetUserAttribute(GX_IDS_UA_TOOLTIPTEXT, "merged");
    wnd_->SetStyleRange(CGXRange(2, 1), &covering);
    wnd_->SetCoveredCellsRowCol(2, 1, 3, 2);
    wnd_->SetMergeCellsMode(1, false);  // across columns
    wnd_->SetStyleRange(CGXRange(5, 1, 5, 3),
                        &CGXStyle().SetMergeCell(1 | 4).SetValue("Universe 1"));
    wnd_->SetStyleRange(CGXRange(5, 1), &merged);
    wnd_->Invalidate();
    wnd_->UpdateWindow();
    auto hover = [&](ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        QTest::mouseMove(wnd_.get(), QPoint(r.left + 4, r.bottom - 4));
        QApplication::processEvents();
        return tips->IsActive() ? tips->GetTipText() : std::string("(none)");
    };
    EXPECT_EQ(hover(4, 1), "(none)");
    EXPECT_EQ(hover(3, 2), "covering");
    EXPECT_EQ(hover(4, 1), "(none)");
    EXPECT_EQ(hover(5, 3), "merged");
}

}  // namespace
