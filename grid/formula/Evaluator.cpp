/*
 * Evaluates compiled formula nodes under a per-evaluation frame held in the global evaluation
 * state. Each entry point creates a StateSaver, which saves the caller's frame and clears it; the
 * entry point then sets the sheet and cell and runs Trapped, which turns a thrown GXRaised or
 * bad_alloc into an error value and updates the engine's error flag and last error. GXRaiseError
 * records the error and throws, so the conversion and cell-reading helpers below must run under
 * some trap. Temporaries share one list, and each evaluation owns only the entries from its
 * tempsBase onward.
 */
#include "grid/formula/Evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "grid/formula/EngineState.h"
#include "grid/formula/ErrorMessages.h"
#include "grid/formula/NumberText.h"
#include "grid/formula/Parser.h"
#include "grid/formula/Recalc.h"
#include "grid/formula/WorksheetFunctions.h"

namespace formula {

namespace {

// Counted from tempsBase, so a ninth GXAllocTemp in one evaluation raises out of memory however
// many the outer evaluations hold.
constexpr int kMaxTemps = 8;

// Saves the running evaluation's frame on entry and puts it back on exit; the temporaries the
// evaluation made in between are freed.
class StateSaver {
public:
    StateSaver() : saved_(GXGetEvalState()) {
        GX_EVAL_STATE& s = GXGetEvalState();
        // Assigning through the base reference resets only the frame fields; the temps vector is
        // left as it is.
        static_cast<GX_EVAL_FRAME&>(s) = GX_EVAL_FRAME{};
        // Setting tempsBase to the list's current size puts every outer temporary outside this
        // evaluation's share.
        s.tempsBase = s.temps.size();
    }
    ~StateSaver() {
        GX_EVAL_STATE& s = GXGetEvalState();
        // The min keeps the erase start inside the list if the list is shorter than tempsBase.
        const size_t base = std::min(s.tempsBase, s.temps.size());
        s.temps.erase(s.temps.begin() + static_cast<ptrdiff_t>(base), s.temps.end());
        // The restored tempsBase is the outer evaluation's, so its temporaries stay live.
        static_cast<GX_EVAL_FRAME&>(s) = saved_;
    }
    StateSaver(const StateSaver&) = delete;
    StateSaver& operator=(const StateSaver&) = delete;
    const GX_EVAL_FRAME& saved() const { return saved_; }

private:
    GX_EVAL_FRAME saved_;
};

GXValue Trapped(const GXExprNode* nodes, int index) {
    GX_ENGINE_STATE& engine = GXGetEngineState();
    engine.errorFlag = 0;
    GXValue result;
    try {
        result = GXEvalNode(nodes, index);
    } catch (const GXRaised& e) {
        result = GXValue::Error(e.number, e.context);
    } catch (const std::bad_alloc&) {
        result = GXValue::Error(GX_ERR_OUT_OF_MEMORY);
    }
    // A success does not clear a flag that a nested evaluation set after the clear above; only
    // lastError is overwritten, to 0 on success.
    if (result.type == GX_VT_ERROR) {
        engine.errorFlag = 1;
    }
    engine.lastError = result.type == GX_VT_ERROR ? result.error : 0;
    return result;
}

bool BlanksAreZero() {
    // sheetPtr is checked first so that GXCurrentSheet never raises here when there is no sheet.
    return GXGetEvalState().sheetPtr && GXCurrentSheet().blanksAreZero;
}

// Sets the frame a StateSaver just cleared to evaluate the cell at row, col of sheet number
// `sheet` (`on`: that sheet, when it exists).
void EnterCell(int sheet, GXEngineSheet* on, int row, int col) {
    GX_EVAL_STATE& s = GXGetEvalState();
    s.sheet = sheet;
    s.sheetPtr = on;
    s.row = row;
    s.col = col;
    s.active = true;
}

}  // namespace

constinit GX_EVAL_STATE g_gxEvalState;

void GXRaiseError(int number, const char* context) {
    GX_EVAL_STATE& s = GXGetEvalState();
    // The number and context stay in the running frame until its StateSaver restores the outer
    // frame.
    s.error = number;
    s.context = context;
    throw GXRaised{number, context};
}

GXEngineSheet& GXCurrentSheet() {
    GXEngineSheet* s = GXGetEvalState().sheetPtr;
    // Reached when an evaluation runs with an unknown sheet number; the raise needs an enclosing
    // trap.
    if (s == nullptr) {
        GXRaiseError(GX_ERR_INVALID_CELL_REF);
    }
    return *s;
}

void GXGetEvalCell(int& row, int& col) {
    row = GXGetEvalState().row;
    col = GXGetEvalState().col;
}

GXValue GXEvaluate(int sheet, int row, int col, const GXExprNode* nodes, int root) {
    if (GXEngineSheet* on = GXGetSheet(sheet)) {
        return GXEvaluateOn(*on, row, col, nodes, root);
    }
    // An unknown sheet is still evaluated with a null sheetPtr, so its cell reads yield cell
    // errors.
    StateSaver saver;
    EnterCell(sheet, nullptr, row, col);
    return Trapped(nodes, root);
}

GXValue GXEvaluateOn(GXEngineSheet& sheet, int row, int col, const GXExprNode* nodes, int root) {
    StateSaver saver;
    EnterCell(sheet.number, &sheet, row, col);
    return Trapped(nodes, root);
}

bool GXEvaluateNumberOn(GXEngineSheet& sheet, int row, int col, const GXExprNode* nodes, int root,
                        double& number, int& error, const char*& context) {
    StateSaver saver;
    EnterCell(sheet.number, &sheet, row, col);
    // The engine's flags as Trapped leaves them: a success keeps the flag a nested evaluation
    // set, the last error is this evaluation's.
    GX_ENGINE_STATE& engine = GXGetEngineState();
    engine.errorFlag = 0;
    try {
        // No GXValue is built for the result; the flag handling matches Trapped's.
        number = GXEvalNumber(nodes, root);
        engine.lastError = 0;
        return true;
    } catch (const GXRaised& e) {
        // error and context are written only on failure, and number only on success.
        error = e.number;
        context = e.context;
    } catch (const std::bad_alloc&) {
        error = GX_ERR_OUT_OF_MEMORY;
        context = nullptr;
    }
    engine.errorFlag = 1;
    engine.lastError = error;
    return false;
}

GXValue GXEvaluateSub(const GXExprNode* nodes, int index) {
    StateSaver saver;
    GX_EVAL_STATE& s = GXGetEvalState();
    // The subexpression sees the same sheet and cell as the running evaluation, but it has its own
    // error fields and temporaries; functionName and frame stay cleared.
    s.sheet = saver.saved().sheet;
    s.sheetPtr = saver.saved().sheetPtr;
    s.row = saver.saved().row;
    s.col = saver.saved().col;
    s.active = true;
    return Trapped(nodes, index);
}

GXValue GXEvaluateArg(const GXValue& v) {
    if (v.type != GX_VT_UNEVALUATED) {
        return v;
    }
    return GXEvaluateSub(v.nodes, v.index);
}

bool GXEvaluateText(int sheet, std::string_view text, int row, int col, GXValue& out) {
    std::string source(text);
    // For example, "1+2" becomes "=1+2", and an empty text becomes "=".
    if (source.empty() || source[0] != '=') {
        source.insert(source.begin(), '=');
    }
    GXFormula f;
    if (!GXParseFormula(sheet, source, f)) {
        // The error value carries the engine's lastError as it stands after the parse.
        out = GXValue::Error(GXGetEngineState().lastError);
        return false;
    }
    out = GXEvaluate(sheet, row, col, f.nodes.data(), f.root);
    // The formula dies here: a string result was copied; an unevaluated one cannot survive.
    return out.type != GX_VT_ERROR;
}

GXValue GXReadCell(GXEngineSheet* sheet, int row, int col, bool insideEvaluation) {
    GXEngineCell* cell = sheet ? GXFindCell(*sheet, row, col) : nullptr;
    // An uncomputed formula cell is recomputed before it is read, so the read sees its current
    // value.
    if (cell != nullptr && cell->kind() == GX_CELL_FORMULA && !cell->has(GX_CF_COMPUTED)) {
        GXRecomputeCell(*sheet, cell);
    }
    if (cell == nullptr || cell->valueKind() == GX_VAL_EMPTY) {
        // A missing or empty cell reads as 0 only on a sheet whose blanks are zero; with no sheet
        // it is always a cell error.
        return sheet && sheet->blanksAreZero ? GXValue::Number(0)
                                             : GXValue::Error(GX_ERR_CELL_ERROR);
    }
    switch (cell->valueKind()) {
        case GX_VAL_NA:
            return GXValue::NA();
        case GX_VAL_ERROR:
            // Raising here aborts the reading formula to its trap instead of passing an error
            // value on to it.
            if (insideEvaluation) {
                GXRaiseError(GX_ERR_OPERAND_ERROR);
            }
            return GXValue::Error(GX_ERR_CELL_ERROR);
        case GX_VAL_NUMBER:
            return GXValue::Number(cell->number);
        default:
            return GXValue::String(cell->text);
    }
}

GXValue GXResolveCell(int row, int col) {
    GX_EVAL_STATE& s = GXGetEvalState();
    // active is set by EnterCell and GXEvaluateSub and cleared by StateSaver, so outside any
    // evaluation an error cell comes back as a value.
    return GXReadCell(s.sheetPtr, row, col, s.active);
}

bool GXIsBlankCell(GXEngineSheet& sheet, int row, int col) {
    GXEngineCell* cell = GXFindCell(sheet, row, col);
    return cell == nullptr || cell->valueKind() == GX_VAL_EMPTY;
}

double GXValueToNumber(const GXValue& v) {
    switch (v.type) {
        case GX_VT_NUMBER:
            return v.number;
        case GX_VT_ERROR:
            GXRaiseError(v.error, v.context);
        case GX_VT_CELL: {
            // A reference is read through its first cell only; the value's own sheet is not used,
            // only the running one.
            GXValue read = GXResolveCell(v.ref.firstRow(), v.ref.firstCol());
            if (read.type == GX_VT_NUMBER) {
                return read.number;
            }
            // An empty string counts as 0 when the current sheet treats blanks as zero.
            if (read.type == GX_VT_STRING && read.text.empty() && BlanksAreZero()) {
                return 0;
            }
            GXRaiseError(GX_ERR_NON_NUMERIC);
        }
        default:
            GXRaiseError(GX_ERR_NON_NUMERIC);
    }
}

int32_t GXValueToInt(const GXValue& v) {
    double x = 0;
    switch (v.type) {
        case GX_VT_NUMBER:
            x = v.number;
            break;
        case GX_VT_ERROR:
            GXRaiseError(v.error, v.context);
        case GX_VT_CELL: {
            GXValue read = GXResolveCell(v.ref.firstRow(), v.ref.firstCol());
            // Unlike GXValueToNumber, a cell holding anything but a number gives 0.
            x = read.type == GX_VT_NUMBER ? read.number : 0;
            break;
        }
        default:
            GXRaiseError(GX_ERR_NON_NUMERIC);
    }
    // Both signed and unsigned 32-bit values are accepted, and NaN fails the test. For example,
    // 4294967295.0 truncates to 4294967295 and wraps to -1, and 2.7 becomes 2.
    if (!(x > -2147483649.0 && x < 4294967296.0)) {
        GXRaiseError(GX_ERR_LARGER_32_BITS);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(x)));
}

double* GXAllocTemp(int rows, int cols) {
    GX_EVAL_STATE& s = GXGetEvalState();
    if (rows < 0 || cols < 0 ||
        s.temps.size() - std::min(s.tempsBase, s.temps.size()) >= kMaxTemps) {
        GXRaiseError(GX_ERR_OUT_OF_MEMORY);
    }
    // The product is computed in size_t; a zero count still gets one element, so the returned
    // pointer is never null.
    size_t n = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    // make_unique for an array value-initializes, so the block starts zeroed.
    s.temps.push_back(std::make_unique<double[]>(n ? n : 1));
    return s.temps.back().get();
}

void GXFreeTemp(double* block) {
    GX_EVAL_STATE& s = GXGetEvalState();
    auto& temps = s.temps;
    // Only the running evaluation's own: an outer one's stay until it ends.
    for (auto it = temps.begin() + static_cast<ptrdiff_t>(std::min(s.tempsBase, temps.size()));
         it != temps.end(); ++it) {
        if (it->get() == block) {
            temps.erase(it);
            return;
        }
    }
}

}  // namespace formula
