// Prints one page of a grid of 1,000,000 rows, page 1 against pages further down (up to page
// 20,000), and opens a whole print preview of a 100,000-row grid: a page must cost what its
// own rows cost, whatever lies above it. Each round prints page 1 and page N in turn (which
// goes first alternating); the ratio page N / page 1 is printed as min / median / max over the
// rounds, in wall and in CPU time. Target: page 20,000 within 2 x page 1, and the preview in
// seconds (its peak memory is the process's, the page grid's included).
// Arguments: [rows of the page grid] [rows of the preview grid].
#include "bench/common/Rounds.h"
#include "framework/printing/Printing.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXStyle.h"
#include "grid/core/GXLibraryState.h"
#include "grid/examples/GridHostWindow.h"
#include "grid/features/GXFeatureInstall.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <sys/resource.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRounds = 9;

void SetUpPrinter(QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setOutputFileName(
        QString::fromStdString("/tmp/ixo-print-bench-" + std::to_string(getpid()) + ".pdf"));
}

// A grid of `rows` rows and 6 columns holding short texts, as a node list does.
void Fill(CGXGridCore& grid, ROWCOL rows) {
    grid.SetRowCount(rows, 0);
    grid.SetColCount(6, 0);
    CGXData& data = *grid.GetParam()->GetData();
    CGXStyle style;
    for (ROWCOL r = 1; r <= rows; ++r) {
        style.SetValue("Node " + std::to_string(r));
        for (ROWCOL c = 1; c <= 6; ++c) data.StoreStyleAt(r, c, &style, gxOverride, 0);
    }
}

// What printing page `page` of the open printout cost.
bench::Cost PrintPage(CGXGridCore& grid, fw::DeviceContext& dc, fw::PrintInfo& info,
                      unsigned page) {
    info.currentPage = page;
    return bench::Measure(
        [&] {
            dc.StartPage();
            grid.OnGridPrint(&dc, &info);
            dc.EndPage();
        },
        {});
}

// The grid as the framework's printing sees a view.
struct GridPrintable : fw::Printable {
    explicit GridPrintable(CGXGridCore& g) : grid(g) {}
    void OnBeginPrinting(fw::DeviceContext& dc, fw::PrintInfo& info) override {
        grid.OnGridBeginPrinting(&dc, &info);
    }
    void OnPrepareDC(fw::DeviceContext& dc, fw::PrintInfo* info) override {
        grid.OnGridPrepareDC(&dc, info != nullptr);
    }
    void OnPrint(fw::DeviceContext& dc, fw::PrintInfo& info) override {
        grid.OnGridPrint(&dc, &info);
    }
    void OnEndPrinting(fw::DeviceContext& dc, fw::PrintInfo& info) override {
        grid.OnGridEndPrinting(&dc, &info);
    }
    CGXGridCore& grid;
};

// A whole print preview of a grid of `rows` rows through the preview window's own rendering:
// its time (wall and CPU), its pages and the memory the process peaked at.
void Preview(ROWCOL rows) {
    GridHost<CGXGridCore> wnd;
    wnd.Create(nullptr, {0, 0, 800, 600}, 0, fw::WS_VISIBLE);
    CGXGridCore& grid = wnd.GetCore();
    grid.OnGridInitialUpdate();
    Fill(grid, rows);
    GridPrintable view(grid);
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&](QPrinter* p) { fw::RenderPreview(view, *p, fw::PrintInfo{}); });
    const bench::Cost cost = bench::Measure([&] { preview.updatePreview(); }, {});
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("preview of %lu rows: %d pages in %.1f s (CPU %.1f s), peak memory %ld MB\n",
                static_cast<unsigned long>(rows), preview.pageCount(), cost.wall, cost.cpu,
                usage.ru_maxrss / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    GXInitWithFeatures();
    GridHost<CGXGridCore> wnd;
    wnd.Create(nullptr, {0, 0, 800, 600}, 0, fw::WS_VISIBLE);
    CGXGridCore& grid = wnd.GetCore();
    grid.OnGridInitialUpdate();
    const ROWCOL rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    Fill(grid, rows);

    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    fw::DeviceContext dc(&printer);
    dc.StartDoc("bench");
    fw::PrintInfo info;
    if (!grid.OnGridBeginPrinting(&dc, &info)) {
        std::fprintf(stderr, "print_page_bench: the grid did not begin printing\n");
        return 1;
    }
    bench::PrintMachine();
    std::printf("print_page_bench: %lu rows, %u pages\n", static_cast<unsigned long>(rows),
                info.maxPage);
    for (unsigned far : {2u, 200u, 600u, 2000u, 10000u, 20000u}) {
        if (far > info.maxPage)
            continue;
        bench::Sides sides;
        bench::Alternate(
            kRounds, [&] { sides.ours.push_back(PrintPage(grid, dc, info, far)); },
            [&] { sides.base.push_back(PrintPage(grid, dc, info, 1)); });
        const std::string label = "page " + std::to_string(far) + " / page 1";
        bench::PrintRatios(label.c_str(), sides, bench::Per::Time);
    }
    grid.OnGridEndPrinting(&dc, &info);
    dc.EndDoc();
    Preview(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000);
    return 0;
}
