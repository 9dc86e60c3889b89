// The Edit menu of a frame showing a grid view with the undo feature: when the menu opens, the
// Undo and Redo items name what they would take back, in the items' own wording.
#include "framework/base/CommandIds.h"
#include "framework/docview/Document.h"
#include "framework/docview/FrameWnd.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridView.h"
#include "grid/core/CGXRange.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/features/GXFeatureInstall.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

class UndoMenuText : public ::testing::Test {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithFeatures();
        frame_ = std::make_unique<fw::FrameWnd>();
        ASSERT_TRUE(frame_->LoadFrame("Grid", fw::WS_OVERLAPPEDWINDOW));
        frame_->SetMenu(
            {fw::MenuDef::Popup("&Edit", {fw::MenuDef::Item("&Undo %1\tCtrl+Z", fw::ID_EDIT_UNDO),
                                          fw::MenuDef::Item("&Redo", fw::ID_EDIT_REDO)})});
        view_ = static_cast<CGXGridView*>(frame_->SetView(std::make_unique<CGXGridView>()));
        view_->SetDocument(&doc_);
        frame_->InitialUpdateFrame(&doc_, true);
        view_->SetRowCount(5, 0);
        view_->SetColCount(3, 0);
        view_->GetParam()->GetUndoList().clear();
        frame_->show();
        QApplication::setActiveWindow(frame_.get());
        view_->SetFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        view_->SetDocument(nullptr);
        frame_.reset();
        GXTerminateLibrary();
    }
    // Opens the Edit menu (its items are updated) and answers the item's text and state.
    std::pair<std::string, bool> Item(unsigned id) {
        QMenu* edit = frame_->GetMenuBar()->actions().front()->menu();
        Q_EMIT edit->aboutToShow();
        QAction* a = frame_->MenuAction(id);
        return {a->text().toStdString(), a->isEnabled()};
    }

    fw::Document doc_;
    std::unique_ptr<fw::FrameWnd> frame_;
    CGXGridView* view_ = nullptr;
};

TEST_F(UndoMenuText, TheItemsNameWhatTheyTakeBack) {
    EXPECT_EQ(Item(fw::ID_EDIT_UNDO), std::pair(std::string("&Undo \tCtrl+Z"), false));
    // While the current cell is being edited, Undo takes the edit back.
    view_->SetCurrentCell(1, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QCoreApplication::processEvents();
    EXPECT_EQ(Item(fw::ID_EDIT_UNDO), std::pair(std::string("&Undo Current Cell\tCtrl+Z"), true));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(view_->GetValueRowCol(1, 1), "a");
    const std::string what = view_->GetParam()->GetUndoList().front()->GetDescription();
    ASSERT_FALSE(what.empty());
    EXPECT_EQ(Item(fw::ID_EDIT_UNDO), std::pair("&Undo " + what + "\tCtrl+Z", true));
    // An item worded without a place for the description keeps its wording.
    EXPECT_EQ(Item(fw::ID_EDIT_REDO), std::pair(std::string("&Redo"), false));
    view_->Undo();
    EXPECT_EQ(Item(fw::ID_EDIT_REDO), std::pair(std::string("&Redo"), true));
}

// Typing in a cell after a stored step: the Undo item names the typing, which is what it would
// take back, not the stored step; once the typing is stored, the item names that step.
TEST_F(UndoMenuText, TypingAfterAStoredStepIsWhatUndoNames) {
    view_->SetCurrentCell(1, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(view_->GetValueRowCol(1, 1), "a");
    ASSERT_EQ(view_->GetParam()->GetUndoList().size(), 1u);
    view_->SetCurrentCell(2, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
    QCoreApplication::processEvents();
    EXPECT_EQ(Item(fw::ID_EDIT_UNDO), std::pair(std::string("&Undo Current Cell\tCtrl+Z"), true));
}

// A sort started by a double click on a header is named by what it sorted: a column header
// sorts the rows ("Sort Rows"), a row header the columns ("Sort Columns").
TEST_F(UndoMenuText, ASortByAHeaderIsNamedByWhatItSorted) {
    struct Case {
        ROWCOL row, col;
        const char* text;
    };
    view_->GetParam()->m_bSortRowsByColHeader = true;
    view_->GetParam()->m_bSortColsByRowHeader = true;
    // The grid is 5 rows by 3 columns; after the rows are sorted by column 1, row 1 reads
    // 1, 3, 2, which the columns' sort by row 1 changes again.
    const char* values[5][3] = {
        {"5", "1", "2"}, {"4", "2", "3"}, {"3", "3", "1"}, {"2", "5", "4"}, {"1", "3", "2"}};
    for (ROWCOL r = 1; r <= 5; ++r)
        for (ROWCOL c = 1; c <= 3; ++c)
            view_->SetValueRange(CGXRange(r, c), values[r - 1][c - 1], gxOverride, 0, 1);
    const Case cases[] = {{0, 1, "&Undo Sort Rows\tCtrl+Z"}, {1, 0, "&Undo Sort Columns\tCtrl+Z"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const fw::Rect header = view_->CalcRectFromRowCol(c.row, c.col);
        const std::string before =
            view_->GetValueRowCol(1, 1) + view_->GetValueRowCol(1, 2) + view_->GetValueRowCol(2, 1);
        QTest::mouseDClick(
            view_, Qt::LeftButton, Qt::NoModifier,
            QPoint((header.left + header.right) / 2, (header.top + header.bottom) / 2));
        QCoreApplication::processEvents();
        const std::string after =
            view_->GetValueRowCol(1, 1) + view_->GetValueRowCol(1, 2) + view_->GetValueRowCol(2, 1);
        ASSERT_NE(after, before);
        EXPECT_EQ(Item(fw::ID_EDIT_UNDO), std::pair(std::string(c.text), true));
    }
}

}  // namespace
