// The older way of painting a grid: cell by cell, row by row. The backgrounds go first, runs of
// cells with the same interior joined into rectangles across rows and columns; then every cell
// through the grid's cell drawing (each row clipped to its band), then all column lines and all
// row lines, and the current cell's frame. A grid paints this way once its parameter object asks
// for it, and goes on doing so.
#pragma once

#include "grid/core/CGXAbstractFeatures.h"
#include "grid/core/GXMonochromeBrush.h"

class CGXGridOldDrawingImp : public CGXAbstractGridOldDrawingImp {
public:
    bool DrawCells(CGXGridCore* grid, fw::DeviceContext* dc, GX_DRAW_CONTEXT& ctx) override;
    void DrawBackground(CGXGridCore* grid, GX_DRAW_CONTEXT& ctx) override;
};
