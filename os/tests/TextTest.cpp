#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The bytes of each code point at the edges of the four sequence lengths, worked out by hand
// from the UTF-8 bit layout.
TEST(Text, AppendUtf8WritesEachLengthsBitLayout) {
    struct Case {
        char32_t c;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {U'\0', {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0xC2, 0x80}},
        {0xE9, {0xC3, 0xA9}},
        {0x7FF, {0xDF, 0xBF}},
        {0x800, {0xE0, 0xA0, 0x80}},
        {0x20AC, {0xE2, 0x82, 0xAC}},
        {0xFFFF, {0xEF, 0xBF, 0xBF}},
        {0x10000, {0xF0, 0x90, 0x80, 0x80}},
        {0x1F600, {0xF0, 0x9F, 0x98, 0x80}},
        {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        os::AppendUtf8(out, c.c);
        std::string want = "x";
        for (unsigned char b : c.bytes) want += static_cast<char>(b);
        EXPECT_EQ(out, want) << "U+" << std::hex << static_cast<unsigned>(c.c);
    }
}

}  // namespace
