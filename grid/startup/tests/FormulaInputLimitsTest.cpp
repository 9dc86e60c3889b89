// A grid whose cell store computes, with the library started as a program starts it: a formula
// pasted from another program, however deep it nests or however long it runs, is refused with
// the engine's message (or stored) at once, and the cell it was pasted into keeps its value.
#include "framework/dialogs/MessageBox.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <chrono>
#include <string>
#include <utility>

// Named, not anonymous: the test files of a folder are built together.
namespace formula_input_limits {

class FormulaInputLimits : public started_grid::StartedFormulaGrid {
protected:
    void SetUp() override { StartFormulaGrid(); }
    void Enter(ROWCOL row, ROWCOL col, const std::string& text) {
        ClickCell(row, col);
        TypeText(text);
        Key(Qt::Key_Return);
    }
    // What editing the cell starts from, and what it shows.
    std::pair<std::string, std::string> Cell(ROWCOL row, ROWCOL col) {
        return {sheet_->GetFormulaText(row, col), sheet_->GetValueText(row, col)};
    }
    static std::string Repeat(const std::string& piece, int times) {
        std::string s;
        s.reserve(piece.size() * static_cast<size_t>(times));
        for (int i = 0; i < times; ++i) s += piece;
        return s;
    }
};

// Each text is pasted with Ctrl+V into A2, which holds 5. A nesting no formula of 200 nodes can
// hold is refused with "token buffer overflow" (a call needs its own node and one per argument,
// a relative reference its own), whatever the depth; a shallower one of the same shape is
// stored and computes what it says, worked out by hand.
TEST_F(FormulaInputLimits, APastedNestingIsRefusedOrStoredNeverOverflows) {
    struct Case {
        std::string pasted;
        const char* told;    // the box's text begins so; null when stored
        const char* result;  // shown when stored
    };
    const int deep = 100000;
    const Case cases[] = {
        {"=" + Repeat("ABS(", deep) + "1" + std::string(deep, ')'),
         "Cell A2: ERROR: token buffer overflow (Pos ", nullptr},
        {"=" + Repeat("-ABS(", deep) + "1" + std::string(deep, ')'),
         "Cell A2: ERROR: token buffer overflow (Pos ", nullptr},
        {"=" + Repeat("#{", deep) + "0" + std::string(deep, '}'),
         "Cell A2: ERROR: token buffer overflow (Pos ", nullptr},
        {"=A1:" + Repeat("INDEX(", deep), "Cell A2: ERROR: token buffer overflow (Pos ", nullptr},
        // 99 calls, 99 links and the number: 199 nodes.
        {"=" + Repeat("ABS(", 99) + "-3" + std::string(99, ')'), nullptr, "3"},
    };
    Enter(2, 1, "5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.substr(0, 12));
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
        ClickCell(2, 1);
        QApplication::clipboard()->setText(QString::fromStdString(c.pasted));
        Key(Qt::Key_V, Qt::ControlModifier);
        if (c.told) {
            ASSERT_EQ(boxes.asked.size(), 1u);
            EXPECT_EQ(boxes.asked[0].text.rfind(c.told, 0), 0u) << boxes.asked[0].text;
            EXPECT_EQ(Cell(2, 1), std::make_pair(std::string("5"), std::string("5")));
        } else {
            EXPECT_EQ(boxes.asked.size(), 0u);
            EXPECT_EQ(Cell(2, 1), std::make_pair(c.pasted, std::string(c.result)));
            Enter(2, 1, "5");
        }
    }
}

// A megabyte pasted into A2 (holding 5) is answered at its first fault, in a moment: a string
// left open whose text is escaped quotes (each quote of which could begin another string), and
// a sum of ones far past what the node buffer holds.
TEST_F(FormulaInputLimits, AMegabyteFormulaIsAnsweredAtItsFirstFault) {
    const int mega = 1 << 20;
    const std::pair<std::string, const char*> cases[] = {
        {"=\"" + Repeat("\\\"", mega / 2), "Cell A2: ERROR: invalid character in formula (Pos 2)"},
        {"=1" + Repeat("+1", mega / 2), "Cell A2: ERROR: token buffer overflow (Pos "},
    };
    Enter(2, 1, "5");
    for (const auto& [pasted, told] : cases) {
        SCOPED_TRACE(pasted.substr(0, 12));
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
        ClickCell(2, 1);
        QApplication::clipboard()->setText(QString::fromStdString(pasted));
        const auto start = std::chrono::steady_clock::now();
        Key(Qt::Key_V, Qt::ControlModifier);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text.rfind(told, 0), 0u) << boxes.asked[0].text;
        EXPECT_EQ(Cell(2, 1), std::make_pair(std::string("5"), std::string("5")));
        // Work in proportion to the text is a fraction of this; work in its square is hours.
        EXPECT_LT(took, std::chrono::seconds(20));
    }
}

}  // namespace formula_input_limits
