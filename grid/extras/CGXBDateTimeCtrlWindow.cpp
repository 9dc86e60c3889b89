// The date-time control as a window: its fields laid out and scrolled into view, the services
// its gadgets ask of it, painting, keyboard and mouse, and the drop-down calendar.
#include "grid/extras/CGXBDateTimeCtrl.h"

#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/PaintContext.h"
#include "framework/window/VirtualKeys.h"
#include "grid/core/CGXSysColorCache.h"
#include "grid/core/GXLibraryState.h"
#include "grid/extras/CGXBPopupCalendar.h"

#include <QDate>
#include <QString>

#include <algorithm>

namespace {

// WindowProc answers this message by rebuilding the gadgets, then still passes it on to the base
// window procedure.
constexpr fw::UINT WM_SETTINGCHANGE = 0x001A;
// WindowProc handles these two pop-up calendar messages. The first takes the calendar's date and
// the second only discards the calendar. Both return 0 without reaching the base procedure.
constexpr fw::UINT kMsgChosen = 2007;
constexpr fw::UINT kMsgCancelled = 2008;
// Added to the pop-up calendar's panel options and to the options of the shown month's days.
constexpr unsigned kCalendarPanelOptions = 0x1000200;
constexpr unsigned kCalendarBoxOptions = 0x102;

}  // namespace

// --- fields and layout -------------------------------------------------------------------------

int CGXBDateTimeCtrl::FirstFieldIndex() const {
    // Fixed gadgets sit below fixedCount_, so the scan starts at the first field. The result is -1
    // when no later gadget carries kEnabled, and SetCurrent ignores that value.
    for (int i = fixedCount_; i < static_cast<int>(gadgets_.size()); ++i)
        if (gadgets_[static_cast<std::size_t>(i)]->flags & CGXBDTGadget::kEnabled)
            return i;
    return -1;
}

int CGXBDateTimeCtrl::LastFieldIndex() const {
    // The mirror scan runs backwards and stops at fixedCount_, so the spin and button gadgets are
    // never taken as the last field.
    for (int i = static_cast<int>(gadgets_.size()) - 1; i >= fixedCount_; --i)
        if (gadgets_[static_cast<std::size_t>(i)]->flags & CGXBDTGadget::kEnabled)
            return i;
    return -1;
}

bool CGXBDateTimeCtrl::IsFirstField() const {
    // With no enabled field and no current gadget, both sides are -1, so this and IsLastField both
    // report true.
    return current_ == FirstFieldIndex();
}

bool CGXBDateTimeCtrl::IsLastField() const {
    return current_ == LastFieldIndex();
}

// Repeating the current index or passing -1 does nothing. The old gadget is deactivated before the
// new one becomes current.
void CGXBDateTimeCtrl::SetCurrent(int index) {
    if (index == current_ || index < 0)
        return;
    if (current_ >= 0)
        gadgets_[static_cast<std::size_t>(current_)]->Activate(false);
    current_ = index;
    // Without focus the new field is only remembered. OnSetFocus activates it later.
    if (GetFocus() == this)
        gadgets_[static_cast<std::size_t>(current_)]->Activate(true);
    ScrollIntoView(index);
    // The whole window is repainted because a changed scroll_ shifts every field.
    Invalidate(false);
}

void CGXBDateTimeCtrl::MoveField(bool forward) {
    if (current_ < 0)
        return;
    const int n = static_cast<int>(gadgets_.size());
    // The scan stops at fixedCount_ going back and at the end going forward, without wrapping.
    // Literal gadgets lack kEnabled and are stepped over, and at either end the current field
    // stays.
    for (int i = current_ + (forward ? 1 : -1); i >= fixedCount_ && i < n; i += forward ? 1 : -1) {
        if (gadgets_[static_cast<std::size_t>(i)]->flags & CGXBDTGadget::kEnabled) {
            SetCurrent(i);
            return;
        }
    }
}

fw::Rect CGXBDateTimeCtrl::GadgetArea() const {
    fw::Rect r = GetClientRect();
    if (GetExStyle() & fw::WS_EX_CLIENTEDGE)
        r.Inflate(-2, -2);
    return r;
}

void CGXBDateTimeCtrl::LayoutGadgets() {
    if (!IsCreated())
        return;
    // A one-pixel image gives a device context with font_ selected, so CalcSize can measure text
    // before anything is painted.
    QImage probe(1, 1, QImage::Format_ARGB32);
    fw::DeviceContext dc(&probe);
    dc.SelectFont(font_);
    const fw::Rect client = GadgetArea();
    int right = client.right;
    // reserved_ sums the fixed gadgets' widths; ScrollIntoView keeps fields from scrolling under
    // them.
    reserved_ = 0;
    int x = client.left + 1;
    for (std::size_t i = 0; i < gadgets_.size(); ++i) {
        CGXBDTGadget& g = *gadgets_[i];
        g.CalcSize(dc);
        const int w = g.rect.Width();
        // A gadget whose CalcSize leaves bottom at -1 takes the full gadget area height.
        const int h = g.rect.bottom == -1 ? client.Height() : g.rect.Height();
        if (g.flags & CGXBDTGadget::kFixed) {
            // Fixed gadgets are packed from the right edge leftwards at full height. Fields run
            // left to right from one pixel inside, in unscrolled coordinates.
            g.rect = {right - w, client.top, right, client.bottom};
            right -= w;
            reserved_ += w;
        } else {
            // Fields are centred vertically, for example height 14 in an area 20 high gives top +
            // 3. A field taller than the area is pinned to the top.
            const int top = client.top + std::max(0, (client.Height() - h) / 2);
            g.rect = {x, top, x + w, top + h};
            x += w;
        }
    }
    if (current_ >= 0)
        ScrollIntoView(current_);
}

// Example: area left 2, right 100, reserved_ 20 gives limit 79. A field at 90..110 with scroll_ 0
// overhangs by 31, so scroll_ becomes 31. A later field at 3..20 then sits left of 3, so scroll_
// returns to 3-2-1 = 0.
void CGXBDateTimeCtrl::ScrollIntoView(int index) {
    if (index < fixedCount_)
        return;
    const fw::Rect r = gadgets_[static_cast<std::size_t>(index)]->rect;
    const fw::Rect c = GadgetArea();
    const int left = r.left - scroll_;
    const int right = r.right - scroll_;
    const int limit = c.right - 1 - reserved_;
    if (left < c.left + 1)
        scroll_ = r.left - c.left - 1;
    else if (right > limit)
        scroll_ += right - limit;
    // The offset never goes below zero, so the first field can't drift right of its home position.
    scroll_ = std::max(0, scroll_);
}

int CGXBDateTimeCtrl::GadgetFromPoint(fw::Point p) const {
    // The fixed gadgets (spin, button) never take the field focus, so they carry no enabled bit;
    // they answer the mouse wherever they stand.
    for (int i = 0; i < fixedCount_; ++i) {
        const CGXBDTGadget& g = *gadgets_[static_cast<std::size_t>(i)];
        if ((g.flags & (CGXBDTGadget::kEnabled | CGXBDTGadget::kMouse)) && g.rect.Contains(p))
            return i;
    }
    int last = -1;
    // The y coordinate is ignored for fields. The first enabled field whose scrolled right edge
    // reaches x is chosen; a point right of them all gets the last enabled field, and one left of
    // them the first.
    for (int i = fixedCount_; i < static_cast<int>(gadgets_.size()); ++i) {
        const CGXBDTGadget& g = *gadgets_[static_cast<std::size_t>(i)];
        if (!(g.flags & CGXBDTGadget::kEnabled))
            continue;
        if (g.rect.right - scroll_ >= p.x)
            return i;
        last = i;
    }
    return last;
}

fw::Point CGXBDateTimeCtrl::ToGadget(const CGXBDTGadget& g, fw::Point p) const {
    // This converts a client point into layout coordinates: fields add scroll_, while fixed
    // gadgets never scroll.
    return (g.flags & CGXBDTGadget::kFixed) ? p : fw::Point{p.x + scroll_, p.y};
}

// --- owner services ----------------------------------------------------------------------------

void CGXBDateTimeCtrl::InvalidateGadget(const CGXBDTGadget& g) {
    if (!IsCreated())
        return;
    fw::Rect r = g.rect;
    // Field rectangles are in layout coordinates, so they are shifted by -scroll_ to the client
    // position that is actually painted.
    if (!(g.flags & CGXBDTGadget::kFixed))
        r.Offset(-scroll_, 0);
    InvalidateRect(r, false);
}

void CGXBDateTimeCtrl::CaptureGadget(CGXBDTGadget* g) {
    // The captured gadget alone receives later button-up and mouse-move events; passing null
    // releases the capture.
    capture_ = g;
    if (g)
        SetCapture();
    else
        ReleaseCapture();
}

void CGXBDateTimeCtrl::StartGadgetTimer(CGXBDTGadget* g, unsigned ms) {
    // Any timer the gadget already runs is stopped first, so each gadget has at most one. Ids
    // count up from 100 and are never reused.
    StopGadgetTimer(g);
    const fw::UINT_PTR id = nextTimer_++;
    timers_[id] = g;
    SetTimer(id, ms);
}

void CGXBDateTimeCtrl::StopGadgetTimer(CGXBDTGadget* g) {
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->second == g) {
            KillTimer(it->first);
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

void CGXBDateTimeCtrl::OnTimer(fw::UINT_PTR id) {
    // Ids with no entry, such as a timer stopped after its tick was queued, are ignored.
    const auto it = timers_.find(id);
    if (it != timers_.end())
        it->second->OnTimer();
}

fw::ColorRef CGXBDateTimeCtrl::BackColor() const {
    // A disabled control paints with the button face colour rather than the window colour.
    return IsWindowEnabled() ? CGXSysColorCache::Instance().clrWindow
                             : fw::GetSysColor(fw::COLOR_BTNFACE);
}

fw::ColorRef CGXBDateTimeCtrl::TextColor() const {
    return CGXSysColorCache::Instance().clrWindowText;
}

// --- painting ----------------------------------------------------------------------------------

void CGXBDateTimeCtrl::DrawGadgets(fw::DeviceContext& dc) {
    dc.SelectFont(font_);
    // Fixed gadgets are drawn first without the scroll offset.
    for (int i = 0; i < fixedCount_; ++i) gadgets_[static_cast<std::size_t>(i)]->Draw(dc);
    const int saved = dc.SaveDC();
    // Excluding their rectangles keeps scrolled fields from painting over the spin or button.
    for (int i = 0; i < fixedCount_; ++i)
        dc.ExcludeClipRect(gadgets_[static_cast<std::size_t>(i)]->rect);
    // Shifting the viewport by -scroll_ maps the fields' layout coordinates to their scrolled
    // screen position. RestoreDC then hands the caller back its own state.
    dc.OffsetViewportOrg(-scroll_, 0);
    for (std::size_t i = static_cast<std::size_t>(fixedCount_); i < gadgets_.size(); ++i)
        gadgets_[i]->Draw(dc);
    dc.RestoreDC(saved);
}

void CGXBDateTimeCtrl::OnPaint() {
    fw::PaintContext dc(*this);
    const fw::Rect client = GetClientRect();
    // Everything is drawn into a memory bitmap and copied to the screen in one blit. The max with
    // 1 keeps the bitmap non-empty for a zero-size window.
    fw::Bitmap bmp = fw::Bitmap::Create(std::max(1, client.Width()), std::max(1, client.Height()));
    fw::DeviceContext mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectBitmap(bmp);
    mem.FillSolidRect(client, BackColor());
    if (GetExStyle() & fw::WS_EX_CLIENTEDGE) {
        // Two nested frames, sunken, in the library's cached colours.
        const CGXSysColorCache& c = CGXSysColorCache::Instance();
        fw::Rect edge = client;
        mem.Draw3dRect(edge, c.clrBtnShadow, c.clrBtnHilite);
        edge.Inflate(-1, -1);
        mem.Draw3dRect(edge, c.clr3DDkShadow, c.clr3DLight);
        // Gadgets are clipped to the area inside the two-pixel border so they can't overwrite it.
        mem.IntersectClipRect(GadgetArea());
    }
    DrawGadgets(mem);
    mem.Flush();
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, fw::SRCCOPY);
}

void CGXBDateTimeCtrl::OnSize(UINT type, int cx, int cy) {
    fw::Window::OnSize(type, cx, cy);
    // The layout is redone because fixed gadgets anchor to the right edge and fields centre on the
    // new height.
    LayoutGadgets();
    Invalidate(false);
}

// --- input -------------------------------------------------------------------------------------

bool CGXBDateTimeCtrl::OnKeyDown(UINT vk, UINT, UINT) {
    const bool shift = fw::IsKeyDown(fw::VK_SHIFT);
    switch (vk) {
        case fw::VK_LEFT:
            MoveField(false);
            return true;
        case fw::VK_RIGHT:
            MoveField(true);
            return true;
        // Tab and Shift+Tab move between fields here. WM_CHAR swallows the tab character, and at
        // either end the key is still consumed.
        case fw::VK_TAB:
            MoveField(!shift);
            return true;
        default:
            break;
    }
    // F4 opens the calendar only with the drop-down style, but it is consumed either way.
    if (vk == fw::VkFunction(4)) {
        if (GetStyle() & kStyleDropDown)
            DropDownCalendar();
        return true;
    }
    if (current_ >= 0)
        return gadgets_[static_cast<std::size_t>(current_)]->OnKeyDown(vk);
    return false;
}

bool CGXBDateTimeCtrl::OnSysKeyDown(UINT vk, UINT repeat, UINT flags) {
    // Alt+Down opens the calendar only with the drop-down style; otherwise the key goes to the
    // base handler.
    if (vk == fw::VK_DOWN && (GetStyle() & kStyleDropDown)) {
        DropDownCalendar();
        return true;
    }
    return fw::Window::OnSysKeyDown(vk, repeat, flags);
}

bool CGXBDateTimeCtrl::OnChar(UINT ch, UINT, UINT) {
    if (ch == '\t' || current_ < 0)
        return true;
    // Typing a separator jumps ahead. With picture "dd/MM", a '/' typed in the day field matches
    // the literal that follows and moves to the month. A blank literal is matched by a space.
    const std::size_t next = static_cast<std::size_t>(current_) + 1;
    if (next < gadgets_.size()) {
        if (auto* s = dynamic_cast<CGXBDTStaticGadget*>(gadgets_[next].get())) {
            const QString text = QString::fromStdString(s->Text()).trimmed();
            // The key code is read as one UCS-4 code point for the comparison.
            const QString typed = QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1);
            if ((text.isEmpty() && ch == ' ') || (!text.isEmpty() && typed == text)) {
                MoveField(true);
                return true;
            }
        }
    }
    gadgets_[static_cast<std::size_t>(current_)]->OnChar(static_cast<char32_t>(ch));
    return true;
}

void CGXBDateTimeCtrl::OnLButtonDown(UINT flags, fw::Point p) {
    const int index = GadgetFromPoint(p);
    if (index < 0)
        return;
    CGXBDTGadget& g = *gadgets_[static_cast<std::size_t>(index)];
    // Clicking a field focuses the control and makes that field current. Clicking the spin or
    // button only takes focus and leaves the current field as it was.
    if (!(g.flags & CGXBDTGadget::kFixed)) {
        if (GetFocus() != this)
            SetFocus();
        SetCurrent(index);
    } else if (GetFocus() != this) {
        SetFocus();
    }
    // Only gadgets flagged kMouse get the click, in their own coordinates.
    if (g.flags & CGXBDTGadget::kMouse)
        g.OnLButtonDown(flags, ToGadget(g, p));
}

void CGXBDateTimeCtrl::OnLButtonUp(UINT flags, fw::Point p) {
    if (capture_)
        capture_->OnLButtonUp(flags, ToGadget(*capture_, p));
}

void CGXBDateTimeCtrl::OnMouseMove(UINT flags, fw::Point p) {
    if (capture_)
        capture_->OnMouseMove(flags, ToGadget(*capture_, p));
}

void CGXBDateTimeCtrl::OnCancelMode() {
    // Both the capturing gadget and the current field are told, since either may hold transient
    // state.
    if (capture_)
        capture_->OnCancelMode();
    if (current_ >= 0)
        gadgets_[static_cast<std::size_t>(current_)]->OnCancelMode();
}

void CGXBDateTimeCtrl::OnSetFocus(fw::Window* old) {
    fw::Window::OnSetFocus(old);
    // Tabbing in starts at the first field, tabbing back in at the last one.
    if (fw::IsKeyDown(fw::VK_TAB)) {
        if (current_ >= 0)
            gadgets_[static_cast<std::size_t>(current_)]->Activate(false);
        current_ = fw::IsKeyDown(fw::VK_SHIFT) ? LastFieldIndex() : FirstFieldIndex();
        if (current_ >= 0)
            ScrollIntoView(current_);
    }
    // Focus gained by a click or programmatically keeps the current field, falling back to the
    // first one.
    if (current_ < 0)
        current_ = FirstFieldIndex();
    if (current_ >= 0)
        gadgets_[static_cast<std::size_t>(current_)]->Activate(true);
    Invalidate(false);
}

void CGXBDateTimeCtrl::OnKillFocus(fw::Window* next) {
    fw::Window::OnKillFocus(next);
    // current_ is kept, so focus returning without Tab resumes the same field.
    if (current_ >= 0)
        gadgets_[static_cast<std::size_t>(current_)]->Activate(false);
}

// --- calendar ----------------------------------------------------------------------------------

std::unique_ptr<CGXBPopupCalendar> CGXBDateTimeCtrl::CreatePopupCalendar() {
    return std::make_unique<CGXBPopupCalendar>();
}

bool CGXBDateTimeCtrl::DropDownCalendar() {
    // A numeric field's Commit runs before value_ is read for the calendar's starting date.
    if (current_ >= 0)
        if (auto* n = dynamic_cast<CGXBDTNumericGadget*>(
                gadgets_[static_cast<std::size_t>(current_)].get()))
            n->Commit();
    // Suppression covers only the creation of the pop-up and is cleared whichever way it ends.
    GXSetActivationSuppressed(true);
    if (calendar_)
        calendar_.release()->deleteLater();
    calendar_ = CreatePopupCalendar();
    // The calendar shows the value selected, and a click selects a day rather than toggling
    // it: a click on the shown day picks it, it does not leave nothing selected for Enter.
    calendar_->SetPanelOptions(calendar_->GetPanelOptions() | kCalendarPanelOptions);
    calendar_->SetInMonthOptions(calendar_->GetInMonthOptions() | kCalendarBoxOptions);
    const auto p = GXOleDateToParts(value_);
    // A value GXOleDateToParts cannot break down starts the calendar on today's date.
    const QDate date = p ? QDate(p->year, p->month, p->day) : QDate::currentDate();
    calendar_->SetCurrentDate(date, false);
    // If the pop-up cannot be created, calendar_ is left null. The method still returns true.
    if (!calendar_->CreatePopup(1, GetWindowRect(), this))
        calendar_.reset();
    else
        calendar_->SelectDate(date, true);
    GXSetActivationSuppressed(false);
    return true;
}

fw::LRESULT CGXBDateTimeCtrl::WindowProc(fw::Message& msg) {
    switch (msg.id) {
        case kMsgChosen:
            if (calendar_) {
                // With no selected day, the calendar's current date is used instead.
                const QDate d = calendar_->GetSelectedDate().isValid()
                                    ? calendar_->GetSelectedDate()
                                    : calendar_->GetCurrentDate();
                // Only year, month and day are replaced, so the time of day is kept; a value with
                // fraction .75 stays at 18:00:00. The result goes through Apply like any edit.
                auto p = GXOleDateToParts(value_);
                if (p && d.isValid()) {
                    p->year = d.year();
                    p->month = d.month();
                    p->day = d.day();
                    if (const auto v = GXOleDateFromParts(*p))
                        Apply(*v, 7, 3);
                }
                // The calendar is discarded even when Apply rejects the date.
                calendar_.release()->deleteLater();
            }
            return 0;
        case kMsgCancelled:
            if (calendar_)
                calendar_.release()->deleteLater();
            return 0;
        case WM_SETTINGCHANGE:
            BuildGadgets();
            break;
        case fw::WM_SYSCOLORCHANGE:
            CGXSysColorCache::Instance().Update();
            // The shared colour cache is refreshed before each gadget is told.
            for (auto& g : gadgets_) g->OnSysColorChange();
            break;
        case fw::WM_DESTROY:
            ClearGadgets();
            break;
        case fw::WM_SETFONT:
            // wParam is read as a pointer to a LogFont, and null selects the default GUI font.
            // Layout is redone because gadget widths depend on the font; a nonzero lParam also
            // repaints.
            font_ = msg.wParam ? *reinterpret_cast<const fw::LogFont*>(msg.wParam)
                               : fw::DefaultGuiFont();
            LayoutGadgets();
            if (msg.lParam)
                Invalidate(false);
            return 0;
        case fw::WM_GETFONT:
            // The address of font_ is returned; it stays valid for the control's lifetime.
            return reinterpret_cast<fw::LRESULT>(&font_);
        default:
            break;
    }
    return fw::Window::WindowProc(msg);
}
