// The session grid's formula block: a grid of its own whose cell store computes, its inputs as
// a user types them, and what every cell must show: the result of evaluating each stored
// formula afresh, in a sheet of its own that has seen nothing of the session.
#pragma once

#include <optional>
#include <string>

class CGXGridWnd;
class CGXFormulaSheet;

namespace sessions {

constexpr int kFormulaRows = 6;
constexpr int kFormulaCols = 4;
// Inputs as a user types them; B6 refers to itself (a cycle) and A4/0 is an error.
extern const char* const kFormulaInputs[kFormulaRows][kFormulaCols];

// The number a typed text is to the grid's number reader (a formula cell stores it as that
// number); none when the text is no number to it.
std::optional<double> ReadAsNumber(const std::string& text);

// Whether a formula cell that holds `stored` (its editing text) holds what was typed as `typed`:
// a number as a number, a formula as a formula (references in capitals, ranges with ".."), other
// text as a text (the editing text starts with "'").
bool SameInput(const std::string& typed, const std::string& stored);

// The first cell whose shown result differs from what its formula gives when every stored
// formula is evaluated afresh, as "[formula result ...] ..."; "" when all agree.
std::string StaleFormulaCheck(CGXGridWnd& grid, const CGXFormulaSheet& sheet);

}  // namespace sessions
