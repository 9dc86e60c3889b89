/*
 * Wraps one Qt widget in a framework window. SetInner sizes, filters and shows that widget, and
 * OnSize keeps it filling the control. eventFilter sends the inner widget's keys, and the
 * left-button mouse events of opted-in controls, through SendMessage as window messages. A message
 * that gets a nonzero answer is withheld from the widget.
 */
#include "framework/controls/Control.h"

#include "framework/window/KeyTranslator.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace fw {

Control::Control() {
    // The control itself takes no focus; SetInner makes the inner widget its focus proxy.
    setFocusPolicy(Qt::NoFocus);
}

void Control::SetInner(QWidget* widget) {
    inner_ = widget;
    // The widget is parented before it is placed, so setGeometry is relative to the control's
    // client area.
    inner_->setParent(this);
    const Rect c = GetClientRect();
    inner_->setGeometry(c.left, c.top, c.Width(), c.Height());
    inner_->installEventFilter(this);
    // A scrolling widget takes the mouse in its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        area->viewport()->installEventFilter(this);
    setFocusProxy(inner_);
    inner_->show();
}

void Control::OnSize(UINT, int cx, int cy) {
    if (inner_)
        inner_->setGeometry(0, 0, cx, cy);
}

bool Control::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inner_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // Only the inner widget's own keys are routed, not its viewport's.
        return RouteKey(static_cast<QKeyEvent*>(event));
    }
    const QEvent::Type t = event->type();
    if (routeMouse_ && inner_ &&
        (t == QEvent::MouseButtonPress || t == QEvent::MouseMove ||
         t == QEvent::MouseButtonRelease)) {
        auto* area = qobject_cast<QAbstractScrollArea*>(inner_);
        if (watched == inner_ || (area && watched == area->viewport()))
            return RouteMouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
    }
    return Window::eventFilter(watched, event);
}

// True when a handler took the event (the widget does not see it).
bool Control::RouteMouse(QWidget* from, QMouseEvent* e) {
    UINT msg = 0;
    if (e->type() == QEvent::MouseMove) {
        // Hover moves and drags with other buttons go straight to the widget.
        if (!(e->buttons() & Qt::LeftButton))
            return false;
        msg = WM_MOUSEMOVE;
    } else if (e->button() == Qt::LeftButton) {
        msg = e->type() == QEvent::MouseButtonPress ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    } else {
        return false;
    }
    UINT flags = 0;
    // Qt leaves the released button out of buttons(), so WM_LBUTTONUP carries no MK_LBUTTON.
    if (e->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    // A viewport's position is mapped through the inner widget into the control's coordinates.
    const QPoint p = from->mapTo(this, e->position().toPoint());
    return SendMessage(msg, flags, MAKELPARAM(p.x(), p.y())) != 0;
}

// True when a handler took the key (the widget does not see it).
bool Control::RouteKey(QKeyEvent* e) {
    const KeyStroke k = TranslateKey({e->key(), e->modifiers(), e->text(), e->isAutoRepeat(),
                                      e->type() == QEvent::KeyRelease, e->nativeScanCode()});
    // A handler may destroy the control, so `alive` is checked before each further message.
    QPointer<Control> alive(this);
    if (e->type() == QEvent::KeyRelease) {
        // A release with no virtual key goes to the widget unrouted.
        return k.vk && SendMessage(k.system ? WM_SYSKEYUP : WM_KEYUP, k.vk, k.lParam) != 0;
    }
    // System (Alt) keys skip the dialog and go straight to WM_SYSKEYDOWN.
    if (!k.system && OfferKeyToDialog(k.vk, k.lParam, e->modifiers()))
        return true;
    if (k.vk && SendMessage(k.system ? WM_SYSKEYDOWN : WM_KEYDOWN, k.vk, k.lParam) != 0)
        return true;
    // Each character is its own WM_CHAR; the first one a handler takes ends the loop and withholds
    // the whole key.
    for (char32_t c : k.chars) {
        if (!alive)
            return true;
        if (SendMessage(k.system ? WM_SYSCHAR : WM_CHAR, c, k.lParam) != 0)
            return true;
    }
    // True when the control was destroyed, so the event is consumed rather than handed to the
    // widget.
    return !alive;
}

}  // namespace fw
