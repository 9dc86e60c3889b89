// Selection lists, scrolling and the scroll bars. Scroll positions given to the window are
// divided by a unit (range maximum / 32767 + 1) so that the toolkit's 16-bit thumb messages hold
// them; positions read back are multiplied by it again.
#include "framework/window/Window.h"
#include "grid/core/CGXAutoScrollPlugin.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridCoreAxis.h"
#include "grid/core/CGXGridParam.h"

#include <algorithm>
#include <optional>

// --- selection
// ------------------------------------------------------------------------------------

bool CGXGridCore::CopyRangeList(CGXRangeList& out, bool useCurrentCell) {
    // The list is cleared first, so on return it holds only the stored selection ranges, in their
    // stored order. Without a parameter object nothing is copied.
    out.DeleteAll();
    if (m_pParam)
        for (const CGXRange& r : m_pParam->m_SelRects) out.AddTail(r);
    ROWCOL row, col;
    // The current cell stands in only when no range is selected; an existing selection is never
    // merged with it. The result is false only when the list stays empty, for example with no
    // selection and no current cell.
    if (out.IsEmpty() && useCurrentCell && GetCurrentCell(row, col))
        out.AddTail(CGXRange(row, col));
    return !out.IsEmpty();
}

bool CGXGridCore::GetSelectedRowRanges(std::vector<ROWCOL>& first, std::vector<ROWCOL>& last,
                                       bool entireRowsOnly, bool useCurrentCell) {
    first.clear();
    last.clear();
    // The selection list fills the two vectors in parallel: first[i] and last[i] bound one span of
    // rows. The row count and entireRowsOnly are handed to it as they are.
    if (m_pParam)
        m_pParam->m_SelRects.GetRowSpans(GetRowCount(), first, last, entireRowsOnly);
    ROWCOL row, col;
    // As in CopyRangeList, the current row is used only when no span came back, as a span of that
    // single row.
    if (first.empty() && useCurrentCell && GetCurrentCell(row, col)) {
        first.push_back(row);
        last.push_back(row);
    }
    return !first.empty();
}

bool CGXGridCore::GetSelectedColRanges(std::vector<ROWCOL>& first, std::vector<ROWCOL>& last,
                                       bool entireColsOnly, bool useCurrentCell) {
    first.clear();
    last.clear();
    if (m_pParam)
        m_pParam->m_SelRects.GetColSpans(GetColCount(), first, last, entireColsOnly);
    ROWCOL row, col;
    // The column twin of the fallback above: the current column becomes a one-column span.
    if (first.empty() && useCurrentCell && GetCurrentCell(row, col)) {
        first.push_back(col);
        last.push_back(col);
    }
    return !first.empty();
}

ROWCOL CGXGridCore::GetSelectedRows(std::vector<ROWCOL>& rows, bool entireRowsOnly,
                                    bool useCurrentCell) {
    rows.clear();
    std::vector<ROWCOL> first, last;
    GetSelectedRowRanges(first, last, entireRowsOnly, useCurrentCell);
    // Expands each span into its rows. For spans 2..4 and 7..7 the list becomes 2,3,4,7 and the
    // return is 4. Overlapping spans are not merged, so a row can appear twice.
    for (std::size_t i = 0; i < first.size(); ++i)
        for (ROWCOL r = first[i]; r <= last[i] && r != GX_INVALID; ++r) rows.push_back(r);
    return static_cast<ROWCOL>(rows.size());
}

ROWCOL CGXGridCore::GetSelectedCols(std::vector<ROWCOL>& cols, bool entireColsOnly,
                                    bool useCurrentCell) {
    cols.clear();
    std::vector<ROWCOL> first, last;
    GetSelectedColRanges(first, last, entireColsOnly, useCurrentCell);
    for (std::size_t i = 0; i < first.size(); ++i)
        for (ROWCOL c = first[i]; c <= last[i] && c != GX_INVALID; ++c) cols.push_back(c);
    return static_cast<ROWCOL>(cols.size());
}

void CGXGridCore::GetSelectedText(std::string& text) {
    // The text stays empty when there is no current cell or the cell has no control.
    text.clear();
    ROWCOL row, col;
    if (!GetCurrentCell(row, col))
        return;
    if (CGXControl* control = GetControl(row, col))
        control->GetSelectedText(text);
}

// The other views of the document redraw the same change of the shared selection.
void CGXGridCore::HintSelectionChange(const CGXRangeList& before, const CGXRange& changed) {
    // Nothing is sent unless an update-hint implementation exists and hints are enabled. The
    // receiver gets the old list and the bounds of the changed range.
    if (auto* f = GetUpdateHintImp(); f && m_bHintsEnabled)
        f->HintSelection(this, &before, changed.top, changed.left, changed.bottom, changed.right);
}

bool CGXGridCore::SelectRange(const CGXRange& range, bool select, bool update) {
    // A user selection implementation takes over completely: none of the code below runs, not even
    // OnSelectionChanged.
    if (auto* f = GetUserSelectRangeImp())
        return f->SelectRange(this, range, select, update);
    if (!m_pParam)
        return false;
    std::optional<CGXRangeList> before;
    // The old list is copied only when a hint will really be sent, and before the list changes, so
    // the hint carries the selection as it was.
    if (update && GetUpdateHintImp() && m_bHintsEnabled && m_pDocument)
        before = m_pParam->m_SelRects;
    if (select) {
        // Selecting appends without merging, so a range selected twice is stored twice.
        m_pParam->m_SelRects.AddTail(range);
    } else {
        // Deselecting removes the ranges that lie inside the given one.
        std::vector<const CGXRange*> gone;
        for (const CGXRange& r : m_pParam->m_SelRects) {
            // Both ranges are resolved to cell bounds against the grid size before the containment
            // test. Partly overlapping ranges stay whole: deselecting rows 1..10, cols 1..5
            // removes a stored 2..3 x 2..3 but keeps 5..12 x 1..1.
            CGXRange a = r, b = range;
            a.ResolveToCells(0, 0, GetRowCount(), GetColCount());
            b.ResolveToCells(0, 0, GetRowCount(), GetColCount());
            if (a.top >= b.top && a.bottom <= b.bottom && a.left >= b.left && a.right <= b.right)
                gone.push_back(&r);
        }
        // Removal happens after the loop, so the list is not changed while it is being walked.
        for (const CGXRange* r : gone) m_pParam->m_SelRects.RemoveRangeAt(r);
    }
    if (update) {
        // Only the cells of the given range are redrawn, resolved in the same way as above.
        CGXRange r = range;
        r.ResolveToCells(0, 0, GetRowCount(), GetColCount());
        RedrawRowCol(r.top, r.left, r.bottom, r.right, GX_INVALIDATE);
        if (before)
            HintSelectionChange(*before, r);
    }
    // Listeners are told even when update is false or nothing was removed, and the result is true
    // in both cases.
    OnSelectionChanged();
    return true;
}

void CGXGridCore::SetSelection(std::nullptr_t) {
    // An empty selection returns at once, with no redraw, no hint and no OnSelectionChanged.
    if (!m_pParam || m_pParam->m_SelRects.IsEmpty())
        return;
    if (auto* f = GetUserSelectRangeImp()) {
        // A user implementation is asked to clear the selection with index -1; the grid's own list
        // is left to it.
        f->SetSelection(this, -1, 0, 0, 0, 0);
        return;
    }
    // The old list is kept for the hint. The whole grid is redrawn because the cleared ranges may
    // lie anywhere.
    const CGXRangeList before = m_pParam->m_SelRects;
    m_pParam->m_SelRects.DeleteAll();
    Redraw(GX_INVALIDATE);
    HintSelectionChange(before, CGXRange());
    OnSelectionChanged();
}

void CGXGridCore::SetSelection(int index, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
    // This overload only forwards. Without a user selection implementation it does nothing.
    if (auto* f = GetUserSelectRangeImp())
        f->SetSelection(this, index, top, left, bottom, right);
}

void CGXGridCore::RedrawSelection() {
    // Also only forwarded; the built-in selection has no redraw of its own here.
    if (auto* f = GetUserSelectRangeImp())
        f->RedrawSelection(this);
}

void CGXGridCore::OnSelectionChanged() {
    // The selection frame follows the range in progress: the one added last.
    if (GetExcelLikeFrameImp())
        UpdateSelectionFrame(m_pParam && !m_pParam->m_SelRects.IsEmpty()
                                 ? &m_pParam->m_SelRects.GetTail()
                                 : nullptr);
    if (m_pParam && m_pParam->m_bMarkSelectionHeaders) {
        // When headers mark the selection, both header bands are repainted whole: the header rows
        // across every column and the header columns down every row.
        RedrawRowCol(0, 0, GetHeaderRows(), GetColCount(), GX_INVALIDATE);
        RedrawRowCol(0, 0, GetRowCount(), GetHeaderCols(), GX_INVALIDATE);
    }
}

// --- visible part
// ---------------------------------------------------------------------------------

ROWCOL CGXGridCore::GetLastVisibleRow(bool* partly) {
    // Rows and columns share one algorithm in Axis; kRows supplies the row members.
    return Axis::kRows.LastVisible(*this, partly);
}

ROWCOL CGXGridCore::GetLastVisibleCol(bool* partly) {
    return Axis::kCols.LastVisible(*this, partly);
}

ROWCOL CGXGridCore::Axis::LastVisible(CGXGridCore& g, bool* partly) const {
    const ROWCOL first = Scrolled(g);
    // The result is cached and reused while the first scrolled line stays the same. It is
    // recomputed when the stored value is GX_INVALID or scrolling has moved the first line.
    if (g.*lastVisible == GX_INVALID || g.*lastVisibleFrom != first) {
        const fw::Rect grid = g.GetGridRect();
        const ROWCOL n = Count(g);
        int at = Near(grid) + (g.*sumOfSizes)(0, std::min(Frozen(g), n), 0);
        ROWCOL last = std::min(Frozen(g), n);
        bool part = false;
        // Takes lines from the first scrolled one while each starts before the far edge. With the
        // edge at 100 and lines of 30 this stops at first+3, ending at 120, so part is true. If no
        // scrolled line fits, last stays the frozen count.
        for (ROWCOL i = first; i <= n && at < Far(grid); ++i) {
            at += (g.*size)(i);
            last = i;
            part = at > Far(grid);
        }
        g.*lastVisible = last;
        g.*lastVisibleFrom = first;
        g.*lastPartly = part;
    }
    if (partly)
        *partly = g.*lastPartly;
    return g.*lastVisible;
}

// The last top row that still fills the window: from the last row upwards while the rows fit
// below the header and frozen rows.
ROWCOL CGXGridCore::LastTopRow(int clientHeight) {
    return Axis::kRows.LastScrolled(*this, clientHeight);
}

ROWCOL CGXGridCore::LastLeftCol(int clientWidth) {
    return Axis::kCols.LastScrolled(*this, clientWidth);
}

ROWCOL CGXGridCore::Axis::LastScrolled(CGXGridCore& g, int clientExtent) const {
    const ROWCOL n = Count(g), frozenLines = Frozen(g);
    const int room = clientExtent - (g.*sumOfSizes)(0, std::min(frozenLines, n), 0);
    // When every line is frozen there is nothing to scroll, and the answer is the first line after
    // them.
    if (n <= frozenLines)
        return frozenLines + 1;
    int sum = 0;
    ROWCOL line = n;
    for (;;) {
        const int extent = (g.*size)(line);
        if (sum + extent > room)
            return line == n ? n : line + 1;
        sum += extent;
        // The walk never passes the first scrollable line; if everything fits, that line is the
        // answer.
        if (line == frozenLines + 1)
            return line;
        --line;
    }
}

// --- scrolling
// ------------------------------------------------------------------------------------

bool CGXGridCore::OnScroll(int direction, ROWCOL count, ROWCOL* hint) {
    if (count == 0 || !m_pParam)
        return false;
    // Direction 1 is vertical back, 2 horizontal back, 3 vertical forward and 4 horizontal
    // forward.
    const bool vertical = direction == 1 || direction == 3;
    const bool forward = direction == 3 || direction == 4;
    const fw::Rect grid = GetGridRect();
    const ROWCOL frozen = vertical ? GetFrozenRows() : GetFrozenCols();
    const ROWCOL old = vertical ? m_nTopRow : m_nLeftCol;
    const int mode = vertical ? m_nVScrollMode : m_nHScrollMode;
    ROWCOL limit = vertical ? GetRowCount() : GetColCount();
    // In enhanced mode the first line may not pass the last position that still fills the window;
    // otherwise the last line may scroll all the way to the top.
    if (mode & gxnEnhanced)
        limit = vertical ? LastTopRow(grid.Height()) : LastLeftCol(grid.Width());
    // The limit is never below the first scrollable line, so a grid with only frozen lines cannot
    // go forward.
    limit = std::max(limit, frozen + 1);
    ROWCOL next;
    if (forward)
        next = old >= limit ? old : (limit - old < count ? limit : old + count);
    else
        next = old > frozen + 1 && old - (frozen + 1) > count ? old - count : frozen + 1;
    if (next == old)
        return false;
    // A veto from CanChangeTopLeft cancels the scroll before anything moves.
    if (!(vertical ? CanChangeTopLeft(next, m_nLeftCol) : CanChangeTopLeft(m_nTopRow, next)))
        return false;
    if (m_pCurrentCellControl && m_pCurrentCellControl->IsActive())
        m_pCurrentCellControl->OnGridScroll(vertical ? fw::WM_VSCROLL : fw::WM_HSCROLL, 0, 0);
    if (hint)
        *hint = next;
    // The pixels move before m_nTopRow or m_nLeftCol changes, using the lines between the old and
    // new positions, which is what ScrollVisibleBy measures.
    ScrollVisibleBy(direction, std::min(old, next), std::max(old, next));
    if (vertical)
        m_nTopRow = next;
    else
        m_nLeftCol = next;
    // The cached last visible line and the scroll bars must follow the new first line before
    // AfterTopLeftChange sees it.
    InvalidateCachedVisible();
    UpdateScrollbars();
    AfterTopLeftChange(m_nTopRow, m_nLeftCol);
    return true;
}

// Moves the pixels of the scrolled part by the sizes of the rows (columns) from..to - 1 and
// leaves what came into view invalid; a distance larger than the part repaints it whole.
void CGXGridCore::ScrollVisibleBy(int direction, ROWCOL from, ROWCOL to) {
    if (!m_bInitDone || !m_pGridWnd || !GridWndIsVisible())
        return;
    const bool vertical = direction == 1 || direction == 3;
    const bool forward = direction == 3 || direction == 4;
    const fw::Rect grid = GetGridRect();
    fw::Rect area = grid;
    long long distance = 0;
    const int room = vertical ? grid.Height() : grid.Width();
    // The sum stops once it passes the room, which is enough to decide on a full repaint, so huge
    // jumps do not add up every line.
    for (ROWCOL i = from; i < to && distance <= room; ++i)
        distance += vertical ? GetRowHeight(i) : GetColWidth(i);
    if (vertical)
        area.top += CalcSumOfRowHeights(0, GetFrozenRows());
    else
        area.left += CalcSumOfColWidths(0, GetFrozenCols());
    const int extent = vertical ? area.Height() : area.Width();
    if (extent <= 0)
        return;
    // A jump at least as large as the scrolled part would move nothing into view, so that part is
    // simply invalidated.
    if (distance >= extent) {
        m_pGridWnd->InvalidateRect(area);
        return;
    }
    // Forward scrolling moves content up or left: two rows of 20 going forward give d = -40.
    const int d = static_cast<int>(forward ? -distance : distance);
    ScrollWindowContents(vertical ? 0 : d, vertical ? d : 0, &area, &area);
    // The line at the frozen boundary is drawn by the first scrolled row (column) and moves
    // with it: the boundary and the place the old first row moved to are drawn again.
    const bool frozen = vertical ? GetFrozenRows() > 0 : GetFrozenCols() > 0;
    if (frozen && !Is3dLook()) {
        // One-pixel strips are redrawn at the boundary and, when scrolling back, at offset d.
        // Going forward, the -1 entry is skipped.
        for (int at : {0, forward ? -1 : d}) {
            if (at < 0)
                continue;
            fw::Rect strip = area;
            if (vertical) {
                strip.top = area.top + at;
                strip.bottom = strip.top + 1;
            } else {
                strip.left = area.left + at;
                strip.right = strip.left + 1;
            }
            m_pGridWnd->InvalidateRect(strip);
        }
    }
}

void CGXGridCore::ScrollWindowContents(int dx, int dy, const fw::Rect* scroll,
                                       const fw::Rect* clip) {
    if (!m_pGridWnd)
        return;
    // What was painted immediately (the backing image) moves along with the rest.
    ReleaseGridDC();
    m_pGridWnd->ScrollWindow(dx, dy, scroll, clip);
}

bool CGXGridCore::DoScroll(int direction, ROWCOL count) {
    ROWCOL hint = 0;
    // hint gets the new first line, but only the success flag is used here.
    if (!OnScroll(direction, count, &hint))
        return false;
    // The other panes of a splitter follow in the direction scrolled.
    if (auto* f = GetUpdateHintImp(); f && m_bHintsEnabled)
        f->HintSyncPanes(this, direction);
    return true;
}

bool CGXGridCore::ScrollCellInView(ROWCOL row, ROWCOL col, unsigned flags, bool span) {
    bool scrolled = false;
    const fw::Rect grid = GetGridRect();
    const ROWCOL frozenRows = GetFrozenRows(), frozenCols = GetFrozenCols();
    // A span that shows in the frozen part already needs no scrolling in that direction.
    auto showsFrozen = [&](const CGXRange& r) {
        if (r.top <= frozenRows && r.bottom > frozenRows)
            row = frozenRows;
        if (r.left <= frozenCols && r.right > frozenCols)
            col = frozenCols;
    };
    CGXRange spanned;
    if (GetCoveredCellsRowCol(row, col, spanned))
        showsFrozen(spanned);
    // Merged and floated spans count only when span is true; covered cells always count.
    if (span &&
        (GetMergedCellRange(row, col, spanned, 0) || GetMergedCellRange(row, col, spanned, 1) ||
         GetFloatedCellRange(row, col, spanned)))
        showsFrozen(spanned);
    if (row > frozenRows && row <= GetRowCount()) {
        if (row < m_nTopRow) {
            scrolled = SetTopRow(row, flags) || scrolled;
        } else {
            bool partly = false;
            const ROWCOL last = GetLastVisibleRow(&partly);
            // A partly visible last row scrolls, unless it is also the top row: then no top row
            // would show it better.
            if (row > last || (row == last && partly && row != m_nTopRow)) {
                int sum = GetRowHeight(row) + CalcSumOfRowHeights(0, frozenRows);
                ROWCOL top = row;
                // Finds the top row that makes the target the last one fully visible. Height 100,
                // header and frozen rows 20, rows of 20, target 10: rows 9, 8 and 7 bring the sum
                // to 100, and row 6 would not fit, so top is 7.
                while (top > frozenRows + 1 && sum + GetRowHeight(top - 1) <= grid.Height()) {
                    --top;
                    sum += GetRowHeight(top);
                }
                scrolled = SetTopRow(top, flags) || scrolled;
            }
        }
    }
    if (col > frozenCols && col <= GetColCount()) {
        if (col < m_nLeftCol) {
            scrolled = SetLeftCol(col, flags) || scrolled;
        } else {
            bool partly = false;
            const ROWCOL last = GetLastVisibleCol(&partly);
            if (col > last || (col == last && partly && col != m_nLeftCol)) {
                int sum = GetColWidth(col) + CalcSumOfColWidths(0, frozenCols);
                ROWCOL left = col;
                // The same fit for columns, against the grid width.
                while (left > frozenCols + 1 && sum + GetColWidth(left - 1) <= grid.Width()) {
                    --left;
                    sum += GetColWidth(left);
                }
                scrolled = SetLeftCol(left, flags) || scrolled;
            }
        }
    }
    // True if either SetTopRow or SetLeftCol reported a change.
    return scrolled;
}

// --- scroll bars
// ----------------------------------------------------------------------------------

int CGXGridCore::LockScrollbars(int lock) {
    const int old = m_nScrollLock;
    m_nScrollLock = lock;
    // Bar updates that were skipped while locked are made up once the lock goes from nonzero to
    // zero. Callers can restore the returned value to nest locks.
    if (lock == 0 && old != 0)
        UpdateScrollbars();
    return old;
}

void CGXGridCore::SetScrollBarMode(int bar, int mode, bool redraw) {
    for (int b : {0, 1}) {
        // bar 0 is horizontal, 1 vertical and 3 both. The mode is stored even when redraw is
        // false.
        if (bar != b && bar != 3)
            continue;
        (b == 1 ? m_nVScrollMode : m_nHScrollMode) = mode;
        if (!redraw)
            continue;
        if (mode == 0)
            ShowGridScrollBar(b, false);
        else if (mode & gxnEnabled)
            ShowGridScrollBar(b, true);
        else if (mode & gxnAutomatic)
            UpdateScrollbars(true, false);
    }
}

int CGXGridCore::GetScrollBarMode(int bar) const {
    if (bar == 1)
        return m_nVScrollMode;
    if (bar == 0)
        return m_nHScrollMode;
    // Any other bar reads as mode 0, which the setters below treat as disabled.
    return 0;
}

// The window whose bar serves the grid: a container's shared scroll bar control (asked as
// SB_CTL), else the grid window's own bar.
fw::Window* CGXGridCore::ScrollBarWindow(int& bar) {
    if (!m_pGridWnd)
        return nullptr;
    // A shared control changes bar to SB_CTL in place. That is why callers pass a copy and keep
    // the original for GetScrollUnit.
    if (fw::Window* shared = GetScrollBarCtrl(bar == fw::SB_VERT)) {
        bar = fw::SB_CTL;
        return shared;
    }
    return m_pGridWnd;
}

int CGXGridCore::SetGridScrollPos(int bar, int pos, bool redraw) {
    if (GetScrollBarMode(bar) == 0 || !m_pGridWnd)
        return 0;
    const int unit = GetScrollUnit(bar);
    int which = bar;
    fw::Window* w = ScrollBarWindow(which);
    const int old = w->GetScrollPos(which);
    // Positions are stored in units: with unit 2, position 9 becomes 4 and reads back as 8.
    // Anything below one unit, negatives included, becomes 0. The old position is returned in grid
    // lines.
    w->SetScrollPos(which, pos < unit ? 0 : pos / unit, redraw);
    return old * unit;
}

int CGXGridCore::GetGridScrollPos(int bar) {
    int which = bar;
    fw::Window* w = ScrollBarWindow(which);
    // Without a grid window the position reads as 0.
    return w ? w->GetScrollPos(which) * GetScrollUnit(bar) : 0;
}

int CGXGridCore::GetGridScrollRange(int bar, int* min, int* max) {
    int lo = 0, hi = 0;
    int which = bar;
    if (fw::Window* w = ScrollBarWindow(which))
        w->GetScrollRange(which, &lo, &hi);
    const int unit = GetScrollUnit(bar);
    if (min)
        *min = lo * unit;
    if (max)
        *max = hi * unit;
    // Both bounds are scaled back to lines, and the scaled maximum is also returned.
    return hi * unit;
}

bool CGXGridCore::SetGridScrollRange(int bar, int min, int max, bool redraw) {
    const int mode = GetScrollBarMode(bar);
    if (mode == 0)
        return false;
    int& unit = bar == 1 ? m_nVScrollUnit : m_nHScrollUnit;
    // The unit comes from the requested maximum, before enhanced mode changes it: a maximum of
    // 40000 gives 40000 / 32767 + 1 = 2, and a negative one gives 1.
    unit = std::max(max, 0) / 32767 + 1;
    // The unit and flag are recorded even when there is no window to show them.
    m_bScrollRangeSet = true;
    if (!m_pGridWnd)
        return true;
    fw::ScrollInfo si;
    si.mask = fw::SIF_RANGE | fw::SIF_PAGE;
    if (mode & gxnEnhanced) {
        const long long count = bar == 1 ? GetRowCount() : GetColCount();
        // Enhanced mode turns the range into all lines with a page holding the lines that stay on
        // screen at the last position. With 100 lines and a last top of 91, the page is 10 and the
        // maximum 100, so the thumb reaches 91.
        si.page = static_cast<unsigned>(std::max<long long>(1, (count - max + 1) / unit));
        max = static_cast<int>(count);
    } else {
        si.page = 0;
    }
    si.min = min / unit;
    si.max = max / unit;
    // An inverted range collapses to one point with a page of 1.
    if (si.max < si.min) {
        si.min = si.max;
        si.page = 1;
    }
    int which = bar;
    // m_pGridWnd was checked above, so ScrollBarWindow returns a window here.
    ScrollBarWindow(which)->SetScrollInfo(which, si, redraw);
    return true;
}

void CGXGridCore::ShowGridScrollBar(int bar, bool show) {
    if (m_pGridWnd)
        m_pGridWnd->ShowScrollBar(bar, show);
}

void CGXGridCore::UpdateScrollbars(bool redraw, bool onlyWhenChanged) {
    // A call made while another update is running returns at once, as does any call while scroll
    // bars or updates are locked.
    if (!m_bInitDone || m_bInUpdateScrollbars || m_nScrollLock || UpdatesLocked() || !m_pGridWnd)
        return;
    // A hidden sheet of a container leaves the bars it shares to the sheet that is shown.
    if (HasContainerParent() && !m_pGridWnd->IsWindowVisible() && !m_bGridHasFocus)
        return;
    if (m_bPrintInProgress) {
        // While printing, both bars are hidden and nothing else is updated.
        ShowGridScrollBar(3, false);
        return;
    }
    if ((m_nVScrollMode == 0 && m_nHScrollMode == 0) || GetGridRect().IsEmpty())
        return;
    const ROWCOL rows = GetRowCount(), cols = GetColCount();
    // The counts are stored before the passes, so the next onlyWhenChanged call skips until they
    // change.
    if (onlyWhenChanged && rows == m_nLastUpdateRowCount && cols == m_nLastUpdateColCount)
        return;
    m_nLastUpdateRowCount = rows;
    m_nLastUpdateColCount = cols;
    m_bInUpdateScrollbars = true;
    // Showing or hiding one bar changes the room of the other: settle in at most three passes.
    for (int pass = 0; pass < 3; ++pass) {
        InvalidateCachedVisible();
        const fw::Rect grid = GetGridRect();
        const bool vBefore = m_pGridWnd->IsScrollBarVisible(1);
        const bool hBefore = m_pGridWnd->IsScrollBarVisible(0);
        for (int bar : {1, 0}) {
            const int mode = GetScrollBarMode(bar);
            const bool vertical = bar == 1;
            const ROWCOL first = (vertical ? GetFrozenRows() : GetFrozenCols()) + 1;
            const ROWCOL lastTop = vertical ? LastTopRow(grid.Height()) : LastLeftCol(grid.Width());
            ROWCOL& pos = vertical ? m_nTopRow : m_nLeftCol;
            // If the window grew and the first line is now past the last full position, enhanced
            // mode pulls it back and repaints everything.
            if ((mode & gxnEnhanced) && pos > lastTop) {
                if (vertical)
                    m_nTopRow = std::max(lastTop, first);
                else
                    m_nLeftCol = std::max(lastTop, first);
                if (m_pGridWnd)
                    m_pGridWnd->Invalidate();
            }
            // Only gxnEnabled shows the bar itself; a shared bar gets range and position but no
            // show call.
            switch (mode & 7) {
                case gxnEnabled:
                case gxnShared:
                    SetGridScrollRange(bar, static_cast<int>(first), static_cast<int>(lastTop),
                                       redraw);
                    SetGridScrollPos(bar, static_cast<int>(pos), redraw);
                    if (mode & gxnEnabled)
                        ShowGridScrollBar(bar, true);
                    break;
                case gxnAutomatic:
                    // An automatic bar hides only when the grid is at its first line and that line
                    // is also the last full position, that is, when everything fits.
                    if (first == pos && pos >= lastTop) {
                        ShowGridScrollBar(bar, false);
                    } else {
                        ShowGridScrollBar(bar, true);
                        SetGridScrollRange(bar, static_cast<int>(first), static_cast<int>(lastTop),
                                           redraw);
                        SetGridScrollPos(bar, static_cast<int>(pos), redraw);
                    }
                    break;
                default:
                    if (mode == 0 && m_pGridWnd->IsScrollBarVisible(bar))
                        ShowGridScrollBar(bar, false);
                    break;
            }
        }
        // A pass that changed neither bar's visibility ends the loop.
        if (vBefore == m_pGridWnd->IsScrollBarVisible(1) &&
            hBefore == m_pGridWnd->IsScrollBarVisible(0))
            break;
    }
    m_bInUpdateScrollbars = false;
}

void CGXGridCore::StartAutoScroll(bool capture, int directions) {
    m_nAutoScrollDirections = directions;
    // The flag is set first and cleared when there is no window or the timer cannot start.
    m_bAutoScroll = true;
    if (!m_pGridWnd) {
        m_bAutoScroll = false;
        return;
    }
    if (capture)
        m_pGridWnd->SetCapture();
    if (!m_pGridWnd->SetTimer(GX_AUTOSCROLL_TIMER, 10)) {
        m_bAutoScroll = false;
        return;
    }
    // Posting one timer message makes the first step run at once instead of after the first tick.
    m_pGridWnd->PostMessage(fw::WM_TIMER, GX_AUTOSCROLL_TIMER, 0);
}

// --- window messages
// ------------------------------------------------------------------------------

namespace {
// Rows that fit in `room` pixels walking from `from` in one direction, at least one.
template <class F>
ROWCOL FitCount(F size, ROWCOL from, int step, ROWCOL stop, int room) {
    ROWCOL n = 0;
    int sum = 0;
    // Counts lines whose running size fits in room, from `from` toward stop inclusive. With room
    // 100 and lines of 30, three lines fit. A line larger than room still counts as one, so paging
    // always moves.
    for (ROWCOL i = from; step > 0 ? i <= stop : i >= stop; i += step) {
        sum += size(i);
        if (sum > room)
            break;
        ++n;
        // Going down, the loop stops at stop itself, so i is never decremented below it and cannot
        // wrap.
        if (step < 0 && i == stop)
            break;
    }
    return std::max<ROWCOL>(1, n);
}
}  // namespace

void CGXGridCore::OnGridVScroll(unsigned code, unsigned pos) {
    Axis::kRows.OnGridScroll(*this, code, pos);
}

void CGXGridCore::OnGridHScroll(unsigned code, unsigned pos) {
    Axis::kCols.OnGridScroll(*this, code, pos);
}

// The scroll codes of the two bars are the same numbers.
static_assert(fw::SB_LINEDOWN == fw::SB_LINERIGHT && fw::SB_LINEUP == fw::SB_LINELEFT &&
              fw::SB_PAGEDOWN == fw::SB_PAGERIGHT && fw::SB_PAGEUP == fw::SB_PAGELEFT &&
              fw::SB_TOP == fw::SB_LEFT && fw::SB_BOTTOM == fw::SB_RIGHT);

void CGXGridCore::Axis::OnGridScroll(CGXGridCore& g, unsigned code, unsigned pos) const {
    // Scroll messages are ignored before initialisation and while drawing contexts are active.
    if (!g.m_bInitDone || !g.m_drawContexts.empty())
        return;
    // An editing window over the cell follows the scroll (or hides).
    if (CGXControl* control = g.GetCurrentCellControl())
        control->OnGridScroll(scrollMessage, code, pos);
    const fw::Rect grid = g.GetGridRect();
    const ROWCOL frozenLines = Frozen(g);
    if (Count(g) <= frozenLines)
        return;
    const int room = Extent(grid) - (g.*sumOfSizes)(0, frozenLines, 0);
    auto extent = [&g, this](ROWCOL i) { return (g.*size)(i); };
    switch (code) {
        case fw::SB_LINEDOWN:
            g.DoScroll(scrollForward, 1);
            break;
        case fw::SB_LINEUP:
            g.DoScroll(scrollBack, 1);
            break;
        case fw::SB_PAGEDOWN:
            // Page down moves by as many lines as fit, counting from the current first line.
            g.DoScroll(scrollForward, FitCount(extent, g.*scrolled, 1, Count(g), room));
            break;
        case fw::SB_PAGEUP:
            // Page up counts upwards from the line above the first one, down to the first
            // scrollable line.
            if (g.*scrolled > frozenLines + 1)
                g.DoScroll(scrollBack,
                           FitCount(extent, g.*scrolled - 1, -1, frozenLines + 1, room));
            break;
        case fw::SB_THUMBTRACK:
            // Without thumb tracking the grid waits for the thumb to be let go.
            if (!g.m_pParam || !g.m_pParam->m_bTrackThumb)
                break;
            // The pending flag lets SB_ENDSCROLL refresh the bars after tracking.
            g.m_bScrollPending = true;
            [[fallthrough]];
        case fw::SB_THUMBPOSITION: {
            fw::ScrollInfo si;
            si.mask = fw::SIF_TRACKPOS;
            int which = scrollBar;
            g.ScrollBarWindow(which)->GetScrollInfo(which, si);
            // The thumb position is in units and is multiplied back to a line, then raised to the
            // first scrollable line if lower.
            const ROWCOL line = static_cast<ROWCOL>(si.trackPos) * g.GetScrollUnit(scrollBar);
            (g.*setScrolled)(std::max(line, frozenLines + 1), GX_UPDATENOW, true);
            break;
        }
        case fw::SB_TOP:
            (g.*setScrolled)(frozenLines + 1, GX_UPDATENOW, true);
            break;
        case fw::SB_BOTTOM:
            (g.*setScrolled)(LastScrolled(g, Extent(grid)), GX_UPDATENOW, true);
            break;
        case fw::SB_ENDSCROLL:
            // The thumb followed the pointer: its bar now shows where the grid ended up.
            if (g.m_bScrollPending) {
                g.m_bScrollPending = false;
                g.UpdateScrollbars(true, false);
            }
            break;
        default:
            break;
    }
}

void CGXGridCore::OnGridSize(unsigned type, int cx, int cy) {
    InvalidateCachedVisible();
    fw::Window* top = m_pGridWnd;
    while (top && top->GetParentWindow()) top = top->GetParentWindow();
    const bool maximized = top && top != m_pGridWnd && top->IsZoomed();
    const bool maximizedChanged = maximized != m_bParentMaximized;
    // While a size lock is held (a splitter or a frame lays its panes out), nothing is laid
    // out: what is on screen stays valid unless the frame's maximised state changed.
    if (m_pSizeLock) {
        if (!maximizedChanged && m_pGridWnd)
            m_pGridWnd->Validate();
        m_bParentMaximized = maximized;
        return;
    }
    // A nonzero type lays nothing out; only type 2 refreshes the scroll bars.
    if (type != 0) {
        if (type == 2)
            UpdateScrollbars();
        m_bParentMaximized = maximized;
        return;
    }
    ReleaseGridDC();
    const fw::Rect wndRect = m_pGridWnd ? m_pGridWnd->GetWindowRect() : fw::Rect{};
    const bool moved = !(wndRect.left == m_lastWndRect.left && wndRect.top == m_lastWndRect.top);
    if (m_pGridWnd && m_bInitDone) {
        // A partial repaint needs a known previous size, an unmoved window and an unchanged
        // maximised state; anything else repaints the whole window.
        if (m_bPartialSizeRedraw && m_lastSize.cx > 0 && !moved && !maximizedChanged) {
            // Only the strips that the new size uncovers are painted.
            m_pGridWnd->Validate();
            if (cx > m_lastSize.cx) {
                // Each strip starts one pixel inside the old size, so the old edge pixels are
                // painted again. Growing from 200 to 250 wide invalidates x 199 to 250.
                // UpdateWindow paints each strip at once.
                m_pGridWnd->InvalidateRect(fw::Rect{m_lastSize.cx - 1, 0, cx, cy});
                m_pGridWnd->UpdateWindow();
            }
            if (cy > m_lastSize.cy) {
                m_pGridWnd->InvalidateRect(fw::Rect{0, m_lastSize.cy - 1, cx, cy});
                m_pGridWnd->UpdateWindow();
            }
        } else {
            m_pGridWnd->Invalidate();
        }
    }
    m_bParentMaximized = maximized;
    // Fonts are measured again for the new size, and the scroll bars are updated after that.
    m_bFontMeasured = false;
    UpdateFontMetrics();
    UpdateScrollbars();
    // The size and window rectangle are stored for the next call's partial-repaint test.
    m_lastSize = fw::Size{cx, cy};
    m_lastWndRect = wndRect;
}
