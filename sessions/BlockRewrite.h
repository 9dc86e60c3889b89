// What the formula block's cells must hold after the operations that move cells and rewrite
// the references of formulas: a paste of copied or cut cells, a fill, rows or columns moved,
// inserted or removed, a sort. The block's contents are kept here as the editing texts of its
// cells (a formula's text, a number, "'" and a text), and each operation is done over them by
// rules of this file's own, with its own reader of references: nothing here calls the grid's
// formula code.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sessions {

// A reference of a formula in grid coordinates (rows and columns from 1), with its "$" flags.
struct BlockRef {
    long row0 = 0, col0 = 0, row1 = 0, col1 = 0;
    bool absRow0 = false, absCol0 = false, absRow1 = false, absCol1 = false;
    bool range = false;
};

// The formula with each cell or range reference outside string literals and comments given to
// `fn`: its result replaces the reference, none makes it the error reference "??". Texts that
// are no formula come back as they are.
std::string RewriteReferences(const std::string& text,
                              const std::function<std::optional<BlockRef>(const BlockRef&)>& fn);

// One change of the block as the grid asks its cell store for it. Lines are rows when `rows`,
// else columns.
struct BlockOp {
    enum class Kind {
        Insert,     // `count` lines before line `first`
        Remove,     // lines first..last
        MoveLines,  // lines first..last so that the first of them becomes line `dest`
        CopyBlock,  // the block top..bottom, left..right copied to destRow, destCol
        MoveBlock,  // the block moved there
        Fill,       // the cell at top, left copied to destRow, destCol as a copy shifts it
        Sort,       // the block's lines reordered: new line first + i is old line first +
                    // order[i]; `whole`: whole lines (all the other coordinate)
        Store,      // the cell at top, left now holds `text` (typed, pasted as text, cleared)
        Lost,       // the block changed in a way the model does not follow (an undo putting
                    // saved cells back, a reset): it is read again
    };
    Kind kind = Kind::Store;
    bool rows = true;
    long first = 0, last = 0, count = 0, dest = 0;
    long top = 0, left = 0, bottom = 0, right = 0, destRow = 0, destCol = 0;
    bool whole = false;
    std::vector<long> order;
    std::string text;

    // An operation on whole lines (rows, or columns when `rows` is false).
    static BlockOp Lines(Kind kind, bool rows, long first, long last, long count = 0,
                         long dest = 0) {
        BlockOp op;
        op.kind = kind;
        op.rows = rows;
        op.first = first;
        op.last = last;
        op.count = count;
        op.dest = dest;
        return op;
    }
};

class BlockModel {
public:
    using Cells = std::map<std::pair<long, long>, std::string>;  // (row, col) -> editing text

    void Reset(Cells cells) { cells_ = std::move(cells); }
    const Cells& cells() const { return cells_; }
    std::string At(long row, long col) const;
    void Apply(const BlockOp& op);

private:
    void Shift(bool rows, long first, long count);
    void MoveLines(bool rows, long from, long to, long dest);
    void CopyBlock(const BlockOp& op);
    void MoveBlock(const BlockOp& op);
    void Sort(const BlockOp& op);
    void Fill(const BlockOp& op);
    // Every formula's references through `fn`.
    void RewriteAll(const std::function<std::optional<BlockRef>(const BlockRef&)>& fn);

    Cells cells_;
};

// Whether a cell's editing text is what the model holds: formulas alike in what the engine's
// writer may change (blanks, the case of references and names, ":" for "..", "=" for "==",
// the form of a number), anything else exactly.
bool SameCellText(const std::string& model, const std::string& grid);

}  // namespace sessions
