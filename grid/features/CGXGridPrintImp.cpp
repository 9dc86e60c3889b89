/*
 * Prints a grid page by page with page breaks worked out by scrolling the grid.
 * OnGridBeginPrinting puts the grid into printing mode and builds fresh printing pools for floated
 * cells. It then measures the print rectangle, computes column and row breaks with
 * GXCalcPageBreaks, copies them into the properties and sets the page count. OnGridPrint maps each
 * page number to a page row and column by the page order, scrolls there, sizes and centers the
 * printed block, and draws header, footer, frame and cells. OnGridEndPrinting leaves printing
 * mode, drops the printing pools and repaints the window; header and footer tables keep left,
 * center and right sections in columns 1 to 3.
 */
#include "grid/features/CGXGridPrintImp.h"

#include "framework/app/Application.h"
#include "framework/base/AppName.h"
#include "framework/docview/Document.h"
#include "framework/printing/Printing.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXSpanCellPools.h"

#include <algorithm>

namespace {

// At most this many rows of a header or footer table are read.
constexpr ROWCOL kHeaderFooterRows = 10;
// Horizontal inset of each header or footer line from the page's left and right edges, in logical
// units.
constexpr int kHeaderFooterInset = 8;

// Shows the wait cursor for a scope.
struct WaitCursor {
    WaitCursor() { fw::BeginWaitCursor(); }
    ~WaitCursor() { fw::EndWaitCursor(); }
    // Copying is deleted so that each begin is matched by exactly one end.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The printer's whole printable area in the grid's logical units.
fw::Rect PageRect(fw::DeviceContext& dc) {
    // The device size in pixels is converted to logical units; Normalize puts top above bottom and
    // left before right whatever directions the mapping mode's axes take.
    fw::Rect page =
        dc.DPtoLP(fw::Rect{0, 0, dc.GetDeviceCaps(fw::HORZRES), dc.GetDeviceCaps(fw::VERTRES)});
    page.Normalize();
    return page;
}

// The row (column) under the print rectangle's bottom (right) edge; one past the last when the
// edge lies beyond it.
ROWCOL UnderEdge(CGXGridCore& grid, bool rows) {
    // The corner point on the edge is mapped to a client row or column and then to an absolute
    // one. GX_INVALID means the edge lies past the last row, giving count + 1. Example: with rows
    // 1 to 50 and the bottom edge inside row 31, the result is 31, so the cut row starts the next
    // page.
    const fw::Rect r = grid.GetGridRect();
    if (rows) {
        const ROWCOL cr = grid.CalcClientRowFromPt({r.left, r.bottom});
        return cr == GX_INVALID ? grid.GetRowCount() + 1 : grid.GetRowFromClientRow(cr);
    }
    const ROWCOL cc = grid.CalcClientColFromPt({r.right, r.top});
    return cc == GX_INVALID ? grid.GetColCount() + 1 : grid.GetColFromClientCol(cc);
}

void SetPrintOrigin(CGXGridCore& grid, bool rows, ROWCOL index) {
    // Scrolls so that `index` becomes the first scrolled row or column after the frozen ones; page
    // measuring reads the grid after this.
    if (rows)
        grid.SetTopRow(index, 0, false);
    else
        grid.SetLeftCol(index, 0, false);
}

// The page (index into the breaks) that holds `index`; 0 when none does.
std::size_t PageOf(const std::vector<ROWCOL>& breaks, ROWCOL index) {
    // The breaks hold page starts plus one past the end, so page k covers [breaks[k],
    // breaks[k+1]). Example: breaks {1, 21, 41, 51} put index 30 on page 1; a frozen row or one
    // past the end matches no page and gives 0.
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
        if (breaks[k] <= index && index < breaks[k + 1])
            return k;
    return 0;
}

std::size_t Pages(const std::vector<ROWCOL>& breaks) {
    // n breaks make n - 1 pages; fewer than two make none.
    return breaks.size() < 2 ? 0 : breaks.size() - 1;
}

// Page row and page column of a page number, by the page order.
void PageIndices(CGXGridCore& grid, unsigned page, std::size_t& pageRow, std::size_t& pageCol) {
    const std::size_t rowPages = Pages(grid.m_awRowBreaks);
    const std::size_t colPages = Pages(grid.m_awColBreaks);
    const CGXProperties* props = grid.GetProperties();
    // Page numbers start at 1; page 0 is treated as page 1.
    const std::size_t n = page > 0 ? page - 1 : 0;
    // A nonzero page order runs down the row pages first. Example: 3 row pages and 2 column pages,
    // page 5: n = 4, so pageRow = 1 and pageCol = 1; in the other order pageRow = min(2, 2) = 2
    // and pageCol = 0. The min keeps numbers past the last page on the last page row or column.
    // OnGridPrint calls this only after checking that both page counts are nonzero.
    if (props && props->m_nPageOrder != 0) {
        pageRow = n % rowPages;
        pageCol = std::min(n / rowPages, colPages - 1);
    } else {
        pageRow = std::min(n / colPages, rowPages - 1);
        pageCol = n % colPages;
    }
}

std::string FormatNumber(long long n) {
    return std::to_string(n);
}

void CopyBreaks(std::vector<std::uint32_t>& to, const std::vector<ROWCOL>& from) {
    // Each ROWCOL is converted to a 32-bit value for the properties.
    to.assign(from.begin(), from.end());
}

// The screen's top-left cell's page in preview, by the page order.
unsigned PreviewPage(CGXGridCore& grid, std::size_t pageRow, std::size_t pageCol) {
    const std::size_t rowPages = Pages(grid.m_awRowBreaks);
    const std::size_t colPages = Pages(grid.m_awColBreaks);
    const CGXProperties* props = grid.GetProperties();
    if (props && props->m_nPageOrder != 0)
        return static_cast<unsigned>(rowPages * pageCol + pageRow + 1);
    return static_cast<unsigned>(colPages * pageRow + pageCol + 1);
}

// The style of one header or footer line completed from the standard style; false when the
// line holds no text. `ownAlign` tells whether the line brings its own horizontal alignment.
bool LineStyle(CGXGridCore& grid, const CGXData& data, ROWCOL row, ROWCOL col, CGXStyle& out,
               bool* ownAlign = nullptr) {
    // The cell is read with gxCopy; a missing cell, one without a value, or an empty value makes
    // the line count as absent and callers skip it.
    CGXStyle cell;
    if (!data.GetStyleAt(row, col, cell, gxCopy, 0) || !cell.GetIncludeValue() ||
        cell.GetValue().empty())
        return false;
    if (ownAlign)
        *ownAlign = cell.GetIncludeHorizontalAlignment();
    // The standard style is the base and the cell's own settings override it, so a line without
    // its own font prints in the standard font.
    out = grid.GetStandardStyle();
    out.ChangeStyle(cell, gxOverride);
    return true;
}

// The printing copies of the floated-cell pools, made fresh by the pool components; the printer
// works its floated spans out into them for the whole table, by its own measure.
void MakePrintPools(CGXGridCore& grid, fw::DeviceContext& dc) {
    // Pools are created only when none exists, by the registered component or as plain default
    // pools. With float mode 0 or an empty table the pools are left empty and no evaluation runs.
    CGXGridParam* param = grid.GetParam();
    if (!param)
        return;
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    if (!param->m_pPrintSpanCellPool) {
        auto* imp = dynamic_cast<CGXSpanCellPoolImp*>(state.m_pSpanCellPoolImp);
        param->m_pPrintSpanCellPool = imp ? imp->Create() : std::make_unique<CGXSpanCellPool>();
    }
    if (!param->m_pPrintDelayedRangePool) {
        auto* imp = dynamic_cast<CGXDelayedRangePoolImp*>(state.m_pDelayedRangePoolImp);
        param->m_pPrintDelayedRangePool =
            imp ? imp->Create() : std::make_unique<CGXDelayedRangePool>();
    }
    CGXAbstractGridFloatCellsImp* floats = grid.GetFloatCellsImp();
    const ROWCOL rows = grid.GetRowCount(), cols = grid.GetColCount();
    if (!floats || param->m_wFloatMode == 0 || rows == 0 || cols == 0)
        return;
    // Only the printing pool learns that every cell waits: the screen has its spans.
    const CGXRange cells(grid.GetHeaderRows() + 1, grid.GetHeaderCols() + 1, rows, cols);
    // In float mode 1 every body cell below the header rows and right of the header columns is
    // queued. Example: 1 header row and column in a 100 x 20 table queue (2, 2, 100, 20).
    if (param->m_wFloatMode == 1 && cells.top <= cells.bottom && cells.left <= cells.right)
        static_cast<CGXDelayedRangePool&>(*param->m_pPrintDelayedRangePool).AddDelayedRange(cells);
    CGXRange changed;
    // Evaluation covers rows 0 to the count and columns 0 to the count with the printer's context,
    // so spans are measured in printer units; the changed range is not used afterwards.
    floats->EvalFloatCells(&grid, &dc, 0, rows, 0, cols, changed);
}

void DropPrintPools(CGXGridCore& grid) {
    if (CGXGridParam* param = grid.GetParam()) {
        // Releasing both pools makes the next printout build them anew, while the screen keeps its
        // own pools.
        param->m_pPrintSpanCellPool.reset();
        param->m_pPrintDelayedRangePool.reset();
    }
}

// Gives the current cell its control back after a failed printout, as the user left it.
void ReactivateCurrentCell(CGXGridCore& grid, bool wasActive) {
    ROWCOL row, col;
    // Does nothing when the cell was not active before printing or there is no current cell.
    if (!wasActive || !grid.GetCurrentCell(row, col))
        return;
    if (CGXControl* control = grid.GetControl(row, col)) {
        // A control not yet set up for the cell is initialised with its coordinates before it is
        // activated and refreshed.
        if (!control->m_bInit)
            control->Init(row, col);
        control->SetActive(true);
        control->Refresh();
    }
}

}  // namespace

// Starts at `first` and repeatedly scrolls the grid to the current start, taking the row or column
// under the edge as the next page start, and closes with last + 1 once that start passes `last`.
// Example: first 1, last 50, edges in rows 21 and 41 and then past the end give {1, 21, 41, 51}.
// The grid is left scrolled, and pages follow whatever grid rectangle the grid reports, so the
// print rectangle must be set first.
std::vector<ROWCOL> GXCalcPageBreaks(CGXGridCore& grid, bool rows, ROWCOL first, ROWCOL last) {
    std::vector<ROWCOL> breaks{first};
    ROWCOL current = first;
    for (;;) {
        SetPrintOrigin(grid, rows, current);
        // Every page holds at least one row (column), however large it is.
        const ROWCOL next = std::max(UnderEdge(grid, rows), current + 1);
        if (next > last) {
            breaks.push_back(last + 1);
            return breaks;
        }
        breaks.push_back(next);
        current = next;
    }
}

bool CGXGridPrintImp::OnGridBeginPrinting(CGXGridCore* grid, fw::DeviceContext* dc,
                                          fw::PrintInfo* info) {
    WaitCursor wait;
    grid->OnGridPrepareDC(dc, true);
    // Old breaks are cleared so a failure below leaves no stale pages behind.
    grid->m_awColBreaks.clear();
    grid->m_awRowBreaks.clear();
    // The screen origin and active state are saved before pagination scrolls the grid: preview
    // opens on the page holding the screen's top-left cell, and the catch uses the active state.
    const ROWCOL screenTop = grid->GetTopRow();
    const ROWCOL screenLeft = grid->GetLeftCol();
    const bool wasActive = grid->IsActiveCurrentCell();
    // The font is saved so the catch can restore it.
    const fw::LogFont oldFont = dc->GetCurrentFont();
    try {
        // Printing stores and deactivates the current cell's control.
        grid->SetPrinting(true);
        MakePrintPools(*grid, *dc);
        const CGXStyle& standard = grid->GetStandardStyle();
        // The zoomed standard font is selected so rows and columns are measured as they will
        // print.
        if (standard.GetIncludeFont())
            grid->SelectZoomedFont(dc, standard.GetFont());
        // The full page is handed to OnAdjustPrintRect, which may narrow it, and the result
        // becomes the grid's print rectangle.
        info->drawRect = PageRect(*dc);
        grid->OnAdjustPrintRect(dc, info);
        grid->SetPrinting(true, info->drawRect);

        const ROWCOL rowCount = grid->GetRowCount(), colCount = grid->GetColCount();
        // Pagination starts after the frozen rows and columns, which are printed on every page.
        const ROWCOL firstRow = grid->GetFrozenRows() + 1, firstCol = grid->GetFrozenCols() + 1;
        CGXGridParam* param = grid->GetParam();
        const bool anySelected = param && !param->m_SelRects.IsEmpty();
        if (info->printSelection && !anySelected) {
            // What the screen shows, as one page.
            grid->m_nPrintRangeKind = 2;
            // Each direction gets exactly two breaks, one page from the screen origin to the first
            // row or column under the edge, at least one wide.
            for (bool rows : {false, true}) {
                const ROWCOL origin = rows ? screenTop : screenLeft;
                SetPrintOrigin(*grid, rows, origin);
                const ROWCOL end = std::max(UnderEdge(*grid, rows), origin + 1);
                (rows ? grid->m_awRowBreaks : grid->m_awColBreaks) = {origin, end};
            }
        } else {
            CGXRange range;
            if (info->printSelection) {
                grid->m_nPrintRangeKind = 1;
                // Only the last range of the selection is printed.
                range = param->m_SelRects.GetTail();
            } else {
                grid->m_nPrintRangeKind = 0;
                range.SetTable();
            }
            // The range is bounded to the body cells, and the max and min below keep the paginated
            // span between the first unfrozen index and the count.
            range.ResolveToCells(firstRow, firstCol, rowCount, colCount);
            grid->m_awColBreaks = GXCalcPageBreaks(*grid, false, std::max(range.left, firstCol),
                                                   std::min(range.right, colCount));
            grid->m_awRowBreaks = GXCalcPageBreaks(*grid, true, std::max(range.top, firstRow),
                                                   std::min(range.bottom, rowCount));
        }
        if (CGXProperties* props = grid->GetProperties()) {
            CopyBreaks(props->m_awColBreaks, grid->m_awColBreaks);
            CopyBreaks(props->m_awRowBreaks, grid->m_awRowBreaks);
        }
        // The total is column pages times row pages. Example: 2 column pages and 3 row pages make
        // 6, and the description gains " / 6".
        const auto pages =
            static_cast<unsigned>(Pages(grid->m_awColBreaks) * Pages(grid->m_awRowBreaks));
        info->SetMaxPage(pages);
        info->pageDesc += " / " + FormatNumber(pages);
        // A screen origin that lies on no page falls back to the first page row or column.
        if (info->preview)
            info->currentPage = PreviewPage(*grid, PageOf(grid->m_awRowBreaks, screenTop),
                                            PageOf(grid->m_awColBreaks, screenLeft));
    } catch (...) {
        // The catch undoes the setup in reverse and rethrows, so the framework still sees the
        // failure.
        dc->SelectFont(oldFont);
        grid->SetPrinting(false);
        DropPrintPools(*grid);
        ReactivateCurrentCell(*grid, wasActive);
        throw;
    }
    return true;
}

void CGXGridPrintImp::OnGridPrint(CGXGridCore* grid, fw::DeviceContext* dc, fw::PrintInfo* info) {
    // With no pages nothing is drawn and the font is not touched.
    if (Pages(grid->m_awColBreaks) == 0 || Pages(grid->m_awRowBreaks) == 0)
        return;
    grid->OnGridPrepareDC(dc, true);
    const fw::LogFont oldFont = dc->GetCurrentFont();
    try {
        const CGXStyle& standard = grid->GetStandardStyle();
        if (standard.GetIncludeFont())
            grid->SelectZoomedFont(dc, standard.GetFont());
        info->drawRect = PageRect(*dc);
        grid->OnAdjustPrintRect(dc, info);
        // The print rectangle is set again for each page in the same way as at the start.
        grid->SetPrinting(true, info->drawRect);

        // Rows or columns added since the pagination get pages of their own.
        if (grid->m_nPrintRangeKind == 0) {
            for (bool rows : {true, false}) {
                auto& breaks = rows ? grid->m_awRowBreaks : grid->m_awColBreaks;
                const ROWCOL count = rows ? grid->GetRowCount() : grid->GetColCount();
                // The last break is one past the last paginated index, so a larger count means new
                // rows or columns. The last page is paginated again from its start: example breaks
                // {1, 21, 41, 51} and 70 rows give from 41, keep {1, 21}, and append {41, 61, 71}.
                // Only whole-table printouts do this, and fewer rows change no breaks.
                if (count + 1 > breaks.back()) {
                    const ROWCOL from = breaks[breaks.size() - 2];
                    breaks.resize(breaks.size() - 2);
                    for (ROWCOL b : GXCalcPageBreaks(*grid, rows, from, count)) breaks.push_back(b);
                }
            }
            // The new maximum lets the framework go on to the added pages.
            info->SetMaxPage(
                static_cast<unsigned>(Pages(grid->m_awColBreaks) * Pages(grid->m_awRowBreaks)));
        }
        std::size_t pageRow = 0, pageCol = 0;
        PageIndices(*grid, info->currentPage, pageRow, pageCol);
        // Scrolling puts the page's first row and column right after the frozen ones.
        grid->SetTopRow(grid->m_awRowBreaks[pageRow], 0, false);
        grid->SetLeftCol(grid->m_awColBreaks[pageCol], 0, false);
        // A page ends one before the next break, clamped to the current count in case rows or
        // columns were removed.
        const ROWCOL lastRow = std::min(grid->m_awRowBreaks[pageRow + 1] - 1, grid->GetRowCount());
        const ROWCOL lastCol = std::min(grid->m_awColBreaks[pageCol + 1] - 1, grid->GetColCount());

        // The printed block: header and frozen rows and columns, then the page's own.
        const ROWCOL lastClientRow = lastRow >= grid->m_awRowBreaks[pageRow]
                                         ? grid->GetClientRow(lastRow)
                                         : grid->GetFrozenRows();
        const ROWCOL lastClientCol = lastCol >= grid->m_awColBreaks[pageCol]
                                         ? grid->GetClientCol(lastCol)
                                         : grid->GetFrozenCols();
        fw::Rect rect = info->drawRect;
        // The block's size is the sum of its client row heights and column widths, but never more
        // than the print rectangle.
        const int height =
            std::min(grid->CalcSumOfClientRowHeights(0, lastClientRow), rect.Height());
        const int width = std::min(grid->CalcSumOfClientColWidths(0, lastClientCol), rect.Width());
        const CGXProperties* props = grid->GetProperties();
        // Centering moves the block by half the free space. Example: rect width 1000 and block
        // width 600 move left by 200.
        if (props && props->m_bCenterHorizontal)
            rect.left += (rect.Width() - width) / 2;
        if (props && props->m_bCenterVertical)
            rect.top += (rect.Height() - height) / 2;
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
        // The grid is given the shrunk, possibly centered rectangle, so cells and frame share its
        // edges.
        grid->SetPrinting(true, rect);

        // Header and footer are drawn before the clip below, since they lie outside the printed
        // block.
        grid->OnPrintHeaderAndFooter(dc, info);
        if (props && props->m_bPrintFrame) {
            // Two units thick, on the printed area's edges.
            const fw::ColorRef black = fw::Rgb(0, 0, 0);
            // Each bar reaches one unit outside and one unit inside the edge, and the bars overlap
            // at the corners.
            dc->FillSolidRect({rect.left - 1, rect.top - 1, rect.right + 1, rect.top + 1}, black);
            dc->FillSolidRect({rect.left - 1, rect.bottom - 1, rect.right + 1, rect.bottom + 1},
                              black);
            dc->FillSolidRect({rect.left - 1, rect.top - 1, rect.left + 1, rect.bottom + 1}, black);
            dc->FillSolidRect({rect.right - 1, rect.top - 1, rect.right + 1, rect.bottom + 1},
                              black);
        }
        // The clip keeps cells inside the block and is removed again by RestoreDC before the next
        // page.
        const int saved = dc->SaveDC();
        dc->IntersectClipRect(rect);
        // Drawing from row 0 and column 0 prints headers and frozen rows and columns, followed by
        // the rows and columns scrolled into view.
        grid->OnGridDrawRange(0, 0, lastRow, lastCol, dc);
        dc->RestoreDC(saved);

        // Printing stops on the page in the last page row and last page column, whichever page
        // order is used.
        info->continuePrinting = !(pageRow + 1 == Pages(grid->m_awRowBreaks) &&
                                   pageCol + 1 == Pages(grid->m_awColBreaks));
    } catch (...) {
        // The framework ends no printout whose page failed: the grid leaves printing here, or
        // it would never paint on screen again.
        dc->SelectFont(oldFont);
        grid->SetPrinting(false);
        DropPrintPools(*grid);
        if (fw::Window* wnd = grid->GridWnd())
            wnd->Invalidate();
        throw;
    }
    // On success printing mode stays on for the next page; OnGridEndPrinting leaves it.
    dc->SelectFont(oldFont);
}

void CGXGridPrintImp::OnGridEndPrinting(CGXGridCore* grid, fw::DeviceContext*, fw::PrintInfo*) {
    // Ends printing mode and drops the printing pools; the repaint then draws the screen in screen
    // mode.
    grid->SetPrinting(false);
    DropPrintPools(*grid);
    if (fw::Window* wnd = grid->GridWnd())
        wnd->Invalidate();
}

void CGXGridPrintImp::PrintHeaderAndFooter(CGXGridCore* grid, fw::DeviceContext* dc,
                                           fw::PrintInfo* info, fw::Document* doc,
                                           CGXGridParam* param) {
    CGXProperties* props = grid->GetProperties();
    if (!props)
        return;
    // Token values are set before drawing so that header and footer text can be substituted;
    // without a document the file token is empty.
    props->SetTokenValue(GX_TOKEN_FILE, doc ? doc->GetTitle() : std::string());
    props->SetTokenValue(GX_TOKEN_APP, fw::ApplicationName());
    // A first-page setting of -1 uses the framework's page number; otherwise pages count from that
    // setting. Example: first page 5, minimum page 1, current page 3 print 7.
    const long long page = props->m_nFirstPage == -1 ? static_cast<long long>(info->currentPage)
                                                     : static_cast<long long>(props->m_nFirstPage) +
                                                           info->currentPage - info->minPage;
    props->SetTokenValue(GX_TOKEN_PAGE, FormatNumber(page));
    props->SetTokenValue(GX_TOKEN_PAGES, FormatNumber(info->maxPage));
    props->SetTokenValue(GX_TOKEN_REGISTER, param ? param->m_sSheetName : std::string());

    // Header and footer are placed on the whole page, not on the adjusted print rectangle.
    const fw::Rect page_ = PageRect(*dc);
    // The distances come from the profile and archives as they stand: a header or footer is
    // kept on the paper.
    auto onPage = [&page_](long long y) {
        return static_cast<int>(std::clamp<long long>(y, page_.top, page_.bottom));
    };
    if (props->m_pHeader) {
        // The header runs from the header distance below the page top down to the print
        // rectangle's top.
        const fw::Rect r{page_.left,
                         onPage(static_cast<long long>(page_.top) + props->m_nHeaderDistance),
                         page_.right, info->drawRect.top};
        DrawHeaderFooter(grid, dc, info, r, *props->m_pHeader);
    }
    if (props->m_pFooter) {
        // The footer ends the footer distance above the page bottom and starts its height higher,
        // but never above the print rectangle. Example: page bottom 2000, distance 50, height 120,
        // print bottom 1900 give bottom 1950 and top max(1830, 1900) = 1900.
        const int bottom = onPage(static_cast<long long>(page_.bottom) - props->m_nFooterDistance);
        const int top = std::max(bottom - CalcHeaderFooterHeight(grid, dc, *props->m_pFooter),
                                 info->drawRect.bottom);
        DrawHeaderFooter(grid, dc, info, {page_.left, top, page_.right, bottom}, *props->m_pFooter);
    }
}

// Returns the tallest of the three sections, each the sum of its lines' heights measured with the
// zoomed font of each line by the height of "X"; absent lines add nothing, and the font is
// restored.
int CGXGridPrintImp::CalcHeaderFooterHeight(CGXGridCore* grid, fw::DeviceContext* dc,
                                            const CGXData& data) {
    const fw::LogFont oldFont = dc->GetCurrentFont();
    int height = 0;
    const ROWCOL rows = std::min(data.GetRowCount(), kHeaderFooterRows);
    for (ROWCOL col = 1; col <= 3; ++col) {
        int sum = 0;
        for (ROWCOL row = 1; row <= rows; ++row) {
            CGXStyle style;
            if (!LineStyle(*grid, data, row, col, style))
                continue;
            grid->SelectZoomedFont(dc, style.GetFont());
            sum += dc->GetTextExtent("X").cy;
        }
        height = std::max(height, sum);
    }
    dc->SelectFont(oldFont);
    return height;
}

void CGXGridPrintImp::DrawHeaderFooter(CGXGridCore* grid, fw::DeviceContext* dc, fw::PrintInfo*,
                                       const fw::Rect& rect, const CGXData& data) {
    static constexpr unsigned kAlign[3] = {fw::DT_LEFT, fw::DT_CENTER, fw::DT_RIGHT};
    const fw::LogFont oldFont = dc->GetCurrentFont();
    // Text is drawn black on a transparent background; mode, color and font are restored after the
    // loops.
    const int oldMode = dc->SetBkMode(fw::TRANSPARENT);
    const fw::ColorRef oldColor = dc->SetTextColor(fw::Rgb(0, 0, 0));
    const ROWCOL rows = std::min(data.GetRowCount(), kHeaderFooterRows);
    // Each section column stacks its lines down from the rectangle's top, independent of the other
    // two.
    for (ROWCOL col = 1; col <= 3; ++col) {
        int y = rect.top;
        for (ROWCOL row = 1; row <= rows; ++row) {
            CGXStyle style;
            bool ownAlign = false;
            if (!LineStyle(*grid, data, row, col, style, &ownAlign))
                continue;
            grid->SelectZoomedFont(dc, style.GetFont());
            const int h = dc->GetTextExtent("X").cy;
            // Each line is inset on both sides and one text height tall.
            fw::Rect line{rect.left + kHeaderFooterInset, y, rect.right - kHeaderFooterInset,
                          y + h};
            // A line aligned by its own style goes there; the others by their section.
            const unsigned align = ownAlign ? style.GetHorizontalAlignment() : kAlign[col - 1];
            // Tokens are replaced for each line; DT_NOPREFIX keeps '&' as printed text.
            dc->DrawText(SubstTokenText(grid, style.GetValue()), line,
                         align | fw::DT_TOP | fw::DT_SINGLELINE | fw::DT_NOPREFIX);
            y += h;
        }
    }
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    dc->SelectFont(oldFont);
}

// The tokens and their values live in the properties, which replace them.
std::string CGXGridPrintImp::SubstTokenText(CGXGridCore* grid, std::string_view text) {
    CGXProperties* props = grid->GetProperties();
    // Without properties the text is returned unchanged.
    return props ? props->SubstTokenText(text) : std::string(text);
}

std::string CGXGridPrintImp::GetTokenValue(CGXGridCore* grid, std::size_t index,
                                           std::string& rest) {
    CGXProperties* props = grid->GetProperties();
    // Without properties the value is empty and `rest` is left as it is.
    return props ? props->GetTokenValue(index, rest) : std::string();
}

std::string CGXGridPrintImp::GetTokenArg(CGXGridCore*, std::string& rest) {
    return CGXProperties::GetTokenArg(rest);
}

void CGXGridCore::InstallPrintImp() {
    // The slot is filled only once; the grid owns the object it adds.
    if (GetFeatureSlot(2))
        return;
    SetFeatureSlot(2, AddOwnedObject(std::make_unique<CGXGridPrintImp>()));
}
