/*
 * Tests CGXStyle and its parts: pens, brushes, fonts and user attributes. They check that each
 * setter turns on one include-mask bit, that getters read values back within their field widths,
 * and that ChangeStyle merges a source into a target under each GXModifyType. They also check that
 * copies stay independent and that system colour words resolve through CGXSysColorCache. In the
 * merge tables, target and source each hold some parts, and each row gives what the target
 * includes afterwards. By those tables, gxOverride takes the source's value where both have one,
 * and gxApplyNew keeps the target's value and adds only what it lacks. gxCopy makes the target the
 * source, and gxExclude removes whatever the source includes.
 */
#include "framework/drawing/DeviceContext.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/CGXSysColorCache.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two pens that differ in style, width and colour, so a merged border shows by its style alone
// which side it came from.
const CGXPen kRed(fw::PS_SOLID, 1, fw::Rgb(255, 0, 0));
const CGXPen kBlue(fw::PS_DASH, 2, fw::Rgb(0, 0, 255));

// Each row sets one attribute on a fresh style and expects exactly one bit. The capture of item by
// reference gives SetItemDataPtr an address that lives through the whole loop.
TEST(StyleIncludeMask, EachSetterSetsItsOwnBit) {
    int item = 0;
    const struct {
        const char* name;
        std::function<void(CGXStyle&)> set;
        std::uint32_t mask;
    } cases[] = {
        {"horizontal", [](CGXStyle& s) { s.SetHorizontalAlignment(fw::DT_RIGHT); }, 0x1},
        {"vertical", [](CGXStyle& s) { s.SetVerticalAlignment(fw::DT_BOTTOM); }, 0x2},
        {"read-only", [](CGXStyle& s) { s.SetReadOnly(true); }, 0x4},
        {"control", [](CGXStyle& s) { s.SetControl(52520); }, 0x8},
        {"interior", [](CGXStyle& s) { s.SetInterior(fw::Rgb(1, 2, 3)); }, 0x10},
        {"text colour", [](CGXStyle& s) { s.SetTextColor(fw::Rgb(1, 2, 3)); }, 0x20},
        {"wrap", [](CGXStyle& s) { s.SetWrapText(false); }, 0x40},
        {"allow enter", [](CGXStyle& s) { s.SetAllowEnter(true); }, 0x80},
        {"borders", [](CGXStyle& s) { s.SetBorders(gxBorderTop, kRed); }, 0x100},
        {"font", [](CGXStyle& s) { s.SetFont(CGXFont().SetWeight(700)); }, 0x200},
        {"value", [](CGXStyle& s) { s.SetValue("x"); }, 0x400},
        {"choices", [](CGXStyle& s) { s.SetChoiceList("a\r\nb"); }, 0x800},
        {"scroll bar", [](CGXStyle& s) { s.SetVerticalScrollbar(true); }, 0x1000},
        {"max length", [](CGXStyle& s) { s.SetMaxLength(10); }, 0x2000},
        {"base style", [](CGXStyle& s) { s.SetBaseStyle(3); }, 0x4000},
        {"enabled", [](CGXStyle& s) { s.SetEnabled(false); }, 0x8000},
        {"tri-state", [](CGXStyle& s) { s.SetTriState(true); }, 0x10000},
        {"3-D frame", [](CGXStyle& s) { s.SetDraw3dFrame(2); }, 0x20000},
        {"user attribute", [](CGXStyle& s) { s.SetUserAttribute(51022, "tip"); }, 0x40000},
        {"auto size", [](CGXStyle& s) { s.SetAutoSize(true); }, 0x80000},
        {"item data", [&](CGXStyle& s) { s.SetItemDataPtr(&item); }, 0x100000},
        {"float cell", [](CGXStyle& s) { s.SetFloatCell(true); }, 0x200000},
        {"flood cell", [](CGXStyle& s) { s.SetFloodCell(true); }, 0x400000},
        {"merge cell", [](CGXStyle& s) { s.SetMergeCell(5); }, 0x800000},
        {"format", [](CGXStyle& s) { s.SetFormat(24); }, 0x1000000},
        {"places", [](CGXStyle& s) { s.SetPlaces(2); }, 0x2000000},
    };
    for (const auto& c : cases) {
        CGXStyle s;
        c.set(s);
        EXPECT_EQ(s.GetIncludeMask(), c.mask) << c.name;
        CGXStyle t;
        // Setting only that bit through SetIncludeMask must read back unchanged, so the mask
        // setter keeps each bit as given.
        t.SetIncludeMask(c.mask);
        EXPECT_EQ(t.GetIncludeMask(), c.mask) << c.name;
    }
    CGXStyle d;
    d.SetDefault();
    EXPECT_EQ(d.GetIncludeMask(), 0x03FBBEFFu);  // all but borders, base style, user attributes
    // Zero clears every bit, even after SetDefault filled the style.
    d.SetIncludeMask(0);
    EXPECT_EQ(d.GetIncludeMask(), 0u);
}

TEST(StyleAttributes, ValuesAndCodesReadBack) {
    CGXStyle s;
    // The largest 16-bit value reads back as decimal text, with its type recorded as a number.
    s.SetValue(static_cast<std::uint16_t>(65535));
    EXPECT_EQ(s.GetValue(), "65535");
    EXPECT_EQ(s.GetValueType(), GX_VT_NUMBER);
    s.SetValue(static_cast<std::int32_t>(-7));
    EXPECT_EQ(s.GetValue(), "-7");
    s.SetValue("text");
    EXPECT_EQ(s.GetValueType(), GX_VT_STRING);
    // With the value excluded, GetValue gives an empty text even though a text was set.
    s.SetIncludeValue(false);
    EXPECT_EQ(s.GetValue(), "");

    s.SetHorizontalAlignment(fw::DT_CENTER).SetVerticalAlignment(fw::DT_VCENTER);
    EXPECT_EQ(s.GetHorizontalAlignment(), fw::DT_CENTER);
    EXPECT_EQ(s.GetVerticalAlignment(), fw::DT_VCENTER);
    s.SetMergeCell(9).SetFormat(33).SetPlaces(17).SetBaseStyle(0x1FF).SetDraw3dFrame(6);
    EXPECT_EQ(s.GetMergeCell(), 1u);  // 3 bits
    EXPECT_EQ(s.GetFormat(), 1u);     // 5 bits
    EXPECT_EQ(s.GetPlaces(), 1u);     // 4 bits
    // 0x1FF keeps only its low eight bits.
    EXPECT_EQ(s.GetBaseStyle(), 0xFFu);
    // 6, binary 110, reads back as 2, so the 3-D frame field keeps two bits.
    EXPECT_EQ(s.GetDraw3dFrame(), 2u);
}

// The target and source of the merge tables: both include the horizontal alignment and the
// value; only the target is read-only, only the source names a control.
struct MergeCase {
    GXModifyType type;
    // Expected horizontal alignment afterwards; it is checked only when the modify type is not
    // gxExclude, since the alignment is then gone.
    unsigned hAlign;
    bool readOnlyIncluded;
    bool controlIncluded;
    // A null expected value means the value is not included, and an empty text is then expected
    // from GetValue.
    const char* value;  // null: value not included
};

// A value ends at its first NUL, as the C string form does, wherever the NUL lies in a short or
// long text, set by a text handed over or by one looked at.
TEST(StyleAttributes, ValueEndsAtTheFirstNul) {
    // For each length, every NUL position from 0 to the length is tried; nul == length places no
    // NUL, and the whole text is expected.
    for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 16u, 21u, 40u}) {
        for (std::size_t nul = 0; nul <= length; ++nul) {
            std::string text(length, 'v');
            if (nul < length)
                text[nul] = '\0';
            // A second NUL is placed only where it fits inside the text.
            if (nul + 3 < length)
                text[nul + 3] = '\0';  // a second NUL changes nothing
            const std::string expected(nul, 'v');
            CGXStyle viewed, taken;
            // One style reads the text through a view and the other is handed an owned string;
            // both must cut the value at the first NUL.
            viewed.SetValue(std::string_view(text));
            taken.SetValue(std::string(text));
            EXPECT_EQ(viewed.GetValue(), expected) << length << " " << nul;
            EXPECT_EQ(taken.GetValue(), expected) << length << " " << nul;
            // Even a result cut to empty, with the NUL at 0, leaves the value included.
            EXPECT_TRUE(taken.GetIncludeValue());
        }
    }
}

TEST(StyleChangeStyle, PlainAttributesForEachModifyType) {
    const MergeCase cases[] = {
        {gxOverride, fw::DT_RIGHT, true, true, "S"},
        {gxApplyNew, fw::DT_CENTER, true, true, "T"},
        {gxCopy, fw::DT_RIGHT, false, true, "S"},
        {gxExclude, fw::DT_LEFT, true, false, nullptr},
    };
    for (const MergeCase& c : cases) {
        CGXStyle t;
        t.SetHorizontalAlignment(fw::DT_CENTER).SetReadOnly(true).SetValue("T");
        CGXStyle s;
        s.SetHorizontalAlignment(fw::DT_RIGHT).SetControl(5).SetValue("S");
        // With target CENTER, read-only, "T" and source RIGHT, control 5, "S", gxCopy gives RIGHT,
        // no read-only, control and "S". gxExclude drops the alignment and the value and keeps
        // read-only.
        t.ChangeStyle(s, c.type);
        EXPECT_EQ(t.GetIncludeHorizontalAlignment(), c.type != gxExclude) << c.type;
        if (c.type != gxExclude) {
            EXPECT_EQ(t.GetHorizontalAlignment(), c.hAlign) << c.type;
        }
        EXPECT_EQ(t.GetIncludeReadOnly(), c.readOnlyIncluded) << c.type;
        EXPECT_EQ(t.GetIncludeControl(), c.controlIncluded) << c.type;
        EXPECT_EQ(t.GetIncludeValue(), c.value != nullptr) << c.type;
        EXPECT_EQ(t.GetValue(), c.value ? c.value : "") << c.type;
    }
}

TEST(StyleChangeStyle, MissingOnEitherSide) {
    int item = 0;
    CGXStyle source;
    source.SetValue("v").SetItemDataPtr(&item).SetBorders(gxBorderLeft, kRed);
    // An empty target under any of these three types ends with the source's mask, its item data
    // pointer and its border.
    for (GXModifyType type : {gxOverride, gxApplyNew, gxCopy}) {
        CGXStyle empty;
        empty.ChangeStyle(source, type);  // an empty target becomes a whole copy
        EXPECT_EQ(empty.GetIncludeMask(), source.GetIncludeMask()) << type;
        EXPECT_EQ(empty.GetItemDataPtr(), &item) << type;
        EXPECT_TRUE(empty.HasBorder(gxBorderLeft)) << type;
    }
    CGXStyle empty;
    // Excluding from an empty target leaves it empty.
    empty.ChangeStyle(source, gxExclude);
    EXPECT_EQ(empty.GetIncludeMask(), 0u);

    // A source that includes nothing changes nothing, except that copying empties.
    for (GXModifyType type : {gxOverride, gxApplyNew, gxExclude, gxCopy}) {
        // Each target starts as a copy of the source, so a change to its mask shows against the
        // source's.
        CGXStyle t = source;
        t.ChangeStyle(CGXStyle(), type);
        // Only gxCopy from an empty source leaves the mask at 0.
        EXPECT_EQ(t.GetIncludeMask(), type == gxCopy ? 0u : source.GetIncludeMask()) << type;
    }
}

TEST(StyleChangeStyle, BordersSideBySide) {
    const struct {
        GXModifyType type;
        bool left, top, bottom;
        int topStyle;  // the pen style on top afterwards
    } cases[] = {
        {gxOverride, true, true, true, fw::PS_DASH},
        {gxApplyNew, true, true, true, fw::PS_SOLID},
        {gxCopy, false, true, true, fw::PS_DASH},
        {gxExclude, true, false, false, CGXPen::kNotSet},
    };
    // The target has red solid left and top sides; the source has blue dashed top and bottom.
    // gxApplyNew keeps the solid top and adds the bottom. gxCopy loses the left side. gxExclude
    // removes top and bottom and keeps the left.
    for (const auto& c : cases) {
        CGXStyle t;
        t.SetBorders(gxBorderLeft, kRed).SetBorders(gxBorderTop, kRed);
        CGXStyle s;
        s.SetBorders(gxBorderTop, kBlue).SetBorders(gxBorderBottom, kBlue);
        t.ChangeStyle(s, c.type);
        EXPECT_EQ(t.HasBorder(gxBorderLeft), c.left) << c.type;
        EXPECT_EQ(t.HasBorder(gxBorderTop), c.top) << c.type;
        EXPECT_EQ(t.HasBorder(gxBorderBottom), c.bottom) << c.type;
        EXPECT_FALSE(t.HasBorder(gxBorderRight)) << c.type;
        // After gxExclude, reading the removed top side gives the kNotSet style.
        EXPECT_EQ(t.GetBorders(gxBorderTop).GetStyle(), c.topStyle) << c.type;
        EXPECT_TRUE(t.GetIncludeBorders()) << c.type;  // a side is left in every case
    }
    // Excluding the only side leaves no borders.
    CGXStyle t;
    t.SetBorders(gxBorderTop, kRed);
    CGXStyle s;
    s.SetBorders(gxBorderTop, kBlue);
    t.ChangeStyle(s, gxExclude);
    // With no side left, the include-borders flag is cleared as well.
    EXPECT_FALSE(t.GetIncludeBorders());
}

TEST(StyleChangeStyle, FontsMergeAttributeByAttribute) {
    const struct {
        GXModifyType type;
        bool weight, italic;
        double size;  // 0: not included
    } cases[] = {
        {gxOverride, true, true, 12},
        {gxApplyNew, true, true, 10},
        {gxCopy, false, true, 12},
        {gxExclude, true, false, 0},
    };
    // The target has weight 700 and size 10; the source has italic and size 12. gxApplyNew keeps
    // size 10. gxCopy loses the weight. gxExclude removes the size, because the source includes
    // one, and does not add italic.
    for (const auto& c : cases) {
        CGXStyle t;
        t.SetFont(CGXFont().SetWeight(700).SetSize(10));
        CGXStyle s;
        s.SetFont(CGXFont().SetItalic(true).SetSize(12));
        t.ChangeStyle(s, c.type);
        const CGXFont& f = t.GetFont();
        // The font stays included in every case, since some font attribute remains each time.
        EXPECT_TRUE(t.GetIncludeFont()) << c.type;
        EXPECT_EQ(f.GetIncludeWeight(), c.weight) << c.type;
        EXPECT_EQ(f.GetIncludeItalic(), c.italic) << c.type;
        EXPECT_EQ(f.GetIncludeSize() ? f.GetSize() : 0.0, c.size) << c.type;
    }
}

TEST(StyleChangeStyle, UserAttributesIdById) {
    const struct {
        GXModifyType type;
        const char* a1;
        const char* a2;
        const char* a3;  // "" when absent
    } cases[] = {
        {gxOverride, "a", "x", "y"},
        {gxApplyNew, "a", "b", "y"},
        {gxCopy, "", "x", "y"},
        {gxExclude, "a", "", ""},
    };
    // The target holds ids 1 "a" and 2 "b"; the source holds 2 "x" and 3 "y". The shared id 2
    // follows the same rule as plain attributes, and gxExclude removes ids 2 and 3.
    for (const auto& c : cases) {
        CGXStyle t;
        t.SetUserAttribute(1, "a").SetUserAttribute(2, "b");
        CGXStyle s;
        s.SetUserAttribute(2, "x").SetUserAttribute(3, "y");
        t.ChangeStyle(s, c.type);
        EXPECT_TRUE(t.GetIncludeUserAttributes()) << c.type;
        EXPECT_EQ(t.GetUserAttribute(1).GetValue(), c.a1) << c.type;
        EXPECT_EQ(t.GetUserAttribute(2).GetValue(), c.a2) << c.type;
        EXPECT_EQ(t.GetUserAttribute(3).GetValue(), c.a3) << c.type;
        // An absent id reads as an empty value with its include flag false.
        EXPECT_EQ(t.GetIncludeUserAttribute(3), *c.a3 != 0) << c.type;
    }
}

// Copies share what they can; a change to one never shows in another, and assigning into a
// style that already holds parts replaces them whole.
TEST(StyleCopies, StayIndependentAndReplaceWhatTheyHeld) {
    CGXStyle original;
    original.SetUserAttribute(1, "a").SetUserAttribute(2, "b");
    original.SetFont(CGXFont().SetSize(7)).SetBorders(gxBorderTop, kRed);
    // The copy is changed in three ways afterwards: setters, a merge, and replacement of its font
    // and border. The original must show none of them.
    CGXStyle copy(original);
    copy.SetUserAttribute(1, "changed").SetUserAttribute(3, "new");
    CGXStyle other;
    other.SetUserAttribute(2, "x");
    copy.ChangeStyle(other, gxOverride);
    copy.SetFont(CGXFont().SetSize(12)).SetBorders(gxBorderTop, kBlue);
    EXPECT_EQ(original.GetUserAttribute(1).GetValue(), "a");
    EXPECT_EQ(original.GetUserAttribute(2).GetValue(), "b");
    EXPECT_FALSE(original.GetIncludeUserAttribute(3));
    EXPECT_EQ(original.GetFont().GetSize(), 7);
    // The original keeps its red solid top border after the copy's border was replaced with the
    // dashed one.
    EXPECT_EQ(original.GetBorders(gxBorderTop).GetStyle(), fw::PS_SOLID);
    EXPECT_EQ(copy.GetUserAttribute(1).GetValue(), "changed");
    EXPECT_EQ(copy.GetUserAttribute(2).GetValue(), "x");

    // Assigned over: every part the target had is the source's afterwards, or gone.
    CGXStyle plain;
    plain.SetValue("v").SetUserAttribute(4, "d");
    // Assigning a style without font or borders removes them from the target rather than keeping
    // the old ones.
    copy = plain;
    EXPECT_FALSE(copy.GetIncludeFont());
    EXPECT_FALSE(copy.HasBorder(gxBorderTop));
    EXPECT_FALSE(copy.GetIncludeUserAttribute(1));
    EXPECT_EQ(copy.GetUserAttribute(4).GetValue(), "d");
    // Assigning the original back restores its font and attributes and drops the id 4 that came
    // from plain.
    copy = original;
    EXPECT_EQ(copy.GetFont().GetSize(), 7);
    EXPECT_EQ(copy.GetUserAttribute(1).GetValue(), "a");
    EXPECT_FALSE(copy.GetIncludeUserAttribute(4));
    // The source is untouched by the assignments from it.
    EXPECT_EQ(plain.GetUserAttribute(4).GetValue(), "d");

    // Emptied, a style has no font and no attributes left to show, whatever it held.
    copy = CGXStyle();
    EXPECT_EQ(copy.GetIncludeMask(), 0u);
    EXPECT_TRUE(copy.GetFont() == CGXFont());
    // Turning the font and user-attribute flags back on shows a default font and no attributes:
    // emptying discarded the contents, not just the flags.
    copy.SetIncludeFont(true).SetIncludeUserAttributes(true);
    EXPECT_TRUE(copy.GetFont() == CGXFont());
    EXPECT_FALSE(copy.GetIncludeUserAttribute(1));
    copy.ChangeStyle(plain, gxApplyNew);
    // Applying plain afterwards adds only its single attribute, id 4.
    EXPECT_EQ(copy.GetUserAttributeMap()->GetCount(), 1);
}

TEST(StyleColors, SystemColourWordSurvivesMerges) {
    // Update refreshes the cache from the current system colours before any system colour word is
    // resolved.
    CGXSysColorCache::Instance().Update();
    CGXStyle s;
    s.SetTextColor(GXSysColorWord(fw::COLOR_WINDOWTEXT));
    s.SetInterior(GXSysColorWord(fw::COLOR_WINDOW));
    CGXStyle merged;
    merged.SetTextColor(fw::Rgb(1, 2, 3));
    merged.ChangeStyle(s, gxOverride);
    // Top byte 254 - 8 over the current RGB of COLOR_WINDOWTEXT (black).
    EXPECT_EQ(merged.GetTextColorRaw(), 0xF6000000u);
    // The same encoding for COLOR_WINDOW, with its current RGB, white, in the low bytes.
    EXPECT_EQ(merged.GetInterior().GetColor(), 0xF9FFFFFFu);
    EXPECT_EQ(merged.GetTextColor(), 0u);  // resolved for drawing

    // A copy written out and read back keeps the meaning: the raw word goes through the setter.
    CGXStyle reread;
    reread.SetTextColor(merged.GetTextColorRaw());
    // The system colour changes after the raw word was stored, so the next check shows the word is
    // resolved at read time.
    fw::SetSysColor(fw::COLOR_WINDOWTEXT, fw::Rgb(10, 20, 30));
    CGXSysColorCache::Instance().Update();
    EXPECT_EQ(reread.GetTextColor(), fw::Rgb(10, 20, 30));
    // The raw word's low bytes follow the current RGB as well.
    EXPECT_EQ(reread.GetTextColorRaw(), 0xF6000000u | fw::Rgb(10, 20, 30));
    // Restores the platform colours and the cache so later tests see the defaults.
    fw::ResetSysColors();
    CGXSysColorCache::Instance().Update();

    // Other words keep their kind in bits 24-25.
    CGXStyle palette;
    palette.SetTextColor(0x01000005u);
    EXPECT_EQ(palette.GetTextColorRaw(), 0x01000005u);
}

TEST(StyleDefault, StandardValues) {
    CGXStyle d;
    d.SetDefault();
    EXPECT_EQ(d.GetControl(), GX_IDS_CTRL_EDIT);
    EXPECT_TRUE(d.GetWrapText());
    EXPECT_TRUE(d.GetEnabled());
    EXPECT_TRUE(d.GetFloatCell());
    EXPECT_TRUE(d.GetFloodCell());
    // SetDefault sets 13 places, which fits the 4-bit places field.
    EXPECT_EQ(d.GetPlaces(), 13u);
    EXPECT_TRUE(d.GetIncludeItemDataPtr());
    EXPECT_EQ(d.GetInterior().GetStyle(), fw::BS_SOLID);
    // The default interior uses a system colour word rather than a fixed RGB, so it follows the
    // platform colours.
    EXPECT_EQ(d.GetInterior().Foreground().kind, GX_COLOR_KIND_SYSTEM);
    EXPECT_STREQ(d.GetFont().GetFaceName(), "Arial");
    EXPECT_EQ(d.GetFont().GetWeight(), 400);
}

TEST(PenAndBrush, RecordsAndConversions) {
    CGXPen p;
    // A fresh pen reports the kNotSet style but a width of 1.
    EXPECT_EQ(p.GetStyle(), CGXPen::kNotSet);
    EXPECT_EQ(p.GetWidth(), 1);
    p.SetInclude(true);
    EXPECT_EQ(p.GetStyle(), fw::PS_SOLID);
    p.SetInclude(false);
    // Once excluded, the pen yields a null logical pen for drawing.
    EXPECT_EQ(p.GetLogPen().style, fw::PS_NULL);

    CGXBrush b;
    EXPECT_EQ(b.Word1(), 0x3FFFFFFFu);
    EXPECT_EQ(b.GetPattern(), 63);
    b.SetColor(GXSysColorWord(fw::COLOR_BTNFACE));
    EXPECT_EQ(b.Word0() >> 8, 15u);        // the system index
    EXPECT_EQ((b.Word0() >> 4) & 3u, 3u);  // kind system
    b.SetBkColor(fw::Rgb(0x12, 0x34, 0x56));
    // For Rgb(0x12, 0x34, 0x56) the low 24 bits hold 0x563412, with the red byte lowest.
    EXPECT_EQ(b.Word1() & 0xFFFFFF, 0x563412u);
    CGXBrush pattern;
    pattern.SetStyle(fw::BS_PATTERN).SetPattern(40);
    EXPECT_EQ(pattern.GetLogBrush().style, fw::BS_PATTERN);
    pattern.SetPattern(41);  // beyond the library's patterns
    EXPECT_EQ(pattern.GetLogBrush().style, fw::BS_HOLLOW);

    // Dashed border pens become pattern brushes.
    CGXBrush out;
    // A solid green interior, which the conversions use as the background.
    CGXBrush interior(fw::BS_SOLID, fw::Rgb(0, 255, 0), 0);
    ASSERT_TRUE(
        CGXPen(fw::PS_DOT, 1, fw::Rgb(255, 0, 0)).ConvertPenToBrush(out, interior, false, false));
    // A dotted red pen becomes pattern 38 in red over the interior's green.
    EXPECT_EQ(out.GetPattern(), 38);
    EXPECT_EQ(out.GetColor(), fw::Rgb(255, 0, 0));
    EXPECT_EQ(out.GetBkColor(), fw::Rgb(0, 255, 0));
    // A dashed pen with both flags set becomes pattern 33 on a white background instead of the
    // interior colour.
    ASSERT_TRUE(CGXPen(fw::PS_DASH, 1, 0).ConvertPenToBrush(out, interior, true, true));
    EXPECT_EQ(out.GetPattern(), 33);
    EXPECT_EQ(out.GetBkColor(), fw::Rgb(255, 255, 255));
    // A null pen yields the interior brush unchanged and still reports success.
    ASSERT_TRUE(CGXPen(fw::PS_NULL, 1, 0).ConvertPenToBrush(out, interior, false, false));
    EXPECT_EQ(out, interior);
    // A solid pen is not converted, and the call returns false.
    EXPECT_FALSE(CGXPen(fw::PS_SOLID, 1, 0).ConvertPenToBrush(out, interior, false, false));
}

}  // namespace
