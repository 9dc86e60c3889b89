/*
 * Stores, draws and invalidates the thick frame and fill handle around the grid's frame range.
 * UpdateSelectionFrame keeps the range, its kind and whether it is shown on the grid
 * (m_frameRange, m_nFrameType, m_bFrameShown), and invalidates the old area and then the new one.
 * The next paint calls DrawSelectionFrame, which splits the range into its frozen-pane and
 * scrolled-pane parts and fills the pieces FramePieces computes for each part. InvalidateFrame
 * reads the stored range, so it has to run before that range is replaced if the old frame is to be
 * cleared.
 */
#include "grid/features/CGXGridExcelLikeFrameImp.h"

#include "framework/drawing/DeviceContext.h"
#include "framework/window/Window.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/features/CGXGridUpdateHintImp.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr fw::ColorRef kFrameColor = 0x000000;

bool FrameWanted(CGXGridCore* grid) {
    const CGXGridParam* p = grid->GetParam();
    return p && p->m_bExcelLikeSelectionFrame;
}

// The parts of a range that the frozen and the scrolled panes show along one direction: the
// frozen lines it holds, and the scrolled lines in view.
std::vector<std::pair<ROWCOL, ROWCOL>> PaneSegments(ROWCOL first, ROWCOL last, ROWCOL frozen,
                                                    ROWCOL scrolledFirst, ROWCOL scrolledLast) {
    std::vector<std::pair<ROWCOL, ROWCOL>> out;
    if (first <= frozen)
        out.emplace_back(first, std::min(last, frozen));
    // frozen + 1 keeps the scrolled segment from repeating frozen lines. Example: rows 2 to 20, 3
    // frozen, rows 10 to 15 in view give segments 2–3 and 10–15. Rows 4 to 9 are scrolled away and
    // give none.
    const ROWCOL a = std::max({first, frozen + 1, scrolledFirst});
    const ROWCOL b = std::min(last, scrolledLast);
    if (a <= b)
        out.emplace_back(a, b);
    return out;
}

// Split at the frozen rows and columns: each pane shows its part of the range with the range's
// edges that lie in it, so a range reaching from the frozen lines into scrolled-away ones still
// shows its frozen part.
template <class Fn>
void ForEachPanePart(CGXGridCore* grid, const CGXRange& range, Fn fn) {
    using F = CGXGridExcelLikeFrameImp;
    const auto rows = PaneSegments(range.top, range.bottom, grid->GetFrozenRows(),
                                   grid->GetTopRow(), grid->GetLastVisibleRow());
    const auto cols = PaneSegments(range.left, range.right, grid->GetFrozenCols(),
                                   grid->GetLeftCol(), grid->GetLastVisibleCol());
    for (const auto& [top, bottom] : rows) {
        for (const auto& [left, right] : cols) {
            const fw::Rect rect = grid->CalcClientRectFromRange(top, left, bottom, right);
            if (rect.IsEmpty())
                continue;
            // A side is set only where the segment's edge is the range's own edge. In the example,
            // part 2–3 gets its top side and part 10–15 gets neither top nor bottom, so no edge is
            // drawn where the range goes on out of view.
            unsigned sides = 0;
            if (top == range.top)
                sides |= F::kTop;
            if (bottom == range.bottom)
                sides |= F::kBottom;
            if (left == range.left)
                sides |= F::kLeft;
            if (right == range.right)
                sides |= F::kRight;
            fn(rect, sides);
        }
    }
}

}  // namespace

std::vector<fw::Rect> CGXGridExcelLikeFrameImp::FramePieces(const fw::Rect& rc, unsigned sides,
                                                            int type) {
    std::vector<fw::Rect> out;
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    if (sides & kLeft) {
        // The outer band reaches one unit past the top and bottom, so the bands of neighbouring
        // sides meet at the corners.
        out.push_back({l - 1, t - 1, l + 1, b + 1});
        out.push_back({l + 1, t + 1, l + 2, b - 1});
    }
    if (sides & kRight) {
        out.push_back({r - 1, t - 1, r + 1, b + 1});
        out.push_back({r - 2, t + 1, r - 1, b - 1});
    }
    if (sides & kTop) {
        out.push_back({l - 1, t - 1, r + 1, t + 1});
        out.push_back({l + 1, t + 1, r - 1, t + 2});
    }
    if (sides & kBottom) {
        out.push_back({l - 1, b - 1, r + 1, b + 1});
        out.push_back({l + 1, b - 2, r - 1, b - 1});
    }
    // The handle: a plus of 5 by 5 on the corner, and one unit diagonally outside it.
    const bool right = type != GX_FRAME_ROWS, bottom = type != GX_FRAME_COLS;
    if ((sides & (right ? kRight : kLeft)) && (sides & (bottom ? kBottom : kTop))) {
        const int cx = right ? r : l, cy = bottom ? b : t;
        out.push_back({cx - 1, cy - 2, cx + 2, cy + 3});
        out.push_back({cx - 2, cy - 1, cx + 3, cy + 2});
        // The extra unit goes outward from the corner: at +2 past a right or bottom edge, at -3
        // before a left or top one.
        const int dx = right ? 2 : -3, dy = bottom ? 2 : -3;
        out.push_back({cx + dx, cy + dy, cx + dx + 1, cy + dy + 1});
    }
    return out;
}

void CGXGridExcelLikeFrameImp::DrawSelectionFrame(CGXGridCore* grid, fw::DeviceContext* dc,
                                                  const CGXRange& range, int type, bool erase) {
    // Erasing draws nothing: it invalidates the stored frame's area, so the next paint redraws
    // what lies under it.
    if (erase) {
        InvalidateFrame(grid);
        return;
    }
    // Printed output never gets a frame.
    if (!dc || !FrameWanted(grid) || grid->IsPrinting())
        return;
    ForEachPanePart(grid, range, [&](const fw::Rect& rect, unsigned sides) {
        DrawFramePieces(grid, dc, rect, sides, type);
    });
}

void CGXGridExcelLikeFrameImp::DrawFramePieces(CGXGridCore* grid, fw::DeviceContext* dc,
                                               const fw::Rect& rect, unsigned sides, int type) {
    // The pieces reach up to three units outside the part's rectangle. Clipping to the grid
    // rectangle keeps them within it, and RestoreDC gives the caller its own clip back.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(grid->GetGridRect());
    for (const fw::Rect& piece : FramePieces(rect, sides, type))
        dc->FillSolidRect(piece, kFrameColor);
    dc->RestoreDC(saved);
}

void CGXGridExcelLikeFrameImp::InvalidateFrame(CGXGridCore* grid) {
    fw::Window* wnd = grid->GridWnd();
    if (!grid->m_bFrameShown || !wnd || !grid->IsInitialized() || !FrameWanted(grid))
        return;
    ForEachPanePart(grid, grid->m_frameRange, [&](fw::Rect rect, unsigned) {
        // The handle and its extra unit reach three units past the rectangle, so growing it by 4
        // takes in every piece.
        rect.Inflate(4, 4);
        // The background is not erased here; the paint redraws the cells and then the frame.
        wnd->InvalidateRect(rect, false);
    });
}

void CGXGridExcelLikeFrameImp::UpdateSelectionFrame(CGXGridCore* grid, const CGXRange* range) {
    // This clears the old frame while m_frameRange still holds it. Each early return below leaves
    // m_bFrameShown false, so nothing is drawn.
    InvalidateFrame(grid);
    grid->m_bFrameShown = false;
    if (!range || grid->GetRowCount() == 0 || grid->GetColCount() == 0)
        return;
    CGXRange r(*range);
    // The kind is read before ResolveToCells turns a row or column range into cells, since after
    // that it can no longer be told.
    grid->m_nFrameType = r.IsRows() ? GX_FRAME_ROWS : r.IsCols() ? GX_FRAME_COLS : GX_FRAME_CELLS;
    r.ResolveToCells(grid->GetHeaderRows() + 1, grid->GetHeaderCols() + 1, grid->GetRowCount(),
                     grid->GetColCount());
    // Header rows and columns never get a frame. A range lying wholly in them ends with top past
    // bottom (or left past right) and returns.
    r.top = std::max(r.top, grid->GetHeaderRows() + 1);
    r.left = std::max(r.left, grid->GetHeaderCols() + 1);
    if (r.top > r.bottom || r.left > r.right)
        return;
    grid->m_frameRange = r;
    grid->m_bFrameShown = true;
    InvalidateFrame(grid);
}

void CGXGridExcelLikeFrameImp::RedrawSelectionFrame(CGXGridCore* grid) {
    InvalidateFrame(grid);
}

bool CGXGridExcelLikeFrameImp::LockSelectionFrame(CGXGridCore* grid, bool lock, bool hint) {
    const bool old = grid->m_bFrameLocked;
    grid->m_bFrameLocked = lock;
    const CGXGridParam* p = grid->GetParam();
    // The frame is invalidated only when the lock actually changes, and not while the parameter
    // object's m_bLockUpdate is set or the window is hidden.
    if (old != lock && !(p && p->m_bLockUpdate) && grid->GridWndIsVisible())
        InvalidateFrame(grid);
    // The other views of the document show the same frame and follow the lock.
    if (hint && old != lock && grid->IsHintsEnabled())
        if (auto* hints = dynamic_cast<CGXGridUpdateHintImp*>(grid->GetUpdateHintImp()))
            hints->HintLockSelectionFrame(grid, lock);
    // Returns the lock as it was before this call.
    return old;
}
