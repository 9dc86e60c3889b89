/*
 * Paints the grid the older way, cell by cell. DrawCells runs only once the grid or its parameter
 * object asks for cell-by-cell drawing, and returns false otherwise. It calls DrawBackground
 * first, which clears each painted cell's background flag, then has the grid draw every cell, then
 * the lines and the current cell's frame. DrawBackground lays one base fill over the whole area
 * before joining equal interiors into rectangles, so each cell's background is painted once.
 */
#include "grid/features/CGXGridOldDrawingImp.h"

#include "framework/drawing/DeviceContext.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXBrush.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXStyle.h"
#include "grid/features/GXInstallSlot.h"

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;

// Black-and-white printing and one-bit bitmaps show no colours.
bool Monochrome(const GX_DRAW_CONTEXT& ctx) {
    return !ctx.colorBackground || ctx.dc->GetDeviceCaps(fw::NUMCOLORS) == 2;
}

bool NeedsBackground(const GX_DRAW_CONTEXT& ctx, std::size_t i) {
    // Spanned cells are left out of the runs, and so are cells with no style, whose interior could
    // not be read.
    return (ctx.flags[i] & gxnFlagBackground) && !(ctx.flags[i] & gxnFlagSpanned) && ctx.styles[i];
}
}  // namespace

void CGXGridOldDrawingImp::DrawBackground(CGXGridCore* grid, GX_DRAW_CONTEXT& ctx) {
    if (ctx.rowCount == 0 || ctx.colCount == 0)
        return;
    const bool mono = Monochrome(ctx);
    auto fill = [&](const fw::Rect& rect, const CGXBrush& brush) {
        grid->DrawBrushRect(ctx.dc, rect, mono ? GXMonochromeBrush(brush) : brush);
    };
    const CGXStyle& standard = grid->GetStandardStyle();
    const fw::Rect all{ctx.lefts.front(), ctx.tops.front(), ctx.lefts.back() + ctx.widths.back(),
                       ctx.tops.back() + ctx.heights.back()};
    // Without an interior in the standard style the base is solid white, so cells that draw no
    // background of their own still cover what lay there before.
    fill(all, standard.GetIncludeInterior() ? standard.GetInterior()
                                            : CGXBrush(fw::BS_SOLID, kWhite, 0));
    const CGXGridParam* param = grid->GetParam();
    // A transparent background ends here: neither the outside area nor any cell interior is
    // painted.
    if (param && param->m_bTransparentBackground)
        return;
    if (!grid->IsPrinting())
        grid->DrawOutsideArea(ctx);
    // Runs of equal interiors: to the right first, then down over whole matching row segments.
    for (int r = 0; r < ctx.rowCount; ++r) {
        for (int c = 0; c < ctx.colCount; ++c) {
            const std::size_t i = ctx.Cell(r, c);
            if (!NeedsBackground(ctx, i))
                continue;
            const CGXBrush& brush = ctx.styles[i]->GetInterior();
            auto matches = [&](int rr, int cc) {
                const std::size_t j = ctx.Cell(rr, cc);
                return NeedsBackground(ctx, j) && ctx.styles[j]->GetInterior() == brush;
            };
            // Example: if cells 0 to 2 of row r share the brush and cell 3 differs, right becomes
            // 3; bottom then grows for as long as cells 0 to 2 of the next row all match too.
            int right = c + 1;
            while (right < ctx.colCount && matches(r, right)) ++right;
            int bottom = r + 1;
            while (bottom < ctx.rowCount) {
                bool whole = true;
                for (int cc = c; cc < right && whole; ++cc) whole = matches(bottom, cc);
                if (!whole)
                    break;
                ++bottom;
            }
            // Clearing the flags makes the outer loops skip cells already inside a painted run, so
            // none is filled twice.
            for (int rr = r; rr < bottom; ++rr)
                for (int cc = c; cc < right; ++cc)
                    ctx.flags[ctx.Cell(rr, cc)] &= static_cast<std::uint16_t>(~gxnFlagBackground);
            const fw::Rect run{ctx.lefts[c], ctx.tops[r],
                               ctx.lefts[right - 1] + ctx.widths[right - 1],
                               ctx.tops[bottom - 1] + ctx.heights[bottom - 1]};
            fill(run, brush);
        }
    }
}

bool CGXGridOldDrawingImp::DrawCells(CGXGridCore* grid, fw::DeviceContext* dc,
                                     GX_DRAW_CONTEXT& ctx) {
    const CGXGridParam* param = grid->GetParam();
    // Returning false leaves the painting to the caller's own drawing.
    if (!grid->m_bCellByCellDrawing && !(param && param->m_bDrawCellByCell))
        return false;
    // The grid's member is latched, so it keeps drawing this way even after the parameter's flag
    // is cleared.
    grid->m_bCellByCellDrawing = true;
    DrawBackground(grid, ctx);
    for (int r = 0; r < ctx.rowCount; ++r) {
        // A row keeps to its band, so that nothing a cell draws reaches into its neighbours;
        // a span drawn from this row reaches further and leaves the row unclipped.
        bool spans = false;
        for (int c = 0; c < ctx.colCount && !spans; ++c)
            spans = (ctx.flags[ctx.Cell(r, c)] & gxnFlagSpanned) != 0;
        // Saving and restoring the device context around each row confines the clip to that row
        // alone.
        const int saved = dc->SaveDC();
        if (!spans && ctx.colCount > 0)
            dc->IntersectClipRect(fw::Rect{ctx.lefts.front(), ctx.tops[r],
                                           ctx.lefts.back() + ctx.widths.back(),
                                           ctx.tops[r] + ctx.heights[r]});
        for (int c = 0; c < ctx.colCount; ++c) grid->DrawGridCell(ctx, r, c);
        dc->RestoreDC(saved);
    }
    for (int c = 0; c < ctx.colCount; ++c) grid->DrawColumnLines(ctx, c);
    for (int r = 0; r < ctx.rowCount; ++r) grid->DrawRowLines(ctx, r);
    // The frame is an inversion: drawn here, the core must not draw it again.
    if (ctx.currentControl && !dc->IsPrinting())
        ctx.currentControl->DrawFrame(*dc, ctx.currentInner);
    ctx.currentControl = nullptr;
    return true;
}

void CGXGridCore::InstallOldDrawingImp() {
    GXInstallSlot<CGXGridOldDrawingImp>(*this, 4);
}
