// Refreshing the grid and its other views, redrawing a change made elsewhere, invalidating
// cells (and telling the other views), and the drag line's rectangle and painting.
#include "framework/dialogs/MessageBox.h"
#include "framework/docview/Document.h"
#include "framework/docview/View.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridCore.h"

#include <algorithm>

// Recalculates first when asked, reloading the current cell when the store reports it
// recalculated. Then everything is redrawn and the other views are hinted. Answers true when no
// recalc error remains; otherwise the error text goes to errorText, or to a message box when
// errorText is null, and the answer is false.
bool CGXGridCore::RefreshViews(bool recalc, std::string* errorText, bool createHint) {
    if (recalc)
        if (CGXData* data = GetData(); data && data->Recalc(false))
            ReloadRecalculatedCurrentCell();
    Redraw(GX_INVALIDATE);
    if (auto* f = HintSender(createHint))
        f->HintRefreshViews(this, nullptr);
    std::string text;
    if (!GetRecalcError(text))
        return true;
    if (errorText)
        *errorText = text;
    else
        fw::AppMessageBox(text, fw::MB_ICONEXCLAMATION);
    return false;
}

// Whole rows run across columns 0..GetColCount() and whole columns down rows 0..GetRowCount(), so
// their headers are redrawn too. A table range covers both headers.
void CGXGridCore::UpdateChangedCells(const CGXRange& range, unsigned flags, bool notify) {
    if (range.IsRows())
        RedrawRowCol(range.top, 0, range.bottom, GetColCount(), flags, notify);
    else if (range.IsCols())
        RedrawRowCol(0, range.left, GetRowCount(), range.right, flags, notify);
    else if (range.IsTable())
        RedrawRowCol(0, 0, GetRowCount(), GetColCount(), flags, notify);
    else
        RedrawRowCol(range, flags, notify);
}

// The line lies on the leading edge of line index, offset by the summed client sizes before its
// client index. Example: client rows 0 and 1 of heights 20 and 18, with index at client row 2,
// give y = grid.top + 38, and the rect spans y-1..y in the 3D look. Its length stops at the last
// visible line, never past the grid rectangle.
fw::Rect CGXGridCore::CalcDragLineRect(int kind, ROWCOL index) {
    const fw::Rect grid = GetGridRect();
    const int off = Is3dLook() ? 1 : 0;
    if (kind == GX_HORZLINE) {
        const int y =
            grid.top + (index == 0 ? 0 : CalcSumOfClientRowHeights(0, GetClientRow(index) - 1));
        const int w =
            std::min(grid.Width(), CalcSumOfClientColWidths(0, GetClientCol(GetLastVisibleCol())));
        return {grid.left, y - off, grid.left + w, y - off + 1};
    }
    const int x =
        grid.left + (index == 0 ? 0 : CalcSumOfClientColWidths(0, GetClientCol(index) - 1));
    const int h =
        std::min(grid.Height(), CalcSumOfClientRowHeights(0, GetClientRow(GetLastVisibleRow())));
    return {x - off, grid.top, x - off + 1, grid.top + h};
}

void CGXGridCore::PaintDragLine(fw::DeviceContext* dc, int x, int y, int width, int height,
                                std::uint32_t param1, std::uint32_t, std::uint32_t kind) {
    DrawLine(dc, x, y, width, height, static_cast<int>(kind), param1);
}

// The other views are hinted with the range before it is clamped to this grid's counts. Nothing is
// sent while the window is hidden, updates are locked, flags are 0 or init is not done.
void CGXGridCore::RedrawRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, unsigned flags,
                               bool notify) {
    if (flags == 0 || !GridWndIsVisible() || UpdatesLocked() || !m_bInitDone)
        return;
    if (auto* f = GetUpdateHintImp(); notify && m_bHintsEnabled && f)
        f->HintRedrawRowCol(this, top, left, bottom, right, flags);
    bottom = std::min(bottom, GetRowCount());
    right = std::min(right, GetColCount());
    // A covered, merged or floated cell shows across its whole span: all of it is redrawn.
    const fw::Rect r = CalcRectFromRangeEx(CGXRange(top, left, bottom, right));
    // An empty rectangle invalidates nothing and skips CallAfterUpdate.
    if (r.IsEmpty())
        return;
    m_pGridWnd->InvalidateRect(r);
    if (flags & GX_UPDATENOW)
        m_pGridWnd->UpdateWindow();
    CallAfterUpdate();
}

void CGXGridCore::RedrawRowCol(const CGXRange& range, unsigned flags, bool notify) {
    CGXRange r = range;
    // Row, column and table ranges become plain cell bounds within the current counts.
    r.ResolveToCells(0, 0, GetRowCount(), GetColCount());
    RedrawRowCol(r.top, r.left, r.bottom, r.right, flags, notify);
}

void CGXGridCore::UpdateAllViews(fw::Window* sender, long hint, void* object) {
    if (m_bHintsEnabled && m_pDocument)
        m_pDocument->UpdateAllViews(dynamic_cast<fw::View*>(sender), hint, object);
}

bool CGXGridCore::SendUpdateHint(CGXGridHint& hint) {
    CGXAbstractGridUpdateHintImp* f = GetUpdateHintImp();
    return f && f->SendHint(this, hint);
}

void CGXGridCore::Redraw(unsigned flags, bool notify) {
    // The cached visible lines go even when flags are 0 or updates are locked.
    InvalidateCachedVisible();
    if (flags == 0 || UpdatesLocked())
        return;
    if (auto* f = GetUpdateHintImp(); notify && m_bHintsEnabled && f)
        f->HintRedraw(this, flags);
    // Keeps the top row past the frozen rows and within the count. Example: frozen 2, 10 rows and
    // top 15 give min(15, 10) = 10, and max(3, 10) = 10. With 0 rows the top becomes 3.
    m_nTopRow = std::max<ROWCOL>(GetFrozenRows() + 1,
                                 std::min(m_nTopRow, std::max<ROWCOL>(1, GetRowCount())));
    m_nLeftCol = std::max<ROWCOL>(GetFrozenCols() + 1,
                                  std::min(m_nLeftCol, std::max<ROWCOL>(1, GetColCount())));
    FreeObjectCache();
    UpdateFontMetrics();
    UpdateScrollbars();
    // Caches, font metrics and scrollbars are brought up to date even before the window exists;
    // only invalidating needs it.
    if (!m_bInitDone || !m_pGridWnd)
        return;
    m_pGridWnd->Invalidate();
    if (flags & GX_UPDATENOW)
        m_pGridWnd->UpdateWindow();
    CallAfterUpdate();
}

void CGXGridCore::NotifyStructureChange(int flag) {
    if (m_bHintsEnabled && m_pStructureOwner)
        m_pStructureOwner->OnStructureChange(flag);
}
