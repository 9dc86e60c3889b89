// The formula block's cell store, as a program that computes in its grid makes it, with a
// record of what the grid asks of it that moves cells or rewrites formulas (a paste of copied
// or cut cells, a fill, rows moved, inserted, removed or sorted, cells stored). The record
// drives the block's model (BlockRewrite), which works the expected contents out by its own
// rules; what the sheet answers is never taken as expected.
#pragma once

#include "sessions/BlockRewrite.h"

#include "grid/formulasheet/CGXFormulaSheet.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CGXGridWnd;

namespace sessions {

class WatchedSheet : public CGXFormulaSheet {
public:
    static const fw::RuntimeClass kClass;
    const fw::RuntimeClass& GetRuntimeClass() const override { return kClass; }

    std::vector<BlockOp> TakeOps() { return std::move(ops_); }

    void Serialize(fw::Archive& ar) override;
    void DeleteContents() override;
    void CopyFrom(const CGXData& other) override;
    bool InsertRows(ROWCOL row, ROWCOL count) override;
    bool InsertCols(ROWCOL col, ROWCOL count) override;
    bool RemoveRows(ROWCOL from, ROWCOL to) override;
    bool RemoveCols(ROWCOL from, ROWCOL to) override;
    bool MoveRows(ROWCOL from, ROWCOL to, ROWCOL dest) override;
    bool MoveCols(ROWCOL from, ROWCOL to, ROWCOL dest) override;
    bool CopyCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol) override;
    bool MoveCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol) override;
    bool MoveCellsUndoable(const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                           std::unique_ptr<CGXOwnedObject>& data, bool record) override;
    bool StoreStyleAt(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType type,
                      int storeType) override;
    bool StoreOwnedStyleAt(ROWCOL row, ROWCOL col, std::unique_ptr<CGXStyle> style,
                           GXModifyType type, int storeType) override {
        return StoreStyleAt(row, col, style.get(), type, storeType);
    }
    bool SortMoveRows(const CGXRange& range, const std::vector<ROWCOL>& order) override;
    bool SortMoveCols(const CGXRange& range, const std::vector<ROWCOL>& order) override;
    bool UndoEngineCells(CGXOwnedObject* info, bool record, bool which) override;
    bool SetRangeName(std::string_view name, const CGXRange& range, CGXOwnedObject* info) override;
    bool DeleteRangeName(std::string_view name, std::unique_ptr<CGXOwnedObject>& info,
                         bool record) override;
    bool GetCopiedExpressionAt(ROWCOL row, ROWCOL col, ROWCOL destRow, ROWCOL destCol,
                               std::string& text) override;

private:
    void Lost(const char* what);
    BlockOp Block(BlockOp::Kind kind, const CGXRange& range);

    std::vector<BlockOp> ops_;
};

// How often the model followed the block and how often it had to read it again.
struct RewriteTally {
    std::size_t actions = 0;   // actions after which the block was compared
    std::size_t rewrites = 0;  // of them, actions that moved cells or rewrote formulas
    std::size_t stores = 0;    // cells the grid stored (typed, pasted as text, cleared, undone)
    std::size_t resyncs = 0;   // actions after which the model read the block again
    std::size_t compared = 0;  // formula cells compared
    // Actions with an operation of each kind, in the order of BlockOp::Kind.
    std::array<std::size_t, 9> byKind{};
};
RewriteTally& RewriteCounts();

// Follows the block: the model starts from the block as made, takes each action's operations
// and compares every cell's editing text with what the model says.
class BlockFollower {
public:
    BlockFollower() = default;
    BlockFollower(const BlockFollower&) = delete;
    BlockFollower& operator=(const BlockFollower&) = delete;
    ~BlockFollower();
    void Start(WatchedSheet& sheet, CGXGridWnd& grid);
    // "" when every cell holds what the model says; else the first that does not.
    std::string Follow();

private:
    BlockModel::Cells Read() const;
    long LastRow() const;
    long LastCol() const;

    WatchedSheet* sheet_ = nullptr;
    CGXGridWnd* grid_ = nullptr;
    BlockModel model_;
};

}  // namespace sessions
