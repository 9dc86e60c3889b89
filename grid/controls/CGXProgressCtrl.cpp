/*
 * Draws a cell's number as a bar between two bounds held in user attributes, with an optional
 * caption, and keeps stored values within those bounds. Draw reads the bounds and value, asks
 * BarWidth how far to fill, paints the bar and the rest, then centres the FormatCaption text
 * across both in contrasting colours. StoreStyleRowCol stores the style first, then composes the
 * cell as stored and, through ClampedValue, stores the value again clamped. Text given for the
 * cell must pass ConvertControlTextToValue as a number before it is stored.
 */
#include "grid/controls/CGXProgressCtrl.h"

#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStylesMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const CGXControlClassInfo CGXProgressCtrl::kClassInfo{"CGXProgressCtrl", &CGXControl::kClassInfo};

namespace {

// An attribute the style does not include reads as an empty string, which Number turns into 0.
std::string Attr(const CGXStyle& style, std::uint16_t id) {
    return style.GetIncludeUserAttribute(id) ? style.GetUserAttribute(id).GetValue()
                                             : std::string();
}

// atol parses the leading digits and gives 0 when there are none, so "abc" and "" both count as 0
// and "12px" as 12.
long Number(const std::string& text) {
    return std::atol(text.c_str());
}

// A style without a value counts as 0 for the bar and the caption.
long ValueOf(const CGXStyle& style) {
    return style.GetIncludeValue() ? Number(style.GetValue()) : 0;
}

// The length of an integer conversion starting at format[pos] ('%'), 0 when it is none.
std::size_t IntegerConversion(const std::string& f, std::size_t pos) {
    std::size_t i = pos + 1;
    while (i < f.size() && std::string_view("-+ 0#").find(f[i]) != std::string_view::npos) ++i;
    // Width and precision each take at most three digits; a fourth digit leaves the scan on a
    // character that is not 'l', 'd' or 'i', so the conversion is refused.
    std::size_t digits = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9' && digits < 3) ++i, ++digits;
    if (i < f.size() && f[i] == '.') {
        ++i;
        digits = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9' && digits < 3) ++i, ++digits;
    }
    // 'l' is optional; "%ld" and "%d" are both accepted as conversions.
    if (i < f.size() && f[i] == 'l')
        ++i;
    if (i < f.size() && (f[i] == 'd' || f[i] == 'i'))
        return i + 1 - pos;
    return 0;
}

}  // namespace

void CGXProgressCtrl::AddUserAttributes(CGXStylesMap& map) {
    map.AddUserAttribute(GX_IDS_UA_PROGRESS_UPPER);
    map.AddUserAttribute(GX_IDS_UA_PROGRESS_LOWER);
    map.AddUserAttribute(GX_IDS_UA_PROGRESS_CAPTION);
}

std::string CGXProgressCtrl::FormatCaptionText(const std::string& format, long value) {
    std::string out;
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        // A "%%" becomes a literal '%' in the output. A caption with no conversion is still
        // returned as given, so "100%%" alone stays "100%%".
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        const std::size_t n = IntegerConversion(format, i);
        // A lone trailing '%', any other conversion such as "%s", or a second integer conversion
        // makes the whole caption come back unformatted. For example, "%d of %d" is shown
        // literally.
        if (n == 0 || ++conversions > 1)
            return format;  // not a caption form this control formats
        // The spec is rebuilt with the 'd' or 'i' dropped and "ld" put back, so it always matches
        // the long argument. For example, "%3d%%" with 42 becomes "%3ld", which gives " 42%".
        std::string spec = format.substr(i, n - 1);
        if (spec.back() != 'l')
            spec += 'l';
        spec += 'd';
        char buf[64];
        std::snprintf(buf, sizeof buf, spec.c_str(), value);
        out += buf;
        i += n - 1;
    }
    return conversions == 1 ? out : format;
}

void CGXProgressCtrl::FormatCaption(std::string& text, ROWCOL, ROWCOL, const CGXStyle& style) {
    text = FormatCaptionText(Attr(style, GX_IDS_UA_PROGRESS_CAPTION), ValueOf(style));
}

COLORREF CGXProgressCtrl::GetBarColor(bool filled, const CGXStyle& style) {
    return (filled ? style.GetTextColor() : style.GetInterior().GetColorResolved()) & 0xFFFFFFu;
}

COLORREF CGXProgressCtrl::GetCaptionColor(bool overBar, const CGXStyle& style) {
    return (overBar ? style.GetInterior().GetColorResolved() : style.GetTextColor()) & 0xFFFFFFu;
}

int CGXProgressCtrl::BarWidth(long value, long lower, long upper, int width) {
    // Outside the range the bar is clamped. With lower 0, upper 100 and width 200 the scale is 0.5
    // pixel per pixel, so a value of 30 gives 60 pixels, -5 gives 0 and 150 gives 200.
    if (upper == lower || width <= 0)
        return 0;  // no range to show a part of
    // Differences are taken as doubles: bounds read from a file may lie further apart than a
    // long holds.
    const double scale = (static_cast<double>(upper) - static_cast<double>(lower)) / width;
    const double w =
        (static_cast<double>(std::max(value, lower)) - static_cast<double>(lower)) / scale;
    return static_cast<int>(std::clamp(w, 0.0, static_cast<double>(width)));
}

void CGXProgressCtrl::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                           const CGXStyle& style, const CGXStyle* standardStyle) {
    const long upper = Number(Attr(style, GX_IDS_UA_PROGRESS_UPPER));
    const long lower = Number(Attr(style, GX_IDS_UA_PROGRESS_LOWER));
    const fw::Rect inner = GetCellRect(row, col, &rect, &style);
    const int width = inner.right - inner.left;
    // A zero-width cell falls back to a scale of 1.0.
    m_dScale = width > 0 ? (static_cast<double>(upper) - static_cast<double>(lower)) / width : 1.0;

    const CGXProperties* props = m_pGrid->GetProperties();
    // Black-and-white printing ignores the style colours: the bar is black, the rest white, and
    // the caption takes the opposite of each.
    const bool bw = props && props->GetBlackWhite() && dc.IsPrinting();
    const COLORREF bar = bw ? 0x000000 : GetBarColor(true, style);
    const COLORREF rest = bw ? 0xFFFFFF : GetBarColor(false, style);
    const COLORREF captionOnBar = bw ? 0xFFFFFF : GetCaptionColor(true, style);
    const COLORREF captionOnRest = bw ? 0x000000 : GetCaptionColor(false, style);

    fw::Rect barRect = inner;
    barRect.right = inner.left + BarWidth(ValueOf(style), lower, upper, width);
    // The unfilled part is painted from the bar's right edge. When the value is at or below the
    // lower bound this covers the whole cell.
    dc.FillSolidRect({barRect.right, inner.top, inner.right, inner.bottom}, rest);
    if (barRect.right > barRect.left)
        dc.FillSolidRect(barRect, bar);
    const unsigned frame = style.GetIncludeDraw3dFrame() ? style.GetDraw3dFrame() : 0;
    // The 3D frame value 1 draws a raised edge and 2 a sunken one, only around a bar wider than
    // one pixel; any other value draws no edge.
    if (barRect.right - barRect.left > 1 && (frame == 1 || frame == 2)) {
        fw::Rect edge = barRect;
        dc.DrawEdge(edge, frame == 1 ? fw::EDGE_RAISED : fw::EDGE_SUNKEN, fw::BF_RECT);
    }

    std::string caption;
    FormatCaption(caption, row, col, style);
    if (!caption.empty()) {
        const std::optional<fw::LogFont> oldFont = m_pGrid->LoadFont(&dc, style, standardStyle);
        const fw::Size extent = dc.GetTextExtent(caption);
        // A caption as wide as the cell or wider is not drawn at all, though the font is still
        // restored.
        if (extent.cx < width) {
            const int oldMode = dc.SetBkMode(fw::TRANSPARENT);
            const COLORREF oldText = dc.GetTextColor();
            const int x = inner.left + (width - extent.cx) / 2;
            const int y = inner.top + (inner.bottom - inner.top - extent.cy) / 2;
            // The caption is drawn twice: in full in the colour for the unfilled part wherever any
            // of it lies past the bar, then clipped to the bar in the bar's caption colour. A
            // caption straddling the bar's edge therefore changes colour at the edge.
            if (x + extent.cx > barRect.right) {
                dc.SetTextColor(captionOnRest);
                dc.TextOut(x, y, caption);
            }
            if (x < barRect.right) {
                dc.SetTextColor(captionOnBar);
                const int saved = dc.SaveDC();
                // When the caption lies wholly inside the bar no clip is needed; the saved DC
                // undoes the clip either way.
                if (x + extent.cx > barRect.right)
                    dc.IntersectClipRect(barRect);
                dc.TextOut(x, y, caption);
                dc.RestoreDC(saved);
            }
            dc.SetTextColor(oldText);
            dc.SetBkMode(oldMode);
        }
        if (oldFont)
            dc.SelectFont(*oldFont);
    }
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
}

std::optional<long> CGXProgressCtrl::ClampedValue(const CGXStyle& style, const CGXStyle& cell) {
    if (!style.GetIncludeValue())
        return std::nullopt;
    // Each bound comes from the incoming style when it carries that attribute, otherwise from the
    // cell as stored. This lets a style that changes the bounds and the value together be clamped
    // against its new bounds.
    const auto bound = [&](std::uint16_t id) {
        return Number(style.GetIncludeUserAttribute(id) ? Attr(style, id) : Attr(cell, id));
    };
    const long lower = bound(GX_IDS_UA_PROGRESS_LOWER);
    const long upper = bound(GX_IDS_UA_PROGRESS_UPPER);
    const long value = Number(style.GetValue());
    // A value inside the bounds needs no store. Otherwise, with lower 0 and upper 100, 150 becomes
    // 100 and -5 becomes 0.
    if (value >= lower && value <= upper)
        return std::nullopt;
    return std::max(lower, std::min(value, upper));
}

bool CGXProgressCtrl::ConvertControlTextToValue(std::string& text, ROWCOL, ROWCOL,
                                                const CGXStyle*) {
    // An empty text is accepted as is, so a cell can still be cleared.
    if (text.empty())
        return true;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must parse as a finite number. "12abc", "" after spaces, "inf" and "nan" are
    // refused, while "1e3" and "3.5" pass.
    return end != text.c_str() && *end == '\0' && std::isfinite(value);
}

bool CGXProgressCtrl::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style,
                                       GXModifyType type, int styleType) {
    if (!CGXControl::StoreStyleRowCol(row, col, style, type, styleType))
        return false;
    // Excluding, or a style without a value, leaves no value to bound.
    if (!style || type == gxExclude || !style->GetIncludeValue())
        return true;
    // The bounds hold for a cell that is a progress cell once the style is in: a style that
    // gives the cell another control (an undo, a pasted cell) keeps its value exactly. So the
    // cell is looked at as stored, and a value outside its bounds is stored again clamped.
    const std::unique_ptr<CGXStyle> cell = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, cell.get());
    // The clamp is skipped when the stored cell no longer has this control, or when its value is
    // not the one this style just gave.
    if (m_pGrid->GetRegisteredControl(cell->GetControl()) != this ||
        cell->GetValue() != style->GetValue())
        return true;
    const std::optional<long> clamped = ClampedValue(*style, *cell);
    if (!clamped)
        return true;
    const std::unique_ptr<CGXStyle> value = m_pGrid->CreateStyle();
    value->SetValue(std::to_string(*clamped));
    // Only the value is stored again, overriding, so the other attributes of the first store stay
    // as they were.
    return CGXControl::StoreStyleRowCol(row, col, value.get(), gxOverride, styleType);
}
