#include "grid/extras/CGXDateTimeCtrl.h"

#include "framework/persist/Clipboard.h"
#include "framework/window/Message.h"
#include "framework/window/VirtualKeys.h"
#include "framework/window/WindowStyles.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXRange.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXFlagScope.h"
#include "grid/core/GXNumberText.h"
#include "grid/extras/CGXBDateTimeCtrl.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const CGXControlClassInfo CGXDateTimeCtrl::kClassInfo{"CGXDateTimeCtrl",
                                                      &CGXWindowCellControl::kClassInfo};

namespace {

std::string Attr(const CGXStyle& style, std::uint16_t id) {
    return style.GetIncludeUserAttribute(id) ? style.GetUserAttribute(id).GetValue()
                                             : std::string();
}

std::optional<double> OleDateOf(const QDate& d, const QTime& t) {
    GXOleDateParts p;
    p.year = d.year(), p.month = d.month(), p.day = d.day();
    p.hour = t.hour(), p.minute = t.minute(), p.second = t.second();
    return GXOleDateFromParts(p);
}

// The locale's long date and time without its time zone: cells hold local dates, and a text
// naming a zone would not read back as a date.
QString LongDateTimeFormat(const QLocale& loc) {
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
    return out.trimmed();
}

}  // namespace

// --- the window of the active cell ---------------------------------------------------------------

bool CGXDateTimeCellWnd::OnValidate(double) {
    return control_->OnWndBeforeChange();
}

void CGXDateTimeCellWnd::NotifyChanged() {
    control_->OnWndChanged();
}

void CGXDateTimeCellWnd::SelectFirstField() {
    fw::Message key{fw::WM_KEYDOWN, fw::VK_HOME, 0, {}};
    for (int i = 0; i < static_cast<int>(Gadgets().size()) && !IsFirstField(); ++i) {
        key.wParam = fw::VK_LEFT;
        Default(key);
    }
}

void CGXDateTimeCellWnd::SelectLastField() {
    fw::Message key{fw::WM_KEYDOWN, fw::VK_RIGHT, 0, {}};
    for (int i = 0; i < static_cast<int>(Gadgets().size()) && !IsLastField(); ++i) Default(key);
}

namespace {

CGXBDTNumericGadget* CurrentNumericGadget(const CGXBDateTimeCtrl& wnd) {
    const int current = wnd.CurrentGadget();
    if (current < 0 || current >= static_cast<int>(wnd.Gadgets().size()))
        return nullptr;
    return dynamic_cast<CGXBDTNumericGadget*>(
        wnd.Gadgets()[static_cast<std::size_t>(current)].get());
}

}  // namespace

void CGXDateTimeCellWnd::CommitTyping() {
    if (CGXBDTNumericGadget* n = CurrentNumericGadget(*this); n && n->IsTyping())
        n->Commit();
}

bool CGXDateTimeCellWnd::IsTyping() const {
    const CGXBDTNumericGadget* n = CurrentNumericGadget(*this);
    return n && n->IsTyping();
}

std::string CGXDateTimeCellWnd::RefusedTyping() const {
    const CGXBDTNumericGadget* n = CurrentNumericGadget(*this);
    if (!n || !n->IsTyping() || n->TypedAccepted())
        return {};
    const char* name = "field";
    switch (n->id) {
        case kHour12:
        case kHour24:
            name = "hour";
            break;
        case kMinute:
            name = "minute";
            break;
        case kSecond:
            name = "second";
            break;
        case kDay:
            name = "day";
            break;
        case kMonth:
            name = "month";
            break;
        case kYear2:
        case kYear4:
            name = "year";
            break;
        default:
            break;
    }
    return std::string(name) + " " + std::to_string(n->TypedValue());
}

void CGXDateTimeCellWnd::OnKillFocus(fw::Window* next) {
    CGXBDTNumericGadget* n = CurrentNumericGadget(*this);
    if (!n || RefusedTyping().empty()) {
        CGXBDateTimeCtrl::OnKillFocus(next);
        return;
    }
    fw::Window::OnKillFocus(next);
    n->CGXBDTGadget::Activate(false);  // unselected, its digits kept
}

void CGXDateTimeCellWnd::OnSetFocus(fw::Window* old) {
    CGXBDTNumericGadget* n = CurrentNumericGadget(*this);
    if (!n || RefusedTyping().empty()) {
        CGXBDateTimeCtrl::OnSetFocus(old);
        return;
    }
    fw::Window::OnSetFocus(old);
    n->CGXBDTGadget::Activate(true);
    Invalidate(false);
}

void CGXDateTimeCellWnd::OnCancelMode() {
    if (RefusedTyping().empty()) {
        CGXBDateTimeCtrl::OnCancelMode();
        return;
    }
    for (const auto& g : Gadgets())
        if (g->flags & CGXBDTGadget::kMouse)
            g->OnCancelMode();
}

fw::LRESULT CGXDateTimeCellWnd::WindowProc(fw::Message& msg) {
    const unsigned key = static_cast<unsigned>(msg.wParam);
    const unsigned repeat = static_cast<unsigned>(msg.lParam & 0xFFFF);
    const unsigned flags = static_cast<unsigned>((msg.lParam >> 16) & 0xFFFF);
    switch (msg.id) {
        case fw::WM_KEYDOWN:
            return control_->OnWndKeyDown(key, repeat, flags);
        case fw::WM_CHAR:
            return control_->OnWndChar(key, repeat, flags);
        case fw::WM_KEYUP:
        case fw::WM_SYSKEYDOWN:
        case fw::WM_SYSKEYUP:
        case fw::WM_SYSCHAR:
            return control_->OnWndOtherKey(msg);
        default:
            return Default(msg);
    }
}

// --- the control -------------------------------------------------------------------------------

CGXDateTimeCtrl::CGXDateTimeCtrl(CGXGridCore* grid, unsigned controlId)
    : CGXWindowCellControl(grid, controlId, {10000, 10000, 10001, 10001}) {}

CGXDateTimeCtrl::~CGXDateTimeCtrl() = default;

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

std::optional<double> CGXDateTimeCtrl::ParseValue(const std::string& value) {
    // "12-3" is no date number, though its leading "12" would read as one.
    double v = 0;
    if (!GXParseDouble(value, v) || !GXOleDateIsValid(v))
        return std::nullopt;
    return v;
}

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

bool CGXDateTimeCtrl::CreateWindows() {
    if (m_pWnd)
        return true;
    fw::Window* grid = m_pGrid->GridWnd();
    if (!grid)
        return false;
    const unsigned bits = m_nControlId == GX_IDS_CTRL_DATETIME ? 3u : 2u;
    auto wnd = std::make_unique<CGXDateTimeCellWnd>(this);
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
    m_pWnd = std::move(wnd);
    m_pCaptive = std::move(captive);
    return true;
}

std::optional<double> CGXDateTimeCtrl::DateOfValue(const std::string& value,
                                                   const CGXStyle& style) {
    std::optional<double> v;
    if (std::atoi(Attr(style, GX_IDS_UA_FORCENUMERIC).c_str()) == 0)
        v = ParseDateText(value);
    return v ? v : ParseValue(value);
}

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

void CGXDateTimeCtrl::ApplyRange(const CGXStyle& style) {
    m_pWnd->SetDateTimeRange(RangeDate(style, GX_IDS_UA_DATEMIN, -657434),
                             RangeDate(style, GX_IDS_UA_DATEMAX, 2958465),
                             std::atoi(Attr(style, GX_IDS_UA_DATEVALIDMODE).c_str()));
}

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
        ApplyRange(style);
        m_pWnd->fastInput_ = !style.GetIncludeUserAttribute(GX_IDS_UA_FASTINPUT) ||
                             std::atoi(Attr(style, GX_IDS_UA_FASTINPUT).c_str()) != 0;
        const CGXGridParam* param = m_pGrid->GetParam();
        if (param && (param->m_nActivateCell & 0x04) && OnStartEditing())
            SetActive(true);
    }
    m_bModified = false;
}

void CGXDateTimeCtrl::SetValue(const std::string& value) {
    if (!m_pWnd)
        return;
    std::optional<double> v;
    if (!m_bForceNumber && !value.empty())
        v = ParseDateText(value);
    if (!v || *v == 0)
        v = ParseValue(value);
    if (!v || *v == 0) {
        // No date: today for a format with a date, the zero date for a time.
        const int type = m_bInit && GetStyle().GetIncludeUserAttribute(GX_IDS_UA_DATEFORMATTYPE)
                             ? std::atoi(Attr(GetStyle(), GX_IDS_UA_DATEFORMATTYPE).c_str())
                             : CGXBDateTimeCtrl::kShortDate;
        v = type != 0 && (type != 3 || m_bDatePart)
                ? OleDateOf(QDate::currentDate(), QTime(0, 0)).value_or(0)
                : 0;
    }
    m_pWnd->SetDateTime(*v);
    OnModifyCell();
}

std::string CGXDateTimeCtrl::WindowValue() const {
    if (m_bStoreAsNumber)
        return StoredText(m_pWnd->GetDateTime());
    // The long date and time of the user's locale.
    const std::optional<GXOleDateParts> p = GXOleDateToParts(m_pWnd->GetDateTime());
    if (!p)
        return std::string();
    const QDateTime dt(QDate(p->year, p->month, p->day), QTime(p->hour, p->minute, p->second));
    const QLocale loc;
    return loc.toString(dt, LongDateTimeFormat(loc)).toStdString();
}

std::string CGXDateTimeCtrl::WindowText() const {
    return m_pWnd->DisplayText();
}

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
    const QString t = QString::fromUtf8(text).simplified();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale loc;
    // A picture with a two-digit year takes four digits too; two digits get the century the
    // window's rule gives (and are tried first, so that "26" is never the year 26).
    const auto withYear = [this](QDate d, bool twoDigits) {
        if (twoDigits && m_pCaptive)
            d = QDate(m_pCaptive->GetCentury(d.year() % 100) + d.year() % 100, d.month(), d.day());
        return d;
    };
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
    for (const QString& format :
         {loc.timeFormat(QLocale::ShortFormat), loc.timeFormat(QLocale::LongFormat),
          QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
        const QTime tm = loc.toTime(t, format);
        if (tm.isValid())
            return OleDateOf(QDate(1899, 12, 30), tm);
    }
    return std::nullopt;
}

std::vector<std::string> CGXDateTimeCtrl::SplitInput(const std::string& text) const {
    std::vector<std::string> fields;
    std::string piece;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || m_sSeparators.find(c) != std::string::npos) {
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
    bool pm = parts->hour >= 12;
    bool twelveHour = false;
    std::size_t next = 0;
    for (const auto& g : m_pCaptive->Gadgets()) {
        if (next == fields.size())
            break;
        const std::string& field = fields[next];
        if (dynamic_cast<const CGXBDTNumericGadget*>(g.get())) {
            ++next;
            const int v = std::atoi(field.c_str());
            switch (g->id) {
                case CGXBDateTimeCtrl::kHour12:
                    twelveHour = true;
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
    if (parts->hour > 23 || parts->minute > 59 || parts->second > 59 || parts->month < 1 ||
        parts->month > 12 || parts->day < 1 ||
        QDate(parts->year, parts->month, 1).daysInMonth() < parts->day)
        return std::nullopt;
    return GXOleDateFromParts(*parts);
}

std::optional<double> CGXDateTimeCtrl::DateFromText(const std::string& text,
                                                    const CGXStyle& style) {
    CreateWindows();
    if (std::atoi(Attr(style, GX_IDS_UA_FORCENUMERIC).c_str()) == 0) {
        const std::optional<double> date = ParseDateText(text);
        if (date && *date != 0)
            return date;
    }
    return DateFromFields(SplitInput(text), style);
}

void CGXDateTimeCtrl::SetCurrentText(const std::string& text) {
    if (!m_bInit || !m_pWnd || !StartEditing())
        return;
    if (text.empty()) {
        m_pWnd->SetDateTime(0);
    } else {
        if (!ValidateText(text))
            return;
        const std::optional<double> date = DateFromText(text, GetStyle());
        if (!date)
            return;
        m_pWnd->SetDateTime(*date);
    }
    m_bModified = true;
    OnModifyCell();
    Refresh();
}

bool CGXDateTimeCtrl::HoldsValue(const std::string& value, ROWCOL, ROWCOL, const CGXStyle& style) {
    if (value.empty())
        return true;
    const std::optional<double> v = DateOfValue(value, style);
    return v && *v != 0;
}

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
    if (composed)
        m_pGrid->RecycleStyle(std::move(composed));
    if (!date)
        return false;
    text = StoredText(*date);
    return true;
}

// --- the window's changes ------------------------------------------------------------------------

bool CGXDateTimeCtrl::OnWndBeforeChange() {
    if (!m_bInit || IsReadOnly())
        return false;
    m_bModified = true;
    return true;
}

void CGXDateTimeCtrl::OnWndChanged() {
    if (!m_bInit)
        return;
    if (m_bModified)
        OnModifyCell();
    if (m_pWnd)
        m_pWnd->Invalidate(false);
}

// --- keys ----------------------------------------------------------------------------------------

fw::LRESULT CGXDateTimeCtrl::SendToWindow(unsigned message, unsigned key, unsigned repeat,
                                          unsigned flags) {
    fw::Message msg{message, key, static_cast<fw::LPARAM>((repeat & 0xFFFF) | (flags << 16)), {}};
    const fw::LRESULT result = m_pWnd->Default(msg);
    m_pWnd->Invalidate(false);
    return result;
}

bool CGXDateTimeCtrl::ActivateWindow() {
    if (!m_bInit || !m_pWnd)
        return false;
    if (m_bActive)
        return true;
    if (!OnStartEditing())
        return false;
    SetActive(true);
    Refresh();
    return true;
}

bool CGXDateTimeCtrl::ClearCell() {
    SetActive(false);
    m_bModified = false;
    return m_pGrid->SetControlTextRowCol(m_nRow, m_nCol, std::string(), GX_UPDATENOW, nullptr);
}

bool CGXDateTimeCtrl::OnStartEditing() {
    if (!CGXWindowCellControl::OnStartEditing())
        return false;
    if (m_pWnd && (m_pWnd->CurrentGadget() < 0 ||
                   !(m_pWnd->Gadgets()[static_cast<std::size_t>(m_pWnd->CurrentGadget())]->flags &
                     CGXBDTGadget::kEnabled)))
        m_pWnd->SelectFirstField();
    return true;
}

bool CGXDateTimeCtrl::ProcessKeys(unsigned message, unsigned key, unsigned repeat, unsigned flags) {
    if (!m_bInit || !m_pWnd)
        return false;
    const bool ctrl = fw::IsKeyDown(fw::VK_CONTROL);
    const bool shift = fw::IsKeyDown(fw::VK_SHIFT);
    if (message == fw::WM_SYSKEYDOWN) {
        // Alt+Down opens the calendar of a cell that has the calendar button.
        if (key != fw::VK_DOWN || !(m_pWnd->GetStyle() & CGXBDateTimeCtrl::kStyleDropDown) ||
            !ActivateWindow())
            return false;
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
        m_pWnd->DropDownCalendar();
        return true;
    }
    if (message == fw::WM_KEYDOWN) {
        if (ctrl)
            return false;
        switch (key) {
            case fw::VK_DELETE:
                if (shift || IsReadOnly() || !OnDeleteCell() || !OnStartEditing())
                    return false;
                return ClearCell();
            case fw::VK_HOME:
            case fw::VK_END:
                if (!ActivateWindow())
                    return false;
                if (key == fw::VK_HOME)
                    m_pWnd->SelectFirstField();
                else
                    m_pWnd->SelectLastField();
                return true;
            case fw::VK_LEFT:
            case fw::VK_RIGHT:
            case fw::VK_UP:
            case fw::VK_DOWN:
                if (!m_bActive)
                    return false;
                break;
            case fw::VK_TAB:
                if (!m_bActive || !m_bTabBetweenFields ||
                    (shift ? m_pWnd->IsFirstField() : m_pWnd->IsLastField()))
                    return false;
                break;
            default:
                if (key != fw::VkFunction(4))
                    return false;  // Enter, Escape, pages to the grid; characters as WM_CHAR
                if (!(m_pWnd->GetStyle() & CGXBDateTimeCtrl::kStyleDropDown))
                    return false;
                break;
        }
        if (!ActivateWindow())
            return false;
        SendToWindow(message, key, repeat, flags);
        return true;
    }
    if (message != fw::WM_CHAR || key < 32 || key == 127 || ctrl || IsReadOnly())
        return false;
    const bool wasActive = m_bActive;
    if (!ActivateWindow())
        return false;
    if (!wasActive)
        m_pWnd->SelectFirstField();
    SendToWindow(message, key, repeat, flags);
    return true;
}

fw::LRESULT CGXDateTimeCtrl::OnWndKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    fw::Window* wnd = m_pWnd.get();
    const bool ctrl = fw::IsKeyDown(fw::VK_CONTROL);
    const bool shift = fw::IsKeyDown(fw::VK_SHIFT);
    const auto toGrid = [&] {
        return m_pGrid->ProcessKeys(wnd, fw::WM_KEYDOWN, key, repeat, flags) ? 1 : 0;
    };
    if (!m_bActive || ctrl)
        return toGrid();
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, GX_UPDATENOW);
    switch (key) {
        case fw::VK_TAB:
            if (!m_bTabBetweenFields || (shift ? m_pWnd->IsFirstField() : m_pWnd->IsLastField()))
                return toGrid();
            break;
        case fw::VK_RETURN:
        case fw::VK_ESCAPE:
        case fw::VK_PRIOR:
        case fw::VK_NEXT:
            return toGrid();
        case fw::VK_DELETE:
            if (IsReadOnly())
                return 1;
            ClearCell();
            return 1;
        default:
            if (key >= fw::VK_F1 && key <= fw::VK_F24 && key != fw::VkFunction(4))
                return toGrid();
            break;
    }
    // A key the window does not use goes on to its character phase (a digit types).
    return SendToWindow(fw::WM_KEYDOWN, key, repeat, flags);
}

fw::LRESULT CGXDateTimeCtrl::OnWndChar(unsigned ch, unsigned repeat, unsigned flags) {
    if (!m_bInit || IsReadOnly() || ch == 8)
        return 1;
    if (fw::IsKeyDown(fw::VK_CONTROL)) {
        if (ch == 3 || ch == 24) {
            if (fw::Clipboard clip; clip.IsOpen())
                clip.Empty();
            ch == 3 ? Copy() : Cut();
        } else if (ch == 22) {
            Paste();
        }
        return 1;
    }
    if (ch == 13 || ch == 10 || ch < 32)
        return 1;
    SendToWindow(fw::WM_CHAR, ch, repeat, flags);
    return 1;
}

fw::LRESULT CGXDateTimeCtrl::OnWndOtherKey(fw::Message& msg) {
    const unsigned key = static_cast<unsigned>(msg.wParam);
    const unsigned repeat = static_cast<unsigned>(msg.lParam & 0xFFFF);
    const unsigned flags = static_cast<unsigned>((msg.lParam >> 16) & 0xFFFF);
    if (m_pGrid->ProcessKeys(m_pWnd.get(), msg.id, key, repeat, flags))
        return 1;
    if (msg.id == fw::WM_SYSKEYDOWN && key == fw::VK_DOWN) {
        if (m_pWnd->GetStyle() & CGXBDateTimeCtrl::kStyleDropDown)
            m_pWnd->DropDownCalendar();
        return 1;
    }
    return m_pWnd->Default(msg);
}

// --- mouse ---------------------------------------------------------------------------------------

void CGXDateTimeCtrl::PlaceWindow() {
    const fw::Rect inner = GetCellRect(m_nRow, m_nCol);
    if (m_pWnd->GetWindowRect().Width() != inner.Width() ||
        m_pWnd->GetWindowRect().Height() != inner.Height() || !m_pWnd->IsWindowVisible())
        m_pWnd->MoveWindow(inner, false);
}

bool CGXDateTimeCtrl::LButtonUp(unsigned flags, fw::Point point, unsigned hit) {
    if (!m_bInit || !m_pWnd || m_pWnd->Gadgets().empty() ||
        !GetCellRect(m_nRow, m_nCol).Contains(point))
        return CGXControl::LButtonUp(flags, point, hit);
    const CGXGridParam* param = m_pGrid->GetParam();
    if (!m_bActive && param && (param->m_nActivateCell & 0x07)) {
        PlaceWindow();
        const fw::Rect inner = GetCellRect(m_nRow, m_nCol);
        const fw::Point at{point.x - inner.left, point.y - inner.top};
        const int index = m_pWnd->GadgetFromPoint(at);
        const bool hasValue = !ShownValue(nullptr, GetStyle()).empty();
        if (index >= 0 &&
            (m_pWnd->Gadgets()[static_cast<std::size_t>(index)]->flags & CGXBDTGadget::kEnabled) &&
            !(m_pWnd->Gadgets()[static_cast<std::size_t>(index)]->flags & CGXBDTGadget::kFixed) &&
            !hasValue)
            return false;  // a click on a field of an empty cell starts nothing
        if (!ActivateWindow())
            return false;
        GXFlagScope noFocus(m_pGrid->m_bNoFocusChange, true);
        const fw::LPARAM l = fw::MAKELPARAM(at.x, at.y);
        m_pWnd->SendMessage(fw::WM_LBUTTONDOWN, fw::MK_LBUTTON, l);
        m_pWnd->SendMessage(fw::WM_LBUTTONUP, 0, l);
    }
    CGXControl::LButtonUp(flags, point, hit);
    return true;
}

bool CGXDateTimeCtrl::LButtonDblClk(unsigned flags, fw::Point point) {
    if (m_pWnd && m_bInit && !m_bActive && ActivateWindow()) {
        const fw::Rect inner = GetCellRect(m_nRow, m_nCol);
        const fw::LPARAM l = fw::MAKELPARAM(point.x - inner.left, point.y - inner.top);
        GXFlagScope noFocus(m_pGrid->m_bNoFocusChange, true);
        m_pWnd->SendMessage(fw::WM_LBUTTONDOWN, fw::MK_LBUTTON, l);
        m_pWnd->SendMessage(fw::WM_LBUTTONUP, 0, l);
    }
    return CGXControl::LButtonDblClk(flags, point);
}

// --- the rest of the interface -------------------------------------------------------------------

bool CGXDateTimeCtrl::OnValidate() {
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
    return m_bModified || (m_pWnd && m_bActive && m_pWnd->IsTyping());
}

bool CGXDateTimeCtrl::Store() {
    if (m_pWnd && m_bActive)
        m_pWnd->CommitTyping();
    return CGXWindowCellControl::Store();
}

fw::Size CGXDateTimeCtrl::AddBorders(fw::Size size, const CGXStyle& style) {
    size.cx += 5;
    return CGXStatic::AddBorders(size, style);
}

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

void CGXDateTimeCtrl::GetValueText(ROWCOL, ROWCOL, const CGXStyle& style, std::string& text) {
    text = ShownValue(nullptr, style);
    if (const std::optional<double> v = DateOfValue(text, style)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%f", *v);
        text = buf;
    }
}

bool CGXDateTimeCtrl::Copy() {
    ROWCOL row = 0, col = 0;
    return m_bInit && m_pGrid->GetCurrentCell(row, col) && row == m_nRow && col == m_nCol &&
           m_pGrid->CopyRange(CGXRange(m_nRow, m_nCol));
}

void CGXDateTimeCtrl::ReplaceSel(const std::string& text) {
    if (text.empty() && m_bInit && m_bActive && m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
        if (!IsReadOnly())
            ClearCell();
        return;
    }
    CGXWindowCellControl::ReplaceSel(text);
}

bool CGXDateTimeCtrl::ValidatePasteText(const std::string& text) {
    return !SplitInput(text).empty();
}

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
        textRect.right -= inner.right - right;
    }
    CGXStatic::Draw(dc, textRect, row, col, style, standardStyle);
}

// --- find ----------------------------------------------------------------------------------------

int CGXDateTimeCtrl::FindField(const CGXBDateTimeCtrl& wnd, const std::string& find, bool matchCase,
                               int from) {
    const auto fold = [&](const std::string& t) {
        const QString q = QString::fromStdString(t);
        return (matchCase ? q : q.toUpper()).toStdString();
    };
    const std::string wanted = fold(find);
    const bool digit = !find.empty() && find[0] >= '0' && find[0] <= '9';
    const auto& gadgets = wnd.Gadgets();
    for (int i = std::max(from, 0); i < static_cast<int>(gadgets.size()); ++i) {
        const CGXBDTGadget* g = gadgets[static_cast<std::size_t>(i)].get();
        if (const auto* n = dynamic_cast<const CGXBDTNumericGadget*>(g)) {
            if (digit && std::atoi(find.c_str()) == n->value)
                return i;
        } else if (const auto* l = dynamic_cast<const CGXBDTListGadget*>(g)) {
            if (fold(l->Text()).starts_with(wanted))
                return i;
        }
    }
    return -1;
}

bool CGXDateTimeCtrl::ReplaceAll(const std::string& find, const std::string& replacement,
                                 bool matchCase, ROWCOL row, ROWCOL col) {
    if (find.empty() || replacement.empty() || !CreateWindows())
        return false;
    const bool active = m_bActive && IsInitFor(row, col);
    std::unique_ptr<CGXStyle> style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, style.get());
    const std::optional<double> v = active ? std::optional<double>(m_pWnd->GetDateTime())
                                           : DateOfValue(ShownValue(nullptr, *style), *style);
    std::optional<double> date;
    if (v && *v != 0) {
        ApplyFormat(*m_pCaptive, *style);
        m_pCaptive->SetDateTime(*v);
        const auto fold = [&](const std::string& t) {
            const QString q = QString::fromStdString(t);
            return (matchCase ? q : q.toUpper()).toStdString();
        };
        // Each field as text, the matching ones replaced; the fields then make the new date.
        std::vector<std::string> fields;
        bool any = false;
        for (const auto& g : m_pCaptive->Gadgets()) {
            std::string text;
            if (const auto* n = dynamic_cast<const CGXBDTNumericGadget*>(g.get()))
                text = std::to_string(n->value);
            else if (const auto* l = dynamic_cast<const CGXBDTListGadget*>(g.get()))
                text = l->Text();
            else
                continue;
            if (fold(text) == fold(find)) {
                text = replacement;
                any = true;
            }
            fields.push_back(std::move(text));
        }
        if (any)
            date = DateFromFields(fields, *style);
    }
    m_pGrid->RecycleStyle(std::move(style));
    if (!date)
        return false;
    if (active) {
        m_pWnd->SetDateTime(*date);
        m_bModified = true;
        OnModifyCell();
        Refresh();
        return true;
    }
    return m_pGrid->SetValueRange(CGXRange(row, col), StoredText(*date), gxOverride, GX_INVALIDATE);
}

bool CGXDateTimeCtrl::FindText(const std::string& find, bool matchCase, ROWCOL row, ROWCOL col,
                               bool, bool select) {
    if (find.empty() || !CreateWindows())
        return false;
    const bool active = m_bActive && IsInitFor(row, col);
    if (!active) {
        // Another cell: its value is laid out in the cell's format on the captive window.
        std::unique_ptr<CGXStyle> style = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, style.get());
        const std::optional<double> v = DateOfValue(ShownValue(nullptr, *style), *style);
        if (v && *v != 0) {
            ApplyFormat(*m_pCaptive, *style);
            m_pCaptive->SetDateTime(*v);
        }
        m_pGrid->RecycleStyle(std::move(style));
        if (!v || *v == 0)
            return false;
    }
    const bool again = m_nFindRow == row && m_nFindCol == col && m_sFindText == find;
    const int field =
        FindField(active ? *m_pWnd : *m_pCaptive, find, matchCase, again ? m_nFindNext : 0);
    if (field < 0) {
        m_nFindRow = m_nFindCol = GX_INVALID;
        m_sFindText.clear();
        m_nFindNext = 0;
        return false;
    }
    m_nFindRow = row;
    m_nFindCol = col;
    m_sFindText = find;
    m_nFindNext = field + 1;
    if (!select)
        return true;
    m_pGrid->ScrollCellInView(row, col, GX_UPDATENOW);
    if (!active && !(m_pGrid->SetCurrentCell(row, col) && IsInitFor(row, col) && ActivateWindow()))
        return true;
    // The matching field becomes the window's current field.
    m_pWnd->SelectFirstField();
    fw::Message right{fw::WM_KEYDOWN, fw::VK_RIGHT, 0, {}};
    for (std::size_t i = 0; i < m_pWnd->Gadgets().size() && m_pWnd->CurrentGadget() < field; ++i)
        m_pWnd->Default(right);
    m_pWnd->Invalidate(false);
    return true;
}
