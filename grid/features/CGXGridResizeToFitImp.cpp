#include "grid/features/CGXGridResizeToFitImp.h"

#include "framework/drawing/PaintContext.h"
#include "framework/persist/StringTable.h"
#include "framework/window/Window.h"
#include "grid/core/CGXColumnStyleCache.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/features/CGXCalcSizeImp.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

std::string Text(unsigned id, const char* fallback) {
    std::string s = fw::LoadString(id);
    return s.empty() ? fallback : s;
}

// The area the sizes must fit into: the grid's rectangle, or before the grid has a height its
// parent's client area (a window of its own: the client area of its child on top), or a large
// square.
fw::Rect FitArea(CGXGridCore* grid) {
    fw::Rect r = grid->GetGridRect();
    if (r.Height() > 0)
        return r;
    if (fw::Window* wnd = grid->GridWnd()) {
        if (fw::Window* parent = wnd->GetParentWindow())
            return parent->GetClientRect();
        // Children are kept in their stacking order: the last one is on top.
        fw::Window* top = nullptr;
        for (QObject* child : wnd->children())
            if (auto* w = dynamic_cast<fw::Window*>(child))
                top = w;
        if (top)
            return top->GetClientRect();
    }
    return {0, 0, 32767, 32767};
}

// The size a cell's text needs with its font, lines stacked, borders added: as its control
// measures it through the grid's size feature, else here. Fitting heights needs no widths:
// the lines are not measured then (shaping text is the costly part).
// `scratch` takes the cell's composed style: a style composed for measuring is not looked at
// again, so it is neither cached nor kept (the current cell's may be its editor's, and is
// looked up).
fw::Size Measure(CGXGridCore* grid, fw::DeviceContext& dc, ROWCOL row, ROWCOL col, bool heightOnly,
                 CGXStyle& scratch) {
    const CGXStyle* cellStyle = &scratch;
    CGXControl* control = nullptr;
    if (grid->IsCurrentCell(row, col) || grid->IsCurrentCell(row, col, true)) {
        cellStyle = &grid->LookupStyleRowCol(row, col);
        control = grid->GetControl(row, col);
    } else if (const CGXStyle* cached = grid->CachedStyleRowCol(row, col)) {
        // Working out the merged spans of the range composed it already.
        cellStyle = cached;
        control = grid->GetRegisteredControl(cached->GetControl());
    } else {
        // Composing starts with a copy of the cell's stored style, which replaces all the
        // scratch holds: emptying it first is needed only for a cell with none.
        const CGXData* data = grid->GetData();
        if (!data || !data->StoredCellStyle(row, col))
            scratch.Free();
        grid->ComposeStyleRowCol(row, col, &scratch);
        if (grid->QueryReadOnly())
            scratch.SetReadOnly(true);
        control = grid->GetRegisteredControl(scratch.GetControl());
    }
    const CGXStyle& style = *cellStyle;
    if (control && grid->GetCalcSizeImp())
        return control->CalcSize(dc, row, col, style, &grid->GetStandardStyle(), heightOnly);
    std::string text;
    if (control)
        control->GetControlText(text, row, col, nullptr, style);
    // The font stays selected: the context is the fit's own, and the next cell most often
    // needs the same font again.
    grid->LoadFont(&dc, style);
    const int lineHeight = dc.GetTextMetrics().height;
    int width = 0, lines = 0;
    std::size_t start = 0;
    do {
        const std::size_t end = text.find('\n', start);
        std::string_view line(text.data() + start,
                              (end == std::string::npos ? text.size() : end) - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!heightOnly)
            width = std::max(width, dc.GetTextExtent(line).cx);
        ++lines;
        start = end == std::string::npos ? text.size() + 1 : end + 1;
    } while (start <= text.size());
    const fw::Size inner{width + 4, lines * lineHeight + 2};
    return control ? control->AddBorders(inner, style) : grid->AddBorders(inner, style);
}

constexpr unsigned kCellsPerProgressCheck = 32;

// How many lines of a fitted range keep their composed styles after the fit (about a screen).
constexpr ROWCOL kLinesKeptComposed = 128;

// The block of cells drawn as one that holds the cell: a covering, else a merged run (the run
// across the lines being fitted first: a run along them is only the cell's own line).
bool SpannedBlock(CGXGridCore* grid, ROWCOL row, ROWCOL col, bool rows, CGXRange& block) {
    if (grid->GetCoveredCellsRowCol(row, col, block))
        return true;
    return grid->GetMergedCellRange(row, col, block, rows ? 1 : 0) ||
           grid->GetMergedCellRange(row, col, block, rows ? 0 : 1);
}

// The fit of rows (or columns, `rows` false) of one range: what each line needs, from the
// cells across it that are shown, each spanned block measured once.
class LineFit {
public:
    LineFit(CGXGridCore* grid, fw::DeviceContext& dc, const CGXRange& range, bool rows)
        : grid_(grid),
          dc_(dc),
          range_(range),
          rows_(rows),
          crossFirst_(rows ? range.left : range.top),
          crossLast_(rows ? range.right : range.bottom) {
        // Fitting rows changes no column width (nor columns a row height): which lines across
        // are shown is known once.
        for (ROWCOL j = crossFirst_; j <= crossLast_ && j != GX_INVALID; ++j)
            crossShown_.push_back((rows ? grid->GetColWidth(j) : grid->GetRowHeight(j)) > 0);
        // Heights alone are asked: the size feature answers them without the widths,
        // remembering each font's line height over the fit.
        if (rows)
            if (auto* imp = dynamic_cast<CGXCalcSizeImp*>(grid->GetCalcSizeImp()))
                heights_.emplace(imp);
    }

    // What line i needs; none when the user stopped the fit.
    std::optional<int> Needed(ROWCOL i, CGXLongOperation& op) {
        if (heights_)
            heights_->StartRow();
        int needed = 0;
        for (ROWCOL j = crossFirst_; j <= crossLast_ && j != GX_INVALID; ++j) {
            const ROWCOL row = rows_ ? i : j, col = rows_ ? j : i;
            CGXRange block;
            if (SpannedBlock(grid_, row, col, rows_, block)) {
                const std::optional<int> asked = BlockNeeded(i, row, col, block);
                if (!asked)
                    continue;
                needed = std::max(needed, *asked);
            } else if (crossShown_[j - crossFirst_]) {
                needed = std::max(needed, CellNeeded(row, col, true));
            }
            // The clock is read every few cells: a cell takes far less than a progress step,
            // and reading it for each was a good part of fitting a large table.
            if (++sinceCheck_ < kCellsPerProgressCheck)
                continue;
            sinceCheck_ = 0;
            bool abort = false;
            op.CheckProgressCanAbort(abort);
            if (abort)
                return std::nullopt;
        }
        return needed;
    }

private:
    int Sum(ROWCOL a, ROWCOL b) const {
        return rows_ ? grid_->CalcSumOfRowHeights(a, b) : grid_->CalcSumOfColWidths(a, b);
    }

    // What a spanned block asks of line i: measured once, at its bottom row (right column),
    // when it lies in the range, less what its earlier lines already give; none at its other
    // cells, and 0 when it is not shown.
    std::optional<int> BlockNeeded(ROWCOL i, ROWCOL row, ROWCOL col, const CGXRange& block) {
        const bool atEnd = rows_ ? (row == block.bottom && col == block.left)
                                 : (col == block.right && row == block.top);
        const bool inside = rows_ ? (block.top >= range_.top && block.right <= range_.right)
                                  : (block.left >= range_.left && block.bottom <= range_.bottom);
        if (!atEnd || !inside)
            return std::nullopt;
        // A block whose every column (row) across is hidden is not shown: measured at no
        // width, its text would stand one letter a line.
        if ((rows_ ? grid_->CalcSumOfColWidths(block.left, block.right)
                   : grid_->CalcSumOfRowHeights(block.top, block.bottom)) <= 0)
            return std::nullopt;
        // A block one column wide wraps its text at that column's width, as its own cell
        // would: it is alike in height to the cells its top one is alike to.
        const int size =
            CellNeeded(block.top, block.left, block.left == block.right && rows_, false);
        // None before it when it starts here, and then i - 1 must not be asked for (at 0 it
        // wraps to the last index).
        const ROWCOL start = rows_ ? block.top : block.left;
        const int before = i > start ? Sum(start, i - 1) : 0;
        return size - before;
    }

    // What one cell (a block's top left one) needs across the line: the height a cell of its
    // class was measured at in this fit, else its own measure. `unspanned` tells the size
    // feature that the cell is neither covered nor merged.
    int CellNeeded(ROWCOL row, ROWCOL col, bool alike, bool unspanned = true) {
        std::optional<std::size_t> kind;
        if (alike && rows_)
            kind = grid_->RowFitHeightClass(row, col);
        if (kind)
            if (auto known = classHeights_.find(*kind); known != classHeights_.end())
                return known->second;
        if (heights_ && unspanned)
            heights_->Unspanned(row, col);
        const fw::Size s = Measure(grid_, dc_, row, col, rows_, scratch_);
        const int size = rows_ ? s.cy : s.cx;
        if (kind)
            classHeights_.emplace(*kind, size);
        return size;
    }

    CGXGridCore* grid_;
    fw::DeviceContext& dc_;
    const CGXRange range_;
    const bool rows_;
    const ROWCOL crossFirst_, crossLast_;
    std::vector<bool> crossShown_;
    std::optional<CGXCalcSizeImp::HeightFit> heights_;
    CGXStyle scratch_;
    // The height each class of alike cells was measured at.
    std::unordered_map<std::size_t, int> classHeights_;
    unsigned sinceCheck_ = kCellsPerProgressCheck - 1;
};

// Rows and columns through one body; `rows` picks the direction.
bool Fit(CGXGridCore* grid, const CGXRange& given, unsigned flags, bool rows) {
    // A context of its own: size changes free the grid's shared drawing context.
    if (!grid->GridWnd() || !grid->GetParam())
        return false;
    fw::ClientContext clientDc(*grid->GridWnd());
    fw::DeviceContext* dc = &clientDc;
    grid->OnGridPrepareDC(dc);
    CGXRange range = given;
    range.ResolveToCells(0, 0, grid->GetRowCount(), grid->GetColCount());
    range.bottom = std::min(range.bottom, grid->GetRowCount());
    range.right = std::min(range.right, grid->GetColCount());
    const std::string label = rows ? Text(20172, "Resizing Rows") : Text(20173, "Resizing Columns");
    CGXLongOperation op;
    op.SetStatusText(label);
    grid->BeginTrans(label.c_str());
    // Fitting stores no style: each column's own styles are merged once for all its cells.
    CGXColumnStyleCache columnStyles(grid);
    // Merged runs and floated texts are measured as the blocks they are drawn as: those within
    // the range are worked out first, also where nothing has been painted yet. No cell outside
    // it is read (a grid that writes its rows when first read would write them all).
    if (range.top <= range.bottom && range.left <= range.right)
        grid->UpdateSpansBeforeFit(range);
    const fw::Rect area = FitArea(grid);
    const int extent = rows ? area.Height() : area.Width();
    const ROWCOL frozen = rows ? grid->GetFrozenRows() : grid->GetFrozenCols();
    auto sum = [&](ROWCOL a, ROWCOL b) {
        return rows ? grid->CalcSumOfRowHeights(a, b) : grid->CalcSumOfColWidths(a, b);
    };
    const ROWCOL first = rows ? range.top : range.left, last = rows ? range.bottom : range.right;
    const ROWCOL crossFirst = rows ? range.left : range.top;
    const ROWCOL crossLast = rows ? range.right : range.bottom;
    LineFit fit(grid, *dc, range, rows);
    for (ROWCOL i = first; i <= last && i != GX_INVALID; ++i) {
        int limit = i == 0       ? extent - 1
                    : i > frozen ? extent - sum(0, frozen) - 1
                                 : extent - sum(0, i - 1) - 1;
        limit = std::max(limit, 0);
        const std::optional<int> needed = fit.Needed(i, op);
        if (!needed) {
            grid->Rollback();
            return false;
        }
        // The first lines of the range are most often those that the paint which asked for
        // them draws next: the styles composed for them (working out the merged runs composed
        // the whole range) are kept for it. Those of further lines go once measured, so that
        // the cache stays small over a large table; those of lines still to come are kept for
        // their measuring.
        if (i - first >= kLinesKeptComposed) {
            if (rows)
                grid->FreeCachedStyles(i, crossFirst, i, crossLast);
            else
                grid->FreeCachedStyles(crossFirst, i, crossLast, i);
        }
        const int size = std::min(*needed, limit);
        const int now = rows ? grid->GetRowHeight(i) : grid->GetColWidth(i);
        const bool set = (flags & GX_NOSHRINKSIZE) ? size > now : (size != now && size > 0);
        if (set) {
            if (rows)
                grid->SetRowHeight(i, i, size, nullptr, flags & ~GX_NOSHRINKSIZE, 0);
            else
                grid->SetColWidth(i, i, size, nullptr, flags & ~GX_NOSHRINKSIZE, 0);
        }
    }
    grid->CommitTrans();
    return true;
}

}  // namespace

bool CGXGridResizeToFitImp::ResizeRowHeightsToFit(CGXGridCore* grid, const CGXRange& range, bool,
                                                  unsigned flags) {
    return Fit(grid, range, flags, true);
}

bool CGXGridResizeToFitImp::ResizeColWidthsToFit(CGXGridCore* grid, const CGXRange& range, bool,
                                                 unsigned flags) {
    return Fit(grid, range, flags, false);
}
