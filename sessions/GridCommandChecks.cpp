// The commands that rearrange or rewrite many cells of the main grid at once (a sort by a
// column's header, rows moved by their headers, a fill by the fill handle, a replace-all), each
// checked against what the session works out itself from the table before the action: the
// order the sort must give, the rows the move puts where, the source each filled cell copies,
// the cells a replace-all may touch. Nothing here asks the grid's own sort, move, fill or
// replace; the grid is only read, as every check reads it.
#include "sessions/CellModel.h"
#include "sessions/GridSession.h"
#include "sessions/SessionRunner.h"
#include "sessions/TableModel.h"

#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"

#include <QPoint>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>

namespace sessions {

namespace {

// The cell whose open edit the action may store first, or replace in, with a value the check
// does not predict (LeftCellCheck judges it); row 0 when none.
struct Edited {
    ROWCOL row = 0, col = 0;
    bool Is(ROWCOL r, ROWCOL c) const { return row != 0 && r == row && c == col; }
};

bool SameBut(const CellInfo& x, const CellInfo& y, bool value) {
    return (!value || x.value == y.value) && x.control == y.control && x.readOnly == y.readOnly &&
           x.validMin == y.validMin && x.validMax == y.validMax &&
           x.validMessage == y.validMessage && x.maxLength == y.maxLength && x.format == y.format &&
           x.places == y.places;
}

// A row's cells as one text, to match rows; the value of column `skip` left out (0: none).
std::string RowText(const std::vector<CellInfo>& row, ROWCOL skip) {
    std::string out;
    for (ROWCOL c = 1; c < row.size(); ++c) {
        const CellInfo& i = row[c];
        out += (c == skip ? std::string("\x1d") : i.value) + '\x1f' + std::to_string(i.control) +
               '\x1f' + (i.readOnly ? "r" : "w") + '\x1f' + i.validMin + '\x1f' + i.validMax +
               '\x1f' + i.validMessage + '\x1f' + std::to_string(i.maxLength) + '\x1f' +
               std::to_string(i.format) + '\x1f' + std::to_string(i.places) + '\x1e';
    }
    return out;
}

// A plain text cell: its control shows its value as it stands, and nothing cuts or refuses it.
bool PlainText(const std::optional<Column>& kind) {
    return kind && kind->cell.kind == model::Kind::Text && kind->cell.format == 0 &&
           kind->cell.maxLength == 0 && !kind->cell.validLow && !kind->cell.validHigh;
}

// A header's size from which a click in its middle lies clear of the zones by its boundaries
// where a press sizes a row or a column.
constexpr int kSafeHeader = 12;

// IXO_SESSIONS_COMMAND_TALLY=file: one line for each command checked and how (how often the
// sessions reach each command, and each of its outcomes).
void Tally(const char* what) {
    static std::FILE* f = [] {
        const char* p = std::getenv("IXO_SESSIONS_COMMAND_TALLY");
        return p && *p ? std::fopen(p, "a") : nullptr;
    }();
    if (f) {
        std::fprintf(f, "%s\n", what);
        std::fflush(f);
    }
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

}  // namespace

GridSession::CommandBefore GridSession::CommandStateNow(const Action& a) {
    CommandBefore s;
    s.mainActive = ActiveGrid() == wnd_.get();
    s.anyCurrent = wnd_->GetCurrentCell(s.row, s.col);
    s.current = s.anyCurrent && s.row > 0 && s.col > 0;
    s.headerRows = wnd_->GetHeaderRows();
    for (const CGXRange& r : wnd_->GetParam()->m_SelRects) s.selection.push_back(r);
    const ROWCOL rows = wnd_->GetRowCount();
    s.hidden.resize(rows + 1);
    s.heights.resize(rows + 1);
    s.pressable.resize(rows + 1);
    s.headerHeights.resize(rows + 1);
    for (ROWCOL r = 0; r <= rows; ++r) {
        s.hidden[r] = wnd_->IsRowHidden(r);
        s.heights[r] = wnd_->GetOwnRowHeight(r);
        QPoint p;
        s.pressable[r] = CellPoint(wnd_.get(), static_cast<int>(r), 0, false, p);
        const fw::Rect header = VisibleCellRect(wnd_.get(), r, 0);
        s.headerHeights[r] = header.bottom - header.top;
    }
    if (a.kind == ActionKind::DoubleClick && a.row == 0) {
        QPoint p;
        s.headerClickable = CellPoint(wnd_.get(), 0, a.col, false, p);
        if (s.headerClickable) {
            const fw::Rect header = VisibleCellRect(wnd_.get(), 0, static_cast<ROWCOL>(a.col));
            s.headerWidth = header.right - header.left;
        }
    }
    return s;
}

// The four commands change no row's count and no column's, and each leaves what it must.
std::string GridSession::CommandChecks(const Action& a, const Before& b, const Table& was) {
    const bool command = (a.kind == ActionKind::DoubleClick && a.row == 0) ||
                         (a.kind == ActionKind::Drag && a.col == 0 && a.col2 == 0) ||
                         a.kind == ActionKind::Fill || a.kind == ActionKind::ReplaceAll;
    if (!command)
        return {};
    if (table_.size() != was.size() || (was.size() > 1 && table_[1].size() != was[1].size()))
        return "[rows or columns came or went] " + std::to_string(was.size() - 1) +
               " rows before, " + std::to_string(table_.size() - 1) + " after";
    if (std::string f = SortedRowsCheck(a, b, was); !f.empty())
        return f;
    if (std::string f = MovedRowsCheck(a, b, was); !f.empty())
        return f;
    if (std::string f = FilledCellsCheck(a, b, was); !f.empty())
        return f;
    return ReplacedRangeCheck(a, b, was);
}

namespace {

Edited EditedCell(const GridSession::Before& b, CGXGridWnd* main) {
    Edited e;
    if (b.grid == main && (b.modified || b.editing || b.active)) {
        e.row = b.row;
        e.col = b.col;
    }
    return e;
}

// The first cell of `now` that is not what `want` says: each row r of `now` must be row held[r]
// of `was` (the edited cell's value left out); "" when all are.
std::string FirstRowDifference(const Table& was, const Table& now,
                               const std::vector<std::size_t>& held, const Edited& e,
                               const std::function<std::string(ROWCOL)>& colName) {
    for (ROWCOL r = 1; r < now.size(); ++r)
        for (ROWCOL c = 1; c < now[r].size(); ++c) {
            const ROWCOL from = static_cast<ROWCOL>(held[r]);
            const CellInfo& w = was[from][c];
            if (!SameBut(w, now[r][c], !e.Is(from, c)))
                return "column " + colName(c) + " row " + std::to_string(r) + " holds " +
                       Quoted(now[r][c].value) + (SameBut(w, now[r][c], false) ? "" : " (style)") +
                       ", not row " + std::to_string(from) + "'s " + Quoted(w.value);
        }
    return {};
}

std::vector<std::size_t> Identity(std::size_t rows) {
    std::vector<std::size_t> held(rows + 1);
    for (std::size_t r = 0; r <= rows; ++r) held[r] = r;
    return held;
}

}  // namespace

// A double click on a column's header sorts every row after the header rows by that column's
// values: as numbers when all are numbers (an empty one counts 0), else as texts; ascending,
// or descending when the same header sorted ascending last. Rows with equal keys keep their
// order; every row moves whole, its styles with it; hidden rows and row heights stay where they
// are. A refused edit (a box) may keep the order as it was.
std::string GridSession::SortedRowsCheck(const Action& a, const Before& b, const Table& was) {
    if (a.kind != ActionKind::DoubleClick || a.row != 0 || a.col < 1 || a.col > Cols())
        return {};
    const Edited e = EditedCell(b, wnd_.get());
    const auto colName = [this](ROWCOL c) { return ColName(wnd_.get(), c); };
    const std::size_t rows = was.size() - 1;
    // The header as it was pressed: a double click on a boundary fits the column beside it,
    // which moves the header afterwards.
    if (!commandBefore_.headerClickable || rows < 2) {
        if (std::string f = FirstRowDifference(was, table_, Identity(rows), e, colName); !f.empty())
            return "[double click on a header nobody can click changed the grid] " + f;
        Tally("sort: no header to click");
        return {};
    }
    const ROWCOL key = static_cast<ROWCOL>(a.col);
    // A header so narrow (or so cut off by the window's edge) that the middle of what shows of
    // it lies within the reach of a boundary is double-clicked there: that fits or shows a column
    // instead, and the sort the session remembers may or may not have happened.
    if (commandBefore_.headerWidth < kSafeHeader) {
        Tally("sort: not followed (a click near a boundary)");
        sortMemory_ = {std::nullopt, std::nullopt};
        return {};
    }
    const ROWCOL first = commandBefore_.headerRows + 1;
    // Which row of before each row holds now: rows that look alike are taken in their old order,
    // and the edited row, whose stored value is not known, takes the row that is left.
    std::map<std::string, std::deque<std::size_t>> pool;
    for (std::size_t j = first; j <= rows; ++j)
        if (j != e.row)
            pool[RowText(was[j], 0)].push_back(j);
    const std::string editedText = e.row >= first ? RowText(was[e.row], e.col) : std::string();
    bool editedLeft = e.row >= first;
    std::vector<std::size_t> held = Identity(rows);
    std::string stored;  // what the edited cell holds now
    for (std::size_t i = first; i <= rows; ++i) {
        auto it = pool.find(RowText(table_[i], 0));
        if (it != pool.end() && !it->second.empty()) {
            held[i] = it->second.front();
            it->second.pop_front();
        } else if (editedLeft && RowText(table_[i], e.col) == editedText) {
            held[i] = e.row;
            stored = table_[i][e.col].value;
            editedLeft = false;
        } else {
            return "[sorted rows are not the rows before] row " + std::to_string(i) +
                   " matches no row before the sort (column " + colName(key) + ", key now " +
                   Quoted(table_[i][key].value) + ")";
        }
    }
    // Rows that are alike now may be any of the rows they came from: they take them in order.
    std::map<std::string, std::vector<std::size_t>> alike;
    for (std::size_t i = first; i <= rows; ++i) alike[RowText(table_[i], 0)].push_back(i);
    for (auto& [text, at] : alike) {
        std::vector<std::size_t> from;
        for (std::size_t i : at) from.push_back(held[i]);
        std::sort(from.begin(), from.end());
        for (std::size_t k = 0; k < at.size(); ++k) held[at[k]] = from[k];
    }
    if (std::string f = FirstRowDifference(was, table_, held, e, colName); !f.empty())
        return "[sort changed a row it does not sort] " + f;
    for (ROWCOL r = 0; r <= rows && r < commandBefore_.hidden.size(); ++r)
        if (wnd_->IsRowHidden(r) != commandBefore_.hidden[r] ||
            wnd_->GetOwnRowHeight(r) != commandBefore_.heights[r])
            return "[sort moved a hidden row or a row height] row " + std::to_string(r);

    std::vector<std::string> keys(rows + 1);
    for (std::size_t j = first; j <= rows; ++j)
        keys[j] = e.Is(static_cast<ROWCOL>(j), key) ? stored : was[j][key].value;
    const model::SortKeyType type =
        model::DetectSortKeyType(std::vector<std::string>(keys.begin() + first, keys.end()));
    // The directions the double click may sort in.
    std::vector<bool> descending;
    if (!sortMemory_.col || (*sortMemory_.col == key && !sortMemory_.ascending))
        descending = {false, true};
    else
        descending = {*sortMemory_.col == key && *sortMemory_.ascending};
    std::string fault;
    std::vector<bool> passed;
    for (bool down : descending) {
        std::string wrong;
        for (std::size_t i = first; i <= rows && wrong.empty(); ++i)
            for (std::size_t j = i + 1; j <= rows && wrong.empty(); ++j) {
                std::optional<int> c = model::CompareSortKeys(type, keys[held[i]], keys[held[j]]);
                if (!c)
                    continue;
                if (down)
                    c = -*c;
                if (*c > 0 || (*c == 0 && held[i] > held[j]))
                    wrong = "row " + std::to_string(i) + " holds " + Quoted(keys[held[i]]) +
                            " (row " + std::to_string(held[i]) + " before), row " +
                            std::to_string(j) + " " + Quoted(keys[held[j]]) + " (row " +
                            std::to_string(held[j]) + " before)";
            }
        if (wrong.empty())
            passed.push_back(down);
        else if (fault.empty())
            fault = std::string(down ? "descending" : "ascending") + " by column " + colName(key) +
                    " as " + (type == model::SortKeyType::Numeric ? "numbers" : "texts") + ": " +
                    wrong;
    }
    const bool unchanged = FirstRowDifference(was, table_, Identity(rows), e, colName).empty();
    // The sort stores the edit first; an edit its cell refuses stays, told (a box) or, where the
    // cell's rules refuse in silence (a combo's text that names no choice), still open.
    ROWCOL editRow = 0, editCol = 0;
    CGXControl* edit = wnd_->GetCurrentCellControl();
    const bool editStays = edit && edit->GetModify() && wnd_->GetCurrentCell(editRow, editCol) &&
                           e.Is(editRow, editCol);
    const bool mayBeUnsorted = (boxes_ > 0 || editStays) && unchanged;
    if (passed.empty() && !mayBeUnsorted)
        return "[rows sorted out of order] " + fault;
    Tally(type == model::SortKeyType::Unknown   ? "sort: keys that may be dates"
          : unchanged                           ? "sort: order kept"
          : type == model::SortKeyType::Numeric ? "sort: by numbers"
                                                : "sort: by texts");
    if (mayBeUnsorted) {
        if (!passed.empty())
            sortMemory_ = {std::nullopt, std::nullopt};
        return {};
    }
    sortMemory_.col = key;
    sortMemory_.ascending =
        passed.size() == 1 ? std::optional<bool>(!passed[0]) : std::optional<bool>();
    return {};
}

// Rows selected whole and dragged by a header onto another row move there: rows first..last
// land before the row dropped on (so that, dropped below the block, they end just above it),
// and the rows between shift to make room. Each row moves whole, with its styles, its hidden
// state and its height; the current cell goes with its row. A press on a row not selected
// whole selects rows instead and moves none; a refused edit (a box) may stop the move.
std::string GridSession::MovedRowsCheck(const Action& a, const Before& b, const Table& was) {
    if (a.kind != ActionKind::Drag || a.col != 0 || a.col2 != 0)
        return {};
    const Edited e = EditedCell(b, wnd_.get());
    const auto colName = [this](ROWCOL c) { return ColName(wnd_.get(), c); };
    const std::size_t rows = was.size() - 1;
    const CommandBefore& s = commandBefore_;
    const auto pressable = [&](int r) {
        return r >= 0 && static_cast<std::size_t>(r) < s.pressable.size() && s.pressable[r];
    };
    // A header so low that its middle lies within the reach of a boundary is pressed there: the
    // drag sizes the row instead.
    if (pressable(a.row) && s.headerHeights[static_cast<std::size_t>(a.row)] < kSafeHeader) {
        Tally("move: not followed (a press near a boundary)");
        return {};
    }
    std::optional<CGXRange> block;
    bool table = false;
    for (const CGXRange& r : s.selection) {
        table = table || r.IsTable();
        if (!block && r.IsRows() && static_cast<ROWCOL>(a.row) >= r.top &&
            static_cast<ROWCOL>(a.row) <= r.bottom)
            block = r;
    }
    if (block && block->bottom > rows)
        return {};  // a selection past the last row: left to the selection's own checks
    std::optional<std::size_t> dest;
    if (block && !table && pressable(a.row) && pressable(a.row2))
        dest = model::DropDestination(block->top, block->bottom, static_cast<std::size_t>(a.row2));
    const std::vector<std::size_t> held =
        dest ? model::RowsAfterMove(rows, block->top, block->bottom, *dest) : Identity(rows);
    const auto differs = [&](const std::vector<std::size_t>& h) -> std::string {
        if (std::string f = FirstRowDifference(was, table_, h, e, colName); !f.empty())
            return f;
        for (ROWCOL r = 1; r <= rows && r < s.hidden.size(); ++r) {
            if (wnd_->IsRowHidden(r) != s.hidden[h[r]])
                return "row " + std::to_string(r) + " is " + (s.hidden[h[r]] ? "shown" : "hidden") +
                       ", as row " + std::to_string(h[r]) + " was not";
            if (wnd_->GetOwnRowHeight(r) != s.heights[h[r]])
                return "row " + std::to_string(r) + " is " +
                       std::to_string(wnd_->GetOwnRowHeight(r)) + " high, row " +
                       std::to_string(h[r]) + " was " + std::to_string(s.heights[h[r]]);
        }
        return {};
    };
    const std::string moved = differs(held);
    Tally(dest ? "move: rows moved" : block ? "move: onto itself" : "move: none selected");
    if (moved.empty()) {
        ROWCOL row = 0, col = 0;
        if (dest && boxes_ == 0 && s.current && wnd_->GetCurrentCell(row, col)) {
            const std::size_t want = model::RowAfterMove(s.row, block->top, block->bottom, *dest);
            if (row != want)
                return "[current cell left its row as rows moved] it was in row " +
                       std::to_string(s.row) + ", now in row " + std::to_string(row) + ", not " +
                       std::to_string(want) + " (rows " + std::to_string(block->top) + ".." +
                       std::to_string(block->bottom) + " to " + std::to_string(*dest) + ")";
        }
        return {};
    }
    if (dest && boxes_ > 0 && differs(Identity(rows)).empty())
        return {};
    // A move stores the open edit first: one its control refuses without a word stops it.
    if (dest && differs(Identity(rows)).empty() && EditRefusedSilently(b))
        return {};
    if (!dest)
        return "[rows changed by a drag that moves none] " + moved;
    return "[rows moved other than dragged] rows " + std::to_string(block->top) + ".." +
           std::to_string(block->bottom) + " dropped on row " + std::to_string(a.row2) +
           " go to row " + std::to_string(*dest) + ": " + moved;
}

namespace {

// The blocks a fill may go to, from where the handle is let go: the cell under the mouse's
// middle, or the row (column) before it where the mouse's half of the cell decides and the
// mouse sits on the line between the halves.
std::vector<model::Block> FillTargets(const model::Block& s, std::size_t row, std::size_t col,
                                      const fw::Rect& rect, QPoint q) {
    using model::Block;
    if (s.Contains(row, col)) {
        // Inside: the block shrinks along the dimension where more is cut off.
        const std::size_t rowsCut = s.bottom - row, colsCut = s.right - col;
        std::vector<Block> out;
        if (rowsCut >= colsCut)
            out.push_back({s.top, s.left, s.bottom - rowsCut, s.right});
        if (colsCut >= rowsCut)
            out.push_back({s.top, s.left, s.bottom, s.right - colsCut});
        return out;
    }
    const bool up = row<s.top, down = row> s.bottom, left = col<s.left, right = col> s.right;
    bool vertical = up || down, horizontal = left || right;
    if (vertical && horizontal) {
        // Off a corner: the side the mouse overshoots more, measured from the block's edges or
        // from its middle; where the two measures disagree, either.
        const int overV = up ? rect.top - q.y() : q.y() - rect.bottom;
        const int overH = left ? rect.left - q.x() : q.x() - rect.right;
        const int midV = std::abs(q.y() - (rect.top + rect.bottom) / 2);
        const int midH = std::abs(q.x() - (rect.left + rect.right) / 2);
        const bool edgesV = overV > overH, middleV = midV > midH;
        if (overV != overH && midV != midH && edgesV == middleV) {
            vertical = edgesV;
            horizontal = !edgesV;
        }
    }
    std::vector<Block> out;
    if (vertical)
        for (std::size_t r : {row, up ? row + 1 : row - 1}) {
            Block t = s;
            if (up)
                t.top = std::min(r, s.top);
            else
                t.bottom = std::max(r, s.bottom);
            out.push_back(t);
        }
    if (horizontal)
        for (std::size_t c : {col, left ? col + 1 : col - 1}) {
            Block t = s;
            if (left)
                t.left = std::min(c, s.left);
            else
                t.right = std::max(c, s.right);
            out.push_back(t);
        }
    return out;
}

std::string BlockText(const model::Block& b) {
    return std::to_string(b.top) + "," + std::to_string(b.left) + ".." + std::to_string(b.bottom) +
           "," + std::to_string(b.right);
}

}  // namespace

// The fill handle of the selected block dragged to a cell fills the block out to there: each new
// row (column) takes the block's rows (columns) in turn from its first, each cell the copy text
// of its source cell (a plain text cell's value as it stands); dragged back into the block it
// clears the cells it cuts off. Read-only cells keep what they hold, and nothing outside the
// new or cut-off cells changes. Blocks whose corner or target cell is covered or merged (where
// the press may land on another cell) are not followed.
std::string GridSession::FilledCellsCheck(const Action& a, const Before& b, const Table& was) {
    if (a.kind != ActionKind::Fill || a.col < 1 || a.col > Cols())
        return {};
    const Edited e = EditedCell(b, wnd_.get());
    const auto colName = [this](ROWCOL c) { return ColName(wnd_.get(), c); };
    const std::size_t rows = was.size() - 1;
    const CommandBefore& s = commandBefore_;
    const auto unchanged = [&] {
        return FirstRowDifference(was, table_, Identity(rows), e, colName);
    };
    const ROWCOL row = static_cast<ROWCOL>(a.row), col = static_cast<ROWCOL>(a.col);
    QPoint q, handle;
    std::optional<CGXRange> block;
    if (!s.selection.empty() && s.selection.back().IsCells())
        block = s.selection.back();
    const fw::Rect corner =
        block ? wnd_->CalcRectFromRowCol(block->bottom, block->right) : fw::Rect{};
    if (!block || !FillHandlePoint(wnd_.get(), *block, handle) ||
        !CellPoint(wnd_.get(), a.row, a.col, false, q)) {
        if (std::string f = unchanged(); !f.empty())
            return "[a fill that cannot start changed the grid] " + f;
        Tally("fill: no block");
        return {};
    }
    // The press lands on the block's corner only when no range selected before it holds that
    // cell, and the corner and the target are cells of their own.
    for (const CGXRange& r : s.selection) {
        if (&r == &s.selection.back())
            break;
        CGXRange cells(r);
        cells.ResolveToCells(1, 1, wnd_->GetRowCount(), wnd_->GetColCount());
        if (cells.ContainsCell(block->bottom, block->right)) {
            Tally("fill: not followed (ranges overlap)");
            return {};
        }
    }
    CGXRange span;
    for (const auto& [r, c] : {std::pair(block->bottom, block->right), std::pair(row, col),
                               std::pair(block->top, block->left)})
        if (wnd_->GetCoveredCellsRowCol(r, c, span) || wnd_->GetMergedCellRange(r, c, span)) {
            Tally("fill: not followed (covered or merged)");
            return {};
        }
    const model::Block source{block->top, block->left, block->bottom, block->right};
    if (source.bottom > rows || source.right >= was[1].size())
        return {};
    const fw::Rect topLeft = wnd_->CalcRectFromRowCol(block->top, block->left);
    const fw::Rect rect{topLeft.left, topLeft.top, corner.right, corner.bottom};
    std::vector<model::Block> targets = FillTargets(source, row, col, rect, q);
    std::string fault;
    for (const model::Block& t : targets) {
        std::string wrong;
        for (ROWCOL r = 1; r <= rows && wrong.empty(); ++r)
            for (ROWCOL c = 1; c < was[r].size() && wrong.empty(); ++c) {
                const CellInfo& w = was[r][c];
                const CellInfo& now = table_[r][c];
                const model::FillOutcome o = model::FillOf(source, t, r, c);
                std::optional<std::string> want;
                bool valueKnown = !e.Is(r, c);
                if (o.kind == model::FillOutcome::Unchanged || w.readOnly) {
                    want = w.value;
                } else if (o.kind == model::FillOutcome::Cleared) {
                    want = std::string();
                } else {
                    const ROWCOL fr = static_cast<ROWCOL>(o.fromRow);
                    const ROWCOL fc = static_cast<ROWCOL>(o.fromCol);
                    if (!e.Is(fr, fc) && PlainText(KindOf(fr, fc)) && PlainText(KindOf(r, c)))
                        want = model::PlainCopyText(was[fr][fc].value);
                    valueKnown = valueKnown && want.has_value();
                }
                if (!SameBut(w, now, false) || (valueKnown && want && now.value != *want))
                    wrong = "column " + colName(c) + " row " + std::to_string(r) + " holds " +
                            Quoted(now.value) + ", not " +
                            (want ? Quoted(*want) : std::string("its style as before")) +
                            (o.kind == model::FillOutcome::Copied
                                 ? " (row " + std::to_string(o.fromRow) + "'s copy)"
                             : o.kind == model::FillOutcome::Cleared ? " (cut off)"
                                                                     : "");
            }
        if (wrong.empty()) {
            Tally(t == source ? "fill: onto its block" : "fill: filled");
            for (ROWCOL r = 1; r <= rows; ++r)
                for (ROWCOL c = 1; c < was[r].size(); ++c)
                    if (model::FillOf(source, t, r, c).kind == model::FillOutcome::Copied)
                        filledValues_.insert(table_[r][c].value);
            return {};
        }
        if (fault.empty())
            fault = "block " + BlockText(source) + " filled to " + BlockText(t) + ": " + wrong;
    }
    if (boxes_ > 0 && unchanged().empty())
        return {};
    // The fill stores the open edit first: one its control refuses without a word stops it.
    if (unchanged().empty() && EditRefusedSilently(b))
        return {};
    return "[fill left cells other than filled] " + fault;
}

// A command that stores the open edit first stops where the edit's control refuses its text
// without a word (a tabbed combo's text that names none of its items): the text stays in the
// editor, still modified, at the same cell.
bool GridSession::EditRefusedSilently(const Before& b) {
    if (b.grid != wnd_.get() || !(b.active || b.modified))
        return false;
    const std::optional<Column> kind = KindOf(b.row, b.col);
    CGXControl* c = wnd_->GetCurrentCellControl();
    ROWCOL row = 0, col = 0;
    return kind && model::StaysOpen(kind->cell, b.shown) && c && c->GetModify() &&
           wnd_->GetCurrentCell(row, col) && row == b.row && col == b.col;
}

// A replace-all replaces in the current cell's column only, from the current row to the last:
// every other cell, and every read-only one, keeps what it held, and no cell's style changes.
// Plain text cells there hold their text with each match replaced; what other controls make of
// their own shown text is left open. A column's title left current (by a double click on it)
// replaces in the column's body cells, never in the title; a row header current, nowhere. A
// cell behind a covering is passed by. In the other grid, the main one keeps all it holds.
std::string GridSession::ReplacedRangeCheck(const Action& a, const Before& b, const Table& was) {
    if (a.kind != ActionKind::ReplaceAll)
        return {};
    const Edited e = EditedCell(b, wnd_.get());
    const CommandBefore& s = commandBefore_;
    const bool here = s.mainActive && s.anyCurrent && s.col > 0;
    const ROWCOL from = std::max<ROWCOL>(s.row, s.headerRows + 1);
    Tally(here ? (s.current ? "replace: main grid" : "replace: main grid, from its title")
               : "replace: elsewhere");
    for (ROWCOL r = 1; r < was.size(); ++r)
        for (ROWCOL c = 1; c < was[r].size(); ++c) {
            const CellInfo& w = was[r][c];
            const CellInfo& now = table_[r][c];
            const bool inRange =
                here && c == s.col && r >= from && !w.readOnly && !BehindACovering(r, c);
            std::optional<std::string> want;
            if (!inRange)
                want = w.value;
            else if (PlainText(KindOf(r, c)) && w.control == now.control)
                want = model::ReplacedAll(w.value, a.text, a.text2);
            if (e.Is(r, c))
                want.reset();
            if (!SameBut(w, now, false) || (want && now.value != *want))
                return "[replace-all changed a cell it must not] column " + ColName(wnd_.get(), c) +
                       " row " + std::to_string(r) + ": held " + Quoted(w.value) + ", now " +
                       Quoted(now.value) +
                       (want ? ", not " + Quoted(*want) : std::string(" (its style changed)")) +
                       (here ? " (replacing in column " + ColName(wnd_.get(), s.col) +
                                   " from row " + std::to_string(from) + ")"
                        : s.mainActive ? std::string(" (a row header current: nothing to replace)")
                                       : std::string(" (replacing in the other grid)"));
        }
    return {};
}

}  // namespace sessions
