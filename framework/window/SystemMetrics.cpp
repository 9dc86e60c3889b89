/*
 * Answers metric queries in two passes. The border and sizing-frame metrics are fixed numbers that
 * need no application object. Only after them is qApp checked, so the scroll-bar and screen
 * metrics come from Qt's style and primary screen, or are 0 without the application object.
 */
#include "framework/window/SystemMetrics.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>

namespace fw {

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXFRAME:
        case SM_CYFRAME:
            // A sizing frame of the classic desktop: four pixels on each side.
            return 4;
        default:
            break;
    }
    if (!qApp)
        return 0;
    switch (index) {
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        case SM_CXSCREEN:
        case SM_CYSCREEN: {
            const QScreen* s = QGuiApplication::primaryScreen();
            if (!s)
                return 0;
            return index == SM_CXSCREEN ? s->geometry().width() : s->geometry().height();
        }
        default:
            return 0;
    }
}

unsigned GetCaretBlinkTime() {
    if (!qApp)
        return 0;
    const int cycle = QGuiApplication::styleHints()->cursorFlashTime();
    // A 1000 ms flash cycle gives 500 ms shown, then 500 ms hidden. A zero or negative cycle means
    // no blinking and answers 0.
    return cycle > 0 ? static_cast<unsigned>(cycle / 2) : 0;
}

}  // namespace fw
