// The set-up every bench that draws with Qt shares, so that the grid and its Qt baseline are
// measured in the same conditions on any machine: Qt's offscreen platform unless one is named,
// no display scaling, and one font for the application.
#pragma once

#include <QApplication>
#include <QFont>

namespace bench {

// Before the application object is made.
inline void UseOffscreenAtScaleOne() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
}

// After it is made: the font both sides draw their text in.
inline void UseBenchFont() {
    QFont font("DejaVu Sans");
    font.setPointSizeF(9);
    QApplication::setFont(font);
}

}  // namespace bench
