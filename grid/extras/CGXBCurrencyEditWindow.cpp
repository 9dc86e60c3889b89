// The currency edit as a window: its calculator, context menu, messages, keys, mouse, focus
// and painting.
#include "grid/extras/CGXBCurrencyEdit.h"

#include "framework/base/CommandIds.h"
#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/PaintContext.h"
#include "framework/persist/Clipboard.h"
#include "framework/window/SystemMetrics.h"
#include "framework/window/VirtualKeys.h"
#include "grid/controls/GXUtf8Chars.h"
#include "grid/core/GXLibraryState.h"
#include "grid/extras/CGXBPopupCalculator.h"

#include <QMenu>

#include <algorithm>

namespace {

// Edit messages the framework's own edit does not number.
constexpr fw::UINT WM_SETREDRAW = 0x000B;
constexpr fw::UINT WM_CUT = 0x0300;
constexpr fw::UINT WM_COPY = 0x0301;
constexpr fw::UINT WM_PASTE = 0x0302;
constexpr fw::UINT WM_CLEAR = 0x0303;
constexpr fw::UINT WM_UNDO = 0x0304;
constexpr fw::UINT EM_CANUNDO = 0x00C6;
constexpr fw::UINT EM_UNDO = 0x00C7;
constexpr fw::UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr fw::UINT EM_SETMARGINS = 0x00D3;
constexpr fw::WPARAM EC_LEFTMARGIN = 1;
constexpr fw::WPARAM EC_RIGHTMARGIN = 2;
// EC_USEFONTINFO is compared against the whole wParam in EM_SETMARGINS, while the two margin flags
// are tested as bits.
constexpr fw::WPARAM EC_USEFONTINFO = 0xFFFF;

}  // namespace

// --- calculator -------------------------------------------------------------------------------

bool CGXBCurrencyEdit::ShowCalculator() {
    // Activation suppression brackets only the creation of the pop-up, so it is lifted again
    // whether CreatePopup succeeds or fails.
    GXSetActivationSuppressed(true);
    // Each call replaces and destroys the previous calculator, so Calculator() reports only the
    // last one opened.
    calculator_ = std::make_unique<CGXBPopupCalculator>();
    // The calculator starts from the signed amount, e.g. -12.5 for a negative edit holding 12.5.
    calculator_->SetValue(GetValue());
    const bool ok = calculator_->CreatePopup(fw::WS_VISIBLE, 0x10, GetWindowRect(), this);
    GXSetActivationSuppressed(false);
    if (!ok)
        calculator_.reset();
    return ok;
}

// The result of ShowCalculator is dropped here; F2 reaches the same call from OnKeyDown when a
// button exists.
void CGXBCurrencyEdit::OnButtonClicked() {
    ShowCalculator();
}

// --- context menu -----------------------------------------------------------------------------

std::vector<CGXBCurrencyEdit::MenuItem> CGXBCurrencyEdit::CreateContextMenu() {
    // The greyed flags reflect the state when the menu is built: e.g. a read-only edit with a
    // selection greys Undo, Cut, Paste and Delete but leaves Copy and Select All enabled.
    const bool ro = IsReadOnly();
    const bool empty = text_.empty();
    const bool sel = HasSelection();
    bool pasteable = false;
    {
        fw::Clipboard clip;
        if (clip.IsOpen()) {
            if (const auto t = clip.GetText()) {
                double v = 0;
                bool neg = false;
                pasteable = !t->empty() && format_->ParseText(*t, v, neg);
            }
        }
    }
    return {
        {fw::MenuDef::Item("&Undo\tCtrl+Z", fw::ID_EDIT_UNDO), !undoAvailable_ || ro},
        {fw::MenuDef::Separator(), false},
        {fw::MenuDef::Item("Cu&t\tCtrl+X", fw::ID_EDIT_CUT), empty || !sel || ro},
        {fw::MenuDef::Item("&Copy\tCtrl+C", fw::ID_EDIT_COPY), empty || !sel},
        {fw::MenuDef::Item("&Paste\tCtrl+V", fw::ID_EDIT_PASTE), !pasteable || ro},
        {fw::MenuDef::Item("&Delete\tDelete", fw::ID_EDIT_CLEAR), empty || !sel || ro},
        {fw::MenuDef::Separator(), false},
        {fw::MenuDef::Item("Select &All", fw::ID_EDIT_SELECT_ALL), empty},
    };
}

void CGXBCurrencyEdit::OnRButtonUp(UINT, fw::Point p) {
    const std::vector<MenuItem> items = CreateContextMenu();
    unsigned chosen = 0;
    // When the hook is set it replaces the toolkit menu entirely; otherwise each command id
    // travels in its action's data and is read back from the chosen action.
    if (menuHook) {
        chosen = menuHook(items);
    } else {
        QMenu menu(this);
        for (const MenuItem& m : items) {
            if (m.item.separator) {
                menu.addSeparator();
                continue;
            }
            QAction* a = menu.addAction(QString::fromStdString(m.item.text));
            // Greyed items are added disabled, so the toolkit menu cannot return their ids.
            a->setEnabled(!m.greyed);
            a->setData(m.item.id);
        }
        if (QAction* a = menu.exec(mapToGlobal(QPoint(p.x, p.y))))
            chosen = a->data().toUInt();
    }
    // DeleteContextMenu runs whether or not anything was chosen; a chosen id of 0 means the menu
    // was dismissed.
    DeleteContextMenu();
    if (chosen)
        OnCommand(chosen, 0);
}

bool CGXBCurrencyEdit::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
    // Only the low word of wParam selects the command; the six edit ids are handled and reported
    // handled here, everything else goes to the drop edit.
    switch (fw::LOWORD(wParam)) {
        case fw::ID_EDIT_UNDO:
            Undo();
            return true;
        case fw::ID_EDIT_CUT:
            OnEditCut();
            return true;
        case fw::ID_EDIT_COPY:
            Copy();
            return true;
        case fw::ID_EDIT_PASTE:
            Paste();
            return true;
        case fw::ID_EDIT_CLEAR:
            Clear();
            return true;
        case fw::ID_EDIT_SELECT_ALL:
            SetSel(0, -1);
            return true;
        default:
            return CGXBDropEdit::OnCommand(wParam, lParam);
    }
}

// --- messages ---------------------------------------------------------------------------------

fw::LRESULT CGXBCurrencyEdit::DefWindowProc(fw::Message& msg) {
    switch (msg.id) {
        case fw::WM_SETTEXT: {
            // A null text pointer counts as an empty string, which parses as the amount zero.
            const char* text = reinterpret_cast<const char*>(msg.lParam);
            const std::string s = text ? text : "";
            // With parsing on, a text the format refuses changes nothing and returns 0; an
            // accepted one is stored through SetAmount as a magnitude and a sign, not as the text
            // given.
            if (parseOnSetText_) {
                double v = 0;
                bool neg = false;
                if (!format_->ParseText(s, v, neg))
                    return 0;
                SetAmount(v, neg, true);
                return 1;
            }
            // With parsing off, the text is stored as given and repainted; the amount is not
            // touched here.
            SetRawWindowText(s);
            Invalidate(false);
            return 1;
        }
        case WM_SETREDRAW:
            // Any nonzero wParam turns painting back on; while it is off OnPaint returns without
            // drawing.
            redraw_ = msg.wParam != 0;
            return 0;
        case fw::EM_GETSEL:
            // Both out pointers are optional; without a selection the start reported is -1.
            if (msg.wParam)
                *reinterpret_cast<int*>(msg.wParam) = selStart_;
            if (msg.lParam)
                *reinterpret_cast<int*>(msg.lParam) = selEnd_;
            // A packed result cannot hold an end at or past 0xFFFF, so -1 is returned, though the
            // out pointers still receive the full values.
            if (selStart_ >= 0xFFFF || selEnd_ >= 0xFFFF)
                return -1;
            return fw::MAKELPARAM(selStart_, selEnd_);
        case fw::EM_SETSEL:
            return SetSel(static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
        case fw::EM_SETREADONLY:
            SetReadOnly(msg.wParam != 0);
            return 1;
        case EM_CANUNDO:
            return undoAvailable_;
        case EM_EMPTYUNDOBUFFER:
            // Only the availability flag is cleared; the saved undo text stays but CanUndo reports
            // false.
            undoAvailable_ = false;
            return 0;
        case WM_UNDO:
        // Both undo messages always report 1, whether or not an undo record existed.
        case EM_UNDO:
            Undo();
            return 1;
        case WM_CUT:
            OnEditCut();
            return 0;
        case WM_COPY:
            Copy();
            return 0;
        case WM_PASTE:
            Paste();
            return 0;
        case WM_CLEAR:
            Clear();
            return 0;
        case EM_SETMARGINS: {
            // lParam packs the left margin in its low word and the right margin in its high word.
            int left = fw::LOWORD(static_cast<fw::WPARAM>(msg.lParam));
            int right = fw::HIWORD(static_cast<fw::WPARAM>(msg.lParam));
            // EC_USEFONTINFO sets both margins to the font's average character width, measured
            // through a device context on a 1x1 image; e.g. an average width of 7 gives margins 7
            // and 7. Otherwise each flag bit updates its own side only.
            if (msg.wParam == EC_USEFONTINFO) {
                QImage probe(1, 1, QImage::Format_ARGB32);
                fw::DeviceContext dc(&probe);
                dc.SelectFont(GetFont());
                left = right = dc.GetTextMetrics().aveCharWidth;
                leftMargin_ = left;
                rightMargin_ = right;
            } else {
                if (msg.wParam & EC_LEFTMARGIN)
                    leftMargin_ = left;
                if (msg.wParam & EC_RIGHTMARGIN)
                    rightMargin_ = right;
            }
            Invalidate(false);
            return 0;
        }
        default:
            return CGXBDropEdit::DefWindowProc(msg);
    }
}

fw::UINT CGXBCurrencyEdit::OnGetDlgCode() {
    return 129;  // arrows and characters
}

bool CGXBCurrencyEdit::OnChar(UINT ch, UINT, UINT) {
    // Characters outside printable ASCII are never inserted, and all but backspace report
    // unhandled.
    if (ch < 0x20 || ch >= 0x7F)
        return ch == '\b';  // backspace was handled as a key
    const char c = static_cast<char>(ch);
    // Typing the decimal separator inserts nothing: it drops the selection and, when the text has
    // digits, puts the caret just after the last separator, or one past the last digit without
    // one. E.g. in "$12.50" the caret lands at 4, before "50".
    if (c == format_->decimalSeparator && c != 0) {
        selStart_ = -1;
        selEnd_ = 0;
        int s = 0;
        int e = 0;
        if (format_->FindDigitSpan(text_, s, e)) {
            const int dec = format_->FindDecimalSeparator(text_);
            caret_ = dec >= 0 ? dec + 1 : e + 1;
            Invalidate(false);
        }
        return true;
    }
    // A minus flips the sign instead of inserting a character.
    if (c == '-') {
        ToggleSign();
        return true;
    }
    if (c >= '0' && c <= '9') {
        InsertText(std::string(1, c));
        return true;
    }
    // Any other printable character is swallowed: reported handled but ignored.
    return true;
}

void CGXBCurrencyEdit::MoveCaret(int to, bool extend) {
    // The target is clamped to the text. Extending anchors the selection at the old caret the
    // first time, e.g. caret 2 and Shift+End on a 6-character text give selection 2..6 and caret
    // 6. Moving without extend drops the selection.
    to = std::clamp(to, 0, static_cast<int>(text_.size()));
    if (extend) {
        if (selStart_ < 0) {
            selStart_ = caret_;
        }
        selEnd_ = to;
    } else {
        selStart_ = -1;
        selEnd_ = 0;
    }
    caret_ = to;
    Invalidate(false);
}

bool CGXBCurrencyEdit::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    const bool shift = fw::IsKeyDown(fw::VK_SHIFT);
    const bool ctrl = fw::IsKeyDown(fw::VK_CONTROL);
    // A mouse drag in progress also extends, so keys pressed during a drag grow the selection.
    const bool extend = shift || mouseSelecting_;
    switch (vk) {
        case fw::VK_BACK:
            Backspace();
            return true;
        case fw::VK_END:
            MoveCaret(static_cast<int>(text_.size()), extend);
            return true;
        case fw::VK_HOME:
            MoveCaret(0, extend);
            return true;
        case fw::VK_LEFT:
            MoveCaret(GXUtf8PrevChar(text_, caret_), extend);
            return true;
        case fw::VK_RIGHT:
            MoveCaret(GXUtf8NextChar(text_, caret_), extend);
            return true;
        case fw::VK_INSERT:
            // Ctrl+Insert copies and Shift+Insert pastes at once through SendMessage; plain Insert
            // toggles overwrite.
            if (ctrl)
                SendMessage(WM_COPY);
            else if (shift)
                SendMessage(WM_PASTE);
            else
                ToggleOverwrite();
            return true;
        case fw::VK_DELETE:
            // Shift+Delete cuts; plain Delete removes characters through DeleteChars.
            if (shift)
                SendMessage(WM_CUT);
            else
                DeleteChars();
            return true;
        default:
            break;
    }
    // Ctrl+C, V, X and Z are posted, so their clipboard or undo work runs after this handler
    // returns; other Ctrl chords fall through.
    if (ctrl) {
        const fw::UINT posted = vk == 'C'   ? WM_COPY
                                : vk == 'V' ? WM_PASTE
                                : vk == 'X' ? WM_CUT
                                : vk == 'Z' ? WM_UNDO
                                            : 0;
        if (posted) {
            PostMessage(posted);
            return true;
        }
    }
    // F2 is consumed even without a button, so it never reaches the drop edit.
    if (vk == fw::VkFunction(2)) {
        if (HasButton())
            ShowCalculator();
        return true;
    }
    return CGXBDropEdit::OnKeyDown(vk, repeat, flags);
}

bool CGXBCurrencyEdit::OnSysKeyDown(UINT vk, UINT repeat, UINT flags) {
    // Shift+F10 posts a right-button release at the client centre, e.g. (50, 10) for a 100x20
    // client, so the context menu opens as for a right click.
    if (vk == fw::VkFunction(10) && fw::IsKeyDown(fw::VK_SHIFT)) {
        const fw::Rect c = GetClientRect();
        PostMessage(fw::WM_RBUTTONUP, 0, fw::MAKELPARAM(c.Width() / 2, c.Height() / 2));
        return true;
    }
    // Alt+Backspace arrives as a system key and posts an undo.
    if (vk == fw::VK_BACK) {
        PostMessage(WM_UNDO);
        return true;
    }
    return CGXBDropEdit::OnSysKeyDown(vk, repeat, flags);
}

// --- mouse and focus --------------------------------------------------------------------------

int CGXBCurrencyEdit::TextLeft(const fw::LogFont& font) const {
    // Measures the whole text in the given font and places it in TextRect by alignment.
    // Right-aligned text ends one border width inside the right edge, and left-aligned text, the
    // case for any value other than 1 or 2, starts one border in. Centred text ignores the border,
    // e.g. width 40 in a rect from 10 to 110 starts at 40.
    QImage probe(1, 1, QImage::Format_ARGB32);
    fw::DeviceContext dc(&probe);
    dc.SelectFont(font);
    const int width = dc.GetTextExtent(text_).cx;
    const fw::Rect r = TextRect();
    const int border = fw::GetSystemMetrics(fw::SM_CXBORDER);
    switch (GetAlignment()) {
        case 2:
            return r.right - border - width;
        case 1:
            return r.left + (r.Width() - width) / 2;
        default:
            return r.left + border;
    }
}

int CGXBCurrencyEdit::CharIndexAt(int x) const {
    QImage probe(1, 1, QImage::Format_ARGB32);
    fw::DeviceContext dc(&probe);
    dc.SelectFont(GetFont());
    const int left = TextLeft(GetFont());
    // Returns the first character whose midpoint lies right of x, so a click on a character's
    // right half puts the caret after it. E.g. a character spanning 20..30 from the text's left is
    // chosen for x below 25 and passed for x of 25 or more; past the last midpoint the caret goes
    // to the end.
    int i = 0;
    while (i < static_cast<int>(text_.size())) {
        const int next = GXUtf8NextChar(text_, i);
        const int a =
            dc.GetTextExtent(std::string_view(text_).substr(0, static_cast<std::size_t>(i))).cx;
        const int b =
            dc.GetTextExtent(std::string_view(text_).substr(0, static_cast<std::size_t>(next))).cx;
        if (left + (a + b) / 2 > x)
            return i;
        i = next;
    }
    return static_cast<int>(text_.size());
}

void CGXBCurrencyEdit::OnLButtonDown(UINT flags, fw::Point p) {
    // Clicks on the drop button go to the drop edit; only clicks on the text start a selection.
    if (IsPointOnButton(p, true)) {
        CGXBDropEdit::OnLButtonDown(flags, p);
        return;
    }
    // Painting is off while SetFocus runs, and any selection its handler makes is dropped right
    // after, so a click leaves only a caret at the clicked character.
    redraw_ = false;
    SetFocus();
    redraw_ = true;
    selStart_ = -1;
    selEnd_ = 0;
    caret_ = CharIndexAt(p.x);
    mouseSelecting_ = true;
    // Capture keeps move and release events coming here during the drag, until OnLButtonUp
    // releases it.
    SetCapture();
    Invalidate(false);
}

void CGXBCurrencyEdit::OnMouseMove(UINT flags, fw::Point p) {
    if (!mouseSelecting_) {
        CGXBDropEdit::OnMouseMove(flags, p);
        return;
    }
    // Dragging extends from the press position, because the first extend anchors at the caret set
    // on button-down.
    MoveCaret(CharIndexAt(p.x), true);
}

void CGXBCurrencyEdit::OnLButtonUp(UINT flags, fw::Point p) {
    if (!mouseSelecting_) {
        CGXBDropEdit::OnLButtonUp(flags, p);
        return;
    }
    mouseSelecting_ = false;
    ReleaseCapture();
    int s = 0;
    int e = 0;
    // A click without a drag selection that landed outside the digits selects all. E.g. "$12.50"
    // has digit span 1..5, so a click that puts the caret at 0, on the symbol, selects all, while
    // carets 1 through 6 are kept.
    if (!HasSelection() && format_->FindDigitSpan(text_, s, e) && (caret_ < s || caret_ > e + 1))
        SetSel(0, -1);
}

void CGXBCurrencyEdit::OnLButtonDblClk(UINT, fw::Point) {
    SetSel(0, -1);
}

void CGXBCurrencyEdit::OnSetFocus(fw::Window* old) {
    // The drop edit handles focus first; after that everything is selected and the parent is told.
    CGXBDropEdit::OnSetFocus(old);
    CreateCaretForFont();
    SetSel(0, -1);
    Notify(fw::EN_SETFOCUS);
}

void CGXBCurrencyEdit::OnKillFocus(fw::Window* next) {
    CGXBDropEdit::OnKillFocus(next);
    DestroyCaretAndSelection();
    Notify(fw::EN_KILLFOCUS);
}

// --- painting ---------------------------------------------------------------------------------

fw::Rect CGXBCurrencyEdit::TextRect() const {
    // The EM_SETMARGINS margins narrow only the text area; EraseBackground still fills the full
    // TextArea.
    fw::Rect r = TextArea();
    r.left += leftMargin_;
    r.right -= rightMargin_;
    return r;
}

void CGXBCurrencyEdit::EraseBackground(fw::DeviceContext& dc) {
    // Fills TextArea grown by one pixel on each side. An enabled edit uses the format's background
    // colour when GetBackgroundColor yields one; otherwise read-only or disabled edits get the
    // button-face colour and the rest the window colour.
    fw::Rect r = TextArea();
    r.Inflate(1, 1);
    fw::ColorRef back = 0;
    if (!(IsWindowEnabled() && format_->GetBackgroundColor(back)))
        back = fw::GetSysColor((IsReadOnly() || !IsWindowEnabled()) ? fw::COLOR_BTNFACE
                                                                    : fw::COLOR_WINDOW);
    dc.FillSolidRect(r, back);
}

void CGXBCurrencyEdit::DrawDecimalLine(fw::DeviceContext& dc, const fw::Rect& textRect, int x) {
    // Read-only edits draw the line in the shadow colour instead of the format's lineColor; it is
    // one pixel wide and reaches one pixel below the text rect.
    const fw::ColorRef c = IsReadOnly() ? fw::GetSysColor(fw::COLOR_BTNSHADOW) : format_->lineColor;
    dc.FillSolidRect({x, textRect.top, x + 1, textRect.bottom + 1}, c);
}

void CGXBCurrencyEdit::OnPaint() {
    // Everything is drawn into an off-screen bitmap and copied to the window in one blit:
    // background, text in up to three runs, decimal line, caret, then the drop button on top.
    fw::PaintContext dc(*this);
    if (!redraw_)
        return;
    const fw::Rect client = GetClientRect();
    // At least 1x1, so an empty client still gets a bitmap.
    fw::Bitmap bmp = fw::Bitmap::Create(std::max(1, client.Width()), std::max(1, client.Height()));
    fw::DeviceContext mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectBitmap(bmp);
    EraseBackground(mem);
    fw::ColorRef color = fw::GetSysColor(fw::COLOR_WINDOWTEXT);
    // Disabled wins over the sign; the colour starts as window text and is handed to the format's
    // getter for the sign.
    if (!IsWindowEnabled())
        color = fw::GetSysColor(fw::COLOR_GRAYTEXT);
    else if (negative_)
        format_->GetNegativeColor(color);
    else
        format_->GetPositiveColor(color);
    mem.SelectFont(GetFont());
    const int lineHeight = mem.GetTextMetrics().height;
    const fw::Rect area = TextRect();
    // The text line starts one border height below the area's top and is one line tall.
    const int top = area.top + fw::GetSystemMetrics(fw::SM_CYBORDER);
    const fw::Rect textRect{area.left, top, area.right, top + lineHeight};
    std::string shown = text_;
    const int dec = format_->FindDecimalSeparator(text_);
    // With decimalLine the separator is blanked in the drawn copy only; text_ keeps it, and the
    // caret is still measured on text_.
    if (format_->decimalLine && dec >= 0)
        shown[static_cast<std::size_t>(dec)] = ' ';
    const int left = TextLeft(GetFont());
    int a = 0;
    int b = 0;
    SelectionBounds(a, b);
    // The selection is highlighted only while this edit has focus.
    const bool sel = HasSelection() && GetFocus() == this;
    // Each run is placed by the width of all the text before it. E.g. selection 1..3 in "$12.50"
    // draws "$", then "12" highlighted, then ".50".
    auto part = [&](int from, int to, bool selected) {
        if (to <= from)
            return;
        const int x =
            left +
            mem.GetTextExtent(std::string_view(shown).substr(0, static_cast<std::size_t>(from))).cx;
        const std::string_view piece = std::string_view(shown).substr(
            static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        if (selected) {
            mem.SetBkMode(fw::OPAQUE);
            mem.SetBkColor(fw::GetSysColor(fw::COLOR_HIGHLIGHT));
            mem.SetTextColor(fw::GetSysColor(fw::COLOR_HIGHLIGHTTEXT));
        } else {
            mem.SetBkMode(fw::TRANSPARENT);
            mem.SetTextColor(color);
        }
        mem.TextOut(x, textRect.top, piece);
    };
    const int len = static_cast<int>(shown.size());
    if (sel) {
        part(0, a, false);
        part(a, b, true);
        part(b, len, false);
    } else {
        part(0, len, false);
    }
    if (format_->decimalLine && dec >= 0) {
        // The line sits in the middle of the blanked character's cell, halfway between the widths
        // up to it and through it.
        const int x0 =
            left +
            mem.GetTextExtent(std::string_view(shown).substr(0, static_cast<std::size_t>(dec))).cx;
        const int x1 = left + mem.GetTextExtent(std::string_view(shown).substr(
                                                    0, static_cast<std::size_t>(dec) + 1))
                                  .cx;
        DrawDecimalLine(mem, textRect, (x0 + x1) / 2);
    }
    // The caret is a bar one border width wide, drawn only with focus, at the caret index clamped
    // to the text length.
    if (GetFocus() == this) {
        const int x =
            left + mem.GetTextExtent(std::string_view(text_).substr(
                                         0, static_cast<std::size_t>(std::min(caret_, len))))
                       .cx;
        mem.FillSolidRect(
            {x, textRect.top, x + fw::GetSystemMetrics(fw::SM_CXBORDER), textRect.bottom},
            fw::GetSysColor(fw::COLOR_WINDOWTEXT));
    }
    // The button is painted into the same bitmap, so it is part of the single blit.
    PaintButtonInto(mem);
    mem.Flush();
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, fw::SRCCOPY);
}
