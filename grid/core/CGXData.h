// The cell store: a style per cell, per row and per column, with the row and column counts.
// The formula sheet derives from it and overrides its storage operations and its hooks.
#pragma once

#include "framework/persist/RuntimeClass.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXStylePtrArray.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

class CGXDrawingAndFormatting;
class CGXGridCore;
class CGXGridParam;

// Store types of StoreStyleAt and GetStyleAt: -1 a row style (row > 0) or a column style
// (row 0); 1 a cell value typed by the user (numbers are recognised); 2 a cell put back as undo
// or redo saved it (read with 1): the plain store keeps the style as it was saved, its value
// type too, and a store that keeps cells as typed takes the value as typed input, as with 1;
// other values a cell style.
inline constexpr int gxRowColStyle = -1;
inline constexpr int gxValueStore = 1;
inline constexpr int gxSavedStore = 2;
// Whether a store of this type hands a cell's value over as the user's typed input.
inline constexpr bool GXStoresTypedValue(int storeType) {
    return storeType == gxValueStore || storeType == gxSavedStore;
}

// Writes the styles of rows that a cell store holds as pending (see CGXData::SetRowSupplier).
class CGXRowSupplier {
public:
    virtual ~CGXRowSupplier() = default;
    // Writes the styles of `row` and of any pending rows that belong with it. Before it stores
    // into them it marks them supplied (CGXData::MarkRowsSupplied): a store into a pending row
    // would otherwise ask for that row again. `row` itself is marked supplied already.
    virtual void SupplyRows(ROWCOL row) = 0;
};

class CGXData : public fw::Serializable {
public:
    static const fw::RuntimeClass kClass;
    const fw::RuntimeClass& GetRuntimeClass() const override { return kClass; }

    CGXData();
    ~CGXData() override;
    CGXData(const CGXData&) = delete;
    CGXData& operator=(const CGXData&) = delete;

    // Through the document-serialisation component (nothing without it).
    void Serialize(fw::Archive& ar) override;
    // Deletes every cell, row and column style; the counts stay.
    virtual void DeleteContents();
    // A deep copy of every stored style and of both counts.
    virtual void CopyFrom(const CGXData& other);
    virtual void InitParam(CGXGridParam* param);
    virtual ROWCOL GetRowCount() const { return rowCount_; }
    virtual ROWCOL GetColCount() const { return colCount_; }
    virtual bool SetRowCount(ROWCOL n);
    virtual bool SetColCount(ROWCOL n);
    virtual bool InsertRows(ROWCOL row, ROWCOL count);
    virtual bool InsertCols(ROWCOL col, ROWCOL count);
    virtual bool RemoveRows(ROWCOL from, ROWCOL to);
    virtual bool RemoveCols(ROWCOL from, ROWCOL to);
    // Moves rows from..to so that the first of them becomes row `dest`; the block keeps its
    // order and the rows it passes close up.
    virtual bool MoveRows(ROWCOL from, ROWCOL to, ROWCOL dest);
    virtual bool MoveCols(ROWCOL from, ROWCOL to, ROWCOL dest);
    // Through the data copy-and-move component (FALSE without it).
    virtual bool CopyCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol);
    virtual bool MoveCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol);
    // Stores (merges) a style at a cell, or a row or column style (store type -1); a null style
    // removes what is stored there. FALSE for a row or column number that is a sentinel.
    virtual bool StoreStyleAt(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType type,
                              int storeType);
    // As StoreStyleAt, for a style the caller gives up: where nothing is stored yet, the style
    // itself is kept rather than a copy of it.
    virtual bool StoreOwnedStyleAt(ROWCOL row, ROWCOL col, std::unique_ptr<CGXStyle> style,
                                   GXModifyType type, int storeType);
    // Merges the stored style into `style`; FALSE when nothing is stored there.
    virtual bool GetStyleAt(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType type,
                            int storeType) const;
    // The style stored at a cell, in place (null when none): for readers that need one
    // attribute of many cells and would otherwise copy each whole style.
    const CGXStyle* StoredCellStyle(ROWCOL row, ROWCOL col) const;
    // The same style to change in place; the caller tells the grid of the change, as a store
    // would.
    CGXStyle* StoredCellStyleToChange(ROWCOL row, ROWCOL col) {
        return const_cast<CGXStyle*>(StoredCellStyle(row, col));
    }
    // A row's stored cell styles in place, for readers of many cells of one row: At gives what
    // StoredCellStyle gives for each column, and the row is supplied once.
    class CellRow {
    public:
        const CGXStyle* At(ROWCOL col) const {
            return cells_ && col <= colCount_ ? cells_->GetAt(col) : nullptr;
        }

    private:
        friend class CGXData;
        const CGXStylePtrArray* cells_ = nullptr;
        ROWCOL colCount_ = 0;
    };
    CellRow StoredCellRow(ROWCOL row) const;

    // Whether this store's class keeps the plain cell store and read (StoreStyleAt,
    // StoreOwnedStyleAt, GetStyleAt): a computing store replaces them, and then only they may
    // reach its cells. StoreOwnedRow and StoredCellRow stand for them only where this holds.
    bool StoresCellsPlainly() const;
    bool ReadsCellsPlainly() const;
    // Stores a row of cell styles that the caller gives up, each non-null one at (row, left + i)
    // as StoreOwnedStyleAt stores it (modify type neither copy nor exclude, store type 0, 1
    // or 2), with the row supplied and its array made once. Only for a store that
    // StoresCellsPlainly and real row and column numbers. Returns how many styles it stored.
    std::size_t StoreOwnedRow(ROWCOL row, ROWCOL left, std::span<std::unique_ptr<CGXStyle>> styles,
                              GXModifyType type, int storeType);

    // Through the sort-move component (FALSE without it).
    virtual bool SortMoveRows(const CGXRange& range, const std::vector<ROWCOL>& order);
    virtual bool SortMoveCols(const CGXRange& range, const std::vector<ROWCOL>& order);

    // Hooks of the formula sheet; the plain store answers FALSE (or 0) and does nothing.
    virtual bool GetUpdateFlag(ROWCOL row, ROWCOL col);  // also empties the scratch value
    virtual void SetUpdateFlag(ROWCOL row, ROWCOL col, bool set);
    virtual void AddRecalcRange(const CGXRange& range);
    virtual int SetRecalcMode(int mode);
    virtual bool Recalc(bool force);
    // Whether a recalculation may have something to do: cells changed since the last one, so
    // that formulas may show results that are no longer theirs. A store that cannot tell
    // answers TRUE (its Recalc decides).
    virtual bool IsRecalcPending() const { return true; }
    virtual bool GetUpdateErrorText(std::string& text);
    // Frees the message that GetUpdateErrorText reports (it stays until then).
    virtual void ResetUpdateError();
    // Engine undo of the formula sheet: the recording switch (returns the old one), the pending
    // saved cells (given up to the caller) and putting saved cells back.
    virtual bool SetUndoSwitch(bool on);
    virtual std::unique_ptr<CGXOwnedObject> GetUndoInfo();
    virtual bool UndoEngineCells(CGXOwnedObject* info, bool record, bool which);
    // Range names of a computing store: define (with saved undo information, put the saved
    // name back), look up, delete (recording into `info` what undo needs). The plain store keeps
    // no names and answers FALSE.
    virtual bool SetRangeName(std::string_view name, const CGXRange& range, CGXOwnedObject* info);
    virtual bool GetRangeName(std::string_view name, CGXRange& range) const;
    virtual bool DeleteRangeName(std::string_view name, std::unique_ptr<CGXOwnedObject>& info,
                                 bool record);
    // A store that moves its own cells (the formula sheet) does so here, keeping what undo needs
    // in `data`; FALSE leaves the move to the copy-and-move component.
    virtual bool MoveCellsUndoable(const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                                   std::unique_ptr<CGXOwnedObject>& data, bool record);
    // The text a user edits in a cell when it differs from the shown value (a formula's text).
    virtual bool GetExpressionAt(ROWCOL row, ROWCOL col, std::string& text);
    // The text a copy of cell (row, col) stores at (destRow, destCol) as typed input, where the
    // store keeps cells as typed (a formula with its relative references moved by the copy's
    // offset, a text with its quote); FALSE where cells copy as the text they show.
    virtual bool GetCopiedExpressionAt(ROWCOL row, ROWCOL col, ROWCOL destRow, ROWCOL destCol,
                                       std::string& text);

    // Rows written when first needed. A grid of many rows can leave rows pending; the supplier
    // writes a pending row the first time one of its cell styles or its row style is read or
    // stored. Operations that renumber rows or columns (inserting or removing rows before a
    // pending row, inserting columns before the last, removing or moving columns, moving,
    // sorting, copying cells, the archive) have the pending rows written first, so the
    // supplier's row and column numbers never go stale. A null supplier drops every pending
    // mark.
    void SetRowSupplier(CGXRowSupplier* supplier);
    CGXRowSupplier* GetRowSupplier() const { return supplier_; }
    void MarkRowsPending(ROWCOL from, ROWCOL to);
    void MarkRowsSupplied(ROWCOL from, ROWCOL to);
    bool IsRowPending(ROWCOL row) const { return row < pending_.size() && pending_[row] != 0; }
    bool HasPendingRows() const { return pendingCount_ != 0; }
    // Has the supplier write `row` when it is pending; nothing otherwise.
    void SupplyRow(ROWCOL row) const {
        if (IsRowPending(row))
            SupplyPendingRow(row);
    }
    // Has the supplier write every pending row from `from` on.
    void SupplyRowsFrom(ROWCOL from) const;
    void SupplyAllRows() const { SupplyRowsFrom(0); }

    // The first grid registered in the library state for this cell store.
    CGXGridCore* GetBoundGrid() const;
    // The changes of this store open now (CGXGridCore::CellStoreChange): the grids that show
    // the store share them, so one grid's paste is one change however the store is reached.
    int m_nChangeDepth = 0;

    // The arrays, for the archive and copy components and the formula sheet.
    CGXStylePtrArrayPtrArray m_apapCellStyle;  // by row, then by column
    CGXStylePtrArray m_apRowBaseStyle;         // by row
    CGXStylePtrArray m_apColBaseStyle;         // by column
    ROWCOL& RowCountRef() { return rowCount_; }
    ROWCOL& ColCountRef() { return colCount_; }

    // The reader of typed numbers, or null when the library recognises none.
    static CGXDrawingAndFormatting* NumberReader();

protected:
    std::unique_ptr<CGXStyle> m_pStyleValue;  // two scratch styles
    std::unique_ptr<CGXStyle> m_pStyle2;

private:
    // The place of a cell, row or column style, made when missing.
    std::unique_ptr<CGXStyle>* SlotAt(ROWCOL row, ROWCOL col, int storeType);
    // A row's cell array, made when missing and long enough for column `col`.
    CGXStylePtrArray& CellRowToStore(ROWCOL row, ROWCOL col);
    // A value a user typed is stored as a number when it reads as one.
    static void RecogniseNumber(CGXStyle& stored, const CGXStyle& given, GXModifyType type,
                                int storeType);
    static void RecogniseNumber(CGXStyle& stored, const CGXStyle& given, GXModifyType type,
                                int storeType, CGXDrawingAndFormatting* reader);

    void SupplyPendingRow(ROWCOL row) const;

    ROWCOL rowCount_ = 0;
    ROWCOL colCount_ = 0;
    CGXRowSupplier* supplier_ = nullptr;
    // By row: 1 while the row waits for its supplier. Changed through const readers too, as
    // they have the supplier write the rows they read.
    mutable std::vector<unsigned char> pending_;
    mutable std::size_t pendingCount_ = 0;
};
