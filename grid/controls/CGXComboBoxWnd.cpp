/*
 * Implements a combo-box cell drawn as static text with a drop-down button, whose choices come
 * from the style's choice list and open in a frameless pop-up list (CGXGridCombo with a
 * CGXComboListBox). Init binds the control to a cell and fills m_lines; SetValue, FindValue and
 * GetValue translate between the stored value (a line's text, or its index plus m_nIndexBase when
 * that base is not negative) and the selected line m_nSel or typed text. In the editable style,
 * keys and input-method text go into m_edit, which DrawEditPart paints with its own selection and
 * a timer-driven caret. ShowDropDown creates the pop-up once and wires its accept and dismiss
 * callbacks back into Accept and CloseDropDown. Store writes the value to the grid, ending the
 * edit and closing the list first.
 */
#include "grid/controls/CGXComboBoxWnd.h"

#include "framework/window/Messages.h"
#include "framework/window/SystemMetrics.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXGridCombo.h"
#include "grid/controls/GXComboText.h"
#include "grid/controls/GXUtf8Chars.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXChoiceList.h"
#include "grid/core/GXColor.h"
#include "grid/core/GXFindMatch.h"
#include "grid/core/GXLibraryState.h"

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

// Registers the class under CGXStatic, so class-based lookups treat it as a kind of static cell.
const CGXControlClassInfo CGXComboBoxWnd::kClassInfo{"CGXComboBoxWnd", &CGXStatic::kClassInfo};

CGXComboBoxWnd::CGXComboBoxWnd(CGXGridCore* grid, bool dropDownList, int indexBase,
                               bool valueIsIndex)
    : CGXStatic(grid),
      m_bDropDownList(dropDownList),
      m_nIndexBase(indexBase),
      m_bValueIsIndex(valueIsIndex) {
    // The text inset depends on the library state's m_bWin4 flag; ButtonRect and CalcSize both use
    // it, so the button height and the cell size follow it.
    m_nTextMargin = GXGetLibraryState().m_bWin4 ? 3 : 2;
}

// The pop-up is created lazily by ShowDropDown and may never exist; it is destroyed here, with the
// list it owns.
CGXComboBoxWnd::~CGXComboBoxWnd() {
    if (m_pPopup)
        m_pPopup->DestroyWindow();
}

// --- the choices -------------------------------------------------------------------------------

void CGXComboBoxWnd::FillList(const CGXStyle& style) {
    // The lines are rebuilt from scratch for every cell bound, so a cell without a choice list, or
    // with m_bFillFromChoiceList off, gets an empty list.
    m_lines.clear();
    if (m_bFillFromChoiceList && style.GetIncludeChoiceList()) {
        std::string list = style.GetChoiceList(), line;
        while (!list.empty()) {
            // A negative result marks the last line, so the loop stops after pushing it even if
            // text remains; an empty list string yields no lines at all.
            const int more = GXExtractLine(list, line);
            m_lines.push_back(line);
            if (more < 0)
                break;
        }
    }
    // m_items is what the pop-up shows and ListWidth measures, while m_lines is what values are
    // matched against.
    m_items = m_lines;
    GXMeasureDC m;
    m_pGrid->LoadFont(&m.dc, style);
    // Each list row is the font's text height plus 2 pixels, as a list line in the header's
    // ListItemHeight.
    m_nItemHeight = m.dc.GetTextMetrics().height + 2;
}

std::string CGXComboBoxWnd::ValueOfLine(int index) const {
    if (index < 0 || index >= static_cast<int>(m_lines.size()))
        return {};
    if (m_nIndexBase >= 0)
        return std::to_string(index + m_nIndexBase);
    return m_lines[static_cast<std::size_t>(index)];
}

std::string CGXComboBoxWnd::TextOfLine(int index) const {
    if (index < 0 || index >= static_cast<int>(m_lines.size()))
        return {};
    return m_lines[static_cast<std::size_t>(index)];
}

// Equal length plus a case-insensitive prefix match amounts to a case-insensitive whole-text
// match, so "port" finds "Port" but not "Port A".
int CGXComboBoxWnd::LineOfText(const std::string& text) const {
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i)
        if (TextOfLine(i).size() == text.size() && GXStartsWithNoCase(TextOfLine(i), text))
            return i;
    return -1;
}

// An empty value never selects a line, so an empty cell shows nothing.
int CGXComboBoxWnd::FindValue(const std::string& value) const {
    if (value.empty())
        return -1;
    const int n = static_cast<int>(m_lines.size());
    if (m_nIndexBase >= 0) {
        const std::optional<long> v = GXParseIndex(value);
        if (!v || *v < m_nIndexBase || *v - m_nIndexBase >= n)
            return -1;
        return static_cast<int>(*v - m_nIndexBase);
    }
    // The whole text first: "Port" never selects an earlier "Port A".
    for (int i = 0; i < n; ++i)
        if (m_lines[static_cast<std::size_t>(i)] == value)
            return i;
    for (int i = 0; i < n; ++i)
        if (GXStartsWithNoCase(m_lines[static_cast<std::size_t>(i)], value))
            return i;
    return -1;
}

// --- binding and values ------------------------------------------------------------------------

void CGXComboBoxWnd::Init(ROWCOL row, ROWCOL col) {
    // Any list still open for the previous cell is closed, keeping its choice, before the lines
    // are refilled for the new cell.
    CloseDropDown(true);
    m_bClosedByClick = false;
    CGXStatic::Init(row, col);
    SetActive(false);
    FreeStyle(false);
    const CGXStyle& style = GetStyle();
    FillList(style);
    // A limit of 0 means the typed text has no length limit.
    m_nLimitText = style.GetIncludeMaxLength() ? style.GetMaxLength() : 0;
    m_sComposition.clear();
    // Setting the value selects the matching line, or keeps the text as typed.
    SetValue(style.GetIncludeValue() ? style.GetValue() : std::string());
    // The grid may ask for the current cell to be edited as soon as it is current.
    const CGXGridParam* param = m_pGrid->GetParam();
    // Editing may start here, but m_bModified is cleared afterwards, so the freshly bound cell
    // never counts as changed.
    if (param && (param->m_nActivateCell & 0x04) && OnStartEditing())
        m_bActive = true;
    m_bModified = false;
}

void CGXComboBoxWnd::Reset() {
    CloseDropDown(true);
    m_sComposition.clear();
    // Dropping the selection and the shown text leaves nothing for the next cell to inherit before
    // the base class unbinds.
    m_nSel = -1;
    ShowText(std::string());
    m_bTextTyped = false;
    CGXStatic::Reset();
}

void CGXComboBoxWnd::SetValue(const std::string& value) {
    // In a drop-down list, a value that matches no line leaves m_nSel at -1 and shows empty text.
    // An editable cell keeps the value as typed text instead.
    m_nSel = FindValue(value);
    m_bTextTyped = m_nSel < 0 && !m_bDropDownList && !value.empty();
    ShowText(m_bTextTyped ? value : TextOfLine(m_nSel));
    // The pop-up list, if it was already created, follows the new selection.
    if (m_pList)
        m_pList->SetCurSel(m_nSel);
}

bool CGXComboBoxWnd::GetValue(std::string& value) {
    if (!m_bInit)
        return false;
    // Typed text is the value only in text mode; in index mode text that names no line gives
    // ValueOfLine(-1), an empty value.
    if (m_bTextTyped && m_nIndexBase < 0)
        value = m_text;
    else
        value = ValueOfLine(m_nSel);
    return true;
}

void CGXComboBoxWnd::GetCurrentText(std::string& text) {
    text.clear();
    if (!m_bInit)
        return;
    text = m_bTextTyped ? m_text : TextOfLine(m_nSel);
}

bool CGXComboBoxWnd::GetControlText(std::string& text, ROWCOL row, ROWCOL col,
                                    const std::string* valueText, const CGXStyle& style) {
    // The index is shown as its line's text only when the value is an index, the choice list fills
    // the control, and the style carries a list; otherwise the base class shows the value itself.
    if (m_nIndexBase >= 0 && m_bValueIsIndex && m_bFillFromChoiceList &&
        style.GetIncludeChoiceList()) {
        text.clear();
        const std::string value =
            valueText ? *valueText : (style.GetIncludeValue() ? style.GetValue() : std::string());
        if (value.empty())
            return false;
        // The whole number: an index beyond 16 bits must not wrap onto another line.
        const std::optional<long> v = GXParseIndex(value);
        if (!v)
            return false;
        const long index = *v == -1 ? -1 : *v - m_nIndexBase;
        // The upper bound keeps the later cast to int from wrapping a huge parsed number onto a
        // small index.
        if (index < 0 || index > INT_MAX)
            return false;
        return GetChoiceListItem(text, style.GetChoiceList(), static_cast<int>(index));
    }
    return CGXStatic::GetControlText(text, row, col, valueText, style);
}

bool CGXComboBoxWnd::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                               const CGXStyle* style) {
    // A drop-down list holds nothing but its choices: a text that names none is refused, as
    // typing it selects nothing.
    const bool onlyChoices = m_bDropDownList && m_bFillFromChoiceList && !text.empty();
    // Nothing is converted in text mode, or when the choice list does not fill the control, unless
    // the drop-down list's rule of choices only must be checked.
    if (!onlyChoices && (!m_bFillFromChoiceList || (m_nIndexBase < 0 && !m_bValueIsIndex)))
        return true;
    std::unique_ptr<CGXStyle> made;
    // A style composed here is owned by `made` and handed back to the grid on every return below.
    style = StyleOrComposed(row, col, style, made);
    if (style->GetIncludeChoiceList()) {
        std::string line;
        const int index = FindStringInChoiceList(line, text, style->GetChoiceList(), false);
        if (onlyChoices && index < 0) {
            if (made)
                m_pGrid->RecycleStyle(std::move(made));
            return false;
        }
        if (m_bValueIsIndex)
            text = index >= 0 ? std::to_string(std::max(0, m_nIndexBase) + index) : std::string();
        else
            text = line;
    }
    if (made)
        m_pGrid->RecycleStyle(std::move(made));
    return true;
}

bool CGXComboBoxWnd::ValidateText(const std::string& text) {
    // Only index mode checks the text; free and text-valued cells accept anything, as does an
    // empty text or an unbound control.
    if (text.empty() || !m_bFillFromChoiceList || m_nIndexBase < 0 || !m_bValueIsIndex || !m_bInit)
        return true;
    const CGXStyle& style = GetStyle();
    // With no choices, no non-empty text can name a line, so it is refused.
    if (!style.GetIncludeChoiceList() || style.GetChoiceList().empty())
        return false;
    std::string line;
    return FindStringInChoiceList(line, text, style.GetChoiceList(), false) >= 0;
}

bool CGXComboBoxWnd::OnValidate() {
    std::string value;
    // GetValue fails here only when the control is not bound to a cell.
    if (m_bActive && m_bModified && !GetValue(value))
        return false;
    return CGXControl::OnValidate();
}

bool CGXComboBoxWnd::Store() {
    if (!m_bInit || !m_bModified)
        return true;
    // A read-only cell is not written: the control rebinds to the same cell, dropping the pending
    // choice and showing the stored value again.
    if (IsReadOnly()) {
        const ROWCOL row = m_nRow, col = m_nCol;
        Init(row, col);
        Refresh();
        return true;
    }
    std::string value;
    // An unbound control has no value; true is returned so the caller goes on as if nothing needed
    // storing.
    if (!GetValue(value))
        return true;
    // Closing the list, ending the edit and clearing m_bModified before writing means the redraw
    // that SetValueRange's invalidation triggers draws the stored value, not the pending one.
    CloseDropDown(true);
    SetActive(false);
    m_bModified = false;
    const bool stored =
        m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, gxOverride, GX_INVALIDATE);
    FreeStyle(false);
    return stored;
}

// --- drawing -----------------------------------------------------------------------------------

fw::Rect CGXComboBoxWnd::GetCellRect(ROWCOL row, ROWCOL col, const fw::Rect* rect,
                                     const CGXStyle* style) {
    fw::Rect r = CGXStatic::GetCellRect(row, col, rect, style);
    // The text area narrows for the button on the current cell, and on other cells when the
    // button-in-every-cell or button-only-in-current-cell options allow it.
    if (m_pGrid->IsCurrentCell(row, col) || m_bButtonInEveryCell || !m_bButtonOnlyInCurrentCell)
        r.right -= kButtonWidth - 1;
    return r;
}

fw::Size CGXComboBoxWnd::AddBorders(fw::Size size, const CGXStyle& style) {
    // The button's width plus 3 pixels is added before the base class adds its own borders.
    size.cx += kButtonWidth + 3;
    return CGXStatic::AddBorders(size, style);
}

fw::Size CGXComboBoxWnd::CalcSize(fw::DeviceContext& dc, ROWCOL row, ROWCOL col,
                                  const CGXStyle& style, const CGXStyle* standardStyle,
                                  bool heightOnly) {
    const fw::Size text = CGXStatic::CalcSize(dc, row, col, style, standardStyle, heightOnly);
    // The extra height is 2 pixels, plus twice the text margin when the edit is drawn at full
    // height.
    return GXDropDownCalcSize(*this, *m_pGrid, text, dc, style, standardStyle, heightOnly,
                              m_bFillFromChoiceList,
                              2 + (m_bFullHeightEdit ? 2 * m_nTextMargin : 0));
}

fw::Rect CGXComboBoxWnd::ButtonRect(const fw::Rect& cell, const CGXStyle& style) const {
    // The button sits at the right edge, inset by a pixel on each side, and on a cell narrower
    // than the button it never starts left of the cell's left edge plus one.
    fw::Rect r{std::max(cell.right - kButtonWidth - 1, cell.left + 1), cell.top + 1, cell.right - 1,
               cell.bottom - 1};
    if (!m_bSizeButtonToText)
        return r;
    GXMeasureDC m;
    m_pGrid->LoadFont(&m.dc, style);
    const int margin = m_nTextMargin;
    // With sizing to the text, the button is one text line plus 2 pixels high, never taller than
    // the cell less both margins. It is then placed by the style's vertical alignment: top by
    // default, centred, or at the bottom.
    const int height = std::min(m.dc.GetTextMetrics().height + 2, cell.Height() - 2 * margin);
    r.top = cell.top;
    if (style.GetVerticalAlignment() == fw::DT_VCENTER)
        r.top += (cell.Height() - height) / 2 - margin;
    else if (style.GetVerticalAlignment() == fw::DT_BOTTOM)
        r.top = cell.bottom - 2 * margin - height;
    r.bottom = r.top + 2 * margin + height - 1;
    return r;
}

void CGXComboBoxWnd::DrawButton(fw::DeviceContext& dc, const fw::Rect& button, bool pressed) {
    if (button.IsEmpty())
        return;
    dc.FillSolidRect(button, GXGetSysColor(fw::COLOR_BTNFACE) & 0xFFFFFFu);
    const COLORREF light = GXGetSysColor(fw::COLOR_BTNHIGHLIGHT) & 0xFFFFFFu;
    const COLORREF shadow = GXGetSysColor(fw::COLOR_BTNSHADOW) & 0xFFFFFFu;
    // A pressed button swaps the highlight and shadow edges so it looks sunk.
    dc.Draw3dRect(button, pressed ? shadow : light, pressed ? light : 0x000000);
    const int cx = (button.left + button.right) / 2 + (pressed ? 1 : 0);
    const int cy = (button.top + button.bottom) / 2 - 1 + (pressed ? 1 : 0);
    // Four one-pixel rows draw the arrow, 7, 5, 3 and 1 pixels wide, pointing down; a pressed
    // button shifts it one pixel right and down.
    for (int i = 0; i < 4; ++i)
        dc.FillSolidRect({cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, 0x000000);
}

void CGXComboBoxWnd::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                          const CGXStyle& style, const CGXStyle* standardStyle) {
    // Only the current cell bound to this control shows the live edit or the pending choice; every
    // other cell draws its stored style.
    const bool current = IsInitFor(row, col) && m_pGrid->IsCurrentCell(row, col);
    if (current && m_bActive && !m_bDropDownList && !m_pGrid->IsPrinting()) {
        // The edit part is drawn as an edit cell shows its window: the typed text with the
        // selection highlighted and the caret, so the user sees where typing goes.
        std::unique_ptr<CGXStyle> empty = style.Clone();
        empty->SetValue(std::string());
        CGXStatic::Draw(dc, rect, row, col, *empty, standardStyle);
        // The background is drawn with an empty value so the stored text does not show under the
        // edited text painted on top.
        DrawEditPart(dc, GetCellRect(row, col, &rect, &style), style, standardStyle);
    } else if (current && m_bActive) {
        // The pending choice is shown until it is stored.
        std::unique_ptr<CGXStyle> shown = style.Clone();
        std::string value;
        // The drop-down list style shows the line picked so far, which becomes the stored value
        // only on Store.
        GetValue(value);
        shown->SetValue(value);
        CGXStatic::Draw(dc, rect, row, col, *shown, standardStyle);
    } else {
        CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
    }
    const bool currentCell = m_pGrid->IsCurrentCell(row, col);
    // The button uses the full cell rectangle, not the narrowed text area, and looks pressed only
    // while the current cell's list is open.
    if ((currentCell || m_bButtonInEveryCell) && !m_pGrid->IsPrinting())
        DrawButton(dc, ButtonRect(CGXControl::GetCellRect(row, col, &rect, &style), style),
                   currentCell && IsDropDownVisible());
}

void CGXComboBoxWnd::DrawEditPart(fw::DeviceContext& dc, const fw::Rect& textRect,
                                  const CGXStyle& style, const CGXStyle* standardStyle) {
    // A text area of one pixel or less in either dimension has no room to draw, so nothing is
    // drawn and the caret timer is not touched.
    if (textRect.Width() <= 1 || textRect.Height() <= 1)
        return;
    const std::optional<fw::LogFont> old = m_pGrid->LoadFont(&dc, style, standardStyle);
    const int saved = dc.SaveDC();
    // Clipping keeps long text and the caret inside the text area; RestoreDC below undoes it.
    dc.IntersectClipRect(textRect);
    // What is shown: the text, with the text an input method composes in the selection's
    // place (what committing it would give), the caret where the input method puts it.
    CGXComboEditPart shown = m_edit;
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    int caret = m_edit.GetCaret();
    const int composed = static_cast<int>(GXUtf8CharCount(m_sComposition));
    if (composed > 0) {
        shown.ReplaceSel(m_sComposition);
        // With composition, the caret sits inside the composed text: a cursor of 2 in a
        // 3-character composition starting at character 5 puts it at 5 + 2 = 7. A negative cursor
        // hides the caret.
        caret = m_nCompositionCursor < 0 ? -1 : start + std::min(m_nCompositionCursor, composed);
    }
    const std::string text = shown.GetText();
    // Character indexes to byte offsets of the UTF-8 text.
    const auto offset = [&](int chars) {
        std::size_t at = 0;
        for (int i = 0; i < chars && at < text.size(); ++i) {
            ++at;
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        }
        return at;
    };
    const auto xOf = [&](int chars) {
        return textRect.left + dc.GetTextExtent(std::string_view(text).substr(0, offset(chars))).cx;
    };
    const fw::TextMetrics tm = dc.GetTextMetrics();
    const int lineHeight = tm.height + tm.externalLeading;
    int top = textRect.top;
    if (style.GetVerticalAlignment() == fw::DT_VCENTER)
        top += std::max((textRect.Height() - lineHeight) / 2, 0);
    else if (style.GetVerticalAlignment() == fw::DT_BOTTOM)
        top = std::max(textRect.bottom - lineHeight, textRect.top);
    const int bottom = std::min(top + lineHeight, textRect.bottom);
    const COLORREF textColor = style.GetTextColor() & 0xFFFFFFu;
    dc.SetBkMode(fw::TRANSPARENT);
    dc.SetTextColor(textColor);
    dc.TextOut(textRect.left, top, text);
    if (composed > 0) {
        // Composed text is underlined in the text colour instead of showing the selection
        // highlight.
        dc.FillSolidRect({xOf(start), bottom - 1, xOf(start + composed), bottom}, textColor);
    } else if (start < end) {
        const fw::Rect sel{xOf(start), top, xOf(end), bottom};
        dc.FillSolidRect(sel, GXGetSysColor(fw::COLOR_HIGHLIGHT) & 0xFFFFFFu);
        dc.SetTextColor(GXGetSysColor(fw::COLOR_HIGHLIGHTTEXT) & 0xFFFFFFu);
        const std::size_t from = offset(start);
        // The selected part is redrawn in the highlight text colour over the highlight fill.
        dc.TextOut(sel.left, top, std::string_view(text).substr(from, offset(end) - from));
    }
    if (m_pGrid->m_bGridHasFocus && caret >= 0 && m_pGrid->GridWnd()) {
        const fw::Rect caretRect{xOf(caret), top, xOf(caret) + 1, bottom};
        // The input method is told where the caret is even while the blink has it hidden.
        m_pGrid->GridWnd()->SetInputMethodCaret(caretRect);
        // A moved caret or a changed text shows the caret at once, as typing does.
        const std::string drawnFor = text + '\n' + std::to_string(caret);
        if (drawnFor != m_sCaretDrawnFor || !m_bCaretBlinking) {
            m_sCaretDrawnFor = drawnFor;
            RestartCaretBlink();
        }
        if (m_bCaretShown)
            dc.FillSolidRect(caretRect, textColor);
    }
    dc.RestoreDC(saved);
    if (old)
        dc.SelectFont(*old);
}

void CGXComboBoxWnd::RestartCaretBlink() {
    // The caret is shown at once; the timer then toggles it.
    m_bCaretShown = true;
    const unsigned blink = fw::GetCaretBlinkTime();
    // A blink time of 0 means the system does not blink, so the caret stays shown with no timer.
    m_bCaretBlinking = blink > 0 && m_pGrid->GridWnd();
    if (m_bCaretBlinking)
        m_pGrid->GridWnd()->SetTimer(GX_CARETBLINK_TIMER, blink);
}

void CGXComboBoxWnd::StopCaretBlink() {
    if (m_bCaretBlinking && m_pGrid->GridWnd())
        m_pGrid->GridWnd()->KillTimer(GX_CARETBLINK_TIMER);
    m_bCaretBlinking = false;
    m_bCaretShown = true;
    // Clearing the remembered text makes the next draw restart the blink.
    m_sCaretDrawnFor.clear();
}

void CGXComboBoxWnd::SetActive(bool active) {
    m_bActive = active;
    // When editing ends, the caret timer stops and any unfinished input-method text is dropped.
    if (!active) {
        StopCaretBlink();
        m_sComposition.clear();
    }
}

bool CGXComboBoxWnd::OnTimer(unsigned id) {
    // Other timers are left to the base class.
    if (id != GX_CARETBLINK_TIMER)
        return CGXStatic::OnTimer(id);
    const bool edited = m_bInit && m_bActive && !m_bDropDownList && m_pGrid->m_bGridHasFocus &&
                        m_pGrid->IsCurrentCell(m_nRow, m_nCol);
    // The timer stops itself once the cell is no longer being edited with the grid focused, or
    // blinking is turned off; a last refresh then draws the caret solid.
    if (!edited || fw::GetCaretBlinkTime() == 0) {
        StopCaretBlink();
        if (edited)
            Refresh();
        return true;
    }
    m_bCaretShown = !m_bCaretShown;
    Refresh();
    return true;
}

bool CGXComboBoxWnd::OnGridImeComposition(const std::string& preedit, int cursor) {
    if (!m_bInit || m_bDropDownList)
        return false;
    // An empty preedit ends the composition; when there was none, false lets the event pass on.
    if (preedit.empty()) {
        if (m_sComposition.empty())
            return false;
        m_sComposition.clear();
        Refresh();
        return true;
    }
    // Composing text starts editing, as typing would; a read-only cell or a refused start leaves
    // the event to others.
    if (IsReadOnly() || !StartEdit())
        return false;
    m_sComposition = preedit;
    m_nCompositionCursor = cursor;
    Refresh();
    return true;
}

void CGXComboBoxWnd::DrawListItem(fw::DeviceContext& dc, const fw::Rect& r, int index,
                                  bool selected) {
    const COLORREF bk =
        selected ? GXGetSysColor(fw::COLOR_HIGHLIGHT) & 0xFFFFFFu : m_pPopup->GetBkColor();
    const COLORREF text =
        selected ? GXGetSysColor(fw::COLOR_HIGHLIGHTTEXT) & 0xFFFFFFu : m_pPopup->GetTextColor();
    dc.FillSolidRect(r, bk);
    dc.SetTextColor(text);
    dc.SetBkMode(fw::TRANSPARENT);
    fw::Rect t{r.left + 2, r.top, r.right, r.bottom};
    // Items are drawn from m_items, with a 2-pixel inset from the left and no prefix processing.
    dc.DrawText(m_items[static_cast<std::size_t>(index)], t,
                fw::DT_VCENTER | fw::DT_SINGLELINE | fw::DT_NOPREFIX);
}

// This class has no header above the lines, so the pop-up hides it and no extra height is needed.
int CGXComboBoxWnd::PrepareDropDown(const fw::LogFont&, int) {
    m_pPopup->ShowHeader(0);
    return 0;
}

int CGXComboBoxWnd::ListWidth() const {
    GXMeasureDC m;
    int width = 0;
    if (m_bInit) {
        m_pGrid->LoadFont(&m.dc, const_cast<CGXComboBoxWnd*>(this)->GetStyle());
        for (const std::string& item : m_items)
            width = std::max(width, m.dc.GetTextExtent(item).cx);
    }
    // The widest item plus 6 pixels and a vertical scroll bar's width; an unbound control measures
    // nothing, giving only that padding.
    return width + 6 + fw::GetSystemMetrics(fw::SM_CXVSCROLL);
}

// --- the drop-down -----------------------------------------------------------------------------

bool CGXComboBoxWnd::IsDropDownVisible() const {
    return m_pPopup && m_pPopup->IsWindowVisible();
}

void CGXComboBoxWnd::SetCurrentText(const std::string& text) {
    // Text that fails ValidateText, or an edit that cannot start, is ignored without change.
    if (!m_bInit || !StartEdit() || !ValidateText(text))
        return;
    if (m_bDropDownList) {
        // A drop-down list takes only text naming a whole line, matched case-insensitively; other
        // text leaves the selection alone.
        const int line = LineOfText(text);
        if (line < 0)
            return;
        m_nSel = line;
        ShowText(TextOfLine(line));
        m_bTextTyped = false;
    } else {
        m_edit.SetText(text);
        TakeEditedText();
    }
    m_bModified = true;
    OnModifyCell();
    Refresh();
}

CGXControl::TextValue CGXComboBoxWnd::ControlTextToValue(ROWCOL row, ROWCOL col,
                                                         const std::string& text,
                                                         const CGXStyle& style,
                                                         std::string& value) {
    // An empty text in a drop-down list counts as nothing, not as an empty value.
    if (m_bDropDownList && text.empty())
        return TextValue::Nothing;
    return CGXStatic::ControlTextToValue(row, col, text, style, value);
}

bool CGXComboBoxWnd::StartEdit() {
    // Calling it again while already editing does not ask the grid a second time.
    if (m_bActive)
        return true;
    if (!OnStartEditing())
        return false;
    m_bActive = true;
    return true;
}

void CGXComboBoxWnd::ShowDropDown(bool show) {
    if (!show) {
        CloseDropDown(true);
        return;
    }
    // Opening needs a bound control, a closed list, a grid window and an edit that may start;
    // otherwise nothing happens.
    if (!m_bInit || IsDropDownVisible() || !m_pGrid->GridWnd() || !StartEdit())
        return;
    const CGXStyle& style = GetStyle();
    // The pop-up and its list are built once and reused for every cell; the callbacks capture this
    // control, which outlives them as owner of the pop-up.
    if (!m_pPopup) {
        m_pPopup = std::make_unique<CGXGridCombo>();
        m_pPopup->Create(m_pGrid->GridWnd());
        auto list = std::make_unique<CGXComboListBox>();
        list->Create(m_pPopup.get(), {0, 0, 1, 1}, GX_IDS_CTRL_CBS_DROPDOWNLIST);
        m_pList = list.get();
        m_pPopup->SetListWnd(std::move(list));
        m_pList->onAccept = [this](int index) { Accept(index); };
        m_pList->SetDrawItemHook([this](fw::DeviceContext& dc, const fw::Rect& r, int index,
                                        bool selected) { DrawListItem(dc, r, index, selected); });
        m_pPopup->onDismiss = [this](fw::PopupWindow::DismissReason reason) {
            if (reason != fw::PopupWindow::DismissReason::Escape) {
                // A click on the cell itself closes the list and must not open it again.
                m_bClosedByClick = reason == fw::PopupWindow::DismissReason::ClickOutside;
                CloseDropDown(true);
                return;
            }
            // Escape discards the edit: the cell's stored value comes back.
            CloseDropDown(false);
            // If the grid refuses the cancel, the edit stays and only the list is gone.
            if (OnCancelEditing()) {
                const ROWCOL row = m_nRow, col = m_nCol;
                Init(row, col);
                Refresh();
                OnCanceledEditing();
            }
        };
    }
    m_pPopup->SetColors(style.GetTextColor() & 0xFFFFFFu,
                        style.GetInterior().GetColorResolved() & 0xFFFFFFu);
    GXMeasureDC m;
    if (style.GetIncludeFont())
        m_pGrid->SelectZoomedFont(&m.dc, style.GetFont());
    const fw::LogFont font = m.dc.GetCurrentFont();
    m_pList->SetFont(font);
    m_pList->ResetContent();
    // The list is refilled on each opening, so it shows the current cell's lines.
    for (const std::string& item : m_items) m_pList->AddString(item);
    m_pList->SetItemHeight(m_nItemHeight);

    // Below the cell (above it when the screen ends there), at least as wide as the cell and
    // moved left to stay on the screen; at most eight lines high.
    const fw::Rect cell =
        m_pGrid->GridWnd()->ClientToScreen(m_pGrid->CalcRectFromRowCol(m_nRow, m_nCol));
    const int above = PrepareDropDown(font, m.dc.GetTextMetrics().height);
    // An empty list still gets one row of height so the pop-up is never zero high.
    const int rows = std::clamp(static_cast<int>(m_items.size()), 1, kMaxDroppedRows);
    const int height = above + rows * m_nItemHeight + 2;
    const int width = std::max(cell.Width(), ListWidth());
    const int screenW = fw::GetSystemMetrics(fw::SM_CXSCREEN);
    const int screenH = fw::GetSystemMetrics(fw::SM_CYSCREEN);
    fw::Rect r{cell.left, cell.bottom, cell.left + width, cell.bottom + height};
    if (r.right > screenW)
        r.Offset(std::max(-r.left, screenW - r.right), 0);
    // The list flips above the cell only when it would pass the bottom and there is room above.
    if (r.bottom > screenH && cell.top - height >= 0)
        r.Offset(0, cell.top - height - r.top);
    // The grid's flag is set before opening and cleared in CloseDropDown.
    m_pGrid->m_bDropDownOpen = true;
    m_pPopup->Open(r);
    // With nothing selected, the list's first line is highlighted, but m_nSel is left as it is.
    m_pList->SetCurSel(m_nSel >= 0 ? m_nSel : 0);
    m_pList->SetTopIndex(std::max(0, m_pList->GetCurSel()));
    Refresh();
}

void CGXComboBoxWnd::CloseDropDown(bool keepChoice) {
    if (!IsDropDownVisible())
        return;
    m_pPopup->Close();
    m_pGrid->m_bDropDownOpen = false;
    // The grid is told of the change only when the choice is kept; Escape passes false and skips
    // it.
    if (keepChoice && m_bModified)
        OnModifyCell();
    Refresh();
}

void CGXComboBoxWnd::Accept(int index) {
    // A click or Enter on no line (-1) or on a read-only cell changes nothing. Re-taking the
    // selected line counts as a change only when typed text replaced it. The list closes in every
    // case.
    if (index >= 0 && index < static_cast<int>(m_lines.size()) && !IsReadOnly() &&
        (index != m_nSel || m_bTextTyped)) {
        m_nSel = index;
        ShowText(TextOfLine(index));
        m_bTextTyped = false;
        m_bModified = true;
    }
    CloseDropDown(true);
}

void CGXComboBoxWnd::SelectByTyping(const std::string& typed) {
    const int n = static_cast<int>(m_lines.size());
    for (int step = 1; step <= n; ++step) {
        const int i = ((m_nSel < 0 ? -1 : m_nSel) + step) % n;
        if (GXStartsWithNoCase(TextOfLine(i), typed)) {
            if (i != m_nSel) {
                m_nSel = i;
                ShowText(TextOfLine(i));
                m_bModified = true;
            }
            return;
        }
    }
}

// --- input -------------------------------------------------------------------------------------

CGXComboBoxWnd::ClickAction CGXComboBoxWnd::ClickDoes(unsigned flags, bool onButton,
                                                      bool doubleClick) {
    if (onButton)
        return m_bDropOnButton ? ClickAction::Drop : ClickAction::Edit;
    const CGXGridParam* param = m_pGrid->GetParam();
    const unsigned activate = param ? param->m_nActivateCell : 0;
    // A double-click edits only with the 0x08 bit set and the cell not yet active; a single click
    // needs one of the bits in 0x07 and no right button held.
    const bool edits = doubleClick ? (activate & 0x08) && !m_bActive
                                   : (activate & 0x07) && !(flags & fw::MK_RBUTTON);
    if (!edits)
        return ClickAction::None;
    return m_bDropDownList && m_bDropOnButton ? ClickAction::Drop : ClickAction::Edit;
}

void CGXComboBoxWnd::DoClick(ClickAction action) {
    // A click on the cell that closed the open list must not open it again.
    const bool closedByClick = m_bClosedByClick;
    m_bClosedByClick = false;
    if (!m_bInit || action == ClickAction::None || closedByClick || IsDropDownVisible() ||
        !StartEdit())
        return;
    if (action == ClickAction::Drop)
        ShowDropDown(true);
    else
        Refresh();
}

bool CGXComboBoxWnd::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    // The button's hit test uses the full cell rectangle, as Draw does.
    const bool onButton =
        m_bInit && ButtonRect(CGXControl::GetCellRect(m_nRow, m_nCol), GetStyle()).Contains(point);
    DoClick(ClickDoes(flags, onButton, false));
    CGXStatic::LButtonUp(flags, point, hit);
    return true;
}

bool CGXComboBoxWnd::LButtonDblClk(unsigned flags, fw::Point point) {
    DoClick(ClickDoes(flags, false, true));
    CGXStatic::LButtonDblClk(flags, point);
    return true;
}

bool CGXComboBoxWnd::OnGridKeyDown(unsigned key, unsigned, unsigned) {
    // Only Home and End without Ctrl, on a cell not yet edited, start editing from the grid,
    // putting the caret at the text's start or end.
    if (!m_bInit || m_bActive || fw::IsKeyDown(fw::VK_CONTROL) ||
        (key != fw::VK_END && key != fw::VK_HOME) || !StartEdit())
        return false;
    const int at = key == fw::VK_END ? m_edit.GetLength() : 0;
    m_edit.SetSel(at, at);
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
    Refresh();
    return true;
}

bool CGXComboBoxWnd::FilterKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    const bool open = IsDropDownVisible();
    // F4 opens and closes the list.
    if (key == fw::VK_F1 + 3) {
        ShowDropDown(!open);
        return true;
    }
    if (!open) {
        // The edited editable style keeps the arrows inside its text; the arrows at its
        // ends and the rest move in the grid, unless the arrow keys are kept.
        if (!m_bActive)
            return OnGridKeyDown(key, repeat, flags);
        const bool arrows =
            key == fw::VK_UP || key == fw::VK_DOWN || key == fw::VK_PRIOR || key == fw::VK_NEXT;
        // The keep-arrow-keys option keeps Up, Down, Page Up and Page Down from the grid;
        // otherwise they move in it.
        if (arrows)
            return m_bKeepArrowKeys;
        if (key == fw::VK_LEFT || key == fw::VK_RIGHT) {
            int start = 0, end = 0;
            m_edit.GetSel(start, end);
            const bool atEdge =
                m_bDropDownList || (key == fw::VK_LEFT ? start == 0 : end >= m_edit.GetLength());
            if (atEdge && !m_bKeepArrowKeys)
                return false;
        }
        // Other keys go to the edit part only in the editable style and without Ctrl.
        return !m_bDropDownList && !fw::IsKeyDown(fw::VK_CONTROL) && EditPartKey(key);
    }
    if (key == fw::VK_RETURN) {
        // Enter takes the highlighted line and closes the list.
        Accept(m_pList->GetCurSel());
        return true;
    }
    if (key == fw::VK_TAB) {
        CloseDropDown(true);
        // Tab closes the list keeping the choice and returns false, so the grid moves on.
        return false;
    }
    // Moving in the open list moves the choice (Escape takes it back).
    if (m_pList->MoveByKey(key) && m_pList->GetCurSel() != m_nSel && !IsReadOnly()) {
        m_nSel = m_pList->GetCurSel();
        ShowText(TextOfLine(m_nSel));
        m_bTextTyped = false;
        m_bModified = true;
        Refresh();
    }
    return true;  // the open list takes the other keys
}

bool CGXComboBoxWnd::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    if (!m_bInit)
        return false;
    const bool open = IsDropDownVisible();
    // Only key-downs open the list: Alt+Down or Alt+Up, and F4.
    if (message == fw::WM_SYSKEYDOWN && (key == fw::VK_DOWN || key == fw::VK_UP)) {
        ShowDropDown(!open);
        return true;
    }
    if (message == fw::WM_KEYDOWN)
        return FilterKeyDown(key, repeat, flags);
    // Printable characters are 32 and above except 127; backspace counts only where there is text
    // to edit.
    const bool typing = key >= 32 && key != 127;
    const bool backspace = key == 8 && !m_bDropDownList;
    if (message == fw::WM_CHAR && (typing || backspace)) {
        const bool starting = !m_bActive;
        if (IsReadOnly() || !StartEdit())
            return false;
        // In a drop-down list a typed character selects the next line it begins; in the editable
        // style it goes into the edit unless the length limit refuses it.
        if (m_bDropDownList)
            SelectByTyping(GXUtf8Encode(key));
        else if (typing && BeyondLimit(1, starting))
            return true;  // refused: the text is as long as the cell takes
        else
            TypeText(key, starting && typing);
        // The open list follows whatever the typing selected.
        if (m_pList)
            m_pList->SetCurSel(m_nSel);
        if (m_bModified)
            OnModifyCell();
        Refresh();
        return true;
    }
    return false;
}

void CGXComboBoxWnd::OnGridScroll(unsigned, fw::WPARAM, fw::LPARAM) {
    // The pop-up was placed in screen coordinates from the cell's rectangle when it opened, so a
    // scroll closes it, keeping the choice.
    CloseDropDown(true);
}
