// Evaluation of compiled formulas. An error inside an evaluation is raised as a C++ exception
// (GXRaised) and caught by the evaluation's trap, which turns it into an error value.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "grid/formula/CellStore.h"
#include "grid/formula/Value.h"

namespace formula {

struct GXCallFrame;

// What GXRaiseError throws; only the evaluator's trap catches it.
struct GXRaised {
    int number;
    const char* context;
};

// What an evaluation sets up for itself; saved and restored around each one, so evaluations
// nest.
struct GX_EVAL_FRAME {
    int sheet = 0;
    GXEngineSheet* sheetPtr = nullptr;
    const char* functionName = nullptr;
    int row = 0;
    int col = 0;
    int error = 0;
    const char* context = nullptr;
    GXCallFrame* frame = nullptr;
    bool active = false;
    size_t tempsBase = 0;  // the running evaluation's temporaries are temps[tempsBase..]
};

// The state of the running evaluation. The temporaries of all nested evaluations share one
// list, each freeing its own share when it ends: saving and restoring an evaluation then moves
// no list, which every formula cell of a recalculation would pay for.
struct GX_EVAL_STATE : GX_EVAL_FRAME {
    std::vector<std::unique_ptr<double[]>> temps;  // at most 8 an evaluation
};

// A plain object rather than a function's static: every evaluation reads it many times, and
// a function's static is checked for its first use on every one of them.
extern constinit GX_EVAL_STATE g_gxEvalState;
inline GX_EVAL_STATE& GXGetEvalState() {
    return g_gxEvalState;
}

// The trapped evaluation of a formula as if it stood in (row, col) of the sheet.
GXValue GXEvaluate(int sheet, int row, int col, const GXExprNode* nodes, int root);
// The same for a sheet at hand (a recalculation's), without looking its number up.
GXValue GXEvaluateOn(GXEngineSheet& sheet, int row, int col, const GXExprNode* nodes, int root);
// The operators whose result is the number of their number operands.
inline bool GXIsArithmeticOp(int op) {
    switch (op) {
        case GX_OP_ADD:
        case GX_OP_SUB:
        case GX_OP_MUL:
        case GX_OP_PLUS:
        case GX_OP_NEG:
        case GX_OP_PERCENT:
        case GX_OP_DIV:
        case GX_OP_POW:
            return true;
        default:
            return false;
    }
}
// True when the node at root is a number or an arithmetic operator: its value is then the
// number GXEvalNumber gives.
inline bool GXIsArithmeticRoot(const GXExprNode* nodes, int root) {
    if (root < 0) {
        return false;
    }
    const GXExprNode& n = nodes[root];
    return n.kind == GX_NODE_NUMBER || (n.kind == GX_NODE_OPERATOR && GXIsArithmeticOp(n.op));
}
// The trapped evaluation of such a formula, as GXEvaluateOn, without a value made for its
// number: true with the number, or false with the error raised (number and context).
bool GXEvaluateNumberOn(GXEngineSheet& sheet, int row, int col, const GXExprNode* nodes, int root,
                        double& number, int& error, const char*& context);
// The same trap for a node of the running evaluation, keeping its sheet and cell.
GXValue GXEvaluateSub(const GXExprNode* nodes, int index);
// An unevaluated argument (GX_VT_UNEVALUATED) evaluated with the trap.
GXValue GXEvaluateArg(const GXValue& unevaluated);
// One node without a trap: errors propagate to the caller's trap.
GXValue GXEvalNode(const GXExprNode* nodes, int index);
// One node as a number operand without a trap (a cell is read, anything else is converted).
double GXEvalNumber(const GXExprNode* nodes, int index);
// Parses text ("=" added when missing) and evaluates it in the given cell; false when the text
// does not parse or the result is an error.
bool GXEvaluateText(int sheet, std::string_view text, int row, int col, GXValue& out);

[[noreturn]] void GXRaiseError(int number, const char* context = nullptr);
double GXValueToNumber(const GXValue& v);
int32_t GXValueToInt(const GXValue& v);
// A cell's value: number, string, not available or (outside an evaluation) an error value.
GXValue GXResolveCell(int row, int col);
// The same for any sheet; inside an evaluation an error cell raises 133.
GXValue GXReadCell(GXEngineSheet* sheet, int row, int col, bool insideEvaluation);
// True when the cell is missing or holds nothing (after its formula, if any, is computed).
bool GXIsBlankCell(GXEngineSheet& sheet, int row, int col);
void GXGetEvalCell(int& row, int& col);
GXEngineSheet& GXCurrentSheet();
// A zeroed temporary array of rows x cols doubles, freed when the evaluation ends.
double* GXAllocTemp(int rows, int cols);
void GXFreeTemp(double* block);

}  // namespace formula
