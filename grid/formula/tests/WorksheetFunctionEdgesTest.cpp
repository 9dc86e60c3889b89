// Math, logic, text and date functions at the edges of what they accept: the last valid value
// of each limit, conditions that are neither 0 nor 1, arguments that are not whole numbers,
// text cells that hold numbers, and holidays that fall on a weekend. Every expected value was
// worked out by hand from the functions' rules:
//   - the last position of a text, 15 decimal places and character codes up to 255 are valid;
//   - any condition other than 0 is true;
//   - month counts are truncated toward zero;
//   - YEARFRAC with basis 1 divides by 366 when the first date's year is a leap year, else 365,
//     after counting both end days;
//   - a text cell counts as a number in a list when, after leading blanks and one optional "-",
//     a digit follows.
// LibreOffice 7.4 (headless, an independent spreadsheet) gives the same values for SQRT(0), the
// MID and IF rows, the EDATE and EOMONTH rows, NETWORKDAYS and WORKDAY with weekend holidays
// (its WORKDAY counts from the day after the start, so its WORKDAY(36532;1;...) is our
// WORKDAY(36532,2,...)), TIMEVALUE("12:30:45") and FIXED(1;15;1) for STRING(1,15).
#include <chrono>
#include <ctime>
#include <string>

#include "FunctionCases.h"

namespace formula::test {
namespace {

class WorksheetFunctionEdgesTest : public FunctionTest {
protected:
    // A text cell, stored as the formula sheet stores what the user typed as text.
    void SetText(const std::string& address, const std::string& text) {
        auto [row, col] = At(address);
        ASSERT_EQ(GXSetText(sheet, row, col, text), 1) << address;
    }
};

TEST_F(WorksheetFunctionEdgesTest, LastValidValuesAreAccepted) {
    Check({
        {"=SQRT(0)", "0"},
        {"=MID(\"abc\",3,1)", "'c"},
        {"=MID(\"abc\",3,9)", "'c"},
        {"=STRING(1,15)", "'1.000000000000000"},
        {"=STRING(0.25,0)", "'0"},
        {"=CODE(CHAR(128))", "128"},
        {"=CODE(CHAR(255))", "255"},
        {"=CODE(CHAR(255.9))", "255"},
        {"=TIME(23,59,59)", "0.99998842592593"},
        {"=TIME(0,0,60)", "E113"},
        {"=TIME(0,0,-1)", "E113"},
        {"=NUMTOHEX(2147483647)", "'7fffffff"},
        {"=HEXTONUM(\"80000000\")", "-2147483648"},
    });
}

// Every byte the printable test rejects goes, DEL among them; the seconds of a time text count.
TEST_F(WorksheetFunctionEdgesTest, CleanAndTimeTextDropNothingElse) {
    Check({
        {"=CLEAN(\"a\\x7Fb\\x1F~\")", "'ab~"},
        {"=CLEAN(\" a\\nb \")", "' ab "},
        {"=TIMEVALUE(\"12:30:45\")", "0.52135416666667"},  // (12 + 30/60 + 45/3600) / 24
        {"=SECOND(TIMEVALUE(\"00:00:59\"))", "59"},
    });
}

// Date and time texts in the form the C library writes for the process's locale read back.
TEST_F(WorksheetFunctionEdgesTest, DateAndTimeTextsInTheLocalesFormRead) {
    std::tm moment{};
    moment.tm_year = 101;  // 15 January 2001, 13:45:30
    moment.tm_mon = 0;
    moment.tm_mday = 15;
    moment.tm_hour = 13;
    moment.tm_min = 45;
    moment.tm_sec = 30;
    char date[64], time[64];
    ASSERT_GT(std::strftime(date, sizeof date, "%x", &moment), 0u);
    ASSERT_GT(std::strftime(time, sizeof time, "%X", &moment), 0u);
    EXPECT_EQ(Eval("=DATEVALUE(\"" + std::string(date) + "\")"), "36906") << date;
    EXPECT_EQ(Eval("=TIMEVALUE(\"" + std::string(time) + "\")"), "0.57326388888889") << time;
}

// NOW is today's serial plus the local time of day, read from the clock the system keeps: the
// value lies between the clock read just before the call and just after it.
TEST_F(WorksheetFunctionEdgesTest, NowAddsTheLocalTimeOfDay) {
    auto serialAt = [](std::time_t t) {
        using namespace std::chrono;
        std::tm local{};
        localtime_r(&t, &local);
        auto day = year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday;
        // Serials from March 1900 on count days from 30 December 1899.
        long serial = (sys_days(day) - sys_days(year(1899) / December / 30)).count();
        return static_cast<double>(serial) +
               (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
    };
    std::time_t before = std::time(nullptr);
    GXValue now;
    ASSERT_TRUE(GXEvaluateText(sheet, "=NOW()", 100, 25, now));
    std::time_t after = std::time(nullptr);
    ASSERT_EQ(now.type, GX_VT_NUMBER);
    EXPECT_GE(now.number, serialAt(before) - 1e-9);
    EXPECT_LE(now.number, serialAt(after) + 1e-9);
}

TEST_F(WorksheetFunctionEdgesTest, AnyConditionOtherThanZeroIsTrue) {
    Check({
        {"=IF(-1,\"yes\",\"no\")", "'yes"},
        {"=IF(0.5,\"yes\",\"no\")", "'yes"},
        {"=IF(-0.5,1,2)", "1"},
        {"=IF(-1,2,1/0)", "2"},
        {"=IF(0,1/0,-2)", "-2"},
    });
}

// 15 January 2001 is serial 36906; whole months only, truncated toward zero.
TEST_F(WorksheetFunctionEdgesTest, MonthCountsAreTruncated) {
    Check({
        {"=EDATE(36906,1.9)", "36937"},     // 15 February 2001
        {"=EDATE(36906,-1.9)", "36875"},    // 15 December 2000
        {"=EOMONTH(36906,1.9)", "36950"},   // 28 February 2001
        {"=EOMONTH(36906,-1.9)", "36891"},  // 31 December 2000
        {"=EDATE(36906,0.9)", "36906"},
    });
}

// 1 January 1999 is 36161, 1 January 2000 is 36526, 1 January 2001 is 36892.
TEST_F(WorksheetFunctionEdgesTest, ActualBasisDividesByTheFirstDatesYear) {
    Check({
        {"=YEARFRAC(36526,36892,1)", "1.0027322404372"},  // (366 + 1) / 366
        {"=YEARFRAC(36161,36526,1)", "1.0027397260274"},  // (365 + 1) / 365
        {"=YEARFRAC(36892,36526,1)", "1"},                // |36526 - 36892 + 1| / 365
    });
}

// Monday 3 January 2000 (36528) to Friday 14 January (36539) holds ten working days; Saturday
// 8 January is 36533, Sunday 9 January 36534, Monday 10 January 36535. A holiday is the day it
// falls on, whatever its time of day.
TEST_F(WorksheetFunctionEdgesTest, HolidaysAreWholeDaysAndWeekendOnesChangeNothing) {
    Set("B1", "36533");
    Set("B2", "36534");
    Set("C1", "36533");
    Set("C2", "36535");
    Set("D1", "36532.6");  // Friday 7 January, late in the day
    Set("D2", "36529.5");  // Tuesday 4 January, noon
    Check({
        {"=NETWORKDAYS(36528,36539)", "10"},
        {"=NETWORKDAYS(36528,36539,B1:B2)", "10"},
        {"=NETWORKDAYS(36528,36539,C1:C2)", "9"},
        {"=WORKDAY(36532,2,B1:B2)", "36535"},
        {"=WORKDAY(36532,2,C1:C2)", "36536"},
        {"=NETWORKDAYS(36528,36532,D1:D1)", "4"},
        {"=NETWORKDAYS(36528,36532,D1)", "4"},
        {"=WORKDAY(36528,2,D2:D2)", "36530"},
    });
}

TEST_F(WorksheetFunctionEdgesTest, TextCellsThatHoldNumbersCountInLists) {
    SetText("A1", " -12.5");
    SetText("A2", "  7");
    SetText("A3", "-x");
    SetText("A4", "+5");
    SetText("A5", "abc");
    Set("A6", "2");
    SetText("A7", "  1");
    SetText("A8", " 1");
    SetText("A9", ".5");
    SetText("A10", "--5");
    Check({
        {"=SUM(A1:A6)", "-3.5"},
        {"=SUM(A1,A2)", "-5.5"},
        {"=AND(A7:A8)", "1"},
        {"=OR(A5,A7:A8)", "1"},
        {"=AND(A9:A9)", "-1"},
        {"=AND(A10:A10)", "-1"},
        {"=SUM(A6:A10)", "4"},
        {"=POLY(2,A1:A2)", "-18"},
        {"=POLY(2,A3)", "E102"},
        {"=N(A1)", "-12.5"},
        {"=N(A4)", "0"},
    });
}

// A function's error reaches the user as the sheet's message, named by the function that
// raised it, also when another function passes the error value on.
TEST_F(WorksheetFunctionEdgesTest, TheCellMessageNamesTheFunctionThatFailed) {
    std::string message;
    const struct {
        const char* formula;
        const char* message;
    } cases[] = {
        {"=SQRT(-1)", "Cell B1: ERROR: SQRT argument is negative "},
        {"=MID(\"abc\",9,1)", "Cell B1: ERROR: MID index out of range "},
        {"=IF(1,MID(\"abc\",9,1),0)", "Cell B1: ERROR: MID index out of range "},
        {"=POLY(2,IF(1,MID(\"abc\",9,1),0))", "Cell B1: ERROR: MID index out of range "},
        {"=AND(1,IF(1,SQRT(-1),0))", "Cell B1: ERROR: SQRT argument is negative "},
    };
    for (const auto& c : cases) {
        GXResetMessage(sheet);
        Set("B1", c.formula);
        EXPECT_EQ(Text("B1"), "Error!") << c.formula;
        ASSERT_TRUE(GXGetMessage(sheet, message)) << c.formula;
        EXPECT_EQ(message, c.message) << c.formula;
    }
}

}  // namespace
}  // namespace formula::test
