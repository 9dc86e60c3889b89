// Painting cell by cell: a grid whose parameter object asks for it is painted by the old-drawing
// feature the factory installs, and a user sees the same grid as with the usual painting.
#include "grid/core/CGXGridParam.h"
#include "grid/features/CGXGridOldDrawingImp.h"
#include "grid/features/tests/LayoutWndFixture.h"

#include <QTest>

namespace {

using OldDrawingTest = LayoutWndFixture;

TEST_F(OldDrawingTest, CellByCellPaintingShowsTheGridAsTheUsualPaintingDoes) {
    ASSERT_NE(dynamic_cast<CGXGridOldDrawingImp*>(wnd_->GetFeatureSlot(4)), nullptr);
    // Texts, a run of one fill over two rows and two columns beside a cell of another fill, a
    // bordered cell, a covering across rows, a selection and a current cell.
    wnd_->SetValueRange(CGXRange(1, 1), "Alpha", gxOverride, 0);
    wnd_->SetValueRange(CGXRange(2, 2), "Beta", gxOverride, 0);
    wnd_->SetValueRange(CGXRange(6, 1), "Covered", gxOverride, 0);
    CGXStyle yellow;
    yellow.SetInterior(CGXBrush().SetColor(fw::Rgb(255, 255, 160)));
    wnd_->SetStyleRange(CGXRange(2, 1, 3, 2), &yellow, gxOverride, 0, nullptr, 0);
    CGXStyle blue;
    blue.SetInterior(CGXBrush().SetColor(fw::Rgb(160, 200, 255)));
    wnd_->SetStyleRange(CGXRange(2, 3), &blue, gxOverride, 0, nullptr, 0);
    CGXStyle framed;
    framed.SetBorders(gxBorderAll, CGXPen(fw::PS_SOLID, 1, fw::Rgb(200, 0, 0)));
    wnd_->SetStyleRange(CGXRange(4, 3), &framed, gxOverride, 0, nullptr, 0);
    ASSERT_TRUE(wnd_->SetCoveredCellsRowCol(6, 1, 7, 2));
    wnd_->SetCurrentCell(1, 1);
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier, CenterOf(8, 2));
    QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::ShiftModifier, CenterOf(9, 3));
    wnd_->Invalidate();
    const QImage usual = Paint();
    ASSERT_EQ(wnd_->GetLeftCol(), 1u);
    EXPECT_FALSE(wnd_->m_bCellByCellDrawing);

    wnd_->GetParam()->m_bDrawCellByCell = true;
    wnd_->Invalidate();
    const QImage cellByCell = Paint();
    EXPECT_TRUE(wnd_->m_bCellByCellDrawing);
    cellByCell.save(QString(GRID_FEATURES_BUILD_DIR) + "/grid_cell_by_cell.png");
    EXPECT_EQ(CountDiffering(usual, cellByCell, 0), 0);
    // The run of one fill is one colour throughout, grid lines apart.
    const fw::Rect inner = wnd_->CalcRectFromRowCol(3, 1);
    EXPECT_EQ(cellByCell.pixel(inner.left + 3, inner.top + 3) & 0xFFFFFFu, 0xFFFFA0u);

    // Once painted cell by cell, the grid goes on that way.
    wnd_->GetParam()->m_bDrawCellByCell = false;
    wnd_->Invalidate();
    EXPECT_EQ(CountDiffering(usual, Paint(), 0), 0);
    EXPECT_TRUE(wnd_->m_bCellByCellDrawing);
}

// Monochrome output shows fills as black and white: a solid fill as white.
TEST(OldDrawingBrush, MonochromeFillsAreBlackAndWhite) {
    const CGXBrush solid = GXMonochromeBrush(CGXBrush().SetColor(fw::Rgb(255, 255, 160)));
    EXPECT_EQ(solid.GetColorResolved() & 0xFFFFFFu, 0xFFFFFFu);
    CGXBrush hatched(fw::BS_HATCHED, fw::Rgb(200, 0, 0), fw::HS_CROSS);
    hatched.SetBkColor(fw::Rgb(0, 200, 0));
    const CGXBrush bw = GXMonochromeBrush(hatched);
    EXPECT_EQ(bw.GetColorResolved() & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(bw.GetBkColorResolved() & 0xFFFFFFu, 0x000000u);
}

}  // namespace
