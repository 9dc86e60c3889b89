// Math, logic and text functions. The first table's values were computed by Gnumeric 1.12.55
// (an independent spreadsheet) with
//     python3 grid/formula/tests/reference/worksheet_reference.py math
// where a row's comment names Gnumeric's formula when it differs from ours (another name, a
// count from 1, or a plain expression of what our function means). The other tables follow
// this engine's own rules, worked out by hand; where another spreadsheet differs on purpose the
// row says so. This engine's own conventions:
//   - INT truncates toward zero and MOD takes the sign of its first argument (MODULUS the sign of
//     the second), where Gnumeric's INT floors and its MOD follows the divisor;
//   - logic is three-valued: 1 true, 0 false, anything else -1;
//   - FIND and REPLACE count from 0, MID from 1;
//   - HEXTONUM and NUMTOHEX work on signed 32-bit values;
//   - VALUE and STRING use the C library's conversions (leading number, printf rounding).
#include <cstdio>
#include <fstream>
#include <string>

#include "FunctionCases.h"
#include "grid/formula/EngineState.h"

namespace formula::test {
namespace {

class MathFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        Set("A1", "10");
        Set("A2", "20");
        Set("A3", "abc");
        Set("B1", "1");
        Set("B2", "0");
        Set("B3", "2");
        Set("A5", " -12.5");
        Set("A6", "=1/0");
    }
};

TEST_F(MathFunctionsTest, ValuesAgreeWithAnIndependentSpreadsheet) {
    Check({
        {R"(=ABS(-2.5))", "2.5"},
        {R"(=ACOS(0.5))", "1.0471975511966"},
        {R"(=ASIN(-1))", "-1.5707963267949"},
        {R"(=ATAN(1))", "0.78539816339745"},
        {R"(=ATAN2(1,1))", "0.78539816339745"},
        {R"(=ATAN2(0,1))", "1.5707963267949"},
        {R"(=ATAN2(-1,0))", "3.1415926535898"},
        {R"(=COS(1))", "0.54030230586814"},
        {R"(=COSH(1))", "1.5430806348152"},
        {R"(=SIN(1))", "0.8414709848079"},
        {R"(=SINH(1))", "1.1752011936438"},
        {R"(=TAN(1))", "1.5574077246549"},
        {R"(=TANH(0.5))", "0.46211715726001"},
        {R"(=EXP(1))", "2.718281828459"},
        {R"(=DEGREES(PI()))", "180"},
        {R"(=RADIANS(180))", "3.1415926535898"},
        {R"(=LN(10))", "2.302585092994"},
        {R"(=LOG(1000))", "3"},
        {R"(=LOG10(0.01))", "-2"},
        {R"(=LOG2(8))", "3"},
        {R"(=SQRT(16))", "4"},
        {R"(=INT(2.7))", "2"},
        {R"(=INT(-2.7))", "-2"},       // =TRUNC(-2.7)
        {R"(=FRAC(-2.75))", "-0.75"},  // =-2.75-TRUNC(-2.75)
        {R"(=CEIL(2.1))", "3"},
        {R"(=CEIL(-2.1))", "-2"},
        {R"(=FLOOR(-2.1))", "-3"},               // =INT(-2.1)
        {R"(=FLOOR(2.9))", "2"},                 // =INT(2.9)
        {R"(=SIGMOID(2))", "0.11920292202212"},  // =1/(EXP(2)+1)
        {R"(=GAMMA(0.5))", "1.7724538509055"},
        {R"(=GAMMA(5))", "24"},
        {R"(=GAMMA(10.5))", "1133278.3889488"},
        {R"(=LNGAMMA(10))", "12.801827480081"},   // =GAMMALN(10)
        {R"(=LNGAMMA(0.3))", "1.0957979948181"},  // =GAMMALN(0.3)
        {R"(=FACT(0))", "1"},
        {R"(=FACT(5))", "120"},
        {R"(=FACT(20))", "2.4329020081766e+18"},
        {R"(=FACT(21))", "5.1090942171709e+19"},
        {R"(=MOD(-7,3))", "-1"},  // =-7-3*TRUNC(-7/3)
        {R"(=MOD(7,-3))", "1"},   // =7-(-3)*TRUNC(7/-3)
        {R"(=MOD(-6,3))", "0"},
        {R"(=MOD(5.5,2))", "1.5"},
        {R"(=MODULUS(-7,3))", "2"},   // =MOD(-7,3)
        {R"(=MODULUS(7,-3))", "-2"},  // =MOD(7,-3)
        {R"(=ROUND(2.5,0))", "3"},
        {R"(=ROUND(-2.5,0))", "-3"},
        {R"(=ROUND(1234.5678,-2))", "1200"},
        {R"(=ROUND(3.14159,2))", "3.14"},
        {R"(=ROUND(-0.4,0))", "0"},
        {R"(=PI())", "3.1415926535898"},
        {R"(=POLY(2,1,2,3))", "11"},  // =1*2^2+2*2+3
        {R"(=POLY(3,A1:A2))", "50"},  // =A1*3+A2
        {R"(=IF(1,"yes","no"))", "'yes"},
        {R"(=IF(0,1,2))", "2"},
        {R"(=ISNUMBER(A1))", "1"},
        {R"(=ISNUMBER(A3))", "0"},
        {R"(=ISSTRING(A3))", "1"},  // =ISTEXT(A3)
        {R"(=ISSTRING(A1))", "0"},  // =ISTEXT(A1)
        {R"(=CHAR(65))", "'A"},
        {R"(=CODE("A"))", "65"},
        {R"(=CLEAN("a\tb"))", "'ab"},                // =CLEAN("a"&CHAR(9)&"b")
        {R"(=EXACT("a","a"))", "1"},                 // =IF(EXACT("a","a"),1,0)
        {R"(=EXACT("a","A"))", "0"},                 // =IF(EXACT("a","A"),1,0)
        {R"(=FIND("b","abc",0))", "1"},              // =FIND("b","abc",1)-1
        {R"(=FIND("c","abcabc",3))", "5"},           // =FIND("c","abcabc",4)-1
        {R"(=HEXTONUM("ff"))", "255"},               // =HEX2DEC("ff")
        {R"(=HEXTONUM("7fffffff"))", "2147483647"},  // =HEX2DEC("7fffffff")
        {R"(=NUMTOHEX(255))", "'ff"},                // =LOWER(DEC2HEX(255))
        {R"(=NUMTOHEX(-1))", "'ffffffff"},           // =LOWER(DEC2HEX(4294967295))
        {R"(=LEFT("abc",2))", "'ab"},
        {R"(=LEFT("abc",5))", "'abc"},
        {R"(=RIGHT("abc",2))", "'bc"},
        {R"(=MID("abc",2,5))", "'bc"},
        {R"(=LENGTH("hello"))", "5"},  // =LEN("hello")
        {R"(=LOWER("AbC"))", "'abc"},
        {R"(=UPPER("AbC"))", "'ABC"},
        {R"(=PROPER("hello wORLD"))", "'Hello World"},
        {R"(=REPEAT("ab",3))", "'ababab"},           // =REPT("ab",3)
        {R"(=REPLACE("abcdef",2,3,"X"))", "'abXf"},  // =REPLACE("abcdef",3,3,"X")
        {R"(=REPLACE("abc",5,1,"X"))", "'abcX"},     // ="abc"&"X"
        {R"(=TRIM("  a   b  "))", "'a b"},
        {R"(=VALUE("12.5"))", "12.5"},
        {R"(=STRING(3.14159,2))", "'3.14"},          // =FIXED(3.14159,2,TRUE)
        {R"(=STRING(-1234.5678,3))", "'-1234.568"},  // =FIXED(-1234.5678,3,TRUE)
        {R"(=S(A3))", "'abc"},                       // =T(A3)
        {R"(=S("abc"))", "'abc"},                    // =T("abc")
        {R"(=N(A1))", "10"},
        {R"(=N(A3))", "0"},
        {R"(=STRLEN("ab",A1,A3))", "7"},              // =LEN("ab")+LEN(A1)+LEN(A3)
        {R"(=STRCAT("a",1.5,A1,A3))", "'a1.510abc"},  // =CONCATENATE("a",1.5,A1,A3)
    });
}

TEST_F(MathFunctionsTest, DomainAndArgumentErrors) {
    Check({
        {"=ACOS(2)", "E73"},
        {"=ASIN(-1.5)", "E73"},
        {"=LN(0)", "E76"},
        {"=LOG(-1)", "E76"},
        {"=LOG2(0)", "E76"},
        {"=SQRT(-1)", "E52"},
        {"=GAMMA(0)", "E76"},
        {"=LNGAMMA(-1)", "E76"},
        {"=GAMMA(200)", "E86"},
        {"=EXP(1000)", "E86"},
        {"=COSH(1000)", "E86"},
        {"=SINH(-1000)", "E86"},
        {"=EXP(-1000)", "0"},
        {"=FACT(3.5)", "E53"},
        // Above 20 by way of log-gamma, 1e-13 off the exact product 7.257415615308e+306.
        {"=FACT(170)", "7.2574156153089e+306"},
        {"=FACT(171)", "E74"},
        {"=FACT(-1)", "E74"},
        {"=ATAN2(0,0)", "E132"},
        {"=MOD(1,0)", "E70"},
        {"=MODULUS(1,0)", "E70"},
        {"=ROUND(1,16)", "E123"},
        {"=ROUND(1,-16)", "E123"},
        {"=ROUND(1.25,1.9)", "1.3"},
        {"=ROUND(1e300,15)", "1e+300"},
        {"=POLY(2,\"a\")", "E102"},
        {"=POLY(2,A3)", "E102"},
        {"=POLY(2,A1,1/0)", "E70"},
        {"=ABS(A5)", "12.5"},
        {"=ABS(1/0)", "E70"},
        {"=INT(-0.5)", "0"},
        {"=MOD(-6,3)", "0"},
        {"=FRAC(-3)", "0"},
    });
}

// Truth values: 1 true, 0 false, anything else (and a cell without a number) neither, -1.
TEST_F(MathFunctionsTest, LogicIsThreeValued) {
    Check({
        {"=AND(1,2)", "-1"},        {"=AND(0,2)", "0"},    {"=AND(1,1.9)", "1"},
        {"=AND(B1:B3)", "0"},       {"=AND(B1,B3)", "-1"}, {"=AND(A3)", "-1"},
        {"=AND(A4)", "-1"},         {"=OR(1,2)", "1"},     {"=OR(0,2)", "-1"},
        {"=OR(0,B2)", "0"},         {"=NAND(1,1)", "0"},   {"=NAND(1,2)", "-1"},
        {"=NOR(0,0)", "1"},         {"=NOR(1,0)", "0"},    {"=XOR(1,1)", "0"},
        {"=XOR(1,0)", "1"},         {"=XOR(1,2,0)", "-1"}, {"=NOT(2)", "-1"},
        {"=NOT(0)", "1"},           {"=NOT(1)", "0"},      {"=NOT(A4:A5)", "E98"},
        {"=NOT(4294967297)", "-1"}, {"=AND(1/0)", "E70"},  {"=AND(A6)", "E60"},
        {"=OR(\"a\")", "E98"},
    });
}

// A number argument (IF's condition, NOT's operand) is converted before the call: a text reads
// as its leading number, 0 when none.
TEST_F(MathFunctionsTest, ConditionsAndTypeTests) {
    Check({
        {"=IF(0,1/0,2)", "2"},
        {"=IF(1,2,1/0)", "2"},
        {"=IF(\"a\",1,2)", "2"},
        {"=IF(A1:A2,1,2)", "E98"},
        {"=IF(1,A3,0)", "cell A3"},
        {"=ISNUMBER(A4)", "1"},
        {"=ISSTRING(A4)", "0"},
        {"=ISNUMBER(1/0)", "E70"},
        {"=ISERROR(A6)", "1"},
        {"=ISERROR(1/0)", "1"},
        {"=ISERROR(A1)", "0"},
        {"=ISERROR(A4)", "0"},
        {"=ISERROR(NA())", "0"},
        {"=ISERROR(A1:A2)", "E98"},
        {"=REGEX(\"a.c\",\"xabcx\")", "1"},
        {"=REGEX(\"^b\",\"abc\")", "0"},
        {"=REGEX(\"[a\",\"x\")", "E79"},
        {"=FILEEXISTS(\"/nonexistent/ixo-formula\")", "0"},
    });
    Sheet().recalcState |= GX_RECALC_ITERATING;
    EXPECT_EQ(Eval("=INIT(1,2)"), "2");
    Sheet().recalcState &= ~GX_RECALC_ITERATING;
    EXPECT_EQ(Eval("=INIT(1,2)"), "1");
}

TEST_F(MathFunctionsTest, TextRulesAndLimits) {
    Check({
        {"=CHAR(0)", "E138"},
        {"=CHAR(256)", "E138"},
        {"=CHAR(65.9)", "'A"},
        {"=CODE(\"\")", "0"},
        {"=CODE(\"\\xE9\")", "233"},
        {"=CLEAN(\"a\\x01b\\xE9\")", "'ab\xE9"},
        {"=FIND(\"abcd\",\"abc\",0)", "E157"},
        {"=FIND(\"a\",\"abc\",3)", "E107"},
        {"=FIND(\"a\",\"abc\",-1)", "E107"},
        {"=FIND(\"z\",\"abc\",0)", "E158"},
        {"=HEXTONUM(\"  00000000fF  \")", "255"},
        {"=HEXTONUM(\"123456789\")", "E88"},
        {"=HEXTONUM(\"fg\")", "E127"},
        {"=HEXTONUM(\"0x1\")", "E127"},
        {"=HEXTONUM(\"\")", "0"},
        {"=NUMTOHEX(2147483648)", "E116"},
        {"=NUMTOHEX(-2147483649)", "E116"},
        {"=NUMTOHEX(-2147483648)", "'80000000"},
        {"=LEFT(\"abc\",-1)", "E64"},
        {"=RIGHT(\"abc\",0)", "'"},
        {"=MID(\"abc\",0,1)", "E107"},
        {"=MID(\"abc\",4,1)", "E107"},
        {"=MID(\"abc\",1,-1)", "E64"},
        {"=UPPER(5)", "'"},
        {"=UPPER(A3)", "'ABC"},
        {"=LOWER(A1:A2)", "E98"},
        {"=LENGTH(REPEAT(\"a\",511))", "511"},
        {"=REPEAT(\"a\",512)", "E150"},
        {"=REPEAT(\"ab\",256)", "E150"},
        {"=REPEAT(\"a\",-1)", "E64"},
        {"=REPLACE(\"abc\",-1,1,\"X\")", "E55"},
        {"=REPLACE(\"abc\",1,-1,\"X\")", "E55"},
        {"=REPLACE(\"abc\",1,99,\"X\")", "'aX"},
        {"=REPLACE(REPEAT(\"a\",300),0,0,REPEAT(\"b\",300))", "E150"},
        {"=TRIM(\"\\t x \\n\")", "'x"},
        {"=EXACT(\"a \",\"a\")", "0"},
        {"=STRING(1,16)", "E67"},
        {"=STRING(1,-1)", "E67"},
        {"=STRING(A1:A2,1)", "'0.0"},
        {"=S(A1)", "'"},
        {"=S(5)", "'"},
        {"=S(A3:A4)", "'abc"},
        {"=S(1/0)", "E70"},
        {"=S(A6)", "E60"},
        {"=N(\"x\")", "0"},
        {"=N(A2:A3)", "20"},
        {"=N(A5)", "-12.5"},
        {"=STRLEN(A4)", "0"},
        {"=STRLEN(A6)", "6"},
        {"=STRCAT(A1:A3)", "'1020abc"},
        {"=STRCAT(1e20,A4)", "'1e+20"},
        {"=STRCAT(REPEAT(\"a\",300),REPEAT(\"b\",300))", "E150"},
        {"=STRCAT(NA())", "E98"},
        {"=STRCAT(1/0)", "E70"},
        // Another spreadsheet reads no number in "12.5abc"; ours takes the leading one.
        {"=VALUE(\"12.5abc\")", "12.5"},
        {"=VALUE(\"x\")", "0"},
        // printf rounds an exact tie to even; Gnumeric's FIXED(2.5,0) gives 3.
        {"=STRING(2.5,0)", "'2"},
        // Signed 32 bits; Gnumeric's HEX2DEC("ffffffff") gives 4294967295.
        {"=HEXTONUM(\"ffffffff\")", "-1"},
    });
}

TEST_F(MathFunctionsTest, TabSeparatedValuesKeepTheirColumns) {
    GXResetSheet(sheet);
    Set("A1", "a");
    Set("B1", "1");
    Set("A2", "b");
    Set("C2", "c");
    EXPECT_EQ(Eval("=TSV(A1:C2)"), "'a\t1\t\r\nb\t\tc\r\n");
    EXPECT_EQ(Eval("=TSV(\"x\",2,B1)"), "'x\n2\n1\n");
    EXPECT_EQ(Eval("=TSV(B1:B9)"), "'1\r\n\r\n");
    // A range built with its corners the other way round holds the same cells.
    EXPECT_EQ(Eval("=TSV(RANGEREF(2,2,0,1))"), "'a\t1\t\r\nb\t\tc\r\n");
}

// RAND is the 48-bit generator with drand48's constants and default seed; the values are the
// first ones glibc's drand48() gives.
TEST_F(MathFunctionsTest, RandomNumbersRepeatFromStart) {
    EXPECT_EQ(Eval("=RAND()"), "0.39646477376028");
    EXPECT_EQ(Eval("=RAND()"), "0.84048536941143");
    GXResetEngineState();
    GXGetEngineState().UseDefaultWorksheetFunctions();
    sheet = GXCreateSheet();
    EXPECT_EQ(Eval("=RAND()"), "0.39646477376028");
    // The next twelve, summed, less 6.
    EXPECT_EQ(Eval("=GRAND()"), "-0.36199872881074");
}

TEST_F(MathFunctionsTest, MessageTakesTheFreeSlotOnce) {
    GXResetMessage(sheet);
    std::string message;
    EXPECT_EQ(Eval("=MESSAGE(0,\"quiet\")"), "0");
    EXPECT_FALSE(GXGetMessage(sheet, message));
    EXPECT_EQ(Eval("=MESSAGE(2,\"look\")"), "2");
    EXPECT_EQ(Eval("=MESSAGE(1,\"later\")"), "1");
    ASSERT_TRUE(GXGetMessage(sheet, message));
    EXPECT_EQ(message, "look");
}

TEST_F(MathFunctionsTest, FileExistsWhenItCanBeRead) {
    std::string path = ::testing::TempDir() + "ixo-fileexists-" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt";
    std::ofstream(path) << "x";
    std::string formula = "=FILEEXISTS(\"" + path + "\")";
    EXPECT_EQ(Eval(formula), "1");
    std::remove(path.c_str());
    EXPECT_EQ(Eval(formula), "0");
}

}  // namespace
}  // namespace formula::test
