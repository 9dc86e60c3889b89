// Undo and redo as a user reaches them with the keys of a grid window: typing taken back before
// the stored steps, the cell that a redo shows, clearing with Delete, and transactions that a
// program opens around several changes.
#include "grid/core/CGXGridWnd.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/GXFeatureInstall.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

namespace {

class UndoStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithFeatures();
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(nullptr, {0, 0, 420, 300}, 0, fw::WS_VISIBLE);
        wnd_->activateWindow();
        QApplication::setActiveWindow(wnd_.get());
        wnd_->Initialize();
        SetTestStandardFont(Grid());
        Param().EnableUndo(false);
        Grid().SetRowCount(20, 0);
        Grid().SetColCount(6, 0);
        Param().EnableUndo(true);
        Grid().SetFocus();
        Paint();
    }
    void TearDown() override {
        wnd_.reset();
        GXTerminateLibrary();
    }
    CGXGridWnd& Grid() { return *wnd_; }
    CGXGridParam& Param() { return *Grid().GetParam(); }
    std::size_t UndoCount() { return Param().GetUndoList().size(); }
    std::size_t RedoCount() { return Param().GetRedoList().size(); }
    std::string Get(ROWCOL r, ROWCOL c) { return Grid().GetStoredValueRowCol(r, c); }
    void Paint() {
        QCoreApplication::processEvents();
        for (int i = 0; i < 3 && Grid().GetUpdateRect(nullptr); ++i) Grid().UpdateWindow();
    }
    QWidget* Focus() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : wnd_.get();
    }
    QPoint At(ROWCOL row, ROWCOL col) {
        const fw::Rect r = Grid().CalcRectFromRowCol(row, col);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(Focus(), key, mods);
        Paint();
    }
    void Click(ROWCOL row, ROWCOL col, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, mods, At(row, col));
        Paint();
    }
    void Drag(ROWCOL r1, ROWCOL c1, ROWCOL r2, ROWCOL c2,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(wnd_.get(), Qt::LeftButton, mods, At(r1, c1));
        QTest::mouseMove(wnd_.get(), At(r1, c1));
        QTest::mouseMove(wnd_.get(), At(r2, c2));
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, mods, At(r2, c2));
        Paint();
    }
    // Clicks the cell and types the text, without Enter.
    void TypeOnly(ROWCOL row, ROWCOL col, const char* text) {
        Click(row, col);
        for (QChar c : QString::fromUtf8(text)) {
            QTest::keyClicks(Focus(), QString(c));
            Paint();
        }
    }
    void Type(ROWCOL row, ROWCOL col, const char* text) {
        TypeOnly(row, col, text);
        Key(Qt::Key_Return);
    }
    std::unique_ptr<CGXGridWnd> wnd_;
};

TEST_F(UndoStepsTest, UndoWhileTypingTakesBackOnlyTheTyping) {
    Type(2, 2, "first");
    ASSERT_EQ(Get(2, 2), "first");
    const std::size_t before = UndoCount();
    TypeOnly(3, 3, "draft");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Get(3, 3), "");
    EXPECT_EQ(Get(2, 2), "first");
    EXPECT_EQ(UndoCount(), before);
    EXPECT_EQ(RedoCount(), 0u);
    // The next Ctrl+Z takes back the stored step.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Get(2, 2), "");
    EXPECT_EQ(RedoCount(), 1u);
}

TEST_F(UndoStepsTest, DeleteOnEmptyCellsRecordsNothing) {
    Click(2, 2);
    Click(4, 4, Qt::ShiftModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(UndoStepsTest, RedoMakesTheRecordedCellCurrentAgain) {
    Type(5, 4, "x");
    Click(1, 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Get(5, 4), "");
    Click(2, 2);
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Get(5, 4), "x");
    ROWCOL r = 0, c = 0;
    ASSERT_TRUE(Grid().GetCurrentCell(r, c));
    // The step that redo ran was recorded by the undo, while (1, 1) was current.
    EXPECT_EQ(r, 1u);
    EXPECT_EQ(c, 1u);
}

}  // namespace
