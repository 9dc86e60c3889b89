/*
 * Saves the rows or columns about to be removed so an undo can restore them, and runs the insert
 * and remove commands through the grid core. GXSaveRemovedRows and GXSaveRemovedCols pass the line
 * range, the number of places across (0 to the row or column count) and the parameter object's
 * undo flags to SaveLines. SaveLines copies the stored styles into a CGXRowColUndoData while
 * showing progress and letting the user abort. Each command's Execute forwards its stored range to
 * the matching grid call with immediate update, and its description comes from the library's
 * string table.
 */
#include "grid/features/CGXRowColCommands.h"

#include "framework/dialogs/MessageBox.h"
#include "framework/persist/StringTable.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/core/GXLibraryState.h"

#include <cstdint>
#include <new>

namespace {

// The stored style at a place, or null when nothing is stored there.
std::unique_ptr<CGXStyle> Saved(CGXGridCore* grid, ROWCOL row, ROWCOL col, int styleType) {
    // The style comes from the grid's pool; when nothing is stored it goes back to the pool and
    // null is returned, so the undo data holds null entries for empty places.
    std::unique_ptr<CGXStyle> s = grid->CreateStyle();
    if (grid->GetStyleRowCol(row, col, *s, gxCopy, styleType))
        return s;
    grid->RecycleStyle(std::move(s));
    return nullptr;
}

bool ConfirmTooLarge() {
    // Uses the string table's text, or the built-in English text when there is none; true only
    // when the user picks OK.
    std::string text = fw::LoadString(20082);
    if (text.empty())
        text = "Operation is too large for the undo buffer. Do you want to continue?";
    return fw::AppMessageBox(text, fw::MB_OKCANCEL | fw::MB_ICONQUESTION) == fw::IDOK;
}

// Lines first..last of rows (or columns), each with `cells` places across; `keep` is the
// parameter object's undo-content word (bit 0 the row or column styles, bit 1 the cell styles).
bool SaveLines(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL cells, bool rows,
               std::uint16_t keep, std::unique_ptr<CGXRowColUndoData>& out) {
    out.reset();
    // An empty or invalid range succeeds with no data.
    if (first > last || last == GX_INVALID)
        return true;
    const ROWCOL count = last - first + 1;
    const bool keepCells = keep & 2;
    bool keepLines = keep & 1;
    // Computed in 64 bits, since 40000 lines times 60000 places would overflow 32.
    const std::uint64_t total = keepCells ? static_cast<std::uint64_t>(count) * cells : 0;
    // Over these limits no cell styles are saved: OK returns true with `out` empty and Cancel
    // returns false. Line styles alone over 32767 lines are dropped after an OK, and the cells are
    // saved without them.
    if (keepCells && (total >= 0x7FFFFFFFu || count > 0x7FFF || cells > 0x7FFF))
        return ConfirmTooLarge();
    if (keepLines && count > 0x7FFF) {
        if (!ConfirmTooLarge())
            return false;
        keepLines = false;
    }
    auto data = std::make_unique<CGXRowColUndoData>();
    data->m_nCount = count;
    data->m_nCells = keepCells ? cells : 0;
    CGXLongOperation op;
    try {
        data->m_cells.reserve(static_cast<std::size_t>(total));
        if (keepLines)
            data->m_lines.reserve(count);
        for (ROWCOL line = first; line <= last; ++line) {
            // Each line's places 0 to cells-1 are pushed in order before its own style, so m_cells
            // holds entry (line-first)*cells+k.
            for (ROWCOL k = 0; keepCells && k < cells; ++k)
                data->m_cells.push_back(rows ? Saved(grid, line, k, gxValueStore)
                                             : Saved(grid, k, line, gxValueStore));
            if (keepLines)
                data->m_lines.push_back(rows ? Saved(grid, line, 0, gxRowColStyle)
                                             : Saved(grid, 0, line, gxRowColStyle));
            CGXLongOperation::SetPercentDone(static_cast<int>(100ULL * (line - first + 1) / count));
            bool abort = false;
            // An abort returns false with `out` still empty.
            if (op.CheckProgressCanAbort(abort) && abort)
                return false;
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is handled like a too-large operation: OK continues with no undo
        // data.
        return ConfirmTooLarge();
    }
    out = std::move(data);
    return true;
}

}  // namespace

bool GXSaveRemovedRows(CGXGridCore* grid, ROWCOL first, ROWCOL last,
                       std::unique_ptr<CGXRowColUndoData>& out) {
    return SaveLines(grid, first, last, grid->GetColCount() + 1, true,
                     grid->GetParam() ? grid->GetParam()->m_nUndoFlagsRows : 3, out);
}

bool GXSaveRemovedCols(CGXGridCore* grid, ROWCOL first, ROWCOL last,
                       std::unique_ptr<CGXRowColUndoData>& out) {
    return SaveLines(grid, first, last, grid->GetRowCount() + 1, false,
                     grid->GetParam() ? grid->GetParam()->m_nUndoFlagsCols : 3, out);
}

bool CGXInsertRowsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    // The stored sizes and saved data go to the grid so that re-inserting restores them; the
    // update happens at once.
    return grid->InsertRows(m_nFirst, m_nCount, Sizes(), GX_UPDATENOW, ctCmd, m_data.get());
}
std::string CGXInsertRowsCmd::GetDescription() const {
    return GXLibraryText(20145);
}
bool CGXInsertColsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->InsertCols(m_nFirst, m_nCount, Sizes(), GX_UPDATENOW, ctCmd, m_data.get());
}
std::string CGXInsertColsCmd::GetDescription() const {
    return GXLibraryText(20146);
}

bool CGXRemoveRowsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->RemoveRows(m_nFirst, m_nLast, GX_UPDATENOW, ctCmd);
}
std::string CGXRemoveRowsCmd::GetDescription() const {
    return GXLibraryText(20164);
}
bool CGXRemoveColsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->RemoveCols(m_nFirst, m_nLast, GX_UPDATENOW, ctCmd);
}
std::string CGXRemoveColsCmd::GetDescription() const {
    return GXLibraryText(20165);
}
