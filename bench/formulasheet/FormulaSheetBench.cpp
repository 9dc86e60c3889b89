// One input (A1) feeds 100,000 formula cells (B1:B100000, each =A1*2+row). Measured in the same
// run, each the median of its repeats:
//   - through the grid: the typed value stored in A1 as the edit control stores it, then the
//     grid's recalculation with its redraw;
//   - the engine alone: the number set in the engine cell, the cell marked changed and the
//     engine sheet recalculated.
// The two take turns over many rounds; the grid's share is the difference of the medians, and
// the ratio grid / engine (1 = no overhead) is printed as min / median / max over the rounds,
// of wall and of CPU time.
#include "bench/common/Rounds.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/GXLibraryState.h"
#include "grid/examples/GridHostWindow.h"
#include "grid/features/GXFeatureInstall.h"
#include "grid/formula/CellContents.h"
#include "grid/formula/EngineState.h"
#include "grid/formula/Recalc.h"
#include "grid/formulasheet/CGXFormulaSheet.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 100000;
constexpr int kRounds = 21;

double MedianMs(const std::vector<bench::Cost>& costs) {
    std::vector<double> ms;
    for (const bench::Cost& c : costs) ms.push_back(c.wall * 1000);
    return bench::SpreadOf(ms).median;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    GXInitWithFeatures();
    formula::GXGetEngineState().UseDefaultWorksheetFunctions();

    GridHost<CGXGridCore> wnd;
    wnd.Create(nullptr, {0, 0, 800, 600}, 0, fw::WS_VISIBLE);
    CGXGridCore& grid = wnd.GetCore();
    auto* param = new CGXGridParam;  // owned by the grid
    auto* sheet = new CGXFormulaSheet;
    param->SetData(sheet, true);
    grid.SetParam(param, true);
    grid.OnGridInitialUpdate();
    grid.SetRowCount(kCells, 0);
    grid.SetColCount(2, 0);
    sheet->SetNumberValue(1, 1, 1);
    for (int row = 1; row <= kCells; ++row) {
        sheet->SetFormula(ROWCOL(row), 2, "=A1*2+" + std::to_string(row));
        if (row % 1000 == 0)
            sheet->Recalc(false);  // keeps the list of changed cells short while filling
    }
    sheet->Recalc(true);

    bench::Sides sides;
    int value = 2;
    const int engine = sheet->GetEngineSheet();
    bench::Alternate(
        kRounds,
        [&] {
            const int v = value++;
            sides.ours.push_back(bench::Measure(
                [&] {
                    grid.SetValueRange(CGXRange(1, 1), std::to_string(v), gxOverride, 0);
                    grid.Recalc(false);
                },
                {}));
            if (sheet->GetValueText(kCells, 2) != std::to_string(v * 2 + kCells))
                std::fprintf(stderr, "grid: B%d is %s, not %d\n", kCells,
                             sheet->GetValueText(kCells, 2).c_str(), v * 2 + kCells);
        },
        [&] {
            const int v = value++;
            sides.base.push_back(bench::Measure(
                [&] {
                    formula::GXSetNumber(engine, 1, 0, v);
                    formula::GXAddChangedRange(engine, formula::GXMakeCell(1, 0));
                    formula::GXRecalc(engine);
                },
                {}));
            if (sheet->GetValueText(kCells, 2) != std::to_string(v * 2 + kCells))
                std::fprintf(stderr, "engine: B%d not recalculated\n", kCells);
        });
    const double g = MedianMs(sides.ours), e = MedianMs(sides.base);
    bench::PrintMachine();
    std::printf("type-and-recalculate of 1 input feeding %d formulas (%d rounds, medians)\n",
                kCells, kRounds);
    std::printf("  through the grid: %9.3f ms\n", g);
    std::printf("  engine alone:     %9.3f ms\n", e);
    std::printf("  grid's share %.3f ms\n", g - e);
    bench::PrintRatios("grid / engine", sides, bench::Per::Time);
    GXTerminateLibrary();
    return 0;
}
