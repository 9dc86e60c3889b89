/*
 * Records what the grid asks of the formula store and checks the store against a model that works
 * the result out on its own. WatchedSheet overrides each call that moves cells, rewrites formulas
 * or replaces the contents, and queues a BlockOp for it. Calls whose effect the model does not
 * follow queue a Lost op with a reason. BlockFollower::Start must run before Follow. After each
 * action, Follow drains the queue, applies the ops to its BlockModel and compares every cell's
 * formula text, or reads the whole block again when any Lost op is among them. RewriteCounts is
 * one tally for the whole process, which each follower's destructor can append to a file.
 */
#include "sessions/WatchedSheet.h"

#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

namespace sessions {

// Registers the class by name with schema 1, CGXFormulaSheet's class as its base, and a factory
// that creates a WatchedSheet.
const fw::RuntimeClass WatchedSheet::kClass{"WatchedSheet", 1, &CGXFormulaSheet::kClass,
                                            fw::CreateInstance<WatchedSheet>};

// A Lost op carries only its reason: Follow reads the block again when it sees one, and Describe
// prints the reason as it stands.
void WatchedSheet::Lost(const char* what) {
    BlockOp op;
    op.kind = BlockOp::Kind::Lost;
    op.text = what;
    ops_.push_back(std::move(op));
}

// A range as the sheet takes it: whole rows, columns or the table reach to the counts.
BlockOp WatchedSheet::Block(BlockOp::Kind kind, const CGXRange& range) {
    CGXRange r = range;
    // The upper bounds are at least 1, so an empty sheet still resolves to a 1×1 block rather than
    // an empty one.
    r.ResolveToCells(1, 1, std::max<ROWCOL>(GetRowCount(), 1), std::max<ROWCOL>(GetColCount(), 1));
    BlockOp op;
    op.kind = kind;
    // Top and left are raised to 1 so a header row or column 0 never enters the model; bottom and
    // right are kept as resolved.
    op.top = static_cast<long>(std::max<ROWCOL>(r.top, 1));
    op.left = static_cast<long>(std::max<ROWCOL>(r.left, 1));
    op.bottom = static_cast<long>(r.bottom);
    op.right = static_cast<long>(r.right);
    return op;
}

void WatchedSheet::Serialize(fw::Archive& ar) {
    // The base call runs first and replaces the contents wholesale, so the model cannot follow it
    // and must read the block again.
    CGXFormulaSheet::Serialize(ar);
    Lost("archive");
}
void WatchedSheet::DeleteContents() {
    CGXFormulaSheet::DeleteContents();
    Lost("reset");
}
void WatchedSheet::CopyFrom(const CGXData& other) {
    CGXFormulaSheet::CopyFrom(other);
    Lost("copy of another store");
}

bool WatchedSheet::InsertRows(ROWCOL row, ROWCOL count) {
    // Queued before the base call and whatever it returns; an insert passes 0 as the last line and
    // puts the count in the count slot.
    ops_.push_back(BlockOp::Lines(BlockOp::Kind::Insert, true, long(std::max<ROWCOL>(row, 1)), 0,
                                  long(count), 0));
    return CGXFormulaSheet::InsertRows(row, count);
}
bool WatchedSheet::InsertCols(ROWCOL col, ROWCOL count) {
    ops_.push_back(BlockOp::Lines(BlockOp::Kind::Insert, false, long(std::max<ROWCOL>(col, 1)), 0,
                                  long(count), 0));
    return CGXFormulaSheet::InsertCols(col, count);
}
bool WatchedSheet::RemoveRows(ROWCOL from, ROWCOL to) {
    // A removal passes the range first..last; only the first line is raised to 1.
    ops_.push_back(BlockOp::Lines(BlockOp::Kind::Remove, true, long(std::max<ROWCOL>(from, 1)),
                                  long(to), 0, 0));
    return CGXFormulaSheet::RemoveRows(from, to);
}
bool WatchedSheet::RemoveCols(ROWCOL from, ROWCOL to) {
    ops_.push_back(BlockOp::Lines(BlockOp::Kind::Remove, false, long(std::max<ROWCOL>(from, 1)),
                                  long(to), 0, 0));
    return CGXFormulaSheet::RemoveCols(from, to);
}
bool WatchedSheet::MoveRows(ROWCOL from, ROWCOL to, ROWCOL dest) {
    ops_.push_back(BlockOp::Lines(BlockOp::Kind::MoveLines, true, long(std::max<ROWCOL>(from, 1)),
                                  long(to), 0, long(std::max<ROWCOL>(dest, 1))));
    return CGXFormulaSheet::MoveRows(from, to, dest);
}
bool WatchedSheet::MoveCols(ROWCOL from, ROWCOL to, ROWCOL dest) {
    ops_.push_back(BlockOp::Lines(BlockOp::Kind::MoveLines, false, long(std::max<ROWCOL>(from, 1)),
                                  long(to), 0, long(std::max<ROWCOL>(dest, 1))));
    return CGXFormulaSheet::MoveCols(from, to, dest);
}

bool WatchedSheet::CopyCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol) {
    // The block is resolved before the base call, against the counts as they were before the copy
    // changes anything.
    BlockOp op = Block(BlockOp::Kind::CopyBlock, source);
    const bool done = CGXFormulaSheet::CopyCells(source, destRow, destCol);
    op.destRow = long(std::max<ROWCOL>(destRow, 1));
    op.destCol = long(std::max<ROWCOL>(destCol, 1));
    // Only a copy that succeeded is queued, so a failed one leaves the model as it was.
    if (done)
        ops_.push_back(std::move(op));
    return done;
}

bool WatchedSheet::MoveCells(const CGXRange& source, ROWCOL destRow, ROWCOL destCol) {
    BlockOp op = Block(BlockOp::Kind::MoveBlock, source);
    const bool done = CGXFormulaSheet::MoveCells(source, destRow, destCol);
    op.destRow = long(std::max<ROWCOL>(destRow, 1));
    op.destCol = long(std::max<ROWCOL>(destCol, 1));
    if (done)
        ops_.push_back(std::move(op));
    return done;
}

bool WatchedSheet::MoveCellsUndoable(const CGXRange& source, ROWCOL destRow, ROWCOL destCol,
                                     std::unique_ptr<CGXOwnedObject>& data, bool record) {
    // A move that an undo or redo replays puts the cells it saved back as well.
    const bool replay = data != nullptr;
    BlockOp op = Block(BlockOp::Kind::MoveBlock, source);
    const bool done = CGXFormulaSheet::MoveCellsUndoable(source, destRow, destCol, data, record);
    op.destRow = long(std::max<ROWCOL>(destRow, 1));
    op.destCol = long(std::max<ROWCOL>(destCol, 1));
    // A replay is recorded as Lost even when it fails.
    if (replay)
        Lost("move with saved cells");
    else if (done)
        ops_.push_back(std::move(op));
    return done;
}

bool WatchedSheet::StoreStyleAt(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType type,
                                int storeType) {
    // Queued after the base call, so the text is what the sheet now holds. The op is queued
    // whether or not the base call succeeds. Header cells and row or column styles are skipped.
    const bool done = CGXFormulaSheet::StoreStyleAt(row, col, style, type, storeType);
    if (row > 0 && col > 0 && storeType != gxRowColStyle) {
        BlockOp op;
        op.kind = BlockOp::Kind::Store;
        op.top = long(row);
        op.left = long(col);
        op.text = GetFormulaText(row, col);
        ops_.push_back(std::move(op));
    }
    return done;
}

bool WatchedSheet::SortMoveRows(const CGXRange& range, const std::vector<ROWCOL>& order) {
    BlockOp op = Block(BlockOp::Kind::Sort, range);
    op.rows = true;
    // Whole is set when the range spans whole rows or the table, so the model moves every column
    // of each row rather than only the sorted columns.
    op.whole = range.IsRows() || range.IsTable();
    // Each order entry is widened into the op's own vector of long.
    op.order.assign(order.begin(), order.end());
    ops_.push_back(std::move(op));
    return CGXFormulaSheet::SortMoveRows(range, order);
}

bool WatchedSheet::SortMoveCols(const CGXRange& range, const std::vector<ROWCOL>& order) {
    BlockOp op = Block(BlockOp::Kind::Sort, range);
    op.rows = false;
    op.whole = range.IsCols() || range.IsTable();
    op.order.assign(order.begin(), order.end());
    ops_.push_back(std::move(op));
    return CGXFormulaSheet::SortMoveCols(range, order);
}

bool WatchedSheet::UndoEngineCells(CGXOwnedObject* info, bool record, bool which) {
    const bool done = CGXFormulaSheet::UndoEngineCells(info, record, which);
    // Only cells that were actually put back make the model read the block again.
    if (done)
        Lost("saved cells put back");
    return done;
}

bool WatchedSheet::SetRangeName(std::string_view name, const CGXRange& range,
                                CGXOwnedObject* info) {
    // Range names are queued as Lost before the base call, whatever it returns.
    Lost("range name");
    return CGXFormulaSheet::SetRangeName(name, range, info);
}

bool WatchedSheet::DeleteRangeName(std::string_view name, std::unique_ptr<CGXOwnedObject>& info,
                                   bool record) {
    Lost("range name");
    return CGXFormulaSheet::DeleteRangeName(name, info, record);
}

// A fill asks for each new cell's content as a copy of its source cell: the model copies the
// source itself.
bool WatchedSheet::GetCopiedExpressionAt(ROWCOL row, ROWCOL col, ROWCOL destRow, ROWCOL destCol,
                                         std::string& text) {
    const bool done = CGXFormulaSheet::GetCopiedExpressionAt(row, col, destRow, destCol, text);
    // A fill is queued only when it succeeded and both cells lie in the body. The text the base
    // produced is not recorded.
    if (done && row > 0 && col > 0 && destRow > 0 && destCol > 0) {
        BlockOp op;
        op.kind = BlockOp::Kind::Fill;
        op.top = long(row);
        op.left = long(col);
        op.destRow = long(destRow);
        op.destCol = long(destCol);
        ops_.push_back(std::move(op));
    }
    return done;
}

RewriteTally& RewriteCounts() {
    // A function-local static, so every follower in the process adds to the same counts, and they
    // last until exit.
    static RewriteTally tally;
    return tally;
}

namespace {

// Column letters form a base-26 number without a zero digit. For 27, (27-1)%26 gives 'A' and c
// becomes 1, which adds another 'A', giving "AA". For 26, 25 gives 'Z' and c becomes 0, giving
// "Z". A column of 0 gives no letters, only the row number.
std::string CellName(long row, long col) {
    std::string letters;
    for (long c = col; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

std::string Describe(const BlockOp& op) {
    const std::string lines = op.rows ? " rows " : " columns ";
    // Built for every kind, though only the copy, move and sort texts use it.
    const std::string block = CellName(op.top, op.left) + ".." + CellName(op.bottom, op.right);
    switch (op.kind) {
        case BlockOp::Kind::Insert:
            return "insert" + lines + std::to_string(op.count) + " at " + std::to_string(op.first);
        case BlockOp::Kind::Remove:
            return "remove" + lines + std::to_string(op.first) + ".." + std::to_string(op.last);
        case BlockOp::Kind::MoveLines:
            return "move" + lines + std::to_string(op.first) + ".." + std::to_string(op.last) +
                   " to " + std::to_string(op.dest);
        case BlockOp::Kind::CopyBlock:
            return "copy " + block + " to " + CellName(op.destRow, op.destCol);
        case BlockOp::Kind::MoveBlock:
            return "move " + block + " to " + CellName(op.destRow, op.destCol);
        case BlockOp::Kind::Fill:
            return "fill " + CellName(op.destRow, op.destCol) + " from " +
                   CellName(op.top, op.left);
        case BlockOp::Kind::Sort: {
            std::string order;
            // The sort order is printed as comma-separated offsets.
            for (long o : op.order) order += (order.empty() ? "" : ",") + std::to_string(o);
            return "sort" + lines + "of " + block + (op.whole ? " (whole)" : "") + " order " +
                   order;
        }
        case BlockOp::Kind::Store:
            return "store " + CellName(op.top, op.left) + " \"" + op.text + "\"";
        case BlockOp::Kind::Lost:
            return op.text;
    }
    // Reached only for a kind value outside the enumeration.
    return {};
}

}  // namespace

long BlockFollower::LastRow() const {
    // Twice the grid's row count plus 8, or the furthest row the model holds if that is larger, so
    // cells moved past the grid's count are still read and compared. For 10 rows, the bound is 28.
    long last = static_cast<long>(grid_->GetRowCount()) * 2 + 8;
    for (const auto& [at, text] : model_.cells()) last = std::max(last, at.first);
    return last;
}

long BlockFollower::LastCol() const {
    // Columns take the grid's count plus 8, or the model's furthest column if that is larger.
    long last = static_cast<long>(grid_->GetColCount()) + 8;
    for (const auto& [at, text] : model_.cells()) last = std::max(last, at.second);
    return last;
}

BlockModel::Cells BlockFollower::Read() const {
    BlockModel::Cells cells;
    const long rows = LastRow(), cols = LastCol();
    // Only cells with a non-empty formula text are kept, so the map holds no empty entries.
    for (long r = 1; r <= rows; ++r)
        for (long c = 1; c <= cols; ++c)
            if (std::string text = sheet_->GetFormulaText(ROWCOL(r), ROWCOL(c)); !text.empty())
                cells[{r, c}] = std::move(text);
    return cells;
}

// IXO_SESSIONS_REWRITE_TALLY=file: one line a session, the counts so far in the process.
BlockFollower::~BlockFollower() {
    const char* file = std::getenv("IXO_SESSIONS_REWRITE_TALLY");
    // Nothing is written when the variable is unset or empty, or when Start never ran.
    if (!file || !*file || !sheet_)
        return;
    if (std::FILE* f = std::fopen(file, "a")) {
        const RewriteTally& t = RewriteCounts();
        std::fprintf(f, "%zu %zu %zu %zu %zu", t.actions, t.rewrites, t.stores, t.resyncs,
                     t.compared);
        // Five totals are followed by one count for each BlockOp kind.
        for (std::size_t n : t.byKind) std::fprintf(f, " %zu", n);
        std::fprintf(f, "\n");
        std::fclose(f);
    }
}

void BlockFollower::Start(WatchedSheet& sheet, CGXGridWnd& grid) {
    sheet_ = &sheet;
    grid_ = &grid;
    // Ops queued while the block was being made are dropped, so the first Follow sees only later
    // ones and applies none of them twice.
    sheet.TakeOps();
    model_.Reset(Read());
}

std::string BlockFollower::Follow() {
    RewriteTally& tally = RewriteCounts();
    const std::vector<BlockOp> ops = sheet_->TakeOps();
    ++tally.actions;
    std::set<BlockOp::Kind> kinds;
    // The kinds are collected in a set, so an action counts once for each kind it holds, however
    // many ops of that kind it has.
    for (const BlockOp& op : ops) kinds.insert(op.kind);
    for (BlockOp::Kind k : kinds) ++tally.byKind[static_cast<std::size_t>(k)];
    if (std::any_of(ops.begin(), ops.end(), [](const BlockOp& op) {
            return op.kind != BlockOp::Kind::Store && op.kind != BlockOp::Kind::Lost;
        }))
        ++tally.rewrites;
    if (std::any_of(ops.begin(), ops.end(),
                    [](const BlockOp& op) { return op.kind == BlockOp::Kind::Lost; })) {
        // After a Lost op, the model takes the block as it stands and nothing is compared for this
        // action.
        ++tally.resyncs;
        model_.Reset(Read());
        return {};
    }
    // A cell a fill worked out is stored by the fill: what it stores is compared, not taken.
    std::set<std::pair<long, long>> filled;
    std::string done;
    for (const BlockOp& op : ops) {
        if (op.kind == BlockOp::Kind::Store) {
            // A store at a cell that a fill just worked out is skipped, so the model's own copy of
            // the source is what gets compared.
            if (filled.contains({op.top, op.left}))
                continue;
            ++tally.stores;
        }
        if (op.kind == BlockOp::Kind::Fill)
            filled.insert({op.destRow, op.destCol});
        else if (op.kind != BlockOp::Kind::Store)
            filled.clear();
        model_.Apply(op);
        // Stores are left out of the description. Appending stops once the text reaches 400
        // characters, though the last op added may push it past that.
        if (op.kind != BlockOp::Kind::Store && done.size() < 400)
            done += (done.empty() ? "" : "; ") + Describe(op);
    }
    // The bounds are taken after the ops are applied, so they cover cells the model moved beyond
    // the earlier bounds.
    const long rows = LastRow(), cols = LastCol();
    for (long r = 1; r <= rows; ++r)
        for (long c = 1; c <= cols; ++c) {
            const std::string want = model_.At(r, c);
            const std::string now = sheet_->GetFormulaText(ROWCOL(r), ROWCOL(c));
            // Formula cells are counted as they are visited, up to the first mismatch.
            if (!want.empty() && want[0] == '=')
                ++tally.compared;
            // The cells are compared row by row, and the first mismatch ends the check.
            if (!SameCellText(want, now))
                return "[formula block cell other than its cells' moves give] " + CellName(r, c) +
                       " holds \"" + now + "\", worked out \"" + want +
                       "\" (after: " + (done.empty() ? std::string("no move") : done) + ")";
        }
    return {};
}

}  // namespace sessions
