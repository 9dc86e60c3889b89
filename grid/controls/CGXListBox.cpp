/*
 * Implements the list-box cell control. When inactive, the cell paints its choice-list lines
 * itself. When active, a framework list window sits over the cell, filled from the choice list
 * with the value's line selected. The window sends its key messages to the control, which offers
 * them to the grid's key processing before the list gets them. Selection changes come back through
 * OnCommand; m_bFilling marks the changes the code makes itself, so they never set m_bModified.
 * Store writes the selected line's text once and clears the flag. Clicks and key-downs on the
 * inactive cell activate it, and SetActive then fills the list.
 */
#include "grid/controls/CGXListBox.h"

#include "framework/controls/ControlStyles.h"
#include "framework/persist/Clipboard.h"
#include "framework/window/Messages.h"
#include "framework/window/SystemMetrics.h"
#include "framework/window/VirtualKeys.h"
#include "grid/controls/GXComboText.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXChoiceList.h"
#include "grid/core/GXFlagScope.h"

#include <algorithm>

const CGXControlClassInfo CGXListBox::kClassInfo{"CGXListBox", &CGXControl::kClassInfo};

// --- the window side
// ------------------------------------------------------------------------------

fw::LRESULT CGXListBoxWnd::WindowProc(fw::Message& msg) {
    // The key messages pack the repeat count in the low word of lParam and the flags in the high
    // word.
    const unsigned key = static_cast<unsigned>(msg.wParam);
    const unsigned repeat = static_cast<unsigned>(msg.lParam & 0xFFFF);
    const unsigned flags = static_cast<unsigned>((msg.lParam >> 16) & 0xFFFF);
    switch (msg.id) {
        case fw::WM_KEYDOWN:
            return control_->OnListKeyDown(key, repeat, flags);
        case fw::WM_KEYUP:
        case fw::WM_CHAR:
        case fw::WM_SYSKEYDOWN:
        case fw::WM_SYSKEYUP:
        case fw::WM_SYSCHAR:
            // The grid first; a key it does not take gets the list's own processing.
            return control_->OnListForwardKey(msg.id, key, repeat, flags);
        default:
            return fw::ListBox::WindowProc(msg);
    }
}

// Returns true when the grid's ProcessKeys took the message.
bool GXForwardKeyToGrid(CGXGridCore& grid, fw::Window* wnd, unsigned message, unsigned key,
                        unsigned repeat, unsigned flags) {
    return grid.ProcessKeys(wnd, message, key, repeat, flags);
}

fw::LRESULT CGXListBox::OnListForwardKey(unsigned message, unsigned key, unsigned repeat,
                                         unsigned flags) {
    // The grid's boolean answer becomes the window procedure's 1 (taken) or 0.
    return GXForwardKeyToGrid(*m_pGrid, m_pWnd.get(), message, key, repeat, flags) ? 1 : 0;
}

fw::LRESULT CGXListBox::OnListKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    // The current cell is scrolled into view with an immediate update before any key is sorted,
    // whether or not the grid later takes it.
    if (m_bInit)
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
    // Any key pressed with Ctrl held counts as a grid key. The F1 to F24 test relies on the
    // function-key codes being consecutive.
    const bool grid = fw::IsKeyDown(fw::VK_CONTROL) || key == fw::VK_TAB || key == fw::VK_RETURN ||
                      key == fw::VK_ESCAPE || key == fw::VK_LEFT || key == fw::VK_RIGHT ||
                      key == fw::VK_DELETE || (key >= fw::VK_F1 && key <= fw::VK_F24);
    if (!grid)
        return 0;  // Up, Down, the page keys, Home and End move in the list
    // Taken here, the key brings no character after it; Ctrl with a letter is the grid's
    // clipboard character (Ctrl+C, Ctrl+V, Ctrl+X), which it gets as the character, as it
    // would from any other cell's window.
    const bool taken =
        GXForwardKeyToGrid(*m_pGrid, m_pWnd.get(), fw::WM_KEYDOWN, key, repeat, flags);
    // The character is the letter's control code: for Ctrl+C, 'C' (67) minus 'A' (65) plus 1 gives
    // 3. With Alt also held, no character is sent.
    if (!taken && fw::IsKeyDown(fw::VK_CONTROL) && !fw::IsKeyDown(fw::VK_MENU) && key >= 'A' &&
        key <= 'Z')
        GXForwardKeyToGrid(*m_pGrid, m_pWnd.get(), fw::WM_CHAR, key - 'A' + 1, repeat, flags);
    // Every grid key reports taken, even when the grid refused it.
    return 1;
}

// --- the control
// ----------------------------------------------------------------------------------

CGXListBox::CGXListBox(CGXGridCore* grid, unsigned id) : CGXControl(grid), m_nId(id) {}

CGXListBox::~CGXListBox() {
    // m_hWnd is kept apart from m_pWnd so that this test still works after the window itself is
    // destroyed; the object is then released, not deleted.
    if (m_pWnd && !fw::Window::FromHandle(m_hWnd))
        static_cast<void>(m_pWnd.release());  // gone with the grid window
}

fw::Window* CGXListBox::GetWnd() const {
    return m_pWnd.get();
}

// For a sizing frame of 4 pixels, half is 2 and the margin is 2; for 8 pixels it is 4.
int CGXListBox::Margin() {
    const int half = fw::GetSystemMetrics(fw::SM_CXFRAME) / 2;
    return half >= 3 ? half : 2;
}

// Creates the window hidden, 1 by 1 pixel, as a child of the grid window with the control id. On
// failure m_pWnd stays null, so the next Init tries again.
bool CGXListBox::CreateListBox() {
    fw::Window* grid = m_pGrid->GridWnd();
    if (!grid)
        return false;
    auto wnd = std::make_unique<CGXListBoxWnd>(this);
    // The list scrolls by bars of its own, shown as its lines need them.
    if (!wnd->Create(fw::LBS_NOTIFY, {0, 0, 1, 1}, grid, m_nId))
        return false;
    wnd->ShowWindow(fw::SW_HIDE);
    // The handle is taken before ownership moves into m_pWnd.
    m_hWnd = wnd->Handle();
    m_pWnd = std::move(wnd);
    return true;
}

void CGXListBox::SetActive(bool active) {
    const bool was = m_bActive;
    // The cell can be active only when a window exists. The list is filled only on the change from
    // inactive to active, so a repeated SetActive(true) keeps a pending choice.
    m_bActive = active && m_pWnd;
    if (m_bActive && !was)
        FillListBox();
}

void CGXListBox::Init(ROWCOL row, ROWCOL col) {
    CGXControl::Init(row, col);
    if (!m_pWnd)
        CreateListBox();
    GetStyle();
    // Every newly initialised cell starts inactive and unmodified.
    SetActive(false);
    m_bModified = false;
}

std::vector<std::string> CGXListBox::Lines(const CGXStyle& style) {
    std::vector<std::string> lines;
    if (!style.GetIncludeChoiceList())
        return lines;
    // An empty choice list gives no lines. The loop ends when the list is used up or when
    // GXExtractLine returns a negative value after a line.
    std::string list = style.GetChoiceList(), line;
    while (!list.empty()) {
        const int more = GXExtractLine(list, line);
        lines.push_back(line);
        if (more < 0)
            break;
    }
    return lines;
}

void CGXListBox::FillListBox() {
    if (!m_pWnd || !m_bInit)
        return;
    // Filling is not the user's choice: the cell stays unmodified. A choice still pending (the
    // list hidden by a message box that refused it, and shown again) stays chosen; otherwise the
    // cell's own line is selected.
    GXFlagScope filling(m_bFilling, true);
    // The pending line's text is read before ResetContent erases it. If that text is no longer
    // among the lines, FindStringExact gives -1 and nothing is selected.
    const int pending = m_bModified ? m_pWnd->GetCurSel() : -1;
    const std::string chosen = pending >= 0 ? m_pWnd->GetText(pending) : std::string();
    m_pWnd->ResetContent();
    const CGXStyle& style = GetStyle();
    for (const std::string& line : Lines(style)) m_pWnd->AddString(line);
    if (pending >= 0)
        m_pWnd->SetCurSel(m_pWnd->FindStringExact(-1, chosen));
    else
        SelectValueLine(style);
}

void CGXListBox::SelectValueLine(const CGXStyle& style) {
    std::string text;
    int line = -1;
    // An exact match is tried first, then FindString's looser search. An empty or unmatched value
    // leaves no selection (-1).
    if (GetControlText(text, m_nRow, m_nCol, nullptr, style) && !text.empty()) {
        line = m_pWnd->FindStringExact(-1, text);
        if (line < 0)
            line = m_pWnd->FindString(-1, text);
    }
    m_pWnd->SetCurSel(line);
}

bool CGXListBox::Store() {
    if (!m_bInit)
        return true;
    // In a read-only cell, Init again discards any choice and Refresh redraws the stored value.
    if (IsReadOnly()) {
        Init(m_nRow, m_nCol);
        m_bModified = false;
        Refresh();
    }
    SetActive(false);
    if (!m_bModified || !m_pWnd)
        return true;
    // With no line selected, the stored value is empty. m_bModified is cleared before storing, so
    // a second Store writes nothing.
    const int sel = m_pWnd->GetCurSel();
    const std::string text = sel >= 0 ? m_pWnd->GetText(sel) : std::string();
    m_bModified = false;
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), text, gxOverride, GX_INVALIDATE);
}

fw::Rect CGXListBox::GetCellRect(ROWCOL row, ROWCOL col, const fw::Rect* rect,
                                 const CGXStyle* style) {
    fw::Rect r = CGXControl::GetCellRect(row, col, rect, style);
    // With a margin of 2, the text rectangle loses 2 pixels on the left and 1 on the right.
    const int m = Margin();
    r.left += m;
    r.right -= m / 2;
    return r;
}

fw::Size CGXListBox::AddBorders(fw::Size size, const CGXStyle& style) {
    // Adds the same margin plus half margin that GetCellRect removes (2 + 1 = 3 for a margin of
    // 2).
    size.cx += Margin() + Margin() / 2;
    return m_pGrid->AddBorders(size, style);
}

fw::Size CGXListBox::CalcSize(fw::DeviceContext& dc, ROWCOL, ROWCOL, const CGXStyle& style,
                              const CGXStyle* standardStyle, bool) {
    // The cell's font is selected only for measuring and is put back afterwards. Four pixels are
    // added to each dimension before the borders.
    const std::optional<fw::LogFont> old = m_pGrid->LoadFont(&dc, style, standardStyle);
    const GXChoiceExtent e = GXMeasureChoiceList(
        dc, style.GetIncludeChoiceList() ? style.GetChoiceList() : std::string());
    if (old)
        dc.SelectFont(*old);
    return AddBorders({e.width + 4, e.height + 4}, style);
}

void CGXListBox::Hide() {
    if (m_pWnd)
        HideCellWindow(*m_pWnd);
}

void CGXListBox::GetCurrentText(std::string& text) {
    // While active, the text is the selected line, or empty when none is selected.
    if (m_bActive && m_pWnd) {
        const int sel = m_pWnd->GetCurSel();
        text = sel >= 0 ? m_pWnd->GetText(sel) : std::string();
        return;
    }
    CGXControl::GetCurrentText(text);
}

void CGXListBox::SetCurrentText(const std::string& text) {
    if (!m_bInit || !m_pWnd)
        return;
    // Activating first fills the list, so the search below runs over the current lines.
    SetActive(true);
    if (!ValidateText(text))
        return;
    {
        GXFlagScope filling(m_bFilling, true);
        // The scope keeps OnCommand from counting this selection; the cell is then marked modified
        // explicitly. A text not in the list clears the selection.
        m_pWnd->SetCurSel(m_pWnd->FindStringExact(-1, text));
    }
    m_bModified = true;
    OnModifyCell();
}

bool CGXListBox::Paste() {
    if (!m_bInit || !m_bActive || !m_pWnd || IsReadOnly())
        return false;
    std::optional<std::string> text = fw::Clipboard::ReadText();
    if (!text)
        return false;
    // Only the first line is kept. When there is no line break, find_first_of gives npos, which
    // min clamps to the size, so nothing is erased.
    text->erase(std::min(text->find_first_of("\r\n"), text->size()));
    // The conversion also replaces the text with the line as the choice list spells it.
    if (text->empty() || !ConvertControlTextToValue(*text, m_nRow, m_nCol, &GetStyle()))
        return false;
    SetCurrentText(*text);
    return true;
}

bool CGXListBox::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                           const CGXStyle* style) {
    // An empty text is accepted unchanged.
    if (text.empty())
        return true;  // no line selected
    std::unique_ptr<CGXStyle> made;
    // A missing style is composed for the cell and recycled after the lookup.
    style = StyleOrComposed(row, col, style, made);
    std::string line;
    const bool named = style->GetIncludeChoiceList() &&
                       FindStringInChoiceList(line, text, style->GetChoiceList(), true) >= 0;
    if (made)
        m_pGrid->RecycleStyle(std::move(made));
    if (named)
        text = line;
    return named;
}

int CGXListBox::LineHeight(fw::DeviceContext& dc) const {
    const fw::TextMetrics tm = dc.GetTextMetrics();
    // At least 1, so the divisions in FirstDrawnLine and ActivateAt never divide by zero.
    return std::max(1, tm.height + tm.externalLeading);
}

int CGXListBox::FirstDrawnLine(const std::vector<std::string>& lines, const std::string& value,
                               int lineHeight, const fw::Rect& text) const {
    const auto it = std::find(lines.begin(), lines.end(), value);
    if (value.empty() || it == lines.end())
        return 0;
    const int index = static_cast<int>(it - lines.begin());
    // Skip lines until the value's line ends inside the cell.
    const int fit = std::max(1, text.Height() / lineHeight);
    return std::max(0, index - fit + 1);
}

void CGXListBox::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                      const CGXStyle& style, const CGXStyle* standardStyle) {
    const CGXProperties* props = m_pGrid->GetProperties();
    const bool blackWhite = m_pGrid->IsPrinting() && props && props->GetBlackWhite();
    // The active, non-printing cell paints only its background and shows the list window over it.
    // Printing always takes the drawn path.
    if (IsInitFor(row, col) && m_bActive && m_pWnd && !m_pGrid->IsPrinting()) {
        m_rgbBackground = style.GetInterior().GetColorResolved() & 0xFFFFFFu;
        DrawBackground(dc, rect, style, true);
        fw::Rect r = GetCellRect(row, col, &rect, &style);
        if (style.GetHorizontalAlignment() == fw::DT_RIGHT)
            r.right += 1;
        fw::Window* grid = m_pGrid->GridWnd();
        const bool shown = m_pWnd->IsWindowVisible();
        // The window is moved only when its rectangle differs. It is filled and shown without
        // activation only the first time it appears.
        if (!grid || grid->ScreenToClient(m_pWnd->GetWindowRect()) != r)
            m_pWnd->MoveWindow(r, false);
        if (!shown) {
            FillListBox();
            m_pWnd->ShowWindow(fw::SW_SHOWNA);
        }
        TakeFocusFromGrid(*m_pWnd);
        // The window's rectangle is recorded in the grid's covered window rectangles.
        m_pGrid->m_coveredWindowRects.push_back(r);
        CGXControl::Draw(dc, rect, row, col, style, standardStyle);
        return;
    }
    if (rect.Width() <= 1 || rect.Height() <= 1)
        return;
    const std::optional<fw::LogFont> oldFont = m_pGrid->LoadFont(&dc, style, standardStyle);
    const COLORREF oldText =
        dc.SetTextColor(blackWhite ? 0 : GXResolveColor(style.GetTextColor()) & 0xFFFFFFu);
    DrawBackground(dc, rect, style, false);
    const int oldMode = dc.SetBkMode(fw::TRANSPARENT);
    const fw::Rect text = GetCellRect(row, col, &rect, &style);
    const unsigned format = style.GetHorizontalAlignment() | fw::DT_SINGLELINE | fw::DT_NOPREFIX;
    const int h = LineHeight(dc);
    const std::vector<std::string> lines = Lines(style);
    const std::string value = style.GetIncludeValue() ? style.GetValue() : std::string();
    fw::Rect line{text.left + 2, text.top, text.right, text.top + h};
    // Drawing stops at the first line that would not fit completely in the text rectangle.
    for (std::size_t i = static_cast<std::size_t>(FirstDrawnLine(lines, value, h, text));
         i < lines.size() && line.bottom <= text.bottom; ++i) {
        fw::Rect r = line;
        dc.DrawText(lines[i], r, format);
        // The value's line is inverted across the full text width, not just its 2-pixel-indented
        // text.
        if (!value.empty() && lines[i] == value)
            dc.InvertRect({text.left, line.top, text.right, line.bottom});
        line.top += h;
        line.bottom += h;
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    if (oldFont)
        dc.SelectFont(*oldFont);
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
}

bool CGXListBox::ActivateAt(fw::Point point) {
    if (m_bActive)
        return true;
    if (!OnStartEditing())
        return false;
    // The line under the pointer as the inactive cell showed it.
    const CGXStyle& style = GetStyle();
    // The first line and the line height are computed as Draw computes them, so a click maps to
    // the line that was shown. Example: first 3, text top 10, y 45, height 16 gives 3 + 35/16 = 5.
    const std::vector<std::string> lines = Lines(style);
    fw::DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    m_pGrid->LoadFont(&dc, style);
    const int h = LineHeight(dc);
    const fw::Rect text = GetCellRect(m_nRow, m_nCol, nullptr, &style);
    const int first =
        FirstDrawnLine(lines, style.GetIncludeValue() ? style.GetValue() : std::string(), h, text);
    const int index = first + (point.y - text.top) / h;
    // Activating fills the list, and UpdateWindow lets Draw place and show the window before the
    // clicked line is selected.
    SetActive(true);
    Refresh();
    if (m_pGrid->GridWnd())
        m_pGrid->GridWnd()->UpdateWindow();
    // A click on a line is the user's choice.
    if (m_pWnd && point.y >= text.top && index < m_pWnd->GetCount() &&
        index != m_pWnd->GetCurSel() && !IsReadOnly()) {
        m_pWnd->SetCurSel(index);
        m_bModified = true;
        OnModifyCell();
    }
    return true;
}

bool CGXListBox::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    const CGXGridParam* param = m_pGrid->GetParam();
    // A click with the right button held, with none of the low three activation bits set, or on an
    // uninitialised cell is consumed without activating the cell.
    if ((flags & fw::MK_RBUTTON) || !param || !(param->m_nActivateCell & 0x07) || !m_bInit)
        return true;
    if (!ActivateAt(point))
        return false;
    CGXControl::LButtonUp(flags, point, hit);
    return true;
}

bool CGXListBox::LButtonDblClk(unsigned flags, fw::Point point) {
    const CGXGridParam* param = m_pGrid->GetParam();
    // Only an inactive cell whose grid sets activation bit 0x08 is activated by a double-click.
    if (m_bInit && !m_bActive && param && (param->m_nActivateCell & 0x08)) {
        if (!ActivateAt(point))
            return false;
        CGXControl::LButtonDblClk(flags, point);
        return true;
    }
    return CGXControl::LButtonDblClk(flags, point);
}

bool CGXListBox::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    // The base control's key handling runs first; only a WM_KEYDOWN it leaves over can activate
    // the cell.
    if (CGXControl::ProcessKeys(message, key, repeat, flags))
        return true;
    if (message != fw::WM_KEYDOWN || !m_bInit || !m_pWnd)
        return false;
    // Keys that leave or end the edit stay the grid's, as in the list window; so do Insert
    // (Shift+Insert pastes into the cell) and Shift, Ctrl or Alt pressed alone (they start
    // Shift+Insert, Ctrl+V).
    if (key == fw::VK_SHIFT || key == fw::VK_CONTROL || key == fw::VK_MENU ||
        key == fw::VK_INSERT || fw::IsKeyDown(fw::VK_CONTROL) || key == fw::VK_TAB ||
        key == fw::VK_RETURN || key == fw::VK_ESCAPE || key == fw::VK_LEFT || key == fw::VK_RIGHT ||
        key == fw::VK_DELETE || (key >= fw::VK_F1 && key <= fw::VK_F24) || m_bActive)
        return false;
    GetStyle();
    if (!OnStartEditing())
        return false;
    SetActive(true);
    // When ScrollCellInView returns false, Refresh redraws the cell so Draw shows the list window.
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW))
        Refresh();
    return true;
}

bool CGXListBox::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
    // lParam carries the sending window's handle; commands from other windows go to the base
    // control.
    if (!m_pWnd || fw::WindowHandle{static_cast<fw::WPARAM>(lParam)} != m_pWnd->Handle())
        return CGXControl::OnCommand(wParam, lParam);
    // Notifications other than a selection change, and changes made while filling or before Init,
    // are consumed without marking the cell.
    if (fw::HIWORD(wParam) != fw::LBN_SELCHANGE || m_bFilling || !m_bInit)
        return true;
    if (IsReadOnly()) {
        // A read-only cell's choice does not move: the line of its value stays the selected
        // one, or the list would show a choice that leaving the cell never stores.
        GXFlagScope filling(m_bFilling, true);
        SelectValueLine(GetStyle());
        return true;
    }
    m_bModified = true;
    OnModifyCell();
    return true;
}
