// Text worksheet functions. Results are bounded to 511 characters: a longer one raises 150
// rather than being cut silently.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "grid/formula/CellContents.h"
#include "grid/formula/FunctionArgs.h"
#include "grid/formula/NumberText.h"
#include "grid/formula/TextCharacters.h"

namespace formula {

namespace {

// Implements the text worksheet functions, registered by GXRegisterStringFunctions. Positions and
// lengths count characters rather than bytes: GXCharCount, GXCharOffset and GXCharBytes translate
// between the two, so slices fall on character boundaries. Text results pass through GXCopyBounded
// or GXAppendBounded. Case changes, blank tests and cleaning work byte by byte with the C
// character classes, and failures are raised with the codes below or with GX_ERR_* codes.
enum : int {
    kErrOutOfRange = 55,
    kErrNegativeCount = 64,
    kErrPlaces = 67,
    kErrHexTooLong = 88,
    kErrIndex = 107,
    kErrMagnitude = 116,
    kErrNonHex = 127,
    kErrOperand = 138,
    kErrSubstringLonger = 157,
    kErrNotFound = 158,
};

void StringResult(GXValue& result, std::string_view text) {
    std::string s;
    GXCopyBounded(s, text);
    result = GXValue::String(std::move(s));
}

// Blank by std::isspace, which covers space, tab and line breaks among others.
bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Control characters go; bytes from 0x80 on are parts of multibyte characters and stay.
bool Printable(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isprint(u);
}

void Char(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    int code = GXTruncClamp(GXNumberArg(frame, 1));
    // Codes outside 1..255 raise kErrOperand, so CHAR(0) and CHAR(256) both fail.
    if (code < 1 || code > 255) {
        GXFunctionError(kErrOperand);
    }
    // Codes from 128 on name the Latin-1 letters, each one character of the text.
    std::string text;
    GXAppendChar(text, static_cast<uint32_t>(code));
    StringResult(result, text);
}

void Code(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    const std::string& s = GXStringArg(frame, 1);
    // An empty text gives 0; otherwise the code of the first character, however many bytes it
    // takes.
    result = GXValue::Number(s.empty() ? 0 : GXCharCode(s, 0));
}

void Clean(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    std::string s = GXStringArg(frame, 1);
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return !Printable(c); }), s.end());
    StringResult(result, s);
}

void Exact(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 2);
    std::string a = GXStringArg(frame, 1);
    const std::string& b = GXStringArg(frame, 2);
    // A byte-for-byte comparison, so case counts: 1 when equal, 0 otherwise.
    result = GXValue::Number(a == b ? 1 : 0);
}

void Find(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 3);
    std::string sub = GXStringArg(frame, 1);
    const std::string& s = GXStringArg(frame, 2);
    // start is a 0-based character position and the result the 0-based character position of the
    // first match at or after it: FIND("b", "abcb", 2) returns 3.
    double start = std::trunc(GXNumberArg(frame, 3));
    const size_t length = GXCharCount(s);
    if (GXCharCount(sub) > length) {
        GXFunctionError(kErrSubstringLonger);
    }
    // An empty text has no valid start, so FIND on it always raises.
    if (!(start >= 0 && start < static_cast<double>(length))) {
        GXFunctionError(kErrIndex);
    }
    size_t at = s.find(sub, GXCharOffset(s, static_cast<size_t>(start)));
    if (at == std::string::npos) {
        GXFunctionError(kErrNotFound);
    }
    result = GXValue::Number(static_cast<double>(GXCharCount(std::string_view(s).substr(0, at))));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

void HexToNum(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    const std::string& s = GXStringArg(frame, 1);
    size_t i = 0;
    // Leading blanks and zeros are skipped before digits are counted, so "  000FF" has two digits
    // and gives 255; an empty or all-blank text gives 0.
    while (i < s.size() && IsBlank(s[i])) {
        ++i;
    }
    while (i < s.size() && s[i] == '0') {
        ++i;
    }
    uint32_t value = 0;
    int digits = 0;
    for (; i < s.size() && HexDigit(s[i]) >= 0; ++i, ++digits) {
        value = value << 4 | static_cast<uint32_t>(HexDigit(s[i]));
    }
    if (digits > 8) {
        GXFunctionError(kErrHexTooLong);
    }
    // Trailing blanks are allowed, but any other character after the digits raises kErrNonHex.
    if (!std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), IsBlank)) {
        GXFunctionError(kErrNonHex);
    }
    // The 32 bits are read as signed: "FFFFFFFF" gives -1 and "80000000" gives -2147483648.
    result = GXValue::Number(static_cast<int32_t>(value));
}

void NumToHex(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    double x = GXNumberArg(frame, 1);
    // The signed 32-bit range, with NaN refused; the value truncates toward zero, and a negative
    // prints as its two's-complement bits in lowercase without leading zeros: -1 gives ffffffff
    // and 255 gives ff.
    if (!(x >= -2147483648.0 && x < 2147483648.0)) {
        GXFunctionError(kErrMagnitude);
    }
    auto bits = static_cast<uint32_t>(static_cast<int32_t>(x));
    char buffer[16];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, bits, 16).ptr;
    StringResult(result, std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

// A count argument: truncated, not below 0.
size_t Count(GXCallFrame& frame, int i) {
    int n = GXTruncClamp(GXNumberArg(frame, i));
    if (n < 0) {
        GXFunctionError(kErrNegativeCount);
    }
    return static_cast<size_t>(n);
}

template <bool FromLeft>
void Side(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 2);
    std::string s = GXStringArg(frame, 1);
    const size_t length = GXCharCount(s);
    // The count is capped at the length, so RIGHT("abc", 5) gives "abc"; RIGHT starts at character
    // length - n.
    size_t n = std::min(Count(frame, 2), length);
    StringResult(
        result, FromLeft ? s.substr(0, GXCharOffset(s, n)) : s.substr(GXCharOffset(s, length - n)));
}

void Mid(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 3);
    std::string s = GXStringArg(frame, 1);
    int start = GXTruncClamp(GXNumberArg(frame, 2));
    // start is 1-based and must name a character of the text, so MID of an empty text always
    // raises; a count past the end takes the rest: MID("hello", 2, 3) gives "ell".
    if (start < 1 || static_cast<size_t>(start) > GXCharCount(s)) {
        GXFunctionError(kErrIndex);
    }
    const std::string_view rest =
        std::string_view(s).substr(GXCharOffset(s, static_cast<size_t>(start) - 1));
    StringResult(result, rest.substr(0, GXCharOffset(rest, Count(frame, 3))));
}

void Length(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    // Counts characters, not bytes.
    result = GXValue::Number(static_cast<double>(GXCharCount(GXStringArg(frame, 1))));
}

enum class Case { kLower, kUpper, kProper };

template <Case C>
void ChangeCase(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    GXValue& v = frame.arg(1);
    // A numeric argument gives the empty text rather than its digits.
    if (GXDereferenceValue(v) && v.type == GX_VT_NUMBER) {
        StringResult(result, "");
        return;
    }
    std::string s = GXStringArg(frame, 1);
    bool wordStart = true;
    for (char& c : s) {
        auto u = static_cast<unsigned char>(c);
        bool upper = C == Case::kUpper || (C == Case::kProper && wordStart);
        c = static_cast<char>(upper ? std::toupper(u) : std::tolower(u));
        // PROPER raises the first byte after each blank and lowers the rest: "hELLO wORLD" becomes
        // "Hello World", and "o'NEIL" becomes "O'neil".
        wordStart = IsBlank(c);
    }
    StringResult(result, s);
}

void Repeat(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 2);
    std::string s = GXStringArg(frame, 1);
    size_t n = Count(frame, 2);
    // Characters times copies is computed in 64 bits so a huge count cannot wrap; a 3-character
    // text fails once 3n reaches GX_RESULT_LIMIT.
    if (static_cast<uint64_t>(GXCharCount(s)) * n >= GX_RESULT_LIMIT) {
        GXFunctionError(GX_ERR_STRING_TOO_LONG);
    }
    // Copies of an empty text make an empty text, however many are asked for.
    std::string r;
    for (size_t i = 0; i < n && !s.empty(); ++i) {
        r += s;
    }
    StringResult(result, r);
}

void Replace(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 4);
    // start is a 0-based character position; n characters from there are dropped and with takes
    // their place: REPLACE("abcdef", 2, 3, "X") gives "abXf".
    std::string s = GXStringArg(frame, 1);
    int start = GXTruncClamp(GXNumberArg(frame, 2));
    int n = GXTruncClamp(GXNumberArg(frame, 3));
    const std::string& with = GXStringArg(frame, 4);
    if (start < 0 || n < 0) {
        GXFunctionError(kErrOutOfRange);
    }
    // Start and count are characters; both are cut to what the text holds.
    size_t from = GXCharOffset(s, static_cast<size_t>(start));
    const std::string_view rest = std::string_view(s).substr(from);
    std::string r = s.substr(0, from);
    GXAppendBounded(r, with);
    GXAppendBounded(r, rest.substr(GXCharOffset(rest, static_cast<size_t>(n))));
    result = GXValue::String(std::move(r));
}

void Trim(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    const std::string& s = GXStringArg(frame, 1);
    std::string r;
    bool gap = false;
    // Leading and trailing blanks go and each inner run becomes one space: "  a \t b  " becomes "a
    // b".
    for (char c : s) {
        if (IsBlank(c)) {
            gap = !r.empty();
            continue;
        }
        if (gap) {
            r += ' ';
            gap = false;
        }
        r += c;
    }
    StringResult(result, r);
}

void Value(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    result = GXValue::Number(GXStrToD(GXStringArg(frame, 1)));
}

void String(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 2);
    GXValue& xv = frame.arg(1);
    double x = GXDereferenceValue(xv) && xv.type == GX_VT_NUMBER ? xv.number : 0;
    // Fixed notation with 0..15 decimals, so STRING(3.14159, 2) gives "3.14"; a first argument
    // that is not a number formats as 0.
    double places = std::trunc(GXNumberArg(frame, 2));
    if (!(places >= 0 && places <= 15)) {
        GXFunctionError(kErrPlaces);
    }
    // The largest finite double has 309 integer digits, so with sign, point and 15 decimals it
    // fits well within 400 bytes.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed,
                                   static_cast<int>(places));
    if (ec != std::errc()) {
        GXFunctionError(GX_ERR_STRING_TOO_LONG);
    }
    StringResult(result, std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

void S(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    const GXValue& v = frame.arg(1);
    std::string text;
    // A string gives itself, a cell or range the string of its top-left cell after normalizing,
    // and anything else, numbers included, the empty text; an error value is raised again.
    if (v.type == GX_VT_ERROR) {
        GXRaiseValueError(v);
    } else if (v.type == GX_VT_STRING) {
        text = v.text;
    } else if (v.type == GX_VT_CELL || v.type == GX_VT_RANGE) {
        GXRangeRef block = GXNormalized(v.ref);
        GXCellString(block.firstRow(), block.firstCol(), text);
    }
    StringResult(result, text);
}

void N(GXValue& result, GXCallFrame& frame) {
    GXRequireArgCount(frame, 1);
    const GXValue& v = frame.arg(1);
    double x = 0;
    // The numeric twin of S: a number, the number of a reference's top-left cell, otherwise 0.
    if (v.type == GX_VT_ERROR) {
        GXRaiseValueError(v);
    } else if (v.type == GX_VT_NUMBER) {
        x = v.number;
    } else if (v.type == GX_VT_CELL || v.type == GX_VT_RANGE) {
        GXRangeRef block = GXNormalized(v.ref);
        GXCellNumber(block.firstRow(), block.firstCol(), x);
    }
    result = GXValue::Number(x);
}

// The display text of a cell; a missing cell has none.
std::string CellText(int row, int col) {
    GXEngineSheet& sheet = GXCurrentSheet();
    GXEngineCell* cell = GXFindCell(sheet, row, col);
    return cell != nullptr ? GXGetCellText(sheet, *cell) : std::string();
}

void StrLen(GXValue& result, GXCallFrame& frame) {
    double length = 0;
    // Sums the character counts of strings and of cells' display text; a range or number raises
    // GX_ERR_BAD_ARG_TYPE, and with no arguments the sum is 0.
    for (int i = 1; i <= frame.count; ++i) {
        const GXValue& v = frame.arg(i);
        if (v.type == GX_VT_ERROR) {
            GXRaiseValueError(v);
        } else if (v.type == GX_VT_STRING) {
            length += static_cast<double>(GXCharCount(v.text));
        } else if (v.type == GX_VT_CELL) {
            length +=
                static_cast<double>(GXCharCount(CellText(v.ref.firstRow(), v.ref.firstCol())));
        } else {
            GXFunctionError(GX_ERR_BAD_ARG_TYPE);
        }
    }
    result = GXValue::Number(length);
}

// Appends the list's values: numbers "%.14g", strings as they are, cells by their display
// text. With separators (TSV) every scalar ends with "\n" and a range is written as rows of
// tab-separated cells ending with "\r\n"; its missing cells are empty fields, so the columns
// stay aligned.
template <bool Separated>
void Concatenate(GXValue& result, GXCallFrame& frame) {
    std::string r;
    auto scalar = [&](std::string_view text) {
        GXAppendBounded(r, text);
        if (Separated) {
            GXAppendBounded(r, "\n");
        }
    };
    for (int i = 1; i <= frame.count; ++i) {
        const GXValue& v = frame.arg(i);
        switch (v.type) {
            case GX_VT_NUMBER:
                scalar(GXFormatNumber(v.number));
                break;
            case GX_VT_STRING:
                scalar(v.text);
                break;
            case GX_VT_CELL:
                scalar(CellText(v.ref.firstRow(), v.ref.firstCol()));
                break;
            case GX_VT_ERROR:
                GXRaiseValueError(v);
            case GX_VT_RANGE:
                // STRCAT joins a range's display texts with no separator, in GXRangeCells order.
                if (!Separated) {
                    for (GXEngineCell* c : GXRangeCells(v.ref)) {
                        GXAppendBounded(r, CellText(c->row, c->col));
                    }
                    break;
                }
                {
                    GXRangeRef used;
                    // Without used bounds the range adds nothing.
                    if (!GXGetBounds(GXCurrentSheet(), used)) {
                        break;
                    }
                    // RANGEREF keeps its corners in the order given: walk the block they span.
                    GXRangeRef block = v.ref;
                    GXNormalize(block);
                    // The walk stops at the used bounds: a block of rows 1..1000 and columns 0..25
                    // on a sheet used to row 3 and column 2 writes 3 lines of 3 fields.
                    int lastRow = std::min(block.lastRow(), used.lastRow());
                    int lastCol = std::min(block.lastCol(), used.lastCol());
                    for (int row = block.firstRow(); row <= lastRow; ++row) {
                        for (int col = block.firstCol(); col <= lastCol; ++col) {
                            GXAppendBounded(r, CellText(row, col));
                            GXAppendBounded(r, col < lastCol ? "\t" : "\r\n");
                        }
                    }
                }
                break;
            default:
                GXFunctionError(GX_ERR_BAD_ARG_TYPE);
        }
    }
    result = GXValue::String(std::move(r));
}

}  // namespace

// LEFT and RIGHT, LOWER, PROPER and UPPER, and STRCAT and TSV are instantiations of shared
// templates.
void GXRegisterStringFunctions(GXHandlerRegistry& r) {
    r.Add("CHAR", Char);
    r.Add("CLEAN", Clean);
    r.Add("CODE", Code);
    r.Add("EXACT", Exact);
    r.Add("FIND", Find);
    r.Add("HEXTONUM", HexToNum);
    r.Add("LEFT", Side<true>);
    r.Add("LENGTH", Length);
    r.Add("LOWER", ChangeCase<Case::kLower>);
    r.Add("MID", Mid);
    r.Add("N", N);
    r.Add("NUMTOHEX", NumToHex);
    r.Add("PROPER", ChangeCase<Case::kProper>);
    r.Add("REPEAT", Repeat);
    r.Add("REPLACE", Replace);
    r.Add("RIGHT", Side<false>);
    r.Add("S", S);
    r.Add("STRCAT", Concatenate<false>);
    r.Add("STRING", String);
    r.Add("STRLEN", StrLen);
    r.Add("TRIM", Trim);
    r.Add("TSV", Concatenate<true>);
    r.Add("UPPER", ChangeCase<Case::kUpper>);
    r.Add("VALUE", Value);
}

}  // namespace formula
