/*
 * Implements check-box grid cells that paint a 13-pixel box and an optional label, and turn
 * clicks, Space and Delete into new cell values. Each cell's value is read through its style and
 * compared with the checked and unchecked texts, which gives a state. The state picks one image
 * from a five-image strip; the strip is built in memory or loaded as a resource, and its palette
 * is remapped to system colours. Mouse handlers track a pressed flag against a cached hit
 * rectangle until release. CGXCheckBox then writes the toggled value to the grid, while
 * CGXCheckBoxEx only changes its pending style copy.
 */
#include "grid/controls/CGXCheckBox.h"

#include "framework/window/SystemMetrics.h"
#include "grid/core/CGXDrawingAndFormatting.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXBitmapResources.h"
#include "grid/core/GXColor.h"
#include "grid/core/GXLibraryState.h"

#include <strings.h>
#include <algorithm>
#include <array>
#include <cstdlib>

// Each class info names its parent's info, which links the check-box classes into the control
// hierarchy.
const CGXControlClassInfo CGXCheckBox::kClassInfo{"CGXCheckBox", &CGXControl::kClassInfo};
const CGXControlClassInfo CGXCheckBoxEx::kClassInfo{"CGXCheckBoxEx", &CGXCheckBox::kClassInfo};

namespace {

// Side of one square image in pixels, and the number of images in the strip, which is therefore 65
// pixels wide.
constexpr int kBox = 13;
constexpr int kImages = 5;
// Colour-table indexes of the strips and the fixed colours that LoadBitmaps maps.
enum Ink : std::uint8_t { kBlack, kRed, kGreen, kLightGrey, kDarkGrey, kWhite, kInkCount };
constexpr std::array<COLORREF, kInkCount> kInkColor = {0x000000, 0x0000FF, 0x00FF00,
                                                       0xC0C0C0, 0x808080, 0xFFFFFF};

// Appends x in little-endian order, low byte first; for example PutLe(v, 40, 4) appends 40, 0, 0,
// 0.
void PutLe(std::vector<std::uint8_t>& v, std::uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

// One image of the strip: the frame, the face (window colour, or button face when pressed or
// disabled) and the check mark.
void PaintImage(std::array<std::array<std::uint8_t, kBox * kImages>, kBox>& px, int image,
                bool threeD) {
    // Images 0 to 4 sit side by side, so image 3 starts at column 39. Images 2 and 3 get the
    // pressed face, and images 1, 3 and 4 get a mark.
    const int x0 = image * kBox;
    const bool pressed = image == 2 || image == 3;
    const bool checked = image == 1 || image == 3 || image == 4;
    for (int y = 0; y < kBox; ++y)
        for (int x = 0; x < kBox; ++x) {
            std::uint8_t ink = pressed ? kLightGrey : kRed;
            if (threeD) {
                // The tests run in this order, so the outer top and left edges win at the corners:
                // (0,12) is dark grey and (12,12) is white.
                if (x == 0 || y == 0)
                    ink = kDarkGrey;
                else if (x == kBox - 1 || y == kBox - 1)
                    ink = kWhite;
                else if (x == 1 || y == 1)
                    ink = kBlack;
                else if (x == kBox - 2 || y == kBox - 2)
                    ink = kLightGrey;
            } else if (x == 0 || y == 0 || x == kBox - 1 || y == kBox - 1) {
                ink = kGreen;
            }
            // Face pixels keep the ink chosen before the border tests.
            px[static_cast<std::size_t>(y)][static_cast<std::size_t>(x0 + x)] = ink;
        }
    if (!checked)
        return;
    // A check mark of seven columns, three pixels high each.
    static constexpr int kTop[7] = {5, 6, 7, 6, 5, 4, 3};
    for (int i = 0; i < 7; ++i)
        for (int d = 0; d < 3; ++d)
            px[static_cast<std::size_t>(kTop[i] + d)][static_cast<std::size_t>(x0 + 3 + i)] =
                image == 4 ? kDarkGrey : kBlack;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    // Comparing sizes first avoids the strcasecmp call when lengths differ.
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

std::vector<std::uint8_t> CGXCheckBox::LibraryStrip(unsigned id) {
    // Returning empty for any other id makes LoadBitmaps fall back to a resource of that id.
    if (id != GX_IDB_CHECKBOX && id != GX_IDB_CHECKBOX_3D && id != GX_IDB_CHECKBOX_3D_OLD)
        return {};
    std::array<std::array<std::uint8_t, kBox * kImages>, kBox> px{};
    // Both 3-D ids get the same 3-D drawing here; only GX_IDB_CHECKBOX gets the flat green border.
    for (int i = 0; i < kImages; ++i) PaintImage(px, i, id != GX_IDB_CHECKBOX);
    // An 8-bit bottom-up DIB with a table of the fixed colours.
    const std::uint32_t stride = (kBox * kImages + 3) & ~3u;
    std::vector<std::uint8_t> v;
    // These fields follow the standard bitmap info header: its size, width 65, height 13, one
    // plane, 8 bits per pixel, no compression, image bytes (68 x 13 = 884), two zero resolutions,
    // six used colours, zero important.
    PutLe(v, 40, 4);
    PutLe(v, kBox * kImages, 4);
    PutLe(v, kBox, 4);
    PutLe(v, 1, 2);
    PutLe(v, 8, 2);
    PutLe(v, 0, 4);
    PutLe(v, stride * kBox, 4);
    PutLe(v, 0, 4);
    PutLe(v, 0, 4);
    PutLe(v, kInkCount, 4);
    PutLe(v, 0, 4);
    // Palette entries are written blue, green, red, reserved. COLORREF keeps red in its low byte,
    // so the bytes come out in reverse shift order.
    for (COLORREF c : kInkColor) {
        v.push_back(static_cast<std::uint8_t>(c >> 16));
        v.push_back(static_cast<std::uint8_t>(c >> 8));
        v.push_back(static_cast<std::uint8_t>(c));
        v.push_back(0);
    }
    // A positive height means the rows are stored bottom-up, so row 12 is written first.
    for (int y = kBox - 1; y >= 0; --y) {
        const auto& row = px[static_cast<std::size_t>(y)];
        v.insert(v.end(), row.begin(), row.end());
        for (std::uint32_t p = kBox * kImages; p < stride; ++p) v.push_back(0);
    }
    return v;
}

// An explicit bitmap id wins; otherwise the flat strip is used when not 3-D, and
// GXGetLibraryState().m_bWin4 picks between the two 3-D strips. Printing defaults to the flat
// strip.
CGXCheckBox::CGXCheckBox(CGXGridCore* grid, bool draw3d, unsigned bitmapId, unsigned printBitmapId)
    : CGXControl(grid),
      m_b3d(draw3d),
      m_nBitmapId(bitmapId                      ? bitmapId
                  : !draw3d                     ? GX_IDB_CHECKBOX
                  : GXGetLibraryState().m_bWin4 ? GX_IDB_CHECKBOX_3D
                                                : GX_IDB_CHECKBOX_3D_OLD),
      m_nPrintBitmapId(printBitmapId ? printBitmapId : GX_IDB_CHECKBOX) {}

// The style edits an attribute with the 3-D check-box control, centred both ways.
CGXStyle GXCheckAttributeStyle() {
    CGXStyle check;
    check.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_CHECKBOX3D))
        .SetHorizontalAlignment(fw::DT_CENTER)
        .SetVerticalAlignment(fw::DT_VCENTER);
    return check;
}

// Registers both texts as user attributes, so each style can set its own checked and unchecked
// strings.
void CGXCheckBox::AddUserAttributes(CGXStylesMap& map) {
    map.AddUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED);
    map.AddUserAttribute(GX_IDS_UA_CHECKBOX_UNCHECKED);
}

// --- values ------------------------------------------------------------------------------------

std::string CGXCheckBox::CheckedText(const CGXStyle& style) {
    // An empty or unset attribute falls back to "1". The checked text is therefore never empty,
    // which keeps it apart from the undetermined value.
    std::string s = style.GetUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED).GetValue();
    return s.empty() ? "1" : s;
}

std::string CGXCheckBox::UncheckedText(const CGXStyle& style) {
    std::string s = style.GetUserAttribute(GX_IDS_UA_CHECKBOX_UNCHECKED).GetValue();
    return s.empty() ? "0" : s;
}

// The flag must be included and set, so a style without it is two-state.
bool CGXCheckBox::IsTriState(const CGXStyle& style) {
    return style.GetIncludeTriState() && style.GetTriState();
}

// Tri-state cells cycle checked, unchecked, empty and back to checked. Any other text, including
// empty on a two-state cell, becomes checked.
std::string CGXCheckBox::ToggledValue(const CGXStyle& style, const std::string& value) {
    const std::string checked = CheckedText(style), unchecked = UncheckedText(style);
    if (value == checked)
        return unchecked;
    if (IsTriState(style) && value == unchecked)
        return {};
    return checked;
}

// Bits 0x1 centre, 0x2 right, 0x4 vertical centre and 0x8 bottom are shared by CalcBoxRect and the
// label format in Draw. Left and top leave no bit set.
unsigned CGXCheckBox::AlignmentFlags(const CGXStyle& style) {
    unsigned a = 0;
    if (style.GetIncludeHorizontalAlignment()) {
        if (style.GetHorizontalAlignment() == fw::DT_CENTER)
            a |= 0x1;
        else if (style.GetHorizontalAlignment() == fw::DT_RIGHT)
            a |= 0x2;
    }
    if (style.GetIncludeVerticalAlignment()) {
        if (style.GetVerticalAlignment() == fw::DT_VCENTER)
            a |= 0x4;
        else if (style.GetVerticalAlignment() == fw::DT_BOTTOM)
            a |= 0x8;
    }
    return a;
}

unsigned CGXCheckBox::GetState(ROWCOL row, ROWCOL col, const CGXStyle& style) {
    unsigned state = 0;
    // A disabled cell reuses the pressed bit, so it draws with the greyed face of images 2 and 3.
    if (style.GetIncludeEnabled() && !style.GetEnabled())
        state |= GX_CHECK_PRESSED;
    if (m_bInit && m_pGrid->IsCurrentCell(row, col)) {
        state |= GX_CHECK_FOCUS;
        // The pressed look shows only while this control is bound to the current cell and the
        // mouse holds the button over the box.
        if (m_bPressed && IsInitFor(row, col))
            state |= GX_CHECK_PRESSED;
    }
    // An unset value compares as empty. A two-state cell with any unmatched text reports
    // unchecked; a tri-state cell with such text sets neither bit and draws as undetermined.
    const std::string value = style.GetIncludeValue() ? style.GetValue() : std::string();
    if (value == CheckedText(style))
        state |= GX_CHECK_CHECKED;
    else if (!IsTriState(style) || value == UncheckedText(style))
        state |= GX_CHECK_UNCHECKED;
    return state;
}

bool CGXCheckBox::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                            const CGXStyle* style) {
    std::unique_ptr<CGXStyle> made;
    // When no style is passed, a composed one is held in made and handed back to the grid after
    // use.
    style = StyleOrComposed(row, col, style, made);
    const std::string checked = CheckedText(*style), unchecked = UncheckedText(*style);
    bool taken = true;
    // A case-insensitive match is stored with the style's own spelling, so with checked text "yes"
    // the input "YES" becomes "yes".
    if (EqualNoCase(text, checked))
        text = checked;
    else if (EqualNoCase(text, unchecked))
        text = unchecked;
    else if (IsTriState(*style))
        text.clear();
    else
        // A two-state box holds its checked or its unchecked text (empty when cleared); any
        // other text is refused, or the cell would store what its box cannot show.
        taken = text.empty();
    if (made)
        m_pGrid->RecycleStyle(std::move(made));
    return taken;
}

// --- bitmaps -----------------------------------------------------------------------------------

COLORREF CGXCheckBox::MapBitmapColor(COLORREF color, bool printing) {
    // The high byte is masked off, so only the RGB part is matched. Inks not listed, such as dark
    // grey and white, keep their colour.
    switch (color & 0xFFFFFFu) {
        case 0x000000:
            // The strip's kBlack ink becomes window text on screen and stays black when printing.
            return printing ? 0x000000 : GXGetSysColor(fw::COLOR_WINDOWTEXT);
        case 0x0000FF:
            // The strip's kRed ink, the face colour, becomes the window colour on screen and white
            // on paper.
            return printing ? 0xFFFFFF : GXGetSysColor(fw::COLOR_WINDOW);
        case 0x00FF00:
            return GXGetSysColor(fw::COLOR_WINDOWFRAME);
        case 0xC0C0C0:
            return GXGetSysColor(fw::COLOR_BTNFACE);
        default:
            return color;
    }
}

bool CGXCheckBox::LoadBitmaps() {
    // Both are cleared first, so a failed load leaves no stale bitmap and DrawCheckBox retries on
    // its next call.
    m_boxBitmap.reset();
    m_printBitmap.reset();
    auto load = [this](unsigned id, bool printing) -> std::optional<fw::Dib> {
        std::vector<std::uint8_t> block = LibraryStrip(id);
        if (block.empty()) {
            auto app = GXLoadDIBResource(GXResourceName::Id(id));
            if (!app)
                return std::nullopt;
            block = std::move(*app);
        }
        fw::Dib::Result parsed = fw::Dib::Parse(block);
        if (!parsed)
            return std::nullopt;
        // Rewrite the colour table in place: each entry through MapBitmapColor.
        const std::size_t table = block[0] | (block[1] << 8) | (block[2] << 16) |
                                  (static_cast<std::size_t>(block[3]) << 24);
        for (int i = 0; i < parsed.dib.ColorCount(); ++i) {
            const std::size_t at = table + 4 * static_cast<std::size_t>(i);
            const COLORREF c = parsed.dib.PaletteColor(i) & 0xFFFFFFu;
            const COLORREF m = MapBitmapColor(c, printing) & 0xFFFFFFu;
            // Only entries that change are written back; the blue, green, red byte order matches
            // the table layout.
            if (m != c) {
                block[at] = static_cast<std::uint8_t>(m >> 16);
                block[at + 1] = static_cast<std::uint8_t>(m >> 8);
                block[at + 2] = static_cast<std::uint8_t>(m);
            }
        }
        // The block is parsed again so the returned Dib carries the remapped colours.
        fw::Dib::Result mapped = fw::Dib::Parse(block);
        if (!mapped)
            return std::nullopt;
        return std::move(mapped.dib);
    };
    // The screen strip is required. The print strip may fail, and DrawCheckBox then uses the
    // screen strip for printing too.
    m_boxBitmap = load(m_nBitmapId, false);
    if (!m_boxBitmap)
        return false;
    m_printBitmap = load(m_nPrintBitmapId, true);
    return true;
}

bool CGXCheckBox::OnSysColorChange() {
    // Reloading applies the new system colours through MapBitmapColor.
    LoadBitmaps();
    return false;
}

// --- drawing -----------------------------------------------------------------------------------

fw::Rect CGXCheckBox::CalcBoxRect(fw::DeviceContext& dc, const fw::Rect& rect,
                                  const std::string& label, unsigned alignment) {
    // With a label, the box height used for vertical placement shrinks to the text height. The
    // label needs 1.5 box widths plus its text width: 19 + 41 = 60 pixels for a 41-pixel label.
    int h = m_nBoxSize;
    int needed = m_nBoxSize;
    if (!label.empty()) {
        const fw::TextMetrics tm = dc.GetTextMetrics();
        h = std::min(tm.height + tm.internalLeading, m_nBoxSize);
        needed = m_nBoxSize * 3 / 2 + dc.GetTextExtent(label).cx;
    }
    fw::Rect r = rect;
    // Centring 60 pixels in a 100-pixel cell moves left by 20. A label wider than the cell leaves
    // the box at the left edge, because of max(0, ...).
    if (alignment & 0x1)
        r.left += std::max(0, (rect.Width() - needed) / 2);
    else if (alignment & 0x2)
        r.left += std::max(0, rect.Width() - needed);
    else
        r.left += 3;
    if (alignment & 0x4)
        r.top += std::abs(rect.Height() - h) / 2;
    else if (alignment & 0x8) {
        // Bottom alignment moves the box down only when it still starts below the top.
        if (rect.bottom - h > r.top)
            r.top = rect.bottom - h;
    } else
        r.top += 3;
    // The box is clipped to the cell, so in a narrow cell it can be smaller than m_nBoxSize.
    return {r.left, r.top, std::min(rect.right, r.left + m_nBoxSize),
            std::min(rect.bottom, r.top + m_nBoxSize)};
}

void CGXCheckBox::DrawCheckBox(fw::DeviceContext& dc, const fw::Rect& rect, unsigned state,
                               unsigned alignment, const std::string& label) {
    const fw::Rect box = CalcBoxRect(dc, rect, label, alignment);
    // Bitmaps are loaded lazily on first draw; nothing is drawn when loading fails.
    if (!m_boxBitmap && !LoadBitmaps())
        return;
    const bool printing = m_pGrid->IsPrinting();
    const fw::Dib* dib = printing && m_printBitmap ? &*m_printBitmap : &*m_boxBitmap;
    // The pressed bit is 0x2, which gives images 0 to 3 as pressed plus checked. Undetermined
    // always uses image 4, pressed or not; for example pressed and checked gives 2 + 1 = 3, source
    // x 39.
    int image = static_cast<int>(state & GX_CHECK_PRESSED);
    if (state & GX_CHECK_CHECKED)
        image += 1;
    else if (!(state & GX_CHECK_UNCHECKED))
        image = 4;
    const int w = std::min(box.Width(), m_nBoxSize), h = std::min(box.Height(), m_nBoxSize);
    if (w <= 0 || h <= 0)
        return;
    // The source rectangle picks the image column and keeps the clipped width and height, so a
    // clipped box shows the top-left part of the image unscaled.
    dc.StretchDIBits({box.left, box.top, box.left + w, box.top + h},
                     {image * m_nBoxSize, 0, image * m_nBoxSize + w, h}, *dib, fw::SRCCOPY);
}

void CGXCheckBox::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                       const CGXStyle& style, const CGXStyle* standardStyle) {
    // State and alignment are worked out before the font and colours change.
    const unsigned state = GetState(row, col, style);
    const unsigned alignment = AlignmentFlags(style);
    const std::optional<fw::LogFont> oldFont = m_pGrid->LoadFont(&dc, style, standardStyle);
    DrawBackground(dc, rect, style, false);  // the grid filled the cell
    // The label is drawn transparently over the filled background, in the style's text colour.
    const int oldMode = dc.SetBkMode(fw::TRANSPARENT);
    const COLORREF oldBk = dc.SetBkColor(style.GetInterior().GetColorResolved() & 0xFFFFFFu);
    const COLORREF oldText = dc.SetTextColor(style.GetTextColor() & 0xFFFFFFu);
    const fw::Rect inner = GetCellRect(row, col, &rect, &style);
    const std::string label = style.GetIncludeChoiceList() ? style.GetChoiceList() : std::string();
    DrawCheckBox(dc, inner, state, alignment, label);
    // The label starts one and a half box widths right of the cell's inner left edge, 19 pixels
    // for a 13-pixel box.
    const int labelLeft = inner.left + m_nBoxSize * 3 / 2;
    if (!label.empty() && labelLeft < inner.right) {
        fw::Rect r{labelLeft, inner.top, inner.right, inner.bottom};
        unsigned format = fw::DT_NOPREFIX;
        format |= (style.GetIncludeWrapText() && style.GetWrapText()) ? fw::DT_WORDBREAK
                                                                      : fw::DT_SINGLELINE;
        if (alignment & 0x1)
            format |= fw::DT_CENTER;
        if (alignment & 0x2)
            format |= fw::DT_RIGHT;
        if (alignment & 0x4)
            format |= fw::DT_VCENTER;
        if (alignment & 0x8)
            format |= fw::DT_BOTTOM;
        dc.DrawText(label, r, format);
    }
    // The base drawing runs before the device context is restored; the restore order is the
    // reverse of the setup.
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBk);
    dc.SetBkMode(oldMode);
    if (oldFont)
        dc.SelectFont(*oldFont);
}

fw::Size CGXCheckBox::CalcSize(fw::DeviceContext& dc, ROWCOL row, ROWCOL col, const CGXStyle& style,
                               const CGXStyle*, bool heightOnly) {
    // The margin is half the frame width, but at least 3 pixels.
    const int m = std::max(3, fw::GetSystemMetrics(fw::SM_CXFRAME) / 2);
    const std::optional<fw::LogFont> oldFont = m_pGrid->LoadFont(&dc, style);
    const fw::TextMetrics tm = dc.GetTextMetrics();
    const int lineHeight = tm.height + tm.externalLeading + 1;
    const std::string label = style.GetIncludeChoiceList() ? style.GetChoiceList() : std::string();
    int width = 0, height = 0;
    if (label.empty()) {
        height = lineHeight;
        // An empty label needs only one line and one of the widest characters.
        width = tm.maxCharWidth + 2 * m;
    } else {
        // Only a label is laid out in the cell: an empty box needs no cell rectangle.
        fw::Rect rect = GetCellRect(row, col, nullptr, &style);
        const int textWidth = rect.Width();
        rect.left += m_nBoxSize * 3 / 2;
        std::vector<std::string> lines;
        const bool wrap = style.GetIncludeWrapText() && style.GetWrapText();
        if (wrap) {
            std::array<int, 32> starts{}, lengths{};
            fw::Rect r = rect;
            // Wrapped lines are limited to the 32 start and length slots that SplitTextLines
            // fills.
            const int n = CGXDrawingAndFormatting::GetInstance().SplitTextLines(
                dc, label, r, fw::DT_WORDBREAK, starts, lengths);
            for (int i = 0; i < n; ++i)
                lines.push_back(label.substr(static_cast<std::size_t>(starts[i]),
                                             static_cast<std::size_t>(lengths[i])));
        }
        if (heightOnly) {
            // For a height-only request the width is the cell width, and the height is one line
            // per wrapped line, at least one.
            height = lineHeight * (wrap ? std::max<int>(1, static_cast<int>(lines.size())) : 1);
            width = textWidth;
        } else {
            // Without wrapping, or when wrapped lines overflow the cell height, width is measured
            // per hard line instead.
            if (!wrap || lineHeight * static_cast<int>(lines.size()) > rect.Height()) {
                lines.clear();
                std::size_t start = 0;
                while (start <= label.size()) {
                    const std::size_t end = label.find_first_of("\r\n", start);
                    lines.push_back(label.substr(
                        start, end == std::string::npos ? std::string::npos : end - start));
                    if (end == std::string::npos)
                        break;
                    // A CR LF pair counts as one break, and a lone CR or LF as one; "ab\r\ncd"
                    // yields "ab" and "cd", and a trailing break yields an empty last line.
                    start = end + ((label[end] == '\r' && end + 1 < label.size() &&
                                    label[end + 1] == '\n')
                                       ? 2
                                       : 1);
                }
            }
            for (const std::string& line : lines)
                width = std::max(width, dc.GetTextExtent(line).cx);
            width += 2 * m;
            height = rect.Height();
        }
    }
    if (oldFont)
        dc.SelectFont(*oldFont);
    // Six pixels and the box width are added to the text width, and the height is at least the box
    // plus 4, which is 17.
    return AddBorders({m_nBoxSize + width + 6, std::max(m_nBoxSize + 4, height)}, style);
}

// --- input -------------------------------------------------------------------------------------

fw::Rect CGXCheckBox::HitRect(const CGXStyle& style) {
    // A memory context with the style's font measures the label as Draw does; the font is not
    // restored because the context is local.
    fw::DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    const std::optional<fw::LogFont> oldFont = m_pGrid->LoadFont(&dc, style);
    const std::string label = style.GetIncludeChoiceList() ? style.GetChoiceList() : std::string();
    const fw::Rect r =
        CalcBoxRect(dc, GetCellRect(m_nRow, m_nCol, nullptr, &style), label, AlignmentFlags(style));
    (void)oldFont;
    return r;
}

bool CGXCheckBox::CanToggle(const CGXStyle& style) {
    // Both the control's read-only state and the style's read-only flag block a toggle.
    return !IsReadOnly() && !(style.GetIncludeReadOnly() && style.GetReadOnly());
}

bool CGXCheckBox::LButtonDown(unsigned flags, fw::Point point, unsigned hit) {
    if (!m_bInit)
        return false;
    // An inactive control drops its style copy, so the hit test reads the cell's current style.
    if (!IsActive())
        FreeStyle(false);  // an active control keeps its pending value in its copy
    if (IsReadOnly())
        return false;
    // The box rectangle is cached for MouseMove and LButtonUp. A press outside the box is still
    // taken, but does not show pressed.
    m_rectHit = HitRect(GetStyle());
    if (m_rectHit.Contains(point)) {
        m_bPressed = true;
        Refresh();
    }
    CGXControl::LButtonDown(flags, point, hit);
    return true;
}

bool CGXCheckBox::MouseMove(unsigned flags, fw::Point point) {
    // The pressed look follows the pointer in and out of the box while the button is down; Refresh
    // runs only on a change.
    const bool pressed = (flags & fw::MK_LBUTTON) && m_rectHit.Contains(point);
    if (pressed != m_bPressed) {
        m_bPressed = pressed;
        Refresh();
    }
    CGXControl::MouseMove(flags, point);
    return true;
}

bool CGXCheckBox::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    const bool wasPressed = m_bPressed;
    // The flag is cleared before the toggle, so the redraw it causes shows the box released.
    m_bPressed = false;
    // Only a release over the cell where the button went down is a click: the grid marks it.
    if (!CGXControl::LButtonUp(flags, point, hit) && m_bInit && (hit & GX_MAOVERPRESSED) &&
        m_rectHit.Contains(point)) {
        OnClickedButton();
    } else if (wasPressed) {
        Refresh();
    }
    // The cached box is cleared, so moves after this release do not reuse it.
    m_rectHit = {};
    return true;
}

// The second click of a double-click toggles again. The box is recomputed because LButtonUp
// cleared the cache.
bool CGXCheckBox::LButtonDblClk(unsigned flags, fw::Point point) {
    m_bPressed = false;
    if (!CGXControl::LButtonDblClk(flags, point) && m_bInit && HitRect(GetStyle()).Contains(point))
        OnClickedButton();
    return true;
}

bool CGXCheckBox::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    // The base class sees keys first; only an unclaimed Space character toggles.
    if (CGXControl::ProcessKeys(message, key, repeat, flags))
        return true;
    if (message == fw::WM_CHAR && key == ' ' && m_bInit) {
        OnClickedButton();
        return true;
    }
    return false;
}

bool CGXCheckBox::OnCancelMode() {
    // A lost capture drops the pressed look without toggling.
    if (m_bPressed) {
        m_bPressed = false;
        Refresh();
    }
    return false;
}

void CGXCheckBox::OnClickedButton(CGXChild*) {
    // OnStartEditing can veto the toggle.
    if (!m_bInit || !OnStartEditing())
        return;
    // The value lives in the grid: toggle what the grid holds now, not an older copy.
    FreeStyle(false);
    const CGXStyle& style = GetStyle();
    if (!CanToggle(style))
        return;
    const std::string value =
        ToggledValue(style, style.GetIncludeValue() ? style.GetValue() : std::string());
    // Row and column are kept in locals, so the notification names the cell that was written.
    const ROWCOL row = m_nRow, col = m_nCol;
    // The value overrides the cell and the cell is redrawn at once.
    m_pGrid->SetValueRange(CGXRange(row, col), value, gxOverride, GX_UPDATENOW);
    // The copy composed before the write is dropped, so later reads see the new value.
    FreeStyle(false);
    m_pGrid->OnClickedButtonRowCol(row, col);
}

// --- the variant with an active state -----------------------------------------------------------

bool CGXCheckBoxEx::LButtonDown(unsigned flags, fw::Point point, unsigned hit) {
    // Pressing behaves as in the base check box; the toggle differs only in OnClickedButton.
    return CGXCheckBox::LButtonDown(flags, point, hit);
}

bool CGXCheckBoxEx::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    // A read-only cell is not cleared here: the grid's Delete leaves it and says so.
    if (message == fw::WM_KEYDOWN && key == fw::VK_DELETE && m_bActive && m_pStyle &&
        CanToggle(*m_pStyle)) {
        // The cleared value goes into the pending copy only. A tri-state cell then draws as
        // undetermined, a two-state one as unchecked.
        m_pStyle->SetValue(std::string());
        m_pGrid->RedrawRowCol(CGXRange(m_nRow, m_nCol), GX_UPDATENOW);
        // Marking the control modified lets the pending value be stored later.
        m_bModified = true;
        OnModifyCell();
        return true;
    }
    return CGXCheckBox::ProcessKeys(message, key, repeat, flags);
}

void CGXCheckBoxEx::OnClickedButton(CGXChild*) {
    if (!m_bInit)
        return;
    // A click on an inactive control activates it first, unless OnStartEditing refuses.
    if (!m_bActive) {
        if (!OnStartEditing())
            return;
        SetActive(true);
    }
    // Called for its effect on m_pStyle, which is dereferenced next.
    GetStyle();
    if (!CanToggle(*m_pStyle))
        return;
    // The toggle starts from the pending value, so repeated clicks cycle without writing to the
    // grid.
    m_pStyle->SetValue(ToggledValue(*m_pStyle, PendingValue()));
    m_pGrid->RedrawRowCol(CGXRange(m_nRow, m_nCol), GX_UPDATENOW);
    m_bModified = true;
    OnModifyCell();
    m_pGrid->OnClickedButtonRowCol(m_nRow, m_nCol);
}
