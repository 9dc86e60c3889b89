/*
 * Implements a grid cell whose drop-down list shows a check box on each item, and whose value is
 * the set of ticked items packed into a decimal bit mask. CGXCheckListComboLBox keeps one tick
 * flag per list line, toggles it on a click or on Space, and packs the flags into a mask.
 * CGXCheckListComboBox fills that list from the choice list after the caption line and sets the
 * ticks from the cell's value. CloseList writes the changed mask back through OnListBoxSelected
 * and is reached from the button, the popup's dismissal, a grid scroll and the closing keys. Text
 * pasted into the cell passes through ConvertControlTextToValue, which accepts only masks whose
 * bits fall on listed items.
 */
#include "grid/controls/CGXCheckListComboBox.h"

#include "framework/controls/ControlStyles.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/Window.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXChoiceList.h"
#include "grid/core/GXLibraryState.h"

#include <algorithm>
#include <cstdlib>

// The class info names CGXComboBox's class info as its base entry.
const CGXControlClassInfo CGXCheckListComboBox::kClassInfo{"CGXCheckListComboBox",
                                                           &CGXComboBox::kClassInfo};

// --- the list ------------------------------------------------------------------------------------

CGXCheckListComboLBox::CGXCheckListComboLBox() {
    // Each line is painted by DrawItem, so every line gets its check box and tick.
    SetDrawItemHook([this](fw::DeviceContext& dc, const fw::Rect& r, int index, bool selected) {
        DrawItem(dc, r, index, selected);
    });
    // A released click on a line ticks it; the list stays open.
    onAccept = [this](int index) { ToggleCheck(index); };
}

// checks_ grows only in SetCheck, so a line that was never set, a line added later, or an index of
// -1 or beyond the end all read as unticked.
bool CGXCheckListComboLBox::GetCheck(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < checks_.size() &&
           checks_[static_cast<std::size_t>(index)];
}

void CGXCheckListComboLBox::SetCheck(int index, bool checked) {
    if (index < 0 || index >= GetCount())
        return;
    // Growing checks_ to the current line count (new entries false) lets the flag vector follow
    // lines added since the last call.
    checks_.resize(static_cast<std::size_t>(GetCount()), false);
    checks_[static_cast<std::size_t>(index)] = checked;
    // Only the changed line is repainted.
    InvalidateRect(ItemRect(index), false);
}

void CGXCheckListComboLBox::ToggleCheck(int index) {
    // With no current line (index -1), GetCheck gives false and SetCheck ignores the index, so
    // nothing changes.
    SetCheck(index, !GetCheck(index));
}

GXCheckListMask CGXCheckListComboLBox::CheckedMask() const {
    GXCheckListMask mask = 0;
    const int n = std::min(GetCount(), GXCheckListMaxItems);
    for (int i = 0; i < n; ++i)
        if (GetCheck(i))
            mask |= GXCheckListMask{1} << i;
    return mask;
}

void CGXCheckListComboLBox::DrawItem(fw::DeviceContext& dc, const fw::Rect& r, int index,
                                     bool selected) {
    // Paper and ink are fixed white and black; the system highlight colours are cut to their low
    // 24 bits, the colour part.
    const COLORREF paper = 0xFFFFFF;
    const COLORREF ink = 0x000000;
    const COLORREF highlight = GXGetSysColor(fw::COLOR_HIGHLIGHT) & 0xFFFFFFu;
    const COLORREF highlightText = GXGetSysColor(fw::COLOR_HIGHLIGHTTEXT) & 0xFFFFFFu;
    dc.FillSolidRect(r, paper);
    const int size = std::max(7, std::min(13, r.Height() - 2));
    const fw::Rect box{r.left + 2, r.top + (r.Height() - size) / 2, r.left + 2 + size,
                       r.top + (r.Height() - size) / 2 + size};
    dc.FrameRect(box, fw::Brush::Solid(ink));
    if (GetCheck(index)) {
        const fw::Pen old = dc.SelectPen(fw::Pen{fw::PS_SOLID, 2, ink});
        const int x = box.left, y = box.top;
        // A three-point tick inside the box. For size 13 at (x, y) the points are (x+3, y+6),
        // (x+5, y+9) and (x+10, y+3).
        const fw::Point mark[] = {
            {x + 3, y + size / 2}, {x + size / 2 - 1, y + size - 4}, {x + size - 3, y + 3}};
        dc.Polyline(mark);
        dc.SelectPen(old);
    }
    // The highlight covers only the text to the right of the box, so the box always stays on white
    // paper.
    const fw::Rect text{box.right + 3, r.top, r.right, r.bottom};
    if (selected)
        dc.FillSolidRect(text, highlight);
    dc.SetBkMode(fw::TRANSPARENT);
    dc.SetTextColor(selected ? highlightText : ink);
    fw::Rect t{text.left + 1, text.top, text.right, text.bottom};
    dc.DrawText(GetText(index), t, fw::DT_VCENTER | fw::DT_SINGLELINE | fw::DT_NOPREFIX);
}

// --- the control ---------------------------------------------------------------------------------

CGXCheckListComboBox::CGXCheckListComboBox(CGXGridCore* grid)
    : CGXComboBox(grid, 0, 0, GXComboNoTextFit) {}

GXCheckListMask CGXCheckListComboBox::MaskOf(const std::string& value) {
    return static_cast<GXCheckListMask>(std::atol(value.c_str()));
}

// Counts the GXExtractLine calls needed to use up the text, then subtracts one for the caption. A
// list yielding three lines gives 2; an empty one gives max(0, -1) = 0.
int CGXCheckListComboBox::ItemCount(const std::string& choiceList) {
    std::string text = choiceList, line;
    int lines = 0;
    while (!text.empty()) {
        GXExtractLine(text, line);
        ++lines;
    }
    return std::max(0, lines - 1);
}

// The cast holds because CreateListBox only ever makes a CGXCheckListComboLBox. The pointer is
// null until the list is first opened.
CGXCheckListComboLBox* CGXCheckListComboBox::GetCheckList() const {
    return static_cast<CGXCheckListComboLBox*>(m_pListBox);
}

bool CGXCheckListComboBox::GetControlText(std::string& text, ROWCOL, ROWCOL, const std::string*,
                                          const CGXStyle& style) {
    // Without a choice list the text stays empty, yet the call still reports success.
    text.clear();
    if (style.GetIncludeChoiceList())
        GetChoiceListItem(text, style.GetChoiceList(), 0);
    return true;
}

void CGXCheckListComboBox::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                                const CGXStyle& style, const CGXStyle* standardStyle) {
    // The cell is drawn as its own active cell only when this control is bound to it, active, and
    // the grid is not printing.
    const bool own = IsInitFor(row, col) && IsActive() && !m_pGrid->IsPrinting();
    if (own)
        Hide();  // the edit window is never shown
    if (style.GetIncludeChoiceList() && (!style.GetIncludeValue() || style.GetValue().empty())) {
        // The caption shows for a cell without ticks too; static text skips empty values.
        std::unique_ptr<CGXStyle> shown = style.Clone();
        shown->SetValue(std::string("0"));
        CGXStatic::Draw(dc, rect, row, col, *shown, standardStyle);
    } else {
        CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
    }
    DrawChildren(dc, rect, row, col, style);
    // The current-cell frame is drawn after the children, so it lies on top of the button.
    if (own)
        DrawFrame(dc, rect);
}

// Goes straight to CGXControl's handler, past the combo and edit classes' own button-up handling.
bool CGXCheckListComboBox::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    return CGXControl::LButtonUp(flags, point, hit);
}

bool CGXCheckListComboBox::OnKeyFilter(unsigned, unsigned, unsigned) {
    return false;
}

// The hidden edit is made read-only on top of the base style, so it holds no typed text.
fw::DWORD CGXCheckListComboBox::CalcEditStyle() {
    return CGXComboBox::CalcEditStyle() | fw::ES_READONLY;
}

bool CGXCheckListComboBox::ProcessKeys(unsigned message, unsigned key, unsigned repeat,
                                       unsigned flags) {
    // A control not bound to a cell leaves every key to the grid.
    if (!m_bInit)
        return false;
    // While the list is open, all keys are handled here and none go to CGXComboBox::ListKey. Its
    // Enter would store the selected line and its arrows would change the value.
    if (IsDropDownVisible()) {
        const bool altArrow =
            message == fw::WM_SYSKEYDOWN && (key == fw::VK_DOWN || key == fw::VK_UP);
        if (altArrow) {
            CloseList();
            return true;
        }
        if (message == fw::WM_CHAR)
            return true;  // nothing is typed while the list is open
        if (message != fw::WM_KEYDOWN)
            return false;
        switch (key) {
            case fw::VK_RETURN:
            case fw::VK_ESCAPE:
                CloseList();
                return true;
            case fw::VK_TAB:
                CloseList();
                return false;  // the grid moves on as from the cell
            // Space ticks or unticks the current line. With no current line (-1), ToggleCheck does
            // nothing.
            case fw::VK_SPACE:
                GetCheckList()->ToggleCheck(GetCheckList()->GetCurSel());
                return true;
            case fw::VK_UP:
            case fw::VK_DOWN:
            case fw::VK_PRIOR:
            case fw::VK_NEXT:
            case fw::VK_HOME:
            case fw::VK_END:
                m_pListBox->MoveByKey(key);
                return true;
            // Every other key is swallowed while the list is open, so the grid neither moves nor
            // starts an edit behind it.
            default:
                return true;
        }
    }
    // Alt+Down opens the list; every other key is the grid's.
    if (message == fw::WM_SYSKEYDOWN)
        return CGXComboBox::ProcessKeys(message, key, repeat, flags);
    // With the list closed, ordinary keys and characters go to the grid, which moves the current
    // cell as usual.
    return false;
}

void CGXCheckListComboBox::OnClickedButton(CGXChild* child) {
    // A button click on an open list closes it through CloseList, which stores the ticks. The base
    // handler would close it through OnComboClose, which stores nothing.
    if (IsDropDownVisible()) {
        CloseList();
        return;
    }
    CGXComboBox::OnClickedButton(child);
}

void CGXCheckListComboBox::OnGridScroll(unsigned message, fw::WPARAM wParam, fw::LPARAM lParam) {
    // The list closes with its ticks stored before the scroll. CGXEditControl is called directly,
    // skipping CGXComboBox::OnGridScroll, whose close does not store.
    if (IsDropDownVisible())
        CloseList();
    CGXEditControl::OnGridScroll(message, wParam, lParam);
}

CGXGridCombo* CGXCheckListComboBox::CreateDropDownWnd(fw::Window* gridWnd) {
    // The base sets onDismiss to OnDismiss only when it first creates the popup; replacing it here
    // on each open routes every dismissal to CloseList.
    CGXGridCombo* popup = CGXComboBox::CreateDropDownWnd(gridWnd);
    // However the list closes itself (Escape, a click outside, focus loss), the ticks count.
    popup->onDismiss = [this](fw::PopupWindow::DismissReason) { CloseList(); };
    return popup;
}

CGXComboListBox* CGXCheckListComboBox::CreateListBox(CGXGridCombo* popup, unsigned id) {
    // No onAccept is set here, unlike the base. A released click therefore keeps the list's own
    // handler, which toggles the tick and leaves the list open.
    if (!m_pListBox) {
        auto list = std::make_unique<CGXCheckListComboLBox>();
        list->Create(popup, {0, 0, 1, 1}, id);
        m_pListBox = list.get();
        popup->SetListWnd(std::move(list));
    }
    return m_pListBox;
}

bool CGXCheckListComboBox::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                                     const CGXStyle* style) {
    if (text.empty())
        return true;
    // Only up to 10 decimal digits pass. "4294967295" fits, while "-1", "1 " or "0x5" are refused
    // before any parsing.
    if (text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    std::unique_ptr<CGXStyle> made;
    style = StyleOrComposed(row, col, style, made);
    int items = 0;
    if (style->GetIncludeChoiceList()) {
        std::string list = style->GetChoiceList(), line;
        GXExtractLine(list, line);  // the caption
        // Items are counted as FillListBox counts them: the lines after the caption, at most
        // GXCheckListMaxItems.
        while (!list.empty() && items < GXCheckListMaxItems) {
            GXExtractLine(list, line);
            ++items;
        }
    }
    if (made)
        m_pGrid->RecycleStyle(std::move(made));
    // At most 10 digits always fit in 64 bits, so stoull cannot overflow. Example with 3 items:
    // "5" gives 5 >> 3 = 0 and is kept, while "8" gives 8 >> 3 = 1 and is refused. With no items,
    // any non-zero mask is refused.
    const std::uint64_t mask = std::stoull(text);
    if (mask >> items != 0)
        return false;
    // The text is rewritten in canonical form: "0" becomes empty and "05" becomes "5".
    text = mask == 0 ? std::string() : std::to_string(mask);
    return true;
}

bool CGXCheckListComboBox::HoldsValue(const std::string& value, ROWCOL row, ROWCOL col,
                                      const CGXStyle& style) {
    std::string own = value;
    // A value holds only if it comes back unchanged from the conversion. "5" holds; "05" turns
    // into "5" and "0" turns into "", so neither holds. An empty value holds.
    return ConvertControlTextToValue(own, row, col, &style) && own == value;
}

void CGXCheckListComboBox::FillListBox(CGXComboListBox* list) {
    list->ResetContent();
    // The style is composed afresh for the bound cell, not taken from GetStyle.
    const std::unique_ptr<CGXStyle> style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(m_nRow, m_nCol, style.get());
    if (style->GetIncludeChoiceList()) {
        std::string text = style->GetChoiceList(), line;
        GXExtractLine(text, line);  // the caption
        // The caption line is skipped, and lines beyond GXCheckListMaxItems are never added.
        while (!text.empty() && list->GetCount() < GXCheckListMaxItems) {
            GXExtractLine(text, line);
            list->AddString(line);
        }
    }
    auto* checks = static_cast<CGXCheckListComboLBox*>(list);
    const GXCheckListMask mask = style->GetIncludeValue() ? MaskOf(style->GetValue()) : 0;
    // Every line gets a tick from its bit, so ticks left from an earlier fill are overwritten.
    for (int i = 0; i < list->GetCount(); ++i) checks->SetCheck(i, (mask >> i) & 1u);
    // The first line becomes current, so Space works at once; an empty list gets no current line.
    list->SetCurSel(list->GetCount() > 0 ? 0 : -1);
}

void CGXCheckListComboBox::OnListBoxSelected(CGXComboListBox* list) {
    const std::unique_ptr<CGXStyle> style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(m_nRow, m_nCol, style.get());
    const GXCheckListMask old = style->GetIncludeValue() ? MaskOf(style->GetValue()) : 0;
    const GXCheckListMask mask = static_cast<CGXCheckListComboLBox*>(list)->CheckedMask();
    // Bits of items the list does not hold stay until a tick changes.
    const int count = std::min(list->GetCount(), GXCheckListMaxItems);
    const GXCheckListMask listed =
        count >= GXCheckListMaxItems ? ~GXCheckListMask{0} : (GXCheckListMask{1} << count) - 1;
    if ((old & listed) == mask)
        return;
    SetModify(true);
    // No tick stores an empty value, never "0".
    m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), mask ? std::to_string(mask) : std::string(),
                           gxOverride, GX_INVALIDATE);
}

void CGXCheckListComboBox::CloseList() {
    // Focus changes stay blocked while the popup is torn down, and the grid's previous setting is
    // restored afterwards.
    const bool lock = m_pGrid->m_bNoFocusChange;
    m_pGrid->m_bNoFocusChange = true;
    m_pGrid->m_bDropDownOpen = false;
    if (m_pDropDownWnd && m_pListBox) {
        GXSetActivationSuppressed(true);
        // Visibility is checked before DestroyDropDownWnd, which closes the popup and hides it. A
        // read-only cell closes without storing.
        if (IsDropDownVisible() && !IsReadOnly())
            OnListBoxSelected(m_pListBox);
        DestroyDropDownWnd();
        GXSetActivationSuppressed(false);
        OnModifyCell();
    }
    m_pGrid->m_bNoFocusChange = lock;
    // Whatever happened, the cell ends unmodified and inactive and is redrawn as its caption.
    SetModify(false);
    m_bActive = false;
    Refresh();
}

bool CGXCheckListComboBox::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style,
                                            GXModifyType type, int styleType) {
    // Removing a style (gxExclude) cannot add items, so only other modify types are checked. A
    // list of 33 items is refused with the warning; 32 pass.
    if (style && type != gxExclude && style->GetIncludeChoiceList() &&
        ItemCount(style->GetChoiceList()) > GXCheckListMaxItems) {
        m_pGrid->SetWarningText("A check list holds at most " +
                                std::to_string(GXCheckListMaxItems) +
                                " items: one for each bit of the cell's value.");
        return false;
    }
    return CGXComboBox::StoreStyleRowCol(row, col, style, type, styleType);
}
