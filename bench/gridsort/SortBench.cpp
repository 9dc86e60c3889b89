// Sorts 1,000,000 rows and measures beside it, in the same run, the two sides taking turns over
// many rounds (min / median / max of each round's ratio, by wall and by CPU time; below 1 the
// grid is faster):
//   - the sort step alone (the sort feature's SortItems over the converted keys) against
//     std::stable_sort of the same keys with the same comparison: one numeric key (doubles,
//     "<") and one text key ("Node N" names, compared by the user's locale as the grid
//     compares texts);
//   - the whole sort the user waits for: a double click on the column's header (the keys read
//     from the cells, their type found, converted, sorted, the rows reordered, the grid
//     redrawn), against the same std::stable_sort; the rows are put back by an undo, untimed,
//     before each round.
//
//   grid_sort_bench [rows] [rounds] [numeric|text|whole]
//
// With a part named, only that part runs (for a profile of it).
#include "bench/common/Rounds.h"
#include "bench/common/Timing.h"
#include "grid/core/CGXData.h"
#include "grid/core/CGXGridParam.h"
#include "grid/core/GXLibraryState.h"
#include "grid/examples/GridHostWindow.h"
#include "grid/features/CGXGridSortImp.h"
#include "grid/features/GXFeatureInstall.h"
#include "grid/features/GXSortKeyText.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Keys with many repeats (so that stability matters) in a fixed pseudo-random order.
std::vector<double> NumericKeys(std::size_t rows) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> dist(0, 99999);
    std::vector<double> keys(rows);
    for (double& k : keys) k = dist(rng) / 10.0;
    return keys;
}

// Node names as a configuration has them, in a fixed pseudo-random order, some twice.
std::vector<std::string> TextKeys(std::size_t rows) {
    std::mt19937 rng(54321);
    std::uniform_int_distribution<std::size_t> dist(1, rows);
    std::vector<std::string> keys(rows);
    for (std::string& k : keys) k = "Node " + std::to_string(dist(rng));
    return keys;
}

CGXSortInfoArray OneKey(std::uint32_t type) {
    CGXSortInfoArray info;
    info.SetSize(1);
    info[0].nRC = 1;
    info[0].sortType = type;
    return info;
}

CGXSortItems Items(const CGXSortInfoArray& info, std::size_t rows) {
    CGXSortItems items;
    items.keys = &info;
    items.keyCount = 1;
    items.offsets.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) items.offsets[r] = ROWCOL(r);
    return items;
}

bool TextLess(const std::string& a, const std::string& b) {
    return GXCompareSortText(a, b, false) < 0;
}

// The step alone, numeric: SortItems against std::stable_sort of the doubles.
void NumericStep(std::size_t rows, int rounds) {
    const std::vector<double> keys = NumericKeys(rows);
    const CGXSortInfoArray info = OneKey(gxSortNumeric);
    CGXGridSortImp imp;
    bench::Sides s;
    bool agree = true;
    bench::Alternate(
        rounds,
        [&] {
            CGXSortItems items = Items(info, rows);
            items.values = keys;
            s.ours.push_back(bench::Measure([&] { imp.SortItems(items); }, {}));
            for (std::size_t i = 1; i < rows; ++i)
                agree = agree && keys[items.offsets[i - 1]] <= keys[items.offsets[i]];
        },
        [&] {
            std::vector<double> copy = keys;
            s.base.push_back(
                bench::Measure([&] { std::stable_sort(copy.begin(), copy.end()); }, {}));
        });
    if (!agree)
        std::fprintf(stderr, "SortItems gave another order\n");
    bench::PrintRatios("step, numeric key: SortItems / stable_sort", s, bench::Per::Time);
}

// The step alone, text: SortItems against std::stable_sort of the texts by the same
// comparison.
void TextStep(std::size_t rows, int rounds) {
    const std::vector<std::string> keys = TextKeys(rows);
    const CGXSortInfoArray info = OneKey(gxSortAlphanumeric);
    CGXGridSortImp imp;
    bench::Sides s;
    std::vector<std::string> sorted;
    std::vector<ROWCOL> order;
    bench::Alternate(
        rounds,
        [&] {
            CGXSortItems items = Items(info, rows);
            items.texts = keys;
            s.ours.push_back(bench::Measure([&] { imp.SortItems(items); }, {}));
            order = std::move(items.offsets);
        },
        [&] {
            std::vector<std::string> copy = keys;
            s.base.push_back(
                bench::Measure([&] { std::stable_sort(copy.begin(), copy.end(), TextLess); }, {}));
            sorted = std::move(copy);
        });
    for (std::size_t i = 0; i < rows; ++i)
        if (keys[order[i]] != sorted[i]) {
            std::fprintf(stderr, "SortItems gave another order at %zu\n", i);
            break;
        }
    bench::PrintRatios("step, text key: SortItems / stable_sort", s, bench::Per::Time);
}

// The whole sort from a double click on the header of column 1, against the step's baseline.
void WholeSort(std::size_t rows, int rounds, const std::vector<std::string>& texts,
               const std::function<bench::Cost()>& baseline, const char* label) {
    GridHost<CGXGridCore> wnd;
    wnd.Create(nullptr, {0, 0, 800, 600}, 0, fw::WS_VISIBLE);
    CGXGridCore& grid = wnd.GetCore();
    grid.OnGridInitialUpdate();
    grid.GetParam()->EnableUndo(false);
    grid.SetRowCount(ROWCOL(rows), 0);
    grid.SetColCount(2, 0);
    CGXData* data = grid.GetData();
    CGXStyle style;
    for (std::size_t r = 0; r < rows; ++r) {
        style.Free();
        style.SetValue(texts[r]);
        data->StoreStyleAt(ROWCOL(r + 1), 1, &style, gxOverride, gxValueStore);
        style.Free();
        style.SetValue(std::to_string(r));
        data->StoreStyleAt(ROWCOL(r + 1), 2, &style, gxOverride, gxValueStore);
    }
    grid.GetParam()->EnableUndo(true);
    grid.GetParam()->m_bSortRowsByColHeader = true;
    const fw::Rect header = grid.CalcRectFromRowCol(0, 1);
    const fw::Point at{header.left + 10, header.top + 5};
    bench::Sides s;
    std::vector<double> undo;
    bench::Alternate(
        rounds,
        [&] {
            // Each round sorts the rows as they were first (ascending: no sort before).
            grid.GetParam()->m_nLastSortCol = GX_INVALID;
            s.ours.push_back(
                bench::Measure([&] { grid.OnGridLButtonDblClk(fw::MK_LBUTTON, at); }, {}));
            undo.push_back(bench::Ms([&] { grid.Undo(); }));
        },
        [&] { s.base.push_back(baseline()); });
    if (grid.GetStoredValueRowCol(1, 2) != "0")
        std::fprintf(stderr, "the undo did not put the rows back\n");
    bench::PrintRatios(label, s, bench::Per::Time);
    std::printf("  its undo: %.1f ms (median)\n", bench::Median(undo));
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    GXInitWithFeatures();
    const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const std::string only = argc > 3 ? argv[3] : "";
    std::printf("%zu rows, %d rounds\n", rows, rounds);
    bench::PrintMachine();
    if (only.empty() || only == "numeric")
        NumericStep(rows, rounds);
    if (only.empty() || only == "text")
        TextStep(rows, rounds);
    if (!only.empty() && only != "whole") {
        GXTerminateLibrary();
        return 0;
    }

    const std::vector<double> keys = NumericKeys(rows);
    std::vector<std::string> numbers;
    for (double k : keys) numbers.push_back(std::to_string(k));
    WholeSort(
        rows, rounds, numbers,
        [&] {
            std::vector<double> copy = keys;
            return bench::Measure([&] { std::stable_sort(copy.begin(), copy.end()); }, {});
        },
        "whole sort from the header, numeric / stable_sort");
    const std::vector<std::string> names = TextKeys(rows);
    WholeSort(
        rows, rounds, names,
        [&] {
            std::vector<std::string> copy = names;
            return bench::Measure([&] { std::stable_sort(copy.begin(), copy.end(), TextLess); },
                                  {});
        },
        "whole sort from the header, text / stable_sort");
    bench::PrintMachine();
    GXTerminateLibrary();
    return 0;
}
