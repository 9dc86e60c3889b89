// A grid's life in the started library: what its initialisation takes from a parameter object
// that another grid or a document holds, what its destruction leaves to the grids that stay,
// the read-only switch reaching the cell being edited, and the scroll bars a grid window gets
// from its window style.
#include "grid/controls/CGXEditControl.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXLibraryState.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <utility>

namespace grid_lifecycle {

using Cell = std::pair<ROWCOL, ROWCOL>;

class GridLifecycle : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        started_grid::GridShape shape;
        shape.rows = 5;
        shape.cols = 3;
        shape.colWidth = 80;
        StartGrid(shape);
    }
    // A second grid window on a parameter object it does not own.
    static std::unique_ptr<CGXGridWnd> GridOn(CGXGridParam* param) {
        auto grid = std::make_unique<CGXGridWnd>();
        grid->Create(nullptr, {0, 0, 300, 200}, 0, fw::WS_VISIBLE);
        grid->SetParam(param, false);
        grid->Initialize();
        return grid;
    }
    static Cell Current(CGXGridCore& grid) {
        ROWCOL r = 0, c = 0;
        if (!grid.GetCurrentCell(r, c))
            return {0, 0};
        return {r, c};
    }
    void Type(const char* text) {
        for (; *text; ++text) QTest::keyClick(Focus(), *text);
        QApplication::processEvents();
    }
};

// A grid that joins a parameter object asking for its saved current cell gets it back when the
// cell lies within the counts, the last row and column included; one past them gives none.
TEST_F(GridLifecycle, ASavedCurrentCellOnTheLastRowAndColumnIsRestored) {
    CGXGridParam* param = wnd_->GetParam();
    param->m_bRestoreCurrentCell = true;
    const struct {
        ROWCOL row, col;
        Cell expected;
    } cases[] = {
        {5, 3, {5, 3}},  // the last row and the last column
        {2, 1, {2, 1}},
        {6, 3, {0, 0}},  // one row past the count
        {5, 4, {0, 0}},  // one column past the count
    };
    for (const auto& c : cases) {
        param->m_nCurrentRow = c.row;
        param->m_nCurrentCol = c.col;
        auto other = GridOn(param);
        EXPECT_EQ(Current(*other), c.expected) << c.row << "," << c.col;
    }
}

// Two grids on a document's parameter object (neither owns it): when the first one goes, the
// shared objects belong to the one that stays, whose cells still take what is typed; when that
// one goes too, no grid is left for them.
TEST_F(GridLifecycle, AGridThatGoesLeavesTheSharedObjectsToTheGridThatStays) {
    auto param = std::make_unique<CGXGridParam>();
    auto first = GridOn(param.get());
    first->SetRowCount(4, 0);
    first->SetColCount(2, 0);
    auto second = GridOn(param.get());
    const void* shared[] = {param.get(), param->GetProperties(), param->GetStylesMap(),
                            param->GetData()};
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    for (const void* object : shared) ASSERT_EQ(state.FindGridOfObject(object), first.get());

    first.reset();
    for (const void* object : shared)
        EXPECT_EQ(state.FindGridOfObject(object), second.get()) << object;
    ASSERT_TRUE(second->SetValueRowCol(3, 2, "dimmer 4"));
    EXPECT_EQ(second->GetValueRowCol(3, 2), "dimmer 4");
    EXPECT_EQ(second->GetRowCount(), 4u);

    second.reset();
    for (const void* object : shared) EXPECT_EQ(state.FindGridOfObject(object), nullptr);
}

// The grid made read-only while the user types in a cell: the editor shows the stored value
// again and takes no more typing, and leaving the cell stores nothing.
TEST_F(GridLifecycle, TheGridMadeReadOnlyStopsTheEditInTheCurrentCell) {
    Put(2, 1, CGXStyle(), "stored");
    ASSERT_TRUE(wnd_->SetCurrentCell(2, 1));
    Type("abc");
    auto* edit = dynamic_cast<CGXEditControl*>(wnd_->GetCurrentCellControl());
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->GetWindowText(), "abc");

    wnd_->ChangeReadOnly(true);
    EXPECT_TRUE(wnd_->QueryReadOnly());
    EXPECT_EQ(edit->GetWindowText(), "stored");
    Type("x");
    EXPECT_EQ(edit->GetWindowText(), "stored");
    Key(Qt::Key_Down);
    EXPECT_EQ(Stored(2, 1), "stored");

    // And made writable again, the cell takes typing.
    wnd_->ChangeReadOnly(false);
    ASSERT_TRUE(wnd_->SetCurrentCell(2, 1));
    Type("z");
    Key(Qt::Key_Down);
    EXPECT_EQ(Stored(2, 1), "z");
}

// With every feature installed, each feature slot that an installer fills holds its feature
// (printing, sorting, old-style drawing, covered cells, spanned cells, floating and merged
// cells, undo, cell sizes, update hints, resize to fit, hiding, find and replace, range
// selection, the selection frame, the fill handle, drag selection, moving rows and columns,
// resizing, optimised update, header marking, the freeze menu, direct copy and move, text and
// style exchange, cut and paste, clearing, and the automatic scroll plug-in); the slots no
// installer fills stay empty. (The plug-in is kept beside the slots, which hold features only.)
TEST_F(GridLifecycle, EveryInstalledFeatureHasItsSlot) {
    for (int slot = 1; slot < GX_FEATURE_SLOTS; ++slot) {
        const bool filled = slot >= 2 && slot <= 28;
        EXPECT_EQ(wnd_->GetFeatureSlot(slot) != nullptr, filled) << "slot " << slot;
    }
    EXPECT_NE(wnd_->GetAutoScrollPlugin(), nullptr);
}

// The headers of the cell the user clicks into are marked, and those of the cell left are not.
TEST_F(GridLifecycle, TheCurrentCellsHeadersAreMarked) {
    ASSERT_TRUE(wnd_->SetCurrentCell(3, 2));
    EXPECT_TRUE(wnd_->IsMarkedHeaderCell(3, 0));
    EXPECT_TRUE(wnd_->IsMarkedHeaderCell(0, 2));
    EXPECT_FALSE(wnd_->IsMarkedHeaderCell(2, 0));
    EXPECT_FALSE(wnd_->IsMarkedHeaderCell(0, 1));
    ASSERT_TRUE(wnd_->SetCurrentCell(4, 1));
    EXPECT_FALSE(wnd_->IsMarkedHeaderCell(3, 0));
    EXPECT_TRUE(wnd_->IsMarkedHeaderCell(4, 0));
    EXPECT_TRUE(wnd_->IsMarkedHeaderCell(0, 1));
}

// A grid window without a container parent shows the scroll bars its window style asks for,
// each on its own: the vertical bar for WS_VSCROLL, the horizontal for WS_HSCROLL.
TEST_F(GridLifecycle, EachScrollBarFollowsItsOwnWindowStyle) {
    const struct {
        fw::DWORD style;
        int vert, horz;
    } cases[] = {
        {fw::WS_VSCROLL, 10, 0},
        {fw::WS_HSCROLL, 0, 10},
        {fw::WS_VSCROLL | fw::WS_HSCROLL, 10, 10},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        CGXGridWnd grid;
        grid.Create(nullptr, {0, 0, 300, 200}, 0, fw::WS_VISIBLE | c.style);
        grid.Initialize();
        EXPECT_EQ(grid.GetScrollBarMode(fw::SB_VERT), c.vert) << c.style;
        EXPECT_EQ(grid.GetScrollBarMode(fw::SB_HORZ), c.horz) << c.style;
    }
}

// Two grids side by side in one window: the grid that takes the focus is the library's active
// grid and knows that it has the focus; the one that lost it knows that too, and each knows it
// again as the focus moves back and forth.
class TwoGrids : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        host_.Create(nullptr, {0, 0, 700, 260}, 0, fw::WS_VISIBLE);
        StartGrid({}, &host_);
        other_ = started_grid::OtherGridBeside(host_);
    }
    void TearDown() override {
        other_.reset();
        started_grid::StartedGrid::TearDown();
    }
    fw::Window host_;  // outlives both grids, its children
    std::unique_ptr<CGXGridWnd> other_;
};

TEST_F(TwoGrids, TheGridTakingTheFocusIsActiveAndKnowsItHasTheFocus) {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    for (int round = 0; round < 2; ++round) {
        other_->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(state.m_pActiveGrid, other_.get()) << round;
        EXPECT_TRUE(other_->m_bGridHasFocus) << round;
        EXPECT_FALSE(wnd_->m_bGridHasFocus) << round;

        wnd_->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(state.m_pActiveGrid, wnd_.get()) << round;
        EXPECT_TRUE(wnd_->m_bGridHasFocus) << round;
        EXPECT_FALSE(other_->m_bGridHasFocus) << round;
    }
}

}  // namespace grid_lifecycle
