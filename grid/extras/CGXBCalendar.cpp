/*
 * A month calendar: a title panel with month, year and navigation buttons, a weekday bar, and a
 * six-by-seven grid of day boxes, each holding a date, style and rectangle. current_ chooses the
 * month; FillDays refills all 42 boxes from the week start before the 1st, restoring the
 * remembered selection and the highlighted dates, and UpdateTitle, Layout and ApplyFonts follow
 * when the month, first weekday or size changes. Mouse, keyboard and the Next and Prev methods go
 * through SetCurrentDate, SelectDate and HighlightDate, which update boxes, repaint and post
 * messages to the owner window. Choose and Cancel post a message and hide the window.
 */
#include "grid/extras/CGXBCalendar.h"

#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/PaintContext.h"
#include "framework/window/VirtualKeys.h"
#include "grid/extras/GXExtrasSupport.h"
#include "grid/extras/GXLocaleInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Column boundaries of the seven weekdays, as fractions of the width.
constexpr double kColumns[8] = {0, 0.143, 0.286, 0.429, 0.572, 0.715, 0.858, 1};

// The toolkit's weekday (Monday 1 ... Sunday 7) as the calendar counts (Sunday 1 ... Saturday 7).
int DayOfWeek(const QDate& d) {
    // Monday 1 becomes 2, Saturday 6 becomes 7, and Sunday 7 becomes 0 + 1 = 1.
    return d.dayOfWeek() % 7 + 1;
}

// Measures on a 1 by 1 image, so it works before the window exists.
fw::Size Measure(const fw::LogFont& font, const std::string& text) {
    QImage probe(1, 1, QImage::Format_ARGB32);
    fw::DeviceContext dc(&probe);
    dc.SelectFont(font);
    return dc.GetTextExtent(text);
}

}  // namespace

// Colours are loaded here and again on each system colour change.
CGXBCalendar::CGXBCalendar() : ownerFont_(fw::DefaultGuiFont()) {
    colors_.Load();
}

CGXBCalendar::~CGXBCalendar() = default;

// Accepts February of year 100 through November of 9999; for example 15 January 100 and 1 December
// 9999 are both refused.
bool CGXBCalendar::IsDateValid(const QDate& d) {
    if (!d.isValid())
        return false;
    const int y = d.year();
    const int m = d.month();
    return (y > 100 || (y == 100 && m > 1)) && (y < 9999 || (y == 9999 && m < 12));
}

// The owner's handle is kept for Post. Title and weekday bar drop the selectable and highlightable
// panel bits, so only day boxes take selection. created_ is set only after fill, title and layout,
// since SelectDate and the others repaint and post only once it is true.
bool CGXBCalendar::Create(unsigned style, const fw::Rect& rect, fw::Window* owner, unsigned id) {
    if (owner)
        owner_ = owner->Handle();
    SetClassStyle((style & fw::WS_POPUP) ? 2056 : 8);
    if (!current_.isValid())
        current_ = QDate::currentDate();
    dayBar_.style = otherMonthOptions_;
    dayBar_.panelStyle = panelOptions_ & ~(GXCalPanel::kSelectable | GXCalPanel::kHighlightable);
    title_.style = otherMonthOptions_ | GXCalStyle::kCentre;
    title_.panelStyle = dayBar_.panelStyle;
    const fw::DWORD childStyle = (style & fw::WS_POPUP) ? style : (style | fw::WS_CHILD);
    if (!fw::Window::Create(owner, rect, id, childStyle))
        return false;
    FillDays();
    UpdateTitle();
    Layout();
    created_ = true;
    UpdateWindow();
    SetFocus();
    return true;
}

// Out-of-range days clamp, so 0 becomes 1 and 9 becomes 7; the grid is refilled only once the
// window exists.
void CGXBCalendar::SetFirstDayOfWeek(int day) {
    firstDayOfWeek_ = std::clamp(day, 1, 7);
    UpdateTitle();
    if (created_) {
        FillDays();
        Layout();
        Invalidate(false);
    }
}

// Refuses with a beep when the date is fixed after creation or out of range; before creation it
// only stores the date and refills.
bool CGXBCalendar::SetCurrentDate(const QDate& date, bool redraw) {
    if ((created_ && (behaviour_ & kDateFixed)) || !IsDateValid(date)) {
        GXExtrasBeep();
        return false;
    }
    current_ = date;
    UpdateTitle();
    FillDays();
    if (redraw && created_)
        Invalidate(false);
    return true;
}

// An invalid date when no box is selected.
QDate CGXBCalendar::GetSelectedDate() const {
    return selectedBox_ < 0 ? QDate() : boxes_[static_cast<std::size_t>(selectedBox_)].date;
}

// A linear search of all 42 boxes; -1 when the date is not on screen.
int CGXBCalendar::BoxOf(const QDate& date) const {
    for (int i = 0; i < 42; ++i)
        if (boxes_[static_cast<std::size_t>(i)].date == date)
            return i;
    return -1;
}

void CGXBCalendar::FillDays() {
    // At least one day back from the 1st: a month that begins on the first day of the week
    // shows the previous month's last week in the first row.
    QDate d = QDate(current_.year(), current_.month(), 1).addDays(-1);
    while (DayOfWeek(d) != firstDayOfWeek_) d = d.addDays(-1);
    // With Sunday first and a month starting on Sunday the 1st, d starts at the Saturday before
    // and walks back six days; 42 boxes always give six full weeks.
    firstVisible_ = d;
    // The selection is rebuilt from remembered_, so it reappears only while that date is on
    // screen.
    selectedBox_ = -1;
    for (int i = 0; i < 42; ++i) {
        CGXBDayBox& b = boxes_[static_cast<std::size_t>(i)];
        b.date = d;
        b.otherMonth = d.month() != current_.month();
        b.style = b.otherMonth ? otherMonthOptions_ : inMonthOptions_;
        b.panelStyle = panelOptions_;
        b.text = std::to_string(d.day());
        b.highlighted = highlighted_.count(d) != 0;
        b.selected = hasRemembered_ && d == remembered_;
        if (b.selected)
            selectedBox_ = i;
        d = d.addDays(1);
    }
}

namespace {
// A name of at most 255 characters; FALSE and nothing stored when there is none.
bool StoreName(const std::optional<std::string>& found, std::string& name) {
    if (!found)
        return false;
    name = found->substr(0, 255);
    return true;
}
}  // namespace

bool CGXBCalendar::GetDayName(int day, std::string& name, bool full) {
    return StoreName(GXLocaleDayName(day, full), name);
}

bool CGXBCalendar::GetMonthName(int month, std::string& name, bool full) {
    return StoreName(GXLocaleMonthName(month, full), name);
}

// A failed month-name lookup leaves the name empty, so the title shows only " year".
void CGXBCalendar::UpdateTitle() {
    const bool full = (title_.style & GXCalStyle::kFullMonthNames) != 0;
    std::string month;
    GetMonthName(current_.month(), month, full);
    title_.text = month + " " + std::to_string(current_.year());
    for (int i = 1; i <= 7; ++i) {
        // Names rotate to start at firstDayOfWeek_; with Monday (2), i 1 gives (2 + 1 - 2) % 7 + 1
        // = 2 and i 7 gives (7) % 7 + 1 = 1, Sunday.
        const int day = (firstDayOfWeek_ + i - 2) % 7 + 1;
        std::string& name = dayBar_.names[static_cast<std::size_t>(i - 1)];
        name.clear();
        GetDayName(day, name, (dayBar_.style & GXCalStyle::kFullDayNames) != 0);
    }
}

// Rows are fractions of the height: title 17.5%, weekday bar 7.5%, six day rows of 12.5%. With h
// 200 the title spans 0 to 35, the bar 35 to 50, and day rows start at 50 in steps of 25.
void CGXBCalendar::Layout() {
    const fw::Rect c = GetClientRect();
    const int w = c.Width();
    const int h = c.Height();
    auto y = [&](double f) { return static_cast<int>(std::lround(h * f)); };
    auto x = [&](int i) { return static_cast<int>(std::lround(w * kColumns[i])); };
    title_.rect = {0, 0, w, y(0.175)};
    dayBar_.rect = {0, y(0.175), w, y(0.25)};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 7; ++col)
            boxes_[static_cast<std::size_t>(row * 7 + col)].rect = {
                x(col), y(0.25 + 0.125 * row), x(col + 1), y(0.25 + 0.125 * (row + 1))};
    title_.LayoutButtons();
    ApplyFonts();
}

void CGXBCalendar::ApplyFonts() {
    fw::LogFont base = ownerFont_;
    base.faceName = "Arial";
    fw::LogFont titleFont = base;
    fw::LogFont barFont = base;
    fw::LogFont dayFont = base;
    // Without kFitFonts all three fonts are simply the owner font in Arial.
    if (behaviour_ & kFitFonts) {
        // The title: as large as the sample month and year fit, beside the buttons.
        const bool full = (title_.style & GXCalStyle::kFullMonthNames) != 0;
        const std::string sample = full ? "September, 2000" : "Sep, 2000";
        const bool buttons =
            (title_.panelStyle & (GXCalPanel::kMonthButtons | GXCalPanel::kYearButtons)) != 0;
        const double widen = buttons ? 2.2 : 1.2;
        auto fits = [&](const fw::LogFont& f) {
            const fw::Size s = Measure(f, sample);
            return s.cx * widen <= title_.rect.Width() && s.cy * 1.2 <= title_.rect.Height();
        };
        // The start is the owner's height (12 when it is 0), at least 6, and negative, meaning
        // character height. It doubles up to eight times while it fits, then shrinks by about 5%
        // (at least 1) until it fits or reaches -4.
        titleFont.height = -std::max(6, std::abs(base.height == 0 ? 12 : base.height));
        for (int i = 0; i < 8 && fits(titleFont); ++i) titleFont.height *= 2;
        while (!fits(titleFont) && titleFont.height < -4) {
            const int step = std::max(1, std::abs(titleFont.height) / 20);
            titleFont.height += step;
        }
        // The weekday bar: seven of the names of day 4 side by side.
        barFont.height = -std::max(4, dayBar_.rect.Height() * 2 / 3);
        while (barFont.height < -4 &&
               (7 * Measure(barFont, dayBar_.names[3]).cx > dayBar_.rect.Width() ||
                Measure(barFont, dayBar_.names[3]).cy > dayBar_.rect.Height()))
            ++barFont.height;
        // Day numbers start at half the box height and shrink until "30" plus 4 pixels fits the
        // box width.
        dayFont.height = -std::max(4, boxes_[0].rect.Height() / 2);
        while (dayFont.height < -4 && Measure(dayFont, "30").cx + 4 > boxes_[0].rect.Width())
            ++dayFont.height;
    }
    title_.font = titleFont;
    dayBar_.font = barFont;
    for (auto& b : boxes_) b.font = dayFont;
}

// The size the calendar prefers at the owner font; nothing here applies it. The title font is
// doubled, and the width is the largest of 2.2 title samples, seven padded weekday names and seven
// boxes.
fw::Size CGXBCalendar::NaturalSize() {
    fw::LogFont base = ownerFont_;
    base.faceName = "Arial";
    fw::LogFont titleFont = base;
    titleFont.height = base.height * 2;
    titleFont.width = base.width * 2;
    const fw::Size t = Measure(titleFont, "September, 2000");
    const fw::Size bar = Measure(base, "Wed");
    const fw::Size box = Measure(base, "30");
    const int boxW = box.cx + 8;
    const int boxH = box.cy + 6;
    const int width = std::max({static_cast<int>(t.cx * 2.2), 7 * (bar.cx + 4), 7 * boxW});
    const int height = t.cy * 3 / 2 + bar.cy + 4 + 6 * boxH;
    return {width, height};
}

// --- selection, highlight and navigation -----------------------------------------------------

void CGXBCalendar::Post(UINT msg, fw::WPARAM w, fw::LPARAM l) {
    // Posted, not sent, so the owner handles it after the current handler returns.
    fw::PostMessage(owner_, msg, w, l);
}

// Nothing happens when the date is off screen. The box is selected only when its panel style
// allows it, but remembered_ takes the date either way.
void CGXBCalendar::SelectDate(const QDate& date, bool select) {
    const int index = BoxOf(date);
    if (index < 0)
        return;
    if (selectedBox_ >= 0 && selectedBox_ != index) {
        boxes_[static_cast<std::size_t>(selectedBox_)].selected = false;
        if (created_)
            InvalidateRect(boxes_[static_cast<std::size_t>(selectedBox_)].rect, false);
    }
    CGXBDayBox& b = boxes_[static_cast<std::size_t>(index)];
    b.selected = select && (b.panelStyle & GXCalPanel::kSelectable);
    selectedBox_ = b.selected ? index : -1;
    remembered_ = date;
    hasRemembered_ = b.selected;
    if (created_) {
        InvalidateRect(b.rect, false);
        // The owner gets 1 or 0 and the box index; with kChooseOnSelect a new selection also
        // chooses.
        Post(kMsgSelection, b.selected ? 1 : 0, index);
        if ((behaviour_ & kChooseOnSelect) && b.selected)
            Choose();
    }
}

// The set changes even for an off-screen date, so FillDays marks it once its month is shown; only
// a highlightable box shows it.
void CGXBCalendar::HighlightDate(const QDate& date, bool on) {
    if (on)
        highlighted_.insert(date);
    else
        highlighted_.erase(date);
    const int index = BoxOf(date);
    if (index < 0)
        return;
    CGXBDayBox& b = boxes_[static_cast<std::size_t>(index)];
    b.highlighted = on && (b.panelStyle & GXCalPanel::kHighlightable);
    if (created_) {
        InvalidateRect(b.rect, false);
        Post(kMsgHighlight, on ? 1 : 0, index);
    }
}

// SelectDate already chooses when selecting; this also chooses when a selected box is clicked off.
void CGXBCalendar::ToggleDate(const QDate& date) {
    const int index = BoxOf(date);
    if (index < 0)
        return;
    const bool wasSelected = boxes_[static_cast<std::size_t>(index)].selected;
    SelectDate(date, !wasSelected);
    if ((behaviour_ & kChooseOnSelect) && wasSelected)
        Choose();
}

// Without moveSelection the shown month moves, for example NextMonth(false); with it, a selected
// box is required and the selection moves, switching months when it leaves the one shown.
bool CGXBCalendar::Step(int days, int months, int years, bool moveSelection) {
    // Months and years step by the calendar (31 January and one month on is 28 or 29 February),
    // so a step never skips or repeats a month.
    auto target = [&](const QDate& from) {
        return from.addDays(days).addMonths(months).addYears(years);
    };
    if (!moveSelection) {
        const QDate t = target(current_);
        if (!IsDateValid(t) || ((behaviour_ & kDateFixed) && created_)) {
            GXExtrasBeep();
            return false;
        }
        return SetCurrentDate(t);
    }
    if (selectedBox_ < 0) {
        GXExtrasBeep();
        return false;
    }
    const QDate t = target(GetSelectedDate());
    if (!IsDateValid(t)) {
        GXExtrasBeep();
        return false;
    }
    // SetCurrentDate refills the grid, so SelectDate then finds the target box in the new month.
    if (t.month() != current_.month() || t.year() != current_.year())
        if (!SetCurrentDate(t))
            return false;
    SelectDate(t, true);
    return true;
}

bool CGXBCalendar::NextDay(bool s) {
    return Step(1, 0, 0, s);
}
bool CGXBCalendar::PrevDay(bool s) {
    return Step(-1, 0, 0, s);
}
bool CGXBCalendar::NextWeek(bool s) {
    return Step(7, 0, 0, s);
}
bool CGXBCalendar::PrevWeek(bool s) {
    return Step(-7, 0, 0, s);
}
bool CGXBCalendar::NextMonth(bool s) {
    return Step(0, 1, 0, s);
}
bool CGXBCalendar::PrevMonth(bool s) {
    return Step(0, -1, 0, s);
}
bool CGXBCalendar::NextYear(bool s) {
    return Step(0, 0, 1, s);
}
bool CGXBCalendar::PrevYear(bool s) {
    return Step(0, 0, -1, s);
}

// The owner is notified first, then the window hides; Cancel works the same way with its own
// message.
void CGXBCalendar::Choose() {
    Post(kMsgChosen);
    ShowWindow(fw::SW_HIDE);
}

void CGXBCalendar::Cancel() {
    Post(kMsgCancelled);
    ShowWindow(fw::SW_HIDE);
}

// --- painting and input ----------------------------------------------------------------------

void CGXBCalendar::OnPaint() {
    // Face, title, weekday bar and boxes are drawn into a memory bitmap and copied in one step.
    fw::PaintContext dc(*this);
    const fw::Rect client = GetClientRect();
    fw::Bitmap bmp = fw::Bitmap::Create(std::max(1, client.Width()), std::max(1, client.Height()));
    fw::DeviceContext mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectBitmap(bmp);
    mem.FillSolidRect(client, colors_.face);
    title_.Draw(mem, colors_);
    dayBar_.Draw(mem, colors_);
    for (const auto& b : boxes_) b.Draw(mem, colors_);
    mem.Flush();
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, fw::SRCCOPY);
}

// Layout and font fitting wait until Create has run.
void CGXBCalendar::OnSize(UINT type, int cx, int cy) {
    fw::Window::OnSize(type, cx, cy);
    if (created_) {
        Layout();
        Invalidate(false);
    }
}

int CGXBCalendar::BoxAt(fw::Point p) const {
    for (int i = 0; i < 42; ++i)
        if (boxes_[static_cast<std::size_t>(i)].rect.Contains(p))
            return i;
    return -1;
}

// A title button is only marked pressed and captured here; it acts on release. On a day from
// another month the view first switches to that month, unless the box style has kFrameSelected.
void CGXBCalendar::OnLButtonDown(UINT, fw::Point p) {
    SetFocus();
    const int button = title_.ButtonAt(p);
    if (button >= 0) {
        title_.pressed = button;
        SetCapture();
        InvalidateRect(title_.rect, false);
        return;
    }
    const int index = BoxAt(p);
    if (index < 0)
        return;
    const CGXBDayBox& b = boxes_[static_cast<std::size_t>(index)];
    const QDate date = b.date;
    if (b.otherMonth && !(b.style & GXCalStyle::kFrameSelected))
        if (!SetCurrentDate(date))
            return;
    if (panelOptions_ & GXCalPanel::kClickSelects)
        SelectDate(date, true);
    else
        ToggleDate(date);
    // Dragging: the box under the pointer is selected until the button comes up.
    if ((behaviour_ & kDragSelect) && selectedBox_ >= 0) {
        dragging_ = true;
        dragStart_ = GetSelectedDate();
        SetCapture();
    }
}

// While dragging, the selection follows the pointer from box to box.
void CGXBCalendar::OnMouseMove(UINT, fw::Point p) {
    if (!dragging_)
        return;
    const int index = BoxAt(p);
    if (index >= 0 && index != selectedBox_)
        SelectDate(boxes_[static_cast<std::size_t>(index)].date, true);
}

void CGXBCalendar::EndDrag(fw::Point p) {
    dragging_ = false;
    ReleaseCapture();
    // Let go outside the calendar: the box selected when the drag began is selected again.
    if (!GetClientRect().Contains(p) && dragStart_.isValid() && BoxOf(dragStart_) >= 0)
        SelectDate(dragStart_, true);
    // With kChooseOnRelease, ending a drag with a selection chooses it.
    if ((behaviour_ & kChooseOnRelease) && selectedBox_ >= 0)
        Choose();
}

// Losing capture ends the drag without restoring or choosing.
void CGXBCalendar::OnCancelMode() {
    if (dragging_) {
        dragging_ = false;
        ReleaseCapture();
    }
    fw::Window::OnCancelMode();
}

void CGXBCalendar::OnLButtonUp(UINT, fw::Point p) {
    if (dragging_) {
        EndDrag(p);
        return;
    }
    if (title_.pressed < 0)
        return;
    const int pressed = title_.pressed;
    title_.pressed = -1;
    ReleaseCapture();
    InvalidateRect(title_.rect, false);
    // A title button acts only if released over the same button; the command id stored for it
    // picks the step.
    if (title_.ButtonAt(p) != pressed)
        return;
    switch (CGXBCalTitle::kCommands[static_cast<std::size_t>(pressed)]) {
        case 20030:
            PrevYear(false);
            break;
        case 20032:
            PrevMonth(false);
            break;
        case 20029:
            NextMonth(false);
            break;
        case 20031:
            NextYear(false);
            break;
    }
}

// With kDblClkChooses on the box, a double-click chooses; otherwise it counts as another press.
void CGXBCalendar::OnLButtonDblClk(UINT flags, fw::Point p) {
    const int index = BoxAt(p);
    if (index >= 0 &&
        (boxes_[static_cast<std::size_t>(index)].style & GXCalStyle::kDblClkChooses)) {
        Choose();
        return;
    }
    OnLButtonDown(flags, p);
}

// Right-click toggles the highlight, switching months as a left click does.
void CGXBCalendar::OnRButtonDown(UINT, fw::Point p) {
    const int index = BoxAt(p);
    if (index < 0)
        return;
    const CGXBDayBox& b = boxes_[static_cast<std::size_t>(index)];
    const QDate date = b.date;
    if (b.otherMonth && !(b.style & GXCalStyle::kFrameSelected))
        if (!SetCurrentDate(date))
            return;
    HighlightDate(date, !IsHighlighted(date));
}

fw::UINT CGXBCalendar::OnGetDlgCode() {
    // Asks for every key, so Escape, Return and arrows reach OnKeyDown inside a dialog.
    return fw::DLGC_WANTARROWS | fw::DLGC_WANTCHARS | fw::DLGC_WANTALLKEYS;
}

bool CGXBCalendar::OnKeyDown(UINT vk, UINT, UINT) {
    if (!(behaviour_ & kKeyboard))
        return false;
    const bool ctrl = fw::IsKeyDown(fw::VK_CONTROL);
    // Keypad digits give 0 to 9; any other key gives 99, which matches no test below.
    const unsigned pad =
        vk >= fw::VK_NUMPAD0 && vk <= fw::VK_NUMPAD0 + 9 ? vk - fw::VK_NUMPAD0 : 99;
    switch (vk) {
        case fw::VK_ESCAPE:
        case fw::VK_CANCEL:
            Cancel();
            return true;
        case fw::VK_RETURN:
            if (selectedBox_ >= 0)
                Choose();
            else
                Cancel();
            return true;
        case fw::VK_SPACE:
            // Space toggles current_, the date the view was set to, not the selected box.
            ToggleDate(current_);
            return true;
        case fw::VK_HOME:
            SelectDate(QDate(current_.year(), current_.month(), 1), true);
            return true;
        case fw::VK_END:
            SelectDate(QDate(current_.year(), current_.month(), current_.daysInMonth()), true);
            return true;
        default:
            break;
    }
    // Ctrl with arrows, Page keys or keypad 8, 2, 4 and 6 moves the shown month or year; without
    // Ctrl, arrows move the selection by a day or week and Page keys by a month.
    if (ctrl) {
        if (vk == fw::VK_UP || vk == fw::VK_PRIOR || pad == 8)
            return PrevYear(false), true;
        if (vk == fw::VK_DOWN || vk == fw::VK_NEXT || pad == 2)
            return NextYear(false), true;
        if (vk == fw::VK_LEFT || pad == 4)
            return PrevMonth(false), true;
        if (vk == fw::VK_RIGHT || pad == 6)
            return NextMonth(false), true;
        return false;
    }
    if (vk == fw::VK_RIGHT || pad == 6)
        return NextDay(true), true;
    if (vk == fw::VK_LEFT || pad == 4)
        return PrevDay(true), true;
    if (vk == fw::VK_DOWN || pad == 2)
        return NextWeek(true), true;
    if (vk == fw::VK_UP || pad == 8)
        return PrevWeek(true), true;
    if (vk == fw::VK_NEXT)
        return NextMonth(true), true;
    if (vk == fw::VK_PRIOR)
        return PrevMonth(true), true;
    return false;
}

fw::LRESULT CGXBCalendar::WindowProc(fw::Message& msg) {
    if (msg.id == fw::WM_SYSCOLORCHANGE) {
        // Colours are reloaded so the next paint uses the new system colours.
        colors_.Load();
        Invalidate(false);
    }
    return fw::Window::WindowProc(msg);
}
