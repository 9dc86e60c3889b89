// Copy, cut, paste, clear and fill as the user gives them: real keys and mouse drags into a grid
// window with every feature installed, the clipboard's text read back through Qt's own
// clipboard. What each cell holds afterwards, and what undo gives back, is worked out from
// the cells the user set up, not asked of the grid's clipboard code.
#include "grid/controls/CGXCheckListComboBox.h"
#include "grid/controls/CGXRichEditCtrl.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/features/CGXGridClipboard.h"
#include "grid/features/CGXGridExcelLikeFillImp.h"
#include "grid/features/tests/KeyedGridFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <string>

namespace {

class ClipboardFillKeysTest : public KeyedGridFixture {
protected:
    void SetUp() override {
        KeyedGridFixture::SetUp();
        Param().m_bExcelLikeFill = true;
        Param().m_bExcelLikeSelectionFrame = true;
    }
    static std::string ClipboardText() {
        return QGuiApplication::clipboard()->text().toStdString();
    }
    static void SetClipboardText(const std::string& text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
    // A block selected by a mouse drag from its top-left to its bottom-right cell.
    void SelectByDrag(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
        Drag(top, left, bottom, right);
    }
    // A press at `from`, moves over the way to `to` and the release there.
    void MouseDrag(QPoint from, QPoint to) {
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(wnd_.get(), (from + to) / 2);
        QTest::mouseMove(wnd_.get(), to);
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, to);
        Paint();
    }
    // The fill handle drawn at the bottom-right corner of the selected block: the corner is
    // the handle's middle.
    QPoint HandleCorner(ROWCOL bottom, ROWCOL right) {
        const fw::Rect r = Grid().CalcClientRectFromRange(bottom, right, bottom, right);
        return {r.right, r.bottom};
    }
};

// A fill of values gives each new cell what the source cell holds, a tab and a line break
// included: the clipboard's way of writing them (a blank for a line break, a backslash and a
// "t" for a tab) is no value of a filled cell. Undo empties the filled cells again.
TEST_F(ClipboardFillKeysTest, AFillRepeatsTabsAndLineBreaksAsTheCellsHoldThem) {
    Set(2, 2, "a\tb");
    Set(2, 3, "one\ntwo");
    Set(2, 4, "x\r\ny");
    SelectByDrag(2, 2, 2, 4);
    MouseDrag(HandleCorner(2, 4) - QPoint(2, 2), At(4, 4));
    for (ROWCOL row = 3; row <= 4; ++row)
        EXPECT_EQ(Block(row, 2, row, 4), "a\tb,one\ntwo,x\r\ny") << "row " << row;
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Block(3, 2, 4, 4), ",,|,,");
    EXPECT_EQ(Block(2, 2, 2, 4), "a\tb,one\ntwo,x\r\ny");
}

// The handle is drawn as a plus centred on the block's corner: a press on any of its pixels
// starts the fill, those over the next cells (right of and below the corner) as well.
TEST_F(ClipboardFillKeysTest, APressAnywhereOnTheDrawnHandleStartsTheFill) {
    const QPoint offsets[] = {{-2, 0}, {-1, -1}, {0, 0}, {1, 0}, {0, 2}, {2, 0}, {2, 2}, {-1, 2}};
    for (const QPoint& off : offsets) {
        SCOPED_TRACE(::testing::Message() << "pressed " << off.x() << "," << off.y());
        Set(2, 2, "a");
        Set(2, 3, "b");
        SelectByDrag(2, 2, 2, 3);
        const QPoint corner = HandleCorner(2, 3);
        // The pixel pressed is one the handle is drawn on.
        const QImage shot = wnd_->grab().toImage();
        ASSERT_EQ(shot.pixelColor(corner + off), QColor(Qt::black));
        MouseDrag(corner + off, At(4, 3));
        EXPECT_EQ(Block(3, 2, 4, 3), "a,b|a,b");
        EXPECT_EQ(Block(2, 2, 2, 3), "a,b");
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Block(3, 2, 4, 3), ",|,");
    }
}

// A whole column copied (its header clicked) is its cells from the first row on, one a line;
// the header's own text is no cell of it.
TEST_F(ClipboardFillKeysTest, AWholeColumnCopiesItsCellsWithoutTheHeader) {
    Grid().m_nClipboardFlags = GX_DNDTEXT;
    Param().EnableUndo(false);
    Grid().SetRowCount(4, 0);
    Param().EnableUndo(true);
    Set(1, 2, "first");
    Set(3, 2, "third");
    Click(0, 2);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), "first\r\n\r\nthird\r\n\r\n");
}

// Two cells picked apart (the second with Ctrl) copy as the rows and columns they lie in, the
// cells between them that were not picked written empty.
TEST_F(ClipboardFillKeysTest, CellsPickedApartCopyWithoutTheCellsBetween) {
    Grid().m_nClipboardFlags = GX_DNDTEXT;
    Set(1, 1, "a");
    Set(1, 3, "x");
    Set(3, 1, "y");
    Set(3, 3, "c");
    Set(2, 2, "z");
    Click(1, 1);
    Click(3, 3, Qt::ControlModifier);
    ASSERT_EQ(Param().m_SelRects.GetCount(), 2u);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), "a\t\r\n\tc\r\n");
}

// The handle of a one-row block dragged back left by one column: only the column cut off is
// cleared, and undo gives it back.
TEST_F(ClipboardFillKeysTest, DraggingTheHandleBackLeftClearsTheColumnCutOff) {
    Set(2, 2, "a");
    Set(2, 3, "b");
    Set(2, 4, "c");
    SelectByDrag(2, 2, 2, 4);
    MouseDrag(HandleCorner(2, 4) - QPoint(1, 1), At(2, 3));
    EXPECT_EQ(Block(2, 2, 2, 4), "a,b,");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Block(2, 2, 2, 4), "a,b,c");
}

// With whole columns selected the frame's handle sits at its top-right corner (and none at the
// bottom-right, where a block of cells has it).
TEST_F(ClipboardFillKeysTest, WholeColumnsSelectedShowTheHandleAtTheTopRight) {
    Param().EnableUndo(false);
    Grid().SetRowCount(5, 0);
    Param().EnableUndo(true);
    Click(0, 3);
    const QImage shot = wnd_->grab().toImage();
    const fw::Rect block = Grid().CalcClientRectFromRange(1, 3, 5, 3);
    // The plus reaches two pixels right of the corner, beside the frame's top band.
    EXPECT_EQ(shot.pixelColor(block.right + 2, block.top), QColor(Qt::black));
    EXPECT_NE(shot.pixelColor(block.right + 2, block.bottom), QColor(Qt::black));
}

// A pasted line wider than the grid, which may not grow, loses only its own cells past the last
// column: the lines below it are pasted in full, from the target's left column.
TEST_F(ClipboardFillKeysTest, ALineCutAtTheLastColumnLeavesTheLinesBelowWhole) {
    Param().EnableUndo(false);
    Grid().SetColCount(4, 0);
    Param().EnableUndo(true);
    Grid().m_nClipboardFlags = GX_DNDTEXT | GX_DNDNOAPPENDROWS | GX_DNDNOAPPENDCOLS;
    for (ROWCOL row = 3; row <= 5; ++row)
        for (ROWCOL col = 2; col <= 4; ++col) Set(row, col, "k");
    SetClipboardText("a\tb\tc\td\r\ne\tf\r\ng\r\n");
    Click(3, 3);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Block(3, 2, 5, 4), "k,a,b|k,e,f|k,g,k");
    EXPECT_EQ(Grid().GetColCount(), 4u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Block(3, 2, 5, 4), "k,k,k|k,k,k|k,k,k");
}

// A copy made after a cut that waits for its paste (a grid that moves cut cells directly) is
// what the next paste pastes: the copied cell stays where it is, and the cut cells too.
TEST_F(ClipboardFillKeysTest, ACopyAfterAWaitingCutIsPastedAsACopy) {
    Param().m_bDirectCutPaste = true;
    Set(1, 1, "a");
    Set(1, 2, "b");
    Set(5, 3, "c5");
    Set(6, 3, "c6");
    SelectByDrag(1, 1, 1, 2);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Block(1, 1, 1, 2), "a,b");  // the cut cells wait for the paste
    SelectByDrag(5, 3, 6, 3);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), "c5\r\nc6\r\n");
    Click(8, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Block(8, 1, 9, 1), "c5|c6");
    EXPECT_EQ(Block(5, 3, 6, 3), "c5|c6");
    EXPECT_EQ(Block(1, 1, 1, 2), "a,b");
}

// Two blocks copied directly (a grid whose cells are copied inside its cell store) are pasted
// one below the other from the target cell, in one undo step.
TEST_F(ClipboardFillKeysTest, TwoBlocksCopiedDirectlyArePastedPackedInOneUndoStep) {
    Param().m_bDirectCopyPaste = true;
    Set(1, 1, "a1");
    Set(2, 1, "a2");
    Set(3, 1, "a3");
    Set(4, 1, "a4");
    Set(5, 1, "a5");
    SelectByDrag(1, 1, 2, 1);
    Drag(4, 1, 5, 1, Qt::ControlModifier);
    ASSERT_EQ(Param().m_SelRects.GetCount(), 2u);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), "a1\r\na2\r\na4\r\na5\r\n");
    Click(10, 3);
    const std::size_t undo = UndoCount();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Block(10, 3, 14, 3), "a1|a2|a4|a5|");
    EXPECT_EQ(UndoCount(), undo + 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Block(10, 3, 14, 3), "||||");
    EXPECT_EQ(Block(1, 1, 5, 1), "a1|a2|a3|a4|a5");
}

// The handle dragged up: the upper half of a row takes that row into the fill, the lower half
// leaves it out; the new rows take the block's rows in turn from its top.
TEST_F(ClipboardFillKeysTest, DraggingTheHandleUpFillsFromTheRowWhoseUpperHalfItReaches) {
    struct Case {
        const char* where;
        int dy;              // from the middle of row 3
        const char* column;  // rows 3..6 of column 2
    };
    const Case cases[] = {{"upper half", -3, "a|b|a|b"}, {"lower half", 3, "|a|a|b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Set(5, 2, "a");
        Set(6, 2, "b");
        SelectByDrag(5, 2, 6, 2);
        MouseDrag(HandleCorner(6, 2) - QPoint(1, 1), At(3, 2) + QPoint(0, c.dy));
        EXPECT_EQ(Block(3, 2, 6, 2), c.column);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Block(3, 2, 6, 2), "||a|b");
    }
}

// A grid that may not grow (as the node grid, whose rows are the nodes) keeps its rows when a
// block of whole styles is pasted near its bottom: the block's rows past the last are left out.
TEST_F(ClipboardFillKeysTest, AStylesPasteNearTheBottomOfAGridThatMayNotGrowKeepsItsRows) {
    Param().EnableUndo(false);
    Grid().SetRowCount(8, 0);
    Param().EnableUndo(true);
    Grid().m_nClipboardFlags = GX_DNDSTYLES | GX_DNDNOAPPENDROWS | GX_DNDNOAPPENDCOLS;
    Set(1, 1, "a1");
    Set(2, 1, "a2");
    Set(3, 1, "a3");
    SelectByDrag(1, 1, 3, 1);
    Key(Qt::Key_C, Qt::ControlModifier);
    Click(7, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Grid().GetRowCount(), 8u);
    EXPECT_EQ(Block(7, 2, 8, 2), "a1|a2");
}

// A block copied or cut directly and pasted so that it runs past the last row grows the grid in
// the paste's own undo step: Ctrl+Z takes the rows away again with the pasted cells.
TEST_F(ClipboardFillKeysTest, ADirectPastePastTheLastRowGrowsTheGridInItsUndoStep) {
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "cut" : "copied");
        Param().EnableUndo(false);
        Grid().SetRowCount(8, 0);
        Param().EnableUndo(true);
        Param().m_bDirectCopyPaste = !move;
        Param().m_bDirectCutPaste = move;
        Set(1, 1, "a1");
        Set(2, 1, "a2");
        Set(3, 1, "a3");
        SelectByDrag(1, 1, 3, 1);
        Key(move ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
        Click(7, 2);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Grid().GetRowCount(), 9u);
        EXPECT_EQ(Block(7, 2, 9, 2), "a1|a2|a3");
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Grid().GetRowCount(), 8u);
        EXPECT_EQ(Block(7, 2, 8, 2), "|");
        EXPECT_EQ(Block(1, 1, 3, 1), "a1|a2|a3");
    }
}

// A block holding a check-list combo's ticks, cut and pasted back or copied and pasted further
// down its columns, comes back whole: the ticks (a mask of the listed items) and the texts
// beside them. The combo shows its caption whatever is ticked, so the caption is no text the
// ticks can be read back from.
TEST_F(ClipboardFillKeysTest, ABlockWithACheckListComboComesBackFromTheClipboard) {
    CGXStyle ticks;
    ticks.SetControl(GX_IDS_CTRL_CHECKLIST_COMBOBOX).SetChoiceList("Colours\nred\ngreen\nblue");
    Grid().SetStyleRange(CGXRange().SetCols(3, 3), &ticks, gxOverride, 0);
    Set(2, 2, "a");
    Set(2, 3, "5");
    Set(3, 2, "b");
    Set(3, 3, "2");
    Param().GetUndoList().clear();
    SelectByDrag(2, 2, 3, 3);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Block(2, 2, 3, 3), ",|,");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Block(2, 2, 3, 3), "a,5|b,2");
    SelectByDrag(2, 2, 3, 3);
    Key(Qt::Key_C, Qt::ControlModifier);
    Click(6, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Block(6, 2, 7, 3), "a,5|b,2");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Block(6, 2, 7, 3), ",|,");
}

// A value pasted into a check-list combo from a cell without a control of its own is stored as
// the combo stores its ticks: no tick is an empty value, never "0", and a mask has no leading
// zeros ("03" ticks red and green, stored "3").
TEST_F(ClipboardFillKeysTest, AValuePastedIntoACheckListComboTakesItsOwnForm) {
    CGXStyle ticks;
    ticks.SetControl(GX_IDS_CTRL_CHECKLIST_COMBOBOX).SetChoiceList("Colours\nred\ngreen\nblue");
    Grid().SetStyleRange(CGXRange().SetCols(3, 3), &ticks, gxOverride, 0);
    const struct {
        const char* copied;
        const char* stored;
    } cases[] = {{"0", ""}, {"03", "3"}, {"5", "5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copied);
        Set(2, 2, c.copied);
        Set(2, 3, "4");
        Click(2, 2);
        Key(Qt::Key_C, Qt::ControlModifier);
        Click(2, 3);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Block(2, 3, 2, 3), c.stored);
    }
}

// Delete over a block empties every cell of it, a rich-text cell whose document shows nothing
// among them: the cleared cell holds no value, not the empty document.
TEST_F(ClipboardFillKeysTest, DeleteEmptiesACellWhoseValueShowsNothing) {
    CGXStyle rich;
    rich.SetControl(GX_IDS_CTRL_RICHEDIT);
    Grid().SetStyleRange(CGXRange().SetCols(3, 3), &rich, gxOverride, 0);
    Set(2, 2, "a");
    Set(2, 3, "{}");
    Set(3, 3, "{\\rtf1\\ansi x}");
    SelectByDrag(2, 2, 3, 3);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Block(2, 2, 3, 3), ",|,");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Block(2, 2, 3, 3), "a,{}|,{\\rtf1\\ansi x}");
}

// A whole column or row selected (a cell clicked, then its column's or row's header with Shift)
// and cleared or cut loses the cells under or beside its header, not the header's own title;
// Ctrl+Z gives the cells back.
TEST_F(ClipboardFillKeysTest, ClearingAWholeColumnOrRowKeepsItsHeaderTitle) {
    struct Way {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Way ways[] = {{"Delete", Qt::Key_Delete, Qt::NoModifier},
                        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier},
                        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
                        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier}};
    Param().EnableUndo(false);
    Grid().SetRowCount(4, 0);
    Grid().SetColCount(3, 0);
    Param().EnableUndo(true);
    for (const Way& way : ways) {
        for (const bool column : {true, false}) {
            SCOPED_TRACE(std::string(way.name) + (column ? ", column" : ", row"));
            Set(0, 2, "Level");
            Set(3, 0, "Node 3");
            for (ROWCOL row = 1; row <= 4; ++row)
                for (ROWCOL col = 1; col <= 3; ++col)
                    Set(row, col, std::to_string(row) + std::to_string(col));
            Click(3, 2);
            column ? Click(0, 2, Qt::ShiftModifier) : Click(3, 0, Qt::ShiftModifier);
            Key(way.key, way.mods);
            EXPECT_EQ(Get(0, 2), "Level");
            EXPECT_EQ(Get(3, 0), "Node 3");
            EXPECT_EQ(Block(1, 1, 4, 3),
                      column ? "11,,13|21,,23|31,,33|41,,43" : "11,12,13|21,22,23|,,|41,42,43");
            Key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(Block(1, 1, 4, 3), "11,12,13|21,22,23|31,32,33|41,42,43");
            EXPECT_EQ(Get(0, 2), "Level");
            EXPECT_EQ(Get(3, 0), "Node 3");
        }
    }
}

// With the escape option a pasted backslash-r, -n or -t is a line break or a tab in the cell;
// any other backslash (a path, one at a cell's end) stays as it is, and copying the cells
// back writes the same text again.
TEST_F(ClipboardFillKeysTest, AnEscapedPasteKeepsEveryOtherBackslash) {
    Grid().m_nClipboardFlags = GX_DNDTEXT | GX_DNDEGDESCAPE;
    const std::string text = "C:\\show\\dmx\tx\\ty\\nz\tend\\\r\n\\\\n\t\\q\r\n";
    SetClipboardText(text);
    Click(2, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Block(2, 2, 3, 4), "C:\\show\\dmx,x\ty\nz,end\\|\\\n,\\q,");
    SelectByDrag(2, 2, 3, 4);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), "C:\\show\\dmx\tx\\ty\\nz\tend\\\r\n\\\\n\t\\q\t\r\n");
}

}  // namespace
