// Growth factors (1 + rate)^n whose rate is tiny against 1, or spread over a huge number of
// periods. Each expected value is the closed form's limit, worked out by hand:
//   (1 + r)^n - 1 = n r (1 + (n - 1) r / 2 + ...), so for r = 1e-17 and n = 10 the annuity
//   factors are 10 to far more digits than a cell shows;
//   (1 + x / n)^n - 1 tends to e^x - 1 = 0.1051709180756477 for x = 0.1, and
//   n ((1 + e)^(1 / n) - 1) tends to ln(1 + e), which is 0.1 for e = e^0.1 - 1.
#include "FunctionCases.h"

namespace formula::test {
namespace {

class SmallRateAnnuityTest : public FunctionTest {};

TEST_F(SmallRateAnnuityTest, TinyRatesGiveThePlainSums) {
    Check({
        {"=FV(100,1e-17,10)", "1000"},
        {"=PV(100,1e-17,10)", "1000"},
        {"=PMT(1000,1e-17,10)", "100"},
        {"=TERM(100,1e-17,1000)", "10"},             // fv / payment
        {"=IPMT(1e-17,1,12,1000,0)", "1e-14"},       // rate * pv
        {"=RATE(2,1,1e16)", "6.9314718055995e-17"},  // ln 2 / 1e16
    });
    CheckClose({
        {"=PPMT(1e-17,1,12,1000,0)", "83.333333333333"},  // pv / 12
        {"=CUMPRINC(1e-17,12,1000,1,12,0)", "1000"},
        {"=CTERM(1e-17,2,1)", "6.9314718055995e16"},  // ln 2 / 1e-17
    });
}

TEST_F(SmallRateAnnuityTest, ManyCompoundingPeriodsApproachContinuousCompounding) {
    CheckClose(
        {
            {"=EFFECT(0.1,1e16)", "0.1051709180756477"},
            {"=NOMINAL(EXP(0.1)-1,1e16)", "0.1"},
        },
        1e-12);
}

}  // namespace
}  // namespace formula::test
