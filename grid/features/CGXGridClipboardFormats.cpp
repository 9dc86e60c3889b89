// The clipboard's formats: the styles archive, the direct-copy marker and the ranges a copy or
// paste resolves to cells.
#include "grid/features/CGXGridClipboard.h"

#include "framework/persist/Archive.h"
#include "framework/persist/Clipboard.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/features/CGXGridCellBlocks.h"
#include "grid/features/GXStylesClipboardCheck.h"

#include <unistd.h>

#include <algorithm>

bool GXReadStylesClipboard(std::span<const std::uint8_t> bytes, const CGXStylesMap* map,
                           std::uint32_t& rows, std::uint32_t& cols,
                           std::vector<std::unique_ptr<CGXStyle>>& styles) {
    // The outputs are reset first, so any failed read leaves zero sizes and no styles.
    styles.clear();
    rows = cols = 0;
    try {
        fw::Archive ar(fw::LoadFrom{bytes});
        fw::Serializable* oldContext =
            ar.SetContext(const_cast<fw::Serializable*>(static_cast<const fw::Serializable*>(map)));
        std::uint32_t r = 0, c = 0;
        ar >> r >> c;
        // These limits are the same as the writer's, so a header with zero or oversized dimensions
        // is refused before any element is read.
        if (r == 0 || c == 0 || r > GX_MAXCLIPROWCOL || c > GX_MAXCLIPROWCOL ||
            std::uint64_t(r) * c > GX_MAXCLIPCELLS)
            return false;
        // Each element takes at least its two-byte tag.
        const std::size_t n = ar.ReadCount(2);
        // The stored element count must equal rows times columns; for example, 3 by 4 needs
        // exactly 12.
        if (n != std::uint64_t(r) * c)
            return false;
        // Styles are read into a local vector, so the caller's vector is replaced only on full
        // success. A malformed archive or an allocation failure lands in the catch blocks and
        // returns false.
        std::vector<std::unique_ptr<CGXStyle>> read;
        read.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::unique_ptr<fw::Serializable> o = ar.ReadObject(CGXStyle::kClass);
            read.emplace_back(static_cast<CGXStyle*>(o.release()));
        }
        ar.SetContext(oldContext);
        rows = r;
        cols = c;
        styles = std::move(read);
        return true;
    } catch (const fw::ArchiveException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void GXWriteStylesClipboard(std::vector<std::uint8_t>& out, const CGXStylesMap* map,
                            std::uint32_t rows, std::uint32_t cols,
                            const std::vector<std::unique_ptr<CGXStyle>>& styles) {
    fw::Archive ar(fw::StoreTo{out});
    ar.SetContext(const_cast<fw::Serializable*>(static_cast<const fw::Serializable*>(map)));
    ar << rows << cols;
    ar.WriteCount(styles.size());
    for (const auto& s : styles) ar.WriteObject(s.get());
}

// Pairs the process id with the copy serial. Paste accepts a direct copy only when the clipboard
// holds exactly this pair, so data from another process or another serial does not match.
std::vector<std::uint8_t> GXDirectCopyMarker(std::uint64_t serial) {
    std::vector<std::uint8_t> out;
    fw::Archive ar(fw::StoreTo{out});
    ar << static_cast<std::uint32_t>(::getpid()) << serial;
    return out;
}

unsigned GXDirectCopyFormat() {
    // 0xFFFF marks the format as not yet registered; it is registered on the first call and reused
    // afterwards.
    static unsigned format = 0xFFFF;
    if (format == 0xFFFF)
        format = fw::RegisterClipboardFormat("GX_DIRECTCOPY");
    return format;
}

CGXRangeList GXResolveClipboardRanges(CGXGridCore* grid, const CGXRangeList& list) {
    const unsigned flags = grid->m_nClipboardFlags;
    // Header rows and columns are skipped unless the clipboard flags include them. Each range is
    // resolved to cells, clipped to the grid's counts, and dropped if nothing is left.
    const ROWCOL top = flags & GX_DNDROWHEADER ? 0 : GXFirstDataRow(grid);
    const ROWCOL left = flags & GX_DNDCOLHEADER ? 0 : GXFirstDataCol(grid);
    const ROWCOL rowCount = grid->GetRowCount(), colCount = grid->GetColCount();
    CGXRangeList out;
    for (const CGXRange& r : list) {
        CGXRange c = r;
        c.ResolveToCells(top, left, rowCount, colCount);
        c.bottom = std::min(c.bottom, rowCount);
        c.right = std::min(c.right, colCount);
        if (c.top <= c.bottom && c.left <= c.right)
            out.AddTail(c);
    }
    return out;
}

bool GXCheckStylesClipboard(const std::uint8_t* data, std::size_t size, std::uint32_t& rows,
                            std::uint32_t& cols, std::size_t& cells) {
    std::vector<std::unique_ptr<CGXStyle>> styles;
    // Reads with no styles map, only to report the dimensions and how many styles were read.
    const bool ok = GXReadStylesClipboard({data, size}, nullptr, rows, cols, styles);
    cells = styles.size();
    return ok;
}
