// The sessions' models of what a cell stores and shows, against cases worked out by hand from
// what each kind of control is for: a wrong model would pass faults or report false ones.
#include "sessions/CellModel.h"
#include "sessions/FormulaBlock.h"

#include <gtest/gtest.h>

namespace {

using sessions::model::Cell;
using sessions::model::Kind;

Cell Of(Kind kind) {
    Cell c;
    c.kind = kind;
    return c;
}

Cell Colours(Kind kind, int base = 0) {
    Cell c;
    c.kind = kind;
    c.choices = {"red", "green", "blue"};
    c.base = base;
    return c;
}

TEST(CellModel, AChoiceIsTheLineEqualToTheTextElseTheFirstItBegins) {
    const std::vector<std::string> lines = {"Greenish", "green", "blue"};
    EXPECT_EQ(sessions::model::FindChoice(lines, "GREEN"), 1);
    EXPECT_EQ(sessions::model::FindChoice(lines, "gr"), 0);
    EXPECT_EQ(sessions::model::FindChoice(lines, "x"), -1);
    EXPECT_EQ(sessions::model::FindChoice(lines, ""), -1);
}

TEST(CellModel, WhatAnEndingEditStores) {
    Cell limited;
    limited.maxLength = 8;
    Cell mask;
    mask.kind = Kind::Mask;
    mask.mask = "##-##";
    Cell money;
    money.kind = Kind::Currency;
    money.fraction = 2;
    money.symbol = "$";
    const struct {
        Cell cell;
        const char* shown;
        const char* stored;
        bool right;
    } cases[] = {
        {Cell{}, "abc", "abc", true},
        {Cell{}, "abc", "ab", false},
        // Eight characters at most; an emoji is one character and two UTF-16 units, never
        // cut in half or replaced.
        {limited, "1234567\xf0\x9f\x98\x80", "1234567\xf0\x9f\x98\x80", true},
        {limited, "12345678\xf0\x9f\x98\x80", "12345678", true},
        {limited, "1234567\xf0\x9f\x98\x80", "1234567?", false},
        // The limit counts characters, not UTF-16 units or bytes: nine letters of two, three
        // and four bytes keep their first eight whole.
        {limited, "1234567\xf0\x9f\x98\x80x", "1234567\xf0\x9f\x98\x80", true},
        {limited, "1234567\xf0\x9f\x98\x80x", "1234567", false},
        {limited, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", true},
        {limited, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", false},
        {limited,
         "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"
         "1234567",
         "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"
         "12345",
         true},
        {limited,
         "ab\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80x",
         "ab\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80", false},
        {Colours(Kind::TextFit), "GR", "green", true},
        {Colours(Kind::TextFit), "x", "", true},
        {Colours(Kind::DisplayChoice, 1), "blue", "3", true},
        {Colours(Kind::DisplayChoice, 0), "blue", "3", false},
        {Colours(Kind::ListBox), "red", "red", true},
        {Colours(Kind::ListBox), "x", "x", false},
        {mask, "12-3_", "123", true},
        {mask, "_2-__", " 2", true},
        {money, "$1,234.50", "1234.50", true},
        {money, "($3.00)", "-3.00", true},
        {money, "$1,234.50", "1234.5", false},
        {Of(Kind::Rich), "rich", "{\\rtf1\\ansi{\\fonttbl{\\f0 Sans;}}\\f0 rich\\par}", true},
    };
    for (const auto& c : cases) {
        const auto verdict = sessions::model::Stores(c.cell, c.shown, c.stored);
        ASSERT_TRUE(verdict.has_value()) << c.shown;
        EXPECT_EQ(*verdict, c.right) << c.shown << " -> " << c.stored;
    }
}

// A number outside the bounds (a spin's, a valid range's) is refused and the edit stays open;
// the check reads a text's number as the C library does, so typed letters count 0. A pasted
// text that is no number is no number to check, and a cell with a valid range may hold it.
TEST(CellModel, ANumberOutsideTheBoundsIsRefusedAndKeepsTheEditOpen) {
    Cell spin;
    spin.kind = Kind::Spin;
    spin.low = 0;
    spin.high = 50;
    Cell ranged;
    ranged.kind = Kind::Ranged;
    ranged.low = 10;
    ranged.high = 20;
    const struct {
        Cell cell;
        const char* text;
        bool refused;
        bool holdable;
    } cases[] = {
        {spin, "99", true, false},    {spin, "abc", false, true},   {spin, "", false, true},
        {ranged, "15", false, true},  {ranged, "20", false, true},  {ranged, "9.5", true, false},
        {ranged, "300", true, false}, {ranged, "-5", true, false},  {ranged, "abc", true, true},
        {ranged, "", false, true},    {ranged, "1e1", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sessions::model::StaysOpen(c.cell, c.text), c.refused) << c.text;
        EXPECT_EQ(sessions::model::Producible(c.cell, c.text), c.holdable) << c.text;
    }
    // A valid range a cell's style holds refuses the edit of any control that edits in a window,
    // by the number of the text it shows; a control without an edit of its own is not checked,
    // unless a click makes it active (an active check box or radio button).
    Cell money;
    money.kind = Kind::Currency;
    money.validLow = 10;
    money.validHigh = 20;
    EXPECT_TRUE(sessions::model::StaysOpen(money, "$7,700.00"));
    EXPECT_TRUE(sessions::model::StaysOpen(money, "25.00"));
    EXPECT_FALSE(sessions::model::StaysOpen(money, "15.00"));
    EXPECT_FALSE(sessions::model::StaysOpen(money, ""));
    // The range bounds the amount, not the C library's reading of the text that begins with
    // its symbol (0).
    money.symbol = "$";
    EXPECT_FALSE(sessions::model::StaysOpen(money, "$12.00"));
    EXPECT_TRUE(sessions::model::StaysOpen(money, "$25.00"));
    EXPECT_TRUE(sessions::model::StaysOpen(money, "$7,700.00"));
    Cell list;
    list.kind = Kind::DropList;
    list.validHigh = 20;
    EXPECT_FALSE(sessions::model::StaysOpen(list, "green"));
    EXPECT_TRUE(sessions::model::StaysOpen(list, "99"));
    Cell box;
    box.kind = Kind::Check;
    box.validLow = 10;
    EXPECT_FALSE(sessions::model::StaysOpen(box, "1"));
    Cell radio;
    radio.kind = Kind::Radio;
    radio.validLow = 10;
    EXPECT_TRUE(sessions::model::StaysOpen(radio, "0"));
    EXPECT_FALSE(sessions::model::StaysOpen(radio, "12"));
}

TEST(CellModel, WhatAControlShowsForAValue) {
    Cell mask;
    mask.kind = Kind::Mask;
    mask.mask = "##-##";
    Cell combo = Colours(Kind::ComboWindow);
    Cell money = Of(Kind::Text);
    money.format = 4;
    money.places = 2;
    Cell date = Of(Kind::Text);
    date.format = 16;
    Cell time = Of(Kind::Text);
    time.format = 26;
    const struct {
        Cell cell;
        const char* value;
        const char* current;
        bool right;
    } cases[] = {
        {mask, "12", "12-__", true},
        {mask, "", "__-__", true},
        {mask, "", "", true},
        {Colours(Kind::DisplayChoice, 0), "1", "green", true},
        {Colours(Kind::DisplayChoice, 0), "7", "", true},
        {Of(Kind::Password), "secret", "******", true},
        {Of(Kind::Password), "secret", "secret", false},
        {combo, "gr", "green", true},
        {combo, "x", "x", true},
        {money, "-1234567.5", "($1,234,567.50)", true},
        {money, "1234.5", "1234.5", false},
        {money, " 0.004", "$0.00 ", true},
        {money, " -0", "$0.00 ", true},  // a negative zero has no debt's parentheses nor sign
        {money, "-0.001", "($0.00)", true},
        {money, "1/2/2020", "1/2/2020", true},  // a text is shown as it is
        {money, "$1,234.5", "$1,234.50 ", true},
        {money, "(3)", "($3.00)", true},
        {money, "12,345", "$12,345.00 ", true},
        {date, "44255", "28.02.2021", true},
        {date, "-1.25", "29.12.1899", true},
        {time, "44197.5", "12:00:00 PM", true},
        {time, "-1.25", "06:00:00 AM", true},
        {time, "5", "12:00:00 AM", true},
    };
    for (const auto& c : cases) {
        const auto verdict = sessions::model::Shows(c.cell, c.value, c.current);
        ASSERT_TRUE(verdict.has_value()) << c.value;
        EXPECT_EQ(*verdict, c.right) << c.value << " shown as " << c.current;
    }
}

// Where the grid's number reading is the question (an exponent, a blank inside, a separator out
// of place, an open parenthesis), the model of a formatted cell says nothing.
TEST(CellModel, AFormattedCellLeavesOpenWhatMayOrMayNotBeANumber) {
    for (const char* value : {"1e3", "1 2", "5-", "1,23", "(3", "$-5"})
        EXPECT_FALSE(sessions::model::FormattedText(4, 2, value).has_value()) << value;
}

TEST(CellModel, TheTextOfARichDocument) {
    EXPECT_EQ(sessions::model::RtfPlainText("{\\rtf1{\\colortbl;\\red0;}a\\par b\\'e9}"),
              "a\nb\xc3\xa9");
    // An emoji written as the two halves of its pair, each with a fallback character.
    EXPECT_EQ(sessions::model::RtfPlainText("{\\u-10179?\\u-8704?}"), "\xf0\x9f\x98\x80");
    EXPECT_EQ(sessions::model::RtfPlainText("plain"), "plain");
    // Each paragraph ends with its break; the last one's is no text. A typed line break
    // leaves an empty last paragraph.
    EXPECT_EQ(sessions::model::RtfPlainText("{\\rtf1 {05}\\par\n\\pard \\par\n}"), "05\n");
    EXPECT_EQ(sessions::model::RtfPlainText("{\\rtf1 a\\par}"), "a");
}

// A formula cell stores a text the grid's number reader takes as that number: money, commas
// between thousands, a negative number in parentheses; other texts stay texts.
TEST(FormulaInput, TheNumberATypedTextIs) {
    const struct {
        const char* typed;
        std::optional<double> number;
    } cases[] = {
        {"$1,234.5", 1234.5},
        {"(1,234.5)", -1234.5},
        {"1,234,567.89", 1234567.89},
        {" 5 ", 5},
        {"1e3", 1000},
        {"($3)", -3},
        {"(3) ", -3},
        {"(3) )", {}},
        {"-.5", -0.5},
        {"1,23", {}},
        {"12-", {}},
        {"(5", {}},
        {"(-5)", {}},
        {"5 5", {}},
        {"-", {}},
        {"$", {}},
        {"1/2/2020", {}},
        {"abc", {}},
        {"1,2345", {}},
        {"(1e3)", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(sessions::ReadAsNumber(c.typed), c.number) << c.typed;
    EXPECT_TRUE(sessions::SameInput("$1,234.5", "1234.5"));
    EXPECT_FALSE(sessions::SameInput("$1,234.5", "'$1,234.5"));
    EXPECT_TRUE(sessions::SameInput("1,23", "'1,23"));
    // An apostrophe alone is the empty text: the cell is left empty.
    EXPECT_TRUE(sessions::SameInput("'", ""));
    EXPECT_TRUE(sessions::SameInput("' ", "' "));
    EXPECT_FALSE(sessions::SameInput("'x", ""));
    EXPECT_FALSE(sessions::SameInput("' ", ""));
    // The engine writes a formula's numbers in their own form, its references as they stand.
    EXPECT_TRUE(sessions::SameInput("=A4/0.", "=A4/0"));
    EXPECT_TRUE(sessions::SameInput("=.50*B2", "=0.5*B2"));
    EXPECT_FALSE(sessions::SameInput("=A4/0.", "=A4/1"));
    EXPECT_FALSE(sessions::SameInput("=A40", "=A4"));
    // A formula of one decimal number alone is kept as that number; a hexadecimal one, a sign,
    // brackets or a comment keep the formula.
    EXPECT_TRUE(sessions::SameInput("=1", "1"));
    EXPECT_TRUE(sessions::SameInput("= 2.50 ", "2.5"));
    EXPECT_TRUE(sessions::SameInput("=.5e3", "500"));
    EXPECT_TRUE(sessions::SameInput("=1.", "1"));
    EXPECT_FALSE(sessions::SameInput("=1", "2"));
    EXPECT_FALSE(sessions::SameInput("=0x10", "16"));
    EXPECT_FALSE(sessions::SameInput("=-1", "-1"));
    EXPECT_FALSE(sessions::SameInput("=(1)", "1"));
    EXPECT_FALSE(sessions::SameInput("=1E3", "1000"));
    EXPECT_FALSE(sessions::SameInput("=1 //one", "1"));
}

}  // namespace
