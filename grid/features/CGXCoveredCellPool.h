// Which covering holds each cell: one array per row, one entry per column, each null or the
// covering's record in the parameter object's covered-cells range list. The pool answers the
// covering of a cell in constant time; the range list stays the one true store.
#pragma once

#include "grid/core/CGXAbstractComponents.h"
#include "grid/core/CGXRange.h"

#include <memory>
#include <vector>

// An array of owned pointer arrays (null entries allowed): the pool's rows, made on demand.
class CGXPtrArrayPtrArray {
public:
    using Row = std::vector<void*>;
    std::size_t GetSize() const { return items_.size(); }
    Row* GetAt(std::size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }
    // The array at i, made (and the outer array grown) when missing.
    Row& Make(std::size_t i) {
        if (i >= items_.size())
            items_.resize(i + 1);
        if (!items_[i])
            items_[i] = std::make_unique<Row>();
        return *items_[i];
    }
    void RemoveAll() { items_.clear(); }

private:
    std::vector<std::unique_ptr<Row>> items_;
};

class CGXCoveredCellPool : public CGXOwnedObject {
public:
    // The covering that holds the cell, or null (also outside the arrays).
    CGXRange* Lookup(ROWCOL row, ROWCOL col) const;
    // TRUE when no cell of the block holds a covering other than `entry`.
    bool IsFree(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, const CGXRange* entry) const;
    // With an entry: enters it in every cell of the block, after checking the whole block first
    // (any cell held by another covering refuses the block and nothing is written); cells right
    // of the block that still hold the entry are cleared. Without an entry: clears, row by row,
    // the cells from `left` on that hold the entry found at (row, left). A single cell cannot
    // be entered. TRUE when any row changed.
    bool SetRange(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, CGXRange* entry);
    void Empty() { rows_.RemoveAll(); }

private:
    CGXPtrArrayPtrArray rows_;
};

class CGXCoveredCellPoolImp : public CGXAbstractCoveredCellPoolImp {
public:
    std::unique_ptr<CGXOwnedObject> CreateCoveredCellPool() override;
    // Empties the pool and enters every covering of the list.
    void RebuildCoveredCellPool(CGXOwnedObject& pool, const CGXRangeList& covered) override;
};

void InstallCoveredCellPoolImp();
