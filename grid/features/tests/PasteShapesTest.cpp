// Pastes whose shape is not a plain rectangle of the target's size, made with the real keys on a
// grid child window: a text whose lines differ in length, and a styles block cut at the grid's
// last column. Every pasted cell lands where the text or the block put it, and no other.
#include "framework/persist/Clipboard.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/GXLibraryState.h"
#include "grid/features/CGXGridClipboard.h"
#include "grid/features/tests/KeyedGridFixture.h"

#include <QCoreApplication>
#include <QTest>

#include <string>

namespace {

class PasteShapesTest : public KeyedGridFixture {
protected:
    void SetUp() override {
        KeyedGridFixture::SetUp();
        Param().EnableUndo(false);
        Grid().SetRowCount(12, 0);
        Param().EnableUndo(true);
    }
    void FillWith(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, const std::string& value) {
        for (ROWCOL row = top; row <= bottom; ++row)
            for (ROWCOL col = left; col <= right; ++col) Set(row, col, value);
    }
    // The clipboard is closed again before the grid is asked to paste.
    static void SetClipText(const std::string& text) {
        fw::Clipboard clip;
        clip.Empty();
        clip.SetText(text);
    }
    // The values of a block, rows joined by "|" and cells by ",".
    std::string Block(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
        std::string out;
        for (ROWCOL row = top; row <= bottom; ++row)
            for (ROWCOL col = left; col <= right; ++col)
                out +=
                    (col == left ? row == top ? "" : "|" : ",") + Grid().GetValueRowCol(row, col);
        return out;
    }
    std::unique_ptr<CGXGridWnd> wnd_;
};

// Each line's cells go from the target's left column on; a cell the text does not reach keeps
// its value, however the lines' lengths follow one another, and an empty cell of the text
// empties its cell. Undo takes the whole paste back.
TEST_F(PasteShapesTest, LinesOfDifferentLengthsPutEveryCellInItsPlace) {
    Grid().m_nClipboardFlags = GX_DNDTEXT;
    struct Case {
        const char* text;
        const char* after;  // rows 3..5, columns 2..4
    };
    const Case cases[] = {
        {"a\tb\tc\r\nd\r\n", "a,b,c|d,k,k|k,k,k"},
        {"a\tb\r\nc\td\te\r\nf", "a,b,k|c,d,e|f,k,k"},
        {"a\r\nb\tc\r\nd\te\tf\r\n", "a,k,k|b,c,k|d,e,f"},
        {"a\tb\tc\nd\te\nf\n", "a,b,c|d,e,k|f,k,k"},
        // A tab ends a cell, the text's last character too: an empty cell follows it.
        {"a\t", "a,,k|k,k,k|k,k,k"},
        {"\t\t", ",,|k,k,k|k,k,k"},
        {"a\tb\r\n\tc\t", "a,b,k|,c,|k,k,k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FillWith(3, 2, 5, 4, "k");
        SetClipText(c.text);
        Click(3, 2);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Block(3, 2, 5, 4), c.after);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Block(3, 2, 5, 4), "k,k,k|k,k,k|k,k,k");
    }
}

// A block of whole styles pasted so that it runs past the last column of a grid that may not
// grow: each row keeps its own first columns, and the columns past the edge are left out.
TEST_F(PasteShapesTest, AStylesBlockCutAtTheLastColumnKeepsEachRowsOwnCells) {
    Grid().m_nClipboardFlags = GX_DNDSTYLES;
    for (ROWCOL row = 1; row <= 3; ++row)
        for (ROWCOL col = 1; col <= 3; ++col)
            Set(row, col, "r" + std::to_string(row) + "c" + std::to_string(col));
    Grid().SelectRange(CGXRange(1, 1, 3, 3), true, true);
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(fw::Clipboard().GetData(GXGetLibraryState().m_nClipboardFormat));
    Grid().SetSelection(nullptr);
    Grid().SetColCount(4, 0);
    Grid().m_nClipboardFlags |= GX_DNDNOAPPENDCOLS;
    Click(6, 3);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Grid().GetColCount(), 4u);
    EXPECT_EQ(Block(6, 3, 8, 4), "r1c1,r1c2|r2c1,r2c2|r3c1,r3c2");
}

// A pasted number is a number wherever it lands, in a cell that held nothing as in one that held
// a value: a column that shows numbers with two places shows it so, and copies what it shows.
TEST_F(PasteShapesTest, APastedNumberShowsInItsColumnsNumberFormat) {
    CGXStyle column;
    column.SetFormat(2).SetPlaces(2);
    Grid().SetStyleRange(CGXRange().SetCols(3, 3), &column, gxOverride, 0, nullptr, 0, 1);
    Set(5, 3, "old");
    Grid().m_nClipboardFlags = GX_DNDTEXT;
    SetClipText("1.5\r\n3.14159\r\n2.718\r\n");
    Click(3, 3);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Block(3, 3, 5, 3), "1.5|3.14159|2.718");  // the values themselves are kept
    Click(8, 1);
    Grid().SelectRange(CGXRange(3, 3, 5, 3), true, true);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(fw::Clipboard().GetText().value_or(""), "1.50\r\n3.14\r\n2.72\r\n");
}

}  // namespace
