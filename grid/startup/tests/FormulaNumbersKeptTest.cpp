// A grid whose cell store computes, with the library started as a program starts it: a formula
// typed with numbers of many digits, or with texts in any script, is given back for editing as
// it was typed, so that opening it again shows what was typed and storing it again keeps what
// it computes.
#include "grid/core/CGXGridWnd.h"
#include "grid/formula/EngineState.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

// Named, not anonymous: the test files of a folder are built together.
namespace formula_numbers_kept {

class FormulaNumbersKept : public started_grid::StartedFormulaGrid {
protected:
    void SetUp() override {
        started_grid::GridShape shape;
        shape.colWidth = 100;  // every column in view: a click lands where it aims
        StartFormulaGrid(shape);
    }
    void Enter(ROWCOL row, ROWCOL col, const std::string& text) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        TypeText(text);
        Key(Qt::Key_Return);
    }
    // What editing the cell starts from, and what it shows.
    std::pair<std::string, std::string> Cell(ROWCOL row, ROWCOL col) {
        return {sheet_->GetFormulaText(row, col), sheet_->GetValueText(row, col)};
    }
};

// A1 holds 2. Each formula is typed into B1, and then typed again into B2 exactly as editing
// B1 shows it: both give what was typed back and show the result reckoned by hand (shown with
// 14 significant digits). A number of 15 digits is written back whole, though the shown result
// is rounded: editing the formula must not round what it computes with.
TEST_F(FormulaNumbersKept, ATypedFormulaKeepsEveryDigitOfItsNumbers) {
    struct Case {
        const char* typed;
        const char* shown;  // 2 put through the formula
    };
    const Case cases[] = {
        {"=A1*1.23456789", "2.46913578"},
        {"=A1+1234567", "1234569"},
        {"=A1*100000000", "200000000"},
        {"=A1-0.00012345678", "1.99987654322"},
        {"=A1*1.23456789012345", "2.4691357802469"},
        {"=A1+123456789012345", "1.2345678901235e+14"},
    };
    Enter(1, 1, "2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::pair<std::string, std::string> want(c.typed, c.shown);
        Enter(1, 2, c.typed);
        EXPECT_EQ(Cell(1, 2), want);
        Enter(2, 2, sheet_->GetFormulaText(1, 2));
        EXPECT_EQ(Cell(2, 2), want) << "typed again as editing showed it";
    }
}

// A1 holds 2. A formula whose texts hold letters of several bytes is given back for editing
// as typed, and editing it further (F2, End, one more text joined on) keeps every letter: the
// result is the typed texts joined, worked out by hand.
TEST_F(FormulaNumbersKept, ATypedFormulaKeepsEveryLetterOfItsTexts) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"=\"Größe\"", "Größe"},                        // ß is C3 9F
        {"=\"5 €\"", "5 €"},                            // € is E2 82 AC
        {"=\"\U0001F3AD Bühne\"", "\U0001F3AD Bühne"},  // F0 9F 8E AD
    };
    started_grid::Boxes boxes;
    Enter(1, 1, "2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Enter(1, 2, c.typed);
        EXPECT_EQ(Cell(1, 2), std::make_pair(std::string(c.typed), std::string(c.shown)));
        // Opened again for editing, the text goes on from its end.
        const fw::Rect r = wnd_->CalcRectFromRowCol(1, 2);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        Key(Qt::Key_F2);
        Key(Qt::Key_End);
        TypeText("&\"!\"");
        Key(Qt::Key_Return);
        EXPECT_EQ(Cell(1, 2),
                  std::make_pair(std::string(c.typed) + "&\"!\"", std::string(c.shown) + "!"));
    }
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});
}

}  // namespace formula_numbers_kept
