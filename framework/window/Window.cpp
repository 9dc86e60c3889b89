/*
 * Wraps a QWidget that is driven by numbered messages. On the UI thread SendMessage runs
 * WindowProc directly; from any other thread it goes by handle through SendBridge. Posted messages
 * go through WindowRegistry into the window's own queue and come back one at a time through
 * DeliverPosted. Create sets parent, style, geometry and scroll bars before sending WM_CREATE.
 * DestroyWindow sends WM_DESTROY, drops capture, timers and queue, and ends in OnPostNcDestroy.
 * The mouse capture is one pointer shared by all windows, and timers map framework ids to Qt timer
 * ids both ways.
 */
#include "framework/window/Window.h"

#include "framework/window/SendBridge.h"
#include "framework/window/WindowPrivate.h"
#include "framework/window/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QThread>

namespace fw {
namespace {

// The one window that holds the mouse capture in the application. It is a QPointer, so it reads
// null once that window is deleted.
QPointer<Window> g_capture;

// True only on the application object's thread. Without an application object every thread counts
// as a worker, so sends go through SendBridge.
bool OnUiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

// Each window gets its own posted-message queue, which it shares with the registry that posts into
// it by handle, and a handle from that registry. Mouse tracking brings mouse moves even with no
// button pressed.
Window::Window(QWidget* parent) : QWidget(parent), d_(std::make_unique<WindowPrivate>()) {
    detail::EnsureAppHooks();
    d_->q = this;
    d_->queue = std::make_shared<detail::PostedQueue>();
    d_->handle = detail::WindowRegistry::Instance().Register(this, d_->queue);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

// Owned top-level windows are destroyed and let go of first, so the toolkit does not delete them
// along with this widget. Then this window is destroyed if it is still created, unregistered, and
// cleared from the capture.
Window::~Window() {
    ReleaseOwnedWindows();
    // This is skipped while DestroyWindow is already running, for example when OnPostNcDestroy
    // deletes this.
    if (d_->created && !d_->destroying)
        DestroyWindow();
    detail::WindowRegistry::Instance().Unregister(d_->handle);
    if (g_capture == this)
        g_capture = nullptr;
}

// --- Creation and life --------------------------------------------------------------------

bool Window::Create(QWidget* parent, const Rect& rect, UINT id, DWORD style, DWORD exStyle) {
    // A child window is reparented only when its parent differs or it is still top-level. Any
    // other style makes a top-level window, which is frameless for a pop-up unless all bits of
    // WS_CAPTION are set.
    if (style & WS_CHILD) {
        if (parent != parentWidget() || isWindow())
            setParent(parent, Qt::Widget);
    } else {
        Qt::WindowFlags flags = Qt::Window;
        if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION)
            flags |= Qt::FramelessWindowHint;
        setParent(parent, flags);
    }
    d_->id = id;
    d_->style = style;
    d_->exStyle = exStyle;
    // The bit is the maximise box on a top-level window: a frame takes no focus of its own by
    // a click on its menu bar or its bars.
    if ((style & WS_TABSTOP) && (style & WS_CHILD))
        setFocusPolicy(Qt::StrongFocus);
    // A rect whose right lies before its left, or bottom above its top, gives a width or height of
    // 0.
    setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    // A window made with scroll-bar styles starts with bars of the range 0..100.
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (!(style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)))
            continue;
        ScrollInfo info;
        info.mask = SIF_RANGE | SIF_POS;
        info.max = 100;
        d_->bars[static_cast<std::size_t>(bar)].shown = true;
        SetScrollInfo(bar, info);
    }
    d_->LayoutScrollBars();
    d_->ResizeBacking();
    // created is set before WM_CREATE so that DestroyWindow, run on a -1 answer, actually tears
    // down; for a window not created it returns at once.
    d_->created = true;
    // An answer of -1 from WM_CREATE refuses creation: the window is destroyed and Create returns
    // false.
    if (SendMessage(WM_CREATE) == -1) {
        DestroyWindow();
        return false;
    }
    // Disabling and showing come after WM_CREATE, so its handler runs before Create has shown the
    // window.
    if (style & WS_DISABLED)
        setEnabled(false);
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return true;
}

// The toolkit deletes a widget's children with it, owned top-level windows among them; but the
// object of an owned window (a modeless dialog, a pop-up) belongs to whoever made it, who
// deletes it in its own time. The owner's end destroys such a window and lets go of it.
void Window::ReleaseOwnedWindows() {
    // The child list is copied first, because DestroyWindow and setParent change the list while
    // the loop walks it.
    const QObjectList kids = children();
    for (QObject* kid : kids) {
        auto* owned = qobject_cast<Window*>(kid);
        // Only Window children that are top-level windows are handled here; child controls go with
        // the widget as usual.
        if (!owned || !owned->isWindow())
            continue;
        // alive reads null if the window deleted itself inside DestroyWindow. setParent(nullptr)
        // keeps its window flags, so it stays a top-level window but is no longer among this
        // widget's children.
        QPointer<Window> alive(owned);
        owned->DestroyWindow();  // a window may delete itself on its destruction
        if (alive)
            alive->setParent(nullptr, alive->windowFlags());
    }
}

void Window::DestroyWindow() {
    // If the window was never created, or DestroyWindow is already running, nothing happens. A
    // second call, including one from a WM_DESTROY handler, is therefore ignored.
    if (!d_->created || d_->destroying)
        return;
    d_->destroying = true;
    // WM_DESTROY goes first, while timers, capture and the queue still work for its handler.
    SendMessage(WM_DESTROY);
    if (g_capture == this)
        ReleaseCapture();
    for (auto& [id, qtId] : d_->timers) killTimer(qtId);
    d_->timers.clear();
    d_->timersByQtId.clear();
    HideReturningActivation();
    // The queue is closed here, but the window stays registered until its destructor runs.
    d_->queue->Close();
    // created and destroying are both cleared before OnPostNcDestroy, which may delete this, so no
    // member is touched after that call.
    d_->created = false;
    d_->destroying = false;
    OnPostNcDestroy();  // may delete this
}

// An owned top-level window that is hidden or destroyed while it is the active window hands the
// activation to its owner's window, which gets its own focus window back with it (so the
// keyboard returns to where it was before a pop-up opened).
void Window::HideReturningActivation() {
    // The owner is read before hide() changes the activation.
    QWidget* owner =
        isWindow() && isActiveWindow() && parentWidget() ? parentWidget()->window() : nullptr;
    hide();
    QWidget* active = QApplication::activeWindow();
    // The activation goes back only when the toolkit has not moved it elsewhere, that is, when
    // there is no active window or this one still is.
    if (owner && owner->isVisible() && (!active || active == this)) {
        owner->activateWindow();
        QApplication::setActiveWindow(owner);
    }
}

bool Window::IsCreated() const {
    return d_->created;
}
WindowHandle Window::Handle() const {
    return d_->handle;
}

// A null handle finds nothing without asking the registry.
Window* Window::FromHandle(WindowHandle handle) {
    return handle ? detail::WindowRegistry::Instance().Find(handle) : nullptr;
}

// The walk starts at the widget itself, so a plain QWidget inside a Window answers that Window. A
// widget outside any Window gives null.
Window* Window::FromWidget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* win = qobject_cast<Window*>(w))
            return win;
    }
    return nullptr;
}

UINT Window::GetDlgCtrlID() const {
    return d_->id;
}
void Window::SetDlgCtrlID(UINT id) {
    d_->id = id;
}

Window* Window::GetDlgItem(UINT id) const {
    // Direct children are tried first, so a direct child wins over a deeper descendant with the
    // same id. All descendants are searched after that.
    const auto kids = findChildren<Window*>(QString(), Qt::FindDirectChildrenOnly);
    for (Window* w : kids) {
        if (w->GetDlgCtrlID() == id)
            return w;
    }
    for (Window* w : findChildren<Window*>()) {
        if (w->GetDlgCtrlID() == id)
            return w;
    }
    return nullptr;
}

Window* Window::GetParentWindow() const {
    return parentWidget() ? FromWidget(parentWidget()) : nullptr;
}

bool Window::PreTranslateMessage(Message&) {
    return false;
}

Window* Window::GetTopLevelWindow() {
    Window* top = this;
    // Parents are followed through parentWidget, which crosses owned top-level windows to their
    // owners. A window with no Window parent is its own top.
    for (Window* p = GetParentWindow(); p; p = p->GetParentWindow()) top = p;
    return top;
}

bool Window::IsChildOf(const Window* ancestor) const {
    for (Window* p = GetParentWindow(); p; p = p->GetParentWindow()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

DWORD Window::GetStyle() const {
    // WS_VISIBLE and WS_DISABLED come from the widget's live state, not the stored bits. A child
    // counts as visible when it would show within its parent, even while that parent is hidden.
    DWORD s = d_->style & ~(WS_VISIBLE | WS_DISABLED);
    if (isVisible() || (!isWindow() && isVisibleTo(parentWidget())))
        s |= WS_VISIBLE;
    if (!isEnabled())
        s |= WS_DISABLED;
    return s;
}
DWORD Window::GetExStyle() const {
    return d_->exStyle;
}

void Window::ModifyStyle(DWORD remove, DWORD add) {
    const DWORD before = d_->style;
    // This is taken before the change, so WM_STYLECHANGED carries both states as GetStyle reports
    // them, with live visibility and enabling included.
    const DWORD shownBefore = GetStyle();
    d_->style = (d_->style & ~remove) | add;
    // The focus policy follows WS_TABSTOP only for child windows, and only when that bit actually
    // changed.
    if (((before ^ d_->style) & WS_TABSTOP) && (d_->style & WS_CHILD)) {
        setFocusPolicy((d_->style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // Each bar is shown when its bit is in add and hidden otherwise. A bit named in both remove
    // and add ends up shown, just as WS_VISIBLE and WS_DISABLED do below.
    if ((remove & WS_VSCROLL) || (add & WS_VSCROLL))
        ShowScrollBar(SB_VERT, (add & WS_VSCROLL) != 0);
    if ((remove & WS_HSCROLL) || (add & WS_HSCROLL))
        ShowScrollBar(SB_HORZ, (add & WS_HSCROLL) != 0);
    if (remove & WS_VISIBLE)
        ShowWindow(SW_HIDE);
    if (add & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    if (remove & WS_DISABLED)
        setEnabled(true);
    if (add & WS_DISABLED)
        setEnabled(false);
    NotifyStyleChanged(GWL_STYLE, shownBefore, GetStyle());
}
void Window::ModifyStyleEx(DWORD remove, DWORD add) {
    const DWORD before = d_->exStyle;
    d_->exStyle = (d_->exStyle & ~remove) | add;
    NotifyStyleChanged(GWL_EXSTYLE, before, d_->exStyle);
}
void Window::NotifyStyleChanged(int which, DWORD before, DWORD after) {
    // Only a change of a created window is told: the styles given at creation are not changes.
    if (before == after || !IsCreated())
        return;
    const StyleStruct styles{before, after};
    // GWL_STYLE is -16: it travels as its two's-complement WPARAM and reads back as -16 through
    // LPARAM. The StyleStruct lives on this stack only for the length of the send.
    SendMessage(WM_STYLECHANGED, static_cast<WPARAM>(static_cast<LPARAM>(which)),
                reinterpret_cast<LPARAM>(&styles));
}
DWORD Window::GetClassStyle() const {
    return d_->classStyle;
}
void Window::SetClassStyle(DWORD classStyle) {
    d_->classStyle = classStyle;
}

// --- Geometry and visibility --------------------------------------------------------------

Rect Window::GetClientRect() const {
    return d_->ClientRect();
}

Rect Window::GetWindowRect() const {
    // A top-level window gives its frame; a child gives its own area mapped to the screen. Right
    // and bottom lie one past the last pixel, so 100 wide at x 10 gives right 110.
    const QRect g = isWindow() ? frameGeometry() : QRect(mapToGlobal(QPoint(0, 0)), size());
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void Window::MoveWindow(const Rect& rect, bool repaint) {
    // As in Create, a negative width or height becomes 0.
    setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    if (repaint)
        Invalidate();
}

Point Window::ClientToScreen(Point p) const {
    const QPoint g = mapToGlobal(QPoint(p.x, p.y));
    return {g.x(), g.y()};
}
Point Window::ScreenToClient(Point p) const {
    const QPoint l = mapFromGlobal(QPoint(p.x, p.y));
    return {l.x(), l.y()};
}
// Only the top-left corner is mapped; the width and height stay as they were.
Rect Window::ClientToScreen(const Rect& r) const {
    const Point a = ClientToScreen(r.TopLeft());
    return {a.x, a.y, a.x + r.Width(), a.y + r.Height()};
}
Rect Window::ScreenToClient(const Rect& r) const {
    const Point a = ScreenToClient(r.TopLeft());
    return {a.x, a.y, a.x + r.Width(), a.y + r.Height()};
}

// Minimise, maximise and restore apply only to a top-level window; a child is just shown. The
// answer is whether the window was visible before, not whether the command worked.
bool Window::ShowWindow(int command) {
    const bool wasVisible = isVisible();
    switch (command) {
        case SW_HIDE:
            HideReturningActivation();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            isWindow() ? showMinimized() : show();
            break;
        case SW_SHOWMAXIMIZED:
            isWindow() ? showMaximized() : show();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            isWindow() ? showNormal() : show();
            break;
        default:
            show();
            break;
    }
    return wasVisible;
}

bool Window::GetWindowPlacement(WindowPlacement& placement) const {
    placement.showCmd = isMinimized()   ? SW_SHOWMINIMIZED
                        : isMaximized() ? SW_SHOWMAXIMIZED
                                        : SW_SHOWNORMAL;
    // A minimised or maximised window reports the geometry it would restore to.
    const QRect g = (isMinimized() || isMaximized()) ? normalGeometry() : geometry();
    placement.normal = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return true;
}

bool Window::SetWindowPlacement(const WindowPlacement& placement) {
    const Rect& r = placement.normal;
    // An empty normal rect leaves the geometry alone. A hidden window asked for SW_SHOWNORMAL
    // stays hidden.
    if (!r.IsEmpty())
        setGeometry(r.left, r.top, r.Width(), r.Height());
    if (isVisible() || placement.showCmd != SW_SHOWNORMAL)
        ShowWindow(placement.showCmd);
    return true;
}

bool Window::IsWindowVisible() const {
    return isVisible();
}
bool Window::IsIconic() const {
    return isMinimized();
}
bool Window::IsZoomed() const {
    return isMaximized();
}

bool Window::EnableWindow(bool enable) {
    const bool wasDisabled = !isEnabled();
    setEnabled(enable);
    // WM_ENABLE is sent only when the state really changes, after setEnabled, so the handler sees
    // the new state. The return value is true when the window was disabled before.
    if (wasDisabled == enable)
        SendMessage(WM_ENABLE, enable ? 1 : 0);
    return wasDisabled;
}
bool Window::IsWindowEnabled() const {
    return isEnabled();
}
void Window::SetWindowText(std::string_view text) {
    // The view need not end in a zero byte, because its length is passed.
    setWindowTitle(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}
std::string Window::GetWindowText() const {
    return windowTitle().toStdString();
}

// --- Messages -------------------------------------------------------------------------------

LRESULT Window::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    Message m{msg, wParam, lParam, {}};
    return SendMessage(m);
}

LRESULT Window::SendMessage(Message& msg) {
    // From a worker thread the message is moved into SendBridge and addressed by this window's
    // handle.
    if (!OnUiThread()) {
        return detail::SendBridge::Instance().SendFromWorker(d_->handle, std::move(msg));
    }
    QPointer<Window> guard(this);
    LRESULT r = WindowProc(msg);
    (void)guard;
    return r;
}

bool Window::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam, Payload payload) {
    return fw::PostMessage(d_->handle, msg, wParam, lParam, std::move(payload));
}

// With remove, the first queued message in first..last is taken out. Otherwise a copy is read and
// the message stays queued.
bool Window::PeekMessage(Message& out, UINT first, UINT last, bool remove) {
    if (remove) {
        auto m = d_->queue->Take(first, last);
        if (!m)
            return false;
        out = std::move(*m);
        return true;
    }
    auto m = d_->queue->PeekCopy(first, last);
    if (!m)
        return false;
    out = std::move(*m);
    return true;
}

// One message is handled per wake event. If more remain, the next wake is posted before this
// message is sent, so the rest still arrive after a long or nested handler.
void WindowPrivate::DeliverPosted() {
    bool more = false;
    auto m = queue->PopFront(more);
    if (more)
        QCoreApplication::postEvent(q, new QEvent(detail::kPostedWakeEvent));
    if (!m)
        return;
    q->SendMessage(*m);
}

// Goes by handle, so the caller needs no pointer to the window. Whether the message was queued is
// the registry's answer.
bool PostMessage(WindowHandle target, UINT msg, WPARAM wParam, LPARAM lParam, Payload payload) {
    Message m{msg, wParam, lParam, std::move(payload)};
    return detail::WindowRegistry::Instance().Post(target, m);
}

// On the UI thread, a handle with no live window answers 0.
LRESULT SendMessage(WindowHandle target, UINT msg, WPARAM wParam, LPARAM lParam, Payload payload) {
    Message m{msg, wParam, lParam, std::move(payload)};
    if (!OnUiThread())
        return detail::SendBridge::Instance().SendFromWorker(target, std::move(m));
    Window* w = Window::FromHandle(target);
    return w ? w->SendMessage(m) : 0;
}

// --- Timers, capture, focus -----------------------------------------------------------------

UINT_PTR Window::SetTimer(UINT_PTR id, unsigned elapseMs) {
    // A timer with the same id is killed first, so setting it again restarts it with the new
    // interval. A Qt id of 0 means the timer did not start: nothing is recorded and 0 is returned.
    KillTimer(id);
    const int qtId = startTimer(static_cast<int>(elapseMs), Qt::PreciseTimer);
    if (qtId == 0)
        return 0;
    // Timers are kept both ways: by framework id for KillTimer, and by Qt id for timerEvent.
    d_->timers[id] = qtId;
    d_->timersByQtId[qtId] = id;
    return id;
}

bool Window::KillTimer(UINT_PTR id) {
    auto it = d_->timers.find(id);
    if (it == d_->timers.end())
        return false;
    killTimer(it->second);
    d_->timersByQtId.erase(it->second);
    d_->timers.erase(it);
    return true;
}

void Window::timerEvent(QTimerEvent* e) {
    auto it = d_->timersByQtId.find(e->timerId());
    if (it == d_->timersByQtId.end()) {
        // Qt timers not made through SetTimer go on to QWidget.
        QWidget::timerEvent(e);
        return;
    }
    SendMessage(WM_TIMER, it->second);
}

namespace {
// The offscreen platform of the tests has no pointer to grab.
bool CanGrab() {
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}
}  // namespace

Window* Window::SetCapture() {
    // old is a QPointer, so it reads null if the WM_CANCELMODE handler deletes that window.
    QPointer<Window> old = g_capture.data();
    if (old == this)
        return old;
    // The window losing the capture ends its drag first, while it still holds the capture; its
    // cancel mode may release the capture itself (and is then told of that).
    if (old)
        old->SendMessage(WM_CANCELMODE);
    // This holds only if old neither released the capture nor went away while cancelling. Only
    // then is its grab released, and only then is it told the new holder's handle.
    const bool stillHeld = old && g_capture == old;
    if (stillHeld && CanGrab())
        old->releaseMouse();
    g_capture = this;
    // A hidden window holds the capture in name only, with no pointer grab.
    if (isVisible() && CanGrab())
        grabMouse();
    if (stillHeld)
        old->SendMessage(WM_CAPTURECHANGED, 0, static_cast<LPARAM>(d_->handle.value));
    return old;
}

void Window::ReleaseCapture() {
    Window* old = g_capture;
    if (!old)
        return;
    // The capture is cleared before WM_CAPTURECHANGED, so the handler sees no capture; an lParam
    // of 0 names no new holder.
    g_capture = nullptr;
    if (CanGrab())
        old->releaseMouse();
    old->SendMessage(WM_CAPTURECHANGED, 0, 0);
}

Window* Window::GetCapture() {
    return g_capture;
}

Window* Window::SetFocus() {
    Window* old = GetFocus();
    // The focus given to a window of another top-level window brings that one forward and
    // activates it, as the programs expect: a tool window shown again (the Find dialog on a
    // second Ctrl+F) is where the next keys go, not the window the user clicked last. A
    // top-level window passes the focus on to the child that had it last.
    QWidget* top = window();
    QWidget* modal = QApplication::activeModalWidget();
    // The window is not activated while another window is modal, nor for a window shown without
    // activating, nor for a pop-up.
    if (top->isVisible() && !top->isActiveWindow() && (!modal || modal == top) &&
        !top->testAttribute(Qt::WA_ShowWithoutActivating) && !(top->windowType() == Qt::Popup)) {
        top->raise();
        top->activateWindow();
    }
    QWidget* target = this;
    if (isWindow() && focusWidget() && focusWidget() != this)
        target = focusWidget();
    target->setFocus(Qt::OtherFocusReason);
    return old;
}

Window* Window::GetFocus() {
    // This is the Window that contains the focus widget, or null when nothing has the focus.
    return FromWidget(QApplication::focusWidget());
}

void Window::SetChildFocusLossNotify(bool notify) {
    d_->childFocusLossNotify = notify;
}
bool Window::GetChildFocusLossNotify() const {
    return d_->childFocusLossNotify;
}

// Before a modal loop, the capture window cancels its mode and loses the capture, then the focus
// window is told to cancel. A window holding both gets WM_CANCELMODE twice.
void CancelModeForModal() {
    if (Window* cap = Window::GetCapture()) {
        cap->SendMessage(WM_CANCELMODE);
        Window::ReleaseCapture();
    }
    if (Window* focus = Window::GetFocus())
        focus->SendMessage(WM_CANCELMODE);
}

// --- Message procedure -----------------------------------------------------------------------

LRESULT Window::WindowProc(Message& msg) {
    // Every message ends here, sent or posted, so an override can act before the handlers.
    return DispatchToHandlers(msg);
}

void Window::closeEvent(QCloseEvent* e) {
    // The close box asks the window; it destroys itself when it agrees (OnClose default).
    e->ignore();
    // Because the event is ignored, Qt never closes or hides the window itself, whatever the
    // WM_CLOSE handling decides.
    SendMessage(WM_CLOSE);
}

}  // namespace fw
