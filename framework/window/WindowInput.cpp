// Turning toolkit input events into the key and mouse messages of a window.
#include "framework/window/CursorTarget.h"
#include "framework/window/KeyTranslator.h"
#include "framework/window/Window.h"
#include "framework/window/WindowPrivate.h"
#include "framework/window/WindowRegistry.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>

namespace fw {

class WindowInput {
public:
    // True when the key event is finished with; false lets QWidget::event handle it (focus
    // navigation with Tab, or passing an unused key on to the parent widget).
    static bool HandleKey(Window& w, QKeyEvent* e);
    static UINT MouseFlags(const QSinglePointEvent* e);
    static void MouseButton(Window& w, QMouseEvent* e, bool down, bool dbl);
    static void InputMethod(Window& w, QInputMethodEvent* e);
    static void InputMethodQuery(Window& w, QInputMethodQueryEvent* e);
    static void EndComposition(Window& w);
};

namespace {

bool IsTabKey(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool FocusIsInsideButNotOn(const Window& w) {
    QWidget* f = QApplication::focusWidget();
    return f && f != &w && w.isAncestorOf(f);
}

}  // namespace

bool WindowInput::HandleKey(Window& w, QKeyEvent* e) {
    // A key that a widget inside this window did not use passes through here on its way up:
    // it was this window's child's key, not this window's.
    if (FocusIsInsideButNotOn(w))
        return false;
    const LRESULT dlgCode = IsTabKey(e) ? w.SendMessage(WM_GETDLGCODE) : 0;
    if (IsTabKey(e) && !(dlgCode & (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
        return false;

    KeyInput in{e->key(),
                e->modifiers(),
                e->text(),
                e->isAutoRepeat(),
                e->type() == QEvent::KeyRelease,
                e->nativeScanCode()};
    const KeyStroke k = TranslateKey(in);
    QPointer<Window> alive(&w);  // a handler may close and delete the window
    bool taken = false;
    if (in.release) {
        if (k.vk)
            taken = w.SendMessage(k.system ? WM_SYSKEYUP : WM_KEYUP, k.vk, k.lParam) != 0;
    } else {
        if (!k.system && w.OfferKeyToDialog(k.vk, k.lParam, in.modifiers)) {
            e->accept();
            return true;
        }
        if (k.vk)
            taken = w.SendMessage(k.system ? WM_SYSKEYDOWN : WM_KEYDOWN, k.vk, k.lParam) != 0;
        for (std::size_t i = 0; alive && !taken && i < k.chars.size(); ++i) {
            taken = w.SendMessage(k.system ? WM_SYSCHAR : WM_CHAR, k.chars[i], k.lParam) != 0;
        }
    }
    if (taken || !alive) {
        e->accept();
        return true;
    }
    if (IsTabKey(e)) {
        e->ignore();  // wanted but unused: no focus move
        return true;
    }
    return false;
}

bool Window::IsDialogMessage(const Message&) {
    return false;
}

bool Window::OfferKeyToDialog(UINT vk, LPARAM lParam, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::AltModifier)
        return false;
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    const bool dialogKey = (vk == VK_ESCAPE || vk == VK_RETURN) && !ctrl;
    // A window that keeps Tab for itself (a grid moving between its cells) is left with Ctrl+Tab.
    const bool leaveKey = vk == VK_TAB && ctrl;
    if (!dialogKey && !leaveKey)
        return false;
    // The window this one sits in, not the one that opened it (a dialog's owner is its parent
    // widget too).
    Window* top = FromWidget(window());
    if (!top || top == this)
        return false;
    Message key{WM_KEYDOWN, vk, lParam, {}};
    const LRESULT code = SendMessage(WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(&key));
    if ((code & DLGC_WANTMESSAGE) || (leaveKey && !(code & DLGC_WANTTAB)))
        return false;
    return top->IsDialogMessage(key);
}

UINT WindowInput::MouseFlags(const QSinglePointEvent* e) {
    UINT f = 0;
    const Qt::MouseButtons b = e->buttons();
    if (b & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (b & Qt::RightButton)
        f |= MK_RBUTTON;
    if (b & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

void WindowInput::MouseButton(Window& w, QMouseEvent* e, bool down, bool dbl) {
    UINT base = 0;
    switch (e->button()) {
        case Qt::LeftButton:
            base = WM_LBUTTONDOWN;
            break;
        case Qt::RightButton:
            base = WM_RBUTTONDOWN;
            break;
        case Qt::MiddleButton:
            base = WM_MBUTTONDOWN;
            break;
        default:
            e->ignore();
            return;
    }
    e->accept();
    const QPoint p = e->position().toPoint();
    const LPARAM where = MAKELPARAM(p.x(), p.y());
    if (!down) {
        w.SendMessage(base + 1, MouseFlags(e), where);
        return;
    }
    const UINT msg = (dbl && (w.GetClassStyle() & CS_DBLCLKS)) ? base + 2 : base;
    if (!dbl && !w.isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != &w) {
        Window* top = w.GetTopLevelWindow();
        const LRESULT a = w.SendMessage(WM_MOUSEACTIVATE, top ? top->Handle().value : 0,
                                        MAKELPARAM(HTCLIENT, static_cast<int>(msg)));
        if (a == MA_ACTIVATEANDEAT || a == 4)
            return;
    }
    w.SendMessage(msg, MouseFlags(e), where);
}

// The caret within the composed text in characters (the event counts UTF-16 units): at its end
// unless the input method places it, -1 when the input method hides it.
int ImeCursorOf(const QInputMethodEvent& e) {
    const QString& preedit = e.preeditString();
    for (const QInputMethodEvent::Attribute& a : e.attributes()) {
        if (a.type != QInputMethodEvent::Cursor)
            continue;
        if (a.length == 0)
            return -1;
        return static_cast<int>(
            preedit.left(std::clamp(a.start, 0, static_cast<int>(preedit.size()))).toUcs4().size());
    }
    return static_cast<int>(preedit.toUcs4().size());
}

void WindowInput::InputMethod(Window& w, QInputMethodEvent* e) {
    e->accept();
    ImeComposition c;
    c.preedit = e->preeditString().toStdString();
    c.cursor = ImeCursorOf(*e);
    c.result = e->commitString().toStdString();
    QPointer<Window> alive(&w);  // a handler may close and delete the window
    if (!w.d_->composing && !c.preedit.empty()) {
        w.d_->composing = true;
        w.SendMessage(WM_IME_STARTCOMPOSITION);
    }
    if (alive && (w.d_->composing || !c.result.empty()))
        w.SendMessage(WM_IME_COMPOSITION, 0, reinterpret_cast<LPARAM>(&c));
    if (alive && w.d_->composing && c.preedit.empty())
        EndComposition(w);
}

void WindowInput::EndComposition(Window& w) {
    if (!w.d_->composing)
        return;
    w.d_->composing = false;
    w.SendMessage(WM_IME_ENDCOMPOSITION);
}

void WindowInput::InputMethodQuery(Window& w, QInputMethodQueryEvent* e) {
    const Rect& r = w.d_->imeCaret;
    e->setValue(Qt::ImEnabled, w.isEnabled());
    e->setValue(Qt::ImCursorRectangle, QRect(r.left, r.top, r.Width(), r.Height()));
    e->setValue(Qt::ImHints, static_cast<int>(Qt::ImhNone));
    e->accept();
}

void Window::SetInputMethodEnabled(bool enable) {
    setAttribute(Qt::WA_InputMethodEnabled, enable);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void Window::SetInputMethodCaret(const Rect& caret) {
    if (d_->imeCaret == caret)
        return;
    d_->imeCaret = caret;
    if (hasFocus() && testAttribute(Qt::WA_InputMethodEnabled))
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

bool Window::event(QEvent* e) {
    const QEvent::Type t = e->type();
    if (t == detail::kPostedWakeEvent) {
        d_->DeliverPosted();
        return true;
    }
    if (t == detail::kPaintRequestEvent) {
        d_->DeliverPaint();
        return true;
    }
    if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
        if (WindowInput::HandleKey(*this, static_cast<QKeyEvent*>(e)))
            return true;
    }
    if (testAttribute(Qt::WA_InputMethodEnabled)) {
        if (t == QEvent::InputMethod) {
            WindowInput::InputMethod(*this, static_cast<QInputMethodEvent*>(e));
            return true;
        }
        if (t == QEvent::InputMethodQuery) {
            WindowInput::InputMethodQuery(*this, static_cast<QInputMethodQueryEvent*>(e));
            return true;
        }
    }
    return QWidget::event(e);
}

void Window::mousePressEvent(QMouseEvent* e) {
    WindowInput::MouseButton(*this, e, true, false);
}
void Window::mouseReleaseEvent(QMouseEvent* e) {
    WindowInput::MouseButton(*this, e, false, false);
}
void Window::mouseDoubleClickEvent(QMouseEvent* e) {
    WindowInput::MouseButton(*this, e, true, true);
}

void Window::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    const QPoint p = e->position().toPoint();
    if (!GetCapture()) {
        detail::CursorTargetScope scope(this);
        SendMessage(WM_SETCURSOR, d_->handle.value, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
    SendMessage(WM_MOUSEMOVE, WindowInput::MouseFlags(e), MAKELPARAM(p.x(), p.y()));
}

void Window::wheelEvent(QWheelEvent* e) {
    const int delta = e->angleDelta().y();
    if (delta == 0) {
        e->ignore();
        return;
    }
    const UINT keys = WindowInput::MouseFlags(e);
    const QPoint g = e->globalPosition().toPoint();
    SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(keys), delta), MAKELPARAM(g.x(), g.y()));
    e->accept();
}

// The toolkit would show the whole window again when the focus comes or goes, but what it
// shows is the window's image, which the focus does not change: a window that looks focused
// draws so itself when told of the focus (WM_SETFOCUS, WM_KILLFOCUS). Copying the image again
// cost a grid as much as painting it (the first key typed into a cell moves the focus to the
// cell's editor).
void Window::focusInEvent(QFocusEvent*) {}
void Window::focusOutEvent(QFocusEvent*) {
    // A composition does not follow the focus: whatever was not committed is given up.
    WindowInput::EndComposition(*this);
    if (qApp->autoSipEnabled() && testAttribute(Qt::WA_InputMethodEnabled))
        QGuiApplication::inputMethod()->hide();
}

}  // namespace fw
