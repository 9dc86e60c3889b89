/*
 * Lets the user resize rows or columns by dragging the boundary line after one, and show hidden
 * ones again or reset sizes by double-clicking it. A press on a boundary starts tracking, which
 * records the line's size, own size and hidden state in m_track. Mouse moves show the new size as
 * an inverted line and a line window; live mode applies it at once, and follow mode stores it as a
 * preview. The release removes the lines, puts a follow-mode preview back, then makes one real
 * change, to a single row or column or to every selected span. m_track.mode is 1 for rows, 2 for
 * columns and 0 when idle; the move, release and cancel handlers do nothing while it is 0.
 */
#include "grid/features/CGXGridUserResizeCellsImp.h"

#include "framework/app/Application.h"
#include "framework/drawing/PaintContext.h"
#include "framework/persist/StringTable.h"
#include "framework/window/Window.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/features/CGXDragLineWnd.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Rows and columns through one set of calls: `rows` picks the direction.
struct Axis {
    CGXGridCore* g;
    bool rows;
    // Reads the parameter object without a check, so the handlers test GetParam before building an
    // Axis.
    std::uint16_t Mask() const {
        return rows ? g->GetParam()->m_wAllowTrackRowHeight : g->GetParam()->m_wAllowTrackColWidth;
    }
    bool CanResize(ROWCOL i) const { return rows ? g->CanResizeRow(i) : g->CanResizeCol(i); }
    bool IsHidden(ROWCOL i) const { return rows ? g->IsRowHidden(i) : g->IsColHidden(i); }
    int Size(ROWCOL i) const { return rows ? g->GetRowHeight(i) : g->GetColWidth(i); }
    // The line's own stored size, as distinct from Size, the size in effect; tracking records it
    // so that a follow-mode preview can be put back.
    int Own(ROWCOL i) const { return rows ? g->GetOwnRowHeight(i) : g->GetOwnColWidth(i); }
    ROWCOL Headers() const { return rows ? g->GetHeaderRows() : g->GetHeaderCols(); }
    ROWCOL Count() const { return rows ? g->GetRowCount() : g->GetColCount(); }
    bool SetSize(ROWCOL first, ROWCOL last, int size) const {
        return rows ? g->SetRowHeight(first, last, size, nullptr, GX_UPDATENOW)
                    : g->SetColWidth(first, last, size, nullptr, GX_UPDATENOW);
    }
    bool Hide(ROWCOL first, ROWCOL last, bool hide) const {
        return rows ? g->HideRows(first, last, hide, nullptr, GX_UPDATENOW)
                    : g->HideCols(first, last, hide, nullptr, GX_UPDATENOW);
    }
    bool SetDefault(int size) const {
        return rows ? g->SetDefaultRowHeight(size, GX_UPDATENOW)
                    : g->SetDefaultColWidth(size, GX_UPDATENOW);
    }
    // Used instead of SetSize for the follow-mode preview and to put the earlier own size back.
    void Store(ROWCOL i, int size) const {
        if (rows)
            g->StoreRowHeight(i, size);
        else
            g->StoreColWidth(i, size);
    }
    // The selected spans of whole rows (columns).
    void Spans(std::vector<ROWCOL>& first, std::vector<ROWCOL>& last) const {
        if (rows)
            g->GetParam()->m_SelRects.GetRowSpans(Count(), first, last, true);
        else
            g->GetParam()->m_SelRects.GetColSpans(Count(), first, last, true);
    }
    bool TableSelected() const {
        for (const CGXRange& r : g->GetParam()->m_SelRects)
            if (r.IsTable())
                return true;
        return false;
    }
    // True only when i lies in a selected span of whole rows (columns); a selection of single
    // cells does not count.
    bool Selected(ROWCOL i) const {
        std::vector<ROWCOL> first, last;
        Spans(first, last);
        for (std::size_t k = 0; k < first.size(); ++k)
            if (i >= first[k] && i <= last[k])
                return true;
        return false;
    }
    const char* TransText() const { return rows ? "Resizing Rows" : "Resizing Columns"; }
    std::string Trans() const {
        // The transaction name comes from the string table; an empty load falls back to the
        // English text above.
        std::string s = fw::LoadString(rows ? 20172 : 20173);
        return s.empty() ? TransText() : s;
    }
};

// Only these boundary hits start tracking, with column hits tracking columns and row hits tracking
// rows; any other hit is refused.
bool IsColumnHit(int hit) {
    return hit == GX_HORZLINE_HIT || hit == GX_HIDDENCOL_HIT;
}
bool IsRowHit(int hit) {
    return hit == GX_VERTLINE_HIT || hit == GX_HIDDENROW_HIT;
}

// Shows a hidden run again. Columns may first be given an explicit width of the default size
// (the parameter object's m_bShowHiddenColWithWidth); otherwise, and always for rows, the hidden
// state and the own size are both cleared.
void ShowRun(const Axis& a, ROWCOL first, ROWCOL last) {
    if (!a.rows && a.g->GetParam()->m_bShowHiddenColWithWidth)
        a.SetSize(first, last, a.rows ? a.g->GetDefaultRowHeight() : a.g->GetDefaultColWidth());
    else
        a.SetSize(first, last, -1);
    a.Hide(first, last, false);
}

}  // namespace

bool CGXGridUserResizeCellsImp::OnTrackButtonDown(CGXGridCore* grid, int hit, fw::Point pt) {
    if (!grid->GetParam() || (!IsColumnHit(hit) && !IsRowHit(hit)))
        return false;
    const bool rows = IsRowHit(hit);
    ROWCOL row = 0, col = 0;
    grid->HitTest(pt, &row, &col);
    const Axis a{grid, rows};
    // Tracking is refused when both low bits of the direction's mask are clear. Mode 1 tracks rows
    // and mode 2 columns, and the mouse is captured only after StartTracking succeeds.
    if ((a.Mask() & 0x03) == 0)
        return false;
    if (!StartTracking(grid, rows ? row : col, rows ? 1 : 2, pt))
        return false;
    grid->SetGridCapture();
    return true;
}

bool CGXGridUserResizeCellsImp::StartTracking(CGXGridCore* grid, ROWCOL index, int mode,
                                              fw::Point pt) {
    const Axis a{grid, mode == 1};
    const std::uint16_t mask = a.Mask();
    // With GX_TRACK_NOHEADERS set, indexes up to the header count are refused: with one header
    // row, rows 0 and 1.
    if (((mask & GX_TRACK_NOHEADERS) && index <= a.Headers()) || !a.CanResize(index))
        return false;
    // The state is reset so that moved, inverted and the rest start clear for each tracking.
    m_track = Track{};
    m_track.mode = mode;
    m_track.index = index;
    m_track.sizeBefore = a.Size(index);
    m_track.ownBefore = a.Own(index);
    m_track.hiddenBefore = a.IsHidden(index);
    m_track.start = mode == 1 ? pt.y : pt.x;
    // Live tracking applies sizes as the mouse moves, so it turns off both the follow preview and
    // the inverted line.
    m_track.live = (mask & GX_TRACK_LIVE) != 0;
    m_track.follow = (mask & GX_TRACK_FOLLOW) && !m_track.live;
    m_track.invert = !(mask & GX_TRACK_NOINVERTLINE) && !m_track.live;
    const bool rows = mode == 1;
    const fw::Rect area = grid->GetGridRect();
    const fw::Rect before = grid->CalcDragLineRect(rows ? GX_HORZLINE : GX_VERTLINE, index);
    const int threeD = grid->Is3dLook() ? 1 : 0;
    // cellStart is the boundary's leading edge, one pixel further in with the 3D look; LineAt adds
    // the size and takes that pixel back off, so the line at sizeBefore lies on the current
    // boundary.
    m_track.cellStart = (rows ? before.top : before.left) + threeD;
    m_track.farEdge = rows ? area.bottom : area.right;
    grid->SetTracking(mode, index);
    fw::Window* wnd = grid->GridWnd();
    if (!(mask & GX_TRACK_NOSTARTREDRAW) && !m_track.live && wnd) {
        // Painted now, so that the lines drawn next stay on top.
        wnd->Invalidate();
        wnd->UpdateWindow();
    }
    const fw::Rect line = LineAt(grid, m_track.sizeBefore);
    const bool gridLines = rows ? grid->GetDisplayHorzLines() : grid->GetDisplayVertLines();
    // The line window is shown only when the grid draws lines in this direction and the drag is
    // not live; it is created once and kept.
    if (gridLines && !(mask & GX_TRACK_NODRAGLINE) && !m_track.live && wnd) {
        if (!m_pLine) {
            auto created = std::make_unique<CGXDragLineWnd>(grid);
            if (created->CreateLineWindow(wnd)) {
                const CGXProperties* props = grid->GetProperties();
                created->m_pen = CGXPen(fw::PS_SOLID, 1, props ? props->GetColor(3) : 0);
                m_pLine = created.release();  // the grid window, its parent, owns it
            }
        }
        if (m_pLine) {
            m_pLine->MoveWindow(line, true);
            m_pLine->ShowWindow(fw::SW_SHOWNA);
        }
    }
    InvertLine(grid, line);
    return true;
}

int CGXGridUserResizeCellsImp::TrackPosition(CGXGridCore* grid, fw::Point pt) const {
    const CGXGridParam* p = grid->GetParam();
    // The coordinate along the tracked axis is raised to at least the tracking origin stored in
    // the parameter object.
    if (m_track.mode == 1)
        return p ? std::max(pt.y, p->m_nTrackingOriginY) : pt.y;
    return p ? std::max(pt.x, p->m_nTrackingOriginX) : pt.x;
}

int CGXGridUserResizeCellsImp::LimitedSize(int offset, int least) const {
    // most keeps the boundary one pixel inside the grid area's far edge. With sizeBefore 20,
    // cellStart 100 and farEdge 300, most is 199: an offset of 250 gives 199, and an offset of -30
    // gives least. most is raised to least when the cell starts past the edge.
    const int most = std::max(least, m_track.farEdge - 1 - m_track.cellStart);
    return std::clamp(m_track.sizeBefore + offset, least, most);
}

fw::Rect CGXGridUserResizeCellsImp::LineAt(CGXGridCore* grid, int size) const {
    const bool rows = m_track.mode == 1;
    fw::Rect r = grid->CalcDragLineRect(rows ? GX_HORZLINE : GX_VERTLINE, m_track.index);
    const int edge = m_track.cellStart + size - (grid->Is3dLook() ? 1 : 0);
    if (rows)
        r.top = edge, r.bottom = edge + 1;
    else
        r.left = edge, r.right = edge + 1;
    return r;
}

// Inverting a rectangle twice restores it, so the line inverted last is inverted again to erase it
// before the new one is drawn; an empty rectangle only erases.
void CGXGridUserResizeCellsImp::InvertLine(CGXGridCore* grid, const fw::Rect& line) {
    fw::Window* wnd = grid->GridWnd();
    if (!wnd || !m_track.invert)
        return;
    fw::ClientContext dc(*wnd);
    if (!m_track.inverted.IsEmpty())
        dc.InvertRect(m_track.inverted);
    m_track.inverted = line;
    if (!line.IsEmpty())
        dc.InvertRect(line);
}

void CGXGridUserResizeCellsImp::RemoveLines(CGXGridCore* grid) {
    if (m_pLine)
        m_pLine->ShowWindow(fw::SW_HIDE);
    InvertLine(grid, fw::Rect{});
}

void CGXGridUserResizeCellsImp::OnTrackMouseMove(CGXGridCore* grid, fw::Point pt) {
    if (m_track.mode == 0)
        return;
    const int pos = TrackPosition(grid, pt);
    // Any move off the start position marks the drag as moved; EndTracking makes no change for
    // drags that never moved.
    if (pos != m_track.start)
        m_track.moved = true;
    MoveTracking(grid, pos - m_track.start);
}

void CGXGridUserResizeCellsImp::MoveTracking(CGXGridCore* grid, int offset) {
    const Axis a{grid, m_track.mode == 1};
    // Sizes here stop at 0, and in live mode a size of 0 hides the line instead of sizing it.
    const int size = LimitedSize(offset, 0);
    if (m_track.live) {
        if (size == 0)
            a.Hide(m_track.index, m_track.index, true);
        else
            a.SetSize(m_track.index, m_track.index, size);
    } else if (m_track.follow) {
        // Shown as it follows the mouse; the recorded change is made when the button goes up.
        // The repaint takes the inverted line away with the rest of the picture.
        a.Store(m_track.index, size);
        grid->Redraw(GX_UPDATENOW);
        if (fw::Window* wnd = grid->GridWnd())
            wnd->UpdateWindow();
        // The repaint has already cleared the old inverted line, so forgetting it keeps InvertLine
        // from inverting that spot again.
        m_track.inverted = fw::Rect{};
    }
    // The line is placed for a size of at least 1, so it stays past the cell's leading edge even
    // when the size reaches 0.
    InvertLine(grid, LineAt(grid, LimitedSize(offset, 1)));
}

void CGXGridUserResizeCellsImp::RestoreSizeBefore(CGXGridCore* grid) {
    // Only follow mode stored a preview, so only it needs the recorded own size put back, before
    // the real change or on cancel.
    if (!m_track.follow)
        return;
    const Axis a{grid, m_track.mode == 1};
    a.Store(m_track.index, m_track.ownBefore);
}

void CGXGridUserResizeCellsImp::CancelTracking(CGXGridCore* grid) {
    if (m_track.mode == 0)
        return;
    // The lines are removed and the preview size is put back; the full redraw below clears what
    // the preview or the lines left on screen.
    RemoveLines(grid);
    RestoreSizeBefore(grid);
    m_track.mode = 0;
    grid->SetTracking(0, 0);
    grid->Redraw(GX_UPDATENOW);
}

void CGXGridUserResizeCellsImp::OnTrackButtonUp(CGXGridCore* grid, fw::Point pt) {
    if (m_track.mode == 0)
        return;
    const int pos = TrackPosition(grid, pt);
    if (pos != m_track.start)
        m_track.moved = true;
    EndTracking(grid, pos - m_track.start);
}

void CGXGridUserResizeCellsImp::EndTracking(CGXGridCore* grid, int offset) {
    RemoveLines(grid);
    // m_track is copied because its mode is cleared below while its other values are still needed.
    const Track t = m_track;
    // The boundary stays inside the grid rectangle, however far past it the mouse went.
    offset = std::min(offset, LimitedSize(offset, 0) - t.sizeBefore);
    // While the mode still says rows or columns: the size goes back on the line dragged.
    RestoreSizeBefore(grid);
    m_track.mode = 0;
    grid->SetTracking(0, 0);
    const Axis a{grid, t.mode == 1};
    // Live tracking has already applied its sizes, and a drag that never moved or moved at most
    // one pixel changes nothing; both just redraw.
    if (t.live || !t.moved || std::abs(offset) <= 1) {
        grid->Redraw(GX_UPDATENOW);
        return;
    }
    // Only the upper end of the offset is limited: with sizeBefore 20 and a limit of 199, an
    // offset of 250 becomes 179, giving size 199, while an offset of -40 stays and gives -20,
    // which hides the line below.
    const int size = t.sizeBefore + offset;
    const ROWCOL i = t.index;
    // With GX_TRACK_DEFAULT_SIZE, dragging any line but 0 sets the default size instead, never
    // below 1.
    if ((a.Mask() & GX_TRACK_DEFAULT_SIZE) && i != 0) {
        a.SetDefault(std::max(1, size));
    } else if (!a.Selected(i)) {
        if (size < 1) {
            a.Hide(i, i, true);
        } else if (a.IsHidden(i)) {
            // Shown again and sized: one step to undo.
            grid->BeginTrans(a.Trans().c_str());
            a.Hide(i, i, false);
            a.SetSize(i, i, size);
            grid->CommitTrans();
        } else {
            a.SetSize(i, i, size);
        }
    } else if (a.TableSelected()) {
        a.SetDefault(std::max(1, size));
    } else {
        const fw::WaitCursor wait;
        std::vector<ROWCOL> first, last;
        a.Spans(first, last);
        grid->BeginTrans(a.Trans().c_str());
        // Otherwise every selected span gets the size, or is hidden below size 1, inside one
        // transaction, working from the last span to the first.
        for (std::size_t k = first.size(); k-- > 0;) {
            if (size < 1)
                a.Hide(first[k], last[k], true);
            else
                a.SetSize(first[k], last[k], size);
        }
        grid->CommitTrans();
    }
    if (grid->GridWnd())
        grid->GridWnd()->UpdateWindow();
}

bool CGXGridUserResizeCellsImp::OnTrackDblClick(CGXGridCore* grid, int hit, fw::Point pt) {
    if (!grid->GetParam() || (!IsColumnHit(hit) && !IsRowHit(hit)))
        return false;
    const Axis a{grid, IsRowHit(hit)};
    ROWCOL row = 0, col = 0;
    grid->HitTest(pt, &row, &col);
    const ROWCOL i = a.rows ? row : col;
    if ((a.Mask() & 0x03) == 0 || !a.CanResize(i))
        return false;
    // Double-clicks do nothing on lines past 0 while the default-size flag is set.
    if ((a.Mask() & GX_TRACK_DEFAULT_SIZE) && i != 0)
        return false;
    // A hidden line, or a hidden line just after the one hit, is shown again together with the
    // adjacent hidden, resizable lines. With rows 4 to 6 hidden, a double-click on the line of row
    // 3 gives at = 4, and the run grows to 4..6.
    ROWCOL at = GX_INVALID;
    if (a.IsHidden(i))
        at = i;
    else if (i < a.Count() && a.IsHidden(i + 1) && a.CanResize(i + 1))
        at = i + 1;
    if (at != GX_INVALID) {
        ROWCOL first = at, last = at;
        while (first > 1 && a.IsHidden(first - 1) && a.CanResize(first - 1)) --first;
        while (last < a.Count() && a.IsHidden(last + 1) && a.CanResize(last + 1)) ++last;
        grid->BeginTrans(a.Trans().c_str());
        ShowRun(a, first, last);
        grid->CommitTrans();
        return true;
    }
    // A header line, or one outside the selection, has its size reset with -1, which clears its
    // own size.
    if (i == 0 || !a.Selected(i)) {
        a.SetSize(i, i, -1);
        return true;
    }
    // With the whole table selected, nothing changes, but the double-click still counts as
    // handled.
    if (a.TableSelected())
        return true;
    const fw::WaitCursor wait;
    std::vector<ROWCOL> first, last;
    a.Spans(first, last);
    grid->BeginTrans(a.Trans().c_str());
    // Each selected span, from last to first, is shown again if all its lines are hidden;
    // otherwise its sizes are reset. One transaction holds them all.
    for (std::size_t k = first.size(); k-- > 0;) {
        bool hidden = true;
        for (ROWCOL j = first[k]; j <= last[k] && hidden; ++j) hidden = a.IsHidden(j);
        if (hidden)
            ShowRun(a, first[k], last[k]);
        else
            a.SetSize(first[k], last[k], -1);
    }
    grid->CommitTrans();
    return true;
}
