// The pop-up calculator writes its answer with the user's decimal separator, which need not be
// the one a currency amount is shown with: the amount taken is the calculator's number, read
// with the calculator's separator, in a grid cell and in an edit a program places.
#define GRID_SOURCE_DIR ""
#define GRID_BUILD_DIR EXTRAS_BUILD_DIR
#include "grid/controls/tests/ControlFixture.h"
#include "grid/extras/CGXBPopupCalculator.h"
#include "grid/extras/CGXCaptiveCurEdit.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/extras/GXExtrasCellControls.h"
#include "grid/extras/tests/ExtrasTestSupport.h"
#include "grid/features/GXFeatureInstall.h"

#include <QTest>

namespace {

using extras_test::Drain;
using extras_test::LocaleScope;
using extras_test::OwnerWindow;

// A German user (decimal comma) and a cell shown the US way: "," groups, "." parts the cents.
class CalculatorAnswerCell : public gxtest::ControlFixture {
protected:
    void InitLibrary() override { GXInitWithFeatures(); }
    void SetUp() override {
        GXRegisterExtrasCellControls();
        gxtest::ControlFixture::SetUp();
        Core().SetRowCount(2);
        Core().SetColCount(1);
        Core().SetColWidth(1, 1, 140);
        Core().SetRowHeight(1, 2, 22);
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_CURRENCY)
            .SetValue(std::string("1234.5"))
            .SetUserAttribute(GX_IDS_UA_CURRENCY_ATTRIBUTES, "11 1")  // with the button
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, ",.")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, "0")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_NEGATIVE, "1");
        Core().SetStyleRange(CGXRange(1, 1), &s);
        Paint();
    }
    CGXCurrencyEdit& Control() {
        return static_cast<CGXCurrencyEdit&>(*Core().GetRegisteredControl(GX_IDS_CTRL_CURRENCY));
    }
    LocaleScope german_{QLocale(QLocale::German, QLocale::Germany)};
};

TEST_F(CalculatorAnswerCell, TheAnswerIsStoredAsTheCalculatorsNumber) {
    const struct {
        const char* keys;
        const char* shown;
        const char* stored;
    } cases[] = {
        {"+1", "$1,235.50", "1235.50"},    // 1234,5 + 1 = 1235,5
        {"-2000", "-$765.50", "-765.50"},  // 1234,5 - 2000 = -765,5
        {"*2", "$2,469.00", "2469.00"},    // a whole answer, "2469,"
        {"/8", "$154.31", "154.31"},       // 154,3125
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        CGXStyle start;
        start.SetValue(std::string("1234.5"));
        Core().SetStyleRange(CGXRange(1, 1), &start);
        Core().SetCurrentCell(1, 1);
        Paint();
        Key(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(Control().IsActive());
        CGXBPopupCalculator* calc = Control().GetWindow()->Calculator();
        ASSERT_NE(calc, nullptr);
        ASSERT_EQ(calc->GetDisplayText(), "1234,5");
        QTest::keyClicks(calc, c.keys);
        QTest::keyClick(calc, Qt::Key_Return);
        Drain();
        std::string shown;
        Control().GetCurrentText(shown);
        EXPECT_EQ(shown, c.shown);
        Key(Qt::Key_Return);
        EXPECT_EQ(Value(1, 1), c.stored);
        Core().SetCurrentCell(2, 1);
    }
}

// The edit a program places takes the answer the same way, in either mismatch of separators.
TEST(CalculatorAnswerEdit, TheAmountIsTheCalculatorsNumber) {
    const struct {
        QLocale locale;  // the user's: the calculator's separator
        char thousands, decimal;
        const char* keys;
        double amount;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), ',', '.', "+1", 13.5},
        {QLocale::c(), '.', ',', "+1", 13.5},
        {QLocale::c(), '.', ',', "*1000", 12500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        LocaleScope scope(c.locale);
        OwnerWindow owner;
        ASSERT_TRUE(owner.Create(nullptr, {0, 0, 300, 60}, 0, fw::WS_VISIBLE));
        CGXCaptiveCurEdit edit;
        edit.SetBitmap("GXBCALCBTN");
        ASSERT_TRUE(edit.Create(fw::WS_VISIBLE | fw::WS_CHILD, {10, 10, 210, 34}, &owner, 7));
        CGXBCurrencyEdit::Format f(false);
        f.thousandsSeparator = c.thousands;
        f.decimalSeparator = c.decimal;
        edit.SetFormat(f);
        edit.SetValue(12.5);
        ASSERT_TRUE(edit.ShowCalculator());
        CGXBPopupCalculator* calc = edit.Calculator();
        ASSERT_NE(calc, nullptr);
        QTest::keyClicks(calc, c.keys);
        QTest::keyClick(calc, Qt::Key_Return);
        Drain();
        EXPECT_DOUBLE_EQ(edit.GetValue(), c.amount);
    }
}

}  // namespace
