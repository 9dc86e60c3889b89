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

}  // namespace
