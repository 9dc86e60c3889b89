/*
 * These tests check the grid's property object: its default colours, page margins and tokens, its
 * colour-name and user-property registries, token expansion, copying, reading and writing the
 * profile, and that a grid takes on the properties' zoom. Each fixture resets the library state
 * before and after every test, so tests don't depend on each other. Copying and the profile only
 * work once their components are installed (InstallParamCopyOperatorImp, InstallProfileImp).
 * Without them a copy keeps the defaults and a read fails. The profile tests write to an ini file
 * in a temporary folder and compare its text.
 */
#include "framework/drawing/DeviceContext.h"
#include "framework/persist/Profile.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/CGXSysColorCache.h"
#include "grid/core/GXColor.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXGridParamCopyOperatorImp.h"
#include "grid/features/CGXGridProfileImp.h"
#include "grid/features/GXFeatureInstall.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>

namespace {

class PropertiesTest : public ::testing::Test {
protected:
    // The library is terminated first so nothing left by an earlier test survives; strings and
    // system colours are then reloaded, and a 96 DPI screen gives the margin values checked below
    // (1.5 inch = 144).
    void SetUp() override {
        GXTerminateLibrary();
        GXAddLibraryStrings();
        CGXSysColorCache::Instance().Update();
        fw::SetScreenDpi(96);
    }
    void TearDown() override { GXTerminateLibrary(); }
};

TEST_F(PropertiesTest, ANewObjectHasTheNamedColoursTokensAndPageDefaults) {
    CGXProperties p;
    const char* names[] = {"Grid Lines", "Fixed Lines", "Tracking Line", "Dragging Line",
                           "Background"};
    // The five named colours sit at indexes 0 to 4 in this order; index 5 lies past them and reads
    // 0.
    ASSERT_EQ(p.GetColorCount(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(p.GetColorName(i), names[i]) << i;
    // Grid lines the grey text colour (17), fixed lines the active caption (2), background the
    // button face (15), each in the library's system-colour form; tracking and dragging red.
    const struct {
        std::size_t index;
        unsigned long word;
    } colours[] = {
        {GX_COLOR_GRIDLINES, 0xED000000ul | (GXGetSysColor(17) & 0xFFFFFFu)},
        {GX_COLOR_FIXEDLINES, 0xFC000000ul | (GXGetSysColor(2) & 0xFFFFFFu)},
        {GX_COLOR_TRACKINGLINE, 255},
        {GX_COLOR_DRAGGINGLINE, 255},
        {GX_COLOR_BACKGROUND, 0xEF000000ul | (GXGetSysColor(15) & 0xFFFFFFu)},
    };
    // Only the low 24 bits of each system colour are compared with the expected value, so the
    // check holds whatever palette the machine has.
    for (const auto& c : colours) EXPECT_EQ(p.GetColor(c.index), c.word) << c.index;
    EXPECT_TRUE(p.Get3dButtons());
    EXPECT_TRUE(p.GetDisplayHorzLines());
    EXPECT_TRUE(p.GetDisplayVertLines());
    EXPECT_EQ(p.GetColor(5), 0u);
    EXPECT_EQ(p.GetTokens(), (std::vector<std::string>{"$F", "$A", "$P", "$N", "$D", "$R"}));
    EXPECT_EQ(p.m_nTopMargin, 144);  // 1.5 inch at 96 per inch
    EXPECT_EQ(p.m_nLeftMargin, 96);
    EXPECT_EQ(p.m_nBottomMargin, 144);
    EXPECT_EQ(p.m_nRightMargin, 96);
    EXPECT_EQ(p.m_nHeaderDistance, 38);  // 0.4 inch, truncated
    EXPECT_EQ(p.m_nFooterDistance, 38);
    EXPECT_EQ(p.m_nFirstPage, -1);
    EXPECT_EQ(p.m_sSection, "Grid");
    EXPECT_TRUE(p.GetBlackWhite());
    EXPECT_FALSE(p.GetPrinting());

    CGXStyle s;
    // The default header puts the sheet-name token in bold 16-point type in the middle cell; the
    // footer holds the date on the left and page/pages on the right, over 10 rows and 3 columns.
    ASSERT_TRUE(p.GetDataHeader().GetStyleAt(1, 2, s, gxCopy, 0));
    EXPECT_EQ(s.GetValue(), "$R");
    EXPECT_EQ(s.GetFont().GetWeight(), 700);
    EXPECT_EQ(s.GetFont().GetSize(), 16.0);
    ASSERT_TRUE(p.GetDataFooter().GetStyleAt(1, 1, s, gxCopy, 0));
    EXPECT_EQ(s.GetValue(), "$D");
    ASSERT_TRUE(p.GetDataFooter().GetStyleAt(1, 3, s, gxCopy, 0));
    EXPECT_EQ(s.GetValue(), "$P/$N");
    EXPECT_EQ(p.GetDataFooter().GetRowCount(), 10u);
    EXPECT_EQ(p.GetDataFooter().GetColCount(), 3u);

    // Margins follow the screen's resolution.
    fw::SetScreenDpi(120);
    // At 120 DPI both values come out exact: 1.5 x 120 = 180 and 0.4 x 120 = 48, whereas at 96 DPI
    // 0.4 x 96 = 38.4 drops to 38.
    CGXProperties wide;
    EXPECT_EQ(wide.m_nTopMargin, 180);
    EXPECT_EQ(wide.m_nHeaderDistance, 48);
}

TEST_F(PropertiesTest, AddingAColourNameTwiceKeepsTheFirstIndexAndValue) {
    CGXProperties p;
    const fw::ColorRef fixed = p.GetColor(GX_COLOR_FIXEDLINES);
    // A name that is already there returns its index, and the new colour is ignored; a name that
    // differs only in case becomes a new entry at 5.
    EXPECT_EQ(p.AddColorName("Fixed Lines", fw::Rgb(1, 2, 3)), GX_COLOR_FIXEDLINES);
    EXPECT_EQ(p.GetColor(GX_COLOR_FIXEDLINES), fixed);
    EXPECT_EQ(p.AddColorName("fixed lines", fw::Rgb(1, 2, 3)), 5u);  // case-sensitive
    EXPECT_EQ(p.GetColor(5), fw::Rgb(1, 2, 3));
    // An id without a text gets a generated name.
    EXPECT_EQ(p.AddColorProperty(4242, 7), 6u);
    EXPECT_EQ(p.GetColorName(6), "COLOR4242");
}

TEST_F(PropertiesTest, UserPropertiesKeepOneCloneAndAnEmptyStyleForMissingIds) {
    CGXProperties p;
    // An id that was never added gives an empty style, with no value included.
    EXPECT_FALSE(p.GetUserProperty(99).GetIncludeValue());
    CGXStyle first;
    first.SetValue(std::string_view("one"));
    p.AddUserProperty(99, first);
    CGXStyle second;
    second.SetValue(std::string_view("two"));
    // Adding the same id twice replaces the entry with a copy of the new style, so the map keeps
    // one entry and later edits to `second` don't reach it.
    CGXProperties::UserProperty& e = p.AddUserProperty(99, second);
    second.SetValue(std::string_view("changed after adding"));
    EXPECT_EQ(p.m_userProperties.size(), 1u);
    EXPECT_EQ(e.name, "USERPROP99");
    EXPECT_EQ(p.GetUserProperty(99).GetValue(), "two");

    p.AddDefaultUserProperties();
    const CGXStyle& cc = p.GetUserProperty(GX_IDS_UA_CURRENTCELL);
    EXPECT_EQ(p.m_userProperties.at(GX_IDS_UA_CURRENTCELL).name, "Current Cell.");
    EXPECT_EQ(cc.GetControl(), 52529u);
    EXPECT_EQ(cc.GetValue(), "Invert Thin.");
    EXPECT_EQ(cc.GetChoiceList(),
              "Invert Thin.\nInvert Thick.\nThin Border.\nThick Border.\nNo Border.");
}

// Formats the current local time (localtime_r is POSIX). If the result doesn't fit in 256 bytes,
// strftime returns 0 and this returns an empty string.
std::string Strftime(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[256];
    return std::string(buf, std::strftime(buf, sizeof buf, format, &local));
}

TEST_F(PropertiesTest, TokensExpandInAnyCaseWithDateArguments) {
    CGXProperties p;
    // The document-title token ($F) is never set, so it expands to nothing.
    p.SetTokenValue(GX_TOKEN_PAGE, "3");
    p.SetTokenValue(GX_TOKEN_PAGES, "12");
    p.SetTokenValue(GX_TOKEN_REGISTER, "Sheet");
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {"$P/$N", "3/12"},
        {"page $p of $n", "page 3 of 12"},
        {"$r: $F.", "Sheet: ."},  // no document title
        {"cost $5", "cost $5"},   // a "$" that starts no token stays
        {"$D{%Y}", Strftime("%Y")},
        {"$d{%Y", Strftime("%c") + "{%Y"},  // an unclosed argument stays text
        {"$D{}x", Strftime("%c") + "x"},
        {"", ""},
    };
    // Token names match in any case; a date token without braces, or with empty braces, uses the
    // %c format.
    for (const auto& c : cases) EXPECT_EQ(p.SubstTokenText(c.text), c.expected) << c.text;
    // A format that expands past 255 characters gives an empty text.
    EXPECT_EQ(p.SubstTokenText("$D{" + std::string(200, 'x') + "%c%c%c}"), "");
    // Tokens added later expand after the standard ones.
    const std::size_t i = p.AddToken("$Company");
    // The six standard tokens hold indexes 0 to 5, so the first added token gets 6 and matches
    // "$COMPANY" whatever the case.
    p.SetTokenValue(i, "Ixo");
    EXPECT_EQ(i, 6u);
    EXPECT_EQ(p.SubstTokenText("$COMPANY"), "Ixo");
}

TEST_F(PropertiesTest, WithoutTheirComponentsCopyAndProfileDoNothing) {
    CGXProperties a;
    a.m_nPageOrder = 1;
    // No copy implementation is installed, so the copy keeps the default page order of 0; with no
    // profile implementation, writing does nothing and reading returns false.
    CGXProperties b(a);
    EXPECT_EQ(b.m_nPageOrder, 0);
    a.WriteProfile();
    EXPECT_FALSE(a.ReadProfile());
}

TEST_F(PropertiesTest, ACopyIsDeepWithItsColourNamesAndUserProperties) {
    // Once installed, the copy constructor copies everything: the settings, the colour table, the
    // page breaks and the user properties.
    InstallParamCopyOperatorImp();
    CGXProperties a;
    a.AddDefaultUserProperties();
    a.AddColorName("Selection", fw::Rgb(9, 9, 9));
    a.m_nPageOrder = 1;
    a.m_awColBreaks = {1, 7};
    CGXProperties b(a);
    EXPECT_EQ(b.m_nPageOrder, 1);
    EXPECT_EQ(b.GetColorName(5), "Selection");
    EXPECT_EQ(b.GetColor(5), fw::Rgb(9, 9, 9));
    EXPECT_EQ(b.m_awColBreaks, (std::vector<std::uint32_t>{1, 7}));
    // Changing the original's user property leaves the copy's value as it was, so the styles are
    // not shared.
    a.GetUserProperty(GX_IDS_UA_CURRENTCELL).SetValue(std::string_view("No Border."));
    EXPECT_EQ(b.GetUserProperty(GX_IDS_UA_CURRENTCELL).GetValue(), "Invert Thin.");
}

// The properties' keys in an ini file, where the written text can be read back whole.
class PropertiesProfileTest : public PropertiesTest {
protected:
    // The profile implementation is installed before the application profile is pointed at
    // grid.ini, so every write in these tests lands in that file.
    void SetUp() override {
        PropertiesTest::SetUp();
        InstallProfileImp();
        fw::SetAppProfile(fw::Profile::InIniFile(dir_ / "grid.ini"));
    }
    void TearDown() override {
        // The profile is pointed away from grid.ini before the fixture, and with it the temporary
        // folder, is destroyed.
        fw::SetAppProfile(fw::Profile::InIniFile(dir_ / "unused.ini"));
        PropertiesTest::TearDown();
    }
    std::string IniText() const {
        // Binary mode reads the line endings exactly as they were written.
        std::ifstream in(dir_ / "grid.ini", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    ixo::testsupport::TempDir dir_;
};

TEST_F(PropertiesProfileTest, WritesEveryKeyInItsOrder) {
    CGXProperties p;
    p.AddDefaultUserProperties();
    p.SetColor(GX_COLOR_GRIDLINES, fw::Rgb(1, 2, 3));
    p.SetMarkRowHeader(false);
    p.m_nPageOrder = 1;
    p.WriteProfile();
    const unsigned long bg = 0xEF000000ul | (GXGetSysColor(15) & 0xFFFFFFu);
    const unsigned long caption = 0xFC000000ul | (GXGetSysColor(2) & 0xFFFFFFu);
    // Colours are written in index order, with Rgb(1, 2, 3) stored as 3 x 65536 + 2 x 256 + 1 =
    // 197121. Next come the marks and display flags, the user property, the print settings, then
    // margins, start page and distances.
    const std::string expected =
        "[Grid]\n"
        "Grid Lines=197121\n"  // 0x00030201
        "Fixed Lines=" +
        std::to_string(caption) +
        "\n"
        "Tracking Line=255\n"
        "Dragging Line=255\n"
        "Background=" +
        std::to_string(bg) +
        "\n"
        "MarkColumnHeader=1\n"
        "MarkRowHeader=0\n"
        "3dHeader=1\n"
        "HorizontalLines=1\n"
        "VerticalLines=1\n"
        "UP51005=Invert Thin.\n"
        "Page Order=1\n"
        "Print Vertical Lines=1\n"
        "Print Horizontal Lines=1\n"
        "Print Only Black&White=1\n"
        "Print Row Headers=1\n"
        "Print Column Headers=1\n"
        "Center Vertical=0\n"
        "Center Horizontal=1\n"
        "Print Frame=1\n"
        "Margins=144,96,144,96\n"
        "Start Page Numbering=-1\n"
        "Distances=38,38\n";
    EXPECT_EQ(IniText(), expected);
}

TEST_F(PropertiesProfileTest, ColoursAndTheChoiceRoundTripInTheirOwnSection) {
    CGXProperties out;
    out.m_sSection = "Sheet Settings";
    out.AddDefaultUserProperties();
    out.GetUserProperty(GX_IDS_UA_CURRENTCELL).SetValue(std::string_view("Thick Border."));
    out.SetColor(GX_COLOR_DRAGGINGLINE, fw::Rgb(10, 20, 30));
    // The background is stored as system colour 5, in the library's system-colour form, to check
    // that a system colour survives the round trip.
    out.SetColor(GX_COLOR_BACKGROUND, GXStoredColor{5, GX_COLOR_KIND_SYSTEM}.Word());
    out.WriteProfile();

    CGXProperties in;
    in.AddDefaultUserProperties();
    // The default section is "Grid", which holds nothing in this file, so the read fails until the
    // section is switched.
    EXPECT_FALSE(in.ReadProfile());  // "Grid" was never written
    in.m_sSection = "Sheet Settings";
    ASSERT_TRUE(in.ReadProfile());
    // The whole colour tables are compared, names and values, not just the two colours that were
    // changed.
    EXPECT_EQ(in.Colors(), out.Colors());
    EXPECT_EQ(in.GetUserProperty(GX_IDS_UA_CURRENTCELL).GetValue(), "Thick Border.");
}

}  // namespace

namespace {

// A grid that joins a parameter object takes the zoom its properties hold, and shows its cells
// at that size.
TEST(PropertiesZoom, AGridStartsAtThePropertiesZoom) {
    // This test uses no fixture, so it sets up the library itself, with the features installed.
    GXTerminateLibrary();
    GXInitWithFeatures();
    // Each call builds a parameter object holding properties with the given zoom. The released
    // pointers pass to the parameter object and then to the window, whose unique_ptr is returned.
    auto open = [](int zoom) {
        auto param = std::make_unique<CGXGridParam>();
        auto props = std::make_unique<CGXProperties>();
        props->SetZoom(zoom);
        param->SetProperties(props.release());
        auto wnd = std::make_unique<CGXGridWnd>();
        wnd->SetParam(param.release(), true);
        wnd->Create(nullptr, {0, 0, 400, 300}, 0, fw::WS_VISIBLE);
        wnd->Initialize();
        wnd->SetRowCount(10, 0);
        wnd->SetColCount(4, 0);
        return wnd;
    };
    auto plain = open(100);
    auto zoomed = open(150);
    EXPECT_EQ(plain->GetZoom(), 100);
    EXPECT_EQ(zoomed->GetZoom(), 150);
    EXPECT_EQ(zoomed->GetParam()->GetProperties()->GetZoom(), 150);
    // At 150 percent zoom, cell (1, 1) is taller than in the grid at 100 percent.
    EXPECT_GT(zoomed->CalcRectFromRowCol(1, 1).Height(), plain->CalcRectFromRowCol(1, 1).Height());
    // Both windows are destroyed before the library is terminated.
    zoomed.reset();
    plain.reset();
    GXTerminateLibrary();
}

}  // namespace
