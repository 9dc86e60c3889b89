/*
 * The cell store's implementation. Styles live in three arrays: cell styles by row and then
 * column, row base styles and column base styles. The row and column counts grow with every store
 * into a higher row or column. Operations that renumber rows or columns first have the row
 * supplier write its pending rows, then shift the arrays. A store merges into an existing style or
 * places a new one, and a typed value becomes a number when the library's number reader parses it.
 * Copying, moving, sorting and the archive go through components held in the library state. The
 * formula-sheet hooks do nothing here.
 */
#include "grid/core/CGXData.h"

#include "grid/core/CGXDrawingAndFormatting.h"
#include "grid/core/GXLibraryState.h"

#include <algorithm>

const fw::RuntimeClass CGXData::kClass{"CGXData", 1, &fw::Serializable::kClass,
                                       fw::CreateInstance<CGXData>};

namespace {

// How many of the rows from..to lie within 1..count (row 0 is the header and always stays).
ROWCOL CountWithin(ROWCOL from, ROWCOL to, ROWCOL count) {
    // Row 0 is left out of the count, e.g. from 0, to 5, count 3 gives first 1 and last 3, so 3
    // rows; from 5, to 8, count 3 gives last 3 below first 5, so 0.
    const ROWCOL first = std::max<ROWCOL>(from, 1);
    const ROWCOL last = std::min(to, count);
    return last >= first ? last - first + 1 : 0;
}

// The index before which a block of `count` starting at `from` must stand so that its first
// element ends at `dest`.
std::size_t BeforeIndex(ROWCOL from, ROWCOL count, ROWCOL dest) {
    // A destination past the block's start adds the block's length, as the index counts places
    // with the block still in them: from 2, count 3, dest 6 gives 9.
    return dest > from ? static_cast<std::size_t>(dest) + count : dest;
}

}  // namespace

// Both scratch styles exist from construction; GetUpdateFlag dereferences the first without a
// check.
CGXData::CGXData()
    : m_pStyleValue(std::make_unique<CGXStyle>()), m_pStyle2(std::make_unique<CGXStyle>()) {}

CGXData::~CGXData() = default;

void CGXData::Serialize(fw::Archive& ar) {
    // Every pending row is written first, so the archive sees every style.
    SupplyAllRows();
    if (CGXAbstractGridDocSerializeImp* imp = GXGetLibraryState().m_pDocSerializeImp)
        imp->SerializeData(*this, ar);
}

void CGXData::DeleteContents() {
    // Pending marks go before the arrays, so a later read does not have the supplier write into
    // rows whose styles were just dropped.
    MarkRowsSupplied(0, GX_MAXROWCOL);
    m_apapCellStyle.RemoveAll();
    m_apRowBaseStyle.RemoveAll();
    m_apColBaseStyle.RemoveAll();
}

void CGXData::CopyFrom(const CGXData& other) {
    if (&other == this)
        return;
    // The other store's pending rows are written so the copy holds them; this store's marks are
    // dropped because its rows are replaced wholesale.
    other.SupplyAllRows();
    MarkRowsSupplied(0, GX_MAXROWCOL);
    m_apapCellStyle.CopyFrom(other.m_apapCellStyle);
    m_apRowBaseStyle.CopyFrom(other.m_apRowBaseStyle);
    m_apColBaseStyle.CopyFrom(other.m_apColBaseStyle);
    rowCount_ = other.rowCount_;
    colCount_ = other.colCount_;
}

void CGXData::InitParam(CGXGridParam*) {}

// With a count of 10, n 7 removes rows 8..10 and n 12 inserts 2 rows at 11.
bool CGXData::SetRowCount(ROWCOL n) {
    if (n < rowCount_)
        return RemoveRows(n + 1, rowCount_);
    if (n > rowCount_)
        return InsertRows(rowCount_ + 1, n - rowCount_);
    return true;
}

bool CGXData::SetColCount(ROWCOL n) {
    if (n < colCount_)
        return RemoveCols(n + 1, colCount_);
    if (n > colCount_)
        return InsertCols(colCount_ + 1, n - colCount_);
    return true;
}

bool CGXData::InsertRows(ROWCOL row, ROWCOL count) {
    // The test keeps rowCount_ + count at most GX_MAXROWCOL - 1, written as a subtraction so the
    // sum cannot wrap.
    if (!GXIsRealRowCol(row) || count > GX_MAXROWCOL - 1 - rowCount_)
        return false;  // the count would pass the largest row number
    // Only rows from `row` on are renumbered; pending rows before it keep their numbers and stay
    // pending.
    SupplyRowsFrom(row);
    m_apRowBaseStyle.InsertEmpty(row, count);
    m_apapCellStyle.InsertEmpty(row, count);
    rowCount_ += count;
    return true;
}

bool CGXData::InsertCols(ROWCOL col, ROWCOL count) {
    if (!GXIsRealRowCol(col) || count > GX_MAXROWCOL - 1 - colCount_)
        return false;
    // Columns added at the end renumber none: pending rows are written as they would have been.
    if (col <= colCount_)
        SupplyAllRows();
    m_apColBaseStyle.InsertEmpty(col, count);
    // Only rows that have a cell array get the gap; a null row has nothing to shift.
    for (std::size_t r = 0; r < m_apapCellStyle.GetSize(); ++r)
        if (CGXStylePtrArray* row = m_apapCellStyle.GetAt(r))
            row->InsertEmpty(col, count);
    colCount_ += count;
    return true;
}

bool CGXData::RemoveRows(ROWCOL from, ROWCOL to) {
    // A range starting past the last row, or an empty range, removes nothing and still reports
    // success.
    if (from > rowCount_ || from > to)
        return true;
    const ROWCOL last = std::min(to, rowCount_);
    // Removed rows need no styles; the rows after them are renumbered.
    MarkRowsSupplied(from, last);
    // The rows after the removed ones move down, so those still pending are written under their
    // old numbers first.
    SupplyRowsFrom(last + 1);
    m_apRowBaseStyle.RemoveRange(from, static_cast<std::size_t>(last) - from + 1);
    m_apapCellStyle.RemoveRange(from, static_cast<std::size_t>(last) - from + 1);
    // Only the rows that existed are gone: the count never drops below rows that hold data.
    rowCount_ -= CountWithin(from, last, rowCount_);
    return true;
}

bool CGXData::RemoveCols(ROWCOL from, ROWCOL to) {
    if (from > colCount_ || from > to)
        return true;
    const ROWCOL last = std::min(to, colCount_);
    // Removing columns renumbers cells in every row, so every pending row is written first.
    SupplyAllRows();
    m_apColBaseStyle.RemoveRange(from, static_cast<std::size_t>(last) - from + 1);
    for (std::size_t r = 0; r < m_apapCellStyle.GetSize(); ++r)
        if (CGXStylePtrArray* row = m_apapCellStyle.GetAt(r))
            row->RemoveRange(from, static_cast<std::size_t>(last) - from + 1);
    colCount_ -= CountWithin(from, last, colCount_);
    return true;
}

bool CGXData::MoveRows(ROWCOL from, ROWCOL to, ROWCOL dest) {
    if (from > to || !GXIsRealRowCol(to) || !GXIsRealRowCol(dest))
        return false;
    const ROWCOL count = to - from + 1;
    // Rows from the lower of `from` and `dest` on change numbers; pending rows before both stay
    // pending.
    SupplyRowsFrom(std::min(from, dest));
    m_apRowBaseStyle.MoveRange(from, count, BeforeIndex(from, count, dest));
    m_apapCellStyle.MoveRange(from, count, BeforeIndex(from, count, dest));
    return true;
}

bool CGXData::MoveCols(ROWCOL from, ROWCOL to, ROWCOL dest) {
    if (from > to || !GXIsRealRowCol(to) || !GXIsRealRowCol(dest))
        return false;
    const ROWCOL count = to - from + 1;
    SupplyAllRows();
    m_apColBaseStyle.MoveRange(from, count, BeforeIndex(from, count, dest));
    for (std::size_t r = 0; r < m_apapCellStyle.GetSize(); ++r)
        if (CGXStylePtrArray* row = m_apapCellStyle.GetAt(r))
            row->MoveRange(from, count, BeforeIndex(from, count, dest));
    return true;
}

bool CGXData::CopyCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol) {
    // The component may read and write any cell, so every pending row is written first; FALSE when
    // no component is installed.
    SupplyAllRows();
    CGXAbstractDataCopyMoveCellsImp* imp = GXGetLibraryState().m_pDataCopyMoveCellsImp;
    return imp && imp->CopyCells(*this, source, destRow, destCol);
}

bool CGXData::MoveCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol) {
    SupplyAllRows();
    CGXAbstractDataCopyMoveCellsImp* imp = GXGetLibraryState().m_pDataCopyMoveCellsImp;
    return imp && imp->MoveCells(*this, source, destRow, destCol);
}

// Row and column styles share one store type: a row above 0 uses the row array at `row`, row 0 the
// column array at `col`. Either array is grown to index + 1.
std::unique_ptr<CGXStyle>* CGXData::SlotAt(ROWCOL row, ROWCOL col, int storeType) {
    if (storeType == gxRowColStyle) {
        CGXStylePtrArray& a = row > 0 ? m_apRowBaseStyle : m_apColBaseStyle;
        const std::size_t i = row > 0 ? row : col;
        if (a.GetSize() <= i)
            a.SetSize(i + 1);
        return &a.ElementAt(i);
    }
    return &CellRowToStore(row, col).ElementAt(col);
}

// In an empty store, row 5 and col 3 grow the outer array to 6 and make row 5's array with 4
// places.
CGXStylePtrArray& CGXData::CellRowToStore(ROWCOL row, ROWCOL col) {
    if (m_apapCellStyle.GetSize() <= row)
        m_apapCellStyle.SetSize(static_cast<std::size_t>(row) + 1);
    std::unique_ptr<CGXStylePtrArray>& r = m_apapCellStyle.ElementAt(row);
    if (!r)
        r = std::make_unique<CGXStylePtrArray>();
    if (r->GetSize() <= col)
        r->SetSize(static_cast<std::size_t>(col) + 1);
    return *r;
}

bool CGXData::StoreStyleAt(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType type,
                           int storeType) {
    // Sentinel row or column numbers are refused before anything is supplied or counted.
    if (!GXIsRealRowCol(row) || !GXIsRealRowCol(col))
        return false;
    // What is stored lands on top of what the supplier writes.
    SupplyRow(row);
    // Removal finds the slot without making arrays, and an absent slot is simply nothing to
    // remove. The counts still grow to cover the cell.
    if (!style) {
        if (storeType == gxRowColStyle) {
            CGXStylePtrArray& a = row > 0 ? m_apRowBaseStyle : m_apColBaseStyle;
            const std::size_t i = row > 0 ? row : col;
            if (i < a.GetSize())
                a.ElementAt(i).reset();
        } else if (CGXStylePtrArray* r = m_apapCellStyle.GetAt(row); r && col < r->GetSize()) {
            r->ElementAt(col).reset();
        }
        rowCount_ = std::max(rowCount_, row);
        colCount_ = std::max(colCount_, col);
        return true;
    }
    rowCount_ = std::max(rowCount_, row);
    colCount_ = std::max(colCount_, col);
    std::unique_ptr<CGXStyle>* slot = SlotAt(row, col, storeType);
    // An existing style takes the merge. An exclude into an empty slot has nothing to exclude from
    // and stores nothing, though the counts have already grown.
    if (*slot)
        (*slot)->ChangeStyle(*style, type);
    else if (type == gxExclude)
        return true;
    else
        *slot = style->Clone();
    RecogniseNumber(**slot, *style, type, storeType);
    return true;
}

bool CGXData::StoreOwnedStyleAt(ROWCOL row, ROWCOL col, std::unique_ptr<CGXStyle> style,
                                GXModifyType type, int storeType) {
    // A null style, an exclude or a sentinel row or column takes the copying path, which handles
    // them the same way.
    if (!style || type == gxExclude || !GXIsRealRowCol(row) || !GXIsRealRowCol(col))
        return StoreStyleAt(row, col, style.get(), type, storeType);
    SupplyRow(row);
    rowCount_ = std::max(rowCount_, row);
    colCount_ = std::max(colCount_, col);
    std::unique_ptr<CGXStyle>* slot = SlotAt(row, col, storeType);
    if (*slot) {
        (*slot)->ChangeStyle(*style, type);
        RecogniseNumber(**slot, *style, type, storeType);
    } else {
        *slot = std::move(style);
        RecogniseNumber(**slot, **slot, type, storeType);
    }
    return true;
}

// Whether a value the style stores with this store type is one a user typed and may be read as
// a number: what the style itself tells is looked at before the library's state.
static bool MayRecogniseNumber(const CGXStyle& given, GXModifyType type, int storeType) {
    // The saved store (2) is left out, so a value put back by undo keeps the value type it was
    // saved with.
    return storeType == gxValueStore && type != gxExclude && given.GetIncludeValue() &&
           given.GetValueType() != GX_VT_NUMBER;
}

void CGXData::RecogniseNumber(CGXStyle& stored, const CGXStyle& given, GXModifyType type,
                              int storeType) {
    if (MayRecogniseNumber(given, type, storeType))
        RecogniseNumber(stored, given, type, storeType, NumberReader());
}

// Null when no number-formatting component is installed. Otherwise the library state's own
// formatter, or the shared instance when it has none.
CGXDrawingAndFormatting* CGXData::NumberReader() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    if (!state.m_pNumberFormattingImp)
        return nullptr;
    return state.m_pDrawingAndFormatting ? state.m_pDrawingAndFormatting.get()
                                         : &CGXDrawingAndFormatting::GetInstance();
}

void CGXData::RecogniseNumber(CGXStyle& stored, const CGXStyle& given, GXModifyType type,
                              int storeType, CGXDrawingAndFormatting* reader) {
    // The merged stored value is parsed, not the given one. When parsing fails the value type
    // stays as it was.
    double d = 0;
    if (reader && MayRecogniseNumber(given, type, storeType) &&
        reader->ParseNumber(stored.GetValue(), &d))
        stored.SetValueType(GX_VT_NUMBER);
}

// A class that derives from the plain store is asked whether it replaced one of its virtual
// operations by comparing the function its object would call with the plain store's own. The
// comparison is GCC's (a bound pointer to a member function taken as the function it calls);
// with another compiler every class counts as replacing them, and only the shortcuts go.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
bool CGXData::StoresCellsPlainly() const {
    using Store = bool (*)(CGXData*, ROWCOL, ROWCOL, const CGXStyle*, GXModifyType, int);
    using StoreOwned =
        bool (*)(CGXData*, ROWCOL, ROWCOL, std::unique_ptr<CGXStyle>, GXModifyType, int);
    // Binding a non-const member function needs a non-const object; nothing is changed through it.
    CGXData& self = const_cast<CGXData&>(*this);
    // Each side is the address the object would call. A class overriding StoreStyleAt or
    // StoreOwnedStyleAt yields a different address, and the answer is FALSE.
    return reinterpret_cast<Store>(self.*(&CGXData::StoreStyleAt)) ==
               reinterpret_cast<Store>(&CGXData::StoreStyleAt) &&
           reinterpret_cast<StoreOwned>(self.*(&CGXData::StoreOwnedStyleAt)) ==
               reinterpret_cast<StoreOwned>(&CGXData::StoreOwnedStyleAt);
}

bool CGXData::ReadsCellsPlainly() const {
    using Get = bool (*)(const CGXData*, ROWCOL, ROWCOL, CGXStyle&, GXModifyType, int);
    // GetStyleAt is const, so the object binds without a cast.
    return reinterpret_cast<Get>(this->*(&CGXData::GetStyleAt)) ==
           reinterpret_cast<Get>(&CGXData::GetStyleAt);
}
#pragma GCC diagnostic pop
#else
bool CGXData::StoresCellsPlainly() const {
    // Always FALSE here, so callers keep to the virtual store and read.
    return false;
}

bool CGXData::ReadsCellsPlainly() const {
    return false;
}
#endif

std::size_t CGXData::StoreOwnedRow(ROWCOL row, ROWCOL left,
                                   std::span<std::unique_ptr<CGXStyle>> styles, GXModifyType type,
                                   int storeType) {
    // Trailing nulls are trimmed so the row array is sized to the last real style: 5 styles with
    // the last two null give width 3 and right = left + 2.
    std::size_t width = styles.size();
    while (width > 0 && !styles[width - 1]) --width;
    if (width == 0)
        return 0;
    // What is stored lands on top of what the supplier writes.
    SupplyRow(row);
    const ROWCOL right = left + ROWCOL(width - 1);
    rowCount_ = std::max(rowCount_, row);
    colCount_ = std::max(colCount_, right);
    // The row's array is made once, long enough for column `right`, so every ElementAt below stays
    // in range.
    CGXStylePtrArray& cells = CellRowToStore(row, right);
    // The number reader is looked up once for the whole row; other store types skip recognition.
    CGXDrawingAndFormatting* reader = storeType == gxValueStore ? NumberReader() : nullptr;
    std::size_t stored = 0;
    for (std::size_t i = 0; i < width; ++i) {
        std::unique_ptr<CGXStyle>& style = styles[i];
        if (!style)
            continue;
        std::unique_ptr<CGXStyle>& slot = cells.ElementAt(left + i);
        if (slot) {
            slot->ChangeStyle(*style, type);
            RecogniseNumber(*slot, *style, type, storeType, reader);
            // Both branches leave the caller's entry null, so after the call every element of
            // `styles` is null.
            style.reset();
        } else {
            slot = std::move(style);
            RecogniseNumber(*slot, *slot, type, storeType, reader);
        }
        ++stored;
    }
    return stored;
}

bool CGXData::GetStyleAt(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType type,
                         int storeType) const {
    // A cell beyond either count reads as nothing, and no row is supplied for it.
    if (row > rowCount_ || col > colCount_)
        return false;
    // Row 0 is never marked pending (MarkRowsPending starts at 1), so it is not looked up.
    if (row > 0)
        SupplyRow(row);
    const CGXStyle* stored = nullptr;
    if (storeType == gxRowColStyle)
        stored = row > 0 ? m_apRowBaseStyle.GetAt(row) : m_apColBaseStyle.GetAt(col);
    else if (const CGXStylePtrArray* r = m_apapCellStyle.GetAt(row))
        stored = r->GetAt(col);
    if (!stored)
        return false;
    // A copy replaces the caller's whole style; other modify types merge into it.
    if (type == gxCopy)
        style = *stored;
    else
        style.ChangeStyle(*stored, type);
    return true;
}

const CGXStyle* CGXData::StoredCellStyle(ROWCOL row, ROWCOL col) const {
    if (row > rowCount_ || col > colCount_)
        return nullptr;
    SupplyRow(row);
    const CGXStylePtrArray* r = m_apapCellStyle.GetAt(row);
    return r ? r->GetAt(col) : nullptr;
}

CGXData::CellRow CGXData::StoredCellRow(ROWCOL row) const {
    // The column count is taken now, so At applies the same bound that StoredCellStyle would.
    CellRow cells;
    if (row > rowCount_)
        return cells;
    SupplyRow(row);
    cells.cells_ = m_apapCellStyle.GetAt(row);
    cells.colCount_ = colCount_;
    return cells;
}

bool CGXData::SortMoveRows(const CGXRange& range, const std::vector<ROWCOL>& order) {
    SupplyAllRows();
    CGXAbstractGridSortMoveDataImp* imp = GXGetLibraryState().m_pSortMoveDataImp;
    return imp && imp->SortMoveRows(*this, range, order);
}

bool CGXData::SortMoveCols(const CGXRange& range, const std::vector<ROWCOL>& order) {
    SupplyAllRows();
    CGXAbstractGridSortMoveDataImp* imp = GXGetLibraryState().m_pSortMoveDataImp;
    return imp && imp->SortMoveCols(*this, range, order);
}

bool CGXData::GetUpdateFlag(ROWCOL, ROWCOL) {
    // The plain store keeps no update flags; it only empties the scratch value.
    m_pStyleValue->SetIncludeValue(false);
    return false;
}

void CGXData::SetUpdateFlag(ROWCOL, ROWCOL, bool) {}

void CGXData::AddRecalcRange(const CGXRange&) {}

int CGXData::SetRecalcMode(int) {
    return 0;
}

bool CGXData::Recalc(bool) {
    return false;
}

bool CGXData::GetUpdateErrorText(std::string&) {
    return false;
}

void CGXData::ResetUpdateError() {}

bool CGXData::SetUndoSwitch(bool) {
    return false;
}

std::unique_ptr<CGXOwnedObject> CGXData::GetUndoInfo() {
    return nullptr;
}

bool CGXData::UndoEngineCells(CGXOwnedObject*, bool, bool) {
    return false;
}

bool CGXData::SetRangeName(std::string_view, const CGXRange&, CGXOwnedObject*) {
    return false;
}

bool CGXData::GetRangeName(std::string_view, CGXRange&) const {
    return false;
}

bool CGXData::DeleteRangeName(std::string_view, std::unique_ptr<CGXOwnedObject>&, bool) {
    return false;
}

bool CGXData::MoveCellsUndoable(const CGXRange&, ROWCOL, ROWCOL, std::unique_ptr<CGXOwnedObject>&,
                                bool) {
    return false;
}

bool CGXData::GetExpressionAt(ROWCOL, ROWCOL, std::string&) {
    return false;
}

bool CGXData::GetCopiedExpressionAt(ROWCOL, ROWCOL, ROWCOL, ROWCOL, std::string&) {
    return false;
}

void CGXData::SetRowSupplier(CGXRowSupplier* supplier) {
    supplier_ = supplier;
    // SupplyPendingRow calls the supplier without a check, so dropping it must also drop every
    // mark.
    if (!supplier)
        MarkRowsSupplied(0, GX_MAXROWCOL);
}

void CGXData::MarkRowsPending(ROWCOL from, ROWCOL to) {
    // Without a supplier nothing is marked, so a pending row always has a supplier to write it.
    if (!supplier_ || from > to || !GXIsRealRowCol(to))
        return;
    if (pending_.size() <= to)
        pending_.resize(static_cast<std::size_t>(to) + 1, 0);
    // Marking rows 0..3 in an empty store sizes pending_ to 4 and marks rows 1..3, for a count of
    // 3; marking them again adds nothing.
    for (ROWCOL row = std::max<ROWCOL>(from, 1); row <= to; ++row)
        if (!pending_[row]) {
            pending_[row] = 1;
            ++pendingCount_;
        }
}

void CGXData::MarkRowsSupplied(ROWCOL from, ROWCOL to) {
    if (pendingCount_ == 0 || from >= pending_.size() || from > to)
        return;
    const std::size_t end =
        std::min<std::size_t>(static_cast<std::size_t>(to) + 1, pending_.size());
    // The loop stops as soon as the count reaches zero, even before `end`.
    for (std::size_t row = from; row < end && pendingCount_; ++row)
        if (pending_[row]) {
            pending_[row] = 0;
            --pendingCount_;
        }
    // Once nothing waits, the vector is freed and IsRowPending answers from its empty size.
    if (pendingCount_ == 0)
        pending_.clear();
}

void CGXData::SupplyPendingRow(ROWCOL row) const {
    // The row is marked written before the supplier runs: its stores into the row must not ask
    // for it again, and a supplier that writes nothing is not asked twice.
    pending_[row] = 0;
    --pendingCount_;
    supplier_->SupplyRows(row);
    if (pendingCount_ == 0)
        pending_.clear();
}

void CGXData::SupplyRowsFrom(ROWCOL from) const {
    // The supplier may write several rows at once: ask again from the start each time.
    for (std::size_t row = from; pendingCount_ && row < pending_.size(); ++row)
        if (pending_[row])
            SupplyPendingRow(static_cast<ROWCOL>(row));
}

CGXGridCore* CGXData::GetBoundGrid() const {
    // The lookup goes through the library state's grid registry, so a store that no grid shows
    // gets whatever that lookup returns for it.
    return GXGetLibraryState().FindGridOfObject(this);
}
