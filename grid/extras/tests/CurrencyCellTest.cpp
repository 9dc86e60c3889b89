// Currency cells: the format a cell's attributes make, every positive and negative pattern with
// and without the user's locale, stored values (never rescaled), and typing into a grid cell
// with real keys: type, flip the sign, store, and cancel.
#define GRID_SOURCE_DIR ""
#define GRID_BUILD_DIR EXTRAS_BUILD_DIR
#include "framework/dialogs/MessageBox.h"
#include "grid/controls/tests/ControlFixture.h"
#include "grid/extras/CGXBCurrencyEdit.h"
#include "grid/extras/CGXBPopupCalculator.h"
#include "grid/extras/CGXCurrencyEdit.h"
#include "grid/extras/GXExtrasCellControls.h"
#include "grid/extras/tests/ExtrasTestSupport.h"
#include "grid/features/GXFeatureInstall.h"

#include <QTest>

namespace {

using extras_test::LocaleScope;

CGXStyle Money(const char* value) {
    CGXStyle s;
    s.SetControl(GX_IDS_CTRL_CURRENCY).SetValue(std::string(value));
    return s;
}

TEST(CurrencyCellFormat, EveryPatternInTheCLocaleAndInGerman) {
    const char* positive[] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
    const char* negative[] = {"($1.50)", "-$1.50",  "$-1.50",   "$1.50-",  "(1.50$)", "-1.50$",
                              "1.50-$",  "1.50$-",  "-1.50 $",  "-$ 1.50", "1.50 $-", "$ 1.50-",
                              "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
    LocaleScope c(QLocale::c());
    for (int i = 0; i < 4; ++i) {
        CGXStyle s = Money("1.5");
        s.SetUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, std::to_string(i))
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2");
        const CGXBCurrencyFormat f = CGXCurrencyEdit::LoadFormatFromStyle(s);
        EXPECT_EQ(f.FormatValue(1.5, false), positive[i]) << i;
        double v = 0;
        bool neg = true;
        ASSERT_TRUE(f.ParseText(positive[i], v, neg)) << i;
        EXPECT_DOUBLE_EQ(v, 1.5);
        EXPECT_FALSE(neg);
    }
    for (int i = 0; i < 16; ++i) {
        CGXStyle s = Money("-1.5");
        s.SetUserAttribute(GX_IDS_UA_CURRENCY_NEGATIVE, std::to_string(i))
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2");
        const CGXBCurrencyFormat f = CGXCurrencyEdit::LoadFormatFromStyle(s);
        EXPECT_EQ(f.FormatValue(1.5, true), negative[i]) << i;
        double v = 0;
        bool neg = false;
        ASSERT_TRUE(f.ParseText(negative[i], v, neg)) << i;
        EXPECT_DOUBLE_EQ(v, 1.5);
        EXPECT_TRUE(neg) << i;
    }
    // The German locale gives its own separators and symbol when the cell sets none.
    LocaleScope de(QLocale(QLocale::German, QLocale::Germany));
    const CGXBCurrencyFormat german = CGXCurrencyEdit::LoadFormatFromStyle(Money("1234.5"));
    EXPECT_EQ(german.decimalSeparator, ',');
    EXPECT_EQ(german.thousandsSeparator, '.');
    const std::string shown = german.FormatValue(1234.5, false);
    EXPECT_NE(shown.find("1.234,50"), std::string::npos) << shown;
}

TEST(CurrencyCellFormat, AttributesOnTopOfTheLocale) {
    LocaleScope c(QLocale::c());
    CGXStyle s = Money("1");
    s.SetUserAttribute(GX_IDS_UA_CURRENCY_ATTRIBUTES, "abc")   // not 4 characters: "11 1"
        .SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, ";")  // not 2 characters: ",."
        .SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "0EUR");
    CGXBCurrencyFormat f = CGXCurrencyEdit::LoadFormatFromStyle(s);
    EXPECT_TRUE(f.leadingZero);
    EXPECT_EQ(f.paddingChar, ' ');
    EXPECT_EQ(f.thousandsSeparator, ',');
    EXPECT_EQ(f.decimalSeparator, '.');
    EXPECT_EQ(f.symbol, "");
    s.SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, "0,");
    f = CGXCurrencyEdit::LoadFormatFromStyle(s);
    EXPECT_EQ(f.thousandsSeparator, 0);
    EXPECT_EQ(f.decimalSeparator, ',');
}

TEST(CurrencyCellFormat, StoredValuesKeepTheirIntegerPart) {
    CGXBCurrencyFormat f(false);
    f.fractionDigits = 2;
    f.integerDigits = 3;
    EXPECT_EQ(CGXCurrencyEdit::StoredText(12345.67, f), "12345.67");
    EXPECT_EQ(CGXCurrencyEdit::StoredText(-1234.5, f), "-1234.50");
    EXPECT_FALSE(CGXCurrencyEdit::FitsFormat(12345.67, f));
    EXPECT_TRUE(CGXCurrencyEdit::FitsFormat(999.99, f));
    EXPECT_TRUE(CGXCurrencyEdit::FitsFormat(-0.5, f));
    f.integerDigits = -1;
    EXPECT_TRUE(CGXCurrencyEdit::FitsFormat(1e12, f));
    f.fractionDigits = 0;
    EXPECT_EQ(CGXCurrencyEdit::StoredText(2.5, f), "2");
}

class CurrencyCell : public gxtest::ControlFixture {
protected:
    // As Tessaly starts the library: every feature installed.
    void InitLibrary() override { GXInitWithFeatures(); }
    void SetUp() override {
        GXRegisterExtrasCellControls();
        gxtest::ControlFixture::SetUp();
        Core().SetRowCount(3);
        Core().SetColCount(2);
        Core().SetColWidth(1, 2, 120);
        Core().SetRowHeight(1, 3, 22);
        CGXStyle s = Money("1234.5");
        s.SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "$")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "2")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_SEPARATORS, ",.")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_POSITIVE, "0")
            .SetUserAttribute(GX_IDS_UA_CURRENCY_NEGATIVE, "1");
        Core().SetStyleRange(CGXRange(1, 1, 2, 1), &s);
        Paint();
    }
    CGXCurrencyEdit& Control() {
        return static_cast<CGXCurrencyEdit&>(*Core().GetRegisteredControl(GX_IDS_CTRL_CURRENCY));
    }
    LocaleScope c_{QLocale::c()};
};

TEST_F(CurrencyCell, ShowsMoneyAndStoresTheNumber) {
    std::string text;
    Core().SetCurrentCell(2, 2);
    Control().GetControlText(text, 1, 1, nullptr, *Style(1, 1));
    EXPECT_EQ(text, "$1,234.50");
    std::string typed = "($1,000.25)";
    ASSERT_TRUE(Control().ConvertControlTextToValue(typed, 1, 1, nullptr));
    EXPECT_EQ(typed, "-1000.25");
    std::string bad = "abc";
    EXPECT_FALSE(Control().ConvertControlTextToValue(bad, 1, 1, nullptr));
}

// Stored amounts with more decimals than the format's two are shown rounded to the nearest
// cent, a carry reaching the integer part.
TEST_F(CurrencyCell, ShownAmountsRoundToTheNearestCent) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234.5678", "$1,234.57"}, {"0.999", "$1.00"},   {"-0.996", "-$1.00"},
        {"999.996", "$1,000.00"},   {"12.344", "$12.34"}, {"-7.0049", "-$7.00"},
    };
    for (const auto& [stored, shown] : cases) {
        CGXStyle s;
        s.SetValue(std::string(stored));
        Core().SetStyleRange(CGXRange(2, 1), &s);
        std::string text;
        Control().GetControlText(text, 2, 1, nullptr, *Style(2, 1));
        EXPECT_EQ(text, shown) << stored;
    }
}

TEST_F(CurrencyCell, TypingFlippingTheSignAndStoring) {
    Core().SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_End);
    EXPECT_TRUE(Control().IsActive());
    ASSERT_TRUE(Control().GetWindow()->IsWindowVisible());
    Key(Qt::Key_Space);  // the sign
    Key(Qt::Key_Home);
    Type("7");
    std::string shown;

    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "-$12,347.50");
    EXPECT_EQ(Value(1, 1), "1234.5");  // not stored yet
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "-12347.50");
    EXPECT_FALSE(Control().GetWindow()->IsWindowVisible());
    const QImage img = Paint();
    img.save(QString(EXTRAS_BUILD_DIR) + "/grid_extras_currency_cell.png");

    // Escape leaves the cell's value as it was.
    Core().SetCurrentCell(2, 1);
    Key(Qt::Key_End);
    Type("9");
    Key(Qt::Key_Escape);
    Core().SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 1), "1234.5");
}

// A negative amount edited in the cell keeps its sign: the window shows it and the cell
// stores it again.
TEST_F(CurrencyCell, EditingANegativeAmountKeepsItsSign) {
    CGXStyle s;
    s.SetValue(std::string("-1234.5"));
    Core().SetStyleRange(CGXRange(2, 1), &s);
    Core().SetCurrentCell(2, 1);
    Paint();
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    std::string shown;
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "-$1,234.50");
    Key(Qt::Key_Home);
    Type("7");
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(2, 1), "-12347.50");
}

// The cell's fractional digits set how many digits after the point it stores and shows.
TEST_F(CurrencyCell, TheFractionalDigitsAttributeSetsTheStoredDigits) {
    CGXStyle s;
    s.SetUserAttribute(GX_IDS_UA_CURRENCY_FRACTION, "3");
    Core().SetStyleRange(CGXRange(2, 1), &s);
    for (auto [pasted, stored, shown] :
         {std::tuple{"$2.25", "2.250", "$2.250"}, {"-$12,345.5", "-12345.500", "-$12,345.500"}}) {
        EXPECT_TRUE(Core().SetControlTextRowCol(2, 1, pasted, GX_UPDATENOW, nullptr)) << pasted;
        EXPECT_EQ(Value(2, 1), stored) << pasted;
        std::string text;
        Control().GetControlText(text, 2, 1, nullptr, *Style(2, 1));
        EXPECT_EQ(text, shown) << pasted;
    }
}

// The fourth character of the attributes text puts the calculator button on the cell's edit; a
// click on it opens the calculator with the amount, and its answer is edited into the cell, which
// stores it when the user presses Enter in the grid.
TEST_F(CurrencyCell, TheCalculatorButtonAnswersIntoTheCell) {
    CGXStyle withButton;
    withButton.SetUserAttribute(GX_IDS_UA_CURRENCY_ATTRIBUTES, "11 1");
    Core().SetStyleRange(CGXRange(1, 1), &withButton);
    CGXStyle without;
    without.SetUserAttribute(GX_IDS_UA_CURRENCY_ATTRIBUTES, "11 0");
    Core().SetStyleRange(CGXRange(2, 1), &without);
    Paint();

    const fw::Rect cell = Cell(1, 1);
    Click({cell.left + 10, (cell.top + cell.bottom) / 2});
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    Paint();
    CGXBCurrencyEdit* edit = Control().GetWindow();
    ASSERT_TRUE(edit->HasButton());
    // The button lies in the cell, at its right; the click lands on the edit window there.
    const fw::Rect b = edit->ButtonRect();
    const QPoint onButton =
        edit->mapTo(wnd_.get(), QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    EXPECT_GT(onButton.x(), (cell.left + cell.right) / 2);
    EXPECT_TRUE(QRect(cell.left, cell.top, cell.Width(), cell.Height()).contains(onButton));
    QWidget* under = wnd_->childAt(onButton);
    ASSERT_EQ(under, edit);
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(wnd_.get(), onButton));
    CGXBPopupCalculator* calc = edit->Calculator();
    ASSERT_NE(calc, nullptr);
    ASSERT_TRUE(calc->IsWindowVisible());
    EXPECT_EQ(calc->GetDisplayText(), "1234.5");
    // The calculator becomes the active window and has the keys; the cell stays in editing.
    extras_test::Drain();
    EXPECT_TRUE(Control().IsActive());
    ASSERT_EQ(QApplication::focusWidget(), calc);
    Type("+5");
    Key(Qt::Key_Return);
    extras_test::Drain();
    EXPECT_FALSE(calc->IsWindowVisible());
    std::string shown;
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "$1,239.50");
    EXPECT_EQ(Value(1, 1), "1234.5");  // stored once the cell is left
    // The keyboard is back in the cell's window, which the button click had given it.
    EXPECT_EQ(QApplication::focusWidget(), edit);
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "1239.50");

    // A result with more decimals than the format shows is rounded to the nearest cent, as
    // shown and as stored: 2 / 3 is $0.67.
    Click({cell.left + 10, (cell.top + cell.bottom) / 2});
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    Paint();
    QWidget* button = wnd_->childAt(onButton);
    ASSERT_EQ(button, Control().GetWindow());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                      button->mapFrom(wnd_.get(), onButton));
    ASSERT_NE(Control().GetWindow()->Calculator(), nullptr);
    extras_test::Drain();
    Type("c2/3");
    Key(Qt::Key_Return);
    extras_test::Drain();
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "$0.67");
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "0.67");

    // "0" as the fourth character: no button on the edit.
    Core().SetCurrentCell(2, 1);
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    EXPECT_FALSE(Control().GetWindow()->HasButton());
}

}  // namespace

namespace {

// The rows of dark ink inside a rectangle of an image (first to last, inclusive); 0 when none.
int InkHeight(const QImage& img, const fw::Rect& r) {
    int top = -1, bottom = -1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (qGray(img.pixel(x, y)) < 100) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// The edit window types in the cell's font: the amount being edited is as large as the same
// amount in the cell below it.
TEST_F(CurrencyCell, EditsInTheCellsFont) {
    CGXStyle big;
    big.SetFont(CGXFont().SetWeight(fw::FW_BOLD).SetSize(16));
    Core().SetStyleRange(CGXRange(1, 1, 2, 1), &big, gxApplyNew);
    Core().SetRowHeight(1, 2, 34);
    Core().SetColWidth(1, 1, 160);
    Core().SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    const fw::LogFont wanted = Style(1, 1)->GetFont().GetLogFontZoomed(Core().GetZoom());
    EXPECT_TRUE(Control().GetWindow()->GetFont() == wanted);
    Paint();
    const QImage shot = wnd_->grab().toImage();
    extras_test::SaveShot(shot, "currency_cell_font");
    const fw::Rect edited = Cell(1, 1);
    const fw::Rect below = Cell(2, 1);
    // The amounts' first characters (the caret of the focused window stands after the last).
    const int inkEdited =
        InkHeight(shot, {edited.left + 3, edited.top + 3, edited.left + 60, edited.bottom - 3});
    const int inkBelow =
        InkHeight(shot, {below.left + 3, below.top + 3, below.left + 60, below.bottom - 3});
    EXPECT_GT(inkBelow, 12);
    EXPECT_NEAR(inkEdited, inkBelow, 1);
}

}  // namespace

namespace {

// A cell whose attributes ask for the calculator button: F2 or Alt+Down opens the calculator
// with the cell's amount, and its result becomes the amount that Enter stores.
TEST_F(CurrencyCell, TheCalculatorButtonOpensAndItsResultIsStored) {
    CGXStyle button;
    button.SetUserAttribute(GX_IDS_UA_CURRENCY_ATTRIBUTES, "11 1");
    Core().SetStyleRange(CGXRange(1, 1), &button, gxApplyNew);
    Core().SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Control().IsActive());
    ASSERT_TRUE(Control().GetWindow()->HasButton());
    CGXBPopupCalculator* calc = Control().GetWindow()->Calculator();
    ASSERT_NE(calc, nullptr);
    ASSERT_TRUE(calc->IsCreated());
    EXPECT_EQ(calc->GetDisplayText(), "1234.5");
    QTest::keyClicks(calc, "*2");
    QTest::keyClick(calc, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Control().GetModify());
    std::string shown;
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "$2,469.00");
    EXPECT_EQ(Value(1, 1), "1234.5");  // not stored yet
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "2469.00");

    // F2 in the active cell opens it too; a cell without the button gets none.
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    Key(Qt::Key_F2);
    ASSERT_NE(Control().GetWindow()->Calculator(), nullptr);
    EXPECT_TRUE(Control().GetWindow()->Calculator()->IsCreated());
    Control().GetWindow()->Calculator()->DestroyWindow();
    Key(Qt::Key_Escape);
    Core().SetCurrentCell(2, 1);
    Key(Qt::Key_End);
    EXPECT_FALSE(Control().GetWindow()->HasButton());
}

// A text set into the window (the calculator's answer, message 2019) must be an amount; a
// read-only cell refuses it.
TEST_F(CurrencyCell, ATextSetIntoTheWindowMustBeAnAmount) {
    Core().SetCurrentCell(1, 1);
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    CGXBCurrencyEdit* wnd = Control().GetWindow();
    EXPECT_EQ(wnd->SendMessage(CGXCurrencyCellWnd::kMsgSetText, 0,
                               reinterpret_cast<fw::LPARAM>("no amount")),
              0);
    EXPECT_FALSE(Control().GetModify());
    EXPECT_EQ(
        wnd->SendMessage(CGXCurrencyCellWnd::kMsgSetText, 0, reinterpret_cast<fw::LPARAM>("-7.5")),
        1);
    EXPECT_TRUE(Control().GetModify());
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "-7.50");

    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    Core().SetStyleRange(CGXRange(2, 1), &readOnly, gxApplyNew);
    Core().SetCurrentCell(2, 1);
    Control().SetActive(true);
    wnd->SendMessage(CGXCurrencyCellWnd::kMsgSetText, 0, reinterpret_cast<fw::LPARAM>("99"));
    EXPECT_FALSE(Control().GetModify());
    EXPECT_EQ(wnd->GetValue(), 1234.5);
}

// A click activates the cell when the grid lets clicks activate; keys typed into the clicked
// window go the grid's way (Enter stores), and an amount too long for the format is refused
// with a warning.
TEST_F(CurrencyCell, AClickActivatesAndTheWindowsKeysReachTheGrid) {
    Core().GetParam()->m_nActivateCell = 0x02;
    CGXStyle digits;
    digits.SetUserAttribute(GX_IDS_UA_CURRENCY_DECIMALS, "5");
    Core().SetStyleRange(CGXRange(1, 1), &digits, gxApplyNew);
    Core().SetCurrentCell(1, 1);
    Paint();
    const fw::Rect cell = Cell(1, 1);
    Click({cell.left + 10, cell.top + cell.Height() / 2});
    ASSERT_TRUE(Control().IsActive());
    Paint();
    ASSERT_EQ(Focus(), Control().GetWindow());
    Key(Qt::Key_Home);
    Type("7");
    EXPECT_TRUE(Control().GetModify());
    Key(Qt::Key_Return);  // typed into the window, taken by the grid
    EXPECT_EQ(Value(1, 1), "12347.50");
    EXPECT_FALSE(Control().IsActive());

    // Six digits before the point where the format allows five: refused, and the user is told.
    Control().SetCurrentText("123456");
    ASSERT_TRUE(Control().GetModify());
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "12347.50");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_NE(boxes.asked[0].text.find("5 digits"), std::string::npos) << boxes.asked[0].text;
}

// A style stored into the edited current cell before anything was typed shows at once: a new
// symbol reformats the amount in the window, a new value replaces it.
TEST_F(CurrencyCell, AStyleStoredIntoTheEditedCellShowsAtOnce) {
    Core().SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_End);
    ASSERT_TRUE(Control().IsActive());
    CGXStyle euro;
    euro.SetUserAttribute(GX_IDS_UA_CURRENCY_SYMBOL, "EUR");
    Core().SetStyleRange(CGXRange(1, 1), &euro, gxOverride);
    Paint();
    std::string shown;
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "EUR1,234.50");
    Core().SetValueRange(CGXRange(1, 1), "99", gxOverride);
    Paint();
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "EUR99.00");
}

// An amount is taken only as the number holds it: a digit typed past that is refused, and a
// text set into a cell with such an amount is refused, instead of a nearby amount being shown
// and stored ("...123.50" would come back as "...124.00").
TEST_F(CurrencyCell, AnAmountOfMoreDigitsThanANumberHoldsIsRefused) {
    Core().SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_End);
    Key(Qt::Key_Home);
    Type("987654321012");  // the caret stays before the "1" of 1,234.50
    std::string shown;
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "$1,234,987,654,321,012.50");
    Type("34");
    Control().GetCurrentText(shown);
    EXPECT_EQ(shown, "$1,234,987,654,321,012.50");
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(1, 1), "1234987654321012.50");

    EXPECT_FALSE(
        Core().SetControlTextRowCol(2, 1, "$12,349,876,543,210,123.50", GX_UPDATENOW, nullptr));
    EXPECT_EQ(Value(2, 1), "1234.5");
    EXPECT_TRUE(
        Core().SetControlTextRowCol(2, 1, "$1,234,987,654,321,012.50", GX_UPDATENOW, nullptr));
    EXPECT_EQ(Value(2, 1), "1234987654321012.50");
}

}  // namespace
