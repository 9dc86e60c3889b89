/*
 * Prints and previews a grid by wrapping it in the framework's printable view, so that the
 * framework's page loop drives the grid's own begin, prepare, print and end hooks. PrintGrid sends
 * the pages to a PDF file with no abort dialog, while PreviewGrid renders them into a preview
 * widget and counts them. Both use the same small page.
 */
#include "sessions/GridPrint.h"

#include "framework/printing/Printing.h"
#include "grid/core/CGXGridCore.h"

#include <QPrintPreviewWidget>
#include <QPrinter>

namespace sessions {

namespace {

// The grid as the framework's printing sees a view.
struct GridPrintable : fw::Printable {
    explicit GridPrintable(CGXGridCore& g) : grid(g) {}
    void OnBeginPrinting(fw::DeviceContext& dc, fw::PrintInfo& info) override {
        grid.OnGridBeginPrinting(&dc, &info);
    }
    void OnPrepareDC(fw::DeviceContext& dc, fw::PrintInfo* info) override {
        // The grid learns only whether a PrintInfo was given, not what it holds.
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

// A small page at a low resolution: a few pages of the session's grid, quickly.
void SetUp(QPrinter& printer) {
    // This runs after construction, so these 72 dpi replace the screen resolution chosen there.
    printer.setResolution(72);
    printer.setPageSize(QPageSize(QPageSize::A5));
}

}  // namespace

bool PrintGrid(CGXGridCore& grid, const std::string& pdf) {
    GridPrintable view(grid);
    QPrinter printer(QPrinter::ScreenResolution);
    SetUp(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    fw::PrintInfo info;
    fw::PrintOptions options;
    options.showAbortDialog = false;
    return fw::PrintPages(view, printer, info, options);
}

int PreviewGrid(CGXGridCore& grid) {
    GridPrintable view(grid);
    QPrinter printer(QPrinter::ScreenResolution);
    SetUp(printer);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                     [&view](QPrinter* p) { fw::RenderPreview(view, *p, fw::PrintInfo{}); });
    preview.resize(400, 500);
    preview.updatePreview();
    // This is read only after updatePreview has had the widget render its pages.
    return preview.pageCount();
}

}  // namespace sessions
