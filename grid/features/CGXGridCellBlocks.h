// Clearing cells and copying or moving blocks of cells inside a grid, each as one undoable user
// operation with progress and abort.
#pragma once

#include "grid/core/CGXAbstractFeatures.h"
#include "grid/core/CGXRange.h"

#include <cstdint>
#include <string>

class CGXGridClearCellsImp : public CGXAbstractGridClearCellsImp {
public:
    bool CanClear(CGXGridCore* grid) override;
    bool Clear(CGXGridCore* grid, bool styles) override;
    // Clears exactly the cells of the listed ranges (cells between two ranges stay).
    bool ClearCells(CGXGridCore* grid, const CGXRangeList& list, bool styles) override;
};

class CGXGridDirectCopyMoveCellsImp : public CGXAbstractGridDirectCopyMoveCellsImp {
public:
    bool CopyCells(CGXGridCore* grid, const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                   unsigned flags) override;
    bool StoreCopyCells(CGXGridCore* grid, const CGXRange& source, ROWCOL destRow,
                        ROWCOL destCol) override;
    // Answers the cell store's result, so that a caller can tell a failed move.
    bool MoveCells(CGXGridCore* grid, const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                   std::unique_ptr<CGXOwnedObject> data, unsigned flags, int ctCmd) override;
    bool StoreMoveCells(CGXGridCore* grid, const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                        std::unique_ptr<CGXOwnedObject>& data, bool keepForUndo) override;
};

// What clearing and pasting tell of read-only cells: a clear leaves them as they are ("%1" is
// their count), a paste over them pastes nothing, and a move of cut cells among them moves
// nothing.
inline constexpr unsigned kReadOnlyCellLeft = 20176;
inline constexpr unsigned kReadOnlyCellsLeft = 20177;
inline constexpr unsigned kPasteOverReadOnly = 20187;
inline constexpr unsigned kMoveOfReadOnly = 20197;

// The text the cell shows for its value under `style` (its control's text, or the value where
// it has no control), as it stands: no clipboard escapes.
std::string GXShownText(CGXGridCore* grid, ROWCOL row, ROWCOL col, const CGXStyle& style);
// Whether the cell's style makes it read-only (the grid's own read-only state aside).
bool GXIsReadOnlyCell(CGXGridCore* grid, ROWCOL row, ROWCOL col);
// Whether the control of the cell's style masks its text (a password cell).
bool GXIsPasswordCell(CGXGridCore* grid, const CGXStyle& style);
// Set while a cut clears the cells it copied: a password cell keeps its text then, since its
// text never reaches the clipboard and a cleared password would be lost.
class GXCutClearScope {
public:
    explicit GXCutClearScope(CGXGridCore* grid);
    ~GXCutClearScope();
    GXCutClearScope(const GXCutClearScope&) = delete;
    GXCutClearScope& operator=(const GXCutClearScope&) = delete;
    static bool Cutting(const CGXGridCore* grid);

private:
    const CGXGridCore* outer_;
};
// Whether a cell of the block, within the grid's rows and columns, is read-only.
bool GXReachesReadOnlyCell(CGXGridCore* grid, const CGXRange& block);
// Tells the user once that `left` read-only cells were left as they were (a pending warning
// waits its turn).
// `also`: a further reason of the same operation, told in the same box on a line of its own.
void GXTellReadOnlyCellsLeft(CGXGridCore* grid, std::uint64_t left, const std::string& also = {});

// The first row and column after the headers: where whole rows, columns and tables begin.
ROWCOL GXFirstDataRow(CGXGridCore* grid);
ROWCOL GXFirstDataCol(CGXGridCore* grid);
// Asks the undo-buffer question (OK goes on without undo data); TRUE on OK.
bool GXConfirmTooLargeForUndo();
