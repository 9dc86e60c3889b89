// Dates and times parsed and shown by the grid's own date-time component in each date order.

#include "grid/core/CGXLongOperation.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXNoOleDateTimeImp.h"
#include "grid/features/CGXOleDateTimeImp.h"
#include "grid/features/tests/FeatureFixture.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

struct Locale {
    const char* shortDate;
    const char* timeSeparator;
};

// A component reading the given locale texts.
class DateTimeTest : public ::testing::Test {
protected:
    void TearDown() override { CGXNoOleDateTimeImp::SetLocaleSource(nullptr); }
    CGXNoOleDateTimeImp& With(Locale l) {
        CGXNoOleDateTimeImp::SetLocaleSource([l] {
            return GXDateLocaleTexts{l.shortDate, l.timeSeparator};
        });
        imp_.RefreshSettings();
        return imp_;
    }
    CGXNoOleDateTimeImp imp_;
};

std::string Fields(const GXDateTimeRecord& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%d-%d %d:%d:%d", r.year, r.month, r.day, r.hour, r.minute,
                  r.second);
    return buf;
}

TEST_F(DateTimeTest, LocaleFormatGivesOrderFourDigitYearsAndSeparators) {
    struct Case {
        Locale locale;
        int order;
        bool fourDigits;
        const char* dateSep;
        const char* timeSep;
    } cases[] = {
        {{"dd.MM.yyyy", ":"}, 0, true, ".", ":"}, {{"M/d/yy", ":"}, 1, false, "/", ":"},
        {{"yyyy-MM-dd", "."}, 2, true, "-", "."}, {{"", ""}, 1, false, "/", ":"},
        {{"d-M-yyyy", ":"}, 0, true, "-", ":"},
    };
    for (const Case& c : cases) {
        CGXNoOleDateTimeImp& imp = With(c.locale);
        bool four = !c.fourDigits;
        std::string sep;
        EXPECT_EQ(imp.GetDateFormatInfo(four, sep), c.order) << c.locale.shortDate;
        EXPECT_EQ(four, c.fourDigits) << c.locale.shortDate;
        EXPECT_EQ(sep, c.dateSep) << c.locale.shortDate;
        EXPECT_EQ(imp.GetTimeSeparator(false), c.timeSep) << c.locale.shortDate;
    }
}

TEST_F(DateTimeTest, TextsParseToRecordsAndShowInTheLocaleOrder) {
    struct Case {
        Locale locale;
        const char* text;
        const char* fields;  // year-month-day hour:minute:second, or "" when the parse fails
        const char* shown;
    } cases[] = {
        // Day first with four-digit years.
        {{"dd.MM.yyyy", ":"}, "31.12.2026", "2026-12-31 0:0:0", "31.12.2026"},
        {{"dd.MM.yyyy", ":"}, "310199", "1999-1-31 0:0:0", "31.01.1999"},
        {{"dd.MM.yyyy", ":"}, "31.02.99", "", ""},
        {{"dd.MM.yyyy", ":"}, "29.02.2000", "2000-2-29 0:0:0", "29.02.2000"},
        {{"dd.MM.yyyy", ":"}, "29.02.1900", "", ""},
        {{"dd.MM.yyyy", ":"}, "1.2.2005 08:05:09", "2005-2-1 8:5:9", "01.02.2005 08:05:09"},
        // Month first with two-digit years.
        {{"M/d/yy", ":"}, "1/2/05", "1905-1-2 0:0:0", "01/02/05"},
        {{"M/d/yy", ":"}, "1/2/2005", "2005-1-2 0:0:0", "01/02/05"},
        {{"M/d/yy", ":"}, "12/31/99 23:59", "1999-12-31 23:59:0", "12/31/99 23:59:00"},
        {{"M/d/yy", ":"}, "13/1/99", "", ""},
        {{"M/d/yy", ":"}, "1/2/20051", "", ""},
        {{"M/d/yy", ":"}, "1/2/05x", "", ""},
        // Year first, another time separator.
        {{"yyyy-MM-dd", "."}, "2027-03-04 10.30", "2027-3-4 10:30:0", "2027-03-04 10.30.00"},
        {{"yyyy-MM-dd", "."}, "270304", "1927-3-4 0:0:0", "1927-03-04"},
        // Times alone fall on day 1 of no month and show without a date.
        {{"M/d/yy", ":"}, "8:05", "70-0-1 8:5:0", "08:05:00"},
        {{"M/d/yy", ":"}, "12:30 PM", "70-0-1 12:30:0", "12:30:00"},
        {{"M/d/yy", ":"}, "12:30 AM", "70-0-1 0:30:0", "00:30:00"},
        {{"M/d/yy", ":"}, "1:15 pm", "70-0-1 13:15:0", "13:15:00"},
        {{"M/d/yy", ":"}, "13:00 AM", "", ""},
        {{"M/d/yy", ":"}, "10:60", "", ""},
        {{"M/d/yy", ":"}, "", "", ""},
    };
    for (const Case& c : cases) {
        CGXNoOleDateTimeImp& imp = With(c.locale);
        GXDateTimeRecord r;
        const bool ok = imp.ParseDateTime(r, c.text);
        EXPECT_EQ(ok, *c.fields != 0) << c.text;
        if (!ok)
            continue;
        EXPECT_EQ(Fields(r), c.fields) << c.text;
        EXPECT_EQ(imp.FormatDateTime(r), c.shown) << c.text;
    }
}

// Without a source of its own the component reads the user's locale: German dates are day
// first with points. A date of two numbers has no year: the component takes none of its own
// choosing (the day of entry would decide what a stored sheet holds), so it is refused.
TEST_F(DateTimeTest, TheUsersLocaleGivesTheOrderAndSeparators) {
    const QLocale saved;
    struct Case {
        const char* locale;
        const char* text;
        const char* fields;  // "" when refused
        const char* shown;
    } cases[] = {
        {"de_DE", "31.01.1999", "1999-1-31 0:0:0", "31.01.99"},
        {"de_DE", "31.01.1999 14:30", "1999-1-31 14:30:0", "31.01.99 14:30:00"},
        {"de_DE", "01.31.1999", "", ""},
        {"de_DE", "31.01", "", ""},
        {"en_US", "1/31/1999", "1999-1-31 0:0:0", "01/31/99"},
        {"en_US", "31/1/1999", "", ""},
        {"sv_SE", "1999-01-31", "1999-1-31 0:0:0", "1999-01-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        QLocale::setDefault(QLocale(QString(c.locale)));
        imp_.RefreshSettings();
        GXDateTimeRecord r;
        const bool ok = imp_.ParseDateTime(r, c.text);
        EXPECT_EQ(ok, *c.fields != 0);
        if (!ok)
            continue;
        EXPECT_EQ(Fields(r), c.fields);
        EXPECT_EQ(imp_.FormatDateTime(r), c.shown);
    }
    QLocale::setDefault(saved);
}

// Stored sheets hold hour 24 and two-digit years of the 1900s; they read as they always did.
TEST_F(DateTimeTest, HourTwentyFourAndTwoDigitYearsKeepTheirOldMeaning) {
    CGXNoOleDateTimeImp& imp = With({"M/d/yy", ":"});
    GXDateTimeRecord r;
    ASSERT_TRUE(imp.ParseDateTime(r, "24:00"));
    EXPECT_EQ(r.hour, 24);
    EXPECT_FALSE(imp.ParseDateTime(r, "25:00"));
    ASSERT_TRUE(imp.ParseDateTime(r, "1/1/37"));
    EXPECT_EQ(r.year, 1937);
    ASSERT_TRUE(imp.ParseDateTime(r, "1/1/0"));
    EXPECT_EQ(r.year, 0);  // year 0 is not among 1..99 and stays
}

TEST_F(DateTimeTest, BrokenDownTimeCountsYearsFrom1900AndMonthsFromZero) {
    CGXNoOleDateTimeImp& imp = With({"dd.MM.yyyy", ":"});
    struct Case {
        const char* text;
        int year, month, day, hour;
    } cases[] = {
        {"02.03.2026 14:00", 126, 2, 2, 14},
        {"02.03.0037", 137, 2, 2, 0},  // years up to 37 are 2000 to 2037
        {"02.03.0038", 38, 2, 2, 0},
        {"02.03.05", 5, 2, 2, 0},  // 1905
        {"7:45", 70, 0, 1, 7},     // a time alone is on 1 January 1970
    };
    for (const Case& c : cases) {
        std::tm t{};
        ASSERT_TRUE(imp.ParseDateTime(t, c.text)) << c.text;
        EXPECT_EQ(t.tm_year, c.year) << c.text;
        EXPECT_EQ(t.tm_mon, c.month) << c.text;
        EXPECT_EQ(t.tm_mday, c.day) << c.text;
        EXPECT_EQ(t.tm_hour, c.hour) << c.text;
    }
    std::tm t{};
    EXPECT_FALSE(imp.ParseDateTime(t, "31.04.2026"));
}

TEST_F(DateTimeTest, TimeValuesShowTheDateAloneAtMidnight) {
    std::tm midnight{};
    midnight.tm_year = 126, midnight.tm_mon = 5, midnight.tm_mday = 7, midnight.tm_isdst = -1;
    std::tm later = midnight;
    later.tm_hour = 9;
    char x[64], c[64];
    std::strftime(x, sizeof x, "%x", &midnight);
    std::strftime(c, sizeof c, "%c", &later);
    EXPECT_EQ(imp_.FormatTime(std::mktime(&midnight)), x);
    EXPECT_EQ(imp_.FormatTime(std::mktime(&later)), c);
}

// The feature factory installs one date-time component; a second installer keeps it.
using DateTimeInstall = FeatureFixture;

// The one through the automation date type wins; it keeps no date order of its own (3).
TEST_F(DateTimeInstall, TheFactoryInstallsOneComponent) {
    CGXAbstractDateTimeImp* installed = GXGetLibraryState().m_pDateTimeImp;
    ASSERT_NE(dynamic_cast<CGXOleDateTimeImp*>(installed), nullptr);
    InstallNoOleDateTimeImp();
    InstallOleDateTimeImp();
    EXPECT_EQ(GXGetLibraryState().m_pDateTimeImp, installed);
    EXPECT_NE(GXGetLibraryState().m_pDrawRotatedTextImp, nullptr);
    std::string sep = "unchanged";
    bool four = false;
    EXPECT_EQ(GXGetDateFormatInfo(four, sep), 3);
    EXPECT_EQ(sep, "unchanged");
    EXPECT_EQ(GXGetTimeSeparator(), "");
}

// Texts in the user's locale, read and shown through the automation date type.
class OleDateTimeTest : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(saved_); }
    static void Use(const char* name) { QLocale::setDefault(QLocale(QString(name))); }
    const QLocale saved_;
    CGXOleDateTimeImp imp_;
};

TEST_F(OleDateTimeTest, TextsParseInTheUsersLocale) {
    struct Case {
        const char* locale;
        const char* text;
        const char* fields;  // "-" when refused
    } cases[] = {
        {"de_DE", "31.01.1999", "1999-1-31 0:0:0"},
        {"de_DE", "31.01.99", "1999-1-31 0:0:0"},
        {"de_DE", "1.2.05", "2005-2-1 0:0:0"},
        {"de_DE", "31.02.1999", "-"},
        {"de_DE", "31. Januar 1999", "1999-1-31 0:0:0"},
        {"de_DE", "31.01.1999 14:30:15", "1999-1-31 14:30:15"},
        {"de_DE", "14:30", "1899-12-30 14:30:0"},
        {"de_DE", "1999-01-31", "1999-1-31 0:0:0"},
        {"en_US", "1/31/1999", "1999-1-31 0:0:0"},
        {"en_US", "31/1/1999", "-"},
        {"en_US", "Jan 31, 1999", "1999-1-31 0:0:0"},
        {"en_US", "12:30 PM", "1899-12-30 12:30:0"},
        {"en_US", "12:30 AM", "1899-12-30 0:30:0"},
        {"en_US", "13:00 AM", "-"},
        {"en_US", "1/2/45", "1945-1-2 0:0:0"},
        {"en_US", "25:00", "-"},
        {"en_US", "10", "-"},
        {"en_US", "1,234.5", "-"},
        {"en_US", "", "-"},
        {"C", "1/2/2005", "2005-1-2 0:0:0"},
    };
    for (const Case& c : cases) {
        Use(c.locale);
        GXDateTimeRecord r;
        const bool ok = imp_.ParseDateTime(r, c.text);
        EXPECT_EQ(ok ? Fields(r) : std::string("-"), c.fields) << c.locale << " " << c.text;
    }
    // The broken-down time counts years from 1900 and months from 0.
    Use("de_DE");
    std::tm tm{};
    ASSERT_TRUE(imp_.ParseDateTime(tm, "31.01.1999 08:05"));
    EXPECT_EQ(tm.tm_year, 99);
    EXPECT_EQ(tm.tm_mon, 0);
    EXPECT_EQ(tm.tm_mday, 31);
    EXPECT_EQ(tm.tm_hour, 8);
    EXPECT_EQ(tm.tm_min, 5);
}

// A date alone shows as the short date, a time alone as the time, both as date and time; each
// text reads back as the same record.
TEST_F(OleDateTimeTest, RecordsShowInTheUsersLocale) {
    Use("de_DE");
    const GXDateTimeRecord date{1999, 1, 31, 0, 0, 0};
    const std::string dateText = imp_.FormatDateTime(date);
    EXPECT_EQ(dateText.substr(0, 6), "31.01.");
    const GXDateTimeRecord time{0, 0, 0, 8, 5, 0};
    EXPECT_EQ(imp_.FormatDateTime(time), "08:05:00");
    const GXDateTimeRecord both{1999, 1, 31, 14, 30, 15};
    const std::string bothText = imp_.FormatDateTime(both);
    EXPECT_EQ(bothText, dateText + " 14:30:15");
    GXDateTimeRecord back;
    ASSERT_TRUE(imp_.ParseDateTime(back, bothText));
    EXPECT_EQ(Fields(back), "1999-1-31 14:30:15");

    Use("en_US");
    const std::string us = imp_.FormatDateTime(date);
    EXPECT_EQ(us.substr(0, 5), "1/31/");
    ASSERT_TRUE(imp_.ParseDateTime(back, imp_.FormatDateTime(both)));
    EXPECT_EQ(Fields(back), "1999-1-31 14:30:15");
}

}  // namespace
