/*
 * Tests the drawing context that paints onto a QImage, checking exact pixels afterwards. Each test
 * builds a canvas with Canvas or Gradient, opens a DeviceContext on it inside its own block,
 * draws, and reads pixels back with At only after that block ends. Expected colours are compared
 * as ColorRef values, never as raw pixels, so the ToPixel/FromPixel pair must round-trip exactly.
 * Flush callbacks, clip state and mapping modes are checked through the same context calls that
 * the drawing uses.
 */
#include "framework/drawing/DeviceContext.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace fw {
namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kBlack = 0;

// Fills with ToPixel of the colour, so At reads back exactly the ColorRef given here.
QImage Canvas(int w, int h, ColorRef fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ToPixel(fill));
    return img;
}

// Converts back through FromPixel so that assertions compare against Rgb constants rather than
// QImage pixel values.
ColorRef At(const QImage& img, int x, int y) {
    return FromPixel(img.pixel(x, y));
}

// A canvas with different colours everywhere, so an operation that loses information shows.
QImage Gradient(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, ToPixel(Rgb(x * 7, y * 5, (x ^ y) * 3)));
    return img;
}

// Each figure must be its own inverse: the first drawing must alter the gradient, and a second
// identical drawing must restore it bit for bit.
TEST(DeviceContext, XorDrawingTwiceRestoresTheImage) {
    struct Case {
        const char* name;
        void (*draw)(DeviceContext&);
    };
    const Case cases[] = {
        {"focus rect",
         [](DeviceContext& dc) {
             dc.DrawFocusRect({5, 6, 40, 33});
         }},
        {"invert rect",
         [](DeviceContext& dc) {
             dc.InvertRect({3, 3, 20, 50});
         }},
        {"pattern invert",
         [](DeviceContext& dc) {
             dc.SelectBrush(Brush::Pattern({0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}));
             dc.PatBlt(10, 10, 30, 2, PATINVERT);
             dc.PatBlt(10, 12, 2, 30, PATINVERT);
         }},
        {"xor pen frame",
         [](DeviceContext& dc) {
             dc.SetROP2(R2_XORPEN);
             dc.SelectBrush(Brush::Null());
             dc.SelectPen(Pen{PS_SOLID, 1, kWhite});
             dc.Rectangle({4, 4, 45, 45});
         }},
        {"not pen dotted line",
         [](DeviceContext& dc) {
             dc.SetROP2(R2_NOT);
             dc.SelectPen(Pen{PS_DOT, 1, kBlack});
             dc.SetBkMode(TRANSPARENT);
             dc.MoveTo(0, 0);
             dc.LineTo(49, 37);
         }},
    };
    // Each drawing gets a fresh context, so state set by the first pass, such as ROP2 or the
    // selected brush, is set again by the second rather than carried over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img = Gradient(50, 50);
        // A deep copy keeps the baseline fixed while img is drawn on.
        const QImage before = img.copy();
        {
            DeviceContext dc(&img);
            c.draw(dc);
        }
        EXPECT_NE(img, before) << "the first drawing changed nothing";
        {
            DeviceContext dc(&img);
            c.draw(dc);
        }
        EXPECT_EQ(img, before);
    }
}

// The frame of {2,2,10,8} runs over columns 2 and 9 and rows 2 and 7. For example, (9,3) has a sum
// of 12 and turns black, while (9,4) has a sum of 13 and stays white.
TEST(DeviceContext, FocusRectInvertsEveryOtherFramePixel) {
    QImage img = Canvas(20, 20, kWhite);
    {
        DeviceContext dc(&img);
        dc.DrawFocusRect({2, 2, 10, 8});
    }
    // Pixels with an even x + y on the frame are inverted (white to black).
    EXPECT_EQ(At(img, 2, 2), kBlack);
    EXPECT_EQ(At(img, 3, 2), kWhite);
    EXPECT_EQ(At(img, 9, 3), kBlack);
    EXPECT_EQ(At(img, 9, 4), kWhite);
    EXPECT_EQ(At(img, 9, 7), kBlack);
    EXPECT_EQ(At(img, 10, 8), kWhite);  // right and bottom edge are outside
    EXPECT_EQ(At(img, 5, 5), kWhite);   // inside untouched
}

// 8 x 8 cells drawn by hand: 'X' where the hatch line runs.
// clang-format off
const std::array<const char*, 8> kHatchCells[] = {
    {"XXXXXXXX", "........", "........", "........", "........", "........", "........", "........"},
    {"X.......", "X.......", "X.......", "X.......", "X.......", "X.......", "X.......", "X......."},
    {"X.......", ".X......", "..X.....", "...X....", "....X...", ".....X..", "......X.", ".......X"},
    {".......X", "......X.", ".....X..", "....X...", "...X....", "..X.....", ".X......", "X......."},
    {"XXXXXXXX", "X.......", "X.......", "X.......", "X.......", "X.......", "X.......", "X......."},
    {"X......X", ".X....X.", "..X..X..", "...XX...", "...XX...", "..X..X..", ".X....X.", "X......X"},
};
// clang-format on

// Each hatch in two colours and two background modes, one after the other, from two brush
// origins and inside a clip: each fill shows its own lines, not one filled before it.
TEST(DeviceContext, HatchBrushesPaintTheirLinesAndHonourTheBackgroundMode) {
    // kHatchCells is indexed by the style value itself, so its rows must follow the style
    // constants in order, with HS_HORIZONTAL at index zero.
    for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
        for (const Point origin : {Point{0, 0}, Point{3, 5}}) {
            // OPAQUE comes again after TRANSPARENT. Each pass has a new canvas and context, so any
            // result carried from one fill into the next would show here.
            for (int mode : {OPAQUE, TRANSPARENT, OPAQUE}) {
                for (ColorRef colour : {kRed, kBlue}) {
                    SCOPED_TRACE(testing::Message()
                                 << "hatch " << style << " origin " << origin.x << "," << origin.y
                                 << " mode " << mode << " colour " << colour);
                    QImage img = Canvas(20, 20, kGreen);
                    {
                        DeviceContext dc(&img);
                        dc.SetBkColor(kWhite);
                        dc.SetBkMode(mode);
                        dc.SetBrushOrg(origin.x, origin.y);
                        // This is the same hole that the clipped test below leaves green.
                        dc.ExcludeClipRect({5, 8, 9, 12});
                        dc.FillRect({2, 3, 18, 19}, Brush::Hatched(style, colour));
                    }
                    for (int y = 0; y < 20; ++y) {
                        for (int x = 0; x < 20; ++x) {
                            ColorRef want = kGreen;
                            const bool clipped = x >= 5 && x < 9 && y >= 8 && y < 12;
                            if (x >= 2 && x < 18 && y >= 3 && y < 19 && !clipped) {
                                // Adding 8 keeps the index non-negative, since x - origin.x is at
                                // least -3. For example, at origin (3,5) pixel (2,3) reads cell
                                // row 6, column 7.
                                const bool line = kHatchCells[style][(y - origin.y + 8) % 8]
                                                             [(x - origin.x + 8) % 8] == 'X';
                                // Outside the lines, an opaque fill paints the background colour
                                // and a transparent one leaves the green canvas.
                                want = line ? colour : (mode == OPAQUE ? kWhite : kGreen);
                            }
                            ASSERT_EQ(At(img, x, y), want) << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

// A set bit paints the background colour (white) and a clear bit paints the text colour (blue),
// with the pattern anchored at the brush origin (1,2).
TEST(DeviceContext, PatternBrushPaintsZeroBitsInTextColourFromTheBrushOrigin) {
    // Rows 0x0F, then 0x00 ... : the left half of row 0 is 0 bits (text colour).
    const std::array<std::uint8_t, 8> rows = {0x0F, 0x00, 0xFF, 0x81, 0x00, 0x00, 0x00, 0x00};
    QImage img = Canvas(16, 16, kGreen);
    {
        DeviceContext dc(&img);
        dc.SetTextColor(kBlue);
        dc.SetBkColor(kWhite);
        dc.SetBkMode(TRANSPARENT);  // patterns paint both colours whatever the mode
        dc.SetBrushOrg(1, 2);
        dc.FillRect({0, 0, 16, 16}, Brush::Pattern(rows));
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The double modulo keeps indices in 0..7 for pixels left of or above the origin. For
            // example, (0,0) gives py 6 and px 7, rows[6] is 0, so the pixel is blue.
            int py = ((y - 2) % 8 + 8) % 8, px = ((x - 1) % 8 + 8) % 8;
            // 0x80 >> px makes the most significant bit the leftmost pixel.
            bool one = rows[static_cast<std::size_t>(py)] & (0x80 >> px);
            ASSERT_EQ(At(img, x, y), one ? kWhite : kBlue) << x << "," << y;
        }
    }
}

TEST(DeviceContext, LinesLeaveOutTheEndPointAndDashGapsFollowTheBackground) {
    QImage img = Canvas(40, 10, kGreen);
    {
        DeviceContext dc(&img);
        dc.SelectPen(Pen{PS_SOLID, 1, kRed});
        dc.MoveTo(2, 1);
        // Only x 2..9 are painted: (10,1) stays green.
        dc.LineTo(10, 1);
        dc.SelectPen(Pen{PS_DOT, 1, kBlue});
        dc.SetBkColor(kWhite);
        dc.MoveTo(0, 3);
        dc.LineTo(12, 3);
        dc.SetBkMode(TRANSPARENT);
        dc.MoveTo(0, 5);
        dc.LineTo(12, 5);
        // The pen built with the extra true argument is expected to paint (10,7), the end point
        // that the plain pen above leaves out.
        dc.SelectPen(Pen{PS_SOLID, 1, kRed, true});
        dc.MoveTo(2, 7);
        dc.LineTo(10, 7);
    }
    EXPECT_EQ(At(img, 1, 1), kGreen);
    EXPECT_EQ(At(img, 2, 1), kRed);
    EXPECT_EQ(At(img, 9, 1), kRed);
    EXPECT_EQ(At(img, 10, 1), kGreen);
    // The dot pattern starts at the line's first pixel: three on, three off. Its gaps take the
    // background colour only while the mode is opaque.
    const char* opaque = "BBBWWWBBBWWW";
    const char* clear = "BBBGGGBBBGGG";
    for (int x = 0; x < 12; ++x) {
        auto colour = [](char c) { return c == 'B' ? kBlue : c == 'W' ? kWhite : kGreen; };
        EXPECT_EQ(At(img, x, 3), colour(opaque[x])) << x;
        EXPECT_EQ(At(img, x, 5), colour(clear[x])) << x;
    }
    EXPECT_EQ(At(img, 12, 3), kGreen);
    EXPECT_EQ(At(img, 10, 7), kRed);  // square caps reach the end point
}

TEST(DeviceContext, AFillAfterAnXorFigureCoversWithItsColour) {
    // The figure leaves the painter combining pixels; a solid fill after it in the same
    // context still replaces them, wherever it falls.
    struct Case {
        const char* name;
        void (*draw)(DeviceContext&);
    };
    const Case cases[] = {
        {"xor ellipse",
         [](DeviceContext& dc) {
             dc.SelectBrush(Brush::Null());
             dc.Ellipse({2, 2, 30, 20});
         }},
        {"xor wide line",
         [](DeviceContext& dc) {
             dc.SelectPen(Pen{PS_SOLID, 3, kWhite});
             dc.MoveTo(1, 1);
             dc.LineTo(35, 25);
         }},
    };
    for (const Case& c : cases) {
        QImage img = Gradient(40, 30);
        {
            DeviceContext dc(&img);
            dc.SetROP2(R2_XORPEN);
            dc.SelectPen(Pen{PS_SOLID, 1, kWhite});
            c.draw(dc);
            // ROP2 is still XOR here. Every pixel must still end red, so FillSolidRect replaces
            // pixels whatever mix mode or figure came before.
            dc.FillSolidRect({0, 0, 40, 30}, kRed);
        }
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(At(img, x, y), kRed) << c.name << " at " << x << "," << y;
    }
}

TEST(DeviceContext, RectangleFillsInsideItsOutline) {
    QImage img = Canvas(12, 12, kGreen);
    {
        DeviceContext dc(&img);
        dc.SelectPen(Pen{PS_SOLID, 1, kRed});
        dc.SelectBrush(Brush::Solid(kBlue));
        dc.Rectangle({2, 2, 8, 7});
    }
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            ColorRef want = kGreen;
            if (x >= 2 && x < 8 && y >= 2 && y < 7)
                want = (x == 2 || x == 7 || y == 2 || y == 6) ? kRed : kBlue;
            ASSERT_EQ(At(img, x, y), want) << x << "," << y;
        }
    }
}

TEST(DeviceContext, BlockTransfersCombinePixelsAndConvertMonochrome) {
    // A 2 x 1 monochrome bitmap: black, white.
    const std::uint8_t bits[] = {0x40, 0x00};
    DeviceContext mono;
    // A null argument gives a context with no image of its own, which serves only as a bitmap
    // holder for blits.
    mono.CreateCompatibleDC(nullptr);
    mono.SelectBitmap(Bitmap::CreateMono(2, 1, bits));

    QImage img = Canvas(8, 4, Rgb(0x30, 0x60, 0x90));
    {
        DeviceContext dc(&img);
        dc.SetTextColor(kRed);
        dc.SetBkColor(kBlue);
        // Each row tests a mono-to-colour conversion, red or blue, combined with the destination
        // by a different raster operation.
        dc.BitBlt(0, 0, 2, 1, &mono, 0, 0, SRCCOPY);  // black -> text, white -> background
        dc.BitBlt(0, 1, 2, 1, &mono, 0, 0, SRCAND);
        dc.BitBlt(0, 2, 2, 1, &mono, 0, 0, SRCPAINT);
        dc.BitBlt(0, 3, 2, 1, &mono, 0, 0, SRCINVERT);
        dc.PatBlt(4, 0, 1, 1, BLACKNESS);
        dc.PatBlt(5, 0, 1, 1, WHITENESS);
        dc.PatBlt(6, 0, 1, 1, DSTINVERT);
    }
    const ColorRef d = Rgb(0x30, 0x60, 0x90);
    EXPECT_EQ(At(img, 0, 0), kRed);
    EXPECT_EQ(At(img, 1, 0), kBlue);
    EXPECT_EQ(At(img, 0, 1), d & kRed);
    EXPECT_EQ(At(img, 1, 1), d & kBlue);
    EXPECT_EQ(At(img, 0, 2), d | kRed);
    EXPECT_EQ(At(img, 1, 3), d ^ kBlue);
    EXPECT_EQ(At(img, 4, 0), kBlack);
    EXPECT_EQ(At(img, 5, 0), kWhite);
    // DSTINVERT complements each channel: 0xFF - 0x30 gives 0xCF, and likewise 0x9F and 0x6F.
    EXPECT_EQ(At(img, 6, 0), Rgb(0xCF, 0x9F, 0x6F));

    // Colour to monochrome: the source's background colour becomes white, the rest black.
    DeviceContext colour(&img);
    colour.SetBkColor(kRed);
    DeviceContext mask;
    // The mask context is made compatible with the colour context, whose background is red. Pixel
    // (0,0) of img was painted red by the SRCCOPY above, so it becomes white, and the blue (1,0)
    // becomes black.
    mask.CreateCompatibleDC(&colour);
    Bitmap m = Bitmap::CreateMono(2, 1);
    mask.SelectBitmap(m);
    mask.BitBlt(0, 0, 2, 1, &colour, 0, 0, SRCCOPY);
    EXPECT_EQ(m.GetPixel(0, 0), kWhite);
    EXPECT_EQ(m.GetPixel(1, 0), kBlack);
}

TEST(DeviceContext, BlitWithinOneImageReadsThePixelsAsTheyWere) {
    QImage img = Gradient(10, 1);
    const QImage before = img.copy();
    {
        DeviceContext dc(&img);
        // Source and destination overlap. If the copy read pixels already written, x 4 would get
        // the original x 0 instead of x 2.
        dc.BitBlt(2, 0, 8, 1, &dc, 0, 0, SRCCOPY);  // scroll right by 2
    }
    for (int x = 2; x < 10; ++x) EXPECT_EQ(img.pixel(x, 0), before.pixel(x - 2, 0)) << x;
}

TEST(DeviceContext, MappingModesScaleAndMoveDrawing) {
    QImage img = Canvas(60, 60, kWhite);
    {
        DeviceContext dc(&img);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        dc.SetViewportExt(200, 300);
        dc.SetWindowOrg(10, 0);
        dc.SetViewportOrg(5, 5);
        // The point maps as (logical - window origin) * viewport extent / window extent + viewport
        // origin: x is (20 - 10) * 2 + 5 = 25, and y is 10 * 3 + 5 = 35.
        EXPECT_EQ(dc.LPtoDP(Point{20, 10}), (Point{25, 35}));
        EXPECT_EQ(dc.DPtoLP(Point{25, 35}), (Point{20, 10}));
        dc.FillRect({10, 0, 20, 10}, Brush::Solid(kRed));  // device (5,5)-(25,35)
        Rect box;
        dc.GetClipBox(box);
        // Device 0..60 maps back to logical x 7.5..37.5 and y about -1.7..18.3, which the expected
        // box gives as 7..38 and -2..18.
        EXPECT_EQ(box, (Rect{7, -2, 38, 18}));  // the 60 x 60 image in logical units
    }
    EXPECT_EQ(At(img, 5, 5), kRed);
    EXPECT_EQ(At(img, 24, 34), kRed);
    EXPECT_EQ(At(img, 25, 34), kWhite);
    EXPECT_EQ(At(img, 24, 35), kWhite);
    EXPECT_EQ(At(img, 4, 5), kWhite);

    DeviceContext iso(&img);
    iso.SetMapMode(MM_ISOTROPIC);
    iso.SetWindowExt(10, 10);
    iso.SetViewportExt(40, 20);  // one scale for both axes: the smaller one
    // The scales would be 4 and 2. Both axes take 2, so the viewport extent becomes 10 * 2 in each
    // direction.
    EXPECT_EQ(iso.GetViewportExt(), (Size{20, 20}));
}

TEST(DeviceContext, ClipRegionsIntersectExcludeAndRestore) {
    QImage img = Canvas(20, 20, kWhite);
    {
        DeviceContext dc(&img);
        dc.IntersectClipRect({2, 2, 18, 18});
        int saved = dc.SaveDC();
        dc.ExcludeClipRect({5, 5, 10, 10});
        Region r(Rect{0, 0, 20, 20});
        // After SaveDC, the clip is the intersected square minus the excluded hole.
        EXPECT_FALSE(dc.PtVisible({6, 6}));
        EXPECT_TRUE(dc.PtVisible({3, 3}));
        dc.FillRect({0, 0, 20, 20}, Brush::Solid(kRed));
        // Restoring brings back the clip as it was when saved, so the hole is visible again.
        ASSERT_TRUE(dc.RestoreDC(saved));
        EXPECT_TRUE(dc.PtVisible({6, 6}));
        dc.FillRect({0, 0, 20, 4}, Brush::Solid(kBlue));
        // A null region clears the clip, which lets the green fill reach row 19, outside the old
        // square.
        dc.SelectClipRgn(nullptr);
        dc.FillRect({0, 19, 20, 20}, Brush::Solid(kGreen));
        // A level that was never saved is refused.
        EXPECT_FALSE(dc.RestoreDC(5));
    }
    EXPECT_EQ(At(img, 1, 1), kWhite);
    EXPECT_EQ(At(img, 2, 2), kBlue);
    EXPECT_EQ(At(img, 3, 10), kRed);
    EXPECT_EQ(At(img, 6, 6), kWhite);
    EXPECT_EQ(At(img, 18, 10), kWhite);
    EXPECT_EQ(At(img, 0, 19), kGreen);
}

TEST(DeviceContext, BaseClipLimitsEveryDrawingAndFlushReportsTheChange) {
    QImage img = Canvas(20, 20, kWhite);
    QRect reported;
    {
        DeviceContext dc(&img);
        dc.SetOnFlush([&](const QRect& r) { reported |= r; });
        dc.SetBaseClip(QRegion(0, 0, 10, 20));
        dc.SelectClipRgn(nullptr);  // does not lift the base clip
        // The base clip stays after SelectClipRgn(nullptr), so the fill stops at x 10.
        dc.FillRect({5, 5, 15, 8}, Brush::Solid(kRed));
    }
    EXPECT_EQ(At(img, 9, 6), kRed);
    EXPECT_EQ(At(img, 10, 6), kWhite);
    // The report arrives after the block ends, so closing the context flushes pending changes. It
    // covers only the pixels actually painted: width 5, not 10.
    EXPECT_EQ(reported, QRect(5, 5, 5, 3));
}

// What a flush reports follows the clip as it narrows and widens again between drawings: each
// drawing reports the pixels it changed, no more and no fewer.
TEST(DeviceContext, FlushReportsEachDrawingWithinTheClipOfItsTime) {
    QImage img = Canvas(40, 40, kWhite);
    std::vector<QRect> reported;
    DeviceContext dc(&img);
    dc.SetOnFlush([&](const QRect& r) { reported.push_back(r); });
    const int saved = dc.SaveDC();
    dc.IntersectClipRect({0, 0, 10, 10});
    dc.FillSolidRect({5, 5, 30, 30}, kRed);
    dc.Flush();
    dc.RestoreDC(saved);
    dc.FillSolidRect({20, 20, 35, 35}, kBlue);
    dc.Flush();
    dc.ExcludeClipRect({0, 0, 40, 25});
    dc.FillSolidRect({2, 2, 38, 38}, kGreen);
    dc.Flush();
    ASSERT_EQ(reported.size(), 3u);
    // The first fill, clipped to 10 x 10, changed only (5,5) to (10,10).
    EXPECT_EQ(reported[0], QRect(5, 5, 5, 5));
    EXPECT_EQ(reported[1], QRect(20, 20, 15, 15));
    // The exclusion leaves rows 25 and below, so the fill's y range 2..38 shrinks to 25..38, a
    // height of 13.
    EXPECT_EQ(reported[2], QRect(2, 25, 36, 13));
    EXPECT_EQ(At(img, 9, 9), kRed);
    EXPECT_EQ(At(img, 21, 21), kBlue);
    EXPECT_EQ(At(img, 3, 30), kGreen);
}

TEST(DeviceContext, EdgesUseTheSystemColours) {
    QImage img = Canvas(10, 10, kGreen);
    Rect r{0, 0, 10, 10};
    {
        DeviceContext dc(&img);
        // A sunken edge draws two pixel rings, and BF_ADJUST shrinks r by their width on every
        // side.
        dc.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    EXPECT_EQ(r, (Rect{2, 2, 8, 8}));
    // The outer left column uses the shadow colour and the inner one the dark shadow. On the
    // right, the outer column uses the highlight and the inner one the light colour.
    EXPECT_EQ(At(img, 0, 5), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(At(img, 1, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(At(img, 9, 5), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(At(img, 8, 5), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(At(img, 5, 5), kGreen);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    EXPECT_EQ(GetSysColor(31), 0u);
}

}  // namespace
}  // namespace fw
