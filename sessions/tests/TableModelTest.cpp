// The sessions' model of what the commands on whole rows leave, against cases worked out by
// hand from what each command is for: a wrong model would pass faults or report false ones.
#include "sessions/TableModel.h"

#include <gtest/gtest.h>

namespace {

using sessions::model::Block;
using sessions::model::CompareSortKeys;
using sessions::model::DetectSortKeyType;
using sessions::model::FillOf;
using sessions::model::FillOutcome;
using sessions::model::SortKeyType;

TEST(TableModel, AKeyIsNumericWhenEveryTextIsANumberAndADateWhenEachMayBeOne) {
    const struct {
        std::vector<std::string> keys;
        SortKeyType type;
    } cases[] = {
        {{"10", "9", "", "-5", " 3.5"}, SortKeyType::Numeric},
        {{"10", "1-2"}, SortKeyType::Text},  // a minus sign after the start
        {{"10", "x"}, SortKeyType::Text},
        {{".", "-", "e"}, SortKeyType::Numeric},
        {{"1/2/2020", "3/4/2021"}, SortKeyType::Unknown},
        {{"1/2/2020", "5"}, SortKeyType::Text},  // "5" is no date, "1/2/2020" no number
        {{"12:30", "1 5 9"}, SortKeyType::Unknown},
        {{"May 5 2020", "1:00 PM"}, SortKeyType::Unknown},
        {{"1/2/2020", "\xc3\xa9"}, SortKeyType::Text},
        {{"", ""}, SortKeyType::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectSortKeyType(c.keys), c.type) << c.keys[0] << " / " << c.keys[1];
    }
}

TEST(TableModel, KeysCompareAsTheirTypeAndOnlyWhereEveryCollationAgrees) {
    const struct {
        SortKeyType type;
        const char* a;
        const char* b;
        std::optional<int> order;
    } cases[] = {
        {SortKeyType::Numeric, "9", "10", -1},
        {SortKeyType::Numeric, "", "-7", 1},  // empty counts 0
        {SortKeyType::Numeric, "0", "-", 0},
        {SortKeyType::Numeric, "3.5", " 3.50", 0},
        {SortKeyType::Numeric, "1e5", "2", std::nullopt},
        {SortKeyType::Text, "10", "9", -1},
        {SortKeyType::Text, "abc", "ABD", -1},
        {SortKeyType::Text, "Abc", "aBC", 0},
        {SortKeyType::Text, "", "x", -1},
        {SortKeyType::Text, "ab", "abc", -1},
        {SortKeyType::Text, "5", "x", -1},
        {SortKeyType::Text, "-5", "5", std::nullopt},  // a sign against a digit: the locale's
        {SortKeyType::Text, "ab", "ab ", std::nullopt},
        {SortKeyType::Text, "\xc3\xa9", "f", std::nullopt},
        {SortKeyType::Unknown, "1/2/2020", "3/4/2021", std::nullopt},
        {SortKeyType::Unknown, "1/2/2020", "1/2/2020", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareSortKeys(c.type, c.a, c.b), c.order) << c.a << " / " << c.b;
        if (c.order) {
            EXPECT_EQ(CompareSortKeys(c.type, c.b, c.a), -*c.order) << c.b << " / " << c.a;
        }
    }
}

TEST(TableModel, RowsMovedLandAtTheDestinationAndTheRowsPassedShift) {
    // Rows 5 and 6 to row 2: they are rows 2 and 3, rows 2 to 4 shift down to 4 to 6.
    EXPECT_EQ(sessions::model::RowsAfterMove(7, 5, 6, 2),
              (std::vector<std::size_t>{0, 1, 5, 6, 2, 3, 4, 7}));
    // Rows 2 and 3 to row 5: they are rows 5 and 6, rows 4 to 6 shift up to 2 to 4.
    EXPECT_EQ(sessions::model::RowsAfterMove(7, 2, 3, 5),
              (std::vector<std::size_t>{0, 1, 4, 5, 6, 2, 3, 7}));
    EXPECT_EQ(sessions::model::RowAfterMove(6, 5, 6, 2), 3u);
    EXPECT_EQ(sessions::model::RowAfterMove(3, 5, 6, 2), 5u);
    EXPECT_EQ(sessions::model::RowAfterMove(7, 2, 3, 5), 7u);
    // Dropped on row 8, rows 3 and 4 end as rows 6 and 7; onto the block or just after it,
    // nowhere.
    EXPECT_EQ(sessions::model::DropDestination(3, 4, 8), 6u);
    EXPECT_EQ(sessions::model::DropDestination(3, 4, 1), 1u);
    EXPECT_EQ(sessions::model::DropDestination(3, 4, 4), std::nullopt);
    EXPECT_EQ(sessions::model::DropDestination(3, 4, 5), std::nullopt);
}

TEST(TableModel, AFillRepeatsTheBlockFromItsFirstRowAndClearsWhatItCutsOff) {
    const Block ab{2, 1, 2, 2};  // "a", "b" in one row
    const Block down{2, 1, 5, 2};
    for (std::size_t row = 3; row <= 5; ++row) {
        const FillOutcome o = FillOf(ab, down, row, 2);
        EXPECT_EQ(o.kind, FillOutcome::Copied);
        EXPECT_EQ(o.fromRow, 2u);
        EXPECT_EQ(o.fromCol, 2u);
    }
    EXPECT_EQ(FillOf(ab, down, 6, 2).kind, FillOutcome::Unchanged);
    EXPECT_EQ(FillOf(ab, down, 3, 3).kind, FillOutcome::Unchanged);
    // Three rows filled up by four: the cycle starts with the block's first row at the top.
    const Block three{5, 1, 7, 1};
    const Block up{1, 1, 7, 1};
    const std::size_t from[] = {5, 6, 7, 5};
    for (std::size_t row = 1; row <= 4; ++row)
        EXPECT_EQ(FillOf(three, up, row, 1).fromRow, from[row - 1]);
    // Across: the columns in turn.
    const Block across{5, 1, 7, 4};
    EXPECT_EQ(FillOf({5, 1, 7, 2}, across, 6, 4).fromCol, 2u);
    EXPECT_EQ(FillOf({5, 1, 7, 2}, across, 6, 3).fromCol, 1u);
    // Back up by one row: the bottom row is cleared, the rest kept.
    EXPECT_EQ(FillOf(three, {5, 1, 6, 1}, 7, 1).kind, FillOutcome::Cleared);
    EXPECT_EQ(FillOf(three, {5, 1, 6, 1}, 6, 1).kind, FillOutcome::Unchanged);
    EXPECT_EQ(FillOf(three, three, 6, 1).kind, FillOutcome::Unchanged);
}

}  // namespace
