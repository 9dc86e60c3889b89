// Financial worksheet functions: coupon schedules, bonds, discount securities, annuities,
// depreciation and cash flows. Dates are day serials of the engine's calendar.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "grid/formula/FunctionArgs.h"
#include "grid/formula/NumericHelpers.h"

namespace formula {

namespace {

// Error codes raised through GXRequire and GXFunctionError; a code can serve more than one check,
// e.g. ACCRINT raises kSettlementAfterMaturity when issue is not before both settlement and first
// interest.
enum : int {
    kNotWhole = 42,
    kLifeNotPositive = 43,
    kPvFvZero = 44,
    kPvFvSign = 45,
    kPaymentFvSign = 46,
    kPaymentZero = 47,
    kPeriodNegative = 48,
    kTermNotPositive = 49,
    kRateBelowMinusOne = 50,
    kRateZero = 51,
    kNotNumeric = 56,
    kNotARange = 58,
    kNotALine = 59,
    kNoRoot = 63,
    kRateNotNumeric = 84,
    kInvalidDate = 111,
    kCostSalvage = 124,
    kLifePeriod = 125,
    kTooFewFlows = 126,
    kFlowNotNumeric = 129,
    kRateBelowMinusOneFound = 147,
    kStartPeriod = 285,
    kEndPeriod = 286,
    kEndBeforeStart = 287,
    kFraction = 289,
    kRateNotPositive = 290,
    kPeriodsBelowOne = 291,
    kSettlementAfterMaturity = 292,
    kSettlementBeforeIssue = 293,
    kBasis = 294,
    kFrequency = 295,
    kDatesNotALine = 296,
    kSeriesSizes = 297,
    kFirstCoupon = 298,
    kNoInOutFlow = 304,
    kTreasuryBill = 305,
    kDatesBeforeFirst = 308,
    kScheduleNotALine = 309,
    kNotPositive = 313,
};

// Bound shared by the bisection of SolveYield and the iterations of IRR and XIRR; running out
// raises kNoRoot.
constexpr int kMaxIterations = 50;
// The upward yield search in steps of 0.05 gives up beyond a yield of 10 000 %.
constexpr int kMaxYieldSteps = 2000;

// A NaN or infinite intermediate becomes GX_ERR_FLOATING instead of reaching the cell as a number,
// e.g. when the growth factor of a huge term overflows.
double Checked(double x) {
    GXRequire(std::isfinite(x), GX_ERR_FLOATING);
    return x;
}

// The arguments of a function that takes only numbers: count in [min, max] (165), each a
// number (kindCode), and for the security functions each >= 0 (313). Index i is argument i.
std::vector<double> Numbers(GXCallFrame& frame, int min, int max, bool positive,
                            int kindCode = kNotNumeric) {
    GXCheckArgCount(frame, min, max);
    // Sized count + 1 so that a[i] is argument i and a[0] stays unused; the size also tells
    // BasisOf whether an optional trailing argument was given.
    std::vector<double> a(static_cast<size_t>(frame.count) + 1, 0.0);
    for (int i = 1; i <= frame.count; ++i) {
        a[static_cast<size_t>(i)] = GXNumberArg(frame, i, kindCode);
    }
    // The sign check runs only after every argument has been read, so a non-number anywhere raises
    // kindCode before a negative value raises 313.
    if (positive) {
        for (int i = 1; i <= frame.count; ++i) {
            GXRequire(a[static_cast<size_t>(i)] >= 0, kNotPositive);
        }
    }
    return a;
}

int DateOf(double x) {
    // A fraction of a day is dropped, e.g. 45000.75 is day 45000; serials below 1 or past the
    // calendar's last one raise kInvalidDate.
    double d = std::trunc(x);
    GXRequire(d >= 1 && d <= GX_LAST_SERIAL, kInvalidDate);
    return static_cast<int>(d);
}

int FrequencyOf(double x) {
    // Truncation lets 2.9 count as 2; accepting only 1, 2 and 4 keeps 12 / frequency in
    // Bond::Months whole: 12, 6 or 3.
    double f = std::trunc(x);
    GXRequire(f == 1 || f == 2 || f == 4, kFrequency);
    return static_cast<int>(f);
}

// The optional day-count basis at index i (0 when not given).
int BasisOf(const std::vector<double>& a, size_t i) {
    // An index at or past the end means the argument was not given, because Numbers sizes the
    // vector to the argument count.
    if (i >= a.size()) {
        return 0;
    }
    GXRequire(a[i] >= 0 && a[i] <= 3, kBasis);
    // The cast truncates, so 2.5 selects basis 2.
    return static_cast<int>(a[i]);
}

int Shift(int date, int months) {
    int d = GXAddMonths(date, months);
    // A result of 0 is taken as a failed shift and raises kInvalidDate, so callers never receive
    // date 0.
    GXRequire(d != 0, kInvalidDate);
    return d;
}

// Days between two dates: 30/360 for basis 0, actual days otherwise.
double Days(int basis, int from, int to) {
    return basis == 0 ? GXDays360(from, to) : to - from;
}

double YearFraction(int basis, int from, int to) {
    return GXYearFraction(basis, from, to, false);
}

// Settlement, maturity, frequency and basis of a bond.
struct Bond {
    int settlement = 0, maturity = 0, frequency = 1, basis = 0;
    int Months() const { return 12 / frequency; }
};

Bond BondOf(double settlement, double maturity, double frequency, const std::vector<double>& a,
            size_t basisIndex) {
    Bond b;
    b.settlement = DateOf(settlement);
    b.maturity = DateOf(maturity);
    GXRequire(b.settlement < b.maturity, kSettlementAfterMaturity);
    b.frequency = FrequencyOf(frequency);
    b.basis = BasisOf(a, basisIndex);
    return b;
}

// The coupon period around settlement. Coupon dates are counted back from maturity, each
// from maturity itself, so a day lost to a short month comes back in the next date.
struct Coupons {
    // previous <= settlement < next holds on return, and count is the coupons still to be paid,
    // next through maturity.
    int previous = 0, next = 0, count = 0;
    double daysBefore = 0, periodDays = 0, daysToNext = 0;
};

Coupons ScheduleOf(const Bond& b) {
    Coupons c;
    int k = 1;
    // Example: semiannual, maturity 15 Jun 2030, settlement 1 Aug 2029: k = 1 gives 15 Dec 2029,
    // still after settlement; k = 2 gives 15 Jun 2029, which ends the loop, so count is 2 and next
    // is 15 Dec 2029.
    while ((c.previous = Shift(b.maturity, -k * b.Months())) > b.settlement) {
        ++k;
    }
    c.count = k;
    c.next = Shift(b.maturity, -(k - 1) * b.Months());
    c.daysBefore = Days(b.basis, c.previous, b.settlement);
    // Under basis 0 the period is a nominal 360 / frequency, 180 days for semiannual coupons,
    // whatever the calendar length; other bases use the actual days from previous to next.
    c.periodDays = b.basis == 0 ? 360.0 / b.frequency : c.next - c.previous;
    c.daysToNext = Days(b.basis, b.settlement, c.next);
    return c;
}

// The date with day 31 read as 30.
int Day31As30(int serial) {
    // A date on day 31 moves to day 30 of the same month, e.g. 31 March to 30 March; any other day
    // is returned unchanged.
    GXDate d = *GXSerialToDate(serial);
    return d.day == 31 ? GXDateSerial(d.year, d.month, 30) : serial;
}

Bond CouponArgs(GXCallFrame& frame) {
    // Settlement, maturity, frequency and an optional basis; they are not required to be
    // non-negative, so DateOf, FrequencyOf and BasisOf do all the checking.
    std::vector<double> a = Numbers(frame, 3, 4, false);
    return BondOf(a[1], a[2], a[3], a, 4);
}

void CoupDayBs(GXValue& result, GXCallFrame& frame) {
    result = GXValue::Number(ScheduleOf(CouponArgs(frame)).daysBefore);
}
void CoupDays(GXValue& result, GXCallFrame& frame) {
    result = GXValue::Number(ScheduleOf(CouponArgs(frame)).periodDays);
}
void CoupDaysNc(GXValue& result, GXCallFrame& frame) {
    result = GXValue::Number(ScheduleOf(CouponArgs(frame)).daysToNext);
}
void CoupNum(GXValue& result, GXCallFrame& frame) {
    result = GXValue::Number(ScheduleOf(CouponArgs(frame)).count);
}
void CoupNcd(GXValue& result, GXCallFrame& frame) {
    result = GXValue::Number(Day31As30(ScheduleOf(CouponArgs(frame)).next));
}
void CoupPcd(GXValue& result, GXCallFrame& frame) {
    Bond b = CouponArgs(frame);
    int previous = ScheduleOf(b).previous;
    // Only basis 0 reads day 31 of the previous coupon date as 30.
    result = GXValue::Number(b.basis == 0 ? Day31As30(previous) : previous);
}

// ---- Bonds ----------------------------------------------------------------------------------

double PriceOf(const Bond& b, double rate, double yld, double redemption) {
    Coupons c = ScheduleOf(b);
    // rate is the annual coupon per 100 of face value and yld the annual yield, both as fractions;
    // 0.05 semiannual pays 2.5 per period.
    double coupon = rate * 100 / b.frequency;
    double v = 1 + yld / b.frequency;
    double t = c.daysToNext / c.periodDays;
    double price = redemption / std::pow(v, t + c.count - 1) - coupon * c.daysBefore / c.periodDays;
    for (int i = 0; i < c.count; ++i) {
        price += coupon / std::pow(v, t + i);
    }
    return price;
}

// The yield at which price(yield) meets pr: upward in steps of 0.05 from 0.10 while the price
// stays above pr, then at most 50 halvings between 0 and that yield.
double SolveYield(const std::function<double(double)>& price, double pr) {
    double y = 0.05, p = 0;
    int steps = 0;
    do {
        // Each step is counted before it is taken, so a price that stays above pr up to a yield of
        // 100 raises kNoRoot instead of looping on.
        GXRequire(++steps <= kMaxYieldSteps, kNoRoot);
        y += 0.05;
        p = price(y);
    } while (p > pr);
    if (std::fabs(pr - p) < 1e-8) {
        return y;
    }
    // Price falls as the yield rises, so the last upward trial, priced at or below pr, bounds the
    // yield from above and 0 bounds it from below.
    double low = 0, high = y, t = high / 2;
    for (int trial = 1; trial <= kMaxIterations; ++trial) {
        p = price(t);
        if (std::fabs(pr - p) < 1e-8) {
            return t;
        }
        (p < pr ? high : low) = t;
        t = (low + high) / 2;
    }
    // Fifty halvings leave a bracket far narrower than prices can tell apart, unless no yield
    // from 0 up reaches pr at all (pr above the price at yield 0).
    GXRequire(std::fabs(price(t) - pr) <= 1e-6 * std::max(1.0, std::fabs(pr)), kNoRoot);
    return t;
}

void Price(GXValue& result, GXCallFrame& frame) {
    // Settlement, maturity, coupon rate, yield, redemption, frequency and an optional basis, each
    // at least 0.
    std::vector<double> a = Numbers(frame, 6, 7, true);
    Bond b = BondOf(a[1], a[2], a[6], a, 7);
    result = GXValue::Number(PriceOf(b, a[3], a[4], a[5]));
}

void Yield(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 6, 7, true);
    Bond b = BondOf(a[1], a[2], a[6], a, 7);
    // Here a[4] is the price to be met; the solver varies only the yield handed to PriceOf, all
    // else fixed.
    result = GXValue::Number(SolveYield([&](double y) { return PriceOf(b, a[3], y, a[5]); }, a[4]));
}

// Arguments are settlement, maturity, coupon rate, yield, frequency and an optional basis. Each
// flow's distance in periods is weighted by its present value and the sum divided by the total
// value, the last flow carrying 100 of redemption besides its coupon; dividing by frequency turns
// periods into years. yieldPerPeriod receives 1 + yield / frequency for MDURATION.
double DurationOf(GXCallFrame& frame, double& yieldPerPeriod) {
    std::vector<double> a = Numbers(frame, 5, 6, true);
    Bond b = BondOf(a[1], a[2], a[5], a, 6);
    Coupons c = ScheduleOf(b);
    double r = 1 + a[4] / b.frequency, t = c.daysToNext / c.periodDays;
    double coupon = a[3] * 100 / b.frequency, weighted = 0, total = 0;
    for (int i = 0; i < c.count; ++i) {
        double w = t + i;
        double pv = (coupon + (i == c.count - 1 ? 100 : 0)) / std::pow(r, w);
        weighted += pv * w;
        total += pv;
    }
    yieldPerPeriod = r;
    return weighted / total / b.frequency;
}

void Duration(GXValue& result, GXCallFrame& frame) {
    double r = 0;
    result = GXValue::Number(DurationOf(frame, r));
}

void MDuration(GXValue& result, GXCallFrame& frame) {
    double r = 0;
    double d = DurationOf(frame, r);
    // Divides by 1 + yield per period, e.g. 4.0 years at 6 % semiannual gives 4.0 / 1.03, about
    // 3.883.
    result = GXValue::Number(d / r);
}

// The accrued interest from issue to settlement in coupon periods, counted on the coupon dates
// of the first interest date.
double AccruedPeriods(int issue, int firstInterest, int settlement, const Bond& b) {
    int m = b.Months();
    // The length of a whole coupon period for the divisor: 30/360 days under basis 0, actual days
    // otherwise.
    auto length = [&](int from, int to) {
        return b.basis == 0 ? Days(0, from, to) : static_cast<double>(to - from);
    };
    // Settlement after the first interest date: find the coupon period, counted forward from
    // firstInterest, that holds settlement.
    if (firstInterest < settlement) {
        int previous = firstInterest, next = Shift(firstInterest, m);
        if (next >= settlement) {
            double period = b.basis == 0 ? 360.0 / b.frequency : next - firstInterest;
            return Days(b.basis, firstInterest, settlement) / period;
        }
        // Each date is shifted from firstInterest itself, j periods ahead, so a day lost to a
        // short month is not carried into later dates.
        for (int j = 2; next < settlement; ++j) {
            previous = next;
            next = Shift(firstInterest, j * m);
        }
        return Days(b.basis, previous, settlement) / length(previous, next);
    }
    // Settlement on or before firstInterest: step back to the quasi-coupon period start..end that
    // holds settlement.
    int k = 1, start = Shift(firstInterest, -m);
    while (start > settlement) {
        start = Shift(firstInterest, -++k * m);
    }
    int end = Shift(firstInterest, -(k - 1) * m);
    double period = b.basis == 0 ? 360.0 / b.frequency : end - start;
    // Issue inside that same period: interest accrues only from issue.
    if (issue >= start) {
        return Days(b.basis, issue, settlement) / period;
    }
    double periods = Days(b.basis, start, settlement) / period;
    // Otherwise sum the fraction up to settlement, one whole period per quasi-period lying
    // entirely between issue and start, and the fraction of the period holding issue. Example:
    // semiannual, firstInterest 1 Jul, settlement after 1 Jan, issue 15 Aug before: quasiStart 1
    // Jul is before issue, so no whole period is added and 15 Aug to 1 Jan is measured against 1
    // Jul to 1 Jan.
    int quasiEnd = start, quasiStart = Shift(firstInterest, -++k * m);
    while (quasiStart > issue) {
        periods += 1;
        quasiEnd = quasiStart;
        quasiStart = Shift(firstInterest, -++k * m);
    }
    return periods + Days(b.basis, issue, quasiEnd) / length(quasiStart, quasiEnd);
}

void AccrInt(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 6, 7, true);
    int issue = DateOf(a[1]), first = DateOf(a[2]), settlement = DateOf(a[3]);
    // Issue must come before both settlement and the first interest date; either failure raises
    // the same code.
    GXRequire(issue < settlement && issue < first, kSettlementAfterMaturity);
    // Only frequency and basis are set, as AccruedPeriods reads nothing else of the bond.
    Bond b;
    b.frequency = FrequencyOf(a[6]);
    b.basis = BasisOf(a, 7);
    double fraction = AccruedPeriods(issue, first, settlement, b);
    // Par (a[5]) times the annual rate (a[4]) over frequency is one coupon, scaled by the accrued
    // periods: 1000 at 10 % semiannual for half a period gives 25.
    result = GXValue::Number(a[4] * a[5] / b.frequency * fraction);
}

// ODDFPRICE and ODDFYIELD: a bond whose first coupon period is odd.
struct OddBond {
    Bond bond;
    int issue = 0, firstCoupon = 0;
    double rate = 0, redemption = 0;
};

// Settlement, maturity, issue, first coupon, rate, the sixth argument, redemption, frequency and
// an optional basis; sixth is passed back apart because ODDFPRICE reads it as a yield and
// ODDFYIELD as a price.
OddBond OddBondOf(GXCallFrame& frame, double& sixth) {
    std::vector<double> a = Numbers(frame, 8, 9, true);
    OddBond o;
    o.bond = BondOf(a[1], a[2], a[8], a, 9);
    o.issue = DateOf(a[3]);
    o.firstCoupon = DateOf(a[4]);
    GXRequire(o.bond.settlement >= o.issue, kSettlementBeforeIssue);
    // The first coupon must fall strictly between issue and maturity.
    GXRequire(o.issue < o.firstCoupon && o.firstCoupon < o.bond.maturity, kFirstCoupon);
    o.rate = a[5];
    sixth = a[6];
    o.redemption = a[7];
    return o;
}

// The first coupon: a part of the period that holds issue plus one coupon for every whole
// period between it and the first coupon date.
double OddFirstCoupon(const OddBond& o, double coupon) {
    // Walks back from firstCoupon one period at a time, each date shifted from the one before,
    // until a start at or before issue; whole counts the periods passed. Example, quarterly with
    // actual days in a non-leap year: issue 15 Feb, first coupon 30 Sep gives whole 2 (30 Jun, 30
    // Mar) plus 43 of the 90 days from 30 Dec to 30 Mar.
    int m = o.bond.Months(), end = o.firstCoupon, start = Shift(end, -m), whole = 0;
    while (start > o.issue) {
        ++whole;
        end = start;
        start = Shift(end, -m);
    }
    return coupon * Days(o.bond.basis, o.issue, end) / Days(o.bond.basis, start, end) +
           coupon * whole;
}

double OddPriceOf(const OddBond& o, double yld) {
    const Bond& b = o.bond;
    int m = b.Months();
    Coupons c = ScheduleOf(b);
    // r0 starts as the part of the maturity schedule's current period left after settlement.
    double r0 = c.daysToNext / c.periodDays;
    int n = 0;
    // longFirst holds when issue lies before the date one period ahead of firstCoupon, i.e. the
    // first period is longer than a regular one.
    bool longFirst = o.issue < Shift(o.firstCoupon, -m);
    if (longFirst) {
        Bond rest = b;
        rest.settlement = o.firstCoupon;
        // Counting from firstCoupon as settlement gives the regular coupons after it through
        // maturity.
        n = ScheduleOf(rest).count;
        int k = 0, date = o.firstCoupon;
        // k counts the periods stepped back from firstCoupon to a date not after settlement; r0
        // grows by them, one less when that date lies strictly before settlement.
        while (date > b.settlement) {
            date = Shift(o.firstCoupon, -++k * m);
        }
        r0 += k - (date < b.settlement ? 1 : 0);
    } else {
        n = c.count;
    }
    double coupon = o.rate * 100 / b.frequency, v = 1 + yld / b.frequency;
    // The final coupon with redemption sits last periods past r0, the regular coupons at r0 + 1 up
    // to r0 + last - 1, and the odd first coupon at r0.
    int last = longFirst ? n : n - 1;
    // Interest accrued up to settlement is subtracted from the discounted flows, as in PriceOf.
    double accrued = AccruedPeriods(o.issue, o.firstCoupon, b.settlement, b) * coupon;
    double price = (coupon + o.redemption) / std::pow(v, r0 + last) +
                   OddFirstCoupon(o, coupon) / std::pow(v, r0) - accrued;
    for (int i = 1; i < last; ++i) {
        price += coupon / std::pow(v, r0 + i);
    }
    return price;
}

void OddFPrice(GXValue& result, GXCallFrame& frame) {
    double yld = 0;
    // The sixth argument is the yield here.
    OddBond o = OddBondOf(frame, yld);
    result = GXValue::Number(OddPriceOf(o, yld));
}

void OddFYield(GXValue& result, GXCallFrame& frame) {
    double pr = 0;
    // The sixth argument is the price to be met here.
    OddBond o = OddBondOf(frame, pr);
    result = GXValue::Number(SolveYield([&](double y) { return OddPriceOf(o, y); }, pr));
}

// ---- Discount securities ----------------------------------------------------------------

// Settlement, maturity and basis of a discount security; the basis is argument basisIndex.
Bond SecurityOf(const std::vector<double>& a, size_t basisIndex, bool ordered = true) {
    Bond b;
    b.settlement = DateOf(a[1]);
    b.maturity = DateOf(a[2]);
    GXRequire(!ordered || b.settlement < b.maturity, kSettlementAfterMaturity);
    b.basis = BasisOf(a, basisIndex);
    return b;
}

double Yf(const Bond& b) {
    return YearFraction(b.basis, b.settlement, b.maturity);
}

void Disc(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 4, 5, true);
    Bond b = SecurityOf(a, 5);
    // Settlement, maturity, price and redemption: price 97.5 against 100 over half a year gives (1
    // - 0.975) / 0.5 = 0.05.
    result = GXValue::Number((1 - a[3] / a[4]) / Yf(b));
}

void IntRate(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 4, 5, true);
    Bond b = SecurityOf(a, 5, false);
    // The gain from investment a[3] to redemption a[4], per unit invested and per year: 95 to 100
    // in one year gives about 0.0526.
    result = GXValue::Number((a[4] - a[3]) / a[3] / Yf(b));
}

void PriceDisc(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 4, 5, true);
    Bond b = SecurityOf(a, 5);
    // a[3] is the discount rate and a[4] the redemption: 5 % over half a year on 100 gives 97.5.
    result = GXValue::Number((1 - Yf(b) * a[3]) * a[4]);
}

void Received(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 4, 5, true);
    Bond b = SecurityOf(a, 5);
    // The inverse of PRICEDISC: investment a[3] at discount a[4], e.g. 97.5 at 5 % over half a
    // year grows to 100.
    result = GXValue::Number(a[3] / (1 - Yf(b) * a[4]));
}

// The three year fractions of PRICEMAT and YIELDMAT: issue to settlement, issue to maturity,
// settlement to maturity.
struct MaturityFractions {
    double b, c, d;
};

// Arguments are settlement, maturity, issue, rate, a yield or price and an optional basis;
// settlement may equal issue.
MaturityFractions MaturityFractionsOf(const std::vector<double>& a) {
    Bond s = SecurityOf(a, 6);
    int issue = DateOf(a[3]);
    GXRequire(s.settlement >= issue, kSettlementBeforeIssue);
    return {YearFraction(s.basis, issue, s.settlement), YearFraction(s.basis, issue, s.maturity),
            Yf(s)};
}

void PriceMat(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 5, 6, true);
    auto [b, c, d] = MaturityFractionsOf(a);
    double rate = a[4], yld = a[5];
    // The value at maturity per 100, face plus interest from issue, discounted at a simple yield
    // from settlement, less interest accrued from issue to settlement. Example: rate and yield 6
    // %, issued at settlement, one year to maturity: 106 / 1.06 - 0 = 100.
    result = GXValue::Number((c * rate + 1) * 100 / (d * yld + 1) - rate * b * 100);
}

void YieldMat(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 5, 6, true);
    auto [b, c, d] = MaturityFractionsOf(a);
    double rate = a[4], pr = a[5];
    // The inverse of PRICEMAT: the same maturity value over price plus accrued interest, less 1,
    // per year; price 100 in that example gives back 0.06.
    result = GXValue::Number(((c * rate + 1) * 100 / (rate * b * 100 + pr) - 1) / d);
}

void AccrIntM(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 4, 5, true);
    int issue = DateOf(a[1]), settlement = DateOf(a[2]);
    GXRequire(settlement >= issue, kSettlementBeforeIssue);
    // Issue, settlement, rate, par and an optional basis: simple interest, par times rate times
    // the year fraction.
    result = GXValue::Number(a[4] * a[3] * YearFraction(BasisOf(a, 5), issue, settlement));
}

// Settlement and maturity of a Treasury bill, at most a year apart.
Bond TreasuryBillOf(const std::vector<double>& a) {
    // With exactly three arguments BasisOf finds no fourth, and the basis is then set to 2 in any
    // case; maturity more than twelve months after settlement raises kTreasuryBill.
    Bond b = SecurityOf(a, 4);
    GXRequire(b.maturity <= Shift(b.settlement, 12), kTreasuryBill);
    b.basis = 2;
    return b;
}

void TBillEq(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 3, 3, false);
    Bond b = TreasuryBillOf(a);
    // p is redemption over price, 1 / (1 - discount × year fraction).
    double discount = a[3], p = 1 / (1 - Yf(b) * discount);
    // Under six months the simple rate is rescaled by 365 / 360 (1.01388...); from six months on p
    // is annualized as two compounding periods of 182.5 days.
    if (b.maturity < Shift(b.settlement, 6)) {
        result = GXValue::Number(p * discount * 1.0138888888888888);
    } else {
        result = GXValue::Number((std::pow(p, 182.5 / (b.maturity - b.settlement)) - 1) * 2);
    }
}

void TBillYield(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 3, 3, false);
    Bond b = TreasuryBillOf(a);
    // a[3] is the price per 100, so g is price over face value and the result (100 - price) /
    // price per year: 98 over a quarter year gives about 0.0816.
    double g = a[3] * 0.01;
    result = GXValue::Number((1 - g) / Yf(b) / g);
}

// ---- Annuities --------------------------------------------------------------------------

// Interest and principal paid over periods first..last of an annuity of nper periods.
struct Paid {
    double interest = 0, principal = 0;
};

// (1 + rate)^n - 1, formed from log1p and expm1: a rate far smaller than 1, or a huge n, keeps
// its digits where 1 + rate would round them away.
double GrowthMinusOne(double rate, double n) {
    return std::expm1(n * std::log1p(rate));
}

// The balance after j payments: each period adds the interest and takes the payment, so
// b(j) = b(0) g^j - payment (g^j - 1) / rate with g = 1 + rate. In closed form no number of
// periods costs more than another (counting them one by one froze the editor for 2^31).
double BalanceAfter(double start, double rate, double payment, double j) {
    // Without interest the balance falls by the payment each period.
    if (rate == 0) {
        return start - payment * j;
    }
    double growth = GrowthMinusOne(rate, j);  // g^j - 1
    // start g^j is written as start + start (g^j - 1) so one growth term serves both parts: 1000
    // at 10 % paying 100 stays 1000 after two periods, 1000 + 210 - 210.
    return start + start * growth - payment * growth / rate;
}

Paid PaidOver(double rate, double nper, double pv, double fv, double first, double last,
              bool atStart) {
    // A period beyond the annuity's end has no payment to split.
    GXRequire(last <= nper, GX_ERR_FLOATING);
    // The level payment that leaves -fv after nper periods, rate (pv g^n + fv) / (g^n - 1): 1000
    // at 10 % over 2 periods gives 576.19.
    double growth = GrowthMinusOne(rate, nper);
    // Without interest the payment only repays the principal.
    double payment = rate == 0 ? (pv + fv) / nper : rate / growth * ((1 + growth) * pv + fv);
    Paid paid;
    double balance = pv;
    // With payments due at the start, each is smaller by one period's interest, the first repays
    // principal at once, and the remaining periods shift down by one so the code below treats them
    // as end-of-period payments.
    if (atStart) {
        payment /= 1 + rate;
        balance -= payment;
        if (first <= 1) {
            paid.principal += payment;  // the first payment, made at once, carries no interest
        }
        first -= 1;
        last -= 1;
    }
    // Whole periods from..to of the (possibly shifted) schedule.
    double from = std::max(std::ceil(first), 1.0), to = std::floor(last);
    if (from <= to) {
        double before = BalanceAfter(balance, rate, payment, from - 1);
        // One period takes its interest from the opening balance; several take the principal as
        // the fall of the balance across them and the interest as the rest of the payments.
        // Example: 1000 at 10 % over 2 periods, periods 1 to 2: principal 1000, interest 2 ×
        // 576.19 - 1000 = 152.38.
        if (from == to) {
            double interest = rate * before;  // one period: as the schedule computes it
            paid.interest += interest;
            paid.principal += payment - interest;
        } else {
            double repaid = before - BalanceAfter(balance, rate, payment, to);
            paid.principal += repaid;
            paid.interest += rate == 0 ? 0 : (to - from + 1) * payment - repaid;
        }
    }
    paid.interest = Checked(paid.interest);
    paid.principal = Checked(paid.principal);
    return paid;
}

void CheckPeriods(double start, double end) {
    GXRequire(start >= 1, kStartPeriod);
    GXRequire(end >= 1, kEndPeriod);
    GXRequire(start <= end, kEndBeforeStart);
}

Paid Cumulative(GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 6, 6, true);
    CheckPeriods(a[4], a[5]);
    // Rate, nper, pv, start period, end period and type, all at least 0; fv is 0 and a non-zero
    // type means payments at the start.
    return PaidOver(a[1], a[2], a[3], 0, a[4], a[5], a[6] != 0);
}

Paid SinglePeriod(GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 5, 6, true);
    CheckPeriods(a[2], a[2]);
    // Rate, period, nper, pv, fv and an optional type; the single period is both first and last.
    return PaidOver(a[1], a[3], a[4], a[5], a[2], a[2], frame.count == 6 && a[6] != 0);
}

void CumIPmt(GXValue& result, GXCallFrame& frame) {
    result = GXValue::Number(Cumulative(frame).interest);
}
void CumPrinc(GXValue& result, GXCallFrame& frame) {
    result = GXValue::Number(Cumulative(frame).principal);
}
void IPmt(GXValue& result, GXCallFrame& frame) {
    result = GXValue::Number(SinglePeriod(frame).interest);
}
void PPmt(GXValue& result, GXCallFrame& frame) {
    result = GXValue::Number(SinglePeriod(frame).principal);
}

// FV, PV and PMT: (amount, rate, term).
std::vector<double> SimpleAnnuity(GXCallFrame& frame) {
    // Amount, rate and term, shared by FV, PV and PMT.
    std::vector<double> a = Numbers(frame, 3, 3, false);
    GXRequire(a[2] >= -1, kRateBelowMinusOne);
    GXRequire(a[3] > 0, kTermNotPositive);
    return a;
}

void Fv(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = SimpleAnnuity(frame);
    double payment = a[1], rate = a[2], term = a[3];
    // The term payments grown to the end: 100 at 10 % for 2 periods gives 100 × 0.21 / 0.1 = 210.
    result = GXValue::Number(rate == 0 ? payment * term
                                       : payment * Checked(GrowthMinusOne(rate, term)) / rate);
}

void Pv(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = SimpleAnnuity(frame);
    double payment = a[1], rate = a[2], term = a[3];
    // GrowthMinusOne with -term gives (1 + rate)^-term - 1, negated to 1 - (1 + rate)^-term: 100
    // at 10 % for 2 periods gives about 173.55.
    result = GXValue::Number(rate == 0 ? payment * term
                                       : payment * -Checked(GrowthMinusOne(rate, -term)) / rate);
}

void Pmt(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = SimpleAnnuity(frame);
    double principal = a[1], rate = a[2], term = a[3];
    // The payment whose present value is the principal: 1000 at 10 % over 2 periods gives about
    // 576.19.
    result = GXValue::Number(rate == 0 ? principal / term
                                       : rate * principal / -Checked(GrowthMinusOne(rate, -term)));
}

void Rate(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 3, 3, false);
    double fv = a[1], pv = a[2], term = a[3];
    GXRequire(term > 0, kTermNotPositive);
    GXRequire(pv != 0 && fv != 0, kPvFvZero);
    GXRequire(fv / pv >= 0, kPvFvSign);
    // (fv / pv)^(1 / term) - 1: 121 from 100 in 2 periods gives 0.1.
    result = GXValue::Number(std::expm1(std::log(fv / pv) / term));
}

void Term(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 3, 3, false);
    double payment = a[1], rate = a[2], fv = a[3];
    GXRequire(rate >= -1, kRateBelowMinusOne);
    GXRequire(payment != 0, kPaymentZero);
    GXRequire(fv / payment >= 0, kPaymentFvSign);
    // Without interest the terms simply add up to fv.
    result = GXValue::Number(rate == 0 ? fv / payment
                                       : std::log1p(rate * fv / payment) / std::log1p(rate));
}

void CTerm(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 3, 3, false);
    double rate = a[1], fv = a[2], pv = a[3];
    GXRequire(rate >= -1, kRateBelowMinusOne);
    GXRequire(rate != 0, kRateZero);
    GXRequire(pv != 0 && fv != 0, kPvFvZero);
    GXRequire(fv / pv >= 0, kPvFvSign);
    // The periods for pv to grow to fv at rate: 100 to 121 at 10 % takes 2.
    result = GXValue::Number(std::log(fv / pv) / std::log1p(rate));
}

// ---- Depreciation -------------------------------------------------------------------------

void CheckCostSalvage(double cost, double salvage) {
    // Salvage may be neither negative nor above cost, so cost - salvage is the depreciable amount.
    GXRequire(cost >= salvage && salvage >= 0, kCostSalvage);
}

void Sln(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 3, 3, false);
    CheckCostSalvage(a[1], a[2]);
    GXRequire(a[3] > 0, kLifeNotPositive);
    result = GXValue::Number((a[1] - a[2]) / a[3]);
}

void Syd(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 4, 4, false);
    double cost = a[1], salvage = a[2], life = a[3], period = a[4];
    CheckCostSalvage(cost, salvage);
    GXRequire(life > 0, kLifeNotPositive);
    GXRequire(period >= 0, kPeriodNegative);
    // Period p takes life - p + 1 parts of the sum of years life (life + 1) / 2: cost 1000,
    // salvage 100, life 3, period 1 gives 3 × 900 / 6 = 450.
    result = GXValue::Number((life - period + 1) * (cost - salvage) / (life * (life + 1) / 2));
}

// The book value after `periods` periods of double-declining depreciation: each period takes
// 2 / life of the book value, but never below salvage, so the total never exceeds
// cost - salvage.
double DecliningBook(double cost, double salvage, double life, double periods) {
    // Below a life of 2 the factor would be negative; clamped at 0, the first period takes
    // everything above salvage. With life 5 the factor is 0.6, so 1000 has a book value of 360
    // after two periods.
    double keep = std::max(1 - 2 / life, 0.0);
    return std::max(cost * std::pow(keep, periods), salvage);
}

void Ddb(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 4, 4, false);
    double cost = a[1], salvage = a[2], life = a[3], period = a[4];
    CheckCostSalvage(cost, salvage);
    GXRequire(life == std::trunc(life) && period == std::trunc(period), kNotWhole);
    GXRequire(period > 0 && period <= life, kLifePeriod);
    // The difference of book values around the period: cost 1000, salvage 0, life 5, period 2
    // gives 600 - 360 = 240.
    result = GXValue::Number(DecliningBook(cost, salvage, life, period - 1) -
                             DecliningBook(cost, salvage, life, period));
}

void Vdb(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 5, 5, true);
    double cost = a[1], salvage = a[2];
    CheckCostSalvage(cost, salvage);
    // Life and both period bounds become whole numbers; the result is the depreciation between the
    // book values at start and end.
    double life = GXToInteger(a[3]), start = GXToInteger(a[4]), end = GXToInteger(a[5]);
    GXRequire(start >= 0 && start <= life && end >= 0 && end <= life, kLifePeriod);
    GXRequire(start <= end, kEndBeforeStart);
    result = GXValue::Number(DecliningBook(cost, salvage, life, start) -
                             DecliningBook(cost, salvage, life, end));
}

void Db(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 4, 5, true);
    double cost = a[1], salvage = a[2];
    CheckCostSalvage(cost, salvage);
    double life = std::trunc(a[3]), period = std::trunc(a[4]);
    // month 0, or an omitted fifth argument, means a full first year.
    double month = frame.count == 5 ? a[5] : 0;
    GXRequire(period >= 1 && period <= life, kLifePeriod);
    // A zero cost also has zero salvage after the check above, and would leave salvage / cost
    // undefined.
    if (cost == 0) {
        result = GXValue::Number(0);  // nothing to depreciate
        return;
    }
    // The yearly rate that brings cost down to salvage over life, rounded to three decimals: cost
    // 1000, salvage 100, life 5 gives 1 - 0.1^0.2 = 0.36904..., kept as 0.369.
    double rate = std::floor((1 - std::pow(salvage / cost, 1 / life)) * 1000 + 0.5) / 1000;
    // The first period takes `month` twelfths of a year's rate, every later one the rate of
    // what is left, so the book value before period p >= 2 is cost (1 - rate m / 12) (1 -
    // rate)^(p - 2): a closed form, whatever the life (a period loop never ended for 1e15).
    double firstShare = month != 0 ? month / 12 : 1;
    double depreciation = 0;
    if (period == 1) {
        depreciation = cost * rate * firstShare;
    } else {
        double book = cost * (1 - rate * firstShare) * std::pow(1 - rate, period - 2);
        // In the last period of the life, with a partial first year, only (12 - month) twelfths of
        // the rate apply. Example, the figures above with month 6, period 2: book 1000 × (1 -
        // 0.1845) = 815.5, depreciation about 300.92.
        depreciation = book * rate * (period == life && month != 0 ? (12 - month) / 12 : 1);
    }
    result = GXValue::Number(depreciation);
}

// ---- Cash flows ---------------------------------------------------------------------------

// A one-row or one-column range (error values raised as they are).
GXRangeRef SeriesOf(GXCallFrame& frame, int i, int lineCode) {
    GXRangeRef r = GXRangeArg(frame, i, kNotARange);
    // A range with more than one row and more than one column raises lineCode.
    GXRequire(r.rowCount() == 1 || r.colCount() == 1, lineCode);
    return r;
}

// Every cell of a one-row or one-column range, each of which must hold a number.
std::vector<double> FullSeries(const GXRangeRef& r) {
    std::vector<double> values;
    // Cells are taken in order: down a one-column range, across a one-row range.
    long n = static_cast<long>(r.rowCount()) * r.colCount();
    values.reserve(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
        int row = r.firstRow() + static_cast<int>(r.colCount() == 1 ? i : 0);
        int col = r.firstCol() + static_cast<int>(r.colCount() == 1 ? 0 : i);
        double x = 0;
        // A cell without a number, blank or text, raises kFlowNotNumeric here, unlike the loops of
        // MIRR and IRR, which skip it.
        GXRequire(GXCellNumber(row, col, x), kFlowNotNumeric);
        values.push_back(x);
    }
    return values;
}

void Mirr(GXValue& result, GXCallFrame& frame) {
    GXCheckArgCount(frame, 3, 3);
    double finance = GXNumberArg(frame, 2), reinvest = GXNumberArg(frame, 3);
    GXRangeRef values = SeriesOf(frame, 1, kNotALine);
    // k counts the numbers seen; each positive flow is discounted at the reinvestment rate and
    // each negative one at the finance rate, by its position among the numbers.
    double pos = 0, neg = 0, k = 0, x = 0;
    for (GXEngineCell* c : GXRangeCells(values)) {
        if (GXCellNumber(c->row, c->col, x)) {
            ++k;
            (x >= 0 ? pos : neg) += x / std::pow(1 + (x >= 0 ? reinvest : finance), k);
        }
    }
    // Without both an inflow and an outflow the ratio below is 0 or undefined.
    GXRequire(pos != 0 && neg != 0, kNoInOutFlow);
    // Positive flows carried to the end at the reinvestment rate against negative ones at the
    // start, annualized over k - 1 periods. Example: -100 then 121, both rates 10 %: 1.21 × 100 /
    // (1.1 × 90.909) - 1 = 0.21.
    result = GXValue::Number(
        std::pow(-std::pow(1 + reinvest, k) * pos / ((1 + finance) * neg), 1 / (k - 1)) - 1);
}

void Irr(GXValue& result, GXCallFrame& frame) {
    GXCheckArgCount(frame, 2, 2);
    double guess = GXNumberArg(frame, 1);
    GXRangeRef flows = GXRangeArg(frame, 2);
    // The range must have at least two cells, whatever they hold.
    GXRequire(static_cast<double>(flows.rowCount()) * flows.colCount() >= 2, kTooFewFlows);
    // Cells without a number read as 0; zeros before the first and after the last number
    // change no root, so the coefficients span only the cells that hold numbers.
    std::vector<double> c;
    long firstPosition = -1;
    double x = 0;
    for (GXEngineCell* cell : GXRangeCells(flows)) {
        if (!GXCellNumber(cell->row, cell->col, x)) {
            continue;
        }
        // Row-major offset within the range, matching the row-by-row order of GXRangeCells.
        long position = static_cast<long>(cell->row - flows.firstRow()) * flows.colCount() +
                        (cell->col - flows.firstCol());
        if (firstPosition < 0) {
            firstPosition = position;
        }
        // Zero coefficients fill the cells skipped between numbers, so c[j] is the flow at offset
        // firstPosition + j: numbers at offsets 1 and 3 give {x1, 0, x3}.
        c.resize(static_cast<size_t>(position - firstPosition), 0.0);
        c.push_back(x);
    }
    // The unknown is x = 1 + rate. c[0], the first flow, takes the highest power, so the
    // polynomial is the net present value times x^(n - 1) and shares its roots for x > 0.
    x = guess + 1;
    for (int iteration = 0;; ++iteration) {
        // A range without numbers leaves c empty and raises kNoRoot at once.
        GXRequire(iteration < kMaxIterations && !c.empty(), kNoRoot);
        double f = 0, d1 = 0, d2 = 0;
        // One Horner pass yields f, its first derivative d1 and its second derivative d2 at x.
        for (double coefficient : c) {
            d2 = d2 * x + 2 * d1;
            d1 = d1 * x + f;
            f = f * x + coefficient;
        }
        GXRequire(d1 != 0, kNoRoot);
        // The Newton step t = f / d1 is corrected by the curvature, g = t / (1 - d2 t / d1).
        // Example: flows -100 and 121 with guess 0.1: f = 11, d1 = -100, d2 = 0, so x moves from
        // 1.1 to 1.21, the next step is 0 and the rate is 0.21.
        double t = f / d1, g = t / (1 - d2 * t / d1);
        x -= g;
        if (std::fabs(g) < 1e-8) {
            break;
        }
    }
    // x below 0 would be a rate below -1.
    GXRequire(x >= 0, kRateBelowMinusOneFound);
    result = GXValue::Number(x - 1);
}

// Values and dates of XNPV and XIRR as amounts and inclusive year fractions from the first
// date.
struct Flows {
    std::vector<double> amounts, times;
};

Flows FlowsOf(GXCallFrame& frame) {
    // Values and dates must each be one line with equally many cells, though one may be a row and
    // the other a column.
    GXRangeRef values = SeriesOf(frame, 2, kNotALine), dates = SeriesOf(frame, 3, kDatesNotALine);
    GXRequire(static_cast<long>(values.rowCount()) * values.colCount() ==
                  static_cast<long>(dates.rowCount()) * dates.colCount(),
              kSeriesSizes);
    Flows f;
    f.amounts = FullSeries(values);
    std::vector<double> days = FullSeries(dates);
    // The first date cell is the reference; no later date may precede it.
    int first = DateOf(days[0]);
    for (double d : days) {
        int date = DateOf(d);
        GXRequire(date >= first, kDatesBeforeFirst);
        f.times.push_back(GXYearFraction(1, first, date, true));
    }
    return f;
}

void Xnpv(GXValue& result, GXCallFrame& frame) {
    GXCheckArgCount(frame, 3, 3);
    double rate = GXNumberArg(frame, 1, kRateNotNumeric);
    GXRequire(rate >= -1, kRateBelowMinusOne);
    Flows f = FlowsOf(frame);
    double sum = 0;
    for (size_t i = 0; i < f.amounts.size(); ++i) {
        // Example: -100 at time 0 and 110 at 1 year with rate 0.1: -100 + 110 / 1.1 = 0.
        sum += f.amounts[i] / std::pow(1 + rate, f.times[i]);
    }
    result = GXValue::Number(sum);
}

void Xirr(GXValue& result, GXCallFrame& frame) {
    GXCheckArgCount(frame, 3, 3);
    double r = GXNumberArg(frame, 1, kRateNotNumeric);
    GXRequire(r > -1, kRateBelowMinusOneFound);
    Flows flows = FlowsOf(frame);
    // Each flow is compounded forward to the latest date instead of discounted, so every exponent
    // is non-negative; the sum is the present value times (1 + rate)^last and has the same roots.
    double last = *std::max_element(flows.times.begin(), flows.times.end());
    auto value = [&](double rate, double& slope) {
        double f = 0;
        slope = 0;
        for (size_t i = 0; i < flows.amounts.size(); ++i) {
            double e = last - flows.times[i];
            f += flows.amounts[i] * std::pow(1 + rate, e);
            // The derivative of f with respect to the rate.
            slope += e * flows.amounts[i] * std::pow(1 + rate, e - 1);
        }
        return f;
    };
    double slope = 0;
    double f = value(r, slope);
    // Large amounts carry rounding far above 1e-8 in f, so a step that no longer moves the
    // rate ends the search as well.
    for (int iteration = 0; std::fabs(f) >= 1e-8; ++iteration) {
        GXRequire(iteration < kMaxIterations && slope != 0 && std::isfinite(f), kNoRoot);
        double step = f / slope;
        // A Newton step. Example: -100 now and 110 a year later from a guess of 0: f = 10, slope =
        // -100, so r becomes 0.1, where f is 0.
        r -= step;
        if (std::fabs(step) <= 1e-12 * std::max(1.0, std::fabs(r))) {
            break;
        }
        f = value(r, slope);
    }
    GXRequire(std::isfinite(r), kNoRoot);
    GXRequire(r > -1, kRateBelowMinusOneFound);
    result = GXValue::Number(r);
}

// ---- Rates and fractional dollars -----------------------------------------------------------

void CheckRateAndPeriods(double rate, double periods) {
    GXRequire(rate > 0, kRateNotPositive);
    GXRequire(periods >= 1, kPeriodsBelowOne);
}

void Effect(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 2, 2, false, GX_ERR_BAD_ARG_TYPE);
    CheckRateAndPeriods(a[1], a[2]);
    // (1 + r / n)^n - 1: 12 % nominal compounded 12 times gives about 0.1268. A non-number raises
    // GX_ERR_BAD_ARG_TYPE here instead of 56.
    result = GXValue::Number(Checked(GrowthMinusOne(a[1] / a[2], a[2])));
}

void Nominal(GXValue& result, GXCallFrame& frame) {
    std::vector<double> a = Numbers(frame, 2, 2, false);
    CheckRateAndPeriods(a[1], a[2]);
    // n ((1 + r)^(1 / n) - 1), the inverse of EFFECT: 0.1268 over 12 periods gives back about
    // 0.12.
    result = GXValue::Number(a[2] * std::expm1(std::log1p(a[1]) / a[2]));
}

void FvSchedule(GXValue& result, GXCallFrame& frame) {
    GXCheckArgCount(frame, 2, 2);
    double value = GXNumberArg(frame, 1, kNotNumeric);
    GXValue& schedule = frame.arg(2);
    double x = 0;
    switch (schedule.type) {
        case GX_VT_NUMBER:
            // A single number is one rate.
            value *= 1 + schedule.number;
            break;
        case GX_VT_ERROR:
            // GXRaiseValueError unwinds by exception, so control never falls into the range cases.
            GXRaiseValueError(schedule);
        case GX_VT_CELL:
        case GX_VT_RANGE:
            // A cell reference counts as a one-cell range; cells without a number are skipped,
            // which leaves the value as a rate of 0 would.
            GXRequire(schedule.ref.rowCount() == 1 || schedule.ref.colCount() == 1,
                      kScheduleNotALine);
            for (GXEngineCell* c : GXRangeCells(schedule.ref)) {
                if (GXCellNumber(c->row, c->col, x)) {
                    value *= 1 + x;
                }
            }
            break;
        // Strings and any other kind raise kNotNumeric.
        default:
            GXFunctionError(kNotNumeric);
    }
    result = GXValue::Number(value);
}

// Whole dollars and the fraction's denominator with its power of ten.
struct Fractional {
    double whole, part, denominator, power;
};

Fractional FractionalOf(GXCallFrame& frame, int kindCode) {
    std::vector<double> a = Numbers(frame, 2, 2, false, kindCode);
    // Both arguments must be positive; a denominator below 1 passes this check but floors to 0 and
    // raises kFraction.
    GXRequire(a[1] > 0 && a[2] > 0, kNotPositive);
    double denominator = std::floor(a[2]);
    GXRequire(denominator > 0, kFraction);
    // The smallest power of ten not below the denominator, but at least 10: 16 gives 100, 8 and 10
    // give 10.
    double power = 10;
    while (power < denominator) {
        power *= 10;
    }
    double whole = std::floor(a[1]);
    return {whole, a[1] - whole, denominator, power};
}

void DollarDe(GXValue& result, GXCallFrame& frame) {
    Fractional f = FractionalOf(frame, GX_ERR_BAD_ARG_TYPE);
    // The fraction digits are read as a numerator over the denominator: 1.02 with 16 is 1 + 0.02 ×
    // 100 / 16 = 1.125.
    result = GXValue::Number(f.whole + f.part * f.power / f.denominator);
}

void DollarFr(GXValue& result, GXCallFrame& frame) {
    Fractional f = FractionalOf(frame, kNotNumeric);
    // The inverse: 1.125 with 16 is 1 + 0.125 / 100 × 16 = 1.02.
    result = GXValue::Number(f.whole + f.part / f.power * f.denominator);
}

}  // namespace

// PRICE and YIELD, like ODDFPRICE and ODDFYIELD, share one pricing routine: one through a given
// yield, the other through SolveYield.
void GXRegisterFinancialFunctions(GXHandlerRegistry& r) {
    r.Add("COUPDAYBS", CoupDayBs);
    r.Add("COUPDAYS", CoupDays);
    r.Add("COUPDAYSNC", CoupDaysNc);
    r.Add("COUPNCD", CoupNcd);
    r.Add("COUPNUM", CoupNum);
    r.Add("COUPPCD", CoupPcd);
    r.Add("PRICE", Price);
    r.Add("YIELD", Yield);
    r.Add("DURATION", Duration);
    r.Add("MDURATION", MDuration);
    r.Add("ACCRINT", AccrInt);
    r.Add("ODDFPRICE", OddFPrice);
    r.Add("ODDFYIELD", OddFYield);
    r.Add("DISC", Disc);
    r.Add("INTRATE", IntRate);
    r.Add("PRICEDISC", PriceDisc);
    r.Add("RECEIVED", Received);
    r.Add("PRICEMAT", PriceMat);
    r.Add("YIELDMAT", YieldMat);
    r.Add("ACCRINTM", AccrIntM);
    r.Add("TBILLEQ", TBillEq);
    r.Add("TBILLYIELD", TBillYield);
    r.Add("CUMIPMT", CumIPmt);
    r.Add("CUMPRINC", CumPrinc);
    r.Add("IPMT", IPmt);
    r.Add("PPMT", PPmt);
    r.Add("FV", Fv);
    r.Add("PV", Pv);
    r.Add("PMT", Pmt);
    r.Add("RATE", Rate);
    r.Add("TERM", Term);
    r.Add("CTERM", CTerm);
    r.Add("SLN", Sln);
    r.Add("SYD", Syd);
    r.Add("DDB", Ddb);
    r.Add("VDB", Vdb);
    r.Add("DB", Db);
    r.Add("MIRR", Mirr);
    r.Add("IRR", Irr);
    r.Add("XNPV", Xnpv);
    r.Add("XIRR", Xirr);
    r.Add("EFFECT", Effect);
    r.Add("NOMINAL", Nominal);
    r.Add("FVSCHEDULE", FvSchedule);
    r.Add("DOLLARDE", DollarDe);
    r.Add("DOLLARFR", DollarFr);
}

}  // namespace formula
