/*
 * Lays out, draws and hit-tests groups of radio buttons made from the non-empty lines of a choice
 * list, and drives two cell controls with them. GXRadioItems splits the list, GXLayoutRadioButtons
 * places each button and text, and the draw and hit-test functions share that layout, so a click
 * maps to the same rectangle that was drawn. CGXRadioButton draws stacked buttons and writes a new
 * index to the grid on a click or Space. CGXRadioButtonEx reads its layout from two user
 * attributes and puts the choice in its pending style through Choose, marking the cell modified
 * instead of storing it at once.
 */
#include "grid/controls/CGXRadioButton.h"
#include "grid/controls/GXComboText.h"

#include "framework/window/VirtualKeys.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStylesMap.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

const CGXControlClassInfo CGXRadioButton::kClassInfo{"CGXRadioButton", &CGXControl::kClassInfo};
const CGXControlClassInfo CGXRadioButtonEx::kClassInfo{"CGXRadioButtonEx",
                                                       &CGXRadioButton::kClassInfo};

namespace {

// Each button takes an 18-pixel-wide area; GXDrawRadioButton draws its 12-pixel circle 3 pixels in
// from the area's left.
constexpr int kButtonArea = 18;

int LineHeight(const fw::DeviceContext& dc) {
    const fw::TextMetrics tm = dc.GetTextMetrics();
    // Each row is at least 12 pixels high, so the 12-pixel circle always fits even with a tiny
    // font.
    return std::max(12, tm.height + tm.externalLeading);
}

int CharStep(const fw::DeviceContext& dc) {
    // The gap after a button whose text stands to its left is the font's widest character, at
    // least 12 pixels.
    return std::max(12, dc.GetTextMetrics().maxCharWidth);
}

std::string Attr(const CGXStyle& style, std::uint16_t id) {
    return style.GetIncludeUserAttribute(id) ? style.GetUserAttribute(id).GetValue()
                                             : std::string();
}

// A memory context with the style's font, for hit tests and sizes outside drawing.
struct MeasureDC {
    fw::DeviceContext dc;
    // The memory DC, compatible with the screen, is given the style's font, so text widths match
    // those used when the cell is drawn.
    MeasureDC(CGXGridCore& grid, const CGXStyle& style) {
        dc.CreateCompatibleDC(nullptr);
        grid.LoadFont(&dc, style);
    }
};

}  // namespace

// CR and LF both end a line, and empty lines are dropped, so "A\r\n\nB" gives {"A","B"}. Indices
// therefore count only non-empty lines.
std::vector<std::string> GXRadioItems(const std::string& choiceList) {
    std::vector<std::string> items;
    std::string line;
    for (char c : choiceList) {
        if (c == '\r' || c == '\n') {
            if (!line.empty())
                items.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        items.push_back(line);
    return items;
}

std::vector<GXRadioItemRect> GXLayoutRadioButtons(fw::DeviceContext& dc, const fw::Rect& rect,
                                                  const std::vector<std::string>& items,
                                                  bool horizontal, bool textRight) {
    std::vector<GXRadioItemRect> out;
    const int lh = LineHeight(dc);
    int x = rect.left;
    for (std::size_t n = 0; n < items.size(); ++n) {
        const int w = dc.GetTextExtent(items[n]).cx;
        // Vertically, item n sits n line heights below the top; horizontally every item shares the
        // top row and x moves right.
        const int top = horizontal ? rect.top : rect.top + static_cast<int>(n) * lh;
        const int left = horizontal ? x : rect.left;
        GXRadioItemRect r;
        // With cell left 0 and text widths 30 and 40, text on the right gives button 0–18 and text
        // 18–48, then button 50–68 and text 68–108. With text on the left, each text starts 3
        // pixels in and its button follows it, then a CharStep gap.
        if (textRight) {
            r.button = {left, top, left + kButtonArea, top + lh};
            r.text = {left + kButtonArea, top, left + kButtonArea + w, top + lh};
            x = r.text.right + 2;
        } else {
            r.text = {left + 3, top, left + 3 + w, top + lh};
            r.button = {r.text.right, top, r.text.right + kButtonArea, top + lh};
            x = r.button.right + CharStep(dc);
        }
        out.push_back(r);
    }
    return out;
}

void GXDrawRadioButton(fw::DeviceContext& dc, int left, int top, int, int bottom, bool chosen,
                       bool draw3d) {
    // The 12-pixel circle is centred vertically in the given height.
    top = top + (bottom - top - 12) / 2;
    const fw::Rect outer{left + 3, top, left + 15, top + 12};
    const fw::Pen oldPen = dc.SelectPen(fw::Pen{fw::PS_SOLID, 1, 0x000000});
    const fw::Brush oldBrush = dc.SelectBrush(fw::Brush{fw::BS_SOLID, 0xFFFFFF});
    if (draw3d) {
        // A sunken ring: shadow above left, light below right, then the white face.
        dc.SelectPen(fw::Pen{fw::PS_SOLID, 1, 0x808080});
        dc.Ellipse(outer);
        dc.SelectPen(fw::Pen{fw::PS_SOLID, 1, 0xE0E0E0});
        dc.Ellipse({outer.left + 1, outer.top + 1, outer.right, outer.bottom});
        dc.SelectPen(fw::Pen{fw::PS_SOLID, 1, 0x404040});
        dc.Ellipse({outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1});
    } else {
        dc.Ellipse(outer);
    }
    // The chosen mark is a black dot of 8 pixels, 2 pixels inside the circle.
    if (chosen) {
        dc.SelectPen(fw::Pen{fw::PS_SOLID, 1, 0x000000});
        dc.SelectBrush(fw::Brush{fw::BS_SOLID, 0x000000});
        dc.Ellipse({left + 5, top + 2, left + 13, top + 10});
    }
    // The pen and brush from before the call are put back, so the caller's DC selection is
    // unchanged.
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

int GXDrawRadioButtons(fw::DeviceContext& dc, const fw::Rect& rect, int value,
                       const std::string& choices, bool draw3d, bool horizontal, bool textRight) {
    const std::vector<std::string> items = GXRadioItems(choices);
    const int saved = dc.SaveDC();
    // The clip keeps buttons and texts laid out beyond the cell, such as later rows or further
    // columns, from painting over neighbouring cells; RestoreDC removes it.
    dc.IntersectClipRect(rect);
    const std::vector<GXRadioItemRect> layout =
        GXLayoutRadioButtons(dc, rect, items, horizontal, textRight);
    for (std::size_t n = 0; n < items.size(); ++n) {
        const fw::Rect& b = layout[n].button;
        // A value of -1, or one not in the list, matches no index and leaves every button empty.
        GXDrawRadioButton(dc, b.left, b.top, b.right, b.bottom, static_cast<int>(n) == value,
                          draw3d);
        fw::Rect t = layout[n].text;
        // The text rectangle is widened to at least the cell's right edge, so the text is not cut
        // at its measured width.
        t.right = std::max(t.right, rect.right);
        dc.DrawText(items[n], t, fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_NOPREFIX);
    }
    dc.RestoreDC(saved);
    return static_cast<int>(items.size());
}

int GXHitTestRadioButtons(fw::DeviceContext& dc, const fw::Rect& rect, const std::string& choices,
                          fw::Point point, bool horizontal, bool textRight) {
    const std::vector<std::string> items = GXRadioItems(choices);
    const std::vector<GXRadioItemRect> layout =
        GXLayoutRadioButtons(dc, rect, items, horizontal, textRight);
    // The point must also lie inside the cell, because layout rectangles past the cell edge are
    // clipped away when drawn. The first item whose button or text holds the point wins.
    for (std::size_t n = 0; n < layout.size(); ++n)
        if (rect.Contains(point) &&
            (layout[n].button.Contains(point) || layout[n].text.Contains(point)))
            return static_cast<int>(n);
    return -1;
}

int GXDrawRadioButtonsHorz(fw::DeviceContext& dc, const fw::Rect& rect, int value,
                           const std::string& choices, bool draw3d, bool textRight) {
    return GXDrawRadioButtons(dc, rect, value, choices, draw3d, true, textRight);
}

int GXDrawRadioButtonsVert(fw::DeviceContext& dc, const fw::Rect& rect, int value,
                           const std::string& choices, bool draw3d, bool textRight) {
    return GXDrawRadioButtons(dc, rect, value, choices, draw3d, false, textRight);
}

int GXHitTestRadioButtonsHorz(fw::DeviceContext& dc, const fw::Rect& rect,
                              const std::string& choices, fw::Point point, bool textRight) {
    return GXHitTestRadioButtons(dc, rect, choices, point, true, textRight);
}

// --- CGXRadioButton ---------------------------------------------------------------------------

int CGXRadioButton::IndexOf(const CGXStyle& style) {
    // A missing or empty value means no choice, -1. Any other text goes through atoi, so a
    // non-number reads as 0.
    if (!style.GetIncludeValue() || style.GetValue().empty())
        return -1;
    return std::atoi(style.GetValue().c_str());
}

bool CGXRadioButton::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                               const CGXStyle* style) {
    if (text.empty())
        return true;
    std::unique_ptr<CGXStyle> made;
    // StyleOrComposed may build a composed style into `made`; that style is returned to the grid
    // once its choice list has been read.
    style = StyleOrComposed(row, col, style, made);
    const std::vector<std::string> items =
        GXRadioItems(style->GetIncludeChoiceList() ? style->GetChoiceList() : "");
    if (made)
        m_pGrid->RecycleStyle(std::move(made));
    const std::optional<long> index = GXParseIndex(text);
    // A number is tried first and accepted only as an index into the items; with three items "1"
    // passes and "7" falls through to the text match.
    if (index && *index >= 0 && static_cast<std::size_t>(*index) < items.size()) {
        text = std::to_string(*index);
        return true;
    }
    for (std::size_t n = 0; n < items.size(); ++n)
        if (items[n].size() == text.size() && GXStartsWithNoCase(items[n], text)) {
            text = std::to_string(n);
            return true;
        }
    return false;
}

bool CGXRadioButton::Writable(const CGXStyle& style) {
    // Either the control or the cell's style can make the cell read-only.
    return !IsReadOnly() && !(style.GetIncludeReadOnly() && style.GetReadOnly());
}

int CGXRadioButton::HitTest(const CGXStyle& style, fw::Point point) {
    MeasureDC m(*m_pGrid, style);
    const std::string choices = style.GetIncludeChoiceList() ? style.GetChoiceList() : "";
    // The layout is computed for the control's current cell and font, so the hit matches what Draw
    // placed there.
    const fw::Rect rect = GetCellRect(m_nRow, m_nCol, nullptr, &style);
    return Horizontal(style)
               ? GXHitTestRadioButtonsHorz(m.dc, rect, choices, point, TextRight(style))
               : GXHitTestRadioButtons(m.dc, rect, choices, point, false, TextRight(style));
}

fw::Size CGXRadioButton::CalcSize(fw::DeviceContext& dc, ROWCOL, ROWCOL, const CGXStyle& style,
                                  const CGXStyle*, bool) {
    const std::optional<fw::LogFont> oldFont = m_pGrid->LoadFont(&dc, style);
    int width = 0;
    const std::vector<std::string> items =
        GXRadioItems(style.GetIncludeChoiceList() ? style.GetChoiceList() : "");
    for (const std::string& item : items) width = std::max(width, dc.GetTextExtent(item).cx);
    const int height = LineHeight(dc) * static_cast<int>(items.size());
    if (oldFont)
        dc.SelectFont(*oldFont);
    // The width is the widest item plus room for the button area, and the height is one line per
    // item.
    return AddBorders({width + 22, height + 4}, style);
}

void CGXRadioButton::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                          const CGXStyle& style, const CGXStyle* standardStyle) {
    const std::optional<fw::LogFont> oldFont = m_pGrid->LoadFont(&dc, style, standardStyle);
    const CGXProperties* props = m_pGrid->GetProperties();
    // Printing in black and white draws black text on white whatever the style's colours.
    const bool bw = props && props->GetBlackWhite() && dc.IsPrinting();
    const COLORREF oldText = dc.SetTextColor(bw ? 0x000000 : style.GetTextColor() & 0xFFFFFFu);
    const COLORREF oldBk =
        dc.SetBkColor(bw ? 0xFFFFFF : style.GetInterior().GetColorResolved() & 0xFFFFFFu);
    DrawBackground(dc, rect, style, false);
    const int oldMode = dc.SetBkMode(fw::TRANSPARENT);
    const std::string choices = style.GetIncludeChoiceList() ? style.GetChoiceList() : "";
    const fw::Rect inner = GetCellRect(row, col, &rect, &style);
    // The count of the last drawn cell is kept for GetItemCount.
    m_nItemCount =
        Horizontal(style)
            ? GXDrawRadioButtonsHorz(dc, inner, IndexOf(style), choices, m_b3d, TextRight(style))
            : GXDrawRadioButtonsVert(dc, inner, IndexOf(style), choices, m_b3d, TextRight(style));
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    // The DC state is restored in the reverse order it was changed, the font last.
    dc.SetBkMode(oldMode);
    dc.SetBkColor(oldBk);
    dc.SetTextColor(oldText);
    if (oldFont)
        dc.SelectFont(*oldFont);
}

bool CGXRadioButton::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    if (!m_bInit)
        return false;
    // The style is freed before GetStyle so the click is judged against the cell as it stands.
    FreeStyle(false);
    const CGXStyle& style = GetStyle();
    if (!Writable(style))
        return false;
    const int index = HitTest(style, point);
    const ROWCOL row = m_nRow, col = m_nCol;
    // Only a different item is stored, and only when OnStartEditing allows it. A click on the
    // chosen item or a refused edit still sends the button-click notification.
    if (index >= 0 && index != IndexOf(style) && OnStartEditing()) {
        m_pGrid->SetValueRange(CGXRange(row, col), std::to_string(index), gxOverride, GX_UPDATENOW);
        // The style freed here was read before the new value was stored.
        FreeStyle(false);
    }
    if (index >= 0)
        m_pGrid->OnClickedButtonRowCol(row, col);
    CGXControl::LButtonUp(flags, point, hit);
    return true;
}

bool CGXRadioButton::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    if (CGXControl::ProcessKeys(message, key, repeat, flags))
        return true;
    // Only the Space character changes the choice; every other key is left to the base class and
    // reported as unhandled.
    if (message != fw::WM_CHAR || key != ' ' || !m_bInit)
        return false;
    FreeStyle(false);
    const CGXStyle& style = GetStyle();
    // On a read-only cell or a refused edit the key is still consumed.
    if (!Writable(style) || !OnStartEditing())
        return true;
    const int count = static_cast<int>(
        GXRadioItems(style.GetIncludeChoiceList() ? style.GetChoiceList() : "").size());
    // The choice cycles: with three items, 0→1→2→0. No choice (-1) or a stale index past the end
    // starts again at 0.
    int next = IndexOf(style) + 1;
    if (next >= count || next < 0)
        next = 0;
    m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), std::to_string(next), gxOverride,
                           GX_UPDATENOW);
    FreeStyle(false);
    return true;
}

// --- CGXRadioButtonEx -------------------------------------------------------------------------

void CGXRadioButtonEx::AddUserAttributes(CGXStylesMap& map) {
    // Each layout attribute gets a style with a two-line choice list, so its stored value is a
    // line index: "1" is Horizontal or Right.
    CGXStyle align;
    align.SetControl(52532).SetChoiceList("Vertical\nHorizontal");
    map.AddUserAttribute(GX_IDS_UA_RADIOBUTTON_ALIGN, &align);
    CGXStyle text;
    text.SetControl(52532).SetChoiceList("Left\nRight");
    map.AddUserAttribute(GX_IDS_UA_RADIOBUTTONTEXTALIGN, &text);
}

bool CGXRadioButtonEx::Horizontal(const CGXStyle& style) const {
    // Only "1" means horizontal; a missing attribute lays the buttons out vertically.
    return Attr(style, GX_IDS_UA_RADIOBUTTON_ALIGN) == "1";
}

bool CGXRadioButtonEx::TextRight(const CGXStyle& style) const {
    // Only "1" puts the text right of the button, so without the attribute the text stands left,
    // unlike CGXRadioButton, whose text is always right.
    return Attr(style, GX_IDS_UA_RADIOBUTTONTEXTALIGN) == "1";
}

fw::Size CGXRadioButtonEx::CalcSize(fw::DeviceContext& dc, ROWCOL, ROWCOL, const CGXStyle& style,
                                    const CGXStyle*, bool heightOnly) {
    const std::optional<fw::LogFont> oldFont = m_pGrid->LoadFont(&dc, style);
    const std::vector<std::string> items =
        GXRadioItems(style.GetIncludeChoiceList() ? style.GetChoiceList() : "");
    const int step = CharStep(dc);
    const std::string textAlign = Attr(style, GX_IDS_UA_RADIOBUTTONTEXTALIGN);
    int width = 0;
    for (const std::string& item : items) {
        // Each item's width follows its layout: text, 18-pixel button area and 2 pixels when the
        // text is right; 3 pixels, text, button area and a CharStep gap when it is left.
        // Horizontal sums the items, vertical takes the widest.
        const int w = dc.GetTextExtent(item).cx + kButtonArea + (textAlign != "1" ? step + 3 : 2);
        width = Horizontal(style) ? width + w : std::max(width, w);
    }
    // Only an explicit "0" trims the width, not a missing attribute.
    if (textAlign == "0")
        width -= step + 4;
    int height = LineHeight(dc);
    // Height is one line unless the layout is vertical and only the height is asked for, in which
    // case it is one line per item.
    if (!Horizontal(style) && heightOnly)
        height *= static_cast<int>(items.size());
    if (oldFont)
        dc.SelectFont(*oldFont);
    // With no items and text aligned "0", the width would be negative, for example 0 - 16; it is
    // floored at 0 before the borders are added.
    return AddBorders({std::max(width, 0) + 4, height + 4}, style);
}

void CGXRadioButtonEx::Choose(const std::string& value) {
    // The choice goes into the pending style only, is redrawn at once, and marks the control
    // modified; the grid gets it when the control is stored.
    m_pStyle->SetValue(value);
    m_pGrid->RedrawRowCol(CGXRange(m_nRow, m_nCol), GX_UPDATENOW);
    m_bModified = true;
    OnModifyCell();
}

bool CGXRadioButtonEx::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    if (!m_bInit)
        return false;
    // While active the pending style is kept, so a choice not yet stored is not thrown away by the
    // next click.
    if (!m_bActive)
        FreeStyle(false);
    const CGXStyle& style = GetStyle();
    if (!Writable(style))
        return false;
    const int index = HitTest(style, point);
    if (index >= 0) {
        // A click on an item activates the control if OnStartEditing allows. A refused start
        // leaves the choice unchanged but still sends the click notification.
        if (!m_bActive && OnStartEditing())
            SetActive(true);
        if (m_bActive && index != IndexOf(*m_pStyle))
            Choose(std::to_string(index));
        m_pGrid->OnClickedButtonRowCol(m_nRow, m_nCol);
    }
    CGXControl::LButtonUp(flags, point, hit);
    return true;
}

bool CGXRadioButtonEx::ProcessKeys(unsigned message, unsigned key, unsigned repeat,
                                   unsigned flags) {
    // Unlike CGXRadioButton, a key the base class handled is reported here as not handled.
    if (CGXControl::ProcessKeys(message, key, repeat, flags) || !m_bInit)
        return false;
    // A read-only cell is not cleared here: the grid's Delete leaves it and says so.
    if (message == fw::WM_KEYDOWN && key == fw::VK_DELETE && m_bActive && m_pStyle &&
        Writable(*m_pStyle)) {
        Choose(std::string());
        return true;
    }
    if (message != fw::WM_CHAR || key != ' ')
        return false;
    // Space activates the control first; if OnStartEditing refuses, the key is passed on.
    if (!m_bActive) {
        if (!OnStartEditing())
            return false;
        SetActive(true);
    }
    // GetStyle is called for its effect before m_pStyle is read below.
    GetStyle();
    if (Writable(*m_pStyle)) {
        const int count = static_cast<int>(
            GXRadioItems(m_pStyle->GetIncludeChoiceList() ? m_pStyle->GetChoiceList() : "").size());
        int next = IndexOf(*m_pStyle) + 1;
        if (next >= count || next < 0)
            next = 0;
        Choose(std::to_string(next));
    }
    // Once active, Space is consumed even when the cell is read-only and nothing changes.
    return true;
}
