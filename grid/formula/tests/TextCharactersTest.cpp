// The text functions count, cut and search texts by characters: "ß", a Greek letter and an
// emoji are one character each, as the user counts them, and a cut never leaves half of one
// (which the grid could only show as a replacement mark). CHAR and CODE name a character by its
// code, so a code from 128 to 255 is the Latin-1 letter of that number, one character. The
// expected values are counted by hand over the characters written in each formula.
#include "FunctionCases.h"

namespace formula::test {
namespace {

class TextCharactersTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        Set("A1", "xy");
        Set("A2", "\xC3\x9F");          // ß
        Set("A3", "\xCE\xB1\xCE\xB2");  // αβ
    }
};

TEST_F(TextCharactersTest, PositionsAndLengthsCountCharacters) {
    Check({
        {"=LENGTH(\"ßa\")", "2"},
        {"=LENGTH(\"αβγ\")", "3"},
        {"=LENGTH(\"😀\")", "1"},
        {"=STRLEN(\"ßa\",A3)", "4"},
        {"=LEFT(\"ßa\",1)", "'ß"},
        {"=LEFT(\"😀x\",1)", "'😀"},
        {"=RIGHT(\"aß\",1)", "'ß"},
        {"=RIGHT(\"x😀\",1)", "'😀"},
        {"=MID(\"aßc\",2,1)", "'ß"},
        {"=MID(\"αβγ\",3,1)", "'γ"},
        {"=MID(\"αβγ\",2,5)", "'βγ"},
        {"=MID(\"αβγ\",4,1)", "E107"},
        {"=FIND(\"γ\",\"αβγ\",0)", "2"},
        {"=FIND(\"b\",\"ßb\",1)", "1"},
        {"=FIND(\"a\",\"αβγ\",3)", "E107"},
        {"=FIND(\"ab\",\"ß\",0)", "E157"},
        {"=REPLACE(\"αβγ\",1,1,\"x\")", "'αxγ"},
        {"=REPLACE(\"😀😀\",1,5,\"a\")", "'😀a"},
        {"=REPLACE(\"ßß\",2,0,\"-\")", "'ßß-"},
    });
}

TEST_F(TextCharactersTest, CharAndCodeNameWholeCharacters) {
    Check({
        {"=CHAR(223)", "'ß"},
        {"=CHAR(233)", "'é"},
        {"=CODE(\"ß\")", "223"},
        {"=CODE(\"€\")", "8364"},
        {"=CODE(\"😀\")", "128512"},
        {"=CODE(CHAR(200))", "200"},
        {"=LENGTH(CHAR(255))", "1"},
    });
}

// A text result holds up to 511 characters, however many bytes each takes.
TEST_F(TextCharactersTest, AResultHolds511Characters) {
    Check({
        {"=LENGTH(REPEAT(\"ß\",511))", "511"},
        {"=REPEAT(\"ß\",512)", "E150"},
        {"=LENGTH(REPEAT(\"😀\",300))", "300"},
        {"=LENGTH(STRCAT(REPEAT(\"α\",300),REPEAT(\"β\",211)))", "511"},
        {"=STRCAT(REPEAT(\"α\",300),REPEAT(\"β\",212))", "E150"},
        {"=LENGTH(REPLACE(REPEAT(\"α\",510),0,0,\"ß\"))", "511"},
        {"=REPLACE(REPEAT(\"α\",511),0,0,\"ß\")", "E150"},
    });
}

// A question mark of a MATCH pattern stands for one character, however many bytes it takes.
TEST_F(TextCharactersTest, AQuestionMarkMatchesOneCharacter) {
    Check({
        {"=MATCH(\"?\",A1:A3,0)", "2"},
        {"=MATCH(\"??\",A1:A3,0)", "1"},
        {"=MATCH(\"α?\",A1:A3,0)", "3"},
    });
}

}  // namespace
}  // namespace formula::test
