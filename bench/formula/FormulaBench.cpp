// Recalculating a dependency chain and a wide fan-out of formula cells at 10 000, 100 000 and
// 1 000 000 cells, beside LibreOffice Calc's hard recalculation of the same sheets in the same
// run (bench/formula/lo_recalc.py; skipped with a message where soffice is missing), and parsing
// formulas. The cost per cell must stay flat as the sheet grows: every size computes a million
// cells a round, the sizes taking turns, and the ratio of their times per cell is printed as
// min / median / max over the rounds.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/common/Rounds.h"
#include "bench/formula_common/FormulaBenchKit.h"
#include "grid/formula/EngineArena.h"
#include "grid/formula/Parser.h"
#include "grid/formula/Recalc.h"

using namespace formula;
using namespace formula_bench;

namespace {

// The general heap's and the engine arena's bytes in use.
size_t HeapInUse() {
    return mallinfo2().uordblks + GXArenaBytesInUse();
}

// A sheet of one shape and size, built once and recalculated in every round.
struct Built {
    int cells = 0;
    int sheet = 0;
    double bytesPerCell = 0;  // the heap its cells took while they were built
    int recalcs = 0;          // recalculations so far, for the next value of A1
};

// The values A1 takes in turn; the last recalculation of a sheet leaves it 2, which the check
// of the last cell assumes.
constexpr int kValues[] = {7, 6, 5, 3, 2};

// One recalculation after A1 changed.
void RecalcOnce(Built& b) {
    GXSetNumber(b.sheet, 1, 0, kValues[b.recalcs++ % 5]);
    GXAddChangedRange(b.sheet, GXMakeCell(1, 0));
    GXRecalc(b.sheet);
}

// A1 = 1, A(i) = A(i-1) + 1: each cell waits for the one above it.
void BuildChain(int sheet, int n) {
    GXSetNumber(sheet, 1, 0, 1);
    for (int row = 2; row <= n; ++row) {
        GXSetFormula(sheet, row, 0, "=A" + std::to_string(row - 1) + "+1");
    }
}

// A1 = 1 and n cells B(i) = A1 * 2 + i.
void BuildFanOut(int sheet, int n) {
    GXSetNumber(sheet, 1, 0, 1);
    for (int row = 1; row <= n; ++row) {
        GXSetFormula(sheet, row, 1, "=A1*2+" + std::to_string(row));
    }
}

struct Shape {
    const char* title;
    const char* key;  // the LibreOffice script's name of the sheet
    void (*build)(int sheet, int n);
    int column;                  // where the last formula stands
    std::string (*last)(int n);  // its value once A1 is 2
};

const Shape kChain{"recalc, dependency chain", "chain", BuildChain, 0,
                   [](int n) { return std::to_string(n + 1); }};
const Shape kFanOut{"recalc, fan-out from one cell", "fanout", BuildFanOut, 1,
                    [](int n) { return std::to_string(4 + n); }};

constexpr int kSizes[] = {10000, 100000, 1000000};
constexpr int kCellsPerStep = 1000000;  // each size recalculates this many cells a round
constexpr int kRounds = 15;

double Parse(int n) {
    int sheet = FreshSheet();
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        std::string r = std::to_string(i);
        texts.push_back("=SUM(A" + r + ":C" + r + ")*2+IF(D" + r + ">0,\"x\",E" + r + "/3)");
    }
    GXFormula f;
    return Seconds([&] {
        for (const std::string& text : texts) {
            GXParseFormula(sheet, text, f);
        }
    });
}

// The best of three runs.
double Best(double (*run)(int), int n) {
    double best = run(n);
    for (int i = 0; i < 2; ++i) {
        best = std::min(best, run(n));
    }
    return best;
}

// LibreOffice Calc's hard recalculation of the chain and fan-out sheets, seconds by
// "chain 10000" and the like; empty when it cannot run here.
std::map<std::string, double> LibreOfficeSeconds(const std::vector<int>& sizes) {
    // The script writes the sheets as files and has Calc load them with a Basic macro.
    std::string command = "/usr/bin/python3 " IXO_LO_RECALC_SCRIPT;
    for (int n : sizes) {
        command += " " + std::to_string(n);
    }
    std::map<std::string, double> seconds;
    if (sizes.empty()) {
        return seconds;
    }
    FILE* out = popen((command + " 2>&1").c_str(), "r");
    if (out == nullptr) {
        return seconds;
    }
    char line[256];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        char name[32];
        int cells = 0;
        double s = 0;
        if (std::sscanf(line, "%31s %d %lf", name, &cells, &s) == 3) {
            seconds[std::string(name) + " " + std::to_string(cells)] = s;
        } else {
            std::printf("LibreOffice Calc: %s", line);
        }
    }
    pclose(out);
    return seconds;
}

Built Build(const Shape& shape, int n) {
    Built b;
    b.cells = n;
    b.sheet = GXCreateSheet();
    GXSetRecalcMethod(b.sheet, 1);
    size_t before = HeapInUse();
    shape.build(b.sheet, n);
    b.bytesPerCell = static_cast<double>(HeapInUse() - before) / n;
    GXRecalc(b.sheet);
    return b;
}

// The sizes in a different order each round (each first, middle and last in turn, and after
// each of the others), so that none always runs right after another's caches.
std::vector<size_t> RoundOrder(int round) {
    std::vector<size_t> order;
    const size_t count = std::size(kSizes);
    for (size_t i = 0; i < count; ++i) {
        order.push_back((static_cast<size_t>(round) + i) % count);
    }
    if ((round / static_cast<int>(count)) % 2 == 1) {
        std::reverse(order.begin(), order.end());
    }
    return order;
}

// Every size recalculates kCellsPerStep cells a round, as many recalculations as that takes
// (a hundred of 10 000 cells, one of a million), timed together: each size is charged the same
// statistic, the time to compute a million cells, so their ratio is the growth per cell.
void ReportRecalc(const Shape& shape, const std::map<std::string, double>& office) {
    FreshSheet();
    std::vector<Built> sheets;
    for (int n : kSizes) {
        sheets.push_back(Build(shape, n));
    }
    std::vector<std::vector<bench::Cost>> costs(sheets.size());
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i : RoundOrder(round)) {
            Built& b = sheets[i];
            const int recalcs = kCellsPerStep / b.cells;
            costs[i].push_back(bench::Measure(
                [&] {
                    for (int r = 0; r < recalcs; ++r) {
                        RecalcOnce(b);
                    }
                },
                {}, static_cast<double>(recalcs) * b.cells));
        }
    }
    std::printf("%s\n", shape.title);
    for (size_t i = 0; i < sheets.size(); ++i) {
        Built& b = sheets[i];
        while (b.recalcs % 5 != 0) {
            RecalcOnce(b);
        }
        if (GXGetCellText(b.sheet, b.cells, shape.column) != shape.last(b.cells)) {
            std::printf("  %d cells gave a wrong result\n", b.cells);
        }
        std::vector<double> perCell;
        for (const bench::Cost& c : costs[i]) {
            perCell.push_back(c.wall / c.amount * 1e6);
        }
        const bench::Spread us = bench::SpreadOf(perCell);
        const double recalcSeconds = us.median * b.cells / 1e6;
        std::printf(
            "  %9d cells: %9.3f ms a recalculation, us/cell min %6.4f median %6.4f max "
            "%6.4f  %4.0f bytes/cell",
            b.cells, recalcSeconds * 1e3, us.min, us.median, us.max, b.bytesPerCell);
        auto lo = office.find(std::string(shape.key) + " " + std::to_string(b.cells));
        if (lo != office.end()) {
            std::printf("   LibreOffice Calc hard recalc: %9.3f ms, ours / LibreOffice = %.3f",
                        lo->second * 1e3, recalcSeconds / lo->second);
        }
        std::printf("\n");
    }
    for (size_t i = 1; i < sheets.size(); ++i) {
        char label[96];
        std::snprintf(label, sizeof label, "  time per cell, %d / 10 000 cells", sheets[i].cells);
        bench::PrintRatios(label, bench::Sides{costs[i], costs[0]}, bench::Per::Time);
    }
}

// One shape and size alone, for a profiler: formula_bench --one chain|fanout CELLS RECALCS.
int RunOne(const char* key, int cells, int recalcs) {
    const Shape& shape = std::string(key) == kChain.key ? kChain : kFanOut;
    FreshSheet();
    Built b = Build(shape, cells);
    double seconds = Seconds([&] {
        for (int r = 0; r < recalcs; ++r) {
            RecalcOnce(b);
        }
    });
    std::printf("%s %d cells: %.4f us/cell, %.0f bytes/cell\n", shape.key, cells,
                seconds * 1e6 / (static_cast<double>(cells) * recalcs), b.bytesPerCell);
    GXResetEngineState();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--one") {
        return RunOne(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
    // LibreOffice loads the three sizes from files in about a minute; IXO_LO_SIZES=0 skips it.
    std::vector<int> officeSizes = {10000, 100000, 1000000};
    if (const char* sizes = std::getenv("IXO_LO_SIZES"); sizes != nullptr && sizes[0] == '0') {
        officeSizes.clear();
    }
    std::map<std::string, double> office = LibreOfficeSeconds(officeSizes);
    bench::PrintMachine();
    ReportRecalc(kChain, office);
    ReportRecalc(kFanOut, office);
    ReportGrowth("parse formulas", Best(Parse, 10000), Best(Parse, 100000));
    GXResetEngineState();
    return 0;
}
