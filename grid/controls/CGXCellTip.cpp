/*
 * Works out where a grid cell shows its text or "#BMP" pool bitmap on the screen and whether the
 * cell is too small for it, as a flag word. CGXCellTipStatic uses those measures to pick the tip
 * kind, then to size and place the tip window and the content inside it. CGXCellTips follows the
 * cell under the mouse and starts a delay whenever that cell changes. When the delay ends it
 * composes the cell's style and asks the cell's control, in order, whether a tip is needed, of
 * which kind, and how to set up the window; it keeps one window of each kind for reuse.
 * CGXCellTipPlugin routes the grid window's messages into CGXCellTips and runs the delay on the
 * grid window's own timer.
 */
#include "grid/controls/CGXCellTip.h"

#include "framework/drawing/PaintContext.h"
#include "framework/window/SystemMetrics.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/controls/CGXHeader.h"
#include "grid/core/CGXDIB.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/GXColor.h"
#include "grid/core/GXDrawHelpers.h"

#include <algorithm>

namespace {

// A device context compatible with the screen, made for one measurement and released at the end of
// the scope, so text extents never need the grid window's context.
struct MeasureDC {
    fw::DeviceContext dc;
    MeasureDC() { dc.CreateCompatibleDC(nullptr); }
};

// Prefix test: any text starting with the four characters counts; texts shorter than four
// characters, the empty one included, compare unequal.
bool IsBitmapText(const std::string& text) {
    return text.compare(0, 4, "#BMP") == 0;
}

// Bit 1 is horizontal centre, 2 right, 4 vertical centre, 8 bottom. Left, top, or an alignment the
// style does not include adds nothing; right and bottom, for example, give 10.
unsigned AlignFlags(const CGXStyle& style) {
    unsigned a = 0;
    if (style.GetIncludeHorizontalAlignment()) {
        if (style.GetHorizontalAlignment() == fw::DT_CENTER)
            a |= 1;
        else if (style.GetHorizontalAlignment() == fw::DT_RIGHT)
            a |= 2;
    }
    if (style.GetIncludeVerticalAlignment()) {
        if (style.GetVerticalAlignment() == fw::DT_VCENTER)
            a |= 4;
        else if (style.GetVerticalAlignment() == fw::DT_BOTTOM)
            a |= 8;
    }
    return a;
}

// Without a grid window the rectangle comes back unchanged, still in client coordinates.
fw::Rect ToScreen(CGXGridCore& grid, const fw::Rect& r) {
    return grid.GridWnd() ? grid.GridWnd()->ClientToScreen(r) : r;
}

}  // namespace

// --- helpers -----------------------------------------------------------------------------------

std::string GXGetCellDisplayText(CGXControl& control, ROWCOL row, ROWCOL col,
                                 const CGXStyle& style) {
    std::string text;
    control.GetControlText(text, row, col, nullptr, style);
    return text;
}

// With no font in the style the extent is (0, 0), so the text test then sets only off-screen
// flags, never 0x01 or 0x02.
fw::Size GXGetCellTextExtent(CGXControl& control, ROWCOL row, ROWCOL col, const CGXStyle& style) {
    if (!style.GetIncludeFont())
        return {0, 0};
    MeasureDC m;
    m.dc.SelectFont(style.GetFont().GetLogFontZoomed(control.Grid()->GetZoom()));
    return m.dc.GetTextExtent(GXGetCellDisplayText(control, row, col, style));
}

// A present border counts at least 1 pixel even when its width is 0. Left and top borders are cut
// in full, right and bottom ones less one pixel: a cell from 10 to 50 with a 2-pixel left and a
// 3-pixel right border gives 12 to 48.
fw::Rect GXGetCellInnerScreenRect(CGXControl& control, ROWCOL row, ROWCOL col,
                                  const CGXStyle& style) {
    CGXGridCore& grid = *control.Grid();
    fw::Rect r = grid.CalcRectFromRowColEx(row, col);
    auto width = [&](int side) {
        return style.HasBorder(side) ? std::max(1, style.GetBorders(side).GetWidth()) : 0;
    };
    r.left += width(gxBorderLeft);
    r.top += width(gxBorderTop);
    r.right -= std::max(0, width(gxBorderRight) - 1);
    r.bottom -= std::max(0, width(gxBorderBottom) - 1);
    return ToScreen(grid, r);
}

fw::Rect GXGetCellTextScreenRect(CGXControl& control, ROWCOL row, ROWCOL col,
                                 const CGXStyle& style) {
    const fw::Rect cell = control.Grid()->CalcRectFromRowColEx(row, col);
    return ToScreen(*control.Grid(), control.GetCellRect(row, col, &cell, &style));
}

// Without any alignment bits the text starts at the text rectangle's top-left and nothing is
// measured. Otherwise it is measured at zoom 100 in the style's font, or the context's own font
// when the style sets none.
fw::Point GXGetCellTextOrigin(CGXControl& control, ROWCOL row, ROWCOL col, const CGXStyle& style) {
    const fw::Rect r = GXGetCellTextScreenRect(control, row, col, style);
    const unsigned align = AlignFlags(style);
    if (align == 0)
        return r.TopLeft();
    MeasureDC m;
    if (style.GetIncludeFont())
        m.dc.SelectFont(style.GetFont().GetLogFontZoomed(100));
    std::string text = GXGetCellDisplayText(control, row, col, style);
    fw::Size size = m.dc.GetTextExtent(text);
    // For horizontal alignment the text loses one character at a time while it is wider than the
    // rectangle plus one pixel, and it is re-measured each time. When the ellipsis attribute is 1,
    // three dots are counted after it, two once a single character is left; the loop never goes
    // below one character.
    if (align & 3) {
        const bool dots = style.GetUserAttribute(GX_IDS_UA_ELLIPSISTYPE).GetLongValue() == 1;
        int dotCount = 3;
        std::string shortened = text;
        while (size.cx > r.Width() + 1 && shortened.size() >= 2 && dotCount > 0) {
            shortened.pop_back();
            if (shortened.size() == 1)
                --dotCount;
            const std::string shown =
                dots ? shortened + std::string(static_cast<std::size_t>(dotCount), '.') : shortened;
            size = m.dc.GetTextExtent(shown);
        }
    }
    // Right alignment puts the end at right + 1, never left of r.left. Centring adds half the free
    // space: with r from 0 to 99 and a text 40 wide, right gives x 60 and centre gives 30. Bottom
    // and vertical centre work the same way, without the extra pixel.
    fw::Point p = r.TopLeft();
    if (align & 2)
        p.x = std::max(r.left, r.right - size.cx + 1);
    else if (align & 1)
        p.x = r.left + std::max(0, (r.right - size.cx - r.left + 1) / 2);
    if (align & 8)
        p.y = std::max(r.top, r.bottom - size.cy);
    else if (align & 4)
        p.y = r.top + std::max(0, (r.bottom - size.cy - r.top) / 2);
    return p;
}

// The bitmap is looked up by the cell's display text. On each axis the alignment moves it only
// when it is smaller than the inner rectangle; otherwise it stays at the top-left. Inner width 100
// and bitmap 40 give left + 30 for centre and right − 41 for right.
fw::Point GXGetCellBitmapOrigin(CGXControl& control, ROWCOL row, ROWCOL col,
                                const CGXStyle& style) {
    const fw::Dib* dib = GXGetDIBPool().LookupDIB(GXGetCellDisplayText(control, row, col, style));
    if (!dib)
        return {0, 0};
    const fw::Rect r = GXGetCellInnerScreenRect(control, row, col, style);
    const unsigned align = AlignFlags(style);
    fw::Point p = r.TopLeft();
    if (dib->Width() < r.Width()) {
        if (align & 1)
            p.x = r.left + (r.Width() - dib->Width()) / 2;
        else if (align & 2)
            p.x = r.right - dib->Width() - 1;
    }
    if (dib->Height() < r.Height()) {
        if (align & 4)
            p.y = r.top + (r.Height() - dib->Height()) / 2;
        else if (align & 8)
            p.y = r.bottom - dib->Height() - 1;  // measured from the bottom edge
    }
    return p;
}

// The window test compares against the client area in screen coordinates and only runs when the
// grid has a window. The screen test always runs, against 0 and the primary screen's size.
unsigned GXGetOffScreenFlags(CGXGridCore& grid, const fw::Rect& screenRect) {
    unsigned flags = 0;
    if (fw::Window* wnd = grid.GridWnd()) {
        const fw::Rect client = wnd->ClientToScreen(wnd->GetClientRect());
        if (screenRect.left < client.left || screenRect.right > client.right)
            flags |= 0x04;
        if (screenRect.top < client.top || screenRect.bottom > client.bottom)
            flags |= 0x08;
    }
    if (screenRect.left < 0 || screenRect.right > fw::GetSystemMetrics(fw::SM_CXSCREEN))
        flags |= 0x10;
    if (screenRect.top < 0 || screenRect.bottom > fw::GetSystemMetrics(fw::SM_CYSCREEN))
        flags |= 0x20;
    return flags;
}

// 0x02 and 0x01 compare the bitmap with the inner cell; the off-screen flags come from the
// bitmap's rectangle placed at its aligned origin.
unsigned GXCellBitmapNeedsTip(CGXControl& control, ROWCOL row, ROWCOL col, const CGXStyle& style) {
    const fw::Dib* dib = GXGetDIBPool().LookupDIB(GXGetCellDisplayText(control, row, col, style));
    if (!dib)
        return 0;
    const fw::Rect inner = GXGetCellInnerScreenRect(control, row, col, style);
    unsigned flags = inner.Height() < dib->Height() ? 0x02 : 0;
    const fw::Point o = GXGetCellBitmapOrigin(control, row, col, style);
    flags |=
        GXGetOffScreenFlags(*control.Grid(), {o.x, o.y, o.x + dib->Width(), o.y + dib->Height()});
    if (inner.Width() < dib->Width())
        flags |= 0x01;
    return flags;
}

// The shown part runs from the aligned origin to the nearer of the text rectangle's edge and the
// text's end. A one-pixel width shortfall is allowed: an extent of 80 shown in 79 sets nothing,
// shown in 78 sets 0x01.
unsigned GXCellTextNeedsTip(CGXControl& control, ROWCOL row, ROWCOL col, const CGXStyle& style) {
    if (style.GetIncludeFont() && style.GetFont().GetOrientation() > 0)
        return 0;  // rotated text gets no tip
    const fw::Rect r = GXGetCellTextScreenRect(control, row, col, style);
    const fw::Size extent = GXGetCellTextExtent(control, row, col, style);
    const fw::Point o = GXGetCellTextOrigin(control, row, col, style);
    const fw::Rect shown{o.x, o.y, std::min(r.right, o.x + extent.cx),
                         std::min(r.bottom, o.y + extent.cy)};
    unsigned flags = shown.Height() < extent.cy ? 0x02 : 0;
    flags |= GXGetOffScreenFlags(*control.Grid(), shown);
    if (shown.Width() + 1 < extent.cx)
        flags |= 0x01;
    return flags;
}

// --- the window --------------------------------------------------------------------------------

bool CGXCellTipWnd::Create(fw::Window* owner) {
    // A 1×1 placeholder; MoveTipWindow gives the real size.
    return CreatePopup(owner, {0, 0, 1, 1}, 0);
}

void CGXCellTipWnd::SetTipText(std::string text) {
    text_ = std::move(text);
    Invalidate();
}

void CGXCellTipWnd::SetTipBitmap(const fw::Dib* bitmap) {
    // Keeps its own copy of the bitmap. Null clears it, and GetTipBitmap then returns null.
    bitmap_ = bitmap ? *bitmap : fw::Dib();
    Invalidate();
}

void CGXCellTipWnd::MoveTipWindow(const fw::Rect& rect) {
    ShowAt(rect);
    Invalidate();
}

void CGXCellTipWnd::MoveTipWindowTo(int left, int top, int right, int bottom) {
    MoveTipWindow({left, top, right, bottom});
}

// A bitmap window without a bitmap draws nothing at all. The system colours are masked to their
// low 24 bits. Text is drawn unclipped at textRect_, and the black frame goes on last, over the
// edge.
void CGXCellTipWnd::OnPaint() {
    fw::PaintContext dc(*this);
    const fw::Rect client = GetClientRect();
    if (kind_ == GX_CELLTIP_BITMAP && bitmap_.IsNull())
        return;
    dc.FillSolidRect(client, GXGetSysColor(fw::COLOR_INFOBK) & 0xFFFFFFu);
    if (kind_ == GX_CELLTIP_TEXT) {
        dc.SelectFont(font_);
        dc.SetTextColor(GXGetSysColor(fw::COLOR_INFOTEXT) & 0xFFFFFFu);
        dc.SetBkMode(fw::TRANSPARENT);
        fw::Rect r = textRect_;
        dc.DrawText(text_, r, fw::DT_NOPREFIX | fw::DT_NOCLIP);
    } else {
        GXDrawDIB(dc, bitmap_, bitmapRect_, gxDibUnscaled, 0);
    }
    dc.FrameRect(client, fw::Brush::Solid(0x000000));
}

// The tip lies over the cell, so a move or click that reaches it hides it. CGXCellTips finds this
// out through IsWindowVisible.
void CGXCellTipWnd::OnMouseMove(fw::UINT, fw::Point) {
    ShowWindow(fw::SW_HIDE);
}
void CGXCellTipWnd::OnLButtonDown(fw::UINT, fw::Point) {
    ShowWindow(fw::SW_HIDE);
}
void CGXCellTipWnd::OnRButtonDown(fw::UINT, fw::Point) {
    ShowWindow(fw::SW_HIDE);
}
void CGXCellTipWnd::OnMButtonDown(fw::UINT, fw::Point) {
    ShowWindow(fw::SW_HIDE);
}

// --- the tip of text and bitmap cells
// ---------------------------------------------------------------

namespace {
// A control that edits in an edit window shows "#BMP" texts as text, not as pictures.
bool HasEditWindow(const CGXControl& control) {
    // True for the edit-control class or for a control whose window is an fw::Edit.
    return control.IsKindOfControlClass(CGXEditControl::kClassInfo) ||
           control.IsWndKindOf<fw::Edit>();
}
}  // namespace

// Null control gives 0. Bitmap texts take the bitmap test; wrapped text never gets a tip; all
// other text takes the text test.
unsigned CGXCellTipStatic::NeedTip(ROWCOL row, ROWCOL col, const CGXStyle& style) {
    if (!control_)
        return 0;
    const std::string text = GXGetCellDisplayText(*control_, row, col, style);
    if (IsBitmapText(text) && !HasEditWindow(*control_))
        return GXCellBitmapNeedsTip(*control_, row, col, style);
    if (style.GetIncludeWrapText() && style.GetWrapText())
        return 0;
    return GXCellTextNeedsTip(*control_, row, col, style);
}

// Must pick the kind by the same rule as NeedTip, because OnDelay chooses the window from this
// answer.
unsigned CGXCellTipStatic::GetTipKind(ROWCOL row, ROWCOL col, const CGXStyle& style) {
    if (!control_)
        return GX_CELLTIP_TEXT;
    return IsBitmapText(GXGetCellDisplayText(*control_, row, col, style)) &&
                   !HasEditWindow(*control_)
               ? GX_CELLTIP_BITMAP
               : GX_CELLTIP_TEXT;
}

// Goes by the window's own kind, so each window gets the setup that matches how it paints.
void CGXCellTipStatic::InitTipWnd(ROWCOL row, ROWCOL col, const CGXStyle& style,
                                  CGXCellTipWnd* wnd) {
    if (!control_ || !wnd)
        return;
    if (wnd->GetKind() == GX_CELLTIP_BITMAP)
        InitBitmapTip(row, col, style, *wnd);
    else
        InitTextTip(row, col, style, *wnd);
}

void CGXCellTipStatic::InitTextTip(ROWCOL row, ROWCOL col, const CGXStyle& style,
                                   CGXCellTipWnd& wnd) {
    CGXGridCore& grid = *control_->Grid();
    wnd.SetTipText(GXGetCellDisplayText(*control_, row, col, style));
    // Font built at zoom 100, then scaled by the grid's zoom with integer division: a height of
    // −13 at zoom 150 becomes −19.
    fw::LogFont font = style.GetFont().GetLogFontZoomed(100);
    const int zoom = grid.GetZoom();
    font.height = font.height * zoom / 100;
    font.width = font.width * zoom / 100;
    wnd.SetTipFont(font);

    const fw::Rect cell = GXGetCellInnerScreenRect(*control_, row, col, style);
    const fw::Rect clip = GXGetCellTextScreenRect(*control_, row, col, style);
    fw::Size extent = GXGetCellTextExtent(*control_, row, col, style);
    // Padding around the text inside the tip: 6 pixels across, 2 down.
    extent.cx += 6;
    extent.cy += 2;
    const unsigned need = GXCellTextNeedsTip(*control_, row, col, style);
    const fw::Point origin = GXGetCellTextOrigin(*control_, row, col, style);
    const bool hCentre =
        style.GetIncludeHorizontalAlignment() && style.GetHorizontalAlignment() == fw::DT_CENTER;
    const bool vCentre =
        style.GetIncludeVerticalAlignment() && style.GetVerticalAlignment() == fw::DT_VCENTER;
    const int screenW = fw::GetSystemMetrics(fw::SM_CXSCREEN);
    const int screenH = fw::GetSystemMetrics(fw::SM_CYSCREEN);

    int width = extent.cx, height = extent.cy;
    // Unless the text runs past the screen horizontally, the width also covers the gap between
    // cell and text origin. When the text is centred or stays inside the client area, the width is
    // at least the cell width + 1, but no wider than the distance to the screen's right edge + 1.
    if (!(need & 0x10)) {
        width += origin.x - cell.left;
        if (hCentre || !(need & 0x04))
            width = std::max(width, std::min(cell.Width() + 1, screenW - cell.left + 1));
    }
    // Same as the width, vertically: the height covers the origin's offset and, when centred or
    // inside the client area, at least the cell height up to the screen's bottom.
    if (!(need & 0x20)) {
        height += origin.y - cell.top;
        if (vCentre || !(need & 0x08))
            height = std::max(height, std::min(cell.Height(), screenH - cell.top));
    }
    // Capped at the screen size, then shifted so the window fits on screen: on a 1920-wide screen
    // a cell at x 1900 with width 100 gives left 1820.
    width = std::min(width, screenW);
    height = std::min(height, screenH);
    const int left = std::clamp(cell.left, 0, std::max(0, screenW - width));
    const int top = std::clamp(cell.top, 0, std::max(0, screenH - height));
    wnd.MoveTipWindow({left, top, left + width, top + height});

    // The text's place on the screen, as large as its extent but no larger than the part of
    // the cell the text is drawn in.
    fw::Rect shown{origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy};
    shown.right = std::min(shown.right, std::max(clip.right, shown.left));
    shown.bottom = std::min(shown.bottom, std::max(clip.bottom, shown.top));
    // Text position relative to the tip window. Text that ran off the screen starts 2 pixels in;
    // bottom-aligned text moves up one pixel. The size is kept from the shown part.
    fw::Rect text{shown.left - left, shown.top - top, 0, 0};
    if (need & 0x10)
        text.left = 2;
    text.left = std::max(0, text.left);
    text.top = std::max(0, text.top);
    if (style.GetIncludeVerticalAlignment() && style.GetVerticalAlignment() == fw::DT_BOTTOM)
        text.top = std::max(0, text.top - 1);
    text.right = text.left + shown.Width();
    text.bottom = text.top + shown.Height();
    wnd.SetTextRect(text);
}

// No pool bitmap means the window stays as it was, hidden, so OnDelay does not count it as shown.
void CGXCellTipStatic::InitBitmapTip(ROWCOL row, ROWCOL col, const CGXStyle& style,
                                     CGXCellTipWnd& wnd) {
    const fw::Dib* dib = GXGetDIBPool().LookupDIB(GXGetCellDisplayText(*control_, row, col, style));
    if (!dib)
        return;
    wnd.SetTipBitmap(dib);
    const unsigned align = AlignFlags(style);
    const fw::Rect cell = GXGetCellInnerScreenRect(*control_, row, col, style);
    fw::Rect r = cell;
    // The window starts at the inner cell's top-left and is at least the bitmap plus one pixel
    // each way. A bottom-aligned bitmap taller than the cell moves the window up until its bottom
    // meets the cell's bottom.
    r.right = std::max(r.right, r.left + dib->Width() + 1);
    r.bottom = std::max(r.bottom, r.top + dib->Height() + 1);
    if ((align & 8) && dib->Height() > cell.Height())
        r.Offset(0, cell.bottom - r.bottom);
    const int screenW = fw::GetSystemMetrics(fw::SM_CXSCREEN);
    const int screenH = fw::GetSystemMetrics(fw::SM_CYSCREEN);
    // Moved left or up to fit the screen, but never past 0.
    if (r.right > screenW)
        r.Offset(std::max(-r.left, screenW - r.right), 0);
    if (r.bottom > screenH)
        r.Offset(0, std::max(-r.top, screenH - r.bottom));
    wnd.MoveTipWindowTo(r.left, r.top, r.right, r.bottom);
    // The bitmap's place inside the window follows the alignment only on an axis where it is
    // smaller than the cell.
    fw::Rect b{0, 0, dib->Width(), dib->Height()};
    if (dib->Width() < cell.Width()) {
        if (align & 1)
            b.Offset((r.Width() - dib->Width()) / 2, 0);
        else if (align & 2)
            b.Offset(r.Width() - dib->Width() - 1, 0);
    }
    if (dib->Height() < cell.Height()) {
        if (align & 4)
            b.Offset(0, (r.Height() - dib->Height()) / 2);
        else if (align & 8)
            b.Offset(0, r.Height() - dib->Height() - 1);
    }
    wnd.SetBitmapRect(b);
}

// --- showing tips ------------------------------------------------------------------------------

// The delay runs on a hidden framework window's timer.
class CGXCellTips::Timer : public fw::Window {
public:
    // A hidden window with no owner and an empty rectangle, used only for its timer.
    explicit Timer(CGXCellTips& tips) : tips_(tips) { Create(nullptr, {0, 0, 0, 0}, 0, 0); }

protected:
    // One-shot: the timer is killed before OnDelay, so it fires once per StartDelay.
    void OnTimer(fw::UINT_PTR id) override {
        KillTimer(id);
        tips_.OnDelay();
    }

private:
    CGXCellTips& tips_;
};

CGXCellTips::CGXCellTips(CGXGridCore& grid, unsigned delayMs) : grid_(grid), delayMs_(delayMs) {}

CGXCellTips::~CGXCellTips() = default;

// shown_ can point to a window that hid itself through its own mouse handlers, so visibility is
// checked on every call.
CGXCellTipWnd* CGXCellTips::GetShownTip() const {
    return shown_ && shown_->IsWindowVisible() ? shown_ : nullptr;
}

void CGXCellTips::Hide() {
    if (shown_)
        shown_->ShowWindow(fw::SW_HIDE);
    shown_ = nullptr;
}

// A point outside any cell counts as GX_INVALID. The same cell returns early so the running delay
// keeps going; a move off all cells hides the tip and stops the delay without starting a new one.
void CGXCellTips::OnGridMouseMove(fw::Point client) {
    ROWCOL row = GX_INVALID, col = GX_INVALID;
    if (!grid_.CalcCellFromPoint(client, row, col))
        row = col = GX_INVALID;
    if (row == row_ && col == col_)
        return;
    Hide();
    row_ = row;
    col_ = col;
    StopDelay();
    if (row != GX_INVALID)
        StartDelay(delayMs_);
}

void CGXCellTips::Reset() {
    Hide();
    StopDelay();
    row_ = col_ = GX_INVALID;
}

// The timer window is made on first use. Id 1 is reused, so a new call restarts the delay.
void CGXCellTips::StartDelay(unsigned ms) {
    if (!timer_)
        timer_ = std::make_unique<Timer>(*this);
    timer_->SetTimer(1, ms);
}

void CGXCellTips::StopDelay() {
    if (timer_)
        timer_->KillTimer(1);
}

// Without a grid window, or with no cell, nothing happens.
void CGXCellTips::OnDelay() {
    if (row_ == GX_INVALID || !grid_.GridWnd())
        return;
    // A style composed now: the grid's lookup may hold one from before the last change.
    std::unique_ptr<CGXStyle> owned = grid_.CreateStyle();
    grid_.ComposeStyleRowCol(row_, col_, owned.get());
    const CGXStyle& style = *owned;
    CGXControl* control = grid_.GetRegisteredControl(style.GetControl());
    if (!control)
        return;
    if (control->NeedCellTip(row_, col_, style) == 0)
        return;
    const unsigned kind = control->GetCellTipKind(row_, col_, style);
    // One window per kind, created on first need and reused. A kind other than the two known ones
    // returns before any window is made.
    std::unique_ptr<CGXCellTipWnd>& wnd = kind == GX_CELLTIP_BITMAP ? bitmapTip_ : textTip_;
    if (kind != GX_CELLTIP_BITMAP && kind != GX_CELLTIP_TEXT)
        return;
    if (!wnd) {
        wnd = std::make_unique<CGXCellTipWnd>(kind);
        wnd->Create(grid_.GridWnd());
    }
    // The previous tip goes away before the new one is set up. shown_ is set only if InitCellTip
    // left the window visible.
    Hide();
    control->InitCellTip(row_, col_, style, wnd.get());
    if (wnd->IsWindowVisible())
        shown_ = wnd.get();
    grid_.RecycleStyle(std::move(owned));
}

// --- the cell-tip plug-in --------------------------------------------------------------------

class CGXCellTipPlugin::Tips : public CGXCellTips {
public:
    // Runs the delay on the grid window's timer GX_CELLTIP_TIMER instead of a hidden Timer window;
    // while the plug-in has no window, no delay runs.
    Tips(CGXCellTipPlugin& plugin, CGXGridCore& grid, unsigned delayMs)
        : CGXCellTips(grid, delayMs), plugin_(plugin) {}

protected:
    void StartDelay(unsigned ms) override {
        if (fw::Window* w = plugin_.GetWindow())
            w->SetTimer(GX_CELLTIP_TIMER, ms);
    }
    void StopDelay() override {
        if (fw::Window* w = plugin_.GetWindow())
            w->KillTimer(GX_CELLTIP_TIMER);
    }

private:
    CGXCellTipPlugin& plugin_;
};

CGXCellTipPlugin::CGXCellTipPlugin(CGXGridCore& grid, unsigned delayMs)
    : tips_(std::make_unique<Tips>(*this, grid, delayMs)) {}

CGXCellTipPlugin::~CGXCellTipPlugin() = default;

CGXCellTipWnd* CGXCellTipPlugin::GetShownTip() const {
    return tips_->GetShownTip();
}

// Mouse moves with a held button, and the listed clicks, keys, wheel, scroll, focus loss, cancel
// and destroy messages, reset the tips. Other messages pass untouched.
void CGXCellTipPlugin::OnMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam,
                                 fw::LRESULT&) {
    switch (message) {
        case fw::WM_MOUSEMOVE:
            // A held button drags or selects: no tips meanwhile.
            if (wParam & (fw::MK_LBUTTON | fw::MK_MBUTTON | fw::MK_RBUTTON))
                tips_->Reset();
            else
                tips_->OnGridMouseMove({fw::GET_X_LPARAM(lParam), fw::GET_Y_LPARAM(lParam)});
            return;
        // Only its own timer id is handled: it is killed so it fires once, the tip is shown only
        // once the grid is initialized, and m_bExitMessage is set; other timers pass unmarked.
        case fw::WM_TIMER:
            if (wParam == GX_CELLTIP_TIMER) {
                if (fw::Window* w = GetWindow())
                    w->KillTimer(GX_CELLTIP_TIMER);
                if (tips_->Grid().IsInitialized())
                    tips_->OnDelay();
                m_bExitMessage = true;
            }
            return;
        case fw::WM_LBUTTONDOWN:
        case fw::WM_MBUTTONDOWN:
        case fw::WM_RBUTTONDOWN:
        case fw::WM_LBUTTONDBLCLK:
        case fw::WM_MBUTTONDBLCLK:
        case fw::WM_RBUTTONDBLCLK:
        case fw::WM_MOUSEWHEEL:
        case fw::WM_KEYDOWN:
        case fw::WM_SYSKEYDOWN:
        case fw::WM_KILLFOCUS:
        case fw::WM_VSCROLL:
        case fw::WM_HSCROLL:
        case fw::WM_CANCELMODE:
        case fw::WM_DESTROY:
            tips_->Reset();
            return;
        default:
            return;
    }
}
