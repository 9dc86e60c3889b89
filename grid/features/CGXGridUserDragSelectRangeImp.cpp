/*
 * Lets the user drag a selected block of whole rows or columns by its header and drop it
 * elsewhere, moving it with MoveRows or MoveCols. A press on a header inside such a block arms the
 * drag and sets the grid's drag mode. Mouse moves go through DragMove, which shows a one-pixel
 * line window before the target or a no-drop cursor. The release drops the block and then always
 * calls CancelDrag. The state lives in grid fields: the armed and dragging flags, the mode, the
 * block's index in the selection and the last target on each axis. The block is looked up again by
 * that index at each step, so if the selection loses ranges meanwhile, the drag ends without a
 * move.
 */
#include "grid/features/CGXGridUserDragSelectRangeImp.h"

#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/features/CGXDragLineWnd.h"

#include <algorithm>
#include <memory>

namespace {

// The index in the selection of a range of whole rows (columns) that holds `index`, or -1.
int FindWholeRange(const CGXGridParam& p, bool rows, ROWCOL index, CGXRange* found = nullptr) {
    // Counts positions as it walks, so the result is the range's place in the list, which
    // DraggedRange later walks to again. The first matching range wins: with rows 2..4 and 8..9
    // selected whole, index 9 gives 1.
    int i = 0;
    for (const CGXRange& r : p.m_SelRects) {
        const bool whole = rows ? r.IsRows() : r.IsCols();
        const ROWCOL lo = rows ? r.top : r.left, hi = rows ? r.bottom : r.right;
        if (whole && index >= lo && index <= hi) {
            if (found)
                *found = r;
            return i;
        }
        ++i;
    }
    return -1;
}

// A selection of the whole table cannot be dragged; OnDragButtonDown refuses to start while any
// such range is present.
bool TableSelected(const CGXGridParam& p) {
    return std::any_of(p.m_SelRects.begin(), p.m_SelRects.end(),
                       [](const CGXRange& r) { return r.IsTable(); });
}

// The range being dragged, by its index in the selection; FALSE when it is gone.
bool DraggedRange(CGXGridCore* grid, CGXRange& range) {
    // A negative index means no drag is under way; an index past the end of the list means the
    // selection lost ranges since StartDrag stored it.
    const CGXGridParam* p = grid->GetParam();
    if (!p || grid->m_nDragRangeIndex < 0)
        return false;
    auto it = p->m_SelRects.begin();
    for (int i = 0; it != p->m_SelRects.end() && i < grid->m_nDragRangeIndex; ++i) ++it;
    if (it == p->m_SelRects.end())
        return false;
    range = *it;
    return true;
}

bool RowMode(const CGXGridCore* grid) {
    return grid->m_nDragMode == GX_DRAGMODE_ROWS;
}

}  // namespace

bool CGXGridUserDragSelectRangeImp::OnDragButtonDown(CGXGridCore* grid, fw::Point, unsigned,
                                                     int hit, ROWCOL row, ROWCOL col) {
    const CGXGridParam* p = grid->GetParam();
    if ((hit != GX_CELLHIT && hit != GX_HEADERHIT) || !p || TableSelected(*p))
        return false;
    // A column header is a cell in the header rows to the right of the header columns, and a row
    // header is the reverse, so the corner cells start no drag.
    const bool colHeader = row <= grid->GetHeaderRows() && col > grid->GetHeaderCols();
    const bool rowHeader = col <= grid->GetHeaderCols() && row > grid->GetHeaderRows();
    int mode = 0;
    if (colHeader && p->IsEnableMoveCols() && FindWholeRange(*p, false, col) >= 0)
        mode = GX_DRAGMODE_COLS;
    else if (rowHeader && p->IsEnableMoveRows() && FindWholeRange(*p, true, row) >= 0)
        mode = GX_DRAGMODE_ROWS;
    if (mode == 0)
        return false;
    // Armed and mode are set before StartDrag, because the row/column choice there and in every
    // later step reads m_nDragMode. On failure the armed flag is cleared again and the window gets
    // a cancel-mode message.
    grid->m_bDragArmed = true;
    grid->m_nDragMode = mode;
    if (!grid->StartDrag(row, col)) {
        grid->m_bDragArmed = false;
        if (fw::Window* wnd = grid->GridWnd())
            wnd->SendMessage(fw::WM_CANCELMODE);
        return false;
    }
    // Held past the window's edge, the grid scrolls on along the drag (not for a frozen row or
    // column, which stays in place), and it takes the mouse.
    if (grid->GridWnd() && fw::Window::GetCapture() != grid->GridWnd()) {
        if (mode == GX_DRAGMODE_ROWS)
            grid->StartDragAutoScroll(row > grid->GetFrozenRows() ? row : 0, 0);
        else
            grid->StartDragAutoScroll(0, col > grid->GetFrozenCols() ? col : 0);
    }
    return true;
}

// Maps a mouse point to the row (or column) the block would be dropped before. A point outside the
// cells gives count + 1, meaning after the last one: with 10 rows that is 11. Header rows and
// columns give at least 1.
ROWCOL CGXGridUserDragSelectRangeImp::TargetAt(CGXGridCore* grid, fw::Point pt, bool rows) {
    const ROWCOL client = rows ? grid->CalcClientRowFromPt(pt) : grid->CalcClientColFromPt(pt);
    if (client == GX_INVALID)
        return (rows ? grid->GetRowCount() : grid->GetColCount()) + 1;
    const ROWCOL index =
        rows ? grid->GetRowFromClientRow(client) : grid->GetColFromClientCol(client);
    return std::max<ROWCOL>(index, 1);
}

bool CGXGridUserDragSelectRangeImp::OnDragMouseMove(CGXGridCore* grid, fw::Point pt, unsigned) {
    // Moves before StartDrag succeeded, or after CancelDrag, are left to other handlers.
    if (!grid->m_bDragArmed || !grid->m_bDragging)
        return false;
    const bool rows = RowMode(grid);
    const ROWCOL target = TargetAt(grid, pt, rows);
    grid->DragMove(rows ? target : 0, rows ? 0 : target);
    return true;
}

bool CGXGridUserDragSelectRangeImp::OnDragButtonUp(CGXGridCore* grid, fw::Point pt, unsigned) {
    // Capture is released first, then the drop is tried, then CancelDrag resets the state even
    // when no drag began or the drop is refused.
    if (!grid->m_bDragArmed)
        return false;
    if (grid->GridWnd() && fw::Window::GetCapture() == grid->GridWnd())
        fw::Window::ReleaseCapture();
    if (grid->m_bDragging) {
        const bool rows = RowMode(grid);
        const ROWCOL target = TargetAt(grid, pt, rows);
        grid->DropSelection(rows ? target : 0, rows ? 0 : target);
    }
    grid->CancelDrag();
    return true;
}

bool CGXGridUserDragSelectRangeImp::StartDrag(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    const CGXGridParam* p = grid->GetParam();
    if (!p)
        return false;
    row = std::max<ROWCOL>(row, 1);
    col = std::max<ROWCOL>(col, 1);
    const bool rows = RowMode(grid);
    if (!rows && grid->m_nDragMode != GX_DRAGMODE_COLS)
        return false;
    CGXRange range;
    const int index = FindWholeRange(*p, rows, rows ? row : col, &range);
    if (index < 0)
        return false;
    if (rows ? !grid->CanMoveRows(range.top, range.bottom)
             : !grid->CanMoveCols(range.left, range.right))
        return false;
    grid->m_nDragRangeIndex = index;
    // The last targets are set to GX_INVALID so that the first DragMove differs from them and
    // draws the line.
    grid->m_nDragRow = grid->m_nDragCol = GX_INVALID;
    grid->SetGridCursor(GX_IDC_SELDRAG);
    grid->m_bDragging = true;
    return true;
}

void CGXGridUserDragSelectRangeImp::DragMove(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    const bool rows = RowMode(grid);
    const ROWCOL target = rows ? row : col;
    ROWCOL& last = rows ? grid->m_nDragRow : grid->m_nDragCol;
    // Repeated moves over the same target return here, so the line window is not moved or redrawn
    // on every mouse event.
    if (target == last)
        return;
    // The line is hidden before any check, so a refused target or a vanished block leaves no line
    // behind.
    HideLine();
    last = target;
    CGXRange range;
    if (!DraggedRange(grid, range))
        return;
    const bool may = rows ? grid->CanDropRows(range.top, range.bottom, target)
                          : grid->CanDropCols(range.left, range.right, target);
    if (!may) {
        grid->SetGridCursor(GX_IDC_NODROP);
        return;
    }
    grid->SetGridCursor(GX_IDC_SELDRAG);
    ShowLine(grid, target);
}

bool CGXGridUserDragSelectRangeImp::Drop(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    HideLine();
    const bool rows = RowMode(grid);
    CGXRange range;
    if ((!rows && grid->m_nDragMode != GX_DRAGMODE_COLS) || !DraggedRange(grid, range))
        return false;
    const ROWCOL target = std::max<ROWCOL>(rows ? row : col, 1);
    const ROWCOL first = rows ? range.top : range.left, last = rows ? range.bottom : range.right;
    const bool agreed =
        rows ? grid->CanDropRows(first, last, target) && grid->ConfirmMoveRows(first, last, target)
             : grid->CanDropCols(first, last, target) && grid->ConfirmMoveCols(first, last, target);
    // Onto the block itself or just after it the block would stay where it is.
    if (!agreed || (target >= first && target <= last + 1))
        return false;
    // The destination is where the block's first index lands after the move. Dropping before a
    // later target subtracts the block's length: rows 3..5 dropped before row 9 give 9 + 3 - 5 - 1
    // = 6, so the block fills 6..8, just ahead of the old row 9. Dropping before row 2 gives 2.
    const ROWCOL dest = target > last ? target + first - last - 1 : target;
    return rows ? grid->MoveRows(first, last, dest, GX_UPDATENOW, 0)
                : grid->MoveCols(first, last, dest, GX_UPDATENOW, 0);
}

void CGXGridUserDragSelectRangeImp::CancelDrag(CGXGridCore* grid) {
    // The cursor is reset only when a drag had begun, because only StartDrag sets the drag cursor.
    const bool wasDragging = grid->m_bDragging;
    grid->m_bDragging = false;
    grid->m_bDragArmed = false;
    grid->m_nDragRangeIndex = -1;
    grid->m_nDragRow = grid->m_nDragCol = GX_INVALID;
    HideLine();
    if (wasDragging)
        grid->SetGridCursor(0);
}

void CGXGridUserDragSelectRangeImp::ShowLine(CGXGridCore* grid, ROWCOL target) {
    fw::Window* parent = grid->GridWnd();
    if (!parent)
        return;
    // The line window is made on first use and kept for later drags; its pen colour comes from the
    // grid's properties, or 0 without them. If creation fails, nothing is shown.
    if (!m_pLine) {
        auto line = std::make_unique<CGXDragLineWnd>(grid);
        if (!line->CreateLineWindow(parent))
            return;
        const CGXProperties* props = grid->GetProperties();
        line->m_pen = CGXPen(fw::PS_SOLID, 1, props ? props->GetColor(3) : 0);
        m_pLine = line.release();  // the grid window, its parent, owns it from here
    }
    const bool rows = RowMode(grid);
    const ROWCOL count = rows ? grid->GetRowCount() : grid->GetColCount();
    const fw::Rect area = grid->GetGridRect();
    fw::Rect line;
    if (rows) {
        // The line runs one pixel above the target row, or one pixel above the last row's bottom
        // edge for count + 1; the rectangle is looked up for min(target, count) because row count
        // + 1 does not exist. The line stays no higher than the grid area's top and no longer than
        // the visible columns' total width.
        const fw::Rect cell = grid->CalcRectFromRowCol(std::min(target, count), 0);
        const int y = target > count ? cell.bottom - 1 : cell.top - 1;
        const ROWCOL lastCol = grid->GetClientCol(grid->GetLastVisibleCol());
        const int w = std::min(area.Width(), grid->CalcSumOfClientColWidths(0, lastCol));
        line = {area.left, std::max(y, area.top), area.left + w, std::max(y, area.top) + 1};
    } else {
        // Columns mirror the row case: one pixel left of the target column, or just inside the
        // last column's right edge for count + 1, and no taller than the visible rows.
        const fw::Rect cell = grid->CalcRectFromRowCol(0, std::min(target, count));
        const int x = target > count ? cell.right - 1 : cell.left - 1;
        const ROWCOL lastRow = grid->GetClientRow(grid->GetLastVisibleRow());
        const int h = std::min(area.Height(), grid->CalcSumOfClientRowHeights(0, lastRow));
        line = {std::max(x, area.left), area.top, std::max(x, area.left) + 1, area.top + h};
    }
    m_pLine->MoveWindow(line);
    m_pLine->ShowWindow(fw::SW_SHOWNA);
    m_pLine->UpdateWindow();
}

void CGXGridUserDragSelectRangeImp::HideLine() {
    if (m_pLine)
        m_pLine->ShowWindow(fw::SW_HIDE);
}
