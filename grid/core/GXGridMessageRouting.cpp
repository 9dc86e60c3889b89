// The message table of the grid's window classes.
#include "grid/core/GXGridMessageRouting.h"

#include "framework/dialogs/FindReplaceDialog.h"

#include "framework/window/Window.h"
#include "grid/core/CGXGridCore.h"

namespace {

fw::Point PointOf(fw::LPARAM l) {
    return {fw::GET_X_LPARAM(l), fw::GET_Y_LPARAM(l)};
}
// Looks up the window whose handle the WPARAM carries; the set-cursor, mouse-activate and focus
// messages pass that other window there.
fw::Window* WindowOf(fw::WPARAM w) {
    return fw::Window::FromHandle(fw::WindowHandle{w});
}

// A mouse message and the core operation that takes it.
using MouseHandler = bool (CGXGridCore::*)(unsigned, fw::Point);
// Gives the core member for each of the ten mouse messages and null for any other, so the router's
// test falls through to its later checks.
MouseHandler MouseHandlerOf(fw::UINT id) {
    switch (id) {
        case fw::WM_MOUSEMOVE:
            return &CGXGridCore::OnGridMouseMove;
        case fw::WM_LBUTTONDOWN:
            return &CGXGridCore::OnGridLButtonDown;
        case fw::WM_LBUTTONUP:
            return &CGXGridCore::OnGridLButtonUp;
        case fw::WM_LBUTTONDBLCLK:
            return &CGXGridCore::OnGridLButtonDblClk;
        case fw::WM_MBUTTONDOWN:
            return &CGXGridCore::OnGridMButtonDown;
        case fw::WM_MBUTTONUP:
            return &CGXGridCore::OnGridMButtonUp;
        case fw::WM_MBUTTONDBLCLK:
            return &CGXGridCore::OnGridMButtonDblClk;
        case fw::WM_RBUTTONDOWN:
            return &CGXGridCore::OnGridRButtonDown;
        case fw::WM_RBUTTONUP:
            return &CGXGridCore::OnGridRButtonUp;
        case fw::WM_RBUTTONDBLCLK:
            return &CGXGridCore::OnGridRButtonDblClk;
        default:
            return nullptr;
    }
}

// The colour queries of child windows (message box, edit, list box, button, dialog, scroll bar,
// static): WPARAM the child's device context, LPARAM the child; the kind is the offset from the
// first.
constexpr fw::UINT kCtlColorFirst = 0x0132;
// The range is inclusive and holds seven messages, so 0x0134 reaches OnGridCtlColor as kind 2, the
// list box in the order above.
constexpr fw::UINT kCtlColorLast = 0x0138;

}  // namespace

// Returns whether the grid consumed the message, with `result` as its answer; result starts at 0,
// so every branch that leaves it alone answers 0. OnGridWndMsg sees each message first and can
// take any of them, mouse and keys included, before the fixed routing below.
bool GXRouteGridMessage(CGXGridCore& core, fw::Window& wnd, fw::Message& msg, fw::LRESULT& result) {
    using namespace fw;
    const WPARAM w = msg.wParam;
    const LPARAM l = msg.lParam;
    result = 0;
    if (core.OnGridWndMsg(msg.id, w, l, result))
        return true;
    // The find-and-replace id comes from a call, so it cannot be a case label and is tested before
    // the switch.
    if (msg.id == FindReplaceMessage()) {
        core.OnFindReplace(reinterpret_cast<void*>(l));
        return true;
    }
    // The handler's own result is dropped: a mouse message always counts as handled.
    if (MouseHandler handler = MouseHandlerOf(msg.id)) {
        (core.*handler)(static_cast<unsigned>(w), PointOf(l));
        return true;
    }
    if (msg.id >= kCtlColorFirst && msg.id <= kCtlColorLast) {
        const bool handled =
            core.OnGridCtlColor(reinterpret_cast<DeviceContext*>(w),
                                Window::FromHandle(WindowHandle{static_cast<std::uint64_t>(l)}),
                                msg.id - kCtlColorFirst);
        result = handled ? 1 : 0;
        return handled;
    }
    // The low and high words of LPARAM, whose meaning depends on the message; for WM_SIZE they
    // become the width and height.
    const UINT low = LOWORD(static_cast<std::uintptr_t>(l));
    const UINT high = HIWORD(static_cast<std::uintptr_t>(l));
    switch (msg.id) {
        // The answer is preset to 1, but whether the message counts as handled is left to the
        // core.
        case WM_SETCURSOR:
            result = 1;
            return core.OnGridSetCursor(WindowOf(w), low, high);
        case WM_VSCROLL:
            core.OnGridVScroll(LOWORD(w), HIWORD(w));
            return true;
        case WM_HSCROLL:
            core.OnGridHScroll(LOWORD(w), HIWORD(w));
            return true;
        case WM_SIZE:
            core.OnGridSize(static_cast<unsigned>(w), static_cast<int>(low),
                            static_cast<int>(high));
            return true;
        // Returning false after the notice lets the window's own handling of showing and
        // destruction still run.
        case WM_SHOWWINDOW:
            core.OnGridShowWindow(w != 0);
            return false;
        case WM_DESTROY:
            core.OnGridDestroy();
            return false;
        case WM_MOUSEACTIVATE:
            return core.OnGridMouseActivate(WindowOf(w), low, high, result);
        case WM_WININICHANGE:
            core.OnGridWinIniChange();
            return true;
        case WM_SYSCOLORCHANGE:
            core.OnGridSysColorChange();
            return true;
        case WM_KILLFOCUS:
            core.OnGridKillFocus(WindowOf(w));
            return true;
        case WM_SETFOCUS:
            core.OnGridSetFocus(WindowOf(w));
            return true;
        case WM_TIMER:
            core.OnGridTimer(static_cast<unsigned>(w));
            return true;
        case WM_IME_COMPOSITION: {
            // The window's own handling then types what the step committed.
            const auto* c = reinterpret_cast<const ImeComposition*>(l);
            if (c)
                core.OnGridImeComposition(c->preedit, c->cursor);
            return false;
        }
        // An ended composition clears the grid's pre-edit text: an empty string with the cursor at
        // 0.
        case WM_IME_ENDCOMPOSITION:
            core.OnGridImeComposition(std::string(), 0);
            return false;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            // A key the grid does not take goes on (to the dialog, for Enter and Escape).
            result = 1;
            return core.ProcessKeys(&wnd, msg.id, static_cast<unsigned>(w), low, high);
        case WM_CANCELMODE:
            core.OnGridCancelMode();
            return true;
        case WM_COMMAND:
            return core.OnGridCommand(w, l);
        // The answer carries the validation's outcome as 1 or 0, while the message itself always
        // counts as handled; a nonzero WPARAM is passed as true.
        case WM_GX_VALIDATE:
            result = core.ValidateCurrentCell(w != 0) ? 1 : 0;
            return true;
        case WM_GX_MOVETORECORD:
            result = core.MoveToRecord(static_cast<int>(w), static_cast<long>(l));
            return true;
        case WM_GX_LOCKRESIZE:
            core.SetSizeLock(reinterpret_cast<const void*>(w));
            return true;
        default:
            return false;
    }
}
