// From a message to its handler, and the default behaviour of each message.
#include "framework/drawing/PaintContext.h"
#include "framework/window/Cursor.h"
#include "framework/window/Window.h"
#include "framework/window/WindowPrivate.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

#include <optional>

namespace fw {
namespace {

// Splits lParam into signed x and y, so a point left of or above the client area (as a captured
// drag can give) stays negative instead of wrapping to a large value.
Point PointOf(LPARAM l) {
    return {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}
// The low word of a key message's lParam is the repeat count; the cast to an unsigned type lets
// LOWORD and HIWORD read the bits of a negative LPARAM.
UINT Repeat(LPARAM l) {
    return LOWORD(static_cast<std::uintptr_t>(l));
}
UINT KeyFlags(LPARAM l) {
    return HIWORD(static_cast<std::uintptr_t>(l));
}
Window* WindowOf(std::uintptr_t v) {
    return Window::FromHandle(WindowHandle{v});
}
// Turns a handler's true or false into 1 or 0, the nonzero "took it" answer that key messages and
// WM_COMMAND return.
LRESULT Bool(bool b) {
    return b ? 1 : 0;
}

}  // namespace

// Keys, to the handlers of the window with the focus.
std::optional<LRESULT> Window::DispatchKeyMessage(Message& m) {
    // Each key message goes to its handler with the virtual key or character from wParam and the
    // repeat count and flags split from lParam; std::nullopt tells DispatchToHandlers that this
    // step had no case for the message.
    const WPARAM w = m.wParam;
    const LPARAM l = m.lParam;
    switch (m.id) {
        case WM_KEYDOWN:
            return Bool(OnKeyDown(static_cast<UINT>(w), Repeat(l), KeyFlags(l)));
        case WM_KEYUP:
            return Bool(OnKeyUp(static_cast<UINT>(w), Repeat(l), KeyFlags(l)));
        case WM_CHAR:
            return Bool(OnChar(static_cast<UINT>(w), Repeat(l), KeyFlags(l)));
        case WM_SYSKEYDOWN:
            return Bool(OnSysKeyDown(static_cast<UINT>(w), Repeat(l), KeyFlags(l)));
        case WM_SYSKEYUP:
            return Bool(OnSysKeyUp(static_cast<UINT>(w), Repeat(l), KeyFlags(l)));
        case WM_SYSCHAR:
            return Bool(OnSysChar(static_cast<UINT>(w), Repeat(l), KeyFlags(l)));
        // Answers the handler's DLGC_ bits as they are, not as 0 or 1; OfferKeyToDialog reads them
        // to decide which keys the dialog may take.
        case WM_GETDLGCODE:
            return OnGetDlgCode();
        default:
            return std::nullopt;
    }
}

// The mouse: buttons, moves, the wheel, the cursor and activation by a click.
std::optional<LRESULT> Window::DispatchMouseMessage(Message& m) {
    // Button and move handlers return nothing, so those messages always answer 0 once the handler
    // has run.
    const WPARAM w = m.wParam;
    const LPARAM l = m.lParam;
    switch (m.id) {
        case WM_MOUSEMOVE:
            OnMouseMove(static_cast<UINT>(w), PointOf(l));
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(static_cast<UINT>(w), PointOf(l));
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(static_cast<UINT>(w), PointOf(l));
            return 0;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(static_cast<UINT>(w), PointOf(l));
            return 0;
        case WM_MBUTTONDOWN:
            OnMButtonDown(static_cast<UINT>(w), PointOf(l));
            return 0;
        case WM_MBUTTONUP:
            OnMButtonUp(static_cast<UINT>(w), PointOf(l));
            return 0;
        case WM_MBUTTONDBLCLK:
            OnMButtonDblClk(static_cast<UINT>(w), PointOf(l));
            return 0;
        case WM_RBUTTONDOWN:
            OnRButtonDown(static_cast<UINT>(w), PointOf(l));
            return 0;
        case WM_RBUTTONUP:
            OnRButtonUp(static_cast<UINT>(w), PointOf(l));
            return 0;
        case WM_RBUTTONDBLCLK:
            OnRButtonDblClk(static_cast<UINT>(w), PointOf(l));
            return 0;
        // A wheel handler that answers false leaves the message to DefWindowProc, which sends it
        // to the parent window; an unused wheel turn thus climbs until a window takes it or the
        // top answers 0.
        case WM_MOUSEWHEEL:
            if (OnMouseWheel(GET_KEYSTATE_WPARAM(w), GET_WHEEL_DELTA_WPARAM(w), PointOf(l)))
                return 1;
            return DefWindowProc(m);
        // wParam holds the handle of the window under the cursor, lParam the hit-test code (low
        // word) and the mouse message (high word).
        case WM_SETCURSOR:
            if (OnSetCursor(WindowOf(w), LOWORD(static_cast<std::uintptr_t>(l)),
                            HIWORD(static_cast<std::uintptr_t>(l))))
                return 1;
            return DefWindowProc(m);
        // Always goes through OnMouseActivate, whose default rebuilds the message and asks
        // DefWindowProc, so the answer comes from the nearest framework ancestor chain.
        case WM_MOUSEACTIVATE:
            return OnMouseActivate(WindowOf(w), LOWORD(static_cast<std::uintptr_t>(l)),
                                   HIWORD(static_cast<std::uintptr_t>(l)));
        default:
            return std::nullopt;
    }
}

// The order is the key step, then the mouse step, then the rest; a number matched by none of them
// goes to DefWindowProc.
LRESULT Window::DispatchToHandlers(Message& m) {
    if (std::optional<LRESULT> r = DispatchKeyMessage(m))
        return *r;
    if (std::optional<LRESULT> r = DispatchMouseMessage(m))
        return *r;
    const WPARAM w = m.wParam;
    const LPARAM l = m.lParam;
    switch (m.id) {
        case WM_CREATE:
            // OnCreate's answer is passed back unchanged; -1 makes Create fail, as the header
            // says.
            return OnCreate();
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            // wParam carries the address of the paint context of the paint in progress.
            return Bool(OnEraseBkgnd(*reinterpret_cast<PaintContext*>(w)));
        case WM_SIZE:
            // Width in the low word and height in the high word, so each is read as an unsigned
            // 16-bit value (0 to 65535).
            OnSize(static_cast<UINT>(w), LOWORD(static_cast<std::uintptr_t>(l)),
                   HIWORD(static_cast<std::uintptr_t>(l)));
            return 0;
        case WM_MOVE:
            OnMove(GET_X_LPARAM(l), GET_Y_LPARAM(l));
            return 0;
        case WM_SHOWWINDOW:
            OnShowWindow(w != 0, static_cast<UINT>(l));
            return 0;
        case WM_SETFOCUS:
            OnSetFocus(WindowOf(w));
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus(WindowOf(w));
            return 0;
        case WM_TIMER:
            // wParam is the id that was given to SetTimer.
            OnTimer(w);
            return 0;
        case WM_HSCROLL:
            // Scroll code in the low word, thumb position in the high word, so positions are
            // 16-bit.
            OnHScroll(LOWORD(w), HIWORD(w));
            return 0;
        case WM_VSCROLL:
            OnVScroll(LOWORD(w), HIWORD(w));
            return 0;
        case WM_CANCELMODE:
            OnCancelMode();
            return 0;
        case WM_SYSCOMMAND:
            // Keeps the low 16 bits of wParam, low four bits included: wParam 0xF062 reaches
            // OnSysCommand as 0xF062, whose own mask then matches SC_CLOSE (0xF060).
            OnSysCommand(static_cast<UINT>(w & 0xFFF0) | static_cast<UINT>(w & 0xF), l);
            return 0;
        case WM_CAPTURECHANGED:
            // The new capture comes in lParam here, unlike the focus messages, which carry the
            // other window in wParam.
            OnCaptureChanged(WindowOf(static_cast<std::uintptr_t>(l)));
            return 0;
        case WM_COMMAND:
            return Bool(OnCommand(w, l));
        // A handler that answers true sets the result itself through the pointer; otherwise
        // DefWindowProc decides.
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (OnNotify(w, l, &result))
                return result;
            return DefWindowProc(m);
        }
        default:
            return DefWindowProc(m);
    }
}

// WM_SETCURSOR, WM_MOUSEACTIVATE and WM_MOUSEWHEEL go up to the parent window; the rest are
// answered here.
LRESULT Window::DefWindowProc(Message& m) {
    switch (m.id) {
        case WM_SETCURSOR: {
            // The parent may decide first, as a frame does for its children.
            if (Window* p = GetParentWindow()) {
                if (p->SendMessage(m) != 0)
                    return 1;
            }
            // Over the client area the arrow is set; for any other hit-test code the cursor is
            // left as it is.
            if (LOWORD(static_cast<std::uintptr_t>(m.lParam)) == HTCLIENT) {
                SetCursor(LoadSystemCursor(IDC_ARROW));
                return 0;
            }
            return 0;
        }
        // The answer of the topmost framework ancestor wins; a window with no parent window
        // activates.
        case WM_MOUSEACTIVATE:
            if (Window* p = GetParentWindow())
                return p->SendMessage(m);
            return MA_ACTIVATE;
        case WM_MOUSEWHEEL:
            if (Window* p = GetParentWindow())
                return p->SendMessage(m);
            return 0;
        // The composed text (preedit) is ignored here; only the committed part becomes characters.
        case WM_IME_COMPOSITION: {
            // The committed text is typed, one character at a time.
            const auto* c = reinterpret_cast<const ImeComposition*>(m.lParam);
            if (!c)
                return 0;
            QPointer<Window> alive(this);
            // UTF-8 becomes code points, so a two-byte "é" is one WM_IME_CHAR; lParam 1 makes the
            // repeat count 1, and the guard stops the loop once a handler has deleted the window.
            for (const char32_t ch : QString::fromStdString(c->result).toStdU32String()) {
                if (!alive)
                    break;
                SendMessage(WM_IME_CHAR, ch, 1);
            }
            return 0;
        }
        case WM_IME_CHAR:
            return SendMessage(WM_CHAR, m.wParam, m.lParam);
        // With no background colour or no context the image is left alone and 0 says nothing was
        // erased; otherwise the whole client rectangle is filled and 1 is answered.
        case WM_ERASEBKGND: {
            auto* dc = reinterpret_cast<PaintContext*>(m.wParam);
            if (!d_->background || !dc)
                return 0;
            dc->FillRect(GetClientRect(), Brush::Solid(FromQColor(*d_->background)));
            return 1;
        }
        default:
            return 0;
    }
}

// --- Default handlers ---------------------------------------------------------------------
// Each hands its message to DefWindowProc, so a class that overrides only some keeps the
// standard behaviour of the others.

int Window::OnCreate() {
    return 0;
}
void Window::OnDestroy() {}
void Window::OnPostNcDestroy() {}
// Closing a window destroys it unless a class overrides this.
void Window::OnClose() {
    DestroyWindow();
}
// Nothing is drawn: only the context's construction and destruction run for this paint.
void Window::OnPaint() {
    PaintContext dc(*this);
}
// Repackages the context into a message so that DefWindowProc applies the background colour.
bool Window::OnEraseBkgnd(PaintContext& dc) {
    Message m{WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0, {}};
    return DefWindowProc(m) != 0;
}
void Window::OnSize(UINT, int, int) {}
void Window::OnMove(int, int) {}
void Window::OnShowWindow(bool, UINT) {}
bool Window::OnKeyDown(UINT, UINT, UINT) {
    return false;
}
bool Window::OnKeyUp(UINT, UINT, UINT) {
    return false;
}
bool Window::OnChar(UINT, UINT, UINT) {
    return false;
}
bool Window::OnSysKeyDown(UINT, UINT, UINT) {
    return false;
}
bool Window::OnSysKeyUp(UINT, UINT, UINT) {
    return false;
}
bool Window::OnSysChar(UINT, UINT, UINT) {
    return false;
}
UINT Window::OnGetDlgCode() {
    return 0;
}
void Window::OnMouseMove(UINT, Point) {}
void Window::OnLButtonDown(UINT, Point) {}
void Window::OnLButtonUp(UINT, Point) {}
void Window::OnLButtonDblClk(UINT, Point) {}
void Window::OnMButtonDown(UINT, Point) {}
void Window::OnMButtonUp(UINT, Point) {}
void Window::OnMButtonDblClk(UINT, Point) {}
void Window::OnRButtonDown(UINT, Point) {}
void Window::OnRButtonUp(UINT, Point) {}
void Window::OnRButtonDblClk(UINT, Point) {}
bool Window::OnMouseWheel(UINT, int, Point) {
    return false;
}
bool Window::OnSetCursor(Window*, UINT, UINT) {
    return false;
}
// Rebuilds the message from the handler's arguments (0 for no top-level window) so DefWindowProc
// can climb to the parent.
int Window::OnMouseActivate(Window* top, UINT hit, UINT msg) {
    Message m{WM_MOUSEACTIVATE,
              top ? top->Handle().value : 0,
              MAKELPARAM(static_cast<int>(hit), static_cast<int>(msg)),
              {}};
    return static_cast<int>(DefWindowProc(m));
}
void Window::OnSetFocus(Window*) {}
void Window::OnKillFocus(Window*) {}
void Window::OnTimer(UINT_PTR) {}
void Window::OnHScroll(UINT, UINT) {}
void Window::OnVScroll(UINT, UINT) {}
// Releases the capture only when this window holds it, so a cancel sent to the focus window leaves
// another window's capture alone.
void Window::OnCancelMode() {
    if (GetCapture() == this)
        ReleaseCapture();
}
void Window::OnCaptureChanged(Window*) {}

void Window::OnSysCommand(UINT id, LPARAM) {
    switch (id & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        default:
            break;
    }
}

// Items keep the order of the calls; nothing checks for duplicate ids.
void Window::AppendSystemMenu(UINT id, std::string_view text) {
    d_->systemMenu.emplace_back(id, std::string(text));
}

void Window::ShowSystemMenu(Point screen) {
    if (d_->systemMenu.empty())
        return;
    QMenu menu(this);
    for (const auto& [id, text] : d_->systemMenu) {
        if (id == 0 && text.empty()) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(QString::fromStdString(text));
        a->setData(id);
    }
    // exec answers null when the menu is dismissed; lParam then packs the screen point where it
    // opened.
    if (QAction* chosen = menu.exec(QPoint(screen.x, screen.y))) {
        SendMessage(WM_SYSCOMMAND, chosen->data().toUInt(), MAKELPARAM(screen.x, screen.y));
    }
}

// A window with no system menu items hands the event to the toolkit's default, so the event is not
// swallowed.
void Window::contextMenuEvent(QContextMenuEvent* e) {
    if (d_->systemMenu.empty()) {
        QWidget::contextMenuEvent(e);
        return;
    }
    ShowSystemMenu({e->globalPos().x(), e->globalPos().y()});
}
// wParam MAKEWPARAM(42, 1) with lParam 0 (an accelerator) reaches OnCmdMsg as id 42, code 0.
bool Window::OnCommand(WPARAM wParam, LPARAM lParam) {
    // From a menu (code 0) or an accelerator (code 1) there is no sender: both are commands.
    const UINT code = lParam == 0 ? 0 : HIWORD(wParam);
    return OnCmdMsg(LOWORD(wParam), code, CmdAction::Execute, nullptr);
}

// Looks up the handler by the record's (code, idFrom), so a second MapNotify with the same pair
// replaces the first; a null record or no handler leaves the message to DefWindowProc.
bool Window::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NotifyHeader*>(lParam);
    if (!header)
        return false;
    auto it = d_->notifyHandlers.find({header->code, header->idFrom});
    if (it == d_->notifyHandlers.end())
        return false;
    // The copy keeps the handler alive while it runs even if it replaces its own entry through
    // MapNotify.
    NotifyHandler h = it->second;
    h(*header, *result);
    return true;
}

void Window::MapNotify(UINT code, UINT id, NotifyHandler handler) {
    d_->notifyHandlers[{code, id}] = std::move(handler);
}

// Packs the id in the low word and the code in the high word with the own handle in lParam, the
// layout OnCommand reads; with no parent window nothing is sent.
void Window::NotifyParentCommand(UINT code) {
    if (Window* p = GetParentWindow()) {
        p->SendMessage(WM_COMMAND,
                       MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), static_cast<int>(code)),
                       static_cast<LPARAM>(Handle().value));
    }
}

// Fills in the sender's handle and id, so the caller sets only the code and its own fields; the
// answer is the parent's, or 0 with no parent window.
LRESULT Window::NotifyParent(NotifyHeader& header) {
    header.from = Handle();
    header.idFrom = GetDlgCtrlID();
    Window* p = GetParentWindow();
    return p ? p->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&header)) : 0;
}

}  // namespace fw
