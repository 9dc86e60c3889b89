// Grid drawing: painting the invalid part of the grid in passes (backgrounds, cells through
// their controls, lines and borders, inversion), and the line, border and brush helpers. Everything
// is drawn where the device context points: the paint context of the window, a memory bitmap, or
// (for immediate drawing) the grid DC over the window's backing image.
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/GXMonochromeBrush.h"

#include <QImage>

#include <algorithm>

namespace {
// Painting starts in OnGridDraw, which bails out in states where nothing may be drawn,
// resynchronises the scroll bars and paints either straight into the device context or into a
// memory image that is then copied across. PaintClipBox maps the clip box to a range of cells, and
// OnGridDrawRange builds a GX_DRAW_CONTEXT for it: the visible rows and columns with their
// positions and sizes, then a style pointer and a flag word for each cell, filled in by
// PrepareCells. The passes then run in a fixed order: standard interior, background runs, cells,
// row lines, the outside area, column lines, the current control's frame and finally inversion.
// The context is pushed on m_drawContexts for the duration, and m_exclusions and m_delayedCells
// carry state across paints after a recalculation.
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
}  // namespace

// A system foreground or a solid brush becomes black on white, and a solid one then gets white as
// its colour too, so it fills white; any other brush becomes white over black. Example: a solid
// red brush fills white, a hatched blue one draws a white hatch on black.
CGXBrush GXMonochromeBrush(const CGXBrush& brush) {
    CGXBrush bw = brush;
    if (brush.Foreground().IsSystem() || brush.GetStyle() == fw::BS_SOLID) {
        bw.SetColor(kBlack).SetBkColor(kWhite);
        if (brush.GetStyle() == fw::BS_SOLID)
            bw.SetColor(kWhite);
    } else {
        bw.SetColor(kWhite).SetBkColor(kBlack);
    }
    return bw;
}

// --- painting
// ---------------------------------------------------------------------------------------

void CGXGridCore::OnGridDraw(fw::DeviceContext* dc) {
    // Nothing is drawn before initialisation, without a parameter object, while updates are locked
    // or while printing runs.
    if (!m_bInitDone || !m_pParam || UpdatesLocked() || m_bPrintInProgress)
        return;
    // The scroll bars follow the counts; when that changes the layout, the whole window is
    // painted again instead.
    const fw::Rect before = GetGridRect();
    UpdateScrollbars(true, true);
    if (!(GetGridRect() == before)) {
        if (m_pGridWnd)
            m_pGridWnd->Invalidate();
        return;
    }
    fw::Rect clip;
    // With a null or empty clip box the whole grid rectangle is painted.
    if (dc->GetClipBox(clip) == fw::NULLREGION || clip.IsEmpty())
        clip = GetGridRect();
    // Only the value 1 selects the memory image; any other value draws straight into the given
    // context.
    if (m_nMemDCDrawing == 1)
        PaintThroughMemoryDC(dc, clip);
    else
        PaintClipBox(dc, clip);
    // The selection frame is drawn after the cells so that it lies over them, and not while it is
    // locked.
    if (m_bFrameShown && !m_bFrameLocked)
        DrawSelectionFrame(dc, m_frameRange, m_nFrameType, false);
}

void CGXGridCore::PaintClipBox(fw::DeviceContext* dc, const fw::Rect& clipBox) {
    // Base styles are re-cached and the object cache freed at the start of every paint, before any
    // cell style is looked up.
    ReCacheBaseStyles();
    FreeObjectCache();
    const fw::Rect grid = GetGridRect();
    const fw::Rect clip = fw::Intersect(clipBox, grid);
    // Nothing is drawn when the clip box misses the grid or there is no standard style to draw
    // with.
    if (clip.IsEmpty() || !m_pStyleStandard)
        return;
    // SaveDC pairs with RestoreDC below, so the font and the clip restriction set here do not
    // outlive this paint.
    const int saved = dc->SaveDC();
    if (m_pStyleStandard->GetIncludeFont())
        SelectZoomedFont(dc, m_pStyleStandard->GetFont());
    if (m_bDrawFrame) {
        dc->FrameRect(grid, fw::Brush::Solid(kBlack));
    }
    // The frame goes on first; only then is clipping narrowed to the grid, so cells never draw
    // past it.
    dc->IntersectClipRect(grid);
    ROWCOL top, left, bottom, right;
    CalcCellFromPoint({clip.left, clip.top}, top, left);
    // Right and bottom are exclusive edges, so the last pixel inside the clip is at right - 1 and
    // bottom - 1.
    CalcCellFromPoint({clip.right - 1, clip.bottom - 1}, bottom, right);
    const ROWCOL rows = GetRowCount(), cols = GetColCount();
    auto lastRow = [&] { return GetRowFromClientRow(GetClientRow(GetLastVisibleRow())); };
    // A corner that falls on no cell comes back as GX_INVALID; it is replaced by the last visible
    // row or column, capped at the count.
    if (top == GX_INVALID)
        top = std::min(rows, lastRow());
    if (left == GX_INVALID)
        left = std::min(cols, GetLastVisibleCol());
    if (bottom == GX_INVALID)
        bottom = std::min(rows, GetLastVisibleRow());
    if (right == GX_INVALID)
        right = std::min(cols, GetLastVisibleCol());
    // Taking the maximum keeps the range from being inverted when a fallback lands before the
    // other corner.
    OnGridDrawRange(top, left, std::max(top, bottom), std::max(left, right), dc);
    dc->RestoreDC(saved);
    // The exclusion rectangles gathered during a recalculation paint are dropped once this paint
    // ends, so the next one starts with none.
    m_exclusions.clear();
}

void CGXGridCore::PaintThroughMemoryDC(fw::DeviceContext* dc, const fw::Rect& clip) {
    // The image is exactly the clip's size; moving the window origin to the clip's corner maps
    // grid coordinates into it. Example: clip {100,50,300,150} gives a 200×100 image, with point
    // (100,50) landing on pixel (0,0).
    QImage image(clip.Width(), clip.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        fw::DeviceContext mem(&image);
        mem.SetWindowOrg(clip.left, clip.top);
        OnGridPrepareDC(&mem);
        PaintClipBox(&mem, clip);
        // The drawing is flushed into the image before it is copied; the inner block ends the
        // memory context before the image goes.
        mem.Flush();
        for (const fw::Rect& r : m_exclusions) dc->ExcludeClipRect(r);
        dc->BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &mem, clip.left, clip.top,
                   fw::SRCCOPY);
    }
}

void CGXGridCore::FillDrawContext(GX_DRAW_CONTEXT& ctx, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                  ROWCOL right) {
    ctx.top = top;
    ctx.left = left;
    ctx.bottom = bottom;
    ctx.right = right;
    const ROWCOL ct = GetClientRow(top), cb = GetClientRow(bottom);
    const ROWCOL cl = GetClientCol(left), cr = GetClientCol(right);
    const ROWCOL rowCount = GetRowCount(), colCount = GetColCount();
    const fw::Rect grid = GetGridRect();
    // Rows are walked from the top client row; the walk stops at a row past the count, or once a
    // row reaches the grid's bottom edge, and that partly visible row is kept.
    int y = CalcTopOfClientRow(ct);
    for (ROWCOL i = ct; i <= cb; ++i) {
        const ROWCOL row = GetRowFromClientRow(i);
        if (row > rowCount)
            break;
        const int h = GetRowHeight(row);
        ctx.rows.push_back(row);
        ctx.tops.push_back(y);
        ctx.heights.push_back(h);
        y += h;
        if (y >= grid.bottom)
            break;
    }
    // A sentinel follows the last row: the next row, or 0 when there is none. So rows holds one
    // more entry than tops and heights. Example: rows 5 to 7 with 7 rows in all give rows
    // {5,6,7,0}.
    const ROWCOL nextRow =
        ctx.rows.empty() ? 0 : GetRowFromClientRow(GetClientRow(ctx.rows.back()) + 1);
    ctx.rows.push_back(nextRow <= rowCount ? nextRow : 0);
    int x = CalcLeftOfClientCol(cl);
    for (ROWCOL i = cl; i <= cr; ++i) {
        const ROWCOL col = GetColFromClientCol(i);
        if (col > colCount)
            break;
        const int w = GetColWidth(col);
        ctx.cols.push_back(col);
        ctx.lefts.push_back(x);
        ctx.widths.push_back(w);
        x += w;
        if (x >= grid.right)
            break;
    }
    // Columns get the same sentinel; DrawOutsideArea reads a 0 there as "no column after the last
    // one".
    const ROWCOL nextCol =
        ctx.cols.empty() ? 0 : GetColFromClientCol(GetClientCol(ctx.cols.back()) + 1);
    ctx.cols.push_back(nextCol <= colCount ? nextCol : 0);
    // The counts come from the size arrays, not from rows and cols, because those carry the
    // sentinel.
    ctx.rowCount = static_cast<int>(ctx.heights.size());
    ctx.colCount = static_cast<int>(ctx.widths.size());
    // Styles and flags hold one entry per cell, indexed through ctx.Cell. Example: 3 rows by 4
    // columns give 12 entries, all starting as null styles with zero flags.
    ctx.styles.assign(static_cast<std::size_t>(ctx.rowCount) * ctx.colCount, nullptr);
    ctx.flags.assign(ctx.styles.size(), 0);
}

void CGXGridCore::OnGridDrawRange(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                  fw::DeviceContext* dc) {
    GX_DRAW_CONTEXT ctx;
    ctx.dc = dc;
    ++m_nDrawNesting;
    // The context lives on the stack, and Pop's destructor pops it and lowers the nesting count on
    // every return, the early one included.
    m_drawContexts.push_back(&ctx);
    struct Pop {
        CGXGridCore* core;
        ~Pop() {
            core->m_drawContexts.pop_back();
            --core->m_nDrawNesting;
        }
    } pop{this};

    FillDrawContext(ctx, top, left, bottom, right);
    const CGXProperties* props = GetProperties();
    // Black and white applies only while printing and only when the properties ask for it; the
    // background is then white and backgrounds are drawn monochrome.
    const bool blackWhite = m_bPrintInProgress && props && props->GetBlackWhite();
    ctx.colorBackground = !blackWhite;
    ctx.background =
        blackWhite
            ? kWhite
            : (m_pStyleStandard ? m_pStyleStandard->GetInterior().GetColorResolved() : kWhite) &
                  0xFFFFFFu;
    // Inversion is done on screen only, and only when there is a selection; PrepareCells relies on
    // this to dereference m_pParam safely.
    ctx.invertSelection = !dc->IsPrinting() && m_pParam && !m_pParam->m_SelRects.IsEmpty();
    // The cached style of the current cell is dropped when that cell lies in the range being drawn
    // and the current cell is not locked.
    if (IsCurrentCell() && !m_bLockCurrentCell && m_nCurrentRow >= top && m_nCurrentRow <= bottom &&
        m_nCurrentCol >= left && m_nCurrentCol <= right)
        m_pCurrentCellStyle.reset();

    // Cells marked for redraw after a recalculation. While the paint that follows the
    // recalculation runs, only they get new pixels: the others keep theirs (their rectangles go
    // on the exclusion list and the context leaves them out).
    std::vector<std::pair<int, int>> marked;
    // Marks are gathered whether or not a recalculation paint is running, so that they can be
    // cleared after a normal paint too; cells of zero size are skipped.
    for (int r = 0; r < ctx.rowCount; ++r)
        for (int c = 0; c < ctx.colCount; ++c)
            if (ctx.heights[r] > 0 && ctx.widths[c] > 0 && IsRecalcCell(ctx.rows[r], ctx.cols[c]))
                marked.emplace_back(r, c);
    if (m_bRecalcDrawing) {
        std::vector<char> isMarked(ctx.styles.size(), 0);
        for (const auto& [r, c] : marked) isMarked[ctx.Cell(r, c)] = 1;
        for (int r = 0; r < ctx.rowCount; ++r)
            for (int c = 0; c < ctx.colCount; ++c) {
                if (isMarked[ctx.Cell(r, c)])
                    continue;
                const fw::Rect cell{ctx.lefts[c], ctx.tops[r], ctx.lefts[c] + ctx.widths[c],
                                    ctx.tops[r] + ctx.heights[r]};
                m_exclusions.push_back(cell);
                dc->ExcludeClipRect(cell);
            }
        // With nothing marked, nothing at all is drawn, and Pop still unwinds the context.
        if (marked.empty())
            return;
    }
    PrepareCells(ctx);
    // When the old drawing feature in slot 4 draws the cells, the pass drawing is skipped, but the
    // outside area, lines, control frame and inversion still follow.
    if (!DrawOldStyleCells(ctx))
        DrawCellPasses(ctx);
    if (!m_pParam || m_pParam->m_bPaintOutside)
        DrawOutsideArea(ctx);
    // Column lines come after all rows, so vertical lines lie over the cell contents and the
    // horizontal lines.
    for (int c = 0; c < ctx.colCount; ++c) DrawColumnLines(ctx, c);
    // The current cell's control frame is drawn after the lines and only on screen; DrawGridCell
    // sets currentControl only for an inactive control.
    if (ctx.currentControl && !dc->IsPrinting())
        ctx.currentControl->DrawFrame(*dc, ctx.currentInner);
    if (ctx.invertSelection || m_bSelectCurrentCell)
        DrawInvertedCells(ctx);
    // Drawn: the marks go (after a recalculation, once it has finished with them).
    for (const auto& [r, c] : marked) {
        if (m_bRecalcDrawing)
            m_delayedCells.emplace_back(ctx.rows[r], ctx.cols[c]);
        else
            ClearRecalcCell(ctx.rows[r], ctx.cols[c]);
    }
}

bool CGXGridCore::DrawOldStyleCells(GX_DRAW_CONTEXT& ctx) {
    // With no feature in slot 4, or one of another type, the call answers false and the pass
    // drawing runs.
    auto* f = dynamic_cast<CGXAbstractGridOldDrawingImp*>(GetFeatureSlot(4));
    return f && f->DrawCells(this, ctx.dc, ctx);
}

// Row by row: the backgrounds, the cells through their controls and the horizontal lines.
void CGXGridCore::DrawCellPasses(GX_DRAW_CONTEXT& ctx) {
    if (ctx.rowCount > 0 && ctx.colCount > 0) {
        // The standard interior under the range; cells of another interior fill theirs. A
        // cell of another solid colour is covered whole by its row's background run: the
        // standard interior is not filled under it first (most of a grid's area is often
        // such cells, and filling is most of what drawing them costs).
        CGXBrush standard = m_pStyleStandard ? m_pStyleStandard->GetInterior() : CGXBrush();
        // In black and white the standard interior is replaced by solid white, whatever the style
        // says.
        if (!ctx.colorBackground)
            standard = CGXBrush(fw::BS_SOLID, kWhite, 0);
        // A pattern is filled in one piece, as on paper it is stretched over what it fills.
        // A span of another solid interior fills its cells too, as it draws them.
        const bool piecewise = standard.GetStyle() == fw::BS_SOLID && !ctx.dc->IsPrinting();
        const bool spansFill = GetDrawSpannedCellsImp() != nullptr;
        // True when a cell will cover its own rectangle, so the standard run may skip it. With a
        // non-solid standard, while printing, or for a cell without a style the answer is false. A
        // spanned cell counts only when the span feature exists and the cell includes an interior
        // unlike the standard one.
        auto fillsItself = [&](int r, int c) {
            const std::size_t i = ctx.Cell(r, c);
            if (!piecewise || !ctx.colorBackground || !ctx.styles[i] ||
                ctx.styles[i]->GetInterior().GetStyle() != fw::BS_SOLID)
                return false;
            if (ctx.flags[i] & gxnFlagSpanned)
                return spansFill && ctx.styles[i]->GetIncludeInterior() &&
                       !(ctx.styles[i]->GetInterior() == standard);
            return (ctx.flags[i] & gxnFlagBackground) != 0;
        };
        // Consecutive cells that do not fill themselves share one rectangle. Example: five columns
        // where only column 2 fills itself give two fills, for columns 0–1 and 3–4. When not
        // piecewise, each row is one fill.
        for (int r = 0; r < ctx.rowCount; ++r) {
            for (int c = 0; c < ctx.colCount;) {
                if (fillsItself(r, c)) {
                    ++c;
                    continue;
                }
                int end = c + 1;
                while (end < ctx.colCount && !fillsItself(r, end)) ++end;
                DrawBrushRect(
                    ctx.dc,
                    fw::Rect{ctx.lefts[c], ctx.tops[r], ctx.lefts[end - 1] + ctx.widths[end - 1],
                             ctx.tops[r] + ctx.heights[r]},
                    standard);
                c = end;
            }
        }
    }
    // Each row gets its background runs, then its cells, then its own horizontal lines, before the
    // next row starts.
    for (int r = 0; r < ctx.rowCount; ++r) {
        DrawBackgroundRuns(ctx, r);
        for (int c = 0; c < ctx.colCount; ++c) DrawGridCell(ctx, r, c);
        DrawRowLines(ctx, r);
    }
}

void CGXGridCore::PrepareCells(GX_DRAW_CONTEXT& ctx) {
    const bool threeD = Is3dLook();
    const bool horz = GetDisplayHorzLines(), vert = GetDisplayVertLines();
    const ROWCOL frozenRows = GetFrozenRows(), frozenCols = GetFrozenCols();
    const ROWCOL topRow = GetTopRow(), leftCol = GetLeftCol();
    const CGXBrush standard = m_pStyleStandard ? m_pStyleStandard->GetInterior() : CGXBrush();
    for (int r = 0; r < ctx.rowCount; ++r) {
        const ROWCOL row = ctx.rows[r];
        for (int c = 0; c < ctx.colCount; ++c) {
            const ROWCOL col = ctx.cols[c];
            const std::size_t i = ctx.Cell(r, c);
            // Cells of zero height or width keep a null style, which makes every later pass skip
            // them.
            if (ctx.heights[r] <= 0 || ctx.widths[c] <= 0)
                continue;
            const CGXStyle& style = LookupStyleRowCol(row, col);
            ctx.styles[i] = &style;
            std::uint16_t f = 0;
            // A cell is flagged for its own background only when it includes an interior that
            // differs from the standard one.
            if (style.GetIncludeInterior() && !(style.GetInterior() == standard))
                f |= gxnFlagBackground;
            if (style.GetIncludeBorders()) {
                if (style.HasBorder(gxBorderLeft))
                    f |= gxnFlagLeftBorder;
                if (style.HasBorder(gxBorderRight))
                    f |= gxnFlagRightBorder;
                if (style.HasBorder(gxBorderTop))
                    f |= gxnFlagTopBorder;
                if (style.HasBorder(gxBorderBottom))
                    f |= gxnFlagBottomBorder;
            }
            if (horz) {
                f |= gxnFlagHorzLine;
                // The frozen line lies between the last frozen row and the first scrolled row. 3D
                // look draws grid lines on bottom edges, so the last frozen row is flagged; flat
                // look draws on top edges, so the top row is flagged, provided it comes after the
                // frozen rows. Example: 2 frozen rows and top row 5 flag row 2 in 3D and row 5 in
                // flat look.
                const bool boundary =
                    frozenRows > 0 &&
                    (threeD ? row == frozenRows : row == topRow && row > frozenRows);
                if (boundary)
                    f |= gxnFlagHorzFrozen;
            }
            if (vert) {
                f |= gxnFlagVertLine;
                const bool boundary =
                    frozenCols > 0 &&
                    (threeD ? col == frozenCols : col == leftCol && col > frozenCols);
                if (boundary)
                    f |= gxnFlagVertFrozen;
            }
            if (ctx.invertSelection && m_pParam->m_SelRects.ContainsCell(row, col))
                f |= gxnFlagSel;
            ctx.flags[i] = f;
        }
    }
    // Spans take over their cells: one style, the span's borders, no lines inside. Merged and
    // floated spans are brought up to date for the painted cells first: run by run of adjacent
    // rows (the headers, the frozen rows, then the rows scrolled to), so that a page or a
    // window far down costs its own rows, not every row above it.
    for (int r = 0; r < ctx.rowCount && ctx.colCount > 0;) {
        // The run grows while row numbers follow on by one. Example: rows {0,1,2,10,11} give the
        // two updates 0–2 and 10–11.
        int last = r;
        while (last + 1 < ctx.rowCount && ctx.rows[last + 1] == ctx.rows[last] + 1) ++last;
        UpdateSpannedCells(
            CGXRange(ctx.rows[r], ctx.cols.front(), ctx.rows[last], ctx.cols[ctx.colCount - 1]));
        r = last + 1;
    }
    // A cell already flagged as spanned, for instance by an earlier call in this loop, is not
    // prepared again.
    if (CGXAbstractDrawSpannedCellsImp* spans = GetDrawSpannedCellsImp()) {
        for (int r = 0; r < ctx.rowCount; ++r)
            for (int c = 0; c < ctx.colCount; ++c)
                if (ctx.styles[ctx.Cell(r, c)] && !(ctx.flags[ctx.Cell(r, c)] & gxnFlagSpanned))
                    spans->PrepareSpannedCell(this, ctx, r, c);
    }
}

void CGXGridCore::DrawBackgroundRuns(GX_DRAW_CONTEXT& ctx, int r) {
    int c = 0;
    while (c < ctx.colCount) {
        const std::size_t i = ctx.Cell(r, c);
        // Cells without their own background are left to the standard interior already filled
        // under them.
        if (!(ctx.flags[i] & gxnFlagBackground)) {
            ++c;
            continue;
        }
        const CGXBrush& brush = ctx.styles[i]->GetInterior();
        int end = c + 1;
        while (end < ctx.colCount) {
            const std::size_t j = ctx.Cell(r, end);
            // The run grows over neighbours with the same interior; clearing their flag marks
            // their background as painted, so DrawGridCell sees no background pending for them.
            if (!(ctx.flags[j] & gxnFlagBackground) || !(ctx.styles[j]->GetInterior() == brush))
                break;
            ctx.flags[j] &= static_cast<std::uint16_t>(~gxnFlagBackground);
            ++end;
        }
        ctx.flags[i] &= static_cast<std::uint16_t>(~gxnFlagBackground);
        const fw::Rect run{ctx.lefts[c], ctx.tops[r], ctx.lefts[end - 1] + ctx.widths[end - 1],
                           ctx.tops[r] + ctx.heights[r]};
        // In black and white each run is drawn with its monochrome brush instead.
        DrawBrushRect(ctx.dc, run, ctx.colorBackground ? brush : GXMonochromeBrush(brush));
        c = end;
    }
}

void CGXGridCore::DrawGridCell(GX_DRAW_CONTEXT& ctx, int r, int c) {
    const std::size_t i = ctx.Cell(r, c);
    const CGXStyle* style = ctx.styles[i];
    if (!style || ctx.heights[r] <= 0 || ctx.widths[c] <= 0)
        return;
    // A spanned cell goes to the span feature; only when that feature is missing or declines is
    // the cell drawn as an ordinary one.
    if (ctx.flags[i] & gxnFlagSpanned)
        if (CGXAbstractDrawSpannedCellsImp* spans = GetDrawSpannedCellsImp())
            if (spans->DrawSpannedCell(this, ctx, r, c))
                return;
    const ROWCOL row = ctx.rows[r], col = ctx.cols[c];
    const fw::Rect rect{ctx.lefts[c], ctx.tops[r], ctx.lefts[c] + ctx.widths[c],
                        ctx.tops[r] + ctx.heights[r]};
    const bool current = IsCurrentCell(row, col);
    // The flag says, while DrawItem runs, whether this cell's own background is still unpainted;
    // it is reset straight after.
    m_bBackgroundPending = (ctx.flags[i] & gxnFlagBackground) != 0;
    DrawItem(ctx.dc, row, col, rect, *style);
    m_bBackgroundPending = false;
    // For the current cell with an inactive control, the control and its inner rectangle are kept
    // for the frame drawn after the lines; a later match in the same range would overwrite them.
    if (current) {
        CGXControl* control = GetRegisteredControl(style->GetControl());
        if (control && !control->IsActive()) {
            ctx.currentControl = control;
            ctx.currentInner = GetCellRectInset(rect, *style, true);
        }
    }
}

void CGXGridCore::DrawItem(fw::DeviceContext* dc, ROWCOL row, ROWCOL col, const fw::Rect& rect,
                           const CGXStyle& style) {
    CGXControl* control = GetRegisteredControl(style.GetControl());
    // A cell whose style names no registered control draws nothing.
    if (!control)
        return;
    // The control is initialised for the current cell before it draws, unless it already is, and
    // it becomes the current cell control.
    if (IsCurrentCell(row, col) && !control->IsInitFor(row, col)) {
        m_pCurrentCellControl = control;
        control->Init(row, col);
    }
    control->Draw(*dc, rect, row, col, style, m_pStyleStandard);
}

// --- lines and borders ---------------------------------------------------------------------------

fw::Pen CGXGridCore::GridLinePen(bool frozen) {
    // Frozen lines take properties colour 1 and plain ones colour 0; with no properties, or in
    // black-and-white printing, the pen is black. The style comes from the parameter object, or is
    // solid without one.
    const CGXProperties* props = GetProperties();
    fw::Pen pen;
    pen.style = m_pParam ? m_pParam->m_nGridLineStyle : fw::PS_SOLID;
    pen.width = 1;
    pen.color = props ? GXResolveColor(props->GetColor(frozen ? 1 : 0)) & 0xFFFFFFu : kBlack;
    if (m_bPrintInProgress && props && props->GetBlackWhite())
        pen.color = kBlack;
    return pen;
}

namespace {
// One cell's pen on a side: its border, or the grid line (frozen or plain), or none.
struct SidePen {
    // None means nothing is drawn on that side; Frozen and Grid pick the grid line colour, Border
    // the cell's own pen.
    enum Kind { None, Border, Grid, Frozen } kind = None;
    CGXPen pen;
    bool operator==(const SidePen& o) const {
        // Pens are compared only for borders, so any two Grid or Frozen entries join one run
        // whatever their pen field holds.
        return kind == o.kind && (kind != Border || pen == o.pen);
    }
};

// The lines of one row (horizontal) or one column of the draw context: first its top (left)
// edge, then its bottom (right) edge, each drawn as runs of neighbouring cells with equal pens.
void DrawLinesOf(CGXGridCore& g, GX_DRAW_CONTEXT& ctx, bool horizontal, int line) {
    const bool threeD = g.Is3dLook();
    const int n = horizontal ? ctx.colCount : ctx.rowCount;
    const auto cellAt = [&](int k) { return horizontal ? ctx.Cell(line, k) : ctx.Cell(k, line); };
    const std::uint16_t lineBit = horizontal ? gxnFlagHorzLine : gxnFlagVertLine;
    const std::uint16_t frozenBit = horizontal ? gxnFlagHorzFrozen : gxnFlagVertFrozen;
    for (int pass = 0; pass < 2; ++pass) {
        const bool leading = pass == 0;
        const int side = horizontal ? (leading ? gxBorderTop : gxBorderBottom)
                                    : (leading ? gxBorderLeft : gxBorderRight);
        const std::uint16_t borderBit = horizontal
                                            ? (leading ? gxnFlagTopBorder : gxnFlagBottomBorder)
                                            : (leading ? gxnFlagLeftBorder : gxnFlagRightBorder);
        // Grid lines go on the leading edge in flat look and on the trailing edge in 3D look;
        // borders are drawn on both edges in either look. Example: in 3D look the top pass draws
        // only borders.
        const bool gridSide = leading != threeD;
        auto penOf = [&](int k) {
            SidePen p;
            const std::size_t i = cellAt(k);
            const std::uint16_t f = ctx.flags[i];
            if (!ctx.styles[i])
                return p;
            // A border on a side always wins over the grid line on that side.
            if (f & borderBit) {
                p.kind = SidePen::Border;
                p.pen = ctx.styles[i]->GetBorders(side);
            } else if (gridSide && (f & lineBit)) {
                p.kind = (f & frozenBit) ? SidePen::Frozen : SidePen::Grid;
            }
            return p;
        };
        int k = 0;
        while (k < n) {
            const SidePen p = penOf(k);
            int end = k + 1;
            while (end < n && penOf(end) == p) ++end;
            if (p.kind != SidePen::None) {
                const int r0 = horizontal ? line : k, c0 = horizontal ? k : line;
                const int r1 = horizontal ? line : end - 1, c1 = horizontal ? end - 1 : line;
                const fw::Rect run{ctx.lefts[c0], ctx.tops[r0], ctx.lefts[c1] + ctx.widths[c1],
                                   ctx.tops[r1] + ctx.heights[r1]};
                // The whole run gets the interior of its first cell for converting the border pen.
                const CGXBrush* interior =
                    ctx.styles[cellAt(k)] ? &ctx.styles[cellAt(k)]->GetInterior() : nullptr;
                const unsigned lineFlags = p.kind == SidePen::Frozen ? GX_LINE_FROZEN : 0;
                if (p.kind == SidePen::Border)
                    g.DrawCellBorder(p.pen, run, side, ctx.dc, interior);
                else if (horizontal)
                    g.DrawLine(ctx.dc, run.left, leading ? run.top : run.bottom - 1, run.Width(), 1,
                               GX_HORZLINE, lineFlags);
                else
                    g.DrawLine(ctx.dc, leading ? run.left : run.right - 1, run.top, 1, run.Height(),
                               GX_VERTLINE, lineFlags);
            }
            k = end;
        }
    }
}
}  // namespace

void CGXGridCore::DrawRowLines(GX_DRAW_CONTEXT& ctx, int r) {
    DrawLinesOf(*this, ctx, true, r);
}

void CGXGridCore::DrawColumnLines(GX_DRAW_CONTEXT& ctx, int c) {
    DrawLinesOf(*this, ctx, false, c);
}

void CGXGridCore::DrawOutsideArea(GX_DRAW_CONTEXT& ctx) {
    if (ctx.rowCount == 0 || ctx.colCount == 0)
        return;
    const fw::Rect grid = GetGridRect();
    const bool threeD = Is3dLook();
    const int right = ctx.lefts.back() + ctx.widths.back();
    const int bottom = ctx.tops.back() + ctx.heights.back();
    const int top = ctx.tops.front(), left = ctx.lefts.front();
    // The strip to the right is filled only when the sentinel column is 0, the requested range
    // reaches the last column and the cells end short of the grid's right edge.
    if (ctx.cols.back() == 0 && ctx.right >= GetColCount() && right < grid.right) {
        ctx.dc->FillSolidRect(fw::Rect{right, top, grid.right, std::max(bottom, grid.bottom) + 5},
                              ctx.background);
        // In flat look the last column has no trailing grid line of its own, so one is drawn on
        // the right edge here.
        if (GetDisplayVertLines() && !threeD)
            DrawLine(ctx.dc, right, top, 1, bottom - top, GX_VERTLINE, 0);
    }
    // The strip below follows the same rules for the rows, filling across to whichever is further
    // right, the cells or the grid.
    if (ctx.rows.back() == 0 && ctx.bottom >= GetRowCount() && bottom < grid.bottom) {
        ctx.dc->FillSolidRect(fw::Rect{left, bottom, std::max(right, grid.right), grid.bottom + 5},
                              ctx.background);
        if (GetDisplayHorzLines() && !threeD)
            DrawLine(ctx.dc, left, bottom, right - left + 1, 1, GX_HORZLINE, 0);
    }
}

void CGXGridCore::DrawCellBorders(fw::DeviceContext* dc, const fw::Rect& rect,
                                  const CGXStyle& style) {
    if (!style.GetIncludeBorders())
        return;
    // Sides are drawn top, bottom, left, right, so the left and right borders overwrite the
    // corners of the top and bottom ones.
    for (int side : {gxBorderTop, gxBorderBottom, gxBorderLeft, gxBorderRight})
        if (style.HasBorder(side))
            DrawCellBorder(style.GetBorders(side), rect, side, dc, &style.GetInterior());
}

void CGXGridCore::DrawCellBorder(const CGXPen& pen, const fw::Rect& rect, int side,
                                 fw::DeviceContext* dc, const CGXBrush* interior) {
    if (pen.GetStyle() == fw::PS_NULL || !pen.GetInclude())
        return;
    // The border is a strip of the pen's width, at least 1, inside the rectangle and never wider
    // than it. Example: rect {10,20,60,40}, right side, width 3 gives {57,20,60,40}.
    const int w = std::max(1, pen.GetWidth());
    fw::Rect line = rect;
    switch (side) {
        case gxBorderLeft:
            line.right = std::min(rect.right, rect.left + w);
            break;
        case gxBorderRight:
            line.left = std::max(rect.left, rect.right - w);
            break;
        case gxBorderTop:
            line.bottom = std::min(rect.bottom, rect.top + w);
            break;
        default:
            line.top = std::max(rect.top, rect.bottom - w);
            break;
    }
    const CGXProperties* props = GetProperties();
    const bool blackWhite = m_bPrintInProgress && props && props->GetBlackWhite();
    CGXBrush brush;
    // A pen that converts to a brush is drawn with it over the given interior; otherwise the strip
    // is filled with the pen's colour, or black in black and white.
    if (pen.ConvertPenToBrush(brush, interior ? *interior : CGXBrush(), false, blackWhite)) {
        DrawBrushRect(dc, line, brush);
        return;
    }
    dc->FillSolidRect(line, blackWhite ? kBlack : pen.GetColorResolved() & 0xFFFFFFu);
}

void CGXGridCore::DrawLine(fw::DeviceContext* dc, int x, int y, int width, int height, int kind,
                           unsigned flags) {
    const fw::Rect r{x, y, x + width, y + height};
    const CGXProperties* props = GetProperties();
    const bool blackWhite = m_bPrintInProgress && props && props->GetBlackWhite();
    auto color = [&](std::size_t index) {
        return blackWhite || !props ? kBlack : GXResolveColor(props->GetColor(index)) & 0xFFFFFFu;
    };
    // The flags are tried in order: drag, pen, frozen, invert, plain. Drag and invert both invert
    // the rectangle, so drawing the same line twice restores what was under it.
    if (flags & GX_LINE_DRAG) {
        dc->InvertRect(r);
    } else if (flags & GX_LINE_PEN) {
        // The pen style fills the rectangle with colour 0, then strokes a line in colour 3 along
        // it with the grid line pen's style.
        dc->FillSolidRect(r, color(0));
        fw::Pen pen = GridLinePen(false);
        pen.color = color(3);
        const fw::Pen old = dc->SelectPen(pen);
        dc->MoveTo(x, y);
        if (kind == GX_VERTLINE)
            dc->LineTo(x, y + height);
        else
            dc->LineTo(x + width, y);
        dc->SelectPen(old);
    } else if (flags & GX_LINE_FROZEN) {
        dc->FillSolidRect(r, blackWhite ? kBlack : color(1));
    } else if (flags & GX_LINE_INVERT) {
        dc->InvertRect(r);
    } else {
        dc->FillSolidRect(r, color(0));
    }
}

void CGXGridCore::DrawDragLine(fw::DeviceContext* dc, int kind, ROWCOL index, unsigned flags) {
    const fw::Rect r = CalcDragLineRect(kind, index);
    // Drawn with GX_LINE_DRAG, a second call with the same index erases the line again.
    DrawLine(dc, r.left, r.top, r.Width(), r.Height(), kind, flags);
}

// Dispatches on the brush's style: a solid brush fills with its colour, a hollow one draws
// nothing, hatched and pattern brushes draw their foreground over their background colour.
void CGXGridCore::DrawBrushRect(fw::DeviceContext* dc, const fw::Rect& rect,
                                const CGXBrush& brush) {
    // An empty rectangle is left alone, so the printing path below never sees zero sizes.
    if (rect.IsEmpty())
        return;
    switch (brush.GetStyle()) {
        case fw::BS_SOLID:
            dc->FillSolidRect(rect, brush.GetColorResolved() & 0xFFFFFFu);
            return;
        case fw::BS_HOLLOW:
            return;
        default:
            break;
    }
    const fw::Brush& logBrush = LookupBrush(brush);
    // A brush that looks up to a hollow one draws nothing, even when its own style is not hollow.
    if (logBrush.style == fw::BS_HOLLOW)
        return;
    // The brush colour becomes the text colour, which hatches and patterns use as foreground, and
    // the background colour fills behind them in opaque mode; all three settings are restored
    // afterwards.
    auto fill = [&](fw::DeviceContext& target, const fw::Rect& r) {
        const COLORREF oldText = target.SetTextColor(brush.GetColorResolved() & 0xFFFFFFu);
        const COLORREF oldBk = target.SetBkColor(brush.GetBkColorResolved() & 0xFFFFFFu);
        const int oldMode = target.SetBkMode(fw::OPAQUE);
        target.FillRect(r, logBrush);
        target.SetTextColor(oldText);
        target.SetBkColor(oldBk);
        target.SetBkMode(oldMode);
    };
    if (dc->IsPrinting() && brush.GetStyle() == fw::BS_PATTERN) {
        // On paper a pattern of device pixels would be too fine to see: paint it at screen
        // resolution and stretch the bitmap over the rectangle.
        const fw::Rect device = dc->LPtoDP(rect);
        // Example: 600 device pixels at 600 dpi with a 96 dpi screen give a 96 pixel image; each
        // maximum with 1 keeps sizes and divisors from reaching zero.
        const int w = std::max(
            1, device.Width() * fw::ScreenDpi() / std::max(1, dc->GetDeviceCaps(fw::LOGPIXELSX)));
        const int h = std::max(
            1, device.Height() * fw::ScreenDpi() / std::max(1, dc->GetDeviceCaps(fw::LOGPIXELSY)));
        QImage image(w, h, QImage::Format_RGB32);
        fw::DeviceContext mem(&image);
        fill(mem, fw::Rect{0, 0, w, h});
        mem.Flush();
        dc->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &mem, 0, 0, w, h,
                       fw::SRCCOPY);
        return;
    }
    fill(*dc, rect);
}

// --- inversion
// -------------------------------------------------------------------------------------

void CGXGridCore::DrawInvertedCells(GX_DRAW_CONTEXT& ctx) {
    for (int r = 0; r < ctx.rowCount; ++r) {
        for (int c = 0; c < ctx.colCount; ++c) {
            const std::size_t i = ctx.Cell(r, c);
            // Only cells flagged as selected are inverted, each as its own rectangle.
            if (!(ctx.flags[i] & gxnFlagSel))
                continue;
            const fw::Rect rect{ctx.lefts[c], ctx.tops[r], ctx.lefts[c] + ctx.widths[c],
                                ctx.tops[r] + ctx.heights[r]};
            DrawInvertCell(ctx.dc, ctx.rows[r], ctx.cols[c], rect);
        }
    }
}

void CGXGridCore::DrawInvertCell(fw::DeviceContext* dc, ROWCOL row, ROWCOL col,
                                 const fw::Rect& rect) {
    // A selected cell other than the current one is simply inverted whole.
    if (!IsCurrentCell(row, col)) {
        dc->InvertRect(rect);
        return;
    }
    // The current cell is inverted whole when that is asked for once or when the drawing mode is
    // 1; otherwise it gets only a frame, and only when the selection follows the current cell.
    const bool whole = m_bSelectCurrentCell || (m_pParam && m_pParam->m_nCurrentCellDrawing == 1);
    if (whole) {
        dc->InvertRect(rect);
    } else if (m_pParam && m_pParam->m_bSyncCurrentCell) {
        // Only a frame of the current cell shows that it is selected; a selection that does
        // not follow the current cell leaves the cell as it is.
        const bool threeD = Is3dLook();
        // The four bands do not overlap, so each pixel is inverted once. Example: rect {0,0,50,20}
        // in 3D look gives top {0,0,50,2}, bottom {0,17,50,20}, left {0,2,2,17} and right
        // {47,2,50,17}.
        const int a = threeD ? 2 : 3;  // top and left
        const int b = threeD ? 3 : 2;  // right and bottom
        dc->InvertRect({rect.left, rect.top, rect.right, rect.top + a});
        dc->InvertRect({rect.left, rect.bottom - b, rect.right, rect.bottom});
        dc->InvertRect({rect.left, rect.top + a, rect.left + a, rect.bottom - b});
        dc->InvertRect({rect.right - b, rect.top + a, rect.right, rect.bottom - b});
    }
    // The request to select the current cell lasts for one inversion of the current cell and is
    // reset here.
    m_bSelectCurrentCell = false;
}
