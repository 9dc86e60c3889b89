// For GUI tests: a double click as the window system delivers it to widgets.
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

#include <utility>

namespace ixo::testsupport {

// The widget under `p` (a point of `top`), and the point in it: a click may have opened a
// child there (a cell's editor) that takes the next press.
inline std::pair<QWidget*, QPoint> WidgetAt(QWidget* top, QPoint p) {
    QWidget* w = top->childAt(p);
    if (!w)
        return {top, p};
    return {w, w->mapFrom(top, p)};
}

// A double click at `p` of `top` as a user makes it: a click, then the second press as a
// double-click event and its release, each to the widget under the pointer at that moment.
// The test library's own double click sends the double-click event alone, with no press
// before it and no release after, and then holds the button for every later event.
inline void DoubleClick(QWidget* top, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    auto [w, q] = WidgetAt(top, p);
    QTest::mouseClick(w, Qt::LeftButton, mods, q);
    std::tie(w, q) = WidgetAt(top, p);
    QTest::mouseDClick(w, Qt::LeftButton, mods, q);
    QTest::mouseRelease(w, Qt::LeftButton, mods, q);
}

}  // namespace ixo::testsupport
