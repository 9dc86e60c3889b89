// Undo and redo as a user reaches them with the keys of a grid window: typing taken back before
// the stored steps, the cell that a redo shows, clearing with Delete, and transactions that a
// program opens around several changes.
#include "grid/features/tests/KeyedGridFixture.h"

namespace {

using UndoStepsTest = KeyedGridFixture;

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

// Past the undo limit the oldest step goes: with a limit of 2 the list keeps the three newest
// typings, so Ctrl+Z takes back d, c and b, and a stays; Ctrl+R gives b, c and d back in turn.
TEST_F(UndoStepsTest, PastTheLimitTheOldestStepGoesAndTheNewestAreKept) {
    Param().m_nUndoLimit = 2;
    Type(1, 1, "a");
    Type(2, 1, "b");
    Type(3, 1, "c");
    Type(4, 1, "d");
    const auto column = [&] {
        return Get(1, 1) + "|" + Get(2, 1) + "|" + Get(3, 1) + "|" + Get(4, 1);
    };
    const char* afterUndo[] = {"a|b|c|", "a|b||", "a|||", "a|||"};
    for (const char* expected : afterUndo) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(column(), expected);
    }
    const char* afterRedo[] = {"a|b||", "a|b|c|", "a|b|c|d"};
    for (const char* expected : afterRedo) {
        Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(column(), expected);
    }
}

}  // namespace
