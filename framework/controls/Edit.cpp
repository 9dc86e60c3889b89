/*
 * Presents one of two toolkit editors as a Windows-style edit control: Create makes a multi-line
 * plain-text editor when ES_MULTILINE is set and a single-line editor otherwise, and the other
 * methods branch on which of line_ and plain_ exists. Each text change the widget reports runs
 * TextChanged, which holds user edits to the character limit through KeepToLimit, keeps the
 * modified flag and the character count shownChars_, then sends EN_CHANGE. Code that changes the
 * text itself raises settingByCode_ around the change, so TextChanged lets it through unlimited
 * and leaves the modified flag alone. DefWindowProc maps the EM_ and font messages onto the member
 * functions.
 */
#include "framework/controls/Edit.h"
#include "framework/base/QtText.h"
#include "framework/drawing/DeviceContext.h"

#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace fw {
Edit::Edit() = default;

bool Edit::Create(DWORD style, const Rect& rect, Window* parent, UINT id) {
    if (!Window::Create(parent, rect, id, style | WS_CHILD))
        return false;
    if (style & ES_MULTILINE) {
        plain_ = new QPlainTextEdit(this);
        plain_->setTabChangesFocus(true);
        // On a multi-line edit ES_AUTOHSCROLL turns wrapping off, so long lines scroll sideways;
        // without it lines wrap at the widget's width.
        plain_->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                         : QPlainTextEdit::WidgetWidth);
        // The widget signals changes made by the program as well as typing; TextChanged tells them
        // apart by settingByCode_.
        connect(plain_, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
        SetInner(plain_);
    } else {
        line_ = new QLineEdit(this);
        if (style & ES_PASSWORD) {
            line_->setEchoMode(QLineEdit::Password);
            // Only a password line watches the caret, since only its mask shows each UTF-16 unit
            // as a place the caret can stop.
            connect(line_, &QLineEdit::cursorPositionChanged, this,
                    [this](int from, int to) { KeepCaretOffHalfAChar(from, to); });
        }
        if (style & ES_CENTER)
            line_->setAlignment(Qt::AlignHCenter);
        // Set after ES_CENTER, so a style with both bits aligns right, as ShowAlignment also
        // decides.
        if (style & ES_RIGHT)
            line_->setAlignment(Qt::AlignRight);
        // Framed as a dialog's edit field is (WS_BORDER); a grid cell's edit lies in its cell
        // without one.
        line_->setFrame((style & WS_BORDER) != 0);
        connect(line_, &QLineEdit::textChanged, this, [this] { TextChanged(); });
        SetInner(line_);
    }
    // Through SetReadOnly, so the widget and the style's ES_READONLY bit agree.
    if (style & ES_READONLY)
        SetReadOnly(true);
    return true;
}

// Example with a limit of 5 and 4 characters shown: a paste making 7 is cut to 5 by KeepToLimit;
// the cut re-enters here, now within the limit, records 5 and sends EN_CHANGE, so the outer call
// returns without sending a second one.
void Edit::TextChanged() {
    const QString text = Text();
    const qsizetype count = CharCount(text);
    // Text set by the program skips both the limit and the modified flag.
    if (!settingByCode_) {
        const bool wasModified = modified_;
        modified_ = true;
        switch (KeepToLimit(text, count)) {
            case Limited::AsChanged:
                break;
            case Limited::Cut:
                return;  // the cut calls back
            case Limited::TakenBack:
                // The text is back as it was, so the flag returns to its value before this change.
                modified_ = wasModified;
                return;
        }
    }
    // KeepToLimit compares the next change against this count to tell growth from shrinking.
    shownChars_ = count;
    NotifyParentCommand(EN_CHANGE);
}

// Example: in a masked text of a, an emoji at units 1 and 2, and b, a caret moving right from 1 to
// 2 goes on to 3, and one moving left from 3 to 2 goes on to 1.
void Edit::KeepCaretOffHalfAChar(int from, int to) {
    // A password line shows one mask character per UTF-16 unit, so its caret can stop inside an
    // emoji, where Backspace would take half of it: the caret goes on over the emoji, the way it
    // was going (a selection keeps its other end).
    const QString text = line_->text();
    // Nothing happens at either end of the text, or unless UnitsOfCharAt gives 2 for the unit just
    // before the caret.
    if (to <= 0 || to >= text.size() || UnitsOfCharAt(text, to - 1) != 2)
        return;
    const int target = to > from ? to + 1 : to - 1;
    if (!line_->hasSelectedText()) {
        line_->setCursorPosition(target);
        return;
    }
    // The anchor is whichever end of the selection is not the caret just moved to.
    const int anchor =
        line_->selectionStart() == to ? line_->selectionEnd() : line_->selectionStart();
    // A negative length selects backwards from the anchor, so the caret lands on target in either
    // direction.
    line_->setSelection(anchor, target - anchor);
}

QString Edit::Text() const {
    return line_ ? line_->text() : plain_ ? plain_->toPlainText() : QString();
}

// Example of the early return: a program-set text of 9 characters under a limit of 5 still lets
// the user delete, since 8 is no more than the 9 shown.
Edit::Limited Edit::KeepToLimit(const QString& text, qsizetype count) {
    // The limit counts characters, not the toolkit's UTF-16 units: what goes beyond it is cut,
    // never half of an emoji (which would read back as "?").
    if (limit_ <= 0 || count <= limit_ || count <= shownChars_)
        return Limited::AsChanged;  // within the limit, or a text past it made no longer
    if (shownChars_ >= limit_) {
        // Nothing more goes into a text at or past the limit: what the change put in is taken
        // out again, rather than cutting off what the text held.
        const int caret = line_ ? line_->cursorPosition() : plain_->textCursor().position();
        // The text grew by count - shownChars_ characters, taken to end at the caret; StartOfAdded
        // gives where that added run begins, and the run from there to the caret is removed.
        const int from = static_cast<int>(StartOfAdded(text, caret, count - shownChars_));
        // Guarded so the removal re-enters TextChanged only to record the count and send
        // EN_CHANGE, without being limited again.
        settingByCode_ = true;
        if (line_) {
            line_->setSelection(from, caret - from);
            line_->del();
        } else {
            QTextCursor c = plain_->textCursor();
            c.setPosition(from);
            c.setPosition(caret, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        settingByCode_ = false;
        return Limited::TakenBack;
    }
    // The text was under the limit and is past it now: kept turns limit_ characters into UTF-16
    // units and everything after them goes, e.g. 3 shown and a paste making 8 under a limit of 5
    // keeps the first 5 characters.
    const int kept = static_cast<int>(UnitsOfChars(text, limit_));
    if (line_) {
        const int caret = line_->cursorPosition();
        line_->setSelection(kept, static_cast<int>(text.size()) - kept);
        line_->del();
        // The caret stays where it was unless that lay in the removed tail.
        line_->setCursorPosition(std::min(caret, kept));
    } else {
        // The cut is not guarded, so it re-enters TextChanged, where the shortened text passes as
        // within the limit.
        QTextCursor c = plain_->textCursor();
        c.movePosition(QTextCursor::End);
        c.setPosition(kept, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    return Limited::Cut;
}

void Edit::SetWindowText(std::string_view text) {
    // The guard lets a text of any length in, past the limit, yet TextChanged still records its
    // count and sends EN_CHANGE.
    settingByCode_ = true;
    if (line_)
        line_->setText(ToQString(text));
    if (plain_)
        plain_->setPlainText(ToQString(text));
    settingByCode_ = false;
    modified_ = false;  // text set by the program is not a change by the user
}

std::string Edit::GetWindowText() const {
    if (line_)
        return line_->text().toStdString();
    if (plain_)
        return plain_->toPlainText().toStdString();
    return {};
}

// Positions index the widget's QString, in UTF-16 units: SetSel(0, -1) selects everything, a start
// past the end is clamped to it, and a start after end gives a backwards selection with the caret
// at end.
void Edit::SetSel(int start, int end, bool) {
    if (line_) {
        const int len = static_cast<int>(line_->text().size());
        if (start < 0) {
            line_->deselect();
            return;
        }
        if (end < 0 || end > len)
            end = len;
        start = std::min(start, len);
        // The caret ends at `end`, as a selection made from start to end has it.
        line_->setSelection(start, end - start);
    } else if (plain_) {
        // The widget's cursor is copied, changed and set back, since changing the copy alone would
        // not show; a negative start drops the selection and keeps the caret.
        QTextCursor c = plain_->textCursor();
        const int len = static_cast<int>(plain_->toPlainText().size());
        if (start < 0) {
            c.clearSelection();
        } else {
            if (end < 0 || end > len)
                end = len;
            c.setPosition(std::min(start, len));
            c.setPosition(end, QTextCursor::KeepAnchor);
        }
        plain_->setTextCursor(c);
    }
}

// With no selection both ends are the caret; with neither widget both are 0.
void Edit::GetSel(int& start, int& end) const {
    if (line_) {
        if (line_->hasSelectedText()) {
            start = line_->selectionStart();
            end = line_->selectionEnd();
        } else {
            start = end = line_->cursorPosition();
        }
    } else if (plain_) {
        const QTextCursor c = plain_->textCursor();
        start = c.selectionStart();
        end = c.selectionEnd();
    } else {
        start = end = 0;
    }
}

int Edit::CharFromPos(Point point) const {
    // The point is in this control's coordinates and is mapped into the inner widget; the
    // multi-line editor measures from its viewport, inside its frame.
    const QPoint p(point.x, point.y);
    if (line_)
        return line_->cursorPositionAt(line_->mapFrom(this, p));
    if (plain_)
        return plain_->cursorForPosition(plain_->viewport()->mapFrom(this, p)).position();
    return 0;
}

// Inserting replaces the selection and counts as a user edit: the limit applies and the modified
// flag is set. The undo flag is ignored.
void Edit::ReplaceSel(std::string_view text, bool) {
    if (line_) {
        line_->insert(ToQString(text));
    } else if (plain_) {
        plain_->insertPlainText(ToQString(text));
    }
}

// A negative limit is stored as 0, no limit.
void Edit::LimitText(int maxChars) {
    // The text there stays whole: the limit holds back only what is typed from now on.
    limit_ = std::max(0, maxChars);
}

void Edit::SetReadOnly(bool readOnly) {
    if (line_)
        line_->setReadOnly(readOnly);
    if (plain_)
        plain_->setReadOnly(readOnly);
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
}

void Edit::SetAlignment(DWORD esAlign) {
    ModifyStyle(ES_CENTER | ES_RIGHT, esAlign & (ES_CENTER | ES_RIGHT));
    ShowAlignment();
}

void Edit::ShowAlignment() {
    // Read back from the style, so a style with both bits shows as right-aligned.
    const DWORD esAlign = GetStyle() & (ES_CENTER | ES_RIGHT);
    const Qt::Alignment h = esAlign & ES_RIGHT    ? Qt::AlignRight
                            : esAlign & ES_CENTER ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
    // The single line is also centred vertically in its height.
    if (line_)
        line_->setAlignment(h | Qt::AlignVCenter);
    if (plain_) {
        // The document's default option is copied and changed so its other settings, such as
        // wrapping, stay.
        QTextOption option = plain_->document()->defaultTextOption();
        option.setAlignment(h);
        plain_->document()->setDefaultTextOption(option);
    }
}

void Edit::SetFont(const LogFont& font) {
    // Realizing and re-laying out the text is not free: a font given again changes nothing.
    if (fontGiven_ && font == font_)
        return;
    fontGiven_ = true;
    font_ = font;
    // A 1x1 image is only a paint target for DeviceContext, to learn the font it realizes from the
    // logical one.
    QImage scratch(1, 1, QImage::Format_RGB32);
    DeviceContext dc(&scratch);
    dc.SelectFont(font);
    const QFont realized = dc.RealizedFont();
    // Before Create there is no inner widget; the font is still remembered in font_.
    if (QWidget* inner = Inner())
        inner->setFont(realized);
}

void Edit::SetColors(ColorRef text, ColorRef background) {
    if (colorsGiven_ && text == textColor_ && background == bkColor_)
        return;
    colorsGiven_ = true;
    textColor_ = text;
    bkColor_ = background;
    QWidget* inner = Inner();
    if (!inner)
        return;
    QPalette palette = inner->palette();
    // Only the Active and Inactive groups are set, so disabled colours stay the style's; Base
    // fills behind the text, Window the area around it.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, ToQColor(text));
        palette.setColor(group, QPalette::Base, ToQColor(background));
        palette.setColor(group, QPalette::Window, ToQColor(background));
    }
    inner->setPalette(palette);
    inner->setAutoFillBackground(true);
}

bool Edit::IsReadOnly() const {
    return line_ ? line_->isReadOnly() : (plain_ ? plain_->isReadOnly() : false);
}

int Edit::GetLineCount() const {
    // Counts text blocks, the paragraphs between line breaks, not wrapped screen lines; a single
    // line gives 1.
    return plain_ ? plain_->document()->blockCount() : 1;
}

void Edit::LineScroll(int lines, int) {
    // The plain-text editor's vertical scroll bar steps in lines, so lines is added directly; the
    // character count, and single-line edits, are ignored.
    if (plain_)
        plain_->verticalScrollBar()->setValue(plain_->verticalScrollBar()->value() + lines);
}

LRESULT Edit::DefWindowProc(Message& m) {
    switch (m.id) {
        case WM_STYLECHANGED:
            // The text follows alignment bits set by anyone, not only by SetAlignment.
            if (static_cast<LPARAM>(m.wParam) == GWL_STYLE)
                ShowAlignment();
            return Control::DefWindowProc(m);
        case EM_SETSEL:
            SetSel(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
            return 1;
        case EM_GETSEL: {
            int s = 0, e = 0;
            GetSel(s, e);
            // Start goes into the low 16 bits and end into the high 16 bits.
            return MAKELPARAM(s, e);
        }
        case EM_REPLACESEL:
            if (m.lParam)
                ReplaceSel(reinterpret_cast<const char*>(m.lParam));
            return 0;
        case EM_LIMITTEXT:
            LimitText(static_cast<int>(m.wParam));
            return 0;
        case EM_GETLIMITTEXT:
            // With no limit a fixed large value is answered instead of 0.
            return limit_ > 0 ? limit_ : 0x7FFFFFFE;
        case WM_SETFONT:
            // wParam carries a LogFont pointer here, 0 meaning the default GUI font; a nonzero
            // lParam asks for a redraw.
            SetFont(m.wParam ? *reinterpret_cast<const LogFont*>(m.wParam) : DefaultGuiFont());
            if (m.lParam)
                Invalidate(false);
            return 0;
        case WM_GETFONT:
            // The address of font_ stays valid while this control lives; 0 until a font is given.
            return fontGiven_ ? reinterpret_cast<LRESULT>(&font_) : 0;
        case EM_SETREADONLY:
            SetReadOnly(m.wParam != 0);
            return 1;
        case EM_GETMODIFY:
            return GetModify() ? 1 : 0;
        case EM_SETMODIFY:
            SetModify(m.wParam != 0);
            return 0;
        case EM_GETLINECOUNT:
            return GetLineCount();
        case EM_LINESCROLL:
            LineScroll(static_cast<int>(m.lParam), static_cast<int>(m.wParam));
            return 1;
        case EM_SCROLLCARET:
            // The caret is not scrolled to, yet success is answered.
            return 1;
        default:
            return Control::DefWindowProc(m);
    }
}

}  // namespace fw
