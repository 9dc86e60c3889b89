// The style a window's own scroll bars paint with: the application's style, whatever it is at
// the time, painting a scroll bar in bands a few dozen lines high.
//
// Qt's raster engine hands a fill taller than about a hundred lines to its thread pool and
// waits for it. A vertical scroll bar's gradients are narrow and tall: waking the pool costs
// far more than filling them (a repaint took over a millisecond, most of it waiting for pool
// threads on a busy machine). Painted a band at a time, each on an image a band high, every
// fill stays on the painting thread, and the bar shows the same pixels.
#pragma once

class QStyle;

namespace fw::detail {

// One instance for the application's scroll bars; it forwards every question to
// QApplication::style().
QStyle* ScrollBarStyle();

}  // namespace fw::detail
