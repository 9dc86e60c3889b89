/*
 * Makes, checks, normalizes, intersects, parses and prints references packed into GXRangeRef's
 * three words. GXParseRef reads each corner with ParseCorner, rejects the result unless
 * GXRangeValid accepts it, and then normalizes it, so every parsed reference has first <= last.
 * GXMakeRange turns out-of-range coordinates into values that GXRangeValid rejects. GXRefToText
 * writes the text back, always joining two corners with "..".
 */
#include "grid/formula/RangeRef.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace formula {

bool GXRangeValid(const GXRangeRef& r) {
    // A row passes when bits 0-23 are nonzero and bit 23 is clear, which gives 1..0x7FFFFF; the
    // high byte is ignored. A column passes when bit 12 is clear, which gives 0..4095 out of the
    // 13-bit field.
    auto rowOk = [](uint32_t w) { return (w & 0xFFFFFF) != 0 && (w & 0x800000) == 0; };
    auto colOk = [](int col) { return (col & 0x1000) == 0; };
    return rowOk(r.r0) && rowOk(r.r1) && colOk(r.firstCol()) && colOk(r.lastCol());
}

void GXNormalize(GXRangeRef& r) {
    // For a single cell, whatever the second corner held is overwritten by the first corner, flags
    // included.
    if (r.single()) {
        r.setLastRow(r.firstRow());
        r.setLastCol(r.firstCol());
        r.setFlag(GXRangeRef::kAbsRow1, r.absFirstRow());
        r.setFlag(GXRangeRef::kAbsCol1, r.absFirstCol());
        return;
    }
    // Each flag moves with its coordinate: with first row $5 and last row 2, the result is rows
    // 2..$5.
    if (r.firstRow() > r.lastRow()) {
        int a = r.firstRow(), b = r.lastRow();
        bool fa = r.absFirstRow(), fb = r.absLastRow();
        r.setFirstRow(b);
        r.setLastRow(a);
        r.setFlag(GXRangeRef::kAbsRow0, fb);
        r.setFlag(GXRangeRef::kAbsRow1, fa);
    }
    if (r.firstCol() > r.lastCol()) {
        int a = r.firstCol(), b = r.lastCol();
        bool fa = r.absFirstCol(), fb = r.absLastCol();
        r.setFirstCol(b);
        r.setLastCol(a);
        r.setFlag(GXRangeRef::kAbsCol0, fb);
        r.setFlag(GXRangeRef::kAbsCol1, fa);
    }
}

GXRangeRef GXMakeRange(int row0, int col0, int row1, int col1) {
    auto row = [](int v) { return (v >= 1 && v <= GX_MAX_ROW) ? v : 0; };
    // A bad row becomes 0, which fails rowOk. A bad column becomes 0x1000, which sets bit 12 and
    // fails colOk.
    auto col = [](int v) { return (v >= 0 && v <= GX_MAX_COL) ? v : 0x1000; };
    GXRangeRef r;
    r.setFirstRow(row(row0));
    r.setLastRow(row(row1));
    r.setFirstCol(col(col0));
    r.setLastCol(col(col1));
    return r;
}

GXRangeRef GXMakeCell(int row, int col) {
    GXRangeRef r = GXMakeRange(row, col, row, col);
    r.setFlag(GXRangeRef::kSingle, true);
    return r;
}

std::optional<GXRangeRef> GXIntersection(const GXRangeRef& a, const GXRangeRef& b) {
    if (!GXRangesIntersect(a, b)) {
        return std::nullopt;
    }
    // The result has no absolute flags and no kSingle, even when the overlap is one cell.
    return GXMakeRange(std::max(a.firstRow(), b.firstRow()), std::max(a.firstCol(), b.firstCol()),
                       std::min(a.lastRow(), b.lastRow()), std::min(a.lastCol(), b.lastCol()));
}

bool GXRangesEqual(const GXRangeRef& a, const GXRangeRef& b) {
    return a.firstRow() == b.firstRow() && a.lastRow() == b.lastRow() &&
           a.firstCol() == b.firstCol() && a.lastCol() == b.lastCol();
}

int GXColumnFromLetters(std::string_view letters) {
    if (letters.empty()) {
        return -1;
    }
    long value = 0;
    for (char ch : letters) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) {
            return -1;
        }
        // Bijective base 26: "AB" gives 1*26+2 = 28, returned as 27. The check below stops at the
        // first letter that goes past 4095, so long input cannot overflow value.
        value = value * 26 + (std::toupper(static_cast<unsigned char>(ch)) - 'A' + 1);
        if (value - 1 > GX_MAX_COL) {
            return -1;
        }
    }
    return static_cast<int>(value - 1);
}

std::string GXColumnName(int column) {
    if (column < 0 || column > GX_MAX_COL) {
        return {};
    }
    std::string s;
    // Column 27: n=28 prepends 'B' (27%26=1), then n=27/26=1 prepends 'A', giving "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return s;
}

namespace {

// One corner: ["$"] letters ["$"] digits. Advances pos; false when the corner is malformed.
bool ParseCorner(std::string_view t, size_t& pos, int& row, int& col, bool& absRow, bool& absCol) {
    absCol = pos < t.size() && t[pos] == '$';
    if (absCol) {
        ++pos;
    }
    size_t start = pos;
    while (pos < t.size() && std::isalpha(static_cast<unsigned char>(t[pos]))) {
        ++pos;
    }
    col = GXColumnFromLetters(t.substr(start, pos - start));
    if (col < 0) {
        return false;
    }
    absRow = pos < t.size() && t[pos] == '$';
    if (absRow) {
        ++pos;
    }
    start = pos;
    long value = 0;
    while (pos < t.size() && std::isdigit(static_cast<unsigned char>(t[pos]))) {
        // Stopping as soon as value exceeds GX_MAX_ROW keeps long digit strings from overflowing.
        // With no digits pos equals start, and "A0" yields row 0; both return false.
        value = value * 10 + (t[pos] - '0');
        if (value > GX_MAX_ROW) {
            return false;
        }
        ++pos;
    }
    row = static_cast<int>(value);
    return pos > start && row >= 1;
}

}  // namespace

bool GXParseRef(std::string_view text, GXRangeRef& out) {
    size_t pos = 0;
    int row0, col0, row1, col1;
    bool ar0, ac0, ar1, ac1;
    if (!ParseCorner(text, pos, row0, col0, ar0, ac0)) {
        return false;
    }
    GXRangeRef r = GXMakeRange(row0, col0, row0, col0);
    r.setFlag(GXRangeRef::kAbsRow0, ar0);
    r.setFlag(GXRangeRef::kAbsCol0, ac0);
    if (pos == text.size()) {
        r.setFlag(GXRangeRef::kSingle, true);
    } else {
        // After ':' or '.', one more '.' is skipped, so "A1:B2", "A1.B2" and "A1..B2" all parse.
        if (text[pos] != ':' && text[pos] != '.') {
            return false;
        }
        ++pos;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
        }
        // Anything after the second corner fails the parse, so only complete text is accepted.
        if (!ParseCorner(text, pos, row1, col1, ar1, ac1) || pos != text.size()) {
            return false;
        }
        r.setLastRow(row1);
        r.setLastCol(col1);
        r.setFlag(GXRangeRef::kAbsRow1, ar1);
        r.setFlag(GXRangeRef::kAbsCol1, ac1);
    }
    // GXMakeRange already zeroed the first corner if it was out of range; the second corner is
    // stored raw, and this check rejects either case.
    if (!GXRangeValid(r)) {
        return false;
    }
    GXNormalize(r);
    out = r;
    return true;
}

std::optional<std::string> GXRefToText(const GXRangeRef& r) {
    if (!GXRangeValid(r)) {
        return std::nullopt;
    }
    auto corner = [](int row, int col, bool absRow, bool absCol) {
        std::string s = absCol ? "$" : "";
        s += GXColumnName(col);
        s += absRow ? "$" : "";
        s += std::to_string(row);
        return s;
    };
    std::string s = corner(r.firstRow(), r.firstCol(), r.absFirstRow(), r.absFirstCol());
    if (!r.single()) {
        // ".." is used whatever separator was parsed. A non-single 1x1 range still prints both
        // corners, e.g. "A1..A1".
        s += "..";
        s += corner(r.lastRow(), r.lastCol(), r.absLastRow(), r.absLastCol());
    }
    return s;
}

}  // namespace formula
