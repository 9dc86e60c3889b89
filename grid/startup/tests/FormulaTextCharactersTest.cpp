// A grid whose cell store computes, with the library started as a program starts it: a text
// formula typed into a cell cuts and counts its texts by the characters the user typed. A cut
// through "ß", a Greek letter or an emoji showed a broken half of it; the counts counted bytes.
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/tests/StartedGrid.h"

#include <string>

// Named, not anonymous: the test files of a folder are built together.
namespace formula_text_characters {

class FormulaTextCharacters : public started_grid::StartedFormulaGrid {
protected:
    void SetUp() override { StartFormulaGrid({.rows = 12}); }
};

TEST_F(FormulaTextCharacters, TypedTextFormulasCountCharacters) {
    struct Case {
        const char* typed;
        const char* shown;  // worked out by hand over the characters typed
    };
    const Case cases[] = {
        {"=LEFT(\"ßa\",1)", "ß"},
        {"=MID(\"αβγ\",2,1)", "β"},
        {"=RIGHT(\"x😀\",1)", "😀"},
        {"=LENGTH(\"Straße\")", "6"},
        {"=FIND(\"γ\",\"αβγ\",0)", "2"},
        {"=REPLACE(\"αβγ\",1,1,\"b\")", "αbγ"},
        {"=CHAR(223)", "ß"},
    };
    ROWCOL row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ++row;
        ClickCell(row, 1);
        TypeText(c.typed);
        Key(Qt::Key_Return);
        EXPECT_EQ(sheet_->GetFormulaText(row, 1), c.typed);
        EXPECT_EQ(sheet_->GetValueText(row, 1), c.shown);
        EXPECT_EQ(Shown(row, 1), c.shown);
    }
}

}  // namespace formula_text_characters
