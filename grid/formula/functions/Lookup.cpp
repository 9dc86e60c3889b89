// Lookup and reference worksheet functions: references built from numbers or text, measures
// of ranges, CHOOSE, and the table lookups. Rows count from 1, columns and offsets from 0.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "grid/formula/FunctionArgs.h"
#include "grid/formula/TextCharacters.h"

namespace formula {

namespace {

// Implements the lookup and reference worksheet functions as handlers that read arguments from the
// call frame and write into result, and GXRegisterLookupFunctions binds them to their formula
// names. Arguments come through GXNumberArg, GXStringArg and GXRangeArg, and failures are raised
// through GXFunctionError with the codes below. Results that name cells pass through Reference, so
// a one-cell block becomes a cell value. VLOOKUP and HLOOKUP share TableCell, KeyLine and FindKey,
// which treat positions past the sheet's used bounds as the number 0. MATCH walks the range cells
// with its own string and number matchers.
enum : int {
    kErrNotReference = 54,
    kErrOutOfRange = 55,
    kErrColumnOffset = 62,
    kErrNoArguments = 71,
    kErrFirstNumeric = 85,
    kErrBadValue = 97,
    kErrDimensions = 103,
    kErrRangeRef = 112,
    kErrNoMatch = 115,
    kErrBothZero = 135,
    kErrRowOffset = 151,
    kErrSelector = 155,
    kErrTooFew = 159,
    kErrTooMany = 160,
    kErrStringMatchType = 302,
};

// Rows run from 1 to GX_MAX_ROW and columns from 0 to GX_MAX_COL, both inclusive; a NaN fails both
// comparisons and is rejected.
bool ValidRow(double r) {
    return r >= 1 && r <= GX_MAX_ROW;
}
bool ValidCol(double c) {
    return c >= 0 && c <= GX_MAX_COL;
}

// A reference result: a cell when it covers one cell, else a range.
GXValue Reference(const GXRangeRef& r) {
    if (r.rowCount() == 1 && r.colCount() == 1) {
        return GXValue::Cell(GXMakeCell(r.firstRow(), r.firstCol()));
    }
    return GXValue::Range(r);
}

// Text that does not parse as a reference, or a reference GXRangeValid rejects, raises
// kErrNotReference; a single-cell reference becomes a cell value and anything larger a range.
void At(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    GXRangeRef ref;
    if (!GXParseRef(GXStringArg(frame, 1), ref) || !GXRangeValid(ref)) {
        GXFunctionError(kErrNotReference);
    }
    result = ref.single() ? GXValue::Cell(ref) : GXValue::Range(ref);
}

void CellRef(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 2);
    // The column comes first, then the row, and both are truncated before the checks: CELLREF(2.9,
    // 5.7) gives column 2, row 5, while a row of 0.5 truncates to 0 and fails ValidRow.
    double col = std::trunc(GXNumberArg(frame, 1));
    double row = std::trunc(GXNumberArg(frame, 2));
    if (!ValidRow(row) || !ValidCol(col)) {
        GXFunctionError(GX_ERR_INVALID_CELL_REF);
    }
    result = GXValue::Cell(GXMakeCell(static_cast<int>(row), static_cast<int>(col)));
}

// The corners stay in the order given.
void RangeRef(GXValue& result, GXCallFrame& frame) {
    // Arguments are first column, first row, last column, last row; code that walks the block
    // normalizes it first, as TSV does.
    GXRequireArgCount(frame, 4);
    double c[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = std::trunc(GXNumberArg(frame, i + 1));
    }
    if (!ValidCol(c[0]) || !ValidRow(c[1]) || !ValidCol(c[2]) || !ValidRow(c[3])) {
        GXFunctionError(kErrRangeRef);
    }
    GXRangeRef r;
    r.setFirstCol(static_cast<int>(c[0]));
    r.setFirstRow(static_cast<int>(c[1]));
    r.setLastCol(static_cast<int>(c[2]));
    r.setLastRow(static_cast<int>(c[3]));
    result = GXValue::Range(r);
}

// A 1-based position along the range, inside it.
int Position(double n, int size) {
    // With size 3, n = 3.7 truncates to 3 and gives offset 2; 0, 4 and NaN raise kErrOutOfRange.
    n = std::trunc(n);
    if (!(n >= 1 && n <= size)) {
        GXFunctionError(kErrOutOfRange);
    }
    return static_cast<int>(n) - 1;
}

void Index(GXValue& result, GXCallFrame& frame) {
    // One argument returns the whole range; two pick a cell along a one-row or one-column range;
    // three give a row and a column, where 0 keeps the whole extent on that axis. More than three
    // raises before any argument is read.
    if (frame.count > 3) {
        GXFunctionError(kErrTooMany);
    }
    GXRangeRef r = GXRangeArg(frame, 1);
    if (frame.count <= 1) {
        result = Reference(r);
        return;
    }
    if (frame.count == 2) {
        // A two-argument call on a block that is neither a single row nor a single column is
        // reported as an argument-count error.
        if (r.rowCount() != 1 && r.colCount() != 1) {
            GXFunctionError(GX_ERR_WRONG_ARG_COUNT);
        }
        // A 1x1 range counts as a row here, so the offset runs along its single column.
        bool alongRow = r.rowCount() == 1;
        int i = Position(GXNumberArg(frame, 2), alongRow ? r.colCount() : r.rowCount());
        result = alongRow ? Reference(GXMakeRange(r.firstRow(), r.firstCol() + i, r.firstRow(),
                                                  r.firstCol() + i))
                          : Reference(GXMakeRange(r.firstRow() + i, r.firstCol(), r.firstRow() + i,
                                                  r.firstCol()));
        return;
    }
    // For a range of rows 4..9 and columns 2..5, INDEX(r, 0, 2) keeps rows 4..9 and narrows to
    // column 3, giving a range; INDEX(r, 2, 2) gives the cell at row 5, column 3.
    double row = std::trunc(GXNumberArg(frame, 2));
    double col = std::trunc(GXNumberArg(frame, 3));
    if (row == 0 && col == 0) {
        GXFunctionError(kErrBothZero);
    }
    int r0 = r.firstRow(), r1 = r.lastRow(), c0 = r.firstCol(), c1 = r.lastCol();
    if (row != 0) {
        r0 = r1 = r.firstRow() + Position(row, r.rowCount());
    }
    if (col != 0) {
        c0 = c1 = r.firstCol() + Position(col, r.colCount());
    }
    result = Reference(GXMakeRange(r0, c0, r1, c1));
}

void Intersect(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 2);
    GXRangeRef a = GXRangeArg(frame, 1);
    GXRangeRef b = GXRangeArg(frame, 2);
    // Ranges with no cell in common give not available rather than an error; a one-cell overlap
    // becomes a cell value.
    auto common = GXIntersection(a, b);
    result = common ? Reference(*common) : GXValue::NA();
}

// ROW and COL: the first row or (0-based) column of the reference, or of the cell computed.
template <bool Rows>
void Where(GXValue& result, GXCallFrame& frame) {
    if (frame.count > 1) {
        GXFunctionError(kErrTooMany);
    }
    int row = 0, col = 0;
    // Without an argument the answer is the cell GXGetEvalCell reports; an argument overwrites it
    // with the reference's first row and column.
    GXGetEvalCell(row, col);
    if (frame.count == 1) {
        GXRangeRef r = GXRangeArg(frame, 1);
        row = r.firstRow();
        col = r.firstCol();
    }
    result = GXValue::Number(Rows ? row : col);
}

// ROWS and COLS: how many rows or columns the range argument spans.
template <bool Rows>
void Extent(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    GXRangeRef r = GXRangeArg(frame, 1);
    result = GXValue::Number(Rows ? r.rowCount() : r.colCount());
}

void CellInfo(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 2);
    // The selector is lowercased before comparison, so "ROW", "Row" and "row" all choose the first
    // row.
    std::string selector = GXStringArg(frame, 1);
    GXRangeRef r = GXRangeArg(frame, 2);
    const GXValue& ref = frame.arg(2);
    for (char& c : selector) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (selector == "row") {
        result = GXValue::Number(r.firstRow());
    } else if (selector == "col") {
        result = GXValue::Number(r.firstCol());
    } else if (selector == "address") {
        // The address is the text of the second argument's own reference, or the empty text when
        // GXRefToText cannot produce one.
        result = GXValue::String(GXRefToText(ref.ref).value_or(""));
    } else if (selector == "contents") {
        result = ref;
    } else if (selector == "type") {
        // "b" for a missing or empty cell, "l" for text and "v" for any other value kind.
        GXEngineCell* cell = GXComputedCell(r.firstRow(), r.firstCol());
        bool empty = cell == nullptr || cell->valueKind() == GX_VAL_EMPTY;
        result = GXValue::String(empty ? "b" : cell->isText() ? "l" : "v");
    } else {
        GXFunctionError(kErrBadValue);
    }
}

void Na(GXValue& result, GXCallFrame& frame) {
    // NA accepts no arguments at all; any argument raises kErrNoArguments.
    if (frame.count != 0) {
        GXFunctionError(kErrNoArguments);
    }
    result = GXValue::NA();
}

void Choose(GXValue& result, GXCallFrame& frame) {
    if (frame.count == 0) {
        GXFunctionError(kErrTooFew);
    }
    // Selector 0 picks the second argument, 1 the third, and so on: CHOOSE(1, a, b, c) has count
    // 4, allows selectors 0..2 and returns b. With only a selector the upper bound is -1, so every
    // selector raises kErrSelector.
    double selector = std::trunc(GXNumberArg(frame, 1, kErrFirstNumeric));
    if (!(selector >= 0 && selector <= frame.count - 2)) {
        GXFunctionError(kErrSelector);
    }
    result = GXEvaluateArg(frame.arg(static_cast<int>(selector) + 2));
}

// A table cell as the lookups read it: a number, a string, or for an empty or missing cell the
// number 0; anything else (not available) is neither and is passed over.
GXValue TableCell(int row, int col) {
    GXEngineCell* cell = GXComputedCell(row, col);
    if (cell == nullptr) {
        return GXValue::Number(0);
    }
    switch (cell->valueKind()) {
        case GX_VAL_NUMBER:
            return GXValue::Number(cell->number);
        case GX_VAL_LONG_TEXT:
        case GX_VAL_SHORT_TEXT:
            return GXValue::String(cell->text);
        // An error value in a table cell raises GX_ERR_CELL_ERROR instead of being passed over.
        case GX_VAL_ERROR:
            GXFunctionError(GX_ERR_CELL_ERROR);
        case GX_VAL_NA:
            return GXValue::NA();
        // Any other value kind, an empty cell included, reads as 0.
        default:
            return GXValue::Number(0);
    }
}

// The key cells of a lookup, counted from 0 along the table's first row or column.
struct KeyLine {
    GXRangeRef table;
    // True when the keys run down the table's first column, false when they run along its first
    // row.
    bool vertical;
    int used;  // positions that can hold a cell; the rest read as the number 0

    int size() const { return vertical ? table.rowCount() : table.colCount(); }
    GXValue at(int i) const {
        // Positions at or past used are answered without reading the sheet.
        if (i >= used) {
            return GXValue::Number(0);
        }
        return vertical ? TableCell(table.firstRow() + i, table.firstCol())
                        : TableCell(table.firstRow(), table.firstCol() + i);
    }
};

KeyLine MakeKeyLine(const GXRangeRef& table, bool vertical) {
    // used starts at 0, so when the sheet reports no bounds every position reads as 0.
    KeyLine line{table, vertical, 0};
    GXRangeRef bounds;
    if (GXGetBounds(GXCurrentSheet(), bounds)) {
        // The distance from the table's first key to the last used row or column: a table starting
        // at row 5 with 10 rows and bounds ending at row 8 gives end 4, so positions 0..3 are read
        // and 4..9 read 0. A table starting past the bounds gives a negative end, clamped to 0.
        int end = vertical ? bounds.lastRow() - table.firstRow() + 1
                           : bounds.lastCol() - table.firstCol() + 1;
        line.used = std::clamp(end, 0, line.size());
    }
    return line;
}

// The matching position along the key line. Past the occupied part every position reads as 0,
// so one such position decides for all of them.
int FindKey(const GXValue& key, const KeyLine& line) {
    int size = line.size();
    // One position past used, when the table reaches that far, stands for every zero-valued
    // position beyond it.
    int limit = std::min(size, line.used + 1);
    for (int i = 0; i < limit; ++i) {
        GXValue v = line.at(i);
        // A string key matches only an identical string, compared byte for byte; numbers and
        // not-available cells are skipped.
        if (key.type == GX_VT_STRING) {
            if (v.type == GX_VT_STRING && v.text == key.text) {
                return i;
            }
            continue;
        }
        // A numeric key skips strings and not-available cells.
        if (v.type != GX_VT_NUMBER) {
            continue;
        }
        if (v.number == key.number) {
            return i;
        }
        // The keys are taken as ascending: the first key above the search key ends the scan and
        // the previous position is the match. With keys 10, 20, 30 and a search for 25, reaching
        // 30 at position 2 returns 1. If position 0 is already larger there is no match.
        if (v.number > key.number) {
            if (i == 0) {
                GXFunctionError(kErrNoMatch);
            }
            return i - 1;
        }
    }
    // Nothing decided the scan: a string key raises, while a numeric key above every key read
    // takes the line's last position, even one past used.
    if (key.type == GX_VT_STRING) {
        GXFunctionError(kErrNoMatch);
    }
    return size - 1;
}

template <bool Vertical>
void Lookup(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 3);
    GXValue& key = frame.arg(1);
    // The key is dereferenced in place in the frame; a key that cannot be resolved raises
    // GX_ERR_BAD_ARG_TYPE.
    if (!GXDereferenceValue(key)) {
        GXFunctionError(GX_ERR_BAD_ARG_TYPE);
    }
    GXRangeRef table = GXRangeArg(frame, 2);
    double offset = std::trunc(GXNumberArg(frame, 3));
    int across = Vertical ? table.colCount() : table.rowCount();
    // With a table 3 columns wide VLOOKUP accepts offsets 0..2, and 2.9 truncates to 2.
    if (!(offset >= 0 && offset < across)) {
        GXFunctionError(Vertical ? kErrColumnOffset : kErrRowOffset);
    }
    int i = FindKey(key, MakeKeyLine(table, Vertical));
    int o = static_cast<int>(offset);
    GXValue v = Vertical ? GXValue::Cell(GXMakeCell(table.firstRow() + i, table.firstCol() + o))
                         : GXValue::Cell(GXMakeCell(table.firstRow() + o, table.firstCol() + i));
    // The found cell is turned into its value before it becomes the result.
    GXDereferenceValue(v);
    result = v;
}

// "*" any run of characters, "?" any one (of however many bytes), every other byte itself; the
// whole text.
bool Wildcard(std::string_view pattern, std::string_view text) {
    // star remembers the last '*' seen and resume the text position that star has grown to; after
    // a mismatch the star takes one more character and matching restarts just past it. Pattern a*c
    // against abxc: a matches, the star records resume 1, c fails against b and x so resume grows
    // to 3, then c matches and the pattern is used up.
    size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            // '?' consumes a whole character sized by GXCharBytes, so one '?' covers a multibyte
            // character.
            t += GXCharBytes(text, t);
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            // resume advances by whole characters, so the star never ends inside one.
            resume += GXCharBytes(text, resume);
            t = resume;
        } else {
            return false;
        }
    }
    // The text is used up: only trailing stars may remain, each matching nothing.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

int MatchString(const std::string& key, const GXRangeRef& range) {
    // Returns the 1-based position, among the cells GXRangeCells yields, of the first one whose
    // string fits the wildcard key, or 0 when none does.
    int count = 0;
    for (GXEngineCell* cell : GXRangeCells(range)) {
        ++count;
        std::string text;
        if (GXCellString(cell->row, cell->col, text) && Wildcard(key, text)) {
            return count;
        }
    }
    return 0;
}

// Only cells with a number count. An equal value wins at once; otherwise the nearest value
// above (type -1) or below (type 1), the first of equal candidates.
int MatchNumber(double key, const GXRangeRef& range, int type) {
    int count = 0, best = 0;
    double bestValue = 0;
    for (GXEngineCell* cell : GXRangeCells(range)) {
        double x = 0;
        if (!GXCellNumber(cell->row, cell->col, x)) {
            continue;
        }
        ++count;
        if (x == key) {
            return count;
        }
        // With type -1, cells 5, 9, 7 and key 6: 9 becomes best at position 2, then 7 replaces it
        // as the smaller value above 6, giving 3. Type 0 never has a candidate, so only an exact
        // match gives a nonzero position.
        bool candidate = type < 0 ? x > key : type > 0 && x < key;
        // Strictly better only, so a tie keeps the earlier position.
        bool better = best == 0 || (type < 0 ? x < bestValue : x > bestValue);
        if (candidate && better) {
            best = count;
            bestValue = x;
        }
    }
    return best;
}

void Match(GXValue& result, GXCallFrame& frame) {
    if (frame.count < 2) {
        GXFunctionError(kErrTooFew);
    }
    if (frame.count > 3) {
        GXFunctionError(kErrTooMany);
    }
    GXValue& key = frame.arg(1);
    if (!GXDereferenceValue(key)) {
        GXFunctionError(GX_ERR_BAD_ARG_TYPE);
    }
    GXRangeRef range = GXRangeArg(frame, 2);
    // The type defaults to 1 and only its sign is used, so 2.5 acts as 1 and -0.3 as -1. The
    // result 0 means no match rather than an error.
    double type = frame.count == 3 ? GXNumberArg(frame, 3) : 1;
    int sign = (type > 0) - (type < 0);
    if (range.rowCount() != 1 && range.colCount() != 1) {
        GXFunctionError(kErrDimensions);
    }
    // A string key needs type 0 and is matched as a wildcard pattern; other keys go to
    // MatchNumber.
    if (key.type == GX_VT_STRING) {
        if (sign != 0) {
            GXFunctionError(kErrStringMatchType);
        }
        result = GXValue::Number(MatchString(key.text, range));
        return;
    }
    result = GXValue::Number(MatchNumber(key.number, range, sign));
}

}  // namespace

// COL and ROW, COLS and ROWS, HLOOKUP and VLOOKUP are each two instantiations of one template.
void GXRegisterLookupFunctions(GXHandlerRegistry& r) {
    r.Add("@", At);
    r.Add("CELLINFO", CellInfo);
    r.Add("CELLREF", CellRef);
    r.Add("CHOOSE", Choose);
    r.Add("COL", Where<false>);
    r.Add("COLS", Extent<false>);
    r.Add("HLOOKUP", Lookup<false>);
    r.Add("INDEX", Index);
    r.Add("INTERSECT", Intersect);
    r.Add("MATCH", Match);
    r.Add("NA", Na);
    r.Add("RANGEREF", RangeRef);
    r.Add("ROW", Where<true>);
    r.Add("ROWS", Extent<true>);
    r.Add("VLOOKUP", Lookup<true>);
}

}  // namespace formula
