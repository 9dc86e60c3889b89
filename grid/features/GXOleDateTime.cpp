/*
 * Parses and formats dates and times with Qt's locale data, as described for GXOleDateTime.
 * ParseDateTime splits the text into tokens and takes out the first hour-separator-minute group,
 * with optional seconds and a morning or afternoon word. It then reads the remaining tokens as a
 * date, either in the locale's field order or around a month name, and hands the result to
 * SetDateTime, which checks the ranges and stores the values. Format expands %x, %X and %c from
 * the locale's short date format and long time format.
 */
#include "grid/features/GXOleDateTime.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cctype>
#include <optional>
#include <vector>

namespace {

// When the locale is the C locale, American English is used instead.
QLocale UserLocale() {
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}

// 0 day first, 1 month first, 2 year first: the order of the short date format's fields.
int DateOrder(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = format.indexOf('d'), m = format.indexOf('M'), y = format.indexOf('y');
    // For example, "M/d/yy" gives 1, "dd.MM.yyyy" gives 0 and "yyyy-MM-dd" gives 2.
    if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m))
        return 2;
    return d >= 0 && (m < 0 || d < m) ? 0 : 1;
}

QString TimeSeparator(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    // A locale whose times read "12.30" shares the separator with its dates: there the colon
    // marks times.
    for (QChar c : format)
        if (!c.isLetter() && !c.isSpace())
            return QString(",/-.").contains(c) ? QString(":") : QString(c);
    return ":";
}

// The time picture without its time-zone field.
QString TimePicture(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Every 't' is removed, so "HH:mm:ss t" becomes "HH:mm:ss" once it is trimmed.
    format.remove('t');
    return format.trimmed();
}

int DaysInMonth(int year, int month) {
    return QDate(year, month, 1).daysInMonth();
}

struct Token {
    enum Kind { Number, Word, TimeSep, Other } kind;
    QString text;
};

// Spaces and the characters , / - . only split tokens. For example, "3/14/24 2:05 PM" gives Number
// 3, Number 14, Number 24, Number 2, TimeSep, Number 05, Word PM.
std::vector<Token> Tokens(const QString& text, const QString& timeSep) {
    std::vector<Token> out;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isSpace() || c == ',' || c == '/' || c == '-' || c == '.') {
            ++i;
            continue;
        }
        // A colon always counts as a time separator, besides the locale's own.
        if (QString(c) == timeSep || c == ':') {
            out.push_back({Token::TimeSep, QString(c)});
            ++i;
            continue;
        }
        qsizetype j = i;
        if (c.isDigit()) {
            while (j < text.size() && text[j].isDigit()) ++j;
            out.push_back({Token::Number, text.mid(i, j - i)});
        } else if (c.isLetter()) {
            while (j < text.size() && text[j].isLetter()) ++j;
            out.push_back({Token::Word, text.mid(i, j - i)});
        } else {
            out.push_back({Token::Other, QString(c)});
            j = i + 1;
        }
        i = j;
    }
    return out;
}

std::optional<int> MonthOfName(const QLocale& locale, const QString& word) {
    for (int m = 1; m <= 12; ++m)
        for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat})
            if (word.compare(locale.monthName(m, f), Qt::CaseInsensitive) == 0 ||
                word.compare(locale.standaloneMonthName(m, f), Qt::CaseInsensitive) == 0)
                return m;
    return std::nullopt;
}

}  // namespace

bool GXOleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    // The && chain only calls DaysInMonth once the month is known to be 1 to 12; years below 100
    // are rejected.
    const bool ok = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                    day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
                    minute <= 59 && second >= 0 && second <= 59;
    // On failure only the status changes; the stored fields keep their earlier values.
    status_ = ok ? valid : invalid;
    if (ok) {
        year_ = year, month_ = month, day_ = day;
        hour_ = hour, minute_ = minute, second_ = second;
    }
    return ok;
}

bool GXOleDateTime::ParseDateTime(std::string_view text, unsigned) {
    const QLocale locale = UserLocale();
    const QString sep = TimeSeparator(locale);
    std::vector<Token> tokens = Tokens(QString::fromUtf8(text.data(), qsizetype(text.size())), sep);
    auto fail = [this] {
        status_ = invalid;
        return false;
    };
    // The time: the numbers joined by time separators, and a morning or afternoon word.
    int hour = 0, minute = 0, second = 0;
    bool hasTime = false;
    std::vector<Token> rest;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Only the first number-separator-number run is the time; a later one stays in rest, where
        // its separator token makes the date fail.
        const bool startsTime = !hasTime && tokens[i].kind == Token::Number &&
                                i + 2 < tokens.size() && tokens[i + 1].kind == Token::TimeSep &&
                                tokens[i + 2].kind == Token::Number;
        if (!startsTime) {
            rest.push_back(tokens[i]);
            continue;
        }
        hasTime = true;
        hour = tokens[i].text.toInt();
        minute = tokens[i + 2].text.toInt();
        i += 2;
        if (i + 2 < tokens.size() && tokens[i + 1].kind == Token::TimeSep &&
            tokens[i + 2].kind == Token::Number) {
            second = tokens[i + 2].text.toInt();
            i += 2;
        }
        if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word) {
            const QString word = tokens[i + 1].text;
            auto is = [&](const QString& a, const char* b) {
                return word.compare(a, Qt::CaseInsensitive) == 0 ||
                       word.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
            };
            // A designator matches the locale's text or its first letter, case-insensitively, or
            // the English AM/A and PM/P.
            const bool am = is(locale.amText(), "AM") || is(locale.amText().left(1), "A");
            const bool pm = is(locale.pmText(), "PM") || is(locale.pmText().left(1), "P");
            if (am || pm) {
                if (hour < 1 || hour > 12)
                    return fail();
                // 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
                hour = hour % 12 + (pm ? 12 : 0);
                ++i;
            }
        }
    }
    // Without a designator the hour is checked only here, so "25:00" fails.
    if (hasTime && (hour > 23 || minute > 59 || second > 59))
        return fail();
    // The date: three numbers in the locale's order (a first number of three or more digits
    // starts with the year), or a month name with a day and a year.
    int year = 1899, month = 12, day = 30;
    std::vector<QString> numbers;
    std::optional<int> named;
    for (const Token& t : rest) {
        if (t.kind == Token::Number) {
            numbers.push_back(t.text);
        } else if (t.kind == Token::Word && !named) {
            named = MonthOfName(locale, t.text);
            if (!named)
                return fail();
        } else {
            return fail();
        }
    }
    // Text with no number, month name or time fails.
    if (numbers.empty() && !named && !hasTime)
        return fail();
    auto fullYear = [](const QString& digits) {
        const int y = digits.toInt();
        // "24" gives 2024, "45" gives 1945 and "2024" stays 2024.
        return digits.size() <= 2 ? y + (y < 30 ? 2000 : 1900) : y;
    };
    if (named) {
        if (numbers.size() != 2)
            return fail();
        month = *named;
        // "March 14, 2024" gives day 14 and year 2024; in "2024 March 14" the first number has
        // more than two digits, so it is the year.
        const bool yearFirst = numbers[0].size() > 2;
        day = numbers[yearFirst ? 1 : 0].toInt();
        year = fullYear(numbers[yearFirst ? 0 : 1]);
    } else if (numbers.size() == 3) {
        // A first number of three or more digits forces year, month, day whatever the locale says.
        const int order = numbers[0].size() > 2 ? 2 : DateOrder(locale);
        const QString& a = numbers[0];
        const QString& b = numbers[1];
        const QString& c = numbers[2];
        if (order == 0)
            day = a.toInt(), month = b.toInt(), year = fullYear(c);
        else if (order == 1)
            month = a.toInt(), day = b.toInt(), year = fullYear(c);
        else
            year = fullYear(a), month = b.toInt(), day = c.toInt();
    } else if (!numbers.empty()) {
        // One, two, or more than three numbers without a month name cannot be read as a date.
        return fail();
    }
    // SetDateTime already marks the failure; fail() only supplies the false.
    return SetDateTime(year, month, day, hour, minute, second) || fail();
}

std::string GXOleDateTime::Format(std::string_view format) const {
    const QLocale locale = UserLocale();
    const QDate date(year_, month_, day_);
    const QTime time(hour_, minute_, second_);
    const QString shortDate = locale.toString(date, locale.dateFormat(QLocale::ShortFormat));
    const QString timeText = locale.toString(time, TimePicture(locale));
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // "%%" gives "%", an unknown code such as "%q" gives "q", and a % at the end is copied as
        // it is.
        if (format[i] == '%' && i + 1 < format.size()) {
            const char f = format[++i];
            if (f == 'x')
                out += shortDate.toStdString();
            else if (f == 'X')
                out += timeText.toStdString();
            else if (f == 'c')
                out += (shortDate + ' ' + timeText).toStdString();
            else
                out += f;
            continue;
        }
        out += format[i];
    }
    return out;
}
