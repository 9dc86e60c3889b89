// How long a pattern may be. The compiled pattern holds at most 1024 bytes, a class counting
// as its opcode and a 16-byte bit set, so 40 classes (40 * 17 + 1 = 681 bytes) fit and a
// text of 40 digits matches them.
#include <string>

#include "FunctionCases.h"

namespace formula::test {
namespace {

class PatternLengthTest : public FunctionTest {};

TEST_F(PatternLengthTest, FortyClassesFit) {
    std::string pattern, digits;
    for (int i = 0; i < 40; ++i) {
        pattern += "[0-9]";
        digits += static_cast<char>('0' + i % 10);
    }
    EXPECT_EQ(Eval("=REGEX(\"" + pattern + "\",\"" + digits + "\")"), "1");
    EXPECT_EQ(Eval("=REGEX(\"" + pattern + "\",\"" + digits.substr(1) + "x\")"), "0");
    // One or more of a class is the class, then a closure of a copy: with ":" 38 bytes a
    // group, 26 groups 989 bytes.
    std::string plus;
    for (int i = 0; i < 26; ++i) {
        plus += "[0-9]+:";
    }
    std::string text;
    for (int i = 0; i < 26; ++i) {
        text += "12:";
    }
    EXPECT_EQ(Eval("=REGEX(\"" + plus + "\",\"" + text + "\")"), "1");
}

}  // namespace
}  // namespace formula::test
