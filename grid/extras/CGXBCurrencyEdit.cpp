// The currency edit's text: its value and format, the selection, and editing it keeps to
// the format (typing, deleting, the sign, the clipboard, undo).
#include "grid/extras/CGXBCurrencyEdit.h"

#include "framework/persist/Clipboard.h"
#include "grid/extras/CGXBPopupCalculator.h"

#include <algorithm>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Counts only the ASCII digits 0 to 9, so separators, signs and currency symbols never count.
// Digit counts are what lets the caret keep its place when a reformat moves characters around.
int CountDigits(std::string_view s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), IsDigit));
}

// The index just after the n-th digit (0: before the first digit).
int AfterDigits(const std::string& s, int n) {
    // For n <= 0 the result is the index of the first digit, or 0 when the text has no digit at
    // all.
    if (n <= 0) {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (IsDigit(s[i]))
                return static_cast<int>(i);
        return 0;
    }
    // Example: in "$1,234.50" with n = 2, '1' is the first digit seen and ',' is skipped. '2' at
    // index 3 is the second, so the result is 4.
    int seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (IsDigit(s[i]) && ++seen == n)
            return static_cast<int>(i) + 1;
    // The text has fewer than n digits, so the caret goes to the end of the text.
    return static_cast<int>(s.size());
}

}  // namespace

// This is a static hook shared by every currency edit, and it starts empty.
std::function<unsigned(const std::vector<CGXBCurrencyEdit::MenuItem>&)> CGXBCurrencyEdit::menuHook;

CGXBCurrencyEdit::CGXBCurrencyEdit() : format_(std::make_unique<Format>(true)) {}

CGXBCurrencyEdit::~CGXBCurrencyEdit() = default;

bool CGXBCurrencyEdit::Create(fw::DWORD style, const fw::Rect& rect, fw::Window* parent, UINT id) {
    if (!fw::Edit::Create(style, rect, parent, id))
        return false;
    // The control draws and edits its own text: the framework's inner edit stays hidden.
    if (QWidget* inner = Inner()) {
        inner->hide();
        inner->setEnabled(false);
    }
    // The keyboard comes to this window itself, not to the hidden inner edit.
    setFocusProxy(nullptr);
    setFocusPolicy(Qt::StrongFocus);
    // Before Create, SetAmount only stores text_. Here the text is rebuilt from the stored
    // magnitude and sign, so a value set earlier is what shows.
    text_ = format_->FormatValue(magnitude_, negative_);
    RecalcButton();
    return true;
}

// --- value, format, selection -----------------------------------------------------------------

void CGXBCurrencyEdit::SetValue(double value, bool redraw) {
    // The sign is split off for SetAmount. For example, -12.5 becomes magnitude 12.5 with negative
    // true. -0.0 is not below zero, so it stays positive.
    SetAmount(value < 0 ? -value : value, value < 0, redraw);
}

void CGXBCurrencyEdit::SetAmount(double magnitude, bool negative, bool redraw) {
    const std::string formatted = format_->FormatValue(magnitude, negative);
    // The formatted text is part of the test, so the same amount whose rendering differs from
    // text_ is still rewritten.
    if (negative == negative_ && magnitude == magnitude_ && text_ == formatted)
        return;
    negative_ = negative;
    magnitude_ = magnitude;
    // Before the window exists, only text_ changes. No undo state is saved and nothing is redrawn.
    if (!IsCreated()) {
        text_ = formatted;
        return;
    }
    SaveUndo(text_, caret_);
    SetRawWindowText(formatted);
    if (redraw && redraw_)
        Invalidate(false);
}

void CGXBCurrencyEdit::SetFormat(const Format& format) {
    // When the format does change, the current amount is re-rendered in it. Unlike SetAmount, this
    // saves no undo entry.
    if (!format_->IsDifferent(format))
        return;
    format_->CopyFrom(format);
    SetRawWindowText(format_->FormatValue(magnitude_, negative_));
    Invalidate(false);
}

void CGXBCurrencyEdit::SetAlignment(int alignment) {
    // Both alignment styles are removed first. Then 2 adds right, 1 adds centre, and any other
    // value leaves the text left-aligned.
    ModifyStyle(fw::ES_CENTER | fw::ES_RIGHT,
                alignment == 2 ? fw::ES_RIGHT : (alignment == 1 ? fw::ES_CENTER : 0));
    if (redraw_)
        Invalidate(false);
}

int CGXBCurrencyEdit::GetAlignment() const {
    // If both styles are somehow set, right wins.
    if (GetStyle() & fw::ES_RIGHT)
        return 2;
    return (GetStyle() & fw::ES_CENTER) ? 1 : 0;
}

void CGXBCurrencyEdit::SetReadOnly(bool readOnly) {
    ModifyStyle(readOnly ? 0 : fw::ES_READONLY, readOnly ? fw::ES_READONLY : 0);
    if (redraw_)
        Invalidate(false);
}

bool CGXBCurrencyEdit::IsReadOnly() const {
    return (GetStyle() & fw::ES_READONLY) != 0;
}

bool CGXBCurrencyEdit::SetSel(int start, int end) {
    const int len = static_cast<int>(text_.size());
    // Two special pairs are handled here. (-1, 0) clears the selection, since selStart_ -1 means
    // none. (0, -1) selects everything and puts the caret at the end.
    if (start == -1 && end == 0) {
        selStart_ = -1;
        selEnd_ = 0;
    } else if (start == 0 && end == -1) {
        selStart_ = 0;
        selEnd_ = len;
        caret_ = len;
    } else {
        // Out-of-range bounds return false and leave the state as it was. The start may lie past
        // the end; the caret follows the end, and SelectionBounds orders the two.
        if (start < 0 || start > len || end < 0 || end > len)
            return false;
        selStart_ = start;
        selEnd_ = end;
        caret_ = end;
    }
    if (redraw_)
        Invalidate(false);
    return true;
}

void CGXBCurrencyEdit::SelectionBounds(int& a, int& b) const {
    // Ordering the ends lets a backward selection (anchor after caret) work like a forward one.
    a = std::min(selStart_, selEnd_);
    b = std::max(selStart_, selEnd_);
}

bool CGXBCurrencyEdit::SelectionCoversSpan() const {
    int s = 0;
    int e = 0;
    if (!HasSelection() || !format_->FindDigitSpan(text_, s, e))
        return false;
    int a = 0;
    int b = 0;
    SelectionBounds(a, b);
    // The selection covers the span only when it starts at or before the span start and its
    // exclusive end b passes e, the span's last index.
    return a <= s && b > e;
}

bool CGXBCurrencyEdit::ToggleOverwrite() {
    overwrite_ = !overwrite_;
    return overwrite_;
}

void CGXBCurrencyEdit::SetRawWindowText(const std::string& text) {
    // The text is stored exactly as given, with no parsing, undo or redraw. Only the caret and
    // selection are pulled back inside the new length.
    text_ = text;
    // A shorter text leaves no caret or selection end behind its end.
    const int len = static_cast<int>(text_.size());
    caret_ = std::min(caret_, len);
    if (selStart_ >= 0) {
        selStart_ = std::min(selStart_, len);
        selEnd_ = std::min(selEnd_, len);
    }
}

bool CGXBCurrencyEdit::SetTextParsed(const std::string& text) {
    double value = 0;
    bool neg = false;
    // When parsing fails, nothing changes. When it succeeds, the shown text is the format's own
    // rendering of the parsed amount, not the text passed in.
    if (!format_->ParseText(text, value, neg))
        return false;
    negative_ = neg;
    magnitude_ = value;
    SetRawWindowText(format_->FormatValue(magnitude_, negative_));
    if (redraw_)
        Invalidate(false);
    return true;
}

void CGXBCurrencyEdit::SetWindowText(std::string_view text) {
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // for the whole call.
    SendMessage(fw::WM_SETTEXT, 0, reinterpret_cast<fw::LPARAM>(std::string(text).c_str()));
}

void CGXBCurrencyEdit::SaveUndo(const std::string& text, int caret) {
    // There is a single undo slot, and each save overwrites the one before.
    undoAvailable_ = true;
    undoText_ = text;
    undoCaret_ = caret;
    undoSelStart_ = selStart_;
    undoSelEnd_ = selEnd_;
}

void CGXBCurrencyEdit::Undo() {
    if (IsReadOnly() || !undoAvailable_)
        return;
    // One level that toggles: the saved state and the present one change places.
    const std::string restore = undoText_;
    const int restoreCaret = undoCaret_;
    const int rs = undoSelStart_;
    const int re = undoSelEnd_;
    undoText_ = text_;
    undoCaret_ = caret_;
    undoSelStart_ = selStart_;
    undoSelEnd_ = selEnd_;
    SetTextParsed(restore);
    selStart_ = rs;
    selEnd_ = re;
    // The saved caret is restored only while this window has focus. Otherwise it is just kept
    // inside the restored text.
    if (restoreCaret >= 0 && GetFocus() == this)
        caret_ = std::min(restoreCaret, static_cast<int>(text_.size()));
    Invalidate(false);
}

// --- editing ----------------------------------------------------------------------------------

void CGXBCurrencyEdit::AfterEdit(const std::string& oldText, int oldCaret) {
    // When an edit leaves the text unchanged, no undo entry is made, no notification is sent and
    // the selection stays.
    if (text_ == oldText)
        return;
    // EN_UPDATE goes out before the repaint and EN_CHANGE after it. Every real edit also ends with
    // the selection cleared.
    SaveUndo(oldText, oldCaret);
    Notify(fw::EN_UPDATE);
    selStart_ = -1;
    selEnd_ = 0;
    Invalidate(false);
    Notify(fw::EN_CHANGE);
}

std::string CGXBCurrencyEdit::BuildReplacedText(const std::string& text) const {
    int a = 0;
    int b = 0;
    SelectionBounds(a, b);
    const int len = static_cast<int>(text_.size());
    // Clamping keeps an unset selection (start -1) or a stale end from making substr throw.
    // Example: "1234" with selection 1..3 and text "9" gives "194".
    a = std::clamp(a, 0, len);
    b = std::clamp(b, a, len);
    return text_.substr(0, static_cast<std::size_t>(a)) + text +
           text_.substr(static_cast<std::size_t>(b));
}

void CGXBCurrencyEdit::InsertText(const std::string& typed) {
    if (IsReadOnly() || typed.empty())
        return;
    const std::string oldText = text_;
    const int oldCaret = caret_;
    const int n = static_cast<int>(text_.size());
    int spanStart = 0;
    int spanEnd = 0;
    const bool hasSpan = format_->FindDigitSpan(text_, spanStart, spanEnd);
    int dec = format_->FindDecimalSeparator(text_);
    // A caret before the digits, or more than one past the last, jumps to the decimal separator,
    // or just past the span when there is none. Example: in "$12.50", caret 0 goes to 3.
    if (hasSpan && (caret_ < spanStart || caret_ > spanEnd + 1))
        caret_ = dec >= 0 ? dec : spanEnd + 1;
    const bool selection = HasSelection();
    if (overwrite_ && !selection && caret_ < n) {
        const char at = text_[static_cast<std::size_t>(caret_)];
        // In overwrite mode the caret steps over a separator, so the typed digit replaces the
        // digit after it, not the separator.
        if ((dec >= 0 && caret_ == dec) ||
            (format_->thousandsSeparator && at == format_->thousandsSeparator))
            ++caret_;
    }
    const int caret = caret_;
    const bool rightOfDecimal = dec >= 0 && caret > dec;
    std::string next = text_;
    if (selection) {
        next = BuildReplacedText(typed);
    } else if (!rightOfDecimal) {
        // In the integer part, overwrite replaces just one character with the first typed one,
        // while insert puts in the whole typed text.
        if (overwrite_ && caret < n)
            next[static_cast<std::size_t>(caret)] = typed[0];
        else
            next.insert(static_cast<std::size_t>(caret), typed);
    } else if (hasSpan && caret > spanEnd) {
        if (!shiftInFraction_)
            return;
        // The fraction keeps its length: new digits enter from the right.
        std::string fraction = text_.substr(static_cast<std::size_t>(dec) + 1,
                                            static_cast<std::size_t>(spanEnd - dec));
        fraction += typed;
        fraction = fraction.substr(fraction.size() - static_cast<std::size_t>(spanEnd - dec));
        next = text_.substr(0, static_cast<std::size_t>(dec) + 1) + fraction +
               text_.substr(static_cast<std::size_t>(spanEnd) + 1);
    } else {
        // Inside the fraction the typed digits overwrite; the text never grows.
        for (std::size_t i = 0; i < typed.size() && caret + static_cast<int>(i) <= spanEnd; ++i)
            next[static_cast<std::size_t>(caret) + i] = typed[i];
    }
    // These are taken from the old text and selection before SetTextParsed replaces the text.
    const bool coveredSpan = selection && SelectionCoversSpan();
    int selA = 0;
    int selB = 0;
    SelectionBounds(selA, selB);
    // Redraw is switched off so a text that may still be refused or re-placed is not painted; it
    // is switched back on right after.
    redraw_ = false;
    const bool parsed = SetTextParsed(next);
    redraw_ = true;
    // A refused text leaves text_ unchanged, restores the caret and records nothing.
    if (!parsed) {
        caret_ = oldCaret;
        return;
    }
    const int m = static_cast<int>(text_.size());
    const int newDec = format_->FindDecimalSeparator(text_);
    if (!selection) {
        // The caret moves by the text's growth, so added separators count. Example: "$999" with
        // caret 4 and 9 typed becomes "$9,999", and caret 4 + 6 - 4 = 6 is the end. In the
        // fraction it advances by the number of digits typed.
        if (newDec < 0 || !rightOfDecimal)
            caret_ = caret + m - n;
        else
            caret_ = std::min(caret + CountDigits(typed), m);
    } else if (coveredSpan) {
        // After replacing the whole number, the caret sits at the decimal separator, or at the end
        // when there is none. It goes one further when integerDigits is 0.
        caret_ = newDec >= 0 ? newDec : m;
        if (format_->integerDigits == 0)
            ++caret_;
    } else {
        // Otherwise the caret starts from the later of the caret and the selection start, shifted
        // by the growth in length.
        caret_ = m - n + std::max(caret, selA);
    }
    int s = 0;
    int e = 0;
    // Whatever the case above, the caret never ends past the digit span.
    if (format_->FindDigitSpan(text_, s, e))
        caret_ = std::min(caret_, e + 1);
    caret_ = std::clamp(caret_, 0, m);
    // Typing a digit over itself changes nothing, so no undo entry or notification is made, though
    // the caret may have moved.
    if (text_ == oldText)
        return;
    AfterEdit(oldText, oldCaret);
}

bool CGXBCurrencyEdit::ReformatKeepingDigits(const std::string& edited, int digitsBefore) {
    // A text the format refuses (a parenthesis deleted, say) is not taken: the shown text
    // stays the amount's, so what is typed next edits the amount and not a dead text.
    if (!SetTextParsed(CountDigits(edited) == 0 ? "0" : edited))
        return false;
    // A zero amount puts the caret at the decimal separator, or at the end when there is none,
    // rather than placing it by digit count.
    if (magnitude_ == 0) {
        const int dec = format_->FindDecimalSeparator(text_);
        caret_ = dec >= 0 ? dec : static_cast<int>(text_.size());
        return true;
    }
    // Example: deleting '2' from "1,234" gives "1,34" with one digit before. The reformat gives
    // "134", and AfterDigits(…, 1) puts the caret at 1.
    caret_ = AfterDigits(text_, digitsBefore);
    return true;
}

void CGXBCurrencyEdit::DeleteChars() {
    if (IsReadOnly())
        return;
    const std::string oldText = text_;
    const int oldCaret = caret_;
    std::string next = text_;
    int digitsBefore = 0;
    if (HasSelection()) {
        int a = 0;
        int b = 0;
        SelectionBounds(a, b);
        next.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
        // The digits left before the selection start are what fixes the caret after the reformat.
        digitsBefore = CountDigits(std::string_view(next).substr(0, static_cast<std::size_t>(a)));
    } else {
        const int dec = format_->FindDecimalSeparator(next);
        // Delete skips forward over non-digits, so separators and symbols are stepped over. With
        // no digit after the caret, nothing happens.
        int i = caret_;
        while (i < static_cast<int>(next.size()) && !IsDigit(next[static_cast<std::size_t>(i)]))
            ++i;
        if (i >= static_cast<int>(next.size()))
            return;
        // A fraction digit is set to 0 rather than removed, so the fraction keeps its length. The
        // caret then goes after that 0.
        if (dec >= 0 && i > dec) {
            next[static_cast<std::size_t>(i)] = '0';
            digitsBefore =
                CountDigits(std::string_view(next).substr(0, static_cast<std::size_t>(i) + 1));
        } else {
            next.erase(static_cast<std::size_t>(i), 1);
            digitsBefore =
                CountDigits(std::string_view(next).substr(0, static_cast<std::size_t>(i)));
        }
    }
    if (ReformatKeepingDigits(next, digitsBefore))
        AfterEdit(oldText, oldCaret);
}

void CGXBCurrencyEdit::Backspace() {
    if (IsReadOnly())
        return;
    if (HasSelection()) {
        DeleteChars();
        return;
    }
    int s = 0;
    int e = 0;
    // With the caret at or before the first digit, there is nothing to erase.
    if (!format_->FindDigitSpan(text_, s, e) || caret_ <= s)
        return;
    const std::string oldText = text_;
    const int oldCaret = caret_;
    // The search starts just before the caret but never beyond the span, and walks back over
    // separators. Example: in "1,234" with caret 2, it passes ',' to erase '1', leaving "234".
    int i = std::min(caret_, e + 1) - 1;
    while (i >= s && !IsDigit(text_[static_cast<std::size_t>(i)])) --i;
    if (i < s)
        return;
    const int dec = format_->FindDecimalSeparator(text_);
    std::string next = text_;
    if (dec >= 0 && i > dec) {
        // A fraction digit becomes 0 and the caret moves onto it; the integer part and so the
        // distance from the end stay as they are.
        next[static_cast<std::size_t>(i)] = '0';
        // The distance is measured before the reformat, which may change the text's length ahead
        // of the digit.
        const int fromEnd = static_cast<int>(next.size()) - i;
        if (!SetTextParsed(next))
            return;
        caret_ = std::max(0, static_cast<int>(text_.size()) - fromEnd);
        AfterEdit(oldText, oldCaret);
        return;
    }
    next.erase(static_cast<std::size_t>(i), 1);
    const int digitsBefore =
        CountDigits(std::string_view(next).substr(0, static_cast<std::size_t>(i)));
    if (ReformatKeepingDigits(next, digitsBefore))
        AfterEdit(oldText, oldCaret);
}

void CGXBCurrencyEdit::ToggleSign() {
    if (IsReadOnly())
        return;
    int s = 0;
    int e = 0;
    const bool hasSpan = format_->FindDigitSpan(text_, s, e);
    int a = 0;
    int b = 0;
    SelectionBounds(a, b);
    // The selection counts as whole when it is the full text, or when it holds the digit span plus
    // at least one character outside it. A whole selection makes the amount negative instead of
    // flipping the sign.
    const bool whole = HasSelection() && ((a == 0 && b == static_cast<int>(text_.size())) ||
                                          (hasSpan && a <= s && b > e && (a < s || b > e + 1)));
    const int oldSpanStart = hasSpan ? s : 0;
    const int oldCaret = caret_;
    const int oldSelStart = selStart_;
    const int oldSelEnd = selEnd_;
    negative_ = whole ? true : !negative_;
    SaveUndo(text_, caret_);
    SetRawWindowText(format_->FormatValue(magnitude_, negative_));
    // When the new text has no digit span, the caret and selection are only clamped, by
    // SetRawWindowText.
    if (format_->FindDigitSpan(text_, s, e)) {
        if (whole) {
            selStart_ = s;
            selEnd_ = e + 1;
            caret_ = e + 1;
        } else {
            // The sign's characters come or go before the number: the caret and a selection
            // move with it, so they keep their digits and stay inside the new text.
            const int len = static_cast<int>(text_.size());
            // Example: if the span start goes from 1 to 2, the shift is 1 and caret 2 becomes 3.
            const int shift = hasSpan ? s - oldSpanStart : 0;
            caret_ = std::clamp(oldCaret + shift, 0, len);
            if (oldSelStart >= 0) {
                selStart_ = std::clamp(oldSelStart + shift, 0, len);
                selEnd_ = std::clamp(oldSelEnd + shift, 0, len);
            }
        }
    }
    Invalidate(false);
}

std::string CGXBCurrencyEdit::PreparePasteText(const std::string& text) {
    // When the selection covers the whole number, the clipboard text goes in as it is, sign and
    // separators included, for the format to parse. Otherwise only its digits go in, so "1,000"
    // inserts "1000".
    if (SelectionCoversSpan())
        return text;
    std::string digits;
    for (char c : text)
        if (IsDigit(c))
            digits += c;
    return digits;
}

void CGXBCurrencyEdit::Copy() {
    if (!HasSelection())
        return;
    int a = 0;
    int b = 0;
    SelectionBounds(a, b);
    fw::Clipboard clip;
    if (!clip.IsOpen())
        return;
    clip.Empty();
    // The exact shown characters are copied, separators and symbols included.
    clip.SetText(text_.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
}

void CGXBCurrencyEdit::OnEditCut() {
    if (IsReadOnly() || !HasSelection())
        return;
    // Copy runs first, because DeleteChars would remove the selection it reads. The delete still
    // happens when the clipboard cannot be opened.
    Copy();
    DeleteChars();
}

void CGXBCurrencyEdit::Paste() {
    if (IsReadOnly())
        return;
    const std::optional<std::string> text = fw::Clipboard::ReadText();
    if (!text || text->empty())
        return;
    const std::string prepared = PreparePasteText(*text);
    // A clipboard text with no digits inserts nothing.
    if (!prepared.empty())
        InsertText(prepared);
}

void CGXBCurrencyEdit::Clear() {
    if (IsReadOnly())
        return;
    if (HasSelection()) {
        DeleteChars();
        return;
    }
    // With no selection the amount becomes zero through SetAmount. That saves an undo entry but
    // sends neither EN_UPDATE nor EN_CHANGE.
    SetValue(0);
}

void CGXBCurrencyEdit::DestroyCaretAndSelection() {
    // Only the selection is cleared, and caret_ keeps its place.
    selStart_ = -1;
    selEnd_ = 0;
    Invalidate(false);
}
