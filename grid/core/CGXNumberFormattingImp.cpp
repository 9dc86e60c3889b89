/*
 * Turns a cell's value text into display text by a numeric format code. GXFormatNumber returns the
 * text unchanged for pass-through codes and empty for code 12. For other codes it reads the number
 * with ParseNumber, falling back to GXAtof, and hands it to FormatByCode. FormatByCode dispatches
 * to helpers: fixed, exponent and general notation, money with separators, hex, 0/1, fractions,
 * fixed-pattern dates and system-locale dates, times and numbers. When a helper cannot show the
 * value, the original text is returned. FormatValue applies a style's format settings on top of
 * this. InstallNumberFormattingImp registers one owned instance in the library state.
 */
#include "grid/core/CGXNumberFormattingImp.h"

#include "grid/core/CGXStyle.h"
#include "grid/core/GXDateText.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/GXNumberText.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

namespace {

// Indexed by format code: the 22 entries cover codes 0 to 21, and GXGetFormatName returns an empty
// view for higher codes.
constexpr std::string_view kFormatNames[] = {"G",  "S2", "F2", "G",  "C0", ",0", "G",  "G",
                                             "D1", "D2", "D3", "D1", "G",  "D8", "P0", "G",
                                             "C0", "C0", "C0", "C0", "D4", "D1"};

std::string Fixed(double v, unsigned places) {
    return GXFormatDouble('f', static_cast<int>(places), v);
}

// Codes 4, 5 and 23: the absolute value with separators, wrapped by sign.
std::string Money(double v, unsigned places, const char* positive, const char* negative) {
    // The absolute value is formatted so that the sign comes only from the chosen pattern. For
    // example, -1234.5 with 2 places gives "1234.50", then "1,234.50", and with code 4
    // "($1,234.50)".
    const std::string body = GXApplyNumberSeparators(Fixed(std::fabs(v), places), '.', ',');
    char buf[512];
    std::snprintf(buf, sizeof buf, v >= 0 ? positive : negative, body.c_str());
    return buf;
}

std::string Fraction(double v, unsigned places) {
    // Place counts outside 1 to 6 fall back to 3.
    if (places < 1 || places > 6)
        places = 3;
    const double a = std::fabs(v);
    // Magnitudes of 2147483647 and above, and NaN, give an empty string, which case 24 turns into
    // "none", so the raw text is shown.
    if (!(a < 2147483647.0))
        return {};
    long long whole = static_cast<long long>(a);
    long long denominator = 1;
    // The denominator is 10^(places+2); 3 places gives 100000.
    for (unsigned i = 0; i < places + 2; ++i) denominator *= 10;
    // Rounded to nearest: 0.3 is 300/1000 (3/10), not 299/1000.
    long long numerator = std::llround((a - static_cast<double>(whole)) * denominator);
    // Rounding can reach a full unit. For example, 1.9999999 rounds its fraction up to the
    // denominator, which carries into whole (2) with numerator 0.
    if (numerator >= denominator) {
        ++whole;
        numerator -= denominator;
    }
    // The fraction is reduced by the gcd; a zero numerator becomes 0/1.
    GXReduceFraction(numerator, denominator);
    char buf[64];
    std::string text;
    // The whole part is printed only when at least 1. For example, 2.75 with 1 place gives
    // 750/1000, then 3/4, then " 2 3/4"; 0.5 gives "  1/2" (leading space plus " 1/2").
    if (whole >= 1 || a >= 1) {
        std::snprintf(buf, sizeof buf, "%lld", whole);
        text = buf;
    }
    std::snprintf(buf, sizeof buf, " %lld/%lld", numerator, denominator);
    text += buf;
    return (v >= 0 ? " " : "-") + text;
}

std::optional<std::string> DateText(double v, std::string_view pattern) {
    // A number that GXDateTimeFromNumber cannot convert yields "none", so the caller shows the raw
    // text.
    std::optional<GXDateTime> t = GXDateTimeFromNumber(v);
    if (!t)
        return std::nullopt;
    return GXFormatDateTime(*t, pattern);
}

std::optional<std::string> LocaleDateTime(double v, bool date, bool time) {
    std::optional<GXDateTime> t = GXDateTimeFromNumber(v);
    if (!t)
        return std::nullopt;
    // The system locale's short formats are used; when both are shown, date and time are joined by
    // one space.
    const QLocale locale = QLocale::system();
    QString s;
    if (date)
        s = locale.toString(QDate(t->year, t->month, t->day), QLocale::ShortFormat);
    if (time) {
        if (!s.isEmpty())
            s += ' ';
        s += locale.toString(QTime(t->hour, t->minute, t->second), QLocale::ShortFormat);
    }
    return s.toStdString();
}

std::optional<std::string> LocaleNumber(double v) {
    double parsed = 0;
    // The value is round-tripped through 14 significant digits, and non-finite results are
    // rejected so that the caller falls back to Money.
    if (!GXParseDouble(GXFormatDouble('g', 14, v), parsed) || !std::isfinite(parsed))
        return std::nullopt;
    std::string s = QLocale::system().toString(parsed, 'f', 2).toStdString();
    if (s.empty())
        return std::nullopt;
    // A trailing digit gets a space, matching the "%s " money patterns; a locale text ending in a
    // symbol is left as is.
    if (s.back() >= '0' && s.back() <= '9')
        s += ' ';
    return s;
}

// The text of a number by its code; none when the value cannot be shown that way.
std::optional<std::string> FormatByCode(double v, unsigned format, unsigned places) {
    switch (format) {
        case 1:
            return GXFormatDouble('e', static_cast<int>(places), v);
        case 2:
            return Fixed(v, places);
        case 3:
            return GXFormatDouble('g', static_cast<int>(places), v);
        case 4:
            return Money(v, places, "$%s ", "($%s)");
        case 5:
            return Money(v, places, "%s ", "(%s)");
        case 23:
            return Money(v, places, " %s ", "(%s)");
        case 6: {
            const double whole = std::trunc(v);
            // Only whole parts from INT32_MIN to UINT32_MAX are shown. Negatives wrap to 32 bits,
            // so -1 gives 0xFFFFFFFF.
            if (!(whole >= std::numeric_limits<std::int32_t>::min() &&
                  whole <= std::numeric_limits<std::uint32_t>::max()))
                return std::nullopt;
            char buf[24];
            std::snprintf(buf, sizeof buf, "0x%X",
                          static_cast<unsigned>(static_cast<std::int64_t>(whole)));
            return std::string(buf);
        }
        case 7: {
            const double whole = std::trunc(v);
            // Truncation decides: 0.9 gives "0", 1.5 gives "1", and 2.7 gives "?".
            return std::string(whole == 0 ? "0" : whole == 1 ? "1" : "?");
        }
        case 8:
            return DateText(v, "%d-%b-%y");
        case 9:
            return DateText(v, "%d-%b");
        case 10:
            return DateText(v, "%b-%y");
        case 11:
            return LocaleDateTime(v, true, false);
        case 12:
            return std::string();
        case 13:
            return LocaleDateTime(v, false, true);
        case 14:
            // Values at or above this bound give the fixed marker text instead of being multiplied
            // by 100. Otherwise 0.125 with 1 place gives "12.5%".
            if (v >= 1.7976931348623156e306)
                return std::string(" Percent! ");
            return Fixed(v * 100, places) + "%";
        case 16:
            return DateText(v, "%d.%m.%Y");
        case 17:
            return DateText(v, "%Y-%m-%d");
        case 18:
            return LocaleDateTime(v, true, true);
        case 24: {
            std::string f = Fraction(v, places);
            if (f.empty())
                return std::nullopt;
            return f;
        }
        case 25:
            return DateText(v, "%I:%M %p");
        case 26:
            return DateText(v, "%I:%M:%S %p");
        case 27:
            return DateText(v, "%H:%M");
        case 28: {
            // When the locale number fails, the code falls back to the code-5 money form.
            if (std::optional<std::string> s = LocaleNumber(v))
                return s;
            return Money(v, places, "%s ", "(%s)");
        }
        default:
            // Reached only by codes 29 and above; the others are handled here or passed through
            // before.
            return std::string(" Format? ");
    }
}

bool PassesThrough(unsigned format) {
    // Codes 0, 15 and 19 to 22 show the stored text unchanged.
    return format == 0 || format == 15 || (format >= 19 && format <= 22);
}

}  // namespace

std::string GXFormatNumber(std::string_view valueText, unsigned format, unsigned places) {
    if (PassesThrough(format))
        return std::string(valueText);
    if (format == 12)
        return {};
    // A text the grid reads as a number in one of the forms it shows numbers in (a money sign,
    // group separators, a debt in parentheses) is that number: read from its first characters
    // alone, "$1,234.60" typed into a money cell would show as an amount of nothing.
    double v = 0;
    if (!CGXNumberFormattingImp().ParseNumber(valueText, &v))
        v = GXAtof(valueText);
    std::optional<std::string> s = FormatByCode(v, format, places);
    // When "none" is returned, the unformatted text is shown.
    return s ? *s : std::string(valueText);
}

void GXReduceFraction(long long& numerator, long long& denominator) {
    // std::gcd returns a non-negative divisor; division happens only when it exceeds 1.
    const long long g = std::gcd(numerator, denominator);
    if (g > 1) {
        numerator /= g;
        denominator /= g;
    }
    if (numerator == 0)
        denominator = 1;
}

std::string GXApplyNumberSeparators(std::string_view text, char decimal, char thousands) {
    std::size_t start = 0;
    std::string out;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        out += text[0];
        start = 1;
    }
    std::size_t intEnd = start;
    while (intEnd < text.size() && text[intEnd] >= '0' && text[intEnd] <= '9') ++intEnd;
    const std::size_t digits = intEnd - start;
    for (std::size_t i = start; i < intEnd; ++i) {
        out += text[i];
        const std::size_t left = intEnd - i - 1;
        // A separator follows a digit when the number of digits still to its right is a positive
        // multiple of 3. A thousands value of 0 turns grouping off.
        if (left > 0 && left % 3 == 0 && thousands)
            out += thousands;
    }
    (void)digits;
    // Every '.' after the integer part becomes the decimal character.
    for (std::size_t i = intEnd; i < text.size(); ++i) out += text[i] == '.' ? decimal : text[i];
    return out;
}

std::string_view GXGetFormatName(unsigned format) {
    return format < std::size(kFormatNames) ? kFormatNames[format] : std::string_view();
}

std::string CGXNumberFormattingImp::FormatValue(const CGXStyle& style, const std::string* valueText,
                                                unsigned valueType) {
    // An explicit text overrides the style's value, and the type passed with it overrides the
    // style's type.
    const std::string& text = valueText ? *valueText : style.GetValue();
    const unsigned type = valueText ? valueType : style.GetValueType();
    if (!style.GetIncludeFormat())
        return text;
    if (style.GetFormat() == 12)
        return {};
    if (type != GX_VT_NUMBER)
        return text;
    // Without places in the style, 13 is used.
    const unsigned places = style.GetIncludePlaces() ? style.GetPlaces() : 13;
    return GXFormatNumber(text, style.GetFormat(), places);
}

void InstallNumberFormattingImp() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    // Only the first call installs; later calls keep the existing object.
    if (state.m_pNumberFormattingImp)
        return;
    state.m_pNumberFormattingImp = state.AddOwnedObject(std::make_unique<CGXNumberFormattingImp>());
}
