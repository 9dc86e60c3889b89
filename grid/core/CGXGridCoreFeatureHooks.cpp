// Forwarders of the editing features (clearing, block copy and move, text exchange) and the
// getters of their slots. The installers live with the features themselves.
#include "grid/core/CGXGridCore.h"

// Each getter looks up a fixed feature slot by number, and every forwarder below treats a null
// result as the feature being absent.
CGXAbstractGridUserSelectRangeImp* CGXGridCore::GetUserSelectRangeImp() const {
    return SlotAs<CGXAbstractGridUserSelectRangeImp>(15);
}
CGXAbstractGridDirectCopyMoveCellsImp* CGXGridCore::GetDirectCopyMoveCellsImp() const {
    return SlotAs<CGXAbstractGridDirectCopyMoveCellsImp>(24);
}
CGXAbstractGridTextDataExchangeImp* CGXGridCore::GetTextDataExchangeImp() const {
    return SlotAs<CGXAbstractGridTextDataExchangeImp>(25);
}
CGXAbstractGridStyleDataExchangeImp* CGXGridCore::GetStyleDataExchangeImp() const {
    return SlotAs<CGXAbstractGridStyleDataExchangeImp>(26);
}
CGXAbstractGridClearCellsImp* CGXGridCore::GetClearCellsImp() const {
    return SlotAs<CGXAbstractGridClearCellsImp>(28);
}

// Returns false both when no clear feature is installed and when the feature refuses, so callers
// cannot tell the two apart. Unlike the changing calls, it creates no CellStoreChange guard.
bool CGXGridCore::CanClear() {
    auto* f = GetClearCellsImp();
    return f && f->CanClear(this);
}
bool CGXGridCore::Clear(bool styles) {
    // The guard is built before the slot lookup, so it lives for the whole call. This holds even
    // when no feature is installed and false comes back at once.
    CellStoreChange change(this);
    auto* f = GetClearCellsImp();
    return f && f->Clear(this, styles);
}
bool CGXGridCore::ClearCells(const CGXRangeList& list, bool styles) {
    CellStoreChange change(this);
    auto* f = GetClearCellsImp();
    return f && f->ClearCells(this, list, styles);
}
bool CGXGridCore::CopyCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                            unsigned flags) {
    CellStoreChange change(this);
    auto* f = GetDirectCopyMoveCellsImp();
    return f && f->CopyCells(this, source, destRow, destCol, flags);
}
bool CGXGridCore::MoveCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                            std::unique_ptr<CGXOwnedObject> data, unsigned flags, int ctCmd) {
    CellStoreChange change(this);
    auto* f = GetDirectCopyMoveCellsImp();
    return f && f->MoveCells(this, source, destRow, destCol, std::move(data), flags, ctCmd);
}
bool CGXGridCore::PasteTextFromBuffer(const char* text, std::size_t size, const CGXRange& target) {
    CellStoreChange change(this);
    auto* f = GetTextDataExchangeImp();
    return f && f->PasteTextFromBuffer(this, text, size, target);
}

// The position is captured before the move so the selection helper can extend or reset the
// selection from the old cell.
bool CGXGridCore::MoveCurrentCellWithSelection(int direction, unsigned count, bool shift) {
    ROWCOL fromRow = 0, fromCol = 0;
    const bool had = GetCurrentCell(fromRow, fromCol);
    const bool moved = DoMoveCurrentCell(direction, count);
    // The helper is told only when a current cell existed and the move succeeded. The result is
    // the move's own result either way.
    if (moved && had)
        if (auto* f = GetUserSelectRangeImp())
            f->MoveCurrentCellEx(this, fromRow, fromCol, shift);
    return moved;
}

// Returns whether the cell lies in a header, so header clicks count as handled. With one header
// row, (1, 5) counts as header but (2, 5) does not. With no selection feature installed, it
// returns false for every cell.
bool CGXGridCore::SelectionMouseAction(ROWCOL row, ROWCOL col, unsigned flags, unsigned action) {
    auto* f = GetUserSelectRangeImp();
    if (!f)
        return false;
    if (action & GX_MABUTTONDOWN) {
        const bool header = row <= GetHeaderRows() || col <= GetHeaderCols();
        // A header click that OnCtrlClickHeader handles stops here. Otherwise it falls through to
        // ordinary button-down handling and still reports true.
        if (header && f->OnCtrlClickHeader(this, row, col, flags))
            return true;
        f->OnSelectButtonDown(this, row, col, flags);
        return header;
    }
    // If both the move and button-up bits are set, only the move is handled.
    if (action & GX_MAMOVE)
        f->OnSelectMouseMove(this, row, col);
    else if (action & GX_MABUTTONUP)
        f->OnSelectButtonUp(this, row, col);
    return row <= GetHeaderRows() || col <= GetHeaderCols();
}

// Freezing the selected rows or columns (slot 23).
namespace {
using FreezeOp = bool (CGXAbstractGridFreezeMenuHelperImp::*)(CGXGridCore*);
// dynamic_cast yields null when slot 23 is empty or holds another type. The member pointer picks
// which of the eight operations runs, and each returns false without the helper.
bool Freeze(CGXGridCore* grid, FreezeOp op) {
    auto* f = dynamic_cast<CGXAbstractGridFreezeMenuHelperImp*>(grid->GetFeatureSlot(23));
    return f && (f->*op)(grid);
}
}  // namespace
bool CGXGridCore::CanFreezeCols() {
    return Freeze(this, &CGXAbstractGridFreezeMenuHelperImp::CanFreezeCols);
}
bool CGXGridCore::IsColsFrozen() {
    return Freeze(this, &CGXAbstractGridFreezeMenuHelperImp::IsColsFrozen);
}
bool CGXGridCore::FreezeCols() {
    return Freeze(this, &CGXAbstractGridFreezeMenuHelperImp::FreezeCols);
}
bool CGXGridCore::UnfreezeCols() {
    return Freeze(this, &CGXAbstractGridFreezeMenuHelperImp::UnfreezeCols);
}
bool CGXGridCore::CanFreezeRows() {
    return Freeze(this, &CGXAbstractGridFreezeMenuHelperImp::CanFreezeRows);
}
bool CGXGridCore::IsRowsFrozen() {
    return Freeze(this, &CGXAbstractGridFreezeMenuHelperImp::IsRowsFrozen);
}
bool CGXGridCore::FreezeRows() {
    return Freeze(this, &CGXAbstractGridFreezeMenuHelperImp::FreezeRows);
}
bool CGXGridCore::UnfreezeRows() {
    return Freeze(this, &CGXAbstractGridFreezeMenuHelperImp::UnfreezeRows);
}

// This has no CellStoreChange guard, unlike PasteStylesFromArchive below, which takes one for the
// whole call.
bool CGXGridCore::WriteStylesToArchive(std::vector<std::uint8_t>& out, const CGXRangeList& list) {
    auto* f = GetStyleDataExchangeImp();
    return f && f->WriteStylesToArchive(this, out, list);
}
bool CGXGridCore::PasteStylesFromArchive(const std::uint8_t* data, std::size_t size,
                                         const CGXRange& target) {
    CellStoreChange change(this);
    auto* f = GetStyleDataExchangeImp();
    return f && f->PasteStylesFromArchive(this, data, size, target);
}
