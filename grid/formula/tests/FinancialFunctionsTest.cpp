// Financial functions. The first table's values were computed by Gnumeric 1.12.55 (an
// independent spreadsheet) with
//     python3 grid/formula/tests/reference/numeric_families_reference.py financial
// where a row's comment names Gnumeric's formula when it differs from ours (another argument
// order, the opposite sign of a payment, or a plain expression). The other tables follow this
// engine's own rules, worked out by hand.
//
// This engine's conventions beside other spreadsheets (the tables show each):
// - Payments, interest and principal come out positive for a positive loan (others negate).
// - FV, PV and PMT take (amount, rate, term); IRR and XIRR take the guess first.
// - XNPV counts both end days: the first flow is discounted by one day.
// - ACCRINT with the first interest date before settlement gives the interest accrued since
//   the last coupon date, not since issue.
// - COUPNCD writes a day 31 as 30; COUPPCD does so for basis 0.
// - DB with a first-year month gives the remainder of the last year in period `life`, not in
//   an extra period; VDB never switches to straight-line depreciation.
// - Basis 1 divides by 366 whenever the first date's year is divisible by 4.
#include "FunctionCases.h"

namespace formula::test {
namespace {

class FinancialFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // Flows and their dates, from 1 Jan 2001.
        Fill("A1", {{"-1000", "36892"},
                    {"300", "36982"},
                    {"400", "37073"},
                    {"500", "37257"},
                    {"200", "37438"}});
        Set("C1", "0.05");
        Set("C2", "0.06");
        Set("C3", "0.07");
    }
};

// Serials: 39493 is 15 Feb 2008, 42689 15 Nov 2016, 39583 15 May 2008, 39675 15 Aug 2008.
TEST_F(FinancialFunctionsTest, ValuesAgreeWithAnIndependentSpreadsheet) {
    CheckClose({
        {R"(=COUPDAYBS(39493,42689,2,0))", "90"},
        {R"(=COUPDAYBS(39493,42689,4,1))", "0"},
        {R"(=COUPDAYS(39493,42689,2,0))", "180"},
        {R"(=COUPDAYS(39493,42689,2,1))", "182"},
        {R"(=COUPDAYSNC(39493,42689,2,1))", "90"},
        {R"(=COUPDAYSNC(39493,42689,1,0))", "270"},
        {R"(=COUPNUM(39493,42689,2,0))", "18"},
        {R"(=COUPNUM(42688,42689,2,0))", "1"},
        {R"(=COUPNCD(39493,42689,2,0))", "39583"},
        {R"(=COUPPCD(39493,42689,4,1))", "39493"},
        {R"(=COUPPCD(39151,40421,2,1))", "39141"},
        {R"(=PRICE(39493,42689,0.0575,0.065,100,2,0))", "95.042874399392"},
        {R"(=PRICE(39493,42689,0.08,0.05,105,4,1))", "124.39290252426"},
        {R"(=COUPDAYSNC(39151,40420,2,1))", "173"},  // coupon dates on the 30th, from maturity
        {R"(=ODDFPRICE(39763,44256,39600,39873,0.0785,0.0625,100,2,0))", "113.5447723599"},
        {R"(=ACCRINTM(39493,39583,0.1,1000,3))", "24.657534246575"},
        {R"(=ODDFPRICE(39763,44256,39736,39873,0.0785,0.0625,100,2,1))", "113.59771747408"},
        {R"(=DISC(39107,39248,97.975,100,2))", "0.051702127659574"},
        {R"(=INTRATE(39493,39583,1000000,1014420,2))", "0.05768"},
        {R"(=PRICEDISC(39493,39583,0.0525,100,2))", "98.6875"},
        {R"(=RECEIVED(39493,39583,1000000,0.0575,3))", "1014381.9912457"},
        {R"(=YIELDMAT(39522,39755,39394,0.0625,100.0123,0))", "0.060954333691539"},
        {R"(=TBILLEQ(39538,39600,0.0914))", "0.094151493565943"},
        {R"(=TBILLYIELD(39538,39600,98.45))", "0.091416962925343"},
        {R"(=CUMIPMT(0.0075,360,125000,13,24,0))",
         "11135.232130751"},  // =-CUMIPMT(0.0075,360,125000,13,24,0)
        {R"(=CUMIPMT(0.0075,360,125000,13,24,1))",
         "11052.339583872"},  // =-CUMIPMT(0.0075,360,125000,13,24,1)
        {R"(=CUMPRINC(0.0075,360,125000,13,24,0))",
         "934.1071234209"},  // =-CUMPRINC(0.0075,360,125000,13,24,0)
        {R"(=CUMPRINC(0.0075,360,125000,1,1,1))",
         "998.29108802082"},                                // =-CUMPRINC(0.0075,360,125000,1,1,1)
        {R"(=IPMT(0.01,3,36,8000,0))", "76.267138982094"},  // =-IPMT(0.01,3,36,8000,0)
        {R"(=IPMT(0.01,2,10,1000,500,1))", "8.481454308646"},   // =-IPMT(0.01,2,10,1000,500,1)
        {R"(=PPMT(0.01,3,36,8000,0))", "189.44733952072"},      // =-PPMT(0.01,3,36,8000,0)
        {R"(=PPMT(0.01,2,10,1000,500,0))", "144.80684597502"},  // =-PPMT(0.01,2,10,1000,500,0)
        {R"(=FV(100,0.05,10))", "1257.7892535549"},             // =-FV(0.05,10,100)
        {R"(=PV(100,0.05,10))", "772.17349291848"},             // =-PV(0.05,10,100)
        {R"(=PMT(1000,0.05,10))", "129.50457496546"},           // =-PMT(0.05,10,1000)
        {R"(=RATE(2000,1000,10))", "0.071773462536293"},        // =RRI(10,1000,2000)
        {R"(=TERM(100,0.05,1000))", "8.3103862225206"},         // =NPER(0.05,-100,0,1000)
        {R"(=CTERM(0.05,2000,1000))", "14.20669908289"},        // =LN(2000/1000)/LN(1.05)
        {R"(=SLN(10000,1000,5))", "1800"},
        {R"(=SYD(10000,1000,5,2))", "2400"},
        {R"(=DDB(10000,1000,5,2))", "2400"},
        {R"(=DDB(10000,1000,5,5))", "296"},
        {R"(=DDB(1000,900,5,1))", "100"},
        {R"(=VDB(10000,1000,5,1,3))", "3840"},  // =VDB(10000,1000,5,1,3,2,TRUE)
        {R"(=VDB(10000,1000,5,0,5))", "9000"},  // =VDB(10000,1000,5,0,5,2,TRUE)
        {R"(=DB(10000,1000,5,2))", "2328.39"},
        {R"(=DB(10000,1000,5,1,7))", "2152.5"},
        {R"(=DB(10000,1000,5,3,7))", "1827.2040525"},
        {R"(=MIRR(A1:A5,0.1,0.12))", "0.13903326473274"},
        {R"(=IRR(0.1,A1:A5))", "0.15322137877182"},         // =IRR(A1:A5,0.1)
        {R"(=XIRR(0.1,A1:A5,B1:B5))", "0.58958691185977"},  // =XIRR(A1:A5,B1:B5,0.1)
        {R"(=XNPV(0.09,A1:A5,B1:B5))", "311.41094763287"},  // =XNPV(0.09,A1:A5,B1:B5)/1.09^(1/365)
        {R"(=EFFECT(0.0525,4))", "0.053542667370758"},
        {R"(=EFFECT(0.1,2.5))", "0.10301990118039"},  // =(1+0.1/2.5)^2.5-1
        {R"(=NOMINAL(0.053543,4))", "0.052500319868356"},
        {R"(=FVSCHEDULE(1,C1:C3))", "1.19091"},
        {R"(=FVSCHEDULE(100,0.05))", "105"},
        {R"(=DOLLARDE(1.02,16))", "1.125"},
        {R"(=DOLLARDE(1.1,32))", "1.3125"},
        {R"(=DOLLARFR(1.125,16))", "1.02"},
        {R"(=DOLLARFR(1.09375,32))", "1.03"},
    });
}

// The yield searches stop when the price is within 1e-8 of pr.
TEST_F(FinancialFunctionsTest, YieldsAgreeWithAnIndependentSpreadsheet) {
    CheckClose(
        {
            {R"(=YIELD(39493,42689,0.0575,95.04287,100,2,0))", "0.065000006880755"},
            {R"(=YIELD(39493,42689,0.08,150,100,2,0))", "0.01798221578658"},
            {R"(=YIELD(39493,42689,0.08,60,100,2,0))", "0.16909943915432"},
            {R"(=ODDFYIELD(39763,44256,39736,39873,0.0575,84.5,100,2,0))", "0.077245541597817"},
        },
        1e-9);
}

// Where Gnumeric differs on purpose; values worked out by hand or with python3 from the
// closed forms (the command is in each comment).
TEST_F(FinancialFunctionsTest, ThisEnginesOwnRules) {
    Check({
        // Feb 15 to May 15 is 90 days of 30/360, half a period; Gnumeric counts 89 days.
        {"=ACCRINT(39493,39675,39583,0.1,1000,2,0)", "25"},
        // First interest 15 Aug 2008 before settlement 15 Nov 2008: interest since the last
        // coupon date only (Gnumeric 75, since issue).
        {"=ACCRINT(39493,39675,39767,0.1,1000,2,0)", "25"},
        {"=COUPNCD(39151,40421,2,1)", "39324"},  // 31 Aug 2007 written as the 30th
        {"=COUPPCD(39326,40421,2,0)", "39324"},
        {"=COUPPCD(39326,40421,2,1)", "39325"},
        // Macaulay duration from settlement (Gnumeric measures from the previous coupon date):
        // python3 -c "t=90/182;pv=[(4+100*(i==17))/1.045**(t+i) for i in range(18)];
        //             print(sum(p*(t+i) for i,p in enumerate(pv))/sum(pv)/2)"
        {"=DURATION(39493,42689,0.08,0.09,2,1)", "6.2426112866759"},
        // the same with t = 90/180, divided by 1.045 as well
        {"=MDURATION(39493,42689,0.08,0.09,2,0)", "5.9764196549504"},
        // 30/360 days 94, 152 and 58: (152/360*0.061+1)*100/(58/360*0.061+1)-0.061*94/360*100
        {"=PRICEMAT(39493,39551,39397,0.061,0.061,0)", "99.984498875557"},
        // over half a year: P = 1/(1-200/360*0.09), (P**(182.5/200)-1)*2
        {"=TBILLEQ(39538,39738,0.09)", "0.095835565252068"},
        // the last year's remainder in period 5: rate 0.369, 1971.6026903725*0.369*5/12
        {"=DB(10000,1000,5,5,7)", "303.13391364477"},
        {"=DB(10000,1000,5,2,0)", "2328.39"},
        // Halley's steps from 1 + guess = 0.5 leave for the negative root
        {"=IRR(-0.5,A1:A5)", "E147"},
    });
}

TEST_F(FinancialFunctionsTest, SoundResultsWhereTheFormulaWouldFail) {
    Check({
        {"=DDB(1000,900,5,1)", "100"},  // never below salvage
        {"=DDB(1000,900,5,2)", "0"},
        {"=VDB(1000,900,5,0,5)", "100"},
        {"=CUMIPMT(0,12,1200,1,12,0)", "0"},  // no interest: the payment repays principal
        {"=CUMPRINC(0,12,1200,1,12,0)", "1200"},
        {"=PPMT(0,3,12,1200,0,1)", "100"},
        {"=TERM(100,0,1000)", "10"},
        {"=CUMIPMT(0.0075,360,125000,1,1,0)-IPMT(0.0075,1,360,125000,0)", "0"},
        {"=YIELD(39493,42689,0.08,200,100,2,0)", "E63"},  // above the price at yield 0
        {"=YIELD(39493,42689,0,0,100,2,0)", "E63"},       // no yield brings the price to 0
        {"=ODDFYIELD(39763,44256,39736,39873,0,0,100,2,0)", "E63"},
        {"=XIRR(0.1,A2:A5,B2:B5)", "E147"},  // only inflows: no rate makes them worth 0
        {"=DB(0,0,5,1)", "0"},
    });
}

TEST_F(FinancialFunctionsTest, ArgumentErrors) {
    Set("D1", "37000");
    Set("D2", "36900");
    Check({
        {"=COUPNUM(42689,39493,2)", "E292"},
        {"=COUPNUM(0,42689,2)", "E111"},
        {"=COUPNUM(1,80000,2)", "E111"},
        {"=COUPNUM(39493,42689,3)", "E295"},
        {"=COUPNUM(39493,42689,2,4)", "E294"},
        {"=COUPNUM(39493,42689,2,-1)", "E294"},
        {"=COUPNUM(39493,42689,2,3.9)", "E294"},
        {"=COUPNUM(39493,42689,2,2.9)", "18"},
        {"=COUPDAYS(39493.7,42689.2,2)", "180"},
        {"=COUPNUM(10,42689,2)", "E111"},  // coupon dates before 1900
        {"=PRICE(39493,42689,-0.01,0.065,100,2,0)", "E313"},
        {"=ODDFPRICE(39763,44256,39736,39736,0.0785,0.0625,100,2,1)", "E298"},
        {"=ODDFPRICE(39763,44256,39736,44256,0.0785,0.0625,100,2,1)", "E298"},
        {"=ODDFPRICE(39700,44256,39736,39873,0.0785,0.0625,100,2,1)", "E293"},
        {"=ACCRINT(39583,39675,39493,0.1,1000,2,0)", "E292"},
        {"=ACCRINTM(39583,39493,0.1,1000)", "E293"},
        {"=DISC(39583,39493,97,100)", "E292"},
        {"=INTRATE(39583,39493,1000,1100,2)", "0.4"},  // the order is not tested
        {"=TBILLEQ(39538,39938,0.09)", "E305"},
        {"=TBILLYIELD(39538,39538,98)", "E292"},
        {"=CUMIPMT(0.01,10,100,0,1,0)", "E285"},
        {"=CUMIPMT(0.01,10,100,1,0,0)", "E286"},
        {"=CUMIPMT(0.01,10,100,3,2,0)", "E287"},
        {"=IPMT(0.01,0,10,100,0)", "E285"},
        {"=FV(100,-1.5,10)", "E50"},
        {"=FV(100,0.05,0)", "E49"},
        {"=PV(100,-1,10)", "E86"},
        {"=FV(100,0,10)", "1000"},
        {"=PMT(1000,0,10)", "100"},
        {"=RATE(0,1,1)", "E44"},
        {"=RATE(1,-1,1)", "E45"},
        {"=RATE(1,1,0)", "E49"},
        {"=TERM(0,0.1,1)", "E47"},
        {"=TERM(100,0.05,-1000)", "E46"},
        {"=TERM(100,-2,1)", "E50"},
        {"=CTERM(0,2,1)", "E51"},
        {"=CTERM(-2,2,1)", "E50"},
        {"=CTERM(0.1,0,1)", "E44"},
        {"=CTERM(0.1,-2,1)", "E45"},
        {"=SLN(100,200,5)", "E124"},
        {"=SLN(100,-1,5)", "E124"},
        {"=SLN(100,10,0)", "E43"},
        {"=SYD(100,10,5,-1)", "E48"},
        {"=DDB(100,10,5.5,1)", "E42"},
        {"=DDB(100,10,5,6)", "E125"},
        {"=DDB(100,10,5,0)", "E125"},
        {"=VDB(100,10,5,3,2)", "E287"},
        {"=VDB(100,10,5,0,6)", "E125"},
        {"=VDB(100,10,5e10,0,1)", "E109"},
        {"=DB(100,10,5,6)", "E125"},
        {"=DB(100,10,5,0.5)", "E125"},
        {"=MIRR(1,0.1,0.1)", "E58"},
        {"=MIRR(A1:B5,0.1,0.1)", "E59"},
        {"=MIRR(A2:A5,0.1,0.1)", "E304"},
        {"=IRR(0.1,A1)", "E126"},
        {"=IRR(0.1,5)", "E98"},
        {"=IRR(0.1,C5:C9)", "E63"},  // no cash flows at all
        {"=XNPV(-2,A1:A5,B1:B5)", "E50"},
        {"=XNPV(0.1,A1:A5,B1:B4)", "E297"},
        {"=XNPV(0.1,A1:B2,B1:B4)", "E59"},
        {"=XNPV(0.1,A1:A4,B1:C2)", "E296"},
        {"=XNPV(0.1,A1:A5,5)", "E58"},
        {"=XNPV(0.1,A1:A6,B1:B6)", "E129"},
        {"=XNPV(0.1,A1:A2,D1:D2)", "E308"},
        {"=XIRR(-1,A1:A5,B1:B5)", "E147"},
        {"=EFFECT(0,4)", "E290"},
        {"=EFFECT(0.1,0.5)", "E291"},
        {"=NOMINAL(0.1,0.5)", "E291"},
        {"=FVSCHEDULE(1,A1:B2)", "E309"},
        {"=FVSCHEDULE(1,\"x\")", "E56"},
        {"=FVSCHEDULE(2,C1)", "2.1"},
        {"=DOLLARDE(1,0.5)", "E289"},
        {"=DOLLARDE(0,16)", "E313"},
        {"=DOLLARFR(1,-16)", "E313"},
    });
}

// Limits that belong to the valid range. 39539 is 1 Apr 2008 and 39722, six months on, 1 Oct
// 2008. The Treasury bill values follow the formulas by hand (discount 0.09, basis 2):
// P = 1 / (1 - days / 360 * 0.09); 182 days give P * 0.09 * 365 / 360, 183 days (six months
// exactly) (P^(182.5 / 183) - 1) * 2.
TEST_F(FinancialFunctionsTest, LimitsThatBelongToTheValidRange) {
    CheckClose({
        {"=TBILLEQ(39539,39721,0.09)", "0.0955997904662127"},
        {"=TBILLEQ(39539,39722,0.09)", "0.0956186711930438"},
        // The fraction's power of ten is the first one at or above it: 10 for 10 (LibreOffice
        // agrees).
        {"=DOLLARDE(1.1,10)", "1.1"},
        {"=DOLLARFR(1.5,10)", "1.5"},
        {"=DOLLARDE(1.5,100)", "1.5"},
        // One compounding period is allowed: the rate stays as it is.
        {"=EFFECT(0.1,1)", "0.1"},
        {"=NOMINAL(0.1,1)", "0.1"},
    });
    Check({
        // The first interest date must come after issue.
        {"=ACCRINT(39583,39493,39675,0.1,1000,2)", "E292"},
        {"=ACCRINT(39493,39493,39675,0.1,1000,2)", "E292"},
    });
}

// Settlement on the coupon date right after the first interest date (15 Aug 2008, 39675, then
// 15 Feb 2009, 39859): a whole period has accrued, 1000 * 0.1 / 2. One day later the count
// starts again from that coupon date: 1 of 180 days (basis 0), or 1 of 181 actual days.
TEST_F(FinancialFunctionsTest, AccrualWhenSettlementFallsOnACouponDate) {
    CheckClose({
        {"=ACCRINT(39493,39675,39859,0.1,1000,2,0)", "50"},
        {"=ACCRINT(39493,39675,39859,0.1,1000,2,1)", "50"},
        {"=ACCRINT(39493,39675,39860,0.1,1000,2,0)", "0.27777777777778"},
        {"=ACCRINT(39493,39675,39860,0.1,1000,2,1)", "0.27624309392265"},
    });
}

}  // namespace
}  // namespace formula::test
