/*
 * Date-time cells store a date either as an OLE date number or as the locale's long date-time
 * text, and show it through a date-time window's picture. CreateWindows makes two windows on first
 * need: the edit window for the bound cell, and a hidden captive window that formats, measures,
 * validates and draws other cells without touching the edit. Incoming text goes first to
 * ParseDateText, which tries the locale's patterns, then to DateFromFields, which matches
 * separated fields to the captive's gadgets; ParseValue reads stored numbers. Style user
 * attributes choose the format, the range and its validation mode, the fixed fields, fast input
 * and numeric-only reading.
 */
#include "grid/extras/CGXDateTimeCtrl.h"

#include "framework/window/WindowStyles.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXNumberText.h"
#include "grid/extras/CGXBDateTimeCtrl.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

const CGXControlClassInfo CGXDateTimeCtrl::kClassInfo{"CGXDateTimeCtrl",
                                                      &CGXWindowCellControl::kClassInfo};

namespace {

// The window's own bounds when a cell names none: 1 January 100 and 31 December 9999.
constexpr double kFirstDate = -657434;
constexpr double kLastDate = 2958465;

// An absent attribute gives empty text, so the callers' atoi reads it as 0.
std::string Attr(const CGXStyle& style, std::uint16_t id) {
    return style.GetIncludeUserAttribute(id) ? style.GetUserAttribute(id).GetValue()
                                             : std::string();
}

// Empty when GXOleDateFromParts rejects the parts.
std::optional<double> OleDateOf(const QDate& d, const QTime& t) {
    GXOleDateParts p;
    p.year = d.year(), p.month = d.month(), p.day = d.day();
    p.hour = t.hour(), p.minute = t.minute(), p.second = t.second();
    return GXOleDateFromParts(p);
}

// The locale's long date and time without its time zone: cells hold local dates, and a text
// naming a zone would not read back as a date.
QString LongDateTimeFormat(const QLocale& loc) {
    // Copies the pattern while tracking quoted literals, so a 't' inside quotes stays. For
    // example, "dddd, d MMMM yyyy HH:mm:ss t" becomes "dddd, d MMMM yyyy HH:mm:ss".
    QString format = loc.dateTimeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('t')) {
            // The zone token and the blank that separates it from the time.
            while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t')) ++i;
            while (!out.isEmpty() && out.back() == QLatin1Char(' ')) out.chop(1);
            continue;
        }
        out += c;
    }
    // Trimming drops the blank a zone token at the start of the pattern leaves behind.
    return out.trimmed();
}

}  // namespace

// --- the control -------------------------------------------------------------------------------

CGXDateTimeCtrl::CGXDateTimeCtrl(CGXGridCore* grid, unsigned controlId)
    : CGXWindowCellControl(grid, controlId, {10000, 10000, 10001, 10001}) {}

CGXDateTimeCtrl::~CGXDateTimeCtrl() = default;

// The validation-mode and format-type choices carry their number after a tab, and ApplyRange and
// ApplyFormat read that number back with atoi. The fixed-fields list carries none.
void CGXDateTimeCtrl::AddUserAttributes(CGXStylesMap& map) {
    CGXStyle fields;
    fields.SetControl(52542).SetChoiceList(
        "No Edit\nFixed Year\nFixed Month\nFixed Day\nFixed Hour\nFixed Minute\nFixed Second");
    map.AddUserAttribute(GX_IDS_UA_DATENOEDIT, &fields);
    map.AddUserAttribute(GX_IDS_UA_DATEMIN);
    map.AddUserAttribute(GX_IDS_UA_DATEMAX);
    CGXStyle mode;
    mode.SetControl(52541).SetChoiceList("No Validation\t0\nTime\t1\nDate\t2\nDate and Time\t3");
    map.AddUserAttribute(GX_IDS_UA_DATEVALIDMODE, &mode);
    CGXStyle type;
    type.SetControl(52541).SetChoiceList(
        "Time\t0\nShortDate\t1\nLongDate\t2\nCustom\t3\nDateTime\t4");
    map.AddUserAttribute(GX_IDS_UA_DATEFORMATTYPE, &type);
    map.AddUserAttribute(GX_IDS_UA_CUSTOMFORMAT);
    CGXStyle fast;
    fast.SetControl(52523).SetHorizontalAlignment(fw::DT_CENTER);
    map.AddUserAttribute(GX_IDS_UA_FASTINPUT, &fast);
    map.AddUserAttribute(GX_IDS_UA_FORCENUMERIC);
}

// The type attribute wins, clamped to 0..4, and an unreadable one reads as 0. Without it, a custom
// picture means the custom type; otherwise short date applies. The result tells whether the format
// shows a date part. Types 1, 2 and 4 always do; the others only when the picture has d, M or y.
// So custom "HH:mm" gives false and "dd.MM" gives true.
bool CGXDateTimeCtrl::ApplyFormat(CGXBDateTimeCtrl& wnd, const CGXStyle& style) {
    const std::string custom = Attr(style, GX_IDS_UA_CUSTOMFORMAT);
    int type = CGXBDateTimeCtrl::kShortDate;
    if (style.GetIncludeUserAttribute(GX_IDS_UA_DATEFORMATTYPE))
        type = std::clamp(std::atoi(Attr(style, GX_IDS_UA_DATEFORMATTYPE).c_str()), 0, 4);
    else if (!custom.empty())
        type = CGXBDateTimeCtrl::kCustom;
    if (type == CGXBDateTimeCtrl::kCustom)
        wnd.SetCustomFormat(custom);
    else
        wnd.SetFormatType(type);
    const std::string picture = wnd.Picture();
    return type == 1 || type == 2 || type == 4 || picture.find_first_of("dMy") != std::string::npos;
}

// Empty when the whole text is not a number or is not a valid OLE date.
std::optional<double> CGXDateTimeCtrl::ParseValue(const std::string& value) {
    // "12-3" is no date number, though its leading "12" would read as one.
    double v = 0;
    if (!GXParseDouble(value, v) || !GXOleDateIsValid(v))
        return std::nullopt;
    return v;
}

// Thirteen significant digits keep the time of day to well under a second across the window's
// range. %g drops trailing zeros, so a midnight date stores as a whole number such as "45736".
std::string CGXDateTimeCtrl::StoredText(double date) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.13g", date);
    return buf;
}

fw::Window* CGXDateTimeCtrl::CellWindow() const {
    return m_pWnd.get();
}

fw::Window* CGXDateTimeCtrl::GetWnd() const {
    return m_pWnd.get();
}

// The windows are made once, and only when the grid has a window. Any failure leaves m_pWnd null,
// so the next call tries again.
bool CGXDateTimeCtrl::CreateWindows() {
    if (m_pWnd)
        return true;
    fw::Window* grid = m_pGrid->GridWnd();
    if (!grid)
        return false;
    const unsigned bits = m_nControlId == GX_IDS_CTRL_DATETIME ? 3u : 2u;
    auto wnd = std::make_unique<CGXDateTimeCellWnd>(this);
    // The edit window starts hidden at a 1x1 rectangle with the control's id. The captive takes
    // the next id and sits far outside the visible area.
    if (!wnd->Create(fw::WS_CHILD | bits, {0, 0, 1, 1}, grid, m_nControlId))
        return false;
    auto captive = std::make_unique<CGXBDateTimeCtrl>();
    // The captive carries the window's spin and button too: cells drawn without the window
    // show them.
    if (!captive->Create(fw::WS_CHILD | bits, {30000, 30000, 30500, 30100}, grid, m_nControlId + 1,
                         0x4 /* WS_EX_NOPARENTNOTIFY */))
        return false;
    captive->ShowWindow(fw::SW_HIDE);
    wnd->ShowWindow(fw::SW_HIDE);
    // Both pointers are set only after both windows exist, so m_pCaptive is valid whenever m_pWnd
    // is.
    m_pWnd = std::move(wnd);
    m_pCaptive = std::move(captive);
    return true;
}

// Text is read in the locale's patterns unless the force-numeric attribute is set, then as a
// stored number. Unlike in SetValue, text that reads as the zero date is kept.
std::optional<double> CGXDateTimeCtrl::DateOfValue(const std::string& value,
                                                   const CGXStyle& style) {
    std::optional<double> v;
    if (std::atoi(Attr(style, GX_IDS_UA_FORCENUMERIC).c_str()) == 0)
        v = ParseDateText(value);
    return v ? v : ParseValue(value);
}

// A missing, unreadable or zero bound gives the fallback, so zero can never act as a bound.
double CGXDateTimeCtrl::RangeDate(const CGXStyle& style, std::uint16_t id, double fallback) {
    const std::string text = Attr(style, id);
    if (text.empty())
        return fallback;
    std::optional<double> v;
    if (std::atoi(Attr(style, GX_IDS_UA_FORCENUMERIC).c_str()) == 0)
        v = ParseDateText(text);
    if (!v)
        v = ParseValue(text);
    return v && *v != 0 ? *v : fallback;
}

// An absent validation mode goes in as 0.
void CGXDateTimeCtrl::ApplyRange(CGXBDateTimeCtrl& wnd, const CGXStyle& style) {
    wnd.SetDateTimeRange(RangeDate(style, GX_IDS_UA_DATEMIN, kFirstDate),
                         RangeDate(style, GX_IDS_UA_DATEMAX, kLastDate),
                         std::atoi(Attr(style, GX_IDS_UA_DATEVALIDMODE).c_str()));
}

// True when the cell has no validation mode or the windows cannot be made.
bool CGXDateTimeCtrl::AllowsDate(double date, const CGXStyle& style) {
    if (std::atoi(Attr(style, GX_IDS_UA_DATEVALIDMODE).c_str()) == 0 || !CreateWindows())
        return true;
    // The captive window checks it and is left as it was: without a range, showing its date.
    const double shown = m_pCaptive->GetDateTime();
    ApplyRange(*m_pCaptive, style);
    const bool allowed = m_pCaptive->ValidateDateTime(date, 0);
    m_pCaptive->SetDateTimeRange(kFirstDate, kLastDate, 0);
    m_pCaptive->SetDateTime(shown);
    return allowed;
}

// Order matters: the format and the force-numeric flag are set before SetValue, which reads the
// window's format type, m_bDatePart and m_bForceNumber. The range comes after the value.
void CGXDateTimeCtrl::Init(ROWCOL row, ROWCOL col) {
    CGXStatic::Init(row, col);
    FreeStyle(false);
    m_bActive = false;
    const CGXStyle& style = GetStyle();
    if (CreateWindows()) {
        m_pWnd->SetNonEditableFields(
            static_cast<unsigned>(std::atoi(Attr(style, GX_IDS_UA_DATENOEDIT).c_str())));
        m_bDatePart = ApplyFormat(*m_pWnd, style);
        m_bForceNumber = std::atoi(Attr(style, GX_IDS_UA_FORCENUMERIC).c_str()) != 0;
        SetValue(ShownValue(nullptr, style));
        ApplyRange(*m_pWnd, style);
        // Fast input is on when the attribute is absent, or present with a non-zero number.
        m_pWnd->fastInput_ = !style.GetIncludeUserAttribute(GX_IDS_UA_FASTINPUT) ||
                             std::atoi(Attr(style, GX_IDS_UA_FASTINPUT).c_str()) != 0;
        const CGXGridParam* param = m_pGrid->GetParam();
        // With bit 0x04 of the grid's activation option set, the cell becomes active as soon as it
        // is bound, if editing may start.
        if (param && (param->m_nActivateCell & 0x04) && OnStartEditing())
            SetActive(true);
    }
    // SetValue went through OnModifyCell, yet a freshly bound cell starts unmodified.
    m_bModified = false;
}

// Does nothing before the windows exist. Locale text is tried first unless the cell is
// numeric-only, then a stored number. A zero result counts as no date at all.
void CGXDateTimeCtrl::SetValue(const std::string& value) {
    if (!m_pWnd)
        return;
    std::optional<double> v;
    if (!m_bForceNumber && !value.empty())
        v = ParseDateText(value);
    if (!v || *v == 0)
        v = ParseValue(value);
    if (!v || *v == 0) {
        // No date: today for a format with a date, the zero date for a time. The window's own
        // type counts: a custom picture given without a type is a custom format too.
        const int type = m_pWnd->GetFormatType();
        // For example, an empty value shows today at midnight in a short-date cell, and the zero
        // date in a time cell or a custom cell without a date part.
        v = type != CGXBDateTimeCtrl::kTime && (type != CGXBDateTimeCtrl::kCustom || m_bDatePart)
                ? OleDateOf(QDate::currentDate(), QTime(0, 0)).value_or(0)
                : 0;
    }
    m_pWnd->SetDateTime(*v);
    OnModifyCell();
}

std::string CGXDateTimeCtrl::WindowValue() const {
    return StoredForm(m_pWnd->GetDateTime());
}

// A date that GXOleDateToParts cannot split gives empty text.
std::string CGXDateTimeCtrl::StoredForm(double date) const {
    if (m_bStoreAsNumber)
        return StoredText(date);
    // The long date and time of the user's locale.
    const std::optional<GXOleDateParts> p = GXOleDateToParts(date);
    if (!p)
        return std::string();
    const QDateTime dt(QDate(p->year, p->month, p->day), QTime(p->hour, p->minute, p->second));
    const QLocale loc;
    return loc.toString(dt, LongDateTimeFormat(loc)).toStdString();
}

std::string CGXDateTimeCtrl::WindowText() const {
    return m_pWnd->DisplayText();
}

// Any cell's display text comes from the captive set to the cell's format. The text is empty and
// the result false when the value is no date, is the zero date, or the windows cannot be made.
bool CGXDateTimeCtrl::GetControlText(std::string& text, ROWCOL, ROWCOL,
                                     const std::string* valueText, const CGXStyle& style) {
    text.clear();
    const std::optional<double> v = DateOfValue(ShownValue(valueText, style), style);
    if (!v || *v == 0 || !CreateWindows())
        return false;
    ApplyFormat(*m_pCaptive, style);
    m_pCaptive->SetDateTime(*v);
    text = m_pCaptive->DisplayText();
    return true;
}

std::optional<double> CGXDateTimeCtrl::ParseDateText(const std::string& text) {
    // simplified() trims the text and collapses runs of whitespace, so "20.03.2025  14:00" meets
    // patterns written with one blank.
    const QString t = QString::fromUtf8(text).simplified();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale loc;
    // A picture with a two-digit year takes four digits too; two digits get the century the
    // window's rule gives (and are tried first, so that "26" is never the year 26).
    const auto withYear = [this](QDate d, bool twoDigits) {
        // Without a captive window, a two-digit year stays as the locale parse read it.
        if (twoDigits && m_pCaptive)
            d = QDate(m_pCaptive->GetCentury(d.year() % 100) + d.year() % 100, d.month(), d.day());
        return d;
    };
    // The order is short then long. Each is tried with its own picture, then with yy widened to
    // yyyy, and each pass tries date and time before the date alone. When a picture already has
    // yyyy, the wide pass repeats the same patterns.
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        for (bool wide : {false, true}) {
            QString date = loc.dateFormat(type);
            QString both = loc.dateTimeFormat(type);
            const bool shortYear = !date.contains(QLatin1String("yyyy"));
            if (wide && shortYear) {
                date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
                both.replace(QLatin1String("yy"), QLatin1String("yyyy"));
            }
            const bool twoDigits = shortYear && !wide;
            const QDateTime dt = loc.toDateTime(t, both);
            if (dt.isValid())
                if (const std::optional<double> v =
                        OleDateOf(withYear(dt.date(), twoDigits), dt.time()))
                    return v;
            const QDate d = loc.toDate(t, date);
            if (d.isValid())
                if (const std::optional<double> v = OleDateOf(withYear(d, twoDigits), QTime(0, 0)))
                    return v;
        }
    }
    // The long form the cell stores while it does not store numbers.
    if (const QDateTime dt = loc.toDateTime(t, LongDateTimeFormat(loc)); dt.isValid())
        if (const std::optional<double> v = OleDateOf(dt.date(), dt.time()))
            return v;
    // Time-only text comes last. It lands on 30 December 1899, day zero of OLE dates, so "18:00"
    // gives 0.75.
    for (const QString& format :
         {loc.timeFormat(QLocale::ShortFormat), loc.timeFormat(QLocale::LongFormat),
          QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
        const QTime tm = loc.toTime(t, format);
        if (tm.isValid())
            return OleDateOf(QDate(1899, 12, 30), tm);
    }
    return std::nullopt;
}

// Blanks, line breaks, m_sSeparators and the extra characters all end a field, and runs of them
// give no empty fields. With "." as extra, "20..03 2025" splits into "20", "03" and "2025".
std::vector<std::string> CGXDateTimeCtrl::SplitInput(const std::string& text,
                                                     const std::string& more) const {
    std::vector<std::string> fields;
    std::string piece;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || m_sSeparators.find(c) != std::string::npos ||
            more.find(c) != std::string::npos) {
            if (!piece.empty())
                fields.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        fields.push_back(std::move(piece));
    return fields;
}

// Fields go in order to the captive's gadgets. Each number or list gadget takes the next field,
// while literals and other gadgets take none. Fields beyond the last such gadget are ignored, and
// gadgets left without a field keep the base date's parts.
std::optional<double> CGXDateTimeCtrl::DateFromFields(const std::vector<std::string>& fields,
                                                      const CGXStyle& style) {
    if (fields.empty() || !CreateWindows())
        return std::nullopt;
    ApplyFormat(*m_pCaptive, style);
    // Fields the text does not give keep the cell's date (today for an empty cell).
    const std::optional<double> old = DateOfValue(ShownValue(nullptr, style), style);
    std::optional<GXOleDateParts> parts =
        GXOleDateToParts(old ? *old : OleDateOf(QDate::currentDate(), QTime(0, 0)).value_or(0));
    if (!parts)
        return std::nullopt;
    // pm starts from the base hour, so a twelve-hour field without an AM/PM field keeps the base
    // half of the day. With a base of 15:00, the field "3" gives 15:00.
    bool pm = parts->hour >= 12;
    bool twelveHour = false;
    std::size_t next = 0;
    for (const auto& g : m_pCaptive->Gadgets()) {
        if (next == fields.size())
            break;
        const std::string& field = fields[next];
        if (dynamic_cast<const CGXBDTNumericGadget*>(g.get())) {
            ++next;
            // A field is a number as a whole: "3O" is no minute, though its "3" would read as
            // one, and the text that holds it is no date.
            if (field.size() > 9 || field.find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            const int v = std::atoi(field.c_str());
            switch (g->id) {
                case CGXBDateTimeCtrl::kHour12:
                    if (v > 12)
                        return std::nullopt;  // no 13 o'clock on a twelve-hour dial
                    twelveHour = true;
                    // 12 becomes 0, so "12" ends as 12:xx with PM and 0:xx with AM.
                    parts->hour = v % 12;
                    break;
                case CGXBDateTimeCtrl::kHour24:
                    parts->hour = v;
                    break;
                case CGXBDateTimeCtrl::kMinute:
                    parts->minute = v;
                    break;
                case CGXBDateTimeCtrl::kSecond:
                    parts->second = v;
                    break;
                case CGXBDateTimeCtrl::kDay:
                    parts->day = v;
                    break;
                case CGXBDateTimeCtrl::kMonth:
                    parts->month = v;
                    break;
                case CGXBDateTimeCtrl::kYear2:
                    // Only the last two digits count, so "2025" in a two-digit year field gives 25
                    // plus the century GetCentury returns for 25.
                    parts->year = m_pCaptive->GetCentury(v % 100) + v % 100;
                    break;
                case CGXBDateTimeCtrl::kYear4:
                    parts->year = v;
                    break;
                default:
                    break;
            }
        } else if (const auto* list = dynamic_cast<const CGXBDTListGadget*>(g.get())) {
            ++next;
            const QString typed = QString::fromUtf8(field);
            int found = -1;
            // The first item whose text begins with the field, ignoring case, wins. So "mar" picks
            // the first month name starting with "Mar", and the month is its index plus one. For
            // AM/PM, the second item means PM.
            for (std::size_t i = 0; i < list->Items().size() && found < 0; ++i)
                if (QString::fromUtf8(list->Items()[i]).startsWith(typed, Qt::CaseInsensitive))
                    found = static_cast<int>(i);
            if (found < 0)
                return std::nullopt;
            if (g->id == CGXBDateTimeCtrl::kMonthName)
                parts->month = found + 1;
            else if (g->id == CGXBDateTimeCtrl::kAmPm)
                pm = found == 1;
        }
    }
    if (twelveHour && pm)
        parts->hour += 12;
    // The year is not checked here and is left to GXOleDateFromParts. The day check uses the real
    // month length, so 29 February in a year that is not a leap year is refused.
    if (parts->hour > 23 || parts->minute > 59 || parts->second > 59 || parts->month < 1 ||
        parts->month > 12 || parts->day < 1 ||
        QDate(parts->year, parts->month, 1).daysInMonth() < parts->day)
        return std::nullopt;
    return GXOleDateFromParts(*parts);
}

std::optional<double> CGXDateTimeCtrl::DateFromText(const std::string& text,
                                                    const CGXStyle& style) {
    // Creating the windows first lets ParseDateText give two-digit years the captive's century.
    CreateWindows();
    // A locale parse that gives the zero date falls through to the field reading.
    if (std::atoi(Attr(style, GX_IDS_UA_FORCENUMERIC).c_str()) == 0) {
        const std::optional<double> date = ParseDateText(text);
        if (date && *date != 0)
            return date;
    }
    // The marks between the fields of the cell's picture part the fields too, so that a date
    // pasted as the cell shows it ("20.03.2025" in a dd.MM.yyyy cell) reads as those fields.
    std::string marks;
    // Only punctuation from the picture's literal parts is added, never letters or blanks.
    if (m_pCaptive) {
        ApplyFormat(*m_pCaptive, style);
        for (const auto& g : m_pCaptive->Gadgets())
            if (const auto* literal = dynamic_cast<const CGXBDTStaticGadget*>(g.get()))
                for (char c : literal->Text())
                    if (std::ispunct(static_cast<unsigned char>(c)))
                        marks += c;
    }
    return DateFromFields(SplitInput(text, marks), style);
}

// Nothing happens unless the cell is bound, has its window and editing starts. Empty text sets the
// zero date, which SetValue treats as no date. Text that is refused, unreadable or out of range
// leaves the window and the modified flag untouched.
void CGXDateTimeCtrl::SetCurrentText(const std::string& text) {
    if (!m_bInit || !m_pWnd || !StartEditing())
        return;
    if (text.empty()) {
        m_pWnd->SetDateTime(0);
    } else {
        if (!ValidateText(text))
            return;
        const std::optional<double> date = DateFromText(text, GetStyle());
        // A date outside the cell's range is refused, as a typed one is.
        if (!date || !AllowsDate(*date, GetStyle()))
            return;
        m_pWnd->SetDateTime(*date);
    }
    m_bModified = true;
    OnModifyCell();
    Refresh();
}

// An empty value counts as held; any other value must read as a non-zero date.
bool CGXDateTimeCtrl::HoldsValue(const std::string& value, ROWCOL, ROWCOL, const CGXStyle& style) {
    if (value.empty())
        return true;
    const std::optional<double> v = DateOfValue(value, style);
    return v && *v != 0;
}

// Empty text stays empty. When no style is passed, the cell's style is composed, and it goes back
// to the grid on every path past the parse.
bool CGXDateTimeCtrl::ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                                const CGXStyle* style) {
    if (text.empty())
        return true;
    std::unique_ptr<CGXStyle> composed;
    if (!style) {
        composed = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, composed.get());
        style = composed.get();
    }
    const std::optional<double> date = DateFromText(text, *style);
    // A date outside the cell's range is refused, as a typed one is.
    const bool allowed = date.has_value() && AllowsDate(*date, *style);
    if (composed)
        m_pGrid->RecycleStyle(std::move(composed));
    if (!date || !allowed)
        return false;
    // Stored in the form an edit stores, so that the cells of a column hold one form whichever
    // way their dates came in.
    text = StoredForm(*date);
    return true;
}

// --- the window's changes ------------------------------------------------------------------------

bool CGXDateTimeCtrl::OnWndBeforeChange() {
    // A change the window makes after the cell's edit ended (the date its calendar chooses as
    // it closes when the focus has left) is no edit the user sees: the cell keeps what it shows.
    if (!m_bInit || !m_bActive || IsReadOnly())
        return false;
    // Marking the cell before the change lets OnWndChanged report it to the grid afterwards.
    m_bModified = true;
    return true;
}

void CGXDateTimeCtrl::OnWndChanged() {
    if (!m_bInit)
        return;
    // Only a change that OnWndBeforeChange accepted reaches the grid; the window is repainted
    // either way, without erasing.
    if (m_bModified)
        OnModifyCell();
    if (m_pWnd)
        m_pWnd->Invalidate(false);
}

// --- the rest of the interface -------------------------------------------------------------------

bool CGXDateTimeCtrl::OnValidate() {
    // Refused digits block leaving the cell with a warning naming the field. Otherwise pending
    // digits are committed, so the base validation checks the date they make.
    if (m_pWnd && m_bActive) {
        if (const std::string refused = m_pWnd->RefusedTyping(); !refused.empty()) {
            m_pGrid->SetWarningText("The date was not stored: " + refused + " is not valid here.");
            return false;
        }
        m_pWnd->CommitTyping();
    }
    return CGXWindowCellControl::OnValidate();
}

bool CGXDateTimeCtrl::GetModify() {
    // Digits typed but not yet committed count as a modification, so the grid stores the cell
    // before the window's date has changed.
    return m_bModified || (m_pWnd && m_bActive && m_pWnd->IsTyping());
}

bool CGXDateTimeCtrl::Store() {
    // Committing first puts the typed digits into the value the base class stores.
    if (m_pWnd && m_bActive)
        m_pWnd->CommitTyping();
    return CGXWindowCellControl::Store();
}

fw::Size CGXDateTimeCtrl::AddBorders(fw::Size size, const CGXStyle& style) {
    // The date window's cell is 5 wider than a static cell.
    size.cx += 5;
    return CGXStatic::AddBorders(size, style);
}

// Returns an empty size when the value is no date or the windows cannot be made. The cell's font
// is selected only to read its line metrics and is put back before the layout. Fixed gadgets count
// toward the height but not the width; the height is at least one text line plus external leading
// plus 1.
fw::Size CGXDateTimeCtrl::CalcSize(fw::DeviceContext& dc, ROWCOL, ROWCOL, const CGXStyle& style,
                                   const CGXStyle* standardStyle, bool heightOnly) {
    const std::optional<double> v = DateOfValue(ShownValue(nullptr, style), style);
    if (!v || *v == 0 || !CreateWindows())
        return {};
    ApplyFormat(*m_pCaptive, style);
    m_pCaptive->SetDateTime(*v);
    const std::optional<fw::LogFont> old = m_pGrid->LoadFont(&dc, style, standardStyle);
    const fw::TextMetrics tm = dc.GetTextMetrics();
    if (old)
        dc.SelectFont(*old);
    // The fields as the window lays them out in its own font.
    m_pCaptive->LayoutGadgets();
    int width = 0, height = tm.height + tm.externalLeading + 1;
    for (const auto& g : m_pCaptive->Gadgets()) {
        if (g->flags & CGXBDTGadget::kFixed)
            continue;
        width += g->rect.Width();
        height = std::max(height, g->rect.Height());
    }
    return AddBorders(heightOnly ? fw::Size{0, height} : fw::Size{width, height}, style);
}

bool CGXDateTimeCtrl::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style,
                                       GXModifyType type, int styleType) {
    bool reformat = false;
    if (!StoreCellStyle(row, col, style, type, styleType, reformat))
        return false;
    // Only a store that changes the fixed fields, the format type or the custom picture reloads
    // them into the window. An active cell then starts on the first field of the new picture.
    if (reformat && (style->GetIncludeUserAttribute(GX_IDS_UA_DATENOEDIT) ||
                     style->GetIncludeUserAttribute(GX_IDS_UA_DATEFORMATTYPE) ||
                     style->GetIncludeUserAttribute(GX_IDS_UA_CUSTOMFORMAT))) {
        const CGXStyle& cell = GetStyle();
        m_pWnd->SetNonEditableFields(
            static_cast<unsigned>(std::atoi(Attr(cell, GX_IDS_UA_DATENOEDIT).c_str())));
        m_bDatePart = ApplyFormat(*m_pWnd, cell);
        if (m_bActive)
            m_pWnd->SelectFirstField();
    }
    return true;
}

// A value that reads as a date becomes its number with six decimals, so 45736.5 gives
// "45736.500000". Anything else stays as shown.
void CGXDateTimeCtrl::GetValueText(ROWCOL, ROWCOL, const CGXStyle& style, std::string& text) {
    text = ShownValue(nullptr, style);
    if (const std::optional<double> v = DateOfValue(text, style)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%f", *v);
        text = buf;
    }
}

// Only the current bound cell copies, and it copies the whole cell through the grid rather than
// the window's selected field.
bool CGXDateTimeCtrl::Copy() {
    ROWCOL row = 0, col = 0;
    return m_bInit && m_pGrid->GetCurrentCell(row, col) && row == m_nRow && col == m_nCol &&
           m_pGrid->CopyRange(CGXRange(m_nRow, m_nCol));
}

void CGXDateTimeCtrl::ReplaceSel(const std::string& text) {
    // Empty text on the active current cell clears the whole cell, or does nothing on a read-only
    // cell. Any other text takes the base path.
    if (text.empty() && m_bInit && m_bActive && m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
        if (!IsReadOnly())
            ClearCell();
        return;
    }
    CGXWindowCellControl::ReplaceSel(text);
}

// Text passes when it splits into at least one field, so text of only blanks and line breaks is
// refused.
bool CGXDateTimeCtrl::ValidatePasteText(const std::string& text) {
    return !SplitInput(text).empty();
}

// The selected field's text. A number field gives its value without padding, so a shown "05" gives
// "5". A list gives its item's text; a literal or no selection gives empty text.
void CGXDateTimeCtrl::GetSelectedText(std::string& text) {
    text.clear();
    if (!m_bActive || !m_pWnd || m_pWnd->CurrentGadget() < 0)
        return;
    const CGXBDTGadget* g =
        m_pWnd->Gadgets()[static_cast<std::size_t>(m_pWnd->CurrentGadget())].get();
    if (const auto* n = dynamic_cast<const CGXBDTNumericGadget*>(g))
        text = std::to_string(n->value);
    else if (const auto* l = dynamic_cast<const CGXBDTListGadget*>(g))
        text = l->Text();
}

void CGXDateTimeCtrl::Draw(fw::DeviceContext& dc, const fw::Rect& rect, ROWCOL row, ROWCOL col,
                           const CGXStyle& style, const CGXStyle* standardStyle) {
    // The cell the window draws for covers its rectangle with the window, so the grid leaves that
    // area to it.
    if (DrawsWindowFor(row, col)) {
        DrawActiveCell(dc, rect, GetCellRect(row, col, &rect, &style), row, col, style,
                       standardStyle);
        // The window takes the keyboard the grid had.
        TakeFocusFromGrid(*m_pWnd);
        AddCoveredWindowRect(GetCellRect(row, col, &rect, &style));
        return;
    }
    // Any other cell shows the spin and the drop-down button where the window would: always
    // when the control is asked to, else in the current cell of a grid that has the focus. The
    // text keeps the cell's alignment in the room left of them.
    fw::Rect textRect = rect;
    const bool focusedCurrent =
        m_pGrid->IsCurrentCell(row, col) && m_pGrid->m_bGridHasFocus && !m_pGrid->IsPrinting();
    const bool readOnly = style.GetIncludeReadOnly() && style.GetReadOnly();
    if ((m_bAlwaysShowSpin || m_bAlwaysShowButton || focusedCurrent) && CreateWindows()) {
        const fw::Rect inner = GetCellRect(row, col, &rect, &style);
        int right = inner.right;
        // Only the leading run of fixed gadgets is placed, right to left from the cell's inner
        // right edge. The loop stops at the first non-fixed gadget, or when the next gadget would
        // cross the left edge.
        for (const auto& gadget : m_pCaptive->Gadgets()) {
            CGXBDTGadget& g = *gadget;
            if (!(g.flags & CGXBDTGadget::kFixed))
                break;
            const bool spin = dynamic_cast<const CGXBDTSpinGadget*>(&g) != nullptr;
            if (!(spin ? m_bAlwaysShowSpin || (focusedCurrent && !readOnly)
                       : m_bAlwaysShowButton || focusedCurrent))
                continue;
            g.CalcSize(dc);
            const int width = g.rect.Width();
            if (right - width < inner.left)
                break;
            g.rect = {right - width, inner.top, right, inner.bottom};
            right -= width;
            g.Draw(dc);
        }
        // The text loses exactly the width the placed gadgets took.
        textRect.right -= inner.right - right;
    }
    CGXStatic::Draw(dc, textRect, row, col, style, standardStyle);
}
