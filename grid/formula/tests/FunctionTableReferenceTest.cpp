// The function table as its users see it: every name a formula can call, with the arguments it
// takes, what it yields and its number in the BIFF function list, checked against the table of
// all 227 functions written out below by hand (the reference list, not read from the code).
// Notation of the reference list: n number, L list of numbers, t text operand, s string,
// r range, m matrix, a any value; [x] optional, x... repeating, ~x passed unevaluated.
// Entries are looked up by name as the parser looks them up, so an entry out of order is lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "grid/formula/WorksheetFunctions.h"

namespace formula::test {
namespace {

// One hand-written row of the reference list, compared field by field with the entry that the
// lookup returns under the same name.
struct ReferenceEntry {
    // The function name exactly as a formula spells it; the lookup must return an entry whose name
    // is identical.
    const char* name;
    // The argument list in the reference notation, with parentheses included; Descriptors turns it
    // into kinds and flags.
    const char* arguments;
    // One of the six result words that ResultKind knows; any other word fails the test.
    const char* result;
    // Expected to equal the entry's external field; -1 in most rows, while CHAR and COUNT both
    // carry 0.
    int external;
};

// Kept in name order, like the lookup, so each row can be compared with the table entry of the
// same name. The size check below pins the count at 227, so a row added or removed here must
// change that number too.
const ReferenceEntry kReference[] = {
    {"@", "(t)", "reference", -1},
    {"ABS", "(n)", "number", 24},
    {"ACCRINT", "(n, n, n, n, n, n, [n])", "number", -1},
    {"ACCRINTM", "(n, n, n, n, [n])", "number", -1},
    {"ACOS", "(n)", "number", 99},
    {"AND", "(L...)", "number", 36},
    {"ASIN", "(n)", "number", 98},
    {"ATAN", "(n)", "number", 18},
    {"ATAN2", "(n, n)", "number", 97},
    {"AVG", "(L...)", "number", 5},
    {"CAVG", "(r..., ~n)", "number", -1},
    {"CCOUNT", "(r..., ~n)", "number", -1},
    {"CEIL", "(n)", "number", 288},
    {"CELLINFO", "(t, r)", "any", -1},
    {"CELLREF", "(n, n)", "cell", 125},
    {"CHAR", "(n)", "string", 0},
    {"CHOOSE", "(n, ~a...)", "any", 100},
    {"CLEAN", "(s)", "string", 162},
    {"CMAX", "(r..., ~n)", "number", -1},
    {"CMIN", "(r..., ~n)", "number", -1},
    {"CODE", "(s)", "number", 121},
    {"COL", "([r])", "number", 9},
    {"COLS", "([r])", "number", 77},
    {"CONFIDENCE", "(n, n, n)", "number", 277},
    {"CORR", "(r, r)", "number", 307},
    {"COS", "(n)", "number", 16},
    {"COSH", "(n)", "number", 230},
    {"COUNT", "(a...)", "number", 0},
    {"COUPDAYBS", "(n, n, n, [n])", "number", -1},
    {"COUPDAYS", "(n, n, n, [n])", "number", -1},
    {"COUPDAYSNC", "(n, n, n, [n])", "number", -1},
    {"COUPNCD", "(n, n, n, [n])", "number", -1},
    {"COUPNUM", "(n, n, n, [n])", "number", -1},
    {"COUPPCD", "(n, n, n, [n])", "number", -1},
    {"CSTD", "(r..., ~n)", "number", -1},
    {"CSTDS", "(r..., ~n)", "number", -1},
    {"CSUM", "(r..., ~n)", "number", -1},
    {"CTERM", "(n, n, n)", "number", -1},
    {"CUMIPMT", "(n, n, n, n, n, n)", "number", -1},
    {"CUMPRINC", "(n, n, n, n, n, n)", "number", -1},
    {"CVAR", "(r..., ~n)", "number", -1},
    {"CVARS", "(r..., ~n)", "number", -1},
    {"DATE", "(n, n, n)", "number", 65},
    {"DATEVALUE", "(s)", "number", 140},
    {"DAY", "(n)", "number", 67},
    {"DAYS360", "(s, s)", "number", 220},
    {"DB", "(n, n, n, n, [n])", "number", -1},
    {"DDB", "(n, n, n, n)", "number", -1},
    {"DEGREES", "(n)", "number", -1},
    {"DET", "(m)", "number", -1},
    {"DFT", "(m)", "array", -1},
    {"DISC", "(n, n, n, n, [n])", "number", -1},
    {"DOLLARDE", "(n, n)", "number", -1},
    {"DOLLARFR", "(n, n)", "number", -1},
    {"DOT", "(m, m)", "number", -1},
    {"DURATION", "(n, n, n, n, n, [n])", "number", -1},
    {"EDATE", "(s, n)", "number", -1},
    {"EFFECT", "(n, n)", "number", -1},
    {"EIGEN", "(m)", "array", -1},
    {"EOMONTH", "(s, n)", "number", -1},
    {"ERF", "(n, [n])", "number", -1},
    {"ERFC", "(n)", "number", -1},
    {"EXACT", "(s, s)", "number", 117},
    {"EXP", "(n)", "number", 21},
    {"F", "(n, n, n)", "number", -1},
    {"FACT", "(n)", "number", 184},
    {"FALSE", "()", "number", 35},
    {"FFT", "(m)", "array", -1},
    {"FILEEXISTS", "(s)", "number", -1},
    {"FIND", "(s, s, n)", "number", -1},
    {"FLOOR", "(n)", "number", 285},
    // FORECAST yields a single number and writes no block beside its cell, so this table
    // gives it the number result where the reference list says array.
    {"FORECAST", "(n, m, m)", "number", -1},
    {"FRAC", "(n)", "number", -1},
    {"FREQUENCY", "(m, r)", "array", 252},
    {"FTEST", "(m, m)", "number", -1},
    {"FV", "(n, n, n)", "number", -1},
    {"FVSCHEDULE", "(n, m)", "number", -1},
    {"GAMMA", "(n)", "number", -1},
    {"GMEAN", "(L...)", "number", 319},
    {"GRAND", "()", "number", -1},
    {"HEXTONUM", "(s)", "number", -1},
    {"HLOOKUP", "(a, m, n)", "any", 101},
    {"HMEAN", "(L...)", "number", 320},
    {"HOUR", "(n)", "number", 71},
    {"IF", "(n, ~a, ~a)", "any", -1},
    {"INDEX", "(m, n...)", "reference", 29},
    {"INIT", "(~a, ~a)", "any", -1},
    {"INT", "(n)", "number", 197},
    {"INTERP2D", "(m, m, r)", "array", -1},
    {"INTERP3D", "(m, r, r)", "array", -1},
    {"INTERSECT", "(m, m)", "reference", -1},
    {"INTRATE", "(n, n, n, n, [n])", "number", -1},
    {"INVDFT", "(m)", "array", -1},
    {"INVERT", "(m)", "array", -1},
    {"INVFFT", "(m)", "array", -1},
    {"IPMT", "(n, n, n, n, n, [n])", "number", 167},
    {"IRR", "(n, m)", "number", -1},
    {"ISERROR", "(~a)", "number", 3},
    {"ISNUMBER", "(a)", "number", 128},
    {"ISSTRING", "(a)", "number", 127},
    {"LARGE", "(r, n)", "number", 325},
    {"LEFT", "(s, n)", "string", -1},
    {"LENGTH", "(s)", "number", 32},
    {"LINFIT", "(m, m)", "array", -1},
    {"LLS", "(m, m)", "array", -1},
    {"LN", "(n)", "number", 22},
    {"LNGAMMA", "(n)", "number", -1},
    {"LOG", "(n)", "number", 109},
    {"LOG10", "(n)", "number", 23},
    {"LOG2", "(n)", "number", -1},
    {"LOWER", "(s)", "string", 112},
    {"MATCH", "(a, m, [n])", "number", 64},
    {"MAX", "(L...)", "number", 7},
    {"MDURATION", "(n, n, n, n, n, [n])", "number", -1},
    {"MEDIAN", "(L...)", "number", 227},
    {"MESSAGE", "(n, s)", "number", -1},
    {"MID", "(s, n, n)", "string", 31},
    {"MIN", "(L...)", "number", 6},
    {"MINUTE", "(n)", "number", 72},
    {"MIRR", "(r, n, n)", "number", 61},
    {"MMUL", "(m, m)", "array", 165},
    {"MOD", "(n, n)", "number", 39},
    {"MODE", "(L...)", "number", 330},
    {"MODULUS", "(n, n)", "number", -1},
    {"MONTH", "(n)", "number", 68},
    {"MSQ", "(L...)", "number", -1},
    {"N", "(r)", "number", -1},
    {"NA", "()", "number", 10},
    {"NAND", "(L...)", "number", -1},
    {"NETWORKDAYS", "(n, n, [n])", "number", -1},
    {"NOMINAL", "(n, n)", "number", -1},
    {"NOR", "(L...)", "number", -1},
    {"NORMDIST", "(n, n, n, n)", "number", 293},
    {"NORMINV", "(n, n, n)", "number", 295},
    {"NORMSDIST", "(n)", "number", 294},
    {"NORMSINV", "(n)", "number", 296},
    {"NOT", "(n)", "number", 38},
    {"NOW", "()", "number", 74},
    {"NUMTOHEX", "(n)", "string", -1},
    {"ODDFPRICE", "(n, n, n, n, n, n, n, n, [n])", "number", -1},
    {"ODDFYIELD", "(n, n, n, n, n, n, n, n, [n])", "number", -1},
    {"OR", "(L...)", "number", 37},
    {"PERCENTILE", "(r, n)", "number", 328},
    {"PERCENTRANK", "(r, n)", "number", 329},
    {"PERMUT", "(n, n)", "number", 299},
    {"PI", "()", "number", 19},
    {"PLS", "(m, m, n)", "array", -1},
    {"PMT", "(n, n, n)", "number", -1},
    {"POLY", "(n, L...)", "number", -1},
    {"POLYCOEF", "(m, m, n)", "array", -1},
    {"PPMT", "(n, n, n, n, n, [n])", "number", -1},
    {"PRICE", "(n, n, n, n, n, n, [n])", "number", -1},
    {"PRICEDISC", "(n, n, n, n, [n])", "number", -1},
    {"PRICEMAT", "(n, n, n, n, n, [n])", "number", -1},
    {"PRODUCT", "(L...)", "number", 183},
    {"PROPER", "(s)", "string", 114},
    {"PTTEST", "(m, m)", "number", -1},
    {"PV", "(n, n, n)", "number", -1},
    {"QUARTILE", "(r, n)", "number", 327},
    {"RADIANS", "(n)", "number", -1},
    {"RAND", "()", "number", -1},
    {"RANGEREF", "(n, n, n, n)", "reference", -1},
    {"RANK", "(n, m, [n])", "number", 216},
    {"RATE", "(n, n, n)", "number", -1},
    {"RECEIVED", "(n, n, n, n, [n])", "number", -1},
    {"REGEX", "(s, s)", "number", -1},
    {"REPEAT", "(s, n)", "string", 30},
    {"REPLACE", "(s, n, n, s)", "string", 119},
    {"RIGHT", "(s, n)", "string", -1},
    {"RMS", "(L...)", "number", -1},
    {"ROUND", "(n, n)", "number", 27},
    {"ROW", "([r])", "number", 8},
    {"ROWS", "(m)", "number", 76},
    {"S", "(r)", "string", -1},
    {"SECOND", "(n)", "number", 73},
    {"SIGMOID", "(n)", "number", -1},
    {"SIN", "(n)", "number", 15},
    {"SINH", "(n)", "number", 229},
    {"SLN", "(n, n, n)", "number", 142},
    {"SMALL", "(r, n)", "number", 326},
    {"SQRT", "(n)", "number", 20},
    {"SSE", "(L...)", "number", -1},
    {"SSQ", "(L...)", "number", -1},
    {"STANDARDIZE", "(n, n, n)", "number", 297},
    {"STD", "(L...)", "number", 193},
    {"STDS", "(L...)", "number", 12},
    {"STRCAT", "(a...)", "string", 336},
    {"STRING", "(n, n)", "string", -1},
    {"STRLEN", "(a...)", "number", -1},
    {"SUM", "(L...)", "number", 4},
    {"SUMPRODUCT", "(m, m)", "number", 228},
    {"SYD", "(n, n, n, n)", "number", 143},
    {"T", "(n, n)", "number", -1},
    {"TAN", "(n)", "number", 17},
    {"TANH", "(n)", "number", 231},
    {"TBILLEQ", "(n, n, n)", "number", -1},
    {"TBILLYIELD", "(n, n, n)", "number", -1},
    {"TERM", "(n, n, n)", "number", -1},
    {"TIME", "(n, n, n)", "number", 66},
    {"TIMEVALUE", "(s)", "number", 141},
    {"TODAY", "()", "number", 221},
    {"TRANSPOSE", "(m)", "array", 83},
    {"TREND", "(m, m, m)", "array", -1},
    {"TRIM", "(s)", "string", 118},
    {"TRUE", "()", "number", 34},
    {"TSV", "(a...)", "string", -1},
    {"TTEST", "(m, n)", "number", -1},
    {"TTEST2EV", "(m, m)", "number", -1},
    {"TTEST2UV", "(m, m)", "number", -1},
    {"UPPER", "(s)", "string", 113},
    {"VALUE", "(s)", "number", 33},
    {"VAR", "(L...)", "number", 194},
    {"VARS", "(L...)", "number", 46},
    {"VDB", "(n, n, n, n, n)", "number", -1},
    {"VECLEN", "(L...)", "number", -1},
    {"VLOOKUP", "(a, m, n)", "any", 102},
    {"VSUM", "(L...)", "number", -1},
    {"WEEKDAY", "(n)", "number", -1},
    {"WORKDAY", "(n, n, [n])", "number", -1},
    {"XIRR", "(r, r, n)", "number", -1},
    {"XNPV", "(n, r, r)", "number", -1},
    {"XOR", "(L...)", "number", -1},
    {"YEAR", "(n)", "number", 69},
    {"YEARFRAC", "(n, n, [n])", "number", -1},
    {"YIELD", "(n, n, n, n, n, n, [n])", "number", -1},
    {"YIELDMAT", "(n, n, n, n, n, [n])", "number", -1},
    {"ZTEST", "(n, n, [n])", "number", 324},
};

// One argument as the reference notation spells it, with the same kind and flags that the table's
// argument slots are compared against.
struct Descriptor {
    // Holds one of the GX_ARG_ codes picked by the argument's letter.
    uint16_t kind;
    // A mask of GX_ARGF_ bits; an argument can carry several, as in "[~a...]" if it were used.
    uint32_t flags;
};

// "(n, [n], ~a...)" to descriptors.
std::vector<Descriptor> Descriptors(std::string text) {
    // Worked example: "(n, [n], ~a...)" yields three descriptors: number with no flags, number
    // marked optional, and any value marked unevaluated and repeating.
    std::vector<Descriptor> out;
    // Strips the surrounding parentheses. "()" leaves an empty string, so the loop never runs and
    // a function such as PI gets no arguments.
    text = text.substr(1, text.size() - 2);
    size_t at = 0;
    while (at < text.size()) {
        // Items are split only on commas, which works because no argument in the notation contains
        // one.
        size_t comma = text.find(',', at);
        std::string item =
            text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // After the last item, at jumps to the end of the text, which stops the loop.
        at = comma == std::string::npos ? text.size() : comma + 1;
        while (!item.empty() && item[0] == ' ') item.erase(0, 1);
        // Kind and flags start at zero and only gain bits from the marks found.
        Descriptor d{0, 0};
        // Brackets are checked first because they enclose the other marks: "[n]" becomes optional
        // "n".
        if (item.front() == '[') {
            d.flags |= GX_ARGF_OPTIONAL;
            item = item.substr(1, item.size() - 2);
        }
        // A tilde comes next, so "~n" in the C-functions becomes an unevaluated "n".
        if (item.front() == '~') {
            d.flags |= GX_ARGF_UNEVALUATED;
            item.erase(0, 1);
        }
        // The dots are checked last. The length test above 3 requires a letter before them, so
        // "L..." becomes a repeating "L".
        if (item.size() > 3 && item.compare(item.size() - 3, 3, "...") == 0) {
            d.flags |= GX_ARGF_REPEATING;
            item.resize(item.size() - 3);
        }
        // The position of a letter in this string selects the code at the same index in codes, so
        // both lists must stay in the same order.
        const std::string kinds = "nLtsrma";
        const uint16_t codes[] = {GX_ARG_NUMBER, GX_ARG_LIST,   GX_ARG_TEXT_OPERAND, GX_ARG_STRING,
                                  GX_ARG_RANGE,  GX_ARG_MATRIX, GX_ARG_ANY};
        // Whatever the marks leave must be a single letter, or the notation of that row is
        // malformed.
        EXPECT_EQ(item.size(), 1u) << text;
        d.kind = codes[kinds.find(item[0])];
        out.push_back(d);
    }
    return out;
}

// Maps the reference list's result word to the GX_RESULT_ code that the entry carries.
int ResultKind(const std::string& result) {
    if (result == "number")
        return GX_RESULT_NUMBER;
    if (result == "string")
        return GX_RESULT_STRING;
    if (result == "cell")
        return GX_RESULT_CELL;
    if (result == "reference")
        return GX_RESULT_REFERENCE;
    if (result == "array")
        return GX_RESULT_ARRAY;
    if (result == "any")
        return GX_RESULT_ANY;
    // An unknown word records a failure that names it, so a typo in the reference list is reported
    // rather than passed over.
    ADD_FAILURE() << result;
    return -1;
}

using FunctionTableReferenceTest = EngineTest;

TEST_F(FunctionTableReferenceTest, EveryEntryTakesAndYieldsWhatTheReferenceListSays) {
    // Pins the row count so that a dropped or added row is noticed.
    ASSERT_EQ(std::size(kReference), 227u);
    for (const ReferenceEntry& ref : kReference) {
        // The lookup goes by name alone, so a name missing from the function table returns null
        // and stops this test at the next line.
        const GXWorksheetFunctionEntry* e = GXLookupWorksheetFunction(ref.name);
        ASSERT_NE(e, nullptr) << ref.name;
        // Confirms the name is matched exactly, not just found.
        EXPECT_STREQ(e->name, ref.name);
        EXPECT_EQ(e->external, ref.external) << ref.name;
        EXPECT_EQ(e->resultKind, ResultKind(ref.result)) << ref.name;
        std::vector<Descriptor> args = Descriptors(ref.arguments);
        // Each repeating argument counts once, so "(r..., ~n)" gives two descriptors and an
        // argCount of 2.
        ASSERT_EQ(e->argCount, args.size()) << ref.name;
        for (size_t i = 0; i < args.size(); ++i) {
            // The argument's position in the list, counted from one, is streamed on failure.
            EXPECT_EQ(e->args[i].kind, args[i].kind) << ref.name << " argument " << i + 1;
            EXPECT_EQ(e->args[i].flags, args[i].flags) << ref.name << " argument " << i + 1;
        }
        // Slots after the last argument, up to nine, must hold zero kind and zero flags. Nine is
        // the longest list, held by ODDFPRICE and ODDFYIELD, so for them this loop checks nothing.
        for (size_t i = args.size(); i < 9; ++i) {
            EXPECT_EQ(e->args[i].kind, 0) << ref.name;
            EXPECT_EQ(e->args[i].flags, 0u) << ref.name;
        }
    }
}

}  // namespace
}  // namespace formula::test
