/*
 * Carries changes between the grids that show one document. A grid that changes something builds a
 * CGXGridHint naming the change by its id, with rows, columns, a range, flags and an untyped
 * object pointer. It stamps the hint with its hint channel and passes it to the document's
 * UpdateAllViews. Each receiving grid's OnHint drops a hint from another channel, hands selection
 * and splitter hints to their own methods, and passes the rest through three switches: rows and
 * columns, cells, and the view. Sender and receiver must agree, per id, on which members carry
 * what and on the type behind the object pointer.
 */
#include "grid/features/CGXGridUpdateHintImp.h"
#include "grid/features/CGXGridSortImp.h"

#include "framework/docview/Document.h"
#include "framework/docview/View.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridHint.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRangeList.h"
#include "grid/core/CGXSplitterPanes.h"
#include "grid/core/GXLibraryState.h"

#include <string>
#include <vector>

namespace {

// The old sizes a size hint carries in its object pointer, or an empty list when the sender passed
// null.
const std::vector<int>& Sizes(const CGXGridHint& h) {
    static const std::vector<int> none;
    return h.object ? *static_cast<const std::vector<int>*>(h.object) : none;
}

// A receiving grid repeats a selection change without telling the others again: its own
// redraw of the selection would otherwise send the hint back.
class HintsOff {
public:
    // Remembers whether hints were on, so the destructor restores that state rather than switching
    // hints on; a grid whose hints were already off stays off.
    explicit HintsOff(CGXGridCore* grid) : grid_(grid), was_(grid->IsHintsEnabled()) {
        grid_->EnableHints(false);
    }
    ~HintsOff() { grid_->EnableHints(was_); }
    HintsOff(const HintsOff&) = delete;
    HintsOff& operator=(const HintsOff&) = delete;

private:
    CGXGridCore* grid_;
    bool was_;
};

// Zoom hints reach the panes of the sender's splitter, or every view when the zoom is shared.
bool TakesZoom(const CGXGridCore* grid, const CGXGridHint& h) {
    // OnHint has already returned for a grid without parameters, so GetParam is not null here.
    if (grid->GetParam()->m_bSharedZoom)
        return true;
    // The sender put its own splitter in the object pointer, or null when it has none. A receiver
    // without a splitter never matches, and null matches nothing, so without shared zoom such a
    // hint changes no other view.
    return grid->GetSplitter() && static_cast<const void*>(grid->GetSplitter()) == h.object;
}

}  // namespace

// False, and nothing sent, when the grid has no document or its hints are switched off; true once
// the document has been asked to update its views, whether or not any view acted on the hint.
bool CGXGridUpdateHintImp::SendHint(CGXGridCore* grid, CGXGridHint& hint) {
    fw::Document* doc = grid->GetDocument();
    if (!doc || !grid->IsHintsEnabled())
        return false;
    // The sender's window goes along as a view, or as null when it is not one.
    doc->UpdateAllViews(dynamic_cast<fw::View*>(grid->GridWnd()), GX_HINT_GRID, &hint);
    return true;
}

namespace {

// Hints about rows and columns: their counts, sizes, insertion, removal, moves and the frozen
// ones. False for another hint.
bool OnRowColHint(CGXGridCore* grid, const CGXGridHint& h) {
    // Each case hands the hint's members to the matching update of the receiving grid: row cases
    // read row1 to row3, column cases col1 to col3.
    switch (h.id) {
        case 3:
            grid->UpdateRowCount(h.row1, h.flags, false);
            return true;
        case 4:
            grid->UpdateColCount(h.col1, h.flags, false);
            return true;
        case 5:
            grid->OnRowHeightChanged(h.row1, h.row2, Sizes(h), h.flags, false);
            return true;
        case 6:
            grid->OnColWidthChanged(h.col1, h.col2, Sizes(h), h.flags, false);
            return true;
        case 7:
            // Insert hints carry their count in countOrResult, which the senders fill from a
            // ROWCOL.
            grid->UpdateInsertCols(h.col1, static_cast<ROWCOL>(h.countOrResult), h.flags, false);
            return true;
        case 8:
            grid->UpdateInsertRows(h.row1, static_cast<ROWCOL>(h.countOrResult), h.flags, false);
            return true;
        case 9:
            grid->UpdateRemoveCols(h.col1, h.col2, h.flags, false);
            return true;
        case 10:
            grid->UpdateRemoveRows(h.row1, h.row2, h.flags, false);
            return true;
        case 11:
            grid->UpdateMoveCols(h.col1, h.col2, h.col3, h.flags, false);
            return true;
        case 12:
            grid->UpdateMoveRows(h.row1, h.row2, h.row3, h.flags, false);
            return true;
        case 15:
            grid->UpdateFrozenRows(h.row1, h.row2, h.flags, false);
            return true;
        case 16:
            grid->UpdateFrozenCols(h.col1, h.col2, h.flags, false);
            return true;
        default:
            return false;
    }
}

// Hints about cells: their styles, covered, merged and floated cells, sorted rows or columns,
// the styles map and base styles. False for another hint.
bool OnCellsHint(CGXGridCore* grid, const CGXGridHint& h) {
    switch (h.id) {
        case 17:
            // The style type rides in value and the modify type as an int; both are converted back
            // here to the types HintStyleRange took them as.
            grid->UpdateStyleRange(h.range, h.style, static_cast<GXModifyType>(h.modifyType),
                                   static_cast<int>(h.value), h.flags, false);
            return true;
        case 18:
            grid->UpdateCoveredCellsRowCol(h.row1, h.col1, h.row2, h.col2, h.flags, false);
            return true;
        case 28:
            grid->UpdateMergedCells(h.row1, h.col1, h.row2, h.col2, h.flags, false);
            return true;
        case 29:
            grid->UpdateFloatedCells(h.row1, h.col1, h.row2, h.col2, h.flags, false);
            return true;
        case 31:
        case 32:
            // The final false is create-hint, so the receiver redraws but sends no sort hint of
            // its own. A grid without this sort feature still counts the hint as handled.
            if (auto* sort = dynamic_cast<CGXGridSortImp*>(grid->GetSortImp()))
                h.id == 31 ? sort->UpdateSortedRows(grid, h.range, h.flags, false)
                           : sort->UpdateSortedCols(grid, h.range, h.flags, false);
            return true;
        case 33:
            grid->UpdateProperties(h.flags, false);
            return true;
        case 34:
            grid->UpdateStylesMap(h.flags, false);
            return true;
        case 35:
            grid->UpdateBaseStyle(static_cast<std::uint16_t>(h.countOrResult), h.flags, false);
            return true;
        default:
            return false;
    }
}

// Hints about the view: redraws, the zoom, the current cell, the sheet's name on its tab, the
// selection frame. False for another hint.
bool OnViewHint(CGXGridCore* grid, const CGXGridHint& h) {
    switch (h.id) {
        case 1:
            // A sender that gives no flags gets GX_INVALIDATE, as for the zoom below.
            grid->Redraw(h.flags ? h.flags : GX_INVALIDATE);
            return true;
        case 36:
            grid->RefreshViews(false, nullptr, false);
            return true;
        case 2:
            grid->RedrawRowCol(h.row1, h.col1, h.row2, h.col2, h.flags);
            return true;
        case 19:
            // Hint 19 stores the zoom and redraws at it; hint 20, from HintSetZoom, only stores
            // it.
            if (TakesZoom(grid, h)) {
                grid->StoreZoom(static_cast<int>(h.value), false);
                grid->OnZoomChanged(0, h.flags ? h.flags : GX_INVALIDATE);
            }
            return true;
        case 20:
            if (TakesZoom(grid, h))
                grid->StoreZoom(static_cast<int>(h.value), false);
            return true;
        case 21:
            // Only a grid whose current cell is active reloads it; the value HintReinitCurrentCell
            // sets is not read here.
            if (grid->IsActiveCurrentCell())
                grid->RefreshCurrentCell(false);
            return true;
        case 22:
            // Without a tab window interface the name goes nowhere, yet the hint still counts as
            // handled.
            if (CGXTabWndInterface* tabs = GXGetLibraryState().GetTabWndInterface()) {
                std::string name = grid->GetParam()->m_sSheetName;
                tabs->AccessLabel(grid->GridWnd(), name, true);
            }
            return true;
        case 24: {
            // Each receiver's result is combined into the hint; the sender answers it.
            const bool stored =
                grid->TransferCurrentCell(h.value != 0, h.flags | GX_CCNOHINT, false);
            // The result starts at 1 in HintStoreCurrentCell and becomes 0 at the first receiver
            // that fails to store, then stays 0. For example, three receivers answering true,
            // false, true leave 0.
            h.countOrResult = (h.countOrResult != 0 && stored) ? 1 : 0;
            return true;
        }
        case 27:
            grid->SetCurrentCell(h.row1, h.col1, h.flags | GX_CCNOHINT);
            return true;
        case 30:
            grid->LockSelectionFrame(h.flags != 0, false);
            return true;
        default:
            return false;
    }
}

}  // namespace

long CGXGridUpdateHintImp::OnHint(CGXGridCore* grid, const CGXGridHint* hint) {
    // Answers 0 for a grid without parameters or for a null hint.
    if (!grid->GetParam() || !hint)
        return 0;
    // A hint stamped with another channel is left alone and answered with that channel, while a
    // target of -1 reaches every grid. Send stamps the sender's own channel, so only a grid on
    // channel -1 reaches all grids.
    if (hint->target != -1 && hint->target != grid->m_nHintChannel)
        return hint->target;
    const CGXGridHint& h = *hint;
    // Selection and splitter hints go to their own methods before the three switches; all the
    // switches' ids differ, so the order in which they are tried decides nothing.
    switch (h.id) {
        case 13:
        case 14:
        case 23:
            return OnSelectionHint(grid, h);
        case 25:
        case 26:
            return OnSplitterHint(grid, h);
        default:
            break;
    }
    if (OnRowColHint(grid, h) || OnCellsHint(grid, h) || OnViewHint(grid, h))
        return h.id;
    // An id that no switch knows answers one less than itself, never its own id: an id of 40
    // answers 39.
    return h.id - 1;
}

long CGXGridUpdateHintImp::OnSelectionHint(CGXGridCore* grid, const CGXGridHint& h) {
    // Hints stay off for the whole method and return to their former state on every path out of
    // it.
    HintsOff off(grid);
    // Hint 23 redraws the newly selected range and also the range selected before, when the sender
    // gave one.
    if (h.id == 23) {
        grid->RedrawRowCol(h.range, GX_INVALIDATE);
        if (h.object)
            grid->RedrawRowCol(*static_cast<const CGXRange*>(h.object), GX_INVALIDATE);
        return h.id;
    }
    CGXAbstractGridUserSelectRangeImp* select = grid->GetUserSelectRangeImp();
    if (!select) {
        // Without the selection feature the block named in the hint, or everything, is redrawn.
        if (h.id == 13 && (h.row2 || h.col2))
            grid->RedrawRowCol(h.row1, h.col1, h.row2, h.col2, GX_INVALIDATE);
        else
            grid->Redraw(GX_INVALIDATE);
        return h.id;
    }
    // Hint 13 with the sender's old selection list redraws only what changed; 13 without that
    // list, and 14, redraw the whole selection.
    if (h.id == 13 && h.object)
        select->RedrawSelectionChange(grid, *static_cast<const CGXRangeList*>(h.object));
    else
        select->RedrawSelection(grid);
    return h.id;
}

long CGXGridUpdateHintImp::OnSplitterHint(CGXGridCore* grid, const CGXGridHint& h) {
    // Only the pane the sender named scrolls. No splitter, one pane in that direction, or a pane
    // position outside the splitter leaves the hint handled with nothing done.
    const CGXSplitterPanes* splitter = grid->GetSplitter();
    if (!splitter)
        return h.id;
    const bool rows = h.id == 25;  // panes side by side share their rows
    const int count = rows ? splitter->GetColumnCount() : splitter->GetRowCount();
    const int at = rows ? grid->GetPaneCol() : grid->GetPaneRow();
    if (count <= 1 || at < 0 || at >= count)
        return h.id;
    // The sender stored the pane beside or below itself, and each grid compares that with the pane
    // at its own place. In a two by two splitter, a top-row hint from pane (0,0) therefore moves
    // only pane (0,1).
    if (static_cast<const void*>(splitter->GetPane(grid->GetPaneRow(), grid->GetPaneCol())) !=
        h.object)
        return h.id;
    if (rows)
        grid->SetTopRow(h.row1, h.flags, false);
    else
        grid->SetLeftCol(h.col1, h.flags, false);
    return h.id;
}

// --- sending ---------------------------------------------------------------------------------

namespace {
bool Send(CGXGridUpdateHintImp& imp, CGXGridCore* grid, CGXGridHint& hint) {
    // The sender's channel decides which grids act on the hint; see OnHint.
    hint.target = grid->m_nHintChannel;
    return imp.SendHint(grid, hint);
}

// A hint that names a block of cells by its corners.
CGXGridHint BlockHint(int id, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                      unsigned flags = 0) {
    CGXGridHint h(id);
    h.row1 = top;
    h.col1 = left;
    h.row2 = bottom;
    h.col2 = right;
    h.flags = flags;
    return h;
}
}  // namespace

const void* CGXGridUpdateHintImp::OtherPaneInRow(const CGXGridCore* grid) {
    const CGXSplitterPanes* s = grid->GetSplitter();
    if (!s || s->GetColumnCount() < 2)
        return nullptr;
    // The other column is 1 from column 0 and 0 from any other, so with three columns a pane in
    // column 2 names column 0.
    return s->GetPane(grid->GetPaneRow(), grid->GetPaneCol() == 0 ? 1 : 0);
}

const void* CGXGridUpdateHintImp::OtherPaneInCol(const CGXGridCore* grid) {
    const CGXSplitterPanes* s = grid->GetSplitter();
    if (!s || s->GetRowCount() < 2)
        return nullptr;
    return s->GetPane(grid->GetPaneRow() == 0 ? 1 : 0, grid->GetPaneCol());
}

bool CGXGridUpdateHintImp::HintRedraw(CGXGridCore* grid, unsigned flags) {
    CGXGridHint h(1);
    h.flags = flags;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintRedrawRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left,
                                            ROWCOL bottom, ROWCOL right, unsigned flags) {
    CGXGridHint h = BlockHint(2, top, left, bottom, right, flags);
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintReinitCurrentCell(CGXGridCore* grid, long value) {
    CGXGridHint h(21);
    h.value = value;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintSetCurrentCell(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                              unsigned flags) {
    CGXGridHint h(27);
    h.row1 = row;
    h.col1 = col;
    h.flags = flags;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintStoreCurrentCell(CGXGridCore* grid, bool save, unsigned flags) {
    CGXGridHint h(24);
    h.value = save ? 1 : 0;
    h.flags = flags;
    // Stays 1 when no grid answers, and also when the hint is not sent at all (no document, or
    // hints off), so the store then counts as done.
    h.countOrResult = 1;
    Send(*this, grid, h);
    // The send result is ignored; only the combined answer of the receivers is returned.
    return h.countOrResult != 0;
}

bool CGXGridUpdateHintImp::HintTopRow(CGXGridCore* grid, ROWCOL row, unsigned flags) {
    const void* pane = OtherPaneInRow(grid);
    if (!pane)
        return false;
    CGXGridHint h(25);
    h.row1 = row;
    h.flags = flags;
    h.object = pane;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintLeftCol(CGXGridCore* grid, ROWCOL col, unsigned flags) {
    const void* pane = OtherPaneInCol(grid);
    if (!pane)
        return false;
    CGXGridHint h(26);
    h.col1 = col;
    h.flags = flags;
    h.object = pane;
    return Send(*this, grid, h);
}

long CGXGridUpdateHintImp::HintSyncPanes(CGXGridCore* grid, int scrollType) {
    // Types 1 and 3 send the top row and types 2 and 4 the left column, each with GX_UPDATENOW to
    // the neighbouring pane, answering 1 when sent and 0 when not.
    if (scrollType == 1 || scrollType == 3)
        return HintTopRow(grid, grid->GetTopRow(), GX_UPDATENOW) ? 1 : 0;
    if (scrollType == 2 || scrollType == 4)
        return HintLeftCol(grid, grid->GetLeftCol(), GX_UPDATENOW) ? 1 : 0;
    // Any other type answers its own value less 4: 0 gives -4 and 5 gives 1.
    return scrollType - 4;
}

bool CGXGridUpdateHintImp::HintSetZoom(CGXGridCore* grid, int zoom) {
    CGXGridHint h(20);
    h.value = zoom;
    // The sender's splitter, or null without one, picks the receivers in TakesZoom.
    h.object = grid->GetSplitter();
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintZoom(CGXGridCore* grid, int zoom, unsigned flags) {
    CGXGridHint h(19);
    h.value = zoom;
    h.flags = flags;
    h.object = grid->GetSplitter();
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintSelection(CGXGridCore* grid, const void* oldList, ROWCOL top,
                                         ROWCOL left, ROWCOL bottom, ROWCOL right) {
    CGXGridHint h = BlockHint(13, top, left, bottom, right);
    // The receiver reads this pointer as the CGXRangeList selected before and redraws only the
    // change; null makes it redraw the whole selection.
    h.object = oldList;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintSelectionAll(CGXGridCore* grid) {
    CGXGridHint h(14);
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintSelectRange(CGXGridCore* grid, const CGXRange& range,
                                           const CGXRange* before) {
    CGXGridHint h(23);
    h.range = range;
    // Read by the receiver as the CGXRange selected before; null means only the new range is
    // redrawn.
    h.object = before;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintLockSelectionFrame(CGXGridCore* grid, bool lock) {
    CGXGridHint h(30);
    // The lock travels in flags as 1 or 0, and the receiver tests it against 0.
    h.flags = lock ? 1u : 0u;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintSheetName(CGXGridCore* grid) {
    CGXGridHint h(22);
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintBaseStyles(CGXGridCore* grid, unsigned flags) {
    CGXGridHint h(34);
    h.flags = flags;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintRefreshViews(CGXGridCore* grid, const void* object) {
    CGXGridHint h(36);
    h.object = object;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintMergedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left,
                                           ROWCOL bottom, ROWCOL right, unsigned flags) {
    CGXGridHint h = BlockHint(28, top, left, bottom, right, flags);
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintFloatedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left,
                                            ROWCOL bottom, ROWCOL right, unsigned flags) {
    CGXGridHint h = BlockHint(29, top, left, bottom, right, flags);
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintSortRows(CGXGridCore* grid, const CGXRange& range, unsigned flags) {
    CGXGridHint h(31);
    h.range = range;
    h.flags = flags;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintSortCols(CGXGridCore* grid, const CGXRange& range, unsigned flags) {
    CGXGridHint h(32);
    h.range = range;
    h.flags = flags;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintCoveredCells(CGXGridCore* grid, ROWCOL top, ROWCOL left,
                                            ROWCOL bottom, ROWCOL right, unsigned flags) {
    CGXGridHint h = BlockHint(18, top, left, bottom, right, flags);
    return Send(*this, grid, h);
}

// --- the changes that the core's update operations send --------------------------------------

namespace {
// A hint about a span of rows or columns: first and second go to the row or column members.
CGXGridHint LineHint(int id, bool rows, ROWCOL first, ROWCOL second, unsigned flags) {
    // The bool picks the pair row1/row2 or col1/col2; the other pair stays as the constructor left
    // it.
    CGXGridHint h(id);
    (rows ? h.row1 : h.col1) = first;
    (rows ? h.row2 : h.col2) = second;
    h.flags = flags;
    return h;
}
}  // namespace

bool CGXGridUpdateHintImp::HintRowCount(CGXGridCore* grid, ROWCOL oldCount, unsigned flags) {
    // The count before the change goes in row1 (col1 for columns); the second member is 0, and the
    // receiver does not read it.
    CGXGridHint h = LineHint(3, true, oldCount, 0, flags);
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintColCount(CGXGridCore* grid, ROWCOL oldCount, unsigned flags) {
    CGXGridHint h = LineHint(4, false, oldCount, 0, flags);
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintFrozenRows(CGXGridCore* grid, ROWCOL frozen, ROWCOL header,
                                          unsigned flags) {
    CGXGridHint h = LineHint(15, true, frozen, header, flags);
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintFrozenCols(CGXGridCore* grid, ROWCOL frozen, ROWCOL header,
                                          unsigned flags) {
    CGXGridHint h = LineHint(16, false, frozen, header, flags);
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintInsertRows(CGXGridCore* grid, ROWCOL row, ROWCOL count,
                                          unsigned flags) {
    CGXGridHint h = LineHint(8, true, row, 0, flags);
    // countOrResult is a long, which the receiver converts back to ROWCOL.
    h.countOrResult = static_cast<long>(count);
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintInsertCols(CGXGridCore* grid, ROWCOL col, ROWCOL count,
                                          unsigned flags) {
    CGXGridHint h = LineHint(7, false, col, 0, flags);
    h.countOrResult = static_cast<long>(count);
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintRowHeights(CGXGridCore* grid, ROWCOL from, ROWCOL to,
                                          const std::vector<int>* oldHeights, unsigned flags) {
    CGXGridHint h = LineHint(5, true, from, to, flags);
    // The receiver reads object through Sizes, so null arrives there as an empty list.
    h.object = oldHeights;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintColWidths(CGXGridCore* grid, ROWCOL from, ROWCOL to,
                                         const std::vector<int>* oldWidths, unsigned flags) {
    CGXGridHint h = LineHint(6, false, from, to, flags);
    h.object = oldWidths;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintRemoveRows(CGXGridCore* grid, ROWCOL from, ROWCOL to,
                                          const void* object, unsigned flags) {
    CGXGridHint h = LineHint(10, true, from, to, flags);
    h.object = object;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintRemoveCols(CGXGridCore* grid, ROWCOL from, ROWCOL to,
                                          const void* object, unsigned flags) {
    CGXGridHint h = LineHint(9, false, from, to, flags);
    h.object = object;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintMoveRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, ROWCOL dest,
                                        unsigned flags) {
    CGXGridHint h = LineHint(12, true, from, to, flags);
    // The destination row rides in row3, beside the moved span in row1 and row2.
    h.row3 = dest;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintMoveCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, ROWCOL dest,
                                        unsigned flags) {
    CGXGridHint h = LineHint(11, false, from, to, flags);
    h.col3 = dest;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintStyleRange(CGXGridCore* grid, const CGXRange& range,
                                          const CGXStyle* style, int modifyType, int styleType,
                                          unsigned flags) {
    CGXGridHint h(17);
    h.range = range;
    h.style = style;
    h.modifyType = modifyType;
    // value carries the style type, which the receiver passes back as an int after the modify
    // type.
    h.value = styleType;
    h.flags = flags;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintStylesMap(CGXGridCore* grid, unsigned flags) {
    CGXGridHint h(33);
    h.flags = flags;
    return Send(*this, grid, h);
}

bool CGXGridUpdateHintImp::HintBaseStyle(CGXGridCore* grid, std::uint16_t id, unsigned flags) {
    CGXGridHint h(35);
    // The base style id goes in countOrResult and comes back on the receiving side as a 16-bit id.
    h.countOrResult = id;
    h.flags = flags;
    return Send(*this, grid, h);
}
