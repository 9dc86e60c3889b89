// Which characters an XML 1.0 file can hold, and the single-byte character set that files and
// nodes of Windows PCs wrote their text in (windows-1252), beside UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "os/Text.h"

namespace xmldom {

// Whether XML 1.0 lets a document hold the character, raw or as a reference: tab, line
// feed, carriage return, and U+0020 on, less the surrogates, U+FFFE and U+FFFF.
bool IsXmlCharacter(char32_t c);

// The UTF-8 sequence at `at`: its character and its length; nullopt (length 0) when the byte
// there begins no valid sequence (a stray continuation byte, a cut or overlong sequence, a
// surrogate, a value past U+10FFFF).
struct Utf8Step {
    char32_t character = 0;
    size_t length = 0;
};
std::optional<Utf8Step> DecodeUtf8(std::string_view text, size_t at);
using os::AppendUtf8;

// The first character of a UTF-8 text that XML 1.0 cannot hold, or a byte that is not UTF-8
// (its value); nullopt when there is none.
std::optional<char32_t> FirstNonXmlCharacter(std::string_view utf8);
// The text without the characters XML 1.0 cannot hold; bytes that are not UTF-8 stay.
std::string WithoutNonXmlCharacters(std::string_view utf8);

// windows-1252: the character of a byte (the five bytes the set leaves free read as the
// control characters of the same number, as Windows reads them), and the byte of a character,
// nullopt when the set lacks it.
char32_t Windows1252Character(unsigned char byte);
std::optional<unsigned char> Windows1252Byte(char32_t c);

// Text whose character set is not known for sure: every valid UTF-8 sequence is read as
// UTF-8, every other byte as windows-1252. Valid UTF-8 comes back unchanged.
std::string Utf8OrWindows1252(std::string_view bytes);

}  // namespace xmldom
