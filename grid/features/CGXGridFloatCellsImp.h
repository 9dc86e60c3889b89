// Floating cells: a cell whose text is wider than its column lets the text run on over the
// empty cells that follow in its row. The spans are computed for the cells on display and kept
// in the parameter object's span-cell pool for floated cells.
#pragma once

#include "grid/core/CGXAbstractFeatures.h"
#include "grid/core/CGXRange.h"

class CGXControl;
class CGXSpanCellPool;
class CGXStyle;

class CGXGridFloatCellsImp : public CGXAbstractGridFloatCellsImp {
public:
    // A new mode drops the computed spans (and makes a new pool when on; the delayed mode lets
    // every cell wait for its first evaluation); redraws when asked.
    void SetFloatCellsMode(CGXGridCore* grid, std::uint16_t mode, bool redraw) override;
    void DelayFloatCells(CGXGridCore* grid, const CGXRange& range, ROWCOL rowLimit,
                         ROWCOL colLimit) override;
    // Works out every cell that waits, on screen or not, and redraws what changed.
    virtual bool EvalDelayedFloatCells(CGXGridCore* grid);
    CGXRange* GetFloatedCellRange(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                  CGXRange& range) override;
    bool EvalFloatCells(CGXGridCore* grid, fw::DeviceContext* dc, ROWCOL top, ROWCOL bottom,
                        ROWCOL left, ROWCOL right, CGXRange& changed) override;
    // For the floating cell (floats TRUE): a font that is not rotated and some text; for a cell
    // floated over: no text.
    virtual bool CanFloatCellText(const CGXStyle& style, bool floats);
    // Off, covered and merged cells, the style's float (flood) flag, the first scrolling column
    // for a cell floated over, and then the control's own answer, narrowed by CanFloatCellText.
    virtual bool CanFloatCell(CGXGridCore* grid, CGXControl* control, ROWCOL row, ROWCOL col,
                              const CGXStyle& style, bool floats);
    // The last column that the text of (row, col) reaches (col when it does not float).
    virtual ROWCOL EvalFloatSpan(CGXGridCore* grid, fw::DeviceContext* dc, ROWCOL row, ROWCOL col);
    // Works out the span of the cell and of the text that floats into it from the left.
    virtual bool EvalFloatCell(CGXGridCore* grid, ROWCOL row, ROWCOL col);
    // Every cell of the table.
    virtual bool EvalAllFloatCells(CGXGridCore* grid);
    // Stores (more than one cell) or clears the span at (top, left) in the pool.
    virtual bool StoreFloatedCellSpan(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                      ROWCOL right, unsigned flags);
    // Stores the span and updates the block.
    virtual void SetFloatedCellSpan(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                    ROWCOL right, unsigned flags);
    void UpdateFloatedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                            unsigned flags, bool createHint) override;
    // Grows the range by every floated span that holds one of its left or right edge cells.
    virtual void ExpandRangeByFloatedSpans(CGXGridCore* grid, CGXRange& range);

private:
    bool EvalFloatRow(CGXGridCore* grid, fw::DeviceContext* dc, CGXSpanCellPool& pool, ROWCOL row,
                      ROWCOL left, ROWCOL right, CGXRange& changed);
};
