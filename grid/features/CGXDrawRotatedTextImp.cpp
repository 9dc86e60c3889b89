/*
 * Draws text turned by a number of tenths of a degree. It measures the unturned text, turns the
 * corners of its cell, aligns the box around the turned corners inside the rectangle by the format
 * bits, and writes the text inside a saved, clipped device context. The style form takes the angle
 * from the style's font and passes it to the full form.
 */
#include "grid/features/CGXDrawRotatedTextImp.h"

#include "framework/drawing/DeviceContext.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/GXLibraryState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr unsigned kCenter = 0x01;   // DT_CENTER
constexpr unsigned kRight = 0x02;    // DT_RIGHT
constexpr unsigned kVCenter = 0x04;  // DT_VCENTER
constexpr unsigned kBottom = 0x08;   // DT_BOTTOM

// Worked example: low 0, high 100, extent 40 gives 30 when centred, 60 at the far side and 0
// otherwise; an extent wider than the range gives an offset before low, and the clip cuts the
// overflow.
int Place(int low, int high, int extent, bool middle, bool far) {
    if (middle)
        return low + (high - low - extent) / 2;
    return far ? high - extent : low;
}

}  // namespace

bool CGXDrawRotatedTextImp::DrawRotatedText(fw::DeviceContext& dc, std::string_view text,
                                            const fw::Rect& rect, const CGXStyle& style,
                                            unsigned format) {
    // A style without a font draws the text unturned.
    const int tenths = style.GetIncludeFont() ? style.GetFont().GetOrientation() : 0;
    return DrawRotatedText(dc, text, -1, rect, format, tenths, nullptr);
}

bool CGXDrawRotatedTextImp::DrawRotatedText(fw::DeviceContext& dc, std::string_view text,
                                            int length, const fw::Rect& rect, unsigned format,
                                            int tenths, const fw::Rect* clip) {
    if (length >= 0 && static_cast<std::size_t>(length) < text.size())
        text = text.substr(0, static_cast<std::size_t>(length));
    // Negative angles are brought into range first: -900 becomes 2700, which is 270 degrees.
    const double angle = ((tenths % 3600 + 3600) % 3600) / 10.0 * std::numbers::pi / 180.0;
    const fw::Size extent = dc.GetTextExtent(text);
    const double w = extent.cx, h = extent.cy, c = std::cos(angle), s = std::sin(angle);
    // The corners of the text cell turned counter-clockwise about its top-left corner (y grows
    // downwards); the box around them is what gets aligned.
    const double xs[] = {0.0, w * c, h * s, w * c + h * s};
    // At 90 degrees (c 0, s 1), xs is {0, 0, h, h} and ys is {0, -w, 0, -w}, so the box is h wide
    // and w high.
    const double ys[] = {0.0, -w * s, h * c, h * c - w * s};
    const double minX = *std::min_element(std::begin(xs), std::end(xs));
    const double maxX = *std::max_element(std::begin(xs), std::end(xs));
    const double minY = *std::min_element(std::begin(ys), std::end(ys));
    const double maxY = *std::max_element(std::begin(ys), std::end(ys));
    const int boxW = static_cast<int>(std::lround(maxX - minX));
    const int boxH = static_cast<int>(std::lround(maxY - minY));
    const int left =
        Place(rect.left, rect.right, boxW, (format & kCenter) != 0, (format & kRight) != 0);
    const int top =
        Place(rect.top, rect.bottom, boxH, (format & kVCenter) != 0, (format & kBottom) != 0);

    // The clip and text alignment set below hold only until RestoreDC.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(clip ? *clip : rect);
    dc.SetTextAlign(fw::TA_LEFT | fw::TA_TOP);
    // Shifting by -minX and -minY puts the turned box's top-left corner at (left, top).
    dc.TextOut(left + static_cast<int>(std::lround(-minX)),
               top + static_cast<int>(std::lround(-minY)), text);
    dc.RestoreDC(saved);
    return true;
}

void InstallDrawRotatedTextImp() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    // A second call keeps the first instance.
    if (state.m_pDrawRotatedTextImp)
        return;
    state.m_pDrawRotatedTextImp = state.AddOwnedObject(std::make_unique<CGXDrawRotatedTextImp>());
}
