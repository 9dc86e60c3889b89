// A grid window whose cell store is a formula sheet, edited with real keys: typed numbers and
// formulas show their results, dependants follow their inputs, refused formulas explain
// themselves, and cells that break their constraint are drawn red.
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/persist/Archive.h"
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/CGXGridClipboard.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "grid/features/CGXGridSortImp.h"
#include "grid/features/GXFeatureInstall.h"
#include "grid/formula/EngineState.h"
#include "grid/formulasheet/CGXFormulaSheet.h"

#include <QApplication>
#include <QTest>

#include <cctype>
#include <cstring>
#include <functional>
#include <optional>

namespace {

class FormulaGrid : public ::testing::Test {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithFeatures();
        formula::GXResetEngineState();
        formula::GXGetEngineState().UseDefaultWorksheetFunctions();
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(nullptr, {0, 0, 420, 200}, 0, fw::WS_VISIBLE);
        wnd_->SetParam(new CGXGridParam, true);  // owned by the grid from SetParam on
        // The grid makes its cell store from the run-time class, as a program asks it to.
        wnd_->SetDataClass(CGXFormulaSheet::kClass);
        wnd_->activateWindow();
        QApplication::setActiveWindow(wnd_.get());
        wnd_->Initialize();
        sheet_ = dynamic_cast<CGXFormulaSheet*>(wnd_->GetParam()->GetData());
        ASSERT_NE(sheet_, nullptr);
        SetTestStandardFont(*wnd_);
        wnd_->SetRowCount(6, 0);
        wnd_->SetColCount(4, 0);
        wnd_->GetParam()->m_nEnterKeyAction = GX_DOWN;
        wnd_->SetFocus();
        Paint();
    }
    void TearDown() override {
        wnd_.reset();
        formula::GXResetEngineState();
        GXTerminateLibrary();
    }
    QImage Paint() {
        QCoreApplication::processEvents();
        for (int i = 0; i < 3 && wnd_->GetUpdateRect(nullptr); ++i) wnd_->UpdateWindow();
        return wnd_->BackingImage().copy();
    }
    QWidget* Focus() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : wnd_.get();
    }
    void Click(ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Paint();
    }
    // Clicks the cell, types the text and presses Enter.
    void Enter(ROWCOL row, ROWCOL col, const char* text) {
        Click(row, col);
        // Keys go where the focus is: the grid, then the edit window once it shows.
        for (QChar c : QString::fromUtf8(text)) {
            QTest::keyClicks(Focus(), QString(c));
            Paint();
        }
        QTest::keyClick(Focus(), Qt::Key_Return);
        Paint();
    }
    std::string Shown(ROWCOL row, ROWCOL col) { return wnd_->GetValueRowCol(row, col); }
    QRgb CellColour(const QImage& image, ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        return image.pixel(r.right - 3, r.top + 3);
    }

    std::unique_ptr<CGXGridWnd> wnd_;
    CGXFormulaSheet* sheet_ = nullptr;
};

TEST_F(FormulaGrid, TypedNumbersAndFormulasComputeAndErrorsExplainThemselves) {
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    Enter(1, 1, "12");
    Enter(1, 2, "=A1*2");
    Enter(2, 1, "30");
    Enter(2, 2, "=SUM(A1:A2)+B1");
    EXPECT_EQ(Shown(1, 2), "24");
    EXPECT_EQ(Shown(2, 2), "66");

    // A changed input: its dependants follow.
    Enter(1, 1, "2");
    EXPECT_EQ(Shown(1, 2), "4");
    EXPECT_EQ(Shown(2, 2), "36");

    // Editing a formula cell shows its formula.
    const fw::Rect b1 = wnd_->CalcRectFromRowCol(1, 2);
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((b1.left + b1.right) / 2, (b1.top + b1.bottom) / 2));
    Paint();
    auto* edit = dynamic_cast<CGXEditControl*>(wnd_->GetControl(1, 2));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetWindowText(), "=A1*2");

    Enter(3, 1, "#n/a");
    EXPECT_EQ(sheet_->GetFormulaText(3, 1), "=NA()");
    EXPECT_EQ(Shown(3, 1), "#N/A");
    Enter(3, 2, "'=1+1");
    EXPECT_EQ(Shown(3, 2), "=1+1");

    ASSERT_TRUE(boxes.asked.empty());
    Enter(4, 1, "=1+");
    ASSERT_EQ(boxes.asked.size(), 1u) << boxes.asked[0].text << " / " << boxes.asked.back().text;
    EXPECT_EQ(boxes.asked[0].text.rfind("Cell A4: ERROR: ", 0), 0u) << boxes.asked[0].text;
    EXPECT_NE(boxes.asked[0].text.find(" (Pos "), std::string::npos) << boxes.asked[0].text;
    QTest::keyClick(Focus(), Qt::Key_Escape);
    Paint();

    // A constraint: B4 must stay below 10 (the part after ";").
    sheet_->SetConstraintCheck(true);
    Enter(4, 1, "3");
    Enter(4, 2, "=A4*2;B4<10");
    QImage image = Paint();
    const QRgb fine = CellColour(image, 4, 2);
    Enter(4, 1, "7");
    EXPECT_EQ(Shown(4, 2), "14");
    wnd_->Redraw(GX_INVALIDATE);
    image = Paint();
    const QRgb violated = CellColour(image, 4, 2);
    EXPECT_NE(fine, violated);
    EXPECT_EQ(qRed(violated), 255);
    EXPECT_LT(qGreen(violated), 40);
    EXPECT_LT(qBlue(violated), 40);
    image.save(QString(FORMULASHEET_BUILD_DIR) + "/grid_formulasheet_typing.png");
}

// A formula the sheet cannot read is not stored: the cell keeps what it held, the box says why
// once, and the cell stays current with what was typed still in its editor, to be mended.
TEST_F(FormulaGrid, AFormulaTheSheetRefusesStaysTypedInItsCell) {
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    Enter(4, 1, "3");
    Enter(4, 1, "=1+");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text.rfind("Cell A4: ERROR: ", 0), 0u) << boxes.asked[0].text;
    EXPECT_EQ(sheet_->GetFormulaText(4, 1), "3");
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(wnd_->GetCurrentCell(row, col));
    EXPECT_EQ(std::pair(row, col), std::pair(ROWCOL{4}, ROWCOL{1}));
    CGXControl* control = wnd_->GetCurrentCellControl();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->IsActive());
    std::string typed;
    control->GetCurrentText(typed);
    EXPECT_EQ(typed, "=1+");
}

// The grid's own copy, cut and paste keys: a copied formula lands with its references moved as
// far as the cell moved; a cut and pasted one keeps them.
TEST_F(FormulaGrid, CopyAndPasteKeepFormulaReferencesRelative) {
    Enter(1, 1, "5");
    Enter(2, 1, "7");
    Enter(1, 2, "=A1*2");
    Click(1, 2);
    QTest::keyClick(Focus(), Qt::Key_C, Qt::ControlModifier);
    Click(2, 2);
    QTest::keyClick(Focus(), Qt::Key_V, Qt::ControlModifier);
    Paint();
    EXPECT_EQ(sheet_->GetFormulaText(2, 2), "=A2*2");
    EXPECT_EQ(Shown(2, 2), "14");
    EXPECT_EQ(sheet_->GetFormulaText(1, 2), "=A1*2");

    Click(2, 2);
    QTest::keyClick(Focus(), Qt::Key_X, Qt::ControlModifier);
    Click(3, 3);
    QTest::keyClick(Focus(), Qt::Key_V, Qt::ControlModifier);
    Paint();
    EXPECT_EQ(sheet_->GetFormulaText(3, 3), "=A2*2");
    EXPECT_EQ(Shown(3, 3), "14");
    EXPECT_EQ(Shown(2, 2), "");
}

// Copied empty cells pasted over formulas leave the cells empty, wherever the empty cells lay:
// inside the sheet's used area, above it, or below it at the end of a block that also holds a
// value. Ctrl+Z gives the formulas back.
TEST_F(FormulaGrid, CopiedEmptyCellsPastedOverFormulasEmptyThem) {
    struct Case {
        const char* where;
        CGXRange copied;
        ROWCOL row, col;  // where the paste goes
        std::vector<std::pair<CGXRange, std::string>> after;
    };
    // The used area is A2..C3: 5 and 7 in column A, formulas doubling them in column B, a text
    // in C3 (C2 is empty).
    const Case cases[] = {
        {"above the used area", CGXRange(1, 2, 1, 2), 2, 2, {{CGXRange(2, 2), ""}}},
        {"inside it", CGXRange(2, 3, 2, 3), 2, 2, {{CGXRange(2, 2), ""}}},
        {"a value, then below it",
         CGXRange(3, 1, 4, 1),
         2,
         2,
         {{CGXRange(2, 2), "7"}, {CGXRange(3, 2), ""}}},
    };
    Enter(2, 1, "5");
    Enter(3, 1, "7");
    Enter(2, 2, "=A2*2");
    Enter(3, 2, "=A3*2");
    Enter(3, 3, "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Click(c.copied.top, c.copied.left);
        if (c.copied.bottom != c.copied.top)
            QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, [&] {
                const fw::Rect r = wnd_->CalcRectFromRowCol(c.copied.bottom, c.copied.right);
                return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            }());
        QTest::keyClick(Focus(), Qt::Key_C, Qt::ControlModifier);
        Click(c.row, c.col);
        QTest::keyClick(Focus(), Qt::Key_V, Qt::ControlModifier);
        Paint();
        for (const auto& [cell, shown] : c.after) {
            EXPECT_EQ(sheet_->GetFormulaText(cell.top, cell.left), shown)
                << cell.top << "," << cell.left;
            EXPECT_EQ(Shown(cell.top, cell.left), shown) << cell.top << "," << cell.left;
        }
        QTest::keyClick(Focus(), Qt::Key_Z, Qt::ControlModifier);
        Paint();
        EXPECT_EQ(sheet_->GetFormulaText(2, 2), "=A2*2");
        EXPECT_EQ(sheet_->GetFormulaText(3, 2), "=A3*2");
        EXPECT_EQ(Shown(2, 2), "10");
        EXPECT_EQ(Shown(3, 2), "14");
    }
}

// Texts the C library would read as numbers but a sheet's decimal reading does not: a
// hexadecimal number counts as the "0" it begins with, infinity and not-a-number as no number.
// They stay as typed.
TEST_F(FormulaGrid, OnlyDecimalNumbersCountInSums) {
    fw::ScopedMessageBoxAnswers none({});
    Enter(1, 1, "0x1.8");
    Enter(2, 1, "inf");
    Enter(3, 1, "nan");
    Enter(4, 1, "2");
    Enter(1, 2, "=SUM(A1:A4)");
    EXPECT_EQ(Shown(1, 1), "0x1.8");
    EXPECT_EQ(Shown(2, 1), "inf");
    EXPECT_EQ(Shown(1, 2), "2");
    for (const auto& box : none.asked) ADD_FAILURE() << box.text;
}

TEST_F(FormulaGrid, AnUndoneRowRemovalBringsItsFormulasBack) {
    Enter(1, 1, "5");
    Enter(2, 1, "=A1*2");
    ASSERT_TRUE(wnd_->RemoveRows(2, 2));
    ASSERT_TRUE(wnd_->Undo());
    wnd_->Recalc(true);
    EXPECT_EQ(sheet_->GetFormulaText(2, 1), "=A1*2");
    EXPECT_EQ(Shown(2, 1), "10");
}

// Range names set and deleted through the grid are undo steps of their own; the formulas that
// use a deleted name use it again once the deletion is undone.
TEST_F(FormulaGrid, RangeNamesAreUndoneAndRedone) {
    Enter(1, 1, "5");
    Enter(1, 3, "7");
    ASSERT_TRUE(wnd_->SetRangeName("rate", CGXRange(1, 1)));
    Enter(1, 2, "=rate*2");
    ASSERT_EQ(Shown(1, 2), "10");
    ASSERT_TRUE(wnd_->SetRangeName("rate", CGXRange(1, 3)));
    wnd_->Recalc(true);
    ASSERT_EQ(Shown(1, 2), "14");
    auto newest = [this] { return wnd_->GetParam()->GetUndoList().front()->GetDescription(); };
    EXPECT_EQ(newest(), "Set Range Name");
    CGXRange r;
    ASSERT_TRUE(wnd_->Undo());  // the name's old range comes back
    wnd_->Recalc(true);
    ASSERT_TRUE(sheet_->GetRangeName("rate", r));
    EXPECT_EQ(r, CGXRange(1, 1));
    EXPECT_EQ(Shown(1, 2), "10");
    ASSERT_TRUE(wnd_->Redo());
    wnd_->Recalc(true);
    EXPECT_EQ(Shown(1, 2), "14");

    ASSERT_TRUE(wnd_->DeleteRangeName("rate"));
    EXPECT_EQ(newest(), "Delete Range Name");
    EXPECT_FALSE(sheet_->GetRangeName("rate", r));
    EXPECT_FALSE(wnd_->DeleteRangeName("rate"));  // nothing left to delete
    ASSERT_TRUE(wnd_->Undo());
    wnd_->Recalc(true);
    ASSERT_TRUE(sheet_->GetRangeName("rate", r));
    EXPECT_EQ(r, CGXRange(1, 3));
    EXPECT_EQ(sheet_->GetFormulaText(1, 2), "=rate*2");
    EXPECT_EQ(Shown(1, 2), "14");
    ASSERT_TRUE(wnd_->Redo());
    EXPECT_FALSE(sheet_->GetRangeName("rate", r));

    // A name defined where none was goes again with undo.
    ASSERT_TRUE(wnd_->SetRangeName("fresh", CGXRange(2, 1)));
    ASSERT_TRUE(wnd_->Undo());
    EXPECT_FALSE(sheet_->GetRangeName("fresh", r));
}

TEST_F(FormulaGrid, UndoOfAMoveAndOfAStoreBringsFormulasAndValuesBack) {
    Enter(1, 1, "5");
    Enter(2, 1, "=A1*2");
    Enter(1, 3, "100");
    Enter(2, 3, "=C1+1");
    Enter(4, 1, "=A2+1");
    ASSERT_EQ(Shown(4, 1), "11");

    // The block A1:A2 moves over C1:C2; the formula that used it follows.
    ASSERT_TRUE(wnd_->MoveCells(CGXRange(1, 1, 2, 1), 1, 3));
    wnd_->Recalc(true);
    EXPECT_EQ(sheet_->GetFormulaText(4, 1), "=C2+1");
    EXPECT_EQ(Shown(2, 3), "10");
    ASSERT_TRUE(wnd_->Undo());
    EXPECT_EQ(Shown(1, 3), "100");
    EXPECT_EQ(sheet_->GetFormulaText(2, 3), "=C1+1");
    EXPECT_EQ(Shown(2, 3), "101");
    EXPECT_EQ(sheet_->GetFormulaText(2, 1), "=A1*2");
    EXPECT_EQ(sheet_->GetFormulaText(4, 1), "=A2+1");
    EXPECT_EQ(Shown(4, 1), "11");
    ASSERT_TRUE(wnd_->Redo());
    EXPECT_EQ(Shown(2, 3), "10");
    EXPECT_EQ(Shown(4, 1), "11");
    ASSERT_TRUE(wnd_->Undo());
    EXPECT_EQ(Shown(2, 3), "101");

    // A store of typed texts, recorded with what was typed before: undo gives the formula back.
    std::vector<std::unique_ptr<CGXStyle>> typed;
    typed.push_back(std::make_unique<CGXStyle>());
    typed.back()->SetValue("7");
    ASSERT_TRUE(
        GXSetStyleRangeUndoable(wnd_.get(), CGXRange(2, 1), typed, GX_INVALIDATE, 0, gxValueStore));
    wnd_->Recalc(false);
    EXPECT_EQ(Shown(4, 1), "8");
    ASSERT_TRUE(wnd_->Undo());
    EXPECT_EQ(sheet_->GetFormulaText(2, 1), "=A1*2");
    EXPECT_EQ(Shown(4, 1), "11");
}

// A block cut and pasted over a formula that refers to the block: the references follow the
// moved cells, but the formula pasted over leaves the sheet as it stood, and Ctrl+Z gives it
// back referring to what it referred to (column 0: the row header, the whole row moves).
TEST_F(FormulaGrid, CtrlZAfterACutPastedOverAFormulaGivesTheFormulaBackAsItWas) {
    const struct {
        const char* what;
        ROWCOL fromRow, fromCol, toRow, toCol;
    } cases[] = {
        {"row 3 pasted over row 6", 3, 0, 6, 0},
        {"A3 pasted over D6", 3, 1, 6, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(1, 1, "1");
        Enter(2, 1, "2");
        Enter(3, 1, "3");
        Enter(6, 4, "=A1+A2+A3");
        ASSERT_EQ(Shown(6, 4), "6");
        Click(c.fromRow, c.fromCol);
        QTest::keyClick(Focus(), Qt::Key_X, Qt::ControlModifier);
        Click(c.toRow, c.toCol);
        QTest::keyClick(Focus(), Qt::Key_V, Qt::ControlModifier);
        Paint();
        ASSERT_NE(sheet_->GetFormulaText(6, 4), "=A1+A2+A3");  // pasted over
        QTest::keyClick(Focus(), Qt::Key_Z, Qt::ControlModifier);
        Paint();
        EXPECT_EQ(sheet_->GetFormulaText(6, 4), "=A1+A2+A3");
        EXPECT_EQ(Shown(6, 4), "6");
        EXPECT_EQ(Shown(3, 1), "3");
    }
}

// Row 2 cut and pasted at D1 of a grid of four columns: the block D1:G1 reaches three columns
// past the last, and the grid grows to hold it, as a pasted copy makes it, so that every moved
// cell is one the grid shows and a formula that followed a moved cell (B3 follows B2 to E1)
// refers to a cell the paste wrote. Ctrl+Z takes the move and the added columns back, a redo
// brings both again.
TEST_F(FormulaGrid, ARowMovedPastTheLastColumnGrowsTheGridAndItsFormulasFollow) {
    Enter(1, 1, "2");
    Enter(2, 1, "=A1+1");
    Enter(2, 2, "4");
    Enter(3, 2, "=B2*B2");
    ASSERT_EQ(Shown(3, 2), "16");
    Click(2, 0);
    QTest::keyClick(Focus(), Qt::Key_X, Qt::ControlModifier);
    Click(1, 4);
    QTest::keyClick(Focus(), Qt::Key_V, Qt::ControlModifier);
    Paint();
    EXPECT_EQ(wnd_->GetColCount(), 7u);
    EXPECT_EQ(sheet_->GetFormulaText(1, 4), "=A1+1");
    EXPECT_EQ(Shown(1, 4), "3");
    EXPECT_EQ(Shown(1, 5), "4");
    EXPECT_EQ(sheet_->GetFormulaText(3, 2), "=E1*E1");
    EXPECT_EQ(Shown(3, 2), "16");
    EXPECT_EQ(Shown(2, 2), "");
    QTest::keyClick(Focus(), Qt::Key_Z, Qt::ControlModifier);
    Paint();
    EXPECT_EQ(wnd_->GetColCount(), 4u);
    EXPECT_EQ(Shown(2, 2), "4");
    EXPECT_EQ(sheet_->GetFormulaText(3, 2), "=B2*B2");
    EXPECT_EQ(Shown(3, 2), "16");
    EXPECT_EQ(Shown(1, 4), "");
    ASSERT_TRUE(wnd_->Redo());
    Paint();
    EXPECT_EQ(wnd_->GetColCount(), 7u);
    EXPECT_EQ(Shown(1, 5), "4");
    EXPECT_EQ(sheet_->GetFormulaText(3, 2), "=E1*E1");
}

// A formula typed over another comes off with Ctrl+Z, and its dependants follow.
TEST_F(FormulaGrid, CtrlZTakesATypedFormulaBack) {
    Enter(1, 1, "5");
    Enter(2, 1, "=A1*2");
    Enter(3, 1, "=A2+1");
    Enter(2, 1, "=A1+100");
    wnd_->Recalc(false);
    ASSERT_EQ(Shown(3, 1), "106");
    QTest::keyClick(Focus(), Qt::Key_Z, Qt::ControlModifier);
    Paint();
    EXPECT_EQ(sheet_->GetFormulaText(2, 1), "=A1*2");
    wnd_->Recalc(false);
    EXPECT_EQ(Shown(2, 1), "10");
    EXPECT_EQ(Shown(3, 1), "11");
    QTest::keyClick(Focus(), Qt::Key_R, Qt::ControlModifier);
    Paint();
    EXPECT_EQ(sheet_->GetFormulaText(2, 1), "=A1+100");
}

// Clearing cells with Delete, and a program's transaction rolled back, bring the formulas that
// read the cells up to date at once, as an undo does.
TEST_F(FormulaGrid, DependantsFollowAClearAndItsRollback) {
    Enter(1, 3, "100");
    Enter(2, 2, "=C1");
    wnd_->Recalc(false);
    ASSERT_EQ(Shown(2, 2), "100");
    Click(1, 3);
    QTest::keyClick(Focus(), Qt::Key_Delete);
    Paint();
    ASSERT_EQ(Shown(1, 3), "");
    EXPECT_NE(Shown(2, 2), "100");  // the cleared cell's old value is gone from its dependant
    QTest::keyClick(Focus(), Qt::Key_Z, Qt::ControlModifier);
    Paint();
    EXPECT_EQ(Shown(2, 2), "100");

    ASSERT_TRUE(wnd_->BeginTrans("clear and give up"));
    CGXRangeList cells;
    cells.AddTail(CGXRange(1, 3));
    ASSERT_TRUE(wnd_->ClearCells(cells, false));
    EXPECT_NE(Shown(2, 2), "100");
    wnd_->Rollback();
    EXPECT_EQ(Shown(1, 3), "100");
    EXPECT_EQ(Shown(2, 2), "100");
}

// A constant given a constraint ("=5;0" breaks it always) is checked after a recalculation as a
// formula's constraint is: the box counts it, and it is drawn red beside one that holds.
TEST_F(FormulaGrid, AConstantThatBreaksItsConstraintIsCountedAndDrawnRed) {
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
    sheet_->SetConstraintCheck(true);
    Enter(1, 1, "=5;0");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "There is 1 constraint violation!");
    Enter(2, 1, "=6;1");
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[1].text, "There is 1 constraint violation!");
    EXPECT_EQ(Shown(1, 1), "5");
    EXPECT_EQ(Shown(2, 1), "6");
    wnd_->Redraw(GX_INVALIDATE);
    const QImage image = Paint();
    const QRgb broken = CellColour(image, 1, 1);
    EXPECT_EQ(qRed(broken), 255);
    EXPECT_LT(qGreen(broken), 40);
    EXPECT_LT(qBlue(broken), 40);
    EXPECT_NE(CellColour(image, 2, 1), broken);
}

// A moved formula that reads nothing but where it stands is computed again at its new place,
// though no cell it refers to changed; undoing the move computes it at the old place again.
TEST_F(FormulaGrid, AMovedFormulaThatReadsItsOwnRowShowsTheNewRow) {
    Enter(1, 1, "=ROW()*10");
    ASSERT_EQ(Shown(1, 1), "10");
    ASSERT_TRUE(wnd_->MoveCells(CGXRange(1, 1), 3, 3));
    wnd_->Recalc(false);
    EXPECT_EQ(Shown(3, 3), "30");
    EXPECT_EQ(Shown(1, 1), "");
    ASSERT_TRUE(wnd_->Undo());
    EXPECT_EQ(Shown(1, 1), "10");
    EXPECT_EQ(Shown(3, 3), "");
}

// Rows moved (as a drag of their header does) or sorted carry their cells, and every formula's
// references follow the cells they read, wherever the move or the sort put them: a formula
// below the block reads the same inputs in their new rows, and a formula moved with its row
// reads the cell it read before. The oracle finds each input by its value, not by asking how
// the grid moves rows. Undo puts rows and formulas back.
TEST_F(FormulaGrid, FormulasFollowRowsMovedOrSorted) {
    const struct {
        const char* name;
        std::function<bool()> change;
    } cases[] = {
        {"move the first row down", [&] { return wnd_->MoveRows(1, 1, 3); }},
        {"move the last row up", [&] { return wnd_->MoveRows(3, 3, 1); }},
        {"sort descending",
         [&] {
             CGXSortInfoArray keys;
             keys.SetSize(1);
             keys[0].nRC = 1;
             keys[0].sortType = gxSortNumeric;
             keys[0].sortOrder = 1;
             return wnd_->SortRows(CGXRange().SetRows(1, 3), keys);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(1, 1, "1");
        Enter(2, 1, "10");
        Enter(3, 1, "100");
        Enter(4, 1, "1000");  // just past where a row moved down lands: it stays
        Enter(5, 2, "=A1+A2*2+A4*3");
        Enter(1, 3, "=A3");
        ASSERT_EQ(Shown(5, 2), "3021");
        ASSERT_EQ(Shown(1, 3), "100");
        ASSERT_TRUE(c.change());
        Paint();
        const auto rowOf = [&](const char* value) {
            for (ROWCOL r = 1; r <= 3; ++r)
                if (Shown(r, 1) == value)
                    return std::to_string(r);
            return std::string("?");
        };
        const std::string one = rowOf("1"), ten = rowOf("10"), hundred = rowOf("100");
        ASSERT_NE(one + ten + hundred, "123") << "the rows did not move";
        EXPECT_EQ(Shown(4, 1), "1000");
        EXPECT_EQ(sheet_->GetFormulaText(5, 2), "=A" + one + "+A" + ten + "*2+A4*3");
        EXPECT_EQ(Shown(5, 2), "3021");
        // The formula of the first row went where the row holding 1 went.
        const ROWCOL moved = static_cast<ROWCOL>(std::stoul(one));
        EXPECT_EQ(sheet_->GetFormulaText(moved, 3), "=A" + hundred);
        EXPECT_EQ(Shown(moved, 3), "100");
        QTest::keyClick(Focus(), Qt::Key_Z, Qt::ControlModifier);
        Paint();
        EXPECT_EQ(Shown(1, 1) + "," + Shown(2, 1) + "," + Shown(3, 1), "1,10,100");
        EXPECT_EQ(sheet_->GetFormulaText(5, 2), "=A1+A2*2+A4*3");
        EXPECT_EQ(sheet_->GetFormulaText(1, 3), "=A3");
        EXPECT_EQ(Shown(1, 3), "100");
    }
}

// Columns inserted, removed or moved carry their cells, and every formula's references follow
// the cells they read: A1 = 2, B1 = 7, C1 '=A1*10', D1 '=C1+1', A2 '=D1*2'. Undo puts the
// columns and the formulas back.
TEST_F(FormulaGrid, FormulasFollowColumnsInsertedRemovedOrMoved) {
    const struct {
        const char* name;
        std::function<bool()> change;
        const char* texts;   // A1|B1|C1|D1|E1|A2 as editing starts from them
        const char* values;  // the same cells as shown
    } cases[] = {
        {"insert a column at B", [&] { return wnd_->InsertCols(2, 1); }, "2||7|=A1*10|=D1+1|=E1*2",
         "2||7|20|21|42"},
        {"remove column B", [&] { return wnd_->RemoveCols(2, 2); }, "2|=A1*10|=B1+1|||=C1*2",
         "2|20|21|||42"},
        {"move column D before B", [&] { return wnd_->MoveCols(4, 4, 2); },
         "2|=D1+1|7|=A1*10||=B1*2", "2|21|7|20||42"},
    };
    wnd_->SetColCount(6, 0);
    const auto row = [&](std::function<std::string(ROWCOL, ROWCOL)> cell) {
        std::string out;
        for (ROWCOL col = 1; col <= 5; ++col) out += cell(1, col) + "|";
        return out + cell(2, 1);
    };
    const auto texts = [&] {
        return row([&](ROWCOL r, ROWCOL c) { return sheet_->GetFormulaText(r, c); });
    };
    const auto values = [&] { return row([&](ROWCOL r, ROWCOL c) { return Shown(r, c); }); };
    Enter(1, 1, "2");
    Enter(1, 2, "7");
    Enter(1, 3, "=A1*10");
    Enter(1, 4, "=C1+1");
    Enter(2, 1, "=D1*2");
    const std::string typed = texts();
    ASSERT_EQ(typed, "2|7|=A1*10|=C1+1||=D1*2");
    ASSERT_EQ(values(), "2|7|20|21||42");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.change());
        Paint();
        EXPECT_EQ(texts(), c.texts);
        EXPECT_EQ(values(), c.values);
        QTest::keyClick(Focus(), Qt::Key_Z, Qt::ControlModifier);
        Paint();
        EXPECT_EQ(texts(), typed);
        EXPECT_EQ(values(), "2|7|20|21||42");
        wnd_->SetColCount(6, 0);
    }
}

// Rows inserted inside a named range widen the name, as they widen a range written out in a
// formula: a sum over the name keeps its values and takes in what is typed into the new rows.
// Undo gives the name its rows back.
TEST_F(FormulaGrid, RowsInsertedInsideANamedRangeWidenIt) {
    for (ROWCOL row = 1; row <= 4; ++row) Enter(row, 1, std::to_string(row).c_str());
    ASSERT_TRUE(wnd_->SetRangeName("lamps", CGXRange(1, 1, 4, 1)));
    Enter(1, 2, "=SUM(lamps)");
    ASSERT_EQ(Shown(1, 2), "10");
    ASSERT_TRUE(wnd_->InsertRows(3, 2));
    Paint();
    CGXRange r;
    ASSERT_TRUE(sheet_->GetRangeName("lamps", r));
    EXPECT_EQ(r, CGXRange(1, 1, 6, 1));
    EXPECT_EQ(Shown(1, 2), "10");
    Enter(3, 1, "100");
    EXPECT_EQ(Shown(1, 2), "110");
    ASSERT_TRUE(wnd_->Undo());  // the typed value
    ASSERT_TRUE(wnd_->Undo());  // the inserted rows
    Paint();
    ASSERT_TRUE(sheet_->GetRangeName("lamps", r));
    EXPECT_EQ(r, CGXRange(1, 1, 4, 1));
    EXPECT_EQ(Shown(4, 1), "4");
    EXPECT_EQ(Shown(1, 2), "10");
}

// Worksheet functions typed into a cell over typed data show the values worked out by hand
// (the percentiles agree with Python's statistics.quantiles, method "inclusive"), at the edges
// where a plausible slip gives a plausible but wrong number: the weight between two sorted
// values, a "?" that must stand for exactly one character, a day count whose end day is kept,
// holidays on the first and the last day of a span, the year a fraction is counted in, the
// tie between equally long runs, a number text after blanks.
TEST_F(FormulaGrid, TypedWorksheetFunctionsShowTheValuesWorkedOutByHand) {
    fw::ScopedMessageBoxAnswers none({});
    // B3 holds the text " -12.5" (typed after an apostrophe): a blank, then a number.
    const char* inputs[][2] = {{"8", "ab"}, {"1", "abc"}, {"4", "' -12.5"}, {"2", ""}};
    for (ROWCOL row = 1; row <= 4; ++row) {
        Enter(row, 1, inputs[row - 1][0]);
        if (*inputs[row - 1][1] != '\0')
            Enter(row, 2, inputs[row - 1][1]);
    }
    Enter(1, 3, "36532");  // Friday 7 January 2000
    Enter(2, 3, "36528");  // Monday 3 January 2000
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        // Sorted 1, 2, 4, 8: h = 3 * 0.25 = 0.75 lies between 1 and 2: 1 + 0.75 * (2 - 1).
        {"=PERCENTILE(A1:A4,0.25)", "1.75"},
        // The third quartile: h = 3 * 0.75 = 2.25: 4 + 0.25 * (8 - 4).
        {"=QUARTILE(A1:A4,3)", "5"},
        // "?" is one character: "ab" is one short of the pattern, "abc" matches.
        {"=MATCH(\"ab?\",B1:B2,0)", "2"},
        // The 29th is not January's last day, so the 31st of March stays the 31st:
        // 2 months of 30 days + 31 - 29.
        {"=DAYS360(DATE(2001,1,29),DATE(2001,3,31))", "62"},
        // Monday to Friday is 5 working days; the holidays fall on the first and the last.
        {"=NETWORKDAYS(36528,36532,C1:C2)", "3"},
        // 1 July 1999 to 30 June 2000, both ends counted: 366 days over the 365 of 1999, the
        // start's year (the leap year is the end's).
        {"=YEARFRAC(DATE(1999,7,1),DATE(2000,6,30),1)", "1.0027397260274"},
        // Runs of 1 and of 2 are both two long: 2 comes first in the list, so 2 wins.
        {"=MODE(2,1,1,2)", "2"},
        // A text that reads as a number after its leading blanks counts; "ab" and "abc" do not.
        {"=SUM(B1:B3)", "-12.5"},
    };
    for (const auto& c : cases) {
        Enter(1, 4, c.formula);
        EXPECT_EQ(Shown(1, 4), c.shown) << c.formula;
    }
    for (const auto& box : none.asked) ADD_FAILURE() << box.text;
}

// A cell copied with Ctrl+C and pasted with Ctrl+V over cells that other formulas read: the
// readers show what the pasted cells hold, a number as it was, a formula computed where it
// lands, without a recalculation asked for.
TEST_F(FormulaGrid, FormulasThatReadPastedCellsFollowThePaste) {
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    Enter(1, 1, "5");
    Enter(2, 1, "7");
    Enter(1, 2, "=A1+1");
    Enter(3, 3, "=A2*10");
    Enter(4, 3, "=B2*100");
    ASSERT_EQ(Shown(3, 3), "70");
    // B2 is empty, and blanks are no number.
    ASSERT_EQ(Shown(4, 3), "Error!");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "Cell C4: ERROR:  non-numeric operand ");
    auto copyPaste = [&](ROWCOL fromRow, ROWCOL fromCol, ROWCOL toRow, ROWCOL toCol) {
        Click(fromRow, fromCol);
        QTest::keyClick(Focus(), Qt::Key_C, Qt::ControlModifier);
        Click(toRow, toCol);
        QTest::keyClick(Focus(), Qt::Key_V, Qt::ControlModifier);
        Paint();
    };
    copyPaste(1, 1, 2, 1);
    EXPECT_EQ(sheet_->GetFormulaText(2, 1), "5");
    EXPECT_EQ(Shown(3, 3), "50");
    copyPaste(1, 2, 2, 2);  // =A1+1 lands in B2 as =A2+1: 5 + 1
    EXPECT_EQ(sheet_->GetFormulaText(2, 2), "=A2+1");
    EXPECT_EQ(Shown(2, 2), "6");
    EXPECT_EQ(Shown(4, 3), "600");
    EXPECT_EQ(boxes.asked.size(), 1u);
}

// A program may switch the sheet to manual recalculation: typed inputs then wait, and the
// formulas that read them keep their results until the program recalculates. A formula typed
// meanwhile is computed as it is stored. Manual recalculation stays on after the program's
// recalculation, until it is switched off.
TEST_F(FormulaGrid, ManualRecalculationWaitsForTheProgramsRecalculation) {
    fw::ScopedMessageBoxAnswers none({});
    Enter(1, 1, "1");
    Enter(1, 2, "=A1+1");
    Enter(2, 2, "=B1*10");
    ASSERT_EQ(Shown(2, 2), "20");
    sheet_->SetManualRecalc(true);
    Enter(1, 1, "5");
    EXPECT_EQ(Shown(1, 1), "5");
    EXPECT_EQ(Shown(1, 2), "2");
    EXPECT_EQ(Shown(2, 2), "20");
    Enter(3, 2, "=A1*3");
    EXPECT_EQ(Shown(3, 2), "15");
    EXPECT_EQ(Shown(1, 2), "2");

    ASSERT_TRUE(wnd_->Recalc(true));
    Paint();
    EXPECT_EQ(Shown(1, 2), "6");
    EXPECT_EQ(Shown(2, 2), "60");
    Enter(1, 1, "7");
    EXPECT_EQ(Shown(1, 2), "6");
    EXPECT_EQ(Shown(3, 2), "15");

    sheet_->SetManualRecalc(false);
    Enter(1, 1, "8");
    EXPECT_EQ(Shown(1, 2), "9");
    EXPECT_EQ(Shown(2, 2), "90");
    EXPECT_EQ(Shown(3, 2), "24");
    for (const auto& box : none.asked) ADD_FAILURE() << box.text;
}

// What the grid paints after a typed change, of the cells that read it directly or through
// other formulas, is what a full repaint shows: the recalculation repaints every cell whose
// result it changed.
TEST_F(FormulaGrid, ARecalculationRepaintsEveryCellWhoseResultChanged) {
    fw::ScopedMessageBoxAnswers none({});
    Enter(1, 1, "1");
    Enter(1, 2, "=A1+1");
    Enter(1, 3, "=B1*2");
    Enter(3, 1, "=SUM(A1..C1)");
    Click(5, 4);
    Enter(1, 1, "5");
    Click(5, 4);
    const QImage painted = Paint();
    wnd_->Redraw(GX_INVALIDATE);
    const QImage full = Paint();
    // Inside the cell's lines: its background and text.
    auto inside = [&](const QImage& image, ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        return image.copy(r.left + 1, r.top + 1, r.right - r.left - 3, r.bottom - r.top - 3);
    };
    for (const auto& [row, col] : {std::pair<ROWCOL, ROWCOL>{1, 2}, {1, 3}, {3, 1}})
        EXPECT_TRUE(inside(painted, row, col) == inside(full, row, col)) << row << "," << col;
    EXPECT_EQ(Shown(1, 2), "6");
    EXPECT_EQ(Shown(1, 3), "12");
    EXPECT_EQ(Shown(3, 1), "23");
    for (const auto& box : none.asked) ADD_FAILURE() << box.text;
}

// A relative reference ("#{0,-1}": the cell above) reads whatever cell lies there when the
// formula is computed: a formula made of one follows a value typed into that cell, as one that
// names the cell does, and so do the formulas that read it.
TEST_F(FormulaGrid, AFormulaWithARelativeReferenceFollowsTheCellItReads) {
    fw::ScopedMessageBoxAnswers none({});
    Enter(1, 2, "4");
    Enter(2, 2, "=#{0,-1}*2");
    Enter(3, 2, "=B2+1");
    ASSERT_EQ(Shown(2, 2), "8");
    ASSERT_EQ(Shown(3, 2), "9");
    Enter(1, 2, "10");
    EXPECT_EQ(Shown(2, 2), "20");
    EXPECT_EQ(Shown(3, 2), "21");
    for (const auto& box : none.asked) ADD_FAILURE() << box.text;
}

// The current cell's control, idle on a formula cell, shows what the cell holds now: its result
// or, once an edit starts, its formula.
class CurrentCellAfterAChange : public FormulaGrid {
protected:
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(Focus(), key, mods);
        Paint();
    }
    // What the current cell's control holds, when it is still set up for the cell.
    std::string ControlText(ROWCOL row, ROWCOL col) {
        CGXControl* control = wnd_->GetCurrentCellControl();
        std::string text;
        if (control && control->IsInitFor(row, col))
            control->GetCurrentText(text);
        return text;
    }
};

// A row copied from another grid and pasted as styles over a row of this one, wider than it:
// adding the columns stores the current cell and lets its control go, and the recalculation
// that ends the paste gives the cell, which reads the pasted row, another result.
TEST_F(CurrentCellAfterAChange, AStylesPasteThatAddsColumnsLeavesNoOldResultInTheControl) {
    CGXGridWnd other;
    other.Create(nullptr, {0, 220, 420, 320}, 0, fw::WS_VISIBLE);
    other.SetParam(new CGXGridParam, true);
    other.Initialize();
    other.SetRowCount(1, 0);
    other.SetColCount(6, 0);
    for (ROWCOL c = 1; c <= 6; ++c)
        other.SetValueRange(CGXRange(1, c), std::to_string(10 * c), gxOverride, 0);
    Enter(2, 1, "2");
    Enter(5, 4, "=A2+5");
    Click(5, 4);
    ASSERT_EQ(ControlText(5, 4), "7");

    // The other grid's row copied by its header.
    const fw::Rect header = other.CalcRectFromRowCol(1, 0);
    QTest::mouseClick(&other, Qt::LeftButton, Qt::NoModifier,
                      QPoint((header.left + header.right) / 2, (header.top + header.bottom) / 2));
    QTest::keyClick(&other, Qt::Key_C, Qt::ControlModifier);
    Paint();
    // Row 2 selected by its header (D5 stays current) and the copy pasted over it.
    Click(2, 0);
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(wnd_->GetCurrentCell(row, col));
    ASSERT_EQ(std::make_pair(row, col), std::make_pair(ROWCOL(5), ROWCOL(4)));
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(wnd_->GetColCount(), 6u);
    ASSERT_EQ(Shown(2, 1), "10");
    ASSERT_EQ(Shown(5, 4), "15");
    // Set up for the cell, the control shows what the cell holds now.
    const std::string idle = ControlText(5, 4);
    EXPECT_TRUE(idle.empty() || idle == "15" || idle == "=A2+5") << idle;
    // An edit begun now starts from the formula.
    Key(Qt::Key_F2);
    EXPECT_EQ(ControlText(5, 4), "=A2+5");
    Key(Qt::Key_Escape);
}

// Redo, as the Edit menu runs it, with the current cell's editor open on its formula: the edit
// is stored first, which lets the control go, and the recalculation after the redo gives the
// cell another result.
TEST_F(CurrentCellAfterAChange, ARedoWithTheEditorOpenLeavesNoOldResultInTheControl) {
    Enter(1, 1, "1");
    Enter(1, 2, "=A1*2");
    Enter(1, 1, "5");
    Click(1, 2);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Shown(1, 2), "2");
    Key(Qt::Key_F2);
    ASSERT_EQ(ControlText(1, 2), "=A1*2");
    ASSERT_TRUE(wnd_->Redo());
    Paint();
    ASSERT_EQ(sheet_->GetFormulaText(1, 1), "5");
    ASSERT_EQ(Shown(1, 2), "10");
    const std::string idle = ControlText(1, 2);
    EXPECT_TRUE(idle.empty() || idle == "10" || idle == "=A1*2") << idle;
    Key(Qt::Key_F2);
    EXPECT_EQ(ControlText(1, 2), "=A1*2");
    Key(Qt::Key_Escape);
}

// --- every store leaves each formula showing what it computes ---------------------------------

// An evaluator of its own for the formulas the table below types (numbers, cell references,
// + - * /, parentheses, SUM over cells and ranges written A1:A3 or A1..A3): it reads only what
// the cells hold as typed, so a result the sheet kept from before cannot hide in it. An
// operand reads a cell as a number: an empty cell is 0 only where blanks count as zero, a text
// is no number. A sum reads each cell the aggregates' way: numbers, and texts that start as a
// number; it passes over empty cells and other texts.
class FreshEvaluation {
public:
    FreshEvaluation(std::function<std::string(ROWCOL, ROWCOL)> input, bool blanksAreZero)
        : input_(std::move(input)), blanksAreZero_(blanksAreZero) {}
    // The text a formula cell shows: its number, or "Error!".
    std::string Shown(ROWCOL row, ROWCOL col) {
        const std::optional<double> v = Cell(row, col, 0);
        if (!v)
            return "Error!";
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", *v);
        return buf;
    }

private:
    std::optional<double> Cell(ROWCOL row, ROWCOL col, int depth) {
        const std::string in = input_(row, col);
        if (in.empty())
            return blanksAreZero_ ? std::optional(0.0) : std::nullopt;
        if (in[0] == '\'' || depth > 50)
            return std::nullopt;
        if (in[0] != '=') {
            char* end = nullptr;
            const double d = std::strtod(in.c_str(), &end);
            return *end == '\0' ? std::optional<double>(d) : std::nullopt;
        }
        const std::string saved = std::exchange(text_, in.substr(1));
        const std::size_t savedPos = std::exchange(pos_, 0);
        const int savedDepth = std::exchange(depth_, depth + 1);
        std::optional<double> v = Sum();
        if (pos_ != text_.size())
            v.reset();
        text_ = saved, pos_ = savedPos, depth_ = savedDepth;
        return v;
    }
    // A cell as an aggregate reads it: nothing for an empty cell or a text that does not start
    // as a number; no result at all (the sum fails) for a formula that has none.
    std::optional<std::optional<double>> Aggregated(ROWCOL row, ROWCOL col) {
        const std::string in = input_(row, col);
        if (in.empty())
            return std::optional<double>();
        if (in[0] == '\'') {
            std::size_t i = 1;
            while (i < in.size() && in[i] == ' ') ++i;
            if (i < in.size() && in[i] == '-')
                ++i;
            if (i >= in.size() || !std::isdigit(static_cast<unsigned char>(in[i])))
                return std::optional<double>();
            return std::optional<double>(std::strtod(in.c_str() + 1, nullptr));
        }
        const std::optional<double> v = Cell(row, col, depth_);
        return v ? std::optional(v) : std::nullopt;
    }
    bool Eat(const char* token) {
        const std::size_t n = std::strlen(token);
        if (text_.compare(pos_, n, token) != 0)
            return false;
        pos_ += n;
        return true;
    }
    std::optional<double> Sum() {
        std::optional<double> v = Product();
        while (v && pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            const char op = text_[pos_++];
            const std::optional<double> r = Product();
            v = r ? std::optional<double>(op == '+' ? *v + *r : *v - *r) : std::nullopt;
        }
        return v;
    }
    std::optional<double> Product() {
        std::optional<double> v = Factor();
        while (v && pos_ < text_.size() && (text_[pos_] == '*' || text_[pos_] == '/')) {
            const char op = text_[pos_++];
            const std::optional<double> r = Factor();
            v = r && (op == '*' || *r != 0) ? std::optional<double>(op == '*' ? *v * *r : *v / *r)
                                            : std::nullopt;
        }
        return v;
    }
    // A1, $A$1: the row and column, or nothing.
    std::optional<std::pair<ROWCOL, ROWCOL>> Ref() {
        Eat("$");
        if (pos_ >= text_.size() || !std::isupper(static_cast<unsigned char>(text_[pos_])))
            return std::nullopt;
        const ROWCOL col = ROWCOL(text_[pos_++] - 'A' + 1);
        Eat("$");
        ROWCOL row = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
            row = row * 10 + ROWCOL(text_[pos_++] - '0');
        return row ? std::optional(std::make_pair(row, col)) : std::nullopt;
    }
    std::optional<double> Factor() {
        if (Eat("(")) {
            const std::optional<double> v = Sum();
            return Eat(")") ? v : std::nullopt;
        }
        if (Eat("SUM(")) {
            double total = 0;
            do {
                const auto a = Ref();
                auto b = a;
                if (a && (Eat(":") || Eat("..")))
                    b = Ref();
                if (!a || !b)
                    return std::nullopt;
                for (ROWCOL r = std::min(a->first, b->first); r <= std::max(a->first, b->first);
                     ++r)
                    for (ROWCOL c = std::min(a->second, b->second);
                         c <= std::max(a->second, b->second); ++c) {
                        const auto v = Aggregated(r, c);
                        if (!v)
                            return std::nullopt;
                        total += v->value_or(0.0);
                    }
            } while (Eat(","));
            return Eat(")") ? std::optional(total) : std::nullopt;
        }
        if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            char* end = nullptr;
            const double d = std::strtod(text_.c_str() + pos_, &end);
            pos_ = std::size_t(end - text_.c_str());
            return d;
        }
        const auto ref = Ref();
        return ref ? Cell(ref->first, ref->second, depth_) : std::nullopt;
    }

    std::function<std::string(ROWCOL, ROWCOL)> input_;
    std::string text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    bool blanksAreZero_;
};

// What the cell holds as typed, where a test asks for it after an action.
struct TypedCell {
    ROWCOL row, col;
    const char* input;
};

struct StoreAction {
    const char* name;
    std::function<void(class FormulaStores&)> run;
    std::vector<TypedCell> holds;
};

// A1..A3 = 1, 2, 3 typed; formulas in B1 and column C read them, C4 reads other formulas.
class FormulaStores : public FormulaGrid {
protected:
    void SetUp() override {
        FormulaGrid::SetUp();
        wnd_->SetRowCount(8, 0);
        wnd_->GetParam()->m_bExcelLikeFill = true;
        wnd_->GetParam()->m_bExcelLikeSelectionFrame = true;
        Enter(1, 1, "1");
        Enter(2, 1, "2");
        Enter(3, 1, "3");
        Enter(1, 2, "=A1*2");
        Enter(1, 3, "=SUM(A1:A3)");
        Enter(2, 3, "=A1*2");
        Enter(3, 3, "=SUM(A3..A5)");
        Enter(4, 3, "=C1+C2");
    }

public:
    using FormulaGrid::Click;
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(Focus(), key, mods);
        Paint();
    }
    void Paste(ROWCOL row, ROWCOL col, const std::string& text) {
        {
            fw::Clipboard clip;
            clip.Empty();
            clip.SetText(text);
        }
        Click(row, col);
        Key(Qt::Key_V, Qt::ControlModifier);
    }
    QPoint At(ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(wnd_.get(), (from + to) / 2);
        QTest::mouseMove(wnd_.get(), to);
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, to);
        Paint();
    }
    // Selects the cell and drags its fill handle down to `row`.
    void FillDown(ROWCOL from, ROWCOL col, ROWCOL row) {
        Click(from, col);
        wnd_->SelectRange(CGXRange(from, col), true, true);
        const fw::Rect r = wnd_->CalcRectFromRowCol(from, col);
        Drag({r.right - 2, r.bottom - 2}, At(row, col));
    }
    void ReplaceAll(const char* find, const char* replacement) {
        CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
        s.findText = find;
        s.replaceText = replacement;
        wnd_->ShowFindReplaceDialog(false);
        ASSERT_NE(s.dialog, nullptr);
        s.dialog->PressReplaceAll();
        s.dialog.reset();
        Paint();
    }
    CGXGridWnd& Grid() { return *wnd_; }
    std::string Typed(ROWCOL row, ROWCOL col) { return sheet_->GetFormulaText(row, col); }
};

const std::vector<StoreAction>& StoreActions() {
    using F = FormulaStores;
    static const std::vector<StoreAction> actions = {
        {"pasteBlock", [](F& f) { f.Paste(1, 1, "5\r\n6\r\n7\r\n"); }, {{2, 1, "6"}}},
        {"undoPaste", [](F& f) { f.Key(Qt::Key_Z, Qt::ControlModifier); }, {{2, 1, "2"}}},
        {"redoPaste", [](F& f) { f.Key(Qt::Key_R, Qt::ControlModifier); }, {{2, 1, "6"}}},
        {"pasteOneCell", [](F& f) { f.Paste(1, 1, "9"); }, {{1, 1, "9"}}},
        {"replaceAll", [](F& f) { f.ReplaceAll("6", "60"); }, {{2, 1, "60"}}},
        {"undoReplace", [](F& f) { f.Key(Qt::Key_Z, Qt::ControlModifier); }, {{2, 1, "6"}}},
        {"redoReplace", [](F& f) { f.Key(Qt::Key_R, Qt::ControlModifier); }, {{2, 1, "60"}}},
        // A filled copy of a number is the number; of a formula, the formula moved along.
        {"fillNumber", [](F& f) { f.FillDown(1, 1, 4); }, {{2, 1, "9"}, {4, 1, "9"}}},
        {"undoFill", [](F& f) { f.Key(Qt::Key_Z, Qt::ControlModifier); }, {{4, 1, ""}}},
        {"redoFill", [](F& f) { f.Key(Qt::Key_R, Qt::ControlModifier); }, {{4, 1, "9"}}},
        {"fillFormula", [](F& f) { f.FillDown(1, 2, 3); }, {{2, 2, "=A2*2"}, {3, 2, "=A3*2"}}},
        {"moveRows",
         [](F& f) {
             f.Click(1, 0);
             f.Drag(f.At(1, 0), f.At(4, 0));
         },
         {{3, 1, "9"}}},
        {"undoMove", [](F& f) { f.Key(Qt::Key_Z, Qt::ControlModifier); }, {{1, 1, "9"}}},
        {"clear",
         [](F& f) {
             f.Click(2, 1);
             f.Key(Qt::Key_Delete);
         },
         {{2, 1, ""}}},
        {"undoClear", [](F& f) { f.Key(Qt::Key_Z, Qt::ControlModifier); }, {{2, 1, "9"}}},
        {"cutAndPaste",
         [](F& f) {
             f.Click(1, 1);
             f.Key(Qt::Key_X, Qt::ControlModifier);
             f.Click(1, 4);
             f.Key(Qt::Key_V, Qt::ControlModifier);
         },
         {{1, 1, ""}, {1, 4, "9"}}},
        {"undoCut", [](F& f) { f.Key(Qt::Key_Z, Qt::ControlModifier); }, {{1, 1, "9"}}},
        {"pasteStyles",
         [](F& f) {
             f.Grid().SetValueRange(CGXRange(5, 4), "40", gxOverride, 0);
             f.Grid().m_nClipboardFlags = GX_DNDSTYLES;
             f.Click(5, 4);
             f.Key(Qt::Key_C, Qt::ControlModifier);
             f.Click(3, 1);
             f.Key(Qt::Key_V, Qt::ControlModifier);
         },
         {{3, 1, "40"}}},
        {"undoStyles", [](F& f) { f.Key(Qt::Key_Z, Qt::ControlModifier); }, {{3, 1, "9"}}},
        {"sort",
         [](F& f) {
             CGXSortInfoArray keys;
             keys.SetSize(1);
             keys[0].nRC = 1;
             keys[0].sortOrder = 1;  // descending
             f.Grid().SortRows(CGXRange().SetRows(1, 4), keys, 0);
         },
         {}},
        {"undoSort", [](F& f) { f.Key(Qt::Key_Z, Qt::ControlModifier); }, {}},
        {"insertRow", [](F& f) { f.Grid().InsertRows(2, 1); }, {{2, 1, ""}}},
        {"removeRow", [](F& f) { f.Grid().RemoveRows(2, 2); }, {{2, 1, "9"}}},
        {"undoRemove", [](F& f) { f.Key(Qt::Key_Z, Qt::ControlModifier); }, {}},
        {"programStore",
         [](F& f) { f.Grid().SetValueRange(CGXRange(1, 1), "1000", gxOverride, 0); },
         {{1, 1, "1000"}}},
    };
    return actions;
}

// After each action, every formula shows what a fresh evaluation of the sheet gives.
TEST_F(FormulaStores, EveryStoreLeavesFormulasShowingWhatTheyCompute) {
    FreshEvaluation fresh([this](ROWCOL r, ROWCOL c) { return Typed(r, c); },
                          sheet_->GetBlanksAreZero());
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    for (const StoreAction& action : StoreActions()) {
        SCOPED_TRACE(action.name);
        action.run(*this);
        for (const TypedCell& cell : action.holds) {
            EXPECT_EQ(Typed(cell.row, cell.col), cell.input) << cell.row << "," << cell.col;
        }
        for (ROWCOL r = 1; r <= wnd_->GetRowCount(); ++r) {
            for (ROWCOL c = 1; c <= wnd_->GetColCount(); ++c) {
                if (Typed(r, c).rfind('=', 0) != 0)
                    continue;
                EXPECT_EQ(Shown(r, c), fresh.Shown(r, c))
                    << "R" << r << "C" << c << " " << Typed(r, c);
            }
        }
    }
}

}  // namespace

// Removing a row (column) rewrites the formulas that point below or into it; undo must give back
// the very formula text and value, and redo the rewritten one.
struct RemovedLineFormulaCase {
    const char* name;
    bool rows;            // remove row 5 (else column E)
    const char* formula;  // in B1, over A4 = 4 .. A10 = 10 (D2 = 4 .. J2 = 10)
    const char* afterRemoval;
    const char* value;
};

class FormulaRemovalUndo : public FormulaGrid,
                           public ::testing::WithParamInterface<RemovedLineFormulaCase> {};

TEST_P(FormulaRemovalUndo, UndoGivesTheFormulaAndItsValueBack) {
    const RemovedLineFormulaCase& c = GetParam();
    wnd_->SetRowCount(12, 0);
    wnd_->SetColCount(12, 0);
    for (ROWCOL i = 4; i <= 10; ++i) {
        const CGXRange at = c.rows ? CGXRange(i, 1) : CGXRange(2, i);
        ASSERT_TRUE(wnd_->SetValueRange(at, std::to_string(i), gxOverride, 0, 1));
    }
    ASSERT_TRUE(wnd_->SetValueRange(CGXRange(1, 2), c.formula, gxOverride, 0, 1));
    wnd_->Recalc(true);
    ASSERT_EQ(Shown(1, 2), c.value);
    auto fifth = [&] { return c.rows ? Shown(5, 1) : Shown(2, 5); };
    ASSERT_TRUE(c.rows ? wnd_->RemoveRows(5, 5) : wnd_->RemoveCols(5, 5));
    wnd_->Recalc(true);
    EXPECT_EQ(sheet_->GetFormulaText(1, 2), c.afterRemoval);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(wnd_->Undo());
        wnd_->Recalc(true);
        EXPECT_EQ(sheet_->GetFormulaText(1, 2), c.formula) << "round " << round;
        EXPECT_EQ(Shown(1, 2), c.value) << "round " << round;
        EXPECT_EQ(fifth(), "5") << "round " << round;
        ASSERT_TRUE(wnd_->Redo());
        wnd_->Recalc(true);
        EXPECT_EQ(sheet_->GetFormulaText(1, 2), c.afterRemoval) << "round " << round;
        EXPECT_EQ(fifth(), "6") << "round " << round;
    }
}

// A reference into the removed line keeps its number and so reads the line that moved up.
INSTANTIATE_TEST_SUITE_P(
    Lines, FormulaRemovalUndo,
    ::testing::Values(
        RemovedLineFormulaCase{"rowBelow", true, "=A10", "=A9", "10"},
        RemovedLineFormulaCase{"rowInto", true, "=A5*2", "=A5*2", "10"},
        RemovedLineFormulaCase{"rowAcross", true, "=SUM(A4..A6)", "=SUM(A4..A5)", "15"},
        RemovedLineFormulaCase{"colRight", false, "=J2", "=I2", "10"},
        RemovedLineFormulaCase{"colInto", false, "=E2*2", "=E2*2", "10"},
        RemovedLineFormulaCase{"colAcross", false, "=SUM(D2..F2)", "=SUM(D2..E2)", "15"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A formula over the first two of three inputs whose lines a command reorders sums what lies in
// those two cells afterwards: the range itself stays where it was (its first line does not move).
struct ReorderCase {
    const char* name;
    bool rows;  // inputs in A1..A3, else in A1..C1
    std::function<bool(CGXGridWnd&)> change;
    const char* inputs;  // the three inputs as shown afterwards
    const char* result;  // what the formula shows afterwards
};

TEST_F(FormulaGrid, AFormulaOverPartOfAReorderedBlockReadsItsNewCells) {
    fw::ScopedMessageBoxAnswers none({});
    CGXSortInfoArray keys;
    keys.SetSize(1);
    keys[0].nRC = 1;
    keys[0].sortType = gxSortNumeric;
    keys[0].sortOrder = 0;  // ascending
    const ReorderCase cases[] = {
        {"sort rows", true,
         [&](CGXGridWnd& g) { return g.SortRows(CGXRange().SetRows(1, 3), keys); }, "1,2,30", "3"},
        {"row 2 moved below row 3", true, [](CGXGridWnd& g) { return g.MoveRows(2, 2, 3); },
         "30,2,1", "32"},
        {"row 3 moved above row 2", true, [](CGXGridWnd& g) { return g.MoveRows(3, 3, 2); },
         "30,2,1", "32"},
        {"sort columns", false,
         [&](CGXGridWnd& g) { return g.SortCols(CGXRange().SetCols(1, 3), keys); }, "1,2,30", "3"},
        {"column B moved right of C", false, [](CGXGridWnd& g) { return g.MoveCols(2, 2, 3); },
         "30,2,1", "32"},
    };
    for (const ReorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto at = [&](ROWCOL i) {
            return c.rows ? std::pair<ROWCOL, ROWCOL>{i, 1} : std::pair<ROWCOL, ROWCOL>{1, i};
        };
        auto inputs = [&] {
            std::string out;
            for (ROWCOL i = 1; i <= 3; ++i)
                out += (i > 1 ? "," : "") + Shown(at(i).first, at(i).second);
            return out;
        };
        const char* formula = c.rows ? "=SUM(A1..A2)" : "=SUM(A1..B1)";
        const char* values[] = {"30", "1", "2"};
        for (ROWCOL i = 1; i <= 3; ++i) Enter(at(i).first, at(i).second, values[i - 1]);
        Enter(5, 4, formula);
        ASSERT_EQ(Shown(5, 4), "31");
        ASSERT_TRUE(c.change(*wnd_));
        Paint();
        EXPECT_EQ(inputs(), c.inputs);
        EXPECT_EQ(sheet_->GetFormulaText(5, 4), formula);
        EXPECT_EQ(Shown(5, 4), c.result);
        QTest::keyClick(Focus(), Qt::Key_Z, Qt::ControlModifier);
        Paint();
        EXPECT_EQ(inputs(), "30,1,2");
        EXPECT_EQ(Shown(5, 4), "31");
        wnd_->SetRowCount(6, 0);
        wnd_->SetColCount(4, 0);
    }
    for (const auto& box : none.asked) ADD_FAILURE() << box.text;
}

// A running total ("$A$1" fixed, the second corner relative) copied or filled down keeps its
// first corner and moves its second: each copy sums from the top to its own row.
TEST_F(FormulaStores, ARunningTotalCopiedOrFilledDownSumsToItsOwnRow) {
    fw::ScopedMessageBoxAnswers none({});
    Enter(1, 4, "=SUM($A$1..A1)");
    ASSERT_EQ(Shown(1, 4), "1");
    Click(1, 4);
    Key(Qt::Key_C, Qt::ControlModifier);
    Click(3, 4);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Typed(3, 4), "=SUM($A$1..A3)");
    EXPECT_EQ(Shown(3, 4), "6");
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Typed(3, 4), "");
    FillDown(1, 4, 3);
    EXPECT_EQ(Typed(2, 4), "=SUM($A$1..A2)");
    EXPECT_EQ(Typed(3, 4), "=SUM($A$1..A3)");
    EXPECT_EQ(Shown(2, 4) + "," + Shown(3, 4), "3,6");
    // The mirror image: the first corner relative, the second fixed.
    Enter(5, 4, "=SUM(A1..$A$3)");
    FillDown(5, 4, 6);
    EXPECT_EQ(Typed(6, 4), "=SUM(A2..$A$3)");
    EXPECT_EQ(Shown(6, 4), "5");
    for (const auto& box : none.asked) ADD_FAILURE() << box.text;
}

// 100 references to FAN9 make a formula of 500 characters; two rows further down each reads
// FAN11, and the formula needs 600, more than a typed formula may hold. Filled, the copy is
// refused as typing it would be; it does not land with its references left where they were.
// Pasted, the copy is made by the sheet itself: it edits and saves as the formula it is.
TEST_F(FormulaStores, AFormulaMadeTooLongByMovedReferencesIsNeitherMisplacedNorLost) {
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    auto formula = [](const char* ref) {
        std::string text = std::string("=") + ref;
        for (int i = 1; i < 100; ++i) text += std::string("+") + ref;
        return text;
    };
    ASSERT_EQ(formula("FAN9").size(), 500u);
    ASSERT_TRUE(sheet_->SetFormulaInput(1, 4, formula("FAN9")));
    ASSERT_EQ(Typed(1, 4), formula("FAN9"));
    FillDown(1, 4, 3);
    EXPECT_EQ(Typed(3, 4), "");
    EXPECT_EQ(Shown(3, 4), "");

    Click(1, 4);
    Key(Qt::Key_C, Qt::ControlModifier);
    Click(3, 4);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Typed(3, 4), formula("FAN11"));
    ASSERT_TRUE(sheet_->SetNumberValue(11, 4096, 2));  // FAN11, far outside the grid
    sheet_->Recalc(true);
    EXPECT_EQ(Shown(3, 4), "200");

    std::vector<std::uint8_t> bytes;
    {
        fw::Archive ar(fw::StoreTo{bytes});
        sheet_->Serialize(ar);
    }
    CGXFormulaSheet loaded;
    {
        fw::Archive ar(fw::LoadFrom{bytes});
        loaded.Serialize(ar);
    }
    EXPECT_EQ(loaded.GetFormulaText(3, 4), formula("FAN11"));
    EXPECT_EQ(loaded.GetValueText(3, 4), "200");
}

// A formula that joins texts shows its input as typed now, also when only the end of a long
// text changed: "lamp rig 1" and "lamp rig 2" share their first nine characters.
TEST_F(FormulaGrid, AJoinedTextFollowsEveryCharacterOfItsInput) {
    fw::ScopedMessageBoxAnswers none({});
    Enter(1, 1, "lamp");
    Enter(1, 2, "=A1&\"!\"");
    ASSERT_EQ(Shown(1, 2), "lamp!");
    for (const char* typed : {"lamp rig 1", "lamp rig 2", "lamp rig 12", "lamp rig 1", "lamp"}) {
        SCOPED_TRACE(typed);
        Enter(1, 1, typed);
        EXPECT_EQ(Shown(1, 2), std::string(typed) + "!");
    }
    for (const auto& box : none.asked) ADD_FAILURE() << box.text;
}

// A relative reference ("#{0,-1}", the cell above) reads the cell that lies above it after rows
// are inserted or removed between them, and so do the formulas that read it.
TEST_F(FormulaGrid, ARelativeReferenceReadsItsNewNeighbourAfterRowsChange) {
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK, fw::IDOK});
    wnd_->SetRowCount(8, 0);
    Enter(1, 2, "4");
    Enter(2, 2, "5");
    Enter(3, 2, "=#{0,-1}*2");
    Enter(4, 2, "=B3+1");
    ASSERT_EQ(Shown(3, 2) + "," + Shown(4, 2), "10,11");
    ASSERT_TRUE(wnd_->RemoveRows(2, 2));
    Paint();
    EXPECT_EQ(sheet_->GetFormulaText(3, 2), "=B2+1");
    EXPECT_EQ(Shown(2, 2) + "," + Shown(3, 2), "8,9");
    QTest::keyClick(Focus(), Qt::Key_Z, Qt::ControlModifier);
    Paint();
    EXPECT_EQ(Shown(3, 2) + "," + Shown(4, 2), "10,11");
    ASSERT_TRUE(wnd_->InsertRows(3, 1));
    Paint();
    // The cell above is the inserted empty row now, and blanks are no number.
    EXPECT_EQ(Shown(4, 2) + "," + Shown(5, 2), "Error!,Error!");
    Enter(3, 2, "7");
    EXPECT_EQ(Shown(4, 2) + "," + Shown(5, 2), "14,15");
}

// The current cell left idle on a formula while an undo, a redo and a program's store change the
// cell it reads: its control shows the result the cell has now, never the one it was set up
// with.
TEST_F(CurrentCellAfterAChange, AnIdleFormulaCellShowsWhatAChangeOfItsInputGaveIt) {
    fw::ScopedMessageBoxAnswers none({});
    Enter(1, 1, "1");
    Enter(1, 2, "=A1*2");
    Enter(1, 1, "5");
    Click(1, 2);
    ASSERT_EQ(ControlText(1, 2), "10");
    const struct {
        const char* name;
        std::function<void()> change;
        const char* shown;
    } steps[] = {
        {"undo", [&] { Key(Qt::Key_Z, Qt::ControlModifier); }, "2"},
        {"redo", [&] { Key(Qt::Key_R, Qt::ControlModifier); }, "10"},
        {"program store",
         [&] {
             ASSERT_TRUE(wnd_->SetValueRange(CGXRange(1, 1), "7", gxOverride, 0));
             Paint();
         },
         "14"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(wnd_->GetCurrentCell(row, col));
        ASSERT_EQ(std::make_pair(row, col), std::make_pair(ROWCOL(1), ROWCOL(2)));
        ASSERT_EQ(Shown(1, 2), step.shown);
        const std::string idle = ControlText(1, 2);
        EXPECT_TRUE(idle.empty() || idle == step.shown) << idle;
    }
    for (const auto& box : none.asked) ADD_FAILURE() << box.text;
}

}  // namespace

namespace {

// A program that takes the values out of cells (a value excluded from their styles) empties a
// cell that keeps a style of its own, with its format, and the formulas that read it follow.
TEST_F(FormulaGrid, AValueExcludedByAProgramEmptiesTheCellAndKeepsItsFormat) {
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK});
    Enter(1, 1, "12");
    Enter(2, 1, "3");
    Enter(1, 2, "=SUM(A1..A2)");
    ASSERT_EQ(Shown(1, 2), "15");
    ASSERT_TRUE(sheet_->SetFormat(1, 1, 3, 2));
    CGXStyle value;
    value.SetValue("");
    ASSERT_TRUE(wnd_->SetStyleRange(CGXRange(1, 1, 2, 1), &value, gxExclude));
    Paint();
    EXPECT_EQ(Shown(1, 1) + "," + Shown(2, 1), ",");
    unsigned places = 0;
    EXPECT_EQ(sheet_->GetFormat(1, 1, &places), 3u);
    EXPECT_EQ(places, 2u);
    EXPECT_EQ(Shown(1, 2), "0");
    EXPECT_TRUE(boxes.asked.empty());
}

}  // namespace

namespace {

// Options a program switches on a sheet the user has typed into show at the grid's next
// recalculation: blank cells read as zero (and as no number again once switched back), and a
// cycle that may iterate shows its numbers in place of "Cycle!".
TEST_F(FormulaGrid, OptionsAProgramSwitchesShowAtTheNextRecalculation) {
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK, fw::IDOK, fw::IDOK});
    const auto switched = [&](const std::function<void()>& option) {
        option();
        ASSERT_TRUE(wnd_->Recalc(false));
        Paint();
    };
    Enter(1, 2, "=A1+1");
    ASSERT_EQ(Shown(1, 2), "Error!");
    switched([&] { sheet_->SetBlanksAreZero(true); });
    EXPECT_EQ(Shown(1, 2), "1");

    Enter(3, 1, "=B3+1");
    Enter(3, 2, "=A3");
    ASSERT_EQ(Shown(3, 1) + "," + Shown(3, 2), "Cycle!,Cycle!");
    switched([&] { sheet_->SetIterationLimit(10); });
    for (ROWCOL col : {1, 2}) {
        const std::string shown = Shown(3, col);
        EXPECT_TRUE(!shown.empty() && std::isdigit(static_cast<unsigned char>(shown[0]))) << shown;
    }

    switched([&] { sheet_->SetBlanksAreZero(false); });
    EXPECT_EQ(Shown(1, 2), "Error!");
}

}  // namespace

namespace {

// A money format shows a cell's number as an amount, but a cell in a cycle shows "Cycle!": the
// number it held before is no value to show. (It was drawn as "$0.00 ".)
TEST_F(FormulaGrid, ACycleInAMoneyCellShowsCycleNotAnAmount) {
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
    ASSERT_TRUE(sheet_->SetFormat(5, 1, 4, 2));
    ASSERT_TRUE(sheet_->SetFormat(6, 1, 4, 2));
    Enter(6, 1, "=2*3");
    // The cell held a number before its formula closed the cycle.
    Enter(5, 1, "7");
    Enter(5, 2, "=A5");
    Enter(5, 1, "=B5+1");
    Paint();
    const auto drawn = [&](ROWCOL row, ROWCOL col) {
        const std::unique_ptr<CGXStyle> style = wnd_->CreateStyle();
        wnd_->ComposeStyleRowCol(row, col, style.get());
        std::string text;
        wnd_->GetControl(row, col)->GetControlText(text, row, col, nullptr, *style);
        return text;
    };
    EXPECT_EQ(drawn(6, 1), "$6.00 ");
    EXPECT_EQ(drawn(5, 1), "Cycle!");
    EXPECT_EQ(drawn(5, 2), "Cycle!");
}

}  // namespace
