/*
 * Opens a calendar as a pop-up window beside an anchor rectangle, flipped to the other side
 * wherever it would pass the work area's right or bottom edge. Losing the focus to another window
 * closes it, either choosing or cancelling.
 */
#include "grid/extras/CGXBPopupCalendar.h"

#include "grid/extras/GXExtrasSupport.h"

CGXBPopupCalendar::CGXBPopupCalendar() {
    panelOptions_ = 0x39C000;
    inMonthOptions_ = 0x181;
    SetBehaviour(kFitFonts | kNaturalSize | kKeyboard);
}

bool CGXBPopupCalendar::CreatePopup(unsigned style, const fw::Rect& anchor, fw::Window* owner) {
    const fw::Size size = NaturalSize();
    const fw::Rect work = GXWorkAreaAt({anchor.left, anchor.bottom});
    int x = 0;
    int y = 0;
    // Bit 1 of the style puts the calendar under the anchor; otherwise it goes to the anchor's
    // right. For example, with left 100, width 200 and work right 250, 300 > 250 gives x = right −
    // 200.
    if (style & 1) {
        x = anchor.left + size.cx > work.right ? anchor.right - size.cx : anchor.left;
        y = anchor.bottom + size.cy > work.bottom ? anchor.top - size.cy : anchor.bottom;
    } else {
        x = anchor.right + size.cx > work.right ? anchor.left - size.cx : anchor.right;
        y = anchor.bottom + size.cy > work.bottom ? anchor.top - size.cy : anchor.bottom;
    }
    // Bit 1 only picks the placement, so it is cleared before the style reaches Create.
    const unsigned windowStyle = (style & ~1u) | fw::WS_POPUP | fw::WS_VISIBLE;
    return Create(windowStyle, {x, y, x + size.cx, y + size.cy}, owner, 0);
}

void CGXBPopupCalendar::OnKillFocus(fw::Window* newFocus) {
    CGXBCalendar::OnKillFocus(newFocus);
    // The focus going to another window, or to none (the program lost the focus), ends it.
    if (newFocus == this || !IsWindowVisible())
        return;
    // A box must be selected for a choice.
    if (acceptOnDeactivation && GetSelectedBox() >= 0)
        Choose();
    else
        Cancel();
}
