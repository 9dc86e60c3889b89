/*
 * Drives Printable views through the printing layer into PDF-writing QPrinters in a temporary
 * directory, and checks the output by rendering it with the pdftoppm and pdftotext tools. A job
 * calls OnBeginPrinting, where the view may set its page count, then OnPrint for each page, then
 * OnEndPrinting, and each PagesView records the pages it was asked to draw. Preview rendering goes
 * through QPrintPreviewWidget and RenderPreview, and the abort dialog is cancelled mid-job. The
 * print dialog is replaced through SetPrintDialogHook, which TearDown clears. PrinterSettings is
 * checked for round trips through its two byte blocks and for rejecting malformed ones.
 */
#include "framework/printing/Printing.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fw {
namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

// Pages with a header, a footer saying which page it is, and a coloured square at (100, 100).
class PagesView : public Printable {
public:
    explicit PagesView(unsigned pages) : pages_(pages) {}  // 0: the view sets no page count
    // The page count is set only when one was given, so PagesView(0) leaves it unknown.
    void OnBeginPrinting(DeviceContext&, PrintInfo& info) override {
        if (pages_ > 0)
            info.SetMaxPage(pages_);
    }
    void OnPrint(DeviceContext& dc, PrintInfo& info) override {
        // Kept in call order, so the tests can compare which pages were drawn and in what
        // sequence.
        printed.push_back(info.currentPage);
        std::string footer =
            "Page " + std::to_string(info.currentPage) + " of " + std::to_string(pages_);
        DrawHeaderFooter(dc, info.drawRect, "Ixo header", footer);
        // Odd pages get red and even pages blue. The rectangle runs from 100 to 200 on each axis,
        // so the point 150, 150 lies inside it and 250, 150 outside.
        dc.FillRect({100, 100, 200, 200}, Brush::Solid(info.currentPage % 2 ? kRed : kBlue));
        // Lets a test act in the middle of a job, after the page is drawn.
        if (onPrint)
            onPrint(info);
    }
    void OnEndPrinting(DeviceContext&, PrintInfo&) override { ended = true; }

    std::vector<unsigned> printed;
    bool ended = false;
    std::function<void(PrintInfo&)> onPrint;

private:
    unsigned pages_;
};

class PrintingTest : public testing::Test {
protected:
    // Clears the dialog substitute so it cannot carry over into the next test.
    void TearDown() override { SetPrintDialogHook(nullptr); }

    // A resolution of 96 matches the 96 dots per inch used for rendering, so drawing coordinates
    // map one to one onto pixels of the rendered pages.
    void PdfPrinter(QPrinter& printer, const std::string& name) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((dir_ / name).string()));
        printer.setResolution(96);
        printer.setPageSize(QPageSize(QPageSize::A4));
    }

    // Renders a PDF at 96 dots per inch; one image per page.
    std::vector<QImage> Render(const std::string& pdf) {
        QString out = QString::fromStdString((dir_ / "page").string());
        int rc = QProcess::execute(
            "pdftoppm", {"-r", "96", "-png", QString::fromStdString((dir_ / pdf).string()), out});
        EXPECT_EQ(rc, 0) << "pdftoppm failed";
        std::vector<QImage> pages;
        // Reads the numbered files the tool wrote for the prefix, from 1 up, stopping at the first
        // that is missing, so at most nine pages come back.
        for (int i = 1; i <= 9; ++i) {
            QImage img(out + "-" + QString::number(i) + ".png");
            if (img.isNull())
                break;
            pages.push_back(img);
        }
        return pages;
    }

    std::string TextOfPage(const std::string& pdf, int page) {
        QProcess p;
        p.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page),
                              QString::fromStdString((dir_ / pdf).string()), "-"});
        // Waits up to ten seconds and returns what the tool wrote to standard output, which the
        // "-" argument selects.
        p.waitForFinished(10000);
        return p.readAllStandardOutput().toStdString();
    }

    ixo::testsupport::TempDir dir_;
};

TEST_F(PrintingTest, TwoPagesPrintToPdf) {
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, "two.pdf");
    // Top-left of the printable area in device pixels. Drawing starts there, so the checked pixels
    // are offset by it.
    QPoint origin = printer.pageRect(QPrinter::DevicePixel).toRect().topLeft();
    PagesView view(2);
    PrintInfo info;
    info.directPrint = true;
    PrintOptions options;
    options.documentName = "Two pages";
    ASSERT_TRUE(PrintPages(view, printer, info, options));
    EXPECT_EQ(view.printed, (std::vector<unsigned>{1, 2}));
    EXPECT_TRUE(view.ended);
    // The view drew in a rectangle at 0, 0 the size of the whole printable device.
    EXPECT_EQ(info.drawRect, (Rect{0, 0, printer.width(), printer.height()}));

    std::vector<QImage> pages = Render("two.pdf");
    ASSERT_EQ(pages.size(), 2u);
    // The origin plus 150, 150 lies inside the square; the origin plus 250, 150 is past its right
    // edge, where the page stays white.
    QPoint inside = origin + QPoint(150, 150), outside = origin + QPoint(250, 150);
    EXPECT_EQ(FromPixel(pages[0].pixel(inside)), kRed);
    EXPECT_EQ(FromPixel(pages[1].pixel(inside)), kBlue);
    EXPECT_EQ(FromPixel(pages[0].pixel(outside)), Rgb(255, 255, 255));
    std::string first = TextOfPage("two.pdf", 1), second = TextOfPage("two.pdf", 2);
    EXPECT_NE(first.find("Ixo header"), std::string::npos) << first;
    EXPECT_NE(first.find("Page 1 of 2"), std::string::npos) << first;
    EXPECT_NE(second.find("Page 2 of 2"), std::string::npos) << second;
}

// A view that never says how many pages it has prints what it draws once, on paper and in the
// preview, rather than page after page up to the count of unknown pages.
TEST_F(PrintingTest, AViewWithoutAPageCountPrintsOnePage) {
    PagesView view(0);
    // Were it to go on, the view stops the job at its third page.
    view.onPrint = [](PrintInfo& info) { info.continuePrinting = info.currentPage < 3; };
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, "unknown.pdf");
    PrintInfo info;
    // On page 1 the hook leaves continuePrinting true (1 < 3), so stopping after one page comes
    // from the missing page count, not from the view.
    ASSERT_TRUE(PrintPages(view, printer, info, PrintOptions{}));
    EXPECT_EQ(view.printed, (std::vector<unsigned>{1}));
    EXPECT_EQ(Render("unknown.pdf").size(), 1u);
    view.printed.clear();
    // The preview gets a printer of its own at screen resolution.
    QPrinter screen(QPrinter::HighResolution);
    screen.setResolution(96);
    QPrintPreviewWidget preview(&screen);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&view](QPrinter* p) { RenderPreview(view, *p, PrintInfo{}); });
    preview.updatePreview();
    EXPECT_EQ(preview.pageCount(), 1);
}

TEST_F(PrintingTest, BlackAndWhitePrintsColoursAsGrey) {
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, "grey.pdf");
    printer.setColorMode(QPrinter::GrayScale);
    // Pure red drawn in grey scale must come out with equal channels and darker than 200.
    QPoint inside = printer.pageRect(QPrinter::DevicePixel).toRect().topLeft() + QPoint(150, 150);
    PagesView view(1);
    PrintInfo info;
    ASSERT_TRUE(PrintPages(view, printer, info, PrintOptions{}));
    std::vector<QImage> pages = Render("grey.pdf");
    ASSERT_EQ(pages.size(), 1u);
    QColor c = pages[0].pixelColor(inside);
    EXPECT_EQ(c.red(), c.green());
    EXPECT_EQ(c.green(), c.blue());
    EXPECT_LT(c.red(), 200);
}

TEST_F(PrintingTest, CancelInTheAbortDialogStopsTheJob) {
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, "abort.pdf");
    PagesView view(3);
    // The abort dialog exists while the job runs. Clicking its Cancel on page 1 must end the job
    // there, still call OnEndPrinting, and leave no dialog behind.
    view.onPrint = [](PrintInfo&) {
        PrintAbortDialog* dialog = PrintAbortDialog::Current();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    };
    PrintInfo info;
    EXPECT_FALSE(PrintPages(view, printer, info, PrintOptions{}));
    EXPECT_EQ(view.printed, (std::vector<unsigned>{1}));
    EXPECT_TRUE(view.ended);
    EXPECT_EQ(PrintAbortDialog::Current(), nullptr);
}

TEST_F(PrintingTest, PreviewShowsEveryPage) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(96);
    PagesView view(2);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&view](QPrinter* p) { RenderPreview(view, *p, PrintInfo{}); });
    preview.updatePreview();
    EXPECT_EQ(preview.pageCount(), 2);
    EXPECT_EQ(view.printed, (std::vector<unsigned>{1, 2}));
}

TEST_F(PrintingTest, PreviewOpensOnThePageTheViewChose) {
    PagesView view(3);
    // Sets the page only when the job is a preview, so a print job of the same view still starts
    // on page 1.
    auto choose = [](DeviceContext&, PrintInfo& info) {
        info.SetMaxPage(3);
        if (info.preview)
            info.currentPage = 2;
    };
    struct ChoosingView : PagesView {
        using PagesView::PagesView;
        std::function<void(DeviceContext&, PrintInfo&)> begin;
        void OnBeginPrinting(DeviceContext& dc, PrintInfo& info) override { begin(dc, info); }
    } chooser(3);
    chooser.begin = choose;
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, "preview.pdf");
    // RenderPreview returns the page to open, and still draws all three pages.
    EXPECT_EQ(RenderPreview(chooser, printer, PrintInfo{}), 2u);
    EXPECT_EQ(chooser.printed, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(RenderPreview(view, printer, PrintInfo{}), 1u) << "by default the first page";

    // The dialog sets its page once the preview has laid the pages out; the check runs after.
    int shown = 0;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            // If no modal dialog appeared, every dialog is closed so that ShowPrintPreview returns
            // instead of blocking.
            QWidget* dialog = QApplication::activeModalWidget();
            EXPECT_NE(dialog, nullptr);
            if (!dialog) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<QDialog*>(w))
                        w->close();
                return;
            }
            if (auto* w = dialog->findChild<QPrintPreviewWidget*>())
                shown = w->currentPage();
            dialog->close();
        });
    });
    // Blocks in the dialog until the inner timer closes it.
    ShowPrintPreview(chooser, PrinterSettings{}, PrintInfo{});
    EXPECT_EQ(shown, 2);
}

TEST_F(PrintingTest, DocumentKeepsThePrinterChosenInTheDialog) {
    PrinterSettings settings;
    PagesView view(3);
    std::string file = (dir_ / "chosen.pdf").string();
    // Stands in for the print dialog: it points the printer at a PDF, chooses page 2 only, and
    // returns true as if accepted.
    SetPrintDialogHook([&](QPrinter& printer, PrintInfo& info, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
        printer.setResolution(96);
        info.fromPage = info.toPage = 2;
        return true;
    });
    PrintInfo info;
    ASSERT_TRUE(PrintDocument(view, settings, info, PrintOptions{}));
    EXPECT_EQ(view.printed, (std::vector<unsigned>{2}));
    // The document's settings now hold the printer as left by the dialog.
    EXPECT_EQ(settings.OutputFileName(), file);
    ASSERT_EQ(Render("chosen.pdf").size(), 1u);

    // Cancelling the dialog prints nothing and keeps the document's printer.
    PrinterSettings before = settings;
    SetPrintDialogHook([](QPrinter& printer, PrintInfo&, QWidget*) {
        printer.setOutputFileName("/nowhere.pdf");
        return false;
    });
    PrintInfo again;
    EXPECT_FALSE(PrintDocument(view, settings, again, PrintOptions{}));
    EXPECT_EQ(settings, before);
}

// The print dialog offers pages and the selection to print; the print setup dialog offers the
// printer and its settings only.
TEST_F(PrintingTest, ThePrintSetupDialogOffersNoPagesOrSelection) {
    // With no substitute, the real QPrintDialog is shown.
    SetPrintDialogHook({});
    struct Offered {
        bool pageRange, selection;
        QString title, okText;
        bool fileField;       // a text field for an output file is shown
        QStringList choices;  // the radio buttons shown once the options are open
        bool opened;          // the options show their number of copies
    };
    // Schedules the inspection before RunPrintDialog blocks, so the timer fires inside the
    // dialog's event loop, records what it offers and rejects it. The result stays empty when no
    // visible print dialog was found.
    auto offered = [](bool setupOnly) {
        std::optional<Offered> seen;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && dialog->isVisible()) {
                    QString ok;
                    for (auto* box : dialog->findChildren<QDialogButtonBox*>())
                        if (QPushButton* b = box->button(QDialogButtonBox::Ok))
                            ok = b->text();
                    bool field = false;
                    for (auto* edit : dialog->findChildren<QLineEdit*>())
                        field = field || (edit->isVisible() &&
                                          !edit->parent()->inherits("QAbstractSpinBox"));
                    // What a user sees after pressing "Options >>".
                    for (auto* b : dialog->findChildren<QPushButton*>())
                        if (b->text().startsWith("&Options"))
                            b->click();
                    // Lets the opened options lay out before their radio buttons are read.
                    QApplication::processEvents();
                    QStringList choices;
                    for (auto* radio : dialog->findChildren<QRadioButton*>())
                        if (radio->isVisibleTo(dialog) && radio->isEnabled())
                            choices << radio->text();
                    bool opened = false;
                    for (auto* spin : dialog->findChildren<QSpinBox*>())
                        opened = opened || spin->isVisibleTo(dialog);
                    seen = Offered{dialog->testOption(QAbstractPrintDialog::PrintPageRange),
                                   dialog->testOption(QAbstractPrintDialog::PrintSelection),
                                   dialog->windowTitle(),
                                   ok,
                                   field,
                                   choices,
                                   opened};
                    dialog->reject();
                }
        });
        QPrinter printer;
        PrintInfo info;
        info.setupOnly = setupOnly;
        EXPECT_FALSE(RunPrintDialog(printer, info, nullptr)) << "the dialog was cancelled";
        return seen;
    };
    const std::optional<Offered> print = offered(false);
    ASSERT_TRUE(print);
    EXPECT_TRUE(print->pageRange);
    EXPECT_TRUE(print->selection);
    const std::optional<Offered> setup = offered(true);
    ASSERT_TRUE(setup);
    EXPECT_FALSE(setup->pageRange);
    EXPECT_FALSE(setup->selection);
    // Named and labelled as a setup, with no file to print to.
    EXPECT_EQ(print->title, "Print");
    EXPECT_EQ(setup->title, "Print Setup");
    EXPECT_EQ(setup->okText, "OK");
    EXPECT_FALSE(setup->fileField);
    // The print dialog's options offer a page range; the setup's offer none to choose.
    EXPECT_TRUE(print->choices.contains("Pages from")) << print->choices.join(", ").toStdString();
    for (const char* page : {"Print all", "Pages from", "Pages", "Current Page", "Selection"})
        EXPECT_FALSE(setup->choices.contains(page)) << page;
    EXPECT_TRUE(setup->opened) << "the options were not opened";
}

TEST(PrinterSettings, BlocksHoldThePrinterAndItsSettings) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName("/tmp/x.pdf");
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setColorMode(QPrinter::GrayScale);
    printer.setCopyCount(2);
    printer.setResolution(300);
    printer.setCollateCopies(false);
    printer.setDuplex(QPrinter::DuplexNone);
    PrinterSettings s = PrinterSettings::FromPrinter(printer);

    const std::vector<std::uint8_t> names = {'i', 'x', 'o', 0,   0,   '/', 't', 'm',
                                             'p', '/', 'x', '.', 'p', 'd', 'f', 0};
    EXPECT_EQ(s.NamesBlock(), names);
    // clang-format off
    const std::vector<std::uint8_t> mode = {
        28, 0, 1, 0,              // size, version
        2, 1, 2, 0,               // landscape, black and white, 2 copies
        0xC8, 0x05, 0, 0,         // 148.0 mm
        0x34, 0x08, 0, 0,         // 210.0 mm
        0x2C, 0x01, 0, 0,         // 300 dpi, no duplex, no collation
        1, 0,                     // to a PDF file
        static_cast<std::uint8_t>(QPageSize::A5), 0, 0, 0, 0, 0};
    // clang-format on
    EXPECT_EQ(s.ModeBlock(), mode);

    // FromBlocks gives an empty optional for malformed blocks, which the broken checks below rely
    // on.
    auto back = PrinterSettings::FromBlocks(names, mode);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    QPrinter other(QPrinter::HighResolution);
    back->ApplyTo(other);
    EXPECT_EQ(PrinterSettings::FromPrinter(other), s);
    PrinterSettings copy = s;
    copy.ApplyTo(other);
    // A different copy count makes the settings differ, so the count takes part in the comparison.
    other.setCopyCount(3);
    EXPECT_NE(PrinterSettings::FromPrinter(other), s);

    // Two empty blocks are not an error: they give settings that report themselves empty.
    auto empty = PrinterSettings::FromBlocks({}, {});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_NE(*empty, s);

    // Alters copies of both blocks and returns true when they are rejected.
    auto broken = [&](auto change) {
        std::vector<std::uint8_t> n = names, m = mode;
        change(n, m);
        return !PrinterSettings::FromBlocks(n, m);
    };
    EXPECT_TRUE(broken([](auto&, auto& m) { m.pop_back(); }));
    EXPECT_TRUE(broken([](auto&, auto& m) { m[2] = 2; }));         // unknown version
    EXPECT_TRUE(broken([](auto&, auto& m) { m[4] = 3; }));         // no such orientation
    EXPECT_TRUE(broken([](auto&, auto& m) { m[8] = m[9] = 0; }));  // no paper
    EXPECT_TRUE(broken([](auto& n, auto&) { n.pop_back(); }));     // last text not ended
    EXPECT_TRUE(broken([](auto& n, auto&) { n.push_back(0); }));   // four texts
    EXPECT_TRUE(broken([](auto&, auto& m) { m.clear(); }));
}

}  // namespace
}  // namespace fw
