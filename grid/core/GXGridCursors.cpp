#include "grid/core/GXGridCursors.h"

#include "framework/window/Cursor.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXIntelliMousePlugin.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kNoDrop = 20208;  // the drag feature's "cannot drop here"

// A black arrow with a white rim pointing in the direction (0 up, 1 right, 2 down, 3 left), its
// hot spot at the tip: the look of a header-selection or panning cursor.
QCursor Arrow(int direction) {
    constexpr int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(size / 2.0, size / 2.0);
        painter.rotate(90.0 * direction);
        // Pointing up: a head of 14 pixels and a shaft of 6 by 10 below it.
        QPainterPath path;
        path.moveTo(0, -14);
        path.lineTo(8, -4);
        path.lineTo(3, -4);
        path.lineTo(3, 8);
        path.lineTo(-3, 8);
        path.lineTo(-3, -4);
        path.lineTo(-8, -4);
        path.closeSubpath();
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::black);
        painter.drawPath(path);
    }
    const int tipX[] = {size / 2, size / 2 + 14, size / 2, size / 2 - 14};
    const int tipY[] = {size / 2 - 14, size / 2, size / 2 + 14, size / 2};
    return QCursor(pixmap, tipX[direction], tipY[direction]);
}

}  // namespace

void GXRegisterGridCursors() {
    // Pixmap cursors need the GUI; a program without one shows no grid and needs none.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    fw::RegisterCursor(GX_IDC_HIDEWIDTH, QCursor(Qt::SplitHCursor));
    fw::RegisterCursor(GX_IDC_HIDEHEIGHT, QCursor(Qt::SplitVCursor));
    fw::RegisterCursor(GX_IDC_SELEDGE, QCursor(Qt::SizeAllCursor));
    fw::RegisterCursor(GX_IDC_SELCOL, Arrow(2));
    fw::RegisterCursor(GX_IDC_SELROW, Arrow(1));
    fw::RegisterCursor(GX_IDC_FILLHANDLE, QCursor(Qt::CrossCursor));
    fw::RegisterCursor(kNoDrop, QCursor(Qt::ForbiddenCursor));
    fw::RegisterCursor(GX_IDC_PAN_UP, Arrow(0));
    fw::RegisterCursor(GX_IDC_PAN_RIGHT, Arrow(1));
    fw::RegisterCursor(GX_IDC_PAN_DOWN, Arrow(2));
    fw::RegisterCursor(GX_IDC_PAN_LEFT, Arrow(3));
    fw::RegisterCursor(GX_IDC_PAN_NONE, QCursor(Qt::SizeAllCursor));
}
