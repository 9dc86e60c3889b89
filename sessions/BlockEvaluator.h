// What each cell of the formula block must show, worked out by a reader of its own: a small
// parser and arithmetic for the formulas the sessions type (numbers, relative and "$"
// references, ranges, + - * / and unary minus, percent, comparisons, "&" of texts, quoted
// texts with their escapes, SUM and NA), so that a wrong sum, a wrong division or a text cut
// on its way through the engine is seen even when a fresh sheet of the same engine would
// compute it just as wrongly. Nothing here calls the grid's formula code.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace sessions {

// A cell's input as the block holds it.
struct BlockInput {
    enum class Kind { Empty, Number, Text, NotAvailable, Error, Formula };
    Kind kind = Kind::Empty;
    double number = 0;
    std::string text;  // Text: the text; Formula: the formula text ("=..." as stored)
};

// What a cell must show.
struct Shown {
    enum class Kind { Empty, Number, Text, NotAvailable, Error, Cycle };
    Kind kind = Kind::Empty;
    double number = 0;
    double slack = 0;  // how far the number may be off: literals written with 14 digits
    std::string text;
};

// The display of a shown value ("Error!", "#N/A", "Cycle!", the text; a number as a readable
// value); for failure messages.
std::string Describe(const Shown& s);

// Whether `text`, what the grid shows, is what `want` says: a number by its value, the rest as
// written.
bool ShowsAs(const std::string& text, const Shown& want);

class BlockEvaluator {
public:
    // `input(row, col)` gives the cell's input, rows and columns counted from 1; cells past
    // `rows` and `cols` are empty.
    BlockEvaluator(int rows, int cols, std::function<BlockInput(int, int)> input);
    ~BlockEvaluator();

    // What the cell shows; none when its formula, or one it reads, is outside what this reader
    // reads (a function it does not know, a doubt about a number near a decision).
    std::optional<Shown> ShownAt(int row, int col);

private:
    friend class FormulaReader;
    struct Formula;

    const BlockInput& Input(int row, int col);
    Formula* Parsed(int row, int col);
    std::optional<bool> ReachesCycle(int row, int col);
    Shown CellValue(int row, int col);
    int LastRow() const { return rows_; }
    int LastCol() const { return cols_; }

    int rows_, cols_;
    std::function<BlockInput(int, int)> input_;
    std::map<std::pair<int, int>, BlockInput> inputs_;
    std::map<std::pair<int, int>, std::unique_ptr<Formula>> formulas_;
    std::map<std::pair<int, int>, std::optional<bool>> cycles_;
    std::map<std::pair<int, int>, Shown> values_;
    std::set<std::pair<int, int>> busy_;
};

}  // namespace sessions
