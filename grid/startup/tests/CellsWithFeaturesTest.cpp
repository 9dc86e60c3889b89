// The library started as a program starts it (every control, feature and component): the
// grid's find and replace reach the currency cells through their control, which leaves the
// currency symbol out of the searched text and selects a match in the cell's window, and a
// replaced amount is stored as a number, not as the text the cell shows; date-time cells are
// searched field by field.
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/startup/GXLibraryStartup.h"

#include <QApplication>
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
