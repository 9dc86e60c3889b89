/*
 * Parses and formats dates and times by hand, following the user's short date and time formats.
 * The locale texts come from a replaceable source or else from QLocale, and DateOrder and
 * GetTimeSeparator read them lazily, caching the field order, the four-digit flag and both
 * separators in the object; RefreshSettings forces both to read again. ParseDateTime splits a text
 * at its first blank into a date part and a time part and hands them to ParseDate and ParseTime,
 * and its std::tm overload converts the resulting record. FormatDateTime writes a record back with
 * the cached order and separators, and FormatTime formats a time_t through the C library.
 */
#include "grid/features/CGXNoOleDateTimeImp.h"

#include "grid/core/GXLibraryState.h"

#include <QLocale>

#include <cctype>
#include <cstdio>
#include <utility>

namespace {

// A function-local static, so one source is shared by every instance; while it is empty,
// ReadLocale falls back to QLocale.
std::function<GXDateLocaleTexts()>& LocaleSource() {
    static std::function<GXDateLocaleTexts()> source;
    return source;
}

// The user's locale: its short date format (such as "dd.MM.yy") and the first character between
// the fields of its short time format (such as ":" in "HH:mm").
GXDateLocaleTexts ReadLocale() {
    // A source that was set takes precedence over the system locale.
    if (LocaleSource())
        return LocaleSource()();
    const QLocale locale;
    GXDateLocaleTexts texts{locale.dateFormat(QLocale::ShortFormat).toStdString(), ""};
    const QString time = locale.timeFormat(QLocale::ShortFormat);
    // Takes the first character that is neither a letter, a quote nor a blank, so "h.mm AP" gives
    // "."; a format with no such character leaves the separator empty, which GetTimeSeparator
    // turns into ':'.
    for (QChar c : time)
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) {
            texts.timeSeparator = QString(c).toStdString();
            break;
        }
    return texts;
}

// Only the space character is skipped, not tabs.
std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The leading digits as a number, 0 without any (as atoi reads a field).
int LeadingNumber(std::string_view s) {
    int n = 0;
    // At most six digits are read, so the value stays within int: "12ab" gives 12, "ab" gives 0
    // and "1234567" gives 123456.
    for (std::size_t i = 0; i < s.size() && i < 6 && IsDigit(s[i]); ++i) n = n * 10 + (s[i] - '0');
    return n;
}

// Only the text's characters are upper-cased, so `tail` must already be in upper case.
bool EndsWithNoCase(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

// Requires month 1 to 12 because it indexes kDays; ParseDate checks the month before calling.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// One number of a date: skips blanks and one separator, then takes the digits.
bool NextNumber(std::string_view& s, int maxDigits, int& value, int& digits) {
    // Skips blanks and then any one non-digit, so "12/05" read twice gives 12 and then 5, with the
    // "/" consumed by the second call; a text with no digits fails.
    s = TrimLeft(s);
    if (!s.empty() && !IsDigit(s.front()))
        s.remove_prefix(1);
    digits = 0;
    value = 0;
    while (digits < static_cast<int>(s.size()) && IsDigit(s[static_cast<std::size_t>(digits)])) {
        value = value * 10 + (s[static_cast<std::size_t>(digits)] - '0');
        // The limit is checked after the digit is added, so a fifth year digit ("12345") fails
        // instead of stopping at four.
        if (++digits > maxDigits)
            return false;
    }
    s.remove_prefix(static_cast<std::size_t>(digits));
    return digits > 0;
}

}  // namespace

// The new source affects every instance, but cached values keep their old contents until
// RefreshSettings or a reload reads again.
void CGXNoOleDateTimeImp::SetLocaleSource(std::function<GXDateLocaleTexts()> source) {
    LocaleSource() = std::move(source);
}

void CGXNoOleDateTimeImp::RefreshSettings() {
    DateOrder(true);
    GetTimeSeparator(true);
}

int CGXNoOleDateTimeImp::DateOrder(bool reload) {
    // order_ of 3 means nothing has been read yet, so the first call always reads the locale.
    if (!reload && order_ != 3)
        return order_;
    // Only the first 128 characters count; the defaults set next (month first, two-digit year,
    // '/') stand when the format is empty.
    std::string format = ReadLocale().shortDate.substr(0, 128);
    order_ = 1;
    fourDigitYear_ = false;
    dateSeparator_ = '/';
    if (format.empty())
        return order_;
    for (char& c : format) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only the first letter decides: "dd.MM.yy" gives 0, "yyyy-MM-dd" gives 2, and "M/d/yy" or any
    // other start gives 1.
    order_ = format[0] == 'D' ? 0 : format[0] == 'Y' ? 2 : 1;
    fourDigitYear_ = format.find("YYYY") != std::string::npos;
    // The first non-alphanumeric character becomes the separator, so "dd.MM.yyyy" gives '.'; a
    // format with none keeps '/'.
    for (char c : format) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            dateSeparator_ = c;
            break;
        }
    }
    return order_;
}

int CGXNoOleDateTimeImp::GetDateFormatInfo(bool& fourDigitYear, std::string& separator) {
    // Loads the cache if needed before copying the flag and the one-character separator out.
    const int order = DateOrder(false);
    fourDigitYear = fourDigitYear_;
    separator.assign(1, dateSeparator_);
    return order;
}

std::string CGXNoOleDateTimeImp::GetTimeSeparator(bool refresh) {
    // Read once and then served from the cache until `refresh`; only the first character of the
    // locale's separator is kept, and ':' when it has none.
    if (refresh || !timeRead_) {
        const std::string t = ReadLocale().timeSeparator;
        timeSeparator_ = t.empty() ? ':' : t[0];
        timeRead_ = true;
    }
    return std::string(1, timeSeparator_);
}

// Hours may be 24 and "12 PM" is noon: stored sheets hold times written that way, so both are
// read as they always were.
bool CGXNoOleDateTimeImp::ParseTime(GXDateTimeRecord& r, std::string_view text) {
    // The separator must appear somewhere, so "9 PM" alone fails.
    const std::size_t sep = text.find(timeSeparator_);
    if (sep == std::string_view::npos)
        return false;
    int hours = LeadingNumber(text);
    std::string_view tail = text;
    while (!tail.empty() && tail.back() == ' ') tail.remove_suffix(1);
    // Suffixes are tested after trailing blanks are dropped: "3:15 pm" gives 15, "12:00 PM" gives
    // 24 and then 12, "12:30 AM" gives 0, and "13:00 AM" fails.
    if (EndsWithNoCase(tail, "PM") || EndsWithNoCase(tail, "P")) {
        hours += 12;
        if (hours == 24)
            hours = 12;
    } else if (EndsWithNoCase(tail, "AM") || EndsWithNoCase(tail, "A")) {
        if (hours >= 13)
            return false;
        if (hours == 12)
            hours = 0;
    }
    // After the suffix, "13 PM" becomes 25 and is refused here.
    if (hours < 0 || hours > 24)
        return false;
    const std::string_view rest = text.substr(sep + 1);
    // Minutes are the first two characters after the separator and seconds the two starting at
    // position 3, whatever character sits at position 2: "9:30:15" gives 30 and 15, and "9:5"
    // gives 5 and 0.
    const int minutes = LeadingNumber(rest.substr(0, 2));
    const int seconds =
        rest.size() > 2 ? LeadingNumber(rest.substr(std::min<std::size_t>(3, rest.size()), 2)) : 0;
    if (minutes > 59 || seconds > 59)
        return false;
    r.hour = static_cast<std::uint16_t>(hours);
    r.minute = static_cast<std::uint16_t>(minutes);
    r.second = static_cast<std::uint16_t>(seconds);
    return true;
}

// Years of one or two digits are 1901 to 1999 ("1/2/05" is 1905): dates stored as text were
// written under that rule, so it stays.
bool CGXNoOleDateTimeImp::ParseDate(GXDateTimeRecord& r, std::string_view text) {
    // Only digits, '/', '-', '.' and spaces are accepted, so month names fail.
    if (text.find_first_not_of("0123456789/-. ") != std::string_view::npos)
        return false;
    std::string six;
    // Exactly six digits with no separators are split into three two-digit fields: "050112"
    // becomes "05/01/12" and is then read in the locale's order.
    if (text.size() == 6 && text.find_first_not_of("0123456789") == std::string_view::npos) {
        six = std::string(text.substr(0, 2)) + "/" + std::string(text.substr(2, 2)) + "/" +
              std::string(text.substr(4, 2));
        text = six;
    }
    // Rows are indexed by DateOrder: day-month-year, month-day-year and year-month-day.
    static constexpr char kOrders[3][3] = {{'d', 'm', 'y'}, {'m', 'd', 'y'}, {'y', 'm', 'd'}};
    int day = 0, month = 0, year = 0;
    for (char field : kOrders[DateOrder(false)]) {
        int value = 0, digits = 0;
        if (!NextNumber(text, field == 'y' ? 4 : 2, value, digits))
            return false;
        if (field == 'd') {
            if (value < 1 || value > 31)
                return false;
            day = value;
        } else if (field == 'm') {
            if (value < 1 || value > 12)
                return false;
            month = value;
        } else {
            // A year of three or four digits is kept as written, a one- or two-digit year gets
            // 1900 added, and "0" or "00" stays 0.
            year = digits <= 2 && value >= 1 ? 1900 + value : value;
        }
    }
    // Checked once all three fields are known: with the day first, "29/2/1900" fails and
    // "29/2/2000" passes.
    if (day > DaysInMonth(year, month))
        return false;
    r.year = static_cast<std::uint16_t>(year);
    r.month = static_cast<std::uint16_t>(month);
    r.day = static_cast<std::uint16_t>(day);
    return true;
}

bool CGXNoOleDateTimeImp::ParseDateTime(GXDateTimeRecord& record, std::string_view text) {
    // The record is cleared first, so a failed parse leaves zeros behind.
    record = {};
    // Loads the separator cache so that timeSeparator_ is current before the search.
    GetTimeSeparator(false);
    const std::size_t blank = text.find(' ');
    const std::size_t sep = text.find(timeSeparator_);
    std::string_view date, time;
    // With no blank, or with the separator before the first blank ("9:30 PM"), the whole text is
    // one part: a time if it holds the separator, otherwise a date. Anything else splits at the
    // first blank, so "1/2/05 9:30" gives "1/2/05" and "9:30".
    if (blank == std::string_view::npos || (sep != std::string_view::npos && blank > sep)) {
        (sep != std::string_view::npos ? time : date) = text;
    } else {
        date = text.substr(0, blank);
        time = text.substr(blank + 1);
    }
    date = TrimLeft(date);
    time = TrimLeft(time);
    if (date.empty() && time.empty())
        return false;
    if (!time.empty()) {
        // A time is first placed on year 70, month 0, day 1; a date parsed afterwards overwrites
        // these, while a time alone keeps month 0, which the tm overload and FormatDateTime read
        // as having no date.
        record.year = 70;
        record.month = 0;
        record.day = 1;
        if (!ParseTime(record, time))
            return false;
    }
    return date.empty() || ParseDate(record, date);
}

bool CGXNoOleDateTimeImp::ParseDateTime(std::tm& time, std::string_view text) {
    GXDateTimeRecord r;
    if (!ParseDateTime(r, text))
        return false;
    time = {};
    time.tm_sec = r.second;
    time.tm_min = r.minute;
    time.tm_hour = r.hour;
    if (r.month == 0) {  // a time alone falls on 1 January 1970
        time.tm_mday = 1;
        time.tm_mon = 0;
        time.tm_year = 70;
        return true;
    }
    time.tm_mday = r.day;
    time.tm_mon = r.month - 1;
    // Years up to 37 are 2000 to 2037.
    time.tm_year = r.year >= 1900 ? r.year - 1900 : r.year <= 37 ? r.year + 100 : r.year;
    return true;
}

std::string CGXNoOleDateTimeImp::FormatDateTime(const GXDateTimeRecord& r) {
    const int order = DateOrder(false);
    const char ts = GetTimeSeparator(false)[0];
    const char ds = dateSeparator_;
    char buf[64];
    std::string out;
    // The date is written only when the record has a month, in the cached order with zero-padded
    // fields: with the day first, '.' and 5 January 2012, it gives "05.01.12", or "05.01.2012"
    // with four-digit years.
    if (r.month != 0) {
        const int y = fourDigitYear_ ? r.year : r.year % 100;
        const char* f = fourDigitYear_ ? (order == 2 ? "%04d%c%02d%c%02d" : "%02d%c%02d%c%04d")
                                       : "%02d%c%02d%c%02d";
        if (order == 0)
            std::snprintf(buf, sizeof buf, f, r.day, ds, r.month, ds, y);
        else if (order == 2)
            std::snprintf(buf, sizeof buf, f, y, ds, r.month, ds, r.day);
        else
            std::snprintf(buf, sizeof buf, f, r.month, ds, r.day, ds, y);
        out = buf;
    }
    // The time is written only when it is non-zero, always with seconds: 9:30 gives "09:30:00". A
    // date at midnight shows the date alone, and an all-zero record gives an empty text.
    if (r.hour != 0 || r.minute != 0 || r.second != 0) {
        std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", r.hour, ts, r.minute, ts, r.second);
        if (!out.empty())
            out += ' ';
        out += buf;
    }
    return out;
}

std::string CGXNoOleDateTimeImp::FormatTime(std::time_t time) {
    std::tm local{};
    // An empty text when localtime_r fails; strftime also returns 0, giving an empty text, if the
    // result does not fit the buffer.
    if (!localtime_r(&time, &local))
        return {};
    // Midnight shows the date only (%x), and any other time shows the date and the time (%c), both
    // in the C library's current locale.
    const bool midnight = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0;
    char buf[128];
    const std::size_t n = std::strftime(buf, sizeof buf, midnight ? "%x" : "%c", &local);
    return std::string(buf, n);
}

void InstallNoOleDateTimeImp() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    // The first component installed stays; the library state owns it.
    if (state.m_pDateTimeImp)
        return;
    state.m_pDateTimeImp = state.AddOwnedObject(std::make_unique<CGXNoOleDateTimeImp>());
}
