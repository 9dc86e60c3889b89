/*
 * Implements the sheet edits that clear, move, copy, insert, remove, relocate and sort blocks of
 * cells. Most edits run under a GXDeferGuard, unlink the affected cells, rewrite formula
 * references and names so they follow their data, and link the cells again at their new
 * coordinates through LinkAt, which frees any cell that lands off the sheet. Insertion and removal
 * are built on Shift, a MoveBlock of everything from one line onward in corner mode, while
 * GXMoveCells moves only whole references. Sheet flags steer the edits: undoRecording keeps
 * displaced cells in undoCells instead of freeing them, and keepPlaceholders leaves placeholders
 * in vacated cells.
 */
#include "grid/formula/RangeOps.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "grid/formula/EngineState.h"
#include "grid/formula/Recalc.h"

namespace formula {

namespace {

// A rectangle of plain coordinates; unlike GXRangeRef it may lie partly outside the sheet.
struct Rect {
    // Inclusive bounds: rows r0..r1 and columns c0..c1.
    long r0, c0, r1, c1;
    bool contains(long r, long c) const { return r >= r0 && r <= r1 && c >= c0 && c <= c1; }
    bool contains(const GXRangeRef& ref) const {
        return contains(ref.firstRow(), ref.firstCol()) && contains(ref.lastRow(), ref.lastCol());
    }
};

Rect RectOf(const GXRangeRef& r) {
    return {r.firstRow(), r.firstCol(), r.lastRow(), r.lastCol()};
}

// Rows are 1-based and columns 0-based.
bool OnSheet(long row, long col) {
    return row >= 1 && row <= GX_MAX_ROW && col >= 0 && col <= GX_MAX_COL;
}

// Sets a corner; coordinates off the sheet make the reference invalid.
void SetCorner(GXRangeRef& ref, bool second, long row, long col) {
    int r = (row >= 1 && row <= GX_MAX_ROW) ? static_cast<int>(row) : 0;
    int c = (col >= 0 && col <= GX_MAX_COL) ? static_cast<int>(col) : 0x1000;
    if (second) {
        ref.setLastRow(r);
        ref.setLastCol(c);
    } else {
        ref.setFirstRow(r);
        ref.setFirstCol(c);
    }
}

void MakeErrorLiteral(GXExprNode& n) {
    n.kind = GX_NODE_OPERATOR;
    n.op = GX_OP_ERROR;
    n.left = n.right = -1;
}

// Calls fn(ref) -> bool (changed) for every cell and range node; invalid results become the
// error literal. Returns whether anything changed.
template <typename Fn>
bool RewriteReferences(GXFormula& f, Fn fn) {
    // The formula's recorded dependencies are dropped before any node is looked at, whether or not
    // a reference then changes.
    f.dependencies.Forget();
    bool changed = false;
    for (GXExprNode& n : f.nodes) {
        if (n.kind != GX_NODE_CELL && n.kind != GX_NODE_RANGE) {
            continue;
        }
        if (fn(n.ref)) {
            changed = true;
            // A single-cell reference keeps its last corner equal to its first, so only the first
            // corner's move counts. Only changed references are checked, and one left invalid
            // becomes the error operator with no operands.
            if (n.ref.single()) {
                n.ref.setLastRow(n.ref.firstRow());
                n.ref.setLastCol(n.ref.firstCol());
            }
            if (GXRangeValid(n.ref)) {
                GXNormalize(n.ref);
            } else {
                MakeErrorLiteral(n);
            }
        }
    }
    return changed;
}

// Matches formulas whose first node is a number and whose second is a cell reference. When such a
// cell is cleared or overwritten, the range of that reference is marked changed.
bool IsNumberThenCell(const GXEngineCell& c) {
    return c.formula && c.formula->nodes.size() >= 2 &&
           c.formula->nodes[0].kind == GX_NODE_NUMBER && c.formula->nodes[1].kind == GX_NODE_CELL;
}

// While undo is being recorded, a removed cell is kept in undoCells instead of being freed.
void KeepOrFree(GXEngineSheet& s, GXEngineCell* cell) {
    if (s.undoRecording) {
        s.undoCells.push_back(cell);
    } else {
        GXFreeCell(cell);
    }
}

// A cell whose new place is off the sheet is freed, so lines pushed past the last row or column
// drop off. Otherwise any cell already at the target is removed before linking.
void LinkAt(GXEngineSheet& s, GXEngineCell* cell, long row, long col) {
    if (!OnSheet(row, col)) {
        GXFreeCell(cell);
        return;
    }
    cell->row = static_cast<int>(row);
    cell->col = static_cast<int>(col);
    GXRemoveCellAt(s, cell->row, cell->col);
    GXLinkCell(s, cell);
}

// Copies the linked cells into a vector, so callers can unlink them without disturbing the walk
// over the list.
std::vector<GXEngineCell*> LinkedCells(GXCellList& list) {
    std::vector<GXEngineCell*> cells;
    GXListIterator it(list);
    while (GXEngineCell* c = it.Next()) {
        if (c->has(GX_CF_LINKED)) {
            cells.push_back(c);
        }
    }
    return cells;
}

// Clips the rectangle to the sheet before walking it, so rows -3..5 become 1..5, and a rectangle
// that starts past the last row or column gives nothing. The result is a snapshot, so its cells
// may be unlinked while it is walked.
std::vector<GXEngineCell*> CellsIn(GXEngineSheet& s, const Rect& r, int mask) {
    if (r.r0 > GX_MAX_ROW || r.c0 > GX_MAX_COL) {
        return {};
    }
    GXRangeRef ref =
        GXMakeRange(static_cast<int>(std::max(1L, r.r0)), static_cast<int>(std::max(0L, r.c0)),
                    static_cast<int>(std::min<long>(GX_MAX_ROW, r.r1)),
                    static_cast<int>(std::min<long>(GX_MAX_COL, r.c1)));
    std::vector<GXEngineCell*> cells;
    GXRangeIterator it(s, ref, mask);
    while (GXEngineCell* c = it.Next()) {
        cells.push_back(c);
    }
    return cells;
}

// How the references of formulas follow a moved block.
enum class RefMode {
    kWhole,    // a reference wholly inside the block moves
    kCorners,  // each corner inside the block moves (rows or columns shifted by an insert)
};

// src is the block and dst is where it lands, clipped to the sheet; dr and dc are the offset.
// keepNames leaves names and formula references untouched.
struct Move {
    Rect src;
    Rect dst;
    long dr, dc;
    bool keepNames;
    RefMode mode;
};

// Moves each name corner that lies in the block; rows stay 1..max, columns at most 4095.
void MoveNames(GXEngineSheet& s, const Move& m) {
    // Unlike a formula reference, a name corner pushed off the sheet is clamped to the nearest
    // edge, so a name never turns invalid here.
    for (auto& name : s.names) {
        GXRangeRef& r = name->ref;
        auto shift = [&](bool second) {
            long row = second ? r.lastRow() : r.firstRow();
            long col = second ? r.lastCol() : r.firstCol();
            if (!m.src.contains(row, col)) {
                return;
            }
            row = std::clamp<long>(row + m.dr, 1, GX_MAX_ROW);
            col = std::clamp<long>(col + m.dc, 0, GX_MAX_COL);
            SetCorner(r, second, row, col);
        };
        shift(false);
        shift(true);
        if (r.single()) {
            r.setLastRow(r.firstRow());
            r.setLastCol(r.firstCol());
        }
        GXNormalize(r);
    }
}

// Rewrites one reference for the move; sets touchesDst when it reaches into overwritten data.
bool MoveReference(const Move& m, GXRangeRef& ref, bool& touchesDst) {
    // Example in kCorners mode, with two rows inserted at row 5 (src is row 5 onward, dr is 2):
    // A3:A10 has only its last corner in src and becomes A3:A12. In kWhole mode the same reference
    // would stay as it is.
    bool first = m.src.contains(ref.firstRow(), ref.firstCol());
    bool second = m.src.contains(ref.lastRow(), ref.lastCol());
    // A reference only partly inside the moved block is left alone. If one of its corners lies
    // where the block lands, that is noted so the formula's old form can be kept for undo.
    if (m.mode == RefMode::kWhole && !(first && second)) {
        touchesDst = touchesDst || m.dst.contains(ref.firstRow(), ref.firstCol()) ||
                     m.dst.contains(ref.lastRow(), ref.lastCol());
        return false;
    }
    if (!first && !second) {
        return false;
    }
    GXRangeRef moved = ref;
    if (first) {
        SetCorner(moved, false, ref.firstRow() + m.dr, ref.firstCol() + m.dc);
    }
    if (second) {
        SetCorner(moved, true, ref.lastRow() + m.dr, ref.lastCol() + m.dc);
    }
    ref = moved;
    return true;
}

void MoveBlock(GXEngineSheet& s, const Move& m) {
    // Every cell is unlinked before any is linked at its new place, so when the block overlaps
    // where it lands, one moving cell never removes another.
    GXDeferGuard defer(s, GX_LIST_ALL);
    if (!m.keepNames) {
        MoveNames(s, m);
    }
    std::vector<GXEngineCell*> moving, overwritten;
    // Unlinks a cell and files it as moving when it is in src, or as overwritten otherwise. A
    // vacated source cell that the block does not cover again gets a placeholder when the sheet
    // keeps them.
    auto collect = [&](GXEngineCell* c) {
        bool inSrc = m.src.contains(c->row, c->col);
        GXUnlinkCell(s, c);
        c->set(GX_CF_CHANGED);
        if (inSrc) {
            moving.push_back(c);
            if (s.keepPlaceholders && !m.dst.contains(c->row, c->col)) {
                GXAddPlaceholder(s, c->row, c->col)->set(GX_CF_CHANGED);
            }
        } else {
            overwritten.push_back(c);
        }
    };
    // Value cells in src, and those in dst outside src, are collected here; formula cells follow
    // below, after their references are rewritten.
    std::vector<GXEngineCell*> values = CellsIn(s, m.src, GX_LIST_VALUES);
    for (GXEngineCell* c : CellsIn(s, m.dst, GX_LIST_VALUES)) {
        if (!m.src.contains(c->row, c->col)) {
            values.push_back(c);
        }
    }
    for (GXEngineCell* c : values) {
        collect(c);
    }
    for (GXEngineCell* c : LinkedCells(s.formulas)) {
        bool inSrc = m.src.contains(c->row, c->col);
        bool inDst = m.dst.contains(c->row, c->col);
        const bool overwrittenHere = inDst && !inSrc;
        // A number-then-cell formula that is about to be overwritten marks its reference's range
        // changed.
        if (overwrittenHere && IsNumberThenCell(*c)) {
            GXAddChangedRange(s, c->formula->nodes[1].ref);
        }
        // A formula the block overwrites leaves the sheet as it stood: kept for undo, it must
        // come back referring to what it referred to, not to where the block went.
        if (!m.keepNames && !overwrittenHere) {
            // A snapshot of the formula taken before rewriting, only while undo is recorded. It
            // becomes an undo copy when the rewrite touched the landing area.
            std::optional<GXFormula> before;
            if (s.undoRecording) {
                before = *c->formula;
            }
            bool touchesDst = false;
            if (RewriteReferences(*c->formula, [&](GXRangeRef& ref) {
                    return MoveReference(m, ref, touchesDst);
                })) {
                c->set(GX_CF_STALE);
            }
            if (touchesDst && s.undoRecording) {
                GXEngineCell* copy = GXCopyCell(s.formulas, *c);
                *copy->formula = std::move(*before);
                s.undoCells.push_back(copy);
            }
        }
        if (inSrc || inDst) {
            collect(c);
        }
    }
    // Overwritten cells are disposed of before the moving cells are linked, so LinkAt finds their
    // places empty.
    for (GXEngineCell* c : overwritten) {
        KeepOrFree(s, c);
    }
    for (GXEngineCell* c : moving) {
        LinkAt(s, c, c->row + m.dr, c->col + m.dc);
    }
    s.contentsChanged = true;
}

Move MakeMove(const GXRangeRef& source, long destRow, long destCol, bool keepNames, RefMode mode) {
    Rect src = RectOf(source);
    // The offset comes from the source's first corner. Moving rows 2..4, columns 1..2 to row 10,
    // column 5 gives dr 8, dc 4 and a landing rect of rows 10..12, columns 5..6, clipped at the
    // sheet's last row and column.
    long dr = destRow - src.r0, dc = destCol - src.c0;
    Rect dst{src.r0 + dr, src.c0 + dc, std::min<long>(src.r1 + dr, GX_MAX_ROW),
             std::min<long>(src.c1 + dc, GX_MAX_COL)};
    return {src, dst, dr, dc, keepNames, mode};
}

}  // namespace

bool GXClearRange(int sheetNo, const GXRangeRef& range) {
    GXEngineSheet* s = GXGetSheet(sheetNo);
    GXRangeRef r = range;
    // Only the part of the range that holds cells is cleared; a missing sheet, or a range with no
    // cells, returns false.
    if (s == nullptr || !GXClipToBounds(*s, r)) {
        return false;
    }
    GXDeferGuard defer(*s, GX_LIST_ALL);
    for (GXEngineCell* c : CellsIn(*s, RectOf(r), GX_LIST_VALUES | GX_LIST_FORMULAS)) {
        if (IsNumberThenCell(*c)) {
            GXAddChangedRange(*s, c->formula->nodes[1].ref);
        }
        GXUnlinkCell(*s, c);
        if (s->keepPlaceholders) {
            GXAddPlaceholder(*s, c->row, c->col)->set(GX_CF_CHANGED);
        }
        KeepOrFree(*s, c);
    }
    // While undo is recorded, the cleared range is remembered in lastCleared.
    if (s->undoRecording) {
        s->lastCleared = r;
        s->lastClearedFlag = true;
    }
    GXAddChangedRange(*s, r);
    return true;
}

void GXMoveCells(int sheetNo, const GXRangeRef& source, int destRow, int destCol, bool keepNames) {
    if (GXEngineSheet* s = GXGetSheet(sheetNo)) {
        // Only references wholly inside the block follow it.
        MoveBlock(*s, MakeMove(source, destRow, destCol, keepNames, RefMode::kWhole));
    }
}

void GXCopyCells(int sheetNo, const GXRangeRef& source, int destRow, int destCol, bool noRecalc) {
    GXEngineSheet* s = GXGetSheet(sheetNo);
    if (s == nullptr) {
        return;
    }
    // Where the source holds no cells (past the sheet's used area, or all of it), the copy
    // still empties the destination: a copied empty cell pasted over a formula leaves no
    // formula behind, wherever the empty cell lay.
    GXRangeRef src = source;
    const bool anyCells = GXClipToBounds(*s, src);
    long dr = destRow - source.firstRow(), dc = destCol - source.firstCol();
    std::vector<GXEngineCell*> copies;
    {
        GXDeferGuard defer(*s, GX_LIST_ALL);
        for (GXEngineCell* c :
             anyCells ? CellsIn(*s, RectOf(src), GX_LIST_ALL) : std::vector<GXEngineCell*>()) {
            // Each source cell is cloned into its own list, and the originals stay where they are.
            GXEngineCell* copy = GXCloneCell(GXCellListOf(c), *c);
            copy->set(GX_CF_CHANGED);
            if (copy->formula && RewriteReferences(*copy->formula, [&](GXRangeRef& ref) {
                    GXRangeRef moved = ref;
                    // Relative coordinates shift by the offset and absolute ones stay, so A1+$A$1
                    // copied three rows down becomes A4+$A$1.
                    SetCorner(moved, false, ref.firstRow() + (ref.absFirstRow() ? 0 : dr),
                              ref.firstCol() + (ref.absFirstCol() ? 0 : dc));
                    SetCorner(moved, true, ref.lastRow() + (ref.absLastRow() ? 0 : dr),
                              ref.lastCol() + (ref.absLastCol() ? 0 : dc));
                    bool changed = moved.r0 != ref.r0 || moved.r1 != ref.r1 || moved.c != ref.c;
                    ref = moved;
                    return changed;
                })) {
                copy->set(GX_CF_STALE);
            }
            copies.push_back(copy);
        }
        // The destination is emptied only after all copies are made, so source cells that also lie
        // in the destination are cloned before they are discarded.
        Rect dst{destRow, destCol, std::min<long>(source.lastRow() + dr, GX_MAX_ROW),
                 std::min<long>(source.lastCol() + dc, GX_MAX_COL)};
        for (GXEngineCell* c : CellsIn(*s, dst, GX_LIST_ALL)) {
            GXDiscardCell(*s, c);
        }
        for (GXEngineCell* c : copies) {
            LinkAt(*s, c, c->row + dr, c->col + dc);
        }
        s->contentsChanged = true;
    }
    // With noRecalc set, marking ranges and recalculating are left to the caller.
    if (!noRecalc) {
        if (anyCells) {
            GXAddChangedRange(*s, src);
        }
        GXAddChangedRange(
            *s, GXMakeRange(destRow, destCol, std::min<long>(source.lastRow() + dr, GX_MAX_ROW),
                            std::min<long>(source.lastCol() + dc, GX_MAX_COL)));
        GXRecalc(sheetNo);
    }
}

namespace {

// Shifts everything from `first` on by count lines (rows or columns); count may be negative.
void Shift(GXEngineSheet& s, bool rows, long first, long count) {
    // engine.shifting is set for the duration of the shift. Placeholders are switched off so that
    // lines vacated by the shift get none, and both are restored afterward.
    GX_ENGINE_STATE& engine = GXGetEngineState();
    engine.shifting = 1;
    bool keep = s.keepPlaceholders;
    s.keepPlaceholders = false;
    // Everything from the line to the sheet's end moves by count. Inserting 3 rows at row 10 moves
    // rows 10 onward to start at 13, and lines pushed past the end are freed by LinkAt.
    GXRangeRef source = rows ? GXMakeRange(static_cast<int>(first), 0, GX_MAX_ROW, GX_MAX_COL)
                             : GXMakeRange(1, static_cast<int>(first), GX_MAX_ROW, GX_MAX_COL);
    long destRow = rows ? first + count : 1;
    long destCol = rows ? 0 : first + count;
    MoveBlock(s, MakeMove(source, destRow, destCol, false, RefMode::kCorners));
    s.keepPlaceholders = keep;
    engine.shifting = 0;
}

bool ValidLine(bool rows, int line) {
    return rows ? (line >= 1 && line <= GX_MAX_ROW) : (line >= 0 && line <= GX_MAX_COL);
}

void Insert(int sheetNo, bool rows, int first, int count) {
    GXEngineSheet* s = GXGetSheet(sheetNo);
    if (s != nullptr && count > 0 && ValidLine(rows, first)) {
        Shift(*s, rows, first, count);
    }
}

void Remove(int sheetNo, bool rows, int first, int count) {
    GXEngineSheet* s = GXGetSheet(sheetNo);
    if (s == nullptr || count <= 0 || !ValidLine(rows, first)) {
        return;
    }
    // last is clamped to the sheet, so removing 5 rows starting at the last row removes just that
    // one.
    int last = std::min(first + count - 1, rows ? GX_MAX_ROW : GX_MAX_COL);
    bool keep = s->keepPlaceholders;
    bool recording = s->undoRecording;
    s->keepPlaceholders = false;
    // For rows, the clear runs with undo recording off, so the cleared cells are freed and
    // lastCleared is not set. The shift then runs with recording on, and the caller's setting
    // comes back at the end.
    if (rows) {
        s->undoRecording = false;
    }
    GXClearRange(sheetNo, rows ? GXMakeRange(first, 0, last, GX_MAX_COL)
                               : GXMakeRange(1, first, GX_MAX_ROW, last));
    s->keepPlaceholders = keep;
    if (rows) {
        s->undoRecording = true;
    }
    // Lines after the removed span move back over it: removing rows 5..6 shifts rows 7 onward by
    // -2 so they start at 5. When the span reaches the sheet's end, nothing is left to shift.
    if (last < (rows ? GX_MAX_ROW : GX_MAX_COL)) {
        Shift(*s, rows, last + 1, first - (last + 1));
    }
    s->undoRecording = recording;
}

}  // namespace

namespace {

// The line a reference coordinate moves to when lines from..to move to start at dest;
// references are moved as a whole by their first coordinate. The lines the block passes over
// go the other way, also when the block moves by less than its length (dest within it): the
// references follow their lines as MappedLine moves the cells.
long MovedLine(long first, long from, long to, long dest, long p) {
    // Example with from 2, to 3 and dest 6 (len 2): a reference whose first row is 2 moves down by
    // 4, one starting at 4 through 7 moves back by 2, and one starting at 8 stays.
    long len = to - from + 1;
    if (first >= from && first <= to) {
        return p + dest - from;
    }
    if (dest < from && first >= dest && first < from) {
        return p + len;
    }
    if (dest > from && first > to && first < dest + len) {
        return p - len;
    }
    return p;
}

// Where a line of the span goes.
long MappedLine(long from, long to, long dest, long p) {
    // With the same numbers, rows 2 and 3 go to 6 and 7, and rows 4 to 7 go to 2 to 5. Only lines
    // within the span that Reposition walks are passed in.
    long len = to - from + 1;
    if (p >= from && p <= to) {
        return dest + (p - from);
    }
    return dest < from ? p + len : p - len;
}

// Rewrites every formula reference and name with fn(first, p) -> new p, per coordinate.
template <typename Fn>
void RewriteAll(GXEngineSheet& s, bool rows, Fn fn) {
    // Both corners move by fn of the first coordinate, so a range keeps its size. changed reports
    // whether any stored coordinate differs.
    auto apply = [&](GXRangeRef& ref) {
        GXRangeRef moved = ref;
        if (rows) {
            long first = ref.firstRow();
            SetCorner(moved, false, fn(first, ref.firstRow()), ref.firstCol());
            SetCorner(moved, true, fn(first, ref.lastRow()), ref.lastCol());
        } else {
            long first = ref.firstCol();
            SetCorner(moved, false, ref.firstRow(), fn(first, ref.firstCol()));
            SetCorner(moved, true, ref.lastRow(), fn(first, ref.lastCol()));
        }
        bool changed = moved.r0 != ref.r0 || moved.r1 != ref.r1 || moved.c != ref.c;
        ref = moved;
        return changed;
    };
    for (GXEngineCell* c : LinkedCells(s.formulas)) {
        if (RewriteReferences(*c->formula, apply)) {
            c->set(GX_CF_STALE);
        }
    }
    // Value cells that carry a formula are rewritten too, but they are not marked stale.
    for (GXEngineCell* c : LinkedCells(s.values)) {
        if (c->formula) {
            RewriteReferences(*c->formula, apply);
        }
    }
    for (auto& name : s.names) {
        // A name that the move left invalid is rebuilt, with rows clamped to the sheet and columns
        // masked to twelve bits, instead of becoming an error.
        if (apply(name->ref) && !GXRangeValid(name->ref)) {
            GXRangeRef& r = name->ref;
            r = GXMakeRange(std::clamp(r.firstRow(), 1, GX_MAX_ROW), r.firstCol() & 0xFFF,
                            std::clamp(r.lastRow(), 1, GX_MAX_ROW), r.lastCol() & 0xFFF);
        }
        GXNormalize(name->ref);
    }
}

// Unlinks the cells of the lines [lo, hi], gives each its new line and links them again.
template <typename Map>
void Reposition(GXEngineSheet& s, bool rows, long lo, long hi, Map map) {
    // All cells of the span are unlinked before any is relinked, so lines trading places never
    // remove each other's cells.
    Rect span = rows ? Rect{lo, 0, hi, GX_MAX_COL} : Rect{1, lo, GX_MAX_ROW, hi};
    std::vector<GXEngineCell*> cells = CellsIn(s, span, GX_LIST_VALUES | GX_LIST_FORMULAS);
    for (GXEngineCell* c : cells) {
        GXUnlinkCell(s, c);
        c->set(GX_CF_CHANGED);
    }
    for (GXEngineCell* c : cells) {
        long row = rows ? map(c->row) : c->row;
        long col = rows ? c->col : map(c->col);
        LinkAt(s, c, row, col);
    }
}

}  // namespace

void GXMoveRowsOrCols(int sheetNo, bool rows, int from, int to, int dest) {
    GXEngineSheet* s = GXGetSheet(sheetNo);
    int max = rows ? GX_MAX_ROW : GX_MAX_COL;
    // Nothing happens for a missing sheet, an inverted or off-sheet span, a destination whose
    // block would run past the last line, or a move to where the span already is.
    if (s == nullptr || from > to || !ValidLine(rows, from) || to > max || !ValidLine(rows, dest) ||
        dest + (to - from) > max || dest == from) {
        return;
    }
    GXDeferGuard defer(*s, GX_LIST_ALL);
    RewriteAll(*s, rows, [&](long first, long p) { return MovedLine(first, from, to, dest, p); });
    // lo..hi covers both the lines moved and the lines they pass over: from 2, to 3 and dest 6
    // give 2..7.
    long lo = std::min(from, dest), hi = std::max<long>(to, to + dest - from);
    Reposition(*s, rows, lo, hi, [&](long p) { return MappedLine(from, to, dest, p); });
    s->contentsChanged = true;
}

void GXSortMove(int sheetNo, bool rows, const GXRangeRef& range, std::span<const int> order,
                bool wholeLines) {
    GXEngineSheet* s = GXGetSheet(sheetNo);
    long first = rows ? range.firstRow() : range.firstCol();
    long last = rows ? range.lastRow() : range.lastCol();
    if (s == nullptr || static_cast<long>(order.size()) != last - first + 1) {
        return;
    }
    std::vector<long> inverse(order.size(), -1);
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] < 0 || static_cast<size_t>(order[i]) >= order.size() ||
            inverse[static_cast<size_t>(order[i])] >= 0) {
            return;  // not a permutation
        }
        inverse[static_cast<size_t>(order[i])] = static_cast<long>(i);
    }
    auto map = [&](long p) { return first + inverse[static_cast<size_t>(p - first)]; };
    GXDeferGuard defer(*s, GX_LIST_ALL);
    Rect area = RectOf(range);
    // wholeLines widens the area to the full rows or columns of the range.
    if (wholeLines) {
        area = rows ? Rect{first, 0, last, GX_MAX_COL} : Rect{1, first, GX_MAX_ROW, last};
    }
    // References to one line of the range move with that line.
    for (GXEngineCell* c : LinkedCells(s->formulas)) {
        if (RewriteReferences(*c->formula, [&](GXRangeRef& ref) {
                long a = rows ? ref.firstRow() : ref.firstCol();
                long b = rows ? ref.lastRow() : ref.lastCol();
                // Only references to a single line of the range move. Unless whole lines move,
                // they must also lie inside the range in the other direction. Names are not
                // rewritten.
                if (a != b || a < first || a > last) {
                    return false;
                }
                if (!wholeLines &&
                    !(rows ? ref.firstCol() >= area.c0 && ref.lastCol() <= area.c1
                           : ref.firstRow() >= area.r0 && ref.lastRow() <= area.r1)) {
                    return false;
                }
                long to = map(a);
                if (rows) {
                    ref.setFirstRow(static_cast<int>(to));
                    ref.setLastRow(static_cast<int>(to));
                } else {
                    ref.setFirstCol(static_cast<int>(to));
                    ref.setLastCol(static_cast<int>(to));
                }
                return true;
            })) {
            c->set(GX_CF_STALE);
        }
    }
    // Cells are unlinked before any is relinked, since sorted lines trade places.
    std::vector<GXEngineCell*> cells = CellsIn(*s, area, GX_LIST_VALUES | GX_LIST_FORMULAS);
    for (GXEngineCell* c : cells) {
        GXUnlinkCell(*s, c);
        c->set(GX_CF_CHANGED);
    }
    for (GXEngineCell* c : cells) {
        LinkAt(*s, c, rows ? map(c->row) : c->row, rows ? c->col : map(c->col));
    }
    s->contentsChanged = true;
}

// Thin wrappers that choose rows or columns for Insert and Remove.
void GXInsertRows(int sheet, int row, int count) {
    Insert(sheet, true, row, count);
}
void GXInsertCols(int sheet, int col, int count) {
    Insert(sheet, false, col, count);
}
void GXRemoveRows(int sheet, int row, int count) {
    Remove(sheet, true, row, count);
}
void GXRemoveCols(int sheet, int col, int count) {
    Remove(sheet, false, col, count);
}

}  // namespace formula
