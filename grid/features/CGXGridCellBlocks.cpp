#include "grid/features/CGXGridCellBlocks.h"

#include "framework/dialogs/MessageBox.h"
#include "framework/persist/StringTable.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXPasswordControl.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/CGXDataCopyMoveCellsImp.h"
#include "grid/features/GXUndoOff.h"

#include <algorithm>

ROWCOL GXFirstDataRow(CGXGridCore* grid) {
    return grid->GetHeaderRows() + 1;
}
ROWCOL GXFirstDataCol(CGXGridCore* grid) {
    return grid->GetHeaderCols() + 1;
}

std::string GXShownText(CGXGridCore* grid, ROWCOL row, ROWCOL col, const CGXStyle& style) {
    std::string text;
    if (CGXControl* c = grid->GetRegisteredControl(style.GetControl()))
        c->GetControlText(text, row, col, nullptr, style);
    else
        text = style.GetValue();
    return text;
}

bool GXIsReadOnlyCell(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    const CGXStyle& style = grid->LookupStyleRowCol(row, col);
    return style.GetIncludeReadOnly() && style.GetReadOnly();
}

bool GXReachesReadOnlyCell(CGXGridCore* grid, const CGXRange& block) {
    const ROWCOL bottom = std::min(block.bottom, grid->GetRowCount());
    const ROWCOL right = std::min(block.right, grid->GetColCount());
    for (ROWCOL row = block.top; row <= bottom; ++row)
        for (ROWCOL col = block.left; col <= right; ++col)
            if (GXIsReadOnlyCell(grid, row, col))
                return true;
    return false;
}

bool GXConfirmTooLargeForUndo() {
    return fw::AppMessageBox(fw::LoadString(20082), fw::MB_OKCANCEL | fw::MB_ICONQUESTION) ==
           fw::IDOK;
}

// Told once for the whole clear or fill, through the grid's warning (a grid that gathers its
// warnings into one report gets it there); a warning pending from before waits its turn.
void GXTellReadOnlyCellsLeft(CGXGridCore* grid, std::uint64_t left, const std::string& also) {
    const std::string earlier = grid->GetWarningText();
    std::string text = fw::LoadString(left == 1 ? kReadOnlyCellLeft : kReadOnlyCellsLeft);
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, std::to_string(left));
    if (!also.empty())
        text += "\n" + also;
    grid->SetWarningText(text);
    grid->ShowWarningText();
    grid->SetWarningText(earlier);
}

// --- clearing ------------------------------------------------------------------------------------

namespace {

// Whether clearing would change the cell: its own style (clearing styles), or the text its
// control shows for its value (clearing values; a cell that shows nothing is left alone).
bool HasSomethingToClear(CGXGridCore* grid, ROWCOL row, ROWCOL col, const CGXStyle& style,
                         bool styles) {
    if (styles) {
        std::unique_ptr<CGXStyle> own = grid->CreateStyle();
        const bool has = grid->GetStyleRowCol(row, col, *own, gxCopy, 0);
        grid->RecycleStyle(std::move(own));
        return has;
    }
    return !GXShownText(grid, row, col, style).empty();
}

// The cells of the list, each range cut to the grid's data cells.
CGXRangeList CellsToClear(CGXGridCore* grid, const CGXRangeList& list) {
    const ROWCOL rowCount = grid->GetRowCount();
    const ROWCOL colCount = grid->GetColCount();
    CGXRangeList cells;
    for (const CGXRange& r : list) {
        CGXRange c = r;
        c.ResolveToCells(GXFirstDataRow(grid), GXFirstDataCol(grid), rowCount, colCount);
        // Only body cells are cleared: a header cell left current (a double click on a title
        // makes it so) would otherwise lose the column's or row's title to Delete or Ctrl+X.
        c.top = std::max(c.top, GXFirstDataRow(grid));
        c.left = std::max(c.left, GXFirstDataCol(grid));
        c.bottom = std::min(c.bottom, rowCount);
        c.right = std::min(c.right, colCount);
        if (c.top <= c.bottom && c.left <= c.right)
            cells.AddTail(c);
    }
    return cells;
}

// Clears the cells block by block, the rows and columns of the ranges cut where any range
// starts or ends, so that each block is one undo step's styles.
class BlockClearer {
public:
    BlockClearer(CGXGridCore* grid, const CGXRangeList& cells, bool styles, bool notify,
                 CGXLongOperation& op)
        : grid_(grid),
          cells_(cells),
          styles_(styles),
          notify_(notify),
          op_(op),
          empty_(grid->CreateStyle()) {
        empty_->SetValue(std::string());
    }

    void Clear(const CGXRange& block) {
        bool any = false;
        for (const CGXRange& r : cells_) {
            CGXRange meet;
            any = any || meet.SetIntersection(r, block);
        }
        if (!any)
            return;
        // A computing cell store learns of the whole block before its cells change, unless
        // an enclosing clear told it already.
        if (notify_)
            grid_->NotifyChangedRange(block);
        // The block's old styles go into the transaction before its first cell changes, so
        // that a roll-back or an undo finds them whatever part of the block was cleared; a
        // block that changes nothing leaves nothing to undo. They are saved as typed, so that
        // a computing cell store gets a formula back as its formula, not as the value it
        // showed.
        bool saved = !GXIsRecordingUndo(grid_, 0);
        const auto saveBlock = [&] {
            if (!saved)
                grid_->AddCommand(
                    std::make_unique<CGXSetStyleRangeCmd>(
                        block, gxValueStore, GXSaveCellStyles(grid_, block, gxValueStore)),
                    0);
            saved = true;
        };
        GXUndoOff off(grid_->GetParam());
        for (ROWCOL row = block.top; row <= block.bottom && !stopped(); ++row) {
            for (ROWCOL col = block.left; col <= block.right && !failed_; ++col) {
                if (cells_.ContainsCell(row, col))
                    failed_ = !ClearCell(row, col, saveBlock);
            }
            bool abort = false;
            op_.CheckProgressCanAbort(abort);
            aborted_ = abort;
        }
    }

    bool stopped() const { return aborted_ || failed_; }
    bool aborted() const { return aborted_; }
    bool failed() const { return failed_; }
    // Read-only cells that held something.
    std::uint64_t left() const { return left_; }

private:
    // False when the store refused the cell.
    template <class SaveBlock>
    bool ClearCell(ROWCOL row, ROWCOL col, const SaveBlock& saveBlock) {
        // A read-only cell takes no change from the user, cleared or not: it is left as it is
        // and counted, to be told once at the end.
        const bool readOnly = GXIsReadOnlyCell(grid_, row, col);
        const CGXStyle& style = grid_->LookupStyleRowCol(row, col);
        if (readOnly) {
            left_ += HasSomethingToClear(grid_, row, col, style, styles_) ? 1 : 0;
            return true;
        }
        if (GXCutClearScope::Cutting(grid_) && GXIsPasswordCell(grid_, style))
            return true;
        if (styles_) {
            saveBlock();
            return grid_->StoreStyleRowCol(row, col, nullptr, gxCopy, 0);
        }
        // A value that shows as nothing (an empty rich-text document) is still a value: the
        // cleared cell holds none.
        if (!HasSomethingToClear(grid_, row, col, style, false) && style.GetValue().empty())
            return true;
        saveBlock();
        return grid_->StoreStyleRowCol(row, col, empty_.get(), gxOverride, 0);
    }

    CGXGridCore* grid_;
    const CGXRangeList& cells_;
    const bool styles_;
    const bool notify_;
    CGXLongOperation& op_;
    std::unique_ptr<CGXStyle> empty_;
    bool aborted_ = false;
    bool failed_ = false;
    std::uint64_t left_ = 0;
};

}  // namespace

namespace {
// The grid whose cut is clearing its cells (the user interface runs one at a time).
const CGXGridCore* g_cutting = nullptr;
}  // namespace

GXCutClearScope::GXCutClearScope(CGXGridCore* grid) : outer_(g_cutting) {
    g_cutting = grid;
}

GXCutClearScope::~GXCutClearScope() {
    g_cutting = outer_;
}

bool GXCutClearScope::Cutting(const CGXGridCore* grid) {
    return grid && g_cutting == grid;
}

bool GXIsPasswordCell(CGXGridCore* grid, const CGXStyle& style) {
    const CGXControl* control = grid->GetRegisteredControl(style.GetControl());
    return control && control->IsKindOfControlClass(CGXPasswordControl::kClassInfo);
}

bool CGXGridClearCellsImp::CanClear(CGXGridCore* grid) {
    if (grid->IsReadOnly() || !grid->GetParam())
        return false;
    ROWCOL row, col;
    return !grid->GetParam()->m_SelRects.IsEmpty() || grid->GetCurrentCell(row, col);
}

bool CGXGridClearCellsImp::Clear(CGXGridCore* grid, bool styles) {
    CGXRangeList list;
    if (!grid->CopyRangeList(list, true))
        return false;
    return ClearCells(grid, list, styles);
}

bool CGXGridClearCellsImp::ClearCells(CGXGridCore* grid, const CGXRangeList& list, bool styles) {
    if (grid->IsReadOnly() || !grid->GetParam())
        return false;
    const std::string name = fw::LoadString(20180);
    const bool transaction = grid->BeginTrans(name.c_str());
    CGXLongOperation op;
    op.SetStatusText(name);
    CGXLongOperation::SetCanRollback(transaction);

    const CGXRangeList cells = CellsToClear(grid, list);
    std::vector<ROWCOL> rowFirst, rowLast, colFirst, colLast;
    cells.GetRowSpans(grid->GetRowCount(), rowFirst, rowLast, false);
    cells.GetColSpans(grid->GetColCount(), colFirst, colLast, false);

    const bool oldInside = grid->m_bInsideClearUpdate;
    grid->m_bInsideClearUpdate = true;
    BlockClearer clearer(grid, cells, styles, !oldInside, op);
    for (std::size_t i = 0; i < rowFirst.size() && !clearer.stopped(); ++i) {
        for (std::size_t j = 0; j < colFirst.size() && !clearer.stopped(); ++j) {
            CGXRange block;
            block.SetCells(rowFirst[i], colFirst[j], rowLast[i], colLast[j]);
            clearer.Clear(block);
        }
    }
    grid->m_bInsideClearUpdate = oldInside;
    grid->FreeObjectCache();
    if (clearer.failed() || (clearer.aborted() && CGXLongOperation::GetRollbackConfirmedState()))
        grid->Rollback();
    else
        grid->CommitTrans();
    // A computing cell store brings the formulas that read the cleared cells up to date.
    grid->Recalc(false);
    grid->Redraw(GX_INVALIDATE);
    if (clearer.left() > 0)
        GXTellReadOnlyCellsLeft(grid, clearer.left());
    return !clearer.stopped();
}

// --- block copy and move ------------------------------------------------------------------------

namespace {

// The current cell's control is made to show what the block put into the cell or took out of
// it. An edit open in a cell the block does not touch is the user's until they leave the cell:
// it stays open, with what they typed.
void RefreshCurrentCellAfterBlock(CGXGridCore* grid, const CGXRange& dest,
                                  const CGXRange* source = nullptr) {
    ROWCOL row = 0, col = 0;
    if (grid->GetCurrentCell(row, col) && !dest.ContainsCell(row, col) &&
        !(source && source->ContainsCell(row, col))) {
        CGXControl* control = grid->GetControl(row, col);
        if (control && control->IsActive() && control->GetModify())
            return;
    }
    grid->RefreshCurrentCell();
}

}  // namespace

bool CGXGridDirectCopyMoveCellsImp::CopyCells(CGXGridCore* grid, const CGXRange& source,
                                              ROWCOL destRow, ROWCOL destCol, unsigned flags) {
    if (grid->IsReadOnly() || !grid->GetParam())
        return false;
    const std::string name = fw::LoadString(20178);
    grid->BeginTrans(name.c_str());
    CGXLongOperation op;
    op.SetStatusText(name);
    CGXRange dest;
    dest.SetCells(destRow, destCol, destRow + (source.bottom - source.top),
                  destCol + (source.right - source.left));
    // The user is asked before anything changes, so that Cancel leaves the grid as it was.
    bool record = GXIsRecordingUndo(grid, 0);
    if (record && CGXGridCore::IsTooLargeForUndo(dest, std::max(grid->GetRowCount(), dest.bottom),
                                                 std::max(grid->GetColCount(), dest.right))) {
        if (!GXConfirmTooLargeForUndo()) {
            grid->CommitTrans();
            return false;
        }
        record = false;
    }
    // A copy that reaches past the last row or column grows the grid first, in the copy's own
    // undo step: the store would grow it as well, where no undo sees it.
    const bool grew = dest.bottom > grid->GetRowCount() || dest.right > grid->GetColCount();
    if ((dest.bottom > grid->GetRowCount() && !grid->SetRowCount(dest.bottom, 0)) ||
        (dest.right > grid->GetColCount() && !grid->SetColCount(dest.right, 0))) {
        grid->Rollback();
        return false;
    }
    std::vector<std::unique_ptr<CGXStyle>> saved;
    if (record) {
        try {
            saved = GXSaveCellStyles(grid, dest, gxValueStore);
        } catch (const std::bad_alloc&) {
            record = false;
            saved.clear();
        }
    }
    bool ok;
    grid->NotifyChangedRange(dest);
    {
        GXUndoOff off(grid->GetParam());
        ok = StoreCopyCells(grid, source, destRow, destCol);
    }
    grid->FreeObjectCache();
    if (ok) {
        // A copy that grew the grid puts its command into the transaction that holds the
        // growth, so that one undo step takes back the cells and the added rows and columns
        // together; otherwise the transaction stays empty and the command follows it.
        auto command = [&] {
            return std::make_unique<CGXSetStyleRangeCmd>(dest, gxValueStore, std::move(saved));
        };
        if (record && grew)
            grid->AddCommand(command(), 0);
        grid->CommitTrans();
        grid->RedrawRowCol(dest, GX_INVALIDATE);
        RefreshCurrentCellAfterBlock(grid, dest);
        if (record && !grew)
            grid->AddCommand(command(), 0);
    } else {
        grid->Rollback();
    }
    grid->Redraw(flags);
    return ok;
}

bool CGXGridDirectCopyMoveCellsImp::StoreCopyCells(CGXGridCore* grid, const CGXRange& source,
                                                   ROWCOL destRow, ROWCOL destCol) {
    CGXData* data = grid->GetData();
    return !data || data->CopyCells(source, destRow, destCol);
}

bool CGXGridDirectCopyMoveCellsImp::MoveCells(CGXGridCore* grid, const CGXRange& source,
                                              ROWCOL destRow, ROWCOL destCol,
                                              std::unique_ptr<CGXOwnedObject> data, unsigned flags,
                                              int ctCmd) {
    if (grid->IsReadOnly() || !grid->GetData())
        return false;
    CGXLongOperation op;
    op.SetStatusText(fw::LoadString(20179));
    const bool record = GXIsRecordingUndo(grid, ctCmd);
    CGXRange dest;
    dest.SetCells(destRow, destCol, destRow + (source.bottom - source.top),
                  destCol + (source.right - source.left));
    // A move that reaches past the last row or column grows the grid first, as a copy does, in
    // one undo step with the move: every moved cell stays one the grid shows, and a formula
    // that follows it refers to a cell the user sees. A grid that cannot grow moves nothing.
    const bool grows = dest.bottom > grid->GetRowCount() || dest.right > grid->GetColCount();
    if (grows) {
        grid->BeginTrans(fw::LoadString(20179).c_str());
        if ((dest.bottom > grid->GetRowCount() && !grid->SetRowCount(dest.bottom, 0)) ||
            (dest.right > grid->GetColCount() && !grid->SetColCount(dest.right, 0))) {
            grid->Rollback();
            return false;
        }
    }
    grid->NotifyChangedRange(dest);
    grid->NotifyChangedRange(source);
    const bool ok = StoreMoveCells(grid, source, destRow, destCol, data, record);
    grid->FreeObjectCache();
    if (ok) {
        grid->RedrawRowCol(dest, GX_INVALIDATE);
        grid->RedrawRowCol(source, GX_INVALIDATE);
        RefreshCurrentCellAfterBlock(grid, dest, &source);
        if (record)
            grid->AddCommand(
                std::make_unique<CGXMoveCellsCmd>(source, destRow, destCol, std::move(data)),
                ctCmd);
    }
    if (grows && ok)
        grid->CommitTrans();
    else if (grows)
        grid->Rollback();
    grid->Redraw(flags);
    return ok;
}

bool CGXGridDirectCopyMoveCellsImp::StoreMoveCells(CGXGridCore* grid, const CGXRange& source,
                                                   ROWCOL destRow, ROWCOL destCol,
                                                   std::unique_ptr<CGXOwnedObject>& data,
                                                   bool keepForUndo) {
    CGXData* store = grid->GetData();
    if (!store)
        return true;
    if (grid->IsLockReadOnly())
        return false;
    if (store->MoveCellsUndoable(source, destRow, destCol, data, keepForUndo))
        return true;
    if (auto* imp =
            dynamic_cast<CGXDataCopyMoveCellsImp*>(GXGetLibraryState().m_pDataCopyMoveCellsImp))
        return imp->MoveCellsEx(*store, source, destRow, destCol, data, keepForUndo);
    return store->MoveCells(source, destRow, destCol);
}
