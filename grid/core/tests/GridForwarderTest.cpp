// The core's forwarders to its feature objects: with a feature in its slot the call reaches it
// with the grid first and the feature's answer comes back; the geometry follows what the
// hide-cells and covered-cells features say.
#include "framework/persist/RuntimeClass.h"
#include "grid/core/tests/GridFixture.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

using ::testing::_;
using ::testing::InSequence;
using ::testing::Return;

// Every method is a gmock mock, so each test states which factory call must arrive, with which
// grid pointer, and what it answers; a call with no matching expectation gets gmock's default
// answer, false for the bool methods.
struct FakeCommandFactory : CGXAbstractCommandFactory {
    // The command arrives by value as a unique_ptr, so the fake takes ownership of whatever it
    // receives; the undo test sends nullptr and matches it with _.
    MOCK_METHOD(void, AddCommand, (CGXGridCore*, std::unique_ptr<CGXCommand>, int), (override));
    MOCK_METHOD(void, RemoveCommand, (CGXGridCore*, int), (override));
    MOCK_METHOD(bool, Undo, (CGXGridCore*), (override));
    MOCK_METHOD(bool, Redo, (CGXGridCore*), (override));
    MOCK_METHOD(bool, BeginTrans, (CGXGridCore*, const char*), (override));
    MOCK_METHOD(void, CommitTrans, (CGXGridCore*), (override));
    MOCK_METHOD(void, Rollback, (CGXGridCore*), (override));
    MOCK_METHOD(void, CloseTrans, (CGXGridCore*), (override));
    MOCK_METHOD(void, DiscardEngineUndoInfo, (CGXGridCore*), (override));
    MOCK_METHOD(void, SetUndoPosition, (CGXGridCore*, ROWCOL, ROWCOL), (override));
    MOCK_METHOD(bool, SetEngineUndoRecording, (CGXGridCore*, bool), (override));
};

struct FakeSelectedText : CGXAbstractGridSelectedTextImp {
    MOCK_METHOD(bool, OnSelectedTextClick, (CGXGridCore*, ROWCOL, ROWCOL), (override));
};

// The text parameters are const std::string&, so the tests' "ab" and "cd" literals match by
// content through gmock's equality matcher.
struct FakeFindReplace : CGXAbstractGridFindReplaceImp {
    MOCK_METHOD(void, ShowDialog, (CGXGridCore*, bool), (override));
    MOCK_METHOD(bool, Find, (CGXGridCore*, const std::string&, bool, bool), (override));
    MOCK_METHOD(bool, FindFrom, (CGXGridCore*, ROWCOL, ROWCOL, bool), (override));
    MOCK_METHOD(bool, FindNext, (CGXGridCore*, bool), (override));
    // The replace call carries the find text, two flags and then the replacement; the test passes
    // true, false so a swap of the flags would show.
    MOCK_METHOD(void, Replace, (CGXGridCore*, const std::string&, bool, bool, const std::string&),
                (override));
    MOCK_METHOD(void, ReplaceAll, (CGXGridCore*, const std::string&, const std::string&, bool),
                (override));
    MOCK_METHOD(void, OnDialogNotify, (CGXGridCore*, void*), (override));
};

// Only four of these get expectations in the cut-and-paste test; the others keep gmock's defaults.
struct FakeCutPaste : CGXAbstractGridCutPasteImp {
    MOCK_METHOD(bool, CanCopy, (CGXGridCore*), (override));
    MOCK_METHOD(bool, Copy, (CGXGridCore*), (override));
    MOCK_METHOD(bool, CopyRangeList, (CGXGridCore*, const CGXRangeList&), (override));
    MOCK_METHOD(bool, CopyTextToClipboard, (CGXGridCore*, const CGXRangeList&), (override));
    MOCK_METHOD(bool, CopyStylesToClipboard, (CGXGridCore*, const CGXRangeList&), (override));
    MOCK_METHOD(bool, CanCut, (CGXGridCore*), (override));
    MOCK_METHOD(bool, Cut, (CGXGridCore*), (override));
    MOCK_METHOD(bool, CutRangeList, (CGXGridCore*, const CGXRangeList&, bool), (override));
    MOCK_METHOD(bool, CanPaste, (CGXGridCore*), (override));
    MOCK_METHOD(bool, HasClipboardData, (CGXGridCore*), (override));
    MOCK_METHOD(bool, Paste, (CGXGridCore*), (override));
    MOCK_METHOD(bool, PasteDirect, (CGXGridCore*, const CGXRange&), (override));
    MOCK_METHOD(bool, PasteFromClipboard, (CGXGridCore*, const CGXRange&), (override));
    MOCK_METHOD(bool, ConfirmPasteSize, (CGXGridCore*), (override));
};

// Hides the rows and columns in its sets; HideRows and HideCols fill them.
struct FakeHideCells : CGXAbstractGridHideCellsImp {
    void RowsRemoved(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void ColsRemoved(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void RowsInserted(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void ColsInserted(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void RowsMoved(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL) override {}
    void ColsMoved(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL) override {}
    // Walks first..last inclusive and stores each row through StoreHideRow, so hiding and showing
    // share one path; the flag array, count and last argument are ignored. For HideRows(3, 3) only
    // row 3 is stored.
    bool HideRows(CGXGridCore* g, ROWCOL first, ROWCOL last, bool hide, const bool*, unsigned,
                  int) override {
        for (ROWCOL r = first; r <= last; ++r) StoreHideRow(g, r, hide);
        return true;
    }
    // A std::set holds each row at most once, so count is 0 or 1.
    bool IsRowHidden(CGXGridCore*, ROWCOL row) override { return rows.count(row) != 0; }
    bool StoreHideRow(CGXGridCore*, ROWCOL row, bool hide) override {
        // Insert of a row already in the set and erase of a row not in it change nothing, so
        // hiding twice or showing a shown row still answers true.
        hide ? (void)rows.insert(row) : (void)rows.erase(row);
        return true;
    }
    bool HideCols(CGXGridCore* g, ROWCOL first, ROWCOL last, bool hide, const bool*, unsigned,
                  int) override {
        for (ROWCOL c = first; c <= last; ++c) StoreHideCol(g, c, hide);
        return true;
    }
    // Same rule as IsRowHidden, kept in a separate set so rows and columns never mix.
    bool IsColHidden(CGXGridCore*, ROWCOL col) override { return cols.count(col) != 0; }
    bool StoreHideCol(CGXGridCore*, ROWCOL col, bool hide) override {
        hide ? (void)cols.insert(col) : (void)cols.erase(col);
        return true;
    }
    std::set<ROWCOL> rows, cols;
};

// One covering, rows 2..3 by columns 2..4.
struct FakeCoveredCells : CGXAbstractGridCoveredCellsImp {
    // Accepts and discards any new covering; the only covering is the field below, which tests
    // assign directly.
    bool SetCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, unsigned,
                               int) override {
        return true;
    }
    // Inclusive bounds. With cover rows 2..3, columns 2..4: (3, 4) passes every check, the
    // covering is copied into the caller's range and its address returned; (2, 5) fails on 5 > 4
    // and gives nullptr.
    CGXRange* GetCoveredCellsRowCol(CGXGridCore*, ROWCOL row, ROWCOL col,
                                    CGXRange& range) override {
        if (row < cover.top || row > cover.bottom || col < cover.left || col > cover.right)
            return nullptr;
        range = cover;
        // The answer points at the caller's own range, so it lives as long as the caller's
        // variable.
        return &range;
    }
    bool StoreCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, bool) override {
        return true;
    }
    void UpdateCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, unsigned,
                                  bool) override {}
    void ExpandRangeByCoverings(CGXGridCore*, CGXRange&) override {}
    // Given as top, left, bottom, right, the same order CGXRange(3, 2, 7, 4) uses below; a new
    // value takes effect on the next lookup.
    CGXRange cover{2, 2, 3, 4};
};

// Fills a slot with a feature that the grid owns, as an installer does.
template <class T>
T* Install(CGXGridCore& core, int slot) {
    // AddOwnedObject takes the unique_ptr and answers the stored pointer; the static_cast back to
    // T holds because the object was made as a T just before.
    T* f = static_cast<T*>(core.AddOwnedObject(std::make_unique<T>()));
    // Filling a slot that already holds a feature replaces the pointer in it; the getter test
    // relies on this.
    core.SetFeatureSlot(slot, f);
    return f;
}

class GridForwarders : public GridFixture {
protected:
    // The base SetUp restarts the library and creates the window, so the counts can only be set
    // after it.
    void SetUp() override {
        GridFixture::SetUp();
        Core().SetRowCount(20, 0);
        Core().SetColCount(10, 0);
    }
};

TEST_F(GridForwarders, UndoCallsReachTheFactoryWithTheGridAndItsAnswersComeBack) {
    auto* f = Install<FakeCommandFactory>(Core(), 9);
    CGXGridCore* g = &Core();
    {
        // The expectations made inside this block must be met in the order written; a call out of
        // order fails the test.
        InSequence order;
        // StrEq compares the characters, so the core may hand on its own copy of the text rather
        // than the caller's pointer.
        EXPECT_CALL(*f, BeginTrans(g, ::testing::StrEq("Paste."))).WillOnce(Return(true));
        EXPECT_CALL(*f, AddCommand(g, _, 3));
        EXPECT_CALL(*f, CommitTrans(g));
        EXPECT_CALL(*f, Undo(g)).WillOnce(Return(true));
        EXPECT_CALL(*f, Redo(g)).WillOnce(Return(false));
        EXPECT_CALL(*f, RemoveCommand(g, 0));
        EXPECT_CALL(*f, Rollback(g));
    }
    EXPECT_TRUE(Core().BeginTrans("Paste."));
    // The null command reaches the factory untouched (matched by _), and the 3 passes through as
    // given.
    Core().AddCommand(nullptr, 3);
    Core().CommitTrans();
    EXPECT_TRUE(Core().Undo());
    EXPECT_FALSE(Core().Redo());
    // DropLastCommand is expected to reach the factory as RemoveCommand with 0.
    Core().DropLastCommand();
    Core().Rollback();
}

TEST_F(GridForwarders, TheStepsAroundAStoreReachTheFactory) {
    auto* f = Install<FakeCommandFactory>(Core(), 9);
    CGXGridCore* g = &Core();
    {
        InSequence order;
        EXPECT_CALL(*f, SetEngineUndoRecording(g, false)).WillOnce(Return(true));
        EXPECT_CALL(*f, DiscardEngineUndoInfo(g));
        // The fake's parameters are ROWCOL, so the unsigned literals match the argument types the
        // mock compares.
        EXPECT_CALL(*f, SetUndoPosition(g, 7u, 3u));
        EXPECT_CALL(*f, CloseTrans(g));
    }
    EXPECT_TRUE(Core().SetEngineUndoRecording(false));
    Core().DiscardEngineUndoInfo();
    Core().SetUndoPosition(7, 3);
    Core().CloseTrans();
}

TEST_F(GridForwarders, AClickInSelectedTextGoesToItsFeature) {
    auto* f = Install<FakeSelectedText>(Core(), 29);
    EXPECT_CALL(*f, OnSelectedTextClick(&Core(), 4u, 2u)).WillOnce(Return(true));
    EXPECT_TRUE(Core().OnSelectedTextClick(4, 2));
}

TEST_F(GridForwarders, FindAndReplacePassTheirArgumentsOn) {
    auto* f = Install<FakeFindReplace>(Core(), 14);
    CGXGridCore* g = &Core();
    EXPECT_CALL(*f, FindNext(g, true)).WillOnce(Return(true));
    EXPECT_CALL(*f, FindFrom(g, 5u, 6u, false)).WillOnce(Return(false));
    // The core's OnFindNext is expected to reach the feature's Find, with the text and both flags
    // in the same order.
    EXPECT_CALL(*f, Find(g, "ab", false, true)).WillOnce(Return(true));
    EXPECT_CALL(*f, Replace(g, "ab", true, false, "cd"));
    EXPECT_CALL(*f, ReplaceAll(g, "ab", "cd", true));
    EXPECT_CALL(*f, ShowDialog(g, false));
    // Only the address matters: OnDialogNotify must receive the very pointer the core was given.
    int dialog = 0;
    EXPECT_CALL(*f, OnDialogNotify(g, &dialog));
    EXPECT_TRUE(Core().FindText(true));
    EXPECT_FALSE(Core().FindTextFrom(5, 6, false));
    EXPECT_TRUE(Core().OnFindNext("ab", false, true));
    Core().OnReplaceSel("ab", true, false, "cd");
    Core().OnReplaceAll("ab", "cd", true);
    Core().ShowFindReplaceDialog(false);
    Core().OnFindReplace(&dialog);
}

TEST_F(GridForwarders, OneRangeIsCopiedAndCutAsAListOfJustThatRange) {
    auto* f = Install<FakeCutPaste>(Core(), 27);
    const CGXRange range(3, 2, 7, 4);
    // Matches a list with exactly one entry equal to the range, so CopyRange and CutRange are
    // expected to wrap the single range in a new one-entry list.
    auto justRange = ::testing::Truly(
        [&](const CGXRangeList& l) { return l.GetCount() == 1 && *l.begin() == range; });
    EXPECT_CALL(*f, CopyRangeList(&Core(), justRange)).WillOnce(Return(true));
    EXPECT_CALL(*f, CutRangeList(&Core(), justRange, true)).WillOnce(Return(false));
    // Pasting takes the range itself, not a list.
    EXPECT_CALL(*f, PasteFromClipboard(&Core(), range)).WillOnce(Return(true));
    EXPECT_CALL(*f, CanPaste(&Core())).WillOnce(Return(true));
    EXPECT_TRUE(Core().CopyRange(range));
    EXPECT_FALSE(Core().CutRange(range, true));
    EXPECT_TRUE(Core().PasteFromClipboard(range));
    EXPECT_TRUE(Core().CanPaste());
}

struct FakeFreeze : CGXAbstractGridFreezeMenuHelperImp {
    MOCK_METHOD(bool, CanFreezeCols, (CGXGridCore*), (override));
    MOCK_METHOD(bool, IsColsFrozen, (CGXGridCore*), (override));
    MOCK_METHOD(bool, FreezeCols, (CGXGridCore*), (override));
    MOCK_METHOD(bool, UnfreezeCols, (CGXGridCore*), (override));
    MOCK_METHOD(bool, CanFreezeRows, (CGXGridCore*), (override));
    MOCK_METHOD(bool, IsRowsFrozen, (CGXGridCore*), (override));
    MOCK_METHOD(bool, FreezeRows, (CGXGridCore*), (override));
    MOCK_METHOD(bool, UnfreezeRows, (CGXGridCore*), (override));
};
struct FakeStyleExchange : CGXAbstractGridStyleDataExchangeImp {
    MOCK_METHOD(bool, WriteStylesToArchive,
                (CGXGridCore*, std::vector<std::uint8_t>&, const CGXRangeList&), (override));
    MOCK_METHOD(bool, PasteStylesFromArchive,
                (CGXGridCore*, const std::uint8_t*, std::size_t, const CGXRange&), (override));
};

TEST_F(GridForwarders, FreezingAndTheStylesFormatReachTheirFeatures) {
    // Without the features every call answers FALSE.
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(Core().CanFreezeRows());
    EXPECT_FALSE(Core().FreezeCols());
    EXPECT_FALSE(Core().WriteStylesToArchive(bytes, CGXRangeList()));
    EXPECT_FALSE(Core().PasteStylesFromArchive(nullptr, 0, CGXRange(1, 1)));

    // Installed only after the four calls above, which therefore ran against empty slots.
    auto* freeze = Install<FakeFreeze>(Core(), 23);
    auto* styles = Install<FakeStyleExchange>(Core(), 26);
    {
        InSequence order;
        EXPECT_CALL(*freeze, CanFreezeCols(&Core())).WillOnce(Return(true));
        EXPECT_CALL(*freeze, IsColsFrozen(&Core())).WillOnce(Return(false));
        EXPECT_CALL(*freeze, FreezeCols(&Core())).WillOnce(Return(true));
        EXPECT_CALL(*freeze, UnfreezeCols(&Core())).WillOnce(Return(false));
        EXPECT_CALL(*freeze, CanFreezeRows(&Core())).WillOnce(Return(true));
        EXPECT_CALL(*freeze, IsRowsFrozen(&Core())).WillOnce(Return(true));
        EXPECT_CALL(*freeze, FreezeRows(&Core())).WillOnce(Return(false));
        EXPECT_CALL(*freeze, UnfreezeRows(&Core())).WillOnce(Return(true));
    }
    EXPECT_TRUE(Core().CanFreezeCols());
    EXPECT_FALSE(Core().IsColsFrozen());
    EXPECT_TRUE(Core().FreezeCols());
    EXPECT_FALSE(Core().UnfreezeCols());
    EXPECT_TRUE(Core().CanFreezeRows());
    EXPECT_TRUE(Core().IsRowsFrozen());
    EXPECT_FALSE(Core().FreezeRows());
    EXPECT_TRUE(Core().UnfreezeRows());

    CGXRangeList list;
    list.AddTail(CGXRange(2, 2, 3, 3));
    const std::uint8_t data[] = {1, 2, 3};
    // Ref demands the same objects, so the forwarder must pass the caller's vector and list by
    // reference and not copies.
    EXPECT_CALL(*styles, WriteStylesToArchive(&Core(), ::testing::Ref(bytes), ::testing::Ref(list)))
        .WillOnce(Return(true));
    // The data pointer is compared by address and the size as 3u, the size_t the fake declares.
    EXPECT_CALL(*styles, PasteStylesFromArchive(&Core(), data, 3u, CGXRange(4, 1, 5, 2)))
        .WillOnce(Return(false));
    EXPECT_TRUE(Core().WriteStylesToArchive(bytes, list));
    EXPECT_FALSE(Core().PasteStylesFromArchive(data, 3, CGXRange(4, 1, 5, 2)));
}

// A cell store of a derived grid's own class.
class OwnCellStore : public CGXData {
public:
    // Its own runtime class, with CGXData's as parent and a creator for OwnCellStore, lets the
    // grid make this store from the class description alone.
    static const fw::RuntimeClass kClass;
    const fw::RuntimeClass& GetRuntimeClass() const override { return kClass; }
};
const fw::RuntimeClass OwnCellStore::kClass{"GridForwarderOwnCellStore", 1, &CGXData::kClass,
                                            &fw::CreateInstance<OwnCellStore>};

// A plain TEST without the fixture, so it restarts the library itself and ends it again, leaving
// the next test a fresh start.
TEST(GridCellStoreClass, InitialisationCreatesTheCellStoreOfTheGridsClass) {
    GXTerminateLibrary();
    GXInitWithControlFactory();
    struct Case {
        const fw::RuntimeClass* cls;
        bool own;
    };
    // Three cases: a class derived from CGXData, CGXData itself, and CGXStyle's class, which is
    // not a cell store; the test expects a store in every case and an OwnCellStore only in the
    // first.
    for (const Case& c : {Case{&OwnCellStore::kClass, true}, Case{&CGXData::kClass, false},
                          Case{&CGXStyle::kClass, false}}) {
        SCOPED_TRACE(c.cls->name);
        auto host = std::make_unique<GridHost<CGXGridCore>>();
        host->Create(nullptr, {0, 0, 200, 100}, 0, fw::WS_VISIBLE);
        // Before the initial update the class defaults to CGXData's; it has to be changed between
        // Create and OnGridInitialUpdate, since the store is created during the update.
        EXPECT_EQ(host->GetCore().m_pDataClass, &CGXData::kClass);
        host->GetCore().m_pDataClass = c.cls;
        host->GetCore().OnGridInitialUpdate();
        CGXData* data = host->GetCore().GetParam()->GetData();
        ASSERT_NE(data, nullptr);
        // dynamic_cast answers non-null only when the created store is an OwnCellStore.
        EXPECT_EQ(dynamic_cast<OwnCellStore*>(data) != nullptr, c.own);
    }
    GXTerminateLibrary();
}

TEST_F(GridForwarders, HiddenRowsAndColumnsTakeNoSpaceAndTheirNeighboursMoveUp) {
    CGXGridCore& c = Core();
    // Without the feature nothing can be hidden.
    EXPECT_FALSE(c.HideRows(3, 3));
    EXPECT_FALSE(c.IsRowHidden(3));
    // Measured before anything is hidden: row 3 gives the top a moved row 4 should take, column 2
    // the left a moved column 3 should take.
    const fw::Rect row4 = c.CalcRectFromRowCol(4, 3);
    const fw::Rect row3 = c.CalcRectFromRowCol(3, 3);
    const fw::Rect col3 = c.CalcRectFromRowCol(4, 3);
    const fw::Rect col2 = c.CalcRectFromRowCol(4, 2);

    Install<FakeHideCells>(c, 13);
    EXPECT_TRUE(c.HideRows(3, 3));
    EXPECT_TRUE(c.HideCols(2, 2));
    EXPECT_TRUE(c.IsRowHidden(3));
    EXPECT_TRUE(c.IsColHidden(2));
    EXPECT_EQ(c.GetRowHeight(3), 0);
    EXPECT_EQ(c.GetColWidth(2), 0);
    // With row 3 and column 2 hidden, cell (4, 3) is expected at row 3's old top and column 2's
    // old left, keeping its own height and width.
    const fw::Rect moved = c.CalcRectFromRowCol(4, 3);
    EXPECT_EQ(moved.top, row3.top);
    EXPECT_EQ(moved.bottom - moved.top, row4.bottom - row4.top);
    EXPECT_EQ(moved.left, col2.left);
    EXPECT_EQ(moved.right - moved.left, col3.right - col3.left);

    // The third argument false shows the row again, which reaches StoreHideRow as an erase.
    EXPECT_TRUE(c.HideRows(3, 3, false));
    // Row 4 is back at the top it had before row 3 was hidden.
    EXPECT_EQ(c.CalcRectFromRowCol(4, 4).top, row4.top);
}

TEST_F(GridForwarders, ACoveredCellTakesTheRectangleOfItsWholeCovering) {
    CGXGridCore& c = Core();
    CGXRange out;
    // Slot 5 is still empty, so there is no covering and the extended rectangle is the plain one.
    EXPECT_EQ(c.GetCoveredCellsRowCol(3, 3, out), nullptr);
    EXPECT_EQ(c.CalcRectFromRowColEx(3, 3), c.CalcRectFromRowCol(3, 3));

    Install<FakeCoveredCells>(c, 5);
    // The client rectangle of the covering's whole range, rows 2..3 by columns 2..4.
    const fw::Rect whole = c.CalcClientRectFromRange(2, 2, 3, 4);
    // The top-left corner, the bottom-right corner and one inner cell of the top row must all
    // answer the covering's rectangle.
    for (auto [row, col] : {std::pair<ROWCOL, ROWCOL>{2, 2}, {3, 4}, {2, 3}})
        EXPECT_EQ(c.CalcRectFromRowColEx(row, col), whole) << row << "," << col;
    // Cells beside the covering keep their own rectangle.
    EXPECT_EQ(c.CalcRectFromRowColEx(4, 4), c.CalcRectFromRowCol(4, 4));
    // Column 5 lies just right of the covering's last column 4.
    EXPECT_EQ(c.CalcRectFromRowColEx(2, 5), c.CalcRectFromRowCol(2, 5));
}

TEST_F(GridForwarders, AGetterFollowsItsSlotAsTheSlotIsRefilledEmptiedOrHoldsAnotherFeature) {
    CGXGridCore& c = Core();
    EXPECT_EQ(c.GetCoveredCellsImp(), nullptr);
    auto* first = Install<FakeCoveredCells>(c, 5);
    EXPECT_EQ(c.GetCoveredCellsImp(), first);
    EXPECT_EQ(c.GetCoveredCellsImp(), first);
    // A second Install into slot 5 replaces the first, and the getter is expected to answer the
    // new feature, so it reads the slot on each call.
    auto* second = Install<FakeCoveredCells>(c, 5);
    EXPECT_EQ(c.GetCoveredCellsImp(), second);
    second->cover = CGXRange(6, 1, 6, 3);
    // Moving the second feature's covering to row 6, columns 1..3 changes the geometry at once:
    // (6, 2) takes the whole covering's rectangle.
    EXPECT_EQ(c.CalcRectFromRowColEx(6, 2), c.CalcClientRectFromRange(6, 1, 6, 3));
    Install<FakeSelectedText>(c, 5);
    // A feature of another kind in slot 5 is expected to make the covered-cells getter answer
    // nullptr rather than a pointer of the wrong type.
    EXPECT_EQ(c.GetCoveredCellsImp(), nullptr);
    // Emptying the slot with nullptr leaves the getter answering nullptr as well.
    c.SetFeatureSlot(5, nullptr);
    EXPECT_EQ(c.GetCoveredCellsImp(), nullptr);
}

}  // namespace
