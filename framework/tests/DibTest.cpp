/*
 * These tests build bitmap blocks byte by byte (a 40-byte header, an optional colour table, then
 * pixel rows) and read them with Dib::Parse or Dib::ParseFile. They check the pixels that are read
 * back, the error given for each header that contradicts its block, and that randomly damaged
 * blocks can still be converted. They also check drawing onto a DeviceContext. TwoByTwo and OneBit
 * give two valid blocks, and each failure case changes one field of one of them, so the failure
 * comes from that field alone.
 */
#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/Dib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace fw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes v little-endian: byte i gets bits 8*i to 8*i+7, so 40 becomes 28 00 00 00. The caller
// must leave four bytes at at, because operator[] does no bounds check.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Fills the standard info header fields at offsets 0 (size), 4 (width), 8 (height), 12 (planes),
// 14 (bit count), 20 (image size) and 32 (colours used). Compression at 16 stays 0. A negative
// height is stored in two's complement, so -1 becomes FF FF FF FF.
Bytes Header(std::int32_t w, std::int32_t h, std::uint16_t bits, std::uint32_t sizeImage,
             std::uint32_t used) {
    Bytes b(40, 0);
    Put32(b, 0, 40);
    Put32(b, 4, static_cast<std::uint32_t>(w));
    Put32(b, 8, static_cast<std::uint32_t>(h));
    Put16(b, 12, 1);
    Put16(b, 14, bits);
    Put32(b, 20, sizeImage);
    Put32(b, 32, used);
    return b;
}

// 2 x 2, 24 bits, rows from the bottom, each row 6 bytes plus 2 of padding.
Bytes TwoByTwo() {
    // The image size of 16 is 2 rows of 8 bytes: 2 pixels times 3 bytes is 6, rounded up to a
    // multiple of 4.
    Bytes b = Header(2, 2, 24, 16, 0);
    const std::uint8_t rows[] = {
        0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0, 0,  // bottom row: blue, green (B, G, R order)
        0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0,  // top row: red, white
    };
    b.insert(b.end(), std::begin(rows), std::end(rows));
    return b;
}

// 8 x 1, 1 bit, top-down, palette black and yellow, pixels 1 0 1 0 0 0 0 1.
Bytes OneBit() {
    // The height of -1 makes the block top-down, and the 2 colours used limit the table to two
    // 4-byte entries.
    Bytes b = Header(8, -1, 1, 0, 2);
    // The table entries are blue, green, red, reserved, so entry 1 (00 FF FF) is yellow. The row
    // byte 0xA1 read from its top bit gives 1 0 1 0 0 0 0 1, and three zero bytes pad the row to
    // 4.
    const std::uint8_t rest[] = {0, 0, 0, 0, 0x00, 0xFF, 0xFF, 0, 0xA1, 0, 0, 0};
    b.insert(b.end(), std::begin(rest), std::end(rest));
    return b;
}

TEST(Dib, ReadsPixelsFromHandMadeBlocks) {
    auto two = Dib::Parse(TwoByTwo());
    ASSERT_TRUE(two) << DibErrorText(two.error);
    EXPECT_EQ(two.dib.Width(), 2);
    EXPECT_EQ(two.dib.Height(), 2);
    EXPECT_EQ(two.dib.ColorCount(), 0);
    // Row y = 0 is the top of the picture, which a bottom-up block stores second. That is why
    // (0,0) is red, not blue.
    EXPECT_EQ(two.dib.GetPixel(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(two.dib.GetPixel(1, 0), Rgb(255, 255, 255));
    EXPECT_EQ(two.dib.GetPixel(0, 1), Rgb(0, 0, 255));
    EXPECT_EQ(two.dib.GetPixel(1, 1), Rgb(0, 255, 0));
    // An x one past the width gives CLR_INVALID rather than reading into the padding.
    EXPECT_EQ(two.dib.GetPixel(2, 0), CLR_INVALID);

    auto one = Dib::Parse(OneBit());
    ASSERT_TRUE(one) << DibErrorText(one.error);
    EXPECT_TRUE(one.dib.TopDown());
    const ColorRef yellow = Rgb(255, 255, 0);
    // 0 is black, the colour of palette entry 0.
    const ColorRef want[] = {yellow, 0, yellow, 0, 0, 0, 0, yellow};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(one.dib.GetPixel(x, 0), want[x]) << x;

    // The same block behind a 14-byte file header.
    Bytes file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The pixel offset at byte 10 is 14 + 40 = 54, because a 24-bit block has no colour table.
    Put32(file, 10, 14 + 40);
    Bytes block = TwoByTwo();
    file.insert(file.end(), block.begin(), block.end());
    auto fromFile = Dib::ParseFile(file);
    ASSERT_TRUE(fromFile) << DibErrorText(fromFile.error);
    EXPECT_EQ(fromFile.dib.GetPixel(1, 1), Rgb(0, 255, 0));
}

TEST(Dib, RefusesBlocksWhoseHeadersLie) {
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        DibError error;
    };
    const Case cases[] = {
        {"shorter than a header", [] { return Bytes(10, 0); }, DibError::TooShort},
        {"stated image size beyond the block",
         [] {
             auto b = TwoByTwo();
             // 1000 bytes of image are claimed, but only 16 follow the header.
             Put32(b, 20, 1000);
             return b;
         },
         DibError::TruncatedBits},
        {"rows cut short",
         [] {
             auto b = TwoByTwo();
             // Dropping a single padding byte of the top row already counts as truncated, so the
             // padding must be present too.
             b.pop_back();
             return b;
         },
         DibError::TruncatedBits},
        {"header size beyond the block",
         [] {
             auto b = TwoByTwo();
             Put32(b, 0, 1000);
             return b;
         },
         DibError::BadHeaderSize},
        {"core header",
         [] {
             auto b = TwoByTwo();
             // 12 is the size of the older core header, which is refused rather than read.
             Put32(b, 0, 12);
             return b;
         },
         DibError::BadHeaderSize},
        {"width 0",
         [] {
             auto b = TwoByTwo();
             Put32(b, 4, 0);
             return b;
         },
         DibError::BadDimensions},
        {"negative width",
         [] {
             auto b = TwoByTwo();
             // Read as a signed 32-bit value, 0xFFFFFFFE is a width of -2.
             Put32(b, 4, 0xFFFFFFFE);
             return b;
         },
         DibError::BadDimensions},
        {"height 0",
         [] {
             auto b = TwoByTwo();
             Put32(b, 8, 0);
             return b;
         },
         DibError::BadDimensions},
        {"huge picture",
         [] {
             auto b = TwoByTwo();
             // 60000 by 60000 is 3.6 billion pixels, so both sides are valid on their own and only
             // their product is refused.
             Put32(b, 4, 60000);
             Put32(b, 8, 60000);
             return b;
         },
         DibError::BadDimensions},
        {"two planes",
         [] {
             auto b = TwoByTwo();
             Put16(b, 12, 2);
             return b;
         },
         DibError::BadPlanes},
        {"3 bits per pixel",
         [] {
             auto b = TwoByTwo();
             Put16(b, 14, 3);
             return b;
         },
         DibError::UnsupportedBitCount},
        {"run-length compressed",
         [] {
             auto b = TwoByTwo();
             // Compression 1 at offset 16 is refused, even though the rows themselves are
             // unchanged.
             Put32(b, 16, 1);
             return b;
         },
         DibError::UnsupportedCompression},
        {"3 colours for 1 bit",
         [] {
             auto b = OneBit();
             // One bit per pixel can index only 2 colours, so 3 is too many.
             Put32(b, 32, 3);
             return b;
         },
         DibError::BadColorCount},
        {"300 colours",
         [] {
             auto b = OneBit();
             // With 8 bits, up to 256 colours are possible, so 300 still fails.
             Put16(b, 14, 8);
             Put32(b, 32, 300);
             return b;
         },
         DibError::BadColorCount},
        {"colour table cut short",
         [] {
             auto b = OneBit();
             // 44 bytes keep only the first of the two table entries, and no pixel row at all.
             b.resize(44);
             return b;
         },
         DibError::TruncatedColorTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Dib::Parse(c.make());
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, c.error) << DibErrorText(r.error);
        // A failed parse also hands back a null Dib, not a partly filled one.
        EXPECT_TRUE(r.dib.IsNull());
    }
    Bytes file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes block = TwoByTwo();
    file.insert(file.end(), block.begin(), block.end());
    // The pixel offset points past the end of the file.
    Put32(file, 10, 5000);  // pixel offset beyond the file
    EXPECT_EQ(Dib::ParseFile(file).error, DibError::BadFileHeader);
    // A signature other than BM fails the same way.
    file[0] = 'X';
    EXPECT_EQ(Dib::ParseFile(file).error, DibError::BadFileHeader);
}

TEST(Dib, DamagedBlocksParseOrFailCleanly) {
    // Tracing the seed lets a failing run be repeated with the same damage.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    for (const Bytes& good : {TwoByTwo(), OneBit()}) {
        for (int round = 0; round < 2000; ++round) {
            Bytes data = good;
            // One to three bytes are overwritten, each at a random position with a random value.
            int changes = 1 + static_cast<int>(rng() % 3);
            for (int i = 0; i < changes; ++i)
                data[rng() % data.size()] = static_cast<std::uint8_t>(rng());
            auto r = Dib::Parse(data);
            if (r)
                r.dib.ToImage();  // every pixel of an accepted block lies inside it
        }
    }
}

TEST(Dib, StretchesOntoAContext) {
    auto two = Dib::Parse(TwoByTwo());
    ASSERT_TRUE(two);
    QImage img(6, 6, QImage::Format_RGB32);
    img.fill(0xFF000000);
    {
        DeviceContext dc(&img);
        // The 2 by 2 source is stretched to 4 by 4 from (1,1), so each source pixel covers 2 by 2
        // target pixels.
        EXPECT_EQ(dc.StretchDIBits({1, 1, 5, 5}, {0, 0, 2, 2}, two.dib, SRCCOPY), 4);
    }
    EXPECT_EQ(FromPixel(img.pixel(1, 1)), Rgb(255, 0, 0));
    EXPECT_EQ(FromPixel(img.pixel(2, 2)), Rgb(255, 0, 0));
    EXPECT_EQ(FromPixel(img.pixel(3, 1)), Rgb(255, 255, 255));
    EXPECT_EQ(FromPixel(img.pixel(1, 4)), Rgb(0, 0, 255));
    EXPECT_EQ(FromPixel(img.pixel(4, 4)), Rgb(0, 255, 0));
    // Right and bottom edges are exclusive, so row and column 5 keep the fill.
    EXPECT_EQ(FromPixel(img.pixel(5, 5)), 0u);
}

// A picture copied at its own size lands pixel for pixel, only where the surface and the clip
// let it: the way a check box's picture is drawn into each check box.
TEST(Dib, CopiesAtItsOwnSizeWithinTheSurfaceAndTheClip) {
    auto two = Dib::Parse(TwoByTwo());
    ASSERT_TRUE(two);
    const ColorRef red = Rgb(255, 0, 0), white = Rgb(255, 255, 255), blue = Rgb(0, 0, 255),
                   green = Rgb(0, 255, 0), none = 0;
    // Each case is given as a full 6 by 6 picture, so every pixel outside the drawing is checked
    // to stay unchanged too.
    const struct {
        const char* name;
        Rect dest, clip;
        ColorRef expected[6][6];  // [y][x]
    } cases[] = {
        {"whole",
         {0, 0, 2, 2},
         {0, 0, 6, 6},
         {{red, white, none, none, none, none},
          {blue, green, none, none, none, none},
          {none, none, none, none, none, none},
          {none, none, none, none, none, none},
          {none, none, none, none, none, none},
          {none, none, none, none, none, none}}},
        {"past the surface's corner",
         {5, 5, 7, 7},
         {0, 0, 6, 6},
         {{none, none, none, none, none, none},
          {none, none, none, none, none, none},
          {none, none, none, none, none, none},
          {none, none, none, none, none, none},
          {none, none, none, none, none, none},
          {none, none, none, none, none, red}}},
        {"clipped to its last pixel",
         {2, 3, 4, 5},
         {3, 4, 6, 6},
         {{none, none, none, none, none, none},
          {none, none, none, none, none, none},
          {none, none, none, none, none, none},
          {none, none, none, none, none, none},
          {none, none, none, green, none, none},
          {none, none, none, none, none, none}}},
    };
    for (const auto& c : cases) {
        QImage img(6, 6, QImage::Format_RGB32);
        img.fill(0xFF000000);
        {
            DeviceContext dc(&img);
            // The clip is set before drawing and must limit StretchDIBits, not only the surface's
            // own edges.
            dc.IntersectClipRect(c.clip);
            // The expected return is 2 in every case, even where the surface or the clip lets
            // fewer pixels land.
            EXPECT_EQ(dc.StretchDIBits(c.dest, {0, 0, 2, 2}, two.dib, SRCCOPY), 2) << c.name;
        }
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(FromPixel(img.pixel(x, y)), c.expected[y][x])
                    << c.name << " at " << x << "," << y;
    }
}

// A picture drawn again and again (a check box in every cell of a column) is converted once:
// each drawing gets the same image, not a new conversion of the block.
TEST(Dib, IsConvertedOnceForAllItsDrawings) {
    auto two = Dib::Parse(TwoByTwo());
    ASSERT_TRUE(two);
    // The first ToImage converts the block, and the calls after it are compared with this one.
    const QImage first = two.dib.ToImage();
    EXPECT_EQ(FromPixel(first.pixel(0, 0)), Rgb(255, 0, 0));
    // Equal cache keys mean the same image data is returned again.
    EXPECT_EQ(two.dib.ToImage().cacheKey(), first.cacheKey());
    const Dib copy = two.dib;
    // A copied Dib shares its original's conversion rather than converting again.
    EXPECT_EQ(copy.ToImage().cacheKey(), first.cacheKey());
}

}  // namespace
}  // namespace fw
