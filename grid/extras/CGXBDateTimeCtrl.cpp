// The date-time control's value: OLE dates and their parts, the format's fields as gadgets, the
// range a value must lie in, and the change of one field by a step, a typed number or a bound.
#include "grid/extras/CGXBDateTimeCtrl.h"

#include "framework/drawing/DeviceContext.h"
#include "grid/core/CGXSysColorCache.h"
#include "grid/core/GXBitmapResources.h"
#include "grid/core/GXLibraryState.h"
#include "grid/extras/CGXBPopupCalendar.h"
#include "grid/extras/GXExtrasSupport.h"
#include "grid/extras/GXLocaleInfo.h"
#include "grid/features/GXOleDateTime.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// OLE dates count whole days from 30 December 1899, with the time of day as the fraction.
const QDate kOleEpoch(1899, 12, 30);
// Bounds of the accepted serial range; GXOleDateToParts also refuses a year outside 100 to 9999.
constexpr double kMinDate = -657434;
constexpr double kMaxDate = 2958465.99999;
// Half a second expressed in days, used to round to the nearest second.
constexpr double kHalfSecond = 0.5 / 86400.0;

int DaysIn(int year, int month) {
    return QDate(year, month, 1).daysInMonth();
}

// A day the month does not have is lowered to the month's last day.
void LowerDay(GXOleDateParts& p) {
    // Day 31 in February 2023 becomes 28.
    p.day = std::min(p.day, DaysIn(p.year, p.month));
}

int Wrap(int v, int count) {
    // Also wraps negative values: Wrap(-1, 24) is 23.
    return ((v % count) + count) % count;
}

// The fields from fine to coarse: second, minute, hour, day, month, year.
int& Field(GXOleDateParts& p, int level) {
    // The level numbers are the ones ValidateDateTime compares and copies field by field.
    switch (level) {
        case 0:
            return p.second;
        case 1:
            return p.minute;
        case 2:
            return p.hour;
        case 3:
            return p.day;
        case 4:
            return p.month;
        default:
            return p.year;
    }
}

}  // namespace

// --- OLE dates ---------------------------------------------------------------------------------

bool GXOleDateIsValid(double d) {
    // isfinite rejects NaN and infinity before any comparison.
    return std::isfinite(d) && d >= kMinDate && d <= kMaxDate;
}

std::optional<GXOleDateParts> GXOleDateToParts(double d) {
    if (!GXOleDateIsValid(d))
        return std::nullopt;
    // For a negative date the fraction still counts forward as time of day: -1.25 has whole -1 and
    // fraction 0.25, which is 21600 seconds, 06:00 on 29 December 1899.
    d += d >= 0 ? kHalfSecond : -kHalfSecond;  // to the nearest second, away from zero
    const double whole = std::trunc(d);
    const double frac = std::fabs(d - whole);
    int seconds = static_cast<int>(std::floor(frac * 86400.0));
    // Keeps rounding from producing second 86400.
    seconds = std::clamp(seconds, 0, 86399);
    const QDate date = kOleEpoch.addDays(static_cast<qint64>(whole));
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return std::nullopt;
    GXOleDateParts p;
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    p.hour = seconds / 3600;
    p.minute = seconds / 60 % 60;
    p.second = seconds % 60;
    // QDate counts Monday 1 to Sunday 7; this gives Sunday 1 to Saturday 7 (Sunday 7 % 7 + 1 = 1).
    p.dayOfWeek = date.dayOfWeek() % 7 + 1;
    return p;
}

std::optional<double> GXOleDateFromParts(const GXOleDateParts& p) {
    if (p.year < 100 || p.year > 9999 || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
        p.minute > 59 || p.second < 0 || p.second > 59)
        return std::nullopt;
    // Month and day ranges are left to QDate's validity check.
    const QDate date(p.year, p.month, p.day);
    if (!date.isValid())
        return std::nullopt;
    const double days = static_cast<double>(kOleEpoch.daysTo(date));
    const double t = (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
    // Subtracting the time for negative days mirrors GXOleDateToParts: day -1 at 06:00 gives
    // -1.25.
    return days >= 0 ? days + t : days - t;
}

// --- creation and format -----------------------------------------------------------------------

CGXBDateTimeCtrl::CGXBDateTimeCtrl() : font_(fw::DefaultGuiFont()) {
    static std::once_flag filled;
    // The colour cache is filled once per process, however many controls are made.
    std::call_once(filled, [] { CGXSysColorCache::Instance().Update(); });
    const QDateTime now = QDateTime::currentDateTime();
    GXOleDateParts p;
    p.year = now.date().year();
    p.month = now.date().month();
    p.day = now.date().day();
    p.hour = now.time().hour();
    p.minute = now.time().minute();
    p.second = now.time().second();
    // Serial 0 is used when the current time cannot be converted.
    value_ = GXOleDateFromParts(p).value_or(0);
}

CGXBDateTimeCtrl::~CGXBDateTimeCtrl() {
    ClearGadgets();
}

bool CGXBDateTimeCtrl::Create(unsigned style, const fw::Rect& rect, fw::Window* parent, unsigned id,
                              unsigned exStyle) {
    if (!fw::Window::Create(parent, rect, id, style | fw::WS_CHILD, exStyle))
        return false;
    setFocusPolicy(Qt::StrongFocus);
    // The parent's font, else the system's.
    const auto* parentFont =
        parent ? reinterpret_cast<const fw::LogFont*>(parent->SendMessage(fw::WM_GETFONT))
               : nullptr;
    font_ = parentFont ? *parentFont : fw::DefaultGuiFont();
    if (style & kStyleDropDown) {
        GXRegisterExtrasBitmaps();
        // A null bitmap from the numbered resource falls back to the named one.
        fw::Bitmap bmp = GXLoadSysColorBitmap(GXResourceName::Id(20028));
        if (bmp.IsNull())
            bmp = GXLoadSysColorBitmap(GXResourceName::Named("GXBDROPARROW"));
        gadgets_.push_back(std::make_unique<CGXBDTButtonGadget>(this, bmp));
    }
    if (style & kStyleSpin)
        gadgets_.push_back(std::make_unique<CGXBDTSpinGadget>(this));
    // Button and spin come first in gadgets_ and survive every rebuild; field gadgets follow them.
    fixedCount_ = static_cast<int>(gadgets_.size());
    BuildGadgets();
    return true;
}

std::string CGXBDateTimeCtrl::Picture() const {
    // An unknown format type shows the short date.
    switch (formatType_) {
        case kTime:
            return GXLocaleTimePicture();
        case kLongDate:
            return GXLocaleDatePicture(true);
        case kCustom:
            return custom_;
        case kShortDateTime:
            return GXLocaleDatePicture(false) + " " + GXLocaleTimePicture();
        default:
            return GXLocaleDatePicture(false);
    }
}

void CGXBDateTimeCtrl::SetFormatType(int type) {
    formatType_ = type;
    // Choosing a preset type drops any custom picture.
    custom_.clear();
    // Before Create there are no gadgets to rebuild; Create builds them.
    if (IsCreated())
        BuildGadgets();
}

void CGXBDateTimeCtrl::SetCustomFormat(const std::string& picture) {
    formatType_ = kCustom;
    custom_ = picture;
    if (IsCreated())
        BuildGadgets();
}

void CGXBDateTimeCtrl::SetNonEditableFields(unsigned mask) {
    nonEditable_ = mask;
    if (IsCreated())
        BuildGadgets();
}

void CGXBDateTimeCtrl::ClearGadgets() {
    // Capture and timers may belong to gadgets about to be replaced, so they are given up first.
    if (capture_) {
        capture_ = nullptr;
        ReleaseCapture();
    }
    for (auto it = timers_.begin(); it != timers_.end();) {
        KillTimer(it->first);
        it = timers_.erase(it);
    }
    // An open calendar goes with the gadgets it was opened from.
    if (calendar_) {
        calendar_->hide();
        // deleteLater defers the deletion until control returns to the event loop.
        calendar_.release()->deleteLater();
    }
    // No field is selected after this, and scrolling starts over.
    current_ = -1;
    scroll_ = 0;
}

namespace {

// How many times a letter of the picture may repeat as one field: four for days, months and
// years, two for the time's fields and the era; 0 for a letter that is no field.
int FieldLetterLimit(char32_t c) {
    // A longer run splits: "MMMMM" reads as a four-letter month field followed by a one-letter
    // one.
    if (c == U'd' || c == U'M' || c == U'y')
        return 4;
    if (c == U'h' || c == U'H' || c == U'm' || c == U's' || c == U't' || c == U'g')
        return 2;
    return 0;
}

std::vector<std::string> LocaleNames(bool months, bool full) {
    std::vector<std::string> out;
    for (int i = 1; i <= (months ? 12 : 7); ++i)
        out.push_back(
            (months ? GXLocaleMonthName(i, full) : GXLocaleDayName(i, full)).value_or(""));
    return out;
}

// The gadget of one field of the picture, its id and the bit of the non-editable fields that
// locks it; no gadget for the era, which is not shown.
struct FieldGadget {
    std::unique_ptr<CGXBDTGadget> gadget;
    int id = 0;
    unsigned lockBit = 0;
};

// `letter` repeated `n` times.
FieldGadget MakeFieldGadget(CGXBDTGadgetOwner* owner, char32_t letter, int n) {
    using Ctrl = CGXBDateTimeCtrl;
    auto numeric = [&](int minimum, int maximum, int id, unsigned lockBit) {
        // A doubled letter pads with a leading zero: "hh" shows 07, "h" shows 7.
        return FieldGadget{std::make_unique<CGXBDTNumericGadget>(owner, minimum, maximum, n == 2),
                           id, lockBit};
    };
    auto list = [&](std::vector<std::string> items, int id, unsigned lockBit) {
        return FieldGadget{std::make_unique<CGXBDTListGadget>(owner, std::move(items)), id,
                           lockBit};
    };
    switch (letter) {
        case U'h':
            return numeric(1, 12, Ctrl::kHour12, 8);
        case U'H':
            return numeric(0, 23, Ctrl::kHour24, 8);
        case U'm':
            return numeric(0, 59, Ctrl::kMinute, 0x10);
        case U's':
            return numeric(0, 59, Ctrl::kSecond, 0x20);
        case U't': {
            // AM is index 0 and PM index 1, matching pm_ in UpdateGadgets; a single "t" keeps only
            // the first character of each.
            std::vector<std::string> ampm = {GXLocaleAmPm(false), GXLocaleAmPm(true)};
            if (n == 1)
                for (std::string& s : ampm) s = QString::fromStdString(s).left(1).toStdString();
            return list(std::move(ampm), Ctrl::kAmPm, 8);
        }
        case U'd':
            // "d" and "dd" give a day number, "ddd" short and "dddd" full weekday names.
            return n <= 2 ? numeric(1, 31, Ctrl::kDay, 4)
                          : list(LocaleNames(false, n == 4), Ctrl::kDayName, 4);
        case U'M':
            return n <= 2 ? numeric(1, 12, Ctrl::kMonth, 2)
                          : list(LocaleNames(true, n == 4), Ctrl::kMonthName, 2);
        case U'y':
            // "y" and "yy" give a two-digit year; "yyy" and "yyyy" both give a four-digit one with
            // no padding.
            if (n <= 2)
                return numeric(0, 99, Ctrl::kYear2, 1);
            return {std::make_unique<CGXBDTNumericGadget>(owner, 0, 9999, false), Ctrl::kYear4, 1};
        default:  // g, gg: the era is not shown
            return {};
    }
}

}  // namespace

void CGXBDateTimeCtrl::BuildGadgets() {
    ClearGadgets();
    // Field gadgets past the fixed ones are dropped; the button and spin are kept.
    gadgets_.resize(static_cast<std::size_t>(fixedCount_));
    hasDateFields_ = false;
    const std::u32string pic = QString::fromStdString(Picture()).toStdU32String();
    std::u32string literal;
    auto flushLiteral = [&] {
        if (!literal.empty())
            gadgets_.push_back(std::make_unique<CGXBDTStaticGadget>(
                this, QString::fromStdU32String(literal).toStdString()));
        literal.clear();
    };
    std::size_t i = 0;
    while (i < pic.size()) {
        const char32_t c = pic[i];
        // Quoted text up to the matching quote becomes its own static gadget, even next to other
        // literal text; an unclosed quote takes the rest of the picture.
        if (c == U'\'' || c == U'"') {
            const std::size_t end = pic.find(c, i + 1);
            flushLiteral();
            literal =
                pic.substr(i + 1, end == std::u32string::npos ? std::u32string::npos : end - i - 1);
            flushLiteral();
            i = end == std::u32string::npos ? pic.size() : end + 1;
            continue;
        }
        const int limit = FieldLetterLimit(c);
        if (limit == 0) {
            literal += c;
            ++i;
            continue;
        }
        int n = 1;
        // The run counts repeats of the same letter up to its limit, so "dd" gives n 2.
        while (n < limit && i + static_cast<std::size_t>(n) < pic.size() &&
               pic[i + static_cast<std::size_t>(n)] == c)
            ++n;
        i += static_cast<std::size_t>(n);
        // The era marks the picture as holding date fields even though it makes no gadget.
        if (c == U'd' || c == U'M' || c == U'y' || c == U'g')
            hasDateFields_ = true;
        FieldGadget field = MakeFieldGadget(this, c, n);
        if (!field.gadget)
            continue;
        flushLiteral();
        field.gadget->id = field.id;
        // A locked field is still shown but disabled, so Activate refuses it.
        if (nonEditable_ & field.lockBit)
            field.gadget->flags &= ~CGXBDTGadget::kEnabled;
        gadgets_.push_back(std::move(field.gadget));
    }
    flushLiteral();
    // 0xFFFF covers every field id, since UpdateGadgets tests ids as bits.
    UpdateGadgets(0xFFFF);
    current_ = FirstFieldIndex();
    LayoutGadgets();
    Invalidate(false);
}

void CGXBDateTimeCtrl::UpdateGadgets(unsigned mask) {
    const auto p = GXOleDateToParts(value_);
    if (!p)
        return;
    // pm_ is kept so a typed 12-hour value lands in the same half of the day.
    pm_ = p->hour > 11;
    for (auto& g : gadgets_) {
        // Static text keeps id -1 and is skipped.
        if (g->id < 0 || !(static_cast<unsigned>(g->id) & mask))
            continue;
        switch (g->id) {
            case kHour12:
                // Hour 0 shows 12, hour 13 shows 1, hour 12 stays 12.
                g->value = p->hour == 0 ? 12 : (p->hour > 12 ? p->hour - 12 : p->hour);
                break;
            case kHour24:
                g->value = p->hour;
                break;
            case kMinute:
                g->value = p->minute;
                break;
            case kSecond:
                g->value = p->second;
                break;
            case kAmPm:
                g->value = pm_ ? 1 : 0;
                break;
            case kDay:
                g->value = p->day;
                break;
            case kDayName:
                g->value = p->dayOfWeek - 1;
                break;
            case kMonth:
                g->value = p->month;
                break;
            case kMonthName:
                g->value = p->month - 1;
                break;
            case kYear2:
                g->value = p->year % 100;
                break;
            case kYear4:
                g->value = p->year;
                break;
            default:
                continue;
        }
        // Repainting waits until the window exists.
        if (IsCreated())
            InvalidateGadget(*g);
    }
}

std::string CGXBDateTimeCtrl::DisplayText() const {
    std::string out;
    // Fixed gadgets are skipped; the fields' text is joined in display order.
    for (std::size_t i = static_cast<std::size_t>(fixedCount_); i < gadgets_.size(); ++i) {
        const CGXBDTGadget* g = gadgets_[i].get();
        if (auto* n = dynamic_cast<const CGXBDTNumericGadget*>(g))
            out += n->Text();
        else if (auto* l = dynamic_cast<const CGXBDTListGadget*>(g))
            out += l->Text();
        else if (auto* s = dynamic_cast<const CGXBDTStaticGadget*>(g))
            out += s->Text();
    }
    return out;
}

// --- value and range ---------------------------------------------------------------------------

bool CGXBDateTimeCtrl::SetDateTime(double value) {
    // Old and new parts are compared so only changed fields are refreshed; when the old value
    // cannot be read, every field is.
    const auto old = GXOleDateToParts(value_);
    const auto p = GXOleDateToParts(value);
    if (!p)
        return false;
    value_ = value;
    unsigned mask = 0xFFFF;
    if (old) {
        mask = 0;
        if (old->hour != p->hour)
            mask |= kHour12 | kHour24 | kAmPm;
        if (old->minute != p->minute)
            mask |= kMinute;
        if (old->second != p->second)
            mask |= kSecond;
        if (old->day != p->day)
            mask |= kDay;
        // The weekday can change while the day number stays, such as the same day in another
        // month.
        if (old->dayOfWeek != p->dayOfWeek)
            mask |= kDayName;
        if (old->month != p->month)
            mask |= kMonth | kMonthName;
        if (old->year != p->year)
            mask |= kYear2 | kYear4;
    }
    UpdateGadgets(mask);
    return true;
}

namespace {
// The part of a value the validation mode looks at: 1 the time of day, 2 the date, else all.
double Reduce(double v, int mode) {
    if (mode == 1)
        return std::fabs(v - std::trunc(v));
    if (mode == 2)
        return std::trunc(v);
    return v;
}
}  // namespace

bool CGXBDateTimeCtrl::SetDateTimeRange(double minimum, double maximum, int mode) {
    // Both bounds must convert and be in order before they are reduced.
    if (!GXOleDateToParts(minimum) || !GXOleDateToParts(maximum) || minimum > maximum)
        return false;
    min_ = Reduce(minimum, mode);
    max_ = Reduce(maximum, mode);
    mode_ = mode;
    double v = value_;
    // Level -1 moves a current value outside the new range onto the nearer bound.
    if (!ValidateDateTime(v, -1))
        return false;
    SetDateTime(v);
    return true;
}

bool CGXBDateTimeCtrl::ValidateDateTime(double& value, int level) {
    if (!GXOleDateIsValid(value))
        return false;
    // Mode 0 has no range to check.
    if (mode_ == 0)
        return true;
    const double reduced = Reduce(value, mode_);
    auto near = [](double a, double b) {
        // Values within half a second count as equal, so a bound that came through rounding is not
        // refused.
        return static_cast<long long>(std::fabs(a - b) * 86400.0 + 0.5) == 0;
    };
    if ((reduced >= min_ && reduced <= max_) || near(reduced, min_) || near(reduced, max_))
        return true;
    // At the seconds level there is no finer field to adjust, so the value is refused.
    if (level == 0 || level < -1)
        return false;
    const double bound = reduced < min_ ? min_ : max_;
    auto rp = GXOleDateToParts(reduced);
    auto bp = GXOleDateToParts(bound);
    if (!rp || !bp)
        return false;
    GXOleDateParts snapped = *rp;
    if (level == -1) {
        snapped = *bp;
    } else {
        // Fields from the changed level up must already equal the bound's, and finer fields take
        // the bound's. With a minimum of 10:30:00, hour 10 at 10:15 (level 2) becomes 10:30:00;
        // hour 9 differs from the bound and is refused.
        for (int l = level; l <= 5; ++l)
            if (Field(snapped, l) != Field(*bp, l))
                return false;
        for (int l = 0; l < level; ++l) Field(snapped, l) = Field(*bp, l);
    }
    const auto s = GXOleDateFromParts(snapped);
    if (!s)
        return false;
    // Put the reduced part back into the whole value.
    double whole = *s;
    if (mode_ == 1) {
        // The snapped time goes back onto the original day, subtracted for negative days so it
        // still counts forward.
        const double day = std::trunc(value);
        whole = day >= 0 ? day + *s : day - *s;
    } else if (mode_ == 2) {
        // The time of day counts forward from the new date, whichever side of 30 December 1899
        // the old one lay on.
        const double time = std::fabs(value - std::trunc(value));
        whole = *s >= 0 ? *s + time : *s - time;
    }
    // The rebuilt whole value is checked again against the range.
    const double check = Reduce(whole, mode_);
    if (!((check >= min_ && check <= max_) || near(check, min_) || near(check, max_)))
        return false;
    value = whole;
    return true;
}

void CGXBDateTimeCtrl::NotifyChanged() {
    if (GetExStyle() & 0x4)  // WS_EX_NOPARENTNOTIFY
        return;
    // WM_COMMAND carries the control id and change code in wParam and the window handle in lParam.
    if (fw::Window* p = GetParentWindow())
        p->SendMessage(
            fw::WM_COMMAND,
            fw::MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), static_cast<int>(kChangedCode)),
            static_cast<fw::LPARAM>(Handle().value));
}

int CGXBDateTimeCtrl::GetCentury(int yy) {
    const QLocale loc;
    // The locale's short form of 1 January 1999 gives a date in its own order; its year, four
    // digits or two, is replaced by the typed two.
    QString text = loc.toString(QDate(1999, 1, 1), QLocale::ShortFormat);
    const QString digits = QString::number(yy).rightJustified(2, QLatin1Char('0'));
    if (text.contains(QLatin1String("1999")))
        text.replace(QLatin1String("1999"), digits);
    else
        text.replace(QLatin1String("99"), digits);
    // Read back as the system's date type reads a typed date, with its two-digit-year window
    // (00 to 29 in the 2000s): the toolkit's own reading puts every two-digit year in the
    // 1900s, so "26" typed into a date became 1926.
    GXOleDateTime parsed;
    const std::string typed = text.toStdString();
    // The century is the parsed year less the typed digits: 26 read as 2026 gives 2000; a failed
    // parse gives 1900.
    return parsed.ParseDateTime(typed) ? parsed.GetYear() - yy : 1900;
}

// --- editing -----------------------------------------------------------------------------------

bool CGXBDateTimeCtrl::Apply(double v, int type, int level) {
    // Validation may snap v onto a range bound; a probe (type 6) stops here having changed
    // nothing.
    if (!ValidateDateTime(v, level))
        return false;
    if (type == 6)
        return true;
    // OnValidate sees the final value and may refuse it.
    if (!OnValidate(v))
        return false;
    SetDateTime(v);
    state_ |= 1;
    NotifyChanged();
    // Repaints at once instead of waiting for the next paint.
    UpdateWindow();
    return true;
}

namespace {

// How a gadget asks one field to change (its notification's type): a step up or down (1, 2),
// a page up or down by the typed count, at most two for the finer fields (3, 4), the typed
// value (6 checks it only, 7 applies it), or the field's lowest or highest value (8, 9).
struct FieldChange {
    int type;
    int typed;
    bool Up() const { return type == 1 || type == 3; }
    bool Step() const { return type >= 1 && type <= 4; }
    // Types 3 and 4 move by the typed count, which is a spin's StepFor step.
    int By() const { return type == 3 || type == 4 ? typed : 1; }
    // Finer fields cap that step at 2: a spin step of 5 moves hours by 2 but years by 5.
    int FineStep() const { return type >= 3 ? std::min(By(), 2) : 1; }
    bool Typed() const { return type == 6 || type == 7; }
    bool Lowest() const { return type == 8; }
};

// Each step below changes one field of `p` and gives the level of the coarsest field the
// change may carry into (what the range check lowers), or -1 when the typed value is refused.

int ChangeHour(GXOleDateParts& p, bool twelveHours, bool pm, const FieldChange& c) {
    if (c.Step()) {
        // Hours wrap within the day and never carry into the date.
        p.hour = Wrap(p.hour + (c.Up() ? c.FineStep() : -c.FineStep()), 24);
    } else if (c.Typed()) {
        if (twelveHours) {
            if (c.typed < 1 || c.typed > 12)
                return -1;
            // 12 is the hour 0 of its half: 12 AM is midnight, 12 PM noon.
            p.hour = c.typed % 12 + (pm ? 12 : 0);
        } else {
            // With pm_ set, typing 3 in a 12-hour field gives hour 15.
            if (c.typed < 0 || c.typed > 23)
                return -1;
            p.hour = c.typed;
        }
    } else {
        p.hour = c.Lowest() ? 0 : 23;
        return 3;
    }
    return 2;
}

int ChangeMinuteOrSecond(int& field, int level, const FieldChange& c) {
    if (c.Step()) {
        field = Wrap(field + (c.Up() ? c.FineStep() : -c.FineStep()), 60);
    } else if (c.Typed()) {
        if (c.typed < 0 || c.typed > 59)
            return -1;
        field = c.typed;
    } else {
        field = c.Lowest() ? 0 : 59;
        return level + 1;
    }
    return level;
}

int ChangeAmPm(GXOleDateParts& p, const FieldChange& c) {
    const int am = p.hour >= 12 ? p.hour - 12 : p.hour, pm = p.hour < 12 ? p.hour + 12 : p.hour;
    // A step toggles the half of the day whichever way it goes.
    if (c.Step())
        p.hour = Wrap(p.hour + 12, 24);
    else if (c.Typed())
        p.hour = c.typed == 1 ? pm : am;
    else
        p.hour = c.Lowest() ? am : pm;
    return 2;
}

int ChangeDay(GXOleDateParts& p, const FieldChange& c) {
    int level = 3;
    if (c.Step()) {
        const int last = DaysIn(p.year, p.month);
        p.day += c.Up() ? c.FineStep() : -c.FineStep();
        // Stepping past the month's last day wraps to 1; stepping below 1 sets 31, which LowerDay
        // brings to the last day, so 1 February 2024 down gives 29.
        if (p.day > last)
            p.day = 1;
        if (p.day < 1)
            p.day = 31;
    } else if (c.Typed()) {
        if (c.typed < 1 || c.typed > 31)
            return -1;
        p.day = c.typed;
    } else {
        // The highest day is 31, lowered to the month's last day below.
        p.day = c.Lowest() ? 1 : 31;
        level = 4;
    }
    LowerDay(p);
    return level;
}

int ChangeDayName(GXOleDateParts& p, const FieldChange& c) {
    QDate d(p.year, p.month, p.day);
    // Weekday steps move the actual date and may cross months; a typed index moves within the same
    // Sunday-first week, so Wednesday (dayOfWeek 4) typed 0 moves back 3 days.
    if (c.Step())
        d = d.addDays(c.Up() ? 1 : -1);
    else if (c.Typed())
        d = d.addDays(c.typed - (p.dayOfWeek - 1));
    else
        d = d.addDays(c.Lowest() ? -(p.dayOfWeek - 1) : 7 - p.dayOfWeek);
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    return 3;
}

// A month name's typed value counts from 0, a month number's from 1.
int ChangeMonth(GXOleDateParts& p, bool byName, const FieldChange& c) {
    int level = 4;
    if (c.Step()) {
        // Months wrap from 12 to 1 without changing the year; the day is then lowered to fit.
        p.month = Wrap(p.month - 1 + (c.Up() ? 1 : -1), 12) + 1;
    } else if (c.Typed()) {
        const int m = byName ? c.typed + 1 : c.typed;
        if (m < 1 || m > 12)
            return -1;
        p.month = m;
    } else {
        p.month = c.Lowest() ? 1 : 12;
        level = 5;
    }
    LowerDay(p);
    return level;
}

// `typedYear` is the typed value as a whole year (a two-digit one put in its century); `bound`
// the range's end the field goes to.
int ChangeYear(GXOleDateParts& p, int typedYear, const std::optional<GXOleDateParts>& bound,
               const FieldChange& c) {
    int level = 5;
    if (c.Step()) {
        // Years move by the full step, held within 100 to 9999.
        p.year = c.Up() ? std::min(9999, p.year + c.By()) : std::max(100, p.year - c.By());
    } else if (c.Typed()) {
        p.year = typedYear;
        if (p.year < 100 || p.year > 9999)
            return -1;
    } else {
        // Lowest and highest take the range bound's year; a bound that cannot be converted leaves
        // the year.
        p.year = bound ? std::max(100, bound->year) : p.year;
        level = 6;
    }
    LowerDay(p);
    return level;
}

}  // namespace

bool CGXBDateTimeCtrl::HandleField(int type, int id, int typed) {
    // Changes are made on a copy of the parts, so nothing changes unless Apply succeeds.
    auto parts = GXOleDateToParts(value_);
    if (!parts)
        return false;
    GXOleDateParts p = *parts;
    const FieldChange c{type, typed};
    int level = -1;
    switch (id) {
        case kHour12:
        case kHour24:
            level = ChangeHour(p, id == kHour12, pm_, c);
            break;
        case kMinute:
            level = ChangeMinuteOrSecond(p.minute, 1, c);
            break;
        case kSecond:
            level = ChangeMinuteOrSecond(p.second, 0, c);
            break;
        case kAmPm:
            level = ChangeAmPm(p, c);
            break;
        case kDay:
            level = ChangeDay(p, c);
            break;
        case kDayName:
            level = ChangeDayName(p, c);
            break;
        case kMonth:
        case kMonthName:
            level = ChangeMonth(p, id == kMonthName, c);
            break;
        case kYear2:
        case kYear4: {
            int typedYear = typed;
            if (id == kYear2 && c.Typed())
                typedYear += (GetStyle() & kStyleCurrentCentury)
                                 ? QDate::currentDate().year() / 100 * 100
                                 : GetCentury(typed);
            const auto bound =
                c.Step() || c.Typed() ? std::nullopt : GXOleDateToParts(c.Lowest() ? min_ : max_);
            level = ChangeYear(p, typedYear, bound, c);
            break;
        }
        default:
            return false;
    }
    if (level < 0)
        return false;
    const auto v = GXOleDateFromParts(p);
    if (!v)
        return false;
    // Level 6 from a year bound is capped at 5, the coarsest level ValidateDateTime checks.
    return Apply(*v, type, std::min(level, 5));
}

bool CGXBDateTimeCtrl::OnGadgetNotify(int type, int id, int value) {
    if (type == 10) {
        // Bit 4 of state_ follows whether a numeric field is being typed into.
        state_ = value ? (state_ | 4) : (state_ & ~4u);
        return true;
    }
    if (type == 11) {
        if (GetAutoAdvance())
            MoveField(true);
        return true;
    }
    if (id == kButton)
        return type == 5 ? DropDownCalendar() : false;
    if (id == kSpin) {
        // The spin acts on the selected field as if that field had sent the notification; with
        // none selected it is refused.
        if (current_ < 0)
            return false;
        return HandleField(type, gadgets_[static_cast<std::size_t>(current_)]->id, value);
    }
    return HandleField(type, id, value);
}
