/*
 * Tests CGXUserAttribute and CGXUserAttributeMap. They cover how a text is sorted into a stored
 * kind (empty, double, short text or long text), numeric conversions and equality. For maps they
 * cover merging under each GXModifyType, the independence of copies that share storage, the exact
 * archive byte layout, refusal of broken archives, and profile output. Classifying a text uses the
 * number formatting held by the library state, so tests that classify text call
 * InstallNumberFormattingImp first. Store serializes any object into a byte vector, so two
 * attributes can be compared by their stored form and a map's layout checked byte for byte.
 */
#include "framework/persist/Archive.h"
#include "framework/persist/Profile.h"
#include "grid/core/CGXNumberFormattingImp.h"
#include "grid/core/CGXUserAttributeMap.h"
#include "grid/core/GXLibraryState.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Serializes o through a storing archive into a fresh vector and returns the bytes.
std::vector<std::uint8_t> Store(fw::Serializable& o) {
    std::vector<std::uint8_t> out;
    fw::Archive ar(fw::StoreTo{out});
    o.Serialize(ar);
    return out;
}

TEST(UserAttribute, KindsAndTextForms) {
    InstallNumberFormattingImp();  // needed for the number test
    // "12" is stored as a double and prints back as 12. "12.0" and "1.50" would not print back
    // unchanged and are kept as short text. "8bytes!!" is 8 bytes and fits short text, while "nine
    // byte" is 9 and goes to long text. The last row is 8 bytes in 4 characters and still fits, so
    // the limit counts bytes, not characters.
    const struct {
        const char* text;
        CGXUserAttribute::Kind kind;
        const char* back;
    } cases[] = {
        {"", CGXUserAttribute::kEmpty, ""},
        {"12", CGXUserAttribute::kDouble, "12"},
        {"12.0", CGXUserAttribute::kShortText, "12.0"},  // prints back as 12
        {"1.50", CGXUserAttribute::kShortText, "1.50"},
        {"1e3", CGXUserAttribute::kShortText, "1e3"},
        {"-0.25", CGXUserAttribute::kDouble, "-0.25"},
        {"8bytes!!", CGXUserAttribute::kShortText, "8bytes!!"},
        {"nine byte", CGXUserAttribute::kLongText, "nine byte"},
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", CGXUserAttribute::kShortText,
         "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"},  // 8 bytes in 4 characters
    };
    for (const auto& c : cases) {
        CGXUserAttribute a;
        a.SetValue(c.text);
        EXPECT_EQ(a.GetKind(), c.kind) << c.text;
        EXPECT_EQ(a.GetValue(), c.back) << c.text;
    }
    // A value above the signed 32-bit range still prints exactly.
    EXPECT_EQ(CGXUserAttribute(std::uint32_t{4000000000u}).GetValue(), "4000000000");
    EXPECT_EQ(CGXUserAttribute(std::int32_t{-5}).GetValue(), "-5");
    EXPECT_EQ(CGXUserAttribute(std::int32_t{-5}).GetDoubleValue(), -5.0);
    // 2.5 is truncated to 2.
    EXPECT_EQ(CGXUserAttribute::FromDouble(2.5).GetLongValue(), 2);
    EXPECT_EQ(CGXUserAttribute::FromDouble(1e300).GetLongValue(), 0);  // out of range
    // The two words print as 16 hex digits, the first word first, each padded to eight digits.
    EXPECT_EQ(CGXUserAttribute::FromBytes(0x1234, 0xABCDEF01).GetValue(), "00001234abcdef01");
    // Built by the constructor, an empty text is short text, whereas SetValue("") above gives
    // kEmpty.
    EXPECT_EQ(CGXUserAttribute("").GetKind(), CGXUserAttribute::kShortText);
    // The reading skips a leading space and stops at the first character that is not a digit,
    // giving 42.
    EXPECT_EQ(CGXUserAttribute(" 42abc").GetLongValue(), 42);
    EXPECT_EQ(CGXUserAttribute("3.5x").GetDoubleValue(), 3.5);
}

// A number formatting of an application's own, which reads numbers as the library's does.
class OwnNumberFormatting : public CGXNumberFormattingImp {};

// For each text, an attribute built with the library's formatting and one built with an
// application's own derived formatting must agree in kind, text and stored bytes. Both are built
// once from a view and once through a C string; the C string path ends "12\0003" at its NUL.
TEST(UserAttribute, IntegerTextsAreStoredAsTheNumberReadingStoresThem) {
    InstallNumberFormattingImp();
    using namespace std::string_view_literals;
    const std::string_view texts[] = {"0"sv,
                                      "7"sv,
                                      "-7"sv,
                                      "42"sv,
                                      "-0"sv,
                                      "00"sv,
                                      "007"sv,
                                      "-007"sv,
                                      "+5"sv,
                                      "+0"sv,
                                      " 5"sv,
                                      "5 "sv,
                                      "- 5"sv,
                                      "--5"sv,
                                      "1234567890123"sv,
                                      "-1234567890123"sv,
                                      "9999999999999"sv,
                                      "12345678901234"sv,
                                      "99999999999999"sv,
                                      "100000000000000000000000"sv,
                                      "1000"sv,
                                      "-1000"sv,
                                      "2147483648"sv,
                                      "-2147483649"sv,
                                      "4294967296"sv,
                                      "1.5"sv,
                                      "1.0"sv,
                                      "-0.5"sv,
                                      "1e3"sv,
                                      "1,000"sv,
                                      "(5)"sv,
                                      "$5"sv,
                                      "5-"sv,
                                      "12a"sv,
                                      "a12"sv,
                                      "-"sv,
                                      ""sv,
                                      "0x10"sv,
                                      "12\0003"sv};
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    // Kept so the library's formatting can be put back after each swap.
    CGXNumberFormattingImp* const library = state.m_pNumberFormattingImp;
    OwnNumberFormatting own;
    auto attribute = [](std::string_view text, bool view) {
        CGXUserAttribute a;
        if (view)
            a = CGXUserAttribute(text);
        else
            a.SetValue(std::string(text).c_str());
        // The id is set after building the attribute, so the check at the end covers its survival
        // through the return by value.
        a.m_nId = 9;
        return a;
    };
    for (const std::string_view text : texts) {
        for (const bool view : {false, true}) {
            CGXUserAttribute mine = attribute(text, view);
            state.m_pNumberFormattingImp = &own;
            CGXUserAttribute read = attribute(text, view);
            // Restored before the expectations run, so a failing check cannot leave the
            // application's formatting installed.
            state.m_pNumberFormattingImp = library;
            EXPECT_EQ(mine.GetKind(), read.GetKind()) << text;
            EXPECT_EQ(mine.GetValue(), read.GetValue()) << text;
            EXPECT_EQ(Store(mine), Store(read)) << text;
            EXPECT_EQ(mine.m_nId, 9) << text;
        }
    }
    // What the reading makes of them, worked out by hand.
    EXPECT_EQ(CGXUserAttribute("-1234567890123").GetKind(), CGXUserAttribute::kDouble);
    EXPECT_EQ(CGXUserAttribute("-1234567890123").GetDoubleValue(), -1234567890123.0);
    EXPECT_EQ(CGXUserAttribute("12345678901234").GetKind(), CGXUserAttribute::kLongText);
    EXPECT_EQ(CGXUserAttribute("007").GetKind(), CGXUserAttribute::kShortText);
    EXPECT_EQ(CGXUserAttribute("0").GetDoubleValue(), 0.0);
    // Zero is stored as a positive zero.
    EXPECT_FALSE(std::signbit(CGXUserAttribute("0").GetDoubleValue()));
}

TEST(UserAttribute, Equality) {
    CGXUserAttribute a("x"), b("x"), c("y");
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.IsEqual(c));
    b.m_nId = 7;
    EXPECT_FALSE(a.IsEqual(b));  // the id counts
    CGXEllipseUserAttribute e1(3), e2(3);
    e2.m_nId = 9;
    EXPECT_TRUE(e1.IsEqual(e2));  // ellipsis attributes compare their values only
    // The ellipsis attribute counts as empty yet still reads as the number 3.
    EXPECT_TRUE(e1.IsEmpty());
    EXPECT_EQ(e1.GetDoubleValue(), 3.0);
}

TEST(UserAttributeMap, MergeByModifyType) {
    CGXUserAttributeMap target;
    target.SetAttribute(1, CGXUserAttribute("a"));
    target.SetAttribute(2, CGXUserAttribute("b"));
    CGXUserAttributeMap source;
    source.SetAttribute(3, CGXUserAttribute("y"));
    source.SetAttribute(2, CGXUserAttribute("x"));
    CGXUserAttributeMap m = target;
    // gxApplyNew adds id 3 and keeps the target's "b" on the shared id 2.
    m.ChangeMap(source, gxApplyNew);
    ASSERT_EQ(m.GetCount(), 3);
    EXPECT_EQ(m.GetAttribute(2)->GetValue(), "b");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.GetAt(i).m_nId, i + 1);  // sorted by id
    // Excluding the source's ids 2 and 3 leaves only id 1, and FindIndex then returns -1 for id 2.
    m.ChangeMap(source, gxExclude);
    EXPECT_EQ(m.GetCount(), 1);
    EXPECT_EQ(m.FindIndex(2), -1);
}

// Ids of both maps interleave; the merged map keeps id order and takes the source's value on a
// shared id only when it overrides.
TEST(UserAttributeMap, MergeInterleavesIds) {
    const struct {
        GXModifyType type;
        const char* shared;
    } cases[] = {{gxOverride, "s4"}, {gxApplyNew, "t4"}};
    for (const auto& c : cases) {
        CGXUserAttributeMap m;
        // Ids go in out of order, so the id order checked below comes from the map, not from the
        // order of insertion.
        for (int id : {6, 1, 4}) m.SetAttribute(id, CGXUserAttribute("t" + std::to_string(id)));
        CGXUserAttributeMap source;
        for (int id : {7, 4, 2})
            source.SetAttribute(id, CGXUserAttribute("s" + std::to_string(id)));
        m.ChangeMap(source, c.type);
        const int ids[] = {1, 2, 4, 6, 7};
        const char* values[] = {"t1", "s2", c.shared, "t6", "s7"};
        ASSERT_EQ(m.GetCount(), 5) << c.type;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(m.GetAt(i).m_nId, ids[i]) << c.type;
            EXPECT_EQ(m.GetAt(i).GetValue(), values[i]) << c.type;
        }
        // Merging leaves the source as it was.
        EXPECT_EQ(source.GetCount(), 3);
        EXPECT_EQ(source.GetAttribute(4)->GetValue(), "s4");
    }
}

// A copy shares its original's list until either changes: every way of changing one leaves
// the other as it was.
TEST(UserAttributeMap, ChangingACopyLeavesTheOriginal) {
    CGXUserAttributeMap other;
    other.SetAttribute(2, CGXUserAttribute("o2"));
    other.SetAttribute(5, CGXUserAttribute("o5"));
    const struct {
        const char* what;
        std::function<void(CGXUserAttributeMap&)> change;
    } cases[] = {
        {"set", [](CGXUserAttributeMap& m) { m.SetAttribute(2, CGXUserAttribute("new")); }},
        {"add", [](CGXUserAttributeMap& m) { m.SetAttribute(9, CGXUserAttribute("new")); }},
        {"remove", [](CGXUserAttributeMap& m) { m.RemoveAttribute(1); }},
        {"remove all", [](CGXUserAttributeMap& m) { m.RemoveAll(); }},
        {"override", [&](CGXUserAttributeMap& m) { m.ChangeMap(other, gxOverride); }},
        {"apply new", [&](CGXUserAttributeMap& m) { m.ChangeMap(other, gxApplyNew); }},
        {"exclude", [&](CGXUserAttributeMap& m) { m.ChangeMap(other, gxExclude); }},
        {"copy", [&](CGXUserAttributeMap& m) { m.ChangeMap(other, gxCopy); }},
        {"exclude itself", [](CGXUserAttributeMap& m) { m.ChangeMap(m, gxExclude); }},
    };
    for (const auto& c : cases) {
        CGXUserAttributeMap original;
        for (int id : {1, 2, 3})
            original.SetAttribute(id, CGXUserAttribute("v" + std::to_string(id)));
        // Each change is made once to the copy and once to the original, since the shared list
        // must split whichever side changes.
        for (bool changeOriginal : {false, true}) {
            CGXUserAttributeMap copy = original;
            CGXUserAttributeMap& changed = changeOriginal ? original : copy;
            const CGXUserAttributeMap& kept = changeOriginal ? copy : original;
            c.change(changed);
            ASSERT_EQ(kept.GetCount(), 3) << c.what << changeOriginal;
            for (int id : {1, 2, 3})
                EXPECT_EQ(kept.GetAttribute(id)->GetValue(), "v" + std::to_string(id)) << c.what;
            // The map merged from is never changed by any case.
            EXPECT_EQ(other.GetCount(), 2) << c.what;
        }
    }
}

TEST(UserAttributeMap, ArchiveBytesAndRoundTrip) {
    CGXUserAttributeMap map;
    map.SetAttributePtr(51011, std::make_unique<CGXUserAttribute>(std::uint32_t{5}));
    map.SetAttributePtr(51022, std::make_unique<CGXUserAttribute>("a long tip"));
    // The ellipsis attribute holds 0x1234 and is stored under id 9, which sorts it first.
    map.SetAttributePtr(9, std::make_unique<CGXEllipseUserAttribute>(0x1234));
    const std::vector<std::uint8_t> bytes = Store(map);

    std::vector<std::uint8_t> expect = {0x03, 0x00};  // three attributes
    // The helpers append raw bytes, and a name without its terminating NUL.
    auto add = [&](std::initializer_list<std::uint8_t> b) { expect.insert(expect.end(), b); };
    auto addName = [&](const char* n) { expect.insert(expect.end(), n, n + std::strlen(n)); };
    // id 9 first (sorted): a new class, schema 1, its name, the value as a word, the id.
    add({0xFF, 0xFF, 0x01, 0x00, 23, 0x00});
    addName("CGXEllipseUserAttribute");
    add({0x34, 0x12, 0x09, 0x00});
    // 51011: a new class, kind 1 and eight value bytes, id 0xC743.
    add({0xFF, 0xFF, 0x01, 0x00, 16, 0x00});
    addName("CGXUserAttribute");
    // The value 5 occupies the first of the eight value bytes, lowest byte first.
    add({0x01, 0x05, 0, 0, 0, 0, 0, 0, 0, 0x43, 0xC7});
    // 51022: the second class seen again (0x8001), kind 4, the text, id 0xC74E.
    add({0x01, 0x80, 0x04, 10});
    addName("a long tip");
    add({0x4E, 0xC7});
    EXPECT_EQ(bytes, expect);

    CGXUserAttributeMap back;
    fw::Archive in(fw::LoadFrom{bytes});
    back.Serialize(in);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetAttribute(51022)->GetValue(), "a long tip");
    EXPECT_EQ(back.GetAttribute(51011)->GetDWordValue(), 5u);
    EXPECT_EQ(back.GetAttribute(9)->GetLongValue(), 0x1234);
    // The whole input is consumed, with nothing left over.
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(UserAttributeMap, TruncatedOrForgedArchivesAreRefused) {
    CGXUserAttributeMap map;
    map.SetAttribute(1, CGXUserAttribute::FromDouble(0.5));
    map.SetAttribute(2, CGXUserAttribute("short"));
    const std::vector<std::uint8_t> bytes = Store(map);
    // Every shorter prefix of the stored bytes, down to the empty one, must throw rather than
    // yield a partial map.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        CGXUserAttributeMap back;
        std::span<const std::uint8_t> part(bytes.data(), n);
        fw::Archive in(fw::LoadFrom{part});
        EXPECT_THROW(back.Serialize(in), fw::ArchiveException) << n;
    }
    // A count far beyond the bytes that follow.
    std::vector<std::uint8_t> forged = {0xFF, 0xFF, 0x00, 0x00};
    CGXUserAttributeMap back;
    fw::Archive in(fw::LoadFrom{forged});
    EXPECT_THROW(back.Serialize(in), fw::ArchiveException);
    // An unknown value kind.
    std::vector<std::uint8_t> kind = bytes;
    // 2 count bytes, plus 6 bytes of class marker, schema and name length, plus the 16-byte name
    // "CGXUserAttribute", gives offset 24.
    kind[2 + 6 + 16] = 9;  // the first attribute's kind byte
    CGXUserAttributeMap back2;
    fw::Archive in2(fw::LoadFrom{kind});
    EXPECT_THROW(back2.Serialize(in2), fw::ArchiveException);
}

TEST(UserAttributeMap, ProfileEntries) {
    const auto file =
        std::filesystem::temp_directory_path() / ("grid_ua_" + std::to_string(::getpid()) + ".ini");
    // Removes any file left by an earlier run, so only this test's entries are read.
    std::filesystem::remove(file);
    fw::SetAppProfile(fw::Profile::InIniFile(file));
    CGXUserAttributeMap map;
    map.SetAttribute(51013, CGXUserAttribute("Too large"));
    map.SetAttribute(51011, CGXUserAttribute(std::int32_t{-3}));
    // Each attribute is written under the section as the key "UA" followed by its id, in the
    // attribute's text form.
    map.WriteProfile("Cell");
    EXPECT_EQ(fw::AppProfile().GetProfileString("Cell", "UA51013"), "Too large");
    EXPECT_EQ(fw::AppProfile().GetProfileString("Cell", "UA51011"), "-3");
    std::filesystem::remove(file);
}

}  // namespace
