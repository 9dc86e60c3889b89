// Page margins and header and footer distances read from the profile, however absurd, keep the
// cells and the header and footer lines on the paper.
#include "FeatureFixture.h"
#include "GridPrintable.h"

#include "framework/persist/Profile.h"
#include "framework/printing/Printing.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXProperties.h"
#include "testsupport/ShellOutput.h"
#include "testsupport/TempDir.h"

#include <QPrinter>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>

// Named, not anonymous: the test files of a folder are built together.
namespace printed_margins {

struct Box {
    double left, top, right, bottom;
};

class PrintedMarginsTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        fw::SetAppProfile(fw::Profile::InIniFile(dir_ / "Grid.ini"));
    }
    void TearDown() override {
        fw::SetAppProfile(fw::Profile::InIniFile(dir_ / "unused.ini"));
        FeatureFixture::TearDown();
    }
    // Prints every page on US Letter (612 x 792 points) into a PDF and returns each word printed
    // with its box in points.
    std::multimap<std::string, Box> PrintedWords() {
        const std::string pdf = (dir_ / "printed.pdf").string();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
        printer.setOutputFileName(QString::fromStdString(pdf));
        fw::PrintOptions options;
        options.showAbortDialog = false;
        GridPrintable view(Core());
        fw::PrintInfo info;
        EXPECT_TRUE(fw::PrintPages(view, printer, info, options));
        const std::string boxes = ShellOutput("pdftotext -bbox '" + pdf + "' -");
        std::multimap<std::string, Box> words;
        const std::regex word(
            R"re(<word xMin="(-?[0-9.]+)" yMin="(-?[0-9.]+)" xMax="(-?[0-9.]+)" yMax="(-?[0-9.]+)">([^<]*)</word>)re");
        for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
             it != std::sregex_iterator(); ++it)
            words.emplace((*it)[5], Box{std::stod((*it)[1]), std::stod((*it)[2]),
                                        std::stod((*it)[3]), std::stod((*it)[4])});
        return words;
    }
    ixo::testsupport::TempDir dir_;
};

// Three columns of 100 by five rows of 25 (headers 40 and 20), 340 x 145 units of 1/96 inch:
// one page whatever the margins. A margin or distance that reaches past the paper's edge stops
// at the edge: the block then starts at the paper's top (centred across as always) with every
// cell on the paper, and a header or footer line stays on the paper.
TEST_F(PrintedMarginsTest, MarginsAndDistancesPastThePaperKeepEveryCellOnIt) {
    if (ShellOutput("command -v pdftotext").empty())
        GTEST_SKIP() << "poppler-utils are not installed";
    Core().SetRowCount(5, 0);
    Core().SetColCount(3, 0);
    Core().SetRowHeight(0, 0, 20, nullptr, 0);
    Core().SetColWidth(0, 0, 40, nullptr, 0);
    Core().SetRowHeight(1, 5, 25, nullptr, 0);
    Core().SetColWidth(1, 3, 100, nullptr, 0);
    Fill(1, 1, 5, 3);
    for (CGXData* block :
         {Core().GetProperties()->m_pHeader.get(), Core().GetProperties()->m_pFooter.get()}) {
        block->SetRowCount(std::max<ROWCOL>(block->GetRowCount(), 1));
        block->SetColCount(3);
    }
    CGXStyle title;
    title.SetValue(std::string_view("Heading"));
    Core().GetProperties()->m_pHeader->StoreStyleAt(1, 2, &title, gxCopy, 0);
    CGXStyle foot;
    foot.SetValue(std::string_view("Footing"));
    Core().GetProperties()->m_pFooter->StoreStyleAt(1, 2, &foot, gxCopy, 0);

    // The margins past the paper's edge: the cells from the paper's top, whole.
    for (const char* margins : {"-100000,-100000,-100000,-100000",
                                "-2147483648,-2147483648,-2147483648,-2147483648", "-1,-1,-1,-1"}) {
        SCOPED_TRACE(margins);
        fw::AppProfile().WriteProfileString("Grid", "Margins", std::string_view(margins));
        ASSERT_TRUE(Core().GetProperties()->ReadProfile());
        const auto words = PrintedWords();
        for (ROWCOL r = 1; r <= 5; ++r)
            for (ROWCOL col = 1; col <= 3; ++col) {
                const std::string text = "r" + std::to_string(r) + "c" + std::to_string(col);
                ASSERT_EQ(words.count(text), 1u) << text;
                const Box& b = words.find(text)->second;
                EXPECT_GE(b.left, 0) << text;
                EXPECT_LE(b.right, 612) << text;
                EXPECT_GE(b.top, 0) << text;
                EXPECT_LE(b.bottom, 792) << text;
            }
        // Row 1 lies 20 to 45 units (15 to 34 points) below the paper's top.
        const Box& first = words.find("r1c1")->second;
        EXPECT_GE(first.top, 14);
        EXPECT_LE(first.bottom, 35);
    }
    // Distances past the paper's edge with the usual margins (1.5 inch, 108 points, at top and
    // bottom): the header line from the paper's top, the footer line ending at its bottom.
    fw::AppProfile().WriteProfileString("Grid", "Margins", std::string_view("144,96,144,96"));
    for (const char* distances : {"-100000,-100000", "-2147483648,-2147483648"}) {
        SCOPED_TRACE(distances);
        fw::AppProfile().WriteProfileString("Grid", "Distances", std::string_view(distances));
        ASSERT_TRUE(Core().GetProperties()->ReadProfile());
        const auto words = PrintedWords();
        ASSERT_EQ(words.count("r5c3"), 1u);
        ASSERT_EQ(words.count("Heading"), 1u);
        EXPECT_GE(words.find("Heading")->second.top, -1);
        EXPECT_LE(words.find("Heading")->second.bottom, 20);
        ASSERT_EQ(words.count("Footing"), 1u);
        EXPECT_GE(words.find("Footing")->second.top, 772);
        EXPECT_LE(words.find("Footing")->second.bottom, 793);
    }
}

}  // namespace printed_margins
