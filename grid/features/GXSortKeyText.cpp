/*
 * Turns sort key texts into values and puts them in order. Numeric keys go through GXAtof. Date
 * keys first go through the library's date-time component, and otherwise through a local parser
 * that accepts m/d/y or y-m-d with an optional h:mm[:ss][ AM|PM] time, giving a day serial plus a
 * fraction of a day. Text keys are compared by a QCollator for the default QLocale.
 * GXCompareSortText keeps one such collator cached per thread; GXSortTexts holds its own and
 * converts each text to QString once in Add, so repeated index comparisons reuse them. Every
 * comparison result is folded to -1, 0 or 1.
 */
#include "grid/features/GXSortKeyText.h"

#include "grid/core/CGXAbstractComponents.h"
#include "grid/core/GXDateText.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/GXNumberText.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <array>
#include <cctype>
#include <limits>
#include <optional>

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Reads an unsigned number of 1..maxDigits digits.
std::optional<int> ReadNumber(std::string_view& s, std::size_t maxDigits) {
    std::size_t n = 0;
    int v = 0;
    while (n < s.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[n])))
        v = v * 10 + (s[n++] - '0');
    // A digit run longer than maxDigits is rejected rather than split, so "12345" with maxDigits 4
    // fails instead of reading 1234 and leaving "5"; on failure `s` is left untouched.
    if (n == 0 || (n < s.size() && std::isdigit(static_cast<unsigned char>(s[n]))))
        return std::nullopt;
    s.remove_prefix(n);
    return v;
}

bool Eat(std::string_view& s, char c) {
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

// Days from 30 December 1899 (civil calendar throughout).
long DaySerial(int y, int m, int d) {
    // Counts years from March so a leap day falls last. For 1970-01-01: yy=1969, era=4, yoe=369,
    // mp=10, doy=306, doe=135080, so days1970 is 0, and adding 25569 moves the origin to 30
    // December 1899.
    const int yy = m <= 2 ? y - 1 : y;
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const int yoe = yy - era * 400;
    const int mp = (m + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days1970 = static_cast<long>(era) * 146097 + doe - 719468;
    return days1970 + 25569;
}

// "m/d/y" or "y-m-d"; leaves the rest in `s`.
bool ParseDate(std::string_view& s, long& serial) {
    // Works on the copy `t`, so `s` advances only on full success and the caller can still try the
    // untouched text as a time.
    std::string_view t = s;
    auto a = ReadNumber(t, 4);
    if (!a)
        return false;
    int y = 0, m = 0, d = 0;
    if (Eat(t, '/')) {
        auto b = ReadNumber(t, 2);
        if (!b || !Eat(t, '/'))
            return false;
        std::string_view before = t;
        auto c = ReadNumber(t, 4);
        if (!c)
            return false;
        // Counts the digits actually written for the year: one or two are pivoted ("1/2/29" gives
        // 2029, "1/2/30" gives 1930), while "1/2/0029" keeps 29 and then fails the year check
        // below.
        const std::size_t digits = before.size() - t.size();
        m = *a, d = *b, y = *c;
        if (digits <= 2)
            y += y < 30 ? 2000 : 1900;
    } else if (Eat(t, '-')) {
        auto b = ReadNumber(t, 2);
        if (!b || !Eat(t, '-'))
            return false;
        auto c = ReadNumber(t, 2);
        if (!c)
            return false;
        y = *a, m = *b, d = *c;
    } else {
        return false;
    }
    // The range checks also reject impossible days, for example "2/30/2000", because DaysInMonth
    // caps February at 29 in leap years.
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return false;
    serial = DaySerial(y, m, d);
    s = t;
    return true;
}

// "h:mm[:ss][ AM|PM]" as a fraction of a day; must use up `s`.
bool ParseTime(std::string_view s, double& fraction) {
    auto h = ReadNumber(s, 2);
    if (!h || !Eat(s, ':'))
        return false;
    auto mi = ReadNumber(s, 2);
    if (!mi)
        return false;
    int sec = 0;
    if (Eat(s, ':')) {
        auto se = ReadNumber(s, 2);
        if (!se)
            return false;
        sec = *se;
    }
    int hour = *h;
    s = Trim(s);
    if (!s.empty()) {
        if (s.size() != 2 || std::toupper(static_cast<unsigned char>(s[1])) != 'M')
            return false;
        const char ap = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        if ((ap != 'A' && ap != 'P') || hour < 1 || hour > 12)
            return false;
        // Maps 12 AM to 0, 12 PM to 12 and 1 PM to 13. Without a suffix, the hour must pass the
        // 0..23 check below.
        hour = hour % 12 + (ap == 'P' ? 12 : 0);
    }
    if (hour > 23 || *mi > 59 || sec > 59)
        return false;
    // For "6:00 PM": 18*3600 = 64800, and 64800/86400 = 0.75.
    fraction = (hour * 3600 + *mi * 60 + sec) / 86400.0;
    return true;
}

}  // namespace

bool GXIsSortNumberText(std::string_view text) {
    for (char c : text)
        if (std::string_view("0123456789,.-e ").find(c) == std::string_view::npos)
            return false;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Examples: "  -12" passes; "1-2" fails; "-1e-5" fails because its last minus is not first.
    // Text with no characters at all passes.
    const std::size_t minus = text.rfind('-');
    return minus == std::string_view::npos || minus == 0;
}

bool GXParseSortDateTime(std::string_view text, double& value) {
    std::string_view s = Trim(text);
    if (s.empty())
        return false;
    long serial = 0;
    double fraction = 0;
    // A date followed by anything other than a valid time fails. A time alone keeps serial 0, so
    // "6:00 PM" gives 0.75.
    if (ParseDate(s, serial)) {
        s = Trim(s);
        if (!s.empty() && !ParseTime(s, fraction))
            return false;
    } else if (!ParseTime(s, fraction)) {
        return false;
    }
    value = static_cast<double>(serial) + fraction;
    return true;
}

double GXSortNumberValue(std::string_view text) {
    // Empty text is handed to GXAtof as "0".
    return GXAtof(text.empty() ? std::string_view("0") : text);
}

bool GXParseKeyDateTime(std::string_view text, double& value) {
    if (CGXAbstractDateTimeImp* imp = GXGetLibraryState().m_pDateTimeImp) {
        GXDateTimeRecord r;
        if (imp->ParseDateTime(r, text) &&
            (r.month == 0 || (r.month <= 12 && r.day >= 1 && r.year >= 100 && r.year <= 9999))) {
            const long days = r.month == 0 ? 0 : DaySerial(r.year, r.month, r.day);
            value =
                static_cast<double>(days) + (r.hour * 3600 + r.minute * 60 + r.second) / 86400.0;
            return true;
        }
    }
    return GXParseSortDateTime(text, value);
}

double GXSortDateValue(std::string_view text) {
    double v = 0;
    // Failed parses give the lowest double, so they sort below every parsed date.
    return GXParseKeyDateTime(text, v) ? v : std::numeric_limits<double>::lowest();
}

namespace {

// The user's locale decides the order of letters ("Äpfel" before "Birne" in German).
QCollator SortCollator(const QLocale& locale, bool caseSensitive) {
    QCollator collator(locale);
    collator.setCaseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return collator;
}

QString SortText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Collator results may have any magnitude; only the sign is kept.
int Sign(int r) {
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

}  // namespace

int GXCompareSortText(std::string_view a, std::string_view b, bool caseSensitive) {
    // A collator is costly to make, so one is kept per locale and case setting.
    struct Cached {
        QLocale locale;
        bool caseSensitive;
        QCollator collator;
    };
    // Each thread keeps its own collator. It is rebuilt only when the default locale or the case
    // setting differs from the previous call on that thread.
    static thread_local std::optional<Cached> cached;
    const QLocale locale;
    if (!cached || cached->locale != locale || cached->caseSensitive != caseSensitive)
        cached.emplace(Cached{locale, caseSensitive, SortCollator(locale, caseSensitive)});
    return Sign(cached->collator.compare(SortText(a), SortText(b)));
}

GXSortTexts::GXSortTexts(bool caseSensitive) : collator_(SortCollator(QLocale(), caseSensitive)) {}

void GXSortTexts::Add(std::string_view text) {
    texts_.push_back(SortText(text));
}

int GXSortTexts::Compare(std::size_t a, std::size_t b) const {
    // `a` and `b` are positions in the order of Add and must be below Size().
    return Sign(collator_.compare(texts_[a], texts_[b]));
}

int GXSortTexts::Compare(QStringView a, QStringView b) const {
    return Sign(collator_.compare(a, b));
}
