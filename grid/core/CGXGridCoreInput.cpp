// Mouse and keyboard input of the grid: the key bindings, the per-cell mouse protocol that
// reaches the cell control (button down, moves, button up with the action word) and the hit
// test (cursors, focus and the smaller window messages are in CGXGridCoreWindowInput.cpp). The
// window classes pass each message here; the handlers answer TRUE when they took it.
#include "framework/window/Cursor.h"
#include "framework/window/SystemMetrics.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/Window.h"
#include "grid/core/CGXAutoScrollPlugin.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXPluginComponent.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXSysColorCache.h"
#include "grid/core/CGXToolTipCtrlProxy.h"
#include "grid/core/GXLibraryState.h"
#include "os/Text.h"

#include <QCursor>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// The pressed flag of each button: kept above the bits of the action word.
unsigned PressedFlagOf(unsigned button) {
    // A button mask shifted up twelve bits, so a mask of 0x1 becomes 0x1000. The result is ORed
    // into each action word of a press and held in m_nPressed while that button is down.
    return button << 12;
}

}  // namespace

// Writes ch as UTF-8 into out and answers false, so the caller treats it as a plain character.
// Only when pending is set does it put the low byte of lead in front, clear pending and answer
// true. It never sets pending itself.
bool GXCollectDbcsChar(unsigned ch, std::string& out, bool& pending, unsigned& lead) {
    // Characters arrive as whole code points here: there is no lead byte to hold, and a byte
    // held by an earlier caller is joined to the next character.
    out.clear();
    if (pending) {
        pending = false;
        // Only the low eight bits of lead are kept, and the held byte goes before the encoded
        // character.
        out += static_cast<char>(lead & 0xFF);
        os::AppendUtf8(out, ch);
        return true;
    }
    os::AppendUtf8(out, ch);
    return false;
}

// --- keyboard ----------------------------------------------------------------------------------

bool CGXGridCore::ProcessKeys(fw::Window* sender, unsigned message, unsigned key, unsigned repeat,
                              unsigned flags) {
    // While the grid window holds the mouse capture a mouse action is running, and every key is
    // swallowed. Escape down ends that action through WM_CANCELMODE.
    if (m_pGridWnd && fw::Window::GetCapture() == m_pGridWnd) {
        if (key == fw::VK_ESCAPE && (message == fw::WM_KEYDOWN || message == fw::WM_SYSKEYDOWN))
            m_pGridWnd->SendMessage(fw::WM_CANCELMODE);
        return true;
    }
    ROWCOL row, col;
    // Keys sent to the grid window go first to the current cell's control, which is set up for its
    // cell on first use.
    if (sender && sender == m_pGridWnd && GetCurrentCell(row, col)) {
        if (CGXControl* control = GetControl(row, col)) {
            if (!control->m_bInit)
                control->Init(row, col);
            // A control that took the key may have moved the current cell, so the cell is asked
            // for again, scrolled into view and the window painted at once.
            if (control->ProcessKeys(message, key, repeat, flags)) {
                if (GetCurrentCell(row, col))
                    ScrollCellInView(row, col);
                if (m_pGridWnd)
                    m_pGridWnd->UpdateWindow();
                return true;
            }
        }
    }
    switch (message) {
        case fw::WM_KEYDOWN:
            return OnGridKeyDown(key, repeat, flags);
        case fw::WM_KEYUP:
            return OnGridKeyUp(key, repeat, flags);
        case fw::WM_CHAR: {
            std::string chars;
            // A character joined to a held lead byte goes as a string to OnGridDBCSChar, and any
            // other character goes to OnGridChar. If a byte is still held after the call, the
            // character waits for the next one.
            if (GXCollectDbcsChar(key, chars, m_bDbcsPending, m_nDbcsLead)) {
                if (m_bDbcsPending)
                    return true;
                OnGridDBCSChar(chars, repeat, flags);
                return true;
            }
            return OnGridChar(key, repeat, flags);
        }
        case fw::WM_DEADCHAR:
            return OnGridDeadChar(key, repeat, flags);
        case fw::WM_SYSKEYDOWN:
            return OnGridSysKeyDown(key, repeat, flags);
        case fw::WM_SYSKEYUP:
            return OnGridSysKeyUp(key, repeat, flags);
        case fw::WM_SYSCHAR:
            return OnGridSysChar(key, repeat, flags);
        case fw::WM_SYSDEADCHAR:
            return OnGridSysDeadChar(key, repeat, flags);
        // Any other message is not a key message, and FALSE lets the window handle it.
        default:
            return false;
    }
}

namespace {

// The current-cell move an arrow or paging key asks for (Ctrl moves to the edge); 0 for a key
// that moves nothing, -1 for Home and End without Ctrl, which the grid leaves to others.
int MoveOfKey(unsigned key, bool ctrl) {
    switch (key) {
        case fw::VK_PRIOR:
            return GX_PGUP;
        case fw::VK_NEXT:
            return GX_PGDOWN;
        case fw::VK_END:
            return ctrl ? GX_BOTTOMRIGHT : -1;
        case fw::VK_HOME:
            return ctrl ? GX_TOPLEFT : -1;
        case fw::VK_LEFT:
            return ctrl ? GX_MOSTLEFT : GX_LEFT;
        case fw::VK_UP:
            return ctrl ? GX_TOP : GX_UP;
        case fw::VK_RIGHT:
            return ctrl ? GX_MOSTRIGHT : GX_RIGHT;
        case fw::VK_DOWN:
            return ctrl ? GX_BOTTOM : GX_DOWN;
        default:
            return 0;
    }
}

// Escape: the current cell's editing is cancelled (its control shows the cell's value again)
// and, unless the current cell keeps the selection in step, the selection goes.
void CancelOnEscape(CGXGridCore& grid, CGXControl* control, ROWCOL row, ROWCOL col) {
    // m_bRedrawOnCancel is a one-shot request. It is cleared before the whole grid is invalidated,
    // so a later Escape does not redraw again.
    CGXGridParam* param = grid.GetParam();
    if (param && param->m_bRedrawOnCancel) {
        param->m_bRedrawOnCancel = false;
        grid.Redraw(GX_INVALIDATE);
    }
    if (control) {
        // OnCancelEditing answers whether the edit is dropped. If it is, the control is loaded
        // again from its cell before it repaints and hears that the cancel is done; otherwise it
        // only repaints.
        if (control->OnCancelEditing()) {
            control->Init(row, col);
            control->Refresh();
            control->OnCanceledEditing();
        } else {
            control->Refresh();
        }
        grid.ScrollCellInView(row, col);
    }
    // Without a parameter object the selection is always cleared.
    if (!param || !param->m_bSyncCurrentCell)
        grid.SetSelection(nullptr);
}

// Delete clears the selected cells (Ctrl: their whole styles) unless the current cell is being
// edited; Shift+Delete cuts. FALSE when the key is left to others.
bool DeleteOnKey(CGXGridCore& grid, CGXControl* control, bool ctrl, bool shift) {
    // Shift+Delete cuts whether or not the cell is being edited. When cutting is not allowed, the
    // key goes on to others.
    if (shift) {
        if (!grid.CanCut())
            return false;
        grid.Cut();
        return true;
    }
    // An active control keeps Delete for its own editing, and OnDeleteCell lets the control refuse
    // the clear. With no current cell control the key is left to others.
    if (!control || control->IsActive() || !grid.CanClear() || !control->OnDeleteCell())
        return false;
    grid.Clear(ctrl);
    return true;
}

// F2 on a cell not being edited starts editing it; on one being edited it stores the edit.
void EditOnF2(CGXGridCore& grid, CGXControl* control, ROWCOL row, ROWCOL col) {
    if (control && !control->IsActive()) {
        // The transfer runs with false first. The control is then looked up again, so the pointer
        // used is the one the grid holds after the transfer.
        grid.TransferCurrentCell(false, GX_CCUPDATENOW, true);
        control = grid.GetControl(row, col);
        // Editing starts only on a control that is not read-only and whose OnStartEditing agrees.
        if (control && !control->IsReadOnly() && control->OnStartEditing()) {
            control->SetActive(true);
            control->Refresh();
        }
        return;
    }
    // On an active control F2 transfers with true instead, which stores the edit.
    grid.TransferCurrentCell(true, GX_CCUPDATENOW, true);
}

}  // namespace

bool CGXGridCore::OnGridKeyDown(unsigned key, unsigned repeat, unsigned) {
    // Modifiers are read from the keyboard state at this moment; the message flags are ignored.
    const bool ctrl = fw::IsKeyDown(fw::VK_CONTROL);
    const bool shift = fw::IsKeyDown(fw::VK_SHIFT);
    const bool alt = fw::IsKeyDown(fw::VK_MENU);
    ROWCOL row = 0, col = 0;
    const bool hasCell = GetCurrentCell(row, col);
    CGXControl* control = hasCell ? GetControl(row, col) : nullptr;

    // move is decided up front from the key. Home and End without Ctrl answer FALSE before any
    // other handling, and keys such as Tab, Escape or Delete carry a move of 0 into the switch.
    int move = MoveOfKey(key, ctrl);
    if (move < 0)
        return false;
    switch (key) {
        // Ctrl+Backspace redoes; plain Backspace is left to others.
        case fw::VK_BACK:
            if (!ctrl)
                return false;
            Redo();
            break;
        case fw::VK_TAB:
            // Tab moves the cell without the selection feature: Shift+Tab goes back, it does
            // not extend the selection.
            if (TransferCurrentCell(true, GX_CCUPDATENOW, true))
                MoveCurrentCell(shift ? GX_LEFT : GX_RIGHT, 1, true);
            break;
        case fw::VK_ESCAPE:
            CancelOnEscape(*this, control, row, col);
            break;
        // Ctrl+Insert copies and Shift+Insert pastes, each only when allowed. Otherwise the key is
        // left to others.
        case fw::VK_INSERT:
            if (ctrl && CanCopy())
                Copy();
            else if (shift && CanPaste())
                Paste();
            else
                return false;
            break;
        case fw::VK_DELETE:
            if (!DeleteOnKey(*this, control, ctrl, shift))
                return false;
            break;
        case fw::VK_F1 + 1:  // F2
            // With no current cell, F2 falls through and behaves as Enter.
            if (hasCell) {
                EditOnF2(*this, control, row, col);
                break;
            }
            [[fallthrough]];
        case fw::VK_RETURN:
            // Enter with any modifier is left to others.
            if (alt || ctrl || shift)
                return false;
            // A plain Enter stores the current cell and scrolls it into view. When that succeeds,
            // a nonzero m_nEnterKeyAction becomes the move that follows; otherwise move stays 0
            // and the cell stays where it is.
            if (TransferCurrentCell(true, GX_CCSCROLLINVIEW | GX_CCUPDATENOW, true) && m_pParam &&
                m_pParam->m_nEnterKeyAction != 0)
                move = m_pParam->m_nEnterKeyAction;
            break;
        default:
            // Arrow and paging keys reach here with a nonzero move. Any other unlisted key is left
            // to others.
            if (move == 0)
                return false;
            break;
    }
    if (move != 0) {
        // A held arrow key goes on moving by automatic scrolling unless the move showed a
        // warning.
        m_bWarningShown = false;
        // A key message with repeat 0 still moves one step, and Shift extends the selection.
        const bool moved = MoveCurrentCellWithSelection(move, repeat == 0 ? 1 : repeat, shift);
        // Automatic scrolling starts once per key press. m_bKeyRepeatStarted stays set until the
        // key-up of the remembered key, so repeated key-downs do not start it again.
        if (moved && !m_bWarningShown && m_bAutoScrollKeys && !m_bKeyRepeatStarted) {
            m_nKeyRepeatKey = key;
            m_bKeyRepeatStarted = true;
            StartAutoScroll(false, 0);
        }
    }
    if (m_pGridWnd)
        m_pGridWnd->UpdateWindow();
    return true;
}

bool CGXGridCore::OnGridKeyUp(unsigned key, unsigned, unsigned) {
    // Only the release of the key that started key scrolling clears the flag. The answer is always
    // FALSE, so the key-up still reaches the window.
    if (m_bKeyRepeatStarted && key == m_nKeyRepeatKey)
        m_bKeyRepeatStarted = false;
    return false;
}

bool CGXGridCore::OnGridChar(unsigned ch, unsigned, unsigned) {
    // These character codes run copy, paste, cut, undo and redo. Each is answered TRUE even when
    // its action is not allowed, so the character is not passed on.
    switch (ch) {
        case 3:
            if (CanCopy())
                Copy();
            return true;
        case 22:
            if (CanPaste())
                Paste();
            return true;
        case 24:
            if (CanCut())
                Cut();
            return true;
        case 26:
            // With Shift it is the desktop's redo key: it must never take back a second step.
            if (fw::IsKeyDown(fw::VK_SHIFT))
                Redo();
            else
                Undo();
            return true;
        case 18:
            Redo();
            return true;
        // These three codes are answered as taken without any action.
        case 9:
        case 13:
        case 127:
            return true;
        default:
            return false;
    }
}

// Joined characters are taken and dropped at this level.
bool CGXGridCore::OnGridDBCSChar(const std::string&, unsigned, unsigned) {
    return true;
}
bool CGXGridCore::OnGridDeadChar(unsigned, unsigned, unsigned) {
    return false;
}
bool CGXGridCore::OnGridSysKeyDown(unsigned key, unsigned, unsigned) {
    // Alt+Backspace undoes; every other system key is left to others.
    if (key == fw::VK_BACK && fw::IsKeyDown(fw::VK_MENU)) {
        Undo();
        return true;
    }
    return false;
}
bool CGXGridCore::OnGridSysKeyUp(unsigned, unsigned, unsigned) {
    return false;
}
bool CGXGridCore::OnGridSysChar(unsigned, unsigned, unsigned) {
    return false;
}
bool CGXGridCore::OnGridSysDeadChar(unsigned, unsigned, unsigned) {
    return false;
}

// --- mouse buttons -----------------------------------------------------------------------------

fw::Point CGXGridCore::ClampMousePoint(fw::Point pt) {
    // The point is kept inside the grid rectangle and at least a frame width away from its right
    // and bottom edges. The max keeps the upper bound at or above the lower one when the grid is
    // narrower than the margin, as std::clamp requires. Example: left 0, right 3 and margin 4 give
    // x bounds 0..0.
    const fw::Rect r = GetGridRect();
    const int margin = fw::GetSystemMetrics(fw::SM_CYFRAME);
    pt.x = std::clamp(pt.x, r.left, std::max(r.left, r.right - margin));
    pt.y = std::clamp(pt.y, r.top, std::max(r.top, r.bottom - margin));
    return pt;
}

bool CGXGridCore::HandleMouseException() {
    // Cancel mode goes through the window when there is one and is run directly without one. TRUE
    // marks the message as handled.
    if (m_pGridWnd)
        m_pGridWnd->SendMessage(fw::WM_CANCELMODE);
    else
        OnGridCancelMode();
    return true;
}

fw::Window* CGXGridCore::SetGridCapture() {
    // Returns the window that held the capture before, which may be the grid window itself or
    // none.
    fw::Window* previous = fw::Window::GetCapture();
    if (m_pGridWnd)
        m_pGridWnd->SetCapture();
    return previous;
}

void CGXGridCore::StartDragAutoScroll(ROWCOL row, ROWCOL col) {
    // A press on a column header drags along the columns, one on a row header along the rows.
    if (m_bAutoScrollSupport && fw::Window::GetCapture() != m_pGridWnd) {
        // Scrolling starts only when the grid does not already hold the capture. Example: with
        // GetHeaderRows() and GetHeaderCols() both 0, a press at row 0, column 5 scrolls only
        // horizontally, and one at row 3, column 5 scrolls both ways.
        const int directions = (row > GetHeaderRows() ? GX_AUTOSCROLL_VERT : 0) |
                               (col > GetHeaderCols() ? GX_AUTOSCROLL_HORZ : 0);
        StartAutoScroll(false, directions);
    }
    // Capture is taken whether or not scrolling started, so the moves and the release come to the
    // grid.
    SetGridCapture();
}

bool CGXGridCore::ButtonDownStart(unsigned button, unsigned flags, fw::Point pt, int& hit,
                                  ROWCOL& row, ROWCOL& col) {
    // A press before initialisation, or without a window, is not taken.
    if (!m_bInitDone || !m_pGridWnd)
        return false;
    // The press moved the focus here, and the grid that had it told why it keeps its edit: the
    // press has been answered there.
    if (std::exchange(m_pAppData->m_pFocusRefusedTo, nullptr) == m_pGridWnd)
        return false;
    // The exchange above cleared the refusal whichever grid it named, so it swallows only one
    // press. From here the grid counts as focused, and the key state of the press is kept.
    m_bGridHasFocus = true;
    m_nLastKeyState = flags;
    // others holds the button masks other than this one; for the left button these are the middle
    // and right masks.
    const unsigned others = (fw::MK_LBUTTON | fw::MK_MBUTTON | fw::MK_RBUTTON) & ~button;
    // A capture already held, another button down or a press still recorded ends both actions, and
    // the new press is not handled.
    if (fw::Window::GetCapture() == m_pGridWnd || (flags & others) || m_nPressed != 0) {
        // A second button ends the action of the first.
        m_pGridWnd->SendMessage(fw::WM_CANCELMODE);
        OnGridCancelMode();
        return false;
    }
    m_pGridWnd->UpdateWindow();
    row = col = 0;
    // hit decides which action the press starts: a cell or header press, a fill, or resizing.
    hit = HitTest(pt, &row, &col, nullptr);
    return true;
}

bool CGXGridCore::OnGridLButtonDown(unsigned flags, fw::Point pt) {
    int hit = 0;
    ROWCOL row = 0, col = 0;
    if (!ButtonDownStart(fw::MK_LBUTTON, flags, pt, hit, row, col))
        return false;
    try {
        // A press on the fill handle with fill enabled starts a fill drag when the fill feature
        // takes it. m_bWarningShown is cleared first, so a warning raised during OnFillButtonDown
        // can be seen.
        if (hit == GX_FILLHANDLEHIT && m_pParam && m_pParam->m_bExcelLikeFill) {
            auto* fill = GetExcelLikeFillImp();
            m_bWarningShown = false;
            if (fill && fill->OnFillButtonDown(this, row, col)) {
                StartDragAutoScroll(row, col);
                return true;
            }
            // The current cell refused its edit and said why: the press ends there, as a click
            // on a cell does, rather than telling it again as a click.
            if (m_bWarningShown)
                return true;
        }
        if (hit == GX_SELEDGEHIT || hit == GX_FILLHANDLEHIT)
            hit = GX_CELLHIT;  // moving the selection by its edge is a feature not installed
        auto* drag = GetUserDragSelectRangeImp();
        // The drag-select feature gets presses on cells and headers first, except on the corner
        // cell 0,0.
        if ((hit == GX_CELLHIT || hit == GX_HEADERHIT) && (row || col) && drag &&
            drag->OnDragButtonDown(this, pt, flags, hit, row, col))
            return true;
        if (hit == GX_CELLHIT || hit == GX_HEADERHIT) {
            ROWCOL pressedRow = row, pressedCol = col;
            CGXRange covering;
            // A press inside a covered span counts as a press on its top-left cell, and that is
            // the cell the pressed fields track.
            if ((row || col) && GetCoveredCellsRowCol(row, col, covering)) {
                pressedRow = covering.top;
                pressedCol = covering.left;
            }
            m_nPressedRow = pressedRow;
            m_nPressedCol = pressedCol;
            // Ctrl at the press is kept for OnCellMouseAction, which picks the SetCurrentCell
            // flags from it.
            m_bCtrlAtPress = (flags & fw::MK_CONTROL) != 0;
            CGXControl* current = GetCurrentCellControl();
            m_bControlWasInit = current && current->m_bInit;
            // The last cell under the pointer starts as the pressed cell, and moves update it.
            m_nLastRow = pressedRow;
            m_nLastCol = pressedCol;
            m_bMouseMoved = false;
            m_nPressedButton = fw::MK_LBUTTON;
            // A nonzero m_nPressed marks the press as running for the moves and the release.
            m_nPressed = PressedFlagOf(fw::MK_LBUTTON);
            // A refused press is ended at once by cancel mode, and no capture or scrolling is
            // started.
            if (!OnCellMouseAction(pressedRow, pressedCol, row, col, pt, flags,
                                   GX_MABUTTONDOWN | GX_MAOVERPRESSED | m_nPressed)) {
                m_pGridWnd->SendMessage(fw::WM_CANCELMODE);
                return true;
            }
            StartDragAutoScroll(pressedRow, pressedCol);
        } else if (hit != GX_NOHIT) {
            // The remaining hits, which are the boundary and hidden-line hits of HitTest, go to
            // row and column resizing.
            OnResizeRowColStart(hit, pt);
        }
    } catch (const std::exception&) {
        return HandleMouseException();
    }
    return true;
}

// Middle and right presses follow the left button's protocol without fill, drag-select, resizing
// or automatic scrolling. Only cells and headers are taken; other hits are answered TRUE with
// nothing done.
bool CGXGridCore::OtherButtonDown(unsigned button, unsigned flags, fw::Point pt) {
    int hit = 0;
    ROWCOL row = 0, col = 0;
    if (!ButtonDownStart(button, flags, pt, hit, row, col))
        return false;
    try {
        if (hit != GX_CELLHIT && hit != GX_HEADERHIT)
            return true;
        CGXRange covering;
        ROWCOL pressedRow = row, pressedCol = col;
        if ((row || col) && GetCoveredCellsRowCol(row, col, covering)) {
            pressedRow = covering.top;
            pressedCol = covering.left;
        }
        m_nPressedRow = m_nLastRow = pressedRow;
        m_nPressedCol = m_nLastCol = pressedCol;
        m_bMouseMoved = false;
        m_nPressedButton = button;
        m_nPressed = PressedFlagOf(button);
        if (!CellButtonAction(button, pressedRow, pressedCol, row, col, pt, flags,
                              GX_MABUTTONDOWN | GX_MAOVERPRESSED | m_nPressed)) {
            m_pGridWnd->SendMessage(fw::WM_CANCELMODE);
            return true;
        }
        // Capture only, so the moves and the release of this button come to the grid.
        SetGridCapture();
    } catch (const std::exception&) {
        return HandleMouseException();
    }
    return true;
}

bool CGXGridCore::OnGridMButtonDown(unsigned flags, fw::Point pt) {
    return OtherButtonDown(fw::MK_MBUTTON, flags, pt);
}
bool CGXGridCore::OnGridRButtonDown(unsigned flags, fw::Point pt) {
    return OtherButtonDown(fw::MK_RBUTTON, flags, pt);
}

bool CGXGridCore::CellButtonAction(unsigned button, ROWCOL pressedRow, ROWCOL pressedCol,
                                   ROWCOL row, ROWCOL col, fw::Point pt, unsigned flags,
                                   unsigned action) {
    // Any button mask other than the left or middle one is treated as the right button.
    if (button == fw::MK_LBUTTON)
        return OnCellMouseAction(pressedRow, pressedCol, row, col, pt, flags, action);
    if (button == fw::MK_MBUTTON)
        return OnCellMButtonAction(pressedRow, pressedCol, row, col, pt, flags, action);
    return OnCellRButtonAction(pressedRow, pressedCol, row, col, pt, flags, action);
}

bool CGXGridCore::OnGridMouseMove(unsigned flags, fw::Point pt) {
    if (!m_bInitDone || !m_pGridWnd)
        return false;
    // While automatic scrolling runs and the grid does not hold the capture, the move is left to
    // others.
    if (m_pAutoScrollPlugin && m_pAutoScrollPlugin->IsRunning() &&
        fw::Window::GetCapture() != m_pGridWnd)
        return false;
    // The unclamped point is kept for the cursor and the inside-grid test. The clamped one drives
    // cell lookups, so a drag past the edge maps to the border cells.
    const fw::Point raw = pt;
    pt = ClampMousePoint(pt);
    if (auto* drag = GetUserDragSelectRangeImp(); drag && drag->OnDragMouseMove(this, pt, flags))
        return true;
    if (m_bFilling) {
        if (fw::Window::GetCapture() != m_pGridWnd)
            return false;
        ROWCOL row = 0, col = 0;
        HitTest(pt, &row, &col, nullptr);
        if (auto* fill = GetExcelLikeFillImp())
            fill->OnFillMouseMove(this, pt, row, col);
        return true;
    }
    if (m_nPressed != 0) {
        if (fw::Window::GetCapture() != m_pGridWnd)
            return false;
        ROWCOL row = 0, col = 0;
        HitTest(pt, &row, &col, nullptr);
        // When rows between the frozen ones and the top row are scrolled away, a pointer over a
        // frozen row counts as the first scrolled row. Example: with 2 frozen rows and top row 10,
        // a pointer on row 2 gives row 3.
        if (GetTopRow() > GetFrozenRows() + 1 && row > 0 && row <= GetFrozenRows())
            row = GetFrozenRows() + 1;
        if (GetLeftCol() > GetFrozenCols() + 1 && col > 0 && col <= GetFrozenCols())
            col = GetFrozenCols() + 1;
        // HitTest reports one past the last row or column for a point beyond them; this clamps it
        // to the last.
        row = std::min(row, GetRowCount());
        col = std::min(col, GetColCount());
        // GX_MALEFTPRESSED is added only while m_bOverPressedCell, which OnCellMouseAction sets
        // from each left-button action, still says the pointer was over the pressed cell.
        const bool over = row == m_nPressedRow && col == m_nPressedCol;
        unsigned action = GX_MAMOVE | m_nPressed;
        if (over)
            action |= GX_MAOVERPRESSED;
        else if (m_bOverPressedCell)
            action |= GX_MALEFTPRESSED;
        CellButtonAction(m_nPressedButton, m_nPressedRow, m_nPressedCol, row, col, pt, flags,
                         action);
        m_nLastRow = row;
        m_nLastCol = col;
        return true;
    }
    // With no press running, resize tracking gets the move next.
    if (OnResizeRowColMove(pt))
        return true;
    const fw::Rect grid = GetGridRect();
    // Outside the grid, or with the cursor locked, only the cursor is set.
    if (!grid.Contains(raw) || m_bCursorLock) {
        SetCursorAt(raw);
        return true;
    }
    ROWCOL row = 0, col = 0;
    // Over a cell, the control of the covering's top-left cell may take the move; otherwise the
    // grid sets the cursor.
    if (CalcCellFromPoint(pt, row, col)) {
        CGXRange covering;
        if (GetCoveredCellsRowCol(row, col, covering)) {
            row = covering.top;
            col = covering.left;
        }
        row = std::min(row, GetRowCount());
        col = std::min(col, GetColCount());
        CGXControl* control = GetControl(row, col);
        if (control && control->MouseMoveOver(row, col, flags, pt))
            return true;
    }
    SetCursorAt(raw);
    return true;
}

bool CGXGridCore::OnGridQuery(void* object, int x, int y) {
    CGXControl* control = GetCurrentCellControl();
    // Only the current cell's control is asked; without one the answer is FALSE.
    return control && control->OnGridQuery(object, x, y);
}

bool CGXGridCore::ButtonUp(unsigned button, unsigned flags, fw::Point pt) {
    // m_bMouseUp is set for every release, even one the grid does not take.
    m_bMouseUp = true;
    // Without the capture no press of this grid is running, so the release is left to others.
    if (!m_pGridWnd || fw::Window::GetCapture() != m_pGridWnd)
        return false;
    pt = ClampMousePoint(pt);
    if (button == fw::MK_LBUTTON) {
        if (auto* drag = GetUserDragSelectRangeImp(); drag && drag->OnDragButtonUp(this, pt, flags))
            return true;
        if (m_bFilling) {
            fw::Window::ReleaseCapture();
            if (auto* fill = GetExcelLikeFillImp())
                fill->OnFillButtonUp(this);
            return true;
        }
    }
    // A release with no press recorded, or of a button other than the pressed one, only ends the
    // capture. For the left button it also ends any resize tracking.
    if (m_nPressed == 0 || m_nPressedButton != button) {
        fw::Window::ReleaseCapture();
        if (button == fw::MK_LBUTTON)
            OnResizeRowColEnd(pt);
        return true;
    }
    try {
        // Capture is released before the action runs. The press state is cleared before
        // CellButtonAction, so code called from it sees no press running.
        fw::Window::ReleaseCapture();
        ROWCOL row = 0, col = 0;
        HitTest(pt, &row, &col, nullptr);
        // On release the pointer counts as having left when it is off the pressed cell and was
        // either over it at the last action or reached another cell at some point.
        const bool over = row == m_nPressedRow && col == m_nPressedCol;
        unsigned action = GX_MABUTTONUP | m_nPressed;
        if (over)
            action |= GX_MAOVERPRESSED;
        else if (m_bOverPressedCell || m_bMouseMoved)
            action |= GX_MALEFTPRESSED;
        row = std::min(row, GetRowCount());
        col = std::min(col, GetColCount());
        const ROWCOL pressedRow = m_nPressedRow, pressedCol = m_nPressedCol;
        m_nPressed = 0;
        m_nPressedButton = 0;
        CellButtonAction(button, pressedRow, pressedCol, row, col, pt, flags, action);
    } catch (const std::exception&) {
        // The press is cleared here too, because the exception may come before the line that
        // cleared it.
        m_nPressed = 0;
        return HandleMouseException();
    }
    return true;
}

bool CGXGridCore::OnGridLButtonUp(unsigned flags, fw::Point pt) {
    return ButtonUp(fw::MK_LBUTTON, flags, pt);
}
bool CGXGridCore::OnGridMButtonUp(unsigned flags, fw::Point pt) {
    return ButtonUp(fw::MK_MBUTTON, flags, pt);
}
bool CGXGridCore::OnGridRButtonUp(unsigned flags, fw::Point pt) {
    return ButtonUp(fw::MK_RBUTTON, flags, pt);
}

bool CGXGridCore::DoubleClick(unsigned button, unsigned flags, fw::Point pt) {
    if (!m_bInitDone || !m_pGridWnd)
        return false;
    ROWCOL row = 0, col = 0;
    const int hit = HitTest(pt, &row, &col, nullptr);
    // Hits outside cells and headers never reach a control. A left double click on a boundary goes
    // to resizing, and the others are answered TRUE.
    if (hit != GX_CELLHIT && hit != GX_HEADERHIT) {
        if (button == fw::MK_LBUTTON && hit != GX_NOHIT)
            OnResizeRowColDblClk(hit, pt);
        return true;
    }
    try {
        CGXRange covering;
        if (GetCoveredCellsRowCol(row, col, covering)) {
            row = covering.top;
            col = covering.left;
        }
        CGXControl* control = IsCurrentCell(row, col) ? GetControl(row, col) : nullptr;
        // When the clicked cell's control is not yet bound, the cell is first made current.
        if (!(control && control->m_bInit)) {
            // An edit the old cell refuses to let go was told of: the double click ends there,
            // as a click does, and does not try to leave the cell again (a header's sort would).
            m_bWarningShown = false;
            if (!SetCurrentCell(row, col, GX_CCSCROLLINVIEW | GX_CCUPDATENOW) && m_bWarningShown)
                return true;
        }
        control = IsCurrentCell(row, col) ? GetControl(row, col) : nullptr;
        bool handled = false;
        // A bound control asks the grid's double-click hook itself; asking again here would
        // run the hook twice for one double-click.
        if (control && control->m_bInit) {
            // A bound control answers for its own button; otherwise the grid's per-button hook
            // answers.
            handled = button == fw::MK_LBUTTON   ? control->LButtonDblClk(flags, pt)
                      : button == fw::MK_MBUTTON ? control->MButtonDblClk(flags, pt)
                                                 : control->RButtonDblClk(flags, pt);
        } else {
            handled = button == fw::MK_LBUTTON   ? OnCellDblClicked(row, col, flags, pt)
                      : button == fw::MK_MBUTTON ? OnCellMDblClicked(row, col, flags, pt)
                                                 : OnCellRDblClicked(row, col, flags, pt);
        }
        // An unhandled double click is processed as a fresh press of the same button, which starts
        // the press protocol again.
        if (!handled) {
            return button == fw::MK_LBUTTON ? OnGridLButtonDown(flags, pt)
                                            : OtherButtonDown(button, flags, pt);
        }
    } catch (const std::exception&) {
        return HandleMouseException();
    }
    return true;
}

bool CGXGridCore::OnGridLButtonDblClk(unsigned flags, fw::Point pt) {
    return DoubleClick(fw::MK_LBUTTON, flags, pt);
}
bool CGXGridCore::OnGridMButtonDblClk(unsigned flags, fw::Point pt) {
    return DoubleClick(fw::MK_MBUTTON, flags, pt);
}
bool CGXGridCore::OnGridRButtonDblClk(unsigned flags, fw::Point pt) {
    return DoubleClick(fw::MK_RBUTTON, flags, pt);
}

bool CGXGridCore::OnCellDblClicked(ROWCOL row, ROWCOL col, unsigned, fw::Point) {
    // A double click on a header sorts through the sort feature when it is installed.
    auto* f = GetSortImp();
    // Without the sort feature the answer is FALSE, so DoubleClick goes on as a press.
    return f && f->SortByHeader(this, row, col);
}

// --- the per-cell mouse protocol -------------------------------------------------------------

bool CGXGridCore::OnCellMouseAction(ROWCOL pressedRow, ROWCOL pressedCol, ROWCOL row, ROWCOL col,
                                    fw::Point pt, unsigned flags, unsigned action) {
    CGXRange covering;
    // The covering's top-left cell stands for every cell it covers, here as in the press handlers.
    if (GetCoveredCellsRowCol(row, col, covering)) {
        row = covering.top;
        col = covering.left;
    }
    // Kept for the next move and release, which add GX_MALEFTPRESSED only when the pointer was
    // over the pressed cell at the previous action.
    m_bOverPressedCell = (action & GX_MAOVERPRESSED) != 0;
    // The selection feature sees every press, move and release first; a press on a header
    // only selects.
    if (SelectionMouseAction(row, col, flags, action)) {
        // A press and release on the same header is a click all the same: the grid's owner
        // hears of it (a row header click selects what the row stands for).
        if ((action & GX_MABUTTONUP) && row == pressedRow && col == pressedCol)
            OnCellClicked(row, col, flags, pt);
        return true;
    }
    // A control counts only when its cell is current and the control is bound.
    auto boundControl = [&]() -> CGXControl* {
        if (!IsCurrentCell(row, col))
            return nullptr;
        CGXControl* control = GetControl(row, col);
        return control && control->m_bInit ? control : nullptr;
    };
    if (action & GX_MABUTTONDOWN) {
        // The current cell moves on the press when sync is on or the action word lacks bit 0x100.
        // Ctrl at the press chooses the flags 0x84 instead of GX_CCSMART.
        if ((m_pParam && m_pParam->m_bSyncCurrentCell) || !(action & 0x100)) {
            m_bWarningShown = false;
            const bool ok = SetCurrentCell(row, col, m_bCtrlAtPress ? 0x84 : GX_CCSMART);
            // A refused move, a warning, or a press past the last row or column answers FALSE,
            // which makes the press handler cancel the whole press.
            if (!ok || m_bWarningShown || row > GetRowCount() || col > GetColCount())
                return false;
        }
        if (CGXControl* control = boundControl())
            control->LButtonDown(flags, pt, action);
        m_bMouseMoved = false;
        return true;
    }
    // The control of the cell where the press began while that cell is current: a button
    // pressed inside it follows the pointer out of the cell.
    auto pressedControl = [&]() -> CGXControl* {
        if (!IsCurrentCell(pressedRow, pressedCol))
            return nullptr;
        CGXControl* control = GetControl(pressedRow, pressedCol);
        return control && control->m_bInit ? control : nullptr;
    };
    if (action & GX_MABUTTONUP) {
        // A click that never left its cell: Ctrl+click toggles the cell in the selection.
        if (row == pressedRow && col == pressedCol && !m_bMouseMoved)
            if (auto* f = GetUserSelectRangeImp())
                f->OnSelectClick(this, row, col, flags);
        // A bound control on the release cell handles the release itself. Otherwise the pressed
        // cell's control is cancelled, and the grid reports the click on the release cell.
        CGXControl* control = boundControl();
        if (control) {
            control->LButtonUp(flags, pt, action);
        } else {
            // Released away from the pressed cell: its control's press ends without a click.
            if (CGXControl* pressed = pressedControl())
                pressed->OnCancelMode();
            OnCellClicked(row, col, flags, pt);
        }
        // A release over the pressed cell while it is current scrolls the cell into view. The
        // control repaints only when ScrollCellInView answers true.
        if ((action & GX_MAOVERPRESSED) && IsCurrentCell(row, col)) {
            if (ScrollCellInView(row, col, GX_CCUPDATENOW) && control)
                control->Refresh();
            return true;
        }
        // With m_bSetCurrentCellOnRelease the pressed cell is made current at the end, and that
        // result is the answer.
        if (m_pParam && m_pParam->m_bSetCurrentCellOnRelease)
            return SetCurrentCell(pressedRow, pressedCol, GX_CCSMART);
        return true;
    }
    if (action & GX_MAMOVE) {
        // During moves the pressed cell's control comes first, so a drag begun inside it keeps
        // going to it.
        if (CGXControl* control = pressedControl())
            control->MouseMove(flags, pt);
        else if (CGXControl* control = boundControl())
            control->MouseMove(flags, pt);
        // Reaching a cell other than the pressed one marks the mouse as moved for the release.
        if (row != pressedRow || col != pressedCol)
            m_bMouseMoved = true;
        return true;
    }
    // An action word with none of the press, release or move bits is not handled.
    return false;
}

bool CGXGridCore::OnCellMButtonAction(ROWCOL pressedRow, ROWCOL pressedCol, ROWCOL row, ROWCOL col,
                                      fw::Point pt, unsigned flags, unsigned action) {
    // The middle and right buttons only talk to a bound control of the current cell under the
    // pointer.
    CGXControl* control = IsCurrentCell(row, col) ? GetControl(row, col) : nullptr;
    if (control && !control->m_bInit)
        control = nullptr;
    if (action & GX_MABUTTONDOWN)
        return !control || control->MButtonDown(flags, pt, action) || true;
    if (action & GX_MABUTTONUP) {
        // A bound control reports the click to the grid itself (once).
        if (control)
            control->MButtonUp(flags, pt, action);
        else
            OnCellMClicked(row, col, flags, pt);
        return true;
    }
    // Moves only note that the pointer reached another cell.
    if (row != pressedRow || col != pressedCol)
        m_bMouseMoved = true;
    return true;
}

bool CGXGridCore::OnCellRButtonAction(ROWCOL pressedRow, ROWCOL pressedCol, ROWCOL row, ROWCOL col,
                                      fw::Point pt, unsigned flags, unsigned action) {
    CGXControl* control = IsCurrentCell(row, col) ? GetControl(row, col) : nullptr;
    if (control && !control->m_bInit)
        control = nullptr;
    if (action & GX_MABUTTONDOWN) {
        if (control)
            control->RButtonDown(flags, pt, action);
        return true;
    }
    if (action & GX_MABUTTONUP) {
        // A bound control reports the click to the grid itself (once).
        if (control)
            control->RButtonUp(flags, pt, action);
        else
            OnCellRClicked(row, col, flags, pt);
        return true;
    }
    if (row != pressedRow || col != pressedCol)
        m_bMouseMoved = true;
    return true;
}

// --- hit test ----------------------------------------------------------------------------------

namespace {

// The fill handle is drawn centred on its block's bottom-right corner, so that its right and
// lower part lie over the next cells: a press there, within the handle's reach past the corner,
// is a press on the handle, and takes the block's corner cell.
int HitFillHandleOverNextCells(CGXGridCore& grid, ROWCOL& row, ROWCOL& col, fw::Point pt,
                               const fw::Rect& rect) {
    constexpr int kReach = 2;  // the handle's pixels past the corner
    // fromLeft and fromAbove say that the point lies within kReach pixels of the cell's left or
    // top edge and that a cell lies before it (index above 1).
    const bool fromLeft = pt.x <= rect.left + kReach && col > 1;
    const bool fromAbove = pt.y <= rect.top + kReach && row > 1;
    // k encodes the neighbour: bit 0 is the cell to the left and bit 1 the cell above. So 1 is
    // left, 2 is above and 3 is the diagonal one, tried in that order.
    for (int k = 1; k <= 3; ++k) {
        const bool left = (k & 1) != 0, above = (k & 2) != 0;
        if ((left && !fromLeft) || (above && !fromAbove))
            continue;
        const ROWCOL r = above ? row - 1 : row, c = left ? col - 1 : col;
        fw::Rect cell = rect;
        // The neighbour's rectangle is built from this cell's edges and the neighbour's width or
        // height. Example: rect.left 100 and a 60-pixel column to the left give 40..100.
        if (left)
            cell = {rect.left - grid.GetColWidth(c), cell.top, rect.left, cell.bottom};
        if (above)
            cell = {cell.left, rect.top - grid.GetRowHeight(r), cell.right, rect.top};
        // The point is tested against the neighbour's selection frame; on a hit the neighbour
        // becomes the answered cell.
        if (grid.HitTestSelectionFrame(r, c, pt, cell) == GX_FILLHANDLEHIT) {
            row = r;
            col = c;
            return GX_FILLHANDLEHIT;
        }
    }
    return GX_NOHIT;
}

}  // namespace

int CGXGridCore::HitTest(fw::Point pt, ROWCOL* rowOut, ROWCOL* colOut, fw::Rect* rectOut) {
    // Negative coordinates are moved to 0, so a point above or left of the window maps to the
    // first line.
    pt.x = std::max(pt.x, 0);
    pt.y = std::max(pt.y, 0);
    const fw::Rect grid = GetGridRect();
    int cellTop = 0, cellLeft = 0;
    const ROWCOL clientRow = CalcClientRowFromPt(pt, &cellTop);
    const ROWCOL clientCol = CalcClientColFromPt(pt, &cellLeft);
    // Points outside the grid rectangle give GX_NOHIT and leave the out parameters unwritten.
    if (!grid.Contains(pt))
        return GX_NOHIT;
    const bool haveRow = clientRow != GX_INVALID;
    const bool haveCol = clientCol != GX_INVALID;
    // A point past the last row or column gives one past the count. The rectangle stays empty
    // unless both lines were found.
    ROWCOL row = haveRow ? GetRowFromClientRow(clientRow) : GetRowCount() + 1;
    ROWCOL col = haveCol ? GetColFromClientCol(clientCol) : GetColCount() + 1;
    fw::Rect rect;
    if (haveRow && haveCol)
        rect =
            fw::Rect{cellLeft, cellTop, cellLeft + GetColWidth(col), cellTop + GetRowHeight(row)};
    // The tolerance sets the zones. With m_nHitTolerance 8, a point within 4 pixels of a boundary
    // resizes, and one within 2 pixels right of or below a hidden line reaches the hidden line.
    const int half = m_nHitTolerance / 2;
    const int quarter = m_nHitTolerance / 4;
    const ROWCOL headerRows = GetHeaderRows(), headerCols = GetHeaderCols();
    int hit = GX_NOHIT;

    if (haveRow && haveCol && m_pParam) {
        // Column boundaries.
        const bool colResize = m_pParam->m_wAllowTrackColWidth != 0 &&
                               (row <= headerRows || m_pParam->m_bTrackBodyCells);
        // Boundaries are tracked in header rows or columns, and in the body only with
        // m_bTrackBodyCells. m_bLockHeaderSize keeps header lines from being resized.
        const bool rowResize = m_pParam->m_wAllowTrackRowHeight != 0 &&
                               (col <= headerCols || m_pParam->m_bTrackBodyCells);
        const bool lockHeader = m_pParam->m_bLockHeaderSize;
        if (colResize) {
            if (pt.x >= rect.right - half && pt.x < rect.right &&
                !(lockHeader && col <= headerCols)) {
                hit = GX_HORZLINE_HIT;
            } else if (col > 0 && pt.x < rect.left + half) {
                // Right beside a boundary that hides a column (one of width 0) the press
                // reaches the hidden column; a little further it resizes the visible one.
                ROWCOL left = col - 1;
                // Example: with three hidden columns left of the cell, a point in the quarter zone
                // gives the nearest one. Further in, the walk skips all three and resizes the
                // visible column beyond them.
                if (pt.x < rect.left + quarter && GetColWidth(left) == 0) {
                    hit = GX_HIDDENCOL_HIT;
                    col = left;
                } else {
                    while (left > 0 && GetColWidth(left) == 0) --left;
                    if (!(lockHeader && left <= headerCols)) {
                        hit = GX_HORZLINE_HIT;
                        col = left;
                    }
                }
            }
        }
        // Rows follow the same rules as columns and are tested only when no column boundary was
        // hit.
        if (hit == GX_NOHIT && rowResize) {
            if (pt.y >= rect.bottom - half && pt.y < rect.bottom &&
                !(lockHeader && row <= headerRows)) {
                hit = GX_VERTLINE_HIT;
            } else if (row > 0 && pt.y < rect.top + half) {
                ROWCOL above = row - 1;
                if (pt.y < rect.top + quarter && GetRowHeight(above) == 0) {
                    hit = GX_HIDDENROW_HIT;
                    row = above;
                } else {
                    while (above > 0 && GetRowHeight(above) == 0) --above;
                    if (!(lockHeader && above <= headerRows)) {
                        hit = GX_VERTLINE_HIT;
                        row = above;
                    }
                }
            }
        }
        if (hit == GX_NOHIT) {
            // Inside the cell, the selection frame and the fill handle come before the plain cell
            // or header hit.
            hit = HitTestSelectionFrame(row, col, pt, rect);
            if (hit == GX_NOHIT)
                hit = HitFillHandleOverNextCells(*this, row, col, pt, rect);
            if (hit == GX_NOHIT)
                hit = (row <= headerRows || col <= headerCols) ? GX_HEADERHIT : GX_CELLHIT;
        }
    }
    // When no row was found and the point lies within half the tolerance plus one of the top, row
    // 0 is reported instead of one past the count; columns work alike.
    if (!haveRow && pt.y <= half + 1)
        row = 0;
    if (!haveCol && pt.x <= half + 1)
        col = 0;
    if (rowOut)
        *rowOut = row;
    if (colOut)
        *colOut = col;
    if (rectOut)
        *rectOut = rect;
    return hit;
}

int CGXGridCore::HitTestSelectionFrame(ROWCOL row, ROWCOL col, fw::Point pt, const fw::Rect& rect) {
    const bool fill = m_pParam && m_pParam->m_bExcelLikeFill;
    // Frame hits exist only while selection dragging is enabled or fill is on.
    if ((!m_bSelDragging && !fill) || !m_pParam)
        return GX_NOHIT;
    const int edge = 4;
    // Selections are tried in order, and the first one whose frame the point hits answers.
    for (const CGXRange& selected : m_pParam->m_SelRects) {
        CGXRange range(selected);
        // Each selection is resolved to cells between 1 and the counts, so whole rows, whole
        // columns or the table get real bounds before the cell test.
        range.ResolveToCells(1, 1, GetRowCount(), GetColCount());
        if (!range.ContainsCell(row, col))
            continue;
        // A whole-table selection has an edge only at its top-left cell.
        if (selected.IsTable()) {
            if (row == range.top && col == range.left)
                return GX_SELEDGEHIT;
            continue;
        }
        // The fill handle is the last edge pixels at the corner of the selection's bottom-right
        // cell. Example: with rect.right 200 and rect.bottom 80, points with x from 196 and y from
        // 76 hit it.
        if (fill && row == range.bottom && col == range.right && pt.x >= rect.right - edge &&
            pt.y >= rect.bottom - edge)
            return GX_FILLHANDLEHIT;
        // Whole-row selections have no left or right edge, and whole-column selections no top or
        // bottom edge.
        const bool rowsOnly = selected.IsRows(), colsOnly = selected.IsCols();
        if (!rowsOnly && ((col == range.left && pt.x < rect.left + edge) ||
                          (col == range.right && pt.x >= rect.right - edge)))
            return GX_SELEDGEHIT;
        if (!colsOnly && ((row == range.top && pt.y < rect.top + edge) ||
                          (row == range.bottom && pt.y >= rect.bottom - edge)))
            return GX_SELEDGEHIT;
    }
    return GX_NOHIT;
}
