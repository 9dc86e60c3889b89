#include "grid/features/CGXGridMergeCellsImp.h"

#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXGridUpdateHintImp.h"
#include "grid/features/CGXSpanCellPools.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace {

constexpr unsigned kMergeHorz = 1, kMergeVert = 2, kMergeByValue = 4;

// Bit 0 of the mode: the delayed evaluation, which also passes over hidden rows and columns.
bool Delayed(const CGXGridParam& param) {
    return (param.m_wMergeMode & 1) != 0;
}

CGXDelayedRangePool* MergeDelayPool(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    return param ? dynamic_cast<CGXDelayedRangePool*>(param->m_apDelayedRangePools[1].get())
                 : nullptr;
}

CGXSpanCellPool* MergePool(CGXGridCore* grid, int direction) {
    CGXGridParam* param = grid->GetParam();
    CGXOwnedObject* pool = param ? param->m_apSpanCellPools[direction == 0 ? 0 : 1].get() : nullptr;
    // Asked for every cell a fit or a paint looks at: a pool made as a span pool (as this
    // feature makes them) is told by its type alone, without the cast's search.
    if (pool && typeid(*pool) == typeid(CGXSpanCellPool))
        return static_cast<CGXSpanCellPool*>(pool);
    return dynamic_cast<CGXSpanCellPool*>(pool);
}

struct Run {
    ROWCOL first, last;
    bool operator==(const Run&) const = default;
};

// The cell of a line (a row for direction 0, a column for 1) at position i.
ROWCOL RowOf(int direction, ROWCOL line, ROWCOL i) {
    return direction == 0 ? line : i;
}
ROWCOL ColOf(int direction, ROWCOL line, ROWCOL i) {
    return direction == 0 ? i : line;
}

// The stored spans of more than one cell along a line between from and to.
std::vector<Run> StoredRuns(const CGXSpanCellPool& pool, int direction, ROWCOL line, ROWCOL from,
                            ROWCOL to) {
    std::vector<Run> runs;
    for (ROWCOL i = from; i <= to; ++i) {
        CGXRange r;
        if (!pool.GetSpan(RowOf(direction, line, i), ColOf(direction, line, i), r))
            continue;
        const ROWCOL first = direction == 0 ? r.left : r.top;
        const ROWCOL last = direction == 0 ? r.right : r.bottom;
        if (first == i && last > i) {
            runs.push_back({first, last});
            i = last;
        }
    }
    return runs;
}

}  // namespace

void CGXGridMergeCellsImp::SetMergeCellsMode(CGXGridCore* grid, std::uint16_t mode, bool redraw) {
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_wMergeMode == mode)
        return;
    param->m_wMergeMode = mode;
    for (std::size_t i = 0; i < 2; ++i) {
        param->m_apSpanCellPools[i].reset();
        if (mode & 3)
            param->m_apSpanCellPools[i] = std::make_unique<CGXSpanCellPool>();
    }
    param->m_apDelayedRangePools[1].reset();
    if (Delayed(*param)) {
        // Every cell waits for its first evaluation.
        param->m_apDelayedRangePools[1] = std::make_unique<CGXDelayedRangePool>();
        DelayMergeCells(grid, CGXRange().SetTable(), GX_INVALID, GX_INVALID);
    }
    if (redraw)
        grid->Redraw(GX_INVALIDATE);
}

CGXRange* CGXGridMergeCellsImp::GetMergedCellRange(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                                   CGXRange& range, int direction) {
    for (int d = 0; d < 2; ++d) {
        if (direction != -1 && direction != d)
            continue;
        CGXSpanCellPool* pool = MergePool(grid, d);
        CGXRange r;
        if (!pool || !pool->GetSpan(row, col, r))
            continue;
        if (d == 0 && r.left < r.right) {
            range.SetCells(row, r.left, row, r.right);
            return &range;
        }
        if (d == 1 && r.top < r.bottom) {
            range.SetCells(r.top, col, r.bottom, col);
            return &range;
        }
    }
    return nullptr;
}

bool CGXGridMergeCellsImp::CanMergeCell(CGXGridCore* grid, CGXControl* control, ROWCOL row,
                                        ROWCOL col, const CGXStyle& style, int direction) {
    CGXGridParam* param = grid->GetParam();
    if (param && Delayed(*param) && (grid->IsRowHidden(row) || grid->IsColHidden(col)))
        return true;
    if (!param || (param->m_wMergeMode & 3) == 0 || !style.GetIncludeMergeCell())
        return false;
    const unsigned bits = style.GetMergeCell();
    const bool allowed = direction == 0 ? (bits & kMergeHorz) && !(param->m_wMergeMode & 8)
                                        : (bits & kMergeVert) && !(param->m_wMergeMode & 4);
    CGXRange covering;
    if (!allowed || grid->GetCoveredCellsRowCol(row, col, covering))
        return false;
    // The control agrees when the cell has a value.
    return control && !style.GetValue().empty();
}

bool CGXGridMergeCellsImp::CanMergeCells(const CGXStyle& a, const CGXStyle& b) {
    if (!a.GetIncludeMergeCell() || !b.GetIncludeMergeCell())
        return false;
    if ((a.GetMergeCell() & kMergeByValue) && (b.GetMergeCell() & kMergeByValue))
        return a.GetValue() == b.GetValue();
    return a.IsSubSet(b) && b.IsSubSet(a);
}

bool CGXGridMergeCellsImp::CanPair(CGXGridCore* grid, ROWCOL r1, ROWCOL c1, ROWCOL r2, ROWCOL c2,
                                   int direction) {
    // A covered cell merges with nothing (but in the delayed mode, which takes hidden cells in
    // first): that is asked before a style is composed, which the cells of a covering under
    // its top one would be for nothing, as none of them is drawn.
    const CGXGridParam* param = grid->GetParam();
    const bool coverFirst = param && !Delayed(*param);
    CGXRange covering;
    if (coverFirst && grid->GetCoveredCellsRowCol(r1, c1, covering))
        return false;
    // The second lookup may compose and cache afresh, dropping the first cell's cached style:
    // the first is kept as a copy, once it can merge at all (most cells cannot).
    const CGXStyle& first = grid->LookupStyleRowCol(r1, c1);
    if (!CanMergeCell(grid, grid->GetRegisteredControl(first.GetControl()), r1, c1, first,
                      direction))
        return false;
    if (coverFirst && grid->GetCoveredCellsRowCol(r2, c2, covering))
        return false;
    const CGXStyle a = first;
    const CGXStyle& b = grid->LookupStyleRowCol(r2, c2);
    return CanMergeCell(grid, grid->GetRegisteredControl(b.GetControl()), r2, c2, b, direction) &&
           CanMergeCells(a, b);
}

namespace {

// One line (a row for direction 0, a column for 1) whose runs of merged cells are worked out
// between `lo` and `hi`: with a bound, no cell outside it is read, and a run that may go on
// past an open edge is left as it stands.
template <class Pairs>
struct MergeLine {
    CGXGridCore* grid;
    CGXSpanCellPool& pool;
    int direction;
    ROWCOL line;
    ROWCOL lo, hi;
    bool openBefore, openAfter;
    // In the delayed mode hidden lines are passed over: the cells on either side of them are
    // neighbours, and a run that joins them takes the hidden cells in.
    bool passHidden;
    // Whether cells i and j of the line may merge; asked for every pair while a window paints,
    // so called directly rather than through a std::function.
    Pairs pairs;

    bool Hidden(ROWCOL i) const {
        return passHidden && (direction == 0 ? grid->IsColHidden(i) : grid->IsRowHidden(i));
    }
    // The neighbours of cell i along the line (before `lo` or past `hi` when none).
    ROWCOL Next(ROWCOL i) const {
        do ++i;
        while (i <= hi && Hidden(i));
        return i;
    }
    ROWCOL Prev(ROWCOL i) const {
        do --i;
        while (i >= lo && Hidden(i));
        return i;
    }
    // The stored span of cell i along the line (i itself when none).
    ROWCOL Stored(ROWCOL i, bool last) const {
        CGXRange r;
        if (!pool.GetSpan(RowOf(direction, line, i), ColOf(direction, line, i), r))
            return i;
        return direction == 0 ? (last ? r.right : r.left) : (last ? r.bottom : r.top);
    }
    CGXRange Cells(ROWCOL first, ROWCOL last) const {
        return CGXRange(RowOf(direction, line, first), ColOf(direction, line, first),
                        RowOf(direction, line, last), ColOf(direction, line, last));
    }

    // The part from `from` to `to` grown by the runs, stored or new, that reach into it from
    // either side; false when nothing of it is left to work out.
    bool Part(ROWCOL from, ROWCOL to, ROWCOL& start, ROWCOL& end) const {
        start = std::max(from, lo);
        start = std::max(lo, std::min(start, Stored(start, false)));
        if (Hidden(start))
            start = Prev(start) >= lo ? Prev(start) : Next(start);
        if (start > hi)
            return false;
        for (ROWCOL p = Prev(start); p >= lo && pairs(p, start); p = Prev(start)) start = p;
        end = std::max(std::min(to, hi), start);
        end = std::min(hi, std::max(end, Stored(end, true)));
        while (end > start && Hidden(end)) --end;
        for (ROWCOL n = Next(end); n <= hi && pairs(end, n); n = Next(end)) end = n;
        return true;
    }

    // The runs of more than one cell the cells between start and end make now.
    std::vector<Run> FreshRuns(ROWCOL start, ROWCOL end) const {
        std::vector<Run> fresh;
        for (ROWCOL i = start; i <= end; i = Next(i)) {
            ROWCOL last = i;
            for (ROWCOL n = Next(last); n <= end && pairs(last, n); n = Next(last)) last = n;
            if (last > i)
                fresh.push_back({i, last});
            i = last;
        }
        return fresh;
    }

    // With a bound, what lies at an open edge is not known whole: the runs stored there stay,
    // and a run found there is not stored (nor one that would overlap a run that stays); in
    // the delayed mode the cells of a run left open wait for a whole evaluation. Gives how far
    // the runs still to be replaced reach.
    ROWCOL KeepOpenEdges(ROWCOL start, ROWCOL end, std::vector<Run>& old, std::vector<Run>& fresh,
                         CGXDelayedRangePool* delayed) const {
        std::vector<Run> kept;
        auto atEdge = [&](const Run& r) {
            return (openBefore && r.first <= lo) || (openAfter && r.last >= hi);
        };
        auto overlaps = [](const std::vector<Run>& runs, const Run& r) {
            return std::any_of(runs.begin(), runs.end(), [&](const Run& k) {
                return k.first <= r.last && r.first <= k.last;
            });
        };
        const ROWCOL before = Stored(start, false);
        if (before < start)
            kept.push_back({before, Stored(start, true)});
        std::erase_if(old, [&](const Run& r) {
            if (!atEdge(r) && r.last <= hi)
                return false;
            kept.push_back(r);
            return true;
        });
        std::vector<Run> open;
        std::erase_if(fresh, [&](const Run& r) {
            if (atEdge(r)) {
                open.push_back(r);
                return true;
            }
            return overlaps(kept, r);
        });
        std::erase_if(old, [&](const Run& r) { return overlaps(open, r); });
        if (delayed)
            for (const Run& r : open) delayed->AddDelayedRange(Cells(r.first, r.last));
        ROWCOL reach = end;
        for (const Run& r : old) reach = std::max(reach, r.last);
        return reach;
    }
};

}  // namespace

bool CGXGridMergeCellsImp::EvalLine(CGXGridCore* grid, CGXSpanCellPool& pool, int direction,
                                    ROWCOL line, ROWCOL from, ROWCOL to, CGXRange& changed) {
    const ROWCOL count = direction == 0 ? grid->GetColCount() : grid->GetRowCount();
    const ROWCOL first = (direction == 0 ? grid->GetHeaderCols() : grid->GetHeaderRows()) + 1;
    const CGXRange* bound = grid->GetSpanBound();
    const ROWCOL lo = bound ? std::max(first, direction == 0 ? bound->left : bound->top) : first;
    const ROWCOL hi =
        bound ? std::min(count, direction == 0 ? bound->right : bound->bottom) : count;
    const bool passHidden = Delayed(*grid->GetParam());
    // A hidden line itself keeps its runs.
    if (passHidden && (direction == 0 ? grid->IsRowHidden(line) : grid->IsColHidden(line)))
        return false;
    auto pairs = [&](ROWCOL i, ROWCOL j) {
        return CanPair(grid, RowOf(direction, line, i), ColOf(direction, line, i),
                       RowOf(direction, line, j), ColOf(direction, line, j), direction);
    };
    const MergeLine<decltype(pairs)> m{grid, pool,       direction,  line,       lo,
                                       hi,   lo > first, hi < count, passHidden, pairs};
    ROWCOL start = 0, end = 0;
    if (!m.Part(from, to, start, end))
        return false;
    std::vector<Run> fresh = m.FreshRuns(start, end);
    ROWCOL reach = end;
    std::vector<Run> old = StoredRuns(pool, direction, line, start, reach);
    if (!old.empty())
        reach = std::max(reach, old.back().last);
    old = StoredRuns(pool, direction, line, start, reach);
    if (bound)
        reach =
            m.KeepOpenEdges(start, end, old, fresh, passHidden ? MergeDelayPool(grid) : nullptr);
    if (old == fresh)
        return false;
    for (const Run& r : old) {
        const CGXRange cell = m.Cells(r.first, r.first);
        pool.SetSpan(cell.top, cell.left, cell.bottom, cell.right, false);
    }
    for (const Run& r : fresh) {
        const CGXRange cells = m.Cells(r.first, r.last);
        pool.SetSpan(cells.top, cells.left, cells.bottom, cells.right, true);
    }
    const CGXRange touched = m.Cells(start, reach);
    if (!changed.IsValid())
        changed = touched;
    else
        changed.SetUnion(CGXRange(changed), touched);
    return true;
}

bool CGXGridMergeCellsImp::EvalMergeCells(CGXGridCore* grid, ROWCOL top, ROWCOL bottom, ROWCOL left,
                                          ROWCOL right, CGXRange& changed) {
    CGXGridParam* param = grid->GetParam();
    if (!param || (param->m_wMergeMode & 3) == 0)
        return false;
    top = std::max(top, grid->GetHeaderRows() + 1);
    left = std::max(left, grid->GetHeaderCols() + 1);
    bottom = std::min(bottom, grid->GetRowCount());
    right = std::min(right, grid->GetColCount());
    if (top > bottom || left > right)
        return false;
    bool any = false;
    if (Delayed(*param)) {
        // Only the cells that wait are worked out; they wait no more.
        CGXDelayedRangePool* delayed = MergeDelayPool(grid);
        if (!delayed)
            return false;
        const std::vector<GXDelayedRow> cells =
            GXTakeDelayedCells(*delayed, CGXRange(top, left, bottom, right));
        if (CGXSpanCellPool* rows = MergePool(grid, 0); rows && !(param->m_wMergeMode & 8))
            for (const GXDelayedRow& r : cells)
                any = EvalLine(grid, *rows, 0, r.row, r.first, r.last, changed) || any;
        if (CGXSpanCellPool* cols = MergePool(grid, 1); cols && !(param->m_wMergeMode & 4))
            for (ROWCOL col = left; col <= right; ++col)
                for (const auto& [from, to] : GXDelayedRunsOfCol(cells, col))
                    any = EvalLine(grid, *cols, 1, col, from, to, changed) || any;
        return any;
    }
    if (CGXSpanCellPool* rows = MergePool(grid, 0); rows && !(param->m_wMergeMode & 8))
        for (ROWCOL row = top; row <= bottom; ++row)
            any = EvalLine(grid, *rows, 0, row, left, right, changed) || any;
    if (CGXSpanCellPool* cols = MergePool(grid, 1); cols && !(param->m_wMergeMode & 4))
        for (ROWCOL col = left; col <= right; ++col)
            any = EvalLine(grid, *cols, 1, col, top, bottom, changed) || any;
    return any;
}

void CGXGridMergeCellsImp::DelayMergeCells(CGXGridCore* grid, const CGXRange& range,
                                           ROWCOL rowLimit, ROWCOL colLimit) {
    // Every store of a cell passes here: outside the delayed mode nothing waits, and the pool
    // is not looked for.
    CGXGridParam* param = grid->GetParam();
    if (!param || !Delayed(*param))
        return;
    CGXDelayedRangePool* pool = MergeDelayPool(grid);
    if (!pool)
        return;
    const ROWCOL rows = grid->GetRowCount(), cols = grid->GetColCount();
    if (range.IsValid() && rows > 0 && cols > 0) {
        CGXRange r = range;
        r.ResolveToCells(1, 1, rows, cols);
        r.top = std::max<ROWCOL>(r.top, 1);
        r.left = std::max<ROWCOL>(r.left, 1);
        r.bottom = std::min(r.bottom, rows);
        r.right = std::min(r.right, cols);
        // Runs pass over hidden lines: those next to the range change with it.
        while (r.top > 1 && grid->IsRowHidden(r.top - 1)) --r.top;
        while (r.bottom < rows && grid->IsRowHidden(r.bottom + 1)) ++r.bottom;
        while (r.left > 1 && grid->IsColHidden(r.left - 1)) --r.left;
        while (r.right < cols && grid->IsColHidden(r.right + 1)) ++r.right;
        if (r.top <= r.bottom && r.left <= r.right)
            pool->AddDelayedRange(r);
    }
    if (rowLimit != GX_INVALID)
        pool->LimitRows(rowLimit);
    if (colLimit != GX_INVALID)
        pool->LimitCols(colLimit);
}

void CGXGridMergeCellsImp::SetMergedCellSpan(CGXGridCore* grid, int direction, ROWCOL top,
                                             ROWCOL left, ROWCOL bottom, ROWCOL right,
                                             unsigned flags) {
    CGXSpanCellPool* pool = MergePool(grid, direction);
    if (!pool)
        return;
    CGXRange old;
    if (pool->GetSpan(top, left, old))
        pool->SetSpan(top, left, top, left, false);
    if (top != bottom || left != right)
        pool->SetSpan(top, left, bottom, right, true);
    UpdateMergedCells(grid, top, left, bottom, right, flags, true);
}

void CGXGridMergeCellsImp::UpdateMergedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left,
                                             ROWCOL bottom, ROWCOL right, unsigned flags,
                                             bool createHint) {
    CGXRange span;
    const bool spanned = GetMergedCellRange(grid, top, left, span, -1) != nullptr;
    if (!GXRedrawSpanChange(grid, CGXRange(top, left, bottom, right), spanned ? &span : nullptr,
                            flags))
        return;
    if (createHint && grid->IsHintsEnabled())
        if (auto* hints = dynamic_cast<CGXGridUpdateHintImp*>(grid->GetUpdateHintImp()))
            hints->HintMergedCells(grid, top, left, bottom, right, flags);
}

void CGXGridMergeCellsImp::ExpandRangeByMergedSpans(CGXGridCore* grid, CGXRange& range) {
    if (!range.IsValid())
        return;
    range.bottom = std::min(range.bottom, grid->GetRowCount());
    range.right = std::min(range.right, grid->GetColCount());
    for (bool grown = true; grown;) {
        grown = false;
        const CGXRange before = range;
        auto take = [&](ROWCOL row, ROWCOL col) {
            CGXRange span;
            for (int d = 0; d < 2; ++d)
                if (GetMergedCellRange(grid, row, col, span, d))
                    range.SetUnion(CGXRange(range), span);
        };
        for (ROWCOL c = before.left; c <= before.right && c != GX_INVALID; ++c) {
            take(before.top, c);
            take(before.bottom, c);
        }
        for (ROWCOL r = before.top; r <= before.bottom && r != GX_INVALID; ++r) {
            take(r, before.left);
            take(r, before.right);
        }
        grown = !(before.top == range.top && before.left == range.left &&
                  before.bottom == range.bottom && before.right == range.right);
    }
}
