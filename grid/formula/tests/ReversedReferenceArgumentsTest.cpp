// A reference whose corners are given in reverse order (RANGEREF keeps the order it is given)
// stands for the same block as its normal form: functions that read its top-left cell or its
// cells as a vector read the block, whichever corner came first. Expected values are worked
// out by hand from the cells set up below.
#include "FunctionCases.h"

namespace formula::test {
namespace {

class ReversedReferenceArgumentsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // xs, ys and a text column.
        Fill("A1", {{"1", "10", "top"}, {"2", "20", ""}, {"4", "40", "bottom"}});
        Fill("D1", {{"1.5"}, {"3"}});
        // A 3 x 3 interpolation table: x grid 1, 2 down H; y grid 10, 20 across row 1.
        Fill("H1", {{"0", "10", "20"}, {"1", "100", "200"}, {"2", "300", "400"}});
        Fill("K1", {{"1.5", "15"}, {"2", "10"}});
    }
};

// RANGEREF(column1, row1, column2, row2): RANGEREF(0,3,0,1) is A1:A3 written from A3.
TEST_F(ReversedReferenceArgumentsTest, TopLeftCellIsTheBlocksTopLeft) {
    Check({
        {"=N(RANGEREF(0,3,0,1))", "1"},     // A1, not A3 (4)
        {"=S(RANGEREF(2,3,2,1))", "'top"},  // C1, not C3
        {"=S(RANGEREF(2,3,0,1))", "'"},     // A1 holds a number
        {"=N(RANGEREF(2,3,0,1))", "1"},
    });
}

// Points D1:D2 written from D2: 1.5 lies in [1, 2], 10 + 10 * 0.5 = 15; 3 lies in [2, 4],
// 20 + 20 * (1 / 2) = 30. Column-shaped points give a column.
TEST_F(ReversedReferenceArgumentsTest, InterpolationPointsFromAReversedRange) {
    Set("F1", "=INTERP2D(A1:A3,B1:B3,RANGEREF(3,2,3,1))");
    EXPECT_EQ(Text("F1"), "15");
    EXPECT_EQ(Text("F2"), "30");
}

// (1.5, 15): r = 100 + 0.5 * (300 - 100) = 200, w = 200 + 0.5 * (400 - 200) = 300,
// 200 + (300 - 200) * 5 / 10 = 250; (2, 10): r = 300, w = 400, value 300.
TEST_F(ReversedReferenceArgumentsTest, TableInterpolationPointsFromReversedRanges) {
    Set("M1", "=INTERP3D(H1:J3,RANGEREF(10,2,10,1),RANGEREF(11,2,11,1))");
    EXPECT_EQ(Text("M1"), "250");
    EXPECT_EQ(Text("M2"), "300");
}

}  // namespace
}  // namespace formula::test
