/*
 * Checks and converts text between UTF-8, the characters XML 1.0 allows, and windows-1252.
 * DecodeUtf8 reads one sequence at a time, and every scanning function here moves forward by the
 * length it returns. A byte it rejects counts as one byte on its own. The 32-entry table maps
 * bytes 0x80 to 0x9F one way in Windows1252Character and the other way in Windows1252Byte.
 */
#include "xmldom/Characters.h"

namespace xmldom {
namespace {

// Bytes 0x80 to 0x9F of windows-1252; 0 where the set has no character.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

bool IsXmlCharacter(char32_t c) {
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// Precondition: at < text.size(), since byte(0) reads text[at] without a check.
std::optional<Utf8Step> DecodeUtf8(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return Utf8Step{first, 1};
    size_t length = 0;
    char32_t c = 0;
    // Lead bytes 0xC0 and 0xC1 could only begin an overlong two-byte form, so they fall to nullopt
    // here. That is why the overlong test below looks only at lengths 3 and 4.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        c = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        c = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        c = first & 0x07;
    } else {
        return std::nullopt;
    }
    // Example: "\xE2\x82" at 0 leaves 2 bytes where 3 are needed, so nullopt is returned before
    // anything past the end is read.
    if (text.size() - at < length)
        return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Example: E0 80 80 decodes to c = 0 with length 3, which is below 0x800 and so overlong.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return std::nullopt;
    return Utf8Step{c, length};
}

std::optional<char32_t> FirstNonXmlCharacter(std::string_view utf8) {
    for (size_t at = 0; at < utf8.size();) {
        const std::optional<Utf8Step> step = DecodeUtf8(utf8, at);
        if (!step)
            return static_cast<unsigned char>(utf8[at]);
        if (!IsXmlCharacter(step->character))
            return step->character;
        at += step->length;
    }
    return std::nullopt;
}

std::string WithoutNonXmlCharacters(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const std::optional<Utf8Step> step = DecodeUtf8(utf8, at);
        // A byte that cannot be decoded moves the scan on by one and is kept by the test below.
        const size_t length = step ? step->length : 1;
        if (!step || IsXmlCharacter(step->character))
            out.append(utf8.substr(at, length));
        at += length;
    }
    return out;
}

char32_t Windows1252Character(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0 && kHigh1252[byte - 0x80] != 0)
        return kHigh1252[byte - 0x80];
    return byte;
}

std::optional<unsigned char> Windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    // A byte the table leaves at zero is matched by the control character of the same number,
    // mirroring Windows1252Character; for example, U+0081 gives 0x81.
    for (unsigned i = 0; i < 32; ++i)
        if (kHigh1252[i] == 0 ? c == 0x80 + i : c == kHigh1252[i])
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::string Utf8OrWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        // A valid sequence is copied as its own bytes, which keeps valid UTF-8 unchanged. Any
        // other byte is read through windows-1252 and encoded again as UTF-8.
        if (const std::optional<Utf8Step> step = DecodeUtf8(bytes, at)) {
            out.append(bytes.substr(at, step->length));
            at += step->length;
        } else {
            AppendUtf8(out, Windows1252Character(static_cast<unsigned char>(bytes[at])));
            ++at;
        }
    }
    return out;
}

}  // namespace xmldom
