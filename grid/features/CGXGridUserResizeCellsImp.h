// Resizing rows and columns by dragging a boundary with the mouse: a drag to zero hides, a drag
// of a hidden one's boundary shows it, selected rows or columns change together, and a double
// click shows hidden neighbours again or gives back the default size. The tracking masks of the
// parameter object decide what is allowed and how the drag looks.
#pragma once

#include "framework/base/Geometry.h"
#include "grid/core/CGXAbstractFeatures.h"

class CGXDragLineWnd;

class CGXGridUserResizeCellsImp : public CGXAbstractGridUserResizeCellsImp {
public:
    void OnTrackMouseMove(CGXGridCore* grid, fw::Point pt) override;
    bool OnTrackButtonDown(CGXGridCore* grid, int hit, fw::Point pt) override;
    void OnTrackButtonUp(CGXGridCore* grid, fw::Point pt) override;
    bool OnTrackDblClick(CGXGridCore* grid, int hit, fw::Point pt) override;
    bool StartTracking(CGXGridCore* grid, ROWCOL index, int mode, fw::Point pt) override;
    void MoveTracking(CGXGridCore* grid, int offset) override;
    void CancelTracking(CGXGridCore* grid) override;
    void EndTracking(CGXGridCore* grid, int offset) override;

private:
    // The drag in progress of this grid (one object per grid).
    struct Track {
        int mode = 0;  // 1 rows, 2 columns
        ROWCOL index = 0;
        int sizeBefore = 0;
        int ownBefore = -1;  // the own size before, -1 for the default
        bool hiddenBefore = false;
        int start = 0;  // mouse x (columns) or y (rows) at the start
        bool moved = false;
        bool live = false, follow = false;
        bool invert = false;  // an inverted line follows the mouse
        int cellStart = 0;    // where the row (column) begins, in window pixels
        int farEdge = 0;      // the grid rectangle's bottom (right) edge
        fw::Rect inverted;    // the line inverted now (empty: none)
    } m_track;
    // The line across the grid at the boundary where the drag started; the grid window (its
    // parent) owns it.
    CGXDragLineWnd* m_pLine = nullptr;

    void RestoreSizeBefore(CGXGridCore* grid);
    // The mouse's x (columns) or y (rows), never before the parameter object's tracking origin.
    int TrackPosition(CGXGridCore* grid, fw::Point pt) const;
    // The size the boundary shows after an offset: at least `least`, and the boundary never
    // past the grid rectangle.
    int LimitedSize(int offset, int least) const;
    // The one-unit line at the boundary for a size, across the visible cells.
    fw::Rect LineAt(CGXGridCore* grid, int size) const;
    void InvertLine(CGXGridCore* grid, const fw::Rect& line);
    // Takes the inverted line and the drag-line window away.
    void RemoveLines(CGXGridCore* grid);
};

// Tracking mask bits (row-height and column-width masks of the parameter object).
inline constexpr std::uint16_t GX_TRACK_DEFAULT_SIZE = 0x01;  // any resize changes the default
inline constexpr std::uint16_t GX_TRACK_ALLOWED = 0x02;
inline constexpr std::uint16_t GX_TRACK_NOHEADERS = 0x08;
inline constexpr std::uint16_t GX_TRACK_NOSTARTREDRAW = 0x10;
inline constexpr std::uint16_t GX_TRACK_NODRAGLINE = 0x20;
inline constexpr std::uint16_t GX_TRACK_NOINVERTLINE = 0x40;
inline constexpr std::uint16_t GX_TRACK_FOLLOW = 0x80;
inline constexpr std::uint16_t GX_TRACK_LIVE = 0x100;
