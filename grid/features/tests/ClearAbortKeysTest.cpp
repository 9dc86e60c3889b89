// Delete over a large selection stopped with Escape part-way: the answer to the abort question
// decides. Abort keeps the cells cleared so far (one undo step, which gives them back); Retry
// rolls the clear back and leaves no step.
#include "framework/dialogs/MessageBox.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/GXLongOperationState.h"
#include "grid/features/tests/KeyedGridFixture.h"

#include <QKeyEvent>

#include <string>

namespace {

class ClearAbortKeysTest : public KeyedGridFixture {
protected:
    void SetUp() override {
        KeyedGridFixture::SetUp();
        // The long operation's clock steps 100 ms at each look.
        GXGetLibraryState().m_longOperation.tickCount = [this] { return now_ += 100; };
        CGXLongOperation::SetConfirmAbort(true);
        Param().EnableUndo(false);
        Grid().SetRowCount(kRows, 0);
        Param().EnableUndo(true);
        for (ROWCOL row = 1; row <= kRows; ++row)
            for (ROWCOL col = 1; col <= 3; ++col) Set(row, col, "v");
    }
    // Rows whose three cells are empty, counted from the top; the rest must hold all three.
    ROWCOL ClearedRows() {
        ROWCOL cleared = 0;
        for (ROWCOL row = 1; row <= kRows; ++row) {
            const std::string cells = Block(row, 1, row, 3);
            if (cells == ",," && cleared == row - 1)
                cleared = row;
            else if (cells != "v,v,v")
                ADD_FAILURE() << "row " << row << " holds " << cells;
        }
        return cleared;
    }
    void DeleteAndEscape() {
        // Columns 1 to 3 selected whole, the current cell in them.
        Click(1, 1);
        Grid().SelectRange(CGXRange().SetCols(1, 3));
        // Escape waits in the queue until the clear looks for it.
        QCoreApplication::postEvent(
            wnd_.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        Key(Qt::Key_Delete);
    }
    static constexpr ROWCOL kRows = 2000;
    std::uint64_t now_ = 1000;
};

TEST_F(ClearAbortKeysTest, AbortKeepsWhatWasClearedAndRetryRollsItBack) {
    {
        fw::ScopedMessageBoxAnswers answers({fw::IDABORT});
        DeleteAndEscape();
        EXPECT_EQ(answers.asked.size(), 1u);
    }
    const ROWCOL cleared = ClearedRows();
    EXPECT_GE(cleared, 1u);
    EXPECT_LT(cleared, kRows);
    ASSERT_EQ(UndoCount(), 1u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ClearedRows(), 0u);

    const std::size_t undo = UndoCount();
    {
        fw::ScopedMessageBoxAnswers answers({fw::IDRETRY});
        DeleteAndEscape();
        EXPECT_EQ(answers.asked.size(), 1u);
    }
    EXPECT_EQ(ClearedRows(), 0u);
    EXPECT_EQ(UndoCount(), undo);
    EXPECT_EQ(Param().m_nTransactionDepth, 0);
}

}  // namespace
