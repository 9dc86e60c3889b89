// Texts floating over their empty neighbours, in rows moved by dragging their headers or by the
// grid's move, with the library started as a program starts it: each text floats in the row it
// landed in, and rows that hold no text show their own cells.
#include "grid/core/CGXGridWnd.h"
#include "grid/startup/tests/StartedGrid.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <string>

namespace {

constexpr ROWCOL kRows = 8;

class FloatedTextFollowsMovedRows : public started_grid::StartedGrid {
protected:
    void SetUp() override {
        StartGrid({.rows = kRows, .cols = 4, .colWidth = 50});
        wnd_->SetFloatCellsMode(1, false);
        CGXStyle floats;
        floats.SetFloatCell(true);
        wnd_->SetStyleRange(CGXRange().SetTable(), &floats, gxOverride, 0, nullptr, 0);
    }
    QPoint Header(ROWCOL row) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, 0);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Rows first..last selected by their headers, pressed on the first one's header and let go
    // on the header of row `onto`.
    void DragRows(ROWCOL first, ROWCOL last, ROWCOL onto) {
        ClickCell(first, 0);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, Header(last));
        QApplication::processEvents();
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, Header(first));
        QTest::mouseMove(wnd_.get(), Header(onto));
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, Header(onto));
        QApplication::processEvents();
        ClickCell(kRows, 4);  // the moved rows no longer selected, so that they show as they are
    }
    // What each row shows at the boundary of columns 1 and 2: "F" a text running on over the
    // boundary into column 2, "|" the grid line there and column 2 empty, "?" neither (cells
    // joined with nothing in them).
    std::string Floats() {
        QApplication::processEvents();
        for (int i = 0; i < 3 && wnd_->GetUpdateRect(nullptr); ++i) wnd_->UpdateWindow();
        const QImage image = wnd_->BackingImage().copy();
        std::string out;
        for (ROWCOL r = 1; r <= kRows; ++r) {
            const fw::Rect cell = wnd_->CalcRectFromRowCol(r, 2);
            bool text = false;
            for (int y = cell.top + 2; y < cell.bottom - 2; ++y)
                for (int x = cell.left + 1; x < cell.right - 2; ++x)
                    text = text || qGray(image.pixel(x, y)) < 128;
            const bool line = qGray(image.pixel(cell.left - 1, (cell.top + cell.bottom) / 2)) < 250;
            out += text && !line ? 'F' : !text && line ? '|' : '?';
        }
        return out;
    }
};

// Floating texts in rows 2 and 5, row 5 the last row holding one; rows 5 and 6 go up to
// start at row 2. The rows then read 1, 5, 6, 2, 3, 4, 7, 8: the texts float in rows 2 and 4,
// and row 3 (the empty row 6) shows its own cells. Undone, the rows show as before.
TEST_F(FloatedTextFollowsMovedRows, TextsFloatInTheRowsTheyLandIn) {
    const struct {
        const char* name;
        bool drag;
    } cases[] = {{"dragged by the headers", true}, {"moved by the grid", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        wnd_->SetValueRange(CGXRange(2, 1), "Stage left wash");
        wnd_->SetValueRange(CGXRange(5, 1), "House lights all");
        ASSERT_EQ(Floats(), "|F||F|||");
        if (c.drag)
            DragRows(5, 6, 2);
        else
            ASSERT_TRUE(wnd_->MoveRows(5, 6, 2));
        ASSERT_EQ(Stored(2, 1), "House lights all");
        ASSERT_EQ(Stored(4, 1), "Stage left wash");
        EXPECT_EQ(Floats(), "|F|F||||");
        Key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(Stored(5, 1), "House lights all");
        EXPECT_EQ(Floats(), "|F||F|||");
    }
}

}  // namespace
