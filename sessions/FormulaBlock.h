// The session grid's formula block: a grid of its own whose cell store computes, its inputs as
// a user types them, and what every cell must show: the result of evaluating each stored
// formula afresh, in a sheet of its own that has seen nothing of the session.
#pragma once

#include <cstddef>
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

// A formula's text in the form the engine writes it back: blanks gone, names and references
// in capitals, ranges from top left to bottom right joined by "..", "==" for "=", numbers in
// one form of their own.
std::string FormulaKey(const std::string& raw);

// The first cell whose shown result differs from what its formula gives, as "[formula result
// ...] ..."; "" when all agree. What a formula gives is worked out by the sessions' own reader
// of formulas (BlockEvaluator); a formula outside what it reads is evaluated afresh, in a sheet
// of its own that has seen nothing of the session.
std::string StaleFormulaCheck(CGXGridWnd& grid, const CGXFormulaSheet& sheet);

// How many cells the check has judged so far, by the reader or afresh, formulas and values
// apart: how much still rests on the engine judging itself.
struct FormulaCheckTally {
    std::size_t formulasRead = 0, formulasAfresh = 0, valuesRead = 0, valuesAfresh = 0;
};
FormulaCheckTally& FormulaCheckCounts();

}  // namespace sessions
