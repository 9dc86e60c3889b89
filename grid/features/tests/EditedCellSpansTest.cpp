// The edit control of a real grid window with the feature factory's features, driven by real
// keys: the text being typed floats over the empty cells on its right as it grows (and floats no
// more once the edit is cancelled), a cell set to grow fits its column to the typed text, and
// scrolling while a frozen edge runs through the edited cell's covered span ends the edit.
#include "framework/dialogs/MessageBox.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/features/GXFeatureInstall.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace {

class EditedCellSpans : public ::testing::Test {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithFeatures();
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(nullptr, {0, 0, 400, 240}, 0, fw::WS_VISIBLE);
        wnd_->activateWindow();
        QApplication::setActiveWindow(wnd_.get());
        wnd_->Initialize();
        SetTestStandardFont(*wnd_);
        wnd_->SetRowCount(12, 0);
        wnd_->SetColCount(6, 0);
        wnd_->SetColWidth(1, 6, 50);
        wnd_->SetFocus();
        Paint();
        edit_ = dynamic_cast<CGXEditControl*>(wnd_->GetRegisteredControl(GX_IDS_CTRL_EDIT));
        ASSERT_NE(edit_, nullptr);
    }
    void TearDown() override {
        wnd_.reset();
        GXTerminateLibrary();
    }
    void Paint() {
        QCoreApplication::processEvents();
        for (int i = 0; i < 3 && wnd_->GetUpdateRect(nullptr); ++i) wnd_->UpdateWindow();
    }
    // Keys go where the keyboard is: the edit window while the cell is edited.
    QWidget* Focus() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : wnd_.get();
    }
    void Key(Qt::Key key) {
        QTest::keyClick(Focus(), key);
        QCoreApplication::processEvents();
    }
    void Type(const char* text) {
        for (const char* p = text; *p; ++p) {
            QTest::keyClick(Focus(), *p);
            QCoreApplication::processEvents();
        }
    }
    std::string FloatOf(ROWCOL row, ROWCOL col) {
        CGXRange r;
        if (!wnd_->GetFloatedCellRange(row, col, r))
            return "-";
        return std::to_string(r.left) + ".." + std::to_string(r.right);
    }
    std::unique_ptr<CGXGridWnd> wnd_;
    CGXEditControl* edit_ = nullptr;
};

// While the user types, the text floats as far as it reaches; Escape takes the floating back
// with the text, Enter keeps it. Departure kept on purpose: a span that grows under the typing
// leaves the caret behind the typed text instead of sending it to the start, so the characters
// land in the order they were typed (the stored text below shows it).
TEST_F(EditedCellSpans, TheTextBeingTypedFloatsAndACancelledEditFloatsNoMore) {
    wnd_->SetFloatCellsMode(2, false);
    wnd_->SetValueRange(CGXRange(2, 1), std::string("ab"), gxOverride, GX_INVALIDATE);
    wnd_->SetCurrentCell(2, 1);
    Paint();
    EXPECT_EQ(FloatOf(2, 1), "-");
    Key(Qt::Key_End);
    ASSERT_TRUE(edit_->IsActive());
    Type(" and a good deal more");
    EXPECT_EQ(wnd_->GetValueRowCol(2, 1), "ab");  // not stored yet
    const std::string typed = FloatOf(2, 1);
    ASSERT_NE(typed, "-");
    EXPECT_NE(typed, "1..1");
    Key(Qt::Key_Escape);
    Paint();
    EXPECT_EQ(wnd_->GetValueRowCol(2, 1), "ab");
    EXPECT_EQ(FloatOf(2, 1), "-");

    Key(Qt::Key_End);
    Type(" and a good deal more");
    Key(Qt::Key_Return);
    Paint();
    EXPECT_EQ(wnd_->GetValueRowCol(2, 1), "ab and a good deal more");
    EXPECT_EQ(FloatOf(2, 1), typed);
}

// A cell whose control is set to grow: the column widens to the text as it is typed, and does
// not shrink when the text gets shorter.
TEST_F(EditedCellSpans, AGrowingCellFitsItsColumnToTheTypedText) {
    edit_->m_bAutoSize = true;
    wnd_->SetCurrentCell(3, 2);
    Paint();
    const int before = wnd_->GetColWidth(2);
    Type("a text wider than fifty pixels");
    ASSERT_TRUE(edit_->IsActive());
    const int grown = wnd_->GetColWidth(2);
    EXPECT_GT(grown, before + 50);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(wnd_->GetColWidth(2), grown);
    edit_->m_bAutoSize = false;
}

// Scrolling while a frozen edge runs through the edited cell's covered span stores the edit and
// ends it; scrolling an edited cell that spans nothing keeps editing.
TEST_F(EditedCellSpans, ScrollingAcrossAFrozenEdgeOfTheSpanEndsTheEdit) {
    wnd_->SetValueRange(CGXRange(1, 1), std::string("old"), gxOverride);
    wnd_->SetFrozenCols(1, 0);
    wnd_->SetCoveredCellsRowCol(1, 1, 1, 3);
    wnd_->SetCurrentCell(1, 1);
    Paint();
    Key(Qt::Key_End);
    Type("x");
    ASSERT_TRUE(edit_->IsActive());
    wnd_->SendMessage(fw::WM_HSCROLL, fw::SB_LINERIGHT, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(edit_->IsActive());
    EXPECT_EQ(wnd_->GetValueRowCol(1, 1), "oldx");

    wnd_->SetCurrentCell(5, 4);
    Paint();
    Key(Qt::Key_End);
    Type("y");
    ASSERT_TRUE(edit_->IsActive());
    wnd_->SendMessage(fw::WM_HSCROLL, fw::SB_LINERIGHT, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit_->IsActive());
}

// Editing a cell in the middle of a merged run shows the edited cell on its own; the run's
// other cells stay one block, its text drawn once at the top.
TEST_F(EditedCellSpans, EditingACellInsideAMergedRunKeepsTheRestMerged) {
    wnd_->SetMergeCellsMode(2, false);
    CGXStyle merge;
    merge.SetMergeCell(2 | 4);
    wnd_->SetStyleRange(CGXRange().SetTable(), &merge, gxOverride, 0, nullptr, 0);
    for (ROWCOL r = 3; r <= 5; ++r)
        wnd_->SetValueRange(CGXRange(r, 2), std::string("Zone"), gxOverride, GX_INVALIDATE);
    wnd_->SetCurrentCell(4, 2);
    Paint();
    CGXRange run;
    ASSERT_TRUE(wnd_->GetMergedCellRange(5, 2, run, 1));
    ASSERT_EQ(run, CGXRange(3, 2, 5, 2));
    Key(Qt::Key_End);
    ASSERT_TRUE(edit_->IsActive());
    wnd_->Invalidate();
    Paint();
    const QImage image = wnd_->BackingImage().copy();
    // What the user sees: the grid with its edit window on top.
    const QImage shown = wnd_->grab().toImage();
    // Dark pixels inside a cell, away from its lines: its text.
    const auto inked = [&](const QImage& in, ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        int n = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x) n += qGray(in.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(inked(image, 3, 2), 0);
    EXPECT_EQ(inked(image, 5, 2), 0);
    // The edited cell shows the text being edited.
    EXPECT_GT(inked(shown, 4, 2), 0);
    ASSERT_TRUE(wnd_->GetMergedCellRange(5, 2, run, 1));
    EXPECT_EQ(run, CGXRange(3, 2, 5, 2));
}

// A move of rows stores the edit in progress first; an edit the cell refuses stops the move
// before anything changes.
TEST_F(EditedCellSpans, AnEditThatCannotBeStoredStopsAMoveOfRows) {
    CGXStyle limited;
    limited.SetUserAttribute(GX_IDS_UA_VALID_MAX, "10");
    wnd_->SetStyleRange(CGXRange(3, 1), &limited, gxOverride, 0, nullptr, 0, 1);
    for (ROWCOL r = 1; r <= 6; ++r)
        wnd_->SetValueRange(CGXRange(r, 1), std::to_string(r), gxOverride, 0, 1);
    wnd_->SetCurrentCell(3, 1);
    Type("99");
    ASSERT_TRUE(edit_->IsActive());
    const std::size_t undo = wnd_->GetParam()->GetUndoList().size();
    fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
    EXPECT_FALSE(wnd_->MoveRows(5, 6, 2));
    std::string column;
    for (ROWCOL r = 1; r <= 6; ++r) column += wnd_->GetValueRowCol(r, 1);
    EXPECT_EQ(column, "123456");
    EXPECT_EQ(wnd_->GetParam()->GetUndoList().size(), undo);
    EXPECT_TRUE(wnd_->IsCurrentCell(3, 1));
}

// After the grid refuses to store an edit (over the cell's maximum) the cell stays in edit with
// the typed text, and the keys still reach that text: the user can correct it and store it, no
// matter whether the refused store came from an arrow key, a click or a move of rows.
TEST_F(EditedCellSpans, TheTypedTextCanBeCorrectedAfterARefusedStore) {
    const struct {
        const char* how;
        std::function<void()> leave;
    } cases[] = {
        {"arrow key", [&] { Key(Qt::Key_Down); }},
        {"click",
         [&] {
             const fw::Rect r = wnd_->CalcRectFromRowCol(5, 2);
             QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                               QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
             QCoreApplication::processEvents();
         }},
        {"move of rows", [&] { EXPECT_FALSE(wnd_->MoveRows(5, 6, 2)); }},
    };
    CGXStyle limited;
    limited.SetUserAttribute(GX_IDS_UA_VALID_MAX, "10");
    limited.SetUserAttribute(GX_IDS_UA_VALID_MSG, "At most 10");
    wnd_->SetStyleRange(CGXRange(3, 1), &limited, gxOverride, 0, nullptr, 0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        wnd_->SetValueRange(CGXRange(3, 1), std::string("3"), gxOverride, 0, 1);
        wnd_->SetCurrentCell(3, 1);
        Paint();
        Type("99");
        ASSERT_TRUE(edit_->IsActive());
        {
            fw::ScopedMessageBoxAnswers boxes({fw::IDOK, fw::IDOK});
            c.leave();
            EXPECT_EQ(boxes.asked.size(), 1u);
        }
        Paint();
        ASSERT_TRUE(wnd_->IsCurrentCell(3, 1));
        ASSERT_TRUE(edit_->IsActive());
        std::string text;
        edit_->GetCurrentText(text);
        EXPECT_EQ(text, "99");
        Key(Qt::Key_Backspace);
        Key(Qt::Key_Backspace);
        Type("7");
        Key(Qt::Key_Return);
        EXPECT_EQ(wnd_->GetValueRowCol(3, 1), "7");
    }
}

}  // namespace
