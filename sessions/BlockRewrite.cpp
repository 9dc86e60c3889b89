#include "sessions/BlockRewrite.h"

#include "sessions/FormulaBlock.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace sessions {

namespace {

constexpr long kLastRow = 0x7FFFFF;
constexpr long kLastCol = 4096;  // the sheet's columns 0..4095 are the grid's 1..4096

bool Upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool Digit(char c) {
    return c >= '0' && c <= '9';
}
// A corner is read only where the previous character is not one of these, so "x.A1" or "_B2" are
// never taken as references.
bool Word(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.' ||
           c == '#';
}

// One corner at `i`: "$" before the letters and before the digits each make that coordinate
// fixed. Moves `i` past it when it reads one.
bool ReadCorner(const std::string& s, std::size_t& i, long& row, long& col, bool& absRow,
                bool& absCol) {
    // Work on a copy of the index so that a failed read leaves `i` where it was.
    std::size_t k = i;
    absCol = k < s.size() && s[k] == '$';
    k += absCol ? 1 : 0;
    const std::size_t letters = k;
    // At most three letters make the column, counted from 1 with A=1: "AB" gives 1*26+2 = 28.
    // Lowercase letters never start a column.
    col = 0;
    while (k < s.size() && Upper(s[k]) && k - letters < 3) col = col * 26 + (s[k++] - 'A' + 1);
    if (k == letters || col > kLastCol)
        return false;
    absRow = k < s.size() && s[k] == '$';
    k += absRow ? 1 : 0;
    const std::size_t digits = k;
    // The loop stops as soon as the row passes the last row, so a long run of digits cannot
    // overflow and is then rejected by the range check.
    row = 0;
    while (k < s.size() && Digit(s[k]) && row <= kLastRow) row = row * 10 + (s[k++] - '0');
    if (k == digits || row < 1 || row > kLastRow)
        return false;
    // A name or a function goes on with letters, digits or "(".
    if (k < s.size() && (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '_' ||
                         s[k] == '(' || s[k] == '$'))
        return false;
    // Only a full, well-ended corner moves the caller's index.
    i = k;
    return true;
}

// Base 26 without a zero digit: 28 gives (27 % 26) = 1, so "B", then (27 / 26) = 1 gives "A", for
// "AB". A column of 0 or below gives an empty string.
std::string ColumnLetters(long col) {
    std::string out;
    for (; col > 0; col = (col - 1) / 26)
        out.insert(out.begin(), static_cast<char>('A' + (col - 1) % 26));
    return out;
}

std::string CornerText(long row, long col, bool absRow, bool absCol) {
    return (absCol ? "$" : "") + ColumnLetters(col) + (absRow ? "$" : "") + std::to_string(row);
}

bool Valid(const BlockRef& r) {
    return r.row0 >= 1 && r.row1 >= 1 && r.row0 <= kLastRow && r.row1 <= kLastRow && r.col0 >= 1 &&
           r.col1 >= 1 && r.col0 <= kLastCol && r.col1 <= kLastCol;
}

// A range is written from its top left to its bottom right, each coordinate with its own "$".
std::string RefText(BlockRef r) {
    if (!r.range)
        return CornerText(r.row0, r.col0, r.absRow0, r.absCol0);
    // Swapping a coordinate also swaps its "$" flag, so each fixed coordinate keeps its "$" when
    // the corners are put in order.
    if (r.row0 > r.row1)
        std::swap(r.row0, r.row1), std::swap(r.absRow0, r.absRow1);
    if (r.col0 > r.col1)
        std::swap(r.col0, r.col1), std::swap(r.absCol0, r.absCol1);
    return CornerText(r.row0, r.col0, r.absRow0, r.absCol0) + ".." +
           CornerText(r.row1, r.col1, r.absRow1, r.absCol1);
}

// The line (row or column) of a corner, and the line across.
long& Line(BlockRef& r, bool rows, bool second) {
    // With `rows` the line is a row and the across coordinate a column; otherwise the roles swap.
    return rows ? (second ? r.row1 : r.row0) : (second ? r.col1 : r.col0);
}
long Across(const BlockRef& r, bool rows, bool second) {
    return rows ? (second ? r.col1 : r.col0) : (second ? r.row1 : r.row0);
}
std::pair<long, long> Key(bool rows, long line, long across) {
    return rows ? std::pair(line, across) : std::pair(across, line);
}
long LineOf(bool rows, const std::pair<long, long>& at) {
    return rows ? at.first : at.second;
}
long AcrossOf(bool rows, const std::pair<long, long>& at) {
    return rows ? at.second : at.first;
}
bool OnSheet(long row, long col) {
    return row >= 1 && row <= kLastRow && col >= 1 && col <= kLastCol;
}

bool IsFormula(const std::string& text) {
    return !text.empty() && text[0] == '=';
}

}  // namespace

// Texts not starting with "=" come back unchanged.
std::string RewriteReferences(const std::string& text,
                              const std::function<std::optional<BlockRef>(const BlockRef&)>& fn) {
    if (!IsFormula(text))
        return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            // A string literal, its escapes included, as it stands.
            std::size_t k = i + 1;
            while (k < text.size() && text[k] != '"') k += text[k] == '\\' ? 2 : 1;
            // A literal missing its closing quote, or ending in a backslash, is copied to the end
            // of the text.
            k = std::min(k + 1, text.size());
            out.append(text, i, k - i);
            i = k;
            continue;
        }
        if (text.compare(i, 2, "//") == 0) {  // a comment runs to the end
            out.append(text, i, std::string::npos);
            break;
        }
        BlockRef ref;
        std::size_t k = i;
        if ((i == 0 || !Word(text[i - 1])) &&
            ReadCorner(text, k, ref.row0, ref.col0, ref.absRow0, ref.absCol0)) {
            // A single cell counts as a range of one, both corners equal, so callbacks can move
            // either corner the same way.
            ref.row1 = ref.row0, ref.col1 = ref.col0;
            ref.absRow1 = ref.absRow0, ref.absCol1 = ref.absCol0;
            // If ".." is not followed by a readable corner, the reference stays a single cell and
            // the ".." is copied as plain characters on later steps.
            if (std::size_t m = k + 2;
                text.compare(k, 2, "..") == 0 &&
                ReadCorner(text, m, ref.row1, ref.col1, ref.absRow1, ref.absCol1)) {
                ref.range = true;
                k = m;
            }
            const std::optional<BlockRef> now = fn(ref);
            // Every reference read is written out again from its parts, so the callback's result
            // replaces its text even when nothing moved.
            out += now && Valid(*now) ? RefText(*now) : "??";
            i = k;
            continue;
        }
        // Letters and digits of a name or a number go as one word, so that no reference is
        // read from the middle of one.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t k2 = i;
            while (k2 < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[k2])) || text[k2] == '_'))
                ++k2;
            out.append(text, i, k2 - i);
            i = k2;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// A cell missing from the map reads as an empty string.
std::string BlockModel::At(long row, long col) const {
    const auto it = cells_.find({row, col});
    return it == cells_.end() ? std::string() : it->second;
}

void BlockModel::RewriteAll(const std::function<std::optional<BlockRef>(const BlockRef&)>& fn) {
    for (auto& [at, text] : cells_)
        if (IsFormula(text))
            text = RewriteReferences(text, fn);
}

// Lines from `first` on move by `count` (an insert, or the lines after removed ones): each
// corner of a reference that lies there moves with its line, so a range stretches over
// inserted lines and shrinks when lines inside it go.
void BlockModel::Shift(bool rows, long first, long count) {
    // Each corner moves on its own: inserting 2 rows at 4 turns A2..A6 into A2..A8 but leaves
    // A2..A3 alone.
    RewriteAll([&](const BlockRef& r) -> std::optional<BlockRef> {
        BlockRef m = r;
        for (bool second : {false, true})
            if (long& line = Line(m, rows, second); line >= first)
                line += count;
        return m;
    });
    // Cells pushed past the sheet's edge are dropped rather than kept.
    Cells moved;
    for (auto& [at, text] : cells_) {
        long line = LineOf(rows, at);
        if (line >= first)
            line += count;
        const auto to = Key(rows, line, AcrossOf(rows, at));
        if (OnSheet(to.first, to.second))
            moved[to] = std::move(text);
    }
    cells_ = std::move(moved);
}

// The block of lines lands at `dest`; the lines it passes go the other way by its length. A
// reference goes as a whole where the line of its first corner goes.
void BlockModel::MoveLines(bool rows, long from, long to, long dest) {
    // A reversed block, or a destination equal to its start, changes nothing.
    if (from > to || dest == from)
        return;
    const long length = to - from + 1;
    const auto moved = [&](long p) {
        if (p >= from && p <= to)
            return dest + (p - from);
        if (dest < from && p >= dest && p < from)
            return p + length;
        if (dest > from && p > to && p < dest + length)
            return p - length;
        return p;
    };
    RewriteAll([&](const BlockRef& r) -> std::optional<BlockRef> {
        BlockRef m = r;
        // Both corners move by the first corner's shift, so a range keeps its length even when its
        // second corner's line goes elsewhere.
        const long delta = moved(Line(m, rows, false)) - Line(m, rows, false);
        Line(m, rows, false) += delta;
        Line(m, rows, true) += delta;
        return m;
    });
    Cells now;
    // Because the mapping is one to one, no two cells land on the same key.
    for (auto& [at, text] : cells_)
        now[Key(rows, moved(LineOf(rows, at)), AcrossOf(rows, at))] = std::move(text);
    cells_ = std::move(now);
}

namespace {

// A formula copied by (dr, dc): every coordinate without "$" moves.
std::string Copied(const std::string& text, long dr, long dc) {
    return RewriteReferences(text, [&](const BlockRef& r) -> std::optional<BlockRef> {
        BlockRef m = r;
        m.row0 += m.absRow0 ? 0 : dr;
        m.row1 += m.absRow1 ? 0 : dr;
        m.col0 += m.absCol0 ? 0 : dc;
        m.col1 += m.absCol1 ? 0 : dc;
        return m;
    });
}

bool Inside(long row, long col, long top, long left, long bottom, long right) {
    return row >= top && row <= bottom && col >= left && col <= right;
}

}  // namespace

void BlockModel::CopyBlock(const BlockOp& op) {
    const long dr = op.destRow - op.top, dc = op.destCol - op.left;
    // Copies are gathered before the destination is cleared, so a destination overlapping the
    // source still reads the original texts.
    Cells copies;
    for (const auto& [at, text] : cells_)
        if (Inside(at.first, at.second, op.top, op.left, op.bottom, op.right))
            copies[{at.first + dr, at.second + dc}] = Copied(text, dr, dc);
    // The whole destination rectangle is cleared, so empty source cells leave empty destination
    // cells; formulas outside the block are not rewritten.
    std::erase_if(cells_, [&](const auto& cell) {
        return Inside(cell.first.first, cell.first.second, op.destRow, op.destCol, op.bottom + dr,
                      op.right + dc);
    });
    for (auto& [at, text] : copies)
        if (OnSheet(at.first, at.second))
            cells_[at] = std::move(text);
}

// References wholly inside the block follow it; the block's cells replace what the
// destination held.
void BlockModel::MoveBlock(const BlockOp& op) {
    const long dr = op.destRow - op.top, dc = op.destCol - op.left;
    RewriteAll([&](const BlockRef& r) -> std::optional<BlockRef> {
        // A range with only one corner inside the block keeps pointing where it pointed.
        if (!Inside(r.row0, r.col0, op.top, op.left, op.bottom, op.right) ||
            !Inside(r.row1, r.col1, op.top, op.left, op.bottom, op.right))
            return r;
        BlockRef m = r;
        m.row0 += dr, m.row1 += dr, m.col0 += dc, m.col1 += dc;
        return m;
    });
    Cells moving;
    // Source cells leave the map first, so any that the block does not cover again become empty.
    for (auto it = cells_.begin(); it != cells_.end();)
        if (Inside(it->first.first, it->first.second, op.top, op.left, op.bottom, op.right)) {
            moving[{it->first.first + dr, it->first.second + dc}] = std::move(it->second);
            it = cells_.erase(it);
        } else {
            ++it;
        }
    std::erase_if(cells_, [&](const auto& cell) {
        return Inside(cell.first.first, cell.first.second, op.destRow, op.destCol, op.bottom + dr,
                      op.right + dc);
    });
    for (auto& [at, text] : moving)
        if (OnSheet(at.first, at.second))
            cells_[at] = std::move(text);
}

// The sorted lines change places; a reference to one line of the sorted block (within its
// width, unless whole lines are sorted) goes where that line goes.
void BlockModel::Sort(const BlockOp& op) {
    const bool rows = op.rows;
    const long first = rows ? op.top : op.left, last = rows ? op.bottom : op.right;
    const long acrossLo = rows ? op.left : op.top, acrossHi = rows ? op.right : op.bottom;
    // An order of the wrong length, with an index out of range or with a repeated index, leaves
    // the block as it was.
    if (static_cast<long>(op.order.size()) != last - first + 1)
        return;
    std::vector<long> inverse(op.order.size(), -1);
    for (std::size_t i = 0; i < op.order.size(); ++i) {
        const long o = op.order[i];
        if (o < 0 || o >= static_cast<long>(op.order.size()) ||
            inverse[static_cast<std::size_t>(o)] >= 0)
            return;
        inverse[static_cast<std::size_t>(o)] = static_cast<long>(i);
    }
    const auto map = [&](long p) { return first + inverse[static_cast<std::size_t>(p - first)]; };
    const auto within = [&](long a, long b) {
        return op.whole || (a >= acrossLo && b <= acrossHi);
    };
    RewriteAll([&](const BlockRef& r) -> std::optional<BlockRef> {
        BlockRef m = r;
        const long a = Line(m, rows, false);
        // Ranges over more than one line, and references reaching outside the sorted width, stay
        // as they are.
        if (a != Line(m, rows, true) || a < first || a > last ||
            !within(Across(m, rows, false), Across(m, rows, true)))
            return r;
        Line(m, rows, false) = Line(m, rows, true) = map(a);
        return m;
    });
    Cells sorted;
    // Sorted cells are taken out before any is written back, so the permutation never overwrites a
    // cell not yet moved.
    for (auto it = cells_.begin(); it != cells_.end();) {
        const long line = LineOf(rows, it->first), across = AcrossOf(rows, it->first);
        if (line >= first && line <= last && within(across, across)) {
            sorted[Key(rows, map(line), across)] = std::move(it->second);
            it = cells_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [at, text] : sorted) cells_[at] = std::move(text);
}

void BlockModel::Fill(const BlockOp& op) {
    // Only the top-left cell is used, and its text is moved by the offset to the destination as a
    // copy would; a text that is not a formula is written unchanged.
    std::string text = At(op.top, op.left);
    text = Copied(text, op.destRow - op.top, op.destCol - op.left);
    if (text.empty())
        cells_.erase({op.destRow, op.destCol});
    else
        cells_[{op.destRow, op.destCol}] = std::move(text);
}

void BlockModel::Apply(const BlockOp& op) {
    switch (op.kind) {
        case BlockOp::Kind::Insert:
            // An insert of zero or fewer lines is ignored.
            if (op.count > 0)
                Shift(op.rows, op.first, op.count);
            break;
        case BlockOp::Kind::Remove:
            if (op.first > op.last)
                break;
            std::erase_if(cells_, [&](const auto& cell) {
                const long line = LineOf(op.rows, cell.first);
                return line >= op.first && line <= op.last;
            });
            // The count is negative, moving the lines after the removed ones up by the number
            // removed; corners inside the removed lines keep their line.
            Shift(op.rows, op.last + 1, op.first - op.last - 1);
            break;
        case BlockOp::Kind::MoveLines:
            MoveLines(op.rows, op.first, op.last, op.dest);
            break;
        case BlockOp::Kind::CopyBlock:
            CopyBlock(op);
            break;
        case BlockOp::Kind::MoveBlock:
            MoveBlock(op);
            break;
        case BlockOp::Kind::Fill:
            Fill(op);
            break;
        case BlockOp::Kind::Sort:
            Sort(op);
            break;
        case BlockOp::Kind::Store:
            if (op.text.empty())
                cells_.erase({op.top, op.left});
            else
                cells_[{op.top, op.left}] = op.text;
            break;
        // A lost operation leaves the model as it was.
        case BlockOp::Kind::Lost:
            break;
    }
}

bool SameCellText(const std::string& model, const std::string& grid) {
    if (model == grid)
        return true;
    // Two different texts still match when both are formulas and FormulaKey gives them the same
    // result.
    return IsFormula(model) && IsFormula(grid) && FormulaKey(model) == FormulaKey(grid);
}

}  // namespace sessions
