/*
 * Works out, stores and redraws the spans over which a cell's text floats right across empty
 * neighbouring cells of its row. Spans live in span-cell pool kFloatPool of the grid's parameter
 * object, or in the printing copies while a grid prints. In float mode 1, changed cells are first
 * queued in a delayed-range pool by DelayFloatCells and only worked out later by EvalFloatCells.
 * Other modes re-evaluate every row of the range asked for. EvalFloatCells goes through
 * EvalFloatRow, which calls EvalFloatSpan for each candidate cell, and that in turn relies on
 * CanFloatCell for both the floating cell and each cell it runs into.
 */
#include "grid/features/CGXGridFloatCellsImp.h"

#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXGridUpdateHintImp.h"
#include "grid/features/CGXSpanCellPools.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kFloatPool = 2;  // the parameter object's span-cell pool of floated cells

// The screen's delayed pool of floated cells.
CGXDelayedRangePool* ScreenDelayPool(CGXGridParam& param) {
    return dynamic_cast<CGXDelayedRangePool*>(param.m_apDelayedRangePools[0].get());
}

// The printing copy of the delayed pool, when printing made one.
CGXDelayedRangePool* PrintDelayPool(CGXGridParam& param) {
    return dynamic_cast<CGXDelayedRangePool*>(param.m_pPrintDelayedRangePool.get());
}

// A grid that prints works from the printing copies (the printer measures text in its own
// units); every other grid from the screen's pools.
bool UsesPrintPools(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    // All three must hold; with no printing pool a printing grid falls back to the screen's pools.
    return param && grid->IsPrinting() && param->m_pPrintSpanCellPool;
}

CGXDelayedRangePool* FloatDelayPool(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param)
        return nullptr;
    return UsesPrintPools(grid) ? PrintDelayPool(*param) : ScreenDelayPool(*param);
}

CGXSpanCellPool* FloatPool(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param)
        return nullptr;
    // In mode 0 no span pool exists, so this yields null and every lookup below treats the grid as
    // having no floats.
    return dynamic_cast<CGXSpanCellPool*>(UsesPrintPools(grid)
                                              ? param->m_pPrintSpanCellPool.get()
                                              : param->m_apSpanCellPools[kFloatPool].get());
}

// One stored float of a row: the floating cell's column and the last column its text reaches.
struct RowSpan {
    ROWCOL left, right;
    bool operator==(const RowSpan&) const = default;
};

// The spans of more than one cell stored for the row between left and right.
std::vector<RowSpan> StoredSpans(const CGXSpanCellPool& pool, ROWCOL row, ROWCOL left,
                                 ROWCOL right) {
    std::vector<RowSpan> spans;
    for (ROWCOL col = left; col <= right; ++col) {
        CGXRange r;
        // Only spans that start at this column and cover at least two cells count; skipping to
        // r.right keeps a span from being seen again from its inner columns.
        if (pool.GetSpan(row, col, r) && r.left == col && r.right > col) {
            spans.push_back({r.left, r.right});
            col = r.right;
        }
    }
    return spans;
}

}  // namespace

void CGXGridFloatCellsImp::SetFloatCellsMode(CGXGridCore* grid, std::uint16_t mode, bool redraw) {
    CGXGridParam* param = grid->GetParam();
    // Setting the current mode again keeps the stored spans as they are.
    if (!param || param->m_wFloatMode == mode)
        return;
    param->m_wFloatMode = mode;
    // Both screen pools are dropped on every change, so spans worked out in the old mode never
    // carry over.
    param->m_apSpanCellPools[kFloatPool].reset();
    param->m_apDelayedRangePools[0].reset();
    // A printout under way forgets its spans as well and works them out in the new mode.
    if (auto* printSpans = dynamic_cast<CGXSpanCellPool*>(param->m_pPrintSpanCellPool.get()))
        printSpans->Reset();
    if (CGXDelayedRangePool* printDelayed = PrintDelayPool(*param))
        printDelayed->Empty();
    // Mode 0 leaves the float pool empty, which switches floating off (FloatPool returns null).
    if (mode != 0)
        param->m_apSpanCellPools[kFloatPool] = std::make_unique<CGXSpanCellPool>();
    if (mode == 1) {
        // Every cell waits for its first evaluation.
        param->m_apDelayedRangePools[0] = std::make_unique<CGXDelayedRangePool>();
        DelayFloatCells(grid, CGXRange().SetTable(), GX_INVALID, GX_INVALID);
    }
    if (redraw)
        grid->Redraw(GX_INVALIDATE);
}

CGXRange* CGXGridFloatCellsImp::GetFloatedCellRange(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                                    CGXRange& range) {
    CGXSpanCellPool* pool = FloatPool(grid);
    CGXRange r;
    // A one-column span is no float and gives null just like no span at all.
    if (!pool || !pool->GetSpan(row, col, r) || r.left == r.right)
        return nullptr;
    // The range is always set to the single row asked for, whatever rows the stored span has.
    range.SetCells(row, r.left, row, r.right);
    return &range;
}

bool CGXGridFloatCellsImp::CanFloatCellText(const CGXStyle& style, bool floats) {
    // For a cell being run into (floats false) the rule is the opposite: it must be empty.
    if (!floats)
        return style.GetValue().empty();
    // Text in a rotated font never floats.
    if (style.GetIncludeFont() && style.GetFont().GetOrientation() != 0)
        return false;
    return !style.GetValue().empty();
}

bool CGXGridFloatCellsImp::CanFloatCell(CGXGridCore* grid, CGXControl* control, ROWCOL row,
                                        ROWCOL col, const CGXStyle& style, bool floats) {
    CGXGridParam* param = grid->GetParam();
    CGXRange span;
    // Covered and merged cells take part in no float, as source or as target.
    if (!param || param->m_wFloatMode == 0 || grid->GetCoveredCellsRowCol(row, col, span) ||
        grid->GetMergedCellRange(row, col, span, -1))
        return false;
    if (floats) {
        if (!style.GetIncludeFloatCell() || !style.GetFloatCell())
            return false;
    } else {
        if (!style.GetIncludeFloodCell() || !style.GetFloodCell())
            return false;
        const ROWCOL frozen = grid->GetFrozenCols();
        // The first column after the frozen columns is never run into, so a float never crosses
        // the frozen edge.
        if (frozen > 0 && col == frozen + 1)
            return false;
    }
    // The control decides; a text control answers by its text, which the rotated-font rule
    // narrows.
    return control && control->CanFloatCell(row, col, style, floats) &&
           CanFloatCellText(style, floats);
}

ROWCOL CGXGridFloatCellsImp::EvalFloatSpan(CGXGridCore* grid, fw::DeviceContext* dc, ROWCOL row,
                                           ROWCOL col) {
    const CGXStyle& style = grid->LookupStyleRowCol(row, col);
    CGXControl* control = grid->GetRegisteredControl(style.GetControl());
    if (!CanFloatCell(grid, control, row, col, style, true))
        return col;
    // What the text needs: its width and the cell's margins around the text.
    const int saved = dc->SaveDC();
    grid->LoadFont(dc, style);
    const int textWidth = dc->GetTextExtent(style.GetValue()).cx;
    dc->RestoreDC(saved);
    // The width is at least 1 so the control gets a non-empty rectangle; the width difference to
    // its inner rectangle is the cell's margins.
    const fw::Rect cell{0, 0, std::max(1, grid->GetColWidth(col)), grid->GetRowHeight(row)};
    const fw::Rect inner = control->GetCellRect(row, col, &cell, &style);
    // Example: text 100 wide, margins 6 gives 107; with column widths 50, 40, 30 the loop leaves
    // 57, then 17, and stops at the third column because 30 >= 17, returning col + 2.
    int remaining = textWidth + (cell.Width() - inner.Width()) + 1;
    const ROWCOL colCount = grid->GetColCount();
    ROWCOL end = col;
    // The span is capped at the last column, and stops at the first neighbour that may not be run
    // into.
    while (end < colCount) {
        const int width = grid->GetColWidth(end);
        if (width >= remaining)
            break;
        const CGXStyle& next = grid->LookupStyleRowCol(row, end + 1);
        if (!CanFloatCell(grid, grid->GetRegisteredControl(next.GetControl()), row, end + 1, next,
                          false))
            break;
        remaining -= width;
        ++end;
    }
    return end;
}

bool CGXGridFloatCellsImp::EvalFloatRow(CGXGridCore* grid, fw::DeviceContext* dc,
                                        CGXSpanCellPool& pool, ROWCOL row, ROWCOL left,
                                        ROWCOL right, CGXRange& changed) {
    // Start at the nearest text to the left, and before any span that still reaches in from
    // further left (its text may now be stopped by a cell that got a value).
    const ROWCOL first = grid->GetHeaderCols() + 1;
    ROWCOL start = std::max(left, first);
    while (start > first && grid->LookupStyleRowCol(row, start).GetValue().empty()) --start;
    CGXRange stored;
    if (pool.GetSpan(row, start, stored) && stored.left < start)
        start = std::max<ROWCOL>(first, stored.left);
    std::vector<RowSpan> fresh;
    ROWCOL reach = right;
    // reach grows when a fresh span runs past right, so every cell that span covers is skipped and
    // the columns after it are still checked.
    for (ROWCOL col = start; col <= reach; ++col) {
        const ROWCOL end = EvalFloatSpan(grid, dc, row, col);
        if (end > col) {
            fresh.push_back({col, end});
            reach = std::max(reach, end);
            col = end;
        }
    }
    // An old span may end past reach; reach is widened to its end and the stored spans are
    // collected again, so spans starting in the widened part are compared and cleared too.
    std::vector<RowSpan> old = StoredSpans(pool, row, start, reach);
    if (!old.empty())
        reach = std::max(reach, old.back().right);
    old = StoredSpans(pool, row, start, reach);
    // Unchanged spans leave the pool and changed untouched.
    if (old == fresh)
        return false;
    // Old spans are cleared before fresh ones are stored, so a fresh span sharing a start column
    // with an old one is not wiped out.
    for (const RowSpan& s : old) pool.SetSpan(row, s.left, row, s.left, false);
    for (const RowSpan& s : fresh) pool.SetSpan(row, s.left, row, s.right, true);
    const CGXRange touched(row, start, row, reach);
    // An invalid or upside-down range counts as empty and is replaced rather than joined.
    if (!changed.IsValid() || changed.top > changed.bottom)
        changed = touched;
    else
        changed.SetUnion(CGXRange(changed), touched);
    return true;
}

bool CGXGridFloatCellsImp::EvalFloatCells(CGXGridCore* grid, fw::DeviceContext* dc, ROWCOL top,
                                          ROWCOL bottom, ROWCOL left, ROWCOL right,
                                          CGXRange& changed) {
    CGXSpanCellPool* pool = FloatPool(grid);
    if (!pool || !dc)
        return false;
    // Header rows never float; left is clamped later by EvalFloatRow.
    top = std::max(top, grid->GetHeaderRows() + 1);
    bottom = std::min(bottom, grid->GetRowCount());
    right = std::min(right, grid->GetColCount());
    if (top > bottom || left > right)
        return false;
    bool any = false;
    if (grid->GetParam()->m_wFloatMode == 1) {
        // Only the cells that wait are worked out; they wait no more.
        CGXDelayedRangePool* delayed = FloatDelayPool(grid);
        if (!delayed)
            return false;
        // Taking the delayed cells removes them from the pool, so each is worked out once until it
        // is delayed again.
        for (const GXDelayedRow& r :
             GXTakeDelayedCells(*delayed, CGXRange(top, left, bottom, right)))
            any = EvalFloatRow(grid, dc, *pool, r.row, r.first, r.last, changed) || any;
        return any;
    }
    for (ROWCOL row = top; row <= bottom; ++row)
        any = EvalFloatRow(grid, dc, *pool, row, left, right, changed) || any;
    return any;
}

void CGXGridFloatCellsImp::DelayFloatCells(CGXGridCore* grid, const CGXRange& range, ROWCOL,
                                           ROWCOL colLimit) {
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_wFloatMode != 1)
        return;
    // The screen's pool learns of changes made while a grid prints as well (a value may change
    // while the pages go out), or the screen would show spans that no longer fit the cells.
    CGXDelayedRangePool* pools[] = {ScreenDelayPool(*param), PrintDelayPool(*param)};
    if (!pools[0] && !pools[1])
        return;
    // With an empty grid or invalid range nothing is queued, but the column limit below still
    // applies.
    const ROWCOL rows = grid->GetRowCount(), cols = grid->GetColCount();
    if (range.IsValid() && rows > 0 && cols > 0) {
        // The cells after the header rows and columns, within the counts.
        CGXRange r = range;
        // Whole rows, columns or the table are resolved to cells, then cut to the cells past the
        // header rows and columns.
        r.ResolveToCells(0, 0, rows, cols);
        r.top = std::max(r.top, grid->GetHeaderRows() + 1);
        r.left = std::max(r.left, grid->GetHeaderCols() + 1);
        r.bottom = std::min(r.bottom, rows);
        r.right = std::min(r.right, cols);
        // Both the screen pool and the printing copy get the same range when they exist.
        if (r.top <= r.bottom && r.left <= r.right)
            for (CGXDelayedRangePool* pool : pools)
                if (pool)
                    pool->AddDelayedRange(r);
    }
    // A float runs along its row: only the columns are capped.
    if (colLimit != GX_INVALID)
        for (CGXDelayedRangePool* pool : pools)
            if (pool)
                pool->LimitCols(colLimit);
}

bool CGXGridFloatCellsImp::EvalDelayedFloatCells(CGXGridCore* grid) {
    // Delayed cells are worked out through the grid's spanned-cell update over the whole table.
    return grid->UpdateSpannedCells(CGXRange().SetTable());
}

bool CGXGridFloatCellsImp::EvalFloatCell(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    CGXRange merged, floated;
    ROWCOL from = col;
    CGXRange left;
    // When the cell to the left lies in a float, evaluation starts at that float's source cell, so
    // a float reaching into this cell is worked out again.
    if (col > 1 && GetFloatedCellRange(grid, row, col - 1, left))
        from = left.left;
    DelayFloatCells(grid, CGXRange(row, from, row, col), GX_INVALID, GX_INVALID);
    // TRUE only when EvalSpans reports success and gives a valid floated range.
    return grid->EvalSpans(CGXRange(row, from, row, col), merged, floated) && floated.IsValid();
}

bool CGXGridFloatCellsImp::EvalAllFloatCells(CGXGridCore* grid) {
    CGXRange merged, floated;
    DelayFloatCells(grid, CGXRange().SetTable(), GX_INVALID, GX_INVALID);
    grid->EvalSpans(CGXRange().SetTable(), merged, floated);
    return floated.IsValid();
}

bool CGXGridFloatCellsImp::StoreFloatedCellSpan(CGXGridCore* grid, ROWCOL top, ROWCOL left,
                                                ROWCOL bottom, ROWCOL right, unsigned) {
    CGXSpanCellPool* pool = FloatPool(grid);
    if (!pool)
        return false;
    bool changed = false;
    CGXRange old;
    // A multi-cell span already starting at (top, left) is cleared first, so shrinking works too.
    if (pool->GetSpan(top, left, old) && old.left == left && old.right > left)
        changed = pool->SetSpan(top, left, top, left, false);
    // With right equal to left no new span is stored, which just removes the float.
    if (right > left)
        changed = pool->SetSpan(top, left, bottom, right, true) || changed;
    return changed;
}

void CGXGridFloatCellsImp::SetFloatedCellSpan(CGXGridCore* grid, ROWCOL top, ROWCOL left,
                                              ROWCOL bottom, ROWCOL right, unsigned flags) {
    // Redraw and hints follow only when the pool actually changed.
    if (StoreFloatedCellSpan(grid, top, left, bottom, right, flags))
        UpdateFloatedCells(grid, top, left, bottom, right, flags, true);
}

void CGXGridFloatCellsImp::UpdateFloatedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left,
                                              ROWCOL bottom, ROWCOL right, unsigned flags,
                                              bool createHint) {
    // The printer's spans are no business of the screen or of the other views.
    if (UsesPrintPools(grid))
        return;
    CGXRange span;
    const bool spanned = GetFloatedCellRange(grid, top, left, span) != nullptr;
    // The redraw gets the span now stored at (top, left), or null when there is none; a false
    // result also suppresses the hint.
    if (!GXRedrawSpanChange(grid, CGXRange(top, left, bottom, right), spanned ? &span : nullptr,
                            flags))
        return;
    // Hints go out only through a CGXGridUpdateHintImp; any other hint component gets none.
    if (createHint && grid->IsHintsEnabled())
        if (auto* hints = dynamic_cast<CGXGridUpdateHintImp*>(grid->GetUpdateHintImp()))
            hints->HintFloatedCells(grid, top, left, bottom, right, flags);
}

void CGXGridFloatCellsImp::ExpandRangeByFloatedSpans(CGXGridCore* grid, CGXRange& range) {
    if (!range.IsValid())
        return;
    range.bottom = std::min(range.bottom, grid->GetRowCount());
    // The r != GX_INVALID test ends the loop should the row counter wrap around.
    for (ROWCOL r = range.top; r <= range.bottom && r != GX_INVALID; ++r) {
        CGXRange span;
        // Only floats touching the range's edge columns widen it; each row is checked and the
        // widest reach is kept.
        if (GetFloatedCellRange(grid, r, range.left, span))
            range.left = std::min(range.left, span.left);
        if (GetFloatedCellRange(grid, r, range.right, span))
            range.right = std::max(range.right, span.right);
    }
}
