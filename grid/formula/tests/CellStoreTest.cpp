/*
 * Tests of the per-sheet cell store through the engine's GX functions: lookup when keys share a
 * bucket, removal while a deferral guard holds freed blocks, occupied bounds and clipping, probing
 * versus walking a range, sheet number reuse, cell copies, return of arena memory, and styles kept
 * by slot. Each test works on the EngineTest fixture's sheet, reached by number as `sheet` and as
 * a record through `Sheet()`.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "EngineFixture.h"
#include "grid/formula/CellStore.h"
#include "grid/formula/EngineArena.h"

namespace formula::test {
namespace {

using CellStoreTest = EngineTest;

TEST_F(CellStoreTest, CellsWhoseKeysCollideAreBothFound) {
    // The assertion confirms both keys land in one bucket; without it the rest of the test might
    // not exercise a collision at all.
    ASSERT_EQ(GXBucket(1, 0), GXBucket(1 + 32749, 0));
    GXSetNumber(sheet, 1, 0, 1);
    GXSetNumber(sheet, 1 + 32749, 0, 2);
    EXPECT_EQ(GXFindCell(Sheet(), 1, 0)->number, 1);
    EXPECT_EQ(GXFindCell(Sheet(), 1 + 32749, 0)->number, 2);
    // Removing the later colliding cell must leave the earlier one reachable in the shared bucket.
    GXRemoveCell(Sheet(), GXFindCell(Sheet(), 1 + 32749, 0));
    EXPECT_EQ(GXFindCell(Sheet(), 1, 0)->number, 1);
    EXPECT_EQ(GXFindCell(Sheet(), 1 + 32749, 0), nullptr);
}

TEST_F(CellStoreTest, FreeingWhileDeferredNeitherSkipsNorRevisits) {
    for (int row = 1; row <= 200; ++row) {
        GXSetNumber(sheet, row, 0, row);
    }
    std::set<int> seen;
    {
        // The guard defers freeing, so the current cell can be removed inside the loop without
        // disturbing the iterator; the set catches any row visited twice.
        GXDeferGuard defer(Sheet(), GX_LIST_ALL);
        GXListIterator it(Sheet().values);
        while (GXEngineCell* c = it.Next()) {
            EXPECT_TRUE(seen.insert(c->row).second) << "visited twice: " << c->row;
            // Only rows divisible by 3 stay: 3, 6, …, 198, which is 66 cells, as the counts below
            // expect.
            if (c->row % 3 != 0) {
                GXRemoveCell(Sheet(), c);
            }
        }
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(GXCountCells(Sheet(), GX_LIST_VALUES), 66);
    EXPECT_EQ(Sheet().linkedCount, 66);
    {
        GXDeferGuard defer(Sheet(), GX_LIST_VALUES);
        GXListIterator it(Sheet().values);
        while (GXEngineCell* c = it.Next()) {
            GXRemoveCell(Sheet(), c);
        }
        // While the guard holds, the emptied blocks are kept rather than released.
        EXPECT_EQ(Sheet().values.blocks.size(), 7u) << "kept while deferred";
    }
    // Ending the guard's scope is what lets the empty blocks go.
    EXPECT_TRUE(Sheet().values.blocks.empty()) << "empty blocks go when undeferred";
}

TEST_F(CellStoreTest, BoundsFollowTheOccupiedRowsAndColumns) {
    GXRangeRef b;
    EXPECT_FALSE(GXGetBounds(Sheet(), b));
    GXSetNumber(sheet, 5, 2, 1);
    GXSetNumber(sheet, 9, 7, 1);
    GXSetNumber(sheet, 12, 3, 1);
    ASSERT_TRUE(GXGetBounds(Sheet(), b));
    // Column 0 prints as A, so columns 2 to 7 are C to H, and rows 5 to 12 span the three cells.
    EXPECT_EQ(GXRefToText(b), "C5..H12");
    GXRemoveCell(Sheet(), GXFindCell(Sheet(), 5, 2));
    ASSERT_TRUE(GXGetBounds(Sheet(), b));
    // With (5,2) gone, the cells left are (9,7) and (12,3): columns D to H, rows 9 to 12.
    EXPECT_EQ(GXRefToText(b), "D9..H12");
    // Rows 1 to 10 and columns A to E, intersected with D9..H12, leave D9..E10.
    GXRangeRef clip = GXMakeRange(1, 0, 10, 4);
    ASSERT_TRUE(GXClipToBounds(Sheet(), clip));
    EXPECT_EQ(GXRefToText(clip), "D9..E10");
    clip = GXMakeRange(1, 0, 2, 1);
    // Rows 1 to 2 and columns A to B lie wholly outside the bounds, so clipping reports nothing
    // left.
    EXPECT_FALSE(GXClipToBounds(Sheet(), clip));
    GXRemoveCell(Sheet(), GXFindCell(Sheet(), 9, 7));
    GXRemoveCell(Sheet(), GXFindCell(Sheet(), 12, 3));
    EXPECT_FALSE(GXGetBounds(Sheet(), b));
}

// Rows far apart, on the edges of the counting pages and counted twice: the bounds follow the
// rows still occupied after each removal.
TEST_F(CellStoreTest, BoundsFollowRowsFarApart) {
    const int rows[] = {255, 256, 257, 511, 512, 70000, 0x7FFFFF};
    for (int row : rows) {
        GXSetNumber(sheet, row, 1, 1);
    }
    // A second cell in row 256 keeps that row occupied after (256,1) goes, and widens the bounds
    // to column C.
    GXSetNumber(sheet, 256, 2, 1);
    struct Step {
        int row, col;
        const char* bounds;  // after removing the cell; null: none left
    } steps[] = {
        {255, 1, "B256..C8388607"},    {256, 1, "B256..C8388607"}, {256, 2, "B257..B8388607"},
        {0x7FFFFF, 1, "B257..B70000"}, {70000, 1, "B257..B512"},   {257, 1, "B511..B512"},
        {512, 1, "B511..B511"},        {511, 1, nullptr},
    };
    for (const Step& step : steps) {
        GXRemoveCell(Sheet(), GXFindCell(Sheet(), step.row, step.col));
        GXRangeRef b;
        bool any = GXGetBounds(Sheet(), b);
        ASSERT_EQ(any, step.bounds != nullptr) << step.row;
        if (any) {
            EXPECT_EQ(GXRefToText(b), step.bounds) << step.row;
        }
    }
}

TEST_F(CellStoreTest, RangeIteratorProbesSmallRangesAndWalksLargeOnes) {
    for (int row = 1; row <= 10; ++row) {
        // Rows land in column row % 3: A gets 3, 6, 9; B gets 1, 4, 7, 10; C gets 2, 5, 8. So
        // A1:B4 holds rows 1, 3 and 4.
        GXSetNumber(sheet, row, row % 3, row);
    }
    auto collect = [&](const char* text) {
        GXRangeRef r;
        EXPECT_TRUE(GXParseRef(text, r));
        std::multiset<int> rows;
        GXRangeIterator it(Sheet(), r, GX_LIST_VALUES);
        while (GXEngineCell* c = it.Next()) {
            rows.insert(c->row);
        }
        return rows;
    };
    EXPECT_EQ(collect("A1:B4"), (std::multiset<int>{1, 3, 4}));  // probed
    // A range this wide is walked rather than probed, and still finds each of the ten cells
    // exactly once.
    EXPECT_EQ(collect("A1:FAN100"), (std::multiset<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    std::vector<GXEngineCell*> ordered =
        GXCellsRowMajor(Sheet(), GXMakeRange(1, 0, 10, 2), GX_LIST_VALUES);
    // All ten cells fall inside rows 1 to 10 and columns A to C; row-major order puts row 1 first
    // and row 10 last.
    ASSERT_EQ(ordered.size(), 10u);
    EXPECT_EQ(ordered.front()->row, 1);
    EXPECT_EQ(ordered.back()->row, 10);
}

TEST_F(CellStoreTest, SheetNumbersAreReused) {
    int second = GXCreateSheet();
    // A new sheet takes the next free number, and the destroyed one's number is handed out again
    // below.
    EXPECT_EQ(second, sheet + 1);
    GXDestroySheet(sheet);
    EXPECT_EQ(GXGetSheet(sheet), nullptr);
    EXPECT_EQ(GXCreateSheet(), sheet);
    GXSetNumber(second, 1, 0, 1);
    GXSetIterationCount(second, 5);
    // Resetting drops the cells but keeps the sheet's iteration count.
    GXResetSheet(second);
    EXPECT_EQ(GXFindCell(*GXGetSheet(second), 1, 0), nullptr);
    EXPECT_EQ(GXGetIterationCount(second), 5);
}

TEST_F(CellStoreTest, CopiesOwnTheirFormula) {
    Set("A1", "=B1+1");
    GXEngineCell* src = GXFindCell(Sheet(), 1, 0);
    // The copy is not linked into the sheet, is marked stale, and holds its own formula object, so
    // freeing it leaves the sheet's single formula cell.
    GXEngineCell* copy = GXCopyCell(Sheet().formulas, *src);
    EXPECT_FALSE(copy->has(GX_CF_LINKED));
    EXPECT_TRUE(copy->has(GX_CF_STALE));
    ASSERT_TRUE(copy->formula);
    EXPECT_NE(copy->formula.get(), src->formula.get());
    GXFreeCell(copy);
    EXPECT_EQ(GXCountCells(Sheet(), GX_LIST_FORMULAS), 1);
}

TEST_F(CellStoreTest, ACopyOwnsItsTextAndEveryCellGivesItsMemoryBack) {
    // Comparing arena use before and after shows that every cell, formula text and copy gave its
    // memory back.
    const size_t before = GXArenaBytesInUse();
    int other = GXCreateSheet();
    GXEngineSheet& second = *GXGetSheet(other);
    for (int row = 1; row <= 100; ++row) {
        // Formulas of many sizes, some with string literals.
        std::string text = "=B" + std::to_string(row);
        for (int i = 0; i < row % 7; ++i) {
            text += "+\"abcdefghijk\"&C" + std::to_string(i + 1);
        }
        ASSERT_EQ(GXSetFormula(other, row, 0, text), 1) << text;
    }
    GXSetText(other, 1, 1, "a text longer than eight bytes");
    GXEngineCell* copy = GXCopyCell(second.values, *GXFindCell(second, 1, 1));
    // The source is removed before the copy's text is read, so the copy cannot be relying on the
    // source's text.
    GXRemoveCell(second, GXFindCell(second, 1, 1));
    EXPECT_EQ(copy->text.str(), "a text longer than eight bytes");
    GXFreeCell(copy);
    GXDestroySheet(other);
    EXPECT_EQ(GXArenaBytesInUse(), before);
}

// A style that shows every number as its own name.
class NamedStyle : public GXCellStyle {
public:
    explicit NamedStyle(std::string name) : name_(std::move(name)) {}
    std::unique_ptr<GXCellStyle> Clone() const override {
        return std::make_unique<NamedStyle>(name_);
    }
    // The number is ignored, so a cell's displayed text names the style it carries.
    std::optional<std::string> FormatNumber(double) const override { return name_; }

private:
    std::string name_;
};

// Styles are kept apart from the cell records, by slot: a cell's style must stay with it while
// the cells around it come and go, go with it when it is freed, take over to the cell that
// replaces it, and never reach a later cell in the same slot.
TEST_F(CellStoreTest, AStyleStaysWithItsCellAndNotWithItsSlot) {
    for (int row = 1; row <= 70; ++row) {  // three blocks
        GXSetNumber(sheet, row, 0, row);
    }
    GXSetCellStyle(*GXFindCell(Sheet(), 5, 0), std::make_unique<NamedStyle>("five"));
    GXSetCellStyle(*GXFindCell(Sheet(), 40, 0), std::make_unique<NamedStyle>("forty"));
    GXSetCellStyle(*GXFindCell(Sheet(), 41, 0), std::make_unique<NamedStyle>("freed"));
    // Every cell except rows 5 and 40 is freed, including row 41 with its style "freed".
    for (int row = 1; row <= 70; ++row) {
        if (row != 5 && row != 40) {
            GXRemoveCellAt(Sheet(), row, 0);
        }
    }
    for (int row = 101; row <= 168; ++row) {  // into the freed slots
        GXSetNumber(sheet, row, 0, row);
    }
    for (int row = 101; row <= 168; ++row) {
        // Each new cell in a reused slot must show its own number, never a style left behind by
        // the slot's earlier cell.
        EXPECT_EQ(GXGetCellText(sheet, row, 0), std::to_string(row)) << row;
    }
    EXPECT_EQ(GXGetCellText(sheet, 5, 0), "five");
    EXPECT_EQ(GXGetCellText(sheet, 40, 0), "forty");
    GXSetFormula(sheet, 5, 0, "=A40*2");  // the new cell takes the old one's style over
    EXPECT_EQ(GXGetCellText(sheet, 5, 0), "five");
    EXPECT_TRUE(GXFindCell(Sheet(), 5, 0)->formula);
}

}  // namespace
}  // namespace formula::test
