/*
 * Reads and writes UTF-8 one character at a time. GXUtf8Length checks a single character strictly,
 * and GXCharBytes turns its failure into a one-byte step. GXCharCount and GXCharOffset walk the
 * text with that step, so each byte belongs to exactly one character. GXCharCode and GXAppendChar
 * convert between those bytes and code points.
 */
#include "grid/formula/TextCharacters.h"

namespace formula {

size_t GXUtf8Length(std::string_view text, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 the second byte starts at A0, rejecting overlong forms; after ED it stops at
        // 9F, rejecting the surrogates D800 to DFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test comes first, so a character cut off at the end of the text yields 0 without
    // reading past it.
    if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high) {
        return 0;
    }
    for (size_t k = 2; k < length; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

size_t GXCharBytes(std::string_view text, size_t i) {
    const size_t length = GXUtf8Length(text, i);
    return length > 0 ? length : 1;
}

size_t GXCharCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += GXCharBytes(text, i)) {
        ++count;
    }
    return count;
}

size_t GXCharOffset(std::string_view text, size_t n) {
    size_t i = 0;
    for (; i < text.size() && n > 0; --n) {
        i += GXCharBytes(text, i);
    }
    return i;
}

uint32_t GXCharCode(std::string_view text, size_t i) {
    const size_t length = GXUtf8Length(text, i);
    auto byte = static_cast<unsigned char>(text[i]);
    if (length <= 1) {
        return byte;
    }
    // 0x7F >> length keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. For C3 A9: 3 << 6 |
    // 0x29 = 0xE9.
    uint32_t code = byte & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    return code;
}

void GXAppendChar(std::string& text, uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace formula
