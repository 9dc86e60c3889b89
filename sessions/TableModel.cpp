/*
 * Pure helpers that predict what the table does, for session checks to compare against: how a
 * column of keys sorts, where rows land after a drag, what a fill leaves in a cell and how a value
 * copies as plain text. DetectSortKeyType classifies all keys of a sort once, and CompareSortKeys
 * then orders pairs under that type, answering none where the order cannot be foretold.
 * DropDestination turns a drop row into the destination that RowsAfterMove and RowAfterMove use.
 * Letter case is folded by ASCII alone, so no result depends on the locale.
 */
#include "sessions/TableModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace sessions::model {

namespace {

// Callers pass already folded bytes, so capitals count as plain too; punctuation and bytes above
// 127 do not.
bool Plain(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

// Only 'A' to 'Z' change; every other byte, including those of multi-byte UTF-8, is returned as it
// is.
unsigned char Folded(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// The word arrives unfolded and is folded here, so "MAR" and "Mar" both match "mar".
bool IsMonthName(std::string word) {
    for (char& c : word) c = static_cast<char>(Folded(c));
    static const char* const kMonths[] = {
        "jan",  "feb",  "mar",    "apr",       "may",     "jun",      "jul",      "aug",
        "sep",  "oct",  "nov",    "dec",       "january", "february", "march",    "april",
        "june", "july", "august", "september", "october", "november", "december", "sept"};
    for (const char* m : kMonths)
        if (word == m)
            return true;
    return false;
}

}  // namespace

// A minus is allowed only as the single leading sign: "-3" passes, "3-4" and "-3-4" fail, since
// the last minus must sit at the first non-space.
bool SortNumberText(const std::string& text) {
    if (text.find_first_not_of("0123456789,.-e ") != std::string::npos)
        return false;
    const std::size_t from = text.find_first_not_of(' ');
    // Empty or all-space text counts as numeric, so blank cells never turn a column to text.
    if (from == std::string::npos)
        return true;
    const std::size_t minus = text.rfind('-');
    return minus == std::string::npos || minus == from;
}

// Counts runs of digits and accepts month names, am/pm letters and the separators. "7:15" passes
// by its colon, "1/2/3" by three numbers, "mar 4, 5" by two numbers with a month; any other word
// fails at once.
bool MaybeDate(const std::string& text) {
    int numbers = 0;
    bool colon = false, month = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c)) {
            ++numbers;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        } else if (std::isalpha(c)) {
            std::size_t j = i;
            while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
            const std::string word = text.substr(i, j - i);
            std::string folded;
            for (char w : word) folded += static_cast<char>(Folded(w));
            if (IsMonthName(word))
                month = true;
            else if (folded != "a" && folded != "p" && folded != "am" && folded != "pm")
                return false;
            i = j;
        } else if (c == ':') {
            colon = true;
            ++i;
        } else if (c == ' ' || c == ',' || c == '/' || c == '-' || c == '.') {
            ++i;
        } else {
            return false;  // a sign no date or time is written with, or a letter beyond ASCII
        }
    }
    return colon || (numbers == 3 && !month) || (numbers == 2 && month);
}

// Empty keys are skipped. When every other key could be a date or time, or there are none, the
// type is Unknown.
SortKeyType DetectSortKeyType(const std::vector<std::string>& keys) {
    bool numeric = true, dates = true;
    for (const std::string& k : keys) {
        if (k.empty())
            continue;
        numeric = numeric && SortNumberText(k);
        dates = dates && MaybeDate(k);
    }
    if (dates)
        return SortKeyType::Unknown;
    return numeric ? SortKeyType::Numeric : SortKeyType::Text;
}

// Reads optional space, a sign, digits and a fraction, ignoring what follows: "12.5x" gives 12.5.
// Text with no digits gives 0, and a written exponent such as "1e5" gives none.
std::optional<double> SortNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            ++digits;
    if (digits == 0)
        return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            ++j;
        if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            return std::nullopt;  // an exponent: where it overflows the model does not follow
    }
    // The digits alone, with a point as the C locale writes it: the user's locale here.
    const double v = std::strtod(text.substr(start, i - start).c_str(), nullptr);
    if (!std::isfinite(v))
        return std::nullopt;
    // Turns a negative zero into plain zero.
    return v == 0 ? 0.0 : v;
}

std::optional<int> CompareSortKeys(SortKeyType type, const std::string& a, const std::string& b) {
    // Identical texts are equal under every type, Unknown included.
    if (a == b)
        return 0;
    switch (type) {
        case SortKeyType::Unknown:
            return std::nullopt;
        case SortKeyType::Numeric: {
            const std::optional<double> x = SortNumber(a), y = SortNumber(b);
            if (!x || !y)
                return std::nullopt;
            return *x < *y ? -1 : *y < *x ? 1 : 0;
        }
        case SortKeyType::Text: {
            // Letters and digits compare the same way in every collation; the first place where
            // the texts differ decides. A text that goes on past the other's end comes after it
            // when it goes on with a letter or digit.
            std::size_t i = 0;
            while (i < a.size() && i < b.size() && Folded(a[i]) == Folded(b[i])) ++i;
            // Example: "ab" against "abc" gives -1, but "ab" against "ab-" gives none, as a
            // punctuation tail orders differently between collations; against an empty text any
            // text comes after.
            if (i == a.size() && i == b.size())
                return 0;
            if (i == a.size())
                return Plain(Folded(b[i])) || i == 0 ? std::optional<int>(-1) : std::nullopt;
            if (i == b.size())
                return Plain(Folded(a[i])) || i == 0 ? std::optional<int>(1) : std::nullopt;
            const unsigned char x = Folded(a[i]), y = Folded(b[i]);
            if (!Plain(x) || !Plain(y))
                return std::nullopt;
            // Both bytes are folded, so "B" against "a" compares 'b' with 'a' and gives 1.
            return x < y ? -1 : 1;
        }
    }
    return std::nullopt;
}

// held[r] is the original row found at position r once rows first..last move so that the first
// lands at dest. Example: rows 5, first 1, last 2, dest 3 gives held[1]=3, held[2]=4, held[3]=1,
// held[4]=2. The vector has rows+1 entries.
std::vector<std::size_t> RowsAfterMove(std::size_t rows, std::size_t first, std::size_t last,
                                       std::size_t dest) {
    std::vector<std::size_t> held(rows + 1);
    for (std::size_t r = 0; r <= rows; ++r) held[r] = r;
    const std::size_t n = last - first + 1;
    if (dest < first) {
        for (std::size_t i = 0; i < n; ++i) held[dest + i] = first + i;
        for (std::size_t r = dest + n; r <= last; ++r) held[r] = r - n;
    } else if (dest > first) {
        for (std::size_t r = first; r < dest; ++r) held[r] = r + n;
        for (std::size_t i = 0; i < n; ++i) held[dest + i] = first + i;
    }
    return held;
}

std::optional<std::size_t> DropDestination(std::size_t first, std::size_t last,
                                           std::size_t target) {
    // The target is raised to at least 1, so row 0 is never a drop target.
    target = std::max<std::size_t>(target, 1);
    if (target >= first && target <= last + 1)
        return std::nullopt;
    // A drop below the block counts without the block's own rows: first 2, last 3, target 6 gives
    // destination 4.
    return target > last ? target + first - last - 1 : target;
}

std::size_t RowAfterMove(std::size_t row, std::size_t first, std::size_t last, std::size_t dest) {
    // The size is chosen to cover the row, the block and the block's end at dest, so the search
    // always finds a mapping.
    const std::size_t rows = std::max({row, last, dest + (last - first)});
    const std::vector<std::size_t> held = RowsAfterMove(rows, first, last, dest);
    for (std::size_t r = 0; r < held.size(); ++r)
        if (held[r] == row)
            return r;
    return row;
}

// Example of a downward fill: source rows 2 to 3, target rows 2 to 6, row 6 gives from 4, span 2,
// so it copies row 2+(6-4)%2 = 2.
FillOutcome FillOf(const Block& s, const Block& t, std::size_t row, std::size_t col) {
    FillOutcome out;
    if (t == s || (!t.Contains(row, col) && !s.Contains(row, col)))
        return out;
    // A target that ends above the source clears the source rows it no longer covers; one that
    // ends left of it does the same for columns.
    if (t.bottom < s.bottom) {
        if (row > t.bottom && row <= s.bottom && col >= t.left && col <= t.right)
            out.kind = FillOutcome::Cleared;
        return out;
    }
    if (t.right < s.right) {
        if (col > t.right && col <= s.right && row >= t.top && row <= t.bottom)
            out.kind = FillOutcome::Cleared;
        return out;
    }
    if (s.Contains(row, col))
        return out;
    // Equal column edges make the fill vertical; otherwise it runs along the row.
    const bool vertical = t.left == s.left && t.right == s.right;
    // The new rows (columns) take the source's in turn from its first, starting again after its
    // last, whichever way the fill goes.
    const std::size_t at = vertical ? row : col;
    const std::size_t from = vertical ? (t.bottom > s.bottom ? s.bottom + 1 : t.top)
                                      : (t.right > s.right ? s.right + 1 : t.left);
    const std::size_t span = vertical ? s.bottom - s.top + 1 : s.right - s.left + 1;
    const std::size_t first = vertical ? s.top : s.left;
    out.kind = FillOutcome::Copied;
    out.fromRow = vertical ? first + (at - from) % span : row;
    out.fromCol = vertical ? col : first + (at - from) % span;
    return out;
}

std::optional<std::string> PlainCopyText(const std::string& value) {
    // A tab or line break would split the value across cells or lines, so it has no plain form.
    if (value.find_first_of("\t\r\n") != std::string::npos)
        return std::nullopt;
    return value;
}

}  // namespace sessions::model
