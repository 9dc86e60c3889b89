/*
 * Implements a drop-down combo cell: an edit control with a button child and a popup list filled
 * from the cell's choice list. Depending on m_nOptions, a stored value is the line's text, a zero-
 * or one-based line index, or text fitted to a line. GetControlText, ConvertControlTextToValue and
 * SelectionFor translate between value, shown text and list line. ShowDropDown creates the popup
 * and list once, fills, measures and places them on screen. The popup then closes through
 * OnComboAccept (store the selection), OnComboClose (keep or end the edit) or OnDismiss (Escape,
 * an outside click, lost focus). Around popup changes the grid's m_bNoFocusChange is saved, set
 * and restored, and m_bDropDownOpen tracks whether the list is open.
 */
#include "grid/controls/CGXComboBox.h"

#include "framework/window/SystemMetrics.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXButton.h"
#include "grid/controls/CGXGridCombo.h"
#include "grid/controls/GXComboText.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/GXChoiceList.h"
#include "grid/core/GXLibraryState.h"

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

const CGXControlClassInfo CGXComboBox::kClassInfo{"CGXComboBox", &CGXEditControl::kClassInfo};

namespace {

// The list line equal to the text (any case), else the first that begins with it; -1 for none.
int FindLine(const CGXComboListBox& list, const std::string& text) {
    // The first pass wants a whole-line match in any case, the second a prefix. With lines "Apple"
    // and "App", text "app" gives 1 (exact) rather than 0.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetText(i).size() == text.size() && GXStartsWithNoCase(list.GetText(i), text))
            return i;
    for (int i = 0; i < list.GetCount(); ++i)
        if (GXStartsWithNoCase(list.GetText(i), text))
            return i;
    return -1;
}

}  // namespace

// The button is handed to AddChild, which owns it; m_pButton only keeps a typed pointer to it.
CGXComboBox::CGXComboBox(CGXGridCore* grid, unsigned id, unsigned listBoxId, unsigned options)
    : CGXEditControl(grid, id),
      m_pButton(
          static_cast<CGXComboBoxButton*>(AddChild(std::make_unique<CGXComboBoxButton>(this)))),
      m_nListBoxId(listBoxId),
      m_nOptions(options) {}

CGXComboBox::~CGXComboBox() {
    // Window activation is suppressed while the popup is destroyed, so its closing does not
    // activate another window.
    if (m_pDropDownWnd) {
        GXSetActivationSuppressed(true);
        m_pDropDownWnd->DestroyWindow();
        GXSetActivationSuppressed(false);
    }
}

void CGXComboBox::SetShowButtonAlways(bool always) {
    m_bShowButtonAlways = always;
    // The button keeps its own copy of the setting, so both are set together.
    m_pButton->m_bShowAlways = always;
}

// --- values and texts ----------------------------------------------------------------------------

bool CGXComboBox::GetValue(std::string& value) {
    if (!CGXEditControl::GetValue(value))
        return false;
    if (m_bFillWithChoiceList && (m_nOptions & (GXComboTextFit | GXComboDisplayChoice)) &&
        GetStyle().GetIncludeChoiceList())
        ConvertControlTextToValue(value, m_nRow, m_nCol, &GetStyle());
    return true;
}

bool CGXComboBox::GetControlText(std::string& text, ROWCOL row, ROWCOL col,
                                 const std::string* valueText, const CGXStyle& style) {
    if (!(m_nOptions & GXComboDisplayChoice) || !m_bFillWithChoiceList)
        return CGXEditControl::GetControlText(text, row, col, valueText, style);
    text.clear();
    const std::string value =
        valueText ? *valueText : (style.GetIncludeValue() ? style.GetValue() : std::string());
    if (value.empty())
        return false;
    // The whole number: an index beyond 16 bits must not wrap onto another line.
    const std::optional<long> v = GXParseIndex(value);
    if (!v || !style.GetIncludeChoiceList())
        return false;
    const long index = (*v != -1 && (m_nOptions & GXComboOneBased)) ? *v - 1 : *v;
    // The check against INT_MAX keeps the cast to int exact.
    if (index < 0 || index > INT_MAX)
        return false;
    return GetChoiceListItem(text, style.GetChoiceList(), static_cast<int>(index));
}

bool CGXComboBox::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                            const CGXStyle* style) {
    if (!m_bFillWithChoiceList || !(m_nOptions & (GXComboTextFit | GXComboDisplayChoice)))
        return true;
    std::unique_ptr<CGXStyle> made;
    style = StyleOrComposed(row, col, style, made);
    if (style->GetIncludeChoiceList()) {
        std::string line;
        // FindStringInChoiceList supplies the matching line's index and its text. Without
        // DisplayChoice the text becomes that line.
        const int index = FindStringInChoiceList(line, text, style->GetChoiceList(), false);
        // With DisplayChoice, an unmatched text is stored empty and a matched one as its index,
        // plus one when OneBased.
        if (!(m_nOptions & GXComboDisplayChoice))
            text = line;
        else if (index < 0)
            text.clear();
        else
            text = std::to_string(index + ((m_nOptions & GXComboOneBased) ? 1 : 0));
    }
    // A style composed by StyleOrComposed is handed back to the grid.
    if (made)
        m_pGrid->RecycleStyle(std::move(made));
    return true;
}

bool CGXComboBox::ValidateText(const std::string& text) {
    // Empty text always passes, as does any text in a control not filling from the choice list or
    // not bound to a cell.
    if (text.empty() || !m_bFillWithChoiceList)
        return true;
    if (!(m_nOptions & (GXComboTextFit | GXComboDisplayChoice)) || !m_bInit)
        return true;
    const CGXStyle& style = GetStyle();
    std::string line;
    // Only text that FindStringInChoiceList matches to a line passes.
    return style.GetIncludeChoiceList() &&
           FindStringInChoiceList(line, text, style.GetChoiceList(), false) >= 0;
}

// --- binding -------------------------------------------------------------------------------------

void CGXComboBox::Init(ROWCOL row, ROWCOL col) {
    CGXEditControl::Init(row, col);
    // Without a grid window there is nothing to place the button in or invalidate.
    if (fw::Window* wnd = m_pGrid->GridWnd()) {
        OnInitChildren(row, col, GetCellRect(row, col));
        // The button's area is invalidated with erase so it repaints at its new place.
        wnd->InvalidateRect(m_pButton->GetRect(), true);
    }
}

void CGXComboBox::Reset() {
    // Reset and deactivation close any open list first and clear the grid's open flag, so it never
    // outlives the edit.
    if (IsDropDownVisible()) {
        DestroyDropDownWnd();
        m_pGrid->m_bDropDownOpen = false;
    }
    CGXEditControl::Reset();
}

void CGXComboBox::SetActive(bool active) {
    if (!active && IsDropDownVisible()) {
        DestroyDropDownWnd();
        m_pGrid->m_bDropDownOpen = false;
    }
    CGXEditControl::SetActive(active);
}

// --- geometry and drawing
// --------------------------------------------------------------------------

fw::Rect CGXComboBox::GetCellRect(ROWCOL row, ROWCOL col, const fw::Rect* rect,
                                  const CGXStyle* style) {
    fw::Rect r = CGXEditControl::GetCellRect(row, col, rect, style);
    // The button's width is cut from the text rectangle in every case but one: an
    // inactive-draw-button control that is not always showing its button, on a cell other than the
    // current one.
    if (!(m_bInactiveDrawButton && !m_bShowButtonAlways && !m_pGrid->IsCurrentCell(row, col)))
        r.right -= kButtonWidth;
    return r;
}

fw::Size CGXComboBox::AddBorders(fw::Size size, const CGXStyle& style) {
    // The button's width is added before the edit's borders.
    size.cx += kButtonWidth;
    return CGXEditControl::AddBorders(size, style);
}

fw::Size CGXComboBox::CalcSize(fw::DeviceContext& dc, ROWCOL row, ROWCOL col, const CGXStyle& style,
                               const CGXStyle* standardStyle, bool heightOnly) {
    const fw::Size text = CGXEditControl::CalcSize(dc, row, col, style, standardStyle, heightOnly);
    // The edit's own size is widened by GXDropDownCalcSize, which is told whether the list comes
    // from the choice list.
    return GXDropDownCalcSize(*this, *m_pGrid, text, dc, style, standardStyle, heightOnly,
                              m_bFillWithChoiceList, 1);
}

void CGXComboBox::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                       const CGXStyle& style, const CGXStyle* standardStyle) {
    // When the edited text is drawn rather than shown in a window, the edit stays hidden. The cell
    // is painted as static text with the value GetValue yields, so it reads as it would once
    // stored.
    if (IsInitFor(row, col) && IsActive() && !m_pGrid->IsPrinting() && m_bDrawEditedText) {
        // The edited text drawn as the cell would show it stored; the window stays hidden.
        Hide();
        std::unique_ptr<CGXStyle> shown = style.Clone();
        std::string value;
        if (GetValue(value))
            shown->SetValue(value);
        CGXStatic::Draw(dc, rect, row, col, *shown, standardStyle);
        DrawChildren(dc, rect, row, col, style);
        return;
    }
    CGXEditControl::Draw(dc, rect, row, col, style, standardStyle);
}

void CGXComboBox::OnInitChildren(ROWCOL row, ROWCOL col, const fw::Rect&) {
    // The button lies at the right of the whole inner cell, right of the text rectangle.
    const fw::Rect rect = CGXControl::GetCellRect(row, col);
    // The button is 16 pixels wide at the right of the cell's inner rectangle. A cell narrower
    // than that gets a button from its left edge plus one.
    fw::Rect b{std::max(rect.right - 16, rect.left + 1), rect.top, rect.right - 1, rect.bottom - 1};
    std::unique_ptr<CGXStyle> looked;
    const CGXStyle* style = nullptr;
    // A style comes from the bound cell, or is composed only when the button shows on every cell.
    // Otherwise there is none, and the text height is not measured.
    if (IsInitFor(row, col)) {
        style = &GetStyle();
    } else if (m_bShowButtonAlways) {
        looked = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, looked.get());
        style = looked.get();
    }
    // The text height is measured once and cached in m_nTextHeight.
    if (style && m_nTextHeight == 0) {
        GXMeasureDC m;
        m_pGrid->LoadFont(&m.dc, *style);
        m_nTextHeight = m.dc.GetTextMetrics().height;
    }
    if (m_bSizeToContent && style) {
        const int cellHeight = rect.Height();
        // Example: cell height 40, text height 14, margin 1 gives h = min(16, 38) = 16. A centred
        // button moves down by max(0, 12 - 1) = 11, and its bottom lies 2 + 16 - 1 = 17 below its
        // top.
        const int h = std::max(0, std::min(m_nTextHeight + 2, cellHeight - 2 * m_nButtonMargin));
        const unsigned valign =
            style->GetIncludeVerticalAlignment() ? style->GetVerticalAlignment() : fw::DT_TOP;
        if (valign == fw::DT_VCENTER)
            b.top += std::max(0, (cellHeight - h) / 2 - m_nButtonMargin);
        else if (valign == fw::DT_BOTTOM)
            b.top = rect.bottom - 2 * m_nButtonMargin - h;
        b.bottom = b.top + 2 * m_nButtonMargin + h - 1;
    }
    m_pButton->SetRect(b);
    if (looked)
        m_pGrid->RecycleStyle(std::move(looked));
}

// --- the drop-down
// ---------------------------------------------------------------------------------

CGXGridCombo* CGXComboBox::CreateDropDownWnd(fw::Window* gridWnd) {
    // The popup is made once and reused; DestroyDropDownWnd only closes it.
    if (!m_pDropDownWnd) {
        m_pDropDownWnd = std::make_unique<CGXGridCombo>();
        m_pDropDownWnd->Create(gridWnd);
        m_pDropDownWnd->onDismiss = [this](fw::PopupWindow::DismissReason reason) {
            OnDismiss(static_cast<int>(reason));
        };
    }
    return m_pDropDownWnd.get();
}

CGXComboListBox* CGXComboBox::CreateListBox(CGXGridCombo* popup, unsigned id) {
    // The list is made once and owned by the popup through SetListWnd; m_pListBox is a plain
    // pointer to it. A released click on a line accepts it.
    if (!m_pListBox) {
        auto list = std::make_unique<CGXComboListBox>();
        list->Create(popup, {0, 0, 1, 1}, id);
        m_pListBox = list.get();
        popup->SetListWnd(std::move(list));
        m_pListBox->onAccept = [this](int) { OnComboAccept(); };
    }
    return m_pListBox;
}

bool CGXComboBox::IsDropDownVisible() const {
    // The list counts as open only when the popup exists and its window is visible.
    return m_pDropDownWnd && m_pDropDownWnd->IsWindowVisible();
}

void CGXComboBox::DestroyDropDownWnd() {
    if (m_pDropDownWnd)
        m_pDropDownWnd->Close();
}

void CGXComboBox::FillListBox(CGXComboListBox* list) {
    list->ResetContent();
    const CGXStyle& style = GetStyle();
    if (m_bFillWithChoiceList && style.GetIncludeChoiceList()) {
        std::string text = style.GetChoiceList(), line;
        while (!text.empty()) {
            GXExtractLine(text, line);
            list->AddString(line);
        }
    }
    list->SetCurSel(SelectionFor(list));
}

int CGXComboBox::SelectionFor(CGXComboListBox* list) {
    std::string text;
    bool byText = true;
    // For an active cell the edit's text decides the line, and it is matched as text unless the
    // index options rule without TextFit or DisplayChoice. For an inactive cell the stored value
    // decides, matched as text unless the index options rule without TextFit.
    if (IsActive()) {
        text = GetWindowText();
        byText = (m_nOptions & (GXComboTextFit | GXComboDisplayChoice)) ||
                 !(m_nOptions & (GXComboZeroBased | GXComboOneBased));
    } else {
        const CGXStyle& style = GetStyle();
        text = style.GetIncludeValue() ? style.GetValue() : std::string();
        byText =
            (m_nOptions & GXComboTextFit) || !(m_nOptions & (GXComboZeroBased | GXComboOneBased));
    }
    if (byText)
        return text.empty() ? -1 : FindLine(*list, text);
    const std::optional<long> v = GXParseIndex(text);
    if (!v)
        return -1;
    const long index = (m_nOptions & GXComboOneBased) ? *v - 1 : *v;
    return index >= 0 && index < list->GetCount() ? static_cast<int>(index) : -1;
}

int CGXComboBox::PrepareDropDown(const fw::LogFont&, int) {
    // The base list has no header, so no rows lie above its lines.
    m_pDropDownWnd->ShowHeader(0);
    return 0;
}

fw::Rect CGXComboBox::CalcDropDownRect(const fw::Rect& cell) {
    // The popup hangs below the cell, at the grid parameter's drop-down height or 100 pixels
    // without parameters.
    const std::uint32_t height = m_pGrid->GetParam() ? m_pGrid->GetParam()->m_nDropDownHeight : 100;
    return {cell.left, cell.bottom, cell.right, cell.bottom + static_cast<int>(height)};
}

void CGXComboBox::ShowDropDown(bool show) {
    if (!show) {
        if (IsDropDownVisible())
            OnComboClose(IsActive());
        return;
    }
    fw::Window* gridWnd = m_pGrid->GridWnd();
    // An unbound control, an already open list or a missing grid window opens nothing.
    if (!m_bInit || IsDropDownVisible() || !gridWnd)
        return;
    m_bClosedByClick = false;
    m_pGrid->m_bDropDownOpen = true;
    const CGXStyle& style = GetStyle();
    const fw::Rect cell = CGXControl::GetCellRect(m_nRow, m_nCol, nullptr, &style);
    const bool lock = m_pGrid->m_bNoFocusChange;
    // Focus changes stay blocked while the popup is created and opened, and the grid's previous
    // setting is restored at the end.
    m_pGrid->m_bNoFocusChange = true;

    CGXGridCombo* popup = CreateDropDownWnd(gridWnd);
    CGXComboListBox* list = CreateListBox(popup, m_nListBoxId);
    GXMeasureDC m;
    if (style.GetIncludeFont())
        m_pGrid->SelectZoomedFont(&m.dc, style.GetFont());
    list->SetFont(m.dc.GetCurrentFont());
    const int textHeight = m.dc.GetTextMetrics().height;
    popup->SetColors(style.GetTextColor() & 0xFFFFFFu,
                     style.GetInterior().GetColorResolved() & 0xFFFFFFu);
    // The list is filled before the item height and PrepareDropDown, because the popup's height
    // below depends on the line count.
    FillListBox(list);
    const int itemHeight = ListItemHeight(textHeight);
    list->SetItemHeight(itemHeight);
    const int above = PrepareDropDown(list->GetFont(), textHeight);

    fw::Rect r = gridWnd->ClientToScreen(CalcDropDownRect(cell));
    const fw::Rect screenCell = gridWnd->ClientToScreen(cell);
    // The popup shrinks to its lines plus half a line. Three lines of 16 with nothing above give
    // 56, which is less than 100, so the bottom moves to top + 56.
    const int rowsHeight = above + list->GetCount() * itemHeight + itemHeight / 2;
    if (rowsHeight < r.Height())
        r.bottom = r.top + rowsHeight;
    const int screenW = fw::GetSystemMetrics(fw::SM_CXSCREEN);
    const int screenH = fw::GetSystemMetrics(fw::SM_CYSCREEN);
    // A popup past the right edge of the screen is shifted left until its right edge meets the
    // cell's. One past the bottom moves above the cell.
    if (r.right > screenW)
        r.Offset(-(r.Width() - screenCell.Width()), 0);
    if (r.bottom > screenH)
        r.Offset(0, -(r.Height() + screenCell.Height()));
    // Whatever is still off screen is then clipped to the screen.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, screenW);
    r.bottom = std::min(r.bottom, screenH);
    popup->Open(r);
    // The popup is opened before a current line is chosen and scrolled into view. Without a match
    // the first line becomes current.
    if (list->GetCurSel() < 0 && list->GetCount() > 0)
        list->SetCurSel(0);
    list->SetTopIndex(std::max(0, list->GetCurSel()));
    m_pGrid->m_bNoFocusChange = lock;
}

void CGXComboBox::OnListBoxSelected(CGXComboListBox* list) {
    const int sel = list->GetCurSel();
    if (sel < 0)
        return;
    std::string text;
    // The value is the index (zero- or one-based) or the line's text. No current line stores
    // nothing.
    if (m_nOptions & GXComboZeroBased)
        text = std::to_string(sel);
    else if (m_nOptions & GXComboOneBased)
        text = std::to_string(sel + 1);
    else
        text = list->GetText(sel);
    // Activation comes first so the value goes into the edit, where it is selected whole and
    // marked modified.
    SetActive(true);
    SetValue(text);
    SetSel(0, -1);
    SetModify(true);
    if (m_bDrawEditedText)
        Refresh();
    else if (m_pWnd)
        m_pWnd->Invalidate();
}

void CGXComboBox::OnComboAccept() {
    const bool lock = m_pGrid->m_bNoFocusChange;
    m_pGrid->m_bNoFocusChange = true;
    m_pGrid->m_bDropDownOpen = false;
    // Closing the list stores the current line unless the cell is read-only, then reports the
    // change. The focus returns to the edit when it is a visible window.
    if (IsDropDownVisible()) {
        if (!IsReadOnly())
            OnListBoxSelected(m_pListBox);
        DestroyDropDownWnd();
        OnModifyCell();
        if (IsActive() && !m_bDrawEditedText && m_pWnd)
            m_pWnd->SetFocus();
    }
    m_pGrid->m_bNoFocusChange = lock;
}

void CGXComboBox::OnComboClose(bool keepActive, bool takeFocus) {
    // The grid's open flag is cleared even when the list is already closed.
    m_pGrid->m_bDropDownOpen = false;
    if (!IsDropDownVisible())
        return;
    const bool lock = m_pGrid->m_bNoFocusChange;
    m_pGrid->m_bNoFocusChange = true;
    DestroyDropDownWnd();
    // keepActive leaves the edit running, with any change reported. Otherwise the edit ends with
    // its change discarded and the cell is redrawn.
    if (keepActive) {
        if (takeFocus && IsActive() && !m_bDrawEditedText && m_pWnd)
            m_pWnd->SetFocus();
        if (GetModify())
            OnModifyCell();
    } else {
        SetActive(false);
        SetModify(false);
        Refresh();
    }
    m_pGrid->m_bNoFocusChange = lock;
}

void CGXComboBox::OnComboSelChange() {
    // Every move in the open list is stored in the edit at once; a read-only cell, or one with no
    // list yet, takes nothing.
    if (IsReadOnly() || !m_pListBox)
        return;
    OnListBoxSelected(m_pListBox);
    OnModifyCell();
}

void CGXComboBox::OnDismiss(int reason) {
    using Reason = fw::PopupWindow::DismissReason;
    switch (static_cast<Reason>(reason)) {
        case Reason::Escape:
            // The lines moved to are in the edit already; Escape only closes the list.
            OnComboClose(true);
            break;
        case Reason::ClickOutside:
            // The click goes on to where it was meant; on the cell's own button it must not
            // open the list again.
            m_bClosedByClick = true;
            m_closedRow = m_nRow;
            m_closedCol = m_nCol;
            OnComboClose(true);
            break;
        case Reason::FocusLost:
            // The focus went to another window (another grid, a box). The grid's own focus
            // loss stores the edit, or keeps it open when the cell refuses it: ending the edit
            // here would throw away what was typed. The focus stays where it went.
            OnComboClose(true, false);
            break;
    }
}

bool CGXComboBox::OpenForUser() {
    if (!m_bInit)
        return false;
    // A cell that is not yet being edited must first agree to start. If ScrollCellInView reports
    // nothing moved, the cell is refreshed directly.
    if (!IsActive()) {
        if (!OnStartEditing())
            return false;
        SetActive(true);
        if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2))
            Refresh();
    }
    // The grid is painted before the popup opens over it.
    if (fw::Window* wnd = m_pGrid->GridWnd())
        wnd->UpdateWindow();
    ShowDropDown(true);
    return true;
}

void CGXComboBox::OnClickedButton(CGXChild* child) {
    if (!m_bInit)
        return;
    if (!IsActive()) {
        if (!OnStartEditing())
            return;
        SetActive(true);
        Refresh();
    }
    if (fw::Window* wnd = m_pGrid->GridWnd())
        wnd->UpdateWindow();
    // The click that closed this cell's list must not open it again.
    const bool closedByClick =
        std::exchange(m_bClosedByClick, false) && m_closedRow == m_nRow && m_closedCol == m_nCol;
    if (!closedByClick)
        ShowDropDown(!IsDropDownVisible());
    CGXEditControl::OnClickedButton(child);
}

bool CGXComboBox::ListKey(unsigned message, unsigned key) {
    // ListKey returns true when it has consumed a key. With the list closed it consumes none.
    if (!IsDropDownVisible())
        return false;
    // Alt+Up or Alt+Down closes the open list but keeps the edit.
    if (message == fw::WM_SYSKEYDOWN && (key == fw::VK_DOWN || key == fw::VK_UP)) {
        OnComboClose(true);
        return true;
    }
    if (message != fw::WM_KEYDOWN)
        return false;
    switch (key) {
        case fw::VK_RETURN:
            OnComboAccept();
            return true;
        // Tab closes the list and is passed on.
        case fw::VK_TAB:
            OnComboClose(true);
            return false;  // the grid moves on
        case fw::VK_UP:
        case fw::VK_DOWN:
        case fw::VK_PRIOR:
        case fw::VK_NEXT:
        case fw::VK_HOME:
        case fw::VK_END: {
            const int before = m_pListBox->GetCurSel();
            // A move stores the new line only when the current line actually changed, so a move at
            // the list's end stores nothing again.
            if (m_pListBox->MoveByKey(key) && m_pListBox->GetCurSel() != before)
                OnComboSelChange();
            return true;
        }
        default:
            return false;
    }
}

bool CGXComboBox::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    // Keys for the open list come first, then the opening keys, then the edit's own handling.
    if (ListKey(message, key))
        return true;
    if (m_bInit && !IsDropDownVisible()) {
        // Alt+Down opens the list; with the edited text drawn, the Down key does too. A typed
        // "(" (whose code equals the Down key's) is a character like any other.
        const bool altDown = message == fw::WM_SYSKEYDOWN && key == fw::VK_DOWN;
        const bool drawnDown =
            m_bDrawEditedText && IsActive() && message == fw::WM_KEYDOWN && key == fw::VK_DOWN;
        if (altDown || drawnDown)
            return OpenForUser();
    }
    return CGXEditControl::ProcessKeys(message, key, repeat, flags);
}

void CGXComboBox::OnGridScroll(unsigned message, fw::WPARAM wParam, fw::LPARAM lParam) {
    // Scrolling closes the list but keeps the edit, since the popup would no longer lie under its
    // cell.
    if (IsDropDownVisible())
        OnComboClose(true);
    CGXEditControl::OnGridScroll(message, wParam, lParam);
}

bool CGXComboBox::LButtonDown(unsigned flags, fw::Point point, unsigned hit) {
    // Only a press on the button itself right after the list closed keeps it from reopening.
    if (m_bClosedByClick && !m_pButton->HitTest(point))
        m_bClosedByClick = false;
    return CGXEditControl::LButtonDown(flags, point, hit);
}

fw::LRESULT CGXComboBox::OnEditKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    // Keys typed in the edit window reach the open list first.
    if (ListKey(fw::WM_KEYDOWN, key))
        return 1;
    return CGXEditControl::OnEditKeyDown(key, repeat, flags);
}

fw::LRESULT CGXComboBox::OnEditForwardKey(unsigned message, unsigned key, unsigned repeat,
                                          unsigned flags) {
    if (ListKey(message, key))
        return 1;
    // Alt+Down forwarded from the edit window opens the list; a refused open is reported as
    // unhandled.
    if (message == fw::WM_SYSKEYDOWN && key == fw::VK_DOWN)
        return OpenForUser() ? 1 : 0;
    return CGXEditControl::OnEditForwardKey(message, key, repeat, flags);
}

fw::LRESULT CGXComboBox::OnEditChar(unsigned ch, unsigned repeat, unsigned flags) {
    const fw::LRESULT r = CGXEditControl::OnEditChar(ch, repeat, flags);
    // Typing with the list open: the list follows the text.
    if (IsDropDownVisible())
        m_pListBox->SetCurSel(SelectionFor(m_pListBox));
    return r;
}
