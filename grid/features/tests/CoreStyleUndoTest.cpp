// Changes of the styles map, of the grid's properties and of a base style, made in a grid window
// and taken back with the keyboard: Ctrl+Z shows the grid as it was, Ctrl+Shift+Z as it became,
// and the Undo item names the change. A long style change stops when the user presses Escape.
// Undoing a size change scrolls to the rows or columns it changes.
#include "framework/dialogs/MessageBox.h"
#include "grid/core/CGXLongOperation.h"
#include "grid/core/CGXProperties.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/tests/LayoutWndFixture.h"

#include <QKeyEvent>
#include <QTest>

#include <functional>
#include <string>

namespace {

// Tests that style, styles-map, property and size changes in a grid window are undone and redone
// by key presses, and that Escape stops a long style change. SetUp gives rows 1 to 4 of column 1
// text, repaints everything and focuses the window so the key clicks reach the grid. UndoCount and
// UndoDescription read the parameter object's undo list, whose front entry the tests expect to
// name the newest change. Paint results are compared with CountDiffering at the fixture's
// tolerance of 8.
class CoreStyleUndoTest : public LayoutWndFixture {
protected:
    void SetUp() override {
        LayoutWndFixture::SetUp();
        for (ROWCOL r = 1; r <= 4; ++r)
            wnd_->SetValueRange(CGXRange(r, 1), "cell " + std::to_string(r), gxOverride, 0, 1);
        wnd_->Invalidate();
        wnd_->SetFocus();
    }
    std::size_t UndoCount() { return wnd_->GetParam()->GetUndoList().size(); }
    std::string UndoDescription() {
        const auto& list = wnd_->GetParam()->GetUndoList();
        // An empty list yields "-" so the comparison fails readably instead of reading the front
        // of an empty list.
        return list.empty() ? std::string("-") : list.front()->GetDescription();
    }
    int Differing(const QImage& a, const QImage& b) { return CountDiffering(a, b, 8); }
};

TEST_F(CoreStyleUndoTest, StyleChangesUndoAndRedoByKeys) {
    struct Case {
        const char* name;
        std::function<bool()> change;
        const char* description;
    };
    const Case cases[] = {
        {"base style",
         [this] {
             CGXStyle red;
             red.SetTextColor(0x0000FF).SetInterior(CGXBrush().SetColor(0xC0FFC0));
             return wnd_->ChangeStandardStyle(red, gxOverride);
         },
         "Standard"},
        {"styles map",
         [this] {
             // The map is copied and edited, so the window's map changes only through
             // ChangeStylesMap, the call that records the step.
             CGXStylesMap map(*wnd_->GetStylesMap());
             CGXStyle* standard = map.LookupStyle(map.m_wStyleStandard);
             standard->SetInterior(CGXBrush().SetColor(0xFFD0D0));
             return wnd_->ChangeStylesMap(map);
         },
         "Styles Map Changes"},
        {"properties",
         [this] {
             CGXProperties props(*wnd_->GetProperties());
             props.SetDisplayVertLines(false);
             props.SetDisplayHorzLines(false);
             return wnd_->ChangeProperties(props);
         },
         "Property Settings"},
    };
    // TearDown and SetUp give each case a fresh window, so one case's change is not undone or
    // compared by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const QImage before = Paint();
        const std::size_t undoBefore = UndoCount();
        ASSERT_TRUE(c.change());
        const QImage after = Paint();
        // More than 100 changed pixels make sure the change is visible, so matching "before" after
        // undo proves the undo restored it.
        ASSERT_GT(Differing(before, after), 100);
        EXPECT_EQ(UndoCount(), undoBefore + 1);
        EXPECT_EQ(UndoDescription(), c.description);

        QTest::keyClick(wnd_.get(), Qt::Key_Z, Qt::ControlModifier);
        const QImage undone = Paint();
        EXPECT_EQ(Differing(undone, before), 0);

        // The undone step has left the undo list; the redo that follows must bring back both the
        // picture and the same description.
        EXPECT_EQ(UndoCount(), undoBefore);
        QTest::keyClick(wnd_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Differing(Paint(), after), 0);
        EXPECT_EQ(UndoDescription(), c.description);
    }
}

TEST_F(CoreStyleUndoTest, StyleChangesOfSetUpOrRollbackRecordNothing) {
    CGXStyle bold;
    bold.SetFont(CGXFont().SetWeight(700));
    const std::size_t undoBefore = UndoCount();
    // Calls with these trailing arguments, as made during set-up or rollback, must leave the undo
    // list unchanged.
    ASSERT_TRUE(wnd_->ChangeStandardStyle(bold, gxOverride, GX_INVALIDATE, 1));
    ASSERT_TRUE(wnd_->ChangeStylesMap(*wnd_->GetStylesMap(), GX_INVALIDATE, 1));
    ASSERT_TRUE(wnd_->ChangeProperties(*wnd_->GetProperties(), GX_INVALIDATE, 1));
    EXPECT_EQ(UndoCount(), undoBefore);
    // With undo disabled, even a plain call records no step.
    wnd_->GetParam()->EnableUndo(false);
    ASSERT_TRUE(wnd_->ChangeStandardStyle(bold, gxOverride));
    EXPECT_EQ(UndoCount(), undoBefore);
}

TEST_F(CoreStyleUndoTest, EscapeStopsALongStyleChangeAndKeepsWhatWasStored) {
    wnd_->SetRowCount(3000, 0);
    std::uint64_t now = 1000;
    // Each tick query advances the clock by 100, so the long operation sees time passing without
    // real waiting.
    GXGetLibraryState().m_longOperation.tickCount = [&now] { return now += 100; };
    // With confirmation off, the posted Escape stops the operation without a question.
    CGXLongOperation::SetConfirmAbort(false);
    QCoreApplication::postEvent(wnd_.get(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    CGXStyle value;
    value.SetValue("x");
    // Undo off: the question about saving the old styles is not the one that stops it.
    wnd_->GetParam()->EnableUndo(false);
    // The change returns false once stopped; row 1 keeps the value already written and row 3000
    // was never reached.
    EXPECT_FALSE(wnd_->SetStyleRange(CGXRange(1, 1, 3000, 2), &value));
    EXPECT_EQ(wnd_->GetStoredValueRowCol(1, 1), "x");
    EXPECT_EQ(wnd_->GetStoredValueRowCol(3000, 2), "");
}

TEST_F(CoreStyleUndoTest, UndoingASizeChangeShowsWhereItWas) {
    wnd_->SetRowCount(60, 0);
    wnd_->SetColCount(30, 0);
    struct Case {
        const char* name;
        bool rows;
    };
    for (const Case c : {Case{"rows", true}, Case{"columns", false}}) {
        SCOPED_TRACE(c.name);
        if (c.rows)
            ASSERT_TRUE(wnd_->SetRowHeight(3, 3, 40));
        else
            ASSERT_TRUE(wnd_->SetColWidth(3, 3, 130));
        // Scrolling to row 20 and column 15 puts row or column 3 out of view before the undo.
        wnd_->SetTopRow(20, GX_INVALIDATE);
        wnd_->SetLeftCol(15, GX_INVALIDATE);
        Paint();
        QTest::keyClick(wnd_.get(), Qt::Key_Z, Qt::ControlModifier);
        Paint();
        // The undo must scroll back so the changed row or column 3 is at or after the first shown
        // one.
        EXPECT_LE(c.rows ? wnd_->GetTopRow() : wnd_->GetLeftCol(), 3u);
        // Redo shows it again the same way.
        wnd_->SetTopRow(20, GX_INVALIDATE);
        wnd_->SetLeftCol(15, GX_INVALIDATE);
        QTest::keyClick(wnd_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        Paint();
        EXPECT_LE(c.rows ? wnd_->GetTopRow() : wnd_->GetLeftCol(), 3u);
        // Redo restores the size set at the start of the case: 40 for the row, 130 for the column.
        EXPECT_EQ(c.rows ? wnd_->GetRowHeight(3) : wnd_->GetColWidth(3), c.rows ? 40 : 130);
    }
}

}  // namespace
