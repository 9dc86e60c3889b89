/*
 * Keeps an input mask and the cell's characters side by side, one UTF-8 character per entry, so
 * each mask position has at most one data entry. SetMask splits the mask into characters with a
 * literal flag each, and FillWithPrompts lays the data out with the literals in place and the
 * prompt in each input position. SetInputText takes typed characters for the input positions only,
 * SetDisplayText takes text with the literals in place, and the two Get methods read it back.
 * InsertChar and RemoveRange shift input characters across the literals. When IsFree(), the data
 * is a plain character list bounded by m_nMaxLength.
 */
#include "grid/controls/CGXMaskData.h"

#include "grid/controls/GXUtf8Chars.h"

#include <QChar>

#include <algorithm>

namespace {

// QChar classifies by Unicode category, so digits and letters outside ASCII pass too.
bool IsDigit(char32_t c) {
    return QChar::isDigit(c);
}
bool IsLetter(char32_t c) {
    return QChar::isLetter(c);
}

}  // namespace

void CGXMaskData::RemoveAll() {
    m_mask.clear();
    m_literal.clear();
    m_data.clear();
}

// The rules are the ones AcceptsChar applies: # a digit, & anything, ? a letter, A a letter or
// digit, L and U a letter turned to lower or upper case.
bool CGXMaskData::IsMaskChar(const std::string& ch) const {
    return ch == "#" || ch == "&" || ch == "?" || ch == "A" || ch == "L" || ch == "U";
}

// The data is left as it was; SetInputText and SetDisplayText refill it with prompts when its size
// no longer matches the mask. Example: "\#(##)" gives a literal '#', a literal '(', two input
// positions and a literal ')'.
void CGXMaskData::SetMask(const std::string& mask) {
    m_mask.clear();
    m_literal.clear();
    if (mask.empty()) {
        m_nMaxLength = kNoLimit;
        return;
    }
    bool escaped = false;
    for (const std::string& ch : GXSplitUtf8Chars(mask)) {
        if (escaped) {
            m_mask.push_back(ch);
            m_literal.push_back(1);
            escaped = false;
        } else if (ch == "\\") {
            escaped = true;  // a backslash at the very end makes nothing
        } else {
            m_mask.push_back(ch);
            m_literal.push_back(IsMaskChar(ch) ? 0 : 1);
        }
    }
}

bool CGXMaskData::IsLiteralPos(int pos) const {
    if (IsFree() || pos < 0 || pos >= Length())
        return false;
    return m_literal[pos] != 0;
}

bool CGXMaskData::IsFilledInput(int pos) const {
    return pos >= 0 && pos < Length() && !m_literal[pos] && pos < GetDataCount() &&
           m_data[pos] != m_prompt;
}

// The old prompts are swapped before m_prompt changes, because the loop finds them by comparing
// with the old value. An empty prompt becomes "_".
bool CGXMaskData::SetPrompt(const std::string& prompt, bool replaceExisting) {
    if (GXUtf8CharCount(prompt) > 1)
        return false;
    const std::string next = prompt.empty() ? std::string("_") : prompt;
    if (replaceExisting)
        for (int i = 0; i < Length() && i < GetDataCount(); ++i)
            if (!m_literal[i] && m_data[i] == m_prompt)
                m_data[i] = next;
    m_prompt = next;
    return true;
}

// ch may come back rewritten: a space becomes the prompt, and for L or U the letter's case is
// changed (mask "U", 'a' gives "A"). The prompt itself is always accepted, as it clears the
// position.
bool CGXMaskData::AcceptsChar(int pos, std::string& ch) const {
    if (IsFree())
        return true;
    if (pos < 0 || pos >= Length() || m_literal[pos] || GXUtf8CharCount(ch) != 1)
        return false;
    if (ch == " ") {
        ch = m_prompt;
        return true;
    }
    if (ch == m_prompt)
        return true;
    const char32_t c = GXUtf8Decode(ch);
    const std::string& m = m_mask[pos];
    if (m == "#")
        return IsDigit(c);
    if (m == "&")
        return true;
    if (m == "?")
        return IsLetter(c);
    if (m == "A")
        return IsLetter(c) || IsDigit(c);
    if (m == "L" || m == "U") {
        if (!IsLetter(c))
            return false;
        ch = GXUtf8Encode(m == "L" ? QChar::toLower(c) : QChar::toUpper(c));
        return true;
    }
    return false;
}

// Gives pos back unchanged when it is already at or past the end, and -1 when no input position
// follows. Example with "(##)": from -1 it gives 1, from 2 it gives -1.
int CGXMaskData::NextInputPos(int pos) const {
    const int length = IsFree() ? m_nMaxLength : Length();
    if (length < 1 || pos >= length)
        return pos;
    if (IsFree())
        return pos + 1;
    for (int i = std::max(pos + 1, 0); i < length; ++i)
        if (!m_literal[i])
            return i;
    return -1;
}

// From 0 it gives -1; from Length() it gives the last input position, which InsertChar relies on.
int CGXMaskData::PrevInputPos(int pos) const {
    const int length = IsFree() ? GetDataCount() + 1 : Length();
    if (length < 1)
        return pos;
    if (pos <= 0)
        return pos - 1;
    if (IsFree())
        return pos - 1;
    for (int i = std::min(pos - 1, length - 1); i >= 0; --i)
        if (!m_literal[i])
            return i;
    return -1;
}

// Finds where the caret may go near pos: on pos while pos, or the input after a literal there,
// holds a typed character, otherwise just after the last typed character before it, or the first
// input position if none is typed. Example: "(##)" holding "(5_)", pos 3 is a literal with no
// input after it, so the walk back from 2 finds '5' at 1 and gives 2.
int CGXMaskData::InputEndPos(int pos) const {
    if (IsFree())
        return std::min(pos, GetDataCount());
    const int length = Length();
    if (length < 1)
        return pos;
    pos = std::max(pos, 0);
    if (pos >= length) {
        if (pos != 0 && IsFilledInput(length - 1))
            return length;
        pos = length - 1;
    }
    const int probe = m_literal[pos] ? NextInputPos(pos) : pos;
    if (IsFilledInput(probe))
        return pos;
    const int start = m_literal[pos] ? PrevInputPos(pos) : pos;
    for (int i = start; i > 0; --i)
        if (IsFilledInput(i))
            return i + 1;
    if (IsFilledInput(0))
        return 1;
    return NextInputPos(-1);
}

void CGXMaskData::FillWithPrompts() {
    m_data.clear();
    if (IsFree())
        return;
    for (int i = 0; i < Length(); ++i) m_data.push_back(m_literal[i] ? m_mask[i] : m_prompt);
}

// first == -1 replaces the whole content. Returns the position after the last stored character, or
// first when none was stored. Storing stops at the first rejected character, keeping the ones
// before it. Example: "(##)" with "1a" stores '1' and returns 2.
int CGXMaskData::SetInputText(const std::string& text, int first, bool insert) {
    if (IsFree())
        return SetDisplayText(text, first, insert);
    if (first == -1) {
        FillWithPrompts();
        first = 0;
    }
    if (m_mask.empty() || first < 0 || first >= Length() || NextInputPos(first - 1) == -1)
        return -1;
    if (GetDataCount() != Length())
        FillWithPrompts();
    int pos = first;
    int after = first;  // the position after the last character stored
    for (const std::string& original : GXSplitUtf8Chars(text)) {
        while (pos < Length() && m_literal[pos]) ++pos;
        if (pos >= Length())
            break;
        std::string ch = original;
        if (!AcceptsChar(pos, ch))
            break;
        // When the last input position holds no prompt there is no room to shift into, and storing
        // stops.
        if (insert) {
            int next = 0;
            if (!InsertChar(pos, ch, next))
                break;
        } else {
            m_data[pos] = ch;
        }
        after = ++pos;
    }
    return after;
}

// The text must carry each literal at its place. A mismatch or a rejected character gives -1, but
// the characters already written stay.
int CGXMaskData::SetDisplayText(const std::string& text, int first, bool insert) {
    if (first == -1) {
        FillWithPrompts();
        first = 0;
    }
    const std::vector<std::string> chars = GXSplitUtf8Chars(text);
    if (IsFree()) {
        first = std::clamp(first, 0, GetDataCount());
        int count = static_cast<int>(chars.size());
        // Inserted characters go in as far as the limit leaves room, as typed ones do: the
        // characters behind them are never pushed out.
        if (insert)
            count = std::min(count, std::max(m_nMaxLength - GetDataCount(), 0));
        // Overwriting keeps what stands behind the written characters.
        if (!insert && GetDataCount() < first + count)
            m_data.resize(first + count);
        for (int i = 0; i < count; ++i) {
            if (insert)
                m_data.insert(m_data.begin() + first + i, chars[i]);
            else
                m_data[first + i] = chars[i];
        }
        if (GetDataCount() > m_nMaxLength)
            m_data.resize(std::max(m_nMaxLength, 0));
        return std::min(first + count, GetDataCount());
    }
    if (first < 0)
        return -1;
    if (GetDataCount() != Length())
        FillWithPrompts();
    int pos = first;
    for (const std::string& original : chars) {
        if (pos >= Length())
            break;
        if (m_literal[pos]) {
            if (original != m_mask[pos])
                return -1;
            ++pos;
            continue;
        }
        std::string ch = original;
        if (!AcceptsChar(pos, ch))
            return -1;
        if (insert) {
            int next = 0;
            if (!InsertChar(pos, ch, next))
                return -1;
        } else {
            m_data[pos] = ch;
        }
        ++pos;
    }
    // The returned position counts the literals as well, so "(12)" written from -1 gives 4.
    return pos;
}

// last is inclusive, and a negative last reads to the end.
void CGXMaskData::GetDisplayText(std::string& out, int first, int last) const {
    out.clear();
    const int end = last < 0 ? GetDataCount() - 1 : std::min(last, GetDataCount() - 1);
    for (int i = std::max(first, 0); i <= end; ++i) out += m_data[i];
}

void CGXMaskData::GetInputText(std::string& out, int first, int last, bool trim) const {
    if (IsFree()) {
        GetDisplayText(out, first, last);
        return;
    }
    out.clear();
    const int count = std::min(GetDataCount(), Length());
    const int end = last < 0 ? count - 1 : std::min(last, count - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
        if (m_literal[i])
            continue;
        // An empty input reads as a space, so "(1_)" gives "1 ", or "1" when trimmed.
        out += m_data[i] == m_prompt ? std::string(" ") : m_data[i];
    }
    if (trim)
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\r' ||
                                out.back() == '\n'))
            out.pop_back();
}

// ch is stored as given; the characters checked by AcceptsChar are the callers' business. Example:
// "##-##" holding "12-3_", inserting '9' at 0 moves 3, 2 and 1 one input position on, giving
// "91-23" with newPos 1.
bool CGXMaskData::InsertChar(int pos, const std::string& ch, int& newPos) {
    if (IsFree()) {
        if (GetDataCount() >= m_nMaxLength)
            return false;
        pos = std::clamp(pos, 0, GetDataCount());
        m_data.insert(m_data.begin() + pos, ch);
        newPos = pos + 1;
        return true;
    }
    const int lastInput = PrevInputPos(Length());
    if (lastInput < 0 || pos < 0 || pos >= Length() || m_literal[pos] ||
        GetDataCount() != Length() || m_data[lastInput] != m_prompt)
        return false;
    for (int i = lastInput; i > pos;) {
        const int prev = PrevInputPos(i);
        m_data[i] = m_data[prev];
        i = prev;
    }
    m_data[pos] = ch;
    const int next = NextInputPos(pos);
    newPos = next == -1 ? pos + 1 : next;
    return true;
}

// Clears the input positions from start up to end and pulls the later input characters up, with
// prompts filling in at the end. An end on a literal moves to the next input, so the literal's
// range is covered. Example: "##-##" holding "12-34", RemoveRange(2, 1) gives "13-4_".
void CGXMaskData::RemoveRange(int end, int start) {
    if (IsFree()) {
        start = std::clamp(start, 0, GetDataCount());
        end = std::clamp(end, start, GetDataCount());
        m_data.erase(m_data.begin() + start, m_data.begin() + end);
        return;
    }
    const int length = Length();
    if (end < 0 || end > length || GetDataCount() != length)
        return;
    start = std::max(start, 0);
    if (start < length && m_literal[start]) {
        start = NextInputPos(start);
        if (start == -1 || start > end)
            return;
    }
    if (start >= end)
        return;
    if (end < length && m_literal[end]) {
        end = NextInputPos(end);
        if (end == -1)
            end = length;
    }
    int src = end;
    for (int dst = start; dst < length; ++dst) {
        if (m_literal[dst])
            continue;
        while (src < length && m_literal[src]) ++src;
        m_data[dst] = src < length ? m_data[src] : m_prompt;
        if (src < length)
            ++src;
    }
}

// A character only has to be accepted, so for L and U the case is not checked, as the rewritten
// copy is dropped.
bool CGXMaskData::CheckContents() const {
    if (IsFree())
        return GetDataCount() <= m_nMaxLength;
    if (GetDataCount() != Length())
        return false;
    for (int i = 0; i < Length(); ++i) {
        if (m_literal[i]) {
            if (m_data[i] != m_mask[i])
                return false;
            continue;
        }
        std::string ch = m_data[i];
        if (!AcceptsChar(i, ch))
            return false;
    }
    return true;
}

// Each entry adds its UTF-8 byte size, and positions beyond the data add one byte each. Example:
// "a", "é", "b" at 2 characters gives 3 bytes.
int CGXMaskData::CharToByteIndex(int chars) const {
    if (chars < 0)
        return chars;
    int bytes = 0;
    for (int i = 0; i < chars; ++i)
        bytes += i < GetDataCount() ? static_cast<int>(m_data[i].size()) : 1;
    return bytes;
}

// A byte offset inside a multibyte character rounds up to after it. Example: "a", "é" at byte 2
// gives character index 2.
int CGXMaskData::ByteToCharIndex(int bytes) const {
    if (bytes < 0)
        return bytes;
    int sum = 0;
    int i = 0;
    for (; i < GetDataCount() && sum < bytes; ++i) sum += static_cast<int>(m_data[i].size());
    return i + std::max(bytes - sum, 0);
}
