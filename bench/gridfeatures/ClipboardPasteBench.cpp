// Pastes 10,000 rows of 10 tab-separated cells (100,000 cells) from the clipboard into a grid,
// undoes the paste, and measures beside it, in the same run:
//   - LibreOffice Calc (headless) reading the same text into a sheet, clocked inside one office
//     process: the big text's load less a one-cell text's load, each the median of several
//     loads; where soffice is missing or the difference is within the loads' noise, it says
//     that this baseline could not be measured;
//   - Qt alone parsing the same text into a QStandardItemModel of 10,000 x 10 items.
// Each figure is the median of its runs; the ratios grid / baseline are printed (below 1: the
// grid is faster).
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

constexpr int kRows = 10000;
constexpr int kCols = 10;
constexpr int kRepeats = 5;
constexpr int kCalcRounds = 7;

std::string MakeText() {
    std::string text;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            text += c == 1 ? "10.0." + std::to_string(r / 250) + "." + std::to_string(r % 250)
                           : "n" + std::to_string(r) + "_" + std::to_string(c);
            text += c + 1 < kCols ? "\t" : "\r\n";
        }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    GXInitWithFeatures();
    const std::string text = MakeText();

    GridHost<CGXGridCore> wnd;
    wnd.Create(nullptr, {0, 0, 800, 600}, 0, fw::WS_VISIBLE);
    CGXGridCore& grid = wnd.GetCore();
    grid.OnGridInitialUpdate();
    grid.SetRowCount(kRows, 0);
    grid.SetColCount(kCols, 0);
    grid.m_nClipboardFlags = 0x0008;  // text
    {
        fw::Clipboard clip;
        clip.Empty();
        clip.SetText(text);
    }
    grid.GetParam()->m_SelRects.AddTail(CGXRange(1, 1));

    std::vector<double> paste, undo, qt;
    for (int i = 0; i < kRepeats; ++i) {
        paste.push_back(Ms([&] {
            if (!grid.Paste())
                std::fprintf(stderr, "paste failed\n");
        }));
        if (grid.GetStoredValueRowCol(kRows, kCols) != "n9999_9" ||
            grid.GetStoredValueRowCol(kRows, 2) != "10.0.39.249")
            std::fprintf(stderr, "paste gave other cells\n");
        undo.push_back(Ms([&] {
            if (!grid.Undo())
                std::fprintf(stderr, "undo failed\n");
        }));
        if (!grid.GetStoredValueRowCol(kRows, kCols).empty())
            std::fprintf(stderr, "undo left cells\n");
        qt.push_back(Ms([&] {
            QStandardItemModel model(kRows, kCols);
            const QStringList lines = QString::fromUtf8(text.data(), qsizetype(text.size()))
                                          .split("\r\n", Qt::SkipEmptyParts);
            for (int r = 0; r < lines.size(); ++r) {
                const QStringList cells = lines[r].split('\t');
                for (int c = 0; c < cells.size(); ++c)
                    model.setItem(r, c, new QStandardItem(cells[c]));
            }
        }));
    }
    const double tPaste = Median(paste), tUndo = Median(undo), tQt = Median(qt);
    std::printf("grid paste of %d cells from clipboard text: %.1f ms\n", kRows * kCols, tPaste);
    std::printf("grid undo of that paste:                    %.1f ms\n", tUndo);
    std::printf("baseline Qt parse into QStandardItemModel:  %.1f ms\n", tQt);
    std::printf("ratio paste / Qt baseline: %.2f; undo / Qt baseline: %.2f\n", tPaste / tQt,
                tUndo / tQt);

    // LibreOffice Calc reading the same text into a sheet, clocked inside one office process
    // (bench/gridfeatures/lo_paste.py): its start-up, seconds long and never the same twice,
    // does not count. Its import is the big text's load less a one-cell text's load.
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("ixo-paste-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "big.txt", std::ios::binary) << text;
    std::ofstream(dir / "one.txt", std::ios::binary) << "x\r\n";
    const std::string command = "/usr/bin/python3 " IXO_LO_PASTE_SCRIPT " " +
                                (dir / "big.txt").string() + " " + (dir / "one.txt").string() +
                                " " + std::to_string(kCalcRounds) + " 2>&1";
    std::vector<double> big, one;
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
    auto range = [](std::vector<double> v) {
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
    } else {
        std::printf(
            "baseline LibreOffice Calc reading the text into a sheet: %.1f ms (median of %zu "
            "loads %.0f ms, %.0f .. %.0f, less a one-cell load %.0f ms, %.0f .. %.0f)\n",
            calc, big.size(), Median(big), *std::min_element(big.begin(), big.end()),
            *std::max_element(big.begin(), big.end()), Median(one),
            *std::min_element(one.begin(), one.end()), *std::max_element(one.begin(), one.end()));
        std::printf("ratio paste / Calc baseline: %.2f; undo / Calc baseline: %.2f\n",
                    tPaste / calc, tUndo / calc);
    }
    GXTerminateLibrary();
    return 0;
}
