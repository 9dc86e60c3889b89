// Texts between the suite (UTF-8 std::string) and the toolkit (QString).
#pragma once

#include <QString>

#include <string_view>

namespace fw {

inline QString ToQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Texts are counted in characters as the user sees them, as the suite's UTF-8 texts count
// them: a character beyond the basic plane (an emoji) is two UTF-16 units of a QString and
// one character. The units of the character at `i`:
inline qsizetype UnitsOfCharAt(const QString& text, qsizetype i) {
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
               ? 2
               : 1;
}
// the units of the first `count` characters of a text:
inline qsizetype UnitsOfChars(const QString& text, qsizetype count) {
    qsizetype i = 0;
    for (; i < text.size() && count > 0; --count) i += UnitsOfCharAt(text, i);
    return i;
}
// and the characters of a text.
inline qsizetype CharCount(const QString& text) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++n) i += UnitsOfCharAt(text, i);
    return n;
}
// Where the last `added` characters before the caret (in units) begin: what a change just put
// in, to be taken out again.
inline qsizetype StartOfAdded(const QString& text, qsizetype caret, qsizetype added) {
    const QString before = text.left(caret);
    const qsizetype kept = CharCount(before) - added;
    return UnitsOfChars(before, kept > 0 ? kept : 0);
}

}  // namespace fw
