// A date-time cell's keys and mouse clicks, and finding and replacing text in its fields.
#include "grid/extras/CGXDateTimeCtrl.h"

#include "framework/persist/Clipboard.h"
#include "framework/window/Message.h"
#include "framework/window/VirtualKeys.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXFlagScope.h"
#include "grid/extras/CGXBDateTimeCtrl.h"

#include <QString>

#include <algorithm>
#include <cstdlib>

// --- keys ----------------------------------------------------------------------------------------

fw::LRESULT CGXDateTimeCtrl::SendToWindow(unsigned message, unsigned key, unsigned repeat,
                                          unsigned flags) {
    // The low word of lParam carries the repeat count and the high word the flags, as in a
    // keyboard message; OnWndOtherKey unpacks the same layout. For example, repeat 1 with flags
    // 0x1C gives 0x001C0001.
    fw::Message msg{message, key, static_cast<fw::LPARAM>((repeat & 0xFFFF) | (flags << 16)), {}};
    // Default calls the base CGXBDateTimeCtrl::WindowProc, not the CGXDateTimeCellWnd override, so
    // the window handles the key itself.
    const fw::LRESULT result = m_pWnd->Default(msg);
    // Queues a repaint so that a field changed by the key shows at once.
    m_pWnd->Invalidate(false);
    return result;
}

// Requires Init and the window. An active control returns TRUE without asking OnStartEditing
// again. A refusal from OnStartEditing leaves the control inactive and returns FALSE.
bool CGXDateTimeCtrl::ActivateWindow() {
    if (!m_bInit || !m_pWnd)
        return false;
    if (m_bActive)
        return true;
    if (!OnStartEditing())
        return false;
    SetActive(true);
    Refresh();
    return true;
}

// Deactivating and dropping the modified flag before the empty text is set keeps the window's
// fields from being stored over it when editing ends.
bool CGXDateTimeCtrl::ClearCell() {
    SetActive(false);
    m_bModified = false;
    return m_pGrid->SetControlTextRowCol(m_nRow, m_nCol, std::string(), GX_UPDATENOW, nullptr);
}

// A refusal from the base class is passed on unchanged.
bool CGXDateTimeCtrl::OnStartEditing() {
    if (!CGXWindowCellControl::OnStartEditing())
        return false;
    // With no current field (-1), or with a disabled one, the first editable field is selected so
    // that keys have somewhere to go.
    if (m_pWnd && (m_pWnd->CurrentGadget() < 0 ||
                   !(m_pWnd->Gadgets()[static_cast<std::size_t>(m_pWnd->CurrentGadget())]->flags &
                     CGXBDTGadget::kEnabled)))
        m_pWnd->SelectFirstField();
    return true;
}

// The grid's key path, for keys that reach the cell while the window does not have the focus.
// Returning FALSE leaves the key to the grid.
bool CGXDateTimeCtrl::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    if (!m_bInit || !m_pWnd)
        return false;
    const bool ctrl = fw::IsKeyDown(fw::VK_CONTROL);
    const bool shift = fw::IsKeyDown(fw::VK_SHIFT);
    // The cell is scrolled into view before the calendar drops, so the calendar opens under a
    // visible cell.
    if (message == fw::WM_SYSKEYDOWN) {
        // Alt+Down opens the calendar of a cell that has the calendar button.
        if (key != fw::VK_DOWN || !(m_pWnd->GetStyle() & CGXBDateTimeCtrl::kStyleDropDown) ||
            !ActivateWindow())
            return false;
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
        m_pWnd->DropDownCalendar();
        return true;
    }
    if (message == fw::WM_KEYDOWN) {
        // Any Ctrl combination stays with the grid.
        if (ctrl)
            return false;
        switch (key) {
            case fw::VK_DELETE:
                // Shift+Delete, a read-only cell, or a refusal from OnDeleteCell or OnStartEditing
                // leaves Delete to the grid.
                if (shift || IsReadOnly() || !OnDeleteCell() || !OnStartEditing())
                    return false;
                return ClearCell();
            // Home and End activate the cell and jump to the first or last field. They are not
            // forwarded to the window.
            case fw::VK_HOME:
            case fw::VK_END:
                if (!ActivateWindow())
                    return false;
                if (key == fw::VK_HOME)
                    m_pWnd->SelectFirstField();
                else
                    m_pWnd->SelectLastField();
                return true;
            case fw::VK_LEFT:
            case fw::VK_RIGHT:
            case fw::VK_UP:
            case fw::VK_DOWN:
                // While the cell is inactive, the arrows move the grid's current cell instead.
                if (!m_bActive)
                    return false;
                break;
            case fw::VK_TAB:
                // Tab stays in the cell only when it is active, tab-between-fields is on, and
                // there is a field in the Tab's direction. For example, Shift+Tab on the first
                // field goes to the grid.
                if (!m_bActive || !m_bTabBetweenFields ||
                    (shift ? m_pWnd->IsFirstField() : m_pWnd->IsLastField()))
                    return false;
                break;
            default:
                // Only F4 gets past this point, and only for a cell with the calendar button.
                if (key != fw::VkFunction(4))
                    return false;  // Enter, Escape, pages to the grid; characters as WM_CHAR
                if (!(m_pWnd->GetStyle() & CGXBDateTimeCtrl::kStyleDropDown))
                    return false;
                break;
        }
        // The keys that got this far are forwarded to the window after the cell has been
        // activated.
        if (!ActivateWindow())
            return false;
        SendToWindow(message, key, repeat, flags);
        return true;
    }
    // Control characters, DEL (127), Ctrl combinations and read-only cells go to the grid.
    if (message != fw::WM_CHAR || key < 32 || key == 127 || ctrl || IsReadOnly())
        return false;
    const bool wasActive = m_bActive;
    if (!ActivateWindow())
        return false;
    // A character that starts editing always begins at the first field, whatever field was current
    // before.
    if (!wasActive)
        m_pWnd->SelectFirstField();
    SendToWindow(message, key, repeat, flags);
    return true;
}

// The handler for keys the window receives while it has the focus. toGrid returns 1 when the grid
// used the key and 0 otherwise.
fw::LRESULT CGXDateTimeCtrl::OnWndKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    fw::Window* wnd = m_pWnd.get();
    const bool ctrl = fw::IsKeyDown(fw::VK_CONTROL);
    const bool shift = fw::IsKeyDown(fw::VK_SHIFT);
    const auto toGrid = [&] {
        return m_pGrid->ProcessKeys(wnd, fw::WM_KEYDOWN, key, repeat, flags) ? 1 : 0;
    };
    if (!m_bActive || ctrl)
        return toGrid();
    // Keeps the edited cell visible while its fields change.
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
    switch (key) {
        case fw::VK_TAB:
            if (!m_bTabBetweenFields || (shift ? m_pWnd->IsFirstField() : m_pWnd->IsLastField()))
                return toGrid();
            break;
        case fw::VK_RETURN:
        case fw::VK_ESCAPE:
        case fw::VK_PRIOR:
        case fw::VK_NEXT:
            return toGrid();
        case fw::VK_DELETE:
            // In a read-only cell, Delete is swallowed so that neither the window nor the grid
            // acts on it.
            if (IsReadOnly())
                return 1;
            ClearCell();
            return 1;
        default:
            // F1 to F24 go to the grid, except F4, which stays with the window to open the
            // calendar.
            if (key >= fw::VK_F1 && key <= fw::VK_F24 && key != fw::VkFunction(4))
                return toGrid();
            break;
    }
    // A key the window does not use goes on to its character phase (a digit types).
    return SendToWindow(fw::WM_KEYDOWN, key, repeat, flags);
}

// Backspace (8) and every character in a read-only cell are swallowed.
fw::LRESULT CGXDateTimeCtrl::OnWndChar(unsigned ch, unsigned repeat, unsigned flags) {
    if (!m_bInit || IsReadOnly() || ch == 8)
        return 1;
    if (fw::IsKeyDown(fw::VK_CONTROL)) {
        // Ctrl+C (3) and Ctrl+X (24) empty the clipboard before copying, and Ctrl+V (22) pastes.
        // Any other Ctrl character is swallowed.
        if (ch == 3 || ch == 24) {
            if (fw::Clipboard clip; clip.IsOpen())
                clip.Empty();
            ch == 3 ? Copy() : Cut();
        } else if (ch == 22) {
            Paste();
        }
        return 1;
    }
    // Enter's characters and other control characters are dropped, because Enter has already gone
    // to the grid in the key-down phase.
    if (ch == 13 || ch == 10 || ch < 32)
        return 1;
    SendToWindow(fw::WM_CHAR, ch, repeat, flags);
    return 1;
}

// The lParam is unpacked in the inverse of SendToWindow's layout.
fw::LRESULT CGXDateTimeCtrl::OnWndOtherKey(fw::Message& msg) {
    const unsigned key = static_cast<unsigned>(msg.wParam);
    const unsigned repeat = static_cast<unsigned>(msg.lParam & 0xFFFF);
    const unsigned flags = static_cast<unsigned>((msg.lParam >> 16) & 0xFFFF);
    // The grid gets the first chance at these messages.
    if (m_pGrid->ProcessKeys(m_pWnd.get(), msg.id, key, repeat, flags))
        return 1;
    // Alt+Down is swallowed even in a cell without the calendar button.
    if (msg.id == fw::WM_SYSKEYDOWN && key == fw::VK_DOWN) {
        if (m_pWnd->GetStyle() & CGXBDateTimeCtrl::kStyleDropDown)
            m_pWnd->DropDownCalendar();
        return 1;
    }
    return m_pWnd->Default(msg);
}

// --- mouse ---------------------------------------------------------------------------------------

void CGXDateTimeCtrl::PlaceWindow() {
    // The window is moved only when its size differs from the cell's or it is hidden, and it is
    // moved without repainting.
    const fw::Rect inner = GetCellRect(m_nRow, m_nCol);
    if (m_pWnd->GetWindowRect().Width() != inner.Width() ||
        m_pWnd->GetWindowRect().Height() != inner.Height() || !m_pWnd->IsWindowVisible())
        m_pWnd->MoveWindow(inner, false);
}

// The base class handles the click when the window has no fields or the click falls outside the
// cell.
bool CGXDateTimeCtrl::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    if (!m_bInit || !m_pWnd || m_pWnd->Gadgets().empty() ||
        !GetCellRect(m_nRow, m_nCol).Contains(point))
        return CGXControl::LButtonUp(flags, point, hit);
    const CGXGridParam* param = m_pGrid->GetParam();
    // The click is replayed only while the cell is inactive and at least one of the low three bits
    // of m_nActivateCell is set.
    if (!m_bActive && param && (param->m_nActivateCell & 0x07)) {
        PlaceWindow();
        const fw::Rect inner = GetCellRect(m_nRow, m_nCol);
        // Converts to the window's client coordinates. For example, a click at (105,40) in a cell
        // whose rect starts at (100,30) becomes (5,10).
        const fw::Point at{point.x - inner.left, point.y - inner.top};
        const int index = m_pWnd->GadgetFromPoint(at);
        const bool hasValue = !ShownValue(nullptr, GetStyle()).empty();
        // A click on an enabled, non-fixed field of an empty cell is refused. Clicks on fixed text
        // or buttons still activate the cell.
        if (index >= 0 &&
            (m_pWnd->Gadgets()[static_cast<std::size_t>(index)]->flags & CGXBDTGadget::kEnabled) &&
            !(m_pWnd->Gadgets()[static_cast<std::size_t>(index)]->flags & CGXBDTGadget::kFixed) &&
            !hasValue)
            return false;  // a click on a field of an empty cell starts nothing
        if (!ActivateWindow())
            return false;
        // m_bNoFocusChange is held TRUE while the replayed messages are sent.
        GXFlagScope noFocus(m_pGrid->m_bNoFocusChange, true);
        const fw::LPARAM l = fw::MAKELPARAM(at.x, at.y);
        // A down message followed by an up message, so the window sees a whole click.
        m_pWnd->SendMessage(fw::WM_LBUTTONDOWN, fw::MK_LBUTTON, l);
        m_pWnd->SendMessage(fw::WM_LBUTTONUP, 0, l);
    }
    // The grid's own handling of the click still runs, and the result is always TRUE.
    CGXControl::LButtonUp(flags, point, hit);
    return true;
}

// Only an inactive cell is affected: the double click activates it and replays a single click at
// the same point.
bool CGXDateTimeCtrl::LButtonDblClk(unsigned flags, fw::Point point) {
    if (m_pWnd && m_bInit && !m_bActive && ActivateWindow()) {
        const fw::Rect inner = GetCellRect(m_nRow, m_nCol);
        const fw::LPARAM l = fw::MAKELPARAM(point.x - inner.left, point.y - inner.top);
        GXFlagScope noFocus(m_pGrid->m_bNoFocusChange, true);
        m_pWnd->SendMessage(fw::WM_LBUTTONDOWN, fw::MK_LBUTTON, l);
        m_pWnd->SendMessage(fw::WM_LBUTTONUP, 0, l);
    }
    return CGXControl::LButtonDblClk(flags, point);
}

// --- find ----------------------------------------------------------------------------------------

int CGXDateTimeCtrl::FindField(const CGXBDateTimeCtrl& wnd, const std::string& find, bool matchCase,
                               int from) {
    // Without matchCase, both texts are uppercased through QString before they are compared.
    const auto fold = [&](const std::string& t) {
        const QString q = QString::fromStdString(t);
        return (matchCase ? q : q.toUpper()).toStdString();
    };
    const std::string wanted = fold(find);
    // Only a text that starts with a digit can match a number field. atoi reads its leading
    // digits, so "07" and "7x" both match a field holding 7.
    const bool digit = !find.empty() && find[0] >= '0' && find[0] <= '9';
    const auto& gadgets = wnd.Gadgets();
    // A negative start is treated as 0. Fields that are neither number nor name fields are
    // skipped.
    for (int i = std::max(from, 0); i < static_cast<int>(gadgets.size()); ++i) {
        const CGXBDTGadget* g = gadgets[static_cast<std::size_t>(i)].get();
        if (const auto* n = dynamic_cast<const CGXBDTNumericGadget*>(g)) {
            if (digit && std::atoi(find.c_str()) == n->value)
                return i;
        } else if (const auto* l = dynamic_cast<const CGXBDTListGadget*>(g)) {
            // Name fields match by prefix. For example, "MA" finds the first of MARCH or MAY at or
            // after `from`.
            if (fold(l->Text()).starts_with(wanted))
                return i;
        }
    }
    return -1;
}

bool CGXDateTimeCtrl::ReplaceAll(const std::string& find, const std::string& replacement,
                                 bool matchCase, ROWCOL row, ROWCOL col) {
    // An empty search text or an empty replacement changes nothing.
    if (find.empty() || replacement.empty() || !CreateWindows())
        return false;
    const bool active = m_bActive && IsInitFor(row, col);
    std::unique_ptr<CGXStyle> style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, style.get());
    // The cell being edited uses the window's current date. Any other cell uses the value it
    // shows.
    const std::optional<double> v = active ? std::optional<double>(m_pWnd->GetDateTime())
                                           : DateOfValue(ShownValue(nullptr, *style), *style);
    std::optional<double> date;
    // A date of 0 counts as no date, so such a cell gets no replacement.
    if (v && *v != 0) {
        ApplyFormat(*m_pCaptive, *style);
        m_pCaptive->SetDateTime(*v);
        const auto fold = [&](const std::string& t) {
            const QString q = QString::fromStdString(t);
            return (matchCase ? q : q.toUpper()).toStdString();
        };
        // Each field as text, the matching ones replaced; the fields then make the new date.
        std::vector<std::string> fields;
        bool any = false;
        for (const auto& g : m_pCaptive->Gadgets()) {
            std::string text;
            if (const auto* n = dynamic_cast<const CGXBDTNumericGadget*>(g.get()))
                text = std::to_string(n->value);
            else if (const auto* l = dynamic_cast<const CGXBDTListGadget*>(g.get()))
                text = l->Text();
            else
                continue;
            // Whole fields are compared. A number field's text is unpadded, so a day of 5 matches
            // "5" but not "05".
            if (fold(text) == fold(find)) {
                text = replacement;
                any = true;
            }
            fields.push_back(std::move(text));
        }
        // The fields, with the replacements applied, are handed in order to DateFromFields.
        // Without any match there is no new date.
        const std::optional<double> made =
            any ? DateFromFields(fields, *style) : std::optional<double>();
        // A date outside the cell's range is refused, as a typed one is.
        const double value = made.value_or(0);
        if (made && AllowsDate(value, *style))
            date = value;
    }
    m_pGrid->RecycleStyle(std::move(style));
    if (!date)
        return false;
    // For the edited cell, the window takes the date and the cell is marked modified so that it is
    // stored later.
    if (active) {
        m_pWnd->SetDateTime(*date);
        m_bModified = true;
        OnModifyCell();
        Refresh();
        return true;
    }
    // Any other cell is written directly as the date's number.
    return m_pGrid->SetValueRange(CGXRange(row, col), StoredText(*date), gxOverride, GX_INVALIDATE);
}

bool CGXDateTimeCtrl::FindText(const std::string& find, bool matchCase, ROWCOL row, ROWCOL col,
                               bool, bool select) {
    if (find.empty() || !CreateWindows())
        return false;
    // For the edited cell, the search runs over the live window's fields.
    const bool active = m_bActive && IsInitFor(row, col);
    if (!active) {
        // Another cell: its value is laid out in the cell's format on the captive window.
        std::unique_ptr<CGXStyle> style = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, style.get());
        const std::optional<double> v = DateOfValue(ShownValue(nullptr, *style), *style);
        // A cell with no date, or a date of 0, has nothing to search.
        if (v && *v != 0) {
            ApplyFormat(*m_pCaptive, *style);
            m_pCaptive->SetDateTime(*v);
        }
        m_pGrid->RecycleStyle(std::move(style));
        if (!v || *v == 0)
            return false;
    }
    // Repeating the same text on the same cell continues after the last match. For example, a
    // match at field 0 resumes at field 1.
    const bool again = m_nFindRow == row && m_nFindCol == col && m_sFindText == find;
    const int field =
        FindField(active ? *m_pWnd : *m_pCaptive, find, matchCase, again ? m_nFindNext : 0);
    // A failed search forgets the last match, so the next search starts again at the first field.
    if (field < 0) {
        m_nFindRow = m_nFindCol = GX_INVALID;
        m_sFindText.clear();
        m_nFindNext = 0;
        return false;
    }
    m_nFindRow = row;
    m_nFindCol = col;
    m_sFindText = find;
    m_nFindNext = field + 1;
    if (!select)
        return true;
    m_pGrid->ScrollCellInView(row, col, GX_UPDATENOW);
    // When the cell cannot be made current and active, the match is reported without being
    // selected.
    if (!active && !(m_pGrid->SetCurrentCell(row, col) && IsInitFor(row, col) && ActivateWindow()))
        return true;
    // The matching field becomes the window's current field.
    m_pWnd->SelectFirstField();
    fw::Message right{fw::WM_KEYDOWN, fw::VK_RIGHT, 0, {}};
    // Right keys are sent to the base window until its current field reaches the match. The count
    // of fields bounds the loop in case Right stops advancing.
    for (std::size_t i = 0; i < m_pWnd->Gadgets().size() && m_pWnd->CurrentGadget() < field; ++i)
        m_pWnd->Default(right);
    m_pWnd->Invalidate(false);
    return true;
}
