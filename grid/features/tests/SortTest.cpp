#include "grid/controls/CGXEditControl.h"
#include "grid/features/CGXGridSortImp.h"
#include "grid/features/GXSortKeyText.h"
#include "grid/features/tests/FeatureFixture.h"

#include <QLocale>

#include <cmath>

namespace {

TEST(SortKeyText, NumberDetection) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {
        {"10", true},      {"-5", true},   {"  -5", true}, {"1-2", false},
        {"1,234.5", true}, {"1e5", true},  {"12a", false}, {"1.5 ", true},
        {"--5", false},    {"abc", false}, {"5-", false},  {"1+2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GXIsSortNumberText(c.text), c.numeric) << c.text;
}

TEST(SortKeyText, DatesAndTimes) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1/1/1900", true, 2},         {"12/31/1899", true, 1}, {"1900-01-01", true, 2},
        {"3/1/2000", true, 36586},     {"2/29/2001", false, 0}, {"12:00", true, 0.5},
        {"6:00 PM", true, 0.75},       {"12:00 AM", true, 0},   {"1/2/03", true, 37623},
        {"1/1/1900 6:00", true, 2.25}, {"13/1/2000", false, 0}, {"hello", false, 0},
        {"2000-02-30", false, 0},      {"25:00", false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(GXParseSortDateTime(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(SortKeyText, UnconvertibleKeysTakeTheLowestPlace) {
    EXPECT_EQ(GXSortNumberValue("abc"), 0.0);
    EXPECT_EQ(GXSortNumberValue(""), 0.0);
    EXPECT_EQ(GXSortNumberValue("-2.5"), -2.5);
    EXPECT_LT(GXSortDateValue("abc"), GXSortDateValue("1/1/0100"));
    EXPECT_EQ(GXSortDateValue("abc"), GXSortDateValue("xyz"));
}

// In an English locale: case only decides under a case-sensitive key, lower case first.
TEST(SortKeyText, TextOrder) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_LT(GXCompareSortText("apple", "Banana", false), 0);
    EXPECT_EQ(GXCompareSortText("ABC", "abc", false), 0);
    EXPECT_LT(GXCompareSortText("abc", "ABC", true), 0);
    EXPECT_GT(GXCompareSortText("Abc", "abc", true), 0);
    EXPECT_LT(GXCompareSortText("ab", "abc", true), 0);
    QLocale::setDefault(saved);
}

class SortTest : public FeatureFixture {
protected:
    std::string Column(ROWCOL col, ROWCOL rows) {
        std::string out;
        for (ROWCOL r = 1; r <= rows; ++r) out += (r > 1 ? "," : "") + Get(r, col);
        return out;
    }
    bool SortBy(ROWCOL col, std::uint32_t type, bool descending = false) {
        CGXSortInfoArray keys;
        AddKey(keys, col, type, descending);
        return Core().SortRows(CGXRange().SetTable(), keys);
    }
    static void AddKey(CGXSortInfoArray& keys, ROWCOL rc, std::uint32_t type,
                       bool descending = false) {
        keys.SetSize(keys.GetSize() + 1);
        keys[keys.GetSize() - 1].nRC = rc;
        keys[keys.GetSize() - 1].sortType = type;
        keys[keys.GetSize() - 1].sortOrder = descending;
    }
    void SetColumn(ROWCOL col, std::initializer_list<const char*> values) {
        ROWCOL r = 1;
        for (const char* v : values) Set(r++, col, v);
    }
};

TEST_F(SortTest, DetectedKeyTypes) {
    struct Case {
        std::initializer_list<const char*> values;
        const char* sorted;
        std::uint32_t detected;
    } cases[] = {
        {{"10", "9", "-5", "100"}, "-5,9,10,100", gxSortNumeric},
        {{"10", "9", "x", "100"}, "10,100,9,x", gxSortAlphanumeric},
        {{"1-2", "-5", "3"}, "-5,1-2,3", gxSortAlphanumeric},
        {{"3", "", "-1"}, "-1,,3", gxSortNumeric},
        {{"2/1/2000", "1/15/2000", "12/31/1999"}, "12/31/1999,1/15/2000,2/1/2000", gxSortDateTime},
    };
    for (const Case& c : cases) {
        SetRows(static_cast<ROWCOL>(c.values.size()));
        SetColumn(1, c.values);
        CGXSortInfoArray keys;
        AddKey(keys, 1, gxSortAutodetect);
        ASSERT_TRUE(Core().SortRows(CGXRange().SetTable(), keys));
        EXPECT_EQ(Column(1, static_cast<ROWCOL>(c.values.size())), c.sorted);
        EXPECT_EQ(keys[0].sortType, c.detected);
    }
}

TEST_F(SortTest, ExplicitNumericKeyPutsTextsAtZeroInTheirOrder) {
    SetRows(6);
    SetColumn(1, {"5", "b", "-1", "a", "0", "c"});
    SetColumn(2, {"1", "2", "3", "4", "5", "6"});
    ASSERT_TRUE(SortBy(1, gxSortNumeric));
    EXPECT_EQ(Column(1, 6), "-1,b,a,0,c,5");
    EXPECT_EQ(Column(2, 6), "3,2,4,5,6,1");
    ASSERT_TRUE(SortBy(1, gxSortDateTime));
    // Under a date key no text converts: all take the earliest date and keep their order.
    EXPECT_EQ(Column(1, 6), "-1,b,a,0,c,5");
}

TEST_F(SortTest, DescendingAndColumns) {
    SetRows(3);
    SetColumn(1, {"b", "C", "a"});
    ASSERT_TRUE(SortBy(1, gxSortAlphanumeric, true));
    EXPECT_EQ(Column(1, 3), "C,b,a");
    SetCols(3);
    Set(1, 1, "30");
    Set(1, 2, "10");
    Set(1, 3, "20");
    Set(2, 1, "x");
    Set(2, 2, "y");
    Set(2, 3, "z");
    CGXSortInfoArray keys;
    AddKey(keys, 1, gxSortNumeric);
    ASSERT_TRUE(Core().SortCols(CGXRange().SetTable(), keys));
    EXPECT_EQ(Block(1, 1, 2, 3), "10,20,30|y,z,x");
    ASSERT_TRUE(Core().Undo());
    EXPECT_EQ(Block(1, 1, 2, 3), "30,10,20|x,y,z");
}

// Equal numbers keep their rows' order in both directions; zero and minus zero are equal.
TEST_F(SortTest, NumericKeysInBothDirectionsKeepEqualRowsInOrder) {
    SetRows(7);
    SetColumn(1, {"-1.5", "2", "-0", "0", "2", "-10", "1e3"});
    SetColumn(2, {"1", "2", "3", "4", "5", "6", "7"});
    ASSERT_TRUE(SortBy(1, gxSortNumeric, true));
    EXPECT_EQ(Column(2, 7), "7,2,5,3,4,1,6");
    ASSERT_TRUE(SortBy(1, gxSortNumeric));
    EXPECT_EQ(Column(2, 7), "6,1,3,4,2,5,7");
}

// Short and long texts, letters outside ASCII and texts that differ only in case sort together
// by the locale (English: case only decides under a case-sensitive key); texts the key finds
// equal keep their rows' order in both directions, and a second key orders them.
TEST_F(SortTest, TextKeysOfAnyLengthKeepEqualRowsInOrder) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SetRows(7);
    SetColumn(1, {"node 10 of the east rig", "Node 2", "NODE 2", "node 10 of the east RIG",
                  "Node 1", "node 10 of the east", "\xC3\x84pfel"});
    SetColumn(2, {"1", "2", "3", "4", "5", "6", "7"});
    SetColumn(3, {"a", "b", "a", "a", "a", "a", "a"});
    struct Case {
        bool descending, caseSensitive, secondKey;
        const char* rows;
    } cases[] = {
        {false, false, false, "7,5,6,1,4,2,3"}, {true, false, false, "2,3,1,4,6,5,7"},
        {false, true, false, "7,5,6,1,4,2,3"},  {true, true, false, "3,2,4,1,6,5,7"},
        {true, false, true, "3,2,1,4,6,5,7"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SortBy(2, gxSortNumeric));
        CGXSortInfoArray keys;
        AddKey(keys, 1, gxSortAlphanumeric, c.descending);
        keys[0].extra[gxSortCaseSensitive] = c.caseSensitive;
        if (c.secondKey)
            AddKey(keys, 3, gxSortAlphanumeric);
        ASSERT_TRUE(Core().SortRows(CGXRange().SetTable(), keys));
        EXPECT_EQ(Column(2, 7), c.rows) << c.descending << c.caseSensitive << c.secondKey;
    }
    QLocale::setDefault(saved);
}

class LargeSortTest : public SortTest {
protected:
    static constexpr ROWCOL kRows = 100000;
    void SetUp() override {
        SortTest::SetUp();
        SetRows(kRows);
        SetCols(3);
        CGXData* data = Core().GetData();
        CGXStyle s;
        // Few distinct keys, so that most rows tie on the first key; column 3 numbers the rows.
        for (ROWCOL r = 1; r <= kRows; ++r) {
            s.Free();
            data->StoreStyleAt(r, 1, &s.SetValue(std::to_string((r * 7919u) % 10)), gxOverride, 0);
            s.Free();
            data->StoreStyleAt(r, 2, &s.SetValue(std::to_string((r * 104729u) % 3)), gxOverride, 0);
            s.Free();
            data->StoreStyleAt(r, 3, &s.SetValue(std::to_string(r)), gxOverride, 0);
        }
    }
    // Every row's keys are in order and equal keys keep the rows' earlier order.
    void ExpectSortedStable(std::size_t keyCount) {
        long prev[3] = {-1, -1, -1};
        for (ROWCOL r = 1; r <= kRows; ++r) {
            const long k1 = std::stol(Get(r, 1)), k2 = std::stol(Get(r, 2));
            const long id = std::stol(Get(r, 3));
            const long cur[3] = {k1, keyCount > 1 ? k2 : 0, id};
            ASSERT_TRUE(std::lexicographical_compare(prev, prev + 3, cur, cur + 3) || r == 1)
                << "row " << r;
            std::copy(cur, cur + 3, prev);
        }
    }
    void ExpectOriginalOrder() {
        for (ROWCOL r = 1; r <= kRows; r += 997) ASSERT_EQ(Get(r, 3), std::to_string(r));
        ASSERT_EQ(Get(kRows, 3), std::to_string(kRows));
    }
};

TEST_F(LargeSortTest, OneKeyIsStableAndUndoable) {
    CGXSortInfoArray keys;
    AddKey(keys, 1, gxSortAutodetect);
    ASSERT_TRUE(Core().SortRows(CGXRange().SetTable(), keys));
    ExpectSortedStable(1);
    EXPECT_EQ(UndoCount(), 1u);
    ASSERT_TRUE(Core().Undo());
    ExpectOriginalOrder();
    ASSERT_TRUE(Core().Redo());
    ExpectSortedStable(1);
}

TEST_F(LargeSortTest, TwoKeysAreStableAndUndoable) {
    CGXSortInfoArray keys;
    AddKey(keys, 1, gxSortNumeric);
    AddKey(keys, 2, gxSortNumeric);
    ASSERT_TRUE(Core().SortRows(CGXRange().SetTable(), keys));
    ExpectSortedStable(2);
    ASSERT_TRUE(Core().Undo());
    ExpectOriginalOrder();
}

TEST_F(SortTest, DoubleClickOnAColumnHeaderSortsUpThenDown) {
    SetRows(4);
    SetColumn(2, {"3", "1", "4", "2"});
    Param().m_bSortRowsByColHeader = true;
    const fw::Rect header = Core().CalcRectFromRowCol(0, 2);
    // The test host passes no mouse messages on, so the double click enters at the core.
    const fw::Point at{header.left + 10, header.top + 5};
    Core().OnGridLButtonDblClk(fw::MK_LBUTTON, at);
    EXPECT_EQ(Column(2, 4), "1,2,3,4");
    Core().OnGridLButtonDblClk(fw::MK_LBUTTON, at);
    EXPECT_EQ(Column(2, 4), "4,3,2,1");
    Param().m_bSortRowsByColHeader = false;
    Core().OnGridLButtonDblClk(fw::MK_LBUTTON, at);
    EXPECT_EQ(Column(2, 4), "4,3,2,1");
}

// Text keys follow the collation of the user's locale: in German an umlaut sorts with its
// base letter, not after "Z" as its code would put it.
TEST_F(SortTest, TextKeysFollowTheUsersLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SetRows(4);
    SetColumn(1, {"Zebra", "\xC3\x84pfel", "birne", "Apfel"});
    Param().m_bSortRowsByColHeader = true;
    const fw::Rect header = Core().CalcRectFromRowCol(0, 1);
    Core().OnGridLButtonDblClk(fw::MK_LBUTTON, fw::Point{header.left + 10, header.top + 5});
    QLocale::setDefault(saved);
    EXPECT_EQ(Column(1, 4), "Apfel,\xC3\x84pfel,birne,Zebra");
}

// Dates typed the German way sort as dates in a German locale (read as numbers, 01.03.1999
// would come first and 31.01.1999 last).
TEST_F(SortTest, DateKeysAreReadInTheUsersLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SetRows(4);
    SetColumn(1, {"31.01.1999", "05.02.1998", "15.12.1999", "01.03.1999"});
    Param().m_bSortRowsByColHeader = true;
    const fw::Rect header = Core().CalcRectFromRowCol(0, 1);
    Core().OnGridLButtonDblClk(fw::MK_LBUTTON, fw::Point{header.left + 10, header.top + 5});
    QLocale::setDefault(saved);
    EXPECT_EQ(Column(1, 4), "05.02.1998,31.01.1999,01.03.1999,15.12.1999");
}

// The rows reach the cell store through the sort's own step: a store that cannot reorder leaves
// the grid as it was, with nothing to undo.
class RefusingSort : public CGXGridSortImp {
public:
    int asked = 0;
    bool MoveDataRowsInData(CGXGridCore*, const CGXRange&, const std::vector<ROWCOL>&) override {
        ++asked;
        return false;
    }
};

TEST_F(SortTest, AStoreThatCannotReorderLeavesTheRowsAndNoUndoStep) {
    auto* sort =
        static_cast<RefusingSort*>(Core().AddOwnedObject(std::make_unique<RefusingSort>()));
    Core().SetFeatureSlot(3, sort);
    SetRows(3);
    SetColumn(2, {"3", "1", "2"});
    const std::size_t undo = Param().GetUndoList().size();
    Param().m_bSortRowsByColHeader = true;
    const fw::Rect header = Core().CalcRectFromRowCol(0, 2);
    Core().OnGridLButtonDblClk(fw::MK_LBUTTON, fw::Point{header.left + 10, header.top + 5});
    EXPECT_EQ(sort->asked, 1);
    EXPECT_EQ(Column(2, 3), "3,1,2");
    EXPECT_EQ(Param().GetUndoList().size(), undo);
}

// The key text comes from the cell's control: here one that sorts by the value read backwards.
TEST_F(SortTest, TheCellsControlGivesTheKeyText) {
    struct Backwards : CGXEditControl {
        using CGXEditControl::CGXEditControl;
        void GetValueText(ROWCOL, ROWCOL, const CGXSortInfo&, const CGXStyle& style,
                          std::string& text) override {
            text.assign(style.GetValue().rbegin(), style.GetValue().rend());
        }
    };
    constexpr unsigned kBackwards = 40077;
    Core().RegisterControl(kBackwards, std::make_unique<Backwards>(&Core(), kBackwards));
    SetRows(3);
    SetColumn(1, {"ab", "ca", "bc"});
    CGXStyle control;
    control.SetControl(kBackwards);
    Core().SetStyleRange(CGXRange(1, 1, 3, 1), &control, gxApplyNew, 0, nullptr, 0);
    ASSERT_TRUE(SortBy(1, gxSortAlphanumeric));
    EXPECT_EQ(Column(1, 3), "ca,ab,bc");
}

TEST_F(SortTest, ReadOnlyGridAndTinyGridsAreNotSorted) {
    SetRows(2);
    SetColumn(1, {"2", "1"});
    Core().SaveReadOnly(true);
    EXPECT_FALSE(SortBy(1, gxSortNumeric));
    EXPECT_EQ(Column(1, 2), "2,1");
    EXPECT_EQ(UndoCount(), 0u);
    Core().SaveReadOnly(false);
    SetRows(1);
    EXPECT_FALSE(SortBy(1, gxSortNumeric));
}

// A table whose data fills only its first rows, sorted by a double click on a column header:
// the empty rows' keys come first, so the rows that hold data go to the end of the table, past
// the rows the cell store has ever held. None of them may be lost, each row's other cells and
// its row style go with it, and undo puts every row back.
TEST_F(SortTest, RowsSortedPastTheStoredOnesKeepTheirCellsAndStyles) {
    SetRows(12);
    SetColumn(1, {"b", "a", "c"});
    SetColumn(2, {"2", "1", "3"});
    CGXStyle bold;
    bold.SetInterior(CGXBrush().SetColor(0x0000FF));
    Core().SetStyleRange(CGXRange().SetRows(2, 2), &bold, gxOverride, 0, nullptr, 1);
    Param().m_bSortRowsByColHeader = true;
    Param().GetUndoList().clear();
    const fw::Rect header = Core().CalcRectFromRowCol(0, 1);
    const fw::Point at{header.left + 10, header.top + 5};
    Core().OnGridLButtonDblClk(fw::MK_LBUTTON, at);  // ascending: nine empty rows, then a, b, c
    EXPECT_EQ(Column(1, 12), ",,,,,,,,,a,b,c");
    EXPECT_EQ(Column(2, 12), ",,,,,,,,,1,2,3");
    const auto interior = [&](ROWCOL row) {
        std::unique_ptr<CGXStyle> s = Core().CreateStyle();
        Core().ComposeStyleRowCol(row, 2, s.get());
        const bool blue = s->GetIncludeInterior() && s->GetInterior().GetColor() == 0x0000FF;
        Core().RecycleStyle(std::move(s));
        return blue;
    };
    EXPECT_TRUE(interior(10));  // the row of "a" keeps its row style
    EXPECT_FALSE(interior(2));
    Core().OnGridLButtonDblClk(fw::MK_LBUTTON, at);  // descending
    EXPECT_EQ(Column(1, 12), "c,b,a,,,,,,,,,");
    EXPECT_EQ(Column(2, 12), "3,2,1,,,,,,,,,");
    EXPECT_TRUE(interior(3));
    ASSERT_TRUE(Core().Undo());
    ASSERT_TRUE(Core().Undo());
    EXPECT_EQ(Column(1, 12), "b,a,c,,,,,,,,,");
    EXPECT_EQ(Column(2, 12), "2,1,3,,,,,,,,,");
    EXPECT_TRUE(interior(2));
}

// Sorting columns takes each column's own style (its colour, its control) along with its cells,
// and undo brings both back.
TEST_F(SortTest, SortedColumnsKeepTheirColumnStyles) {
    SetCols(3);
    const char* values[] = {"30", "10", "20"};
    const COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (ROWCOL c = 1; c <= 3; ++c) {
        Set(1, c, values[c - 1]);
        CGXStyle style;
        style.SetInterior(colours[c - 1]);
        Core().SetStyleRange(CGXRange().SetCols(c, c), &style, gxOverride, 0, nullptr, 1);
    }
    const auto colour = [&](ROWCOL col) {
        std::unique_ptr<CGXStyle> s = Core().CreateStyle();
        Core().ComposeStyleRowCol(5, col, s.get());
        const COLORREF c = s->GetInterior().GetColor();
        Core().RecycleStyle(std::move(s));
        return c;
    };
    CGXSortInfoArray keys;
    AddKey(keys, 1, gxSortNumeric);
    ASSERT_TRUE(Core().SortCols(CGXRange().SetTable(), keys));
    EXPECT_EQ(Block(1, 1, 1, 3), "10,20,30");
    EXPECT_EQ(colour(1), colours[1]);
    EXPECT_EQ(colour(2), colours[2]);
    EXPECT_EQ(colour(3), colours[0]);
    ASSERT_TRUE(Core().Undo());
    EXPECT_EQ(Block(1, 1, 1, 3), "30,10,20");
    EXPECT_EQ(colour(1), colours[0]);
}

// The column twin, sorted by a double click on a row header: the data fills only the first
// columns, and rows end where their last value is. The empty columns' keys come first, so the
// columns that hold data go past the end of every row's stored cells; none of them may be lost,
// each column's other cells go with it, and undo puts every column back.
TEST_F(SortTest, ColumnsSortedPastTheStoredOnesKeepTheirCells) {
    SetCols(8);
    Set(1, 1, "b");
    Set(1, 2, "a");
    Set(1, 3, "c");
    Set(2, 1, "2");
    Set(2, 2, "1");
    Set(2, 3, "3");
    Set(3, 1, "only b");
    Param().m_bSortColsByRowHeader = true;
    Param().GetUndoList().clear();
    const fw::Rect header = Core().CalcRectFromRowCol(1, 0);
    const fw::Point at{header.left + 5, header.top + 5};
    Core().OnGridLButtonDblClk(fw::MK_LBUTTON, at);  // ascending: five empty columns, then a, b, c
    EXPECT_EQ(Block(1, 1, 3, 8), ",,,,,a,b,c|,,,,,1,2,3|,,,,,,only b,");
    Core().OnGridLButtonDblClk(fw::MK_LBUTTON, at);  // descending
    EXPECT_EQ(Block(1, 1, 3, 8), "c,b,a,,,,,|3,2,1,,,,,|,only b,,,,,,");
    ASSERT_TRUE(Core().Undo());
    ASSERT_TRUE(Core().Undo());
    EXPECT_EQ(Block(1, 1, 3, 8), "b,a,c,,,,,|2,1,3,,,,,|only b,,,,,,,");
}

}  // namespace
