// The currency format's reading and writing, and the currency edit typed into with real keys in
// the C locale and in German.
#include "grid/extras/CGXBCurrencyEdit.h"
#include "grid/extras/CGXBPopupCalculator.h"
#include "grid/extras/CGXCaptiveCurEdit.h"
#include "grid/extras/GXLocaleInfo.h"
#include "grid/extras/tests/ExtrasTestSupport.h"

#include "framework/persist/Clipboard.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

using extras_test::Drain;
using extras_test::LocaleScope;
using extras_test::OwnerWindow;

TEST(CurrencyFormat, ParseText) {
    const CGXBCurrencyFormat f(false);
    struct Case {
        const char* text;
        bool accepted;
        double value;
        bool negative;
    } cases[] = {
        {"", true, 0, false},           {"(1,234.50)", true, 1234.5, true},
        {"1,234.50)", false, 0, false}, {"(12", false, 0, false},
        {"abc 12", true, 12, false},    {"12 34", true, 34, false},
        {"1.2.3", true, 2.3, false},  // the span stops at the second separator
        {"-$5.25", true, 5.25, true},   {"$5.25-", true, 5.25, true},
        {"  $7  ", true, 7, false},     {"$", false, 0, false},
        {"1,,2", true, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -1;
        bool neg = false;
        EXPECT_EQ(f.ParseText(c.text, v, neg), c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(v, c.value);
            EXPECT_EQ(neg, c.negative);
        }
    }
    int s = 0;
    int e = 0;
    EXPECT_TRUE(f.FindDigitSpan("$1,234.50", s, e));
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 8);
    EXPECT_FALSE(f.FindDigitSpan("$", s, e));
    EXPECT_EQ(s, -1);
    EXPECT_EQ(f.FindDecimalSeparator("1.2.3"), 3);
    EXPECT_EQ(f.FindDecimalSeparator("12", '2'), 1);
}

TEST(CurrencyFormat, FormatValueWithTheFixedDefaults) {
    CGXBCurrencyFormat f(false);
    EXPECT_EQ(f.FormatValue(1234.5, false), "$1,234.50");
    EXPECT_EQ(f.FormatValue(1234.5, true), "($1,234.50)");
    EXPECT_EQ(f.FormatValue(1234567.891, false), "$1,234,567.89");
    f.leadingZero = false;
    EXPECT_EQ(f.FormatValue(0.5, false), "$.50");
    f.leadingZero = true;
    f.integerDigits = 3;
    ASSERT_TRUE(f.SetPaddingChar('0'));
    EXPECT_EQ(f.FormatValue(12.5, false), "$012.50");
    EXPECT_EQ(f.FormatValue(123456, false), "$123.00");
    f.integerDigits = 5;
    EXPECT_EQ(f.FormatValue(12.5, false), "$00012.50");  // padding after grouping
    f.padBeforeGrouping = true;
    EXPECT_EQ(f.FormatValue(12.5, false), "$00,012.50");
    EXPECT_FALSE(f.SetPaddingChar('5'));
    CGXBCurrencyFormat g(false);
    for (const char* grouping : {"0;0", "", "-1;0"}) {
        g.grouping = grouping;
        EXPECT_EQ(g.FormatValue(1234567, false), "$1234567.00") << grouping;
    }
    g.grouping = "2;0";
    EXPECT_EQ(g.FormatValue(1234567, false), "$1,23,45,67.00");
    g.thousandsSeparator = 0;
    EXPECT_EQ(g.FormatValue(1234567, false), "$1234567.00");
}

TEST(CurrencyFormat, PatternTables) {
    const char* negative[16] = {"($1.50)", "-$1.50",  "$-1.50",   "$1.50-",  "(1.50$)", "-1.50$",
                                "1.50-$",  "1.50$-",  "-1.50 $",  "-$ 1.50", "1.50 $-", "$ 1.50-",
                                "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
    const char* positive[4] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
    CGXBCurrencyFormat f(false);
    for (int i = 0; i < 16; ++i) {
        f.SetNegativeFormat(i);
        EXPECT_EQ(f.FormatValue(1.5, true), negative[i]) << i;
        double v = 0;
        bool neg = false;
        // Every negative pattern reads back as negative: a '-' or the parentheses.
        EXPECT_TRUE(f.ParseText(negative[i], v, neg));
        EXPECT_TRUE(neg) << i;
        EXPECT_DOUBLE_EQ(v, 1.5);
    }
    for (int i = 0; i < 4; ++i) {
        f.SetPositiveFormat(i);
        EXPECT_EQ(f.FormatValue(1.5, false), positive[i]) << i;
    }
}

TEST(CurrencyFormat, LocaleFlavourNeverCutsTheIntegerPart) {
    {
        LocaleScope c{QLocale::c()};
        const CGXBCurrencyFormat f(true);
        EXPECT_TRUE(f.IsEqual(CGXBCurrencyFormat(false)));
        EXPECT_EQ(f.integerDigits, -1);
        EXPECT_EQ(f.FormatValue(1234.5, false), "$1,234.50");
    }
    {
        LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
        const CGXBCurrencyFormat f(true);
        EXPECT_EQ(f.symbol, "€");
        EXPECT_EQ(f.decimalSeparator, ',');
        EXPECT_EQ(f.thousandsSeparator, '.');
        EXPECT_EQ(f.integerDigits, -1);
        EXPECT_EQ(f.FormatValue(1234.5, false), "1.234,50 €");
        EXPECT_EQ(f.FormatValue(1234.5, true), "-1.234,50 €");
        double v = 0;
        bool neg = false;
        ASSERT_TRUE(f.ParseText("-1.234,50 €", v, neg));
        EXPECT_DOUBLE_EQ(v, 1234.5);
        EXPECT_TRUE(neg);
    }
    EXPECT_EQ(GXCurrencyPatternIndex(false, "", " %s"), 3);
    EXPECT_EQ(GXCurrencyPatternIndex(true, "-", " %s"), 8);
    EXPECT_EQ(GXCurrencyPatternIndex(true, "?", ""), -1);
}

class CurrencyEditTest : public ::testing::Test {
protected:
    // `captive`: the edit a program places, which takes the calculator's result.
    void Make(const QLocale& locale, bool captive = false) {
        scope = std::make_unique<LocaleScope>(locale);
        ASSERT_TRUE(owner.Create(nullptr, {0, 0, 300, 60}, 0, fw::WS_VISIBLE));
        if (captive)
            edit = std::make_unique<CGXCaptiveCurEdit>();
        else
            edit = std::make_unique<CGXBCurrencyEdit>();
        edit->SetBitmap("GXBCALCBTN");
        ASSERT_TRUE(edit->Create(fw::WS_VISIBLE | fw::WS_CHILD, {10, 10, 210, 34}, &owner, 7));
        ASSERT_TRUE(edit->HasButton());
        edit->SetValue(0);
        edit->SetSel(0, -1);
        owner.seen.clear();
    }
    void Type(const char* s) { QTest::keyClicks(edit.get(), s); }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(edit.get(), k, m);
    }
    std::string Text() const { return edit->GetWindowText(); }
    unsigned Changes() const {
        unsigned n = 0;
        for (const auto& r : owner.Of(fw::WM_COMMAND))
            if (fw::HIWORD(r.w) == fw::EN_CHANGE && fw::LOWORD(r.w) == 7)
                ++n;
        return n;
    }

    std::unique_ptr<LocaleScope> scope;
    OwnerWindow owner;
    std::unique_ptr<CGXBCurrencyEdit> edit;
};

TEST_F(CurrencyEditTest, TypingInTheCLocale) {
    Make(QLocale::c());
    EXPECT_EQ(Text(), "$0.00");
    struct Step {
        const char* keys;
        const char* text;
        int caret;
    } steps[] = {
        {"1", "$1.00", 2},  // the whole selection is replaced; caret at the separator
        {"2", "$12.00", 3},
        {"34", "$1,234.00", 6},
        {".5", "$1,234.50", 8},
        {"7", "$1,234.57", 9},
        {"9", "$1,234.57", 9},     // after the last fractional digit nothing
                                   // changes
        {"-", "($1,234.57)", 10},  // the caret keeps its place in the number
        {"-", "$1,234.57", 9},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        Type(s.keys);
        EXPECT_EQ(Text(), s.text);
        EXPECT_EQ(edit->GetCaret(), s.caret);
    }
    EXPECT_DOUBLE_EQ(edit->GetValue(), 1234.57);
    EXPECT_EQ(Changes(), 6u);  // sign toggling sends none, the refused digit neither
}

TEST_F(CurrencyEditTest, ShiftInFractionAndOverwrite) {
    Make(QLocale::c());
    edit->SetValue(1.25);
    edit->SetSel(-1, 0);
    Key(Qt::Key_End);
    Key(Qt::Key_Left);  // after the last digit (before nothing: the text has no suffix)
    Key(Qt::Key_Right);
    edit->SetShiftInFraction(true);
    Type("7");
    EXPECT_EQ(Text(), "$1.57");
    Key(Qt::Key_Home);
    Key(Qt::Key_Insert);
    EXPECT_TRUE(edit->IsOverwrite());
    Type("9");  // the caret stood before the symbol: it goes to the separator and steps over it
    EXPECT_EQ(Text(), "$1.97");
}

TEST_F(CurrencyEditTest, BackspaceDeleteUndo) {
    Make(QLocale::c());
    edit->SetValue(1234.5);
    edit->SetSel(-1, 0);
    Key(Qt::Key_Home);
    Key(Qt::Key_Right);  // before the "1"
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text(), "$234.50");
    EXPECT_EQ(edit->GetCaret(), 1);
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);  // the last fraction digit becomes 0, the caret moves left
    EXPECT_EQ(Text(), "$234.50");
    EXPECT_EQ(edit->GetCaret(), 6);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Text(), "$234.00");
    EXPECT_EQ(edit->GetCaret(), 5);
    // Undo toggles: twice is back where it was.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Drain();
    EXPECT_EQ(Text(), "$234.50");
    Key(Qt::Key_Z, Qt::ControlModifier);
    Drain();
    EXPECT_EQ(Text(), "$234.00");
    // Deleting every digit leaves 0 with the caret at the separator.
    edit->SetSel(0, -1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text(), "$0.00");
    EXPECT_EQ(edit->GetCaret(), 2);
}

// Delete on a fraction digit makes it 0 and steps past it, so the other digits keep their
// places (12.56 does not become 12.6); on the separator it takes the next digit.
TEST_F(CurrencyEditTest, DeleteInTheFractionZeroesTheDigit) {
    Make(QLocale::c());
    const struct {
        int caret;
        const char* text;
        int caretAfter;
        double value;
    } cases[] = {
        {7, "$1,234.06", 8, 1234.06},  // before the 5
        {6, "$1,234.06", 8, 1234.06},  // before the separator
        {8, "$1,234.50", 9, 1234.5},   // before the 6
        {9, "$1,234.56", 9, 1234.56},  // after the last digit: nothing to delete
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caret);
        edit->SetValue(1234.56);
        edit->SetSel(-1, 0);
        Key(Qt::Key_Home);
        for (int i = 0; i < c.caret; ++i) Key(Qt::Key_Right);
        ASSERT_EQ(edit->GetCaret(), c.caret);
        Key(Qt::Key_Delete);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(edit->GetCaret(), c.caretAfter);
        EXPECT_DOUBLE_EQ(edit->GetValue(), c.value);
    }
}

TEST_F(CurrencyEditTest, PasteKeepsDigitsUnlessTheWholeNumberIsSelected) {
    Make(QLocale::c());
    edit->SetValue(12);
    {
        fw::Clipboard clip;
        ASSERT_TRUE(clip.IsOpen());
        clip.Empty();
        clip.SetText("abc 3x4");
    }
    edit->SetSel(-1, 0);
    Key(Qt::Key_Home);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);  // between 1 and 2
    Key(Qt::Key_V, Qt::ControlModifier);
    Drain();
    EXPECT_EQ(Text(), "$1,342.00");
    {
        fw::Clipboard clip;
        clip.Empty();
        clip.SetText("(9.99)");
    }
    edit->SetSel(0, -1);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Text(), "($9.99)");
    // The context menu greys what cannot be done.
    edit->SetSel(-1, 0);
    const auto items = edit->CreateContextMenu();
    ASSERT_EQ(items.size(), 8u);
    EXPECT_FALSE(items[0].greyed);  // undo
    EXPECT_TRUE(items[2].greyed);   // cut without a selection
    EXPECT_FALSE(items[4].greyed);  // the clipboard reads as an amount
    edit->SetReadOnly(true);
    EXPECT_TRUE(edit->CreateContextMenu()[4].greyed);
    Type("5");
    EXPECT_EQ(Text(), "($9.99)");
}

// Keys typed into the focused edit (all of "$0.00" selected). The sign typed twice over the
// whole selection leaves the same digits selected in the shorter text, and the digit typed
// then replaces them; deleting the closing parenthesis is refused (the text would not read as
// an amount), so the text stays the amount's and the digits typed next still edit it.
TEST_F(CurrencyEditTest, SignTogglesAndARefusedDeleteKeepTheTextAnAmount) {
    struct Stroke {
        char ch;  // 0: the key below
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const auto ch = [](char c) { return Stroke{c, Qt::Key_unknown, Qt::NoModifier}; };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return Stroke{0, k, m};
    };
    const struct {
        const char* name;
        std::vector<Stroke> strokes;
        const char* text;
        double value;
    } cases[] = {
        {"minus, minus, 5", {ch('-'), ch('-'), ch('5')}, "$5.00", 5},
        {"minus twice after a selection by keys",
         {key(Qt::Key_Home), key(Qt::Key_End, Qt::ShiftModifier), ch('-'), ch('-'), ch('7')},
         "$7.00",
         7},
        {"12, minus, delete the parenthesis",
         {ch('1'), ch('2'), ch('-'), key(Qt::Key_End), key(Qt::Key_Left, Qt::ShiftModifier),
          key(Qt::Key_Delete)},
         "($12.00)",
         -12},
        {"then a digit",
         {ch('1'), ch('2'), ch('-'), key(Qt::Key_End), key(Qt::Key_Left, Qt::ShiftModifier),
          key(Qt::Key_Delete), key(Qt::Key_Home), ch('5')},
         "($125.00)",
         -125},
        {"a refused backspace",
         {ch('1'), ch('-'), key(Qt::Key_End), key(Qt::Key_Left, Qt::ShiftModifier),
          key(Qt::Key_Backspace), key(Qt::Key_Home), ch('3')},
         "($13.00)",
         -13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(QLocale::c());
        for (const Stroke& s : c.strokes) {
            if (s.ch)
                QTest::keyClick(edit.get(), s.ch);
            else
                Key(s.key, s.modifiers);
        }
        EXPECT_EQ(Text(), c.text);
        EXPECT_DOUBLE_EQ(edit->GetValue(), c.value);
        edit.reset();
        owner.DestroyWindow();
    }
}

TEST_F(CurrencyEditTest, TypingInGerman) {
    Make(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Text(), "0,00 €");
    Type("1234,5");
    EXPECT_EQ(Text(), "1.234,50 €");
    Type("-");
    EXPECT_EQ(Text(), "-1.234,50 €");
    EXPECT_DOUBLE_EQ(edit->GetValue(), -1234.5);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Drain();
    EXPECT_EQ(Text(), "1.234,50 €");
    edit->SetWindowText("12,5");
    EXPECT_EQ(Text(), "12,50 €");
}

TEST_F(CurrencyEditTest, ButtonAndF2OpenTheCalculatorWithTheAmount) {
    Make(QLocale::c());
    edit->SetValue(-42.5);
    Key(Qt::Key_F2);
    ASSERT_NE(edit->Calculator(), nullptr);
    EXPECT_TRUE(edit->Calculator()->IsCreated());
    EXPECT_EQ(edit->Calculator()->GetDisplayText(), "-42.5");
    edit->Calculator()->DestroyWindow();
    const fw::Rect b = edit->ButtonRect();
    QTest::mouseClick(edit.get(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    EXPECT_TRUE(edit->Calculator()->IsCreated());
    edit->Calculator()->DestroyWindow();
}

// The calculator opened by a click on the button answers with its display text when the user
// presses Enter; the edit takes it as the amount and tells its parent.
TEST_F(CurrencyEditTest, CalculatorResultBecomesTheAmount) {
    struct Case {
        const char* locale;
        double start;
        const char* keys;
        bool readOnly;
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {"C", 10, "+5", false, 15, "$15.00"},
        {"C", 10, "-30", false, -20, "($20.00)"},
        {"C", 1234, "*2", false, 2468, "$2,468.00"},
        {"de_DE", 1.5, "*3", false, 4.5, "4,50 \u20ac"},
        {"C", 10, "+5", true, 10, "$10.00"},  // a read-only edit keeps its amount
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.keys);
        Make(QLocale(c.locale), true);
        edit->SetValue(c.start);
        edit->SetReadOnly(c.readOnly);
        owner.seen.clear();
        const fw::Rect b = edit->ButtonRect();
        QTest::mouseClick(edit.get(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        CGXBPopupCalculator* calc = edit->Calculator();
        ASSERT_NE(calc, nullptr);
        QTest::keyClicks(calc, c.keys);
        QTest::keyClick(calc, Qt::Key_Return);
        Drain();
        EXPECT_FALSE(calc->IsWindowVisible());
        EXPECT_DOUBLE_EQ(edit->GetValue(), c.amount);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Changes(), c.readOnly ? 0u : 1u);
        edit.reset();
        owner.DestroyWindow();
        scope.reset();
    }
}

TEST_F(CurrencyEditTest, FontComesAndGoesByMessage) {
    Make(QLocale::c());
    EXPECT_EQ(edit->SendMessage(fw::WM_GETFONT), 0);  // none given yet: the default
    edit->SetValue(8888);
    edit->UpdateWindow();
    const QImage plain = edit->BackingImage().copy();
    fw::LogFont big = fw::DefaultGuiFont();
    big.height = -22;
    big.weight = fw::FW_BOLD;
    edit->SendMessage(fw::WM_SETFONT, reinterpret_cast<fw::WPARAM>(&big), 1);
    const auto* got = reinterpret_cast<const fw::LogFont*>(edit->SendMessage(fw::WM_GETFONT));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, big);
    edit->UpdateWindow();
    // The amount is drawn in it: more ink than before.
    auto ink = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 100;
        return n;
    };
    EXPECT_GT(ink(edit->BackingImage()), ink(plain) * 3 / 2);
}

TEST_F(CurrencyEditTest, Screenshot) {
    Make(QLocale::c());
    CGXBCurrencyFormat f(false);
    f.SetNegativeColor(fw::Rgb(200, 0, 0));
    f.decimalLine = true;
    edit->SetFormat(f);
    edit->SetValue(-98765.43);
    edit->UpdateWindow();
    ASSERT_TRUE(extras_test::SaveShot(edit->BackingImage().copy(), "currencyedit"));
}

}  // namespace
