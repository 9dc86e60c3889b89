// Paints one full viewport and scrolls one page of a 1,000,000 x 100 grid, and does the same
// with a QTableView over a model of the same size, texts, colours and font (the baseline), in
// one run on the offscreen platform. The two take turns over many rounds, and min / median /
// max of the rounds' ratios grid / baseline are printed, in wall and in CPU time (below 1: the
// grid is faster).
#include "bench/common/QtBench.h"
#include "bench/common/Rounds.h"
#include "grid/controls/CGXControlFactory.h"
#include "grid/core/GXLibraryState.h"
#include "grid/examples/GridDemo.h"
#include "grid/examples/GridHostWindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 1000000;
constexpr int kCols = 100;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kRounds = 60;
constexpr int kStepsPerRound = 5;  // a step takes about a millisecond: a round times several

// Runs the two steps in alternate rounds, so that a busy machine slows both alike.
bench::Sides Interleaved(const std::function<void()>& grid, const std::function<void()>& view) {
    bench::Sides sides;
    auto steps = [](const std::function<void()>& step) {
        return [&step] {
            for (int i = 0; i < kStepsPerRound; ++i) step();
        };
    };
    bench::Alternate(
        kRounds, [&] { sides.ours.push_back(bench::Measure(steps(grid), {}, kStepsPerRound)); },
        [&] { sides.base.push_back(bench::Measure(steps(view), {}, kStepsPerRound)); });
    return sides;
}

double MedianMs(const std::vector<bench::Cost>& costs) {
    std::vector<double> ms;
    for (const bench::Cost& c : costs) ms.push_back(c.wall * 1e3 / c.amount);
    return bench::SpreadOf(ms).median;
}

// The demo grid's content as a model: the same texts, zebra rows, red negatives, alignment.
class DemoModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return kRows; }
    int columnCount(const QModelIndex& = {}) const override { return kCols; }
    QVariant data(const QModelIndex& index, int role) const override {
        const int r = index.row() + 1, c = index.column() + 1;
        switch (role) {
            case Qt::DisplayRole:
                if (r > 60)
                    return r == kRows && c == 1 ? QVariant("last row") : QVariant();
                switch (c) {
                    case 1:
                        return QString("Node %1").arg(r);
                    case 2:
                        return QString("10.0.0.%1").arg(r);
                    case 3:
                        return QString::number(r * 37 % 200 - 60);
                    case 4:
                        return r % 3 == 0 ? "off line" : "on line";
                    default:
                        return {};
                }
            case Qt::BackgroundRole:
                if (c == 6)
                    return QBrush(QColor(0xA0, 0xC0, 0xE0), Qt::HorPattern);
                return QColor(r % 2 == 0 && r <= 400 ? QColor(0xE8, 0xF4, 0xFF)
                                                     : QColor(0xFA, 0xFA, 0xFA));
            case Qt::ForegroundRole:
                if (c == 3 && r <= 60 && r * 37 % 200 - 60 < 0)
                    return QColor(Qt::red);
                return {};
            case Qt::TextAlignmentRole:
                if (c == 3)
                    return int(Qt::AlignRight | Qt::AlignTop);
                if (c == 4)
                    return int(Qt::AlignHCenter | Qt::AlignTop);
                return int(Qt::AlignLeft | Qt::AlignTop);
            default:
                return {};
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenAtScaleOne();
    QApplication app(argc, argv);
    bench::UseBenchFont();

    // --- the grid -------------------------------------------------------------------------
    GXInitWithControlFactory();
    GridHostWindow grid;
    grid.Create(nullptr, {0, 0, kWidth, kHeight}, 0, fw::WS_VISIBLE);
    CGXGridCore& core = grid.GetCore();
    core.OnGridInitialUpdate();
    CGXStyle standardFont;
    standardFont.SetFont(CGXFont().SetFaceName("DejaVu Sans").SetSize(9));
    core.ChangeStandardStyle(standardFont, gxOverride, 0);
    FillDemoGrid(core, kRows, kCols);
    grid.Invalidate();
    grid.UpdateWindow();
    app.processEvents();

    // --- the baseline -----------------------------------------------------------------------
    DemoModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(kWidth, kHeight);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(core.GetRowHeight(1));
    view.horizontalHeader()->setDefaultSectionSize(core.GetColWidth(1));
    view.setWordWrap(true);
    view.show();
    app.processEvents();

    const bench::Sides paint = Interleaved(
        [&] {
            grid.Invalidate();
            grid.UpdateWindow();
            app.processEvents();
        },
        [&] {
            view.viewport()->update();
            view.horizontalHeader()->viewport()->update();
            view.verticalHeader()->viewport()->update();
            app.processEvents();
        });
    const bench::Sides scroll = Interleaved(
        [&] {
            grid.SendMessage(fw::WM_VSCROLL, fw::MAKEWPARAM(fw::SB_PAGEDOWN, 0));
            grid.UpdateWindow();
            app.processEvents();
        },
        [&] {
            view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            app.processEvents();
        });
    const ROWCOL gridTop = core.GetTopRow();

    bench::PrintMachine();
    std::printf(
        "paint of one %dx%d viewport of %d x %d cells: grid %.3f ms, QTableView %.3f ms "
        "(medians)\n",
        kWidth, kHeight, kRows, kCols, MedianMs(paint.ours), MedianMs(paint.base));
    bench::PrintRatios("paint, grid / QTableView", paint, bench::Per::Time);
    std::printf(
        "scroll by one page: grid %.3f ms, QTableView %.3f ms (medians; grid top row %u, "
        "view top row %d)\n",
        MedianMs(scroll.ours), MedianMs(scroll.base), gridTop, view.rowAt(0) + 1);
    bench::PrintRatios("scroll, grid / QTableView", scroll, bench::Per::Time);
    GXTerminateLibrary();
    return 0;
}
