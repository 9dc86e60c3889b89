/*
 * Helpers through which worksheet-function handlers read and check their arguments, fetch cell
 * values and raise errors. Arguments come from the call frame by one-based index. Cell references
 * are resolved against the current sheet through GXReadCell, and a cell holding an error raises
 * GX_ERR_CELL_ERROR instead of returning. Every failure goes through GXFunctionError or
 * GXRaiseValueError, neither of which returns, so callers can use a result without checking it
 * further.
 */
#include "grid/formula/FunctionArgs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "grid/formula/NumberText.h"
#include "grid/formula/TextCharacters.h"

namespace formula {

namespace {

GXEngineCell* FindCell(int row, int col) {
    return GXFindCell(GXCurrentSheet(), row, col);
}

}  // namespace

void GXFunctionError(int code) {
    GXRaiseError(code, GXGetEvalState().functionName);
}

void GXRaiseValueError(const GXValue& v) {
    GXRaiseError(v.error, v.context);
}

int32_t GXToInteger(double x) {
    // The test is written negated so that NaN, for which both comparisons are false, also raises.
    // Values from 2^31 upward wrap to negative, so 4294967295.0 becomes -1, and the int64 cast
    // truncates fractions toward zero.
    if (!(x < 4294967296.0 && x > -2147483649.0)) {
        GXFunctionError(GX_ERR_INT_PARAM_RANGE);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(x)));
}

bool GXCellNumber(int row, int col, double& out) {
    GXValue v = GXReadCell(&GXCurrentSheet(), row, col, false);
    GXEngineCell* cell = FindCell(row, col);
    if (cell != nullptr && cell->valueKind() == GX_VAL_ERROR) {
        GXFunctionError(GX_ERR_CELL_ERROR);
    }
    if (cell == nullptr || cell->valueKind() == GX_VAL_EMPTY) {
        return false;
    }
    if (v.type == GX_VT_NUMBER) {
        out = v.number;
        return true;
    }
    if (v.type != GX_VT_STRING) {
        return false;
    }
    // Text counts as a number only when a digit follows the leading spaces and one optional "-". "
    // -12abc" gives -12 through GXStrToD, while "+5", ".5" and "abc" give false.
    size_t i = 0;
    while (i < v.text.size() && v.text[i] == ' ') {
        ++i;
    }
    if (i < v.text.size() && v.text[i] == '-') {
        ++i;
    }
    if (i >= v.text.size() || !std::isdigit(static_cast<unsigned char>(v.text[i]))) {
        return false;
    }
    out = GXStrToD(v.text);
    return true;
}

bool GXCellString(int row, int col, std::string& out) {
    GXEngineCell* cell = FindCell(row, col);
    // A formula cell not yet marked computed is read first, so its kind and text are current
    // before they are tested.
    if (cell != nullptr && cell->kind() == GX_CELL_FORMULA && !cell->has(GX_CF_COMPUTED)) {
        GXReadCell(&GXCurrentSheet(), row, col, false);
    }
    if (cell == nullptr) {
        return false;
    }
    if (cell->valueKind() == GX_VAL_ERROR) {
        GXFunctionError(GX_ERR_CELL_ERROR);
    }
    if (!cell->isText()) {
        return false;
    }
    out = cell->text;
    return true;
}

bool GXDereferenceValue(GXValue& v) {
    switch (v.type) {
        case GX_VT_NUMBER:
        case GX_VT_STRING:
            return true;
        case GX_VT_ERROR:
            // GXRaiseValueError does not return, so the error case never falls into the cell case.
            GXRaiseValueError(v);
        case GX_VT_CELL: {
            // Only the reference's first corner is read. N/A replaces v and gives false, and an
            // empty or missing cell becomes the number 0.
            int row = v.ref.firstRow(), col = v.ref.firstCol();
            GXValue read = GXReadCell(&GXCurrentSheet(), row, col, false);
            GXEngineCell* cell = FindCell(row, col);
            if (cell != nullptr && cell->valueKind() == GX_VAL_ERROR) {
                GXFunctionError(GX_ERR_CELL_ERROR);
            }
            if (read.type == GX_VT_NUMBER || read.type == GX_VT_STRING) {
                v = std::move(read);
            } else if (read.type == GX_VT_NA) {
                v = GXValue::NA();
                return false;
            } else {
                v = GXValue::Number(0);  // empty or missing
            }
            return true;
        }
        default:
            return false;
    }
}

double GXNumericArgument(GXCallFrame& frame) {
    if (frame.count != 1) {
        GXFunctionError(GX_ERR_WRONG_ARG_COUNT);
    }
    GXValue& v = frame.arg(1);
    double x = 0;
    switch (v.type) {
        case GX_VT_NUMBER:
            return v.number;
        case GX_VT_CELL:
            // A cell with no usable number, such as an empty or plain-text cell, gives 0 rather
            // than an error.
            return GXCellNumber(v.ref.firstRow(), v.ref.firstCol(), x) ? x : 0;
        case GX_VT_STRING:
            return 0;
        case GX_VT_ERROR:
            GXRaiseValueError(v);
        default:
            GXFunctionError(GX_ERR_BAD_ARG_TYPE);
    }
}

void GXCopyBounded(std::string& dst, std::string_view src, size_t limit) {
    dst.clear();
    GXAppendBounded(dst, src, limit);
}

void GXAppendBounded(std::string& dst, std::string_view src, size_t limit) {
    const size_t have = GXCharCount(dst), adding = GXCharCount(src);
    // The +1 leaves room for a terminator within limit. On overflow, the part of src that brings
    // dst to limit - 1 characters is appended before raising: with limit 512, dst at 500 and src
    // at 20, 11 are appended. When dst already holds 511 or more, none are.
    if (have + adding + 1 > limit) {
        dst.append(src.substr(0, GXCharOffset(src, limit - 1 > have ? limit - 1 - have : 0)));
        GXFunctionError(GX_ERR_STRING_TOO_LONG);
    }
    dst.append(src);
}

std::vector<GXEngineCell*> GXRangeCells(const GXRangeRef& range) {
    // Normalizing a copy leaves the caller's range untouched.
    GXRangeRef normal = range;
    GXNormalize(normal);
    return GXCellsRowMajor(GXCurrentSheet(), normal, GX_LIST_VALUES | GX_LIST_FORMULAS);
}

GXEngineCell* GXComputedCell(int row, int col) {
    GXEngineSheet& sheet = GXCurrentSheet();
    GXEngineCell* cell = GXFindCell(sheet, row, col);
    if (cell != nullptr && cell->kind() == GX_CELL_FORMULA && !cell->has(GX_CF_COMPUTED)) {
        GXReadCell(&sheet, row, col, false);
    }
    return cell;
}

void GXRequireArgCount(const GXCallFrame& frame, int n, int code) {
    if (frame.count != n) {
        GXFunctionError(code);
    }
}

double GXNumberArg(GXCallFrame& frame, int i, int code) {
    GXValue& v = frame.arg(i);
    if (!GXDereferenceValue(v) || v.type != GX_VT_NUMBER) {
        GXFunctionError(code);
    }
    return v.number;
}

const std::string& GXStringArg(GXCallFrame& frame, int i, int code) {
    GXValue& v = frame.arg(i);
    if (!GXDereferenceValue(v) || v.type != GX_VT_STRING) {
        GXFunctionError(code);
    }
    return v.text;
}

GXRangeRef GXRangeArg(GXCallFrame& frame, int i, int code) {
    const GXValue& v = frame.arg(i);
    if (v.type == GX_VT_ERROR) {
        GXRaiseValueError(v);
    }
    if (v.type != GX_VT_RANGE && v.type != GX_VT_CELL) {
        GXFunctionError(code);
    }
    GXRangeRef r = v.ref;
    // A cell becomes a one-cell range by copying its first corner into its last. The single flag
    // is cleared on every result.
    if (v.type == GX_VT_CELL) {
        r.setLastRow(r.firstRow());
        r.setLastCol(r.firstCol());
    }
    r.setFlag(GXRangeRef::kSingle, false);
    GXNormalize(r);
    return r;
}

int GXTruncClamp(double x) {
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    if (std::isnan(x)) {
        return 0;
    }
    // Clamping before the cast keeps it in range: 3e10 gives INT_MAX, and -2.7 gives -2.
    return static_cast<int>(std::trunc(std::clamp(x, kMin, kMax)));
}

void GXCheckArgCount(const GXCallFrame& frame, int min, int max, int code) {
    if (frame.count < min || frame.count > max) {
        GXFunctionError(code);
    }
}

}  // namespace formula
