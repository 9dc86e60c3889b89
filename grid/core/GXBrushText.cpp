/*
 * Turns a brush into its nine-number text form and back. CGXBrush's text constructor, text
 * assignment and GetDescription are built on these two functions.
 */
#include "grid/core/GXBrushText.h"

#include "grid/core/GXTextNumbers.h"

#include <cstdio>

namespace {
int BrushByte(long v) {
    return static_cast<int>(v & 0xFF);
}
}  // namespace

std::string GXBrushDescription(const CGXBrush& brush) {
    const GXStoredColor fg = brush.Foreground();
    int r, g, b;
    unsigned top;
    if (fg.IsSystem()) {
        r = static_cast<int>(fg.value & 0xFF);
        g = b = 0;
        top = 254 - (fg.value & 0xFF);
    } else {
        r = fw::RedOf(fg.value);
        g = fw::GreenOf(fg.value);
        b = fw::BlueOf(fg.value);
        top = fg.kind;
    }
    // The background is resolved to a plain colour and its top byte dropped, so only its channels
    // are written.
    const COLORREF bk = brush.Background().Resolve() & 0xFFFFFF;
    const int style = brush.GetStyle();
    const int hatch = style == fw::BS_PATTERN ? brush.GetPattern() : brush.GetHatch();
    char buf[128];
    std::snprintf(buf, sizeof buf, "%lu %ld %d %d %d %d %d %d %d",
                  static_cast<unsigned long>(style), static_cast<long>(hatch), r, g, b,
                  fw::RedOf(bk), fw::GreenOf(bk), fw::BlueOf(bk), static_cast<int>(top));
    return buf;
}

CGXBrush GXBrushFromDescription(std::string_view text, CGXBrush brush) {
    const std::vector<long> n = GXSplitNumbers(text, 9);
    if (n.size() < 5) {
        brush.SetColor(0);
        brush.SetBkColor(0);
        return brush;
    }
    // Only the style's low two bits are kept, the hatch is masked to 0 to 7 and the pattern to 0
    // to 63, so out-of-range numbers are folded, not rejected.
    brush.SetStyle(static_cast<int>(n[0] & 3));
    if ((n[0] & 3) == fw::BS_PATTERN)
        brush.SetPattern(static_cast<int>(n[1] & 0x3F));
    else
        brush.SetHatch(static_cast<int>(n[1] & 7));
    // Without a ninth number the top byte is 0 and the foreground is a plain colour. With top 1, a
    // red of 2 and a green of 3 give 1 << 24 | 3 << 8 | 2, and the blue number is ignored.
    const COLORREF top = n.size() > 8 ? static_cast<COLORREF>(n[8] & 0xFF) : 0;
    COLORREF fg;
    if (top == 1)
        fg = (1u << 24) | (static_cast<COLORREF>(BrushByte(n[3])) << 8) | BrushByte(n[2]);
    else
        fg = fw::Rgb(BrushByte(n[2]), BrushByte(n[3]), BrushByte(n[4])) | (top << 24);
    brush.SetColor(fg);
    brush.SetBkColor(n.size() >= 8 ? fw::Rgb(BrushByte(n[5]), BrushByte(n[6]), BrushByte(n[7]))
                                   : 0);
    return brush;
}

CGXBrush::CGXBrush(std::string_view description) : CGXBrush(GXBrushFromDescription(description)) {}

// Assignment starts from this brush, so text with fewer than five numbers keeps its style and
// hatch and only blackens both colours. The constructor starts from a default brush instead.
CGXBrush& CGXBrush::operator=(std::string_view description) {
    return *this = GXBrushFromDescription(description, *this);
}

std::string CGXBrush::GetDescription() const {
    return GXBrushDescription(*this);
}
