// Printing a grid: pagination by the page's edges, the page order, the header and footer tokens,
// a whole grid printed to PDF (pages and texts checked with poppler's tools, pages rendered to
// PNG) and the print preview.
#include "FeatureFixture.h"
#include "GridPrintable.h"

#include "framework/base/CommandIds.h"
#include "framework/docview/Document.h"
#include "framework/docview/FrameWnd.h"
#include "framework/docview/View.h"
#include "framework/printing/PrinterSettings.h"
#include "framework/printing/Printing.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridView.h"
#include "grid/core/CGXPrintDevice.h"
#include "grid/core/CGXProperties.h"
#include "grid/features/CGXGridPrintImp.h"
#include "grid/features/CGXSpanCellPools.h"
#include "testsupport/ShellOutput.h"

#include <QPrintPreviewWidget>
#include <QPrinter>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

// US Letter at 300 dots per inch without paper margins: the page is 816 x 1056 of the grid's
// units (96 per inch); less the default margins (1 inch at the sides, 1.5 at top and bottom)
// 624 x 768 remain for the cells.
void SetUpPrinter(QPrinter& printer, const std::string& pdf = {}) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setOutputFileName(QString::fromStdString(
        pdf.empty() ? std::string(GRID_FEATURES_BUILD_DIR "/print-scratch.pdf") : pdf));
}

// A document open on the scratch test printer, as printing opens one before its first page.
struct PrinterDocument {
    PrinterDocument() : dc((SetUpPrinter(printer), &printer)) { dc.StartDoc("grid"); }
    QPrinter printer{QPrinter::HighResolution};
    fw::DeviceContext dc;
};

// Prints every page of a printable into a PDF file as the print command does, without the abort
// dialog.
bool PrintToPdf(fw::Printable& view, const std::string& pdf, fw::PrintInfo& info) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, pdf);
    fw::PrintOptions options;
    options.showAbortDialog = false;
    return fw::PrintPages(view, printer, info, options);
}

class PrintTest : public FeatureFixture {
protected:
    // Row 0 20 high, column 0 40 wide; the others 25 and 100.
    void Layout(ROWCOL rows, ROWCOL cols, int colWidth = 100, int rowHeight = 25) {
        Core().SetRowCount(rows, 0);
        Core().SetColCount(cols, 0);
        Core().SetRowHeight(0, 0, 20, nullptr, 0);
        Core().SetColWidth(0, 0, 40, nullptr, 0);
        if (rows)
            Core().SetRowHeight(1, rows, rowHeight, nullptr, 0);
        if (cols)
            Core().SetColWidth(1, cols, colWidth, nullptr, 0);
    }
    // Paginates on the test printer and ends printing again.
    fw::PrintInfo Paginate(bool selection = false) {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer);
        fw::DeviceContext dc(&printer);
        fw::PrintInfo info;
        info.printSelection = selection;
        EXPECT_TRUE(Core().OnGridBeginPrinting(&dc, &info));
        Core().OnGridEndPrinting(&dc, &info);
        return info;
    }
    static std::vector<ROWCOL> Breaks(std::initializer_list<ROWCOL> b) { return b; }
};

TEST_F(PrintTest, PagesBreakAtThePageEdgesEachPageHoldingAtLeastOneRowOrColumn) {
    struct Case {
        const char* name;
        ROWCOL rows, cols;
        int colWidth, rowHeight;
        ROWCOL frozenRows;
        std::vector<ROWCOL> colBreaks, rowBreaks;
    };
    const Case cases[] = {
        // 40 + 5 x 100 fit into 624, the sixth column lies under the edge; 20 + 29 x 25 into 768.
        {"200x30",
         200,
         30,
         100,
         25,
         0,
         {1, 6, 11, 16, 21, 26, 31},
         {1, 30, 59, 88, 117, 146, 175, 201}},
        {"fits on one page", 5, 3, 100, 25, 0, {1, 4}, {1, 6}},
        {"columns wider than the page", 3, 3, 2000, 25, 0, {1, 2, 3, 4}, {1, 4}},
        {"an empty table prints its headers", 0, 0, 100, 25, 0, {1, 1}, {1, 1}},
        // Two frozen rows repeat on every page: 20 + 2 x 25 + 28 x 25 = 770 passes the edge.
        {"frozen rows", 100, 2, 100, 25, 2, {1, 3}, {3, 30, 57, 84, 101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout(c.rows, c.cols, c.colWidth, c.rowHeight);
        Core().SetFrozenRows(c.frozenRows, 0, 0);
        const fw::PrintInfo info = Paginate();
        EXPECT_EQ(Core().m_awColBreaks, c.colBreaks);
        EXPECT_EQ(Core().m_awRowBreaks, c.rowBreaks);
        const unsigned pages = (c.colBreaks.size() - 1) * (c.rowBreaks.size() - 1);
        EXPECT_EQ(info.maxPage, pages);
        EXPECT_EQ(info.pageDesc, "Page %u / " + std::to_string(pages));
        const CGXProperties& props = *Core().GetProperties();
        EXPECT_EQ(props.m_awColBreaks,
                  std::vector<std::uint32_t>(c.colBreaks.begin(), c.colBreaks.end()));
        EXPECT_FALSE(Core().IsPrinting());
    }
}

TEST_F(PrintTest, TheSelectionPrintsTheLastSelectedRangeAndWithoutOneWhatTheScreenShows) {
    Layout(200, 30);
    Param().m_SelRects.AddTail(CGXRange(2, 2, 3, 3));
    Param().m_SelRects.AddTail(CGXRange(40, 12, 100, 14));
    Paginate(true);
    EXPECT_EQ(Core().m_awColBreaks, Breaks({12, 15}));
    EXPECT_EQ(Core().m_awRowBreaks, Breaks({40, 69, 98, 101}));

    // The screen shows rows from 50 and columns from 7: one page of what fits on it.
    Param().m_SelRects.DeleteAll();
    Core().SetTopRow(50, 0);
    Core().SetLeftCol(7, 0);
    const fw::PrintInfo info = Paginate(true);
    EXPECT_EQ(Core().m_awColBreaks, Breaks({7, 12}));
    EXPECT_EQ(Core().m_awRowBreaks, Breaks({50, 79}));
    EXPECT_EQ(info.maxPage, 1u);
    EXPECT_EQ(Core().GetTopRow(), 50u) << "the screen keeps its own top row";
}

TEST_F(PrintTest, PageNumbersMapToPageRowsAndColumnsByThePageOrder) {
    // 2 page columns (columns 1-5, 6-7) by 3 page rows (1-29, 30-58, 59-70).
    Layout(70, 7);
    struct Case {
        int order;
        unsigned page;
        ROWCOL top, left;
    };
    const Case cases[] = {
        {1, 4, 1, 6},   // down first: page 4 is page row 0 of page column 1
        {1, 3, 59, 1},  // page row 2 of page column 0
        {0, 4, 30, 6},  // across first: page 4 is page row 1, page column 1
        {0, 2, 1, 6},  {0, 6, 59, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " page " << c.page);
        Core().GetProperties()->m_nPageOrder = c.order;
        PrinterDocument doc;
        fw::DeviceContext& dc = doc.dc;
        fw::PrintInfo info;
        ASSERT_TRUE(Core().OnGridBeginPrinting(&dc, &info));
        ASSERT_EQ(info.maxPage, 6u);
        info.currentPage = c.page;
        dc.StartPage();
        Core().OnGridPrint(&dc, &info);
        EXPECT_EQ(Core().GetTopRow(), c.top);
        EXPECT_EQ(Core().GetLeftCol(), c.left);
        EXPECT_EQ(info.continuePrinting, c.page != 6);
        dc.EndPage();
        Core().OnGridEndPrinting(&dc, &info);
        dc.EndDoc();
    }
}

TEST_F(PrintTest, RowsAddedAfterPaginationGetPagesOfTheirOwn) {
    Layout(20, 3);
    PrinterDocument doc;
    fw::DeviceContext& dc = doc.dc;
    fw::PrintInfo info;
    ASSERT_TRUE(Core().OnGridBeginPrinting(&dc, &info));
    EXPECT_EQ(info.maxPage, 1u);
    Core().SetRowCount(60, 0);
    Core().SetRowHeight(21, 60, 25, nullptr, 0);
    dc.StartPage();
    Core().OnGridPrint(&dc, &info);
    dc.EndPage();
    EXPECT_EQ(Core().m_awRowBreaks, Breaks({1, 30, 59, 61}));
    EXPECT_EQ(info.maxPage, 3u);
    EXPECT_TRUE(info.continuePrinting);
    Core().OnGridEndPrinting(&dc, &info);
    dc.EndDoc();
}

// Only a printout of the whole table takes rows added since its pagination: a selection's
// pages end with the selection, however many rows follow it in the table.
TEST_F(PrintTest, ASelectionPrintoutKeepsItsPagesWhileTheTableReachesFurther) {
    Layout(200, 30);
    Param().m_SelRects.AddTail(CGXRange(40, 12, 100, 14));
    PrinterDocument doc;
    fw::DeviceContext& dc = doc.dc;
    fw::PrintInfo info;
    info.printSelection = true;
    ASSERT_TRUE(Core().OnGridBeginPrinting(&dc, &info));
    ASSERT_EQ(info.maxPage, 3u);
    info.currentPage = 3;
    dc.StartPage();
    Core().OnGridPrint(&dc, &info);
    dc.EndPage();
    EXPECT_EQ(Core().m_awRowBreaks, Breaks({40, 69, 98, 101}));
    EXPECT_EQ(info.maxPage, 3u);
    EXPECT_EQ(Core().GetTopRow(), 98u);
    EXPECT_FALSE(info.continuePrinting);
    Core().OnGridEndPrinting(&dc, &info);
    dc.EndDoc();
}

TEST_F(PrintTest, TokensAreReplacedWithoutRegardToCase) {
    auto* imp = dynamic_cast<CGXGridPrintImp*>(Core().GetPrintImp());
    ASSERT_NE(imp, nullptr);
    CGXProperties& props = *Core().GetProperties();
    for (const auto& [index, value] : {std::pair{GX_TOKEN_FILE, "doc"},
                                       {GX_TOKEN_APP, "app"},
                                       {GX_TOKEN_PAGE, "3"},
                                       {GX_TOKEN_PAGES, "42"},
                                       {GX_TOKEN_REGISTER, "sheet"}})
        props.SetTokenValue(index, value);
    char year[8];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(year, sizeof year, "%Y", &local);
    struct Case {
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {"$P/$N", "3/42"},
        {"$p of $n in $f by $a ($r)", "3 of 42 in doc by app (sheet)"},
        {"Year $D{%Y}!", std::string("Year ") + year + "!"},
        {"$X costs $5", "$X costs $5"},
        {"$$P", "$3"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imp->SubstTokenText(&Core(), c.text), c.expected) << c.text;

    // Without its closing brace the argument is no argument: the date in its "%c" form, then
    // the text as it stands.
    const std::string unclosed = imp->SubstTokenText(&Core(), "$D{%Y");
    ASSERT_GT(unclosed.size(), 3u);
    EXPECT_EQ(unclosed.substr(unclosed.size() - 3), "{%Y");
    EXPECT_NE(unclosed.find(year), std::string::npos);
    std::string rest = "{abc";
    EXPECT_EQ(imp->GetTokenArg(&Core(), rest), "");
    EXPECT_EQ(rest, "{abc");
}

TEST_F(PrintTest, HeaderAndFooterNumberPagesFromTheFirstPageNumber) {
    Layout(5, 3);
    CGXProperties& props = *Core().GetProperties();
    auto* imp = dynamic_cast<CGXGridPrintImp*>(Core().GetPrintImp());
    ASSERT_NE(imp, nullptr);
    PrinterDocument doc;
    fw::DeviceContext& dc = doc.dc;
    dc.StartPage();
    Core().OnGridPrepareDC(&dc, true);
    struct Case {
        int firstPage;
        unsigned minPage, currentPage;
        const char* expected;
    };
    for (const Case& c : {Case{-1, 3, 3, "3"}, Case{1, 3, 3, "1"}, Case{10, 1, 2, "11"}}) {
        props.m_nFirstPage = c.firstPage;
        fw::PrintInfo info;
        info.minPage = c.minPage;
        info.currentPage = c.currentPage;
        info.maxPage = 7;
        info.drawRect = {96, 144, 720, 912};
        imp->PrintHeaderAndFooter(&Core(), &dc, &info, nullptr, &Param());
        EXPECT_EQ(imp->SubstTokenText(&Core(), "$P/$N"), std::string(c.expected) + "/7");
    }
    dc.EndPage();
    dc.EndDoc();
}

TEST_F(PrintTest, HeaderOrFooterHeightIsTheTallestColumnOfLines) {
    CGXData block;
    block.SetColCount(3);
    block.SetRowCount(10);
    auto put = [&](ROWCOL r, ROWCOL c, const char* text) {
        CGXStyle s;
        s.SetValue(std::string_view(text));
        block.StoreStyleAt(r, c, &s, gxCopy, 0);
    };
    auto* imp = dynamic_cast<CGXGridPrintImp*>(Core().GetPrintImp());
    ASSERT_NE(imp, nullptr);
    QImage image(10, 10, QImage::Format_RGB32);
    fw::DeviceContext dc(&image);
    EXPECT_EQ(imp->CalcHeaderFooterHeight(&Core(), &dc, block), 0);
    put(1, 1, "left");
    put(1, 3, "right one");
    put(2, 3, "right two");
    put(4, 3, "right three");  // an empty line between takes no room
    const CGXStyle& standard = Core().GetStandardStyle();
    Core().SelectZoomedFont(&dc, standard.GetFont());
    const int line = dc.GetTextExtent("X").cy;
    EXPECT_EQ(imp->CalcHeaderFooterHeight(&Core(), &dc, block), 3 * line);
    // The grid's properties measure through the print feature of the grid that uses them; a
    // properties object no grid uses measures nothing.
    EXPECT_EQ(Core().GetProperties()->CalcHeaderFooterHeight(&dc, block), 3 * line);
    EXPECT_EQ(CGXProperties().CalcHeaderFooterHeight(&dc, block), 0);
}

// The whole grid on paper: headers, borders and covered cells, 42 pages.
TEST_F(PrintTest, AGridOfTwoHundredRowsAndThirtyColumnsPrintsToPdf) {
    Layout(200, 30);
    for (ROWCOL r = 1; r <= 200; ++r)
        for (ROWCOL c = 1; c <= 30; ++c)
            Set(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
    CGXStyle boxed;
    boxed.SetBorders(gxBorderAll, CGXPen().SetStyle(fw::PS_SOLID).SetWidth(2).SetColor(0xFF0000));
    Core().SetStyleRange(CGXRange(3, 2, 6, 4), &boxed, gxOverride, 0, nullptr, 0);
    Core().SetCoveredCellsRowCol(10, 2, 12, 3, 0);
    Set(10, 2, "covering r10c2");
    CGXStyle title;
    title.SetValue(std::string_view("Nodes $P of $N"));
    Core().GetProperties()->m_pHeader->SetColCount(3);
    Core().GetProperties()->m_pHeader->SetRowCount(10);
    Core().GetProperties()->m_pHeader->StoreStyleAt(1, 2, &title, gxCopy, 0);

    const std::string pdf = GRID_FEATURES_BUILD_DIR "/print-200x30.pdf";
    std::filesystem::remove(pdf);
    GridPrintable view(Core());
    fw::PrintInfo info;
    ASSERT_TRUE(PrintToPdf(view, pdf, info));
    EXPECT_TRUE(view.began);
    ASSERT_EQ(view.printedTopLeft.size(), 42u);
    // Across first: pages 1-6 hold rows from 1, page 7 starts the second page row.
    EXPECT_EQ(view.printedTopLeft[0], std::make_pair(ROWCOL{1}, ROWCOL{1}));
    EXPECT_EQ(view.printedTopLeft[5], std::make_pair(ROWCOL{1}, ROWCOL{26}));
    EXPECT_EQ(view.printedTopLeft[6], std::make_pair(ROWCOL{30}, ROWCOL{1}));
    EXPECT_EQ(view.printedTopLeft[41], std::make_pair(ROWCOL{175}, ROWCOL{26}));

    if (ShellOutput("command -v pdfinfo").empty())
        GTEST_SKIP() << "poppler-utils are not installed";
    EXPECT_NE(ShellOutput("pdfinfo '" + pdf + "'").find("Pages:           42"), std::string::npos);
    // Page 1: the header line, the column headers A-E, then rows 1-29 with columns 1-5.
    const std::string page1 = ShellOutput("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    EXPECT_NE(page1.find("Nodes 1 of 42"), std::string::npos);
    std::size_t at = 0;
    for (const std::string& want :
         {std::string("A"), std::string("E"), std::string("r1c1"), std::string("r1c5"),
          std::string("r2c1"), std::string("covering r10c2"), std::string("r29c5")}) {
        const std::size_t found = page1.find(want, at);
        ASSERT_NE(found, std::string::npos) << want << " after offset " << at;
        at = found + want.size();
    }
    EXPECT_EQ(page1.find("r30c1"), std::string::npos);
    EXPECT_EQ(page1.find("r1c6"), std::string::npos);
    // The last page: rows 175-200 of columns 26-30 (Z to AD).
    const std::string last = ShellOutput("pdftotext -layout -f 42 -l 42 '" + pdf + "' -");
    EXPECT_NE(last.find("Nodes 42 of 42"), std::string::npos);
    EXPECT_NE(last.find("AD"), std::string::npos);
    EXPECT_LT(last.find("r175c26"), last.find("r200c30"));
    EXPECT_EQ(last.find("r174c26"), std::string::npos);
    // Pages for a look: the first and the last.
    ShellOutput("pdftoppm -png -r 60 -f 1 -l 1 '" + pdf +
                "' " GRID_FEATURES_BUILD_DIR "/print-page");
    ShellOutput("pdftoppm -png -r 60 -f 42 -l 42 '" + pdf +
                "' " GRID_FEATURES_BUILD_DIR "/print-page");
}

TEST_F(PrintTest, PrintPreviewOpensOnTheScreensPageAndPages) {
    Layout(200, 30);
    Fill(1, 1, 200, 30);
    Core().SetTopRow(40, 0);
    Core().SetLeftCol(8, 0);
    GridPrintable view(Core());
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    QPrintPreviewWidget preview(&printer);
    unsigned chosen = 0;
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                     [&](QPrinter* p) { chosen = fw::RenderPreview(view, *p, fw::PrintInfo{}); });
    preview.resize(600, 800);
    preview.show();
    preview.updatePreview();
    EXPECT_EQ(preview.pageCount(), 42);
    // The screen's top-left cell (row 40, column 8) lies on page row 1, page column 1.
    EXPECT_EQ(chosen, 8u);
    preview.setCurrentPage(static_cast<int>(chosen));
    EXPECT_EQ(preview.currentPage(), 8);
    preview.grab().save(GRID_FEATURES_BUILD_DIR "/print-preview.png");
    EXPECT_FALSE(Core().IsPrinting());
    EXPECT_EQ(Core().GetTopRow(), 40u);
}

// The first row and column spans of a pool, as "left..right" per cell of row `row` from column
// 1 to `cols` ("-" where none): what a grid floats.
std::string SpansOf(const CGXSpanCellPool& pool, ROWCOL row, ROWCOL cols) {
    std::string out;
    for (ROWCOL col = 1; col <= cols; ++col) {
        CGXRange r;
        out += pool.GetSpan(row, col, r) ? std::to_string(r.left) + ".." + std::to_string(r.right)
                                         : std::string("-");
        out += col < cols ? " " : "";
    }
    return out;
}

bool SamePool(const CGXSpanCellPool& a, const CGXSpanCellPool& b) {
    auto same = [](const CGXDWordArrayPtrArray& x, const CGXDWordArrayPtrArray& y) {
        for (std::size_t i = 0; i < std::max(x.GetSize(), y.GetSize()); ++i) {
            const auto* u = x.GetAt(i);
            const auto* v = y.GetAt(i);
            const std::vector<std::uint32_t> none;
            if ((u ? *u : none) != (v ? *v : none))
                return false;
        }
        return true;
    };
    return same(a.m_byRow, b.m_byRow) && same(a.m_byCol, b.m_byCol);
}

// How many dark pixels a block of a rendered page holds.
int DarkPixels(const QImage& page, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += qGray(page.pixel(x, y)) < 128;
    return n;
}

// Page 1 of a PDF as an image of 96 dots to the inch: one pixel per unit of the grid.
QImage RenderFirstPage(const std::string& pdf, const std::string& png) {
    ShellOutput("pdftoppm -png -r 96 -f 1 -l 1 -singlefile '" + pdf + "' '" + png + "'");
    return QImage(QString::fromStdString(png + ".png"));
}

// A text wider than its column floats on paper by the printer's measure, worked out for the
// whole table into the printing copies of the pools; the screen's spans (and, delayed, what
// still waits for the screen) are what they were, and the printing copies are gone after.
TEST_F(PrintTest, AFloatingTextPrintsFloatingAndLeavesTheScreensSpansAsTheyWere) {
    for (std::uint16_t mode : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "float mode " << mode);
        Core().SetFloatCellsMode(0, false);
        Layout(80, 5);
        Core().SetFloatCellsMode(mode, false);
        Core().GetProperties()->m_bCenterHorizontal = false;
        const std::string text = "A text far wider than its own column";
        Set(2, 1, text);
        Set(60, 1, text);  // far below what the screen shows
        wnd_->Invalidate();
        for (int i = 0; i < 3 && wnd_->GetUpdateRect(nullptr); ++i) wnd_->UpdateWindow();
        auto& screen = dynamic_cast<CGXSpanCellPool&>(*Param().m_apSpanCellPools[2]);
        const std::string shown = SpansOf(screen, 2, 5);
        ASSERT_NE(shown.substr(0, 4), "- - ") << "the screen floats row 2: " << shown;
        ASSERT_EQ(SpansOf(screen, 60, 5), "- - - - -");
        CGXSpanCellPool screenBefore;
        screenBefore.CopyFrom(screen);
        std::vector<CGXDelayedRange> waitingBefore;
        if (mode == 1)
            waitingBefore =
                dynamic_cast<CGXDelayedRangePool&>(*Param().m_apDelayedRangePools[0]).m_entries;

        const std::string pdf = GRID_FEATURES_BUILD_DIR "/print-float.pdf";
        std::filesystem::remove(pdf);
        GridPrintable view(Core());
        std::string printedRow2, printedRow60;
        view.afterPage = [&] {
            CGXRange r;
            const bool floats = Core().GetFloatedCellRange(60, 1, r) != nullptr;
            EXPECT_TRUE(floats) << "the printout floats row 60";
            ASSERT_NE(Param().m_pPrintSpanCellPool, nullptr);
            const auto& printing = dynamic_cast<CGXSpanCellPool&>(*Param().m_pPrintSpanCellPool);
            printedRow2 = SpansOf(printing, 2, 5);
            printedRow60 = SpansOf(printing, 60, 5);
        };
        fw::PrintInfo info;
        ASSERT_TRUE(PrintToPdf(view, pdf, info));
        ASSERT_EQ(view.printedTopLeft.size(), 3u);
        EXPECT_NE(printedRow2.substr(0, 4), "- - ");
        EXPECT_EQ(printedRow60, printedRow2) << "the same text floats alike on every page";

        EXPECT_EQ(Param().m_pPrintSpanCellPool, nullptr);
        EXPECT_EQ(Param().m_pPrintDelayedRangePool, nullptr);
        EXPECT_TRUE(SamePool(screen, screenBefore));
        EXPECT_EQ(SpansOf(screen, 2, 5), shown);
        EXPECT_EQ(SpansOf(screen, 60, 5), "- - - - -");
        if (mode == 1) {
            const auto& waiting =
                dynamic_cast<CGXDelayedRangePool&>(*Param().m_apDelayedRangePools[0]).m_entries;
            ASSERT_EQ(waiting.size(), waitingBefore.size());
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                EXPECT_EQ(waiting[i].range, waitingBefore[i].range);
                EXPECT_EQ(waiting[i].starts, waitingBefore[i].starts);
                EXPECT_EQ(waiting[i].ends, waitingBefore[i].ends);
            }
        }

        // On paper (96 dots to the inch, one to a grid unit): row 2 lies 144 + 20 + 25 units
        // down, column 2 at 96 + 40 + 100 across. The text runs on over column 2; row 3 below
        // it stays blank.
        if (ShellOutput("command -v pdftoppm").empty())
            continue;
        const QImage page =
            RenderFirstPage(pdf, GRID_FEATURES_BUILD_DIR "/print-float-" + std::to_string(mode));
        ASSERT_FALSE(page.isNull());
        EXPECT_GT(DarkPixels(page, 240, 191, 332, 212), 10);
        EXPECT_EQ(DarkPixels(page, 240, 216, 332, 237), 0);
    }
}

// A value that changes while the pages go out (the abort dialog lets events through) waits
// for the screen as well as for the printer, though the printing pool is there: else the screen
// would still float a text over the new value after printing.
TEST_F(PrintTest, AValueChangedWhilePrintingCutsTheScreensFloatAfterwards) {
    Layout(20, 5);
    Core().SetFloatCellsMode(1, false);
    Set(2, 1, "A text far wider than its own column");
    auto paint = [&] {
        wnd_->Invalidate();
        for (int i = 0; i < 3 && wnd_->GetUpdateRect(nullptr); ++i) wnd_->UpdateWindow();
    };
    auto floatOf = [&](ROWCOL row, ROWCOL col) {
        CGXRange r;
        return Core().GetFloatedCellRange(row, col, r)
                   ? std::to_string(r.left) + ".." + std::to_string(r.right)
                   : std::string("-");
    };
    paint();
    ASSERT_EQ(floatOf(2, 1), "1..3");
    PrinterDocument doc;
    fw::DeviceContext& dc = doc.dc;
    fw::PrintInfo info;
    ASSERT_TRUE(Core().OnGridBeginPrinting(&dc, &info));
    Set(2, 2, "b");
    dc.StartPage();
    Core().OnGridPrint(&dc, &info);
    dc.EndPage();
    EXPECT_EQ(floatOf(2, 1), "-") << "the printout cuts it";
    Core().OnGridEndPrinting(&dc, &info);
    dc.EndDoc();
    paint();
    EXPECT_EQ(floatOf(2, 1), "-") << "and so does the screen";
}

// Where the page set-up puts what it prints, seen on the rendered page (one pixel per unit).
// US Letter is 816 x 1056 units; less the margins (1 inch at the sides, 1.5 at top and bottom)
// the cells have the block from (96, 144) to (720, 912). Three columns of 100 and five rows of
// 25 are 300 x 125, with the headers (40 wide, 20 high) 340 x 145. Centred across they start at
// 96 + (624 - width) / 2; centred down at 144 + (768 - height) / 2, else at 144. The frame is two
// units thick on the printed block's edges; without it nothing is drawn there. The header's
// first line starts 0.4 inch (38) below the page's top, the footer's line ends 38 above its
// bottom.
TEST_F(PrintTest, ThePageSetUpPlacesTheCellsTheirFrameAndTheHeaderAndFooterOnThePaper) {
    if (ShellOutput("command -v pdftoppm").empty())
        GTEST_SKIP() << "poppler-utils are not installed";
    Layout(5, 3);
    Fill(1, 1, 5, 3);
    Param().m_sSheetName = "Nodes";  // the header's "$R"
    CGXProperties& props = *Core().GetProperties();
    props.SetPrintVertLines(false);
    props.SetPrintHorzLines(false);
    struct Case {
        const char* name;
        bool headers, centreDown, frame;
        int left, top, width, height;
    };
    for (const Case& c :
         {Case{"headers and frame at the top", true, false, true, 238, 144, 340, 145},
          Case{"cells alone centred down", false, true, false, 258, 465, 300, 125}}) {
        SCOPED_TRACE(c.name);
        props.SetPrintColHeaders(c.headers);
        props.SetPrintRowHeaders(c.headers);
        props.m_bCenterVertical = c.centreDown;
        props.m_bPrintFrame = c.frame;
        const std::string pdf = GRID_FEATURES_BUILD_DIR "/print-place.pdf";
        GridPrintable view(Core());
        fw::PrintInfo info;
        ASSERT_TRUE(PrintToPdf(view, pdf, info));
        const QImage page = RenderFirstPage(pdf, GRID_FEATURES_BUILD_DIR "/print-place-" +
                                                     std::string(c.frame ? "frame" : "centred"));
        ASSERT_EQ(page.size(), QSize(816, 1056));
        const int left = c.left, right = c.left + c.width, top = c.top, bottom = c.top + c.height;
        // The cells' texts (the last row's too) inside the block and nowhere else between the
        // margins.
        EXPECT_GT(DarkPixels(page, left + 3, top + 3, right - 3, bottom - 3), 500);
        EXPECT_GT(DarkPixels(page, right - 100, bottom - 25, right - 3, bottom - 3), 20)
            << "the last row";
        EXPECT_EQ(DarkPixels(page, 96, 144, 720, top - 3), 0);
        EXPECT_EQ(DarkPixels(page, 96, bottom + 3, 720, 912), 0);
        EXPECT_EQ(DarkPixels(page, 96, top + 3, left - 3, bottom - 3), 0);
        EXPECT_EQ(DarkPixels(page, right + 3, top + 3, 720, bottom - 3), 0);
        // The frame: each edge dark along its length with the flag, blank without it.
        const int edges[] = {DarkPixels(page, left, top - 2, right, top + 1),
                             DarkPixels(page, left, bottom - 2, right, bottom + 1),
                             DarkPixels(page, left - 2, top, left + 1, bottom),
                             DarkPixels(page, right - 2, top, right + 1, bottom)};
        const int lengths[] = {c.width, c.width, c.height, c.height};
        for (int i = 0; i < 4; ++i) {
            if (c.frame)
                EXPECT_GE(edges[i], lengths[i]) << "edge " << i;
            else
                EXPECT_EQ(edges[i], 0) << "edge " << i;
        }
        // The header's line below its distance, the footer's above its own.
        EXPECT_EQ(DarkPixels(page, 0, 0, 816, 37), 0);
        EXPECT_GT(DarkPixels(page, 300, 38, 516, 70), 20) << "the header";
        EXPECT_GT(DarkPixels(page, 0, 990, 816, 1019), 20) << "the footer";
        EXPECT_EQ(DarkPixels(page, 0, 1019, 816, 1056), 0);
    }
}

// The header on paper: a line takes its section's alignment unless its style brings its own,
// and the date token with the argument {%Y} prints the year alone.
TEST_F(PrintTest, HeaderLinesAlignBySectionOrOwnStyleAndTheDateTakesItsFormat) {
    if (ShellOutput("command -v pdftotext").empty())
        GTEST_SKIP() << "poppler-utils are not installed";
    Layout(3, 2);
    CGXData& header = *Core().GetProperties()->m_pHeader;
    auto put = [&](ROWCOL row, ROWCOL col, const char* text, int align) {
        CGXStyle s;
        s.SetValue(std::string_view(text));
        if (align >= 0)
            s.SetHorizontalAlignment(static_cast<unsigned>(align));
        header.StoreStyleAt(row, col, &s, gxCopy, 0);
    };
    put(1, 1, "Yearly $D{%Y}", -1);
    put(2, 1, "Pushed rightwards", fw::DT_RIGHT);
    put(1, 3, "Sidelined", -1);
    const std::string pdf = GRID_FEATURES_BUILD_DIR "/print-header.pdf";
    GridPrintable view(Core());
    fw::PrintInfo info;
    ASSERT_TRUE(PrintToPdf(view, pdf, info));

    // Words with their left and right edges in points (the page is 612 wide).
    const std::string boxes = ShellOutput("pdftotext -bbox '" + pdf + "' -");
    std::map<std::string, std::pair<double, double>> words;
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
         it != std::sregex_iterator(); ++it)
        words[(*it)[3]] = {std::stod((*it)[1]), std::stod((*it)[2])};
    char year[8];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(year, sizeof year, "%Y", &local);
    ASSERT_TRUE(words.count("Yearly")) << boxes;
    EXPECT_LT(words["Yearly"].first, 40);
    EXPECT_TRUE(words.count(year)) << boxes;
    EXPECT_EQ(boxes.find("{%Y}"), std::string::npos);
    EXPECT_EQ(boxes.find('%'), std::string::npos);
    ASSERT_TRUE(words.count("rightwards")) << boxes;
    EXPECT_GT(words["rightwards"].second, 560);
    ASSERT_TRUE(words.count("Sidelined")) << boxes;
    EXPECT_GT(words["Sidelined"].second, 560);
}

// A grid whose page set-up or page fails: printing does not stay on, the current cell keeps its
// control active, the printer's font is back and the printing pools are gone.
struct FailingPrintCore : CGXGridCore {
    using CGXGridCore::CGXGridCore;
    void OnAdjustPrintRect(fw::DeviceContext* dc, fw::PrintInfo* info) override {
        if (failSetUp)
            throw std::runtime_error("page set-up");
        CGXGridCore::OnAdjustPrintRect(dc, info);
    }
    void OnPrintHeaderAndFooter(fw::DeviceContext* dc, fw::PrintInfo* info) override {
        if (failPage)
            throw std::runtime_error("page");
        CGXGridCore::OnPrintHeaderAndFooter(dc, info);
    }
    bool failSetUp = false, failPage = false;
};
using FailingPrintTest = FeatureFixtureT<FailingPrintCore>;

TEST_F(FailingPrintTest, AFailedPrintoutLeavesTheGridAsTheUserHadIt) {
    Core().SetFloatCellsMode(2, false);
    Set(2, 1, "A text far wider than its own column");
    ASSERT_TRUE(Core().SetCurrentCell(3, 2, GX_CCDISPLAYEDIT));
    ASSERT_TRUE(Core().IsActiveCurrentCell());

    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    {
        Core().failSetUp = true;
        fw::DeviceContext dc(&printer);
        dc.StartDoc("grid");
        const fw::LogFont font = dc.GetCurrentFont();
        fw::PrintInfo info;
        EXPECT_THROW(Core().OnGridBeginPrinting(&dc, &info), std::runtime_error);
        EXPECT_EQ(dc.GetCurrentFont(), font);
        EXPECT_FALSE(Core().IsPrinting());
        EXPECT_TRUE(Core().IsActiveCurrentCell());
        EXPECT_EQ(Param().m_pPrintSpanCellPool, nullptr);
        EXPECT_EQ(Param().m_pPrintDelayedRangePool, nullptr);
        dc.AbortDoc();
        Core().failSetUp = false;
    }

    // The framework ends no printout whose page failed.
    Core().failPage = true;
    QPrinter pages(QPrinter::HighResolution);
    SetUpPrinter(pages);
    GridPrintable view(Core());
    fw::PrintInfo info;
    fw::PrintOptions options;
    options.showAbortDialog = false;
    EXPECT_THROW(fw::PrintPages(view, pages, info, options), std::runtime_error);
    EXPECT_TRUE(view.began);
    EXPECT_FALSE(Core().IsPrinting()) << "the grid paints on screen again";
    EXPECT_EQ(Param().m_pPrintSpanCellPool, nullptr);
    EXPECT_EQ(Param().m_pPrintDelayedRangePool, nullptr);
}

// A grid view prints through its grid, on the printer its parameter object keeps, with its
// document's title for "$F".
TEST(PrintViewTest, AGridViewPrintsOnItsParameterObjectsPrinterWithItsDocumentsTitle) {
    GXTerminateLibrary();
    GXInitWithFeatures();
    fw::Document doc;
    doc.SetTitle("Nodes.wov");
    auto frame = std::make_unique<fw::FrameWnd>();
    ASSERT_TRUE(frame->LoadFrame("Grid", fw::WS_OVERLAPPEDWINDOW));
    auto* view = static_cast<CGXGridView*>(frame->SetView(std::make_unique<CGXGridView>()));
    view->SetDocument(&doc);
    frame->InitialUpdateFrame(&doc, true);
    ASSERT_NE(view->GetPrintDevice(), nullptr);
    EXPECT_EQ(view->GetPrintDevice(), view->GetParam()->GetPrintDevice());
    SetTestStandardFont(*view);
    view->SetRowCount(3, 0);
    view->SetColCount(2, 0);
    view->SetValueRange(CGXRange(2, 2), std::string("gateway"), gxOverride, 0);
    CGXData& header = *view->GetProperties()->m_pHeader;
    header.SetColCount(3);
    header.SetRowCount(10);
    CGXStyle title;
    title.SetValue(std::string_view("$F"));
    header.StoreStyleAt(1, 1, &title, gxCopy, 0);

    fw::PrintInfo info;
    ASSERT_TRUE(view->OnPreparePrinting(info));
    EXPECT_FALSE(view->GetPrintDevice()->CompareBlocks({}, {})) << "the device took a printer";
    const std::string pdf = GRID_FEATURES_BUILD_DIR "/print-view.pdf";
    ASSERT_TRUE(PrintToPdf(*view, pdf, info));
    EXPECT_EQ(info.maxPage, 1u);
    EXPECT_FALSE(view->IsPrinting());
    if (!ShellOutput("command -v pdftotext").empty()) {
        const std::string text = ShellOutput("pdftotext -layout '" + pdf + "' -");
        EXPECT_NE(text.find("Nodes.wov"), std::string::npos) << text;
        EXPECT_NE(text.find("gateway"), std::string::npos) << text;
    }

    // Print setup and the print command's dialog leave their printer with the view's device.
    QPageLayout::Orientation pick = QPageLayout::Landscape;
    fw::SetPrintDialogHook([&](QPrinter& p, fw::PrintInfo&, QWidget*) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf));
        p.setPageOrientation(pick);
        return true;
    });
    auto deviceOrientation = [&] {
        std::vector<std::uint8_t> names, mode;
        view->GetPrintDevice()->GetDeviceBlocks(names, mode);
        QPrinter q;
        fw::PrinterSettings::FromBlocks(names, mode).value_or(fw::PrinterSettings()).ApplyTo(q);
        return q.pageLayout().orientation();
    };
    EXPECT_TRUE(frame->ExecuteCommand(fw::ID_FILE_PRINT_SETUP));
    EXPECT_EQ(deviceOrientation(), QPageLayout::Landscape);
    pick = QPageLayout::Portrait;
    EXPECT_TRUE(frame->ExecuteCommand(fw::ID_FILE_PRINT));
    EXPECT_EQ(deviceOrientation(), QPageLayout::Portrait);
    fw::SetPrintDialogHook(nullptr);
    fw::AppPrinterSettings() = {};

    view->SetDocument(nullptr);
    frame.reset();
    GXTerminateLibrary();
}

// Parameters given a printer of their own after the view took theirs (assigned from another
// grid's, as loading a grid document does too): the view prints and sets up on the printer the
// parameters hold now, not on the one they let go.
TEST(PrintViewTest, AGridViewFollowsItsParametersToThePrinterTheyHoldNow) {
    GXTerminateLibrary();
    GXInitWithFeatures();
    fw::Document doc;
    auto frame = std::make_unique<fw::FrameWnd>();
    ASSERT_TRUE(frame->LoadFrame("Grid", fw::WS_OVERLAPPEDWINDOW));
    auto* view = static_cast<CGXGridView*>(frame->SetView(std::make_unique<CGXGridView>()));
    view->SetDocument(&doc);
    frame->InitialUpdateFrame(&doc, true);
    ASSERT_NE(view->GetPrintDevice(), nullptr);

    const std::vector<std::uint8_t> names{'i', 'x', 'o', 0, 0, 0};
    CGXGridParam other;
    other.SetPrintDevice(new CGXPrintDevice(), true);
    other.GetPrintDevice()->CreateDevice(names, {});
    *view->GetParam() = other;
    EXPECT_EQ(view->GetPrintDevice(), view->GetParam()->GetPrintDevice());
    // The new printer is made before the old one goes, so the two are never at one address.
    auto* given = new CGXPrintDevice(*other.GetPrintDevice());
    view->GetParam()->SetPrintDevice(given, true);
    CGXPrintDevice* now = view->GetParam()->GetPrintDevice();
    ASSERT_EQ(now, given);
    EXPECT_EQ(view->GetPrintDevice(), now);

    const std::string pdf = GRID_FEATURES_BUILD_DIR "/print-view-follows.pdf";
    fw::SetPrintDialogHook([&](QPrinter& p, fw::PrintInfo&, QWidget*) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf));
        p.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    EXPECT_TRUE(frame->ExecuteCommand(fw::ID_FILE_PRINT_SETUP));
    EXPECT_FALSE(now->CompareBlocks(names, {})) << "the setup's printer went to the new device";
    const std::vector<std::uint8_t> chosen = [&] {
        std::vector<std::uint8_t> n, m;
        now->GetDeviceBlocks(n, m);
        return n;
    }();
    EXPECT_FALSE(chosen.empty());
    // A printer the view was given of its own lasts until the next initial update (a new
    // document), which goes back to the parameters' printer.
    view->SetPrintDevice(new CGXPrintDevice(), true);
    EXPECT_NE(view->GetPrintDevice(), now);
    frame->InitialUpdateFrame(&doc, true);
    EXPECT_EQ(view->GetPrintDevice(), now);
    fw::SetPrintDialogHook(nullptr);
    fw::AppPrinterSettings() = {};

    view->SetDocument(nullptr);
    frame.reset();
    GXTerminateLibrary();
}

// The parameters' printer replaced, and a printer of the view's own made at once: the heap hands
// the new one the address the replaced one had. The view prints on its own printer all the
// same, not on the parameters' (a view that knew the parameters' printer by its address took
// the one for the other).
TEST(PrintViewTest, AViewsOwnPrinterAtTheAddressOfAReplacedOneStaysItsOwn) {
    GXTerminateLibrary();
    GXInitWithFeatures();
    fw::Document doc;
    auto frame = std::make_unique<fw::FrameWnd>();
    ASSERT_TRUE(frame->LoadFrame("Grid", fw::WS_OVERLAPPEDWINDOW));
    auto* view = static_cast<CGXGridView*>(frame->SetView(std::make_unique<CGXGridView>()));
    view->SetDocument(&doc);
    frame->InitialUpdateFrame(&doc, true);
    const CGXPrintDevice* first = view->GetPrintDevice();
    ASSERT_EQ(first, view->GetParam()->GetPrintDevice());
    view->GetParam()->SetPrintDevice(new CGXPrintDevice(), true);  // `first` is deleted
    auto* own = new CGXPrintDevice();
    view->SetPrintDevice(own, true);
    EXPECT_EQ(view->GetPrintDevice(), own) << (own == first ? "at the replaced address" : "");
    view->SetDocument(nullptr);
    frame.reset();
    GXTerminateLibrary();
}

}  // namespace

namespace {

// A grid that notes the rows whose styles are asked for while `watching`.
class RowWatchingCore : public CGXGridCore {
public:
    using CGXGridCore::CGXGridCore;
    bool GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType type,
                        int styleType) override {
        if (watching)
            asked.insert(row);
        return CGXGridCore::GetStyleRowCol(row, col, style, type, styleType);
    }
    bool watching = false;
    std::set<ROWCOL> asked;
};
using PrintPageCostTest = FeatureFixtureT<RowWatchingCore>;

// A page costs what its own rows cost: printing a page far down, or going back to the first
// after it (as a preview does when the user pages about), reads the header row and the page's
// rows, never every row above the page (which made a preview of many pages quadratic).
TEST_F(PrintPageCostTest, APageReadsOnlyItsOwnRows) {
    SetRows(2000);
    SetCols(3);
    Core().SetRowHeight(1, 2000, 25, nullptr, 0);
    Core().SetColWidth(1, 3, 100, nullptr, 0);
    for (ROWCOL r = 1; r <= 2000; ++r)
        Param().GetData()->StoreStyleAt(r, 1, &CGXStyle().SetValue("Node " + std::to_string(r)),
                                        gxOverride, 0);
    PrinterDocument doc;
    fw::PrintInfo info;
    ASSERT_TRUE(Core().OnGridBeginPrinting(&doc.dc, &info));
    ASSERT_GT(info.maxPage, 40u);
    for (unsigned page : {40u, 1u, 41u}) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        const ROWCOL top = Core().m_awRowBreaks[page - 1];
        const ROWCOL next = Core().m_awRowBreaks[page];
        info.currentPage = page;
        Core().asked.clear();
        Core().watching = true;
        doc.dc.StartPage();
        Core().OnGridPrint(&doc.dc, &info);
        doc.dc.EndPage();
        Core().watching = false;
        std::vector<ROWCOL> others;
        for (ROWCOL row : Core().asked)
            if (row != 0 && (row < top || row >= next))
                others.push_back(row);
        EXPECT_LE(others.size(), 2u) << "rows read outside the page " << top << "-" << next - 1
                                     << ": " << others.size() << ", from " << others.front();
        EXPECT_TRUE(Core().asked.count(top)) << "the page's first row was not printed";
    }
    Core().OnGridEndPrinting(&doc.dc, &info);
    doc.dc.EndDoc();
}

}  // namespace
