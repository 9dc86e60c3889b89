/*
 * Writes numbers, text and formulas into an engine sheet's cells, and reads their values and
 * display text back. Each setter checks the sheet and position, allocates a fresh cell in the
 * values or formulas list according to what it holds, and hands it to PlaceCell, which moves the
 * old cell's style over, discards the old cell and links the new one. A formula is parsed and must
 * be writable back as text before any cell is made. A formula cell that refers to cells is left
 * stale unless a value comes with it, and both readers recompute such a cell before reading it.
 * GXWriteMatrixResult spreads a matrix result from the cell being evaluated over the cells to its
 * right and below it.
 */
#include "grid/formula/CellContents.h"

#include "grid/formula/EngineState.h"
#include "grid/formula/ErrorMessages.h"
#include "grid/formula/Evaluator.h"
#include "grid/formula/FormulaText.h"
#include "grid/formula/NumberText.h"
#include "grid/formula/Parser.h"
#include "grid/formula/Recalc.h"

namespace formula {

namespace {

// Rows count from 1 and columns from 0; both upper bounds are inclusive.
bool ValidCell(int row, int col) {
    return row >= 1 && row <= GX_MAX_ROW && col >= 0 && col <= GX_MAX_COL;
}

// Puts a new cell at (row, col) in place of the old one, whose style it takes over.
void PlaceCell(GXEngineSheet& sheet, GXEngineCell* cell, int row, int col) {
    cell->row = row;
    cell->col = col;
    if (GXEngineCell* old = GXFindCell(sheet, row, col)) {
        if (sheet.undoRecording) {
            // the kept cell keeps its own
            GXSetCellStyle(*cell, old->style() ? old->style()->Clone() : nullptr);
        } else {
            // Without undo recording the old cell is freed just below, so its style is moved
            // rather than cloned.
            GXSetCellStyle(*cell, GXTakeStyle(*old));
        }
        // This must follow the style transfer, because freeing the old cell resets its slot's
        // style.
        GXDiscardCell(sheet, old);
    }
    // The old cell is already unlinked here, so the position ends up holding exactly one linked
    // cell.
    GXLinkCell(sheet, cell);
}

// Any cell, range, named, relative or call node makes the formula a referring one, which puts it
// in the formulas list rather than the values list.
bool RefersToCells(const GXFormula& f) {
    for (const GXExprNode& n : f.nodes) {
        switch (n.kind) {
            case GX_NODE_CELL:
            case GX_NODE_RANGE:
            case GX_NODE_NAMED_CELL:
            case GX_NODE_NAMED_RANGE:
            case GX_NODE_CALL:
            case GX_NODE_RELATIVE:
                return true;
            default:
                break;
        }
    }
    return false;
}

// This is true only for a lone number node without flags, constraint, attached reference or
// comment. Such a formula is stored as a bare number cell and its formula is dropped.
bool IsPlainNumber(const GXFormula& f) {
    return f.nodes.size() == 1 && f.nodes[0].kind == GX_NODE_NUMBER && f.nodes[0].flags == 0 &&
           f.constraint < 0 && f.attached < 0 && !f.comment.has();
}

}  // namespace

// Returns 1 on success, and 0 for a missing sheet, a position off the grid, a parse failure or a
// formula too long to write back. precomputed is used only for referring formulas: it is stored as
// the value, and the cell is marked computed and changed instead of stale.
int GXSetFormula(int sheetNo, int row, int col, std::string_view text,
                 const GXCellValue* precomputed) {
    GXEngineSheet* sheet = GXGetSheet(sheetNo);
    if (sheet == nullptr || !ValidCell(row, col)) {
        return 0;
    }
    GXFormula f;
    if (!GXParseFormula(sheetNo, text, f)) {
        return 0;
    }
    // A formula that could not be written back could not be saved or edited either.
    if (!GXFormulaToText(f)) {
        GXGetEngineState().SetError(1, GX_ERR_STRING_TOO_LONG, 1);
        return 0;
    }
    GXEngineCell* cell;
    // Gives the same cell that GXSetNumber makes for this number.
    if (IsPlainNumber(f)) {
        cell = GXAllocCell(sheet->values);
        cell->setKind(GX_CELL_NUMBER);
        cell->setValueKind(GX_VAL_NUMBER);
        cell->number = f.nodes[0].number;
    } else {
        bool refs = RefersToCells(f);
        cell = GXAllocCell(refs ? sheet->formulas : sheet->values);
        cell->setKind(refs ? GX_CELL_FORMULA : GX_CELL_CONST_FORMULA);
        // Compact takes f by move, so f must not be read after this line.
        cell->formula = GXFormula::Compact(std::move(f));
        cell->stamp = sheet->passCounter;
        if (refs && precomputed) {
            GXStoreValue(*cell, *precomputed);
            cell->set(GX_CF_COMPUTED | GX_CF_CHANGED);
        } else if (refs) {
            // With no value supplied, the cell waits as stale, and GXGetCellValue or GXGetCellText
            // recompute it because GX_CF_COMPUTED is unset.
            cell->set(GX_CF_STALE);
        }
    }
    PlaceCell(*sheet, cell, row, col);
    // A constant formula is computed here, after placement, so the cell is already linked at its
    // position when it is computed.
    if (cell->kind() == GX_CELL_CONST_FORMULA) {
        GXComputeCell(*sheet, cell);
    }
    return 1;
}

int GXSetNumber(int sheetNo, int row, int col, double value) {
    GXEngineSheet* sheet = GXGetSheet(sheetNo);
    if (sheet == nullptr || !ValidCell(row, col)) {
        return 0;
    }
    GXEngineCell* cell = GXAllocCell(sheet->values);
    cell->setKind(GX_CELL_NUMBER);
    cell->setValueKind(GX_VAL_NUMBER);
    cell->number = value;
    PlaceCell(*sheet, cell, row, col);
    return 1;
}

int GXSetText(int sheetNo, int row, int col, std::string_view text) {
    GXEngineSheet* sheet = GXGetSheet(sheetNo);
    if (sheet == nullptr || !ValidCell(row, col)) {
        return 0;
    }
    // Text of exactly GX_MAX_TEXT characters is still accepted.
    if (text.size() > GX_MAX_TEXT) {
        // Told at the first character that does not fit.
        GXGetEngineState().SetError(1, GX_ERR_STRING_TOO_LONG, static_cast<int>(GX_MAX_TEXT));
        return 0;
    }
    GXEngineCell* cell = GXAllocCell(sheet->values);
    cell->setKind(GX_CELL_TEXT);
    cell->setTextValue(std::string(text));
    PlaceCell(*sheet, cell, row, col);
    return 1;
}

// Text values are cut to their first GX_MAX_TEXT characters. Any other kind keeps only its low
// four bits as the value kind and carries no payload.
void GXStoreValue(GXEngineCell& cell, const GXCellValue& value) {
    switch (value.kind) {
        case GX_VAL_NUMBER:
            cell.setValueKind(GX_VAL_NUMBER);
            cell.number = value.number;
            break;
        case GX_VAL_LONG_TEXT:
        case GX_VAL_SHORT_TEXT:
            cell.setTextValue(value.text.substr(0, GX_MAX_TEXT));
            break;
        case GX_VAL_ERROR:
            cell.setValueKind(GX_VAL_ERROR);
            cell.error = value.error;
            break;
        default:
            cell.setValueKind(static_cast<GXValueKind>(value.kind & 0xF));
            break;
    }
}

// value is cleared first, so it stays empty when the sheet or cell is missing and null is
// returned.
GXEngineCell* GXGetCellValue(int sheetNo, int row, int col, GXCellValue& value) {
    value = GXCellValue{};
    GXEngineSheet* sheet = GXGetSheet(sheetNo);
    GXEngineCell* cell = sheet ? GXFindCell(*sheet, row, col) : nullptr;
    if (cell == nullptr) {
        return nullptr;
    }
    if (cell->kind() == GX_CELL_FORMULA && !cell->has(GX_CF_COMPUTED)) {
        GXRecomputeCell(*sheet, cell);
    }
    // Short text is reported as long text, so callers see only one text kind.
    value.kind = cell->valueKind() == GX_VAL_SHORT_TEXT ? GX_VAL_LONG_TEXT : cell->valueKind();
    if (cell->valueKind() == GX_VAL_NUMBER) {
        value.number = cell->number;
    } else if (cell->isText()) {
        value.text = cell->text;
    }
    // The error field is copied whatever the value kind is.
    value.error = cell->error;
    return cell;
}

// A cycle shows as "Cycle!" only while iteration is off (iterationCount 0). A number uses its
// style's format when that format yields text, and the default number text otherwise.
std::string GXGetCellText(GXEngineSheet& sheet, GXEngineCell& cell) {
    if (cell.kind() == GX_CELL_FORMULA && !cell.has(GX_CF_COMPUTED)) {
        GXRecomputeCell(sheet, &cell);
    }
    if (cell.has(GX_CF_CYCLE) && sheet.iterationCount == 0) {
        return "Cycle!";
    }
    switch (cell.valueKind()) {
        case GX_VAL_EMPTY:
            return "";
        case GX_VAL_NA:
            return "#N/A";
        case GX_VAL_ERROR:
            return "Error!";
        case GX_VAL_NUMBER:
            if (const GXCellStyle* style = cell.style()) {
                if (auto text = style->FormatNumber(cell.number)) {
                    return *text;
                }
            }
            return GXFormatNumber(cell.number);
        case GX_VAL_LONG_TEXT:
        case GX_VAL_SHORT_TEXT:
            return cell.text;
        default:
            return "Value?";
    }
}

// A missing sheet or cell reads as an empty string, the same as an empty cell.
std::string GXGetCellText(int sheetNo, int row, int col) {
    GXEngineSheet* sheet = GXGetSheet(sheetNo);
    GXEngineCell* cell = sheet ? GXFindCell(*sheet, row, col) : nullptr;
    return cell ? GXGetCellText(*sheet, *cell) : std::string();
}

}  // namespace formula

namespace formula {

namespace {

// "=value\anchor": the value as root, the anchor as attached reference (a dependency).
std::unique_ptr<GXFormula> BlockFormula(double value, int anchorRow, int anchorCol) {
    GXFormula f;
    f.nodes.resize(2);
    f.nodes[0].kind = GX_NODE_NUMBER;
    f.nodes[0].number = value;
    f.nodes[1].kind = GX_NODE_CELL;
    f.nodes[1].ref = GXMakeCell(anchorRow, anchorCol);
    f.root = 0;
    // Because attached is set, IsPlainNumber would reject this formula, and its GX_NODE_CELL node
    // ties each spread cell to the anchor.
    f.attached = 1;
    return GXFormula::Compact(std::move(f));
}

}  // namespace

// values holds rows x cols numbers in row-major order, and the anchor is the cell being evaluated.
// For an anchor at row 5, column 2, a 2x3 result covers rows 5–6 and columns 2–4. Offset (0,0),
// the anchor itself, is skipped, so five cells are written.
void GXWriteMatrixResult(int rows, int cols, const double* values) {
    int row = 0, col = 0;
    GXGetEvalCell(row, col);
    GXEngineSheet& sheet = GXCurrentSheet();
    if (rows < 1 || cols < 1 || static_cast<long>(row) + rows - 1 > GX_MAX_ROW ||
        static_cast<long>(col) + cols - 1 > GX_MAX_COL) {
        GXRaiseError(112, GXGetEvalState().functionName);  // invalid range reference
    }
    // All lists stay deferred until the guard is destroyed, so reordering and releasing blocks
    // waits until every cell has been written.
    GXDeferGuard busy(sheet, GX_LIST_ALL);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            if (i == 0 && j == 0) {
                continue;
            }
            int r = row + i, c = col + j;
            // With undo recording on, a position that was empty gets an unlinked placeholder in
            // undoCells, which records that the position held no cell.
            if (sheet.undoRecording && GXFindCell(sheet, r, c) == nullptr) {
                GXEngineCell* placeholder = GXAllocCell(sheet.placeholders);
                placeholder->row = r;
                placeholder->col = c;
                sheet.undoCells.push_back(placeholder);
            }
            GXEngineCell* cell = GXAllocCell(sheet.formulas);
            cell->setKind(GX_CELL_FORMULA);
            // The index is computed in size_t so that large products do not overflow int. For
            // example, i=1, j=2, cols=3 gives 5.
            cell->formula = BlockFormula(values[static_cast<size_t>(i) * cols + j], row, col);
            cell->setValueKind(GX_VAL_NUMBER);
            cell->number = values[static_cast<size_t>(i) * cols + j];
            cell->stamp = sheet.passCounter;
            // The value is stored directly and marked computed and changed, as with a precomputed
            // value in GXSetFormula.
            cell->set(GX_CF_COMPUTED | GX_CF_CHANGED);
            PlaceCell(sheet, cell, r, c);
        }
    }
    if (sheet.undoRecording) {
        // The whole written range is recorded for undo, anchor included.
        sheet.lastCleared = GXMakeRange(row, col, row + rows - 1, col + cols - 1);
        sheet.lastClearedFlag = true;
    }
}

}  // namespace formula
