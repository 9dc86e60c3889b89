/*
 * Draws and drives a row of trapezoid tabs that follows an optional block of scroll buttons. It
 * paints into an off-screen bitmap and copies the result to the window in one step. Tabs are kept
 * in order in tabs_, and current_ and firstVisible_ are indices into it that inserts, deletes and
 * clicks keep in range. GetTabX adds up widths and margins from firstVisible_, and hit testing,
 * painting and scrolling all measure from it, so they agree. A click first asks the notification
 * window with kMsgMayChange and then posts kMsgTabSelected. A pressed scroll button captures the
 * mouse and repeats from a timer until the tracked end message or a cancel arrives.
 */
#include "grid/extras/CGXTabBeam.h"

#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/PaintContext.h"
#include "framework/window/SystemMetrics.h"
#include "framework/window/VirtualKeys.h"

#include <algorithm>
#include <array>

namespace {
constexpr fw::ColorRef kGreyArrow = 6316128;  // red, green and blue 96
// Timer id for the scroll-button repeat: TrackButton sets it, OnTimer sets it again with a shorter
// delay, and EndTracking kills it.
constexpr fw::UINT_PTR kRepeatTimer = 1;
}  // namespace

CGXTabBeam::CGXTabBeam() {
    // Metrics come first because LoadMetrics builds the fonts. No tab exists yet, so its width
    // loop does nothing here.
    LoadMetrics();
    LoadColors();
}

CGXTabBeam::~CGXTabBeam() {
    // Only sheets the beam was told it owns are deleted. deleteLater defers this, so a sheet that
    // is still inside one of its own handlers is not destroyed under itself.
    for (auto& t : tabs_)
        if (t->ownsSheet && t->sheet)
            t->sheet->deleteLater();
}

// Both text colours and the fills come from the system palette, and WindowProc reloads them on a
// colour change. Tabs already inserted keep the normal and current colours copied at insertion,
// but DrawTab uses those only when the tab's colorFlags bits are set.
void CGXTabBeam::LoadColors() {
    textCurrent_ = fw::GetSysColor(fw::COLOR_WINDOWTEXT);
    textOther_ = fw::GetSysColor(fw::COLOR_WINDOWTEXT);
    tabColor_ = fw::GetSysColor(fw::COLOR_BTNFACE);
    currentColor_ = fw::GetSysColor(fw::COLOR_WINDOW);
    backColor_ = fw::GetSysColor(fw::COLOR_SCROLLBAR);
    shadowColor_ = fw::GetSysColor(fw::COLOR_BTNSHADOW);
}

void CGXTabBeam::LoadMetrics() {
    // The beam height and each button's width both follow the horizontal scroll bar height, so
    // buttons are square. For example, h 17 with two buttons gives a button area 34 wide.
    const int h = fw::GetSystemMetrics(fw::SM_CYHSCROLL);
    beamHeight_ = h;
    buttonWidth_ = h;
    buttonAreaWidth_ = buttonCount_ * h;
    normalFont_ = fw::LogFont{};
    normalFont_.faceName = "Arial";
    // The negative height asks for a character height of three quarters of the beam height less 2,
    // with 6 as the floor. For example, h 17 gives -(15*3/4) = -11, and h 6 gives -(6*3/4) = -4.
    normalFont_.height = -(std::max(6, h - 2) * 3 / 4);
    normalFont_.pitchAndFamily = fw::VARIABLE_PITCH | fw::FF_SWISS;
    normalFont_.weight = fw::FW_NORMAL;
    boldFont_ = normalFont_;
    boldFont_.weight = fw::FW_BOLD;
    // Every tab is measured again because UpdateTabWidth uses the bold font that was just rebuilt.
    for (int i = 0; i < GetCount(); ++i) UpdateTabWidth(i);
}

bool CGXTabBeam::Create(unsigned style, const fw::Rect& rect, fw::Window* parent, unsigned id) {
    // WS_CHILD is added to whatever style the caller passes.
    if (!fw::Window::Create(parent, rect, id, style | fw::WS_CHILD))
        return false;
    SetClassStyle(GetClassStyle() | 8);  // double clicks
    return true;
}

fw::Window* CGXTabBeam::NotifyTarget() const {
    // The window set by SetNotifyWindow is used while its handle still resolves. Otherwise the
    // parent is used, and the result is null when neither exists.
    if (notify_)
        if (fw::Window* w = fw::Window::FromHandle(notify_))
            return w;
    return GetParentWindow();
}

// --- geometry --------------------------------------------------------------------------------

int CGXTabBeam::GetTabX(int index) const {
    // Tabs start one pixel right of the button area when buttons are shown. Each tab from
    // firstVisible_ up to index adds its width plus a margin. For example, with buttons 34 wide,
    // margin 7 and tabs 40 and 50 wide, tab 2 starts at 35+47+57 = 139.
    int x = showButtons_ ? buttonAreaWidth_ + 1 : 0;
    for (int i = firstVisible_; i < index && i < GetCount(); ++i)
        x += tabs_[static_cast<std::size_t>(i)]->width + margin_;
    return x;
}

int CGXTabBeam::HitTestTab(int x) const {
    int left = showButtons_ ? buttonAreaWidth_ + 1 : 0;
    for (int i = firstVisible_; i < GetCount(); ++i) {
        const int right = left + tabs_[static_cast<std::size_t>(i)]->width + margin_;
        // Each tab claims the interval (left, right]. An x exactly on the first tab's left edge
        // returns -1, and the slanted overlap past right belongs to the next tab.
        if (x > left && x <= right)
            return i;
        left = right;
    }
    return -1;
}

// Counts tabs whose start lies inside the client width, including a tab that is cut off at the
// right. With no tabs the min with GetCount()-1 gives -1.
int CGXTabBeam::GetLastVisibleTab() const {
    const int width = GetClientRect().Width();
    int last = firstVisible_;
    for (int i = firstVisible_; i < GetCount(); ++i) {
        if (GetTabX(i) >= width)
            break;
        last = i;
    }
    return std::min(last, GetCount() - 1);
}

int CGXTabBeam::MaxFirstVisible() const {
    // The greatest first index from which the tabs up to the last still fill the beam.
    const int room = GetClientRect().Width() - (showButtons_ ? buttonAreaWidth_ + 1 : 0) - margin_;
    int used = 0;
    int first = GetCount() - 1;
    for (int i = GetCount() - 1; i >= 0; --i) {
        used += tabs_[static_cast<std::size_t>(i)]->width + margin_;
        if (used > room)
            break;
        first = i;
    }
    // An empty beam starts first at -1, and the max turns that into 0.
    return std::max(0, first);
}

int CGXTabBeam::ButtonKind(int button) const {
    // With two buttons only the middle kinds exist: button 0 is kPrevious and button 1 is kNext.
    // With four buttons, the button number is the kind.
    return buttonCount_ == 2 ? button + 1 : button;
}

bool CGXTabBeam::IsButtonEnabled(int kind) const {
    // A beam with fewer than two tabs has every button disabled.
    if (GetCount() < 2)
        return false;
    if (kind == kFirst || kind == kPrevious)
        return firstVisible_ > 0;
    // Next and last: only while the last tab is not wholly visible.
    const int last = GetCount() - 1;
    // Right edge of the last tab's trapezoid: its start plus its width plus two margins.
    const int right = GetTabX(last) + tabs_[static_cast<std::size_t>(last)]->width + 2 * margin_;
    return right > GetClientRect().Width();
}

int CGXTabBeam::HitTestButton(int x, int y) const {
    if (!showButtons_ || y < 0 || y >= beamHeight_ || x < 0)
        return -1;
    // Buttons lie side by side from x 0. The max with 1 guards a width of 0, and an x past the
    // last button gives -1.
    const int b = x / std::max(1, buttonWidth_);
    return b < buttonCount_ ? b : -1;
}

// --- tabs --------------------------------------------------------------------------------------

void CGXTabBeam::UpdateTabWidth(int index) {
    // Measured on a 1×1 image, so no window or screen context is needed. The bold font is the one
    // DrawTab uses for the current tab, and one margin is added to the text width.
    QImage probe(1, 1, QImage::Format_ARGB32);
    fw::DeviceContext dc(&probe);
    dc.SelectFont(boldFont_);
    CGXTabInfo& t = GetTab(index);
    t.width = dc.GetTextExtent(t.label).cx + margin_;
}

int CGXTabBeam::InsertTab(bool insert, std::string label, fw::Window* sheet, bool ownsSheet,
                          int width, std::uint32_t userValue) {
    auto tab = std::make_unique<CGXTabInfo>();
    tab->label = std::move(label);
    tab->sheet = sheet;
    tab->ownsSheet = ownsSheet;
    tab->userValue = userValue;
    tab->width = width;
    // Colours are copied from the beam now. A colorFlags of 0 means DrawTab ignores them and uses
    // the beam's colours.
    tab->normalColor = tabColor_;
    tab->currentColor = currentColor_;
    tab->colorFlags = 0;
    // With insert and a current tab, the new tab goes before the current one; in every other case
    // it goes at the end.
    const int at = (insert && current_ >= 0) ? current_ : GetCount();
    tabs_.insert(tabs_.begin() + at, std::move(tab));
    if (width < 0)
        UpdateTabWidth(at);
    // A tab inserted at or before the current index pushes the current tab one place right, so the
    // same tab stays current.
    if (current_ >= 0 && at <= current_)
        ++current_;
    // The first tab in an empty beam becomes current without any kMsgTabSelected.
    if (current_ < 0) {
        current_ = at;
        EnsureVisible(at);
    }
    if (IsCreated())
        Invalidate(false);
    return at;
}

void CGXTabBeam::DeleteTab(int index) {
    if (index < 0 || index >= GetCount())
        return;
    std::unique_ptr<CGXTabInfo> gone = std::move(tabs_[static_cast<std::size_t>(index)]);
    tabs_.erase(tabs_.begin() + index);
    if (gone->ownsSheet && gone->sheet)
        gone->sheet->deleteLater();
    // The current index follows its tab: the first tab when the current one went, one lower
    // when a tab before it went, none when no tab is left.
    const bool wasCurrent = index == current_;
    if (GetCount() == 0) {
        current_ = -1;
        firstVisible_ = 0;
    } else if (index == current_) {
        current_ = 0;
        firstVisible_ = 0;
    } else if (index < current_) {
        --current_;
    }
    // Keeps firstVisible_ a valid index. For example, with four tabs and firstVisible_ 3, deleting
    // tab 0 leaves three tabs and clamps it to 2.
    firstVisible_ = std::clamp(firstVisible_, 0, std::max(0, GetCount() - 1));
    if (IsCreated())
        Invalidate(false);
    // The tab that became current (none when no tab is left) is told at once, not posted: the
    // window that showed the removed tab's sheet must let go of it before its owner may delete
    // it.
    if (wasCurrent)
        if (fw::Window* target = NotifyTarget())
            target->SendMessage(kMsgTabSelected, static_cast<fw::WPARAM>(current_));
}

int CGXTabBeam::FindTab(const fw::Window* sheet) const {
    // Linear search by pointer. It gives -1 when the sheet has no tab, and callers treat that as
    // not attached.
    for (int i = 0; i < GetCount(); ++i)
        if (tabs_[static_cast<std::size_t>(i)]->sheet == sheet)
            return i;
    return -1;
}

void CGXTabBeam::SetCurrentTab(int index) {
    // -1 is accepted and clears the current tab. Nothing is notified and the tab is not scrolled
    // into view.
    if (index < -1 || index >= GetCount() || index == current_)
        return;
    current_ = index;
    if (IsCreated())
        Invalidate(false);
}

void CGXTabBeam::EnsureVisible(int index) {
    if (index < 0 || index >= GetCount())
        return;
    // Scrolling left is exact: the index becomes the first visible tab. Scrolling right moves one
    // tab at a time until the tab's right edge (start + width + two margins) fits, or until the
    // tab is first. Before creation there is no client width, so only the left case applies.
    if (index < firstVisible_) {
        firstVisible_ = index;
    } else if (IsCreated()) {
        const int width = GetClientRect().Width();
        while (firstVisible_ < index &&
               GetTabX(index) + tabs_[static_cast<std::size_t>(index)]->width + 2 * margin_ > width)
            ++firstVisible_;
    }
    if (IsCreated())
        Invalidate(false);
}

void CGXTabBeam::ScrollTabs(int kind) {
    if (fw::Window* p = GetParentWindow())
        p->SendMessage(1946);  // cancel label editing
    // Each kind picks a target first index. The clamp to MaxFirstVisible keeps the beam filled:
    // kLast ends at that maximum, and kNext past it leaves firstVisible_ unchanged with no
    // repaint.
    int first = firstVisible_;
    switch (kind) {
        case kFirst:
            first = 0;
            break;
        case kPrevious:
            first = firstVisible_ - 1;
            break;
        case kNext:
            first = firstVisible_ + 1;
            break;
        case kLast:
            first = GetCount() - 1;
            break;
    }
    first = std::clamp(first, 0, MaxFirstVisible());
    if (first == firstVisible_)
        return;
    firstVisible_ = first;
    Invalidate(false);
}

void CGXTabBeam::OnTabClick(int x, int y, bool ctrl, bool shift) {
    if (HitTestButton(x, y) >= 0)
        return;
    // A click in the one margin just past the buttons hits the tab before firstVisible_, whose
    // slanted edge shows there. When firstVisible_ is 0 it hits tab 0.
    const int area = showButtons_ ? buttonAreaWidth_ : 0;
    const int index =
        (x > area && x <= area + margin_) ? std::max(0, firstVisible_ - 1) : HitTestTab(x);
    if (index < 0)
        return;
    // Ctrl toggles a mark and Shift marks the range up to the current tab. Neither one changes the
    // current tab or asks the notification window.
    if (ctrl) {
        GetTab(index).marked = !GetTab(index).marked;
        Invalidate(false);
        return;
    }
    if (shift && current_ >= 0) {
        for (int i = std::min(index, current_); i <= std::max(index, current_); ++i)
            GetTab(i).marked = true;
        Invalidate(false);
        return;
    }
    fw::Window* target = NotifyTarget();
    // A nonzero reply to kMsgMayChange refuses the change and leaves everything as it was.
    if (target && target->SendMessage(kMsgMayChange, static_cast<fw::WPARAM>(index)) != 0)
        return;
    const bool changed = index != current_;
    current_ = index;
    // Clicking an unmarked tab clears every mark; clicking a marked tab keeps them.
    if (!GetTab(index).marked)
        for (auto& t : tabs_) t->marked = false;
    EnsureVisible(index);
    if (changed)
        Invalidate(false);
    // Posted rather than sent, so the selection is handled after this click returns. DeleteTab
    // sends it instead.
    if (target)
        target->PostMessage(kMsgTabSelected, static_cast<fw::WPARAM>(current_));
}

// --- painting ----------------------------------------------------------------------------------

fw::ColorRef CGXTabBeam::ArrowColor(int button) const {
    // Black when the button's kind can act, otherwise the grey constant.
    return IsButtonEnabled(ButtonKind(button)) ? 0 : kGreyArrow;
}

void CGXTabBeam::DrawButton(fw::DeviceContext& dc, int button, bool pressed) {
    const fw::Rect r{button * buttonWidth_, 0, (button + 1) * buttonWidth_, beamHeight_};
    dc.FillSolidRect(r, fw::GetSysColor(fw::COLOR_BTNFACE));
    if (pressed)
        dc.FrameRect(r, fw::Brush::Solid(fw::GetSysColor(fw::COLOR_BTNSHADOW)));
    else
        dc.Draw3dRect(r, fw::GetSysColor(fw::COLOR_BTNHIGHLIGHT),
                      fw::GetSysColor(fw::COLOR_BTNSHADOW));
    const int kind = ButtonKind(button);
    const fw::ColorRef ink = ArrowColor(button);
    const bool left = kind == kFirst || kind == kPrevious;
    // The arrow is built from one-pixel columns 1, 3, 5, 7 and 9 high, centred on cy. A left arrow
    // grows rightward and a right arrow uses the list reversed. Beams under 20 pixels use only the
    // first four heights.
    const std::array<int, 5> heights = {1, 3, 5, 7, 9};
    const int count = beamHeight_ >= 20 ? 5 : 4;
    const int cy = r.top + r.Height() / 2 + (pressed ? 1 : 0);
    // A pressed button shifts the arrow one pixel right and one pixel down.
    int x = r.left + (r.Width() - count) / 2 + (pressed ? 1 : 0);
    if (kind == kFirst || kind == kLast) {
        // First and last add a bar, 9 high with five columns or 7 high with four. It sits two
        // pixels before a left arrow or one pixel past a right arrow's columns.
        const int bar = count == 5 ? 9 : 7;
        const int bx = left ? x - 2 : x + count + 1;
        dc.FillSolidRect({bx, cy - bar / 2, bx + 1, cy - bar / 2 + bar}, ink);
    }
    for (int i = 0; i < count; ++i) {
        const int h = heights[static_cast<std::size_t>(left ? i : count - 1 - i)];
        dc.FillSolidRect({x + i, cy - h / 2, x + i + 1, cy - h / 2 + h}, ink);
    }
}

void CGXTabBeam::DrawTab(fw::DeviceContext& dc, int index) {
    const CGXTabInfo& t = GetTab(index);
    const int x = GetTabX(index);
    const int w = t.width;
    const int m = margin_;
    const int h = beamHeight_;
    const bool current = index == current_;
    // Current and marked tabs use the current colour, or the tab's own when colorFlags bit 2 is
    // set. Other tabs use the beam colour, or their own normal colour when bit 1 is set.
    fw::ColorRef fill = tabColor_;
    if (current || t.marked)
        fill = (t.colorFlags & 2) ? t.currentColor : currentColor_;
    else if (t.colorFlags & 1)
        fill = t.normalColor;
    // The top edge spans the width plus two margins and the bottom edge is inset one margin on
    // each side, so neighbours overlap by one margin. For example, x 35, w 40 and m 7 give a top
    // of 35..89 and a bottom of 42..82.
    const fw::Point corners[4] = {{x, 0}, {x + w + 2 * m, 0}, {x + w + m, h}, {x + m, h}};
    dc.SelectBrush(fw::Brush::Solid(fill));
    dc.SelectPen(fw::Pen{fw::PS_SOLID, 1, 0});
    dc.Polygon(corners);
    if (current) {
        // The current tab's black top edge is redrawn in its fill colour.
        dc.SelectPen(fw::Pen{fw::PS_SOLID, 1, fill});
        dc.MoveTo(x + 1, 0);
        dc.LineTo(x + w + 2 * m, 0);
    }
    // Shadow line along the bottom edge and up the right slant.
    dc.SelectPen(fw::Pen{fw::PS_SOLID, 1, shadowColor_});
    dc.MoveTo(x + m + 1, h - 1);
    dc.LineTo(x + w + m - 1, h - 1);
    dc.LineTo(x + w + 2 * m - 2, 0);
    const fw::LogFont old = dc.SelectFont(current ? boldFont_ : normalFont_);
    dc.SetBkMode(fw::TRANSPARENT);
    dc.SetTextColor(current ? textCurrent_ : textOther_);
    // The label is centred vertically by the height of a sample letter and never starts above the
    // top.
    const int top = std::max(0, (h - dc.GetTextExtent("t").cy) / 2);
    fw::Rect label{x + m, top, x + m + w, h};
    dc.DrawText(t.label, label, fw::DT_CENTER | fw::DT_SINGLELINE | fw::DT_NOPREFIX);
    dc.SelectFont(old);
}

void CGXTabBeam::OnPaint() {
    fw::PaintContext dc(*this);
    const fw::Rect client = GetClientRect();
    // Everything is drawn into a bitmap of at least 1×1 and copied to the window at the end.
    fw::Bitmap bmp = fw::Bitmap::Create(std::max(1, client.Width()), std::max(1, client.Height()));
    fw::DeviceContext mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectBitmap(bmp);
    mem.FillSolidRect({0, 1, client.right, client.bottom}, backColor_);
    // One black line along the top; the rest is background.
    mem.FillSolidRect({0, 0, client.right, 1}, 0);
    if (GetCount() > 0) {
        const int last = GetLastVisibleTab();
        // Other tabs are drawn from right to left, so each one covers its right neighbour's slant.
        // The current tab is drawn last, over both of its neighbours.
        for (int i = last; i >= firstVisible_; --i)
            if (i != current_)
                DrawTab(mem, i);
        if (current_ >= firstVisible_ && current_ <= last)
            DrawTab(mem, current_);
    }
    if (showButtons_) {
        // The button area is cleared after the tabs, which hides any tab part that slid under it.
        mem.FillSolidRect({0, 0, buttonAreaWidth_ + 1, client.bottom}, backColor_);
        for (int b = 0; b < buttonCount_; ++b)
            DrawButton(mem, b, b == pressedButton_ && buttonDown_);
    }
    mem.Flush();
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, fw::SRCCOPY);
}

// --- mouse -------------------------------------------------------------------------------------

void CGXTabBeam::OnLButtonDown(UINT, fw::Point p) {
    const int button = HitTestButton(p.x, p.y);
    if (button >= 0) {
        // A disabled button does nothing. An enabled one scrolls once now, then repeats from the
        // timer until the mouse button is released.
        if (!IsButtonEnabled(ButtonKind(button)))
            return;
        ScrollTabs(ButtonKind(button));
        pressedButton_ = button;
        TrackButton(fw::WM_LBUTTONUP);
        return;
    }
    OnTabClick(p.x, p.y, fw::IsKeyDown(fw::VK_CONTROL), fw::IsKeyDown(fw::VK_SHIFT));
}

// The pressed button repeats from a timer (first after 200 ms) until `endMessage` arrives; the
// window keeps dispatching other messages meanwhile.
void CGXTabBeam::TrackButton(UINT endMessage) {
    trackEnd_ = endMessage;
    buttonDown_ = true;
    repeatDelay_ = 200;
    // Capture keeps mouse-up and move messages coming here after the pointer leaves the beam.
    SetCapture();
    SetTimer(kRepeatTimer, repeatDelay_);
    Invalidate(false);
}

void CGXTabBeam::OnTimer(fw::UINT_PTR id) {
    if (id != kRepeatTimer || pressedButton_ < 0)
        return;
    // While the pointer is off the pressed button, the timer keeps running but scrolls nothing.
    if (buttonDown_)
        ScrollTabs(ButtonKind(pressedButton_));
    // Each repeat comes 20 ms sooner, down to 100 ms.
    repeatDelay_ = std::max(100u, repeatDelay_ - 20);
    // Delays run 200, 180, 160, 140, 120 and then 100 ms. The value never drops below 100, so the
    // unsigned subtraction cannot wrap.
    SetTimer(kRepeatTimer, repeatDelay_);
}

void CGXTabBeam::OnMouseMove(UINT, fw::Point p) {
    if (pressedButton_ < 0)
        return;
    // The button is drawn pressed only while the pointer is over the button that was pressed.
    const bool over = HitTestButton(p.x, p.y) == pressedButton_;
    if (over != buttonDown_) {
        buttonDown_ = over;
        Invalidate(false);
    }
}

void CGXTabBeam::EndTracking() {
    // Does nothing when no button is pressed, so OnCancelMode may call it at any time.
    if (pressedButton_ < 0)
        return;
    KillTimer(kRepeatTimer);
    pressedButton_ = -1;
    buttonDown_ = false;
    ReleaseCapture();
    Invalidate(false);
}

void CGXTabBeam::OnLButtonUp(UINT, fw::Point) {
    // Tracking ends here only when it was started for WM_LBUTTONUP.
    if (trackEnd_ == fw::WM_LBUTTONUP)
        EndTracking();
}

void CGXTabBeam::OnCancelMode() {
    EndTracking();
}

void CGXTabBeam::OnLButtonDblClk(UINT flags, fw::Point p) {
    const int index = HitTestTab(p.x);
    // A double click on the current, visible tab asks for its label to be edited; any other double
    // click acts as a single click.
    if (index >= 0 && index == current_ && current_ >= firstVisible_ &&
        current_ <= GetLastVisibleTab()) {
        if (fw::Window* target = NotifyTarget())
            target->PostMessage(kMsgEditLabel, static_cast<fw::WPARAM>(current_));
        return;
    }
    OnLButtonDown(flags, p);
}

fw::LRESULT CGXTabBeam::WindowProc(fw::Message& msg) {
    // Colours or metrics are reloaded before the base class handles the message.
    if (msg.id == fw::WM_SYSCOLORCHANGE) {
        LoadColors();
        Invalidate(false);
    } else if (msg.id == fw::WM_WININICHANGE) {
        LoadMetrics();
        Invalidate(false);
    }
    return fw::Window::WindowProc(msg);
}
