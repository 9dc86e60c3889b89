// The grid's clipboard commands: copy, cut and paste through the system clipboard, and the
// direct copy and move between grids that share one parameter object.
#include "grid/features/CGXGridClipboard.h"

#include "framework/dialogs/MessageBox.h"
#include "framework/persist/Clipboard.h"
#include "framework/persist/StringTable.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXGridCellBlocks.h"

#include <algorithm>
#include <optional>

namespace {

// The clipboard that Copy or Cut holds open while their helpers add formats to it.
fw::Clipboard* g_openClipboard = nullptr;

class HeldClipboard {
public:
    explicit HeldClipboard(fw::Clipboard& clip) : old_(g_openClipboard) { g_openClipboard = &clip; }
    ~HeldClipboard() { g_openClipboard = old_; }
    HeldClipboard(const HeldClipboard&) = delete;
    HeldClipboard& operator=(const HeldClipboard&) = delete;

private:
    fw::Clipboard* old_;
};

// Runs a function with the held clipboard, or with one opened for the call.
template <class F>
bool WithClipboard(F f) {
    if (g_openClipboard)
        return f(*g_openClipboard);
    fw::Clipboard clip;
    if (!clip.IsOpen())
        return false;
    return f(clip);
}

bool IsStylesAvailable() {
    const unsigned format = GXGetLibraryState().m_nClipboardFormat;
    return format && fw::Clipboard::IsFormatAvailable(format);
}

// Whether a direct paste at `dest` of the spans' blocks reaches a read-only cell: the text
// that says so (over one at the destination, or, for a move, one among the cells cut), else 0.
unsigned ReadOnlyCellsReached(CGXGridCore* grid, const std::vector<ROWCOL>& rf,
                              const std::vector<ROWCOL>& rl, const std::vector<ROWCOL>& cf,
                              const std::vector<ROWCOL>& cl, const CGXRange& dest, bool move) {
    ROWCOL destRow = dest.top;
    for (std::size_t i = 0; i < rf.size(); ++i) {
        ROWCOL destCol = dest.left;
        for (std::size_t j = 0; j < cf.size(); ++j) {
            if (GXReachesReadOnlyCell(grid, CGXRange(destRow, destCol, destRow + (rl[i] - rf[i]),
                                                     destCol + (cl[j] - cf[j]))))
                return kPasteOverReadOnly;
            if (move && GXReachesReadOnlyCell(grid, CGXRange(rf[i], cf[j], rl[i], cl[j])))
                return kMoveOfReadOnly;
            destCol += cl[j] - cf[j] + 1;
        }
        destRow += rl[i] - rf[i] + 1;
    }
    return 0;
}

// Where each span lands when the spans are laid one after the other from `first`.
std::vector<ROWCOL> PackedFrom(ROWCOL first, const std::vector<ROWCOL>& from,
                               const std::vector<ROWCOL>& to) {
    std::vector<ROWCOL> at;
    for (std::size_t i = 0; i < from.size(); ++i) {
        at.push_back(first);
        first += to[i] - from[i] + 1;
    }
    return at;
}

// An order of the spans in which none lands on a span not yet taken: packing only closes the
// gaps between them, so those that go forward go from the last one back, then those that go
// back or stay from the first one on.
std::vector<std::size_t> ReadBeforeWritten(const std::vector<ROWCOL>& dest,
                                           const std::vector<ROWCOL>& from) {
    std::vector<std::size_t> order;
    for (std::size_t i = dest.size(); i-- > 0;)
        if (dest[i] > from[i])
            order.push_back(i);
    for (std::size_t i = 0; i < dest.size(); ++i)
        if (dest[i] <= from[i])
            order.push_back(i);
    return order;
}

}  // namespace

bool CGXGridCutPasteImp::CanCopy(CGXGridCore* grid) {
    if (fw::Clipboard::IsOpenedByAnyone() || !grid->GetParam())
        return false;
    ROWCOL r, c;
    CGXControl* control = grid->GetCurrentCellControl();
    return !grid->GetParam()->m_SelRects.IsEmpty() || grid->GetCurrentCell(r, c) ||
           (control && control->CanCopy());
}

bool CGXGridCutPasteImp::Copy(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param)
        return false;
    {
        // Whatever is copied now replaces what the clipboard held.
        fw::Clipboard emptied;
        if (!emptied.IsOpen() || !emptied.Empty())
            return false;
    }
    // The cell being edited copies its own text, whatever is selected around it; with nothing
    // selected the current cell's control copies its cell, and adds what only it knows (a
    // masked cell's typed characters, say).
    if (CGXControl* control = grid->GetCurrentCellControl();
        control && (control->IsActive() || param->m_SelRects.IsEmpty())) {
        const bool copied = control->Copy();
        if (copied)
            param->m_bCutPending = false;
        return copied;
    }
    fw::Clipboard clip;
    if (!clip.IsOpen())
        return false;
    HeldClipboard held(clip);
    CGXRangeList list;
    if (!grid->CopyRangeList(list, true))
        return false;
    const bool ok = CopyRangeList(grid, GXResolveClipboardRanges(grid, list));
    param->m_bCutPending = false;
    grid->Redraw(GX_INVALIDATE);
    return ok;
}

bool CGXGridCutPasteImp::CopyRangeList(CGXGridCore* grid, const CGXRangeList& list) {
    CGXGridParam* param = grid->GetParam();
    bool ok = false;
    if (grid->m_nClipboardFlags & GX_DNDTEXT)
        ok = grid->CopyTextToClipboard(list);
    if (grid->m_nClipboardFlags & GX_DNDSTYLES)
        ok = grid->CopyStylesToClipboard(list) || ok;
    if (param && (param->m_bDirectCopyPaste || param->m_bDirectCutPaste)) {
        param->m_CopiedRanges = list;
        const std::vector<std::uint8_t> marker = GXDirectCopyMarker(param->m_nClipboardSerial);
        WithClipboard(
            [&](fw::Clipboard& clip) { return clip.SetData(GXDirectCopyFormat(), marker); });
    }
    return ok;
}

bool CGXGridCutPasteImp::CopyTextToClipboard(CGXGridCore* grid, const CGXRangeList& list) {
    auto* text = grid->GetTextDataExchangeImp();
    if (!text)
        return false;
    std::string out;
    if (!text->WriteTextToFile(grid, out, list))
        return false;
    return WithClipboard([&](fw::Clipboard& clip) { return clip.SetText(out); });
}

bool CGXGridCutPasteImp::CopyStylesToClipboard(CGXGridCore* grid, const CGXRangeList& list) {
    const unsigned format = GXGetLibraryState().m_nClipboardFormat;
    if (!format)
        return false;
    std::vector<std::uint8_t> out;
    if (!grid->WriteStylesToArchive(out, list))
        return false;
    return WithClipboard([&](fw::Clipboard& clip) { return clip.SetData(format, out); });
}

bool CGXGridCutPasteImp::CanCut(CGXGridCore* grid) {
    if (fw::Clipboard::IsOpenedByAnyone() || grid->IsReadOnly() || !grid->GetParam())
        return false;
    CGXControl* control = grid->GetCurrentCellControl();
    return !grid->GetParam()->m_SelRects.IsEmpty() || (control && control->CanCut());
}

bool CGXGridCutPasteImp::Cut(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param || grid->IsReadOnly())
        return false;
    if (CGXControl* control = grid->GetCurrentCellControl();
        control && control->IsActive() && param->m_SelRects.IsEmpty())
        return control->Cut();
    if (param->m_bDirectCutPaste) {
        if (!Copy(grid))
            return false;
        param->m_bCutPending = true;
        grid->Redraw(GX_INVALIDATE);
        return true;
    }
    fw::Clipboard clip;
    if (!clip.IsOpen() || !clip.Empty())
        return false;
    HeldClipboard held(clip);
    CGXRangeList list;
    if (!grid->CopyRangeList(list, true))
        return false;
    return CutRangeList(grid, GXResolveClipboardRanges(grid, list), grid->m_bClearStylesOnCut);
}

bool CGXGridCutPasteImp::CutRangeList(CGXGridCore* grid, const CGXRangeList& list,
                                      bool clearStyles) {
    const std::string name = fw::LoadString(20150);
    grid->BeginTrans(name.c_str());
    bool ok = CopyRangeList(grid, list);
    if (ok) {
        GXCutClearScope cutting(grid);
        ok = grid->ClearCells(list, clearStyles);
    }
    grid->CommitTrans();
    return ok;
}

bool CGXGridCutPasteImp::CanPaste(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param || grid->IsLockReadOnly())
        return false;
    if (!param->m_CopiedRanges.IsEmpty() &&
        (param->m_bCutPending || (param->m_bDirectCopyPaste && !param->m_bCutPending)))
        return true;
    if (CGXControl* control = grid->GetCurrentCellControl(); control && control->CanPaste())
        return true;
    return HasClipboardData(grid);
}

bool CGXGridCutPasteImp::HasClipboardData(CGXGridCore*) {
    return fw::Clipboard::IsFormatAvailable(fw::CF_TEXT) ||
           fw::Clipboard::IsFormatAvailable(fw::CF_OEMTEXT) || IsStylesAvailable();
}

bool CGXGridCutPasteImp::Paste(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !CanPaste(grid))
        return false;
    CGXRangeList list;
    if (!grid->CopyRangeList(list, true))
        return false;
    // The cell being edited takes the text into its window: nothing is stored, nothing typed
    // is lost.
    if (CGXControl* control = grid->GetCurrentCellControl()) {
        if (control->CanPaste() && control->Paste())
            return true;
        // What the user typed into the cell being edited is theirs until they leave it: a
        // paste its editor does not take (no text on the clipboard, only the styles of a
        // copied empty cell) changes nothing, rather than store over the typing.
        if (control->IsActive() && control->GetModify())
            return false;
    }
    if (list.GetCount() > 1) {
        fw::AppMessageBox(fw::LoadString(20153), fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return false;
    }
    const CGXRangeList cells = GXResolveClipboardRanges(grid, list);
    if (cells.IsEmpty())
        return false;
    const CGXRange target = *cells.begin();
    if (!param->m_CopiedRanges.IsEmpty()) {
        if (param->m_bCutPending)
            return PasteDirect(grid, target);
        if (param->m_bDirectCopyPaste) {
            fw::Clipboard clip;
            if (clip.IsOpen()) {
                auto marker = clip.GetData(GXDirectCopyFormat());
                if (marker && *marker == GXDirectCopyMarker(param->m_nClipboardSerial))
                    return PasteDirect(grid, target);
            }
        }
    }
    // Through the grid, so that a grid that adjusts the clipboard paste is asked.
    return grid->PasteFromClipboard(target);
}

bool CGXGridCutPasteImp::PasteDirect(CGXGridCore* grid, const CGXRange& range) {
    CGXGridParam* param = grid->GetParam();
    const bool move = param->m_bCutPending;
    if (param->m_CopiedRanges.IsEmpty() || !(move || param->m_bDirectCopyPaste))
        return true;
    std::vector<ROWCOL> rf, rl, cf, cl;
    param->m_CopiedRanges.GetRowSpans(grid->GetRowCount(), rf, rl, false);
    param->m_CopiedRanges.GetColSpans(grid->GetColCount(), cf, cl, false);
    // A read-only cell never changes: a direct paste that would write over one, or a move
    // that would take one away from where it was cut, changes nothing (the cut stays pending)
    // and says why, as a paste of text or styles does.
    if (const unsigned refused = ReadOnlyCellsReached(grid, rf, rl, cf, cl, range, move)) {
        const std::string earlier = grid->GetWarningText();
        grid->SetWarningText(fw::LoadString(refused));
        grid->ShowWarningText();
        grid->SetWarningText(earlier);
        return false;
    }
    const bool many = rf.size() * cf.size() > 1;
    if (many)
        grid->BeginTrans(fw::LoadString(move ? 20179 : 20178).c_str());
    // The blocks are laid out packed from the target, so one block may land where another
    // was taken from. Each block is read before any other block writes over it: along rows
    // (and likewise columns) the blocks that go down are done from the last one up, then those
    // that go up or stay from the first one down.
    const std::vector<ROWCOL> destRows = PackedFrom(range.top, rf, rl);
    const std::vector<ROWCOL> destCols = PackedFrom(range.left, cf, cl);
    const std::vector<std::size_t> rowOrder = ReadBeforeWritten(destRows, rf);
    const std::vector<std::size_t> colOrder = ReadBeforeWritten(destCols, cf);
    bool ok = true;
    std::vector<CGXRange> done;
    for (std::size_t i : rowOrder) {
        for (std::size_t j : colOrder) {
            if (!ok)
                break;
            const CGXRange src(rf[i], cf[j], rl[i], cl[j]);
            const ROWCOL destRow = destRows[i], destCol = destCols[j];
            ok = move ? grid->MoveCells(src, destRow, destCol, nullptr, GX_INVALIDATE, 0)
                      : grid->CopyCells(src, destRow, destCol, GX_INVALIDATE);
            done.emplace_back(destRow, destCol, destRow + (rl[i] - rf[i]),
                              destCol + (cl[j] - cf[j]));
        }
    }
    if (many) {
        if (ok)
            grid->CommitTrans();
        else
            grid->Rollback();
    }
    if (move && ok) {
        param->m_bCutPending = false;
        param->m_CopiedRanges.DeleteAll();
    }
    ROWCOL r, c;
    if (grid->GetCurrentCell(r, c))
        for (const CGXRange& d : done)
            if (d.ContainsCell(r, c)) {
                grid->SetCurrentCell(r, c, GX_INVALIDATE);
                break;
            }
    return ok;
}

bool CGXGridCutPasteImp::PasteFromClipboard(CGXGridCore* grid, const CGXRange& range) {
    const unsigned flags = grid->m_nClipboardFlags;
    CGXRange target = range;
    if (!(flags & GX_DNDROWHEADER))
        target.top = std::max(target.top, GXFirstDataRow(grid));
    if (!(flags & GX_DNDCOLHEADER))
        target.left = std::max(target.left, GXFirstDataCol(grid));
    target.bottom = std::max(target.bottom, target.top);
    target.right = std::max(target.right, target.left);
    std::optional<std::vector<std::uint8_t>> bytes;
    {
        fw::Clipboard clip;
        if (!clip.IsOpen())
            return false;
        const unsigned format = GXGetLibraryState().m_nClipboardFormat;
        if ((flags & GX_DNDSTYLES) && format && (bytes = clip.GetData(format))) {
            return grid->PasteStylesFromArchive(bytes->data(), bytes->size(), target);
        }
        if (!(flags & GX_DNDTEXT))
            return false;
        bytes = clip.GetData(fw::CF_TEXT);
        if (!bytes)
            bytes = clip.GetData(fw::CF_OEMTEXT);
    }
    if (!bytes)
        return false;
    // Through the grid, so that a grid may paste text its own way.
    return grid->PasteTextFromBuffer(reinterpret_cast<const char*>(bytes->data()), bytes->size(),
                                     target);
}

bool CGXGridCutPasteImp::ConfirmPasteSize(CGXGridCore*) {
    return fw::AppMessageBox(fw::LoadString(20175), fw::MB_OKCANCEL | fw::MB_ICONQUESTION) ==
           fw::IDOK;
}
