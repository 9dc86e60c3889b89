#include "framework/persist/Archive.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStylePtrArray.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/CGXSysColorCache.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXGridDocSerializeImp.h"
#include "grid/features/CGXGridParamCopyOperatorImp.h"
#include "grid/features/CGXSpanCellPools.h"
#include "grid/features/tests/ParamArchiveFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class DocSerializeTest : public gxtest::ParamArchiveFixture {};

void Append(Bytes& b, std::initializer_list<std::uint8_t> more) {
    b.insert(b.end(), more);
}

// The parameter object as constructed, record by record.
Bytes DefaultParamBytes() {
    Bytes b = {0x0A, 0x00};                           // schema 10
    Append(b, {1, 1, 0, 1, 1, 1});                    // options, undo enabled, two options
    Append(b, {0, 1});                                // the third and second option again
    Append(b, {1, 1});                                // move columns, move rows
    Append(b, {0, 0, 0, 0});                          // owns nothing
    Append(b, {0, 0, 1, 1});                          // two options, two BOOL options
    Append(b, {0xFF, 0x00, 0xB2, 0x00, 0xB2, 0x00});  // selection and tracking masks
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0});              // two option words
    Append(b, {0x10, 0x27, 0, 0, 0xB0, 0x04, 0, 0});  // 10000, 1200
    Append(b, {0x00});                                // empty text
    Append(b, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0});        // five WORD options
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0});              // two DWORD options
    for (int list = 0; list < 2; ++list) Append(b, {0x01, 0x00, 0, 0, 0, 0});  // empty lists
    Append(b, {0x01, 0x00, 0, 0, 0, 0, 0x78, 0x05, 0, 0});                     // row 0: 1400
    Append(b, {0x01, 0x00, 0, 0, 0, 0, 0x70, 0x17, 0, 0});                     // column 0: 6000
    for (int list = 0; list < 2; ++list) Append(b, {0x01, 0x00, 0, 0, 0, 0});
    Append(b, {0x01});                                            // schema 2
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});        // schema 3
    Append(b, {0x00, 0x00});                                      // schema 4: selection mode
    Append(b, {0x00, 0x04, 0x00, 0x00, 0x02, 0x00, 0x00});        // schema 5
    Append(b, {0, 0, 0, 0, 0});                                   // schema 6: five options
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // words and null pools
    Append(b, {0, 0, 0});                                         // schema 8
    Append(b, {0, 0});                                            // schema 9
    Append(b, {0});                                               // schema 10
    return b;
}
// Bytes of the options after the schema-5 part of the record.
constexpr std::size_t kAfterSchema5 = 5 + 16 + 3 + 2 + 1;

TEST_F(DocSerializeTest, ADefaultParameterObjectHasTheRecordOfItsDefaults) {
    CGXGridParam param;
    const Bytes expect = DefaultParamBytes();
    EXPECT_EQ(Store(param), expect);
    CGXGridParam back;
    back.m_wAllowSelection = 0;
    back.m_awOptions = {9, 9, 9, 9, 9};
    Load(back, expect);
    EXPECT_EQ(back.m_wAllowSelection, 0xFF);
    EXPECT_EQ(back.m_awOptions, (std::array<std::uint16_t, 5>{1, 2, 0, 0, 0}));
}

TEST_F(DocSerializeTest, AnOlderSchemaLoadsWithoutTheLaterOptions) {
    Bytes b = DefaultParamBytes();
    b.resize(b.size() - kAfterSchema5);
    b[0] = 5;
    CGXGridParam back;
    back.m_nEnterKeyAction = 3;
    back.m_bLockHeaderSize = true;
    back.m_wOption4 = 0;
    Load(back, b);
    EXPECT_EQ(back.m_nEnterKeyAction, 3);  // schema 9
    EXPECT_TRUE(back.m_bLockHeaderSize);   // schema 6
    EXPECT_EQ(back.m_wOption4, 4);         // schema 5 is read
}

TEST_F(DocSerializeTest, ASchemaAboveTheCurrentOneIsRefused) {
    struct Case {
        const char* what;
        std::function<void(fw::Archive&)> load;
        std::uint8_t schema;
    };
    CGXGridParam param;
    CGXStylesMap map;
    CGXProperties props;
    CGXData data;
    const Case cases[] = {
        {"parameter", [&](fw::Archive& ar) { param.Serialize(ar); }, 11},
        {"styles map", [&](fw::Archive& ar) { map.Serialize(ar); }, 3},
        {"properties", [&](fw::Archive& ar) { props.Serialize(ar); }, 5},
        {"cell store", [&](fw::Archive& ar) { data.Serialize(ar); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes b = {c.schema, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
        fw::Archive ar(fw::LoadFrom{b});
        try {
            c.load(ar);
            ADD_FAILURE() << "loaded";
        } catch (const fw::ArchiveException& e) {
            EXPECT_EQ(e.cause, fw::ArchiveCause::BadSchema);
        }
    }
}

TEST_F(DocSerializeTest, ACellArrayWritesOnlyItsSetElements) {
    CGXStylePtrArrayPtrArray cells;
    cells.SetSize(6);
    cells.ElementAt(0) = std::make_unique<CGXStylePtrArray>();
    cells.ElementAt(5) = std::make_unique<CGXStylePtrArray>();
    const Bytes empty = {0x01, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes expect = {0x01, 0x00, 0x06, 0, 0, 0, 0, 0, 0, 0};
    expect.insert(expect.end(), empty.begin(), empty.end());
    Append(expect, {0x05, 0, 0, 0});
    expect.insert(expect.end(), empty.begin(), empty.end());
    Append(expect, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Store(cells), expect);

    CGXStylePtrArrayPtrArray back;
    Load(back, expect);
    EXPECT_EQ(back.GetSize(), 6u);
    EXPECT_NE(back.GetAt(0), nullptr);
    EXPECT_EQ(back.GetAt(3), nullptr);
    EXPECT_NE(back.GetAt(5), nullptr);
}

TEST_F(DocSerializeTest, CountsAndIndexesOutsideTheirBoundsAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
        fw::ArchiveCause cause;
    };
    const Case cases[] = {
        // An index at the announced count would write past the array.
        {"index at count", {0x01, 0x00, 0x02, 0, 0, 0, 0x02, 0, 0, 0}, fw::ArchiveCause::BadIndex},
        // Four billion rows announced by six bytes.
        {"huge count",
         {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0},
         fw::ArchiveCause::TooLarge},
        {"no end mark", {0x01, 0x00, 0x02, 0, 0, 0}, fw::ArchiveCause::EndOfFile},
        {"bad schema",
         {0x02, 0x00, 0x02, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
         fw::ArchiveCause::BadSchema},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGXStylePtrArrayPtrArray cells;
        fw::Archive ar(fw::LoadFrom{c.bytes});
        try {
            cells.Serialize(ar);
            ADD_FAILURE() << "loaded";
        } catch (const fw::ArchiveException& e) {
            EXPECT_EQ(e.cause, c.cause);
        }
    }
}

// A parameter object that owns everything and has something in every part.
std::unique_ptr<CGXGridParam> FullParam() {
    auto p = std::make_unique<CGXGridParam>();
    auto map = std::make_unique<CGXStylesMap>();
    map->CreateStandardStyles();
    CGXStyle mine;
    mine.SetValue("base").SetInterior(CGXBrush().SetColor(fw::Rgb(1, 2, 3)));
    const std::uint16_t mineId = map->RegisterStyle("Mine", mine, false);
    map->m_strSection = "MyStyles";
    p->SetStylesMap(map.release());

    auto data = std::make_unique<CGXData>();
    data->SetRowCount(200);
    data->SetColCount(30);
    CGXStyle cell;
    cell.SetValue("r7c3").SetBaseStyle(mineId);
    data->StoreStyleAt(7, 3, &cell, gxOverride, 0);
    CGXStyle row;
    row.SetTextColor(fw::Rgb(200, 0, 0));
    data->StoreStyleAt(5, 0, &row, gxOverride, gxRowColStyle);
    p->SetData(data.release());

    auto props = std::make_unique<CGXProperties>();
    props->m_nTopMargin = 77;
    props->m_nFirstPage = 3;
    props->m_bPrintColHeaders = false;
    props->SetZoom(150);
    props->m_userProperties[7] = {"Owner", std::make_unique<CGXStyle>()};
    props->m_userProperties[7].style->SetValue("me");
    CGXStyle header;
    header.SetValue("Page $P");
    props->m_pHeader->SetRowCount(1);
    props->m_pHeader->SetColCount(3);
    props->m_pHeader->StoreStyleAt(1, 2, &header, gxOverride, 0);
    p->SetProperties(props.release());
    p->SetPrintDevice(new CGXPrintDevice());

    p->m_CoveredCells.AddTail(CGXRange(2, 2, 3, 4));
    p->m_SelRects.AddTail(CGXRange(10, 1, 12, 5));
    p->m_RowHeights[9] = 2500;
    p->m_ColWidths[4] = 333;
    p->m_sSheetName = "Nodes";
    p->m_bAllowMoveRows = false;
    p->m_wSelectionMode = GX_SELSINGLE;
    p->m_nEnterKeyAction = 2;
    p->m_awOptions[4] = 99;
    p->m_apSpanCellPools[0] = std::make_unique<CGXSpanCellPool>();
    p->m_apDelayedRangePools[1] = std::make_unique<CGXDelayedRangePool>();
    return p;
}

void ExpectSameContent(CGXGridParam& a, CGXGridParam& b) {
    ASSERT_NE(b.GetStylesMap(), nullptr);
    ASSERT_NE(b.GetData(), nullptr);
    ASSERT_NE(b.GetProperties(), nullptr);
    EXPECT_NE(b.GetPrintDevice(), nullptr);
    EXPECT_TRUE(b.m_bOwnStylesMap && b.m_bOwnData && b.m_bOwnProperties && b.m_bOwnPrintDevice);
    CGXStylesMap& map = *b.GetStylesMap();
    EXPECT_EQ(map.m_strSection, "MyStyles");
    const std::uint16_t mineId = map.GetStyleIdFromName("Mine");
    const CGXStyle* mine = nullptr;
    ASSERT_TRUE(map.LookupStyle(mineId, mine));
    EXPECT_EQ(mine->GetValue(), "base");
    EXPECT_EQ(mine->GetInterior().GetColor(), fw::Rgb(1, 2, 3));
    EXPECT_EQ(map.m_wStyleStandard, a.GetStylesMap()->m_wStyleStandard);
    EXPECT_EQ(map.GetStyleIdFromResource(GX_IDS_STYLE_ROWHEADER),
              a.GetStylesMap()->GetStyleIdFromResource(GX_IDS_STYLE_ROWHEADER));

    CGXData& data = *b.GetData();
    EXPECT_EQ(data.GetRowCount(), 200u);
    EXPECT_EQ(data.GetColCount(), 30u);
    CGXStyle cell;
    ASSERT_TRUE(data.GetStyleAt(7, 3, cell, gxCopy, 0));
    EXPECT_EQ(cell.GetValue(), "r7c3");
    EXPECT_EQ(cell.GetBaseStyle(), mineId);
    CGXStyle row;
    ASSERT_TRUE(data.GetStyleAt(5, 0, row, gxCopy, gxRowColStyle));
    EXPECT_EQ(row.GetTextColor(), fw::Rgb(200, 0, 0));

    CGXProperties& props = *b.GetProperties();
    EXPECT_EQ(props.m_nTopMargin, 77);
    EXPECT_EQ(props.m_nLeftMargin, 96);
    EXPECT_EQ(props.m_nFirstPage, 3);
    EXPECT_FALSE(props.m_bPrintColHeaders);
    EXPECT_EQ(props.GetZoom(), 150);
    ASSERT_EQ(props.m_userProperties.count(7), 1u);
    EXPECT_EQ(props.m_userProperties[7].name, "Owner");
    EXPECT_EQ(props.m_userProperties[7].style->GetValue(), "me");
    CGXStyle header;
    ASSERT_TRUE(props.m_pHeader->GetStyleAt(1, 2, header, gxCopy, 0));
    EXPECT_EQ(header.GetValue(), "Page $P");

    ASSERT_EQ(b.m_CoveredCells.GetCount(), 1u);
    EXPECT_EQ(b.m_CoveredCells.GetHead().bottom, 3u);
    EXPECT_EQ(b.m_CoveredCells.GetHead().right, 4u);
    ASSERT_EQ(b.m_SelRects.GetCount(), 1u);
    std::int32_t h = 0;
    EXPECT_TRUE(b.m_RowHeights.Lookup(9, h));
    EXPECT_EQ(h, 2500);
    EXPECT_TRUE(b.m_ColWidths.Lookup(4, h));
    EXPECT_EQ(h, 333);
    EXPECT_TRUE(b.m_ColWidths.Lookup(0, h));
    EXPECT_EQ(h, 6000);
    EXPECT_EQ(b.m_sSheetName, "Nodes");
    EXPECT_FALSE(b.m_bAllowMoveRows);
    EXPECT_EQ(b.m_wSelectionMode, GX_SELSINGLE);
    EXPECT_EQ(b.m_nEnterKeyAction, 2);
    EXPECT_EQ(b.m_awOptions[4], 99);
    EXPECT_NE(b.m_apSpanCellPools[0], nullptr);
    EXPECT_EQ(b.m_apSpanCellPools[2], nullptr);
    EXPECT_NE(b.m_apDelayedRangePools[1], nullptr);
}

TEST_F(DocSerializeTest, AWholeParameterObjectRoundTrips) {
    std::unique_ptr<CGXGridParam> p = FullParam();
    // As a loaded pool will be: the whole table still to be evaluated.
    static_cast<CGXDelayedRangePool&>(*p->m_apDelayedRangePools[1])
        .AddDelayedRange(CGXRange(0, 0, ROWCOL(-2), ROWCOL(-2)));
    const Bytes bytes = Store(*p);
    CGXGridParam back;
    Load(back, bytes);
    ExpectSameContent(*p, back);
    auto* delayed = dynamic_cast<CGXDelayedRangePool*>(back.m_apDelayedRangePools[1].get());
    ASSERT_NE(delayed, nullptr);
    ASSERT_EQ(delayed->m_entries.size(), 1u);
    EXPECT_EQ(delayed->m_entries[0].range.bottom, ROWCOL(-2));
    // Storing what was loaded gives the same bytes.
    EXPECT_EQ(Store(back), bytes);
}

TEST_F(DocSerializeTest, EveryTruncatedArchiveIsRefused) {
    std::unique_ptr<CGXGridParam> p = FullParam();
    const Bytes bytes = Store(*p);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        CGXGridParam back;
        fw::Archive ar(fw::LoadFrom{cut});
        EXPECT_THROW(back.Serialize(ar), fw::ArchiveException) << "length " << n;
    }
}

TEST_F(DocSerializeTest, EveryByteFlippedLoadsOrIsRefusedWithoutACrash) {
    std::unique_ptr<CGXGridParam> p = FullParam();
    const Bytes bytes = Store(*p);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            Bytes mutated = bytes;
            mutated[i] ^= flip;
            CGXGridParam back;
            fw::Archive ar(fw::LoadFrom{mutated});
            try {
                back.Serialize(ar);
            } catch (const fw::ArchiveException&) {
            }
        }
    }
}

TEST_F(DocSerializeTest, AStyleOfAnUnknownResourceIdIsNamedByIt) {
    CGXStylesMap map;
    map.RegisterStyleFromResource(999, CGXStyle(), false);
    CGXStylesMap back;
    Load(back, Store(map));
    EXPECT_EQ(back.GetStyleIdFromName("STYLE999"), back.GetStyleIdFromResource(999));
    unsigned resourceId = 0;
    EXPECT_EQ(back.GetStyleName(back.GetStyleIdFromResource(999), resourceId), "STYLE999");
    EXPECT_EQ(resourceId, 999u);
}

TEST_F(DocSerializeTest, ACopiedParameterObjectIsDeepAndOwnsItsCopies) {
    std::unique_ptr<CGXGridParam> p = FullParam();
    CGXGridParam copy;
    copy = *p;
    ExpectSameContent(*p, copy);
    EXPECT_NE(copy.GetData(), p->GetData());
    EXPECT_NE(copy.GetStylesMap(), p->GetStylesMap());
    CGXStyle changed;
    changed.SetValue("changed");
    p->GetData()->StoreStyleAt(7, 3, &changed, gxOverride, 0);
    p->GetProperties()->m_pHeader->DeleteContents();
    CGXStyle cell;
    ASSERT_TRUE(copy.GetData()->GetStyleAt(7, 3, cell, gxCopy, 0));
    EXPECT_EQ(cell.GetValue(), "r7c3");
    CGXStyle header;
    EXPECT_TRUE(copy.GetProperties()->m_pHeader->GetStyleAt(1, 2, header, gxCopy, 0));

    // A source that only shares its cell store still gives a copy the target owns.
    CGXData shared;
    CGXGridParam sharing;
    sharing.SetData(&shared, false);
    CGXGridParam second;
    second = sharing;
    EXPECT_NE(second.GetData(), &shared);
    EXPECT_TRUE(second.m_bOwnData);
}

// Reads an archive's bytes by the record layout, independently of the grid's own loader.
struct Cursor {
    const Bytes& b;
    std::size_t at = 0;
    std::uint32_t N(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++at)  // past the end reads 0 and still counts
            v |= std::uint32_t(at < b.size() ? b[at] : 0) << (8 * i);
        return v;
    }
    std::uint32_t U8() { return N(1); }
    std::uint32_t U16() { return N(2); }
    std::uint32_t U32() { return N(4); }
    std::string Str() {  // short strings: a length byte, then the bytes
        const std::uint32_t n = U8();
        std::string s;
        for (std::uint32_t i = 0; i < n; ++i) s += char(U8());
        return s;
    }
};

void Put16(Bytes& b, std::uint32_t v) {
    Append(b, {std::uint8_t(v), std::uint8_t(v >> 8)});
}
void Put32(Bytes& b, std::uint32_t v) {
    Append(b,
           {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
}
// An empty cell store record of the given size: its cell array and both style arrays empty.
void PutEmptyCellStore(Bytes& b, std::uint32_t rows, std::uint32_t cols) {
    Put16(b, 1);
    Put32(b, rows);
    Put32(b, cols);
    for (int array = 0; array < 3; ++array) {
        Put16(b, 1);
        Put32(b, 0);
        Put32(b, 0xFFFFFFFF);
    }
}

// The page set-up a user made, field by field in the properties record: the margins in the
// order top, left, right, bottom, the footer's cell store before the header's, and the print
// column headers last. Both ways: what the grid writes is read back by the layout, and a record
// built by the layout loads into the same settings (a file another program wrote).
TEST_F(DocSerializeTest, ThePropertiesRecordHoldsEachPageSettingInItsPlace) {
    const std::uint32_t colors[] = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F};
    CGXProperties p;
    for (std::size_t i = 0; i < 5; ++i) p.SetColor(i, colors[i]);
    p.SetDisplayVertLines(false);
    p.SetDisplayHorzLines(true);
    p.Set3dButtons(false);
    p.m_bMarkRowHeader = true;
    p.m_bMarkColHeader = false;
    p.m_sSection = "Sheet";
    p.SetZoom(150);
    p.SetPrintVertLines(false);
    p.SetPrintHorzLines(true);
    p.m_nPageOrder = 1;
    p.SetBlackWhite(false);
    p.m_bPrintRowHeaders = false;
    p.m_bCenterVertical = true;
    p.m_bCenterHorizontal = false;
    p.m_nTopMargin = 11;
    p.m_nLeftMargin = 22;
    p.m_nRightMargin = 33;
    p.m_nBottomMargin = 44;
    p.m_bPrintFrame = false;
    p.m_nHeaderDistance = 55;
    p.m_nFooterDistance = 66;
    p.m_nFirstPage = 7;
    p.m_wSetting1 = 0x1234;
    p.m_wSetting2 = 0x5678;
    p.m_bPrintColHeaders = false;
    p.m_pHeader->DeleteContents();
    p.m_pHeader->SetRowCount(7);
    p.m_pHeader->SetColCount(3);
    p.m_pFooter->DeleteContents();
    p.m_pFooter->SetRowCount(4);
    p.m_pFooter->SetColCount(2);

    // The record as the layout has it.
    Bytes expect;
    Put16(expect, 4);  // schema
    Put16(expect, 5);  // colour values
    for (std::uint32_t c : colors) Put32(expect, c);
    Put16(expect, 0);                 // no colour names
    Append(expect, {0, 1, 0, 1, 0});  // vertical, horizontal, 3D, mark row, mark column
    Append(expect, {5, 'S', 'h', 'e', 'e', 't'});
    Put32(expect, 150);
    Put32(expect, 0);  // no user properties
    for (std::uint32_t v : {0u, 1u, 1u, 0u, 0u, 1u, 0u, 11u, 22u, 33u, 44u, 0u, 55u, 66u, 7u})
        Put32(expect, v);
    Put16(expect, 0x1234);
    Put16(expect, 0x5678);
    Put16(expect, 0);                 // no column breaks
    Put16(expect, 0);                 // no row breaks
    PutEmptyCellStore(expect, 4, 2);  // footer
    PutEmptyCellStore(expect, 7, 3);  // header
    Put32(expect, 0);                 // print column headers

    // What the grid writes, read by the layout (the arrays' sizes are the store's own).
    const Bytes stored = Store(p);
    Cursor c{stored};
    EXPECT_EQ(c.U16(), 4u);
    ASSERT_EQ(c.U16(), 5u);
    for (std::uint32_t v : colors) EXPECT_EQ(c.U32(), v);
    EXPECT_EQ(c.U16(), 0u);
    for (std::uint32_t v : {0u, 1u, 0u, 1u, 0u}) EXPECT_EQ(c.U8(), v);
    EXPECT_EQ(c.Str(), "Sheet");
    EXPECT_EQ(c.U32(), 150u);
    EXPECT_EQ(c.U32(), 0u);
    const char* names[] = {
        "print vertical lines", "print horizontal lines", "page order",          "black and white",
        "print row headers",    "center vertical",        "center horizontal",   "top margin",
        "left margin",          "right margin",           "bottom margin",       "print frame",
        "header distance",      "footer distance",        "start page numbering"};
    const std::uint32_t values[] = {0, 1, 1, 0, 0, 1, 0, 11, 22, 33, 44, 0, 55, 66, 7};
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(c.U32(), values[i]) << names[i];
    EXPECT_EQ(c.U16(), 0x1234u);
    EXPECT_EQ(c.U16(), 0x5678u);
    EXPECT_EQ(c.U16(), 0u);
    EXPECT_EQ(c.U16(), 0u);
    for (auto [what, rows, cols] : {std::tuple{"footer", 4u, 2u}, std::tuple{"header", 7u, 3u}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(c.U16(), 1u);
        EXPECT_EQ(c.U32(), rows);
        EXPECT_EQ(c.U32(), cols);
        for (int array = 0; array < 3; ++array) {
            EXPECT_EQ(c.U16(), 1u);
            c.U32();  // the array's size
            EXPECT_EQ(c.U32(), 0xFFFFFFFFu) << "no element";
        }
    }
    EXPECT_EQ(c.U32(), 0u) << "print column headers";
    EXPECT_EQ(c.at, stored.size());

    // The layout's record loads into the same settings.
    CGXProperties back;
    Load(back, expect);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(back.GetColor(i), colors[i]);
    EXPECT_FALSE(back.GetDisplayVertLines());
    EXPECT_TRUE(back.GetDisplayHorzLines());
    EXPECT_FALSE(back.Get3dButtons());
    EXPECT_TRUE(back.m_bMarkRowHeader);
    EXPECT_FALSE(back.m_bMarkColHeader);
    EXPECT_EQ(back.m_sSection, "Sheet");
    EXPECT_EQ(back.GetZoom(), 150);
    EXPECT_FALSE(back.GetPrintVertLines());
    EXPECT_TRUE(back.GetPrintHorzLines());
    EXPECT_EQ(back.m_nPageOrder, 1);
    EXPECT_FALSE(back.GetBlackWhite());
    EXPECT_FALSE(back.m_bPrintRowHeaders);
    EXPECT_TRUE(back.m_bCenterVertical);
    EXPECT_FALSE(back.m_bCenterHorizontal);
    EXPECT_EQ(back.m_nTopMargin, 11);
    EXPECT_EQ(back.m_nLeftMargin, 22);
    EXPECT_EQ(back.m_nRightMargin, 33);
    EXPECT_EQ(back.m_nBottomMargin, 44);
    EXPECT_FALSE(back.m_bPrintFrame);
    EXPECT_EQ(back.m_nHeaderDistance, 55);
    EXPECT_EQ(back.m_nFooterDistance, 66);
    EXPECT_EQ(back.m_nFirstPage, 7);
    EXPECT_FALSE(back.m_bPrintColHeaders);
    EXPECT_EQ(back.m_pFooter->GetRowCount(), 4u);
    EXPECT_EQ(back.m_pHeader->GetRowCount(), 7u);
    EXPECT_EQ(back.m_pHeader->GetColCount(), 3u);
}

// A user's own base style in the styles map record, read by the layout: the section, no control
// names, the name-to-id entry, then the style entry (id, resource id 0, name, system flag and the
// style: schema 6, no attributes, no borders, no user attributes), the id counter and no user
// attribute entries. A record built by the layout loads into the same style.
TEST_F(DocSerializeTest, TheStylesMapRecordHoldsEachBaseStyleInItsPlace) {
    CGXStylesMap map;
    map.m_strSection = "Looks";
    const std::uint16_t id = map.RegisterStyle("Mine", CGXStyle(), true);
    const std::uint16_t next = map.NextId();
    Bytes expect;
    Put16(expect, 2);
    Append(expect, {5, 'L', 'o', 'o', 'k', 's'});
    Put16(expect, 0);  // control names
    Put16(expect, 1);  // name-to-id entries
    Put16(expect, id);
    Append(expect, {4, 'M', 'i', 'n', 'e'});
    Put16(expect, 1);  // base styles
    Put16(expect, id);
    Put32(expect, 0);  // no resource id
    Append(expect, {4, 'M', 'i', 'n', 'e'});
    Append(expect, {1});                             // a system style
    Append(expect, {6, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // the empty style
    Put16(expect, next);
    Put16(expect, 0);  // user attribute entries
    EXPECT_EQ(Store(map), expect);

    CGXStylesMap back;
    Load(back, expect);
    EXPECT_EQ(back.m_strSection, "Looks");
    EXPECT_EQ(back.GetStyleIdFromName("Mine"), id);
    ASSERT_EQ(back.Styles().count(id), 1u);
    EXPECT_TRUE(back.Styles().at(id).system);
    EXPECT_EQ(back.NextId(), next);
}

// A user's grid options, each in its own byte of the parameter record: a grid that may not have
// its columns moved writes 0 at the move-columns byte and nothing else differs from the
// defaults' record, and a record with only that byte cleared loads into just that option.
TEST_F(DocSerializeTest, EachOptionFlagHasItsOwnByte) {
    struct Case {
        const char* name;
        bool CGXGridParam::*member;
        std::size_t at;  // in the record of the defaults
    };
    const Case cases[] = {
        {"undo enabled", &CGXGridParam::m_bUndoEnabled, 5},
        {"move columns", &CGXGridParam::m_bAllowMoveCols, 10},
        {"move rows", &CGXGridParam::m_bAllowMoveRows, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes expect = DefaultParamBytes();
        ASSERT_EQ(expect[c.at], 1u);
        expect[c.at] = 0;
        CGXGridParam param;
        param.*c.member = false;
        EXPECT_EQ(Store(param), expect);
        CGXGridParam back;
        Load(back, expect);
        for (const Case& other : cases) EXPECT_EQ(back.*other.member, &other != &c) << other.name;
    }
}

}  // namespace
