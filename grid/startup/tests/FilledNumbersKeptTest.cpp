// A number filled down by the fill handle in a formula grid lands as the very number it copies,
// every digit of it, not as the shorter text the cell shows.
#include "framework/dialogs/MessageBox.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

// Named, not anonymous: the test files of a folder are built together.
namespace filled_numbers_kept {

class FilledNumbersKept : public started_grid::StartedFormulaGrid {
protected:
    void SetUp() override {
        started_grid::GridShape shape;
        shape.cols = 4;
        shape.colWidth = 100;
        shape.rect = {0, 0, 420, 200};
        StartFormulaGrid(shape);
        wnd_->GetParam()->m_nEnterKeyAction = GX_DOWN;
        wnd_->GetParam()->m_bExcelLikeFill = true;
        wnd_->GetParam()->m_bExcelLikeSelectionFrame = true;
        Paint();
    }
    void Paint() {
        QCoreApplication::processEvents();
        for (int i = 0; i < 3 && wnd_->GetUpdateRect(nullptr); ++i) wnd_->UpdateWindow();
    }
    QPoint At(ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Enter(ROWCOL row, ROWCOL col, const char* text) {
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier, At(row, col));
        Paint();
        for (QChar c : QString::fromUtf8(text)) {
            QTest::keyClicks(Focus(), QString(c));
            Paint();
        }
        QTest::keyClick(Focus(), Qt::Key_Return);
        Paint();
    }
    // Selects the cell and drags its fill handle down to `row`.
    void FillDown(ROWCOL from, ROWCOL col, ROWCOL row) {
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier, At(from, col));
        Paint();
        wnd_->SelectRange(CGXRange(from, col), true, true);
        const fw::Rect r = wnd_->CalcRectFromRowCol(from, col);
        const QPoint handle(r.right - 2, r.bottom - 2), to = At(row, col);
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, handle);
        QTest::mouseMove(wnd_.get(), (handle + to) / 2);
        QTest::mouseMove(wnd_.get(), to);
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, to);
        Paint();
    }
};

// Amounts with more significant digits than a cell shows (15 and 17): the filled cells equal
// the typed one, and a formula comparing them says so.
TEST_F(FilledNumbersKept, AFilledNumberEqualsTheNumberItCopies) {
    fw::ScopedMessageBoxAnswers none({});
    for (const char* typed : {"1234567890123.45", "0.12345678901234567"}) {
        SCOPED_TRACE(typed);
        Enter(1, 1, typed);
        FillDown(1, 1, 3);
        Enter(1, 2, "=(A3==A1)+(A3-A1)");
        const double number = std::strtod(typed, nullptr);
        EXPECT_EQ(sheet_->GetNumberValue(2, 1), number);
        EXPECT_EQ(sheet_->GetNumberValue(3, 1), number);
        EXPECT_EQ(wnd_->GetValueRowCol(1, 2), "1");
    }
    for (const auto& box : none.asked) ADD_FAILURE() << box.text;
}

}  // namespace filled_numbers_kept
