/*
 * Maps each cell to the covering range that spans it, kept as rows of pointer slots, so a lookup
 * is one index per row and column. SetRange writes or clears a covering, and IsFree keeps
 * coverings from overlapping. RebuildCoveredCellPool refills the pool from a range list, and the
 * slots then point into that list's elements. InstallCoveredCellPoolImp registers the
 * implementation in the library state once.
 */
#include "grid/features/CGXCoveredCellPool.h"

#include "grid/core/CGXRangeList.h"
#include "grid/core/GXLibraryState.h"

#include <climits>

CGXRange* CGXCoveredCellPool::Lookup(ROWCOL row, ROWCOL col) const {
    // Rows or columns past the stored ones answer null, meaning no covering.
    const CGXPtrArrayPtrArray::Row* cols = rows_.GetAt(row);
    return cols && col < cols->size() ? static_cast<CGXRange*>((*cols)[col]) : nullptr;
}

bool CGXCoveredCellPool::IsFree(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                const CGXRange* entry) const {
    // A slot that already holds entry counts as free, so a covering can be set again over its own
    // cells.
    for (ROWCOL row = top; row <= bottom && row < rows_.GetSize(); ++row) {
        const CGXPtrArrayPtrArray::Row* cols = rows_.GetAt(row);
        if (!cols)
            continue;
        for (ROWCOL col = left; col <= right && col < cols->size(); ++col)
            if ((*cols)[col] && (*cols)[col] != entry)
                return false;
    }
    return true;
}

bool CGXCoveredCellPool::SetRange(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                  CGXRange* entry) {
    if (top > bottom || left > right || bottom >= INT_MAX || right >= INT_MAX)
        return false;
    // A single cell is never stored as a covering.
    if (entry && top == bottom && left == right)
        return false;
    // Checking first keeps the pool whole: a refused block leaves no cell pointing at a
    // covering that the caller then drops.
    if (entry && !IsFree(top, left, bottom, right, entry))
        return false;
    bool changed = false;
    for (ROWCOL row = top; row <= bottom; ++row) {
        if (!entry && row >= rows_.GetSize())
            break;
        // Rows are made only to set a covering.
        CGXPtrArrayPtrArray::Row* found = entry ? &rows_.Make(row) : rows_.GetAt(row);
        if (!found)
            continue;
        CGXPtrArrayPtrArray::Row& cols = *found;
        if (entry) {
            if (cols.size() <= right)
                cols.resize(static_cast<std::size_t>(right) + 1, nullptr);
            for (ROWCOL col = left; col <= right; ++col) cols[col] = entry;
            // Shrinking a covering from columns 2–5 to 2–3 frees columns 4 and 5 here.
            for (ROWCOL col = right + 1; col < cols.size() && cols[col] == entry; ++col)
                cols[col] = nullptr;
            changed = true;
        } else if (left < cols.size() && cols[left]) {
            // Clearing frees only the run from left that holds the same pointer, so a different
            // covering next to it stays.
            void* old = cols[left];
            for (ROWCOL col = left; col < cols.size() && cols[col] == old; ++col)
                cols[col] = nullptr;
            changed = true;
        }
    }
    return changed;
}

std::unique_ptr<CGXOwnedObject> CGXCoveredCellPoolImp::CreateCoveredCellPool() {
    return std::make_unique<CGXCoveredCellPool>();
}

void CGXCoveredCellPoolImp::RebuildCoveredCellPool(CGXOwnedObject& pool,
                                                   const CGXRangeList& covered) {
    // A pool of any other type is left unchanged.
    auto* p = dynamic_cast<CGXCoveredCellPool*>(&pool);
    if (!p)
        return;
    p->Empty();
    for (const CGXRange& r : covered)
        p->SetRange(r.top, r.left, r.bottom, r.right, const_cast<CGXRange*>(&r));
}

void InstallCoveredCellPoolImp() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    if (!state.m_pCoveredCellPoolImp)
        state.m_pCoveredCellPoolImp =
            state.AddOwnedObject(std::make_unique<CGXCoveredCellPoolImp>());
}
