// Copying cells to the clipboard: as the text each cell's control shows, and as whole styles.
#include "grid/features/CGXGridClipboard.h"

#include "framework/dialogs/MessageBox.h"
#include "framework/persist/StringTable.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/features/CGXGridCellBlocks.h"
#include "grid/features/GXClipboardProgress.h"

#include <algorithm>

namespace {

// Every row and column of the spans of a resolved list, in order.
void SpanIndices(CGXGridCore* grid, const CGXRangeList& cells, std::vector<ROWCOL>& rows,
                 std::vector<ROWCOL>& cols) {
    // Collects every row index of the list's row spans, then every column index of its column
    // spans. The row and column sets are combined freely, so a pair may fall outside every range,
    // which is why callers still test ContainsCell. Each span loop also stops at GX_INVALID.
    std::vector<ROWCOL> f, l;
    cells.GetRowSpans(grid->GetRowCount(), f, l, false);
    for (std::size_t i = 0; i < f.size(); ++i)
        for (ROWCOL r = f[i]; r <= l[i] && r != GX_INVALID; ++r) rows.push_back(r);
    f.clear();
    l.clear();
    cells.GetColSpans(grid->GetColCount(), f, l, false);
    for (std::size_t i = 0; i < f.size(); ++i)
        for (ROWCOL c = f[i]; c <= l[i] && c != GX_INVALID; ++c) cols.push_back(c);
}

}  // namespace

// --- text ----------------------------------------------------------------------------------------

std::string CGXGridTextDataExchangeImp::GetCopyTextRowCol(CGXGridCore* grid, ROWCOL row,
                                                          ROWCOL col) {
    // A tab always becomes the two characters backslash and t, so a cell's text never adds a
    // column to the separated output. With GX_DNDEGDESCAPE each line break becomes a backslash
    // escape. Without it, each break becomes one space and a CR LF pair counts as one break. For
    // example, "a\r\nb" gives "a b" unescaped and "a\r\nb" as literal backslash escapes when
    // escaped.
    const std::string text = GXShownText(grid, row, col, grid->LookupStyleRowCol(row, col));
    const bool escape = grid->m_nClipboardFlags & GX_DNDEGDESCAPE;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\t') {
            out += "\\t";
        } else if (ch == '\r' || ch == '\n') {
            if (escape) {
                out += ch == '\r' ? "\\r" : "\\n";
            } else {
                out += ' ';
                if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
            }
        } else {
            out += ch;
        }
    }
    return out;
}

bool CGXGridTextDataExchangeImp::WriteTextToFile(CGXGridCore* grid, std::string& out,
                                                 const CGXRangeList& list) {
    // The output is laid out over every row and every column the ranges touch. A cell outside all
    // ranges still gets its separator but no text, so columns line up. For example, cells (1,1)
    // and (2,2) give "x\t" CRLF "\ty" CRLF.
    const CGXRangeList cells = GXResolveClipboardRanges(grid, list);
    std::vector<ROWCOL> rows, cols;
    SpanIndices(grid, cells, rows, cols);
    CGXLongOperation op;
    op.SetStatusText(fw::LoadString(20147));
    // An empty copy separator falls back to a tab.
    const std::string sep =
        grid->m_sCopySeparator.empty() ? std::string("\t") : grid->m_sCopySeparator;
    bool any = false;
    const std::uint64_t total = std::uint64_t(rows.size()) * cols.size();
    std::uint64_t done = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        for (std::size_t j = 0; j < cols.size(); ++j) {
            if (j > 0)
                out += sep;
            if (!cells.ContainsCell(rows[i], cols[j]))
                continue;
            std::string t = GetCopyTextRowCol(grid, rows[i], cols[j]);
            // The result is true only when some copied cell has non-empty text, so an all-empty
            // block counts as a failed text copy.
            any = any || !t.empty();
            out += t;
        }
        // Progress is counted per row and includes the skipped cells, so it reaches total exactly
        // after the last row.
        done += cols.size();
        GXSetClipboardPercent(done, total);
        // An abort after any row returns false, so CopyTextToClipboard stores none of the partial
        // text.
        bool abort = false;
        if (op.CheckProgressCanAbort(abort) && abort)
            return false;
    }
    // Only a block of more than one cell ends with a line break; a single cell is copied bare.
    if (rows.size() > 1 || cols.size() > 1)
        out += "\r\n";
    grid->m_nLastCopyRows = static_cast<ROWCOL>(rows.size());
    grid->m_nLastCopyCols = static_cast<ROWCOL>(cols.size());
    return any;
}

// --- styles --------------------------------------------------------------------------------------

std::unique_ptr<CGXStyle> CGXGridStyleDataExchangeImp::GetCopyStyleRowCol(CGXGridCore* grid,
                                                                          ROWCOL row, ROWCOL col) {
    std::unique_ptr<CGXStyle> s = grid->CreateStyle();
    bool found = true;
    // With GX_DNDCOMPOSE the composed style is taken and always counts as found. Otherwise only
    // the cell's stored style is taken, and a cell with none yields null.
    if (grid->m_nClipboardFlags & GX_DNDCOMPOSE)
        grid->ComposeStyleRowCol(row, col, s.get());
    else
        found = grid->GetStyleRowCol(row, col, *s, gxCopy, 0);
    if (!found)
        return nullptr;
    // A password never leaves the grid in clear text.
    if (GXIsPasswordCell(grid, grid->LookupStyleRowCol(row, col)))
        s->SetIncludeValue(false);
    return s;
}

bool CGXGridStyleDataExchangeImp::WriteStylesToArchive(CGXGridCore* grid,
                                                       std::vector<std::uint8_t>& out,
                                                       const CGXRangeList& list) {
    const CGXRangeList cells = GXResolveClipboardRanges(grid, list);
    std::vector<ROWCOL> rows, cols;
    SpanIndices(grid, cells, rows, cols);
    // A block with no rows or no columns writes nothing. The size limits match those
    // GXReadStylesClipboard enforces, so an over-large copy is refused with a message before any
    // style is built.
    if (rows.empty() || cols.empty())
        return false;
    if (rows.size() > GX_MAXCLIPROWCOL || cols.size() > GX_MAXCLIPROWCOL ||
        std::uint64_t(rows.size()) * cols.size() > GX_MAXCLIPCELLS) {
        fw::AppMessageBox(fw::LoadString(20149), fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return false;
    }
    CGXLongOperation op;
    op.SetStatusText(fw::LoadString(20148));
    std::vector<std::unique_ptr<CGXStyle>> styles;
    // There is one slot per row and column pair, in row-major order, null for cells outside the
    // ranges, so a reader can place each style by its index.
    styles.reserve(rows.size() * cols.size());
    const std::uint64_t total = std::uint64_t(rows.size()) * cols.size();
    for (ROWCOL r : rows) {
        for (ROWCOL c : cols)
            styles.push_back(cells.ContainsCell(r, c) ? GetCopyStyleRowCol(grid, r, c) : nullptr);
        GXSetClipboardPercent(styles.size(), total);
        bool abort = false;
        if (op.CheckProgressCanAbort(abort) && abort)
            return false;
    }
    // Rows and columns go first, then the styles, which is the order GXReadStylesClipboard reads
    // back.
    GXWriteStylesClipboard(out, grid->GetStylesMap(), std::uint32_t(rows.size()),
                           std::uint32_t(cols.size()), styles);
    grid->m_nLastCopyRows = static_cast<ROWCOL>(rows.size());
    grid->m_nLastCopyCols = static_cast<ROWCOL>(cols.size());
    return true;
}
