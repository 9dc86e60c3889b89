#include "sessions/FormulaBlock.h"

#include "grid/core/CGXGridWnd.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "sessions/BlockEvaluator.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <vector>

namespace sessions {

const char* const kFormulaInputs[kFormulaRows][kFormulaCols] = {
    {"1", "=A1*2", "=SUM(A1:A4)", "'text"},
    {"2", "=A2+B1", "=C1/A1", "=NA()"},
    {"3", "=B2*B2", "=C2-1", ""},
    {"4", "=A4/0", "=SUM(B1:B4)", "-2.5"},
    {"", "=A5", "=D4*2", "x"},
    {"5", "=B6", "", "=A1+A2+A3"},
};

namespace {

std::string Trimmed(std::string s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}
bool WholeNumber(const std::string& s, double& v) {
    const std::string t = Trimmed(s);
    if (t.empty())
        return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end && *end == '\0';
}
// A number of a formula as the engine writes it back, the same number in a form of its own:
// "0." and "0.50" are the numbers 0 and 0.5, "123456789012345" may be written
// 1.23456789012345e+14. The number's characters from `i` on (digits, one point, an exponent)
// are taken.
std::string NumberKey(const std::string& s, std::size_t& i) {
    const char* start = s.c_str() + i;
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    i += static_cast<std::size_t>(end - start) - 1;
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// A range as the engine writes it back: from its top left cell to its bottom right one
// ("A12345..A4" is A4..A12345), each coordinate keeping its own "$", joined by ".." however
// typed (":", "." and ":." join corners too).
std::string RangesInOrder(const std::string& s) {
    static const std::regex range(
        R"((\$?)([A-Za-z]+)(\$?)([0-9]+)(\.\.|:\.|:|\.)(\$?)([A-Za-z]+)(\$?)([0-9]+))");
    const auto column = [](std::string letters) {
        long n = 0;
        for (char& c : letters)
            n = n * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
        return n;
    };
    std::string out;
    auto from = s.cbegin();
    for (std::smatch m; std::regex_search(from, s.cend(), m, range); from = m.suffix().first) {
        const bool word = m.position(0) + (from - s.cbegin()) > 0 &&
                          std::isalnum(static_cast<unsigned char>(*(m[0].first - 1)));
        out.append(from, m[0].first);
        if (word) {
            out += m.str(0);
            continue;
        }
        const long c1 = column(m.str(2)), c2 = column(m.str(7));
        const long r1 = std::atol(m.str(4).c_str()), r2 = std::atol(m.str(9).c_str());
        const bool col1 = c1 <= c2, row1 = r1 <= r2;
        out += (col1 ? m.str(1) + m.str(2) : m.str(6) + m.str(7)) +
               (row1 ? m.str(3) + m.str(4) : m.str(8) + m.str(9)) + ".." +
               (col1 ? m.str(6) + m.str(7) : m.str(1) + m.str(2)) +
               (row1 ? m.str(8) + m.str(9) : m.str(3) + m.str(4));
    }
    out.append(from, s.cend());
    return out;
}

}  // namespace

std::string FormulaKey(const std::string& raw) {
    const std::string s = RangesInOrder(raw);
    std::string out;
    // The engine writes a range "A1..B3", an equality "==" however it was typed, and a number
    // in its own form.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const char before = out.empty() ? '\0' : out.back();
        // A number begins with a digit or a point before one, not inside a name or a cell's
        // reference ("A4", "LOG10").
        const bool number = (std::isdigit(static_cast<unsigned char>(c)) ||
                             (c == '.' && i + 1 < s.size() &&
                              std::isdigit(static_cast<unsigned char>(s[i + 1])))) &&
                            !(i > 0 && (std::isalnum(static_cast<unsigned char>(s[i - 1])) ||
                                        s[i - 1] == '$' || s[i - 1] == '.'));
        if (number) {
            out += NumberKey(s, i);
            continue;
        }
        // A reference's row is written back as its number: "X050" is X50.
        if (c == '0' && i > 0 &&
            (std::isalpha(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '$') &&
            i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
            while (i + 1 < s.size() && s[i] == '0' &&
                   std::isdigit(static_cast<unsigned char>(s[i + 1])))
                ++i;
            out += s[i];
            continue;
        }
        if (c == ':')
            out += "..";
        else if (c == '=' && i > 0 && before != '=' && before != '<' && before != '>' &&
                 before != '!' && (i + 1 >= s.size() || s[i + 1] != '='))
            out += "==";
        else if (c != ' ' && c != '\t' && c != '\n')  // what the engine reads past
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

namespace {

std::string CellName(ROWCOL row, ROWCOL col) {
    return std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row);
}

}  // namespace

// What the grid's number reader makes of a typed text: blanks first, then "(" for a negative
// number and "$" for money; digits, signs (not in parentheses), one point, one exponent (not
// in parentheses), commas between groups of three digits, ")" last, blanks at the end (after
// the ")" too: they end the text, not the number).
std::optional<double> ReadAsNumber(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return std::nullopt;
    const bool parens = text[i] == '(';
    i += parens ? 1 : 0;
    i += i < text.size() && text[i] == '$' ? 1 : 0;
    std::string number;
    std::vector<std::size_t> commas;
    std::size_t point = std::string::npos, exponent = std::string::npos,
                closing = std::string::npos, end = text.size();
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') {
            if (text.find_first_not_of(' ', i) != std::string::npos)
                return std::nullopt;
            end = i;
            break;
        }
        if (closing != std::string::npos)
            return std::nullopt;
        if (std::isdigit(static_cast<unsigned char>(c)) || ((c == '+' || c == '-') && !parens))
            number += c;
        else if (c == ',' && commas.size() < 19)
            commas.push_back(i);
        else if (c == '.' && point == std::string::npos)
            point = i, number += c;
        else if ((c == 'e' || c == 'E') && !parens && exponent == std::string::npos)
            exponent = i, number += c;
        else if (c == ')' && parens && text.find_first_not_of(' ', i + 1) == std::string::npos)
            closing = i;
        else
            return std::nullopt;
    }
    const std::size_t anchor = point != std::string::npos      ? point
                               : closing != std::string::npos  ? closing
                               : exponent != std::string::npos ? exponent
                                                               : end;
    for (std::size_t at : commas)
        if (at > anchor || (anchor - at) % 4 != 0)
            return std::nullopt;
    if (parens != (closing != std::string::npos) ||
        number.find_first_of("0123456789") == std::string::npos)
        return std::nullopt;
    char* stop = nullptr;
    const double v = std::strtod(number.c_str(), &stop);
    if (!stop || *stop != '\0')
        return std::nullopt;
    return parens ? -v : v;
}

namespace {

// The number a formula of one decimal number alone stands for ("=1", "= 2.50", "=.5e3"): the
// sheet keeps such a formula as that number and drops its text. A hexadecimal number, a sign,
// brackets or anything else after the number keep the formula.
std::optional<double> FormulaOfOneNumber(const std::string& typed) {
    if (typed.empty() || typed[0] != '=')
        return std::nullopt;
    const auto digit = [&typed](std::size_t i) {
        return i < typed.size() && std::isdigit(static_cast<unsigned char>(typed[i]));
    };
    std::size_t i = typed.find_first_not_of(" \t", 1);
    if (i == std::string::npos)
        return std::nullopt;
    const std::size_t start = i;
    // Digits with a point and digits after it (possibly none), or a point and digits; the
    // exponent letter is a lower-case "e" with digits after its sign.
    if (digit(i)) {
        while (digit(i)) ++i;
        if (i < typed.size() && typed[i] == '.')
            for (++i; digit(i);) ++i;
    } else if (typed[i] == '.' && digit(i + 1)) {
        for (++i; digit(i);) ++i;
    } else {
        return std::nullopt;
    }
    if (i < typed.size() && typed[i] == 'e') {
        std::size_t e = i + 1;
        if (e < typed.size() && (typed[e] == '+' || typed[e] == '-'))
            ++e;
        if (digit(e))
            for (i = e; digit(i);) ++i;
    }
    // A hexadecimal number begins "0x"; a name or anything else may not follow.
    if (typed.find_first_not_of(" \t", i) != std::string::npos)
        return std::nullopt;
    return std::strtod(typed.substr(start, i - start).c_str(), nullptr);
}

bool SameNumber(double n, const std::string& stored) {
    double b = 0;
    return WholeNumber(stored, b) && (n == b || std::fabs(n - b) <= 1e-12 * std::fabs(n));
}

}  // namespace

bool SameInput(const std::string& typed, const std::string& stored) {
    double a = 0, b = 0;
    if (const std::optional<double> n = ReadAsNumber(typed))
        return SameNumber(*n, stored);
    if (const std::optional<double> n = FormulaOfOneNumber(typed); n && SameNumber(*n, stored))
        return true;
    if (typed == stored || stored == "'" + typed || (Trimmed(typed).empty() && stored.empty()))
        return true;
    // A leading apostrophe marks what follows as a text; with nothing after it the text is
    // empty, and an empty text leaves the cell empty.
    if (typed == "'" && stored.empty())
        return true;
    if (WholeNumber(typed, a) && WholeNumber(stored, b))
        return a == b || std::fabs(a - b) <= 1e-12 * std::fabs(a);
    if (FormulaKey(typed) == "#N/A")
        return stored == "=NA()";
    return !typed.empty() && typed[0] == '=' && FormulaKey(typed) == FormulaKey(stored);
}

FormulaCheckTally& FormulaCheckCounts() {
    static FormulaCheckTally tally;
    return tally;
}

namespace {

// A cell's input as its editing text gives it: a formula, a text after "'", "#N/A" and
// "Error!" for a value without a formula, nothing for an empty cell; any other text is a
// number, read from the cell itself (its editing text holds only 14 digits of it).
BlockInput InputOf(const CGXFormulaSheet& sheet, ROWCOL row, ROWCOL col) {
    const std::string text = sheet.GetFormulaText(row, col);
    BlockInput in;
    if (text.empty())
        return in;
    if (text[0] == '=') {
        in.kind = BlockInput::Kind::Formula;
        in.text = text;
    } else if (text[0] == '\'') {
        in.kind = BlockInput::Kind::Text;
        in.text = text.substr(1);
    } else if (text == "#N/A") {
        in.kind = BlockInput::Kind::NotAvailable;
    } else if (text == "Error!") {
        in.kind = BlockInput::Kind::Error;
    } else {
        in.kind = BlockInput::Kind::Number;
        in.number = sheet.GetNumberValue(row, col);
    }
    return in;
}

}  // namespace

std::string StaleFormulaCheck(CGXGridWnd& grid, const CGXFormulaSheet& sheet) {
    const ROWCOL rows = grid.GetRowCount(), cols = grid.GetColCount();
    BlockEvaluator reader(static_cast<int>(rows), static_cast<int>(cols), [&sheet](int r, int c) {
        return InputOf(sheet, static_cast<ROWCOL>(r), static_cast<ROWCOL>(c));
    });
    // What the reader cannot say goes to a sheet of the same engine that knows nothing of how
    // the inputs came there. A number's editing text has 14 significant digits, fewer than a
    // number typed may hold: the fresh sheet takes the number itself.
    std::unique_ptr<CGXFormulaSheet> fresh;
    const auto afresh = [&](ROWCOL row, ROWCOL col) {
        if (!fresh) {
            fresh = std::make_unique<CGXFormulaSheet>();
            for (ROWCOL r = 1; r <= rows; ++r)
                for (ROWCOL c = 1; c <= cols; ++c)
                    if (const std::string input = sheet.GetFormulaText(r, c); !input.empty()) {
                        fresh->SetFormulaInput(r, c, input);
                        if (ReadAsNumber(input))
                            fresh->SetNumberValue(r, c, sheet.GetNumberValue(r, c));
                    }
            fresh->Recalc(true);
        }
        return fresh->GetValueText(row, col);
    };
    FormulaCheckTally& tally = FormulaCheckCounts();
    for (ROWCOL r = 1; r <= rows; ++r)
        for (ROWCOL c = 1; c <= cols; ++c) {
            const std::string shown = grid.GetValueRowCol(r, c);
            const std::optional<Shown> want =
                reader.ShownAt(static_cast<int>(r), static_cast<int>(c));
            const bool formula =
                !sheet.GetFormulaText(r, c).empty() && sheet.GetFormulaText(r, c)[0] == '=';
            // A number without a formula may be shown in a format of its cell's own (a date
            // typed): by value or, when not, as the engine shows it.
            if (want && (ShowsAs(shown, *want) || want->kind != Shown::Kind::Number || formula)) {
                ++(formula ? tally.formulasRead : tally.valuesRead);
                if (!ShowsAs(shown, *want))
                    return "[formula result other than its formula gives] " + CellName(r, c) +
                           " \"" + sheet.GetFormulaText(r, c) + "\" shows \"" + shown +
                           "\", worked out \"" + Describe(*want) + "\"";
                continue;
            }
            ++(formula ? tally.formulasAfresh : tally.valuesAfresh);
            if (const std::string again = afresh(r, c); shown != again)
                return "[formula result other than its formula gives] " + CellName(r, c) + " \"" +
                       sheet.GetFormulaText(r, c) + "\" shows \"" + shown +
                       "\", evaluated afresh \"" + again + "\"";
        }
    return {};
}

}  // namespace sessions
