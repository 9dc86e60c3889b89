/*
 * Mouse and keyboard range selection for a grid. The selected ranges live in the parameter
 * object's m_SelRects, and the grid holds the index of the range in progress (m_nSelRangeIndex, -1
 * for none) and the anchor and last-selected cells. A press (OnSelectButtonDown) sets the anchor,
 * moves and Shift+arrow moves replace the range in progress through SetRangeInProgress, and a
 * release or any finished change ends in Finish, which clamps the index and notifies the grid.
 * Redraws either compare whole old and new lists or, for one changed range, only the cells whose
 * state flipped, and forward hints to other views. Row or column removal moves anchors and drops
 * emptied ranges.
 */
#include "grid/features/CGXGridUserSelectRangeImp.h"

#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/features/CGXGridUpdateHintImp.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Enable bits tested with IsEnableSelection: kSelRow, kSelCol and kSelCells by where a press
// lands, kSelTable for the corner cell, kSelCtrl and kSelShiftClick for Ctrl and Shift clicks, and
// kSelShiftKey for Shift with keyboard moves.
constexpr std::uint16_t kSelRow = 0x01, kSelCol = 0x02, kSelTable = 0x04, kSelCells = 0x08,
                        kSelCtrl = 0x10, kSelShiftClick = 0x20, kSelShiftKey = 0x40;
// Bits of the keyFlags passed with a press, set while Shift or Ctrl is held.
constexpr unsigned kShift = 0x04, kCtrl = 0x08;

// True when either of the two selection modes that select only whole rows is on.
bool RowMode(const CGXGridParam& p) {
    return p.IsSelectionMode(0x01 | 0x02);
}

// The list is walked from its start, so cost grows with the index; -1 (no range in progress) or an
// index past the end gives null, which callers use to choose between appending and replacing.
CGXRange* RangeAt(CGXRangeList& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.GetCount())
        return nullptr;
    auto it = list.begin();
    std::advance(it, index);
    return &*it;
}

// The range from top, left, bottom, right in the kind the corners give (cells, rows, columns or
// the whole table); in a row mode always whole rows.
CGXRange MakeRange(const CGXGridParam& p, ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) {
    // Corners may come in any order: anchor (5,7) and current cell (2,3) give top 2, left 3,
    // bottom 5, right 7.
    if (t > b)
        std::swap(t, b);
    if (l > r)
        std::swap(l, r);
    CGXRange range;
    // A zero coordinate means a header was hit: t 0, l 2, b 0, r 4 gives columns 2..4, and zero
    // top and left give the whole table.
    if (RowMode(p) && t > 0)
        range.SetRows(t, b);
    else if (t > 0 && l > 0)
        range.SetCells(t, l, b, r);
    else if (t > 0)
        range.SetRows(t, b);
    else if (l > 0)
        range.SetCols(l, r);
    else
        range.SetTable();
    return range;
}

// Keeps m_nSelRangeIndex usable after the list shrank (an empty list gives -1, an index past the
// end moves to the last range, one inside stays), then tells the grid the selection changed.
void Finish(CGXGridCore* grid) {
    // The range in progress, the anchor and the last cell follow the list's last range.
    CGXRangeList& list = grid->GetParam()->m_SelRects;
    if (list.IsEmpty()) {
        grid->m_nSelRangeIndex = -1;
    } else if (grid->m_nSelRangeIndex >= static_cast<int>(list.GetCount())) {
        grid->m_nSelRangeIndex = static_cast<int>(list.GetCount()) - 1;
    }
    grid->OnSelectionChanged();
}

}  // namespace

// Cuts the cells of cut out of every range in list by splitting each range it meets into up to
// four pieces: full-width strips above and below the overlap and pieces left and right at its
// height. Cells (1,1)-(5,5) minus (2,2)-(3,3) become (1,1)-(1,5), (4,1)-(5,5), (2,1)-(3,1) and
// (2,4)-(3,5).
void GXExcludeRange(CGXRangeList& list, const CGXRange& cut, ROWCOL rowCount, ROWCOL colCount) {
    CGXRangeList out;
    CGXRange c = cut;
    // Resolving to 1..count turns row, column and table ranges into cell rectangles so they can be
    // intersected.
    c.ResolveToCells(1, 1, rowCount, colCount);
    for (const CGXRange& r : list) {
        CGXRange a = r;
        a.ResolveToCells(1, 1, rowCount, colCount);
        CGXRange meet;
        if (!meet.SetIntersection(a, c)) {
            // A range the cut does not touch is kept unchanged, in its own kind.
            out.AddTail(r);
            continue;
        }
        // Rows cut from rows stay row ranges and columns from columns stay column ranges; every
        // other piece becomes a plain cell range.
        const bool keepRows = r.IsRows() && cut.IsRows();
        const bool keepCols = r.IsCols() && cut.IsCols();
        auto add = [&](ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL rr) {
            if (t > b || l > rr)
                return;
            if (keepRows)
                out.AddTail(CGXRange().SetRows(t, b));
            else if (keepCols)
                out.AddTail(CGXRange().SetCols(l, rr));
            else
                out.AddTail(CGXRange(t, l, b, rr));
        };
        if (meet.top > a.top)
            add(a.top, a.left, meet.top - 1, a.right);  // above
        if (meet.bottom < a.bottom)
            add(meet.bottom + 1, a.left, a.bottom, a.right);  // below
        // A row cut from a row range spans every column, so only the pieces above and below exist.
        if (!keepRows) {
            if (meet.left > a.left)
                add(meet.top, a.left, meet.bottom, meet.left - 1);  // left
            if (meet.right < a.right)
                add(meet.top, meet.right + 1, meet.bottom, a.right);  // right
        }
    }
    // The result is built apart and assigned at the end, so the loop never walks a list it is
    // changing.
    list = out;
}

// Replaces the range in progress with range, or appends range and makes it the range in progress
// when there is none. OnStartSelection can refuse, and then nothing changes and false is returned.
// A replacement redraws only that range's difference; an append redraws through the list
// comparison.
bool CGXGridUserSelectRangeImp::SetRangeInProgress(CGXGridCore* grid, const CGXRange& range,
                                                   bool dragging) {
    if (!grid->OnStartSelection(range, dragging, 0))
        return false;
    CGXRangeList& list = grid->GetParam()->m_SelRects;
    // The copy taken before any change is what the redraw compares against.
    const CGXRangeList old = list;
    if (CGXRange* r = RangeAt(list, grid->m_nSelRangeIndex)) {
        // An unchanged range needs no redraw but still counts as success.
        if (*r == range)
            return true;
        const CGXRange before = *r;
        *r = range;
        RedrawRangeChange(grid, before);
        return true;
    } else {
        list.AddTail(range);
        grid->m_nSelRangeIndex = static_cast<int>(list.GetCount()) - 1;
    }
    RedrawSelectionChange(grid, old);
    return true;
}

// index < 0 clears the whole selection and ends any range in progress; otherwise the range at
// index gets the corners' range. An index past the end changes nothing, so the redraw finds no
// difference, but hints and the notification still go out.
void CGXGridUserSelectRangeImp::SetSelection(CGXGridCore* grid, int index, ROWCOL top, ROWCOL left,
                                             ROWCOL bottom, ROWCOL right) {
    CGXGridParam* p = grid->GetParam();
    if (!p)
        return;
    const CGXRangeList old = p->m_SelRects;
    if (index < 0) {
        p->m_SelRects.DeleteAll();
        grid->m_nSelRangeIndex = -1;
    } else if (CGXRange* r = RangeAt(p->m_SelRects, index)) {
        *r = MakeRange(*p, top, left, bottom, right);
    }
    RedrawSelectionChange(grid, old);
    Finish(grid);
}

// Runs after the current cell moved from (fromRow, fromCol). Without Shift the selection only
// stops growing and the new cell becomes the anchor; with Shift the range from the anchor to the
// new cell replaces the range in progress. Both row modes are handled first.
bool CGXGridUserSelectRangeImp::MoveCurrentCellEx(CGXGridCore* grid, ROWCOL fromRow, ROWCOL fromCol,
                                                  bool shift) {
    CGXGridParam* p = grid->GetParam();
    ROWCOL row, col;
    if (!p || !grid->GetCurrentCell(row, col))
        return false;
    // Shift counts only while keyboard Shift-selection is enabled.
    shift = shift && p->IsEnableSelection(kSelShiftKey);
    if (p->IsSelectionMode(0x01)) {
        // Single-row mode: the current row alone is selected.
        const CGXRangeList old = p->m_SelRects;
        p->m_SelRects.DeleteAll();
        p->m_SelRects.AddTail(CGXRange().SetRows(row, row));
        grid->m_nSelRangeIndex = 0;
        grid->m_nAnchorRow = grid->m_nLastSelRow = row;
        grid->m_nAnchorCol = grid->m_nLastSelCol = col;
        RedrawSelectionChange(grid, old);
        Finish(grid);
        return true;
    }
    if (p->IsSelectionMode(0x02)) {
        // A new extension starts at the cell the move left: Shift+Down from row 4 to row 5 selects
        // rows 4..5.
        if (!shift || grid->m_nSelRangeIndex < 0) {
            grid->m_nSelRangeIndex = -1;
            grid->m_nAnchorRow = fromRow;
            grid->m_nAnchorCol = fromCol;
        }
        // Without Shift, from equals row, so only the current row is selected, and the anchor then
        // moves to it for the next Shift move.
        const ROWCOL from = shift ? grid->m_nAnchorRow : row;
        SetRangeInProgress(grid, CGXRange().SetRows(std::min(from, row), std::max(from, row)),
                           false);
        if (!shift) {
            grid->m_nAnchorRow = row;
            grid->m_nAnchorCol = col;
        }
        grid->m_nLastSelRow = row;
        grid->m_nLastSelCol = col;
        Finish(grid);
        return true;
    }
    if (!shift) {
        grid->m_nSelRangeIndex = -1;  // the selection stays, nothing is extended any more
        grid->m_nAnchorRow = row;
        grid->m_nAnchorCol = col;
        return true;
    }
    // After a plain move the index is -1, so the first Shift move anchors at the cell moved from:
    // Shift+Right from (3,3) to (3,4) selects cells (3,3)-(3,4).
    if (grid->m_nSelRangeIndex < 0) {
        grid->m_nAnchorRow = fromRow;
        grid->m_nAnchorCol = fromCol;
    }
    SetRangeInProgress(grid, MakeRange(*p, grid->m_nAnchorRow, grid->m_nAnchorCol, row, col),
                       false);
    grid->m_nLastSelRow = row;
    grid->m_nLastSelCol = col;
    Finish(grid);
    return true;
}

// Handles a mouse press and returns true when a selection drag has begun (m_bMouseSelecting set).
// Single-row mode ignores Shift and Ctrl; the other row mode honours them without their enable
// bits.
bool CGXGridUserSelectRangeImp::OnSelectButtonDown(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                                   unsigned keyFlags) {
    CGXGridParam* p = grid->GetParam();
    if (!p || !grid->CanSelectRange() || !p->IsEnableSelection(0xFF))
        return false;
    const bool single = p->IsSelectionMode(0x01);
    const bool multi = p->IsSelectionMode(0x02);
    const bool shift =
        !single && (keyFlags & kShift) && (multi || p->IsEnableSelection(kSelShiftClick));
    const bool ctrl = !single && (keyFlags & kCtrl) && (multi || p->IsEnableSelection(kSelCtrl));
    CGXRangeList& list = p->m_SelRects;
    const CGXRangeList old = list;
    // These three flags are read by OnSelectButtonUp and OnSelectClick. They record whether keys
    // were held, whether this is a Ctrl press on an ordinary cell (a toggle candidate), and
    // whether the cell was selected before the press changed anything.
    m_bPressWithKeys = shift || ctrl;
    m_bCtrlCellPress =
        ctrl && !shift && !multi && row > grid->GetHeaderRows() && col > grid->GetHeaderCols();
    m_bPressedCellWasSelected = list.ContainsCell(row, col);

    // The corner cell toggles the whole table: when any table range exists the entire list is
    // cleared, otherwise a table range is appended. No drag follows, and m_bMouseSelecting stays
    // unset.
    if (row == 0 && col == 0) {
        if (!p->IsEnableSelection(kSelTable))
            return false;
        CGXRange table;
        table.SetTable();
        const bool selected =
            std::any_of(list.begin(), list.end(), [](const CGXRange& r) { return r.IsTable(); });
        if (!grid->OnStartSelection(table, false, keyFlags))
            return false;
        if (selected)
            list.DeleteAll();
        else
            list.AddTail(table);
        grid->m_nSelRangeIndex = -1;
        RedrawSelectionChange(grid, old);
        Finish(grid);
        return true;
    }

    ROWCOL curRow, curCol;
    const bool hasCurrent = grid->GetCurrentCell(curRow, curCol);
    if (!shift && !ctrl) {
        // A plain press drops the old selection unless the grid refuses, and then the old
        // selection stays.
        if (!list.IsEmpty() && grid->OnStartSelection(CGXRange(row, col), false, keyFlags)) {
            list.DeleteAll();
            grid->m_nSelRangeIndex = -1;
        }
    } else if (ctrl && !shift && list.IsEmpty() && hasCurrent &&
               !(curRow == row && curCol == col) && !single && !multi) {
        // A Ctrl press with nothing selected first selects the current cell, so the click adds a
        // second range instead of starting alone.
        list.AddTail(CGXRange(curRow, curCol));
    }

    // The corner area (header rows and header columns both) is none of the three kinds, so a press
    // there ends below.
    const ROWCOL hr = grid->GetHeaderRows(), hc = grid->GetHeaderCols();
    const bool rowHeader = col <= hc && row > hr;
    const bool colHeader = row <= hr && col > hc;
    const bool cell = row > hr && col > hc;
    // When the kind pressed is not enabled, the list may already have been cleared above, so that
    // change is still drawn and reported before returning false.
    if (!((rowHeader && p->IsEnableSelection(kSelRow)) ||
          (colHeader && p->IsEnableSelection(kSelCol)) ||
          (cell && p->IsEnableSelection(kSelCells)))) {
        RedrawSelectionChange(grid, old);
        Finish(grid);
        return false;
    }

    if (shift) {
        // Without an anchor, Shift extends from the current cell, or from the pressed cell when
        // there is none.
        if (grid->m_nAnchorRow == GX_INVALID) {
            grid->m_nAnchorRow = hasCurrent ? curRow : row;
            grid->m_nAnchorCol = hasCurrent ? curCol : col;
        }
        // Shift extends the list's last range; with an empty list a new range is appended.
        grid->m_nSelRangeIndex = list.IsEmpty() ? -1 : static_cast<int>(list.GetCount()) - 1;
        // Passing 0 as the column for a row header makes MakeRange produce whole rows from the
        // anchor row to the pressed row.
        SetRangeInProgress(grid,
                           MakeRange(*p, grid->m_nAnchorRow, rowHeader ? 0 : grid->m_nAnchorCol,
                                     row, rowHeader ? 0 : col),
                           true);
    } else {
        grid->m_nSelRangeIndex = -1;
        grid->m_nAnchorRow = row;
        grid->m_nAnchorCol = col;
        // Header presses, and any press in a row mode, select one line at once.
        if (rowHeader || (multi || single))
            SetRangeInProgress(grid, CGXRange().SetRows(row, row), true);
        else if (colHeader)
            SetRangeInProgress(grid, CGXRange().SetCols(col, col), true);
        // An ordinary cell: the range begins with the first move.
    }
    grid->m_nLastSelRow = row;
    grid->m_nLastSelCol = col;
    grid->m_bMouseSelecting = true;
    RedrawSelectionChange(grid, old);
    return true;
}

// During a drag, the range runs from the anchor to the cell under the mouse, with header positions
// clamped to the first non-header line. The anchor's place decides the kind: a row-header anchor
// or a row mode gives rows, a column-header anchor gives columns, and anything else gives cells.
void CGXGridUserSelectRangeImp::OnSelectMouseMove(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    CGXGridParam* p = grid->GetParam();
    if (!p || !grid->m_bMouseSelecting || grid->m_nAnchorRow == GX_INVALID)
        return;
    if (row == grid->m_nLastSelRow && col == grid->m_nLastSelCol && grid->m_nSelRangeIndex >= 0)
        return;
    if (row == grid->m_nAnchorRow && col == grid->m_nAnchorCol && grid->m_nSelRangeIndex < 0)
        return;  // not moved off the pressed cell yet
    const ROWCOL hr = grid->GetHeaderRows(), hc = grid->GetHeaderCols();
    const ROWCOL ar = grid->m_nAnchorRow, ac = grid->m_nAnchorCol;
    CGXRange range;
    if (RowMode(*p) || (ac <= hc && ar > hr))
        range.SetRows(std::min(ar, std::max(row, hr + 1)), std::max(ar, std::max(row, hr + 1)));
    else if (ar <= hr)
        range.SetCols(std::min(ac, std::max(col, hc + 1)), std::max(ac, std::max(col, hc + 1)));
    else
        range = MakeRange(*p, ar, ac, std::max(row, hr + 1), std::max(col, hc + 1));
    SetRangeInProgress(grid, range, true);
    grid->m_nLastSelRow = row;
    grid->m_nLastSelCol = col;
}

// A plain click is a release on the pressed cell with no range ever put in progress.
void CGXGridUserSelectRangeImp::OnSelectButtonUp(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    CGXGridParam* p = grid->GetParam();
    if (!p || !grid->m_bMouseSelecting || grid->m_nAnchorRow == GX_INVALID) {
        grid->m_bMouseSelecting = false;
        return;
    }
    const bool plainClick = row == grid->m_nAnchorRow && col == grid->m_nAnchorCol &&
                            grid->m_nSelRangeIndex < 0 && !RowMode(*p);
    // With m_bKeepSingleCell the clicked cell alone becomes a new range, appended because the
    // index is still -1.
    if (plainClick && grid->m_bKeepSingleCell) {
        SetRangeInProgress(grid, CGXRange(row, col), false);
    } else if (plainClick && !m_bPressWithKeys && !p->m_bKeepSelection &&
               !p->m_SelRects.IsEmpty() && grid->OnStartSelection(CGXRange(row, col), false, 0)) {
        // A click without Shift or Ctrl leaves nothing selected. A Ctrl+click that did not drag
        // keeps the selection it was pressed to add to.
        const CGXRangeList old = p->m_SelRects;
        p->m_SelRects.DeleteAll();
        grid->m_nSelRangeIndex = -1;
        RedrawSelectionChange(grid, old);
    }
    // The flag is cleared in every case, the keep-single-cell release included, so that a later
    // mouse move without a press selects nothing.
    grid->m_bMouseSelecting = false;
    Finish(grid);
}

// Adding appends the range as it is, even when it overlaps others; excluding splits ranges through
// GXExcludeRange.
void CGXGridUserSelectRangeImp::AddOrExcludeRange(CGXGridCore* grid, const CGXRange& range,
                                                  bool add) {
    CGXGridParam* p = grid->GetParam();
    if (add)
        p->m_SelRects.AddTail(range);
    else
        GXExcludeRange(p->m_SelRects, range, grid->GetRowCount(), grid->GetColCount());
}

// Adds range when select is true and cuts it out otherwise, ending any range in progress. With
// update false nothing is redrawn here, but the notification still goes out. OnStartSelection can
// refuse the whole call.
bool CGXGridUserSelectRangeImp::SelectRange(CGXGridCore* grid, const CGXRange& range, bool select,
                                            bool update) {
    CGXGridParam* p = grid->GetParam();
    if (!p || !grid->OnStartSelection(range, false, 0))
        return false;
    const CGXRangeList old = p->m_SelRects;
    AddOrExcludeRange(grid, range, select);
    grid->m_nSelRangeIndex = -1;
    if (update)
        RedrawSelectionChange(grid, old);
    Finish(grid);
    return true;
}

// Coarse redraw: every range present in only one of the two lists is redrawn whole, so a range
// that grew by one cell redraws both its old and new rectangles. Hints then carry the old list and
// the range in progress, or an empty range when there is none.
void CGXGridUserSelectRangeImp::RedrawSelectionChange(CGXGridCore* grid,
                                                      const CGXRangeList& oldList) {
    CGXGridParam* p = grid->GetParam();
    if (!p || p->m_bLockUpdate)
        return;
    const CGXRangeList& now = p->m_SelRects;
    const ROWCOL rows = grid->GetRowCount(), cols = grid->GetColCount();
    // Every range that is in one list and not in the other bounds cells that may have changed.
    auto redrawMissing = [&](const CGXRangeList& from, const CGXRangeList& in) {
        for (const CGXRange& r : from) {
            if (std::find(in.begin(), in.end(), r) != in.end())
                continue;
            CGXRange c = r;
            // Resolving from 0 makes row and column ranges reach their header cells, and the
            // bounds are clamped to the counts.
            c.ResolveToCells(0, 0, rows, cols);
            grid->RedrawRowCol(c.top, c.left, std::min(c.bottom, rows), std::min(c.right, cols),
                               GX_INVALIDATE);
        }
    };
    redrawMissing(oldList, now);
    redrawMissing(now, oldList);
    // The other views of the document show the same selection: they redraw the same change.
    if (auto* hints = grid->GetUpdateHintImp(); hints && grid->IsHintsEnabled()) {
        CGXRange progress;
        if (const CGXRange* r = RangeAt(p->m_SelRects, grid->m_nSelRangeIndex))
            progress = *r;
        hints->HintSelection(grid, &oldList, progress.top, progress.left, progress.bottom,
                             progress.right);
    }
}

// Fine redraw of one range in progress that went from before to its current value. The old list is
// rebuilt by putting before back into a copy, and within the bounding box of both ranges on
// visible lines, each cell whose containment differs is redrawn. Growing (2,2)-(4,4) to
// (2,2)-(5,4) redraws row 5, columns 2..4, as one block.
void CGXGridUserSelectRangeImp::RedrawRangeChange(CGXGridCore* grid, const CGXRange& before) {
    CGXGridParam* p = grid->GetParam();
    const CGXRange* now = p ? RangeAt(p->m_SelRects, grid->m_nSelRangeIndex) : nullptr;
    if (!now)
        return;
    const CGXRange after = *now;
    if (!p->m_bLockUpdate) {
        CGXRangeList was = p->m_SelRects;
        *RangeAt(was, grid->m_nSelRangeIndex) = before;
        const ROWCOL rows = grid->GetRowCount(), cols = grid->GetColCount();
        CGXRange a = before, b = after;
        a.ResolveToCells(0, 0, rows, cols);
        b.ResolveToCells(0, 0, rows, cols);
        const ROWCOL top = std::min(a.top, b.top),
                     bottom = std::min(std::max(a.bottom, b.bottom), rows);
        const ROWCOL left = std::min(a.left, b.left),
                     right = std::min(std::max(a.right, b.right), cols);
        // Only what the window shows: the header and frozen lines, and the scrolled ones in view.
        using Segment = std::pair<ROWCOL, ROWCOL>;
        // Splits first..last into the frozen part and the scrolled part in view: first 1, last 20,
        // frozen 2, top 10 and last visible 15 give 1..2 and 10..15.
        auto shown = [](ROWCOL first, ROWCOL last, ROWCOL frozen, ROWCOL from, ROWCOL to) {
            std::vector<Segment> out;
            if (first <= std::min(last, frozen))
                out.emplace_back(first, std::min(last, frozen));
            const ROWCOL a = std::max({first, from, frozen + 1}), b = std::min(last, to);
            if (a <= b)
                out.emplace_back(a, b);
            return out;
        };
        const auto rowSegments =
            shown(top, bottom, grid->GetFrozenRows(), grid->GetTopRow(), grid->GetLastVisibleRow());
        const auto colSegments = shown(left, right, grid->GetFrozenCols(), grid->GetLeftCol(),
                                       grid->GetLastVisibleCol());
        for (const auto& [firstRow, lastRow] : rowSegments) {
            for (ROWCOL row = firstRow; row <= lastRow; ++row) {
                for (const auto& [firstCol, lastCol] : colSegments) {
                    // Runs of neighbouring changed cells are redrawn as one block.
                    ROWCOL runStart = GX_INVALID;
                    // The loop runs one past lastCol so that a run reaching the segment's end is
                    // closed and drawn.
                    for (ROWCOL col = firstCol; col <= lastCol + 1; ++col) {
                        const bool changed =
                            col <= lastCol &&
                            was.ContainsCell(row, col) != p->m_SelRects.ContainsCell(row, col);
                        if (changed && runStart == GX_INVALID)
                            runStart = col;
                        if (!changed && runStart != GX_INVALID) {
                            grid->RedrawRowCol(row, runStart, row, col - 1, GX_INVALIDATE);
                            runStart = GX_INVALID;
                        }
                    }
                }
            }
        }
    }
    // Only a CGXGridUpdateHintImp gets this hint, and it is sent even when m_bLockUpdate
    // suppressed drawing.
    if (auto* hints = dynamic_cast<CGXGridUpdateHintImp*>(grid->GetUpdateHintImp());
        hints && grid->IsHintsEnabled())
        hints->HintSelectRange(grid, after, &before);
}

// Redraws every selected range by comparing with an empty list. Hints are off meanwhile so that
// other views get one HintSelectionAll instead of a hint per range.
void CGXGridUserSelectRangeImp::RedrawSelection(CGXGridCore* grid) {
    CGXRangeList none;
    {
        const bool hints = grid->IsHintsEnabled();
        grid->EnableHints(false);
        RedrawSelectionChange(grid, none);
        grid->EnableHints(hints);
    }
    if (auto* f = grid->GetUpdateHintImp(); f && grid->IsHintsEnabled())
        f->HintSelectionAll(grid);
}

// A Ctrl+click on the header of a row or column inside a row or column range in progress removes
// that one line: rows 3..8 with row 5 clicked leave rows 3..4 and 6..8. Otherwise false lets the
// caller handle the click.
bool CGXGridUserSelectRangeImp::OnCtrlClickHeader(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                                  unsigned keyFlags) {
    CGXGridParam* p = grid->GetParam();
    if (!p || !(keyFlags & kCtrl))
        return false;
    CGXRange* r = RangeAt(p->m_SelRects, grid->m_nSelRangeIndex);
    if (!r)
        return false;
    const ROWCOL hr = grid->GetHeaderRows(), hc = grid->GetHeaderCols();
    CGXRange cut;
    if (col <= hc && row > hr && r->IsRows() && row >= r->top && row <= r->bottom)
        cut.SetRows(row, row);
    else if (row <= hr && col > hc && r->IsCols() && col >= r->left && col <= r->right)
        cut.SetCols(col, col);
    else
        return false;
    return SelectRange(grid, cut, false, true);
}

// Finishes a Ctrl press on an ordinary cell by toggling the cell on the click. Returns false and
// changes nothing when the cell already has the wanted state.
bool CGXGridUserSelectRangeImp::OnSelectClick(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                              unsigned keyFlags) {
    CGXGridParam* p = grid->GetParam();
    if (!p || !m_bCtrlCellPress || !(keyFlags & kCtrl))
        return false;
    m_bCtrlCellPress = false;
    // The cell's state before the press decides: the release may already have selected it (the
    // keep-single-cell option), which must not turn the toggle into a no-op.
    const bool select = !m_bPressedCellWasSelected;
    if (p->m_SelRects.ContainsCell(row, col) == select)
        return false;
    if (!SelectRange(grid, CGXRange(row, col), select, true))
        return false;
    // Shift+click goes on from the toggled cell.
    grid->m_nAnchorRow = grid->m_nLastSelRow = row;
    grid->m_nAnchorCol = grid->m_nLastSelCol = col;
    return true;
}

namespace {

// A line number after lines first..last were removed: GX_INVALID when it went with them.
ROWCOL AfterRemoval(ROWCOL line, ROWCOL first, ROWCOL last) {
    if (line == GX_INVALID || line < first)
        return line;
    return line > last ? line - (last - first + 1) : GX_INVALID;
}

// With ranges A (invalid), B and C (in progress, index 2), A goes and the index becomes 1. When
// the range in progress itself is invalid, the index becomes -1.
void LinesRemoved(CGXGridCore* grid, bool rows, ROWCOL first, ROWCOL last) {
    CGXGridParam* p = grid->GetParam();
    if (!p || first > last)
        return;
    // The ranges the removal emptied go; the range in progress keeps its place among the rest.
    CGXRangeList& list = p->m_SelRects;
    std::vector<const CGXRange*> gone;
    int index = 0, progress = -1;
    for (const CGXRange& r : list) {
        if (!r.IsValid())
            gone.push_back(&r);
        else if (index == grid->m_nSelRangeIndex)
            progress = index - static_cast<int>(gone.size());
        ++index;
    }
    // Erasing waits until the walk is done so the loop never runs over removed elements.
    for (const CGXRange* r : gone) list.RemoveRangeAt(r);
    grid->m_nSelRangeIndex = progress;
    ROWCOL& anchor = rows ? grid->m_nAnchorRow : grid->m_nAnchorCol;
    ROWCOL& lastCell = rows ? grid->m_nLastSelRow : grid->m_nLastSelCol;
    anchor = AfterRemoval(anchor, first, last);
    lastCell = AfterRemoval(lastCell, first, last);
    // An anchor in a removed line voids both coordinates, because a drag tests only m_nAnchorRow
    // before using the pair.
    if (anchor == GX_INVALID)
        grid->m_nAnchorRow = grid->m_nAnchorCol = GX_INVALID;
    if (lastCell == GX_INVALID)
        grid->m_nLastSelRow = grid->m_nLastSelCol = GX_INVALID;
    Finish(grid);
}

}  // namespace

void CGXGridUserSelectRangeImp::RowsRemoved(CGXGridCore* grid, ROWCOL first, ROWCOL last) {
    LinesRemoved(grid, true, first, last);
}

void CGXGridUserSelectRangeImp::ColsRemoved(CGXGridCore* grid, ROWCOL first, ROWCOL last) {
    LinesRemoved(grid, false, first, last);
}
