/*
 * Presents a QTextEdit as a rich edit control. Content goes in and out as paragraphs of formatted
 * runs, which the helper functions translate to and from Qt character and block formats. Each edit
 * reaches TextChanged, which enforces the character limit and sends EN_CHANGE. The settingByCode_
 * flag marks edits made by the control's own setters, so they only update the shown count.
 * RequiredHeight and Render lay out a clone of the document at a given width, leaving the visible
 * editor untouched.
 */
#include "framework/controls/RichEdit.h"

#include "framework/base/QtText.h"
#include "framework/drawing/DeviceContext.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace fw {

namespace {

// This is the document margin in pixels on each side, set in Create.
constexpr qreal kMargin = 1;

// Only the fields in the mask are set, so merging the result leaves the text's other properties
// alone. An empty face, a size of 0 or less, and kRichAutoColor are also left unset. Sizes go from
// twips to points: 240 twips gives 12 pt.
QTextCharFormat ToQFormat(const RichCharFormat& f, unsigned mask) {
    QTextCharFormat q;
    if (mask & CFM_BOLD)
        q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    if (mask & CFM_ITALIC)
        q.setFontItalic(f.italic);
    if (mask & CFM_UNDERLINE)
        q.setFontUnderline(f.underline);
    if (mask & CFM_STRIKEOUT)
        q.setFontStrikeOut(f.strikeOut);
    if ((mask & CFM_FACE) && !f.face.empty())
        q.setFontFamilies({ToQString(f.face)});
    if ((mask & CFM_SIZE) && f.sizeTwips > 0)
        q.setFontPointSize(f.sizeTwips / 20.0);
    if ((mask & CFM_COLOR) && f.color != kRichAutoColor)
        q.setForeground(ToQColor(f.color));
    return q;
}

// Weights from DemiBold upward read as bold. Properties missing from the format keep
// RichCharFormat's defaults. Example: 10.5 pt reads back as 210 twips.
RichCharFormat FromQFormat(const QTextCharFormat& q) {
    RichCharFormat f;
    f.bold = q.fontWeight() >= QFont::DemiBold;
    f.italic = q.fontItalic();
    f.underline = q.fontUnderline();
    f.strikeOut = q.fontStrikeOut();
    if (q.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = q.fontFamilies().toStringList();
        if (!families.isEmpty())
            f.face = families.first().toStdString();
    }
    if (q.hasProperty(QTextFormat::FontPointSize))
        f.sizeTwips = static_cast<int>(std::lround(q.fontPointSize() * 20));
    if (q.hasProperty(QTextFormat::ForegroundBrush))
        f.color = FromQColor(q.foreground().color());
    return f;
}

Qt::Alignment ToQAlign(RichAlign a) {
    return a == RichAlign::Center  ? Qt::AlignHCenter
           : a == RichAlign::Right ? Qt::AlignRight
                                   : Qt::AlignLeft;
}

// Any alignment without a centre or right bit, justified included, reads as Left.
RichAlign FromQAlign(Qt::Alignment a) {
    if (a & Qt::AlignHCenter)
        return RichAlign::Center;
    if (a & Qt::AlignRight)
        return RichAlign::Right;
    return RichAlign::Left;
}

// Line breaks inside a paragraph are the document's line separators.
QString RunText(std::string_view text) {
    QString q = ToQString(text);
    // Removing '\r' as well makes a CRLF pair become a single separator.
    q.replace(QLatin1Char('\n'), QChar::LineSeparator);
    q.remove(QLatin1Char('\r'));
    return q;
}

// The window's own paste (a key it handles itself, the middle button) takes the plain text of
// whatever is offered, and nothing from an offer without text: the text engine's readers for
// other forms never see what another program put on the clipboard, nor an offer of no form.
class PlainPasteEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return source && source->hasText();
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (!source || !source->hasText())
            return;
        // The copy carries only the text, so the base class never sees any other form the offer
        // held.
        QMimeData plain;
        plain.setText(source->text());
        QTextEdit::insertFromMimeData(&plain);
    }
};

}  // namespace

RichEdit::RichEdit() = default;

bool RichEdit::Create(DWORD style, const Rect& rect, Window* parent, UINT id) {
    if (!Window::Create(parent, rect, id, style | WS_CHILD))
        return false;
    edit_ = new PlainPasteEdit(this);
    // Dropped or pasted text comes in as plain text.
    edit_->setAcceptRichText(false);
    edit_->setFrameShape(QFrame::NoFrame);
    // Tab moves the focus on instead of inserting a tab.
    edit_->setTabChangesFocus(true);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->document()->setDocumentMargin(kMargin);
    connect(edit_, &QTextEdit::textChanged, this, [this] { TextChanged(); });
    SetInner(edit_);
    // This goes through SetReadOnly, so the widget and the ES_READONLY style bit agree from the
    // start.
    if (style & ES_READONLY)
        SetReadOnly(true);
    return true;
}

void RichEdit::TextChanged() {
    // Characters are counted rather than string units, to match the limit.
    const QString text = edit_->document()->toPlainText();
    const qsizetype count = CharCount(text);
    if (settingByCode_) {
        shownChars_ = count;
        return;
    }
    // The limit holds typing back and counts characters, an emoji as one. A text already past
    // it (the program put it in) stays whole: what a change adds to it is taken out again. A
    // text within it is cut where typing took it beyond, never inside an emoji.
    if (limit_ > 0 && count > limit_ && count > shownChars_) {
        settingByCode_ = true;
        QTextCursor c(edit_->document());
        if (shownChars_ >= limit_) {
            const int caret = edit_->textCursor().position();
            c.setPosition(static_cast<int>(StartOfAdded(text, caret, count - shownChars_)));
            c.setPosition(caret, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            settingByCode_ = false;
            return;  // nothing changed, in the end
        }
        // The limit is in characters but cursor positions are in string units, hence the
        // conversion.
        c.setPosition(static_cast<int>(UnitsOfChars(text, limit_)));
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();  // calls back, which counts what is left
        settingByCode_ = false;
    } else {
        shownChars_ = count;
    }
    // Only edits that get past the limit mark the text modified and send EN_CHANGE.
    modified_ = true;
    NotifyParentCommand(EN_CHANGE);
}

// The setter's own edits are silenced, then one EN_CHANGE follows, and the text counts as
// unmodified. The first paragraph reuses the empty block left by clear(), so no blank paragraph
// precedes the content.
void RichEdit::SetContent(const std::vector<RichParagraph>& paragraphs) {
    settingByCode_ = true;
    QTextDocument* doc = edit_->document();
    doc->clear();
    QTextCursor c(doc);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const RichParagraph& p = paragraphs[i];
        QTextBlockFormat block;
        block.setAlignment(ToQAlign(p.align));
        if (i == 0)
            c.setBlockFormat(block);
        else
            c.insertBlock(block, QTextCharFormat());
        for (const RichRun& run : p.runs)
            c.insertText(RunText(run.text), ToQFormat(run.format, CFM_ALL));
    }
    settingByCode_ = false;
    modified_ = false;
    NotifyParentCommand(EN_CHANGE);
}

// Each block becomes a paragraph and each fragment, a stretch of one format, becomes a run. An
// empty paragraph has no runs.
std::vector<RichParagraph> RichEdit::GetContent() const {
    std::vector<RichParagraph> out;
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) {
        RichParagraph p;
        p.align = FromQAlign(b.blockFormat().alignment());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            QString text = f.text();
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            p.runs.push_back({text.toStdString(), FromQFormat(f.charFormat())});
        }
        out.push_back(std::move(p));
    }
    return out;
}

void RichEdit::SetWindowText(std::string_view text) {
    settingByCode_ = true;
    // Line breaks in the text become paragraphs here, unlike the runs of SetContent.
    edit_->setPlainText(ToQString(text));
    settingByCode_ = false;
    modified_ = false;
    NotifyParentCommand(EN_CHANGE);
}

std::string RichEdit::GetWindowText() const {
    return edit_->toPlainText().toStdString();
}

int RichEdit::GetTextLength() const {
    // characterCount includes the closing paragraph separator, so an empty editor gives 0.
    return edit_->document()->characterCount() - 1;
}

// A negative start clears the selection. A negative end, or one past the text, means the end.
// Example: with 5 characters, SetSel(2, -1) selects 2 to 5.
void RichEdit::SetSel(int start, int end) {
    QTextCursor c = edit_->textCursor();
    const int len = GetTextLength();
    if (start < 0) {
        c.clearSelection();
    } else {
        if (end < 0 || end > len)
            end = len;
        c.setPosition(std::min(start, len));
        c.setPosition(end, QTextCursor::KeepAnchor);
    }
    edit_->setTextCursor(c);
}

void RichEdit::GetSel(int& start, int& end) const {
    const QTextCursor c = edit_->textCursor();
    // Start is never after end, whichever way the selection was made.
    start = c.selectionStart();
    end = c.selectionEnd();
}

std::string RichEdit::GetSelText() const {
    QString text = edit_->textCursor().selectedText();
    // selectedText puts a paragraph separator between blocks and a line separator at breaks inside
    // one; both come back as '\n'.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.toStdString();
}

void RichEdit::ReplaceSel(std::string_view text) {
    QTextCursor c = edit_->textCursor();
    c.insertText(ToQString(text));
    edit_->setTextCursor(c);
}

int RichEdit::CharFromPos(Point p) const {
    // The point is in the control's coordinates, mapped into the viewport before the lookup.
    const QPoint in = edit_->viewport()->mapFrom(this, QPoint(p.x, p.y));
    return edit_->cursorForPosition(in).position();
}

// Lines here are drawn lines, wrapped ones included, and a block without a layout counts as one.
// An index past the text gives the last line. Example: blocks of 2 and 3 lines, with the index on
// the second line of the second block, give 2 + 1 = 3.
int RichEdit::LineFromChar(int index) const {
    const QTextBlock block = edit_->document()->findBlock(std::max(0, index));
    if (!block.isValid())
        return std::max(0, GetLineCount() - 1);
    int line = 0;
    for (QTextBlock b = edit_->document()->begin(); b != block; b = b.next())
        line += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine l = layout->lineForTextPosition(index - block.position());
        if (l.isValid())
            line += l.lineNumber();
    }
    return line;
}

int RichEdit::GetLineCount() const {
    int lines = 0;
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    return lines;
}

// Without all, the format goes on the selection and also into the typing format, so the next typed
// text takes it too.
void RichEdit::SetCharFormat(const RichCharFormat& format, unsigned mask, bool all) {
    QTextCursor c = edit_->textCursor();
    if (all)
        c.select(QTextCursor::Document);
    c.mergeCharFormat(ToQFormat(format, mask));
    if (!all)
        edit_->mergeCurrentCharFormat(ToQFormat(format, mask));
}

void RichEdit::SetAlignment(RichAlign align, bool all) {
    QTextCursor c = edit_->textCursor();
    if (all)
        c.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(ToQAlign(align));
    // Each block the cursor or selection touches takes the alignment.
    c.mergeBlockFormat(block);
}

RichCharFormat RichEdit::GetSelectionCharFormat() const {
    // The cursor's format is that of the character just before its position.
    return FromQFormat(edit_->textCursor().charFormat());
}

RichAlign RichEdit::GetSelectionAlignment() const {
    return FromQAlign(edit_->textCursor().blockFormat().alignment());
}

void RichEdit::SetDefaultFont(const LogFont& font) {
    // Selecting the font into a device context on a 1x1 image shows which font it really becomes;
    // that font is the document default.
    QImage scratch(1, 1, QImage::Format_RGB32);
    DeviceContext dc(&scratch);
    dc.SelectFont(font);
    edit_->document()->setDefaultFont(dc.RealizedFont());
}

void RichEdit::SetBackgroundColor(ColorRef color) {
    // The colour is kept for Render, which fills its image with it.
    background_ = color;
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    edit_->setPalette(pal);
}

void RichEdit::SetReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
    // The ES_READONLY style bit follows the widget's read-only state.
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
}

bool RichEdit::IsReadOnly() const {
    return edit_->isReadOnly();
}

int RichEdit::RequiredHeight(int width) const {
    // A clone is laid out, so the shown document keeps its own width. The width is at least 1, and
    // the height is rounded up.
    const std::unique_ptr<QTextDocument> doc(edit_->document()->clone());
    doc->setTextWidth(std::max(1, width));
    return static_cast<int>(std::ceil(doc->size().height()));
}

void RichEdit::Render(DeviceContext& dc, const Rect& r) const {
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    // An empty rectangle draws nothing. Text that reaches past the rectangle's height is clipped.
    const std::unique_ptr<QTextDocument> doc(edit_->document()->clone());
    doc->setTextWidth(r.Width());
    QImage image(r.Width(), r.Height(), QImage::Format_RGB32);
    image.fill(ToQColor(background_));
    {
        // The painter lives in its own scope, so it has finished with the image before the image
        // is made into a bitmap.
        QPainter painter(&image);
        QAbstractTextDocumentLayout::PaintContext context;
        // Text without its own colour draws black.
        context.palette.setColor(QPalette::Text, Qt::black);
        context.clip = QRectF(0, 0, r.Width(), r.Height());
        painter.setClipRect(context.clip);
        doc->documentLayout()->draw(&painter, context);
    }
    DeviceContext mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectBitmap(Bitmap::FromImage(image));
    // The finished image is copied to the rectangle's top-left corner in dc.
    dc.BitBlt(r.left, r.top, r.Width(), r.Height(), &mem, 0, 0, SRCCOPY);
}

}  // namespace fw
