// The library started as a program starts it (every control, feature and component): the
// grid's find and replace reach the currency cells through their control, which leaves the
// currency symbol out of the searched text and selects a match in the cell's window, and a
// replaced amount is stored as a number, not as the text the cell shows; date-time cells are
// searched and replaced field by field; the currency cells can compare whole amounts.
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/startup/GXLibraryStartup.h"

#include <QApplication>
#include <QDate>
#include <QLocale>

namespace {

class CellsWithFeatures : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        GXTerminateLibrary();
        GXInitWithControlFactory(0, 0, 0);
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(nullptr, {0, 0, 400, 240}, 0, fw::WS_VISIBLE);
        wnd_->activateWindow();
        QApplication::setActiveWindow(wnd_.get());
        wnd_->Initialize();
        SetTestStandardFont(*wnd_);
        wnd_->SetRowCount(6, 0);
        wnd_->SetColCount(3, 0);
        wnd_->SetColWidth(1, 3, 120);
        wnd_->SetFocus();
    }
    void TearDown() override {
        wnd_.reset();
        GXTerminateLibrary();
        QLocale::setDefault(QLocale::system());
    }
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
    std::unique_ptr<CGXGridWnd> wnd_;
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

}  // namespace
