// The formula block's model of the moves of its cells, on small blocks whose results are
// worked out by hand from the rules for copying, moving and shifting cells: a model that is
// wrong would judge the grid wrongly.
#include "sessions/BlockRewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sessions::BlockModel;
using sessions::BlockOp;
using Kind = BlockOp::Kind;

// Rows.
BlockOp Lines(Kind kind, long first, long last, long count = 0, long dest = 0) {
    // Always rows. The count defaults to 0, so an insert passes last as 0 with a count, and a
    // removal or move passes first..last.
    return BlockOp::Lines(kind, true, first, last, count, dest);
}

// Only the kind, the block and the destination are set; rows and whole keep their defaults.
BlockOp Block(Kind kind, long top, long left, long bottom, long right, long destRow, long destCol) {
    BlockOp op;
    op.kind = kind;
    op.top = top, op.left = left, op.bottom = bottom, op.right = right;
    op.destRow = destRow, op.destCol = destCol;
    return op;
}

// Columns default to 1..4 and the destination to 0. Order entry i is the offset from top of the
// row that goes to row top+i. On rows 1..3 holding 3, 1 and 2, the order {1,2,0} puts old row 2
// first, old row 3 second and old row 1 last, giving 1, 2, 3.
BlockOp Sorted(long top, long bottom, std::vector<long> order, bool whole, long left = 1,
               long right = 4) {
    BlockOp op = Block(Kind::Sort, top, left, bottom, right, 0, 0);
    op.whole = whole;
    op.order = std::move(order);
    return op;
}

// `what` labels a failure. `before` is loaded into the model and `after` is compared as a whole
// map, so a cell that should vanish is checked too.
struct Case {
    const char* what;
    BlockModel::Cells before;
    BlockOp op;
    BlockModel::Cells after;
};

TEST(BlockRewrite, FollowsTheMovesOfCells) {
    const Case cases[] = {
        {"an insert moves what lies below, references to it and the ends of ranges in it",
         {{{1, 2}, "=A5+A2"}, {{5, 1}, "1"}, {{1, 3}, "=SUM(A1..A4)+$A$6"}},
         Lines(Kind::Insert, 3, 0, 2),
         {{{1, 2}, "=A7+A2"}, {{7, 1}, "1"}, {{1, 3}, "=SUM(A1..A6)+$A$8"}}},
        {"a removal drops the rows, moves the rest up; a reference to a removed row stays",
         {{{1, 2}, "=A6+A3"}, {{3, 1}, "3"}, {{6, 1}, "6"}, {{8, 2}, "=SUM(A5..A8)"}},
         Lines(Kind::Remove, 3, 4),
         {{{1, 2}, "=A4+A3"}, {{4, 1}, "6"}, {{6, 2}, "=SUM(A3..A6)"}}},
        {"a copy moves what has no \"$\", each coordinate by its own",
         {{{1, 2}, "=A1+$A$1+A$1+$A1"}, {{2, 2}, "7"}},
         Block(Kind::CopyBlock, 1, 2, 1, 2, 2, 3),
         {{{1, 2}, "=A1+$A$1+A$1+$A1"}, {{2, 2}, "7"}, {{2, 3}, "=B2+$A$1+B$1+$A2"}}},
        {"a copy past the first row makes the reference the error reference",
         {{{2, 2}, "=A1*2"}},
         Block(Kind::CopyBlock, 2, 2, 2, 2, 1, 2),
         {{{1, 2}, "=??*2"}, {{2, 2}, "=A1*2"}}},
        {"a copy empties the destination where the source is empty",
         {{{1, 1}, "1"}, {{3, 1}, "x"}, {{4, 1}, "'y"}},
         Block(Kind::CopyBlock, 1, 1, 2, 1, 3, 1),
         {{{1, 1}, "1"}, {{3, 1}, "1"}}},
        {"a moved block takes the references wholly inside it along, not those reaching out",
         {{{1, 1}, "1"}, {{2, 1}, "2"}, {{1, 3}, "=A1+SUM(A1..A2)+SUM(A1..A3)"}, {{4, 2}, "9"}},
         Block(Kind::MoveBlock, 1, 1, 2, 1, 3, 2),
         {{{3, 2}, "1"}, {{4, 2}, "2"}, {{1, 3}, "=B3+SUM(B3..B4)+SUM(A1..A3)"}}},
        {"rows moved down: the rows passed go up, references follow their rows",
         {{{3, 1}, "3"}, {{4, 1}, "4"}, {{5, 1}, "5"}, {{1, 2}, "=A3+A5+SUM(A3..A4)"}},
         Lines(Kind::MoveLines, 3, 4, 0, 4),
         {{{4, 1}, "3"}, {{5, 1}, "4"}, {{3, 1}, "5"}, {{1, 2}, "=A4+A3+SUM(A4..A5)"}}},
        {"rows moved up: the rows passed go down",
         {{{2, 1}, "2"}, {{5, 1}, "5"}, {{1, 2}, "=A2*A5"}},
         Lines(Kind::MoveLines, 5, 5, 0, 2),
         {{{3, 1}, "2"}, {{2, 1}, "5"}, {{1, 2}, "=A3*A2"}}},
        {"a sort moves references to one row of it with that row, not ranges over rows",
         {{{1, 1}, "3"},
          {{2, 1}, "1"},
          {{3, 1}, "2"},
          {{1, 2}, "=A1"},
          {{2, 2}, "=SUM(A1..A3)+A1..B1"}},
         Sorted(1, 3, {1, 2, 0}, true),
         {{{1, 1}, "1"},
          {{2, 1}, "2"},
          {{3, 1}, "3"},
          {{3, 2}, "=A3"},
          {{1, 2}, "=SUM(A1..A3)+A3..B3"}}},
        {"a sort of part of the rows leaves the columns beside it and references to them",
         {{{1, 1}, "2"}, {{2, 1}, "1"}, {{1, 3}, "=A1+C2"}, {{2, 3}, "x"}},
         Sorted(1, 2, {1, 0}, false, 1, 2),
         {{{1, 1}, "1"}, {{2, 1}, "2"}, {{1, 3}, "=A2+C2"}, {{2, 3}, "x"}}},
        {"string literals and names keep what looks like a reference",
         {{{1, 2}, "=LOG10(A1)&\"A1\"&A1"}},
         Lines(Kind::Insert, 1, 0, 1),
         {{{2, 2}, "=LOG10(A2)&\"A1\"&A2"}}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh model, so one case's cells never carry into the next.
        BlockModel model;
        model.Reset(c.before);
        model.Apply(c.op);
        EXPECT_EQ(model.cells(), c.after) << c.what;
    }
}

}  // namespace
