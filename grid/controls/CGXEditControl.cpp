/*
 * Implements an edit-box cell control whose single child edit window is shared by all cells of
 * this control: it is moved over the cell, styled and shown while active, and its text is written
 * back to the grid. Grid-level events (keys before activation, clicks, find and replace,
 * clipboard) arrive through the overrides, while the window's own messages reach the control
 * through CGXEditWnd::WindowProc, which routes keys, characters, style changes and mouse messages.
 * Init binds the control to a cell and loads its text, Draw fits and shows the window, and Store
 * writes a modified text back. The window counts positions in UTF-16 units while the texts here
 * are UTF-8, so helpers convert between unit indices, byte offsets and code points. Typed, pasted
 * and dropped texts are checked as the whole resulting text against the length limit and
 * ValidateText before the window changes.
 */
#include "grid/controls/CGXEditControl.h"

#include "framework/base/TextCase.h"
#include "framework/controls/ControlStyles.h"
#include "framework/window/Messages.h"
#include "framework/window/VirtualKeys.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXDrawingAndFormatting.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXColor.h"
#include "grid/core/GXFindMatch.h"
#include "grid/core/GXFlagScope.h"

#include <QApplication>

#include <algorithm>
#include <cstdlib>

// Registers the runtime class name with CGXStatic's class info as its base, matching the class
// CGXEditControl derives from.
const CGXControlClassInfo CGXEditControl::kClassInfo{"CGXEditControl", &CGXStatic::kClassInfo};

namespace {

// The edit window counts positions in UTF-16 units; the texts here are UTF-8.
int UnitsOf(unsigned char lead) {
    // A lead byte of 0xF0 or above starts a four-byte UTF-8 sequence, a code point beyond the
    // basic plane, which the window counts as a surrogate pair; every other lead byte counts once.
    return lead >= 0xF0 ? 2 : 1;
}

// Counts only lead bytes and skips continuation bytes (10xxxxxx). Example: "a", then "é" (two
// bytes), then a four-byte character give 1 + 1 + 2 = 4 units.
int UnitCount(std::string_view text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            n += UnitsOf(c);
    return n;
}

// Walks whole characters until the unit count is used up, so the result always falls on a
// character boundary; a count ending inside a surrogate pair lands after the whole character, and
// a count past the end gives text.size(). Example: for "aé" followed by a four-byte character, 2
// units give byte 3 and 3 units give byte 7.
std::size_t ByteOffset(std::string_view text, int units) {
    std::size_t i = 0;
    while (i < text.size() && units > 0) {
        const auto c = static_cast<unsigned char>(text[i]);
        units -= UnitsOf(c);
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// The window's positions count UTF-16 units: a code point beyond the basic plane takes two.
int UnitsOfPoints(std::u32string_view points) {
    // Same count as UnitCount but over decoded code points; FindText uses it to turn a match's
    // code-point index back into a window selection.
    int n = 0;
    for (char32_t c : points) n += c > 0xFFFF ? 2 : 1;
    return n;
}

// Inverse of UnitsOfPoints: the index of the first code point reached once the unit count is used
// up. Example: for a, é, a four-byte character, b and 3 units, the loop stops after the third
// point and returns 3.
std::size_t PointAtUnits(std::u32string_view points, int units) {
    std::size_t i = 0;
    while (i < points.size() && units > 0) units -= points[i++] > 0xFFFF ? 2 : 1;
    return i;
}

bool CtrlHeld() {
    return fw::IsKeyDown(fw::VK_CONTROL);
}
bool ShiftHeld() {
    return fw::IsKeyDown(fw::VK_SHIFT);
}

}  // namespace

// --- the window side
// ------------------------------------------------------------------------------

fw::LRESULT CGXEditWnd::WindowProc(fw::Message& msg) {
    // Key messages carry the key in wParam, the repeat count in the low 16 bits of lParam and the
    // key flags in its high 16 bits; each handler's return value becomes the message result.
    const unsigned key = static_cast<unsigned>(msg.wParam);
    const unsigned repeat = static_cast<unsigned>(msg.lParam & 0xFFFF);
    const unsigned flags = static_cast<unsigned>((msg.lParam >> 16) & 0xFFFF);
    switch (msg.id) {
        case fw::WM_KEYDOWN:
            return control_->OnEditKeyDown(key, repeat, flags);
        case fw::WM_KEYUP:
            return control_->OnEditKeyUp(key, repeat, flags);
        case fw::WM_CHAR:
            return control_->OnEditChar(key, repeat, flags);
        case fw::WM_SYSKEYDOWN:
        case fw::WM_SYSKEYUP:
        case fw::WM_SYSCHAR:
            // System key messages skip the control's own key handling and go straight to the
            // grid's key processing.
            return control_->OnEditForwardKey(msg.id, key, repeat, flags);
        case fw::WM_GETDLGCODE:
            // The keys the grid keeps from a dialog it sits in are the cell's.
            return control_->Grid()->OnGridGetDlgCode(static_cast<unsigned>(Default(msg)));
        case fw::WM_STYLECHANGED:
            // With a null lParam there are no old and new styles to compare, so only the default
            // handling runs.
            if (msg.lParam) {
                const auto* styles = reinterpret_cast<const fw::StyleStruct*>(msg.lParam);
                control_->OnEditStyleChanged(static_cast<int>(static_cast<fw::LPARAM>(msg.wParam)),
                                             styles->styleOld, styles->styleNew);
            }
            return Default(msg);
        case fw::WM_LBUTTONDOWN:
        case fw::WM_MOUSEMOVE:
        case fw::WM_LBUTTONUP: {
            // Coordinates are signed: a drag runs on beyond the window's edges.
            const fw::Point p{static_cast<short>(msg.lParam & 0xFFFF),
                              static_cast<short>((msg.lParam >> 16) & 0xFFFF)};
            return control_->OnEditMouse(msg.id, static_cast<unsigned>(msg.wParam), p);
        }
        default:
            return Default(msg);
    }
}

// m_nId becomes the child id of the edit window in CreateEditWnd.
CGXEditControl::CGXEditControl(CGXGridCore* grid, unsigned id) : CGXStatic(grid), m_nId(id) {}

// m_hWnd is kept apart from the wrapper so the handle can still be looked up after the window
// itself is gone.
CGXEditControl::~CGXEditControl() {
    // A window destroyed with its parent grid window is not deleted twice.
    if (m_pWnd && !fw::Window::FromHandle(m_hWnd))
        static_cast<void>(m_pWnd.release());
}

fw::Window* CGXEditControl::GetWnd() const {
    return m_pWnd.get();
}

// Turns a style change made on the window into a cell style. m_bStylingWnd is set while this
// control changes the window's style itself, so those changes are not written back; an unbound or
// inactive control ignores them too.
void CGXEditControl::OnEditStyleChanged(int which, fw::DWORD before, fw::DWORD after) {
    if (m_bStylingWnd || !m_bInit || !IsActive())
        return;
    std::unique_ptr<CGXStyle> style = m_pGrid->CreateStyle();
    if (which == fw::GWL_STYLE) {
        const fw::DWORD align = fw::ES_CENTER | fw::ES_RIGHT;
        // Example: ES_RIGHT switched on gives right alignment; ES_RIGHT or ES_CENTER switched off
        // with neither left gives left alignment; switching ES_CENTER on stores nothing.
        if ((after & fw::ES_RIGHT) && !(before & fw::ES_RIGHT))
            style->SetHorizontalAlignment(fw::DT_RIGHT);
        else if (!(after & align) && (before & align))
            style->SetHorizontalAlignment(fw::DT_LEFT);
        else
            return;
    } else if (which == fw::GWL_EXSTYLE) {
        // Only a real toggle of the RTL reading flag is stored, as the user attribute "1" or "0".
        const bool rtl = (after & fw::WS_EX_RTLREADING) != 0;
        if (rtl == ((before & fw::WS_EX_RTLREADING) != 0))
            return;
        style->SetUserAttribute(static_cast<std::uint16_t>(GX_IDS_UA_RTLREADING), rtl ? "1" : "0");
    } else {
        return;
    }
    StoreStyleRowCol(m_nRow, m_nCol, style.get(), gxOverride, 0);
}

// Creates the shared edit window as a hidden child of the grid window; it fails, leaving m_pWnd as
// it was, when the grid has no window or creation fails. Without a rectangle the window starts 1
// by 1 and Draw moves it over the cell later.
bool CGXEditControl::CreateEditWnd(fw::DWORD style, const fw::Rect* rect) {
    fw::Window* grid = m_pGrid->GridWnd();
    if (!grid)
        return false;
    auto wnd = std::make_unique<CGXEditWnd>(this);
    const fw::DWORD ex = m_bRtlReading ? fw::WS_EX_RTLREADING : 0u;
    // A multi-line window scrolls by a bar of its own (m_bVertScrollBar keeps room for it).
    if (!(style & fw::ES_MULTILINE))
        style |= fw::ES_AUTOHSCROLL;
    if (!wnd->Create(style, rect ? *rect : fw::Rect{0, 0, 1, 1}, grid, m_nId))
        return false;
    // The RTL extended style is added after creation with m_bStylingWnd set, so OnEditStyleChanged
    // does not store it back into the cell.
    if (ex) {
        m_bStylingWnd = true;
        wnd->ModifyStyleEx(0, ex);
        m_bStylingWnd = false;
    }
    wnd->ShowWindow(fw::SW_HIDE);
    // The handle is kept next to the wrapper for the destructor's check.
    m_hWnd = wnd->Handle();
    m_pWnd = std::move(wnd);
    return true;
}

// Maps the cell style to edit-window styles: right or centre alignment to ES_RIGHT or ES_CENTER
// (left adds nothing), and wrapping text or an allowed Enter to ES_MULTILINE. Example: a
// right-aligned, wrapping cell gives ES_RIGHT | ES_MULTILINE.
fw::DWORD CGXEditControl::CalcEditStyle() {
    const CGXStyle& style = GetStyle();
    fw::DWORD s = 0;
    const unsigned align = style.GetHorizontalAlignment();
    if (align == fw::DT_RIGHT)
        s |= fw::ES_RIGHT;
    else if (align == fw::DT_CENTER)
        s |= fw::ES_CENTER;
    if (style.GetWrapText() || style.GetAllowEnter())
        s |= fw::ES_MULTILINE;
    return s;
}

// --- state and binding
// ----------------------------------------------------------------------------

void CGXEditControl::SetActive(bool active) {
    // Activating with a window drops the cached style and composes it anew, so the active editor
    // works with the cell's current style; without a window the control never becomes active.
    if (active && m_pWnd) {
        m_bActive = true;
        FreeStyle(true);
        GetStyle();
    } else {
        m_bActive = active && m_pWnd;
    }
    // Floating cells are re-evaluated after each change of state, whenever a window exists.
    if (m_pWnd)
        EvalFloatCells();
}

// Floating cells are re-evaluated only when the base class accepts the end of editing.
bool CGXEditControl::OnEndEditing() {
    if (!CGXStatic::OnEndEditing())
        return false;
    EvalFloatCells();
    return true;
}

void CGXEditControl::SetModify(bool modified) {
    if (m_pWnd)
        m_pWnd->SetModify(modified);
}

// Without a window nothing counts as modified, so Store then writes nothing.
bool CGXEditControl::GetModify() {
    return m_pWnd && m_pWnd->GetModify();
}

// Binds the control to a cell: the window is created on first use, then takes this cell's limit
// and text, all selected, and is marked unmodified so a Store without edits writes nothing.
void CGXEditControl::Init(ROWCOL row, ROWCOL col) {
    CGXControl::Init(row, col);
    if (!m_pWnd)
        CreateEditWnd(0, nullptr);
    const CGXStyle& style = GetStyle();
    // m_bOption records whether this cell's style includes and allows Enter in the text.
    m_bOption = style.GetIncludeAllowEnter() && style.GetAllowEnter();
    // The window is shared by every cell of this control: it takes this cell's length limit
    // before this cell's text, which the last cell's shorter limit would otherwise cut.
    SetLimitFrom(style);
    std::string value = m_pGrid->GetValueRowCol(row, col);
    if (CGXData* data = m_pGrid->GetData())
        data->GetExpressionAt(row, col, value);  // a formula is edited as its text
    SetValue(value);
    if (m_pWnd) {
        SetSel(0, -1);
        if (m_bActive)
            m_pWnd->LineScroll(255);
    }
    SetModify(false);
}

void CGXEditControl::SetLimitFrom(const CGXStyle& style) {
    // A style without a maximum length gives 0, which the length checks in OnGridCharText, Paste,
    // OnKeyFilter and DropText treat as no limit.
    m_nLimitText = style.GetIncludeMaxLength() ? style.GetMaxLength() : 0;
    // Setting a limit again would reset the caret: only changes go.
    if (m_pWnd && m_pWnd->GetLimitText() != m_nLimitText)
        m_pWnd->LimitText(m_nLimitText);
}

// Writes the edited text back only when there is something to write: an unbound, unmodified or
// valueless control reports success without touching the grid. The control is deactivated and its
// cached style freed before the write, and the grid's result is returned.
bool CGXEditControl::Store() {
    std::string text;
    if (!m_bInit || !GetModify() || !GetValue(text))
        return true;
    SetActive(false);
    FreeStyle(true);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), text, gxOverride, 0);
}

// --- values
// ---------------------------------------------------------------------------------------

std::string CGXEditControl::GetWindowText() const {
    // Without a window the text is empty, which the UTF-8 helpers count as zero units.
    return m_pWnd ? m_pWnd->GetWindowText() : std::string();
}

// Without a window the selection reads as 0, 0.
void CGXEditControl::GetSel(int& start, int& end) const {
    start = end = 0;
    if (m_pWnd)
        m_pWnd->GetSel(start, end);
}

void CGXEditControl::SetSel(int start, int end) {
    if (m_pWnd)
        m_pWnd->SetSel(start, end);
}

void CGXEditControl::SetCaret(int index) {
    if (!m_pWnd)
        return;
    // Clamps to the text length in UTF-16 units; a negative index means the end. Example: with
    // "abc", index -1 or 7 puts the caret at 3, index 1 at 1.
    const int len = UnitCount(GetWindowText());
    const int at = index < 0 ? len : std::min(index, len);
    m_pWnd->SetSel(at, at);
}

void CGXEditControl::GetCurrentText(std::string& text) {
    // An active window gives its live text; a bound but inactive control gives the cell's text as
    // GetControlText formats it; an unbound control gives an empty string.
    text.clear();
    if (m_bActive && m_pWnd)
        text = GetWindowText();
    else if (m_bInit)
        GetControlText(text, m_nRow, m_nCol, nullptr, GetStyle());
}

void CGXEditControl::SetCurrentText(const std::string& text) {
    // Activates the editor first when needed; a text ValidateText rejects leaves the window's text
    // as it was, but floating cells are re-evaluated either way.
    if (!m_bInit || !m_pWnd)
        return;
    if (!m_bActive)
        SetActive(true);
    if (ValidateText(text)) {
        m_pWnd->SetWindowText(text);
        SetModify(true);
        OnModifyCell();
    }
    EvalFloatCells();
}

bool CGXEditControl::GetValue(std::string& text) {
    // Fails only for an unbound control; otherwise the text is whatever GetCurrentText gives.
    if (!m_bInit)
        return false;
    GetCurrentText(text);
    return true;
}

void CGXEditControl::SetValue(const std::string& text) {
    // When the grid parameters' m_nEditFormat has its 0x01 bit clear (or there are no parameters)
    // and the control is bound, the shown text is produced by GetControlText from the given text;
    // otherwise the given text is shown as it is.
    if (!m_pWnd)
        return;
    std::string shown = text;
    const CGXGridParam* param = m_pGrid->GetParam();
    if (!(param && (param->m_nEditFormat & 0x01)) && m_bInit)
        GetControlText(shown, m_nRow, m_nCol, &text, GetStyle());
    m_pWnd->SetWindowText(shown);
    if (m_bActive && m_bInit) {
        // The edited text floats anew; what lies right of and below the cell is redrawn.
        EvalFloatCells();
        m_pGrid->RedrawRowCol(
            CGXRange(m_nRow, m_nCol, std::max(m_nRow, m_pGrid->GetLastVisibleRow()),
                     std::max(m_nCol, m_pGrid->GetLastVisibleCol())),
            GX_INVALIDATE);
    }
}

// Builds the text the window would hold if the selection were replaced, without changing the
// window, so validation and limit checks see the whole result. The selection may come back
// reversed, hence min and max. Example: window "héllo" with units 1 to 3 selected gives bytes 1 to
// 4, so "X" yields "hXlo".
std::string CGXEditControl::TextWithSelectionReplaced(const std::string& text) const {
    const std::string window = GetWindowText();
    int start = 0, end = 0;
    GetSel(start, end);
    const std::size_t a = ByteOffset(window, std::min(start, end));
    const std::size_t b = ByteOffset(window, std::max(start, end));
    return window.substr(0, a) + text + window.substr(b);
}

bool CGXEditControl::GetSelection(std::string& text) {
    // Inactive, the whole current text is returned with false. Active with an empty selection,
    // text holds the whole window text and the result is still false.
    if (!m_bActive || !m_pWnd) {
        GetCurrentText(text);
        return false;
    }
    text = GetWindowText();
    int start = 0, end = 0;
    GetSel(start, end);
    if (start == end)
        return false;
    const std::size_t a = ByteOffset(text, std::min(start, end));
    const std::size_t b = ByteOffset(text, std::max(start, end));
    text = text.substr(a, b - a);
    return true;
}

void CGXEditControl::ReplaceSel(const std::string& text) {
    // Inactive, the text goes to the cell through the grid, and only when this is the current
    // cell; otherwise the call does nothing.
    if (!m_bActive || !m_pWnd) {
        if (m_bInit && m_pGrid->IsCurrentCell(m_nRow, m_nCol))
            m_pGrid->SetControlTextRowCol(m_nRow, m_nCol, text, GX_UPDATENOW, m_pStyle.get());
        return;
    }
    // A read-only cell leaves the active window untouched.
    if (IsReadOnly())
        return;
    SetModify(true);
    m_pWnd->ReplaceSel(text);
}

// Replaces every occurrence of find in one cell. In the cell this active control is bound to, only
// the text from the selection's start on is searched and the part before it is put back unchanged;
// any other cell's text is taken as GetControlText formats it under that cell's composed style.
// Returns false when GXReplaceEvery gives no result or the grid refuses the new text.
bool CGXEditControl::ReplaceAll(const std::string& find, const std::string& replacement,
                                bool matchCase, ROWCOL row, ROWCOL col) {
    if (find.empty())
        return false;
    std::string source;
    std::string kept;  // the text before the selection is not searched, and stays
    if (m_bActive && IsInitFor(row, col)) {
        const std::string window = GetWindowText();
        int start = 0, end = 0;
        GetSel(start, end);
        const std::size_t from = ByteOffset(window, std::min(start, end));
        kept = window.substr(0, from);
        source = window.substr(from);
    } else {
        // The composed style is borrowed from the grid and handed back with RecycleStyle once the
        // text is read.
        std::unique_ptr<CGXStyle> style = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, style.get());
        GetControlText(source, row, col, nullptr, *style);
        m_pGrid->RecycleStyle(std::move(style));
    }
    // The result grows as it needs: no fixed work area to run past.
    const std::optional<std::string> replaced =
        GXReplaceEvery(source, find, replacement, matchCase);
    if (!replaced)
        return false;
    // A text the grid refuses (outside the valid range, a read-only grid) leaves the cell as
    // it was: nothing was replaced in it.
    return m_pGrid->SetControlTextRowCol(row, col, kept + *replaced, GX_UPDATENOW, nullptr);
}

// Finds find in one cell. When the window is not active on that cell, CGXStatic searches; if that
// succeeds with select and the cell can be activated, the search runs again inside the window from
// its start so the match ends up selected there.
bool CGXEditControl::FindText(const std::string& find, bool matchCase, ROWCOL row, ROWCOL col,
                              bool repeat, bool select) {
    if (find.empty())
        return false;
    if (!(m_bActive && m_pWnd && IsInitFor(row, col))) {
        if (!CGXStatic::FindText(find, matchCase, row, col, repeat, select))
            return false;
        // The cell is the current one now: the match is shown selected in the window.
        if (select && m_pWnd && IsInitFor(row, col) && ActivateForEditing()) {
            SetSel(0, 0);
            FindText(find, matchCase, row, col, false, true);
            Refresh();
        }
        return true;
    }
    // The window's text compared as every other cell's: by upper-cased code points.
    const std::string window = GetWindowText();
    const std::u32string text = fw::DecodeUtf8(window);
    // An index into searched is used as an index into text, so both must hold one entry per code
    // point of the window text.
    const std::u32string searched = GXFindCompared(window, matchCase);
    const std::u32string wanted = GXFindCompared(find, matchCase);
    int start = 0, end = 0;
    GetSel(start, end);
    std::size_t from = PointAtUnits(text, std::min(start, end));
    // A match already selected is passed: the search goes on after it.
    if (start != end && searched.compare(from, wanted.size(), wanted) == 0 &&
        PointAtUnits(text, std::max(start, end)) == from + wanted.size())
        from += wanted.size();
    // Example: in "abab" searching "ab" with units 0 to 2 selected, the selected match is passed,
    // from becomes 2 and the next match is found at 2.
    const std::size_t at = searched.find(wanted, from);
    if (at == std::u32string::npos)
        return false;
    if (select) {
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
        const std::u32string_view points(text);
        // Code-point indices are turned back into window units: for "a", a four-byte character,
        // then "ab", a match at point 2 starts at unit 3.
        const int first = UnitsOfPoints(points.substr(0, at));
        SetSel(first, first + UnitsOfPoints(points.substr(at, wanted.size())));
    }
    return true;
}

// Decides float eligibility from the cell's value: with floats true a cell with a non-empty value
// qualifies; with floats false only a cell without one does.
bool CGXEditControl::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle& style, bool floats) {
    const bool text = style.GetIncludeValue() && !style.GetValue().empty();
    return floats ? text : !text;
}

// The pasted text is validated as part of the whole text it would produce.
bool CGXEditControl::ValidatePasteText(const std::string& text) {
    return ValidateText(TextWithSelectionReplaced(text));
}

// Inactive, the base class cuts the cell; active, the selection is copied first and removed only
// when the copy succeeds.
bool CGXEditControl::Cut() {
    if (!m_bActive)
        return CGXStatic::Cut();
    if (IsReadOnly() || !Copy())
        return false;
    ReplaceSel(std::string());
    return true;
}

// Only one line of the clipboard is taken. A paste that would pass the limit, or that
// ValidatePasteText rejects, is dropped but still returns true; false means no paste was possible.
// Example: limit 5, "abc" with "b" selected: "xyz" gives "axyzc" (5) and is pasted, "wxyz" gives 6
// and is dropped.
bool CGXEditControl::Paste() {
    if (!m_bInit || !m_bActive || IsReadOnly())
        return false;
    const std::optional<std::string> pasted = ClipboardLine();
    if (!pasted)
        return false;
    const std::string& line = *pasted;
    if (m_nLimitText > 0 &&
        GXCharCount(TextWithSelectionReplaced(line)) > static_cast<std::size_t>(m_nLimitText))
        return true;
    if (ValidatePasteText(line))
        ReplaceSel(line);
    return true;
}

// --- drawing
// ---------------------------------------------------------------------------------------

void CGXEditControl::Hide() {
    if (m_pWnd)
        HideCellWindow(*m_pWnd);
}

// When this control is not active on this very cell, or when printing, the cell is drawn as static
// text. Otherwise the shared window is fitted over the cell's text area with the cell's font,
// colours, alignment, limit and read-only state, and shown, while the cell itself only gets its
// background.
void CGXEditControl::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                          const CGXStyle& style, const CGXStyle* standardStyle) {
    if (!IsInitFor(row, col) || !m_bActive || !m_pWnd || m_pGrid->IsPrinting()) {
        CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
        DrawChildren(dc, rect, row, col, style);
        return;
    }
    // The text rectangle: one line high unless the text wraps, placed as the cell aligns.
    fw::Rect r = GetCellRect(row, col, &rect, &style);
    const std::optional<fw::LogFont> old = m_pGrid->LoadFont(&dc, style, standardStyle);
    const fw::TextMetrics tm = dc.GetTextMetrics();
    if (old)
        dc.SelectFont(*old);
    // Line height is the font height plus external leading plus 4. Example: height 16 and no
    // leading give 20; in a 30-pixel cell centred vertically the 10 free pixels put the top 5
    // lower, and the bottom is cut to top plus 20.
    m_nLineHeight = tm.height + tm.externalLeading + 4;
    if (!style.GetWrapText()) {
        const unsigned valign = style.GetVerticalAlignment();
        if (valign == fw::DT_VCENTER) {
            const int free = r.Height() - m_nLineHeight;
            if (free > 0)
                r.top += free / 2;
        } else if (valign == fw::DT_BOTTOM && r.bottom - m_nLineHeight > r.top) {
            // Bottom alignment moves the single line down only when the cell is taller than a
            // line.
            r.top = r.bottom - m_nLineHeight;
        }
        r.bottom = std::min(r.bottom, r.top + m_nLineHeight);
    }
    const unsigned halign = style.GetHorizontalAlignment();
    // m_nAlignment keeps 0 for left, 1 for centre and 2 for right, and picks the window's ES_
    // alignment below.
    m_nAlignment = (halign == fw::DT_CENTER ? 1u : halign == fw::DT_RIGHT ? 2u : 0u);
    if (halign == fw::DT_RIGHT)
        r.right += 1;
    DrawBackground(dc, rect, style, true);
    // Colours are cut to their low 24 bits before they go to the window.
    m_rgbBackground = style.GetInterior().GetColorResolved() & 0xFFFFFFu;
    m_rgbText = GXResolveColor(style.GetTextColor()) & 0xFFFFFFu;
    // The window types in the font and colours the cell is drawn with, at the grid's zoom.
    const CGXStyle* fontStyle = style.GetIncludeFont() ? &style : standardStyle;
    if (fontStyle && fontStyle->GetIncludeFont())
        m_pWnd->SetFont(fontStyle->GetFont().GetLogFontZoomed(m_pGrid->GetZoom()));
    m_pWnd->SetColors(m_rgbText, m_rgbBackground);
    // Any non-zero number in the cell's RTL user attribute turns reading order to right-to-left;
    // it steers the arrow keys in OnEditKeyDown and the extended style CreateEditWnd gives a new
    // window.
    m_bRtlReading = std::atoi(style.GetUserAttribute(GX_IDS_UA_RTLREADING).GetValue().c_str()) != 0;
    fw::Window* grid = m_pGrid->GridWnd();
    // The window is moved only when its place differs, or when there is no grid window to compare
    // with.
    if (!grid || grid->ScreenToClient(m_pWnd->GetWindowRect()) != r)
        m_pWnd->MoveWindow(r, false);
    const fw::DWORD esAlign = m_nAlignment == 2   ? fw::ES_RIGHT
                              : m_nAlignment == 1 ? fw::ES_CENTER
                                                  : 0u;
    if ((m_pWnd->GetStyle() & (fw::ES_CENTER | fw::ES_RIGHT)) != esAlign) {
        // The window takes the cell's alignment: nothing to store back.
        m_bStylingWnd = true;
        m_pWnd->SetAlignment(esAlign);
        m_bStylingWnd = false;
    }
    SetLimitFrom(style);
    m_pWnd->ShowWindow(fw::SW_SHOWNA);
    // Setting the read-only state again would reset the caret: only changes go.
    if (const bool readOnly = IsReadOnly(); readOnly != m_pWnd->IsReadOnly())
        m_pWnd->SetReadOnly(readOnly);
    TakeFocusFromGrid(*m_pWnd);
    DrawChildren(dc, rect, row, col, style);
    m_pGrid->m_coveredWindowRects.push_back(r);
}

// --- keys from the grid
// ------------------------------------------------------------------------------

bool CGXEditControl::ActivateForEditing() {
    // Already active counts as success; otherwise OnStartEditing may refuse, and the control stays
    // inactive.
    if (m_bActive)
        return true;
    if (!OnStartEditing())
        return false;
    SetActive(true);
    return true;
}

void CGXEditControl::FocusAndShow() {
    // When ScrollCellInView reports false, the cell is refreshed where it is.
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW))
        Refresh();
}

bool CGXEditControl::SelectionBeyondCell() const {
    // Without grid parameters nothing is selected beyond the cell. Invalid ranges are skipped; any
    // valid range other than exactly this one cell counts. Example: with the control on (2, 1),
    // rows 2 to 3 in column 1 give true, and just (2, 1) gives false.
    const CGXGridParam* param = m_pGrid->GetParam();
    if (!param)
        return false;
    for (const CGXRange& r : param->m_SelRects) {
        if (!r.IsValid())
            continue;
        if (!r.IsCells() || r.top != m_nRow || r.bottom != m_nRow || r.left != m_nCol ||
            r.right != m_nCol)
            return true;
    }
    return false;
}

// Keys the grid gets while the editor may still be inactive: End and Home activate editing and put
// the caret at the end or start, Delete empties the editor; every other key, and any key with Ctrl
// held, is left to the grid by returning false.
bool CGXEditControl::OnGridKeyDown(unsigned key, unsigned, unsigned) {
    if (!m_pWnd || !m_bInit || CtrlHeld())
        return false;
    switch (key) {
        case fw::VK_END:
        case fw::VK_HOME:
            if (!ActivateForEditing())
                return false;
            SetCaret(key == fw::VK_END ? -1 : 0);
            break;
        case fw::VK_DELETE: {
            const CGXGridParam* param = m_pGrid->GetParam();
            // Delete empties the cell's editor, not the cell: the user confirms with Enter or
            // by leaving the cell (the empty text is validated and stored then) and Escape
            // brings the text back. A block the user selected beyond the current cell is the
            // grid's to clear, and so is every Delete when the grid keeps it for itself.
            if ((param && param->m_bDirectCutPaste) || SelectionBeyondCell() || IsReadOnly() ||
                ShiftHeld() || !OnDeleteCell() || !ActivateForEditing())
                return false;
            // An empty cell is left unmodified: there is nothing to store, and no step to
            // undo.
            if (m_pWnd->GetWindowText().empty())
                break;
            m_pWnd->SetWindowText("");
            SetModify(true);
            OnModifyCell();
            break;
        }
        default:
            return false;
    }
    FocusAndShow();
    return true;
}

bool CGXEditControl::OnGridChar(unsigned ch, unsigned repeat, unsigned flags) {
    // Control characters below 32 and 127 are left to the grid; any other character is collected
    // into text by GXCollectDbcsChar and handled as typed text.
    if (ch < 32 || ch == 127)
        return false;
    std::string text;
    bool pending = false;
    unsigned lead = 0;
    GXCollectDbcsChar(ch, text, pending, lead);
    return OnGridCharText(text, repeat, flags);
}

// Text typed while the grid has focus. Inactive, the text must pass ValidateText on its own and
// OnStartEditing must agree; it then replaces the whole cell text with the caret at the end.
// Active, it replaces the selection if the whole result keeps the limit and is valid; a refused
// text still returns true, so the key counts as handled.
bool CGXEditControl::OnGridCharText(const std::string& text, unsigned, unsigned) {
    if (!m_pWnd || !m_bInit || IsReadOnly())
        return false;
    if (!m_bActive) {
        if (!ValidateText(text) || !OnStartEditing())
            return false;
        SetActive(true);
        // The typed text replaces the cell's text.
        SetCurrentText(text);
        SetCaret(-1);
        Refresh();
        return true;
    }
    const std::string result = TextWithSelectionReplaced(text);
    if (m_nLimitText > 0 && GXCharCount(result) > static_cast<std::size_t>(m_nLimitText))
        return true;
    if (ValidateText(result)) {
        // GXFlagScope sets m_bReplacing to true while ReplaceSel runs.
        GXFlagScope replacing(m_bReplacing, true);
        ReplaceSel(text);
    }
    return true;
}

// --- mouse
// ---------------------------------------------------------------------------------------------

int CGXEditControl::CalcCharFromPoint(fw::Point point) {
    // Finds which character a point in the cell falls on, active or not: the text is laid out with
    // the cell's font, wrapping and alignment on a memory device context, hit-tested, and the byte
    // offset turned into UTF-16 units. Example: for "é1" a hit at byte 2 gives unit 1. -1 means
    // unbound or no character hit.
    if (!m_bInit)
        return -1;
    const CGXStyle& style = GetStyle();
    const fw::Rect r = GetCellRect(m_nRow, m_nCol, nullptr, &style);
    std::string text = m_bActive ? GetWindowText() : std::string();
    if (!m_bActive)
        GetControlText(text, m_nRow, m_nCol, nullptr, style);
    unsigned format =
        fw::DT_NOPREFIX | (style.GetWrapText() ? fw::DT_WORDBREAK : fw::DT_SINGLELINE);
    format |= style.GetVerticalAlignment() | style.GetHorizontalAlignment();
    fw::DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    m_pGrid->LoadFont(&dc, style);
    const int byte = CGXDrawingAndFormatting::GetInstance().HitTestText(dc, text, r, format, point);
    if (byte < 0)
        return -1;
    return UnitCount(std::string_view(text).substr(0, static_cast<std::size_t>(byte)));
}

// Mouse messages from the window drive text dragging; returning 0 leaves the message to the
// window's own handling, returning 1 keeps it from the window.
fw::LRESULT CGXEditControl::OnEditMouse(unsigned message, unsigned flags, fw::Point point) {
    if (!m_pWnd)
        return 0;
    if (message == fw::WM_LBUTTONDOWN) {
        // A press arms a drag only when the editor is active, the selection is not empty, the
        // press falls inside it (its end excluded) and the grid's StartTextDrag agrees; the
        // selection is remembered because it is what will be moved.
        m_bTextDragArmed = m_bTextDragging = false;
        int start = 0, end = 0;
        m_pWnd->GetSel(start, end);
        const int at = m_pWnd->CharFromPos(point);
        if (!m_bActive || start >= end || at < start || at >= end ||
            !m_pGrid->StartTextDrag(m_nRow, m_nCol))
            return 0;  // the window places the caret
        // Pressed inside the selection: it stays, and the text may be dragged.
        m_bTextDragArmed = true;
        m_ptTextDrag = point;
        m_nTextDragStart = start;
        m_nTextDragEnd = end;
        m_pWnd->SetFocus();
        return 1;
    }
    if (!m_bTextDragArmed)
        return 0;
    if (message == fw::WM_MOUSEMOVE) {
        // The drag starts only once the pointer has moved the platform's drag distance along
        // either axis from the press. Example: with a distance of 10, a move of 4 across and 12
        // down starts it. Ctrl picks the copy cursor over the move cursor.
        const int distance = QApplication::startDragDistance();
        if (!m_bTextDragging && (std::abs(point.x - m_ptTextDrag.x) >= distance ||
                                 std::abs(point.y - m_ptTextDrag.y) >= distance)) {
            m_bTextDragging = true;
        }
        if (m_bTextDragging)
            m_pWnd->setCursor((flags & fw::MK_CONTROL) ? Qt::DragCopyCursor : Qt::DragMoveCursor);
        return 1;
    }
    // The button came up.
    const bool dragged = m_bTextDragging;
    // The armed state ends on release whatever happens next.
    m_bTextDragArmed = m_bTextDragging = false;
    m_pWnd->unsetCursor();
    if (dragged) {
        DropText(point, (flags & fw::MK_CONTROL) != 0);
    } else if (m_bActive && m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
        // Not dragged after all: the click puts the caret where it fell.
        const int at = m_pWnd->CharFromPos(point);
        m_pWnd->SetSel(at, at);
    }
    return 1;
}

// Moves or copies the remembered selection to the character under the point. A drop outside the
// window, into the selection itself (its end included), or on a read-only or inactive editor does
// nothing. QString indices count UTF-16 units like the window's positions, so the selection can be
// cut from it directly.
void CGXEditControl::DropText(fw::Point point, bool copy) {
    if (!m_bActive || IsReadOnly() || !m_pWnd->GetClientRect().Contains(point))
        return;
    const int start = m_nTextDragStart;
    const int end = m_nTextDragEnd;
    const int at = m_pWnd->CharFromPos(point);
    if (at >= start && at <= end)
        return;  // dropped onto itself
    const QString window = QString::fromStdString(m_pWnd->GetWindowText());
    if (end > window.size())
        return;
    const QString moved = window.mid(start, end - start);
    QString result = window;
    int target = at;
    // When moving, the text is removed first, so a target after the selection moves back by its
    // length. Example: in "abcdef" with 1 to 3 ("bc") selected, a drop at 5 leaves "adef", the
    // target becomes 3 and the result is "adebcf".
    if (!copy) {
        result.remove(start, end - start);
        if (target > end)
            target -= end - start;
    }
    result.insert(target, moved);
    // The whole result is checked against the limit and ValidateText before the window changes; a
    // refused drop leaves the text as it was.
    if ((m_nLimitText > 0 &&
         GXCharCount(result.toStdString()) > static_cast<std::size_t>(m_nLimitText)) ||
        !ValidateText(result.toStdString()))
        return;
    const std::string text = moved.toStdString();
    // The window then makes the same change in two steps, removal and insertion, each through
    // ReplaceSel, which marks the text modified.
    if (!copy) {
        m_pWnd->SetSel(start, end);
        ReplaceSel(std::string());
    }
    m_pWnd->SetSel(target, target);
    ReplaceSel(text);
    // The dropped text stays selected, as it was picked up.
    m_pWnd->SetSel(target, target + static_cast<int>(moved.size()));
}

// A click ending on the cell activates editing by m_nActivateCell: with bit 0x01 only when the
// click hits a character, with either bit in 0x06 on any click. The caret goes to the hit
// character, or the start when none was hit; the base class then sees the release, and true is
// returned whenever a window exists.
bool CGXEditControl::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    if (!m_pWnd)
        return CGXStatic::LButtonUp(flags, point, hit);
    const CGXGridParam* param = m_pGrid->GetParam();
    const unsigned activate = param ? param->m_nActivateCell : 0;
    const int at = CalcCharFromPoint(point);
    if (((activate & 0x01) && at >= 0) || (activate & 0x06)) {
        if (ActivateForEditing()) {
            SetCaret(std::max(at, 0));
            Refresh();
        }
    }
    CGXControl::LButtonUp(flags, point, hit);
    return true;
}

bool CGXEditControl::LButtonDblClk(unsigned flags, fw::Point point) {
    const CGXGridParam* param = m_pGrid->GetParam();
    // An inactive editor with bit 0x08 of m_nActivateCell set activates on a double click, with
    // the caret at the clicked character or the start.
    if (m_pWnd && !m_bActive && param && (param->m_nActivateCell & 0x08)) {
        if (ActivateForEditing()) {
            SetCaret(std::max(CalcCharFromPoint(point), 0));
            Refresh();
        }
        CGXControl::LButtonDblClk(flags, point);
        return true;
    }
    return CGXControl::LButtonDblClk(flags, point);
}

// Commands from other windows go to the base class. From the edit window only EN_CHANGE while
// active matters; every other command from it is swallowed by returning true.
bool CGXEditControl::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
    if (!m_pWnd || fw::WindowHandle{static_cast<fw::WPARAM>(lParam)} != m_pWnd->Handle())
        return CGXControl::OnCommand(wParam, lParam);
    if (fw::HIWORD(wParam) != fw::EN_CHANGE || !m_bActive)
        return true;
    OnModifyCell();
    // A span that changed keeps the caret where the user types (moving it to the start would
    // put the next character there).
    if (!EvalFloatCells() && m_bAutoSize && m_bInit) {
        // When EvalFloatCells does not take the change and the control auto-sizes, the cell, or
        // its whole span when it belongs to one, is resized to fit, by rows or by columns as
        // m_bAutoSizeRows picks, with the kGrowOnly flag.
        CGXRange span;
        if (!m_pGrid->GetSpannedCellRange(m_nRow, m_nCol, span))
            span = CGXRange(m_nRow, m_nCol);
        constexpr unsigned kGrowOnly = 0x08;
        if (m_bAutoSizeRows)
            m_pGrid->ResizeRowHeightsToFit(span, kGrowOnly | GX_UPDATENOW);
        else
            m_pGrid->ResizeColWidthsToFit(span, kGrowOnly | GX_UPDATENOW);
        m_pWnd->SendMessage(fw::EM_LINESCROLL, 0, 255);
    }
    return true;
}

// --- keys in the edit window
// ---------------------------------------------------------------------------

fw::LRESULT CGXEditControl::OnEditForwardKey(unsigned message, unsigned key, unsigned repeat,
                                             unsigned flags) {
    // Hands the message to the grid's key processing; 1 when the grid took it.
    return m_pGrid->ProcessKeys(m_pWnd.get(), message, key, repeat, flags) ? 1 : 0;
}

// Decides per key whether the window or the grid handles a key pressed in the editor. Inactive, or
// with Ctrl held, every key goes to the grid; Ctrl and Shift alone stay with the window.
fw::LRESULT CGXEditControl::OnEditKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    if (!m_bActive || CtrlHeld())
        return OnEditForwardKey(fw::WM_KEYDOWN, key, repeat, flags);
    if (key == fw::VK_CONTROL || key == fw::VK_SHIFT)
        return 0;
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
    const std::string text = GetWindowText();
    const int len = UnitCount(text);
    int start = 0, end = 0;
    GetSel(start, end);
    const bool multi = (m_pWnd->GetStyle() & fw::ES_MULTILINE) != 0;
    bool window = true;  // the window handles the key itself
    switch (key) {
        case fw::VK_RETURN:
            window = (m_pWnd->GetStyle() & fw::ES_WANTRETURN) != 0;
            break;
        case fw::VK_LEFT:
            // Arrows leave the cell only at the text's edge: Left stays in the window while the
            // selection's end is past 0 (start before the end in RTL), Right the other way round.
            // Example: in "abc" with the caret at 0, Left goes to the grid and Right stays.
            window = m_bRtlReading ? start < len : end > 0;
            break;
        case fw::VK_RIGHT:
            window = m_bRtlReading ? end > 0 : start < len;
            break;
        case fw::VK_UP:
            // Up stays in the window only when a line break lies before the selection's start;
            // with no line break, find gives npos, which is never less, so Up goes to the grid.
            window = multi && text.find('\n') < ByteOffset(text, start);
            break;
        case fw::VK_DOWN:
            // Down stays in the window only when a line break lies at or after the selection's
            // end.
            window = multi && text.find('\n', ByteOffset(text, end)) != std::string::npos;
            break;
        case fw::VK_INSERT:
            // Shift+Insert pastes and Shift+Delete with a selection cuts here, returning 1 without
            // passing the key to the grid.
            if (ShiftHeld()) {
                Paste();
                return 1;
            }
            break;
        case fw::VK_DELETE:
            if (ShiftHeld() && start != end) {
                Cut();
                return 1;
            }
            break;
        case fw::VK_TAB:
        case fw::VK_ESCAPE:
        case fw::VK_PRIOR:
        case fw::VK_NEXT:
            window = false;
            break;
        default:
            // Function keys F1 to F24 go to the grid; any other key is the window's.
            window = !(key >= fw::VK_F1 && key <= fw::VK_F24);
            break;
    }
    if (window)
        return 0;
    return OnEditForwardKey(fw::WM_KEYDOWN, key, repeat, flags);
}

fw::LRESULT CGXEditControl::OnEditKeyUp(unsigned key, unsigned repeat, unsigned flags) {
    // Every key release goes to the grid.
    return OnEditForwardKey(fw::WM_KEYUP, key, repeat, flags);
}

// Filters a character before the window gets it. True means the window should type the character
// itself; false means it is swallowed, or the control inserts m_sPendingText, decided here, in its
// place. An unbound, inactive, read-only or window-less editor returns false with nothing pending.
bool CGXEditControl::OnKeyFilter(unsigned ch, unsigned, unsigned) {
    m_sPendingText.clear();
    if (!m_bInit || !m_bActive || !m_pWnd || IsReadOnly() || (m_pWnd->GetStyle() & fw::ES_READONLY))
        return false;
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
    if (CtrlHeld()) {
        // With Ctrl held, the three characters that Copy, Paste and Cut answer run those commands
        // and are swallowed, character 10 becomes "\r\n" when the cell allows Enter, and any other
        // Ctrl character goes to the window.
        switch (ch) {
            case 3:
                Copy();
                return false;
            case 22:
                Paste();
                return false;
            case 24:
                Cut();
                return false;
            case 10:
                if (GetStyle().GetIncludeAllowEnter() && GetStyle().GetAllowEnter())
                    m_sPendingText = "\r\n";
                break;
            default:
                return true;
        }
    } else if (ch == 13) {
        // Character 13 becomes a line break only in a window with ES_WANTRETURN; otherwise it is
        // swallowed.
        if (m_pWnd->GetStyle() & fw::ES_WANTRETURN)
            m_sPendingText = "\n";
        else
            return false;
    } else if (ch < 32) {
        return true;  // control characters (Backspace) are the window's
    } else {
        bool pending = false;
        unsigned lead = 0;
        GXCollectDbcsChar(ch, m_sPendingText, pending, lead);
    }
    if (m_sPendingText.empty())
        return false;
    const std::string result = TextWithSelectionReplaced(m_sPendingText);
    // The pending text is dropped when the result would pass the limit, and reported through
    // OnInvalidChar when ValidateText rejects it; either way false keeps the character from the
    // window.
    if (m_nLimitText > 0 && GXCharCount(result) > static_cast<std::size_t>(m_nLimitText)) {
        m_sPendingText.clear();
    } else if (!ValidateText(result)) {
        OnInvalidChar(m_sPendingText);
        m_sPendingText.clear();
    }
    return false;
}

fw::LRESULT CGXEditControl::OnEditChar(unsigned ch, unsigned repeat, unsigned flags) {
    // Ctrl+Z and Ctrl+R are the grid's undo and redo; Ctrl+Z first takes back the typing and
    // puts the cell's text back into the window. The window's own undo would then act on that
    // text (a password window's undo empties it): the window does not get them.
    if (m_bActive && CtrlHeld() && (ch == 26 || ch == 18)) {
        m_pGrid->ProcessKeys(m_pWnd.get(), fw::WM_CHAR, ch, repeat, flags);
        return 1;
    }
    if (OnKeyFilter(ch, repeat, flags)) {
        // The window types it (Backspace) once the grid has seen the character.
        m_pGrid->ProcessKeys(m_pWnd.get(), fw::WM_CHAR, ch, repeat, flags);
        return 0;
    }
    if (!m_sPendingText.empty()) {
        GXFlagScope replacing(m_bReplacing, true);
        // Moved out, then cleared, as a moved-from string's contents are unspecified.
        const std::string text = std::move(m_sPendingText);
        m_sPendingText.clear();
        ReplaceSel(text);
        // m_bCaretToStart asks for the caret at the start after one insertion; it is reset here
        // and the grid window is updated at once.
        if (m_bCaretToStart) {
            m_bCaretToStart = false;
            SetCaret(0);
            if (fw::Window* grid = m_pGrid->GridWnd())
                grid->UpdateWindow();
        }
    }
    return 1;
}
