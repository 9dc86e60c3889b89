// Window scroll bars (range, page, position, the scroll messages they send) and scrolling the
// contents of a window.
#include "framework/window/ScrollBarStyle.h"
#include "framework/window/Window.h"
#include "framework/window/WindowPrivate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include <cstring>

namespace fw {
namespace {

// True only when the range holds more than one position and a set page fits inside it. The sum is
// done in 64 bits so that max - min cannot overflow. Example: min 0 and max 99 with page 50 is
// scrollable; with page 100 it is not, since 100 > 99.
bool Scrollable(const ScrollInfo& i) {
    return i.max > i.min &&
           (i.page == 0 || static_cast<long long>(i.page) <= static_cast<long long>(i.max) - i.min);
}

// The last position the thumb can reach is max - (page - 1), and never less than min. Example: min
// 0, max 99, page 10 gives 90; page 0 gives 99.
int MaxPos(const ScrollInfo& i) {
    const long long m =
        static_cast<long long>(i.max) - (i.page > 0 ? static_cast<long long>(i.page) - 1 : 0);
    return static_cast<int>(std::max<long long>(i.min, m));
}

// Bar thickness from the window's style. ClientRect and LayoutScrollBars both use it, so the bars
// sit exactly on the client area's edges.
int BarExtent(const QWidget* w) {
    return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
}

}  // namespace

// Connects one toolkit scroll bar to the window's scroll messages.
class WindowScrollBars {
public:
    static ScrollBarState& Ensure(Window& w, int bar);
    static void Sync(Window& w, int bar);
    static void OnAction(Window& w, int bar, int action);
    static void OnRelease(Window& w, int bar);
};

namespace {

// Event filter on a scroll bar that turns every mouse release into OnRelease. It is parented to
// the window, so it is deleted with it. It returns false, so the bar still gets the release.
class ReleaseWatch final : public QObject {
public:
    ReleaseWatch(Window* w, int bar) : QObject(w), window_(w), bar_(bar) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && window_) {
            QPointer<Window> w = window_;
            WindowScrollBars::OnRelease(*w, bar_);
        }
        return false;
    }

private:
    QPointer<Window> window_;
    int bar_;
};

}  // namespace

// Creates the bar on first use: hidden, and never taking focus, so keys stay with the window. The
// action signal uses the window as its context, so the connection ends with the window. bar
// indexes the two-entry array unchecked, so it must be SB_HORZ or SB_VERT.
ScrollBarState& WindowScrollBars::Ensure(Window& w, int bar) {
    ScrollBarState& s = w.d_->bars[static_cast<std::size_t>(bar)];
    if (s.widget)
        return s;
    s.widget = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, &w);
    s.widget->setFocusPolicy(Qt::NoFocus);
    s.widget->setStyle(detail::ScrollBarStyle());
    s.widget->hide();
    QObject::connect(s.widget, &QAbstractSlider::actionTriggered, &w,
                     [&w, bar](int action) { OnAction(w, bar, action); });
    s.widget->installEventFilter(new ReleaseWatch(&w, bar));
    return s;
}

// Pushes the stored info into the widget. During a drag the value is left alone so the thumb does
// not jump back under the mouse. A change in visibility changes the client area, so the bars are
// laid out again, the backing is resized, and a created window is fully invalidated and told its
// new size by WM_SIZE.
void WindowScrollBars::Sync(Window& w, int bar) {
    ScrollBarState& s = Ensure(w, bar);
    const bool scrollable = Scrollable(s.info);
    s.widget->setRange(s.info.min, MaxPos(s.info));
    s.widget->setPageStep(static_cast<int>(std::max(1u, s.info.page)));
    s.widget->setSingleStep(1);
    if (!s.tracking)
        s.widget->setValue(s.info.pos);
    s.widget->setEnabled(scrollable);
    const bool visible = s.shown && (scrollable || s.disableNoScroll);
    if (visible != s.widget->isVisibleTo(&w)) {
        s.widget->setVisible(visible);
        w.d_->LayoutScrollBars();
        w.d_->ResizeBacking();
        if (w.IsCreated()) {
            const Rect c = w.d_->ClientRect();
            w.Invalidate(true);
            w.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.Width(), c.Height()));
        }
    }
}

// Any action not listed gives -1, which OnAction ignores.
int ScrollCodeOfSliderAction(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            return SB_LINEDOWN;
        case QAbstractSlider::SliderSingleStepSub:
            return SB_LINEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return SB_PAGEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return SB_PAGEUP;
        case QAbstractSlider::SliderToMinimum:
            return SB_TOP;
        case QAbstractSlider::SliderToMaximum:
            return SB_BOTTOM;
        case QAbstractSlider::SliderMove:
            return SB_THUMBTRACK;
        default:
            return -1;
    }
}

// A drag sends SB_THUMBTRACK and keeps the slider position in trackPos for the SB_THUMBPOSITION
// sent on release. Every other action puts the slider back at the stored pos, so the bar moves
// only when the program calls SetScrollPos or SetScrollInfo.
void WindowScrollBars::OnAction(Window& w, int bar, int action) {
    ScrollBarState& s = w.d_->bars[static_cast<std::size_t>(bar)];
    const int known = ScrollCodeOfSliderAction(action);
    if (known < 0)
        return;
    const auto code = static_cast<unsigned>(known);
    const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    if (code == SB_THUMBTRACK) {
        s.tracking = true;
        s.info.trackPos = s.widget->sliderPosition();
        w.SendMessage(msg, MAKEWPARAM(SB_THUMBTRACK, s.info.trackPos));
        return;
    }
    // The program moves the bar itself (SetScrollPos); the toolkit's own step is undone.
    s.widget->setSliderPosition(s.info.pos);
    w.SendMessage(msg, MAKEWPARAM(static_cast<int>(code), 0));
}

// Runs on every release, including a click on an arrow. A drag ends with SB_THUMBPOSITION at the
// last tracked position, then SB_ENDSCROLL. The closing Sync shows the position the program set;
// tracking is now false, so the value is applied.
void WindowScrollBars::OnRelease(Window& w, int bar) {
    ScrollBarState& s = w.d_->bars[static_cast<std::size_t>(bar)];
    const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    QPointer<Window> alive(&w);
    if (s.tracking) {
        s.tracking = false;
        w.SendMessage(msg, MAKEWPARAM(SB_THUMBPOSITION, s.info.trackPos));
        if (!alive)
            return;
    }
    w.SendMessage(msg, MAKEWPARAM(SB_ENDSCROLL, 0));
    if (alive)
        Sync(w, bar);
}

// SB_CTL goes to the window itself as SBM_SETSCROLLINFO, on a copy because the message takes a
// mutable pointer. Other bars merge only the masked fields. disableNoScroll is reset from every
// call's mask. pos is clamped even when only the range changed: range 0..99, page 10, pos 95
// becomes 90.
int Window::SetScrollInfo(int bar, const ScrollInfo& info, bool redraw) {
    if (bar == SB_CTL) {
        ScrollInfo copy = info;
        return static_cast<int>(
            SendMessage(SBM_SETSCROLLINFO, redraw ? 1 : 0, reinterpret_cast<LPARAM>(&copy)));
    }
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    ScrollBarState& s = WindowScrollBars::Ensure(*this, bar);
    if (info.mask & SIF_RANGE) {
        s.info.min = info.min;
        s.info.max = info.max;
    }
    if (info.mask & SIF_PAGE)
        s.info.page = info.page;
    if (info.mask & SIF_POS)
        s.info.pos = info.pos;
    s.disableNoScroll = (info.mask & SIF_DISABLENOSCROLL) != 0;
    s.info.pos = std::clamp(s.info.pos, s.info.min, MaxPos(s.info));
    WindowScrollBars::Sync(*this, bar);
    return s.info.pos;
}

// Fills every field whatever the mask, but keeps the caller's mask. trackPos equals pos except
// during a drag.
bool Window::GetScrollInfo(int bar, ScrollInfo& info) const {
    if (bar == SB_CTL)
        return const_cast<Window*>(this)->SendMessage(SBM_GETSCROLLINFO, 0,
                                                      reinterpret_cast<LPARAM>(&info)) != 0;
    if (bar != SB_HORZ && bar != SB_VERT)
        return false;
    const ScrollBarState& s = d_->bars[static_cast<std::size_t>(bar)];
    const unsigned mask = info.mask;
    info = s.info;
    info.mask = mask;
    if (!s.tracking)
        info.trackPos = s.info.pos;
    return true;
}

// The old position is read before the change; the returned value is therefore not the new,
// possibly clamped, position.
int Window::SetScrollPos(int bar, int pos, bool redraw) {
    const int old = GetScrollPos(bar);
    ScrollInfo i;
    i.mask = SIF_POS;
    i.pos = pos;
    SetScrollInfo(bar, i, redraw);
    return old;
}

int Window::GetScrollPos(int bar) const {
    if (bar == SB_CTL) {
        ScrollInfo i;
        i.mask = SIF_POS;
        return GetScrollInfo(SB_CTL, i) ? i.pos : 0;
    }
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    return d_->bars[static_cast<std::size_t>(bar)].info.pos;
}

// Setting the range also re-clamps the position inside SetScrollInfo.
void Window::SetScrollRange(int bar, int min, int max, bool redraw) {
    ScrollInfo i;
    i.mask = SIF_RANGE;
    i.min = min;
    i.max = max;
    SetScrollInfo(bar, i, redraw);
}

void Window::GetScrollRange(int bar, int* min, int* max) const {
    ScrollInfo i;
    GetScrollInfo(bar, i);
    if (min)
        *min = i.min;
    if (max)
        *max = i.max;
}

// SB_BOTH takes both bars in turn. The WS_VSCROLL and WS_HSCROLL style bits follow the request.
// Showing a bar sets disableNoScroll, so it appears disabled even without a range; a later
// SetScrollInfo without SIF_DISABLENOSCROLL can hide it again.
void Window::ShowScrollBar(int bar, bool show) {
    for (int b : {SB_HORZ, SB_VERT}) {
        if (bar != b && bar != SB_BOTH)
            continue;
        ScrollBarState& s = WindowScrollBars::Ensure(*this, b);
        s.shown = show;
        d_->style = show ? (d_->style | (b == SB_VERT ? WS_VSCROLL : WS_HSCROLL))
                         : (d_->style & ~(b == SB_VERT ? WS_VSCROLL : WS_HSCROLL));
        if (show)
            s.disableNoScroll = true;  // shown on request even without a range
        WindowScrollBars::Sync(*this, b);
    }
}

// Visibility relative to this window, so the answer holds even while the window itself is hidden;
// ClientRect depends on this.
bool Window::IsScrollBarVisible(int bar) const {
    if (bar != SB_HORZ && bar != SB_VERT)
        return false;
    const ScrollBarState& s = d_->bars[static_cast<std::size_t>(bar)];
    return s.widget && s.widget->isVisibleTo(this);
}

QWidget* Window::ScrollBarWidget(int bar) const {
    if (bar != SB_HORZ && bar != SB_VERT)
        return nullptr;
    return d_->bars[static_cast<std::size_t>(bar)].widget;
}

// Widget size minus each visible bar, clamped at zero. Example: 300x200 with a 16-pixel vertical
// bar gives {0, 0, 284, 200}, with right and bottom exclusive.
Rect WindowPrivate::ClientRect() const {
    int w = q->width();
    int h = q->height();
    if (q->IsScrollBarVisible(SB_VERT))
        w -= BarExtent(q);
    if (q->IsScrollBarVisible(SB_HORZ))
        h -= BarExtent(q);
    return {0, 0, std::max(0, w), std::max(0, h)};
}

Rect Window::GetClientRectWithoutScrollBars() const {
    return {0, 0, std::max(0, width()), std::max(0, height())};
}

// The bars are placed at the client area's right and bottom edges and span only its width and
// height. This leaves the corner square uncovered, which paintEvent fills with the button colour.
void WindowPrivate::LayoutScrollBars() {
    const Rect c = ClientRect();
    const int ext = BarExtent(q);
    if (auto* v = bars[SB_VERT].widget)
        v->setGeometry(c.right, 0, ext, c.Height());
    if (auto* h = bars[SB_HORZ].widget)
        h->setGeometry(0, c.bottom, c.Width(), ext);
}

// The area is the client rect intersected with scrollRect and clipRect. The source is the part
// whose pixels stay inside the area after the move. Example: a 100x100 area with dy 10 moves rows
// 0..89 to 10..99, and rows 0..9 become invalid.
void Window::ScrollWindow(int dx, int dy, const Rect* scrollRect, const Rect* clipRect) {
    const Rect client = d_->ClientRect();
    Rect area = scrollRect ? Intersect(*scrollRect, client) : client;
    if (clipRect)
        area = Intersect(area, *clipRect);
    if (area.IsEmpty() || (dx == 0 && dy == 0))
        return;
    const QRect qa(area.left, area.top, area.Width(), area.Height());
    const QRect source = qa.translated(-dx, -dy).intersected(qa);
    if (!source.isEmpty()) {
        // Row by row in place, in the order that reads each row before it is written over: a
        // copy of the part and a painter to put it back cost an image's allocation and Qt's
        // thread pool for every line the user scrolls.
        QImage& image = d_->backing;
        // Works on whole bytes per pixel; the backing is always Format_RGB32, so that is 4.
        // memmove copes with the overlap when dx is within a row.
        uchar* const bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        const int bytesPerPixel = image.depth() / 8;
        const auto width = static_cast<std::size_t>(source.width() * bytesPerPixel);
        auto moveRow = [&](int y) {
            std::memmove(bits + (y + dy) * stride + (source.left() + dx) * bytesPerPixel,
                         bits + y * stride + source.left() * bytesPerPixel, width);
        };
        // Moving down copies the bottom row first, and moving up the top row first, so no row is
        // overwritten before it is read.
        if (dy > 0)
            for (int y = source.bottom(); y >= source.top(); --y) moveRow(y);
        else
            for (int y = source.top(); y <= source.bottom(); ++y) moveRow(y);
    }
    // The invalid part moves with the pixels; what is uncovered becomes invalid.
    const QRegion inArea = d_->updateRegion.intersected(qa);
    d_->updateRegion -= inArea;
    d_->updateRegion += inArea.translated(dx, dy).intersected(qa);
    InvalidateRgn(QRegion(qa) - QRegion(source.translated(dx, dy)), true);
    // Child widgets move with the contents, except the two scroll bars and top-level windows. With
    // a scrollRect, only children touching the area move.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == d_->bars[0].widget || child == d_->bars[1].widget || child->isWindow())
            continue;
        if (scrollRect && !child->geometry().intersects(qa))
            continue;
        child->move(child->pos() + QPoint(dx, dy));
    }
    // The moved pixels exist only in the backing image until this update copies them to the
    // screen.
    update(qa);
}

}  // namespace fw
