#include "framework/persist/Profile.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/CGXSysColorCache.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXGridProfileImp.h"
#include "grid/features/CGXStyleSerializeImp.h"
#include "grid/features/GXFeatureInstall.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Runs each case against both stores: the key store and an ini file, in a temporary folder.
class GridProfileTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        InstallProfileImp();
        CGXSysColorCache::Instance().Update();
        fw::SetAppProfile(GetParam() ? fw::Profile::InKeyStore("Ixo", "GridTest", dir_ / "u.keys")
                                     : fw::Profile::InIniFile(dir_ / "GridTest.ini"));
    }
    void TearDown() override {
        GXTerminateLibrary();
        fw::SetAppProfile(fw::Profile::InIniFile(dir_ / "unused.ini"));
    }
    static fw::Profile& Profile() { return fw::AppProfile(); }
    static std::string Sub(const char* section, const char* name) {
        return std::string(section) + (Profile().UsesKeyStore() ? "\\" : ".") + name;
    }

    ixo::testsupport::TempDir dir_;
};

TEST_P(GridProfileTest, AStyleWritesItsKeysAndReadsBack) {
    CGXStyle s;
    s.SetHorizontalAlignment(2).SetVerticalAlignment(4).SetReadOnly(true).SetMaxLength(12);
    s.SetTextColor(fw::Rgb(10, 20, 30)).SetValue("hello").SetFormat(3).SetPlaces(2);
    s.SetBorders(gxBorderTop, CGXPen(1, 2, fw::Rgb(255, 0, 0)));
    s.SetChoiceList("a\\b\nc");
    s.WriteProfile("Cell", "");
    const struct {
        const char* key;
        const char* value;
    } keys[] = {
        {"HorizontalAlignment", "2"},
        {"VerticalAlignment", "4"},
        {"ReadOnly", "1"},
        {"MaxLength", "12"},
        {"TextColor", "10 20 30"},
        {"Value", "hello"},
        {"Format", "3"},
        {"Places", "2"},
        {"ChoicesList", "a\\\\b\\nc"},
        {"Borders", "1"},
        {"Top", "1 2 255 0 0 0"},
        {"Left", ""},
        {"WrapText", ""},
    };
    for (const auto& k : keys)
        EXPECT_EQ(Profile().GetProfileString("Cell", k.key), k.value) << k.key;

    CGXStyle back;
    back.SetEnabled(false);  // reading frees the style first
    ASSERT_TRUE(back.ReadProfile("Cell", ""));
    EXPECT_FALSE(back.GetIncludeEnabled());
    EXPECT_EQ(back.GetHorizontalAlignment(), 2u);
    EXPECT_EQ(back.GetVerticalAlignment(), 4u);
    EXPECT_TRUE(back.GetReadOnly());
    EXPECT_EQ(back.GetTextColor(), fw::Rgb(10, 20, 30));
    EXPECT_EQ(back.GetValue(), "hello");
    EXPECT_EQ(back.GetChoiceList(), "a\\b\r\nc");
    EXPECT_TRUE(back.HasBorder(gxBorderTop));
    EXPECT_FALSE(back.HasBorder(gxBorderLeft));
    EXPECT_EQ(back.GetBorders(gxBorderTop).GetColor(), fw::Rgb(255, 0, 0));

    // An empty style deletes every key it wrote.
    CGXStyle().WriteProfile("Cell", "");
    for (const auto& k : keys) EXPECT_EQ(Profile().GetProfileString("Cell", k.key), "") << k.key;
}

TEST_P(GridProfileTest, ValuesThatDoNotParseLeaveTheirMembers) {
    Profile().WriteProfileString("Cell", "TextColor", std::string_view("1 2"));
    Profile().WriteProfileString("Grid", "Margins", std::string_view(" 10, 20"));
    Profile().WriteProfileString("Grid", "Distances", std::string_view("5 6"));
    CGXStyle s;
    ASSERT_TRUE(s.ReadProfile("Cell", ""));
    EXPECT_FALSE(s.GetIncludeTextColor());
    CGXProperties p;
    ASSERT_TRUE(p.ReadProfile());
    EXPECT_EQ(p.m_nTopMargin, 10);
    EXPECT_EQ(p.m_nLeftMargin, 20);
    EXPECT_EQ(p.m_nBottomMargin, 144);  // kept
    EXPECT_EQ(p.m_nRightMargin, 96);
    EXPECT_EQ(p.m_nHeaderDistance, 5);  // no comma: the footer distance stays
    EXPECT_EQ(p.m_nFooterDistance, 38);
}

TEST_P(GridProfileTest, TheDecodingOfAChoiceListIsOnePassFromTheLeft) {
    // A doubled backslash before an n is a backslash and an n, not a line break.
    EXPECT_EQ(CGXGridProfileImp::DecodeChoiceList("x\\\\ny"), "x\\ny");
    EXPECT_EQ(CGXGridProfileImp::DecodeChoiceList("x\\ny\\"), "x\r\ny\\");
    EXPECT_EQ(CGXGridProfileImp::EncodeChoiceList("x\r\ny"), "x\\ny");
}

TEST_P(GridProfileTest, AStylesMapRoundTripsWithALongListOfStyles) {
    CGXStylesMap map;
    map.CreateStandardStyles();
    // Enough styles that their names take more than 1023 bytes (50 of 34 or 35).
    for (int i = 0; i < 50; ++i) {
        CGXStyle s;
        s.SetValue("v" + std::to_string(i));
        map.RegisterStyle("A rather long style name number " + std::to_string(i), s, false);
    }
    CGXStyle derived;
    derived.SetBaseStyle(map.GetStyleIdFromName("A rather long style name number 7"));
    map.RegisterStyle("Derived", derived, false);
    map.WriteProfile();
    EXPECT_EQ(Profile().GetProfileString(Sub("Styles", "Derived"), "BaseStyle"),
              "A rather long style name number 7");
    EXPECT_EQ(Profile().GetProfileString(Sub("Styles", "#52768"), "VerticalAlignment"), "0");

    CGXStylesMap back;
    ASSERT_TRUE(back.ReadProfile());
    EXPECT_EQ(back.Styles().size(), map.Styles().size());
    const CGXStyle* s = nullptr;
    ASSERT_TRUE(back.LookupStyle(back.GetStyleIdFromName("A rather long style name number 49"), s));
    EXPECT_EQ(s->GetValue(), "v49");
    ASSERT_TRUE(back.LookupStyle(back.GetStyleIdFromName("Derived"), s));
    EXPECT_EQ(s->GetBaseStyle(), back.GetStyleIdFromName("A rather long style name number 7"));
    EXPECT_NE(back.GetStyleIdFromResource(GX_IDS_STYLE_STANDARD), GX_NO_STYLE_ID);
    ASSERT_TRUE(back.LookupStyle(back.m_wStyleStandard, s));
    EXPECT_TRUE(s->GetIncludeHorizontalAlignment());  // completed from the default style
}

TEST_P(GridProfileTest, AMissingStylesSectionLeavesTheMap) {
    CGXStylesMap map;
    map.RegisterStyle("Mine", CGXStyle(), false);
    EXPECT_FALSE(map.ReadProfile());
    EXPECT_EQ(map.Styles().size(), 1u);
}

TEST_P(GridProfileTest, PropertiesRoundTrip) {
    CGXProperties p;
    EXPECT_FALSE(p.ReadProfile());  // no section yet
    p.m_bMarkRowHeader = false;
    p.Set3dButtons(true);
    p.m_nPageOrder = 1;
    p.SetBlackWhite(false);
    p.m_bCenterHorizontal = false;
    p.m_nTopMargin = 11;
    p.m_nRightMargin = 44;
    p.m_nFirstPage = 5;
    p.m_nFooterDistance = 9;
    p.m_userProperties[3] = {"Owner", std::make_unique<CGXStyle>()};
    p.m_userProperties[3].style->SetValue("me");
    p.WriteProfile();
    EXPECT_EQ(Profile().GetProfileString("Grid", "Margins"), "11,96,144,44");
    EXPECT_EQ(Profile().GetProfileString("Grid", "Distances"), "38,9");
    EXPECT_EQ(Profile().GetProfileString("Grid", "UP3"), "me");
    EXPECT_EQ(Profile().GetProfileString("Grid", "Print Only Black&White"), "0");

    CGXProperties back;
    back.m_userProperties[3] = {"Owner", std::make_unique<CGXStyle>()};
    back.m_userProperties[4] = {"Other", std::make_unique<CGXStyle>()};
    back.m_userProperties[4].style->SetValue("old");
    ASSERT_TRUE(back.ReadProfile());
    EXPECT_FALSE(back.m_bMarkRowHeader);
    EXPECT_TRUE(back.m_bMarkColHeader);
    EXPECT_TRUE(back.Get3dButtons());
    EXPECT_EQ(back.m_nPageOrder, 1);
    EXPECT_FALSE(back.m_bCenterHorizontal);
    EXPECT_EQ(back.m_nTopMargin, 11);
    EXPECT_EQ(back.m_nRightMargin, 44);
    EXPECT_EQ(back.m_nFirstPage, 5);
    EXPECT_EQ(back.m_nFooterDistance, 9);
    EXPECT_EQ(back.m_userProperties[3].style->GetValue(), "me");
    EXPECT_EQ(back.m_userProperties[4].style->GetValue(), "");  // missing key: empty text
}

TEST_P(GridProfileTest, ANewGridHasTheCurrentCellChoiceAndReadsWhatWasSaved) {
    GXInitWithFeatures();
    {
        CGXGridCore fresh;
        fresh.OnGridInitialUpdate();
        const auto& up = fresh.GetProperties()->m_userProperties;
        ASSERT_TRUE(up.count(GX_IDS_UA_CURRENTCELL));
        EXPECT_EQ(up.at(GX_IDS_UA_CURRENTCELL).style->GetValue(), "Invert Thin.");
        EXPECT_EQ(up.at(GX_IDS_UA_CURRENTCELL).style->GetControl(), 52529u);
    }
    CGXProperties saved;
    saved.AddDefaultUserProperties();
    saved.m_userProperties[GX_IDS_UA_CURRENTCELL].style->SetValue("Thick Border.");
    saved.m_nTopMargin = 11;
    saved.WriteProfile();
    CGXGridCore grid;
    grid.OnGridInitialUpdate();
    EXPECT_EQ(grid.GetProperties()->m_nTopMargin, 11);
    EXPECT_EQ(grid.GetProperties()->m_userProperties[GX_IDS_UA_CURRENTCELL].style->GetValue(),
              "Thick Border.");
}

// The profile text of a style's fill, font and base style, byte by byte in the ini file, and
// the same attributes back through a styles map, as every grid reads it at start.
TEST_P(GridProfileTest, FillFontAndBaseStyleAreKeptAsText) {
    CGXStylesMap map;
    map.CreateStandardStyles();
    CGXFont font;
    font.SetFaceName("Arial").SetSize(10).SetWeight(700).SetItalic(true);
    CGXBrush fill(0, fw::Rgb(255, 0, 0), 0);
    fill.SetBkColor(fw::Rgb(0, 0, 255));
    CGXStyle s;
    s.SetBaseStyle(map.m_wStyleStandard).SetInterior(fill).SetFont(font);
    s.WriteProfile("Cell", "", &map);
    if (!Profile().UsesKeyStore()) {
        std::ifstream file(dir_ / "GridTest.ini", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str(),
                  "[Cell]\n"
                  "BaseStyle=#52768\n"
                  "Interior=0 0 255 0 0 0 0 255 0\n"
                  "Font=Arial,10,700,1,,,\n");
    }
    CGXStyle back;
    ASSERT_TRUE(back.ReadProfile("Cell", "", &map));
    EXPECT_EQ(back.GetBaseStyle(), map.m_wStyleStandard);
    EXPECT_EQ(back.GetInterior().GetColor(), fw::Rgb(255, 0, 0));
    EXPECT_EQ(back.GetInterior().GetBkColor(), fw::Rgb(0, 0, 255));
    EXPECT_EQ(std::string(back.GetFont().GetFaceName()), "Arial");
    EXPECT_EQ(back.GetFont().GetSize(), 10.0);
    EXPECT_EQ(back.GetFont().GetWeight(), 700);
    EXPECT_TRUE(back.GetFont().GetItalic());
    EXPECT_FALSE(back.GetFont().GetIncludeUnderline());

    // A base style's fill and font come back with the map.
    map.RegisterStyle("Loud", s, false);
    map.WriteProfile();
    EXPECT_EQ(Profile().GetProfileString(Sub("Styles", "Loud"), "Font"), "Arial,10,700,1,,,");
    CGXStylesMap again;
    ASSERT_TRUE(again.ReadProfile());
    const CGXStyle* loud = nullptr;
    ASSERT_TRUE(again.LookupStyle(again.GetStyleIdFromName("Loud"), loud));
    EXPECT_TRUE(loud->GetIncludeInterior());
    EXPECT_EQ(loud->GetInterior().GetColor(), fw::Rgb(255, 0, 0));
    EXPECT_EQ(loud->GetFont().GetWeight(), 700);
    EXPECT_EQ(loud->GetBaseStyle(), again.m_wStyleStandard);

    // Reading a font: nothing there, or no key, is FALSE and leaves the font.
    CGXFont kept;
    kept.SetWeight(400);
    EXPECT_FALSE(kept.ReadProfile("Cell", "Missing"));
    EXPECT_FALSE(kept.ReadProfile("Cell", ""));
    EXPECT_EQ(kept.GetWeight(), 400);
    font.WriteProfile("Cell", "F");
    ASSERT_TRUE(kept.ReadProfile("Cell", "F"));
    EXPECT_EQ(std::string(kept.GetFaceName()), "Arial");
}

// The Standard style as the last run left it in the profile (written here key by key, as the
// profile holds it): a grid started with every feature shows what the user saved, and takes
// from the default style only what the profile does not hold.
TEST_P(GridProfileTest, AGridStartsWithTheSavedStandardStyleOverTheDefaults) {
    const std::string standard = Sub("Styles", "#52768");
    if (!Profile().UsesKeyStore())
        Profile().WriteProfileString("Styles", "#52768", std::string_view("1"));
    Profile().WriteProfileString(standard, "HorizontalAlignment", std::string_view("2"));
    Profile().WriteProfileString(standard, "VerticalAlignment", std::string_view("8"));
    Profile().WriteProfileString(standard, "TextColor", std::string_view("0 0 255"));
    Profile().WriteProfileString(standard, "WrapText", std::string_view("0"));

    GXInitWithFeatures();
    CGXGridCore grid;
    grid.OnGridInitialUpdate();
    const CGXStyle& s = grid.GetStandardStyle();
    EXPECT_EQ(s.GetHorizontalAlignment(), 2u);  // right
    EXPECT_EQ(s.GetVerticalAlignment(), 8u);    // bottom
    EXPECT_EQ(s.GetTextColor(), fw::Rgb(0, 0, 255));
    EXPECT_FALSE(s.GetWrapText());
    // Not in the profile: from the default style.
    EXPECT_TRUE(s.GetIncludeFont());
    EXPECT_TRUE(s.GetIncludeInterior());
    EXPECT_TRUE(s.GetIncludeControl());
}

// Each key of a style section, alone in the section as a previous run left it (written here by
// the profile itself): reading sets exactly that attribute, to that value, and writing the
// style writes that key back with the same text.
TEST_P(GridProfileTest, EachStyleKeySetsItsOwnAttribute) {
    struct Case {
        const char* key;
        const char* value;
        GXStyleBit bit;
        std::function<bool(const CGXStyle&)> holds;
    };
    const Case cases[] = {
        {"HorizontalAlignment", "2", GX_HORZALIGN,
         [](const CGXStyle& s) { return s.GetHorizontalAlignment() == 2; }},
        {"VerticalAlignment", "8", GX_VERTALIGN,
         [](const CGXStyle& s) { return s.GetVerticalAlignment() == 8; }},
        {"ReadOnly", "1", GX_READONLY, [](const CGXStyle& s) { return s.GetReadOnly(); }},
        {"FloatCell", "1", GX_FLOATCELL, [](const CGXStyle& s) { return s.GetFloatCell(); }},
        {"FloodCell", "1", GX_FLOODCELL, [](const CGXStyle& s) { return s.GetFloodCell(); }},
        {"MergeCell", "5", GX_MERGECELL, [](const CGXStyle& s) { return s.GetMergeCell() == 5; }},
        {"Draw3dFrame", "2", GX_DRAW3DFRAME,
         [](const CGXStyle& s) { return s.GetDraw3dFrame() == 2; }},
        {"ControlId", "52529", GX_CONTROL,
         [](const CGXStyle& s) { return s.GetControl() == 52529; }},
        {"MaxLength", "12", GX_MAXLENGTH, [](const CGXStyle& s) { return s.GetMaxLength() == 12; }},
        {"VerticalScrollbar", "1", GX_VERTSCROLL,
         [](const CGXStyle& s) { return s.GetVerticalScrollbar(); }},
        {"TextColor", "1 2 3", GX_TEXTCOLOR,
         [](const CGXStyle& s) { return s.GetTextColor() == fw::Rgb(1, 2, 3); }},
        {"WrapText", "1", GX_WRAPTEXT, [](const CGXStyle& s) { return s.GetWrapText(); }},
        {"AutoSize", "1", GX_AUTOSIZE, [](const CGXStyle& s) { return s.GetAutoSize(); }},
        {"AllowEnter", "1", GX_ALLOWENTER, [](const CGXStyle& s) { return s.GetAllowEnter(); }},
        {"Enabled", "1", GX_ENABLED, [](const CGXStyle& s) { return s.GetEnabled(); }},
        {"TriState", "1", GX_TRISTATE, [](const CGXStyle& s) { return s.GetTriState(); }},
        {"Value", "gateway", GX_VALUE, [](const CGXStyle& s) { return s.GetValue() == "gateway"; }},
        {"Format", "3", GX_FORMAT, [](const CGXStyle& s) { return s.GetFormat() == 3; }},
        {"Places", "2", GX_PLACES, [](const CGXStyle& s) { return s.GetPlaces() == 2; }},
        {"ChoicesList", "a\\nb", GX_CHOICELIST,
         [](const CGXStyle& s) { return s.GetChoiceList() == "a\r\nb"; }},
        {"Font", "Arial,10,700,1,,,", GX_FONT,
         [](const CGXStyle& s) { return s.GetFont().GetWeight() == 700; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string section = std::string("Cell ") + c.key;
        Profile().WriteProfileString(section, c.key, std::string_view(c.value));
        CGXStyle s;
        ASSERT_TRUE(s.ReadProfile(section, ""));
        EXPECT_EQ(s.GetIncludeMask(), 1u << c.bit);
        EXPECT_TRUE(c.holds(s));
        // Written back, the section holds that key with that text and no other key.
        const std::string back = std::string("Back ") + c.key;
        s.WriteProfile(back, "");
        EXPECT_EQ(Profile().EntryNames(back), std::vector<std::string>{c.key});
        EXPECT_EQ(Profile().GetProfileString(back, c.key), c.value);
    }
}

// Each key of the properties section, alone in the section as a previous run left it: reading
// (as every grid does when it starts) changes exactly the setting the key names.
TEST_P(GridProfileTest, EachPropertiesKeySetsItsOwnSetting) {
    // The settings in one row: the display flags, the print flags, the margins (top, left,
    // bottom, right), the first page number and the two distances.
    auto settings = [](const CGXProperties& p) {
        return std::vector<long>{
            p.m_bMarkColHeader,      p.m_bMarkRowHeader,      p.Get3dButtons(),
            p.GetDisplayHorzLines(), p.GetDisplayVertLines(), p.m_nPageOrder,
            p.GetPrintVertLines(),   p.GetPrintHorzLines(),   p.GetBlackWhite(),
            p.m_bPrintRowHeaders,    p.m_bPrintColHeaders,    p.m_bCenterVertical,
            p.m_bCenterHorizontal,   p.m_bPrintFrame,         p.m_nTopMargin,
            p.m_nLeftMargin,         p.m_nBottomMargin,       p.m_nRightMargin,
            p.m_nFirstPage,          p.m_nHeaderDistance,     p.m_nFooterDistance};
    };
    // The defaults: every flag set but page order and centre vertical; margins of 1.5 and 1
    // inch, distances of 0.4 inch (96 units to the inch), numbering as it comes.
    const std::vector<long> defaults{1, 1, 1, 1,   1,  0,   1,  1,  1,  1, 1,
                                     0, 1, 1, 144, 96, 144, 96, -1, 38, 38};
    ASSERT_EQ(settings(CGXProperties()), defaults);
    struct Case {
        const char* key;
        const char* value;
        std::vector<std::pair<std::size_t, long>> changed;
    };
    const Case cases[] = {
        {"MarkColumnHeader", "0", {{0, 0}}},
        {"MarkRowHeader", "0", {{1, 0}}},
        {"3dHeader", "0", {{2, 0}}},
        {"HorizontalLines", "0", {{3, 0}}},
        {"VerticalLines", "0", {{4, 0}}},
        {"Page Order", "1", {{5, 1}}},
        {"Print Vertical Lines", "0", {{6, 0}}},
        {"Print Horizontal Lines", "0", {{7, 0}}},
        {"Print Only Black&White", "0", {{8, 0}}},
        {"Print Row Headers", "0", {{9, 0}}},
        {"Print Column Headers", "0", {{10, 0}}},
        {"Center Vertical", "1", {{11, 1}}},
        {"Center Horizontal", "0", {{12, 0}}},
        {"Print Frame", "0", {{13, 0}}},
        {"Margins", "1,2,3,4", {{14, 1}, {15, 2}, {16, 3}, {17, 4}}},
        {"Start Page Numbering", "5", {{18, 5}}},
        {"Distances", "6,7", {{19, 6}, {20, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CGXProperties p;
        p.m_sSection = std::string("Grid ") + c.key;
        Profile().WriteProfileString(p.m_sSection, c.key, std::string_view(c.value));
        ASSERT_TRUE(p.ReadProfile());
        std::vector<long> expected = defaults;
        for (auto [index, value] : c.changed) expected[index] = value;
        EXPECT_EQ(settings(p), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, GridProfileTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "KeyStore" : "IniFile"; });

}  // namespace
