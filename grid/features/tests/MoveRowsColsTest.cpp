// Moving blocks of rows and columns through the move feature: where rows and the current cell
// go, sizes and coverings that move along, undo as one step, and the moves refused.
#include "grid/features/CGXGridMoveRowsColsImp.h"
#include "grid/features/tests/FeatureFixture.h"

#include <functional>

namespace {

class MoveRowsColsTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        for (ROWCOL r = 1; r <= 8; ++r) Set(r, 1, std::to_string(r));
    }
    std::string Column1() { return Block(1, 1, 8, 1); }
};

TEST(MovedIndexTest, RowsPassedOverShiftByTheBlockSize) {
    struct Case {
        ROWCOL first, last, dest, row, expected;
    };
    const Case cases[] = {
        {5, 6, 2, 6, 3}, {5, 6, 2, 5, 2}, {5, 6, 2, 3, 5}, {5, 6, 2, 2, 4},
        {5, 6, 2, 7, 7}, {2, 3, 5, 2, 5}, {2, 3, 5, 3, 6}, {2, 3, 5, 4, 2},
        {2, 3, 5, 6, 4}, {2, 3, 5, 7, 7}, {2, 3, 5, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GXMovedIndex(c.row, c.first, c.last, c.dest), c.expected)
            << c.first << "-" << c.last << " to " << c.dest << ", row " << c.row;
}

TEST_F(MoveRowsColsTest, RowsLandAtTheDestinationAndTheOthersMakeRoom) {
    ASSERT_TRUE(Core().MoveRows(5, 6, 2));
    EXPECT_EQ(Column1(), "1|5|6|2|3|4|7|8");
    ASSERT_TRUE(Core().MoveRows(2, 3, 5));
    EXPECT_EQ(Column1(), "1|2|3|4|5|6|7|8");
}

TEST_F(MoveRowsColsTest, HeightsSelectionAndCurrentCellMoveWithTheirRows) {
    Core().SetRowHeight(6, 6, 40);
    Core().SelectRange(CGXRange().SetRows(6, 6));
    ASSERT_TRUE(Core().SetCurrentCell(6, 2));
    ASSERT_TRUE(Core().MoveRows(5, 6, 2));
    EXPECT_EQ(Core().GetRowHeight(3), 40);
    EXPECT_NE(Core().GetRowHeight(6), 40);
    EXPECT_TRUE(Core().IsCurrentCell(3, 2));
    ASSERT_EQ(Param().m_SelRects.GetCount(), 1u);
    EXPECT_EQ(Param().m_SelRects.GetHead().top, 3u);
}

TEST_F(MoveRowsColsTest, ColumnsMoveWithTheirWidths) {
    Fill(1, 1, 1, 5);
    Core().SetColWidth(2, 2, 90);
    ASSERT_TRUE(Core().MoveCols(2, 2, 4));
    EXPECT_EQ(Block(1, 1, 1, 5), "r1c1,r1c3,r1c4,r1c2,r1c5");
    EXPECT_EQ(Core().GetColWidth(4), 90);
}

TEST_F(MoveRowsColsTest, AMoveIsOneUndoStepAndRedoRepeatsIt) {
    const std::size_t before = UndoCount();
    ASSERT_TRUE(Core().MoveRows(3, 4, 6));
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(Column1(), "1|2|5|6|7|3|4|8");
    ASSERT_TRUE(Core().Undo());
    EXPECT_EQ(Column1(), "1|2|3|4|5|6|7|8");
    ASSERT_TRUE(Core().Redo());
    EXPECT_EQ(Column1(), "1|2|5|6|7|3|4|8");
}

TEST_F(MoveRowsColsTest, ACoveringTornByTheMoveIsUncoveredAndUndoRestoresIt) {
    ASSERT_TRUE(Core().SetCoveredCellsRowCol(4, 1, 6, 2));
    ASSERT_TRUE(Core().MoveRows(5, 5, 2));
    CGXRange covering;
    EXPECT_EQ(Core().GetCoveredCellsRowCol(4, 1, covering), nullptr);
    EXPECT_EQ(Core().GetCoveredCellsRowCol(5, 1, covering), nullptr);
    ASSERT_TRUE(Core().Undo());
    ASSERT_NE(Core().GetCoveredCellsRowCol(5, 2, covering), nullptr);
    EXPECT_EQ(covering, CGXRange(4, 1, 6, 2));
    EXPECT_EQ(Column1(), "1|2|3|4|5|6|7|8");
}

TEST_F(MoveRowsColsTest, ACoveringInsideTheBlockMovesWhole) {
    ASSERT_TRUE(Core().SetCoveredCellsRowCol(5, 1, 6, 2));
    ASSERT_TRUE(Core().MoveRows(5, 6, 2));
    CGXRange covering;
    ASSERT_NE(Core().GetCoveredCellsRowCol(3, 2, covering), nullptr);
    EXPECT_EQ(covering, CGXRange(2, 1, 3, 2));
}

TEST_F(MoveRowsColsTest, WithUndoOffTheMoveHappensAndNothingIsRecorded) {
    Param().EnableUndo(false);
    const std::size_t before = UndoCount();
    ASSERT_TRUE(Core().MoveRows(1, 1, 8));
    EXPECT_EQ(Column1(), "2|3|4|5|6|7|8|1");
    EXPECT_EQ(UndoCount(), before);
}

TEST_F(MoveRowsColsTest, RefusedMovesChangeNothingAndKeepEarlierUndoSteps) {
    Core().SetRowHeight(2, 2, 33);  // an undo step of its own
    const std::size_t before = UndoCount();
    struct Case {
        ROWCOL first, last, dest;
    };
    // onto itself; a block past the last row; a destination that would push it past the end;
    // a reversed block
    const Case cases[] = {{3, 4, 3}, {19, 21, 2}, {3, 4, 20}, {5, 4, 1}};
    for (const Case& c : cases) {
        EXPECT_FALSE(Core().MoveRows(c.first, c.last, c.dest)) << c.first << " " << c.dest;
        EXPECT_EQ(Column1(), "1|2|3|4|5|6|7|8");
        EXPECT_EQ(UndoCount(), before);
    }
    ASSERT_TRUE(Core().Undo());
    EXPECT_NE(Core().GetRowHeight(2), 33);
}

// An owner attached to the grid learns of each move while hints are on; the after-update
// object is called once the moved rows are in place.
TEST_F(MoveRowsColsTest, TheOwnerLearnsOfAMoveAndTheAfterUpdateSeesItDone) {
    struct Owner : CGXGridCore::StructureOwner, CGXGridCore::AfterUpdate {
        std::vector<int> notices;
        std::string seen;
        int updates = 0;
        std::function<std::string()> read;
        void OnStructureChange(int flag) override { notices.push_back(flag); }
        void Update() override {
            seen = read();
            ++updates;
        }
    } owner;
    owner.read = [&] { return Column1(); };
    Core().m_pStructureOwner = &owner;
    Core().m_pAfterUpdate = &owner;
    ASSERT_TRUE(Core().MoveRows(5, 6, 2));
    EXPECT_EQ(owner.notices, std::vector<int>{1});
    EXPECT_EQ(owner.seen, "1|5|6|2|3|4|7|8");
    EXPECT_EQ(owner.updates, 1);
    EXPECT_FALSE(Core().MoveRows(3, 4, 3));  // refused: no notice
    EXPECT_EQ(owner.notices.size(), 1u);
    Core().EnableHints(false);
    ASSERT_TRUE(Core().MoveCols(1, 1, 2));
    ASSERT_TRUE(Core().MoveCols(2, 2, 1));
    ASSERT_TRUE(Core().MoveRows(2, 3, 5));
    EXPECT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(owner.seen, "1|2|3|4|5|6|7|8");
    Core().m_pStructureOwner = nullptr;
    Core().m_pAfterUpdate = nullptr;
}

// Rows taken from above the first scrolled row to below it pull the rows they pass up: the
// first scrolled row follows, so the same rows stay on screen. A move that involves a frozen
// row, or one while spans are on, leaves it where it is and the whole grid is drawn anew.
TEST_F(MoveRowsColsTest, ABlockTakenFromAboveTheShownRowsKeepsThemStill) {
    SetRows(60);
    SetCols(60);
    for (ROWCOL r = 1; r <= 20; ++r) Set(r, 1, std::to_string(r));
    for (ROWCOL c = 1; c <= 20; ++c) Set(1, c, "c" + std::to_string(c));
    const struct {
        const char* name;
        void (*setUp)(CGXGridCore&);
        bool rows;
        ROWCOL first, last, dest, scrolled, expected;
    } cases[] = {
        {"rows from above to below", [](CGXGridCore&) {}, true, 2, 3, 15, 10, 8},
        {"rows shown on screen", [](CGXGridCore&) {}, true, 11, 12, 15, 10, 10},
        {"rows from below to above", [](CGXGridCore&) {}, true, 15, 16, 2, 10, 10},
        {"a frozen row", [](CGXGridCore& g) { g.SetFrozenRows(1, 0, 0); }, true, 1, 1, 15, 10, 10},
        {"merged cells on", [](CGXGridCore& g) { g.SetMergeCellsMode(2, false); }, true, 2, 3, 15,
         10, 10},
        {"floating cells on", [](CGXGridCore& g) { g.SetFloatCellsMode(2, false); }, true, 2, 3, 15,
         10, 10},
        {"columns from left to right", [](CGXGridCore&) {}, false, 2, 3, 15, 10, 8},
        {"a frozen column", [](CGXGridCore& g) { g.SetFrozenCols(1, 0, 0); }, false, 1, 1, 15, 10,
         10},
    };
    for (const auto& c : cases) {
        c.setUp(Core());
        c.rows ? Core().SetTopRow(c.scrolled, 0) : Core().SetLeftCol(c.scrolled, 0);
        const std::string shown = c.rows ? Get(c.scrolled, 1) : Get(1, c.scrolled);
        ASSERT_TRUE(c.rows ? Core().MoveRows(c.first, c.last, c.dest)
                           : Core().MoveCols(c.first, c.last, c.dest))
            << c.name;
        const ROWCOL now = c.rows ? Core().GetTopRow() : Core().GetLeftCol();
        EXPECT_EQ(now, c.expected) << c.name;
        if (c.expected != c.scrolled) {
            EXPECT_EQ(c.rows ? Get(now, 1) : Get(1, now), shown) << c.name;
        }
        ASSERT_TRUE(Core().Undo()) << c.name;
        Core().SetFrozenRows(0, 0, 0, 1);
        Core().SetFrozenCols(0, 0, 0, 1);
        Core().SetMergeCellsMode(0, false);
        Core().SetFloatCellsMode(0, false);
    }
}

// A frozen row moved into the scrolled rows, and a scrolled one into the frozen rows, move
// their data, heights and current cell as any other.
TEST_F(MoveRowsColsTest, FrozenRowsMoveLikeAnyOther) {
    ASSERT_TRUE(Core().SetFrozenRows(2, 0, 0));
    Core().SetRowHeight(1, 1, 37);
    ASSERT_TRUE(Core().SetCurrentCell(1, 2));
    ASSERT_TRUE(Core().MoveRows(1, 1, 6));
    EXPECT_EQ(Column1(), "2|3|4|5|6|1|7|8");
    EXPECT_EQ(Core().GetRowHeight(6), 37);
    EXPECT_TRUE(Core().IsCurrentCell(6, 2));
    ASSERT_TRUE(Core().MoveRows(7, 7, 1));
    EXPECT_EQ(Column1(), "7|2|3|4|5|6|1|8");
    EXPECT_EQ(Core().GetFrozenRows(), 2u);
}

TEST_F(MoveRowsColsTest, AReadOnlyGridRefusesTheMove) {
    Core().SaveReadOnly(true);
    EXPECT_FALSE(Core().MoveRows(2, 3, 5));
    EXPECT_EQ(Column1(), "1|2|3|4|5|6|7|8");
}

// A hidden row or column stays hidden as a move takes it along: rows (columns) 1 and 2 moved to
// 4 put the hidden line 2 at 5, with the lines 3 to 5 that the block passed now at 1 to 3; undo
// hides line 2 again and shows line 5.
TEST_F(MoveRowsColsTest, AHiddenRowOrColumnStaysHiddenWhereAMoveTakesIt) {
    Fill(1, 1, 8, 8);
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        const auto hidden = [&] {
            std::string out;
            for (ROWCOL i = 1; i <= 8; ++i)
                if (rows ? Core().IsRowHidden(i) : Core().IsColHidden(i))
                    out += std::to_string(i) + " ";
            return out;
        };
        ASSERT_TRUE(rows ? Core().HideRows(2, 2) : Core().HideCols(2, 2));
        ASSERT_TRUE(rows ? Core().MoveRows(1, 2, 4) : Core().MoveCols(1, 2, 4));
        EXPECT_EQ(rows ? Block(1, 1, 8, 1) : Block(1, 1, 1, 8),
                  rows ? "r3c1|r4c1|r5c1|r1c1|r2c1|r6c1|r7c1|r8c1"
                       : "r1c3,r1c4,r1c5,r1c1,r1c2,r1c6,r1c7,r1c8");
        EXPECT_EQ(hidden(), "5 ");
        ASSERT_TRUE(Core().Undo());
        EXPECT_EQ(hidden(), "2 ");
        ASSERT_TRUE(Core().Undo());  // the hide
        EXPECT_EQ(hidden(), "");
    }
}

}  // namespace
