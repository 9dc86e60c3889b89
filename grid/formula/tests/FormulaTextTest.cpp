/*
 * Checks the formula text helpers in pairs that must agree with each other: escaping against
 * unescaping, column numbers against column letters, and parsed ranges against the text they
 * print. It also looks up error messages by number. Each round trip is checked in both directions,
 * so a case passes only when going there and back returns the starting value.
 */
#include "grid/formula/FormulaText.h"

#include <gtest/gtest.h>

#include "grid/formula/ErrorMessages.h"
#include "grid/formula/RangeRef.h"

namespace formula {
namespace {

// Each raw text must escape to exactly the listed form, and that form must unescape back to the
// raw bytes. An octal escape is written short unless a digit follows it. Byte 1 before "x" gives
// \1, but before "7" it gives \001, so the 7 is not read as part of the escape. Byte 27 likewise
// gives \33 or \033.
TEST(FormulaTextTest, EscapesControlAndHighBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {std::string("\a\b\t\n\v\f\r"), "\\a\\b\\t\\n\\v\\f\\r"},
        {"back\\slash", "back\\\\slash"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {std::string("\x01") + "7", "\\0017"},
        {std::string("\x01") + "x", "\\1x"},
        {std::string("\x1b") + "x", "\\33x"},
        {std::string("\x1b") + "1", "\\0331"},
        {std::string(1, '\0'), "\\0"},
        {"\x7f", "\\177"},
        {"\xa0", "\\240"},
        {"\xa1\xff", "\xa1\xff"},
        // Bytes 128-160 are escaped where they stand alone, not inside a UTF-8 letter, which
        // stays whole (escaping its bytes broke the letter when the formula was edited); the
        // characters U+0080-U+00A0 are escaped byte by byte.
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         "Gr\xc3\xb6\xc3\x9f"
         "e"},                                       // Größe
        {"5 \xe2\x82\xac", "5 \xe2\x82\xac"},        // 5 €
        {"\xf0\x9f\x8e\xad!", "\xf0\x9f\x8e\xad!"},  // an emoji
        {"a\xc2\xa0"
         "b",
         "a\\302\\240b"},            // a no-break space
        {"\xc2\x85", "\\302\\205"},  // a C1 control
        {"\x9f", "\\237"},
        {"\xf0\x9f\x8e", "\xf0\\237\\216"},  // an emoji cut short
        {"\xe0\x80\x80", "\xe0\\200\\200"},  // an overlong form
        {"\xed\xa0\x80", "\xed\\240\\200"},  // a surrogate's form
    };
    for (const auto& [raw, escaped] : cases) {
        // The true argument also escapes double quotes; the last check shows that false leaves a
        // quote as it stands.
        EXPECT_EQ(GXEscapeText(raw, true), escaped);
        // The escaped form is streamed on failure, since the raw bytes are often unprintable.
        EXPECT_EQ(GXUnescapeText(escaped), raw) << escaped;
    }
    EXPECT_EQ(GXEscapeText("\"", false), "\"");
}

// A hex escape reads at most two digits ("\x4A1" gives "J1") and an octal escape at most three
// ("\1010" gives "A0"). A backslash before a letter with no meaning, before an \x with no hex
// digit, or at the very end is dropped.
TEST(FormulaTextTest, UnescapesEveryForm) {
    const std::pair<const char*, std::string> cases[] = {
        {"\\x41", "A"},
        {"\\x0a", "\n"},
        {"\\x4a", "J"},
        {"\\x4A1", "J1"},
        {"\\101", "A"},
        {"\\1010", "A0"},
        {"\\q", "q"},
        {"\\x", "x"},
        {"\\xg", "xg"},
        {"a\\", "a"},
        {"\\\\", "\\"},
        {"\\\"", "\""},
        {"\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
    };
    for (const auto& [escaped, raw] : cases) {
        EXPECT_EQ(GXUnescapeText(escaped), raw) << escaped;
    }
    // A 511-byte text unescapes, while 512 bytes gives a result that tests false.
    EXPECT_EQ(GXUnescapeText(std::string(511, 'x'))->size(), 511u);
    EXPECT_FALSE(GXUnescapeText(std::string(512, 'x')));
}

// Columns count from A = 0 in letters without a zero digit. For example, 26 is AA, and FAN is
// 6*676 + 1*26 + 14 - 1 = 4095, the last column. So 4096 has no name, FAO reads as -1, and letters
// may be in either case.
TEST(FormulaTextTest, ColumnNamesAndReferenceTexts) {
    const std::pair<int, const char*> columns[] = {{0, "A"},    {25, "Z"},    {26, "AA"},
                                                   {701, "ZZ"}, {702, "AAA"}, {4095, "FAN"}};
    for (const auto& [col, name] : columns) {
        EXPECT_EQ(GXColumnName(col), name);
        EXPECT_EQ(GXColumnFromLetters(name), col);
    }
    EXPECT_EQ(GXColumnName(4096), "");
    EXPECT_EQ(GXColumnFromLetters("FAO"), -1);
    EXPECT_EQ(GXColumnFromLetters("fan"), 4095);
    GXRangeRef r;
    // The corners are printed in reverse order with upper-case letters and ".." as the separator,
    // and each corner keeps its own $ marks.
    ASSERT_TRUE(GXParseRef("$fan$8388607:a$1", r));
    EXPECT_EQ(GXRefToText(r), "A$1..$FAN$8388607");
    // Each corner keeps its own two marks, whichever of them is fixed.
    for (const auto& [typed, text] :
         {std::pair{"b2:$c3", "B2..$C3"}, std::pair{"b2:c$3", "B2..C$3"},
          std::pair{"$b2:c3", "$B2..C3"}, std::pair{"b$2:c3", "B$2..C3"}}) {
        ASSERT_TRUE(GXParseRef(typed, r)) << typed;
        EXPECT_EQ(GXRefToText(r), text) << typed;
    }
    // ".:" is refused as a separator, although ":." is accepted below.
    ASSERT_TRUE(GXParseRef("B2.:C3", r) == false);
    // Row 0 and row 8388608 fall outside the rows, whose last is 8388607, and a trailing or
    // doubled separator is refused.
    for (const char* bad : {"A0", "A8388608", "FAO1", "A1B", "A1:", "1A", "", "$", "A1...B2"}) {
        EXPECT_FALSE(GXParseRef(bad, r)) << bad;
    }
    // All four accepted separators print the same way.
    for (const char* good : {"A1:.B2", "A1.B2", "A1..B2", "A1:B2"}) {
        ASSERT_TRUE(GXParseRef(good, r)) << good;
        EXPECT_EQ(GXRefToText(r), "A1..B2");
    }
    // This range has no printable text, so the result tests false.
    EXPECT_FALSE(GXRefToText(GXMakeRange(0, 0, 1, 1)));
}

// Messages come from one table numbered 1 to 381, and entry 1 is the empty string. Number 0,
// anything above 381 and any negative number all give "unknown error".
TEST(ErrorMessagesTest, NumbersIndexOneTable) {
    EXPECT_STREQ(GXErrorMessage(0), "unknown error");
    EXPECT_STREQ(GXErrorMessage(1), "");
    EXPECT_STREQ(GXErrorMessage(70), "divide by zero");
    EXPECT_STREQ(GXErrorMessage(41), "\"#\" in primary expression");
    EXPECT_STREQ(GXErrorMessage(236), "expected to find \"\\\" here");
    EXPECT_STREQ(GXErrorMessage(355), "ending line with a \\");
    EXPECT_STREQ(GXErrorMessage(381), "precompiled regular expression is invalid");
    for (int n : {382, -1, 100000, -100000}) {
        EXPECT_STREQ(GXErrorMessage(n), "unknown error") << n;
    }
}

}  // namespace
}  // namespace formula
