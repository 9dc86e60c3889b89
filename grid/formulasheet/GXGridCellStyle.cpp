/*
 * Gives the grid style held by an engine cell's style, or null when it holds none.
 */
#include "grid/formulasheet/GXGridCellStyle.h"

CGXStyle* GXCellGridStyle(const formula::GXEngineCell& cell) {
    auto* s = dynamic_cast<GXGridCellStyle*>(cell.style());
    return s ? &s->Style() : nullptr;
}
