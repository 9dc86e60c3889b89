// The covered cells of a parameter object as a file on disk holds them. The covered-cell pool
// keeps, for every row a covering reaches, an array of the row's cells up to the covering's last
// column: a record of eighteen bytes naming a covering down to row two billion would make it
// allocate billions of entries. Loading must refuse such a file with the archive's own error,
// and a covering that a grid can hold must load and be found again.
#include "grid/core/CGXGridParam.h"
#include "grid/features/CGXCoveredCellPool.h"
#include "grid/features/tests/ParamArchiveFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class CoveredCellsArchiveTest : public gxtest::ParamArchiveFixture {
protected:
    void SetUp() override {
        ParamArchiveFixture::SetUp();
        InstallCoveredCellPoolImp();
    }
};

void Put(Bytes& b, std::initializer_list<std::uint8_t> more) {
    b.insert(b.end(), more);
}
void PutDWord(Bytes& b, std::uint32_t v) {
    Put(b, {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
}

struct Block {
    std::uint32_t top, left, bottom, right;
};

// A parameter object of schema 5 that owns nothing, with the given covered cells.
Bytes ParamWithCoverings(std::initializer_list<Block> blocks) {
    Bytes b = {0x05, 0x00};                     // schema 5
    Put(b, {1, 1, 0, 1, 1, 1, 0, 1, 1, 1});     // options, move flags
    Put(b, {0, 0, 0, 0});                       // owns nothing
    Put(b, {0, 0, 1, 1});                       // four BOOL options
    Put(b, {0xFF, 0x00, 0xB2, 0x00, 0xB2, 0});  // selection and tracking masks
    for (std::uint32_t w : {0u, 0u, 10000u, 1200u}) PutDWord(b, w);
    Put(b, {0x00});                          // empty option text
    Put(b, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0});  // five WORD options
    PutDWord(b, 0);
    PutDWord(b, 0);
    Put(b, {0x01, 0x00});  // selected ranges: schema 1, none
    PutDWord(b, 0);
    Put(b, {0x01, 0x00});  // covered cells: schema 1
    PutDWord(b, static_cast<std::uint32_t>(blocks.size()));
    for (const Block& r : blocks) {
        for (std::uint32_t v : {r.top, r.left, r.bottom, r.right}) PutDWord(b, v);
        Put(b, {0x00, 0x01});  // a cell range, valid
    }
    Put(b, {0x00, 0x00, 0x00, 0x00});  // no row heights, no column widths
    for (int list = 0; list < 2; ++list) Put(b, {0x01, 0x00, 0, 0, 0, 0});
    Put(b, {0x01});                                      // schema 2
    Put(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // schema 3
    Put(b, {0x00, 0x00});                                // schema 4
    Put(b, {0x00, 0x04, 0x00, 0x00, 0x02, 0x00, 0x00});  // schema 5
    return b;
}

const CGXRange* Covering(CGXGridParam& p, ROWCOL row, ROWCOL col) {
    auto* pool = dynamic_cast<CGXCoveredCellPool*>(p.m_pCoveredCellPool.get());
    return pool ? pool->Lookup(row, col) : nullptr;
}

TEST_F(CoveredCellsArchiveTest, CoveringsBeyondWhatThePoolCanHoldAreRefused) {
    const struct {
        const char* what;
        std::initializer_list<Block> blocks;
    } cases[] = {
        {"two billion rows and columns", {{1, 1, 0x7FFFFFFE, 0x7FFFFFFE}}},
        {"written bottom-right first", {{0x7FFFFFFE, 0x7FFFFFFE, 1, 1}}},
        {"a narrow block two billion rows down", {{0x7FFFFFF0, 1, 0x7FFFFFFE, 2}}},
        {"one row two billion columns wide", {{1, 1, 1, 0x7FFFFFFE}}},
        {"one column sixteen million rows tall", {{1, 1, 1u << 24, 1}}},
        {"several tall blocks side by side",
         {{1, 1, 1u << 24, 1}, {1, 3, 1u << 24, 3}, {1, 5, 1u << 24, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGXGridParam p;
        const Bytes hostile = ParamWithCoverings(c.blocks);
        fw::Archive ar(fw::LoadFrom{hostile});
        try {
            p.Serialize(ar);
            ADD_FAILURE() << "loaded";
        } catch (const fw::ArchiveException& e) {
            EXPECT_EQ(e.cause, fw::ArchiveCause::TooLarge);
        }
    }
}

TEST_F(CoveredCellsArchiveTest, CoveringsAGridHoldsLoadAndAreFound) {
    CGXGridParam p;
    // A block written bottom-right first is the block, as the grid makes one; a block far down
    // a large table loads too.
    Load(p, ParamWithCoverings({{3, 4, 2, 2}, {100000, 200, 100001, 201}}));
    ASSERT_EQ(p.m_CoveredCells.GetCount(), 2u);
    EXPECT_EQ(p.m_CoveredCells.GetHead(), CGXRange(2, 2, 3, 4));
    const CGXRange* found = Covering(p, 3, 3);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, CGXRange(2, 2, 3, 4));
    found = Covering(p, 100001, 201);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, CGXRange(100000, 200, 100001, 201));
    EXPECT_EQ(Covering(p, 4, 3), nullptr);
}

}  // namespace

// A load that fails part-way leaves a parameter object whose covered cells are those it still
// holds: none of the coverings loaded before is found in the pool once it is gone.
TEST_F(CoveredCellsArchiveTest, AFailedLoadLeavesNoCoveringThatIsGone) {
    const Bytes sound = ParamWithCoverings({{2, 2, 3, 4}});
    Bytes truncated = ParamWithCoverings({{5, 5, 6, 6}});
    truncated.resize(truncated.size() - 30);  // ends inside the size maps after the coverings
    const Bytes hostile = ParamWithCoverings({{1, 1, 0x7FFFFFFE, 0x7FFFFFFE}});
    for (const Bytes* failing : std::initializer_list<const Bytes*>{&truncated, &hostile}) {
        CGXGridParam p;
        Load(p, sound);
        ASSERT_NE(Covering(p, 3, 3), nullptr);
        fw::Archive ar(fw::LoadFrom{*failing});
        EXPECT_THROW(p.Serialize(ar), fw::ArchiveException);
        for (const CGXRange& r : p.m_CoveredCells) {
            ASSERT_NE(Covering(p, r.top, r.left), nullptr);
            EXPECT_EQ(*Covering(p, r.top, r.left), r);
        }
        if (p.m_CoveredCells.IsEmpty()) {
            EXPECT_EQ(Covering(p, 3, 3), nullptr);
        }
        p.RebuildCoveredCellPool();
        EXPECT_EQ(Covering(p, 3, 3), nullptr);
    }
}
