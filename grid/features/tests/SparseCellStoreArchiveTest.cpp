// A cell store archive that names a few styles at far-apart columns of many rows: every row's
// style array grows to the highest column it names, so a file of a few kilobytes could ask for
// gigabytes. Loading must refuse it with the archive's own error instead of exhausting memory.
#include "grid/core/CGXData.h"
#include "grid/features/tests/ParamArchiveFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class SparseCellStoreArchiveTest : public gxtest::ParamArchiveFixture {};

void Put(Bytes& b, std::initializer_list<std::uint8_t> more) {
    b.insert(b.end(), more);
}
void PutDWord(Bytes& b, std::uint32_t v) {
    Put(b, {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
}

// A cell store of `rows` rows, each holding one empty style at the column `col`.
Bytes SparseStore(std::uint32_t rows, std::uint32_t col) {
    Bytes b = {0x01, 0x00};  // cell store schema 1
    PutDWord(b, rows);       // row count
    PutDWord(b, col + 1);    // column count
    Put(b, {0x01, 0x00});    // cell array schema 1
    PutDWord(b, rows + 1);   // element count
    for (std::uint32_t row = 1; row <= rows; ++row) {
        PutDWord(b, row);
        Put(b, {0x01, 0x00});  // style array schema 1
        PutDWord(b, col + 1);  // element count
        PutDWord(b, col);      // index of the one style
        if (row == 1)          // a new class: tag, schema 6, the name's length and the name
            Put(b, {0xFF, 0xFF, 0x06, 0x00, 0x08, 0x00, 'C', 'G', 'X', 'S', 't', 'y', 'l', 'e'});
        else  // the first class of the archive again
            Put(b, {0x00, 0x80});
        Put(b, {0x06, 0x00, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00});  // an empty style
        PutDWord(b, 0xFFFFFFFF);                                   // end of the row
    }
    PutDWord(b, 0xFFFFFFFF);                   // end of the cell array
    for (int array = 0; array < 2; ++array) {  // no row or column styles
        Put(b, {0x01, 0x00});
        PutDWord(b, 0);
        PutDWord(b, 0xFFFFFFFF);
    }
    return b;
}

TEST_F(SparseCellStoreArchiveTest, ASmallStoreOfFarColumnsLoads) {
    CGXData data;
    Load(data, SparseStore(3, 5000));
    EXPECT_EQ(data.GetRowCount(), 3u);
    EXPECT_EQ(data.GetColCount(), 5001u);
    for (ROWCOL row = 1; row <= 3; ++row) {
        EXPECT_NE(data.m_apapCellStyle.GetAt(row)->GetAt(5000), nullptr) << row;
        EXPECT_EQ(data.m_apapCellStyle.GetAt(row)->GetAt(4999), nullptr) << row;
    }
}

// 64 rows with a style at column 2^24 - 1 would ask for 64 arrays of 2^24 slots (8 GiB) from
// under 2 KiB of file.
TEST_F(SparseCellStoreArchiveTest, FarColumnsInManyRowsAreRefused) {
    const Bytes hostile = SparseStore(64, (1u << 24) - 1);
    ASSERT_LT(hostile.size(), 2048u);
    CGXData data;
    fw::Archive ar(fw::LoadFrom{hostile});
    try {
        data.Serialize(ar);
        ADD_FAILURE() << "loaded";
    } catch (const fw::ArchiveException& e) {
        EXPECT_EQ(e.cause, fw::ArchiveCause::TooLarge);
    }
}

}  // namespace
