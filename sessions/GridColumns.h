// The columns of the session's grid: one for every cell control the factory makes for a plain
// grid, each with the style a program gives it and the model of what its cells hold.
#pragma once

#include "sessions/CellModel.h"

class CGXStyle;

namespace sessions {

struct Column {
    const char* name;
    unsigned control;
    const char* value;  // of every body cell at the start
    void (*extra)(CGXStyle&);
    model::Cell cell;
};

// The columns, in the grid's order at the start.
const std::vector<Column>& GridColumns();
// The column of that header text; null for none.
const Column* ColumnNamed(const std::string& name);
// A column whose cells keep this control (what a paste of styles gives a cell); null for none.
const Column* ColumnOfControl(unsigned control);

}  // namespace sessions
