// The grid as the editor's main view, on the library started as the program starts it: the
// current cell moved by keys stays wholly in the window, the scroll bars show and take the user
// where their thumb points, and the Edit menu's Find Next and the replace dialog act on the
// cells they name.
#include "framework/base/CommandIds.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/docview/Document.h"
#include "framework/docview/FrameWnd.h"
#include "grid/core/CGXGridView.h"
#include "grid/features/CGXGridFindReplaceImp.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QAbstractButton>
#include <QScrollBar>

namespace {

using started_grid::Boxes;

// A view that counts its beeps (the editor's view derives from the grid view as this one does).
class BeepingView : public CGXGridView {
public:
    void Beep(unsigned) override { ++beeps; }
    int beeps = 0;
};

class StartedGridView : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        GXTerminateLibrary();
        GXInitWithControlFactory(0, 0, 0);
        frame_ = std::make_unique<fw::FrameWnd>();
        ASSERT_TRUE(frame_->LoadFrame("Grid", fw::WS_OVERLAPPEDWINDOW));
        view_ = static_cast<BeepingView*>(frame_->SetView(std::make_unique<BeepingView>()));
        view_->SetDocument(&doc_);
        frame_->MoveWindow({0, 0, 440, 300});
        frame_->InitialUpdateFrame(&doc_, true);
        SetTestStandardFont(*view_);
        QApplication::setActiveWindow(frame_.get());
        view_->SetFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        CGXFindReplaceSettings::Get().dialog.reset();
        view_->SetDocument(nullptr);
        frame_.reset();
        GXTerminateLibrary();
        QLocale::setDefault(QLocale::system());
    }
    void Shape(ROWCOL rows, ROWCOL cols, int colWidth) {
        view_->SetRowCount(rows, 0);
        view_->SetColCount(cols, 0);
        view_->SetColWidth(1, cols, colWidth);
        QApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : view_, key, modifiers);
        QApplication::processEvents();
    }
    void ClickCell(ROWCOL row, ROWCOL col) {
        const fw::Rect r = view_->CalcRectFromRowCol(row, col);
        QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    std::pair<ROWCOL, ROWCOL> Current() {
        ROWCOL r = 0, c = 0;
        if (!view_->GetCurrentCell(r, c))
            return {0, 0};
        return {r, c};
    }
    // Pixels taken by the header row and the frozen rows (columns) at the top (left).
    int FixedHeight() {
        int h = 0;
        for (ROWCOL r = 0; r <= view_->GetFrozenRows(); ++r) h += view_->GetRowHeight(r);
        return h;
    }
    int FixedWidth() {
        int w = 0;
        for (ROWCOL c = 0; c <= view_->GetFrozenCols(); ++c) w += view_->GetColWidth(c);
        return w;
    }
    // The cell lies wholly in the scrolled part of the window: below the header and frozen
    // rows, right of the header column, and inside the window's lower and right edges.
    ::testing::AssertionResult WhollyShown(ROWCOL row, ROWCOL col) {
        const fw::Rect grid = view_->GetGridRect();
        const fw::Rect cell = view_->CalcRectFromRowCol(row, col);
        if (cell.IsEmpty() || cell.top < grid.top + FixedHeight() || cell.bottom > grid.bottom ||
            cell.left < grid.left + FixedWidth() || cell.right > grid.right)
            return ::testing::AssertionFailure()
                   << "cell " << row << "," << col << " at " << cell.left << "," << cell.top << "-"
                   << cell.right << "," << cell.bottom << " in " << grid.left << "," << grid.top
                   << "-" << grid.right << "," << grid.bottom << ", top row " << view_->GetTopRow()
                   << ", left column " << view_->GetLeftCol();
        return ::testing::AssertionSuccess();
    }
    // Rows first..last fit below the header and frozen rows.
    bool RowsFit(ROWCOL first, ROWCOL last) {
        int sum = FixedHeight();
        for (ROWCOL r = first; r <= last; ++r) sum += view_->GetRowHeight(r);
        return sum <= view_->GetGridRect().Height();
    }
    bool ColsFit(ROWCOL first, ROWCOL last) {
        int sum = FixedWidth();
        for (ROWCOL c = first; c <= last; ++c) sum += view_->GetColWidth(c);
        return sum <= view_->GetGridRect().Width();
    }
    // A row (column) scrolled up to from above is the lowest (rightmost) one shown: the rows
    // from the top row down to it fit, and one more row above would not.
    ::testing::AssertionResult IsLowestRow(ROWCOL row) {
        const ROWCOL top = view_->GetTopRow();
        if (RowsFit(top, row) && (top == view_->GetFrozenRows() + 1 || !RowsFit(top - 1, row)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "row " << row << " under top row " << top;
    }
    ::testing::AssertionResult IsRightmostCol(ROWCOL col) {
        const ROWCOL left = view_->GetLeftCol();
        if (ColsFit(left, col) && (left == view_->GetFrozenCols() + 1 || !ColsFit(left - 1, col)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "column " << col << " right of " << left;
    }

    fw::Document doc_;
    std::unique_ptr<fw::FrameWnd> frame_;
    BeepingView* view_ = nullptr;
};

// Arrow keys walk the current cell down 60 rows of uneven heights, back up, right over 14
// columns and back left: after every key the cell is wholly shown, and a cell that lay below
// (right of) the window becomes the lowest (rightmost) one shown, a cell above (left of) it the
// top row (left column). The walk passes cells that were only partly shown.
TEST_F(StartedGridView, ArrowKeysKeepTheCurrentCellWhollyInTheWindow) {
    Shape(60, 14, 90);
    for (ROWCOL r = 1; r <= 60; ++r) view_->SetRowHeight(r, r, 17 + static_cast<int>(r * 7 % 11));
    for (ROWCOL c = 1; c <= 14; ++c) view_->SetColWidth(c, c, 70 + static_cast<int>(c * 13 % 40));
    QApplication::processEvents();
    ClickCell(1, 1);
    ASSERT_EQ(Current(), std::make_pair(ROWCOL{1}, ROWCOL{1}));
    int partlyShownDown = 0, partlyShownRight = 0;
    const auto partlyBelow = [&](ROWCOL row, ROWCOL col) {
        const fw::Rect cell = view_->CalcRectFromRowCol(row, col);
        const int bottom = view_->GetGridRect().bottom;
        return !cell.IsEmpty() && cell.top < bottom && cell.bottom > bottom;
    };
    const auto partlyRight = [&](ROWCOL row, ROWCOL col) {
        const fw::Rect cell = view_->CalcRectFromRowCol(row, col);
        const int right = view_->GetGridRect().right;
        return !cell.IsEmpty() && cell.left < right && cell.right > right;
    };
    for (ROWCOL r = 2; r <= 60; ++r) {
        partlyShownDown += partlyBelow(r, 1);
        const ROWCOL topBefore = view_->GetTopRow();
        Key(Qt::Key_Down);
        ASSERT_EQ(Current().first, r);
        ASSERT_TRUE(WhollyShown(r, 1));
        if (view_->GetTopRow() != topBefore) {
            ASSERT_TRUE(IsLowestRow(r));
        }
    }
    for (ROWCOL r = 59; r >= 1; --r) {
        const ROWCOL topBefore = view_->GetTopRow();
        Key(Qt::Key_Up);
        ASSERT_EQ(Current().first, r);
        ASSERT_TRUE(WhollyShown(r, 1));
        if (r < topBefore) {
            ASSERT_EQ(view_->GetTopRow(), r);
        }
    }
    for (ROWCOL c = 2; c <= 14; ++c) {
        partlyShownRight += partlyRight(1, c);
        const ROWCOL leftBefore = view_->GetLeftCol();
        Key(Qt::Key_Right);
        ASSERT_EQ(Current().second, c);
        ASSERT_TRUE(WhollyShown(1, c));
        if (view_->GetLeftCol() != leftBefore) {
            ASSERT_TRUE(IsRightmostCol(c));
        }
    }
    for (ROWCOL c = 13; c >= 1; --c) {
        const ROWCOL leftBefore = view_->GetLeftCol();
        Key(Qt::Key_Left);
        ASSERT_EQ(Current().second, c);
        ASSERT_TRUE(WhollyShown(1, c));
        if (c < leftBefore) {
            ASSERT_EQ(view_->GetLeftCol(), c);
        }
    }
    // The walk met cells that were shown only in part before the key.
    EXPECT_GT(partlyShownDown, 0);
    EXPECT_GT(partlyShownRight, 0);
}

// With two frozen rows, a click into a frozen row leaves the scrolled rows where they are.
TEST_F(StartedGridView, AClickIntoAFrozenRowLeavesTheRowsScrolled) {
    Shape(80, 4, 80);
    view_->SetFrozenRows(2, 0);
    ClickCell(3, 2);
    for (int i = 0; i < 40; ++i) Key(Qt::Key_Down);
    ASSERT_EQ(Current().first, 43u);
    const ROWCOL top = view_->GetTopRow();
    ASSERT_GT(top, 3u);
    ClickCell(1, 2);
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{1}, ROWCOL{2}));
    EXPECT_EQ(view_->GetTopRow(), top);
}

// A grid of 100 000 rows shows its vertical bar from the start (its columns fit: no
// horizontal bar); the thumb dragged to the middle of the bar shows the rows around the
// middle of the grid, and dragged to the end shows the last row as the lowest one.
TEST_F(StartedGridView, TheThumbOfAHundredThousandRowsGoesWhereItIsDragged) {
    Shape(100000, 3, 80);
    view_->UpdateScrollbars(true, false);
    QApplication::processEvents();
    ASSERT_EQ(view_->GetTopRow(), 1u);
    EXPECT_TRUE(view_->IsScrollBarVisible(fw::SB_VERT));
    EXPECT_FALSE(view_->IsScrollBarVisible(fw::SB_HORZ));
    auto* bar = static_cast<QScrollBar*>(view_->ScrollBarWidget(fw::SB_VERT));
    ASSERT_NE(bar, nullptr);
    const auto drag = [&](int to) {
        bar->setSliderDown(true);
        bar->setSliderPosition(to);
        bar->setSliderDown(false);
        QApplication::processEvents();
    };
    drag((bar->minimum() + bar->maximum()) / 2);
    const ROWCOL middle = view_->GetTopRow();
    EXPECT_GE(middle, 49000u);
    EXPECT_LE(middle, 51000u);
    drag(bar->maximum());
    EXPECT_TRUE(WhollyShown(100000, 1));
    EXPECT_TRUE(IsLowestRow(100000));
}

// A window made taller while it shows the last rows shows more rows above them, never an empty
// strip below the last row.
TEST_F(StartedGridView, ATallerWindowShowsMoreRowsAboveTheLastOne) {
    Shape(40, 3, 80);
    ClickCell(1, 1);
    for (int i = 0; i < 39; ++i) Key(Qt::Key_Down);
    ASSERT_EQ(Current().first, 40u);
    ASSERT_TRUE(IsLowestRow(40));
    const ROWCOL before = view_->GetTopRow();
    frame_->MoveWindow({0, 0, 440, 420});
    QApplication::processEvents();
    EXPECT_LT(view_->GetTopRow(), before);
    EXPECT_TRUE(IsLowestRow(40));
}

// The dialog's Find Next finds the first match; Edit, Repeat finds each further match down the
// column and makes it current; with nothing more to find it says so, beeps and leaves the
// current cell where it is.
TEST_F(StartedGridView, RepeatFindsTheNextMatchAndBeepsAtTheEnd) {
    Shape(12, 3, 80);
    const std::vector<std::pair<ROWCOL, std::string>> cells = {
        {2, "red lamp"}, {4, "blue"}, {6, "lamp red"}, {9, "Red"}, {11, "green"}};
    for (const auto& [row, value] : cells)
        view_->SetValueRange(CGXRange(row, 2), value, gxOverride, 0);
    view_->SetValueRange(CGXRange(5, 3), "red", gxOverride, 0);  // another column
    ClickCell(1, 2);
    ASSERT_TRUE(frame_->ExecuteCommand(fw::ID_EDIT_FIND));
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    ASSERT_NE(s.dialog, nullptr);
    s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, "red");
    auto* findNext = s.dialog->GetDlgItem(fw::IDOK)->findChild<QAbstractButton*>();
    ASSERT_NE(findNext, nullptr);
    QTest::mouseClick(findNext, Qt::LeftButton);
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{2}, ROWCOL{2}));
    ASSERT_TRUE(frame_->ExecuteCommand(fw::ID_EDIT_REPEAT));
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{6}, ROWCOL{2}));
    ASSERT_TRUE(frame_->ExecuteCommand(fw::ID_EDIT_REPEAT));
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{9}, ROWCOL{2}));  // case is not matched
    EXPECT_EQ(view_->beeps, 0);
    Boxes boxes;
    ASSERT_TRUE(frame_->ExecuteCommand(fw::ID_EDIT_REPEAT));
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{9}, ROWCOL{2}));
    EXPECT_EQ(view_->beeps, 1);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot find \"red\"."});
}

// Replace with Match case ticked changes the occurrence written in the case searched for, not
// an earlier one that differs in case only; each press replaces the match found by the one
// before it, in the next cell too.
TEST_F(StartedGridView, ReplaceWithMatchCaseChangesOnlyTheMatchingCase) {
    Shape(8, 3, 120);
    view_->SetValueRange(CGXRange(3, 2), "ABC abc", gxOverride, 0);
    view_->SetValueRange(CGXRange(5, 2), "ABC abc", gxOverride, 0);
    ClickCell(2, 2);
    Key(Qt::Key_Down);
    ASSERT_EQ(Current(), std::make_pair(ROWCOL{3}, ROWCOL{2}));
    ASSERT_TRUE(frame_->ExecuteCommand(fw::ID_EDIT_REPLACE));
    CGXFindReplaceSettings& s = CGXFindReplaceSettings::Get();
    ASSERT_NE(s.dialog, nullptr);
    s.dialog->SetDlgItemText(fw::IDC_FR_FINDWHAT, "abc");
    s.dialog->SetDlgItemText(fw::IDC_FR_REPLACEWITH, "x");
    fw::Window* matchCase = s.dialog->GetDlgItem(fw::IDC_FR_MATCHCASE);
    ASSERT_NE(matchCase, nullptr);
    auto* box = qobject_cast<QAbstractButton*>(matchCase);
    if (!box)
        box = matchCase->findChild<QAbstractButton*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->isChecked());
    auto* replace = s.dialog->GetDlgItem(fw::IDC_FR_REPLACE)->findChild<QAbstractButton*>();
    ASSERT_NE(replace, nullptr);
    QTest::mouseClick(replace, Qt::LeftButton);
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{5}, ROWCOL{2}));
    Boxes boxes;  // nothing further to find
    QTest::mouseClick(replace, Qt::LeftButton);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot find \"abc\"."});
    // The replacement is made in the cell's editor; a click into another cell stores it.
    ClickCell(7, 2);
    EXPECT_EQ(view_->GetValueRowCol(3, 2), "ABC x");
    EXPECT_EQ(view_->GetValueRowCol(5, 2), "ABC x");
}

// Text typed into a cell of the view is stored in the cell when the focus goes to another
// window of the program, before anything there is done.
TEST_F(StartedGridView, TextTypedIntoACellIsStoredWhenTheFocusGoesToAnotherWindow) {
    Shape(8, 3, 120);
    ClickCell(2, 2);
    Key(Qt::Key_Down);
    for (const char* k : {"a", "b", "c"}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::sendKeyEvent(QTest::Click, focus ? focus : view_, Qt::Key_unknown, QString(k),
                            Qt::NoModifier);
        QApplication::processEvents();
    }
    ASSERT_EQ(view_->GetValueRowCol(3, 2), "");  // still being typed
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(view_->GetValueRowCol(3, 2), "abc");
}

}  // namespace
