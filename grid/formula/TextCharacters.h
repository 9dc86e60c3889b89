// Texts are UTF-8, and the text functions count, cut and search them by characters, as the
// user counts them: a "ß", a Greek letter or an emoji is one character, and a cut never leaves
// half of one behind. A byte that begins no well-formed character counts as a character of its
// own, so a text of stray bytes is counted byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace formula {

// The length of the well-formed UTF-8 character that starts at text[i], 0 when none does.
size_t GXUtf8Length(std::string_view text, size_t i);
// The bytes of the character that starts at text[i] (1 for a stray byte).
size_t GXCharBytes(std::string_view text, size_t i);
// The number of characters of the text.
size_t GXCharCount(std::string_view text);
// The byte offset at which character n (counted from 0) begins; the text's size when it has
// no more than n characters.
size_t GXCharOffset(std::string_view text, size_t n);
// The code of the character at text[i] (a stray byte: its own value).
uint32_t GXCharCode(std::string_view text, size_t i);
// The character of code `code` (below 0x110000) appended in UTF-8.
void GXAppendChar(std::string& text, uint32_t code);

}  // namespace formula
