/*
 * Edits a cell through a separate window laid over the current cell, and behaves as the
 * static-text cell whenever that window is not active. Drawing the active cell shows the window at
 * the cell's inner rectangle; hiding it moves the window to the parking rectangle given at
 * construction. m_bActive marks editing in the window, and m_bModified makes GetValue read the
 * window instead of the style. Store writes that value back through the grid's SetValueRange, and
 * Reset, SetActive and StoreCellStyle clear or keep the two flags so the window and the cell value
 * stay in step.
 */
#include "grid/extras/CGXWindowCellControl.h"

#include "framework/persist/Clipboard.h"
#include "framework/window/Window.h"
#include "framework/window/WindowStyles.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXFlagScope.h"
#include "grid/core/GXLibraryState.h"

#include <optional>

const CGXControlClassInfo CGXWindowCellControl::kClassInfo{"CGXWindowCellControl",
                                                           &CGXStatic::kClassInfo};

CGXWindowCellControl::CGXWindowCellControl(CGXGridCore* grid, unsigned controlId,
                                           const fw::Rect& parking)
    : CGXStatic(grid), m_nControlId(controlId), m_parking(parking) {}

void CGXWindowCellControl::Reset() {
    Hide();
    m_bActive = false;
    m_bModified = false;
    CGXStatic::Reset();
}

void CGXWindowCellControl::SetActive(bool active) {
    // Without a cell window the control never becomes active, whatever the caller asks.
    m_bActive = active && CellWindow() != nullptr;
    if (!m_bActive)
        Hide();
}

void CGXWindowCellControl::Hide() {
    fw::Window* wnd = CellWindow();
    if (wnd && wnd->IsWindowVisible()) {
        // A focus the window held goes back to the grid, which sees no focus change.
        GXFlagScope noFocus(m_pGrid->m_bNoFocusChange, true);
        // Focus moves to the grid only when it sits in the window or one of its children; a focus
        // elsewhere is left where it is.
        fw::Window* focus = fw::Window::GetFocus();
        if (fw::Window* grid = m_pGrid->GridWnd();
            grid && focus && (focus == wnd || focus->IsChildOf(wnd)))
            grid->SetFocus();
        // The false argument moves the window without repainting, just before it is hidden.
        wnd->MoveWindow(m_parking, false);
        wnd->ShowWindow(fw::SW_HIDE);
    }
}

bool CGXWindowCellControl::Store() {
    std::string value;
    // Returns true without storing when there is no style, no edit or no readable value, so an
    // unchanged cell is not rewritten.
    if (!m_pStyle || !m_bModified || !GetValue(value))
        return true;
    SetActive(false);
    m_bModified = false;
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, gxOverride, GX_INVALIDATE);
}

bool CGXWindowCellControl::Cut() {
    if (!m_bActive)
        return CGXStatic::Cut();
    // A failed copy returns false before the selection is cleared, so the text stays as it was.
    if (!Copy())
        return false;
    ReplaceSel(std::string());
    return true;
}

bool CGXWindowCellControl::Paste() {
    if (!m_bInit || !m_bActive || IsReadOnly())
        return false;
    // The grid's own cells on the clipboard are pasted by the grid while direct cut and paste
    // is on, not typed into the window.
    const CGXGridParam* param = m_pGrid->GetParam();
    const unsigned styles = GXGetLibraryState().m_nClipboardFormat;
    if (param && param->m_bDirectCutPaste && styles && fw::Clipboard::IsFormatAvailable(styles))
        return false;
    const std::optional<std::string> text = fw::Clipboard::ReadText();
    // An unreadable clipboard fails the paste, while text refused by ValidatePasteText still
    // returns true with nothing inserted.
    if (!text)
        return false;
    if (ValidatePasteText(*text))
        ReplaceSel(*text);
    return true;
}

bool CGXWindowCellControl::GetValue(std::string& value) {
    if (!m_bInit)
        return false;
    // A pending edit in the window wins; otherwise the style's value is used, or an empty string
    // when the style includes none.
    value = CellWindow() && m_bModified ? WindowValue() : ShownValue(nullptr, GetStyle());
    return true;
}

void CGXWindowCellControl::GetCurrentText(std::string& text) {
    text.clear();
    if (!m_bInit)
        return;
    if (m_bActive && CellWindow()) {
        text = WindowText();
        return;
    }
    GetControlText(text, m_nRow, m_nCol, nullptr, GetStyle());
}

std::string CGXWindowCellControl::ShownValue(const std::string* valueText, const CGXStyle& style) {
    if (valueText)
        return *valueText;
    return style.GetIncludeValue() ? style.GetValue() : std::string();
}

bool CGXWindowCellControl::StartEditing() {
    if (m_bActive)
        return true;
    if (!CellWindow() || IsReadOnly() || !OnStartEditing())
        return false;
    SetActive(true);
    Refresh();
    return true;
}

bool CGXWindowCellControl::DrawsWindowFor(ROWCOL row, ROWCOL col) {
    // While printing the window is never drawn, only the plain cell.
    return m_bActive && CellWindow() && IsInitFor(row, col) && !m_pGrid->IsPrinting();
}

void CGXWindowCellControl::DrawActiveCell(fw::DeviceContext& dc, const fw::Rect& rect,
                                          const fw::Rect& inner, ROWCOL row, ROWCOL col,
                                          const CGXStyle& style, const CGXStyle* standardStyle) {
    fw::Window* wnd = CellWindow();
    DrawBackground(dc, rect, style, false);
    // SW_SHOWNA shows the window at the inner rectangle without activating it, and Invalidate
    // makes it repaint there.
    wnd->MoveWindow(inner, false);
    wnd->ShowWindow(fw::SW_SHOWNA);
    wnd->Invalidate(false);
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
}

bool CGXWindowCellControl::StoreCellStyle(ROWCOL row, ROWCOL col, const CGXStyle* style,
                                          GXModifyType type, int styleType, bool& reformat) {
    reformat = false;
    // The flag is taken before the base store, so the test below sees whether an edit was pending
    // on entry.
    const bool modified = m_bModified;
    if (!CGXStatic::StoreStyleRowCol(row, col, style, type, styleType))
        return false;
    // Only an override or a new style on the current cell can affect the window; anything else has
    // already been stored.
    if (!style || !m_pGrid->IsCurrentCell(row, col) || (type != gxOverride && type != gxApplyNew))
        return true;
    // A new value with no pending edit resets the control, hiding the window so the stored value
    // shows; with a pending edit the window keeps its text.
    if (style->GetIncludeValue() && !modified) {
        Reset();
        return true;
    }
    reformat = IsInitFor(row, col) && CellWindow();
    return true;
}
