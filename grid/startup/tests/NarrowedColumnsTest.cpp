// A cell whose column the user narrowed to nothing is still the current cell and still takes
// the keyboard: the grid hands the keys to its control, which is then active without ever
// being drawn over the cell. What it takes and holds must be the cell's own all the same: its
// length limit, its list's lines, the cell itself after its row moved.
#include "framework/persist/Clipboard.h"
#include "grid/controls/CGXListBox.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/startup/tests/StartedGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

// Named, not anonymous: the test files of a folder are built together.
namespace narrowed_columns {

class NarrowedColumns : public started_grid::StartedGrid {
protected:
    void SetUp() override { StartGrid({.rows = 8, .cols = 4, .colWidth = 80}); }
    // The user drags the column's right edge in its header to the left, past its left edge.
    void NarrowToNothing(ROWCOL col) {
        const fw::Rect header = wnd_->CalcRectFromRowCol(0, col);
        const QPoint edge(header.right - 2, (header.top + header.bottom) / 2);
        const QPoint to = edge - QPoint(header.right - header.left + 10, 0);
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, edge);
        QTest::mouseMove(wnd_.get(), (edge + to) / 2);
        QTest::mouseMove(wnd_.get(), to);
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, to);
        wnd_->UpdateWindow();
        ASSERT_EQ(wnd_->GetColWidth(col), 0);
    }
    void Type(const QString& text) {
        // A character beyond the first plane comes as one key event carrying both halves of
        // its pair, as a keyboard or an input method gives it.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() ? 2 : 1;
            const QString ch = text.mid(i, n);
            i += n - 1;
            QTest::sendKeyEvent(QTest::Press, Focus(), Qt::Key_unknown, ch, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, Focus(), Qt::Key_unknown, ch, Qt::NoModifier);
            wnd_->UpdateWindow();
        }
    }
    std::string Stored(ROWCOL row, ROWCOL col) { return wnd_->GetValueRowCol(row, col); }
};

// Column 1 takes at most four characters, column 2 at most two, column 3 any number; the cell
// of column 1 edited after one of the others keeps its own limit, also with the emoji that
// brings it to four.
TEST_F(NarrowedColumns, ATypedCellKeepsItsOwnLengthLimit) {
    CGXStyle four, two;
    four.SetMaxLength(4);
    two.SetMaxLength(2);
    wnd_->SetStyleRange(CGXRange().SetCols(1, 1), &four);
    wnd_->SetStyleRange(CGXRange().SetCols(2, 2), &two);
    const int width = wnd_->GetColWidth(1);
    for (ROWCOL before : {ROWCOL{3}, ROWCOL{2}}) {
        SCOPED_TRACE(before);
        // Column 1 back as it was (narrowed to nothing, it was hidden).
        wnd_->HideCols(1, 1, false);
        wnd_->SetColWidth(1, 1, width);
        ClickCell(before, before);
        Type("xy");
        Key(Qt::Key_Return);
        ASSERT_EQ(Stored(before, before), "xy");
        ClickCell(before, 1);
        NarrowToNothing(1);
        ASSERT_TRUE(wnd_->IsCurrentCell(before, 1));
        Type(QString::fromUtf8("abc😀 "));
        Key(Qt::Key_Down);
        EXPECT_EQ(Stored(before, 1), "abc😀");
    }
}

// Backspace on the list cell activates it: its active text is its own line, and a line pasted
// into it then is the one it keeps.
TEST_F(NarrowedColumns, AListCellMadeActiveHoldsItsLines) {
    CGXStyle list;
    list.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_LISTBOX))
        .SetChoiceList("red\ngreen\nblue")
        .SetValue(std::string("green"));
    wnd_->SetStyleRange(CGXRange(2, 2), &list);
    auto* control = dynamic_cast<CGXListBox*>(wnd_->GetRegisteredControl(GX_IDS_CTRL_LISTBOX));
    ASSERT_NE(control, nullptr);
    ClickCell(2, 2);
    NarrowToNothing(2);
    Key(Qt::Key_Backspace);
    ASSERT_TRUE(control->IsActive());
    std::string shown;
    control->GetCurrentText(shown);
    EXPECT_EQ(shown, "green");
    {
        fw::Clipboard clip;
        clip.Empty();
        clip.SetText("blue");
    }
    Key(Qt::Key_V, Qt::ControlModifier);
    control->GetCurrentText(shown);
    EXPECT_EQ(shown, "blue");
    Key(Qt::Key_Down);
    EXPECT_EQ(Stored(2, 2), "blue");
}

// A row dragged by its header above another carries the current cell along: typing then goes
// into the moved cell, never into the one that took its old place.
TEST_F(NarrowedColumns, TypingAfterARowMovedGoesIntoTheCellThatMoved) {
    wnd_->SetValueRange(CGXRange(3, 1), "a");
    wnd_->SetValueRange(CGXRange(4, 1), "b");
    ClickCell(4, 1);
    NarrowToNothing(1);
    const auto header = [&](ROWCOL row) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, 0);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier, header(4));
    QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, header(4));
    QTest::mouseMove(wnd_.get(), (header(4) + header(3)) / 2);
    QTest::mouseMove(wnd_.get(), header(3));
    QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, header(3));
    wnd_->UpdateWindow();
    ASSERT_EQ(Stored(3, 1), "b");
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(wnd_->GetCurrentCell(row, col));
    ASSERT_EQ(row, 3u);
    Type("x");
    Key(Qt::Key_Up);
    EXPECT_EQ(Stored(3, 1), "x");
    EXPECT_EQ(Stored(4, 1), "a");
}

}  // namespace narrowed_columns
