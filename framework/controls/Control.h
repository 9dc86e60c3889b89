// The base of the standard controls: a framework window that holds one toolkit widget (the
// "inner" widget) filling its client area.
//
// Keys typed into the inner widget pass through the control's messages first, as a program
// that subclasses a control expects: WM_KEYDOWN, then WM_CHAR for the characters; a handler
// that takes the message (answers true) keeps the key from the widget, and a key nobody took
// gets the widget's own processing (typing, moving the caret). WM_KEYUP alike. Escape and
// Enter go to the dialog the control sits in first, unless its dialog code claims them
// (Window::OfferKeyToDialog).
// Focus entering and leaving the inner widget is the control's WM_SETFOCUS / WM_KILLFOCUS.
// A control that asks for it (RouteInnerMouse) gets the left button's presses, moves and
// releases on the inner widget as WM_LBUTTONDOWN, WM_MOUSEMOVE and WM_LBUTTONUP first, in its
// client coordinates; a handler that answers nonzero keeps the event from the widget.
#pragma once

#include "framework/controls/ControlStyles.h"
#include "framework/window/Window.h"

namespace fw {

class Control : public Window {
    Q_OBJECT

public:
    Control();
    // The inner widget (tests click it, programs may style it).
    QWidget* Inner() const { return inner_; }

protected:
    // Takes the widget as the inner widget (the control owns it as a Qt child).
    void SetInner(QWidget* widget);
    void OnSize(UINT type, int cx, int cy) override;
    void RouteInnerMouse(bool on) { routeMouse_ = on; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RouteKey(QKeyEvent* e);
    bool RouteMouse(QWidget* from, QMouseEvent* e);
    QWidget* inner_ = nullptr;
    bool routeMouse_ = false;
};

}  // namespace fw
