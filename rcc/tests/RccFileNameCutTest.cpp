// A file name longer than its field is cut whole characters at a time: a name that a node
// sends in UTF-8 never comes back with half a character at its end.
#include <gtest/gtest.h>

#include <string>

#include "RccTestBytes.h"
#include "rcc/RccFileInfo.h"

namespace {

struct NameCase {
    std::string name;
    std::string kept;  // at most 254 bytes, each character whole
};

std::string Times(int n, const std::string& piece) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// Worked out by hand: the field holds 254 bytes; "ß" and "α" take 2, "€" 3, an emoji 4.
std::vector<NameCase> Cases() {
    const std::string a253(253, 'a'), a252(252, 'a'), a251(251, 'a');
    return {
        {a253 + "\xC3\x9F", a253},                         // "ß" would need bytes 254 and 255
        {a252 + "\xE2\x82\xAC", a252},                     // "€" over the end by one byte
        {a251 + "\xF0\x9F\x8E\xAD", a251},                 // an emoji over the end by one
        {a252 + "\xF0\x9F\x8E\xAD", a252},                 // an emoji over the end by two
        {Times(127, "\xCE\xB1"), Times(127, "\xCE\xB1")},  // 127 Greek letters fill it
        {Times(128, "\xCE\xB1"), Times(127, "\xCE\xB1")},
        {std::string(254, 'x') + "\xC3\x9F", std::string(254, 'x')},
    };
}

TEST(RccFileNameCut, ConstructionKeepsWholeCharacters) {
    for (const NameCase& c : Cases()) {
        CRccFileInfo file(0, 0, 0, c.name);
        EXPECT_EQ(file.getName(), c.kept) << c.name.size() << " bytes";
        EXPECT_EQ(file.marshalledSize(), c.kept.size() + 17);
    }
}

TEST(RccFileNameCut, NameFromTheWireKeepsWholeCharacters) {
    for (const NameCase& c : Cases()) {
        // attributes, time, size, then u32 n = name bytes + 1, the name and its NUL.
        Bytes bytes(12, 0);
        const auto n = static_cast<uint32_t>(c.name.size() + 1);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(n >> (8 * i)));
        bytes.insert(bytes.end(), c.name.begin(), c.name.end());
        bytes.push_back(0);
        const uint8_t* cursor = bytes.data();
        CRccFileInfo file;
        ASSERT_EQ(RccRead<RCC_FI>(file, cursor, bytes.data() + bytes.size()), RccDecodeError::None);
        EXPECT_EQ(cursor, bytes.data() + bytes.size());
        EXPECT_EQ(file.getName(), c.kept) << c.name.size() << " bytes";
    }
}

}  // namespace
