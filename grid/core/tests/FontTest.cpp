/*
 * Checks how CGXFont packs its attributes. Sizes are kept in quarter points with an include flag,
 * and orientations in tenths of a degree within one turn. Weight and italic can be set apart from
 * whether they are included. The tests convert fonts to and from fw::LogFont at 96 pixels per inch
 * and check that copies share data until one of them changes. They also merge fonts under the
 * three ChangeFont modes and fill a CGXFontFaceTable until it is full.
 */
#include "grid/core/CGXFont.h"
#include "grid/core/CGXFontFaceTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <string>

namespace {

TEST(FontEncoding, SizeWeightAndOrientationCodes) {
    // A negative size keeps its magnitude. 10.6 drops to 10.5, which is 42 quarters. 300 clamps to
    // 255.75, and 0.1 falls to 0.
    const struct {
        double points;
        double stored;
    } sizes[] = {{8, 8}, {10.6, 10.5}, {-12, 12}, {300, 255.75}, {0.1, 0}};
    for (const auto& c : sizes) {
        CGXFont f;
        f.SetSize(c.points);
        EXPECT_EQ(f.GetSize(), c.stored) << c.points;
        // The size counts as included only when the stored size is not 0.
        EXPECT_EQ(f.GetIncludeSize(), c.stored != 0) << c.points;
    }
    // 300 points encode to 1023 quarters, which read back as 255.75.
    EXPECT_EQ(GXEncodeFontSize(300), 1023u);

    // Angles wrap into 0 to 3599 tenths: -10 becomes 3590, -900 becomes 2700 and 3600 becomes 0,
    // while 5 tenths store as 0.
    const struct {
        int tenths;
        int stored;
    } angles[] = {{900, 900}, {-10, 3590}, {-900, 2700}, {3600, 0}, {5, 0}};
    for (const auto& c : angles) {
        CGXFont f;
        f.SetOrientation(c.tenths);
        // Setting an orientation includes it, even when it stores as 0.
        EXPECT_TRUE(f.GetIncludeOrientation()) << c.tenths;
        EXPECT_EQ(f.GetOrientation(), c.stored) << c.tenths;
    }
    CGXFont f;
    EXPECT_TRUE(f.IsEmpty());
    f.SetWeight(700);
    EXPECT_EQ(f.GetWeight(), 700);
    f.SetIncludeWeight(false);
    EXPECT_FALSE(f.GetIncludeWeight());
    // An explicit false still counts as included, unlike an italic that was never set.
    f.SetItalic(false);
    EXPECT_TRUE(f.GetIncludeItalic());
    EXPECT_FALSE(f.GetItalic());
}

TEST(FontLogFont, RoundTripAtScreenResolution) {
    CGXFont f;
    f.SetFaceName("DejaVu Sans").SetSize(8).SetWeight(700).SetItalic(true).SetOrientation(900);
    const fw::LogFont& lf = f.GetLogFont();
    EXPECT_EQ(lf.height, -11);  // 8 points at 96 pixels per inch, rounded
    EXPECT_EQ(lf.weight, 700);
    EXPECT_TRUE(lf.italic);
    EXPECT_EQ(lf.escapement, 900);
    EXPECT_EQ(lf.faceName, "DejaVu Sans");
    // Zoom 200 doubles the pixel height from 11 to 22.
    EXPECT_EQ(f.GetLogFontZoomed(200).height, -22);

    CGXFont back(lf);
    EXPECT_EQ(back.GetSize(), 8.25);  // 11 pixels are 8.25 points
    EXPECT_EQ(back.GetWeight(), 700);
    // The face name maps back to the same face-table index.
    EXPECT_EQ(back.GetFaceIndex(), f.GetFaceIndex());

    fw::LogFont greek;
    greek.faceName = "DejaVu Sans";
    // Character set 161 adds the Greek variant to the font's face name, while the logical font
    // keeps the plain name and the character set.
    greek.charSet = 161;
    CGXFont g(greek);
    EXPECT_STREQ(g.GetFaceName(), "DejaVu Sans (Greek)");
    EXPECT_EQ(g.GetLogFont().faceName, "DejaVu Sans");
    EXPECT_EQ(g.GetLogFont().charSet, 161);
}

TEST(FontLogFont, SharedDataFollowsChanges) {
    CGXFont a;
    a.SetSize(10);
    const int h10 = a.GetLogFont().height;
    CGXFont b(a);   // shares the data
    b.SetSize(20);  // copy on write: a keeps its own
    EXPECT_EQ(a.GetLogFont().height, h10);
    // 10 points are 13.33 pixels, which round to 13; 20 points are 26.67 pixels, which round to
    // 27.
    EXPECT_EQ(h10, -13);
    EXPECT_EQ(b.GetLogFont().height, -27);
    a = b;
    EXPECT_EQ(a.GetLogFont().height, b.GetLogFont().height);
}

// Many fonts at once: more records than the shared map has buckets, so chains hold several;
// each font keeps its own logical font, and one going does not take another's.
TEST(FontLogFont, ManyFontsEachKeepTheirOwnSharedData) {
    std::vector<std::unique_ptr<CGXFont>> fonts;
    // Quarters 4 to 1019 make 1016 fonts, from 1 to 254.75 points, with odd quarters bold.
    for (int quarter = 4; quarter < 1020; ++quarter) {
        auto f = std::make_unique<CGXFont>();
        f->SetSize(quarter / 4.0).SetWeight(quarter % 2 ? 700 : 400);
        fonts.push_back(std::move(f));
    }
    std::vector<fw::LogFont> first;
    for (const auto& f : fonts) first.push_back(f->GetLogFont());
    // Dropping every even index frees half the records, and the odd ones must still read their own
    // heights and weights.
    for (std::size_t i = 0; i < fonts.size(); i += 2) fonts[i].reset();
    for (std::size_t i = 1; i < fonts.size(); i += 2) {
        EXPECT_EQ(fonts[i]->GetLogFont().height, first[i].height) << i;
        EXPECT_EQ(fonts[i]->GetLogFont().weight, first[i].weight) << i;
    }
    // A copy shares, and keeps its data after the original goes.
    CGXFont copy(*fonts[1]);
    const int height = fonts[1]->GetLogFont().height;
    fonts[1].reset();
    EXPECT_EQ(copy.GetLogFont().height, height);
}

TEST(FontMerge, ChangeFontAndSubset) {
    CGXFont base;
    base.SetWeight(400).SetSize(10);
    CGXFont more;
    more.SetWeight(700).SetUnderline(true);
    CGXFont o = base;
    // gxOverride takes more's weight and underline.
    o.ChangeFont(more, gxOverride);
    EXPECT_EQ(o.GetWeight(), 700);
    EXPECT_TRUE(o.GetUnderline());
    CGXFont a = base;
    // gxApplyNew keeps base's weight of 400 and adds only the underline, which base lacked.
    a.ChangeFont(more, gxApplyNew);
    EXPECT_EQ(a.GetWeight(), 400);
    EXPECT_TRUE(a.GetIncludeUnderline());
    CGXFont x = o;
    // gxExclude removes what more includes (weight among it) and keeps the size of 10.
    x.ChangeFont(more, gxExclude);
    EXPECT_FALSE(x.GetIncludeWeight());
    EXPECT_EQ(x.GetSize(), 10);

    // o holds every attribute more sets, with the same values. base has a different weight and no
    // underline. An empty font passes against any font.
    EXPECT_TRUE(o.IsSubSet(more));
    EXPECT_FALSE(base.IsSubSet(more));
    EXPECT_TRUE(base.IsSubSet(CGXFont()));
}

TEST(FontFaceTable, IndicesUntilTheTableIsFull) {
    CGXFontFaceTable table;  // a private table, not enumerated
    // An empty name gets no index. Names get indices in the order they are first seen, and a
    // repeated name returns its first index.
    EXPECT_EQ(table.FindOrAddFace(""), CGXFontFaceTable::kNoFace);
    EXPECT_EQ(table.FindOrAddFace("Arial"), 0);
    EXPECT_EQ(table.FindOrAddFace("Unknown Face"), 1);
    EXPECT_EQ(table.FindOrAddFace("Arial"), 0);
    for (int i = 2; i < CGXFontFaceTable::kMaxFaces; ++i)
        ASSERT_EQ(table.FindOrAddFace("Face " + std::to_string(i)), i);
    // Once kMaxFaces names are stored, a new name gets kNoFace, but the stored names are still
    // found.
    EXPECT_EQ(table.FindOrAddFace("One Too Many"), CGXFontFaceTable::kNoFace);
    EXPECT_EQ(table.FindOrAddFace("Face 7"), 7);
    ASSERT_NE(table.GetFace(1), nullptr);
    EXPECT_EQ(table.GetFace(1)->name, "Unknown Face");
    // An index past what is stored gives nullptr.
    EXPECT_EQ(table.GetFace(1023), nullptr);

    // The process-wide table gives Arial the first index.
    EXPECT_EQ(GXGetFontFaceIndex("Arial"), 0);
    EXPECT_STREQ(GXGetFontFaceName(0), "Arial");
    EXPECT_EQ(GXGetFontFaceName(5000), nullptr);
}

}  // namespace
