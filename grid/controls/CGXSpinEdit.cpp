/*
 * A numeric edit cell with an up and a down arrow button in a column at its right edge; pressing
 * either steps the text's number by one. The lower and upper bounds, the start value and the wrap
 * flag are user attributes of the cell's style. LoadBounds reads them again before each press and
 * each step, so NextValue always works with the bound cell's own values. GetCellRect and
 * AddBorders both set aside kButtonWidth for the buttons, and OnInitChildren places the buttons in
 * that column. A step starts editing when needed, writes the new number, marks the cell modified
 * and selects the whole text.
 */
#include "grid/controls/CGXSpinEdit.h"

#include "grid/controls/CGXButton.h"
#include "grid/controls/CGXCheckBox.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXStylesMap.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

const CGXControlClassInfo CGXSpinEdit::kClassInfo{"CGXSpinEdit", &CGXEditControl::kClassInfo};

namespace {

// The text's number as the C library reads it (leading digits, 0 for none), held to 32 bits.
std::int32_t ToInt32(const std::string& text) {
    errno = 0;
    // strtoll saturates at the long long limits when the text overflows, and the clamp then holds
    // the result to 32 bits: "5000000000" gives 2147483647 and "12abc" gives 12.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

std::optional<std::int32_t> Bound(const CGXStyle& style, std::uint16_t id) {
    const std::string text = style.GetUserAttribute(id).GetValue();
    // An empty attribute means there is no bound; any other text becomes a number, so a text
    // without leading digits sets a bound of 0.
    if (text.empty())
        return std::nullopt;
    return ToInt32(text);
}

}  // namespace

CGXSpinEdit::CGXSpinEdit(CGXGridCore* grid, unsigned id) : CGXEditControl(grid, id) {
    // AddChild takes ownership of each button; the kept pointers are used to place the buttons and
    // to tell which one was pressed.
    m_pUpArrow = static_cast<CGXUpArrowButton*>(AddChild(std::make_unique<CGXUpArrowButton>(this)));
    m_pDownArrow =
        static_cast<CGXDownArrowButton*>(AddChild(std::make_unique<CGXDownArrowButton>(this)));
}

// The three numeric attributes are themselves edited as spin cells, and the wrap flag as a centred
// 3D check box.
void CGXSpinEdit::AddUserAttributes(CGXStylesMap& map) {
    CGXStyle spin;
    spin.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_SPINEDIT));
    map.AddUserAttribute(GX_IDS_UA_SPINBOUND_MIN, &spin);
    map.AddUserAttribute(GX_IDS_UA_SPINBOUND_MAX, &spin);
    map.AddUserAttribute(GX_IDS_UA_SPINSTART, &spin);
    CGXStyle check;
    check.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_CHECKBOX3D));
    check.SetVerticalAlignment(fw::DT_VCENTER).SetHorizontalAlignment(fw::DT_CENTER);
    map.AddUserAttribute(GX_IDS_UA_SPINBOUND_WRAP, &check);
}

void CGXSpinEdit::Init(ROWCOL row, ROWCOL col) {
    CGXEditControl::Init(row, col);
    if (fw::Window* wnd = m_pGrid->GridWnd()) {
        // Where a button already has a rectangle, that area of the grid window is invalidated so
        // the buttons are repainted for the newly bound cell.
        for (CGXChild* child :
             {static_cast<CGXChild*>(m_pUpArrow), static_cast<CGXChild*>(m_pDownArrow)})
            if (!child->GetRect().IsEmpty())
                wnd->InvalidateRect(child->GetRect());
    }
    GetStyle();
}

fw::Rect CGXSpinEdit::GetCellRect(ROWCOL row, ROWCOL col, const fw::Rect* rect,
                                  const CGXStyle* style) {
    fw::Rect r = CGXEditControl::GetCellRect(row, col, rect, style);
    // The text area stops kButtonWidth short of the cell's right edge, leaving that width to the
    // buttons.
    r.right -= kButtonWidth;
    return r;
}

fw::Size CGXSpinEdit::AddBorders(fw::Size size, const CGXStyle& style) {
    // The buttons' width is added before the edit control's borders, so a cell sized to fit its
    // text still has room for them.
    size.cx += kButtonWidth;
    return CGXEditControl::AddBorders(size, style);
}

void CGXSpinEdit::OnInitChildren(ROWCOL row, ROWCOL col, const fw::Rect& rect) {
    // `rect` is this control's text rectangle: the buttons take the column right of it.
    const fw::Rect cell = CGXControl::GetCellRect(row, col);
    // The button column is 14 pixels wide and ends one pixel left of `right`, then is clipped to
    // the cell. With right 120, top 10 and bottom 31, it spans 105 to 119, half is 20, the up
    // arrow covers 10 to 20 and the down arrow 20 to 31.
    const int right = rect.right + kButtonWidth + 1;
    fw::Rect column{right - 15, rect.top + 1, right - 1, rect.bottom - 1};
    column.left = std::max(column.left, cell.left);
    column.right = std::min(column.right, cell.right);
    column.top = std::max(column.top, cell.top);
    column.bottom = std::min(column.bottom, cell.bottom);
    const int half = column.top + column.Height() / 2;
    m_pUpArrow->SetRect({column.left, column.top, column.right, half});
    m_pDownArrow->SetRect({column.left, half, column.right, column.bottom});
}

void CGXSpinEdit::LoadBounds() {
    if (!m_bInit)
        return;
    const CGXStyle& style = GetStyle();
    // Any text that atoi reads as nonzero turns wrapping on; an empty or "0" attribute turns it
    // off.
    m_bWrap = std::atoi(style.GetUserAttribute(GX_IDS_UA_SPINBOUND_WRAP).GetValue().c_str()) != 0;
    m_nMin = Bound(style, GX_IDS_UA_SPINBOUND_MIN);
    m_nMax = Bound(style, GX_IDS_UA_SPINBOUND_MAX);
    m_nStart = Bound(style, GX_IDS_UA_SPINSTART);
}

bool CGXSpinEdit::LButtonDown(unsigned flags, fw::Point point, unsigned hit) {
    // The bounds are reloaded before the base class handles the press, so a step begun by the
    // press uses them.
    LoadBounds();
    return CGXEditControl::LButtonDown(flags, point, hit);
}

std::int32_t CGXSpinEdit::NextValue(const std::string& text, bool up) const {
    // 64 bits for the step, so that a step past either end of the range saturates.
    long long n = 0;
    // An empty text with a start value yields the start value, not a step. Otherwise the step
    // stops at a bound or wraps: with min 1, max 10 and wrap, "10" up gives 1, and without wrap it
    // stays 10.
    if (m_nStart && text.empty()) {
        n = *m_nStart;
    } else {
        n = ToInt32(text);
        if (up) {
            if (!m_nMax || n < *m_nMax)
                n += 1;
            else if (m_bWrap && m_nMin)
                n = *m_nMin;
        } else {
            if (!m_nMin || n > *m_nMin)
                n -= 1;
            else if (m_bWrap && m_nMax)
                n = *m_nMax;
        }
    }
    // These clamps also bring a start value or a typed number that lies outside the range back
    // inside it. For example, "abc" with min 5 reads as 0, steps up to 1 and is then raised to 5.
    if (m_nMin)
        n = std::max<long long>(n, *m_nMin);
    if (m_nMax)
        n = std::min<long long>(n, *m_nMax);
    return static_cast<std::int32_t>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

void CGXSpinEdit::OnClickedButton(CGXChild* child) {
    if (!m_bInit || !GetEditWnd())
        return;
    const bool wasActive = m_bActive;
    // When the cell is not yet being edited, a refusal from OnStartEditing cancels the press
    // entirely.
    if (!wasActive && !OnStartEditing())
        return;
    SetActive(true);
    LoadBounds();  // the bound cell's own, also for a step by a key that came without a press
    // A read-only cell is still activated, but its number does not change.
    if (!IsReadOnly()) {
        const std::string text = GetWindowText();
        const std::int32_t n = NextValue(text, child == m_pUpArrow);
        GetEditWnd()->SetWindowText(std::to_string(n));
        SetModify(true);
        OnModifyCell();
        SetSel(0, -1);
    }
    // Only a cell that has just been activated needs a full refresh; the base handler runs last.
    if (!wasActive)
        Refresh();
    CGXControl::OnClickedButton(child);
}
