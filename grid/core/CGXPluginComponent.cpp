/*
 * Provides the plug-in base and the mouse-wheel plug-in. PlugIn records the grid window.
 * HandleMessage clears both flags, then calls the virtual OnMessage and copies out its result. The
 * cursor and tick helpers wrap Qt and the os clock. The wheel line count is cached process-wide.
 * CGXMouseWheelPlugin turns wheel messages into zoom changes (Ctrl) or line and page scrolling,
 * through the overridable GetZoom, SetZoom, VScroll and HScroll. By default these send messages to
 * the grid window.
 */
#include "grid/core/CGXPluginComponent.h"

#include "framework/window/WindowStyles.h"
#include "os/Clock.h"

#include <QApplication>
#include <QCursor>

#include <cstdlib>

namespace {

// The cached wheel line count, filled on first use by GXGetWheelScrollLines.
int wheelLines = 0;
bool wheelLinesRead = false;

constexpr unsigned kEndScroll = 8;

int MulDiv(int a, int b, int c) {
    // The product is taken in 64 bits so that it cannot overflow int before the division, which
    // truncates toward zero.
    return static_cast<int>(static_cast<long long>(a) * b / c);
}

}  // namespace

CGXPluginComponent::~CGXPluginComponent() = default;

bool CGXPluginComponent::PlugIn(fw::Window* gridWindow) {
    window_ = gridWindow;
    return true;
}

void CGXPluginComponent::HandleMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam,
                                       fw::LRESULT* result) {
    // Both flags are cleared per message so that one message's handling never carries over to the
    // next.
    m_bExitMessage = false;
    m_bSkipOtherPlugins = false;
    fw::LRESULT r = 0;
    OnMessage(message, wParam, lParam, r);
    if (result)
        *result = r;
}

fw::Point CGXPluginComponent::GetCursorPos() const {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void CGXPluginComponent::SetCursorPos(fw::Point screen) {
    QCursor::setPos(screen.x, screen.y);
}

std::uint64_t CGXPluginComponent::TickCount() const {
    return os::TickCount();
}

int GXGetWheelScrollLines(bool refresh) {
    if (!wheelLinesRead || refresh) {
        // The default is 3 when no QApplication exists; refresh forces a re-read.
        wheelLines = 3;
        if (qApp)
            wheelLines = QApplication::wheelScrollLines();
        wheelLinesRead = true;
    }
    return wheelLines;
}

void GXSetWheelScrollLines(int lines) {
    // This overrides the cached value until a refresh, for example on WM_WININICHANGE.
    wheelLines = lines;
    wheelLinesRead = true;
}

int CGXMouseWheelPlugin::GetZoom() {
    fw::Window* w = GetWindow();
    // Zero without a window; OnMouseWheel treats a zoom of 0 as "cannot zoom".
    return w ? static_cast<int>(w->SendMessage(GX_WM_GETZOOM)) : 0;
}

void CGXMouseWheelPlugin::SetZoom(int percent) {
    if (fw::Window* w = GetWindow())
        w->SendMessage(GX_WM_SETZOOM, static_cast<fw::WPARAM>(percent));
}

void CGXMouseWheelPlugin::VScroll(unsigned code, int count) {
    fw::Window* w = GetWindow();
    if (!w)
        return;
    for (int i = 0; i < count; ++i) w->SendMessage(fw::WM_VSCROLL, code);
    // Each batch of line messages is closed by one kEndScroll message.
    w->SendMessage(fw::WM_VSCROLL, kEndScroll);
}

void CGXMouseWheelPlugin::HScroll(unsigned code, int count) {
    fw::Window* w = GetWindow();
    if (!w)
        return;
    for (int i = 0; i < count; ++i) w->SendMessage(fw::WM_HSCROLL, code);
    w->SendMessage(fw::WM_HSCROLL, kEndScroll);
}

bool CGXMouseWheelPlugin::HasScrollBar(int bar) const {
    const fw::Window* w = GetWindow();
    if (!w)
        return false;
    const fw::DWORD style = bar == fw::SB_VERT ? fw::WS_VSCROLL : fw::WS_HSCROLL;
    // A bar counts if the style bit is set or the bar is visible.
    return (w->GetStyle() & style) != 0 || w->IsScrollBarVisible(bar);
}

void CGXMouseWheelPlugin::OnMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM, fw::LRESULT&) {
    if (message == fw::WM_MOUSEWHEEL) {
        OnMouseWheel(fw::GET_KEYSTATE_WPARAM(wParam), fw::GET_WHEEL_DELTA_WPARAM(wParam));
    } else if (message == fw::WM_WININICHANGE) {
        GXGetWheelScrollLines(true);
    }
}

void CGXMouseWheelPlugin::OnMouseWheel(unsigned keys, int delta) {
    const unsigned mods = keys & (fw::MK_SHIFT | fw::MK_CONTROL);
    // Ctrl alone zooms in steps of 10 within 50 to 200, and turning the wheel away (delta>0) zooms
    // out. For example, 100 goes to 90. The message is marked handled even at the limits.
    if (mods == fw::MK_CONTROL) {
        const int zoom = GetZoom();
        if (zoom == 0)
            return;
        if (delta > 0 && zoom > 50)
            SetZoom(zoom - 10);
        else if (delta < 0 && zoom < 200)
            SetZoom(zoom + 10);
        m_bExitMessage = true;
        return;
    }
    // Only Ctrl+Shift reaches here, since mods holds just those two bits; it is left unhandled.
    if (mods != 0 && mods != fw::MK_SHIFT)
        return;  // other keys: not ours
    const int lines = GXGetWheelScrollLines();
    // The scroll goes horizontal when only a horizontal bar exists, or when Shift is held and a
    // horizontal bar exists.
    const bool horizontal = (!HasScrollBar(fw::SB_VERT) && HasScrollBar(fw::SB_HORZ)) ||
                            (mods == fw::MK_SHIFT && HasScrollBar(fw::SB_HORZ));
    m_bExitMessage = true;
    // A line count of -1 means one page per notch.
    if (lines == -1) {
        const unsigned code = delta > 0 ? fw::SB_PAGEUP : fw::SB_PAGEDOWN;
        horizontal ? HScroll(code, 1) : VScroll(code, 1);
        return;
    }
    // The line count per notch follows from the delta. For example, delta 120 with 3 lines gives 3
    // lines; delta 40 gives 1. A delta under WHEEL_DELTA/lines gives 0, and nothing scrolls.
    const int count = std::abs(MulDiv(-delta, lines, fw::WHEEL_DELTA));
    if (count == 0)
        return;
    const unsigned code = delta > 0 ? fw::SB_LINEUP : fw::SB_LINEDOWN;
    horizontal ? HScroll(code, count) : VScroll(code, count);
}
