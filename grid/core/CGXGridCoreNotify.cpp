// Change notification to the cell store, and the span and size work that follows a change of
// cell contents: the cached compositions of changed cells go, and a computing cell store learns
// which cells changed so that what depends on them is computed again.
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridHint.h"
#include "grid/core/GXFlagScope.h"

#include <algorithm>
#include <exception>
#include <utility>

CGXGridCore::CellStoreChange::CellStoreChange(CGXGridCore* grid)
    : grid_(grid), data_(grid ? grid->GetData() : nullptr), unwinding_(std::uncaught_exceptions()) {
    if (data_)
        ++data_->m_nChangeDepth;
}

CGXGridCore::CellStoreChange::~CellStoreChange() noexcept(false) {
    // A change that an exception ends leaves the recalculation to the next change.
    if (data_ && --data_->m_nChangeDepth == 0 && std::uncaught_exceptions() == unwinding_)
        grid_->OnCellStoreChanged();
}

void CGXGridCore::OnCellStoreChanged() {
    if (CGXData* data = GetData(); data && data->IsRecalcPending())
        Recalc(false, nullptr, true);
}

void CGXGridCore::NotifyChangedRange(const CGXRange& range) {
    OnCellChanged(range);
}

void CGXGridCore::NotifyCellStoreRange(const CGXRange& range) {
    // One cell drops its own composition; a row, column or table style (or a larger block)
    // reaches every cached composition.
    if (range.IsCells() && range.top == range.bottom && range.left == range.right &&
        range.top != 0 && range.left != 0)
        m_styleCache.erase((static_cast<std::uint64_t>(range.top) << 32) | range.left);
    else
        FreeObjectCache();
    // Merged and floated spans of the changed cells are worked out again when shown.
    DelaySpans(range);
    NotifyChangedRange(range);
}

void CGXGridCore::NotifyCellStoreChanged() {
    FreeObjectCache();
    CGXRange all;
    all.SetTable();
    NotifyChangedRange(all);
}

bool CGXGridCore::EvalSpans(const CGXRange& range, CGXRange& merged, CGXRange& floated) {
    auto* merges = GetMergeCellsImp();
    auto* floats = GetFloatCellsImp();
    const ROWCOL rows = GetRowCount(), cols = GetColCount();
    if ((!merges && !floats) || rows == 0 || cols == 0)
        return false;
    CGXRange r = range;
    r.ResolveToCells(0, 0, rows, cols);
    r.bottom = std::min(r.bottom, rows);
    r.right = std::min(r.right, cols);
    if (r.top > r.bottom || r.left > r.right)
        return false;
    bool any = false;
    // A text being edited floats as it is typed.
    GXFlagScope edited(m_bLookupEditedValue, true);
    if (merges)
        any = merges->EvalMergeCells(this, r.top, r.bottom, r.left, r.right, merged);
    if (floats) {
        // Texts are measured on the device being painted, when a paint asks.
        const bool painting = !m_drawContexts.empty() && m_drawContexts.back()->dc;
        fw::DeviceContext* dc = painting ? m_drawContexts.back()->dc : AcquireGridDC();
        any = floats->EvalFloatCells(this, dc, r.top, r.bottom, r.left, r.right, floated) || any;
        if (!painting)
            ReleaseGridDC();
    }
    return any;
}

bool CGXGridCore::UpdateSpannedCells(const CGXRange& range) {
    CGXRange merged, floated;
    if (!EvalSpans(range, merged, floated))
        return false;
    // The parameter object is shared: the other views show the same spans and learn of them.
    if (merged.IsValid())
        UpdateMergedCells(merged.top, merged.left, merged.bottom, merged.right, GX_INVALIDATE);
    if (floated.IsValid())
        UpdateFloatedCells(floated.top, floated.left, floated.bottom, floated.right, GX_INVALIDATE);
    return true;
}

bool CGXGridCore::UpdateSpannedCellsWithin(const CGXRange& range) {
    CGXRange bound = range;
    bound.ResolveToCells(0, 0, GetRowCount(), GetColCount());
    bound.bottom = std::min(bound.bottom, GetRowCount());
    bound.right = std::min(bound.right, GetColCount());
    if (bound.top > bound.bottom || bound.left > bound.right)
        return false;
    const CGXRange outer = std::exchange(m_spanBound, bound);
    const bool any = UpdateSpannedCells(bound);
    m_spanBound = outer;
    return any;
}

void CGXGridCore::DelaySpans(const CGXRange& range, ROWCOL rowLimit, ROWCOL colLimit) {
    if (auto* merges = GetMergeCellsImp())
        merges->DelayMergeCells(this, range, rowLimit, colLimit);
    if (auto* floats = GetFloatCellsImp())
        floats->DelayFloatCells(this, range, rowLimit, colLimit);
}

void CGXGridCore::ReevaluateSpans(const CGXRange& range) {
    if (!GetMergeCellsImp() && !GetFloatCellsImp())
        return;
    DelaySpans(range);
    // Spans are worked out for the cells on screen (the paint does it for the others when they
    // come into view).
    if (auto* spans = GetDrawSpannedCellsImp())
        spans->UpdateSpansInRange(this, range, GetFrozenRows(), GetFrozenCols(), GetTopRow(),
                                  GetLeftCol(), GetLastVisibleRow(), GetLastVisibleCol());
}

bool CGXGridCore::FitRowHeights(const CGXRange& range, unsigned flags) {
    const ROWCOL rows = GetRowCount();
    CGXRange r = range;
    r.ResolveToCells(0, 0, rows, GetColCount());
    if (r.top > r.bottom || r.top > rows)
        return false;
    return ResizeRowHeightsToFit(CGXRange().SetRows(r.top, std::min(r.bottom, rows)), flags);
}

bool CGXGridCore::OnSelectedTextClick(ROWCOL row, ROWCOL col) {
    auto* f = dynamic_cast<CGXAbstractGridSelectedTextImp*>(GetFeatureSlot(29));
    return f && f->OnSelectedTextClick(this, row, col);
}

// What another view of the document changed reaches this one as a grid hint.
bool CGXGridCore::OnGridUpdate(fw::View*, long hint, void* hintObject) {
    if (hint != GX_HINT_GRID)
        return false;
    if (auto* f = GetUpdateHintImp(); f && hintObject)
        f->OnHint(this, static_cast<const CGXGridHint*>(hintObject));
    return true;
}
