// Pastes 10,000 rows of 10 tab-separated cells (100,000 cells) from the clipboard into a grid,
// undoes the paste, and measures beside it, in the same run:
//   - Qt alone parsing the same text into a QStandardItemModel of 10,000 x 10 items, the two
//     sides taking turns over many rounds: min / median / max of each round's ratio, by wall
//     and by CPU time (below 1: the grid is faster);
//   - LibreOffice Calc (headless) reading the same text into a sheet, clocked inside one office
//     process: the big text's load less a one-cell text's load, each the median of several
//     loads; where soffice is missing or the difference is within the loads' noise, it says
//     that this baseline could not be measured.
//
//   grid_paste_bench [rows] [rounds] [nocalc]
//
// With "nocalc" the office is not started (for a profile of the paste alone).
#include "bench/common/Rounds.h"
#include "bench/common/Timing.h"
#include "framework/persist/Clipboard.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/GXLibraryState.h"
#include "grid/examples/GridHostWindow.h"
#include "grid/features/GXFeatureInstall.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QStringList>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench::Median;
using bench::Ms;

constexpr int kCols = 10;
constexpr int kCalcRounds = 7;

std::string MakeText(int rows) {
    std::string text;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kCols; ++c) {
            text += c == 1 ? "10.0." + std::to_string(r / 250) + "." + std::to_string(r % 250)
                           : "n" + std::to_string(r) + "_" + std::to_string(c);
            text += c + 1 < kCols ? "\t" : "\r\n";
        }
    return text;
}

// The grid the text is pasted into, the text on the clipboard and the target cell selected.
void SetUpPaste(CGXGridCore& grid, int rowCount, const std::string& text) {
    grid.OnGridInitialUpdate();
    grid.SetRowCount(rowCount, 0);
    grid.SetColCount(kCols, 0);
    grid.m_nClipboardFlags = 0x0008;  // text
    {
        fw::Clipboard clip;
        clip.Empty();
        clip.SetText(text);
    }
    grid.GetParam()->m_SelRects.AddTail(CGXRange(1, 1));
}

// Qt alone parsing the text into a model of its size.
void ParseWithQt(const std::string& text, int rowCount) {
    QStandardItemModel model(rowCount, kCols);
    const QStringList lines =
        QString::fromUtf8(text.data(), qsizetype(text.size())).split("\r\n", Qt::SkipEmptyParts);
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList cells = lines[r].split('\t');
        for (int c = 0; c < cells.size(); ++c) model.setItem(r, c, new QStandardItem(cells[c]));
    }
}

// Pastes and undoes in turns with Qt's parse; the undo, which puts the grid back for the next
// paste, is a round of its own against the same parse. A first round warms both sides the same
// way (the cell store's rows, the allocator's pages) and is not counted.
void RunRounds(CGXGridCore& grid, const std::string& text, int rowCount, int rounds,
               bench::Sides& paste, bench::Sides& undo) {
    const std::string lastText = "n" + std::to_string(rowCount - 1) + "_9";
    const std::string lastAddress =
        "10.0." + std::to_string((rowCount - 1) / 250) + "." + std::to_string((rowCount - 1) % 250);
    bench::Alternate(
        rounds + 1,
        [&] {
            paste.ours.push_back(bench::Measure(
                [&] {
                    if (!grid.Paste())
                        std::fprintf(stderr, "paste failed\n");
                },
                {}));
            if (grid.GetStoredValueRowCol(rowCount, kCols) != lastText ||
                grid.GetStoredValueRowCol(rowCount, 2) != lastAddress)
                std::fprintf(stderr, "paste gave other cells\n");
            undo.ours.push_back(bench::Measure(
                [&] {
                    if (!grid.Undo())
                        std::fprintf(stderr, "undo failed\n");
                },
                {}));
            if (!grid.GetStoredValueRowCol(rowCount, kCols).empty())
                std::fprintf(stderr, "undo left cells\n");
        },
        [&] {
            paste.base.push_back(bench::Measure([&] { ParseWithQt(text, rowCount); }, {}));
            undo.base.push_back(paste.base.back());
        });
    for (bench::Sides* sides : {&paste, &undo}) {
        sides->ours.erase(sides->ours.begin());
        sides->base.erase(sides->base.begin());
    }
}

double MedianMs(const std::vector<bench::Cost>& costs) {
    std::vector<double> ms;
    for (const bench::Cost& c : costs) ms.push_back(c.wall * 1000);
    return Median(ms);
}

void PrintGridFigures(const bench::Sides& paste, const bench::Sides& undo, int rowCount,
                      int rounds) {
    std::printf("grid paste of %d cells from clipboard text: %.1f ms (median of %d rounds)\n",
                rowCount * kCols, MedianMs(paste.ours), rounds);
    std::printf("grid undo of that paste:                    %.1f ms\n", MedianMs(undo.ours));
    std::printf("baseline Qt parse into QStandardItemModel:  %.1f ms\n", MedianMs(paste.base));
    if (std::getenv("IXO_BENCH_ROUNDS"))
        for (std::size_t i = 0; i < paste.ours.size(); ++i)
            std::printf("round %zu: paste %.1f ms, parse %.1f ms\n", i, paste.ours[i].wall * 1000,
                        paste.base[i].wall * 1000);
    bench::PrintRatios("paste / Qt parse", paste, bench::Per::Time);
    bench::PrintRatios("undo / Qt parse", undo, bench::Per::Time);
}

// LibreOffice Calc reading the text into a sheet, clocked inside one office process
// (bench/gridfeatures/lo_paste.py): its start-up, seconds long and never the same twice, does
// not count. Each load's milliseconds go to `big` or `one`.
void LoadWithCalc(const std::string& text, std::vector<double>& big, std::vector<double>& one) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("ixo-paste-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "big.txt", std::ios::binary) << text;
    std::ofstream(dir / "one.txt", std::ios::binary) << "x\r\n";
    const std::string command = "/usr/bin/python3 " IXO_LO_PASTE_SCRIPT " " +
                                (dir / "big.txt").string() + " " + (dir / "one.txt").string() +
                                " " + std::to_string(kCalcRounds) + " 2>&1";
    if (FILE* out = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, out) != nullptr) {
            char kind[8];
            double ms = 0;
            if (std::sscanf(line, "%7s %lf", kind, &ms) == 2 && std::string(kind) == "big")
                big.push_back(ms);
            else if (std::sscanf(line, "%7s %lf", kind, &ms) == 2 && std::string(kind) == "one")
                one.push_back(ms);
            else
                std::printf("LibreOffice Calc: %s", line);
        }
        pclose(out);
    }
    fs::remove_all(dir);
}

// The office's import is the big text's load less a one-cell text's load.
void PrintCalcFigures(const std::vector<double>& big, const std::vector<double>& one, double tPaste,
                      double tUndo) {
    auto range = [](const std::vector<double>& v) {
        return v.empty()
                   ? 0.0
                   : *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
    };
    const double calc = Median(big) - Median(one);
    // The import stands out of the noise when it is larger than the two loads' swings
    // together (the office's clock counts whole milliseconds).
    const double noise = range(big) + range(one) + 2;
    if (big.size() < 3 || one.size() < 3 || calc <= noise) {
        std::printf(
            "baseline LibreOffice Calc: could not be measured (%zu and %zu loads, %.1f ms "
            "against %.1f ms of noise)\n",
            big.size(), one.size(), calc, noise);
        return;
    }
    std::printf(
        "baseline LibreOffice Calc reading the text into a sheet: %.1f ms (median of %zu "
        "loads %.0f ms, %.0f .. %.0f, less a one-cell load %.0f ms, %.0f .. %.0f)\n",
        calc, big.size(), Median(big), *std::min_element(big.begin(), big.end()),
        *std::max_element(big.begin(), big.end()), Median(one),
        *std::min_element(one.begin(), one.end()), *std::max_element(one.begin(), one.end()));
    std::printf("ratio paste / Calc baseline: %.2f; undo / Calc baseline: %.2f\n", tPaste / calc,
                tUndo / calc);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    GXInitWithFeatures();
    const int rowCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const bool noCalc = argc > 3 && std::string(argv[3]) == "nocalc";
    const std::string text = MakeText(rowCount);

    GridHost<CGXGridCore> wnd;
    wnd.Create(nullptr, {0, 0, 800, 600}, 0, fw::WS_VISIBLE);
    CGXGridCore& grid = wnd.GetCore();
    SetUpPaste(grid, rowCount, text);
    bench::PrintMachine();
    bench::Sides paste, undo;
    RunRounds(grid, text, rowCount, rounds, paste, undo);
    PrintGridFigures(paste, undo, rowCount, rounds);
    if (!noCalc) {
        std::vector<double> big, one;
        LoadWithCalc(text, big, one);
        PrintCalcFigures(big, one, MedianMs(paste.ours), MedianMs(undo.ours));
    }
    GXTerminateLibrary();
    return 0;
}
