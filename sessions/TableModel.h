// What the grid's commands on whole rows must leave, worked out from the rows as they were and
// never by asking the grid: the order a sort by a column's header gives, the rows a move puts
// where, the source each filled row or column takes, the copy text a fill stores.
//
// Where the order is not settled by what the sort is for (two texts whose order a locale's
// collation decides, a number written in a form a locale reads its own way, keys that may all
// be dates), the model says it cannot tell, and the session checks nothing there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sessions::model {

// How a sort by a column's header compares the column's texts: as numbers when every text that
// is not empty is made of "0123456789,.-e " with a minus sign only at its start, as texts when
// one is not; `Unknown` when every text that is not empty might be read as a date (three
// numbers, or a time), where the model does not follow the date reader.
enum class SortKeyType { Numeric, Text, Unknown };

bool SortNumberText(const std::string& text);
// Whether a date and time reader might take the text: it has a colon, or three numbers, or two
// and a month's name, and nothing a date is never written with.
bool MaybeDate(const std::string& text);
SortKeyType DetectSortKeyType(const std::vector<std::string>& keys);

// The number a numeric key reads: its leading decimal number after blanks, 0 for a text without
// one (an empty one too); nothing when the model cannot tell (an exponent out of range).
std::optional<double> SortNumber(const std::string& text);

// Two key texts compared as a sort of that type compares them: -1, 0 or 1 for ascending order;
// nothing where the model cannot tell. Texts compare without regard to case; only where they
// first differ in a letter or digit, or where one ends and the other goes on with one, is their
// order the same in every collation.
std::optional<int> CompareSortKeys(SortKeyType type, const std::string& a, const std::string& b);

// The block of rows first..last moved so that its first row becomes `dest`: for each row of the
// grid (index 0 unused) the row it held before. Rows outside the block and its way keep theirs.
std::vector<std::size_t> RowsAfterMove(std::size_t rows, std::size_t first, std::size_t last,
                                       std::size_t dest);
// The destination of rows first..last dropped on row `target`: the target itself above the
// block, the target less the block's size below it; nothing when dropped onto the block or
// just after it.
std::optional<std::size_t> DropDestination(std::size_t first, std::size_t last, std::size_t target);
// The row a current cell in row `row` is in after rows first..last moved to `dest`.
std::size_t RowAfterMove(std::size_t row, std::size_t first, std::size_t last, std::size_t dest);

// A block of cells, rows top..bottom and columns left..right.
struct Block {
    std::size_t top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const Block&) const = default;
    bool Contains(std::size_t row, std::size_t col) const {
        return row >= top && row <= bottom && col >= left && col <= right;
    }
};

// What a fill of `target` from `source` does to one cell: nothing, cleared (the block shrank),
// or given the copy text of the source cell at `from`.
struct FillOutcome {
    enum Kind { Unchanged, Cleared, Copied } kind = Unchanged;
    std::size_t fromRow = 0, fromCol = 0;
};
FillOutcome FillOf(const Block& source, const Block& target, std::size_t row, std::size_t col);

// The copy text of a plain text cell's value: the value itself; nothing when it holds a tab or a
// line break, which the copy writes in a form the model leaves to the clipboard's settings.
std::optional<std::string> PlainCopyText(const std::string& value);

}  // namespace sessions::model
