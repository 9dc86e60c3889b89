// A grid whose cell store computes, with the library started as a program starts it, beside a
// second grid in the same window: Delete and Undo give a cell back as it was typed (a formula as
// its formula, not as the value it showed), and a formula the sheet refuses is told of and kept
// in the cell's editor when the focus goes to the other grid, as Enter does.
#include "framework/dialogs/MessageBox.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/controls/CGXPasswordControl.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/formula/EngineState.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <cstring>
#include <string>

// Named, not anonymous: the test files of a folder are built together.
namespace formula_cells {

class FormulaCells : public started_grid::StartedFormulaGrid {
protected:
    void SetUp() override {
        host_.Create(nullptr, {0, 0, 700, 260}, 0, fw::WS_VISIBLE);
        StartFormulaGrid({}, &host_);
        other_ = started_grid::OtherGridBeside(host_);
        wnd_->SetFocus();
    }
    void TearDown() override {
        other_.reset();
        started_grid::StartedFormulaGrid::TearDown();
    }
    void Type(const char* text) {
        for (; *text; ++text) QTest::keyClick(Focus(), *text);
    }
    static void Click(CGXGridWnd& grid, ROWCOL row, ROWCOL col) {
        const fw::Rect r = grid.CalcRectFromRowCol(row, col);
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    void Enter(ROWCOL row, ROWCOL col, const char* text) {
        Click(*wnd_, row, col);
        Type(text);
        Key(Qt::Key_Return);
    }
    // What editing the cell starts from, and what it shows.
    std::pair<std::string, std::string> Cell(ROWCOL row, ROWCOL col) {
        return {sheet_->GetFormulaText(row, col), sheet_->GetValueText(row, col)};
    }

    fw::Window host_;  // outlives both grids, its children
    std::unique_ptr<CGXGridWnd> other_;
};

// Delete in a cell, Ctrl+Z, Ctrl+R, Ctrl+Z: the cell comes back as it was typed each time.
TEST_F(FormulaCells, DeleteAndUndoGiveTheCellBackAsTyped) {
    struct Case {
        const char* typed;
        const char* editing;  // what editing the cell starts from
        const char* shown;
    };
    const Case cases[] = {
        {"=A1*2", "=A1*2", "2"}, {"=SUM(A1..A2)+1", "=SUM(A1..A2)+1", "2"},
        {"'12", "'12", "12"},    {"2.5", "2.5", "2.5"},
        {"abc", "'abc", "abc"},
    };
    Enter(1, 1, "1");
    ROWCOL row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ++row;
        Enter(row, 2, c.typed);
        const auto typed = Cell(row, 2);
        ASSERT_EQ(typed, std::make_pair(std::string(c.editing), std::string(c.shown)));
        Click(*wnd_, row, 2);
        Key(Qt::Key_Delete);
        ASSERT_EQ(Cell(row, 2), std::make_pair(std::string(), std::string()));
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Cell(row, 2), typed);
        Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(Cell(row, 2), std::make_pair(std::string(), std::string()));
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Cell(row, 2), typed);
    }
    // The undone formula still follows its input.
    Enter(1, 1, "5");
    EXPECT_EQ(sheet_->GetValueText(2, 2), "10");
}

// A number pasted over a formula, then Ctrl+Z and Ctrl+R: undo gives the formula back as a
// formula (it came back as the value it showed).
TEST_F(FormulaCells, APasteOverAFormulaUndoesToTheFormula) {
    Enter(1, 1, "1");
    Enter(2, 2, "=A1*2");
    Enter(3, 3, "7");
    Click(*wnd_, 3, 3);
    Key(Qt::Key_C, Qt::ControlModifier);
    Click(*wnd_, 2, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Cell(2, 2), std::make_pair(std::string("7"), std::string("7")));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Cell(2, 2), std::make_pair(std::string("=A1*2"), std::string("2")));
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Cell(2, 2), std::make_pair(std::string("7"), std::string("7")));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Cell(2, 2), std::make_pair(std::string("=A1*2"), std::string("2")));
    // The undone formula still follows its input (the paste scrolled row 1 away: keys reach it).
    Key(Qt::Key_Home, Qt::ControlModifier);
    Type("4");
    Key(Qt::Key_Return);
    EXPECT_EQ(sheet_->GetValueText(2, 2), "8");
}

// A cell's input changed, Down onto a cell that follows it, then Ctrl+Z: the cell made current
// shows its result again as the undo leaves it, not the one it showed when it became current.
TEST_F(FormulaCells, TheCurrentCellShowsTheResultAnUndoGivesIt) {
    Enter(1, 1, "1");
    Enter(2, 1, "2");
    Enter(1, 2, "=A1*2");
    Enter(2, 2, "=A2+B1");
    ASSERT_EQ(sheet_->GetValueText(2, 2), "4");
    Click(*wnd_, 1, 2);
    Type("3");
    Key(Qt::Key_Down);
    ASSERT_TRUE(wnd_->IsCurrentCell(2, 2));
    CGXControl* control = wnd_->GetCurrentCellControl();
    ASSERT_NE(control, nullptr);
    std::string shown;
    control->GetCurrentText(shown);
    ASSERT_EQ(shown, "5");
    for (auto [key, result] : {std::pair{Qt::Key_Z, "4"}, std::pair{Qt::Key_R, "5"}}) {
        Key(key, Qt::ControlModifier);
        EXPECT_EQ(sheet_->GetValueText(2, 2), result);
        EXPECT_TRUE(wnd_->IsCurrentCell(2, 2));
        control->GetCurrentText(shown);
        EXPECT_EQ(shown, result);
    }
}

// A formula the sheet refuses, then a click into the other grid: the error is told once and the
// typed text stays in the cell's editor, as after Enter; the cell keeps what it held.
TEST_F(FormulaCells, ARefusedFormulaIsToldAndKeptWhenTheFocusGoesToAnotherGrid) {
    Enter(2, 1, "=2*3");
    for (bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter ? "Enter" : "focus to the other grid");
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK, fw::IDOK});
        Click(*wnd_, 2, 1);
        Type("=1+");
        if (byEnter)
            Key(Qt::Key_Return);
        else
            Click(*other_, 1, 1);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text.rfind("Cell A2: ERROR: ", 0), 0u) << boxes.asked[0].text;
        EXPECT_EQ(sheet_->GetFormulaText(2, 1), "=2*3");
        EXPECT_TRUE(wnd_->IsCurrentCell(2, 1));
        auto* edit = dynamic_cast<CGXEditControl*>(wnd_->GetCurrentCellControl());
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->IsActive());
        EXPECT_TRUE(edit->GetModify());
        EXPECT_EQ(edit->GetWindowText(), "=1+");
        // Back in the grid, Escape gives the edit up: the cell shows what it holds.
        wnd_->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(edit->GetWindowText(), "=1+");
        Key(Qt::Key_Escape);
        EXPECT_FALSE(edit->GetModify());
        EXPECT_EQ(sheet_->GetFormulaText(2, 1), "=2*3");
    }
}

// Each grid holds an edit it refuses: "5." outside the other grid's valid range (refused
// without a word as the user clicked away from it) and a formula the sheet refuses. A press into
// the other grid makes the sheet tell its error as the focus goes: that press is answered, one
// box, and changes no cell of the other grid. The next press there tells its own refusal, once.
// Both edits stay open with what was typed.
TEST_F(FormulaCells, APressIntoAnotherGridThatHoldsARefusedEditTellsOfOneRefusal) {
    CGXStyle ranged;
    ranged.SetUserAttribute(GX_IDS_UA_VALID_MIN, "10")
        .SetUserAttribute(GX_IDS_UA_VALID_MAX, "20")
        .SetUserAttribute(GX_IDS_UA_VALID_MSG, "10 to 20");
    other_->SetStyleRange(CGXRange().SetCols(1, 1), &ranged);
    Enter(2, 1, "=2*3");
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK, fw::IDOK, fw::IDOK});
    Click(*other_, 1, 1);
    Type("5.");
    Click(*wnd_, 2, 1);
    Type("=1+");
    ASSERT_TRUE(boxes.asked.empty());
    const auto edited = [](CGXGridWnd& grid, ROWCOL row, ROWCOL col) {
        std::string text;
        CGXControl* control = grid.GetCurrentCellControl();
        if (grid.IsCurrentCell(row, col) && control && control->GetModify())
            control->GetCurrentText(text);
        return text;
    };
    for (const char* told : {"Cell A2: ERROR: ", "10 to 20"}) {
        SCOPED_TRACE(told);
        boxes.asked.clear();
        Click(*other_, 3, 1);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text.rfind(told, 0), 0u) << boxes.asked[0].text;
        EXPECT_EQ(edited(*other_, 1, 1), "5.");
        EXPECT_EQ(edited(*wnd_, 2, 1), "=1+");
        EXPECT_EQ(sheet_->GetFormulaText(2, 1), "=2*3");
    }
}

// A text too long for a cell (512 characters or more), typed after "-" or "+" or pasted into
// the edit: the sheet refuses it, says so in a box as the user moves on or the focus goes, and
// the text stays in the editor; the cell keeps what it held. A text one short of that is kept.
TEST_F(FormulaCells, ATextTooLongForTheCellIsToldAndKeptInTheEditor) {
    struct Case {
        const char* lead;  // typed
        int pasted;        // that many "a"s pasted after it
        bool byEnter;
    };
    const Case cases[] = {
        {"-", 600, false}, {"-", 520, true}, {"+", 511, true}, {"a", 599, false}, {"x", 511, true},
    };
    for (const Case& c : cases) {
        const std::string typed = c.lead + std::string(static_cast<std::size_t>(c.pasted), 'a');
        SCOPED_TRACE(typed.substr(0, 3) + "... of " + std::to_string(typed.size()));
        Enter(2, 1, "=2*3");
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK, fw::IDOK});
        Click(*wnd_, 2, 1);
        Type(c.lead);
        QApplication::clipboard()->setText(
            QString::fromStdString(typed.substr(std::strlen(c.lead))));
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        if (c.byEnter)
            Key(Qt::Key_Return);
        else
            Click(*other_, 1, 1);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text, "Cell A2: ERROR: resultant string too long (Pos 511)");
        EXPECT_EQ(sheet_->GetFormulaText(2, 1), "=2*3");
        EXPECT_TRUE(wnd_->IsCurrentCell(2, 1));
        auto* edit = dynamic_cast<CGXEditControl*>(wnd_->GetCurrentCellControl());
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->GetModify());
        EXPECT_EQ(edit->GetWindowText(), typed);
        wnd_->SetFocus();
        QApplication::processEvents();
        Key(Qt::Key_Escape);
    }
    // 511 characters are a text the cell keeps, whatever they begin with.
    for (const char* lead : {"-", ""}) {
        const std::string typed = lead + std::string(511 - std::strlen(lead), 'a');
        SCOPED_TRACE(typed.substr(0, 3));
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
        Click(*wnd_, 3, 1);
        QApplication::clipboard()->setText(QString::fromStdString(typed));
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        Click(*other_, 1, 1);
        EXPECT_TRUE(boxes.asked.empty());
        EXPECT_EQ(Cell(3, 1), std::make_pair("'" + typed, typed));
        wnd_->SetFocus();
        QApplication::processEvents();
    }
}

// A text the sheet refuses, pasted into cells not being edited (Shift+Insert or Ctrl+V): a text
// of 512 characters or more, a formula it cannot read, one of them in the second cell of a row.
// The paste changes no cell and says why once, as typing the text would.
TEST_F(FormulaCells, APastedTextTheSheetRefusesIsToldAndChangesNothing) {
    const std::string tooLong(600, 'a');
    struct Case {
        std::string pasted;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* told;  // the box's text begins so
    };
    const Case cases[] = {
        {tooLong, Qt::Key_Insert, Qt::ShiftModifier,
         "Cell A3: ERROR: resultant string too long (Pos 511)"},
        {"=1+", Qt::Key_V, Qt::ControlModifier, "Cell A3: ERROR: "},
        {"7\t" + tooLong, Qt::Key_V, Qt::ControlModifier,
         "Cell B3: ERROR: resultant string too long (Pos 511)"},
    };
    Enter(3, 1, "5");
    Enter(3, 2, "6");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.substr(0, 4));
        fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
        Click(*wnd_, 3, 1);
        QApplication::clipboard()->setText(QString::fromStdString(c.pasted));
        Key(c.key, c.modifiers);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text.rfind(c.told, 0), 0u) << boxes.asked[0].text;
        EXPECT_EQ(Cell(3, 1), std::make_pair(std::string("5"), std::string("5")));
        EXPECT_EQ(Cell(3, 2), std::make_pair(std::string("6"), std::string("6")));
    }
}

// A product of zero and a negative number is zero with a sign: the cell shows "0" however its
// inputs came (typed before the formula, after it, pasted), as a fresh sheet shows it.
TEST_F(FormulaCells, AZeroWithASignShowsAsZero) {
    Enter(1, 1, "-2.5");
    Enter(3, 2, "=A1*0");
    EXPECT_EQ(Cell(3, 2).second, "0");
    Enter(1, 1, "3.5");
    EXPECT_EQ(Cell(3, 2).second, "0");
    Enter(2, 4, "-2.5");
    wnd_->SetCurrentCell(2, 4);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    wnd_->SetCurrentCell(1, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Cell(1, 1).second, "-2.5");
    EXPECT_EQ(Cell(3, 2).second, "0");
    Enter(4, 1, "=-0");
    EXPECT_EQ(Cell(4, 1).second, "0");
}

// A cell of another grid whose style names its control (a password cell) cut, and pasted over
// A5:A6, which B5's "=A5" reads: A5 takes the style without a value and is an empty cell, as
// one emptied by Delete: the reference is an error (blanks do not count as zero), not an empty
// text.
TEST_F(FormulaCells, ACellPastedWithoutAValueIsBlankToTheFormulasReadingIt) {
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK, fw::IDOK, fw::IDOK});
    Enter(5, 2, "=A5");
    ASSERT_EQ(Cell(5, 2).second, "Error!");
    CGXStyle password;
    password.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_PASSWORD)).SetValue("secret");
    other_->SetStyleRange(CGXRange(2, 2), &password);
    other_->SetFocus();
    other_->SetCurrentCell(2, 2);
    QTest::keyClick(other_.get(), Qt::Key_X, Qt::ControlModifier);
    wnd_->SetFocus();
    wnd_->SetCurrentCell(5, 1);
    wnd_->SelectRange(CGXRange(5, 1, 6, 1));
    QTest::keyClick(wnd_.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Cell(5, 1), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(Cell(5, 2).second, "Error!");
}

}  // namespace formula_cells
