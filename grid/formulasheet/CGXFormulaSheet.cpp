/*
 * Keeps a formula engine sheet beside the grid's own cell data and makes every change to the
 * store's structure reach both. Each insert, remove, move, sort or copy is first done on the
 * engine sheet, which rewrites the formula references. The area it touched is then added to the
 * engine's changed ranges, and most of these methods then pass the call on to the CGXData base. A
 * GXUndoRecordingScope ties engine undo recording to undoSwitch_, and CollectUndo gathers what was
 * recorded. pendingUndo_ and every CGXUndoEngineCellsInfo carry poolToken_, so saved cells can
 * tell whether their pool still exists. recalcDue_ is set by resets and option changes and cleared
 * only by Recalc.
 */
#include "grid/formulasheet/CGXFormulaSheet.h"

#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"

#include "grid/formula/CellContents.h"
#include "grid/formula/EngineState.h"
#include "grid/formula/RangeOps.h"
#include "grid/formula/Recalc.h"
#include "grid/formulasheet/GXFormulaSheetRanges.h"

#include <algorithm>

using namespace formula;

// Runtime class record: it names CGXData's record as the base and CreateInstance as the factory.
const fw::RuntimeClass CGXFormulaSheet::kClass{"CGXFormulaSheet", 1, &CGXData::kClass,
                                               fw::CreateInstance<CGXFormulaSheet>};

// A fresh pool token is made with each engine sheet; owner points the engine back at this store.
CGXFormulaSheet::CGXFormulaSheet() : sheet_(GXCreateSheet()), poolToken_(std::make_shared<int>()) {
    Engine().owner = this;
}

// The saved cell copies are released first, while the engine sheet they were cloned from still
// exists.
CGXFormulaSheet::~CGXFormulaSheet() {
    pendingUndo_.reset();
    GXDestroySheet(sheet_);
}

GXEngineSheet& CGXFormulaSheet::Engine() const {
    return *GXGetSheet(sheet_);
}

// Both values are unsigned, so 0 always passes; columns allow one more than GX_MAX_COL, the same
// bound RemoveCols uses for its count.
bool CGXFormulaSheet::InSheet(ROWCOL row, ROWCOL col) const {
    return row <= static_cast<ROWCOL>(GX_MAX_ROW) && col <= static_cast<ROWCOL>(GX_MAX_COL) + 1;
}

// Null both outside the sheet's bounds and where the engine holds no cell.
GXEngineCell* CGXFormulaSheet::FindCell(ROWCOL row, ROWCOL col) const {
    if (!InSheet(row, col))
        return nullptr;
    return GXFindCell(Engine(), GXEngineRow(row), GXEngineCol(col));
}

// The engine compares every new changed range with those it holds; a store of many cells (a
// paste, a copy from a plain store) would make that quadratic, so past a few dozen ranges they
// become their bounding range: it marks at least every dependant, which is all that counts.
void CGXFormulaSheet::Changed(ROWCOL row, ROWCOL col) {
    // Example: while fewer than 64 ranges are held, each changed cell is added as its own range;
    // the 65th call folds all of them and the cell into one rectangle.
    constexpr std::size_t kMaxChangedRanges = 64;
    const GXRangeRef cell = GXMakeCell(GXEngineRow(row), GXEngineCol(col));
    std::vector<GXRangeRef>& ranges = Engine().changedRanges;
    if (ranges.size() < kMaxChangedRanges) {
        GXAddChangedRange(sheet_, cell);
        return;
    }
    int top = cell.firstRow(), left = cell.firstCol();
    int bottom = cell.lastRow(), right = cell.lastCol();
    for (const GXRangeRef& r : ranges) {
        top = std::min(top, r.firstRow());
        left = std::min(left, r.firstCol());
        bottom = std::max(bottom, r.lastRow());
        right = std::max(right, r.lastCol());
    }
    // The list is replaced by that single range, so later calls go back to adding cells one by one
    // until the limit is reached again.
    ranges.assign(1, GXMakeRange(top, left, bottom, right));
}

// The pending undo copies belong to the old pool, so they are dropped before the reset; owner is
// set again once the sheet has been reset.
void CGXFormulaSheet::ResetEngine() {
    recalcDue_ = true;
    pendingUndo_.reset();
    GXResetSheet(sheet_);
    Engine().owner = this;
    // Saved cells of the old pool went with it.
    poolToken_ = std::make_shared<int>();
}

// The base data is cleared first, then the engine starts over empty and with a recalculation due.
void CGXFormulaSheet::DeleteContents() {
    CGXData::DeleteContents();
    ResetEngine();
}

// A computing store copies and moves cells inside itself, so that formulas keep their
// references relative to where they land: copy and cut go through the grids' direct copy and
// move, and whole rows and columns may be moved.
void CGXFormulaSheet::InitParam(CGXGridParam* param) {
    if (!param)
        return;
    param->m_bDirectCopyPaste = true;
    param->m_bDirectCutPaste = true;
    param->m_bAllowMoveRows = true;
    param->m_bAllowMoveCols = true;
}

// --- rows and columns --------------------------------------------------------------------------

bool CGXFormulaSheet::InsertRows(ROWCOL row, ROWCOL count) {
    // The CellStoreChange guard spans the whole call, the engine update and the base update alike.
    const CGXGridCore::CellStoreChange change(GetBoundGrid());
    GXUndoRecordingScope recording(Engine().undoRecording, undoSwitch_);
    // The count is clamped before the cast to int, so a very large unsigned count becomes
    // GX_MAX_ROW instead of wrapping.
    GXInsertRows(sheet_, GXEngineRow(row), static_cast<int>(std::min<ROWCOL>(count, GX_MAX_ROW)));
    CollectUndo(true, false);
    return CGXData::InsertRows(row, count);
}

bool CGXFormulaSheet::InsertCols(ROWCOL col, ROWCOL count) {
    const CGXGridCore::CellStoreChange change(GetBoundGrid());
    GXUndoRecordingScope recording(Engine().undoRecording, undoSwitch_);
    GXInsertCols(sheet_, GXEngineCol(col), static_cast<int>(std::min<ROWCOL>(count, GX_MAX_COL)));
    CollectUndo(true, false);
    return CGXData::InsertCols(col, count);
}

bool CGXFormulaSheet::RemoveRows(ROWCOL from, ROWCOL to) {
    const CGXGridCore::CellStoreChange change(GetBoundGrid());
    GXUndoRecordingScope recording(Engine().undoRecording, undoSwitch_);
    // When from is past to, the engine is left alone, but the call still goes to the base.
    if (from <= to) {
        const ROWCOL count = std::min<ROWCOL>(to - from + 1, GX_MAX_ROW);
        // Saving must come before GXRemoveRows, since afterwards the removed cells and the old
        // references are gone.
        SaveBeforeRemoval(GXMakeRange(GXEngineRow(from), 0, GXEngineRow(to), GX_MAX_COL));
        GXRemoveRows(sheet_, GXEngineRow(from), static_cast<int>(count));
        CollectUndo(false, false);
        CollectUndo(true, false);
    }
    return CGXData::RemoveRows(from, to);
}

bool CGXFormulaSheet::RemoveCols(ROWCOL from, ROWCOL to) {
    const CGXGridCore::CellStoreChange change(GetBoundGrid());
    GXUndoRecordingScope recording(Engine().undoRecording, undoSwitch_);
    if (from <= to) {
        // Columns clamp to GX_MAX_COL + 1, matching the column bound InSheet accepts.
        const ROWCOL count = std::min<ROWCOL>(to - from + 1, GX_MAX_COL + 1);
        SaveBeforeRemoval(GXMakeRange(1, GXEngineCol(from), GX_MAX_ROW, GXEngineCol(to)));
        GXRemoveCols(sheet_, GXEngineCol(from), static_cast<int>(count));
        CollectUndo(false, false);
        CollectUndo(true, false);
    }
    return CGXData::RemoveCols(from, to);
}

// The engine frees the cells of removed rows or columns and rewrites the references of every
// formula to them without keeping the old state; while recording, copies of those cells and of
// every formula are saved first, so undo after re-inserting puts them all back.
void CGXFormulaSheet::SaveBeforeRemoval(const GXRangeRef& removed) {
    GXEngineSheet& s = Engine();
    if (!s.undoRecording)
        return;
    // Only cells flagged GX_CF_LINKED are saved: every formula, plus the value cells inside the
    // removed range.
    std::vector<GXEngineCell*> copies;
    for (GXCellList* list : {&s.values, &s.formulas}) {
        GXListIterator it(*list);
        std::vector<GXEngineCell*> cells;
        while (GXEngineCell* c = it.Next())
            if (c->has(GX_CF_LINKED) && (c->formula || removed.contains(c->row, c->col)))
                cells.push_back(c);
        for (GXEngineCell* c : cells) copies.push_back(GXCloneCell(*list, *c));
    }
    if (copies.empty())
        return;
    // The undo record is made only when there is something to save, and it is tied to the current
    // pool.
    if (!pendingUndo_)
        pendingUndo_ = std::make_unique<CGXUndoEngineCellsInfo>(poolToken_);
    std::vector<GXEngineCell*>& first = pendingUndo_->m_first;
    // New copies go in front of those saved by earlier removals in the same undo record.
    first.insert(first.begin(), copies.begin(), copies.end());
}

bool CGXFormulaSheet::MoveRows(ROWCOL from, ROWCOL to, ROWCOL dest) {
    const CGXGridCore::CellStoreChange change(GetBoundGrid());
    GXUndoRecordingScope recording(Engine().undoRecording, undoSwitch_);
    // Example: moving rows 2 to 3 to row 7 marks rows 2 through 7 as changed, since every row in
    // between shifted.
    if (from <= to && InSheet(to, 0) && InSheet(dest, 0)) {
        GXMoveRowsOrCols(sheet_, true, GXEngineRow(from), GXEngineRow(to), GXEngineRow(dest));
        // The rows between the block and its new place hold other cells now.
        GXAddChangedRange(sheet_, GXMakeRange(GXEngineRow(std::min(from, dest)), 0,
                                              GXEngineRow(std::max(to, dest)), GX_MAX_COL));
    }
    // CollectUndo runs even when the bounds check skipped the move.
    CollectUndo(false, false);
    return CGXData::MoveRows(from, to, dest);
}

bool CGXFormulaSheet::MoveCols(ROWCOL from, ROWCOL to, ROWCOL dest) {
    const CGXGridCore::CellStoreChange change(GetBoundGrid());
    GXUndoRecordingScope recording(Engine().undoRecording, undoSwitch_);
    if (from <= to && InSheet(0, to) && InSheet(0, dest)) {
        GXMoveRowsOrCols(sheet_, false, GXEngineCol(from), GXEngineCol(to), GXEngineCol(dest));
        GXAddChangedRange(sheet_, GXMakeRange(1, GXEngineCol(std::min(from, dest)), GX_MAX_ROW,
                                              GXEngineCol(std::max(to, dest))));
    }
    CollectUndo(false, false);
    return CGXData::MoveCols(from, to, dest);
}

bool CGXFormulaSheet::SortMoveRows(const CGXRange& range, const std::vector<ROWCOL>& order) {
    const CGXGridCore::CellStoreChange change(GetBoundGrid());
    // The engine takes the new order as ints; the last argument is true when the range covers
    // whole rows or the whole table.
    std::vector<int> o(order.begin(), order.end());
    const GXRangeRef sorted = GXEngineRange(range, GetRowCount(), GetColCount());
    GXSortMove(sheet_, true, sorted, o, range.IsRows() || range.IsTable());
    // The entire sorted range is marked changed, because any of its cells may now hold another
    // row's content.
    GXAddChangedRange(sheet_, sorted);
    return CGXData::SortMoveRows(range, order);
}

bool CGXFormulaSheet::SortMoveCols(const CGXRange& range, const std::vector<ROWCOL>& order) {
    const CGXGridCore::CellStoreChange change(GetBoundGrid());
    std::vector<int> o(order.begin(), order.end());
    const GXRangeRef sorted = GXEngineRange(range, GetRowCount(), GetColCount());
    GXSortMove(sheet_, false, sorted, o, range.IsCols() || range.IsTable());
    GXAddChangedRange(sheet_, sorted);
    return CGXData::SortMoveCols(range, order);
}

// --- blocks --------------------------------------------------------------------------------------

bool CGXFormulaSheet::CopyCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol) {
    const CGXGridCore::CellStoreChange change(GetBoundGrid());
    // A destination outside the sheet fails without touching either store.
    if (!InSheet(destRow, destCol))
        return false;
    const GXRangeRef src = GXEngineRange(source, GetRowCount(), GetColCount());
    GXCopyCells(sheet_, src, GXEngineRow(destRow), GXEngineCol(destCol), true);
    // The marked area has the source's size at the destination: a 3 by 2 source marks three rows
    // and two columns starting at the destination cell.
    GXAddChangedRange(sheet_, GXMakeRange(GXEngineRow(destRow), GXEngineCol(destCol),
                                          GXEngineRow(destRow) + src.rowCount() - 1,
                                          GXEngineCol(destCol) + src.colCount() - 1));
    CollectUndo(true, false);
    // Success is reported without calling the base CopyCells.
    return true;
}

bool CGXFormulaSheet::MoveCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol) {
    // The plain move keeps no undo information and records nothing.
    std::unique_ptr<CGXUndoEngineCellsInfo> none;
    return MoveCells(source, destRow, destCol, none, false, 0);
}

bool CGXFormulaSheet::MoveCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                                std::unique_ptr<CGXUndoEngineCellsInfo>& info, bool record,
                                int mode) {
    const CGXGridCore::CellStoreChange change(GetBoundGrid());
    if (!InSheet(destRow, destCol))
        return false;
    // Undo information saved before ResetEngine points into a freed pool, so it is discarded and
    // the move runs as a fresh one.
    if (info && !info->PoolAlive())
        info.reset();  // saved before the sheet was reset: its cells are gone
    GXEngineSheet& s = Engine();
    const bool wasRecording = s.undoRecording;
    // Recording follows the record argument only for this call; the earlier setting is restored at
    // the end.
    s.undoRecording = record;
    // What a move puts back only fills what the move itself vacated.
    if (info)
        RelinkCells(info->m_second, false);
    const GXRangeRef src = GXEngineRange(source, GetRowCount(), GetColCount());
    GXMoveCells(sheet_, src, GXEngineRow(destRow), GXEngineCol(destCol), false);
    // When replaying, m_second is relinked before the move and m_first after it, the reverse of
    // the order in which they were recorded.
    if (info)
        RelinkCells(info->m_first, false);
    // After the move, m_first is replaced with the cells the engine recorded for the move itself;
    // recording continues only for modes 0 and 3.
    if (record) {
        if (!info)
            info = std::make_unique<CGXUndoEngineCellsInfo>(poolToken_);
        info->FreeList(info->m_first);
        info->m_first = TakeEngineUndoCells();
        s.undoRecording = mode == 0 || mode == 3;
    }
    GXAddChangedRange(s, GXMakeRange(GXEngineRow(destRow), GXEngineCol(destCol),
                                     GXEngineRow(destRow) + src.rowCount() - 1,
                                     GXEngineCol(destCol) + src.colCount() - 1));
    // The recalculation runs with method 1 and the previous method is put back afterwards, so the
    // caller's setting survives.
    const int method = s.recalcMethod;
    s.recalcMethod = 1;
    GXRecalc(sheet_);
    s.recalcMethod = method;
    // m_second takes what the recalculation recorded, kept apart from the cells of the move
    // itself.
    if (record) {
        info->FreeList(info->m_second);
        info->m_second = TakeEngineUndoCells();
    }
    s.undoRecording = wasRecording;
    return true;
}

bool CGXFormulaSheet::MoveCellsUndoable(const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                                        std::unique_ptr<CGXOwnedObject>& data, bool record) {
    // Ownership is taken from data only when it holds engine undo cells; the result is stored back
    // in data for the caller's next call.
    auto* saved = dynamic_cast<CGXUndoEngineCellsInfo*>(data.get());
    std::unique_ptr<CGXUndoEngineCellsInfo> info(saved);
    if (saved)
        static_cast<void>(data.release());
    else
        data.reset();  // not ours: nothing of it can be put back
    const bool ok = MoveCells(source, destRow, destCol, info, record, 0);
    data = std::move(info);
    return ok;
}

// --- recalculation and messages ------------------------------------------------------------------

bool CGXFormulaSheet::IsCellChanged(ROWCOL row, ROWCOL col) const {
    const GXEngineCell* cell = FindCell(row, col);
    if (!cell)
        return false;
    // A formula not yet computed counts as changed even without the GX_CF_CHANGED flag.
    return (cell->kind() == GX_CELL_FORMULA && !cell->has(GX_CF_COMPUTED)) ||
           cell->has(GX_CF_CHANGED);
}

void CGXFormulaSheet::SetCellChanged(ROWCOL row, ROWCOL col, bool flag) {
    if (GXEngineCell* cell = FindCell(row, col))
        cell->set(GX_CF_CHANGED, flag);
}

void CGXFormulaSheet::AddRecalcRange(const CGXRange& range) {
    GXAddChangedRange(sheet_, GXEngineRange(range, GetRowCount(), GetColCount()));
}

int CGXFormulaSheet::SetRecalcMode(int mode) {
    const int old = GXGetRecalcMethod(sheet_);
    // Any non-zero mode maps to 1; the previous method is returned so a caller can restore it.
    GXSetRecalcMethod(sheet_, mode != 0 ? 1 : 0);
    return old;
}

bool CGXFormulaSheet::Recalc(bool force) {
    GXEngineSheet& s = Engine();
    // Lists are deferred for the length of the recalculation and undeferred with the value
    // GXDeferLists returned.
    const int deferred = GXDeferLists(s, GX_LIST_ALL);
    const int result = force ? GXRecalcAll(sheet_) : GXRecalc(sheet_);
    GXUndeferLists(s, deferred);
    // The due flag is cleared whatever the engine returned.
    recalcDue_ = false;
    return result != 0;
}

bool CGXFormulaSheet::IsRecalcPending() const {
    // Pending when a reset or option change asked for a recalculation, or when the engine still
    // holds changed ranges.
    return recalcDue_ || !Engine().changedRanges.empty();
}

void CGXFormulaSheet::ResetError() {
    GXResetMessage(sheet_);
}

bool CGXFormulaSheet::GetError(std::string& text) const {
    return GXGetMessage(sheet_, text);
}

// --- options -------------------------------------------------------------------------------------

bool CGXFormulaSheet::SetIterationLimit(int count) {
    // Options that can change results mark a recalculation as due; SetRecalcMethod below does not.
    recalcDue_ = true;
    return GXSetIterationCount(sheet_, count) != 0;
}
int CGXFormulaSheet::GetIterationLimit() const {
    return GXGetIterationCount(sheet_);
}
void CGXFormulaSheet::SetBlanksAreZero(bool on) {
    recalcDue_ = true;
    GXSetBlanksAreZero(sheet_, on ? 1 : 0);
}
bool CGXFormulaSheet::GetBlanksAreZero() const {
    return GXGetBlanksAreZero(sheet_) != 0;
}
void CGXFormulaSheet::SetManualRecalc(bool on) {
    recalcDue_ = true;
    GXSetManualRecalc(sheet_, on ? 1 : 0);
}
bool CGXFormulaSheet::GetManualRecalc() const {
    return GXGetManualRecalc(sheet_) != 0;
}
void CGXFormulaSheet::SetRecalcMethod(bool immediately) {
    GXSetRecalcMethod(sheet_, immediately ? 1 : 0);
}
bool CGXFormulaSheet::GetRecalcMethod() const {
    return GXGetRecalcMethod(sheet_) != 0;
}
void CGXFormulaSheet::SetConstraintCheck(bool on) {
    recalcDue_ = true;
    GXSetConstraintCheck(sheet_, on ? 1 : 0);
    // ConstraintStyleId is called only when checking is switched on.
    if (on)
        ConstraintStyleId();
}
bool CGXFormulaSheet::GetConstraintCheck() const {
    return GXGetConstraintCheck(sheet_) != 0;
}
