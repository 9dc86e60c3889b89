/*
 * Adds wheel-button panning on top of the wheel plug-in. OnMessage routes messages: a
 * middle-button press with Ctrl, left and right buttons all up starts panning, and most other
 * button presses, cancel-mode or a wheel turn end it. StartPanning captures the mouse, moves the
 * pointer to an origin, starts a 10 ms timer and shows the marker window. On each tick, OnPanTimer
 * measures the pointer's offset from the origin, picks a direction and cursor, and scrolls by
 * lines through the overridable VScroll/HScroll, at a rate that grows with distance. StopPanning
 * undoes each of these steps. The process-wide GX_INTELLI_STATE supplies the tuning values and
 * records the cursor now shown; CGXGridIntelliMousePlugin sends line scrolling straight to the
 * grid core.
 */
#include "grid/core/CGXIntelliMousePlugin.h"

#include "framework/drawing/PaintContext.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/WindowStyles.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/GXBitmapResources.h"
#include "grid/core/GXDrawHelpers.h"

#include <cstdlib>

namespace {

constexpr int kMarkerSize = 30;
constexpr int kNearPixels = 7;
constexpr int kOriginOffset = 15;

// The marker bitmap: resource 20032 when the program has one, else a plain cross on red.
fw::Bitmap MarkerBitmap() {
    // When the resource loads, it is returned as is. Otherwise a 28x28 red square gets a black
    // cross along row and column 14, from pixel 4 to 23. Red is the colour OnPaint treats as
    // transparent, so only the cross shows.
    fw::Bitmap b = GXLoadSysColorBitmap(GXResourceName::Id(20032));
    if (!b.IsNull())
        return b;
    b = fw::Bitmap::Create(kMarkerSize - 2, kMarkerSize - 2, fw::Rgb(255, 0, 0));
    QImage* img = b.Image();
    for (int i = 4; i < kMarkerSize - 6; ++i) {
        img->setPixel(i, (kMarkerSize - 2) / 2, 0xFF000000u);
        img->setPixel((kMarkerSize - 2) / 2, i, 0xFF000000u);
    }
    return b;
}

}  // namespace

GX_INTELLI_STATE& GXGetIntelliState() {
    // A function-local static: one instance per process, built on first call and shared by every
    // plug-in object.
    static GX_INTELLI_STATE state;
    return state;
}

void CGXMouseWheelOriginWnd::OnPaint() {
    fw::PaintContext dc(*this);
    const fw::Rect r = GetClientRect();
    // The bitmap is centred in the client area, and pure red is passed as the transparent colour.
    GXDrawTransparentBitmap(dc, bitmap_, (r.Width() - bitmap_.Width()) / 2,
                            (r.Height() - bitmap_.Height()) / 2, fw::Rgb(255, 0, 0));
}

CGXIntelliMousePlugin::CGXIntelliMousePlugin() = default;

CGXIntelliMousePlugin::~CGXIntelliMousePlugin() {
    // Stopping here releases the capture, timer, marker and cursor that StartPanning set up.
    if (panning_)
        StopPanning();
}

void CGXIntelliMousePlugin::OnMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam,
                                      fw::LRESULT& result) {
    const GX_INTELLI_STATE& st = GXGetIntelliState();
    switch (message) {
        case fw::WM_MBUTTONDOWN:
            if (panning_) {
                StopPanning();
                m_bExitMessage = true;
            } else if ((wParam & (fw::MK_CONTROL | fw::MK_LBUTTON | fw::MK_RBUTTON)) == 0) {
                StartPanning();
                m_bExitMessage = true;
            }
            return;
        case fw::WM_MBUTTONUP:
            if (panning_) {
                // A quick click or a button held while panning moved ends it; a long press
                // without moving leaves panning on until the next click.
                if (TickCount() - startTick_ < st.holdMs || !held_)
                    StopPanning();
                m_bExitMessage = true;
            }
            return;
        case fw::WM_MOUSEMOVE:
        case fw::WM_SETCURSOR:
            if (panning_) {
                // While panning, pointer moves and set-cursor requests re-apply the stored pan
                // cursor and return 1 as the result.
                SetPanCursor(GXGetIntelliState().cursorId);
                m_bExitMessage = true;
                result = 1;
            }
            return;
        case fw::WM_LBUTTONDOWN:
        case fw::WM_RBUTTONDOWN:
        case fw::WM_CANCELMODE:
            if (panning_) {
                StopPanning();
                m_bExitMessage = true;
            }
            return;
        case fw::WM_TIMER:
            // A timer with another id returns here without reaching the base class.
            if (panning_ && wParam == GX_PAN_TIMER) {
                OnPanTimer();
                m_bExitMessage = true;
            }
            return;
        case fw::WM_MOUSEWHEEL:
            // A wheel turn ends panning first, then the base class handles it as a normal wheel
            // message.
            if (panning_)
                StopPanning();
            CGXMouseWheelPlugin::OnMessage(message, wParam, lParam, result);
            return;
        default:
            CGXMouseWheelPlugin::OnMessage(message, wParam, lParam, result);
    }
}

void CGXIntelliMousePlugin::StartPanning() {
    fw::Window* w = GetWindow();
    if (!w)
        return;
    w->SetCapture();
    const fw::Point p = GetCursorPos();
    // The origin lies 15 px up and left of the pointer, and the pointer is moved onto it. For
    // example, (500,300) gives origin (485,285). StopPanning shifts the pointer back by the same
    // 15 px.
    origin_ = {p.x - kOriginOffset, p.y - kOriginOffset};
    SetCursorPos(origin_);
    panning_ = true;
    // held_ stays true until the pointer first leaves the 7 px zone. It decides whether the button
    // release on WM_MBUTTONUP ends panning.
    held_ = true;
    direction_ = -1;
    startTick_ = TickCount();
    lastStep_ = 0;
    // Zeroing both fields lets the first tick outside the near zone scroll at once, because now -
    // 0 is never below 0.
    stepInterval_ = 0;
    w->SetTimer(GX_PAN_TIMER, 10);
    // The marker: a child window centred on the origin (what it covers comes back when it goes).
    marker_ = std::make_unique<CGXMouseWheelOriginWnd>(MarkerBitmap());
    // The 30x30 rectangle is centred on the origin in client coordinates. For example, a client
    // point of (100,80) gives (85,65)-(115,95).
    const fw::Point c = w->ScreenToClient(origin_);
    marker_->Create(w,
                    {c.x - kMarkerSize / 2, c.y - kMarkerSize / 2, c.x + kMarkerSize / 2,
                     c.y + kMarkerSize / 2},
                    GX_ORIGIN_WND_ID);
    SetPanCursor(GX_IDC_PAN_NONE);
}

void CGXIntelliMousePlugin::StopPanning() {
    panning_ = false;
    if (marker_) {
        marker_->DestroyWindow();
        marker_.reset();
    }
    // Capture is released only when this plug-in's window holds it.
    if (fw::Window::GetCapture() == GetWindow())
        fw::Window::ReleaseCapture();
    if (fw::Window* w = GetWindow())
        w->KillTimer(GX_PAN_TIMER);
    // The shared cursor id is cleared before the window's cursor is removed, so later WM_SETCURSOR
    // handling has nothing stale.
    GXGetIntelliState().cursorId = 0;
    if (fw::Window* w = GetWindow())
        w->unsetCursor();
    const fw::Point p = GetCursorPos();
    // This reverses StartPanning's shift, so the pointer ends 15 px down and right of where it
    // stands now.
    SetCursorPos({p.x + kOriginOffset, p.y + kOriginOffset});
    direction_ = -1;
}

void CGXIntelliMousePlugin::SetPanCursor(int id) {
    // Id 0 means no cursor and leaves both the stored id and the window cursor unchanged.
    if (id == 0)
        return;
    GX_INTELLI_STATE& st = GXGetIntelliState();
    st.cursorId = id;
    // The shape goes on the grid window itself, which holds the capture while panning.
    if (fw::Window* w = GetWindow())
        w->setCursor(fw::LoadCursor(id, fw::IDC_SIZEALL).shape);
}

void CGXIntelliMousePlugin::OnPanTimer() {
    const GX_INTELLI_STATE& st = GXGetIntelliState();
    const fw::Point p = GetCursorPos();
    const int dx = p.x - origin_.x;
    const int dy = p.y - origin_.y;
    // Horizontal wins only when |dx| exceeds |dy| (ties go vertical) and horizontal panning is
    // enabled. It also wins whenever vertical panning is disabled.
    const bool horizontal =
        (std::abs(dy) < std::abs(dx) && m_bEnableHorizontal) || !m_bEnableVertical;
    const int distance = horizontal ? std::abs(dx) : std::abs(dy);
    int lines = 0;
    if (distance > kNearPixels)
        lines = distance <= st.growDistance ? 1 : (distance - st.growDistance) / 2 + 1;
    // Speed divides the interval: d=50 gives (40)/2=20, and 600/20 is a step every 30 ms. At d=8
    // the result (-2)/2 is -1, so it is raised to 1, giving 600 ms.
    const int speed = std::max(1, (distance - 10) / st.pixelsPerSpeed);
    if (distance > kNearPixels) {
        held_ = false;  // moved: releasing the button now ends panning
        // The codes are 1 up, 2 left, 3 down and 4 right, the same numbering the grid override
        // passes to DoScroll.
        direction_ = horizontal ? (dx < 0 ? 2 : 4) : (dy < 0 ? 1 : 3);
    } else {
        direction_ = -1;
    }
    static constexpr int kCursors[] = {GX_IDC_PAN_UP, GX_IDC_PAN_LEFT, GX_IDC_PAN_DOWN,
                                       GX_IDC_PAN_RIGHT};
    // kCursors is ordered so that direction_-1 indexes it; -1 selects the no-direction cursor.
    SetPanCursor(direction_ > 0 ? kCursors[direction_ - 1] : GX_IDC_PAN_NONE);
    const std::uint64_t now = TickCount();
    // Ticks inside the near zone, or before the step interval has passed, only update the cursor
    // and direction.
    if (lines < 1 || now - lastStep_ < stepInterval_)
        return;
    lastStep_ = now;
    // The interval is recomputed at each step from the current distance, so it paces the next
    // step, not this one.
    stepInterval_ = st.intervalMs / static_cast<unsigned>(speed);
    if (marker_)
        marker_->ShowWindow(fw::SW_HIDE);
    switch (direction_) {
        case 1:
            VScroll(fw::SB_LINEUP, lines);
            break;
        case 3:
            VScroll(fw::SB_LINEDOWN, lines);
            break;
        case 2:
            HScroll(fw::SB_LINELEFT, lines);
            break;
        case 4:
            HScroll(fw::SB_LINERIGHT, lines);
            break;
        default:
            break;
    }
    if (marker_)
        marker_->ShowWindow(fw::SW_SHOWNA);
}

// --- the grid's own panning plug-in -------------------------------------------------------------

int CGXGridIntelliMousePlugin::GetZoom() {
    return grid_.GetZoom();
}

void CGXGridIntelliMousePlugin::SetZoom(int percent) {
    grid_.SetZoom(percent, GX_UPDATENOW);
}

void CGXGridIntelliMousePlugin::VScroll(unsigned code, int count) {
    if (code != fw::SB_LINEUP && code != fw::SB_LINEDOWN) {
        // Codes other than single lines go to the base class, which sends scroll messages to the
        // window.
        CGXIntelliMousePlugin::VScroll(code, count);
        return;
    }
    // DoScroll takes 1 for up and 3 for down, the same numbers as direction_.
    grid_.DoScroll(code == fw::SB_LINEDOWN ? 3 : 1, static_cast<ROWCOL>(count));
}

void CGXGridIntelliMousePlugin::HScroll(unsigned code, int count) {
    if (code != fw::SB_LINELEFT && code != fw::SB_LINERIGHT) {
        CGXIntelliMousePlugin::HScroll(code, count);
        return;
    }
    // 2 is left and 4 is right, again the same as direction_.
    grid_.DoScroll(code == fw::SB_LINERIGHT ? 4 : 2, static_cast<ROWCOL>(count));
}
