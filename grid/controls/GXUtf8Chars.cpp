/*
 * Steps through UTF-8 texts one character at a time. SeqAt measures the well-formed sequence at a
 * position and treats anything broken as a single byte. Splitting, counting, taking a prefix and
 * decoding all step by SeqAt, so they agree on where each character ends. GXUtf8NextChar and
 * GXUtf8PrevChar only skip continuation bytes and do not check that a sequence is whole.
 */
#include "grid/controls/GXUtf8Chars.h"

#include <algorithm>

#include "os/Text.h"

std::size_t GXUtf8SeqLen(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    // Leads 0xF5 to 0xFF also land here and, being above 0xEF, count as one stray byte.
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    // 0xC0 and 0xC1 could only start over-long two-byte forms, and continuation bytes 0x80 to 0xBF
    // fall through to the last line, so both count as 1.
    if (lead >= 0xC2)
        return 2;
    return 1;
}

namespace {

// The length of the well-formed sequence at `pos`, 1 when it is broken.
std::size_t SeqAt(std::string_view text, std::size_t pos) {
    const std::size_t n = GXUtf8SeqLen(static_cast<unsigned char>(text[pos]));
    if (pos + n > text.size())
        return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return 1;
    // Over-long forms, surrogates and values past U+10FFFF are broken too.
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    // For a one-byte sequence at the text's end the lead itself is read, which keeps the index in
    // range.
    const unsigned char second =
        static_cast<unsigned char>(text[pos + 1 < text.size() ? pos + 1 : pos]);
    // For example, E0 9F BF would be U+07FF in three bytes, and ED A0 80 the surrogate U+D800.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 1;
    return n;
}

}  // namespace

std::vector<std::string> GXSplitUtf8Chars(std::string_view text) {
    std::vector<std::string> chars;
    // SeqAt returns at least 1, so the loop always advances and a broken byte becomes its own
    // one-byte string.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t n = SeqAt(text, pos);
        chars.emplace_back(text.substr(pos, n));
        pos += n;
    }
    return chars;
}

std::size_t GXUtf8CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += SeqAt(text, pos)) ++count;
    return count;
}

std::string GXUtf8Left(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (; pos < text.size() && count > 0; --count) pos += SeqAt(text, pos);
    return std::string(text.substr(0, pos));
}

char32_t GXUtf8Decode(std::string_view ch) {
    if (ch.empty())
        return 0;
    const std::size_t n = SeqAt(ch, 0);
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(ch[i]); };
    if (n == 1)
        return b(0) < 0x80 ? b(0) : 0xFFFD;
    // For C3 A9, cp starts as 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = b(0) & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (b(i) & 0x3F);
    return cp;
}

std::string GXUtf8Encode(char32_t cp) {
    std::string out;
    os::AppendUtf8(out, cp);
    return out;
}

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

int GXUtf8NextChar(std::string_view text, int i) {
    const int size = static_cast<int>(text.size());
    // Only continuation bytes are skipped, so over a broken sequence such as E0 80 80 this takes
    // one step where SeqAt takes three.
    ++i;
    while (i < size && IsContinuation(text[static_cast<std::size_t>(i)])) ++i;
    return std::min(i, size);
}

int GXUtf8PrevChar(std::string_view text, int i) {
    --i;
    while (i > 0 && IsContinuation(text[static_cast<std::size_t>(i)])) --i;
    return std::max(i, 0);
}
