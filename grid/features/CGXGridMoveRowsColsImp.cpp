#include "grid/features/CGXGridMoveRowsColsImp.h"

#include "grid/core/CGXData.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/CGXSelectionFrameLock.h"
#include "grid/features/CGXSpanCellPools.h"

#include <algorithm>
#include <vector>

namespace {

// Rows and columns take the same steps; the axis picks the row or the column side of each.
struct Axis {
    bool rows;
    ROWCOL Count(CGXGridCore* g) const { return rows ? g->GetRowCount() : g->GetColCount(); }
    ROWCOL Start(const CGXRange& r) const { return rows ? r.top : r.left; }
    ROWCOL End(const CGXRange& r) const { return rows ? r.bottom : r.right; }
};

// A covering survives a move when it stays in one piece: wholly inside the moved block,
// wholly inside the rows the block passes, or wholly outside both.
bool CoveringStaysWhole(ROWCOL start, ROWCOL end, ROWCOL first, ROWCOL last, ROWCOL dest) {
    const ROWCOL n = last - first + 1;
    const ROWCOL lo = std::min(first, dest), hi = std::max(last, dest + n - 1);
    const ROWCOL passedLo = dest < first ? dest : last + 1;
    const ROWCOL passedHi = dest < first ? first - 1 : dest + n - 1;
    const auto within = [&](ROWCOL a, ROWCOL b) { return start >= a && end <= b; };
    return within(first, last) || within(passedLo, passedHi) || end < lo || start > hi;
}

// Uncovers the coverings that the move would tear apart; TRUE when any was.
bool UncoverTornCoverings(CGXGridCore* g, const Axis& axis, ROWCOL first, ROWCOL last,
                          ROWCOL dest) {
    std::vector<CGXRange> torn;
    for (const CGXRange& r : g->GetParam()->m_CoveredCells)
        if (!CoveringStaysWhole(axis.Start(r), axis.End(r), first, last, dest))
            torn.push_back(r);
    for (const CGXRange& r : torn) g->SetCoveredCellsRowCol(r.top, r.left, r.top, r.left, 0, 0);
    return !torn.empty();
}

// Spans keep the first row (column) of their run: a whole row of horizontal runs can move as it
// is, but a run along the moved axis would name rows that are no longer its own. Those are
// forgotten from the first changed line on and worked out again.
void MoveSpanPools(CGXGridCore* g, CGXGridParam& p, const Axis& axis, ROWCOL first, ROWCOL last,
                   ROWCOL dest) {
    auto* imp = dynamic_cast<CGXSpanCellPoolImp*>(GXGetLibraryState().m_pSpanCellPoolImp);
    if (!imp)
        return;
    const ROWCOL from = std::min(first, dest);
    auto& pools = p.m_apSpanCellPools;  // merge by rows, merge by columns, float
    bool reevaluate = false;
    if (g->GetFloatCellsMode() != 0 && pools[2]) {
        if (axis.rows) {
            imp->LinesMoved(*pools[2], true, first, last, dest);
        } else {
            imp->LinesDropped(*pools[2], false, from);
            reevaluate = true;
        }
    }
    if (g->GetMergeCellsMode() != 0) {
        // The pool whose runs go along the moved axis is dropped, the other one moved.
        CGXOwnedObject* across = pools[axis.rows ? 0 : 1].get();
        CGXOwnedObject* along = pools[axis.rows ? 1 : 0].get();
        if (along)
            imp->LinesDropped(*along, axis.rows, from);
        if (across)
            imp->LinesMoved(*across, axis.rows, first, last, dest);
        reevaluate = reevaluate || along || across;
    }
    if (!reevaluate)
        return;
    CGXRange lines;
    axis.rows ? lines.SetRows(from, g->GetRowCount()) : lines.SetCols(from, g->GetColCount());
    g->DelaySpans(lines);
    g->UpdateSpannedCells(lines);
}

bool StoreMove(CGXGridCore* g, const Axis& axis, ROWCOL first, ROWCOL last, ROWCOL dest,
               bool processed) {
    CGXGridParam* p = g->GetParam();
    // A block that does not lie wholly within the grid, before and after the move, is refused
    // rather than moved partly.
    const ROWCOL count = axis.Count(g);
    if (first == dest || !p || first == 0 || first > last || last > count || dest == 0 ||
        dest - 1 > count - (last - first + 1) || g->IsLockReadOnly())
        return false;
    if (CGXData* data = g->GetData())
        processed =
            (axis.rows ? data->MoveRows(first, last, dest) : data->MoveCols(first, last, dest)) ||
            processed;
    if (!processed)
        return false;
    g->NotifyStructureChange(1);
    g->SetModifiedFlag(true);
    if (auto* hide = g->GetHideCellsImp())
        axis.rows ? hide->RowsMoved(g, first, last, dest) : hide->ColsMoved(g, first, last, dest);
    if (axis.rows) {
        p->m_RowHeights.MoveKeys(first, last, dest);
        p->m_SelRects.MoveRowsInRanges(first, last, dest, count);
        p->m_CoveredCells.MoveRowsInRanges(first, last, dest, count);
    } else {
        p->m_ColWidths.MoveKeys(first, last, dest);
        p->m_SelRects.MoveColsInRanges(first, last, dest, count);
        p->m_CoveredCells.MoveColsInRanges(first, last, dest, count);
    }
    p->RebuildCoveredCellPool();
    g->FreeObjectCache();
    MoveSpanPools(g, *p, axis, first, last, dest);
    return true;
}

// A block taken from above the first scrolled row (column) to below it pulls the rows it
// passes up by its size: the first scrolled row follows them, so that the same rows stay on
// screen. Not when frozen rows take part or spans are on, which the whole grid shows anew.
void KeepShownLinesStill(CGXGridCore* g, const Axis& axis, ROWCOL first, ROWCOL last, ROWCOL dest,
                         unsigned flags) {
    const ROWCOL n = last - first + 1;
    const ROWCOL f = dest > first ? dest + n : dest;
    const auto frozen = [&](ROWCOL i) { return axis.rows ? g->IsFrozenRow(i) : g->IsFrozenCol(i); };
    if ((flags & 1) != 0 || frozen(first) || frozen(last) || frozen(f) ||
        g->GetFloatCellsMode() != 0 || g->GetMergeCellsMode() != 0)
        return;
    const ROWCOL top = axis.rows ? g->GetTopRow() : g->GetLeftCol();
    if (last < top && f >= top)
        axis.rows ? g->SetTopRow(top - n, 0, false) : g->SetLeftCol(top - n, 0, false);
}

void UpdateMove(CGXGridCore* g, const Axis& axis, ROWCOL first, ROWCOL last, ROWCOL dest,
                unsigned flags, bool createHint) {
    g->ResetVisibleCache();
    ROWCOL row = 0, col = 0;
    if (g->GetCurrentCell(row, col, true)) {
        ROWCOL& moved = axis.rows ? row : col;
        moved = GXMovedIndex(moved, first, last, dest);
        g->StoreCurrentCell(true, row, col);
        // The control follows its cell, active or not: a cell that is never drawn (its column
        // narrowed to nothing) would otherwise take typing for the line that moved away.
        if (CGXControl* control = g->GetControl(row, col))
            control->Init(row, col);
    }
    CGXGridParam* p = g->GetParam();
    if (p && !p->m_SelRects.IsEmpty())
        g->UpdateSelectionFrame(&p->m_SelRects.GetHead());
    if (p && !p->m_bLockUpdate)
        KeepShownLinesStill(g, axis, first, last, dest, flags);
    // Every row (column) from the smaller of first and dest on may show another one now, and
    // so may the row headers that number them: the whole grid is redrawn.
    if ((flags & 7) != 0) {
        g->Redraw(flags);
        g->UpdateScrollbars();
    }
    // A redraw calls the after-update object itself; it learns of each move once.
    if ((flags & 7) == 0 || !p || p->m_bLockUpdate)
        g->CallAfterUpdate();
    if (auto* f = g->HintSender(createHint))
        axis.rows ? f->HintMoveRows(g, first, last, dest, flags)
                  : f->HintMoveCols(g, first, last, dest, flags);
}

// Keeps the selection frame still while a move runs.
bool Move(CGXGridCore* g, const Axis& axis, ROWCOL first, ROWCOL last, ROWCOL dest, unsigned flags,
          int ctCmd) {
    if (!g->GetParam() || !g->TransferCurrentCell(true, 2, true))
        return false;
    CGXSelectionFrameLock frameLock(*g);
    const bool transaction = ctCmd == 0;
    if (transaction) {
        g->BeginTrans(GXLibraryText(axis.rows ? 20162 : 20163).c_str());
        if (first != dest && UncoverTornCoverings(g, axis, first, last, dest))
            flags = (flags & ~7u) | 1u;
    }
    // The cell store records what it needs to reverse the move only when the move is undoable.
    const bool wasRecording = g->SetUndoRecording(g->GetParam()->IsEnableUndo() && ctCmd != 1);
    const bool moved =
        axis.rows ? g->StoreMoveRows(first, last, dest) : g->StoreMoveCols(first, last, dest);
    g->SetUndoRecording(wasRecording);
    if (!moved) {
        // Only what this move recorded goes, and only its own transaction is undone: commands
        // recorded before it stay.
        g->DiscardEngineUndoInfo();
        if (transaction)
            g->Rollback();
        return false;
    }
    axis.rows ? g->UpdateMoveRows(first, last, dest, flags, true)
              : g->UpdateMoveCols(first, last, dest, flags, true);
    if (g->IsRecordingUndo(ctCmd)) {
        CGXAbstractCommandFactory* factory = g->GetCommandFactory();
        const ROWCOL back = last + dest - first;
        auto cmd = axis.rows ? factory->CreateMoveRowsCmd(dest, back, first)
                             : factory->CreateMoveColsCmd(dest, back, first);
        if (cmd)
            g->AddCommand(std::move(cmd), ctCmd);
        if (ctCmd == 2 || ctCmd == 3)
            if (auto* f = dynamic_cast<CGXCommandFactory*>(factory)) {
                ROWCOL row = 0, col = 0;
                if (!g->GetCurrentCell(row, col, true)) {
                    row = g->GetParam()->m_nCurrentRow;
                    col = g->GetParam()->m_nCurrentCol;
                }
                axis.rows ? f->ShowCellAfterUndo(g, dest, col, false)
                          : f->ShowCellAfterUndo(g, row, dest, false);
            }
    }
    if (transaction)
        g->CommitTrans();
    return true;
}

}  // namespace

ROWCOL GXMovedIndex(ROWCOL g, ROWCOL first, ROWCOL last, ROWCOL dest) {
    const ROWCOL n = last - first + 1;
    const ROWCOL f = dest > first ? dest + n : dest;
    if (g >= first && g <= last)
        return g >= f ? g + f - first : g + f - last - 1;
    if (g > last && g < f)
        return g - n;
    if (g >= f && g < first)
        return g + n;
    return g;
}

bool CGXGridMoveRowsColsImp::StoreMoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last,
                                           ROWCOL dest, bool processed) {
    return StoreMove(grid, Axis{true}, first, last, dest, processed);
}
bool CGXGridMoveRowsColsImp::StoreMoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last,
                                           ROWCOL dest, bool processed) {
    return StoreMove(grid, Axis{false}, first, last, dest, processed);
}
void CGXGridMoveRowsColsImp::UpdateMoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last,
                                            ROWCOL dest, unsigned flags, bool createHint) {
    UpdateMove(grid, Axis{true}, first, last, dest, flags, createHint);
}
void CGXGridMoveRowsColsImp::UpdateMoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last,
                                            ROWCOL dest, unsigned flags, bool createHint) {
    UpdateMove(grid, Axis{false}, first, last, dest, flags, createHint);
}
bool CGXGridMoveRowsColsImp::MoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest,
                                      unsigned flags, int ctCmd) {
    return Move(grid, Axis{true}, first, last, dest, flags, ctCmd);
}
bool CGXGridMoveRowsColsImp::MoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest,
                                      unsigned flags, int ctCmd) {
    return Move(grid, Axis{false}, first, last, dest, flags, ctCmd);
}
