// Grid drawing: the calls the painting makes where their sequence is the fault (recorded by a
// grid that logs its brush, border and line calls), golden images of what a grid shows, and
// scrolling that must leave exactly what a full repaint of the same state gives.
#include "framework/window/Window.h"
#include "grid/core/CGXDrawingAndFormatting.h"
#include "grid/core/tests/GridFixture.h"

#include <QDir>

#include <string>
#include <vector>

namespace {

// COLORREF keeps red in the low byte and blue in the third, so kRed is 0x0000FF and kBlue is
// 0xFF0000; FillsOf matches against these after masking off the top byte.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

// Logs the drawing helpers that the painting goes through, then draws as usual.
class RecordingGrid : public CGXGridCore {
public:
    using CGXGridCore::CGXGridCore;
    // One DrawBrushRect call: the rectangle filled and the brush it was filled with.
    struct Fill {
        fw::Rect rect;
        CGXBrush brush;
    };
    // One DrawLine call, stored as a rectangle plus its flags; the line kind is not kept.
    struct Line {
        fw::Rect rect;
        unsigned flags;
    };
    // Each log keeps calls in the order the painting made them, so index 0 is the first call.
    std::vector<Fill> fills;
    std::vector<Line> lines;
    std::vector<std::pair<CGXPen, fw::Rect>> borders;
    // Tests call this after any paint they do not want counted, so the logs hold only the drawing
    // under test.
    void Clear() {
        fills.clear();
        lines.clear();
        borders.clear();
    }
    // Records the call and then forwards it, so the image on screen is the same as with a plain
    // grid.
    void DrawBrushRect(fw::DeviceContext* dc, const fw::Rect& rect,
                       const CGXBrush& brush) override {
        fills.push_back({rect, brush});
        CGXGridCore::DrawBrushRect(dc, rect, brush);
    }
    void DrawLine(fw::DeviceContext* dc, int x, int y, int w, int h, int kind,
                  unsigned flags) override {
        // The width and height become the right and bottom edges, e.g. x 5, y 6, w 1, h 30 gives
        // {5, 6, 6, 36}, as the PaintDragLine check expects.
        lines.push_back({{x, y, x + w, y + h}, flags});
        CGXGridCore::DrawLine(dc, x, y, w, h, kind, flags);
    }
    void DrawCellBorder(const CGXPen& pen, const fw::Rect& rect, int side, fw::DeviceContext* dc,
                        const CGXBrush* interior) override {
        // Only the pen and rectangle are logged; the side and interior brush are passed on but not
        // recorded.
        borders.emplace_back(pen, rect);
        CGXGridCore::DrawCellBorder(pen, rect, side, dc, interior);
    }
};

// Fixture with a fixed layout: header column 40 wide, columns 1 to 5 60 wide, rows 0 to 6 20 high,
// so the cells span 40 + 5×60 = 340 across and 7×20 = 140 down.
class GridDraw : public GridFixtureT<RecordingGrid> {
protected:
    void SetUp() override {
        GridFixtureT<RecordingGrid>::SetUp();
        // The flat look, whose grid lines run along each cell's left and top.
        Core().GetProperties()->Set3dButtons(false);
        Core().SetRowCount(6);
        Core().SetColCount(5);
        Core().SetColWidth(0, 0, 40);
        Core().SetColWidth(1, 5, 60);
        Core().SetRowHeight(0, 6, 20);
        // Paints once and then empties the logs, so the first paint's calls never reach a test.
        Paint();
        Core().Clear();
    }
    // Returns the fills whose resolved colour, masked to its low 24 bits, equals the given colour,
    // in painting order.
    std::vector<RecordingGrid::Fill> FillsOf(COLORREF color) {
        std::vector<RecordingGrid::Fill> out;
        for (const auto& f : Core().fills)
            if ((f.brush.GetColorResolved() & 0xFFFFFF) == color)
                out.push_back(f);
        return out;
    }
};

// The drag line sits on the boundary before the row (column), one unit across, and reaches as
// far as the visible cells do; the drag-line window's primitive draws with its first parameter.
TEST_F(GridDraw, DragLinesLieOnTheBoundaryAndReachToTheLastVisibleCell) {
    // The expected rectangles move one unit left (up) when the 3-D look is on.
    const int off = Core().Is3dLook() ? 1 : 0;
    const struct {
        const char* name;
        int kind;
        ROWCOL index;
        // Column 2's boundary is at 40 + 60 = 100, row 3's at 3×20 = 60; column lines end at 140,
        // the bottom of row 6, and row lines end at 340, the right of column 5.
        fw::Rect expected;  // columns 40 then 60 wide, rows 20 high, six rows and five columns
    } cases[] = {
        {"column 2", GX_VERTLINE, 2, {100 - off, 0, 101 - off, 140}},
        {"column 0", GX_VERTLINE, 0, {-off, 0, 1 - off, 140}},
        {"row 3", GX_HORZLINE, 3, {0, 60 - off, 340, 61 - off}},
    };
    // The context stays acquired for every case below and is released only after the PaintDragLine
    // check.
    fw::DeviceContext* dc = Core().AcquireGridDC();
    ASSERT_NE(dc, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The computed rectangle must match what DrawDragLine actually draws, checked next.
        EXPECT_EQ(Core().CalcDragLineRect(c.kind, c.index), c.expected);
        // Emptied before each draw so the log holds just this case's one line.
        Core().Clear();
        Core().DrawDragLine(dc, c.kind, c.index, GX_LINE_DRAG);
        ASSERT_EQ(Core().lines.size(), 1u);
        EXPECT_EQ(Core().lines[0].rect, c.expected);
        EXPECT_EQ(Core().lines[0].flags, GX_LINE_DRAG);
    }
    Core().Clear();
    // Draws straight from the given x, y, width and height: 5, 6, 1, 30 becomes {5, 6, 6, 36}.
    Core().PaintDragLine(dc, 5, 6, 1, 30, GX_LINE_DRAG, 0, GX_VERTLINE);
    ASSERT_EQ(Core().lines.size(), 1u);
    EXPECT_EQ(Core().lines[0].rect, (fw::Rect{5, 6, 6, 36}));
    EXPECT_EQ(Core().lines[0].flags, GX_LINE_DRAG);
    Core().ReleaseGridDC();
}

// Row 1 gets red in columns 1 and 2, blue in 3, red again in 4; the blue cell splits the reds into
// two runs.
TEST_F(GridDraw, EqualNeighbouringInteriorsAreFilledAsOneRun) {
    Core().SetStyleRange(CGXRange(1, 1, 1, 2), &CGXStyle().SetInterior(kRed));
    Core().SetStyleRange(CGXRange(1, 3), &CGXStyle().SetInterior(kBlue));
    Core().SetStyleRange(CGXRange(1, 4), &CGXStyle().SetInterior(kRed));
    Core().Clear();
    RepaintAll();
    const auto red = FillsOf(kRed);
    ASSERT_EQ(red.size(), 2u);
    // Row 1 spans y 20 to 40; columns 1 and 2 span x 40 to 160, and column 4 spans 220 to 280.
    EXPECT_EQ(red[0].rect, (fw::Rect{40, 20, 160, 40}));  // columns 1 and 2 in one fill
    EXPECT_EQ(red[1].rect, (fw::Rect{220, 20, 280, 40}));
    ASSERT_EQ(FillsOf(kBlue).size(), 1u);
    // Plain grid lines of a row are one line each, not one per cell.
    int rowOneTop = 0;
    for (const auto& l : Core().lines)
        if (l.rect.top == 20 && l.rect.Height() == 1)
            ++rowOneTop;
    EXPECT_EQ(rowOneTop, 1);
}

// The frozen boundary's line, in the frozen colour, lies between the last frozen row (column)
// and the first one scrolled to: along the top (left) of that row in the flat look, along the
// bottom (right) of the frozen one in the 3-D look. Rows are 20 high, columns 60 wide after a
// 40-pixel header, and two rows and one column are frozen.
TEST_F(GridDraw, TheFrozenLineLiesOnTheBoundaryInEitherLook) {
    // Enlarges the grid so rows 7 and on and columns 4 and on can be scrolled to beside two frozen
    // rows and one frozen column.
    Core().SetRowCount(30);
    Core().SetColCount(12);
    Core().SetRowHeight(0, 30, 20);
    Core().SetColWidth(1, 12, 60);
    Core().SetFrozenRows(2, 0);
    Core().SetFrozenCols(1, 0);
    Core().SetTopRow(7, 0);
    Core().SetLeftCol(4, 0);
    for (const bool threeD : {false, true}) {
        SCOPED_TRACE(threeD ? "3-D" : "flat");
        Core().GetProperties()->Set3dButtons(threeD);
        Core().Clear();
        RepaintAll();
        std::vector<int> rowsAt, colsAt;
        for (const auto& l : Core().lines) {
            // Only lines drawn with the frozen flag count; ordinary grid lines are skipped.
            if (!(l.flags & GX_LINE_FROZEN))
                continue;
            // A line one unit high is the row boundary and one unit wide the column boundary.
            if (l.rect.Height() == 1)
                rowsAt.push_back(l.rect.top);
            else if (l.rect.Width() == 1)
                colsAt.push_back(l.rect.left);
        }
        // Two frozen rows end at 20 + 2×20 = 60 and the frozen column at 40 + 60 = 100; the 3-D
        // look draws one unit earlier, at 59 and 99, and each look must draw exactly one line.
        EXPECT_EQ(rowsAt, std::vector<int>{threeD ? 59 : 60});
        EXPECT_EQ(colsAt, std::vector<int>{threeD ? 99 : 100});
    }
}

// The top border has a null pen, so the cell's top row of pixels is expected to show its
// background, not a border or the grid line.
TEST_F(GridDraw, ANullPenBorderDrawsNothingAndDoesNotShrinkTheCell) {
    CGXStyle s;
    s.SetBorders(gxBorderTop, CGXPen(fw::PS_NULL, 1, kRed));
    Core().SetStyleRange(CGXRange(2, 2), &s);
    const QImage image = RepaintAll();
    const fw::Rect cell = Core().CalcRectFromRowCol(2, 2);
    const fw::Rect inner = Core().GetCellRectInset(cell, Core().LookupStyleRowCol(2, 2), true);
    EXPECT_EQ(inner.top, cell.top);  // neither border nor grid line takes the top pixel
    // The left edge still loses one unit to the flat look's grid line.
    EXPECT_EQ(inner.left, cell.left + 1);
    // The cell's top edge shows the cell's background, while its neighbour's shows the line.
    const QRgb background = image.pixel(cell.left + 30, cell.top);
    // cell.left + 90 lies in the next column, 60 wide, whose top edge still carries the grid line.
    const QRgb line = image.pixel(cell.left + 90, cell.top);
    EXPECT_NE(background, line);
    // The top pixel must match a pixel five units lower inside the same cell.
    EXPECT_EQ(background, image.pixel(cell.left + 30, cell.top + 5));
}

// The grid covers 200×100; the first clip box starts at 250,150, outside it, so no fill or line
// may be logged and the image must stay green.
TEST_F(GridDraw, AClipBoxOutsideTheGridDrawsNothing) {
    Core().SetGridRect(true, {0, 0, 200, 100});
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QImage before = image.copy();
    {
        fw::DeviceContext dc(&image);
        dc.IntersectClipRect({250, 150, 400, 300});
        Core().OnGridDraw(&dc);
    }
    EXPECT_TRUE(Core().fills.empty());
    EXPECT_TRUE(Core().lines.empty());
    EXPECT_EQ(image, before);
    // A clip box that meets the grid draws only what lies in the grid.
    {
        fw::DeviceContext dc(&image);
        // This clip box overlaps the grid from 150,50, so some fills are expected, while 300,200,
        // outside the grid, must stay as it was.
        dc.IntersectClipRect({150, 50, 400, 300});
        Core().OnGridDraw(&dc);
    }
    EXPECT_FALSE(Core().fills.empty());
    EXPECT_EQ(image.pixel(300, 200), before.pixel(300, 200));
}

TEST_F(GridDraw, BlackAndWhitePrintingDrawsWhiteBackgroundsAndBlackLines) {
    Core().SetStyleRange(CGXRange(1, 1, 2, 2), &CGXStyle().SetInterior(kRed));
    CGXStyle bordered;
    bordered.SetBorders(gxBorderAll, CGXPen(fw::PS_SOLID, 2, kBlue));
    Core().SetStyleRange(CGXRange(4, 4), &bordered);
    Core().GetProperties()->SetBlackWhite(true);
    Core().Clear();
    // Printing is on only for this one range draw and is turned off again before the checks.
    Core().SetPrinting(true, {0, 0, 400, 300});
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::gray);
    {
        fw::DeviceContext dc(&page);
        // Draws rows 0 to 6 and columns 0 to 5, headers included, onto a grey page.
        Core().OnGridDrawRange(0, 0, 6, 5, &dc);
    }
    Core().SetPrinting(false);
    ASSERT_FALSE(Core().fills.empty());
    for (const auto& f : Core().fills) {
        const COLORREF fg = f.brush.GetColorResolved() & 0xFFFFFF;
        // Every fill must resolve to pure white or pure black, whatever colour the style set.
        EXPECT_TRUE(fg == 0xFFFFFF || fg == 0)
            << std::hex << fg << std::dec << " at " << f.rect.left << "," << f.rect.top << " style "
            << f.brush.GetStyle();
    }
    // Scans the 340×140 area the cells cover; each pixel must have equal red, green and blue.
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 340; ++x) {
            const QRgb p = page.pixel(x, y);
            // Text is anti-aliased grey; colours never appear.
            EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p))
                << x << "," << y << " " << std::hex << p;
            // Stops the whole test at the first coloured pixel rather than reporting thousands, so
            // the checks after the loop are then skipped.
            if (qRed(p) != qGreen(p))
                return;
        }
    const fw::Rect cell = Core().CalcRectFromRowCol(4, 4);
    // Cell (4,4)'s blue two-unit border must print black, the grid line ten units above its left
    // corner black, and the cell interior above it white.
    EXPECT_EQ(page.pixel(cell.left + 20, cell.top) & 0xFFFFFF, 0u);  // the border
    EXPECT_EQ(page.pixel(cell.left, cell.top - 10) & 0xFFFFFF, 0u);  // a grid line
    EXPECT_EQ(page.pixel(cell.left + 30, cell.top - 5) & 0xFFFFFF, 0xFFFFFFu);
}

// ----- golden images -----------------------------------------------------------------------------

QString GoldenPath(const char* name) {
    // Golden images live in the source tree, next to the tests, one PNG per name.
    return QString(GRID_SOURCE_DIR) + "/core/tests/golden/" + name + ".png";
}

// Compares with the stored image; with IXO_UPDATE_GOLDEN set (or no image yet) writes it.
void ExpectGolden(const QImage& image, const char* name) {
    // The rendered image is always saved to the build directory so a failing comparison can be
    // inspected.
    const QString path = GoldenPath(name);
    const QString seen = QString(GRID_BUILD_DIR) + "/grid_golden_" + name + ".png";
    image.save(seen);
    // Writes the golden when asked to or when none exists; a missing golden still fails the test
    // unless the update was requested.
    if (qEnvironmentVariableIsSet("IXO_UPDATE_GOLDEN") || !QFile::exists(path)) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        if (!qEnvironmentVariableIsSet("IXO_UPDATE_GOLDEN"))
            ADD_FAILURE() << "no golden image yet; written to " << path.toStdString();
        return;
    }
    // Converted to the rendered image's format so the pixel comparison compares like with like.
    const QImage golden = QImage(path).convertToFormat(image.format());
    const int differing = CountDiffering(image, golden);
    // Allows one differing pixel in 300, e.g. 480 for a 480×300 image.
    EXPECT_LE(differing, image.width() * image.height() / 300)
        << name << ": " << differing << " pixels differ; see " << seen.toStdString();
}

using GridGolden = GridFixture;

// Frozen rows 1 and 2 and column 1 are tinted, then the grid scrolls to row 35 and column 4 so the
// golden shows the frozen part beside scrolled cells, right-aligned text included.
TEST_F(GridGolden, FrozenRowsAndColumnsStayWhileTheRestScrolls) {
    Core().SetRowCount(200);
    Core().SetColCount(30);
    Core().SetFrozenRows(2, 0);
    Core().SetFrozenCols(1, 0);
    for (ROWCOL r = 1; r <= 200; ++r)
        Core().SetValueRange(CGXRange(r, 1), "row " + std::to_string(r));
    Core().SetStyleRange(CGXRange().SetRows(1, 2), &CGXStyle().SetInterior(0xE0F0FF));
    Core().SetStyleRange(CGXRange().SetCols(1, 1), &CGXStyle().SetInterior(0xE0FFE0));
    Core().SetValueRange(CGXRange(40, 6), "right");
    Core().SetStyleRange(CGXRange(40, 6), &CGXStyle().SetHorizontalAlignment(fw::DT_RIGHT));
    Core().SetTopRow(35, GX_INVALIDATE);
    Core().SetLeftCol(4, GX_INVALIDATE);
    ExpectGolden(RepaintAll(), "frozen");
}

TEST_F(GridGolden, EveryBorderStyleWidthAndSide) {
    Core().SetRowCount(8);
    Core().SetColCount(4);
    Core().SetDefaultRowHeight(30);
    // Style numbers 0 to 5 go to rows 1 to 6 and widths 1 to 3 to columns 1 to 3, each cell
    // bordered on every side; style 0 is drawn in blue.
    for (int style = 0; style <= 5; ++style) {
        for (int w = 1; w <= 3; ++w) {
            CGXStyle s;
            s.SetBorders(gxBorderAll, CGXPen(style, w, style == 0 ? kBlue : kRed));
            s.SetValue("s" + std::to_string(style) + " w" + std::to_string(w));
            Core().SetStyleRange(CGXRange(static_cast<ROWCOL>(style + 1), static_cast<ROWCOL>(w)),
                                 &s);
        }
    }
    // A lone three-wide bottom border in row 7, column 4 checks a single side.
    CGXStyle one;
    one.SetBorders(gxBorderBottom, CGXPen(fw::PS_SOLID, 3, 0x008000)).SetValue("bottom");
    Core().SetStyleRange(CGXRange(7, 4), &one);
    ExpectGolden(RepaintAll(), "borders");
}

TEST_F(GridGolden, TheFortyOnePatternsAsInteriors) {
    // Widened so six 70-wide columns fit beside the header.
    width_ = 480;
    wnd_->MoveWindow({0, 0, 480, 300});
    Core().SetRowCount(7);
    Core().SetColCount(6);
    Core().SetDefaultRowHeight(36);
    Core().SetDefaultColWidth(70);
    for (int i = 0; i < CGXDrawingAndFormatting::kPatternCount; ++i) {
        CGXBrush b;
        b.SetStyle(fw::BS_PATTERN).SetPattern(i).SetColor(0x800000).SetBkColor(0xFFFFE0);
        CGXStyle s;
        s.SetInterior(b).SetValue(std::to_string(i));
        // Pattern i goes to row i / 6 + 1 and column i % 6 + 1, so pattern 40 lands in row 7,
        // column 5.
        Core().SetStyleRange(
            CGXRange(static_cast<ROWCOL>(i / 6 + 1), static_cast<ROWCOL>(i % 6 + 1)), &s);
    }
    ExpectGolden(RepaintAll(), "patterns");
}

// Selects rows 3 and 4 across columns 1 and 2 plus all of row 5, the last row, so the golden also
// shows the area below it.
TEST_F(GridGolden, InvertedSelectionCurrentCellAndTheAreaPastTheLastRow) {
    Core().SetRowCount(5);
    Core().SetColCount(3);
    Core().SetValueRange(CGXRange(2, 2), "current");
    Core().SetValueRange(CGXRange(3, 1), "selected");
    Core().SelectRange(CGXRange(3, 1, 4, 2));
    Core().SelectRange(CGXRange().SetRows(5, 5));
    Core().SetCurrentCell(2, 2);
    ExpectGolden(RepaintAll(), "selection");
}

// ----- scrolling
// ------------------------------------------------------------------------------------

using GridScrollPixels = GridFixture;

// Scrolls step by step and after each step compares the incremental paint with a full repaint,
// pixel for pixel.
TEST_F(GridScrollPixels, EveryScrolledImageEqualsAFullRepaintOfTheSameState) {
    Core().SetRowCount(5000);
    Core().SetColCount(60);
    Core().SetFrozenRows(1, 0);
    Core().SetFrozenCols(1, 0);
    for (ROWCOL r = 1; r <= 120; ++r) {
        Core().SetValueRange(CGXRange(r, 2), "value " + std::to_string(r));
        if (r % 3 == 0)
            Core().SetRowHeight(r, r, 14 + static_cast<int>(r % 17));
        if (r % 7 == 0)
            Core().SetStyleRange(CGXRange(r, 3, r, 5), &CGXStyle().SetInterior(0x80C0FF));
    }
    // Columns 2, 6, 10 and so on get widths of 35 plus their index, from 37 up to 93 for column
    // 58.
    for (ROWCOL c = 2; c <= 60; c += 4) Core().SetColWidth(c, c, 35 + static_cast<int>(c));
    Core().SelectRange(CGXRange(10, 2, 30, 4));
    Core().SetCurrentCell(12, 3);
    // The first paint gives the later scroll paints a painted image to scroll.
    Paint();

    const struct {
        bool vertical;
        unsigned code;
        int thumb;
        const char* what;
    } steps[] = {
        {true, fw::SB_LINEDOWN, 0, "line down"},  {true, fw::SB_PAGEDOWN, 0, "page down"},
        {true, fw::SB_LINEDOWN, 0, "line down"},  {true, fw::SB_LINEUP, 0, "line up"},
        {true, fw::SB_PAGEUP, 0, "page up"},      {true, fw::SB_THUMBPOSITION, 20, "thumb"},
        {false, fw::SB_LINERIGHT, 0, "right"},    {false, fw::SB_PAGERIGHT, 0, "page right"},
        {false, fw::SB_LINELEFT, 0, "left"},      {true, fw::SB_PAGEDOWN, 0, "page down"},
        {false, fw::SB_PAGELEFT, 0, "page left"}, {true, fw::SB_BOTTOM, 0, "bottom"},
        {true, fw::SB_LINEUP, 0, "line up"},      {true, fw::SB_TOP, 0, "top"},
    };
    for (const auto& s : steps) {
        // The thumb's position goes in through the scroll info; the message's high word is left 0
        // by MAKEWPARAM.
        if (s.code == fw::SB_THUMBPOSITION) {
            fw::ScrollInfo si;
            si.mask = fw::SIF_POS;
            si.pos = s.thumb;
            wnd_->SetScrollInfo(fw::SB_VERT, si);
        }
        wnd_->SendMessage(s.vertical ? fw::WM_VSCROLL : fw::WM_HSCROLL, fw::MAKEWPARAM(s.code, 0));
        // Paint draws only what the scroll left invalid, while RepaintAll draws everything; no
        // differing pixel is allowed.
        const QImage scrolled = Paint();
        const QImage full = RepaintAll();
        const int differing = CountDiffering(scrolled, full, 0);
        if (differing) {
            // Both images are saved under fixed names, so each failing step overwrites the
            // previous pair.
            scrolled.save(QString(GRID_BUILD_DIR) + "/grid_scrolled_stale.png");
            full.save(QString(GRID_BUILD_DIR) + "/grid_scrolled_full.png");
        }
        EXPECT_EQ(differing, 0) << s.what << " top " << Core().GetTopRow() << " left "
                                << Core().GetLeftCol();
    }
    // After the final SB_TOP the top row is 2, the first row after the one frozen row.
    EXPECT_EQ(Core().GetTopRow(), 2u);
}

}  // namespace

namespace {

using GridPaintPaths = GridFixture;

TEST_F(GridPaintPaths, ThroughAMemoryBitmapThePaintIsTheSameAsDirect) {
    Core().SetRowCount(40);
    Core().SetColCount(10);
    Core().SetFrozenRows(1, 0);
    for (ROWCOL r = 1; r <= 40; r += 3)
        Core().SetValueRange(CGXRange(r, 2), "text " + std::to_string(r));
    // A cross-hatched interior with its own background, together with text, a frozen row and a
    // selection, gives the bitmap path varied content to match.
    CGXBrush hatch(fw::BS_HATCHED, 0x0000A0, fw::HS_DIAGCROSS);
    Core().SetStyleRange(CGXRange(3, 3, 6, 5), &CGXStyle().SetInterior(hatch.SetBkColor(0xE0FFFF)));
    Core().SelectRange(CGXRange(8, 1, 9, 3));
    Core().SetTopRow(3, 0);
    const QImage direct = RepaintAll();
    // Turned on with 1 and back off with 0 around the repaint through the memory bitmap.
    Core().SetMemDCDrawing(1);
    const QImage throughMemory = RepaintAll();
    Core().SetMemDCDrawing(0);
    EXPECT_EQ(CountDiffering(direct, throughMemory, 0), 0);
    // A part of the window painted through the bitmap fits in seamlessly as well.
    Core().SetMemDCDrawing(1);
    // An invalid area that cuts across cells forces a partial paint through the bitmap, which must
    // still equal the direct full paint.
    wnd_->InvalidateRect({37, 41, 211, 133});
    EXPECT_EQ(CountDiffering(direct, Paint(), 0), 0);
}

TEST_F(GridPaintPaths, BrushesDrawByTheirStyle) {
    QImage image(60, 20, QImage::Format_RGB32);
    const struct {
        CGXBrush brush;
        // The second pixel checked is at x 3, which for the vertical hatch falls between two hatch
        // lines.
        QRgb at00, at10;  // two pixels of the first pattern row
    } cases[] = {
        {CGXBrush(fw::BS_SOLID, 0x00FF00, 0), qRgb(0, 255, 0), qRgb(0, 255, 0)},
        {CGXBrush(fw::BS_HOLLOW, 0x00FF00, 0), qRgb(1, 2, 3), qRgb(1, 2, 3)},  // untouched
        {CGXBrush(fw::BS_HATCHED, 0x0000FF, fw::HS_VERTICAL).SetBkColor(0xFFFFFF), qRgb(255, 0, 0),
         qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        // Refilled before each case so the hollow brush can be seen to leave the fill colour
        // untouched.
        image.fill(qRgb(1, 2, 3));
        {
            fw::DeviceContext dc(&image);
            Core().DrawBrushRect(&dc, {0, 0, 60, 20}, c.brush);
        }
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, c.at00 & 0xFFFFFF) << c.brush.GetStyle();
        EXPECT_EQ(image.pixel(3, 0) & 0xFFFFFF, c.at10 & 0xFFFFFF) << c.brush.GetStyle();
    }
}

// LoadFont returns a value only when it selects a font: not when the style's font equals the
// previous style's, and not when the style has no font.
TEST_F(GridPaintPaths, FontsCompareFieldByFieldAndEqualFontsAreNotSelectedAgain) {
    QImage image(10, 10, QImage::Format_RGB32);
    fw::DeviceContext dc(&image);
    CGXStyle a, b, c;
    a.SetFont(CGXFont().SetFaceName("DejaVu Sans").SetSize(9));
    b.SetFont(CGXFont().SetFaceName("DejaVu Sans").SetSize(9));
    c.SetFont(CGXFont().SetFaceName("DejaVu Serif").SetSize(9));
    EXPECT_FALSE(Core().LoadFont(&dc, a, &b).has_value());
    EXPECT_TRUE(Core().LoadFont(&dc, c, &a).has_value());
    EXPECT_EQ(dc.GetCurrentFont().faceName, "DejaVu Serif");
    EXPECT_FALSE(Core().LoadFont(&dc, CGXStyle(), &a).has_value());  // no font: nothing
    // The zoom scales the selected font.
    Core().SetZoom(200, 0);
    // With the zoom at 200 the selected font's height must be exactly twice its height at 100.
    Core().LoadFont(&dc, a);
    const int zoomed = dc.GetCurrentFont().height;
    Core().SetZoom(100, 0);
    Core().LoadFont(&dc, a);
    EXPECT_EQ(zoomed, 2 * dc.GetCurrentFont().height);
}

}  // namespace

namespace {

using GridImmediate = GridFixture;

// Drawing a drag line goes straight to the window's backing image, and drawing the same line again
// restores the image exactly.
TEST_F(GridImmediate, DragLinesGoToTheBackingImageAndASecondDrawingTakesThemAway) {
    Core().GetProperties()->Set3dButtons(false);  // the drag line on the column's left edge
    Core().SetRowCount(10);
    Core().SetColCount(5);
    const QImage before = RepaintAll();
    fw::DeviceContext* dc = Core().AcquireGridDC();
    ASSERT_NE(dc, nullptr);
    // A second acquire returns the same context.
    EXPECT_EQ(Core().AcquireGridDC(), dc);  // one context for all immediate drawing
    Core().DrawDragLine(dc, GX_VERTLINE, 2, GX_LINE_DRAG);
    Core().ReleaseGridDC();
    const QImage with = wnd_->BackingImage().copy();
    // The line lies on column 2's left edge, so the pixel there changes while one five units to
    // the right does not.
    const int x = Core().CalcRectFromRowCol(1, 2).left;
    EXPECT_NE(with.pixel(x, 60), before.pixel(x, 60));
    EXPECT_EQ(with.pixel(x + 5, 60), before.pixel(x + 5, 60));
    Core().DrawDragLine(Core().AcquireGridDC(), GX_VERTLINE, 2, GX_LINE_DRAG);
    Core().ReleaseGridDC();
    EXPECT_EQ(CountDiffering(wnd_->BackingImage(), before, 0), 0);
}

}  // namespace
